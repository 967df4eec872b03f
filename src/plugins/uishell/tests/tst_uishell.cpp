#include <tilemanagement/testsupport/tilemanagementtestsupport.h>

#include <uishell/panelstoggleaction.h>
#include <uishell/uishellplugin.h>

#include <testsupport/frames.h>

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QAction>
#include <QDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

// Static plugins have to be imported by name, or the linker may drop them and the plugin system
// would not find them.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ZizIdozivezBasePlugin)
Q_IMPORT_PLUGIN(QmlBackendIntegrationPlugin)
Q_IMPORT_PLUGIN(TileManagementPlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_PLUGIN(SharedMenusPlugin)
Q_IMPORT_PLUGIN(ProjectManagementPlugin)
Q_IMPORT_PLUGIN(KyraAccountPlugin)
Q_IMPORT_PLUGIN(ZizIdozivezPlugin)
Q_IMPORT_PLUGIN(AssetsPlugin)
Q_IMPORT_PLUGIN(PropertyInspectorPlugin)
Q_IMPORT_PLUGIN(UiShellPlugin)
Q_IMPORT_QML_PLUGIN(TileManagementQmlModulePlugin)
Q_IMPORT_QML_PLUGIN(ActionManagementQmlModulePlugin)
Q_IMPORT_QML_PLUGIN(SharedMenusQmlModulePlugin)
Q_IMPORT_QML_PLUGIN(UiShellQmlModulePlugin)

using namespace TileManagement;

namespace {

// Searches depth first, starting with the item itself, and returns the first match or null. The
// item passed in must not be null.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The whole shell on presets of the test's own, with stand-in tiles and
// stand-ins for the commands of plugins that are not part of the test.
class ShellTest : public TileTest::TileTestBase
{
protected:
    void SetUp() override
    {
        TileTestBase::SetUp();
        // A failed ASSERT in the base class leaves only the base SetUp(), so the failure has to be
        // asked for here.
        if (HasFatalFailure())
            return;
        // The property inspector's plugin places its own tile.
        for (const char *id : {"Welcome", "Hierarchy", "A", "B", "C", "InfinityCanvas"}) {
            auto label = new QLabel(id);
            label->setStyleSheet("background: #1e1e1e; color: #a6a6a6;");
            label->setAlignment(Qt::AlignCenter);
            // The returned tile has to be kept: dropping it would take the panel out of the window
            // at once.
            m_tiles.push_back(tileManager()->registerTile(QPointer<QWidget>(label), id, id, 0));
        }
        QTRY_VERIFY(window()->isVisible());
    }

    void TearDown() override
    {
        // Destroying a tile calls the backend, so the tiles go before the base class takes its
        // setup down.
        m_tiles.clear();
        TileTestBase::TearDown();
    }

    // Every shown Qt Quick view has loaded and drawn a frame since, so that a
    // grab of the window shows what a user would see.
    void waitForQuickViews()
    {
        for (QQuickWidget *view : window()->findChildren<QQuickWidget *>()) {
            // A hidden view would draw no frame and the wait below would run out.
            if (!view->isVisible())
                continue;
            // ASSERT leaves this helper only. The calling test goes on, though it is already
            // marked as failed.
            ASSERT_TRUE(QTest::qWaitFor([view] { return view->status() != QQuickWidget::Loading; }, 30000));
            ASSERT_TRUE(TestSupport::waitForFrame(view->quickWindow()));
        }
    }

    TileManager *tileManager() const { return plugin()->tileManager(); }
    MainWindow *window() const { return plugin()->mainWindow(); }

    UiShell::UiShellPlugin *shell() const
    {
        return qobject_cast<UiShell::UiShellPlugin *>(ExtensionSystem::PluginManager::specById("uishell")->plugin());
    }

    // Registers an action under the given id and logs that id at each trigger. The window owns the
    // action, and the lambda keeps the bare pointer, so the id must be a string literal or live as
    // long.
    QAction *standIn(const char *id, bool checkable = false)
    {
        auto action = new QAction(QString::fromLatin1(id), window());
        action->setCheckable(checkable);
        QObject::connect(action, &QAction::triggered, window(), [this, id] { log.append(QString::fromLatin1(id)); });
        Core::Command *command = Core::ActionManager::registerAction(
            action, Utils::Id::fromString(QString::fromLatin1(id)), Core::Context(Utils::Id("Global Context")));
        // Lets a later setText() on the action reach the command, which the zoom box test relies
        // on.
        command->setAttribute(Core::Command::UpdateText);
        return action;
    }

    void logToggles(QAction *action, const QString &name)
    {
        // toggled() comes only when the state really changes, so setting a panel to the state it
        // already has leaves no entry.
        QObject::connect(action, &QAction::toggled, window(), [this, name](bool on) { log.append(name + (on ? " on" : " off")); });
    }

    QQuickItem *toolBar() const
    {
        // Null when the host widget is not found or its root is not a Qt Quick item.
        auto host = window()->findChild<ZizIdozivez::ZizIdozivezQuickWidget *>("TopToolBarWidget");
        return host ? qobject_cast<QQuickItem *>(host->rootObject()) : nullptr;
    }

    QStringList log;
    std::vector<std::unique_ptr<Tile>> m_tiles;
};

} // namespace

TEST_F(ShellTest, PanelsToggleClosesTheAssistantFirstAndReopensItLast)
{
    // Has to be registered before the first toggle, which looks the command up by id each time.
    QAction *assistant = standIn("AiAssistant.ToggleView", true);
    assistant->setChecked(true);
    tileManager()->setMode(DesignMode);
    QAction *left = tileManager()->leftPanelAction;
    QAction *right = tileManager()->rightPanelAction;
    ASSERT_TRUE(left->isChecked() && right->isChecked());
    logToggles(left, "left");
    logToggles(right, "right");
    Core::Command *command = Core::ActionManager::command("UiShell.TogglePanelsAction");
    ASSERT_TRUE(command);
    UiShell::PanelsToggleAction *toggle = shell()->panelsToggleAction();
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked());

    // Both panels are open, so this hides them. The assistant is triggered first, which unchecks
    // it and logs its id, and then the left and right actions go off.
    command->action()->trigger();
    EXPECT_EQ(log, QStringList({"AiAssistant.ToggleView", "left off", "right off"}));
    EXPECT_FALSE(assistant->isChecked());
    EXPECT_TRUE(toggle->isChecked());

    // Cleared so that the next comparison sees the second toggle alone.
    log.clear();
    command->action()->trigger();
    EXPECT_EQ(log, QStringList({"left on", "right on", "AiAssistant.ToggleView"}));
    EXPECT_TRUE(assistant->isChecked());
    EXPECT_FALSE(toggle->isChecked());

    // A closed assistant stays closed.
    assistant->setChecked(false);
    // The first trigger hides the panels and notes the assistant as closed; the second therefore
    // brings back the panels alone.
    command->action()->trigger();
    command->action()->trigger();
    EXPECT_FALSE(assistant->isChecked());
}

TEST_F(ShellTest, WelcomeModeHidesBothStrips)
{
    QWidget *toolBar = shell()->toolBarWidget();
    QWidget *statusBar = shell()->statusBarWidget();
    // The manager starts in the welcome mode, so no mode change is needed to find both strips
    // hidden.
    EXPECT_FALSE(toolBar->isVisible());
    EXPECT_FALSE(statusBar->isVisible());
    tileManager()->setMode(DesignMode);
    EXPECT_TRUE(toolBar->isVisible());
    EXPECT_TRUE(statusBar->isVisible());
    EXPECT_EQ(toolBar->height(), 40);
    EXPECT_EQ(statusBar->height(), 32);
    // The width follows the window's layout, which may need a few rounds of the event loop, hence
    // the retrying comparison.
    QTRY_COMPARE(toolBar->width(), window()->width());
    // A mode without an enumerator: the bars compare against WelcomeMode alone, so 5 shows them
    // just as DesignMode does.
    tileManager()->setMode(5);
    EXPECT_TRUE(toolBar->isVisible());
    tileManager()->setMode(WelcomeMode);
    EXPECT_FALSE(toolBar->isVisible());
    EXPECT_FALSE(statusBar->isVisible());
}

TEST_F(ShellTest, ToolBarLeavesOneDividerBeforePreviewInReleaseBuilds)
{
    tileManager()->setMode(DesignMode);
    QQuickItem *bar = toolBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(findItem(bar, "variablesButton")->isVisible());
    // With the variables button hidden, two dividers would stand next to each other; one of them
    // has to go with it.
    EXPECT_TRUE(findItem(bar, "divider3")->isVisible());
    EXPECT_FALSE(findItem(bar, "divider4")->isVisible());
    QQuickItem *assistant = findItem(bar, "assistantButton");
    QQuickItem *preview = findItem(bar, "previewButton");
    QQuickItem *divider = findItem(bar, "divider3");
    EXPECT_LT(assistant->x(), divider->x());
    EXPECT_LT(divider->x(), preview->x());
    // 17 is 8 + 1 + 8: equal space on both sides of the line item, whose own width is checked
    // below.
    EXPECT_EQ(divider->width(), 17) << "sp100 either side of a one-pixel line";
    auto line = divider->childItems().value(0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->width(), 1);
    EXPECT_EQ(line->height(), 24);
}

TEST_F(ShellTest, MainMenuOpensBelowItsButtonAndListsItsEntries)
{
    tileManager()->setMode(DesignMode);
    QQuickItem *bar = toolBar();
    ASSERT_TRUE(bar);
    QQuickItem *button = findItem(bar, "mainMenuButton");
    ASSERT_TRUE(button);
    QObject *menu = button->findChild<QObject *>("mainMenu");
    ASSERT_TRUE(menu);
    // Emits the button's signal by name, which opens the menu without depending on the pointer's
    // position.
    QMetaObject::invokeMethod(button, "clicked");
    QTRY_VERIFY(menu->property("visible").toBool());
    EXPECT_EQ(menu->property("parent").value<QQuickItem *>(), button);
    auto content = menu->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content && content->window());
    auto host = window()->findChild<QQuickWidget *>("TopToolBarQuickWidget");
    // The button's bottom-left corner is mapped first to the scene, whose coordinates are those of
    // the quick widget, and from there to the screen.
    const QPoint below = host->mapToGlobal(button->mapToScene(QPointF(0, button->height())).toPoint());
    // The menu opens in a window of its own, its top-left at the button's
    // bottom-left.
    EXPECT_EQ(content->window()->geometry().topLeft(), below);

    // Calls the menu's itemAt() through the meta-object, as its C++ type is not used here. The
    // result stays null when the call fails or the index has no item.
    auto itemAt = [](QObject *container, int index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(container, "itemAt", qReturnArg(item), index);
        return item;
    };
    // Null for a plain entry or a separator, which is how the loop below tells submenus apart.
    auto menuAt = [](QObject *container, int index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(container, "itemAt", qReturnArg(item), index);
        return item ? item->property("subMenu").value<QObject *>() : nullptr;
    };
    QStringList entries;
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        QQuickItem *item = itemAt(menu, i);
        // The submenu check comes first; whatever has neither a submenu nor an actionId is taken
        // for a separator.
        if (QObject *submenu = menuAt(menu, i))
            entries.append("menu " + submenu->property("title").toString());
        else if (item->property("actionId").isValid())
            entries.append(item->property("actionId").toString());
        else
            entries.append("separator");
    }
    EXPECT_EQ(entries, QStringList({"ProjectCommands.BackToProjects", "ProjectCommands.NewProject",
                                    "ProjectCommands.ImportProject", "separator", "ProjectCommands.SaveLocalCopy",
                                    "ProjectCommands.DuplicateProject", "QmlExport.ExportToQml", "separator",
                                    "menu File", "menu Edit", "menu View", "menu Help & Support", "separator",
                                    "Core.About", "Core.Exit"}));

    // "Show/Hide UI" never shows a check mark.
    QObject *view = menuAt(menu, 10);
    // Indexes count separators too. In the list above, View is entry 10 and Core.Exit, read at the
    // end of this test, is entry 14.
    ASSERT_TRUE(view);
    QQuickItem *showHide = itemAt(view, 0);
    EXPECT_EQ(showHide->property("text").toString(), "Show/Hide UI");
    // Sets the state directly, without hiding a panel, to show that a checked action still leaves
    // the entry uncheckable.
    shell()->panelsToggleAction()->setChecked(true);
    EXPECT_FALSE(showHide->property("checkable").toBool());
    EXPECT_EQ(itemAt(menu, 14)->property("text").toString(), "Quit Orvex");
}

TEST_F(ShellTest, ExportClosesEveryMenuBeforeItRuns)
{
    tileManager()->setMode(DesignMode);
    QAction *exportAction = standIn("QmlExport.ExportToQml");
    QQuickItem *button = findItem(toolBar(), "mainMenuButton");
    QObject *menu = button->findChild<QObject *>("mainMenu");
    // Starts as true, so the test also fails when the handler below never runs.
    bool openWhileExporting = true;
    QObject::connect(exportAction, &QAction::triggered, window(), [&] { openWhileExporting = menu->property("visible").toBool(); });
    QMetaObject::invokeMethod(button, "clicked");
    QTRY_VERIFY(menu->property("visible").toBool());
    QQuickItem *item = nullptr;
    // Entry 6 is the export: three project entries, a separator and two more entries come before
    // it.
    QMetaObject::invokeMethod(menu, "itemAt", qReturnArg(item), 6);
    ASSERT_TRUE(item);
    QMetaObject::invokeMethod(item, "triggered");
    EXPECT_EQ(log, QStringList({"QmlExport.ExportToQml"}));
    EXPECT_FALSE(openWhileExporting);
}

TEST_F(ShellTest, ZoomBoxTriggersItsCommands)
{
    standIn("ZizIdozivez.InfinityCanvas.ZoomTo50");
    QAction *level = standIn("ZizIdozivez.InfinityCanvas.ZoomLevel");
    // The text of this action is what the box displays; the action itself is never triggered here.
    level->setText("100%");
    tileManager()->setMode(DesignMode);
    QQuickItem *box = findItem(toolBar(), "zoomBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->property("displayText").toString(), "100%");
    level->setText("50%");
    EXPECT_EQ(box->property("displayText").toString(), "50%");
    auto zoomMenu = box->property("popup").value<QObject *>();
    ASSERT_TRUE(zoomMenu);
    QQuickItem *item = nullptr;
    // The position is confirmed by the actionId check below, so a reordered menu shows up there as
    // a mismatch.
    QMetaObject::invokeMethod(zoomMenu, "itemAt", qReturnArg(item), 5);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property("actionId").toString(), "ZizIdozivez.InfinityCanvas.ZoomTo50");
    QMetaObject::invokeMethod(item, "triggered");
    EXPECT_EQ(log, QStringList({"ZizIdozivez.InfinityCanvas.ZoomTo50"}));
}

TEST_F(ShellTest, StatusBarButtonsSitAtTheRightEnd)
{
    tileManager()->setMode(DesignMode);
    auto host = window()->findChild<ZizIdozivez::ZizIdozivezQuickWidget *>("StatusBarWidget");
    ASSERT_TRUE(host);
    auto root = qobject_cast<QQuickItem *>(host->rootObject());
    ASSERT_TRUE(root);
    // Until the root has taken the window's width, the positions measured below would belong to an
    // earlier layout.
    QTRY_COMPARE(root->width(), qreal(window()->width()));
    QQuickItem *buttons = findItem(root, "statusButtons");
    // The right edge of the button group in root coordinates. In a root 1000 wide it has to be at
    // 988, leaving a margin of 12.
    const QPointF end = buttons->mapToItem(root, QPointF(buttons->width(), 0));
    EXPECT_EQ(end.x(), root->width() - 12);
    QQuickItem *left = findItem(root, "leftPanelButton");
    // The glyph actually drawn: filled while the panel shows, outlined otherwise.
    auto shownGlyph = [left] {
        auto content = left->property("contentItem").value<QQuickItem *>();
        return content && !content->childItems().isEmpty() ? content->childItems().first()->property("text").toString()
                                                           : QString();
    };
    EXPECT_TRUE(left->property("checked").toBool());
    EXPECT_EQ(shownGlyph(), QString(QChar(0x00e8)));
    // Changes the shared action and not the button, so the checks below prove that the button
    // follows the action.
    tileManager()->leftPanelAction->setChecked(false);
    EXPECT_FALSE(left->property("checked").toBool());
    EXPECT_EQ(shownGlyph(), QString(QChar(0x00e9)));
}

// Saves the design mode as an image when ORVEX_SHOT_DIR names a folder.
TEST_F(ShellTest, DesignModePicture)
{
    const QString directory = qEnvironmentVariable("ORVEX_SHOT_DIR");
    // Skipping also returns from the test, so nothing is written without a folder.
    if (directory.isEmpty())
        GTEST_SKIP() << "ORVEX_SHOT_DIR is not set";
    tileManager()->setMode(DesignMode);
    window()->raise();
    waitForQuickViews();
    // save() returns false when the file cannot be written, so a folder that does not exist fails
    // the test.
    ASSERT_TRUE(window()->grab().save(QDir(directory).filePath("tile-design.png")));
    tileManager()->setMode(WelcomeMode);
    // The mode switch changes which views are shown, so the wait is repeated before the second
    // picture.
    waitForQuickViews();
    ASSERT_TRUE(window()->grab().save(QDir(directory).filePath("tile-welcome.png")));
}
