#pragma once

#include "command.h"

#include <utils/id.h>

#include <QAction>
#include <QObject>

QT_BEGIN_NAMESPACE
class QIcon;
QT_END_NAMESPACE

namespace Utils {
class Action;
} // namespace Utils

namespace Core {

// Sets up a plugin's action for one id and registers it with the action
// manager when it goes out of scope, so the command's proxy is initialised
// from the complete action.
class CommandBuilder
{
public:
    CommandBuilder(QObject *parent, Utils::Id id);
    ~CommandBuilder();

    CommandBuilder(const CommandBuilder &) = delete;
    CommandBuilder &operator=(const CommandBuilder &) = delete;

    Command *command() const { return m_command; }
    QAction *contextAction();
    // Uses an action the caller owns; the builder does not take ownership.
    CommandBuilder &adoptContextAction(QAction *action);

    CommandBuilder &setText(const QString &text);
    CommandBuilder &setIcon(const QIcon &icon);
    CommandBuilder &setEnabled(bool enabled);
    CommandBuilder &setContext(const Context &context);
    CommandBuilder &setDefaultKeySequence(const QKeySequence &key);
    CommandBuilder &setDefaultKeySequence(const QString &text);
    CommandBuilder &setDefaultKeySequences(const QList<QKeySequence> &keys);
    CommandBuilder &setCommandAttribute(Command::CommandAttribute attribute);
    CommandBuilder &setCommandDescription(const QString &text);
    CommandBuilder &addToContainer(Utils::Id containerId, Utils::Id groupId = {});

    template<typename Guard, typename Function>
    CommandBuilder &addOnTriggered(const Guard *guard, Function &&function)
    {
        QObject::connect(contextAction(), &QAction::triggered, guard, std::forward<Function>(function));
        return *this;
    }

private:
    Command *m_command = nullptr;
    Utils::Id m_actionId;
    Context m_context;
    bool m_scriptable = false;
    QObject *m_parent = nullptr;
    QAction *m_contextAction = nullptr;
};

} // namespace Core
