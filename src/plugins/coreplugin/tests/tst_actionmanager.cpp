// Commands, the action manager, containers and the command builder, without
// the rest of the frame.
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/actionmanager/actioncontainer.h>
#include <coreplugin/actionmanager/actioncontainer_p.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/actionmanager_p.h>
#include <coreplugin/actionmanager/commandbuilder.h>
#include <coreplugin/coreconstants.h>

#include <utils/proxyaction.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Core;

namespace {

// The context an action gets when registerAction() is called without one.
const Utils::Id Global(Constants::C_GLOBAL);
const Utils::Id Cutoff(Constants::C_GLOBAL_CUTOFF);
const Utils::Id Panel("Test.Panel");

// The action a command's proxy forwards to.
QAction *forwarded(Command *command)
{
    // The cast holds because a command's own action is a ProxyAction. The result is null when no
    // registered action fits the current context.
    return static_cast<Utils::ProxyAction *>(command->action())->action();
}

// Gives each test its own ActionManager, so ids and contexts from one test do not reach the next.
class ActionManagerTest : public CoreTest::CoreTestBase
{
protected:
    void SetUp() override
    {
        CoreTestBase::SetUp();
        m_actionManager = std::make_unique<ActionManager>();
    }
    void TearDown() override
    {
        // The manager goes first, while the environment from CoreTestBase still exists.
        m_actionManager.reset();
        CoreTestBase::TearDown();
    }

    static Internal::ActionManagerPrivate *managerPrivate() { return Internal::ActionManagerPrivate::instance(); }

    static void setContext(const Context &context) { managerPrivate()->setContext(context); }

    // Owned by m_owner, which outlives the manager: the actions are still valid while the manager
    // is taken down, and also across restart().
    QAction *newAction(const QString &text) { return new QAction(text, &m_owner); }

    // The process ends and starts again: commands are made anew from the settings.
    void restart()
    {
        managerPrivate()->saveSettings();
        // Writes the values out, so that a test can read the file with a QSettings of its own.
        ExtensionSystem::PluginManager::settings()->sync();
        // Reset before the new one is made: a plain assignment would construct the second manager
        // while the first is still alive, and there is one instance() for both.
        m_actionManager.reset();
        m_actionManager = std::make_unique<ActionManager>();
    }

    QObject m_owner;
    std::unique_ptr<ActionManager> m_actionManager;
};

} // namespace

// The order within the context decides, not the order of registration: the global action is
// registered first, yet the panel's wins while Panel stands in front.
TEST_F(ActionManagerTest, CommandForwardsToTheActionOfTheFirstMatchingContext)
{
    QAction *global = newAction("Global copy");
    QAction *panel = newAction("Panel copy");
    Command *command = ActionManager::registerAction(global, "Test.Copy");
    // Registering another action under a known id joins the existing command.
    EXPECT_EQ(ActionManager::registerAction(panel, "Test.Copy", Context(Panel)), command);

    setContext(Context(Panel, Global));
    EXPECT_EQ(forwarded(command), panel);
    EXPECT_TRUE(command->isActive());

    setContext(Context(Global));
    EXPECT_EQ(forwarded(command), global);

    // A destroyed action is skipped; the next live one in context order wins.
    setContext(Context(Panel, Global));
    delete panel;
    // Setting the context again makes the command choose anew, now without the deleted action.
    setContext(Context(Panel, Global));
    EXPECT_EQ(forwarded(command), global);
}

// The cutoff stands before the global context, so a command that has only a global action finds
// none: its proxy is disabled and forwards to nothing.
TEST_F(ActionManagerTest, GlobalCutoffKeepsGlobalActionsOut)
{
    Command *command = ActionManager::registerAction(newAction("Copy"), "Test.Copy");
    setContext(Context(Global));
    EXPECT_TRUE(command->action()->isEnabled());
    // Created after the command became active, so the one signal counted below is the change to
    // inactive.
    QSignalSpy activeChanges(command, &Command::activeStateChanged);

    setContext(Context(Panel, Cutoff, Global));
    EXPECT_FALSE(command->action()->isEnabled());
    EXPECT_FALSE(command->isActive());
    EXPECT_EQ(forwarded(command), nullptr);
    // The command keeps the full context it was given, including the part behind the cutoff.
    EXPECT_EQ(command->context(), Context(Panel, Cutoff, Global));
    EXPECT_EQ(activeChanges.count(), 1);
}

TEST_F(ActionManagerTest, SecondActionForATakenContextWarnsAndWins)
{
    QAction *first = newAction("First");
    // The warning names an action as object name, slash, text, so both need a name to be told
    // apart.
    first->setObjectName("first");
    QAction *second = newAction("Second");
    second->setObjectName("second");
    QSignalSpy added(ActionManager::instance(), &ActionManager::commandAdded);
    ActionManager::registerAction(first, "Test.Twice", Context(Panel));
    // Capturing starts after the first registration, so the warning can only come from the second.
    TestSupport::MessageCapture messages;
    Command *command = ActionManager::registerAction(second, "Test.Twice", Context(Panel));
    EXPECT_TRUE(messages.warnings().contains(
        "addOverrideAction second/Second: Action first/First is already registered for context Test.Panel."))
        << messages.warnings().join('\n').toStdString();
    setContext(Context(Panel));
    EXPECT_EQ(forwarded(command), second);
    // commandAdded comes once per registration, not once per new command: one id registered twice
    // gives two.
    EXPECT_EQ(added.count(), 2);
}

// An enabled separator shows that isActive() is more than the enabled state of the proxy.
TEST_F(ActionManagerTest, SeparatorCommandsAreNeverActive)
{
    QAction *separator = newAction(QString());
    separator->setSeparator(true);
    Command *command = ActionManager::registerAction(separator, "Test.Separator");
    setContext(Context(Global));
    EXPECT_TRUE(command->action()->isEnabled());
    EXPECT_FALSE(command->isActive());
}

TEST_F(ActionManagerTest, ToolTipShowsTheShortcutInItsHtml)
{
    // The "&" that marks the mnemonic is dropped, and the key text is taken in the platform's own
    // form, so the expected text is put together at run time.
    const QString expected = QStringLiteral("<div style=\"white-space:pre\">Copy <span style=\"color: gray; "
                                            "font-size: small\">%1</span></div>")
                                 .arg(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    EXPECT_EQ(Command::toolTipWithShortcut("&Copy", QKeySequence(QKeySequence::Copy)), expected);

    QAction *copy = newAction("&Copy");
    copy->setToolTip("&Copy");
    Command *command = ActionManager::registerAction(copy, "Test.Copy");
    command->setDefaultKeySequence(QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(command->action()->toolTip(), expected);

    // Another action's tool tip follows the command's keys.
    QAction *button = newAction("&Copy");
    // Ties the button to the command, so the key change below rewrites its tool tip without
    // another call.
    command->decorateToolTip(button);
    EXPECT_EQ(button->toolTip(), expected);
    command->setKeySequences({QKeySequence("Ctrl+K")});
    EXPECT_EQ(button->toolTip(), Command::toolTipWithShortcut("Copy", QKeySequence("Ctrl+K")));
}

TEST_F(ActionManagerTest, PresentationModeShowsTheShortcutOfATriggeredCommand)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // The shortcut is shown in a label inside the active window, so the test cannot go on before
    // this window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    setContext(Context(Global));
    ActionManager::setPresentationModeEnabled(true);
    Command *withKey = ActionManager::registerAction(newAction("With key"), "Test.WithKey");
    withKey->setKeySequences({QKeySequence("Ctrl+K")});
    Command *withoutKey = ActionManager::registerAction(newAction("Without key"), "Test.WithoutKey");

    const auto shownTexts = [&window] {
        QStringList texts;
        for (const QLabel *label : window.findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    // The command without a key goes first, as a label left by the other one would hide a wrong
    // result here.
    withoutKey->action()->trigger();
    EXPECT_TRUE(shownTexts().isEmpty());
    withKey->action()->trigger();
    EXPECT_EQ(shownTexts(), QStringList{"Ctrl+K"});
}

// The second call replaces the stored default but not the keys in use, so the command ends with
// Ctrl+A active and Ctrl+B as its default.
TEST_F(ActionManagerTest, OnlyTheFirstDefaultKeyIsApplied)
{
    // Makes the command on demand; no action needs to be registered for it.
    Command *command = managerPrivate()->commandForId("Test.Keys");
    command->setDefaultKeySequence(QKeySequence("Ctrl+A"));
    command->setDefaultKeySequence(QKeySequence("Ctrl+B"));
    EXPECT_EQ(command->keySequences(), QList<QKeySequence>{QKeySequence("Ctrl+A")});
    EXPECT_EQ(command->defaultKeySequences(), QList<QKeySequence>{QKeySequence("Ctrl+B")});
}

// Keys are stored only where they differ from the defaults: a string for one,
// a list for two, the empty string for none; the next start reads them back.
TEST_F(ActionManagerTest, ShortcutChangesAreSavedAndReadBack)
{
    const QList<QKeySequence> defaults{QKeySequence("Ctrl+Z")};
    struct Case
    {
        const char *id;
        QList<QKeySequence> keys;
        // An invalid QVariant means that the file has no entry for the id.
        QVariant stored;
    };
    const QList<Case> cases = {
        {"Test.One", {QKeySequence("Ctrl+Shift+Z")}, QString("Ctrl+Shift+Z")},
        {"Test.Two", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}, QStringList{"Ctrl+Y", "Ctrl+Shift+Z"}},
        {"Test.Removed", {}, QString("")},
        {"Test.Default", defaults, QVariant()},
    };
    for (const Case &c : cases) {
        Command *command = ActionManager::registerAction(newAction(c.id), Utils::Id::fromName(c.id));
        command->setDefaultKeySequences(defaults);
        // Set after the default, as a user's change would be. For "Test.Default" both are equal,
        // so nothing is to be stored.
        command->setKeySequences(c.keys);
    }
    restart();

    // Reads the file separately from the manager, so the stored form itself is checked: a string,
    // a list, or no entry.
    QSettings file(settingsPath(), QSettings::IniFormat);
    for (const Case &c : cases) {
        const QString key = QStringLiteral("KeyboardShortcutsV2/") + c.id;
        EXPECT_EQ(file.value(key), c.stored) << c.id;

        // Saved keys beat the default a plugin sets again on the next start.
        Command *command = managerPrivate()->commandForId(Utils::Id::fromName(c.id));
        command->setDefaultKeySequences(defaults);
        // Removed keys come back as a list with one empty sequence, not as an empty list, because
        // the stored empty string is read as one sequence.
        const QList<QKeySequence> expected = c.keys.isEmpty() ? QList<QKeySequence>{QKeySequence()} : c.keys;
        EXPECT_EQ(command->keySequences(), expected) << c.id;
        EXPECT_TRUE(command->keySequence().isEmpty() == c.keys.isEmpty()) << c.id;
    }
}

// The command lives as long as one action is registered for it: removing the panel's action leaves
// the same object, removing the global one ends it.
TEST_F(ActionManagerTest, LastUnregistrationRemovesTheCommandAndKeepsItsKeys)
{
    QAction *first = newAction("First");
    QAction *second = newAction("Second");
    ActionManager::registerAction(first, "Test.Gone", Context(Panel));
    Command *command = ActionManager::registerAction(second, "Test.Gone");
    command->setKeySequences({QKeySequence("Ctrl+G")});
    QSignalSpy listChanges(ActionManager::instance(), &ActionManager::commandListChanged);

    ActionManager::unregisterAction(first, "Test.Gone");
    EXPECT_EQ(ActionManager::command("Test.Gone"), command);
    ActionManager::unregisterAction(second, "Test.Gone");
    EXPECT_EQ(ActionManager::command("Test.Gone"), nullptr);
    // One signal per unregistration, including the first, which left the command in place.
    EXPECT_EQ(listChanges.count(), 2);
    // The changed key is in the settings already, without saveSettings(), so it is not lost with
    // the command.
    EXPECT_EQ(ExtensionSystem::PluginManager::settings()->value(Utils::Key("KeyboardShortcutsV2/Test.Gone")),
              QVariant("Ctrl+G"));

    TestSupport::MessageCapture messages;
    // An id that no longer has a command is reported with the same message as one of another type.
    ActionManager::unregisterAction(second, "Test.Gone");
    EXPECT_TRUE(messages.contains("is registered with a different command type."));
}

// Adds items out of order and expects them sorted by group. Groups follow the order in which they
// were appended, items within a group the order in which they were added.
TEST_F(ActionManagerTest, ContainersKeepTheGroupOrder)
{
    ActionContainer *menu = ActionManager::createMenu("Test.Menu");
    menu->appendGroup("Test.Group.A");
    menu->appendGroup("Test.Group.Empty");
    menu->appendGroup("Test.Group.B");
    const auto add = [&](const char *id, Utils::Id group) {
        Command *command = ActionManager::registerAction(newAction(id), Utils::Id::fromName(id));
        menu->addAction(command, group);
        return command->action();
    };
    QAction *b = add("b", "Test.Group.B");
    QAction *a = add("a", "Test.Group.A");
    // An empty group id means the default group, which comes before the groups appended here.
    QAction *defaultGroup = add("default", {});
    QAction *a2 = add("a2", "Test.Group.A");
    QAction *empty = add("empty", "Test.Group.Empty");
    EXPECT_EQ(menu->menu()->actions(), (QList<QAction *>{defaultGroup, a, a2, empty, b}));
    // The location is the action that a new item of the group would be put before. Group A ends
    // where the next group starts, at "empty"; the last group has nothing behind it, so the result
    // is null and means the end of the menu.
    EXPECT_EQ(menu->insertLocation("Test.Group.A"), empty);
    EXPECT_EQ(menu->insertLocation("Test.Group.B"), nullptr);

    // Creating an existing id returns the container that has it.
    EXPECT_EQ(ActionManager::createMenuBar("Test.Menu"), menu);

    TestSupport::MessageCapture messages;
    menu->addAction(ActionManager::command("a"), "Test.Group.Missing");
    EXPECT_TRUE(messages.contains("Can't find group \"Test.Group.Missing\" in container \"Test.Menu\""))
        << (messages.warnings() + messages.debugMessages()).join('\n').toStdString();
    // A menu bar cannot go into a menu. The refusal is seen through the text of the failed
    // condition in the log.
    menu->addMenu(ActionManager::createMenuBar("Test.Bar"));
    EXPECT_TRUE(messages.contains("\"containerPrivate->canBeAddedToContainer(this)\""));
}

namespace {
// Counts the calls of update() and otherwise behaves as the real menu container.
class CountingMenu : public Internal::MenuActionContainer
{
public:
    using MenuActionContainer::MenuActionContainer;
    bool update() override
    {
        ++updates;
        return MenuActionContainer::update();
    }
    int updates = 0;
};
} // namespace

TEST_F(ActionManagerTest, ChangesInOneEventLoopTurnGiveOneUpdate)
{
    CountingMenu menu("Test.Counting", managerPrivate());
    // Runs what the construction itself has scheduled, so that the count starts from zero.
    QCoreApplication::processEvents();
    menu.updates = 0;
    for (int i = 0; i < 10; ++i) {
        const Utils::Id id = Utils::Id("Test.Item").withSuffix(i);
        menu.addAction(ActionManager::registerAction(newAction(id.toString()), id));
    }
    // Adding items only schedules an update: ten additions have caused none so far, and the next
    // event loop turn does one for all.
    EXPECT_EQ(menu.updates, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.updates, 1);
    // Another turn without changes must not update again.
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.updates, 1);
}

// The state of a menu is worked out in the event loop, so a change is followed by processEvents()
// before the menu is checked.
TEST_F(ActionManagerTest, MenuStateFollowsItsItems)
{
    setContext(Context(Global));
    ActionContainer *menu = ActionManager::createMenu("Test.Menu");
    QAction *action = newAction("Item");
    action->setEnabled(false);
    menu->addSeparator();
    menu->addAction(ActionManager::registerAction(action, "Test.Item"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->menu()->menuAction()->isEnabled()) << "only a separator and a disabled item";

    action->setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->menu()->menuAction()->isEnabled());

    ActionContainer *hidden = ActionManager::createMenu("Test.Hidden");
    // With this behaviour a menu without usable items disappears instead of being shown disabled;
    // here it is still empty.
    hidden->setOnAllDisabledBehavior(ActionContainer::Hide);
    QCoreApplication::processEvents();
    EXPECT_FALSE(hidden->menu()->menuAction()->isVisible());

    // An action put into the menu directly counts too.
    hidden->menu()->addAction("Direct");
    hidden->appendGroup("Test.Group");
    hidden->addAction(ActionManager::command("Test.Item"), "Test.Group");
    // Disables the one command in this menu, so only the action added directly can keep it
    // visible.
    action->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hidden->menu()->menuAction()->isVisible());
}

TEST_F(ActionManagerTest, SeparatorsAreNumberedCommands)
{
    ActionContainer *menu = ActionManager::createMenu("Test.Menu");
    QAction *separator = nullptr;
    // The last argument hands out the separator's own QAction, which the returned command does not
    // give directly.
    Command *first = menu->addSeparator(Context(Global), {}, &separator);
    Command *second = menu->addSeparator();
    ASSERT_TRUE(separator);
    EXPECT_TRUE(separator->isSeparator());
    const QByteArray firstName = first->id().name();
    ASSERT_TRUE(firstName.startsWith("Test.Menu.Separator."));
    // Takes the number from the end of the name, 4 from "Test.Menu.Separator.4". Only the step to
    // the next one is checked, so the test does not depend on where the count starts.
    const int number = firstName.mid(QByteArray("Test.Menu.Separator.").size()).toInt();
    EXPECT_EQ(second->id().name(), "Test.Menu.Separator." + QByteArray::number(number + 1));
}

// clear() reaches into the nested menu too, but only empties it: the inner container and the
// item's command can still be looked up by id.
TEST_F(ActionManagerTest, ClearEmptiesNestedMenusAndKeepsThemRegistered)
{
    ActionContainer *outer = ActionManager::createMenu("Test.Outer");
    ActionContainer *inner = ActionManager::createMenu("Test.Inner");
    outer->addMenu(inner);
    inner->addAction(ActionManager::registerAction(newAction("Item"), "Test.Item"));
    ASSERT_EQ(inner->menu()->actions().size(), 1);
    outer->clear();
    EXPECT_TRUE(inner->menu()->actions().isEmpty());
    EXPECT_TRUE(outer->menu()->actions().isEmpty());
    EXPECT_EQ(ActionManager::actionContainer("Test.Inner"), inner);
    EXPECT_NE(ActionManager::command("Test.Item"), nullptr);
}

// The builder collects its settings and registers in its destructor, so the inner block matters:
// inside it no command has been added, after it the command has its text, key, state and place in
// the menu.
TEST_F(ActionManagerTest, BuilderRegistersTheCompleteActionWhenItGoes)
{
    ActionContainer *menu = ActionManager::createMenu("Test.Menu");
    QSignalSpy added(ActionManager::instance(), &ActionManager::commandAdded);
    {
        CommandBuilder builder(&m_owner, "Test.Built");
        builder.setText("&Build")
            .setDefaultKeySequence(QString("Ctrl+B"))
            .setEnabled(false)
            .addToContainer("Test.Menu");
        EXPECT_EQ(added.count(), 0);
    }
    Command *command = ActionManager::command("Test.Built");
    ASSERT_TRUE(command);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(command->action()->text(), "&Build");
    EXPECT_FALSE(command->action()->isEnabled());
    EXPECT_EQ(command->keySequence(), QKeySequence("Ctrl+B"));
    // The menu holds the command's proxy, not the action behind it, so it keeps working when the
    // context changes.
    EXPECT_EQ(menu->menu()->actions(), QList<QAction *>{command->action()});

    // A second builder in another context joins the same command.
    QAction *own = newAction("Panel build");
    {
        // No parent is needed here, as the builder adopts an action that already has an owner and
        // creates none.
        CommandBuilder builder(nullptr, "Test.Built");
        builder.adoptContextAction(own).setContext(Context(Panel));
    }
    setContext(Context(Panel, Global));
    EXPECT_EQ(forwarded(command), own);
}

// Makes four mistakes with one builder and expects a message for each, and still a command that
// works.
TEST_F(ActionManagerTest, BuilderMisuseIsReportedAndLeftHarmless)
{
    TestSupport::MessageCapture messages;
    QAction *adopted = newAction("Adopted");
    {
        CommandBuilder builder(&m_owner, "Test.Misuse");
        // Setting a text creates the builder's own action, so the adoption that follows comes too
        // late and is refused.
        builder.setText("Own");
        builder.adoptContextAction(adopted);
        // An empty context is refused, and the global one stays in use.
        builder.setContext(Context());
        // The container does not exist; the builder reports this and still registers the command.
        builder.addToContainer("Test.NoSuchMenu");
    }
    EXPECT_TRUE(messages.contains("\"!m_contextAction\""));
    EXPECT_TRUE(messages.contains("Cannot adopt context action for \"Test.Misuse\"after it already has been created."));
    EXPECT_TRUE(messages.contains("\"!context.isEmpty()\""));
    EXPECT_TRUE(messages.contains("\"!needsToExist\""));

    // Registered anyway, in "Global Context", with its own action.
    Command *command = ActionManager::command("Test.Misuse");
    ASSERT_TRUE(command);
    setContext(Context(Global));
    EXPECT_EQ(command->action()->text(), "Own");

    { CommandBuilder builder(nullptr, "Test.NoParent"); }
    // Without a parent the builder complains but registers its action all the same.
    EXPECT_TRUE(messages.contains("\"m_parent\""));
    // That action has no owner, so the test deletes it itself, reaching it through the proxy.
    delete static_cast<Utils::ProxyAction *>(ActionManager::command("Test.NoParent")->action())->action();
}
