// A second program that drags a payload out of a window of its own, as a
// file manager or another project's panel would:
//   testsupport_dragsource X Y TYPE DATA      DATA under the MIME type TYPE
//   testsupport_dragsource X Y --urls PATH... the files' addresses
// The window stands at (X, Y), 160 by 60; a press and a move in it start
// the drag. The program ends once the drag is refused; after a drop it
// stays until it is ended.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

class Source : public QLabel
{
public:
    explicit Source(QStringList payload)
        : QLabel(QStringLiteral("drag source"))
        , m_payload(std::move(payload))
    {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(160, 60);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { m_pressed = true; }
    void mouseMoveEvent(QMouseEvent *) override
    {
        if (!std::exchange(m_pressed, false))
            return;
        auto *data = new QMimeData;
        if (m_payload.value(0) == QLatin1String("--urls")) {
            QList<QUrl> urls;
            for (const QString &path : m_payload.mid(1))
                urls.append(QUrl::fromLocalFile(path));
            data->setUrls(urls);
        } else {
            data->setData(m_payload.value(0), m_payload.value(1).toUtf8());
        }
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        // A drop taken asks for the data after the drag is over, so the
        // program stays to hand it out, as a file manager does, until it
        // is ended.
        if (drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) == Qt::IgnoreAction)
            QApplication::quit();
    }

private:
    QStringList m_payload;
    bool m_pressed = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 5)
        return 2;
    Source source(arguments.mid(3));
    source.move(arguments[1].toInt(), arguments[2].toInt());
    source.show();
    return application.exec();
}
