/*
 * Collects the parts of an action through chained setters and registers it in the destructor. The
 * setters for text, icon and enabled state act on the plugin's own action, which contextAction()
 * creates at first use; those for keys, attributes and description act at once on the shared
 * Command. An adopted action therefore has to be handed over before the first setter that would
 * create one.
 */
#include "commandbuilder.h"

#include "actioncontainer.h"
#include "actionmanager.h"
#include "actionmanager_p.h"

#include "../coreconstants.h"

#include <utils/action.h>
#include <utils/softassert.h>

#include <QDebug>
#include <QIcon>

namespace Core {

// The command is fetched here, before the builder registers an action for it, so command() can be
// used while building.
CommandBuilder::CommandBuilder(QObject *parent, Utils::Id id)
    : m_command(Internal::ActionManagerPrivate::instance()->commandForId(id))
    , m_actionId(id)
    , m_context(Utils::Id(Constants::C_GLOBAL))
    , m_parent(parent)
{}

CommandBuilder::~CommandBuilder()
{
    const Utils::Id actionId = m_actionId;
    // contextAction() creates an action if no setter did, so a builder with a valid id registers
    // one in any case.
    if (actionId.isValid())
        ActionManager::registerAction(contextAction(), actionId, m_context, m_scriptable);
    else
        SOFT_CHECK(actionId.isValid());
}

QAction *CommandBuilder::contextAction()
{
    if (m_contextAction)
        return m_contextAction;
    SOFT_CHECK(m_parent);
    m_contextAction = new Utils::Action(m_parent);
    return m_contextAction;
}

CommandBuilder &CommandBuilder::adoptContextAction(QAction *action)
{
    if (m_contextAction) {
        SOFT_CHECK(!m_contextAction);
        qWarning("%s", qPrintable(QString::fromLatin1("Cannot adopt context action for \"%1\"after it already "
                                                      "has been created.")
                                      .arg(m_actionId.toString())));
        return *this;
    }
    m_contextAction = action;
    return *this;
}

CommandBuilder &CommandBuilder::setText(const QString &text)
{
    contextAction()->setText(text);
    return *this;
}

CommandBuilder &CommandBuilder::setIcon(const QIcon &icon)
{
    contextAction()->setIcon(icon);
    return *this;
}

CommandBuilder &CommandBuilder::setEnabled(bool enabled)
{
    contextAction()->setEnabled(enabled);
    return *this;
}

CommandBuilder &CommandBuilder::setContext(const Context &context)
{
    // An empty context is refused and the earlier one, global by default, stays.
    SOFT_ASSERT(!context.isEmpty(), return *this);
    m_context = context;
    return *this;
}

CommandBuilder &CommandBuilder::setDefaultKeySequence(const QKeySequence &key)
{
    m_command->setDefaultKeySequence(key);
    return *this;
}

CommandBuilder &CommandBuilder::setDefaultKeySequence(const QString &text)
{
    m_command->setDefaultKeySequence(QKeySequence::fromString(text, QKeySequence::NativeText));
    return *this;
}

CommandBuilder &CommandBuilder::setDefaultKeySequences(const QList<QKeySequence> &keys)
{
    m_command->setDefaultKeySequences(keys);
    return *this;
}

CommandBuilder &CommandBuilder::setCommandAttribute(Command::CommandAttribute attribute)
{
    m_command->setAttribute(attribute);
    return *this;
}

CommandBuilder &CommandBuilder::setCommandDescription(const QString &text)
{
    m_command->setDescription(text);
    return *this;
}

CommandBuilder &CommandBuilder::addToContainer(Utils::Id containerId, Utils::Id groupId)
{
    SOFT_ASSERT(containerId.isValid(), return *this);
    if (ActionContainer *container = ActionManager::actionContainer(containerId)) {
        container->addAction(m_command, groupId);
        return *this;
    }
    // Reached when no container has this id; the check then fails on purpose. The command is still
    // registered later, just not placed in a container.
    const bool needsToExist = true;
    SOFT_CHECK(!needsToExist);
    return *this;
}

} // namespace Core
