// A paste of what another program offers on the X11 clipboard, over a real
// project file.
#include <commonprojectmodelactions/modelactions.h>

#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <testsupport/eventloop.h>
#include <testsupport/imagebytes.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace ProjectModelTest;

namespace {

class ClipboardPaste : public ModelTest
{
protected:
    ClipboardPaste()
    {
        const PageId page = createPage("Home");
        ProjectModelTransaction transaction{model, "Set up"};
        model.activateAndSelectPage(page);
    }

    // The number of assets after a paste of the bytes another program offers
    // under the type.
    std::size_t assetsAfterPasting(const QString &type, const QByteArray &bytes)
    {
        QFile file(folder.filePath("offered"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return std::size_t(-1);
        file.close();
        QProcess owner;
        owner.start(QCoreApplication::applicationDirPath() + "/commonprojectmodelactions_clipboardowner",
                    {type, file.fileName()});
        // The paste is enabled once the program has seen the clipboard change.
        const bool offered = TestSupport::waitUntil([&] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->formats().contains(type) && actions.paste.isEnabled();
        });
        if (offered)
            actions.paste.trigger();
        owner.kill();
        owner.waitForFinished();
        // The clipboard empties with its owner gone; seen before the next offer.
        const bool ended = TestSupport::waitUntil([&] { return !actions.paste.isEnabled(); });
        if (!offered || !ended)
            return std::size_t(-1);
        return rows("SELECT id FROM asset").size();
    }

    QTemporaryDir folder;
    std::vector<std::pair<QString, QString>> failures;
    CommonProjectModelActions::ModelActions actions{
        model, [this](const QString &title, const QString &text) { failures.push_back({title, text}); }};
};

// Qt makes the picture of any image type it reads, by the bytes it holds:
// an SVG that draws past the limit, plain or compressed, under any such type,
// pastes nothing, where Qt would follow each of its ten million squares; so
// does one whose picture names a FIFO.
TEST_F(ClipboardPaste, AnSvgDrawingPastTheLimitUnderAnyImageTypePastesNothing)
{
    // Each in a colour of its own: a picture pasted again is not added twice.
    const auto multiplying = [](int levels, const char *colour) {
        return TestSupport::multiplyingSvg(levels, 10).replace("red", colour);
    };
    // Qt would open the FIFO a picture in the SVG names, and wait on it.
    const QByteArray fifo = QFile::encodeName(folder.filePath("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray linking = TestSupport::picturingSvg(fifo);
    const struct
    {
        QString type;
        QByteArray bytes;
        bool pasted;
    } offers[] = {
        {"image/png", multiplying(7, "red"), false},
        {"image/png", TestSupport::gzipped(multiplying(7, "green")), false},
        {"image/jpeg", multiplying(7, "blue"), false},
        {"image/svgz", TestSupport::gzipped(multiplying(7, "navy")), false},
        {"image/png", linking, false},
        {"image/svg", TestSupport::filteringSvg(1000), false},
        {"image/png", TestSupport::imageFileBytes(QSize(4, 4)), true},
        {"image/svg", multiplying(2, "teal"), true},
        {"image/svgz", TestSupport::gzipped(multiplying(2, "olive")), true},
        {"image/svg", TestSupport::shadowedSvg(12), true},
    };
    std::size_t assets = 0;
    for (const auto &offer : offers) {
        const std::size_t after = assetsAfterPasting(offer.type, offer.bytes);
        EXPECT_EQ(after, assets + (offer.pasted ? 1 : 0))
            << offer.type.toStdString() << " " << offer.bytes.first(8).toHex().toStdString();
        assets = after;
    }
    EXPECT_TRUE(failures.empty());
}

} // namespace
