/*
 * Registers commands and containers under ids and passes work to one private object that the
 * static functions reach through a file-wide pointer, so a manager must exist before they are
 * called. Registering an action finds or creates the command for its id, loads the user's saved
 * shortcuts and applies the current context. Container updates are collected in a set and run
 * together from the event loop. Shortcuts are written back when settings are saved or when a
 * command loses its last action.
 */
#include "actionmanager.h"

#include "actioncontainer_p.h"
#include "actionmanager_p.h"
#include "command_p.h"

#include "../coreconstants.h"
#include "../icore.h"

#include <utils/fadingindicator.h>
#include <utils/settings.h>
#include <utils/softassert.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace Core {

namespace {

const char KeyboardShortcutsGroup[] = "KeyboardShortcutsV2";

ActionManager *m_instance = nullptr;
// Used unchecked by the static functions below; set and cleared together with m_instance.
Internal::ActionManagerPrivate *d = nullptr;

} // namespace

ActionManager::ActionManager(QObject *parent)
    : QObject(parent)
{
    m_instance = this;
    d = new Internal::ActionManagerPrivate;
}

ActionManager::~ActionManager()
{
    // Both pointers are cleared after the delete, so code that runs during the teardown can still
    // reach the objects through them.
    delete d;
    d = nullptr;
    m_instance = nullptr;
}

ActionManager *ActionManager::instance()
{
    return m_instance;
}

// Menus, menu bars and touch bars share one id space. An id already in use returns the existing
// container, whatever its kind.
ActionContainer *ActionManager::createMenu(Utils::Id id)
{
    if (Internal::ActionContainerPrivate *existing = d->m_containers.value(id))
        return existing;
    return d->addContainer(new Internal::MenuActionContainer(id, d));
}

ActionContainer *ActionManager::createMenuBar(Utils::Id id)
{
    if (Internal::ActionContainerPrivate *existing = d->m_containers.value(id))
        return existing;

    auto menuBar = new QMenuBar;
    menuBar->setObjectName(id.toString());
    auto container = new Internal::MenuBarActionContainer(id, d);
    // The container's constructor has already requested an update, but that is queued and
    // therefore runs after the bar is set.
    container->setMenuBar(menuBar);
    return d->addContainer(container);
}

ActionContainer *ActionManager::createTouchBar(Utils::Id id, const QIcon &icon, const QString &text)
{
    SOFT_CHECK(!icon.isNull() || !text.isEmpty());
    if (Internal::ActionContainerPrivate *existing = d->m_containers.value(id))
        return existing;
    return d->addContainer(new Internal::TouchBarActionContainer(id, d, icon, text));
}

// Several actions can share an id: each call adds one to the same command, together with the
// context it is meant for.
Command *ActionManager::registerAction(QAction *action, Utils::Id id, const Context &context, bool scriptable)
{
    Command *command = d->commandForId(id);
    command->d->addOverrideAction(action, context, scriptable);
    // Applies the command's own context again now that the new action is part of it.
    command->d->setCurrentContext(command->d->m_context);
    emit m_instance->commandListChanged();
    emit m_instance->commandAdded(id);
    return command;
}

void ActionManager::unregisterAction(QAction *action, Utils::Id id)
{
    Command *command = d->m_commands.value(id);
    if (!command) {
        qWarning() << "unregisterAction: id" << id.name() << "is registered with a different command type.";
        return;
    }
    command->d->removeOverrideAction(action);
    if (command->d->isEmpty()) {
        // The last action is gone: the command goes, its changed keys stay saved.
        d->saveSettings(command);
        if (QWidget *window = ICore::mainWindow())
            window->removeAction(command->action());
        // Removed from the map before the delete, so that no lookup can return a dangling pointer.
        d->m_commands.remove(id);
        delete command;
    }
    emit m_instance->commandListChanged();
}

// Null for an unknown id; unlike commandForId(), this does not create a command.
Command *ActionManager::command(Utils::Id id)
{
    return d->m_commands.value(id);
}

QList<Command *> ActionManager::commands()
{
    return d->m_commands.values();
}

ActionContainer *ActionManager::actionContainer(Utils::Id id)
{
    return d->m_containers.value(id);
}

void ActionManager::setPresentationModeEnabled(bool enabled)
{
    d->setPresentationModeEnabled(enabled);
}

bool ActionManager::isPresentationModeEnabled()
{
    return d->isPresentationModeEnabled();
}

namespace Internal {

ActionManagerPrivate::ActionManagerPrivate() = default;

ActionManagerPrivate::~ActionManagerPrivate()
{
    // Otherwise containerDestroyed() would erase entries from m_containers while qDeleteAll() is
    // iterating over it.
    for (ActionContainerPrivate *container : std::as_const(m_containers))
        disconnect(container, &QObject::destroyed, this, &ActionManagerPrivate::containerDestroyed);
    qDeleteAll(m_containers);
    m_containers.clear();
    // Commands go after the containers, whose connections to them have ended by then.
    qDeleteAll(m_commands);
    m_commands.clear();
    delete m_presentationReceiver;
}

ActionManagerPrivate *ActionManagerPrivate::instance()
{
    return d;
}

Command *ActionManagerPrivate::commandForId(Utils::Id id)
{
    if (Command *existing = m_commands.value(id))
        return existing;

    auto command = new Command(id);
    m_commands.insert(id, command);
    readUserSettings(id, command);
    QAction *proxy = command->action();
    // Qt triggers an action's shortcut only if the action belongs to a widget. With the
    // application-wide shortcut context set below, it works from any window of the application.
    if (QWidget *window = ICore::mainWindow())
        window->addAction(proxy);
    proxy->setObjectName(id.toString());
    proxy->setShortcutContext(Qt::ApplicationShortcut);
    // setContext() reaches just the commands that exist when it runs; a later one has to pick up
    // the current context here.
    command->d->setCurrentContext(m_context);
    // Likewise for presentation mode, which may have been switched on before this command existed.
    if (m_presentationReceiver)
        connectPresentation(command);
    return command;
}

// Without a stored entry the command keeps its default shortcuts. A list holds several sequences
// and a plain value holds one, matching what saveSettings() writes.
void ActionManagerPrivate::readUserSettings(Utils::Id id, Command *command)
{
    Utils::Settings *settings = ICore::settings();
    if (!settings)
        return;
    settings->beginGroup(Utils::Key(KeyboardShortcutsGroup));
    if (settings->contains(id.toKey())) {
        const QVariant value = settings->value(id.toKey());
        QList<QKeySequence> keys;
        if (value.typeId() == QMetaType::QStringList) {
            const QStringList texts = value.toStringList();
            for (const QString &text : texts)
                keys.append(QKeySequence::fromString(text, QKeySequence::PortableText));
        } else {
            keys.append(QKeySequence::fromString(value.toString(), QKeySequence::PortableText));
        }
        command->setKeySequences(keys);
    }
    settings->endGroup();
}

void ActionManagerPrivate::setContext(const Context &context)
{
    // Stored as well as passed on, since commandForId() needs it for commands created later.
    m_context = context;
    for (Command *command : std::as_const(m_commands))
        command->d->setCurrentContext(m_context);
}

void ActionManagerPrivate::saveSettings()
{
    for (Command *command : std::as_const(m_commands))
        saveSettings(command);
}

void ActionManagerPrivate::saveSettings(Command *command)
{
    Utils::Settings *settings = ICore::settings();
    if (!settings)
        return;
    // Spells out the group in the key, which addresses the same entry that readUserSettings()
    // finds with beginGroup().
    const Utils::Key key = Utils::Key(KeyboardShortcutsGroup) + "/" + command->id().toKey();
    const QList<QKeySequence> keys = command->keySequences();
    // Only changes are stored. If the default is Ctrl+K and the keys are just Ctrl+K, the entry is
    // removed, so a later change of the default reaches the user; with Ctrl+K and Ctrl+L, a list
    // of two texts is written.
    if (keys == command->defaultKeySequences()) {
        settings->remove(key);
    } else if (keys.size() == 1) {
        settings->setValue(key, keys.first().toString(QKeySequence::PortableText));
    } else if (keys.size() > 1) {
        QStringList texts;
        for (const QKeySequence &sequence : keys)
            texts.append(sequence.toString(QKeySequence::PortableText));
        settings->setValue(key, texts);
    } else {
        // No shortcuts at all is a change too. An entry must exist, or the defaults would return
        // on the next start.
        settings->setValue(key, QString());
    }
}

// The manager now owns the container and deletes it at the end. Callers check the id first,
// because insert() would replace an earlier entry.
ActionContainerPrivate *ActionManagerPrivate::addContainer(ActionContainerPrivate *container)
{
    m_containers.insert(container->id(), container);
    connect(container, &QObject::destroyed, this, &ActionManagerPrivate::containerDestroyed);
    return container;
}

void ActionManagerPrivate::scheduleContainerUpdate(ActionContainerPrivate *container)
{
    // Three requests for the same container before the event loop runs give one set entry and one
    // queued call, as only the request that finds the set empty posts it.
    const bool needsSchedule = m_scheduledContainerUpdates.isEmpty();
    m_scheduledContainerUpdates.insert(container);
    if (needsSchedule)
        QMetaObject::invokeMethod(this, &ActionManagerPrivate::updateContainers, Qt::QueuedConnection);
}

void ActionManagerPrivate::updateContainers()
{
    // Taken out first: an update that schedules another container starts a
    // new batch instead of being dropped with this one.
    const QSet<ActionContainerPrivate *> containers = std::exchange(m_scheduledContainerUpdates, {});
    for (ActionContainerPrivate *container : containers)
        container->update();
}

void ActionManagerPrivate::containerDestroyed(QObject *sender)
{
    // Searches by address: the object is already being destroyed, so its id can no longer be asked
    // for.
    for (auto it = m_containers.begin(); it != m_containers.end();) {
        if (static_cast<QObject *>(it.value()) == sender)
            it = m_containers.erase(it);
        else
            ++it;
    }
    // A pending update would otherwise call into the deleted container.
    m_scheduledContainerUpdates.removeIf(
        [sender](ActionContainerPrivate *container) { return static_cast<QObject *>(container) == sender; });
}

void ActionManagerPrivate::setPresentationModeEnabled(bool enabled)
{
    // Deleting the receiver cuts all presentation connections at once. Doing so when enabling as
    // well means that a second call does not show every shortcut twice.
    delete m_presentationReceiver;
    m_presentationReceiver = nullptr;
    if (!enabled)
        return;
    m_presentationReceiver = new QObject;
    for (Command *command : std::as_const(m_commands))
        connectPresentation(command);
}

void ActionManagerPrivate::connectPresentation(Command *command)
{
    QAction *proxy = command->action();
    connect(proxy, &QAction::triggered, m_presentationReceiver, [proxy] {
        // Read when triggered, so a changed shortcut is shown correctly. A click in a menu shows
        // it too, as the signal does not tell how the action was started.
        const QString shortcut = proxy->shortcut().toString(QKeySequence::PortableText);
        if (shortcut.isEmpty())
            return;
        QWidget *window = QApplication::activeWindow();
        // No window of the application is active: use the first top-level widget, or the main
        // window if there is none.
        if (!window) {
            const QWidgetList topLevels = QApplication::topLevelWidgets();
            window = topLevels.isEmpty() ? ICore::mainWindow() : topLevels.first();
        }
        Utils::showFadingText(window, shortcut);
    });
}

} // namespace Internal
} // namespace Core
