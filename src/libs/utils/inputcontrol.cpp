/*
 * Sorts key presses for text controls. isAcceptableInput() decides from the event's text and
 * modifiers whether a press types something, and only there does the control type matter.
 * isCommonTextEditShortcut() is independent of it and decides from key code and modifiers whether
 * an editor claims the press.
 */
#include "inputcontrol.h"

#include <QKeyEvent>

namespace Utils {

InputControl::InputControl(Type type, QObject *parent)
    : QObject(parent)
    , m_type(type)
{}

bool InputControl::isAcceptableInput(const QKeyEvent *event) const
{
    const QString text = event->text();
    // Arrow keys and lone modifiers carry no text.
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // Format characters (joiners, marks) come first: some platforms type
    // them with Ctrl+Shift.
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Exact matches on purpose: Ctrl+Alt passes, since Windows reports AltGr that way and it types
    // characters such as '@' on some layouts.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    if (c.category() == QChar::Other_PrivateUse || c.isPrint())
        return true;
    // Characters above U+FFFF arrive as two units, and half a pair is not printable by itself:
    // U+1F600 comes as D83D DE00.
    if (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return true;
    // Tab is not printable, so it needs its own case; in a line edit it is not input.
    return m_type == TextEdit && c == QLatin1Char('\t');
}

bool InputControl::isCommonTextEditShortcut(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::KeypadModifier) {
        // Qt numbers character keys below Key_Escape, so A or Shift+A ends here, while Ctrl+A goes
        // on to the list below and matches SelectAll.
        if (event->key() < Qt::Key_Escape)
            return true;
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            return true;
        // Other unmodified keys, such as F5, stay free for shortcuts.
        default:
            return false;
        }
    }
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::Copy,          QKeySequence::Paste,
        QKeySequence::Cut,           QKeySequence::Redo,
        QKeySequence::Undo,          QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument, QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock, QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument, QKeySequence::SelectAll,
    };
    // matches() applies the platform's own bindings, so no key combinations are spelled out here.
    for (const QKeySequence::StandardKey key : keys) {
        if (event->matches(key))
            return true;
    }
    return false;
}

} // namespace Utils
