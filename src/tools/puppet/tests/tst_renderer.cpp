/*
 * Renders small QML scenes through the puppet's renderer mode and checks the image files, exit
 * status and messages. The fixture gives each test its own directory and an Xvfb display.
 * writeScene() puts a source there and render() runs the program in that directory, so bare file
 * names work for input and output. The size calculation is also tested directly, without a process
 * or a display.
 */
#include "puppettesthelpers.h"

#include <qmlrenderer.h>
#include <testsupport/files.h>

#include <QImage>
#include <QTemporaryDir>

using namespace PuppetTesting;
using ZizIdozivez::QmlRenderer;

namespace {

class Renderer : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no scene is rendered without a
    // directory and a display.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_display.start()) << "Xvfb is needed for rendering";
    }

    // A failed write is recorded but does not end the test. The returned path is absolute, for
    // tests that look for the image beside the source.
    QString writeScene(const QString &name, const QByteArray &qml)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(TestSupport::writeFile(path, qml));
        return path;
    }

    StageRun render(const QStringList &arguments)
    {
        return runStage(QStringList{QStringLiteral("--qml-renderer")} + arguments, m_display.environment(),
                        m_dir.path());
    }

    QTemporaryDir m_dir;
    PuppetTesting::Display m_display;
};

QByteArray rectangle(int width, int height, const char *colour = "red")
{
    return QByteArray("import QtQuick\nRectangle { width: ") + QByteArray::number(width) + "; height: "
           + QByteArray::number(height) + "; color: \"" + colour + "\" }\n";
}

} // namespace

TEST(RendererScaling, FitsTheRenderSizeIntoTheRequestedBounds)
{
    struct Case
    {
        QSize render, minimum, maximum, expected;
    };
    // A bound of -1 is not set. Without bounds 2000 x 1000 still shrinks by 0.512 to 1024 x 512,
    // while 300 x 300 stays as it is. 400 x 100 within 200 x 200 takes the smaller of the factors
    // 0.5 and 2, which gives 200 x 50.
    const Case cases[] = {
        {{2000, 1000}, {-1, -1}, {-1, -1}, {1024, 512}},
        {{300, 300}, {500, 500}, {-1, -1}, {500, 500}},
        {{300, 300}, {-1, -1}, {-1, -1}, {300, 300}},
        // The maximum wins over the minimum.
        {{300, 300}, {500, -1}, {100, -1}, {100, 100}},
        {{400, 100}, {-1, -1}, {200, 200}, {200, 50}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QmlRenderer::scaledSize(c.render, c.minimum, c.maximum), c.expected) << c.render.width();
}

TEST_F(Renderer, ALargeRedRectangleIsWrittenNextToItsSourceScaledDown)
{
    const QString scene = writeScene(QStringLiteral("scene.qml"), rectangle(2000, 1000));

    const StageRun run = render({QStringLiteral("scene.qml")});

    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Without an output option the suffix is added to the whole source name, giving scene.qml.png.
    const QImage image(scene + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull()) << run.standardError.toStdString();
    EXPECT_EQ(image.size(), QSize(1024, 512));
    EXPECT_EQ(image.pixelColor(512, 256), QColor(Qt::red));
}

TEST_F(Renderer, MinimumSizeScalesUpAndVerboseOutputTellsTheSizes)
{
    writeScene(QStringLiteral("small.qml"), rectangle(300, 300, "blue"));

    const StageRun run = render({QStringLiteral("-v"), QStringLiteral("--minW"), QStringLiteral("500"),
                            QStringLiteral("--minH"), QStringLiteral("500"), QStringLiteral("-o"),
                            QStringLiteral("out.jpg"), QStringLiteral("small.qml")});

    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Info: QmlRenderer - Rendered size = 300 x 300")));
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Info: QmlRenderer - Scaled size = 500 x 500")));
    QImage image;
    // Naming the format makes the load fail unless the bytes really are JPEG, so the output name
    // must have chosen the encoding.
    ASSERT_TRUE(image.load(m_dir.filePath(QStringLiteral("out.jpg")), "JPEG"));
    EXPECT_EQ(image.size(), QSize(500, 500));
}

TEST_F(Renderer, AnItemWithoutSizeTakesTheRequestedMaximum)
{
    writeScene(QStringLiteral("nosize.qml"), "import QtQuick\nRectangle { color: \"green\" }\n");

    const StageRun run = render({QStringLiteral("--maxW"), QStringLiteral("200"), QStringLiteral("nosize.qml")});

    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Width 200 from the maximum, height 300 scaled into 200 wide.
    EXPECT_EQ(QImage(m_dir.filePath(QStringLiteral("nosize.qml.png"))).size(), QSize(200, 300));
}

TEST_F(Renderer, ARootWindowRendersItsItemsAtTheWindowSize)
{
    writeScene(QStringLiteral("window.qml"),
               "import QtQuick\nimport QtQuick.Window\nWindow { width: 200; height: 100\n"
               "  Rectangle { width: 100; height: 100; color: \"red\" }\n"
               "  Rectangle { x: 100; width: 100; height: 100; color: \"blue\" } }\n");

    const StageRun run = render({QStringLiteral("window.qml")});

    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QImage image(m_dir.filePath(QStringLiteral("window.qml.png")));
    ASSERT_EQ(image.size(), QSize(200, 100));
    // One sample from the middle of each half: both items were drawn, each at its own place in the
    // window.
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::blue));
}

TEST_F(Renderer, AMissingSourceGivesThreeCriticalLinesAndStatusOne)
{
    const StageRun run = render({QStringLiteral("missing.qml")});

    EXPECT_EQ(run.exitCode, 1);
    // Other output is filtered out before counting. The third line's wording is left open; only
    // its presence is required.
    const QStringList critical = run.standardError.split(u'\n').filter(QStringLiteral("Critical: QmlRenderer - "));
    ASSERT_EQ(critical.size(), 3) << run.standardError.toStdString();
    EXPECT_EQ(critical.at(0), QStringLiteral("Critical: QmlRenderer - Source QML file must be specified and exist."));
    EXPECT_TRUE(critical.at(1).startsWith(QStringLiteral("Critical: QmlRenderer - Failed to load url: missing.qml")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("missing.qml.png"))));
}

TEST_F(Renderer, AFailedSaveEndsWithAnErrorAndStatusOne)
{
    // The scene is valid and small, so the missing target directory is what makes the run fail.
    writeScene(QStringLiteral("scene.qml"), rectangle(10, 10));

    const StageRun run = render({QStringLiteral("-o"), m_dir.filePath(QStringLiteral("no/such/dir/out.png")),
                            QStringLiteral("scene.qml")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Critical: QmlRenderer - Failed to save render result: ")))
        << run.standardError.toStdString();
}
