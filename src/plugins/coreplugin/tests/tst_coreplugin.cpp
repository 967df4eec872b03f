// The Core plugin's life cycle and the frame it builds: themes, ICore with
// its menus and default commands, contexts, window support, settings and
// the global macro variables.
#include <coreplugin/testsupport/coretestsupport.h>
#include <testsupport/fifo.h>

#include <coreplugin/actionmanager/actioncontainer.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/actionmanager_p.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/coreplugin.h>
#include <coreplugin/icontext.h>
#include <coreplugin/icore.h>
#include <coreplugin/themechooser.h>
#include <coreplugin/windowsupport.h>

#include <utils/icon.h>
#include <utils/macroexpander.h>
#include <utils/proxyaction.h>
#include <utils/stylehelper.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace Core;

namespace {

// Starts a CorePlugin by hand, in the order a plugin manager would, and checks what ICore, the
// action manager and the window support then report. Tests that need the whole plugin call
// installProgramThemes() before start(), because initialize() throws when it finds no theme. ICore
// and ActionManager are reached through static functions, so their state belongs to the running
// plugin and not to the fixture. Focus changes and the exit command are carried out through the
// event loop, so the tests let it run before they look at the result. The settings tests put their
// file in place before the start and then wait for the message box that the start may bring up.
const Utils::Id Global(Constants::C_GLOBAL);
const Utils::Id Panel("Test.Panel");

// Holds the plugin by pointer, so each test decides when it is started, or leaves it out, as the
// tests of the theme functions do.
class CorePluginTest : public CoreTest::CoreTestBase
{
protected:
    // The plugin goes first, while the state set up by the base fixture still stands. Left to its
    // destructor, m_plugin would outlive CoreTestBase::TearDown(). Resetting an empty pointer does
    // nothing, so tests without a plugin are fine.
    void TearDown() override
    {
        m_plugin.reset();
        CoreTestBase::TearDown();
    }

    // initialize and extensionsInitialized, as the plugin manager runs them.
    void start(const QStringList &arguments = {})
    {
        // The plugin is stored before it is initialized, so TearDown() destroys it even when
        // initialize() throws.
        m_plugin = std::make_unique<CorePlugin>();
        m_plugin->initialize(arguments);
        m_plugin->extensionsInitialized();
    }

    // Gives the action that a command currently stands for, not the proxy shown in menus. The cast
    // is unchecked and relies on the command's action being a ProxyAction. An unknown id gives
    // nullptr, and so does a proxy with nothing behind it.
    static QAction *forwarded(Utils::Id id)
    {
        Command *command = ActionManager::command(id);
        return command ? static_cast<Utils::ProxyAction *>(command->action())->action() : nullptr;
    }

    // The window as the shell's main window, shown and active.
    static bool showAsMainWindow(QWidget &window)
    {
        ICore::setMainWindow(&window);
        window.show();
        window.activateWindow();
        // Returns false when the window does not become active in time. Callers assert the result,
        // because setFocus() moves the application's focus only within an active window.
        return QTest::qWaitForWindowActive(&window);
    }

    std::unique_ptr<CorePlugin> m_plugin;
};

// Without a theme this is an empty string, so a comparison fails instead of dereferencing nullptr.
QString themeId()
{
    return Utils::mavrenTheme() ? Utils::mavrenTheme()->id() : QString();
}

} // namespace

// No theme file is written here, so initialize() has to give up by throwing. The message capture
// starts before the call to catch the warning that names the searched folder.
TEST_F(CorePluginTest, MissingThemesStopTheStart)
{
    TestSupport::MessageCapture messages;
    m_plugin = std::make_unique<CorePlugin>();
    try {
        m_plugin->initialize({});
        // Reached only when nothing was thrown; FAIL() also leaves the test at once.
        FAIL() << "initialize() did not fail";
    } catch (const ExtensionSystem::InitializationError &error) {
        EXPECT_EQ(error.message(), "No themes found in installation.");
    }
    EXPECT_TRUE(messages.warnings().contains("Warning: No themes found in installation: " + installThemesPath()))
        << messages.warnings().join('\n').toStdString();
    // The plugin object is still alive in m_plugin at this point, yet the failed start leaves no
    // ICore instance behind.
    EXPECT_EQ(ICore::instance(), nullptr);
}

// Two folders hold a theme with the id "design", and the list keeps both. The installed one moves
// ahead of "a" and "dark", and the user's comes at the end, which gives design, a, dark, design.
TEST_F(CorePluginTest, ThemesListDesignFirstAndUserThemesLast)
{
    for (const char *name : {"a", "dark", "design"})
        ASSERT_TRUE(TestSupport::writeFile(installThemesPath() + '/' + name + ".theme",
                                           "[General]\nThemeName=installed\n"));
    ASSERT_TRUE(TestSupport::writeFile(userThemesPath() + "/design.theme", "[General]\nThemeName=user\n"));

    QStringList ids;
    for (const Internal::ThemeFile &file : Internal::themeFiles())
        ids << file.id.toString();
    EXPECT_EQ(ids, (QStringList{"design", "a", "dark", "design"}));

    // With a duplicate id the first match in the list wins, so the name read is "installed" and
    // not "user". The caller owns the returned theme. An id without a file gives nullptr.
    std::unique_ptr<Utils::Theme> design(Internal::loadTheme("design"));
    ASSERT_TRUE(design);
    EXPECT_EQ(design->displayName(), "installed");
    EXPECT_EQ(Internal::loadTheme("nosuch"), nullptr);
}

TEST_F(CorePluginTest, ThemeComesFromOptionThenSettingThenFirstFile)
{
    for (const char *name : {"a", "dark", "default"})
        ASSERT_TRUE(TestSupport::writeFile(installThemesPath() + '/' + name + ".theme", "[General]\n"));
    Utils::Settings *settings = ExtensionSystem::PluginManager::settings();
    // One row of the table. A null option becomes an invalid Id, which stands for no choice on the
    // command line.
    struct Case
    {
        const char *option;
        const char *stored; // nullptr: not set
        const char *expected;
    };
    // The rows go down the order of choice. A known option beats the setting; an unknown option
    // falls back to the stored "default"; an unknown setting falls back to the first file, "a";
    // and so does having neither.
    const QList<Case> cases = {
        {"dark", "default", "dark"},
        {"nosuch", "default", "default"},
        {nullptr, "nosuch", "a"},
        {nullptr, nullptr, "a"}, // "design" is not installed
    };
    for (const Case &c : cases) {
        // All rows share one settings object. The last row must remove the key, or it would still
        // see "nosuch" from the row before it.
        if (c.stored)
            settings->setValue(Utils::Key(Constants::SETTINGS_THEME), QString::fromLatin1(c.stored));
        else
            settings->remove(Utils::Key(Constants::SETTINGS_THEME));
        std::unique_ptr<Utils::Theme> theme(
            Internal::chooseTheme(c.option ? Utils::Id::fromName(c.option) : Utils::Id(), settings));
        ASSERT_TRUE(theme);
        EXPECT_EQ(theme->id(), c.expected) << (c.option ? c.option : "-") << " " << (c.stored ? c.stored : "-");
    }
}

// The colour's value stands between two options. It has to be taken together with -color, so that
// -theme is still recognised after it.
TEST_F(CorePluginTest, ColorValueIsConsumedBeforeTheThemeOption)
{
    installProgramThemes();
    start({"-color", "#336699", "-theme", "dark"});
    EXPECT_EQ(themeId(), "dark");
    // The colour from the command line is applied but not stored.
    EXPECT_EQ(Utils::StyleHelper::requestedBaseColor(), QColor("#336699"));
    EXPECT_TRUE(Utils::StyleHelper::baseColor().isValid());
    // Saving is requested explicitly, so the missing key shows that the colour was held back and
    // not merely that no save had run yet.
    ICore::saveCustomColors();
    EXPECT_FALSE(ExtensionSystem::PluginManager::settings()->contains(Utils::Key("MainWindow/Color")));
}

// A warning's text often holds names from a project, a file or an agent. As
// markup, one naming a FIFO as its picture opened it on the program's thread
// and waited for good.
TEST_F(CorePluginTest, AWarningShowsItsTextAsWrittenAndOpensNoPictureItNames)
{
    installProgramThemes();
    start();
    QWidget window;
    ASSERT_TRUE(showAsMainWindow(window));
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe");
    // The FIFO has to exist before the box is opened, or there would be nothing for the picture to
    // open. The path is encoded the way the file system expects it.
    TestSupport::FifoStandIn fifo(QFile::encodeName(pipe).toStdString());
    ASSERT_TRUE(fifo.created());
    const QString written = "<b>x</b><img src=\"" + QUrl::fromLocalFile(pipe).toString() + "\" width=\"5\">";

    // The call returns while the box is still open. The guarded pointer turns null once the box
    // has been deleted.
    const QPointer<QMessageBox> box = ICore::openWarning("Could Not Rename", written);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QList<QLabel *> shown = box->findChildren<QLabel *>();
    // A message box has more labels than the one with its text, so the others are dropped by exact
    // comparison.
    shown.removeIf([&](const QLabel *label) { return label->text() != written; });
    ASSERT_EQ(shown.size(), 1);
    // Shown as written, its words wrap onto three lines in 100 pixels; as
    // markup it is a bold "x" and a picture on one.
    EXPECT_GT(shown.first()->heightForWidth(100), 2 * shown.first()->fontMetrics().height())
        << "the markup itself is shown";
    EXPECT_FALSE(fifo.done()) << "the box opened the FIFO its text names";
    box->close();
    // Closing is enough to get rid of the box. The deletion may need further turns of the event
    // loop, which qWaitFor() provides.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }));
}

TEST_F(CorePluginTest, DefaultCommandsExistDisabledUntilSomethingEnablesThem)
{
    installProgramThemes();
    start();
    EXPECT_EQ(themeId(), "design");
    ASSERT_TRUE(ICore::instance());

    // These commands exist from the start, but nothing has registered an action that could carry
    // them out, so they are both disabled and inactive.
    for (const char *id : {Constants::UNDO, Constants::REDO, Constants::CUT, Constants::COPY, Constants::PASTE,
                           Constants::DELETE_, Constants::SELECTALL, Constants::GOTO, Constants::ZOOM_IN,
                           Constants::ZOOM_OUT, Constants::ZOOM_RESET}) {
        Command *command = ActionManager::command(Utils::Id::fromName(id));
        ASSERT_TRUE(command) << id;
        EXPECT_FALSE(command->action()->isEnabled()) << id;
        EXPECT_FALSE(command->isActive()) << id;
    }
    for (const char *id : {Constants::EXIT, Constants::ABOUT, Constants::TOGGLE_FULLSCREEN,
                           Constants::GOTO_CRASH_REPORTS}) {
        ASSERT_TRUE(ActionManager::command(Utils::Id::fromName(id))) << id;
        EXPECT_TRUE(ActionManager::command(Utils::Id::fromName(id))->action()->isEnabled()) << id;
    }
    // Delete answers to two keys, and the order matters: keySequence() in the singular reports one
    // sequence, while this list is compared as a whole.
    EXPECT_EQ(ActionManager::command(Constants::DELETE_)->keySequences(),
              (QList<QKeySequence>{QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)}));
    EXPECT_EQ(ActionManager::command(Constants::EXIT)->keySequence(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(ActionManager::command(Constants::ABOUT)->action()->text(), "About &Orvex...");
    EXPECT_EQ(ActionManager::command(Constants::CRASH_TEST), nullptr);

    // An empty crash-report folder: nothing to clean.
    QAction *clean = ActionManager::command(Constants::CLEAN_CRASH_REPORTS)->action();
    EXPECT_EQ(clean->text(), "Clean Reports (0 bytes)");
    EXPECT_FALSE(clean->isEnabled());

    QStringList titles;
    for (QAction *action : ActionManager::actionContainer(Constants::MENU_BAR)->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Window", "&Help"}));

    // Events are run first so that any pending menu updates are done. The Edit menu is then
    // disabled as a whole, since none of its entries is enabled.
    QCoreApplication::processEvents();
    QMenu *edit = ActionManager::actionContainer(Constants::M_EDIT)->menu();
    EXPECT_FALSE(edit->menuAction()->isEnabled());
    QStringList editEntries;
    for (QAction *action : edit->actions())
        editEntries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The list includes neighbouring separators and one at the end. QMenu hides such separators
    // when it draws, but actions() still returns them.
    EXPECT_EQ(editEntries, (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "-", "Select &All", "-",
                                        "-", "&Go to Line...", "-"}));
}

// The default commands look their theme icons up when the icons are first
// drawn; what they draw is the theme's icon, or its built-in fallback.
TEST_F(CorePluginTest, DefaultCommandsDrawTheirThemeIcons)
{
    installProgramThemes();
    start();
    const std::pair<const char *, const char *> icons[] = {
        {Constants::UNDO, "edit-undo"},        {Constants::REDO, "edit-redo"},
        {Constants::CUT, "edit-cut"},          {Constants::COPY, "edit-copy"},
        {Constants::PASTE, "edit-paste"},      {Constants::SELECTALL, "edit-select-all"},
        {Constants::GOTO, "go-jump"},          {Constants::ZOOM_IN, "zoom-in"},
        {Constants::ZOOM_OUT, "zoom-out"},     {Constants::ZOOM_RESET, "zoom-original"}};
    for (const auto &[id, name] : icons) {
        Command *command = ActionManager::command(Utils::Id::fromName(id));
        ASSERT_TRUE(command) << id;
        const QIcon expected = Utils::Icon::fromTheme(QString::fromLatin1(name));
        const QIcon icon = command->action()->icon();
        // Whether the icon is missing is compared too, so the test also holds on a system whose
        // icon theme lacks a name.
        EXPECT_EQ(icon.isNull(), expected.isNull()) << id;
        EXPECT_EQ(icon.availableSizes(), expected.availableSizes()) << id;
        // Two different icons of one theme can offer the same sizes, so the drawn pixels are
        // compared as well.
        EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), expected.pixmap(QSize(16, 16)).toImage()) << id;
    }
}

TEST_F(CorePluginTest, FocusedContextChoosesTheForwardedAction)
{
    installProgramThemes();
    start();
    QWidget window;
    auto panel = new QLineEdit(&window);
    auto other = new QLineEdit(&window);
    // Only this line edit gets a context. The other one stands for a place that has none.
    IContext::attach(panel, Context(Panel));

    QAction undoMove("Undo Move");
    // Adds a second action to the existing Undo command, valid in the Panel context. Which one the
    // proxy forwards depends on the contexts active at the time.
    ActionManager::registerAction(&undoMove, Constants::UNDO, Context(Panel));
    QSignalSpy contextChanges(ICore::instance(), &ICore::contextChanged);

    ASSERT_TRUE(showAsMainWindow(window));
    panel->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(contextChanges.isEmpty());
    // The context of the focused widget comes before the global one, so the panel's action takes
    // precedence over the disabled global one.
    EXPECT_EQ(contextChanges.last().first().value<Context>(), Context(Panel, Global));
    Command *undo = ActionManager::command(Constants::UNDO);
    EXPECT_EQ(forwarded(Constants::UNDO), &undoMove);
    // The proxy takes over the enabled state and the text of the action it forwards.
    EXPECT_TRUE(undo->action()->isEnabled());
    EXPECT_EQ(undo->action()->text(), "Undo Move");

    // Leaving the panel: the global action, disabled, is forwarded again.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(contextChanges.last().first().value<Context>(), Context(Global));
    EXPECT_FALSE(undo->action()->isEnabled());

    // Deleting the panel drops its context at once.
    panel->setFocus();
    QCoreApplication::processEvents();
    contextChanges.clear();
    // No events are processed between the deletion and the check, so the signal must be sent
    // during the deletion itself. The spy was cleared before, so older signals cannot satisfy the
    // check.
    delete panel;
    ASSERT_FALSE(contextChanges.isEmpty());
    EXPECT_FALSE(contextChanges.last().first().value<Context>().contains(Panel));
    // The window is destroyed at the end of this function, before TearDown() destroys the plugin,
    // so ICore gives it up first.
    ICore::setMainWindow(nullptr);
}

TEST_F(CorePluginTest, ABarKeepsTheContextItTookTheFocusFromAndHandsTheKeyboardBack)
{
    installProgramThemes();
    start();
    QWidget window;
    auto panel = new QLineEdit(&window);
    auto bar = new QWidget(&window);
    auto barControl = new QLineEdit(bar);
    auto other = new QLineEdit(&window);
    const Utils::Id barContext("Bar");
    IContext::attach(panel, Context(Panel));
    // The context is attached to the bar while the focus goes to the line edit inside it, so it
    // has to be found through the parent widgets.
    IContext::attach(bar, Context(barContext));
    ICore::keepContextOnFocus(bar);
    QSignalSpy contextChanges(ICore::instance(), &ICore::contextChanged);
    ASSERT_TRUE(showAsMainWindow(window));

    panel->setFocus();
    QCoreApplication::processEvents();
    barControl->setFocus();
    QCoreApplication::processEvents();
    // The bar's own context leads, the panel's is kept behind it, and the global one closes the
    // list. The panel's commands therefore stay reachable from the bar.
    EXPECT_EQ(contextChanges.last().first().value<Context>(), Context(barContext, Panel, Global));

    // The bar remembers which widget lost the focus to it, and that widget gets the keyboard back.
    ICore::returnFocus(bar);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), panel);
    EXPECT_EQ(contextChanges.last().first().value<Context>(), Context(Panel, Global));

    // Focus that came from a place without context keeps none behind the bar;
    // a widget that keeps nothing is left as it is.
    other->setFocus();
    QCoreApplication::processEvents();
    barControl->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(contextChanges.last().first().value<Context>(), Context(barContext, Global));
    // keepContextOnFocus() was not called for this widget, so the call changes nothing and the
    // focus stays in the bar.
    ICore::returnFocus(other);
    EXPECT_EQ(QApplication::focusWidget(), barControl);
    ICore::setMainWindow(nullptr);
}

TEST_F(CorePluginTest, AdditionalContextsFrameTheFocusedOnes)
{
    installProgramThemes();
    start();
    QSignalSpy contextChanges(ICore::instance(), &ICore::contextChanged);
    ICore::updateAdditionalContexts({}, Context(Utils::Id("A")));
    ICore::updateAdditionalContexts({}, Context(Utils::Id("B")));
    ICore::updateAdditionalContexts({}, Context(Utils::Id("A"))); // already there: stays
    ICore::updateAdditionalContexts({}, Context(Utils::Id("High")), 0);
    // Each of the four calls sends a signal, even the one that adds A again.
    ASSERT_EQ(contextChanges.count(), 4);
    // B was added after A and stands before it. High was given 0 as the third argument and stands
    // ahead of both. The repeated A did not move.
    Context expected(Utils::Id("High"), Utils::Id("B"), Utils::Id("A"));
    expected.add(Global);
    EXPECT_EQ(contextChanges.last().first().value<Context>(), expected);
    ICore::updateAdditionalContexts(Context(Utils::Id("B")), {});
    EXPECT_FALSE(contextChanges.last().first().value<Context>().contains(Utils::Id("B")));

    // Shutting down stops the tracking without telling anyone.
    QSignalSpy aboutToChange(ICore::instance(), &ICore::contextAboutToChange);
    // The spy is created after the updates above, so it would count only what the shutdown
    // announces.
    m_plugin->aboutToShutdown();
    EXPECT_EQ(aboutToChange.count(), 0);
}

TEST_F(CorePluginTest, CloseSavesShortcutsOnceAndAnnouncesTheEnd)
{
    installProgramThemes();
    start();
    // Gives Copy a shortcut other than its default, so that there is something to save.
    ActionManager::command(Constants::COPY)->setKeySequences({QKeySequence("Ctrl+Shift+C")});
    QSignalSpy saving(ICore::instance(), &ICore::saveSettingsRequested);
    QSignalSpy closing(ICore::instance(), &ICore::coreAboutToClose);

    QCloseEvent first;
    ICore::handleMainWindowClose(&first);
    EXPECT_TRUE(first.isAccepted());
    // A window can be closed more than once. The second event is accepted as well, but saving and
    // the closing signal are not repeated.
    QCloseEvent second;
    ICore::handleMainWindowClose(&second);
    EXPECT_TRUE(second.isAccepted());
    EXPECT_EQ(saving.count(), 1);
    EXPECT_EQ(closing.count(), 1);
    // The key is the group name followed by the command's id, and the value is the shortcut in its
    // portable text form.
    EXPECT_EQ(QSettings(settingsPath(), QSettings::IniFormat).value("KeyboardShortcutsV2/Core.Copy"),
              QVariant("Ctrl+Shift+C"));
}

namespace {
// Passes its close event on to ICore, as a shell's main window has to. Without this the window
// would close, but the settings would not be saved and coreAboutToClose would not be sent.
class ShellWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { ICore::handleMainWindowClose(event); }
};
} // namespace

TEST_F(CorePluginTest, ExitRejectsModalDialogsThenClosesTheMainWindow)
{
    installProgramThemes();
    start();
    ShellWindow window;
    ICore::setMainWindow(&window);
    EXPECT_EQ(ICore::mainWindow(), &window);
    window.show();
    // Two questions left open, such as an overwrite and a deletion: quitting
    // must answer neither with yes.
    QDialog overwrite;
    QDialog deletion;
    QSignalSpy accepted(&overwrite, &QDialog::accepted);
    QSignalSpy deletionAccepted(&deletion, &QDialog::accepted);
    QSignalSpy rejected(&overwrite, &QDialog::rejected);
    QSignalSpy deletionRejected(&deletion, &QDialog::rejected);
    // The dialogs are shown and not run with exec(), which would block the test. Being application
    // modal, both still count as open questions, so exit has to work through more than one.
    for (QDialog *dialog : {&overwrite, &deletion}) {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    }
    QSignalSpy closing(ICore::instance(), &ICore::coreAboutToClose);

    // Triggering only schedules the exit. The dialogs are rejected and the window is closed in the
    // processEvents() call below.
    ActionManager::command(Constants::EXIT)->action()->trigger();
    EXPECT_EQ(closing.count(), 0) << "exit waits for the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(deletionRejected.count(), 1);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(deletionAccepted.count(), 0);
    EXPECT_EQ(overwrite.result(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closing.count(), 1);
    ICore::setMainWindow(nullptr);
    // Once the window is given up, mainWindow() must no longer return it.
    EXPECT_NE(ICore::mainWindow(), &window);
}

TEST_F(CorePluginTest, OtherPluginsRegisterThroughTheRegistryInterface)
{
    installProgramThemes();
    start();
    EXPECT_EQ(m_plugin->qt_metacast("Core::CorePlugin"), m_plugin.get());
    // The cast starts from a plain QObject, which is all another plugin has. It succeeds only if
    // the class declares the interface to Qt's meta-object system.
    auto registry = qobject_cast<ActionRegistryInterface *>(static_cast<QObject *>(m_plugin.get()));
    ASSERT_TRUE(registry);
    // The interface may lie at a different address than the plugin object. qt_metacast() returns a
    // void pointer, so the address must already be the adjusted one.
    EXPECT_EQ(m_plugin->qt_metacast("ActionRegistryInterface"), registry);
    QAction action("Canvas action");
    Command *command = registry->registerAction(&action, "Test.Canvas", Context(Global));
    EXPECT_EQ(registry->command("Test.Canvas"), command);
    EXPECT_TRUE(m_plugin->delayedInitialize());
}

TEST_F(CorePluginTest, StatusBarSlotsHoldWidgetsWithTheirContexts)
{
    installProgramThemes();
    start();
    auto widget = new QWidget;
    // No main window was set here, so the widget ends up in the one ICore supplies itself. Placing
    // it also gives it a parent, which then owns it.
    ICore::placeInStatusBar(widget, 2, Context(Panel));
    ASSERT_TRUE(widget->parentWidget());
    EXPECT_EQ(widget->window(), ICore::mainWindow());
    QPointer<QWidget> guard(widget);
    ICore::removeFromStatusBar(widget);
    // Removing the widget deletes it at once: the guard is null without any turn of the event
    // loop.
    EXPECT_TRUE(guard.isNull());

    TestSupport::MessageCapture messages;
    // A null widget is reported with a warning that names the argument, and the call returns.
    ICore::placeInStatusBar(nullptr, 0);
    EXPECT_TRUE(messages.contains("\"widget\""));
}

namespace {

// The window list and the full-screen toggle of window support.
class WindowSupportTest : public CorePluginTest
{
protected:
    // Positions count from 1, so position 2 reads the command "Core.Window.2". A position without
    // a command gives an empty string.
    static QString windowActionText(int position)
    {
        Command *command = ActionManager::command(Utils::Id("Core.Window.").withSuffix(position));
        return command ? forwarded(command->id())->text() : QString();
    }
};

} // namespace

TEST_F(WindowSupportTest, WindowsMoveUpWhenOneGoes)
{
    installProgramThemes();
    start();
    auto a = new QWidget;
    a->setWindowTitle("First");
    auto b = new QWidget;
    b->setWindowTitle("Second");
    // The support objects are not kept anywhere. Deleting a window has to be enough to remove its
    // entry from the list.
    new Internal::WindowSupport(a, Context(Utils::Id("Test.A")));
    new Internal::WindowSupport(b, Context(Utils::Id("Test.B")));
    EXPECT_EQ(windowActionText(1), "First");
    EXPECT_EQ(windowActionText(2), "Second");

    // The leading space and the ending with the program's name are cut off. The ampersand is
    // doubled, because a single one in an action's text would mark a shortcut letter.
    b->setWindowTitle(" Layout & Style - Orvex");
    EXPECT_EQ(windowActionText(2), "Layout && Style");

    delete a;
    // Second moves up from position 2 to 1, and the last command is the one removed, so the
    // numbering has no gaps. Later title changes must reach the new position.
    EXPECT_EQ(ActionManager::command("Core.Window.2"), nullptr);
    EXPECT_EQ(windowActionText(1), "Layout && Style");
    b->setWindowTitle("Renamed");
    EXPECT_EQ(windowActionText(1), "Renamed");

    // The shared full-screen command toggles the window and names the way back.
    b->show();
    QAction *fullScreen = ActionManager::command(Constants::TOGGLE_FULLSCREEN)->action();
    EXPECT_EQ(fullScreen->text(), "Full Screen");
    fullScreen->trigger();
    EXPECT_TRUE(b->isFullScreen());
    EXPECT_EQ(fullScreen->text(), "Exit Full Screen");
    fullScreen->trigger();
    EXPECT_FALSE(b->isFullScreen());
    delete b;
    EXPECT_EQ(ActionManager::command("Core.Window.1"), nullptr);
}

TEST_F(CorePluginTest, GlobalVariablesExpand)
{
    installProgramThemes();
    start();
    Utils::MacroExpander *expander = Utils::globalMacroExpander();
    // Each character outside printable ASCII becomes "u" and four hexadecimal digits: ü is U+00FC
    // and gives u00fc, ß is U+00DF and gives u00df. The tab below is U+0009 and gives u0009.
    EXPECT_EQ(expander->expand(QStringLiteral("%{Asciify:Grüße}")), "Gru00fcu00dfe");
    // An empty argument expands to nothing; the variable is not left standing as written.
    EXPECT_EQ(expander->expand(QStringLiteral("[%{Asciify:}]")), "[]");
    EXPECT_EQ(expander->expand(QStringLiteral("%{Asciify:a\tb}")), "au0009b");
    EXPECT_EQ(expander->expand(QStringLiteral("%{HostOs:PathListSeparator}")), ":");
    EXPECT_EQ(expander->expand(QStringLiteral("%{HostOs:isLinux}/%{HostOs:isWindows}")), "true/false");
    EXPECT_EQ(expander->expand(QStringLiteral("%{CurrentDate:yyyy}")), QDate::currentDate().toString("yyyy"));
    EXPECT_EQ(expander->expand(QStringLiteral("%{DESIGNER:ResourcePath}")), m_dir.path() + "/share");
    EXPECT_EQ(expander->expand(QStringLiteral("%{DESIGNER:Executable:FileName}")), "core_tests");
    const QString uuid = expander->expand(QStringLiteral("%{UUID}"));
    EXPECT_TRUE(uuid.startsWith('{') && uuid.endsWith('}')) << uuid.toStdString();
    // The value is made anew at each expansion, so text that needs the same identifier twice has
    // to keep the first result.
    EXPECT_NE(expander->expand(QStringLiteral("%{UUID}")), uuid);
    EXPECT_EQ(expander->variableDescription("HostOs:isUnix"), "Is Orvex running on any unix-based platform?");
}

namespace {

// Runs the test as an ordinary user: root may write any file.
struct OrdinaryUser
{
    OrdinaryUser()
    {
        if (geteuid() == 0) {
            // The group is changed first, because after setuid() the process no longer has the
            // right to do it. The change cannot be undone and holds for every test that follows in
            // the same process.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                ADD_FAILURE() << "cannot drop root rights";
        }
    }
};

// Base classes are built in the order they are listed. The rights are dropped before the fixture
// creates its files, which would otherwise belong to root and be out of the test's reach.
class SettingsFileTest : private OrdinaryUser, public CorePluginTest
{
protected:
    // The settings file as the program finds it at start.
    void useSettingsFile(const QByteArray &contents, QFile::Permissions permissions)
    {
        // The contents are written first, as the permissions may forbid it afterwards, and the
        // settings object comes last so that it meets the file in its final state. A failed
        // assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(TestSupport::writeFile(settingsPath(), contents));
        QFile::setPermissions(settingsPath(), permissions);
        ExtensionSystem::PluginManager::setSettings(new Utils::Settings(settingsPath(), QSettings::IniFormat));
    }

    // Copies of what the box showed, since the box itself may be gone once it is answered.
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    // Lets the event loop run after the start and answers the box, if one comes.
    std::optional<Box> boxAfterStart()
    {
        std::optional<Box> box;
        // A timer looks for the box because it also fires inside a nested event loop. If the box
        // is run with exec(), processEvents() does not return until someone has answered it.
        QTimer finder;
        QObject::connect(&finder, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto messageBox = qobject_cast<QMessageBox *>(widget); messageBox && messageBox->isVisible()) {
                    box = Box{messageBox->windowTitle(), messageBox->text(), messageBox->icon()};
                    // Saves a picture of the box named after the running test, but only when the
                    // environment variable names a folder.
                    if (const QString folder = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !folder.isEmpty()) {
                        messageBox->grab().save(
                            folder + '/' + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
                    }
                    messageBox->accept();
                }
            }
        });
        finder.start(10);
        // Without a box the wait lasts the full two seconds and the result is empty.
        const QDeadlineTimer deadline(2000);
        while (!box && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return box;
    }
};

} // namespace

TEST_F(SettingsFileTest, ReadOnlySettingsFileIsReportedAfterStart)
{
    installProgramThemes();
    useSettingsFile("[General]\nkey=1\n", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    start();
    const std::optional<Box> box = boxAfterStart();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "Settings File Error");
    EXPECT_EQ(box->text, QStringLiteral("The settings file \"%1\" is not writable.\n"
                                        "You will not be able to store any Orvex settings.")
                             .arg(settingsPath()));
    EXPECT_EQ(box->icon, QMessageBox::Warning);
}

TEST_F(SettingsFileTest, UnreadableSettingsFileIsReportedAfterStart)
{
    installProgramThemes();
    // The file can be written but not read. This is the graver case, so the box is critical, where
    // a file that is merely read-only brings a warning.
    useSettingsFile("[General]\nkey=1\n", QFile::WriteOwner);
    start();
    const std::optional<Box> box = boxAfterStart();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "Settings File Error");
    EXPECT_EQ(box->text, QStringLiteral("Error reading settings file \"%1\": The file is not readable.\n"
                                        "You will likely experience further problems using this instance of Orvex.")
                             .arg(settingsPath()));
    EXPECT_EQ(box->icon, QMessageBox::Critical);
}

// A folder the file cannot be made in used to be reported as an unreadable
// file, and an invalid file was replaced without a copy.
TEST_F(SettingsFileTest, AnUnwritableSettingsFolderIsNamed)
{
    installProgramThemes();
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder can be entered and listed, but no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // useSettingsFile() is not used here, since it would write the very file that must be missing.
    ExtensionSystem::PluginManager::setSettings(new Utils::Settings(settingsPath(), QSettings::IniFormat));
    start();
    const std::optional<Box> box = boxAfterStart();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("The settings folder \"%1\" is not writable.\n"
                                        "You will not be able to store any Orvex settings: every answer, such as "
                                        "whether to send usage data, is asked again at the next start.")
                             .arg(folder));
    EXPECT_EQ(box->icon, QMessageBox::Warning);
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(SettingsFileTest, AnInvalidSettingsFileIsKeptBesideAndTheBoxSaysWhere)
{
    installProgramThemes();
    // The length is given because the data contains a zero byte. Read as a C string it would end
    // after 18 of its 26 bytes, and the copy would be checked against a shortened text.
    const QByteArray garbage("[General\nkey=\"1\n\xff\xfe\x00\x01[[[\n=\n", 26);
    useSettingsFile(garbage, QFile::ReadOwner | QFile::WriteOwner);
    // Makes sure Qt itself rejects the file before the start, so the box below is about its format
    // and not about its permissions.
    ASSERT_EQ(ExtensionSystem::PluginManager::settings()->status(), QSettings::FormatError);
    start();
    const std::optional<Box> box = boxAfterStart();
    ASSERT_TRUE(box);
    const QString copy = settingsPath() + ".invalid";
    EXPECT_EQ(box->text, QStringLiteral("Error reading settings file \"%1\": The file is invalid.\n"
                                        "It is replaced with default settings; the unreadable file is kept as "
                                        "\"%2\".")
                             .arg(settingsPath(), copy));
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy must match byte for byte, including the part after the zero byte.
    EXPECT_EQ(kept.readAll(), garbage);
}

TEST_F(SettingsFileTest, WritableSettingsFileGivesNoBox)
{
    installProgramThemes();
    useSettingsFile("[General]\nkey=1\n", QFile::ReadOwner | QFile::WriteOwner);
    start();
    // The counterpart to the tests above: a file that can be read and written brings up no box.
    EXPECT_FALSE(boxAfterStart());
}
