#include "stageharness.h"

#include <instances/support/localonlynetwork.h>

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using namespace PuppetTesting;
using namespace QmlPuppetCommunication;

namespace {

// A project's rich text names a remote image next to a local one: neither
// render process may reach out, and the local image still shows.
class RemoteImages : public StageFixture, public ::testing::WithParamInterface<const char *>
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
            ZizIdozivez::restrictToLocalFiles(engine);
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
