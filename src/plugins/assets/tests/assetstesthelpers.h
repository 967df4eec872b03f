/*
 * Supplies the asset tests with image bytes, files, automatic answers to message boxes and a ready
 * project fixture. The byte makers build small pictures in memory, including a PNG whose header
 * claims far more pixels than it carries, and AssetsFixture::addAsset() stores such bytes straight
 * in the project. The fixture wires model, back end and observer as the plugin does, so project
 * changes reach the observer without a widget.
 */
#pragma once

#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <assets/assetimport.h>
#include <assets/assetsbackend.h>
#include <assets/assetsmodel.h>

#include <testsupport/imagebytes.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <deque>

namespace AssetsTest {

// Runs the event loop until the condition holds; false after a generous
// deadline.
template<typename Condition>
bool waitFor(Condition &&condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 60000)
            return false;
        // Handles events for at most about 20 ms at a time, so the condition and the deadline are
        // looked at again even under a steady stream of events.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline QByteArray imageBytes(const char *format, QSize size = {4, 3}, QColor color = Qt::red)
{
    return TestSupport::imageFileBytes(size, color, format, QImage::Format_RGB32);
}

inline QByteArray svgBytes(int width = 40, int height = 20)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"blue\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

inline void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    // Most significant byte first, as PNG requires: 13 becomes 00 00 00 0d.
    auto big = [&](quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.append(char((value >> shift) & 0xff));
    };
    big(quint32(data.size()));
    // The length written above counts the data alone, while the checksum also covers the four type
    // bytes, so the two are joined only here.
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    // CRC-32 over type and data.
    quint32 crc = 0xffffffffu;
    for (char c : typed) {
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, which applies the
        // polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    big(crc ^ 0xffffffffu);
}

// A few hundred bytes that declare a picture of width × height pixels.
inline QByteArray pngBomb(quint32 width = 100000, quint32 height = 100000)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    // 100000 is 0x000186a0 and gives 00 01 86 a0; at 3 bytes a pixel the default size would need
    // 30 GB once decoded.
    for (quint32 value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((value >> shift) & 0xff));
    // The explicit length keeps the three zero bytes, at which a C string would end; with the two
    // sizes the header has its 13 bytes.
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bit RGB
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", QByteArray::fromHex("789c030000000001")); // empty zlib stream
    appendChunk(png, "IEND", {});
    return png;
}

inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An empty path reports a failed open or a short write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Only a view: the array must outlive the span and stay unchanged meanwhile.
inline std::span<const std::byte> bytesOf(const QByteArray &bytes)
{
    return std::as_bytes(std::span(bytes.constData(), size_t(bytes.size())));
}

// What a message box showed, and the answer given to it.
struct ShownBox
{
    QString title;
    QString text;
    QString informativeText;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int width = 0;
};

// Answers every modal message box with the next answer (a button text); a
// box without a queued answer is closed by its escape button.
class MessageBoxAnswers : public QObject
{
public:
    explicit MessageBoxAnswers(QStringList answers = {})
        : m_answers(answers.begin(), answers.end())
    {
        // Polling works because a modal box runs its own event loop, in which this timer still
        // fires.
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswers::check);
        m_timer.start();
    }

    std::vector<ShownBox> shown;

private:
    void check()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The click is queued, so the same box can still be active at the next tick; m_last keeps
        // it from being recorded and answered twice.
        if (!box || !box->isVisible() || box == m_last)
            return;
        m_last = box;
        ShownBox record{box->windowTitle(), box->text(), box->informativeText(), {}, {}, box->icon(),
                        box->sizeHint().width()};
        for (QAbstractButton *button : box->buttons())
            record.buttons.append(button->text().remove(QLatin1Char('&')));
        if (box->defaultButton())
            record.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        shown.push_back(record);
        // tools/screenshot assets-import looks at them.
        if (const QString folder = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !folder.isEmpty()) {
            const char *kind = box->icon() == QMessageBox::Question ? "question" : "warning";
            box->grab().save(QDir(folder).filePath(QStringLiteral("assets-import-%1.png").arg(kind)));
        }
        QAbstractButton *chosen = nullptr;
        if (!m_answers.empty()) {
            // The answer is used up even if no button bears it; the box is then rejected like one
            // without an answer.
            const QString answer = m_answers.front();
            m_answers.pop_front();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text().remove(QLatin1Char('&')) == answer)
                    chosen = button;
            }
        }
        // Queued so that this check returns before the box closes.
        if (chosen)
            QMetaObject::invokeMethod(chosen, &QAbstractButton::click, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
    }

    std::deque<QString> m_answers;
    QTimer m_timer;
    QMessageBox *m_last = nullptr;
};

// A real project file with the model, and the panel's model, back end and
// observer attached to it.
class AssetsFixture : public ProjectModelTest::ModelTest
{
protected:
    // The observer is added once all members exist and removed before any of them is destroyed.
    AssetsFixture() { model.addObserver(&assetsObserver); }
    ~AssetsFixture() override { model.removeObserver(&assetsObserver); }

    DesignerCore::AssetId addAsset(std::string_view name, const QByteArray &bytes, std::string_view subtype = "png")
    {
        DesignerCore::ProjectModelTransaction transaction{model, "Add"};
        return model.addAsset({"image", subtype, bytesOf(bytes), name});
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        return writeFile(temporaryDirectory.filePath(name), bytes);
    }

    QStringList displayedNames()
    {
        QStringList names;
        const QModelIndex section = assetsModel.index(0, 0);
        for (int row = 0; row < assetsModel.rowCount(section); ++row)
            names.append(assetsModel.index(row, 0, section).data().toString());
        return names;
    }

    Assets::AssetsModel assetsModel{&model};
    Assets::AssetsBackend backend{&model, &assetsModel};
    Assets::AssetsModelObserver assetsObserver{&backend, &assetsModel};
};

} // namespace AssetsTest
