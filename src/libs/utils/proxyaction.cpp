/*
 * Lets one action stand in for another that can be exchanged at run time. State flows from the
 * real action through its changed signal into update(), while triggered and toggled flow back to
 * it. Connections are cut for a moment during copying so that the two directions do not feed each
 * other. The tool tip is rebuilt from a stored plain text, with the shortcut added on request.
 */
#include "proxyaction.h"

#include <QVariant>

namespace Utils {

namespace {

// "&&" keeps one ampersand, a single "&" vanishes.
QString withoutAccelerators(QString text)
{
    qsizetype index = 0;
    while ((index = text.indexOf(QLatin1Char('&'), index)) != -1) {
        text.remove(index, 1);
        // Steps over the character after the removed ampersand, which keeps the second of a pair:
        // &File && Edit becomes File & Edit.
        ++index;
    }
    return text;
}

} // namespace

ProxyAction::ProxyAction(QObject *parent)
    : QAction(parent)
{
    // A new shortcut also arrives as a changed signal, so the tool tip follows it.
    connect(this, &QAction::changed, this, &ProxyAction::updateToolTipWithKeySequence);
    updateState();
}

void ProxyAction::setAction(QAction *action)
{
    if (m_action == action)
        return;
    // The former action must be unhooked completely, or it would go on driving this one and
    // receiving its triggers.
    if (m_action) {
        disconnect(m_action, &QAction::changed, this, &ProxyAction::actionChanged);
        disconnect(this, &QAction::triggered, m_action, &QAction::triggered);
        disconnect(this, &QAction::toggled, m_action, &QAction::setChecked);
    }
    m_action = action;
    if (m_action) {
        connect(m_action, &QAction::changed, this, &ProxyAction::actionChanged);
        // Signal to signal: the real action emits triggered without its own trigger() being run.
        connect(this, &QAction::triggered, m_action, &QAction::triggered);
        connect(this, &QAction::toggled, m_action, &QAction::setChecked);
    }
    updateState();
    emit currentActionChanged(action);
}

QAction *ProxyAction::action() const
{
    return m_action;
}

void ProxyAction::setAttribute(Attribute attribute)
{
    // Takes effect at the next update(); nothing is copied now.
    m_attributes |= attribute;
}

void ProxyAction::removeAttribute(Attribute attribute)
{
    m_attributes &= ~Attributes(attribute);
}

bool ProxyAction::hasAttribute(Attribute attribute) const
{
    return m_attributes.testFlag(attribute);
}

void ProxyAction::setShowShortcut(bool show)
{
    // The tool tip is not rebuilt here but at the next change of this action.
    m_showShortcut = show;
}

bool ProxyAction::showShortcut() const
{
    return m_showShortcut;
}

QChar ProxyAction::iconGlyph() const
{
    return m_iconGlyph;
}

void ProxyAction::setIconGlyph(QChar glyph)
{
    if (glyph == m_iconGlyph)
        return;
    m_iconGlyph = glyph;
    // The glyph is not a property QAction knows, so the change has to be announced by hand.
    emit changed();
}

void ProxyAction::actionChanged()
{
    update(m_action, false);
}

void ProxyAction::updateState()
{
    if (m_action) {
        update(m_action, false);
        return;
    }
    // Nothing here shows the action again; that happens when update() copies the visibility of a
    // new action.
    if (hasAttribute(HideWithoutAction))
        setVisible(false);
    setEnabled(false);
}

// With initialize set, separator, menu role, icon and text are copied whatever the attributes say,
// but the checked, enabled and visible states are left alone. Without it, icon and text follow
// only if tracked.
void ProxyAction::update(QAction *action, bool initialize)
{
    if (!action)
        return;
    // The copies below change this action; refresh the tool tip once at the end.
    disconnect(this, &QAction::changed, this, &ProxyAction::updateToolTipWithKeySequence);
    if (initialize) {
        setSeparator(action->isSeparator());
        setMenuRole(action->menuRole());
    }
    if (initialize || hasAttribute(TracksIcon)) {
        setIcon(action->icon());
        setIconText(action->iconText());
        setIconVisibleInMenu(action->isIconVisibleInMenu());
        const QVariant glyph = action->property("iconGlyph");
        // An action without the property clears the glyph.
        setIconGlyph(glyph.isValid() ? glyph.value<QChar>() : QChar());
    }
    if (initialize || hasAttribute(TracksText)) {
        setText(action->text());
        m_toolTip = action->toolTip();
        // Called directly because the connection that normally does it is cut at this point.
        updateToolTipWithKeySequence();
        setStatusTip(action->statusTip());
        setWhatsThis(action->whatsThis());
    }
    setCheckable(action->isCheckable());
    if (!initialize) {
        // The toggled connection is cut around setChecked(), so a state just copied from the
        // action is not sent back to it.
        if (isChecked() != action->isChecked()) {
            if (m_action)
                disconnect(this, &QAction::toggled, m_action, &QAction::setChecked);
            setChecked(action->isChecked());
            if (m_action)
                connect(this, &QAction::toggled, m_action, &QAction::setChecked);
        }
        setEnabled(action->isEnabled());
        setVisible(action->isVisible());
    }
    connect(this, &QAction::changed, this, &ProxyAction::updateToolTipWithKeySequence);
}

void ProxyAction::updateToolTipWithKeySequence()
{
    // setToolTip() emits changed, which leads back here; the flag ends that loop.
    if (m_block)
        return;
    m_block = true;
    if (m_showShortcut && !shortcut().isEmpty()) {
        setToolTip(QStringLiteral("<div style=\"white-space:pre\">%1 "
                                  "<span style=\"color: gray; font-size: small\">%2</span></div>")
                       .arg(withoutAccelerators(m_toolTip),
                            shortcut().toString(QKeySequence::NativeText)));
    } else {
        setToolTip(m_toolTip);
    }
    m_block = false;
}

} // namespace Utils
