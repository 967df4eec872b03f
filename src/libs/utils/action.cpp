/*
 * Keeps two text templates, an enabling mode and a glyph for an action. The templates and the mode
 * are only stored by their setters; setParameter() applies them, so it has to be called again
 * after one of them changes.
 */
#include "action.h"

namespace Utils {

Action::Action(QObject *parent)
    : QAction(parent)
{}

QString Action::emptyText() const
{
    return m_emptyText;
}

void Action::setEmptyText(const QString &text)
{
    m_emptyText = text;
}

QString Action::parameterText() const
{
    return m_parameterText;
}

void Action::setParameterText(const QString &text)
{
    m_parameterText = text;
}

Action::EnablingMode Action::enablingMode() const
{
    return m_enablingMode;
}

void Action::setEnablingMode(EnablingMode mode)
{
    m_enablingMode = mode;
}

QChar Action::iconGlyph() const
{
    return m_iconGlyph;
}

void Action::setIconGlyph(QChar glyph)
{
    // An unchanged glyph sends no signal, which spares listeners a needless update.
    if (glyph == m_iconGlyph)
        return;
    m_iconGlyph = glyph;
    emit changed();
}

void Action::setParameter(const QString &parameter)
{
    const bool hasParameter = !parameter.isEmpty();
    // "Close %1" with "a.txt" gives "Close a.txt"; an empty parameter shows the empty text
    // instead.
    setText(hasParameter ? m_parameterText.arg(parameter) : m_emptyText);
    if (m_enablingMode == EnabledWithParameter)
        setEnabled(hasParameter);
}

} // namespace Utils
