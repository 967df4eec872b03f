/*
 * Binds a proxy action to the Core command of an id set from QML. Setting the id looks the command
 * up, has the action manager's private part make it if need be, and hands its action to the proxy.
 * The shortcut text is read from that action on demand and notified again whenever the proxy
 * changes.
 */
#include "sharedaction.h"

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/actionmanager_p.h>
#include <coreplugin/actionmanager/command.h>

#include <QKeySequence>

namespace ActionManagement {

class SharedActionPrivate
{
public:
    QString actionId;
};

SharedAction::SharedAction()
    : d(std::make_unique<SharedActionPrivate>())
{
    setAttribute(TracksText);
    setAttribute(TracksIcon);
    update(action(), true);
    connect(this, &QAction::changed, this, &SharedAction::shortcutTextChanged);
}

SharedAction::~SharedAction() = default;

QString SharedAction::actionId() const
{
    return d->actionId;
}

void SharedAction::setActionId(const QString &id)
{
    if (id == d->actionId)
        return;
    d->actionId = id;
    const Utils::Id commandId = Utils::Id::fromString(id);
    Core::Command *command = Core::ActionManager::command(commandId);
    // A command named before its provider registers it is made empty now and
    // filled in when an action is registered for it.
    if (!command) {
        if (Core::Internal::ActionManagerPrivate *manager = Core::Internal::ActionManagerPrivate::instance())
            command = manager->commandForId(commandId);
    }
    setAction(command ? command->action() : nullptr);
    emit actionIdChanged();
}

QString SharedAction::shortcutText() const
{
    // Without a followed action the text comes from this action's own shortcut, empty if none is
    // set.
    const QAction *source = action() ? action() : this;
    return source->shortcut().toString(QKeySequence::NativeText);
}

} // namespace ActionManagement
