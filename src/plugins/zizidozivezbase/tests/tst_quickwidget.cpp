#include <zizidozivezbase/testsupport/basetestsupport.h>

#include <coreplugin/icore.h>
#include <zizidozivezbase/dravikquickutils.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtPlugin>
#include <testsupport/eventloop.h>
#include <testsupport/treepaths.h>

Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ZizIdozivezBasePlugin)

using ZizIdozivez::ZizIdozivezQuickWidget;
using ZizIdozivezBase::ZizIdozivezBasePlugin;

namespace {

class PanelHost : public BaseTest::BaseTestBase
{};

QString modulesDirectory()
{
    return QFileInfo(TestSupport::buildPath(QStringLiteral(ORVEX_QML_MODULES_DIR))).canonicalFilePath();
}

} // namespace

TEST_F(PanelHost, SharedEngineImportsTheBuildTreeModulesOnce)
{
    QQmlEngine *engine = ZizIdozivezBasePlugin::qmlEngine();
    EXPECT_EQ(engine->importPathList().count(modulesDirectory()), 1);
    EXPECT_TRUE(ZizIdozivezBasePlugin::instance());
    EXPECT_EQ(ZizIdozivezBasePlugin::style(), nullptr);
}

class ModulesAlreadyImported : public BaseTest::BaseTestBase
{
protected:
    void SetUp() override
    {
        qputenv("QML_IMPORT_PATH", modulesDirectory().toUtf8());
        BaseTestBase::SetUp();
    }
};

TEST_F(ModulesAlreadyImported, BuildTreeModulesAreNotAddedTwice)
{
    EXPECT_EQ(ZizIdozivezBasePlugin::qmlEngine()->importPathList().count(modulesDirectory()), 1);
}

// The panels show what a design holds: a text's markup in the rich-text
// editor may name a remote picture (an agent's text, a file from
// elsewhere), which would tell its author when and where it was opened.
// The shared engine fetches nothing from elsewhere; local pictures load.
TEST_F(PanelHost, TheSharedEngineFetchesNothingFromElsewhere)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir folder;
    QImage local(4, 4, QImage::Format_ARGB32);
    local.fill(Qt::blue);
    const QString localPath = folder.filePath(QStringLiteral("local.png"));
    ASSERT_TRUE(local.save(localPath));
    const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort());
    QQmlComponent component(ZizIdozivezBasePlugin::qmlEngine());
    component.setData(QStringLiteral("import QtQuick\n"
                                     "Item {\n"
                                     "    property alias remote: remote.status\n"
                                     "    property alias local: local.status\n"
                                     "    Image { id: remote; source: \"%1picture.png\" }\n"
                                     "    Image { id: local; source: \"%2\" }\n"
                                     "    TextEdit { textFormat: TextEdit.RichText; text: '<img src=\"%1markup.png\">' }\n"
                                     "}\n")
                          .arg(remote, QUrl::fromLocalFile(localPath).toString())
                          .toUtf8(),
                      QUrl());
    const std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // Each picture has had its answer: the remote one failed without a
    // request, the local one loaded.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return root->property("remote").toInt() == 3; }, 10000));
    EXPECT_EQ(root->property("local").toInt(), 1);
    EXPECT_FALSE(listener.waitForNewConnection(0)) << "the panels' engine sent a request";
}

TEST_F(PanelHost, ScreenContainingAPoint)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const QRect left(0, 0, 1280, 800);
    const QRect right(1280, 0, 640, 480);
    struct Case
    {
        QPoint point;
        QRect screen;
    };
    const ZizIdozivez::DravikQuickUtils utils;
    for (const Case &c : {Case{{1279, 799}, left}, Case{{1280, 0}, right}, Case{{1919, 479}, right},
                          Case{{1500, 700}, left}, Case{{-5, -5}, left}}) {
        EXPECT_EQ(utils.screenContaining(c.point.x(), c.point.y()), c.screen) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(utils.locale().toString(1234567), "1234567");
}

TEST_F(PanelHost, TwoPanelsShareOneUtilsSingleton)
{
    ZizIdozivezQuickWidget first;
    ZizIdozivezQuickWidget second;
    first.loadFromModule("OrvexTest.Panels", "UtilsPanel");
    second.loadFromModule("OrvexTest.Panels", "UtilsPanel");
    ASSERT_TRUE(first.rootObject());
    ASSERT_TRUE(second.rootObject());
    QObject *utils = first.rootObject()->property("utils").value<QObject *>();
    EXPECT_TRUE(qobject_cast<ZizIdozivez::DravikQuickUtils *>(utils));
    EXPECT_EQ(utils, second.rootObject()->property("utils").value<QObject *>());
    EXPECT_EQ(first.engine(), second.engine());
    EXPECT_EQ(first.rootObject()->property("validators").toList().size(), 2);
}

TEST_F(PanelHost, ValidatorAnnouncesANewLocaleOnce)
{
    ZizIdozivez::DravikIntValidator validator;
    QSignalSpy spy(&validator, &ZizIdozivez::DravikIntValidator::localeChanged);
    const QLocale german(QLocale::German, QLocale::Germany);
    validator.setProperty("locale", german);
    validator.setProperty("locale", german);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PanelHost, ReloadLoadsTheLastTypeWithItsInitialProperties)
{
    ZizIdozivezQuickWidget host;
    host.loadFromModule("OrvexTest.Panels", "FirstPanel");
    ASSERT_TRUE(host.rootObject());
    host.setInitialProperties({{"caption", "given"}});
    host.loadFromModule("OrvexTest.Panels", "SecondPanel");
    ASSERT_TRUE(host.rootObject());
    EXPECT_EQ(host.qmlSourceDirectory(), QString());

    host.unloadQml();
    EXPECT_EQ(host.rootObject(), nullptr);
    host.reloadQml();
    ASSERT_TRUE(host.rootObject());
    EXPECT_EQ(host.rootObject()->objectName(), "second");
    EXPECT_EQ(host.rootObject()->property("caption").toString(), "given");
    EXPECT_TRUE(qobject_cast<ZizIdozivez::HotReloadObserver *>(&host));
}

TEST_F(PanelHost, WindowsWithoutTransientParentGetTheDialogParents)
{
    QWidget *dialogParent = Core::ICore::parentWidgetForDialogs();
    ASSERT_TRUE(dialogParent);
    dialogParent->winId();
    ZizIdozivezQuickWidget host;
    host.loadFromModule("OrvexTest.Panels", "WindowPanel");
    ASSERT_TRUE(host.rootObject());
    auto *orphan = host.rootObject()->property("orphan").value<QWindow *>();
    auto *attached = host.rootObject()->property("attached").value<QWindow *>();
    auto *owner = host.rootObject()->property("owner").value<QWindow *>();
    ASSERT_TRUE(orphan && attached && owner);
    EXPECT_EQ(orphan->transientParent(), dialogParent->windowHandle());
    EXPECT_EQ(attached->transientParent(), owner);
}

// A panel loaded when needed is built by the end of its first show, by a
// question for its root, or soon after the start, whichever comes first;
// and only once.
TEST_F(PanelHost, APanelLoadedWhenNeededIsBuiltBeforeItIsShownAndOnce)
{
    ZizIdozivezQuickWidget shown;
    ZizIdozivezQuickWidget asked;
    ZizIdozivezQuickWidget hidden;
    QSignalSpy shownLoaded(&shown, &ZizIdozivezQuickWidget::loaded);
    QSignalSpy askedLoaded(&asked, &ZizIdozivezQuickWidget::loaded);
    QSignalSpy hiddenLoaded(&hidden, &ZizIdozivezQuickWidget::loaded);
    for (ZizIdozivezQuickWidget *host : {&shown, &asked, &hidden})
        host->loadFromModuleWhenNeeded("OrvexTest.Panels", "FirstPanel");
    EXPECT_EQ(shown.quickWidget()->rootObject(), nullptr);

    shown.show();
    EXPECT_TRUE(shown.quickWidget()->rootObject());
    EXPECT_EQ(shownLoaded.count(), 1);
    ASSERT_TRUE(asked.rootObject());
    EXPECT_EQ(asked.rootObject()->objectName(), "first");
    EXPECT_EQ(askedLoaded.count(), 1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return hiddenLoaded.count() == 1; }));
    EXPECT_TRUE(hidden.quickWidget()->rootObject());
    hidden.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownLoaded.count() + askedLoaded.count() + hiddenLoaded.count(), 3);
}

// The quick widget may go first at shutdown: the host then answers without
// it, and its own end leaves the shared engine to the other panels.
TEST_F(PanelHost, HostOutlivesItsDeletedQuickWidget)
{
    QStandardItemModel model;
    auto host = std::make_unique<ZizIdozivezQuickWidget>();
    host->loadFromModule("OrvexTest.Panels", "FirstPanel");
    host->refreshHoverOnModelChanges(&model);
    ASSERT_TRUE(host->rootObject());
    delete host->quickWidget();
    EXPECT_EQ(host->quickWidget(), nullptr);
    EXPECT_EQ(host->rootObject(), nullptr);
    EXPECT_EQ(host->engine(), nullptr);
    EXPECT_EQ(host->qmlSourceDirectory(), QString());
    model.appendRow(new QStandardItem("a"));
    host.reset();

    ZizIdozivezQuickWidget next;
    next.loadFromModule("OrvexTest.Panels", "FirstPanel");
    EXPECT_TRUE(next.rootObject());
}

// Each value runs in a process of its own: the check is made once per process.
class HotReloadSwitch : public BaseTest::BaseTestBase, public ::testing::WithParamInterface<std::pair<const char *, bool>>
{};

TEST_P(HotReloadSwitch, WarnsOncePerProcess)
{
    const auto [value, warns] = GetParam();
    qputenv("ZIZIDOZIVEZ_QML_HOT_RELOAD", value);
    TestSupport::MessageCapture messages;
    {
        ZizIdozivezQuickWidget first;
        ZizIdozivezQuickWidget second;
        first.loadFromModule("OrvexTest.Panels", "FirstPanel");
        EXPECT_TRUE(first.rootObject());
    }
    qunsetenv("ZIZIDOZIVEZ_QML_HOT_RELOAD");
    const QStringList warnings = messages.warnings().filter(
        "ZIZIDOZIVEZ_QML_HOT_RELOAD is set but this build was not configured for hot reload; ");
    EXPECT_EQ(warnings.size(), warns ? 1 : 0) << value;
}

INSTANTIATE_TEST_SUITE_P(Values, HotReloadSwitch,
                         ::testing::Values(std::pair{"On", true}, std::pair{"1", true}, std::pair{"TRUE", true},
                                           std::pair{"yes", false}, std::pair{"2", false}));

// A primer with a QML error warns on every load of its module and never
// counts as done.
TEST_F(PanelHost, BrokenSingletonPrimerIsTriedOnEveryLoad)
{
    const QString directory = TestSupport::buildPath(QStringLiteral(ORVEX_QML_MODULES_DIR "/OrvexTest/BrokenPrimer"));
    ASSERT_TRUE(QDir().mkpath(directory));
    const QString primer = directory + "/HotReloadSingletonPrimer.qml";
    {
        QFile file(primer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQml\nQtObject { property int broken: }\n");
    }
    TestSupport::MessageCapture messages;
    ZizIdozivezQuickWidget host;
    host.loadFromModule("OrvexTest.BrokenPrimer", "Missing");
    host.loadFromModule("OrvexTest.BrokenPrimer", "Missing");
    QDir(TestSupport::buildPath(QStringLiteral(ORVEX_QML_MODULES_DIR "/OrvexTest/BrokenPrimer"))).removeRecursively();
    EXPECT_EQ(messages.warnings()
                  .filter("\"OrvexTest.BrokenPrimer\" singleton primer failed; bare singleton references in this "
                          "module will read undefined:")
                  .size(),
              2)
        << messages.warnings().join('\n').toStdString();
}

namespace {

// Counts the synthetic moves without buttons that reach a widget.
class MoveCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            ++moves;
        return false;
    }
    int moves = 0;
};

} // namespace

TEST_F(PanelHost, ModelChangesRefreshHoverOncePerFrame)
{
    QStandardItemModel model;
    ZizIdozivezQuickWidget host;
    host.setResizeMode(QQuickWidget::SizeRootObjectToView);
    host.loadFromModule("OrvexTest.Panels", "FirstPanel");
    host.resize(200, 150);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.refreshHoverOnModelChanges(&model);
    MoveCounter counter;
    host.quickWidget()->installEventFilter(&counter);
    // The pointer's own move arrives when the system gets to it; count from
    // after it. A move made before the window's place is known reaches no
    // window, and one to where the pointer already is makes none: move again,
    // a pixel aside, until one arrives.
    int aside = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (counter.moves > 0)
                return true;
            QCursor::setPos(host.quickWidget()->mapToGlobal(QPoint(50 + aside++ % 2, 50)));
            return false;
        },
        60000));
    QCoreApplication::processEvents();
    counter.moves = 0;

    model.appendRow(new QStandardItem("a"));
    model.appendRow(new QStandardItem("b"));
    model.removeRow(0);
    // A panel's delegates change with its model; this one shows none, so
    // changes of its own make the frames, one of which carries the refresh.
    int hue = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            host.rootObject()->setProperty("color", QColor::fromHsv(hue++ % 360, 255, 255));
            return counter.moves > 0;
        },
        60000));
    EXPECT_EQ(counter.moves, 1);

    // Not over the panel: no refresh, once the frame that would send it has
    // been handled (a call queued after the refresh's has run).
    QCursor::setPos(host.quickWidget()->mapToGlobal(QPoint(400, 400)));
    QCoreApplication::processEvents();
    counter.moves = 0;
    model.appendRow(new QStandardItem("c"));
    bool frameHandled = false;
    QObject::connect(host.quickWidget()->quickWindow(), &QQuickWindow::afterAnimating, &host,
                     [&] { frameHandled = true; },
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    host.rootObject()->setProperty("color", QColor(Qt::red));
    host.quickWidget()->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameHandled; }, 60000));
    EXPECT_EQ(counter.moves, 0);
}
