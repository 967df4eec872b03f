/*
 * Drives the tile manager, its dock backend, the QML tab bars and the main window with real
 * widgets, and checks what they show, store and signal. One fixture builds a dock manager in a
 * window of its own from preset files it writes first, so a test chooses the layout before a
 * workspace opens. The other works on the loaded plugin and its main window. Where two ways of
 * placing tiles must end alike, a text description of the tiles is taken from both runs and
 * compared. Signals are counted with spies, and results that need the event loop are waited for.
 */
#include <tilemanagement/testsupport/tilemanagementtestsupport.h>

#include <tilemanagement/mainwindowobserver.h>
#include <tilemanagement/tabbarbridge.h>
#include <tilemanagement/windowmanager.h>

#include <coreplugin/icore.h>
#include <utils/settings.h>

#include <QAction>
#include <QCloseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <stdexcept>

// Static plugins are found at run time only if the program refers to them, which these macros do.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ZizIdozivezBasePlugin)
Q_IMPORT_PLUGIN(QmlBackendIntegrationPlugin)
Q_IMPORT_PLUGIN(TileManagementPlugin)
Q_IMPORT_QML_PLUGIN(TileManagementQmlModulePlugin)

using namespace TileManagement;
using TileTest::writeFile;

namespace {

// Writes its name and the mode number into a log shared by several observers, so one list shows
// who was told what and in which order: "first:" told of mode 1 adds "first:1". The log is not
// owned and must outlive the observer.
class RecordingObserver : public TileManagerObserver
{
public:
    explicit RecordingObserver(QStringList *log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    {}
    void modeChanged(int mode) override { m_log->append(m_name + QString::number(mode)); }

private:
    QStringList *m_log;
    QString m_name;
};

// A dock manager in a window of its own, on presets of the test's choosing,
// with the tiles the presets name.
class TileManagerTest : public TileTest::TileTestBase
{
protected:
    // The order matters: the presets exist before the session is set up from them, the choice to
    // wait is made before tiles are registered, and the tiles are registered before the workspaces
    // open. withLeftSplitter picks the design layout, tilesWait whether tiles stay out of the dock
    // areas until the first layout.
    void start(bool withLeftSplitter = true, bool tilesWait = false)
    {
        m_presets = m_dir.path() + "/own-presets";
        QDir().mkpath(m_presets);
        writeFile(m_presets + "/WelcomeMode.wrk", TileTest::welcomeLayout());
        writeFile(m_presets + "/DesignMode.wrk", TileTest::designLayout(withLeftSplitter));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        // The window owns the dock manager, and the backend and the tile manager only refer to it.
        auto manager = new ADS::DockManager(m_window.get());
        manager->setGeometry(0, 0, 1000, 700);
        m_backend = std::make_unique<TileBackend>(manager);
        m_backend->setUpWorkspaceSession(m_presets);
        TileBackend *backend = m_backend.get();
        // Connected before initializeWorkspaces(), so the first workspace to load gets its tab
        // bars as well.
        QObject::connect(manager, &ADS::DockManager::workspaceLoaded, manager,
                         [backend](const QString &) { installQuickTabBars(*backend); });
        m_tiles = std::make_unique<TileManager>(backend);
        m_backend->setTilesWaitForTheFirstLayout(tilesWait);
        for (const char *id : {"Welcome", "Hierarchy", "A", "B", "C", "InfinityCanvas", "PropertyInspector"})
            m_registered.push_back(registerTile(id));
        // Taken between registration and opening, the one moment at which waiting tiles differ
        // from tiles placed at once.
        m_beforeOpening = shownTiles(false);
        m_tiles->initializeWorkspaces();
        m_window->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // Tests that never call start() pass through here too; clearing and resetting empty
        // members does nothing.
        stop();
        TileTestBase::TearDown();
    }

    void stop()
    {
        // Users go before what they use: the tiles, then their manager, then the backend, and last
        // the window, which deletes the dock manager.
        m_registered.clear();
        m_tiles.reset();
        m_backend.reset();
        m_window.reset();
    }

    // Each tile's dock widget and where the window shows it, then the
    // layout as it would be saved.
    QStringList shownTiles(bool withLayout = true)
    {
        // Lets pending layout and show events run, so the positions read below are the final ones.
        QCoreApplication::processEvents();
        QStringList shown;
        for (const std::unique_ptr<Tile> &tile : m_registered) {
            ADS::DockWidget *dockWidget = tile->dockWidget();
            QWidget *content = tile->widget();
            // Hidden content keeps whatever geometry it last had, so it is written as an empty
            // rectangle, "0,0 0x0", and two runs can be compared as text.
            const QRect place = content->isVisible() ? QRect(content->mapTo(m_window.get(), QPoint()), content->size())
                                                     : QRect();
            shown << QString("%1 closed %2 in an area %3 at %4,%5 %6x%7 checked %8 content in its dock %9")
                         .arg(tile->uniqueId())
                         .arg(dockWidget->isClosed())
                         .arg(dockWidget->dockAreaWidget() != nullptr)
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height())
                         .arg(tile->toggleViewAction()->isChecked())
                         .arg(dockWidget->widget() == content && content->parentWidget() == dockWidget);
        }
        // The saved layout is left out for m_beforeOpening, where each entry is checked as a tile.
        if (withLayout)
            shown << QString::fromUtf8(manager()->saveState());
        return shown;
    }

    std::unique_ptr<Tile> registerTile(const QString &id)
    {
        // Each tile's widget is a label showing the id, and its title is made from the id: "A"
        // becomes "A title", which the tab bar test expects to read.
        return m_tiles->registerTile(QPointer<QWidget>(new QLabel(id)), id, id + " title", 0);
    }

    ADS::DockManager *manager() const { return m_backend->dockManager(); }

    // The area is found through tile B, which shares it with A and C in the design layout. Null if
    // B is not registered or is in no area.
    ADS::DockAreaWidget *tabbedArea() const
    {
        ADS::DockWidget *b = manager()->findDockWidget("B");
        return b ? b->dockAreaWidget() : nullptr;
    }

    QString m_presets;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TileBackend> m_backend;
    std::unique_ptr<TileManager> m_tiles;
    std::vector<std::unique_ptr<Tile>> m_registered;
    QStringList m_beforeOpening;
};

// Repeater delegates are visual children only.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    // Goes depth first through childItems(), because QObject::findChild() follows object ownership
    // and would miss items that are only visual children.
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

TEST_F(TileManagerTest, ModesOpenTheirWorkspacesAndTellObserversInOrder)
{
    start();
    QStringList log;
    RecordingObserver first(&log, "first:");
    RecordingObserver second(&log, "second:");
    m_tiles->addObserver(&first);
    m_tiles->addObserver(&second);
    // The same observer is added a second time on purpose: it is then told twice per switch, at
    // both of its places in the order.
    m_tiles->addObserver(&first);
    QSignalSpy loaded(manager(), &ADS::DockManager::workspaceLoaded);
    // start() has opened the welcome workspace already, so the setMode() below asks for the mode
    // in force.
    ASSERT_EQ(manager()->activeWorkspace().fileName(), "WelcomeMode.wrk");

    m_tiles->setMode(WelcomeMode);
    EXPECT_EQ(loaded.count(), 0) << "the same mode switches nothing";
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(m_tiles->leftPanelAction->isEnabled()) << "not bound before the first switch";

    m_tiles->setMode(DesignMode);
    m_tiles->setMode(WelcomeMode);
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.at(0).at(0).toString(), "DesignMode.wrk");
    EXPECT_EQ(loaded.at(1).at(0).toString(), "WelcomeMode.wrk");
    // Two switches with three entries each: design mode logs 1 for first, second, first, then
    // welcome mode logs 0 in the same order.
    EXPECT_EQ(log, QStringList({"first:1", "second:1", "first:1", "first:0", "second:0", "first:0"}));
    EXPECT_EQ(m_tiles->mode(), WelcomeMode);

    log.clear();
    // Takes out both entries of the first observer, so the next switch leaves a single line in the
    // log.
    m_tiles->removeObserver(&first);
    m_tiles->setMode(DesignMode);
    EXPECT_EQ(log, QStringList({"second:1"})) << "one removal takes every entry";
}

TEST_F(TileManagerTest, PanelActionsFollowTheirSplitters)
{
    start();
    m_tiles->setMode(DesignMode);
    QAction *left = m_tiles->leftPanelAction;
    ASSERT_TRUE(left->isEnabled());
    EXPECT_TRUE(left->isCheckable());
    EXPECT_TRUE(left->isChecked());
    // The action carries its splitter in a dynamic property, and the object name shows that it was
    // bound to the left one.
    auto splitter = left->property("actionSplitter").value<ADS::DockSplitter *>();
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->objectName(), "leftPanelSplitter");

    // Both directions are tried: unchecking the action closes the splitter, and opening the
    // splitter checks the action again.
    left->setChecked(false);
    EXPECT_TRUE(splitter->isClosed());
    EXPECT_FALSE(splitter->isVisible());
    splitter->setClosed(false);
    EXPECT_TRUE(left->isChecked());
    EXPECT_TRUE(m_tiles->rightPanelAction->isEnabled());
}

TEST_F(TileManagerTest, LayoutWithoutTheLeftSplitterDisablesAndHidesItsAction)
{
    // This design layout has no left splitter, so the left action has nothing to act on while the
    // right one works as usual.
    start(false);
    m_tiles->setMode(DesignMode);
    EXPECT_FALSE(m_tiles->leftPanelAction->isEnabled());
    EXPECT_FALSE(m_tiles->leftPanelAction->isVisible());
    EXPECT_TRUE(m_tiles->rightPanelAction->isEnabled());
    EXPECT_TRUE(m_tiles->rightPanelAction->isVisible());

    // A later workspace that has the splitter shows the action again.
    m_tiles->setMode(WelcomeMode);
    // The session has its own copy of the presets, so the file is replaced there and not in
    // m_presets. It is written while the welcome workspace is open, and the next switch to design
    // mode reads it.
    writeFile(m_backend->sessionDirectory() + "/DesignMode.wrk", TileTest::designLayout(true));
    m_tiles->setMode(DesignMode);
    EXPECT_TRUE(m_tiles->leftPanelAction->isEnabled());
    EXPECT_TRUE(m_tiles->leftPanelAction->isVisible());
    auto splitter = m_tiles->leftPanelAction->property("actionSplitter").value<ADS::DockSplitter *>();
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->objectName(), "leftPanelSplitter");
}

// The first two cases break two rules at once, and the expected message tells which check ran
// first: a null widget is reported even when the id is empty or taken.
TEST_F(TileManagerTest, RegistrationChecksRunInOrder)
{
    start();
    struct Case
    {
        const char *name;
        bool widget;
        QString id;
        QString error;
        bool invalidArgument;
    };
    const Case cases[] = {
        {"null widget before the empty id", false, "", "widget must not be null", true},
        {"null widget before a taken id", false, "Hierarchy", "widget must not be null", true},
        {"taken id", true, "Hierarchy", "a tile with the given uniqueId already exists", false},
        {"empty id", true, "", "uniqueId must not be empty", true},
    };
    // Remembered so that the end of the test can tell the original dock widget from one that
    // replaced it under the same id.
    ADS::DockWidget *hierarchy = manager()->findDockWidget("Hierarchy");
    for (const Case &c : cases) {
        QPointer<QWidget> widget = c.widget ? new QLabel : nullptr;
        try {
            (void) m_tiles->registerTile(std::move(widget), c.id, "Title", 0);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::invalid_argument &error) {
            // invalid_argument derives from logic_error and not from runtime_error, so the handler
            // that runs shows the type thrown, and the flag says whether it was the expected one.
            EXPECT_TRUE(c.invalidArgument) << c.name;
            EXPECT_EQ(QString::fromUtf8(error.what()), c.error) << c.name;
        } catch (const std::runtime_error &error) {
            EXPECT_FALSE(c.invalidArgument) << c.name;
            EXPECT_EQ(QString::fromUtf8(error.what()), c.error) << c.name;
        }
    }
    EXPECT_EQ(manager()->findDockWidget("Hierarchy"), hierarchy) << "the first tile is untouched";
}

TEST_F(TileManagerTest, DestroyedTileFreesItsId)
{
    start();
    std::unique_ptr<Tile> extra = registerTile("Extra");
    ASSERT_TRUE(extra->dockWidget());
    EXPECT_EQ(extra->widget()->objectName(), "Extra");
    ASSERT_TRUE(extra->toggleViewAction());
    EXPECT_EQ(extra->toggleViewAction(), extra->dockWidget()->toggleViewAction());
    // Becomes null once the dock widget is really gone, which may be later than the end of its
    // tile.
    QPointer<ADS::DockWidget> dockWidget = extra->dockWidget();

    extra.reset();
    // The id must be free at once, while the dock widget may be deleted in a later turn of the
    // event loop, hence the wait below.
    EXPECT_FALSE(m_backend->hasTile("Extra"));
    QTRY_VERIFY(dockWidget.isNull());
    EXPECT_NO_THROW(extra = registerTile("Extra"));
}

// Runs the same steps twice, first with tiles placed at registration and then with tiles that
// wait, and expects the same description of both workspaces, saved layout included.
TEST_F(TileManagerTest, TilesWaitingForTheFirstLayoutEndWhereTilesPlacedAtOnceEnd)
{
    start();
    const QStringList welcome = shownTiles();
    m_tiles->setMode(DesignMode);
    const QStringList design = shownTiles();
    // start() appends to m_registered and replaces the other members, so the first run is taken
    // down completely before the second.
    stop();

    start(true, true);
    // Shows that the tiles did wait: before the workspaces opened they were not closed, yet
    // belonged to no dock area and had no place in the window.
    for (const QString &tile : std::as_const(m_beforeOpening))
        EXPECT_TRUE(tile.contains("closed 0 in an area 0 at 0,0 0x0 checked 1 content in its dock 1")) << qPrintable(tile);
    EXPECT_EQ(shownTiles(), welcome);
    m_tiles->setMode(DesignMode);
    EXPECT_EQ(shownTiles(), design);

    // Once the workspaces are open, a new tile goes into the layout.
    std::unique_ptr<Tile> late = registerTile("Late");
    ASSERT_TRUE(late->dockWidget());
    EXPECT_TRUE(late->dockWidget()->dockAreaWidget());
    EXPECT_FALSE(late->dockWidget()->isClosed());
}

// Without a workspace file no layout arrives to place the waiting tiles, and they must still end
// up where tiles placed at once do.
TEST_F(TileManagerTest, WaitingTilesGoIntoAreasWhenNoLayoutOpens)
{
    // Each call builds everything from new as locals, so the two runs share nothing. The locals
    // are destroyed in reverse order, tiles first and window last, as in stop().
    const auto shown = [](bool wait) {
        QWidget window;
        window.resize(1000, 700);
        auto manager = new ADS::DockManager(&window);
        manager->setGeometry(0, 0, 1000, 700);
        TileBackend backend(manager);
        TestSupport::MessageCapture messages;
        // Relies on this folder not existing, so that there is no preset to open.
        backend.setUpWorkspaceSession(QDir::tempPath() + "/orvex-no-such-presets");
        backend.setTilesWaitForTheFirstLayout(wait);
        TileManager tiles(&backend);
        std::vector<std::unique_ptr<Tile>> registered;
        for (const char *id : {"Welcome", "Hierarchy", "A"})
            registered.push_back(tiles.registerTile(QPointer<QWidget>(new QLabel(id)), id, id, 0));
        tiles.initializeWorkspaces();
        window.show();
        QCoreApplication::processEvents();
        QStringList places;
        for (const std::unique_ptr<Tile> &tile : registered) {
            const QRect place(tile->widget()->mapTo(&window, QPoint()), tile->widget()->size());
            places << QString("%1 visible %2 closed %3 at %4,%5 %6x%7")
                          .arg(tile->uniqueId())
                          .arg(tile->widget()->isVisible())
                          .arg(tile->dockWidget()->isClosed())
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height());
        }
        return places;
    };
    const QStringList placedAtOnce = shown(false);
    EXPECT_EQ(shown(true), placedAtOnce);
    // Equal lists alone would also pass if neither run showed a tile, so the first tile has to be
    // visible.
    EXPECT_TRUE(placedAtOnce.first().contains("visible 1 closed 0")) << qPrintable(placedAtOnce.join('\n'));
}

// Only names ending in ".wrk" in small letters are expected in the session: "Capitals.WRK",
// "notes.txt" and "Old.wrk.bak" stay behind, while a link to a workspace file is taken.
TEST_F(TileManagerTest, SessionCopiesOnlyRegularWorkspaceFiles)
{
    const QString presets = m_dir.path() + "/mixed";
    QDir().mkpath(presets + "/Folder.wrk");
    writeFile(presets + "/WelcomeMode.wrk", TileTest::welcomeLayout());
    writeFile(presets + "/Capitals.WRK", TileTest::welcomeLayout());
    writeFile(presets + "/notes.txt", "x");
    writeFile(presets + "/Old.wrk.bak", "x");
    QFile::link(presets + "/WelcomeMode.wrk", presets + "/Linked.wrk");
    // Declared before the backend so that it outlives it, since the window deletes the dock
    // manager the backend works on.
    QWidget window;
    TileBackend backend(new ADS::DockManager(&window));

    backend.setUpWorkspaceSession(presets);
    const QStringList copied = QDir(backend.sessionDirectory()).entryList(QDir::Files | QDir::NoDotAndDotDot,
                                                                          QDir::Name);
    // A link to a regular file has a regular file's status.
    EXPECT_EQ(copied, QStringList({"Linked.wrk", "WelcomeMode.wrk"}));
    EXPECT_EQ(backend.dockManager()->workspaceDirectory(), backend.sessionDirectory());
}

// A session that cannot be made is no fatal error: there is one warning, and the dock manager is
// pointed at the given folder itself instead of a copy.
TEST_F(TileManagerTest, UnreadablePresetsAreUsedInPlaceWithAWarning)
{
    QWidget window;
    TileBackend backend(new ADS::DockManager(&window));
    const QString missing = m_dir.path() + "/no-such-folder";
    TestSupport::MessageCapture messages;

    backend.setUpWorkspaceSession(missing);
    EXPECT_EQ(messages.count("Cannot create a workspace session, layout changes will not be kept."), 1)
        << messages.messages().join('\n').toStdString();
    EXPECT_EQ(backend.dockManager()->workspaceDirectory(), missing);
}

TEST_F(TileManagerTest, MarkedAreaGetsOneQmlBarInStepWithItsTabs)
{
    start();
    m_tiles->setMode(DesignMode);
    ADS::DockAreaWidget *area = tabbedArea();
    ASSERT_TRUE(area);
    ASSERT_EQ(area->dockWidgetCount(), 3);
    QList<QQuickWidget *> bars = area->findChildren<QQuickWidget *>();
    // The host is looked up by the object name installBar() gives it, the QML view above by its
    // type; one of each means one bar.
    auto hosts = area->findChildren<QWidget *>("TabBarBridgeQuickWidget");
    ASSERT_EQ(hosts.size(), 1);
    QuickTabBarBridge *bridge = m_backend->tabBarBridges().value(area);
    ASSERT_TRUE(bridge);
    TabGroupHeaderController *controller = bridge->controller();
    EXPECT_EQ(controller->tabTitles(), QStringList({"A title", "B title", "C title"}));
    // The layout leaves B current, and installBar() takes the area's index over as the
    // controller's first one.
    EXPECT_EQ(controller->currentIndex(), 1);
    // 32 is the height installBar() falls back to when the area has no quickTabBarHeight property.
    EXPECT_EQ(hosts.first()->height(), 32);

    // The QML bar: 24 narrower than its widget and centred.
    ASSERT_EQ(bars.size(), 1);
    QQuickItem *root = bars.first()->rootObject();
    ASSERT_TRUE(root);
    auto tabBar = root->findChild<QQuickItem *>("tabBar");
    ASSERT_TRUE(tabBar);
    // The root item is sized with its widget, so the test waits for a real width before it
    // compares the margins: 24 in all, 12 on the left.
    QTRY_VERIFY(root->width() > 100);
    EXPECT_EQ(tabBar->width(), root->width() - 24);
    EXPECT_EQ(tabBar->x(), 12);
    EXPECT_EQ(tabBar->property("currentIndex").toInt(), 1);

    // Stretched tabs, each between 40 and 200 wide, on the shared tab bar.
    EXPECT_TRUE(tabBar->inherits("QQuickTabBar"));
    for (const char *name : {"tab0", "tab1", "tab2"}) {
        QQuickItem *tab = findItem(root, name);
        ASSERT_TRUE(tab) << name;
        EXPECT_TRUE(tab->inherits("QQuickTabButton")) << name;
        EXPECT_GE(tab->width(), 40) << name;
        EXPECT_LE(tab->width(), 200) << name;
    }

    // A click on the third tab makes the third tile current.
    QQuickItem *third = findItem(root, "tab2");
    ASSERT_TRUE(third);
    // Scene coordinates are those of the quick widget's own offscreen window, so the click is sent
    // there and not to the widget.
    const QPoint centre = third->mapToScene(QPointF(third->width() / 2, third->height() / 2)).toPoint();
    QTest::mouseClick(bars.first()->quickWindow(), Qt::LeftButton, {}, centre);
    // The click changes the controller's index through QML, and syncAreaIndex() hands it to the
    // area.
    QTRY_COMPARE(area->currentIndex(), 2);
    EXPECT_EQ(controller->currentIndex(), 2);

    // Raising the first tile from code moves the bar back.
    area->setCurrentIndex(0);
    EXPECT_EQ(controller->currentIndex(), 0);
    EXPECT_EQ(tabBar->property("currentIndex").toInt(), 0);

    // An index past the tabs: the controller keeps it, the area its tab.
    {
        TestSupport::MessageCapture messages;
        QSignalSpy changed(controller, &TabGroupHeaderController::currentIndexChanged);
        // The controller does not know how many tabs there are and checks no range. It announces 5
        // once, the area stays at 0, and so no second change comes back.
        controller->setCurrentIndex(5);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(controller->currentIndex(), 5);
        EXPECT_EQ(area->currentIndex(), 0);
        // Brings both sides in step again; the area is at 0 already, so only the controller moves.
        controller->setCurrentIndex(0);
    }

    // Loading again keeps the one bar.
    installQuickTabBars(*m_backend);
    EXPECT_EQ(area->findChildren<QWidget *>("TabBarBridgeQuickWidget").size(), 1);
    // installBar() returns early while the area's bridge still has its quick widget, so the same
    // bridge object must be found.
    EXPECT_EQ(m_backend->tabBarBridges().value(area), bridge);
}

// Needs no dock manager, since the controller works alone, so start() is not called.
TEST_F(TileManagerTest, ControllerAnnouncesEachTitleAndEachNewIndex)
{
    TabGroupHeaderController controller;
    QSignalSpy titles(&controller, &TabGroupHeaderController::tabTitlesChanged);
    QSignalSpy index(&controller, &TabGroupHeaderController::currentIndexChanged);
    for (const char *title : {"A", "B", "C"})
        controller.appendTabTitle(title);
    // The index begins at 0, so setting 0 changes nothing, 0 to 1 is announced, and 1 to 1 is not:
    // one signal for three calls. Titles have no such check, and three appends give three signals.
    controller.setCurrentIndex(0);
    controller.setCurrentIndex(1);
    controller.setCurrentIndex(1);
    EXPECT_EQ(titles.count(), 3);
    EXPECT_EQ(index.count(), 1);
}

TEST_F(TileManagerTest, SingleTileAreasShowTheirTabs)
{
    start();
    m_tiles->setMode(DesignMode);
    ADS::DockWidget *canvas = manager()->findDockWidget("InfinityCanvas");
    ASSERT_TRUE(canvas);
    // The canvas is alone in its area, so installQuickTabBars() has set WithoutTab on it.
    EXPECT_TRUE(canvas->features().testFlag(ADS::DockWidget::WithoutTab));
}

// The plugin itself.
class TilePluginTest : public TileTest::TileTestBase
{};

// Follows the window from its hidden start to the geometry stored at shutdown.
TEST_F(TilePluginTest, MainWindowReplacesThePlaceholderAt1260By700)
{
    MainWindow *window = plugin()->mainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(Core::ICore::mainWindow(), window);
    EXPECT_EQ(window->objectName(), "ZizIdozivezMainWindow");
    EXPECT_EQ(window->windowTitle(), "Orvex");
    EXPECT_EQ(window->minimumSize(), QSize(800, 600));
    EXPECT_FALSE(window->isVisible()) << "shown once the event loop turns";
    // Waiting here turns the event loop, and only then is the window shown.
    QTRY_VERIFY(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1260, 700));
    EXPECT_EQ(plugin()->tileManager()->mode(), WelcomeMode);
    EXPECT_TRUE(window->contentArea()->findChild<ADS::DockManager *>());

    // A size other than the opening one, so that the stored geometry cannot pass by being the
    // default.
    window->resize(1000, 650);
    plugin()->aboutToShutdown();
    const QByteArray stored = Core::ICore::settings()->value("Tiles/MainWindow/WindowGeometry").toByteArray();
    // The stored geometry is an opaque byte array, so it is restored into a spare widget whose
    // size can be read.
    QWidget probe;
    ASSERT_TRUE(probe.restoreGeometry(stored));
    EXPECT_EQ(probe.size(), QSize(1000, 650));
}

// Tiles are placed before the style sheet is set, so that their placing
// restyles nothing; it must still be in place, its tokens filled in, before
// the window first shows.
TEST_F(TilePluginTest, TheDockStyleSheetIsSetBeforeTheWindowShows)
{
    MainWindow *window = plugin()->mainWindow();
    ASSERT_TRUE(window);
    auto dockManager = window->contentArea()->findChild<ADS::DockManager *>();
    ASSERT_TRUE(dockManager);
    // No event loop has run in this test yet, so a style sheet found now was set before the first
    // showing.
    EXPECT_FALSE(window->isVisible());
    const QString styleSheet = dockManager->styleSheet();
    EXPECT_TRUE(styleSheet.contains("ADS--DockAreaTitleBar"));
    // Theme values are written in the sheet as names with this prefix; one left over means it was
    // not replaced, and the message shows the start of the sheet.
    EXPECT_FALSE(styleSheet.contains("mavrenTheme.")) << qPrintable(styleSheet.left(200));
}

// Indices outside the range on either side lead to the end: 99 puts the second label at 1, and -1
// puts the third at 2, not at the front.
TEST_F(TilePluginTest, TopStripTakesWidgetsAtClampedIndices)
{
    MainWindow *window = plugin()->mainWindow();
    auto first = new QLabel("first");
    auto last = new QLabel("last");
    auto front = new QLabel("front");
    window->insertTopAreaWidget(first, 0);
    window->insertTopAreaWidget(last, 99);
    window->insertTopAreaWidget(front, -1);
    // Inserting a label makes the splitter its parent, which is how the test gets hold of the
    // strip.
    auto splitter = qobject_cast<QSplitter *>(first->parentWidget());
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->indexOf(first), 0);
    EXPECT_EQ(splitter->indexOf(last), 1);
    EXPECT_EQ(splitter->indexOf(front), 2);
}

TEST_F(TilePluginTest, RefusedCloseStillAnnouncesQuitting)
{
    MainWindow *window = plugin()->mainWindow();
    QTRY_VERIFY(window->isVisible());
    QSignalSpy quitting(MainWindowObserver::current(), &MainWindowObserver::aboutToQuit);
    QSignalSpy visible(MainWindowObserver::current(), &MainWindowObserver::mainWindowVisibleChanged);
    struct Refuser : QObject
    {
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Close) {
                // A close event starts out accepted, so swallowing it is not enough; close() keeps
                // the window open only if the event is ignored.
                event->ignore();
                return true;
            }
            return false;
        }
    } refuser;
    // Something later in the chain refuses the close; the observer, attached
    // last and so asked first, has announced it already.
    window->installEventFilter(&refuser);
    // Setting the same window again first detaches the observer and then installs its filter anew.
    // Qt asks the filter installed last first, so this moves the observer ahead of the refuser.
    MainWindowObserver::current()->setWindow(window);
    window->close();
    EXPECT_EQ(quitting.count(), 1);
    EXPECT_TRUE(window->isVisible());
    window->removeEventFilter(&refuser);

    // Hiding the window hides its native window too, which the observer passes on as a visibility
    // change.
    window->hide();
    // How many changes were reported on the way is left open; the last one has to say hidden.
    ASSERT_GE(visible.count(), 1);
    EXPECT_FALSE(visible.last().at(0).toBool());
}

// Gets the manager the way QML code does, by importing the module, and follows a real close
// through the observer to the manager's own signal.
TEST_F(TilePluginTest, WindowManagerIsTheModulesSingleton)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml; import TileManagement; QtObject { property var manager: WindowManager }",
                      QUrl("test.qml"));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto manager = object->property("manager").value<WindowManager *>();
    ASSERT_TRUE(manager);
    QSignalSpy quitting(manager, &WindowManager::aboutToQuit);
    QTRY_VERIFY(plugin()->mainWindow()->isVisible());
    // A second spy on the observer separates a close that was not noticed from one that was not
    // passed on to the manager.
    QSignalSpy observed(MainWindowObserver::current(), &MainWindowObserver::aboutToQuit);
    plugin()->mainWindow()->close();
    EXPECT_EQ(observed.count(), 1);
    EXPECT_EQ(quitting.count(), 1) << manager->metaObject()->className();
}

TEST_F(TilePluginTest, WindowManagerAnswersNoScreenOutsideAllScreens)
{
    // create() is called here without an engine, and the test owns the manager it returns.
    std::unique_ptr<WindowManager> manager(WindowManager::create(nullptr, nullptr));
    EXPECT_EQ(manager->getScreenGeometry(QPoint(-5000, -5000)), QRect());
    // Needs a second screen of 640 x 480 that starts at x 1280: the point at 1300 lies 20 inside
    // its left edge. The point before is on no screen and gives an empty rectangle.
    EXPECT_EQ(manager->getScreenGeometry(QPoint(1300, 10)), QRect(1280, 0, 640, 480));
    QSignalSpy quitting(manager.get(), &WindowManager::aboutToQuit);
    // The observer's signal is emitted directly, so the manager's forwarding is checked without
    // closing a window.
    emit MainWindowObserver::current()->aboutToQuit();
    EXPECT_EQ(quitting.count(), 1);
}
