/*
 * Puts one stable proxy action in front of the changing set of actions registered for an id.
 * addOverrideAction() files an action under its contexts; adding, removing or a new context all
 * end in setCurrentContext(), which picks the action the proxy forwards to. From the proxy's state
 * updateActiveState() then derives the active flag and signals its changes. Command is the public
 * face and creates and deletes the CommandPrivate with all the state.
 */
#include "command.h"

#include "command_p.h"

#include "../coreconstants.h"

#include <QAction>
#include <QDebug>
#include <QLoggingCategory>

namespace Core {

namespace {
// Every change of a command's state, for a look at what the menus and keys
// can reach at a given moment.
Q_LOGGING_CATEGORY(commandStateLog, "zel.actionmanager.command", QtWarningMsg)
} // namespace

QDebug operator<<(QDebug debug, const Context &context)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Context(";
    bool first = true;
    for (const Utils::Id id : context) {
        if (!first)
            debug << ", ";
        debug << id;
        first = false;
    }
    debug << ")";
    return debug;
}

namespace Internal {

CommandPrivate::CommandPrivate(Command *parent, Utils::Id id)
    : m_q(parent)
    , m_id(id)
    , m_action(new Utils::ProxyAction)
{
    m_action->setShowShortcut(true);
    connect(m_action, &QAction::changed, this, &CommandPrivate::updateActiveState);
}

CommandPrivate::~CommandPrivate()
{
    // The touch bar proxy was set up from m_action and is connected to its signals, so it goes
    // first.
    m_touchBarAction.reset();
    delete m_action;
}

// The first id in the list with a living action wins: with actions for A and B and the context {B,
// A}, the proxy forwards to B's action. If nothing matches before the cutoff, it forwards to
// nothing.
void CommandPrivate::setCurrentContext(const Context &context)
{
    m_context = context;
    const Utils::Id cutoff(Constants::C_GLOBAL_CUTOFF);
    for (const Utils::Id id : context) {
        if (id == cutoff)
            break;
        const auto entry = m_contextActions.constFind(id);
        if (entry != m_contextActions.constEnd() && entry.value()) {
            m_action->setAction(entry.value());
            updateActiveState();
            return;
        }
    }
    m_action->setAction(nullptr);
    updateActiveState();
}

void CommandPrivate::addOverrideAction(QAction *action, const Context &context, bool scriptable)
{
    // Under TextHeuristicRole, Qt on macOS may move an item to the application menu because of its
    // text; NoRole prevents that.
    if (action->menuRole() == QAction::TextHeuristicRole)
        action->setMenuRole(QAction::NoRole);
    // Only an action added to an empty map initialises the proxy, whether or not its context is
    // current.
    if (m_contextActions.isEmpty())
        m_action->update(action, true);

    if (context.isEmpty()) {
        m_contextActions.insert(Utils::Id(Constants::C_GLOBAL), action);
    } else {
        for (const Utils::Id id : context) {
            const auto existing = m_contextActions.constFind(id);
            if (existing != m_contextActions.constEnd()) {
                QString message = QLatin1String("addOverrideAction ") + action->objectName() + QLatin1Char('/')
                                  + action->text() + QLatin1String(": Action ");
                if (const QAction *old = existing.value())
                    message += old->objectName() + QLatin1Char('/') + old->text();
                message += QLatin1String(" is already registered for context ") + id.toString()
                           + QLatin1Char('.');
                qWarning("%s", qPrintable(message));
            }
            // The warning doesn't stop the registration: insert() replaces the entry, so the
            // latest action for a context wins.
            m_contextActions.insert(id, action);
        }
    }
    m_scriptable.insert(action, scriptable);
    setCurrentContext(m_context);
}

void CommandPrivate::removeOverrideAction(QAction *action)
{
    // One action can be filed under several contexts, so the whole map is walked. Entries whose
    // action was destroyed are dropped as well.
    for (auto it = m_contextActions.begin(); it != m_contextActions.end();) {
        if (it.value().isNull() || it.value() == action)
            it = m_contextActions.erase(it);
        else
            ++it;
    }
    m_scriptable.remove(action);
    setCurrentContext(m_context);
}

void CommandPrivate::updateActiveState()
{
    const bool active = m_action->isEnabled() && m_action->isVisible() && !m_action->isSeparator();
    if (active == m_active)
        return;
    // Stored before the signal, so a slot that asks isActive() gets the new value.
    m_active = active;
    qCDebug(commandStateLog).noquote() << m_id.toString() << (active ? "active" : "inactive");
    emit m_q->activeStateChanged();
}

} // namespace Internal

Command::Command(Utils::Id id)
    : d(new Internal::CommandPrivate(this, id))
{}

Command::~Command()
{
    delete d;
}

Utils::Id Command::id() const
{
    return d->m_id;
}

QAction *Command::action() const
{
    return d->m_action;
}

Context Command::context() const
{
    return d->m_context;
}

QKeySequence Command::keySequence() const
{
    return d->m_action->shortcut();
}

QList<QKeySequence> Command::keySequences() const
{
    return d->m_action->shortcuts();
}

void Command::setKeySequences(const QList<QKeySequence> &keys)
{
    // Set for an empty list too, so a shortcut cleared on purpose isn't replaced by a later
    // default.
    d->m_keyInitialized = true;
    d->m_action->setShortcuts(keys);
    emit keySequenceChanged();
}

void Command::setDefaultKeySequence(const QKeySequence &key)
{
    setDefaultKeySequences({key});
}

void Command::setDefaultKeySequences(const QList<QKeySequence> &keys)
{
    // The first default passes through setKeySequences(), which sets m_keyInitialized. With Ctrl+A
    // and then Ctrl+B as defaults, the keys stay Ctrl+A while defaultKeySequences() returns
    // Ctrl+B.
    if (!d->m_keyInitialized)
        setKeySequences(keys);
    d->m_defaultKeys = keys;
}

QList<QKeySequence> Command::defaultKeySequences() const
{
    return d->m_defaultKeys;
}

void Command::setDescription(const QString &text)
{
    d->m_description = text;
}

QString Command::description() const
{
    return d->m_description;
}

void Command::setAttribute(CommandAttribute attribute)
{
    d->m_attributes |= attribute;
    // The cast relies on both enums using the same numbers.
    d->m_action->setAttribute(Utils::ProxyAction::Attribute(attribute));
    if (QAction *current = d->m_action->action())
        d->m_action->update(current, false);
    else if (attribute == Hide)
        d->m_action->setVisible(false);
}

bool Command::hasAttribute(CommandAttribute attribute) const
{
    return d->m_attributes & attribute;
}

bool Command::isActive() const
{
    return d->m_active;
}

QString Command::toolTipWithShortcut(const QString &text, const QKeySequence &key)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char('&'));
    return QStringLiteral("<div style=\"white-space:pre\">%1 "
                          "<span style=\"color: gray; font-size: small\">%2</span></div>")
        .arg(cleaned, key.toString(QKeySequence::NativeText));
}

QString Command::decorateWithShortcut(const QString &text) const
{
    return toolTipWithShortcut(text, keySequence());
}

void Command::decorateToolTip(QAction *action)
{
    const auto decorate = [this, action] { action->setToolTip(decorateWithShortcut(action->text())); };
    decorate();
    connect(this, &Command::keySequenceChanged, action, decorate);
    // setToolTip() makes the action emit changed(), which runs this again; the second pass sets
    // the same text, for which QAction emits nothing, and the loop ends.
    connect(action, &QAction::changed, this, decorate);
}

QAction *Command::touchBarAction() const
{
    if (!d->m_touchBarAction) {
        d->m_touchBarAction = std::make_unique<Utils::ProxyAction>();
        Utils::ProxyAction *touchBar = d->m_touchBarAction.get();
        // update() comes first so that the touch bar's own icon and text replace what was taken
        // from the proxy. Both fields are read once, when the action is built.
        touchBar->update(d->m_action, true);
        touchBar->setIcon(d->m_touchBarIcon);
        touchBar->setText(d->m_touchBarText);
        touchBar->setAttribute(Utils::ProxyAction::Hide);
        touchBar->setAction(d->m_action->action());
        connect(d->m_action, &Utils::ProxyAction::currentActionChanged, touchBar,
                &Utils::ProxyAction::setAction);
    }
    return d->m_touchBarAction.get();
}

} // namespace Core
