#include "stageharness.h"

#include <qmlpuppetcommunication/engineguards.h>
#include <testsupport/fifo.h>
#include <testsupport/files.h>
#include <testsupport/imagebytes.h>
#include <testsupport/shaderbytes.h>

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <vector>

#include <sys/stat.h>

using namespace PuppetTesting;
using namespace QmlPuppetCommunication;

namespace {

// A render process of either mode, and what it has told of an instance.
class ModeStage : public StageFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    // Whether an image of the instance come so far holds a pixel of that colour.
    bool shows(std::int32_t instance, const QColor &colour)
    {
        for (const MessageFrame &frame : frames()) {
            const auto *image = std::get_if<ImageRendered>(&frame.message);
            if (!image || image->instanceId != instance)
                continue;
            const QImage pixels = image->image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < pixels.height(); ++y) {
                for (int x = 0; x < pixels.width(); ++x) {
                    if (pixels.pixelColor(x, y) == colour)
                        return true;
                }
            }
        }
        return false;
    }

    // The implicit sizes reported for the instance so far, in order.
    std::vector<QSizeF> implicitSizes(std::int32_t instance)
    {
        std::vector<QSizeF> sizes;
        for (const MessageFrame &frame : frames()) {
            if (const auto *changed = std::get_if<InformationChanged>(&frame.message)) {
                for (const InstanceInformation &information : changed->information) {
                    if (information.instanceId == instance)
                        sizes.push_back(information.information.implicitSize);
                }
            }
        }
        return sizes;
    }
};

// A project's rich text names a remote image next to a local one: neither
// render process may reach out, and the local image still shows.
class RemoteImages : public ModeStage
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(folder.isValid());
        QImage local(40, 20, QImage::Format_ARGB32);
        local.fill(Qt::blue);
        localPath = folder.filePath(QStringLiteral("local.png"));
        ASSERT_TRUE(local.save(localPath));
        startStage(QString::fromLatin1(GetParam()));
    }

    CreateScene richTextScene() const
    {
        const std::int32_t text = builtInType("QtQuick", "Text");
        const QString remote = QStringLiteral("http://127.0.0.1:%1/remote.png").arg(listener.serverPort());
        const QString rich = QStringLiteral("<img src=\"%1\" width=\"20\" height=\"20\"><img src=\"%2\">")
                                 .arg(remote, QUrl::fromLocalFile(localPath).toString());
        SceneBuilder builder;
        builder.add(1, text).set(1, propertyOf(text, "text"), rich.toStdString());
        return builder.scene;
    }

    // The local image has been laid out: the text's resources were asked for.
    bool localImageShown()
    {
        return Harness::waitFor([&] {
            for (const MessageFrame &frame : frames()) {
                if (const auto *image = std::get_if<ImageRendered>(&frame.message)) {
                    const QImage &pixels = image->image;
                    if (image->instanceId == 1 && pixels.width() > 0
                        && pixels.pixelColor(pixels.width() - 10, pixels.height() / 2) == QColor(Qt::blue))
                        return true;
                }
                if (const auto *changed = std::get_if<InformationChanged>(&frame.message)) {
                    for (const InstanceInformation &information : changed->information) {
                        if (information.instanceId == 1 && information.information.implicitSize.width() >= 60)
                            return true;
                    }
                }
            }
            return false;
        });
    }

    // The text was laid out with the local picture, wherever it lies in it:
    // its image shows it, or its size holds it.
    bool showsLocalImage(std::int32_t instance)
    {
        return Harness::waitFor([&] {
            return shows(instance, QColor(Qt::blue))
                   || std::ranges::any_of(implicitSizes(instance), [](const QSizeF &size) { return size.width() >= 40; });
        });
    }

    QTcpServer listener;
    QTemporaryDir folder;
    QString localPath;
};

} // namespace

TEST_P(RemoteImages, AreNeverFetchedWhileLocalOnesLoad)
{
    send(richTextScene());
    ASSERT_TRUE(localImageShown());
    ASSERT_TRUE(synchronized());
    EXPECT_FALSE(listener.waitForNewConnection(0)) << "the render process sent a request";
}

// A picture the rich text names by a FIFO's address: opening it would hold
// the render process for good. It is left out and the local one shows.
TEST_P(RemoteImages, APictureNamingAFifoIsLeftOutAndTheLocalOneShows)
{
    const QString fifo = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::int32_t text = builtInType("QtQuick", "Text");
    const QString rich = QStringLiteral("<img src=\"%1\" width=\"20\" height=\"20\"><img src=\"%2\">")
                             .arg(QUrl::fromLocalFile(fifo).toString(), QUrl::fromLocalFile(localPath).toString());
    SceneBuilder builder;
    builder.add(1, text).set(1, propertyOf(text, "text"), rich.toStdString());
    send(builder.scene);
    EXPECT_TRUE(localImageShown());
    EXPECT_TRUE(synchronized());
}

// However the markup names a FIFO or an SVG past the limit, as Qt's own
// reader of rich text reads it (an entity in the address, a style sheet it
// links or imports, a style's picture): the text is drawn without it, and the
// local picture before it shows.
TEST_P(RemoteImages, AFifoNamedAnyWayInMarkupIsLeftOutAndTheLocalPictureShows)
{
    const QString fifo = folder.filePath(QStringLiteral("pipe"));
    TestSupport::FifoStandIn standIn(QFile::encodeName(fifo).toStdString());
    ASSERT_TRUE(standIn.created());
    const QString address = QUrl::fromLocalFile(fifo).toString();
    // An SVG that draws a billion squares, which Qt would read for minutes.
    const QString multiplying = folder.filePath(QStringLiteral("multiplying.svg"));
    ASSERT_TRUE(TestSupport::writeFile(multiplying, TestSupport::multiplyingSvg(9, 10)));
    // The last letter of each name written as an entity.
    const QString named[] = {
        QStringLiteral("<img src=\"%1&#101;\" width=\"20\" height=\"20\">").arg(fifo.chopped(1)),
        QStringLiteral("<img src=\"%1&#103;\" width=\"20\" height=\"20\">").arg(multiplying.chopped(1)),
        QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">").arg(address),
        QStringLiteral("<style>@import url(%1);</style>").arg(address),
        QStringLiteral("<style>p { background-image: url(%1) }</style><p>x</p>").arg(address),
    };
    const std::int32_t text = builtInType("QtQuick", "Text");
    // Rich text, which Qt reads with its reader of HTML.
    const Ids::EnumeratorId richText = enumeratorOf("QtQuick", "Text.TextFormat", "RichText");
    ASSERT_TRUE(richText.isValid());
    SceneBuilder builder;
    for (std::int32_t id = 1; id <= std::int32_t(std::size(named)); ++id) {
        // The picture first: Qt hides what follows a link.
        const QString rich = QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(localPath).toString())
                             + named[id - 1];
        builder.add(id, text).set(id, propertyOf(text, "text"), rich.toStdString());
        builder.set(id, propertyOf(text, "textFormat"), richText);
    }
    send(builder.scene);
    for (std::int32_t id = 1; id <= std::int32_t(std::size(named)); ++id)
        EXPECT_TRUE(showsLocalImage(id)) << named[id - 1].toStdString();
    EXPECT_TRUE(synchronized());
    EXPECT_FALSE(standIn.done()) << "the render process opened the FIFO";
}

INSTANTIATE_TEST_SUITE_P(BothProcesses, RemoteImages, ::testing::Values("rendermode", "editormode"));

// The engine itself: a remote image fails at once and nothing reaches the
// listener, while an engine left as Qt makes it does fetch (so the listener
// would tell).
TEST(LocalOnlyNetwork, RemoteImagesFailWithoutARequestAndLocalOnesLoad)
{
    QTemporaryDir folder;
    QImage local(4, 4, QImage::Format_ARGB32);
    local.fill(Qt::blue);
    const QString localPath = folder.filePath(QStringLiteral("local.png"));
    ASSERT_TRUE(local.save(localPath));

    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted);
        QTcpServer listener;
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        QQmlEngine engine;
        if (restricted)
            QmlPuppetCommunication::restrictToLocalFiles(engine);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\n"
                                         "Item {\n"
                                         "    property alias remote: remote.status\n"
                                         "    property alias local: local.status\n"
                                         "    Image { id: remote; source: \"http://127.0.0.1:%1/remote.png\" }\n"
                                         "    Image { id: local; source: \"%2\" }\n"
                                         "}\n")
                              .arg(listener.serverPort())
                              .arg(QUrl::fromLocalFile(localPath).toString())
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        const auto status = [&](const char *name) { return root->property(name).toInt(); };
        constexpr int ready = 1, error = 3;
        if (!restricted) {
            EXPECT_TRUE(listener.waitForNewConnection(Timeout));
            continue;
        }
        ASSERT_TRUE(QmlPuppetCommunication::Testing::PuppetHarness::waitFor(
            [&] { return status("remote") == error && status("local") == ready; }));
        EXPECT_FALSE(listener.waitForNewConnection(0));
    }
}

namespace {

// A project comes from anyone, and the render processes follow no binding:
// no QML a design names runs in them, however it names it.
class DesignCode : public ModeStage
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        startStage(QString::fromLatin1(GetParam()));
    }

    // The implicit size last reported for the instance.
    QSizeF implicitSize(std::int32_t instance)
    {
        const std::vector<QSizeF> sizes = implicitSizes(instance);
        return sizes.empty() ? QSizeF() : sizes.back();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_P(DesignCode, QmlADesignNamesDoesNotRunAndQtsOwnLoads)
{
    // Red and of a size of its own, and it would do whatever else its author
    // wrote.
    const QByteArray code = "import QtQuick\nRectangle { implicitWidth: 41; implicitHeight: 23; color: \"red\" }\n";
    const QString path = folder.filePath(QStringLiteral("Design.qml"));
    ASSERT_TRUE(TestSupport::writeFile(path, code));
    const QString file = QUrl::fromLocalFile(path).toString();
    const QString data = QStringLiteral("data:text/plain,")
                         + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(code)));
    const QString sources[] = {file, data};
    const std::int32_t item = builtInType("QtQuick", "Item");
    const std::int32_t loader = builtInType("QtQuick", "Loader");
    SceneBuilder builder;
    std::int32_t id = 0;
    for (const QString &source : sources) {
        builder.add(++id, loader).set(id, propertyOf(loader, "source"), source.toStdString());
        builder.set(id, propertyOf(item, "width"), 40.0).set(id, propertyOf(item, "height"), 20.0);
    }
    // Qt's own QML still loads: a button of its basic style, drawn last.
    const std::int32_t own = ++id;
    builder.add(own, loader)
        .set(own, propertyOf(loader, "source"),
             std::string("qrc:/qt-project.org/imports/QtQuick/Controls/Basic/Button.qml"));
    builder.set(own, propertyOf(item, "width"), 40.0).set(own, propertyOf(item, "height"), 20.0);
    send(builder.scene);
    // The render process tells by images, the editor's by sizes.
    if (QString::fromLatin1(GetParam()) == QLatin1String("rendermode"))
        ASSERT_TRUE(Harness::waitFor([&] { return shows(own, QColor(0xe0, 0xe0, 0xe0)); }));
    else
        ASSERT_TRUE(Harness::waitFor([&] { return implicitSize(own).width() > 0; }));
    ASSERT_TRUE(synchronized());
    id = 0;
    for (const QString &source : sources) {
        SCOPED_TRACE(source.left(60).toStdString());
        EXPECT_FALSE(shows(++id, QColor(Qt::red)));
        EXPECT_NE(implicitSize(id), QSizeF(41, 23));
    }
}

INSTANTIATE_TEST_SUITE_P(BothProcesses, DesignCode, ::testing::Values("rendermode", "editormode"));

// A shader effect runs the shaders its file names: code of a design's author,
// which may hold the render process for good, and nothing after it would be
// drawn. Neither runs; what follows is drawn.
TEST_P(DesignCode, ShadersADesignNamesDoNotRunAndWhatFollowsIsDrawn)
{
    std::vector<std::string> shaders;
    for (const bool spins : {false, true}) {
        const QString path = folder.filePath(spins ? QStringLiteral("spin.frag.qsb") : QStringLiteral("red.frag.qsb"));
        ASSERT_TRUE(TestSupport::writeFile(path, TestSupport::fragmentShaderBytes(spins)));
        shaders.push_back(QUrl::fromLocalFile(path).toString().toStdString());
    }
    const std::int32_t item = builtInType("QtQuick", "Item");
    const std::int32_t effect = builtInType("QtQuick", "ShaderEffect");
    RectangleIds ids;
    SceneBuilder builder;
    std::int32_t id = 0;
    for (const std::string &shader : shaders) {
        builder.add(++id, effect).set(id, propertyOf(effect, "fragmentShader"), shader);
        builder.set(id, propertyOf(item, "width"), 40.0).set(id, propertyOf(item, "height"), 20.0);
    }
    const std::int32_t square = ++id;
    builder.add(square, ids.rectangle).set(square, ids.width, 10.0).set(square, ids.height, 10.0);
    builder.set(square, ids.color, QColor(Qt::green));
    send(builder.scene);
    ASSERT_TRUE(synchronized());
    if (QString::fromLatin1(GetParam()) == QLatin1String("rendermode")) {
        ASSERT_TRUE(Harness::waitFor([&] { return shows(square, QColor(Qt::green)); }));
        EXPECT_FALSE(shows(1, QColor(Qt::red)));
    }
}
