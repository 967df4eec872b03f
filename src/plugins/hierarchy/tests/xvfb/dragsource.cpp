// A second program that drags the layers payload out of a window of its own:
// "[33554433]" under the node-list type, as another project's panel would.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

namespace {

class Source : public QLabel
{
public:
    Source()
        : QLabel(QStringLiteral("drag source"))
    {
        setWindowTitle(QStringLiteral("hierarchy drag source"));
        setFixedSize(160, 60);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { m_pressed = true; }
    void mouseMoveEvent(QMouseEvent *) override
    {
        if (!std::exchange(m_pressed, false))
            return;
        auto *data = new QMimeData;
        data->setData(QStringLiteral("application/vnd.dravikapp.projectnode.list"), "[33554433]");
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction | Qt::LinkAction);
        QApplication::quit();
    }

private:
    bool m_pressed = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Source source;
    source.move(argc > 2 ? QString::fromLocal8Bit(argv[1]).toInt() : 400, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 40);
    source.show();
    return application.exec();
}
