/*
 * Checks the puppet's engine set-up against real files and a real QML engine: stored images, the
 * scene's context, and the mapping of resource names onto a project folder. The EngineSetUp tests
 * drive one server each, whose client drops every message, so results are read from the server's
 * accessors. The ProjectFileEngine tests share state of the whole process instead: the project
 * root variable, the icon mapping and the installed file handler. Each of them sets the root
 * itself before it uses a mapped name.
 */
#include "puppettesthelpers.h"

#include <instances/support/assetimageprovider.h>
#include <instances/nodeinstanceserver.h>
#include <instances/support/projectfileenginehandler.h>
#include <testsupport/fifo.h>
#include <testsupport/files.h>
#include <testsupport/imagebytes.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

using ZizIdozivez::NodeInstanceServer;

namespace {

// The mapping variable is read once per process, by whichever test first
// opens a resource, so it is set before any test runs. The folder goes
// before the program ends, while Qt's file handlers still stand.
class ResourceMappings : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_folder = std::make_unique<QTemporaryDir>();
        // Entries without "=" or with two are ignored.
        qputenv("ZIZIDOZIVEZ_RC_PATHS", ("broken;a=b=c;icons=" + m_folder->path()).toLocal8Bit());
    }
    void TearDown() override { m_folder.reset(); }
    static QString iconsDirectory() { return m_folder->path(); }

private:
    // Static, so a test reaches the folder without the environment object. It is null before SetUp
    // and after TearDown, so iconsDirectory() may be called only while tests run.
    static inline std::unique_ptr<QTemporaryDir> m_folder;
};
// GoogleTest takes ownership of the object, so nothing here deletes it. The initialiser of a
// namespace-scope variable registers it before the tests start.
[[maybe_unused]] ::testing::Environment *const resourceMappings = ::testing::AddGlobalTestEnvironment(new ResourceMappings);

struct SilentClient final : QmlPuppetCommunication::NodeInstanceClientInterface
{
    void informationChanged(const QmlPuppetCommunication::InformationChanged &) override {}
    void valuesChanged(const QmlPuppetCommunication::ValuesChanged &) override {}
    void imageRendered(std::int32_t, const QImage &) override {}
    void imageBatchStarted() override {}
    void imageBatchFinished() override {}
    void imageBatchCancelled() override {}
    void puppetAlive() override {}
};

// The colour is arbitrary, as the tests compare sizes only.
QByteArray pngOfSize(int width, int height)
{
    return TestSupport::imageFileBytes(QSize(width, height), Qt::red);
}

class EngineSetUp : public ::testing::Test
{
protected:
    // May be called again on the same server: the second call replaces the engine, window and
    // dummy object of the first.
    void createScene()
    {
        server.prepareOffscreenView({});
        server.prepareSceneContext({});
    }

    // Declared before the server, which is given its address: members are destroyed in reverse
    // order, so the client outlives the server.
    SilentClient client;
    NodeInstanceServer server{&client};
};

} // namespace

TEST_F(EngineSetUp, AssetImagesComeAtTheirStoredSize)
{
    server.addImage({12, pngOfSize(40, 30)});
    server.addImage({13, pngOfSize(1, 1)});
    // The same id again: the later image replaces the earlier one, so 13 is expected at 2 by 2.
    server.addImage({13, pngOfSize(2, 2)});
    server.addImage({14, "not an image"});
    ZizIdozivez::AssetImageProvider provider(server.imageTable());

    struct Case
    {
        const char *id;
        QSize size;
    };
    // A null QImage has size 0 by 0, which stands for bytes that do not decode (14), an unknown id
    // (15) and a name that is no number. The requested 8 by 8 has no effect: 12 still comes at 40
    // by 30.
    for (const Case c : {Case{"12", {40, 30}}, Case{"13", {2, 2}}, Case{"14", {0, 0}}, Case{"15", {0, 0}}, Case{"twelve", {0, 0}}}) {
        // A size no case expects, so a provider that leaves it unwritten fails the check below.
        QSize size(-5, -5);
        const QImage image = provider.requestImage(QString::fromLatin1(c.id), &size, QSize(8, 8));
        EXPECT_EQ(image.size(), c.size) << c.id;
        if (QByteArray(c.id) != "twelve") {
            EXPECT_EQ(size, c.size) << c.id;
        }
    }

    // The provider was built before this removal and still has to notice it, so it must not work
    // on a copy of the table.
    server.removeImage({12});
    EXPECT_TRUE(provider.requestImage(QStringLiteral("12"), nullptr, {}).isNull());
}

TEST_F(EngineSetUp, TopLevelBindingsSeeADummyParentOf360By640)
{
    createScene();
    ASSERT_NE(server.qmlEngine(), nullptr);
    ASSERT_NE(server.offscreenWindow(), nullptr);
    EXPECT_EQ(server.offscreenWindow()->color(), QColor(Qt::transparent));
    EXPECT_TRUE(server.importHeader().startsWith("import QML\nimport QtQml\nimport QtQml.Models\n"));
    EXPECT_TRUE(server.importHeader().endsWith("import QtQuick.Layouts\nimport QtQuick.Effects\nimport QtQuick.Controls.Basic\n"));
    // The folder is named after the Qt version without its dots, so a.b.c becomes abc.
    EXPECT_TRUE(server.pipelineCachePath().endsWith(QStringLiteral("/pipecache/") + QString::fromLatin1(QT_VERSION_STR).remove(u'.')));
    ASSERT_NE(server.dummyContextObject(), nullptr);
    EXPECT_EQ(server.dummyContextObject()->property("runningInDesigner"), QVariant(true));

    QQmlComponent component(server.qmlEngine());
    // QtObject has no parent property of its own, so the name is looked up in the context the
    // component is created in.
    component.setData("import QtQml\nQtObject { property real w: parent.width; property real h: parent.height }\n", QUrl());
    std::unique_ptr<QObject> object(component.create(server.sceneContext()));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("w").toDouble(), 360.0);
    EXPECT_EQ(object->property("h").toDouble(), 640.0);
}

TEST_F(EngineSetUp, ASecondSceneReleasesTheFirstOnesEngineAndWindow)
{
    createScene();
    // QPointer turns null when its object is destroyed. Comparing addresses would prove less,
    // since a new object may be given the old one's address.
    QPointer<QQuickWindow> firstWindow = server.offscreenWindow();
    QPointer<QObject> firstDummy = server.dummyContextObject();
    // A plain pointer, used only to reach the root context; it dangles after the second
    // createScene().
    QQmlEngine *firstEngine = server.qmlEngine();
    QPointer<QQmlContext> firstContext = firstEngine->rootContext();

    createScene();

    EXPECT_TRUE(firstWindow.isNull());
    EXPECT_TRUE(firstDummy.isNull());
    EXPECT_TRUE(firstContext.isNull());
    ASSERT_NE(server.dummyContextObject(), nullptr);
    EXPECT_EQ(server.qmlEngine()->rootContext()->contextObject(), server.dummyContextObject());
}

TEST(ProjectFileEngine, MapsResourceAndMissingAbsoluteNamesOntoTheProjectFolder)
{
    QTemporaryDir project;
    const QDir icons(ResourceMappings::iconsDirectory());
    ASSERT_TRUE(TestSupport::writeFile(project.filePath(QStringLiteral("images/a.png")), "a"));
    ASSERT_TRUE(TestSupport::writeFile(icons.filePath(QStringLiteral("b.svg")), "b"));
    qputenv("PUPPET_PROJECT_ROOT", project.path().toLocal8Bit());
    const QString mapped = project.filePath(QStringLiteral("images/a.png"));
    const QString existing = QDir::tempPath();

    struct Case
    {
        QString name;
        QString path;
    };
    // An empty path means the name is not mapped. The prefix "icons" is replaced by its folder, so
    // qrc:/icons/b.svg becomes b.svg directly inside it, while images/a.png keeps its whole path
    // below the project root.
    const Case cases[] = {
        {QStringLiteral("qrc:/images/a.png"), mapped},
        {QStringLiteral(":/images/a.png"), mapped},
        {QStringLiteral(":images/a.png"), mapped},
        {QStringLiteral("/images/a.png"), mapped},
        {QStringLiteral("qrc:/icons/b.svg"), icons.filePath(QStringLiteral("b.svg"))},
        {QStringLiteral("/images/missing.png"), QString()},
        {existing, QString()},
        {QStringLiteral("relative/a.png"), QString()},
        {QStringLiteral("qrc:/stageplugin/mockfiles/Window.qml"), QString()},
        {QStringLiteral(":/qt-project.org/images/a.png"), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZizIdozivez::ProjectFileEngineHandler::mappedPath(c.name), c.path) << c.name.toStdString();

    // Read once: a later change of the mappings is not seen.
    qputenv("ZIZIDOZIVEZ_RC_PATHS", "icons=/nowhere");
    EXPECT_EQ(ZizIdozivez::ProjectFileEngineHandler::mappedPath(QStringLiteral("qrc:/icons/b.svg")),
              icons.filePath(QStringLiteral("b.svg")));

    qunsetenv("PUPPET_PROJECT_ROOT");
    // Unlike the mappings, the root is looked up again: once unset, a name that was mapped above
    // no longer is.
    EXPECT_EQ(ZizIdozivez::ProjectFileEngineHandler::mappedPath(QStringLiteral("qrc:/images/a.png")), QString());
}

TEST(ProjectFileEngine, AnExistingAbsoluteFileIsNeverRedirected)
{
    QTemporaryDir project;
    QTemporaryDir outside;
    const QString absolute = outside.filePath(QStringLiteral("x.txt"));
    ASSERT_TRUE(TestSupport::writeFile(absolute, "outside"));
    // The absolute path begins with a slash, so appending it puts a second file at the same path
    // below the project. The differing contents tell which one was read.
    ASSERT_TRUE(TestSupport::writeFile(project.path() + absolute, "inside"));
    qputenv("PUPPET_PROJECT_ROOT", project.path().toLocal8Bit());
    // The reads below go through Qt's file classes, which consult the handler only once it is
    // installed.
    ZizIdozivez::installProjectFileEngineHandler();

    EXPECT_EQ(TestSupport::readFile(absolute), QByteArray("outside"));
    EXPECT_EQ(TestSupport::readFile(QStringLiteral("qrc:") + absolute), QByteArray("inside"));
}

// A name the handler maps onto the project folder reaches no other handler:
// a FIFO there is not opened, by a resource name or a missing absolute one.
TEST(ProjectFileEngine, AMappedNameNamingAFifoIsNotOpened)
{
    QTemporaryDir project;
    ASSERT_TRUE(QDir(project.path()).mkpath(QStringLiteral("images")));
    TestSupport::FifoStandIn standIn(QFile::encodeName(project.filePath(QStringLiteral("images/pipe"))).toStdString());
    // Without a FIFO in place, the opens below would fail merely because the file is missing, and
    // the test would prove nothing.
    ASSERT_TRUE(standIn.created());
    qputenv("PUPPET_PROJECT_ROOT", project.path().toLocal8Bit());
    ZizIdozivez::installProjectFileEngineHandler();

    for (const QString &name : {QStringLiteral("qrc:/images/pipe"), QStringLiteral("/images/pipe")}) {
        QFile file(name);
        EXPECT_FALSE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    }
    EXPECT_FALSE(standIn.done()) << "a mapped name opened the FIFO";
    qunsetenv("PUPPET_PROJECT_ROOT");
}
