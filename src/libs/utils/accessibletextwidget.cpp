/*
 * Exposes the text of an editor widget to assistive technology through Qt's accessibility
 * interfaces. The base class answers from a text cursor, a document and a viewport that a subclass
 * supplies through virtual functions, and holds no text state itself. Reads move a copy of the
 * cursor. A new caret or selection takes effect only when such a copy goes back through
 * setTextCursor(), while edits made with a copy reach the shared document directly. The plain-text
 * subclass looks up its WidgetTextControl anew whenever it needs it, and accessibleFactory()
 * creates that subclass for the matching class name.
 */
#include "accessibletextwidget.h"

#include "widgettextcontrol.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QDebug>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace Utils {

AccessibleTextWidget::AccessibleTextWidget(QWidget *widget, QAccessible::Role role, const QString &name)
    : QAccessibleWidget(widget, role, name)
{}

QAccessible::State AccessibleTextWidget::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    return state;
}

// Zero suits a widget that does not scroll. A scrolling subclass overrides this, because
// characterRect() subtracts the value and offsetAtPoint() adds it.
QPoint AccessibleTextWidget::scrollBarPosition() const
{
    return {};
}

// Works on the copy that textCursor() returns, so the visible selection stays as it is. The first
// setPosition() moves anchor and position together, the second only the position: 3 and 7 select
// the characters 3 to 6.
QTextCursor AccessibleTextWidget::cursorForRange(int startOffset, int endOffset) const
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    return cursor;
}

// Only index 0 can exist, because a text cursor holds a single selection. For another index, or
// with nothing selected, both offsets come back as 0. The start is the smaller offset even after a
// backward selection.
void AccessibleTextWidget::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int AccessibleTextWidget::selectionCount() const
{
    return textCursor().hasSelection() ? 1 : 0;
}

// Replaces the current selection instead of adding a second one, as the cursor has room for just
// one.
void AccessibleTextWidget::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleTextWidget::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = textCursor();
    // Moves the anchor to the caret, so the caret itself keeps its place.
    cursor.clearSelection();
    setTextCursor(cursor);
}

void AccessibleTextWidget::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(startOffset, QTextCursor::MoveAnchor);
    // The caret ends up at endOffset, so a start greater than the end makes a backward selection.
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

int AccessibleTextWidget::cursorPosition() const
{
    return textCursor().position();
}

void AccessibleTextWidget::setCursorPosition(int position)
{
    QTextCursor cursor = textCursor();
    // Moves the anchor too, which drops an existing selection.
    cursor.setPosition(position);
    setTextCursor(cursor);
}

QString AccessibleTextWidget::text(int startOffset, int endOffset) const
{
    QString text = cursorForRange(startOffset, endOffset).selectedText();
    // selectedText() marks block breaks with U+2029. One character is swapped for one, so
    // positions in the result still line up with document offsets.
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    return text;
}

QString AccessibleTextWidget::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(offset);
    // The helper returns the start and end of the unit (character, word, line and so on) around
    // the cursor. Both go to the caller along with the text between them.
    const std::pair<int, int> boundaries = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType);
    *startOffset = boundaries.first;
    *endOffset = boundaries.second;
    return text(boundaries.first, boundaries.second);
}

// Asks the helper twice: once for the unit around the offset, then from the position just before
// that unit's start. For characters at offset 5 the first answer is 5 to 6 and the second, from 4,
// is 4 to 5.
QString AccessibleTextWidget::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int *startOffset, int *endOffset) const
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(offset);
    std::pair<int, int> boundaries = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType);
    cursor.setPosition(boundaries.first - 1);
    boundaries = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType);
    *startOffset = boundaries.first;
    *endOffset = boundaries.second;
    return text(boundaries.first, boundaries.second);
}

QString AccessibleTextWidget::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(offset);
    std::pair<int, int> boundaries = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType);
    // The end offset is exclusive, so it is already the first position of the following unit and
    // needs no further step.
    cursor.setPosition(boundaries.second);
    boundaries = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType);
    *startOffset = boundaries.first;
    *endOffset = boundaries.second;
    return text(boundaries.first, boundaries.second);
}

// Counts by the last cursor position, which leaves out the final block separator that
// QTextDocument::characterCount() includes: "abc" gives 3 and an empty document 0.
int AccessibleTextWidget::characterCount() const
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    return cursor.position();
}

// Combines the block's layout, the text line and the font at the offset into a rectangle in global
// coordinates. An offset outside the document, or one without a laid-out line, gives an empty
// rectangle.
QRect AccessibleTextWidget::characterRect(int offset) const
{
    const QTextBlock block = textDocument()->findBlock(offset);
    if (!block.isValid())
        return {};
    QTextLayout *layout = block.layout();
    const QPointF layoutPosition = layout->position();
    // A text layout counts from the start of its block: offset 25 in a block that begins at 20 is
    // position 5 here.
    const int relativeOffset = offset - block.position();
    const QTextLine line = layout->lineForTextPosition(relativeOffset);
    if (!line.isValid())
        return {};

    QTextCharFormat format;
    QTextBlock::iterator it = block.begin();
    // An empty block has no fragments, so its own character format decides the font.
    if (it.atEnd()) {
        format = block.charFormat();
    } else {
        for (; !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Assigned before the test, so that an offset on the block separator, behind all
            // fragments, keeps the format of the last one.
            format = fragment.charFormat();
            if (fragment.contains(offset))
                break;
        }
    }
    const QFontMetrics metrics(format.font());
    const QString character = text(offset, offset + 1);
    QRect rect;
    if (!character.isEmpty()) {
        const int x = int(layoutPosition.x() + line.cursorToX(relativeOffset));
        // Puts the character on the line's baseline, since a line may hold larger fonts. With a
        // line ascent of 20, a descent of 4 and a height of 16, the top lies 8 below the line's
        // top.
        const int y = int(layoutPosition.y() + line.y() + line.ascent() + metrics.descent() - metrics.height());
        rect = QRect(x, y, metrics.horizontalAdvance(character), metrics.height());
        rect.moveTo(viewport()->mapToGlobal(rect.topLeft()));
    }
    rect.translate(-scrollBarPosition());
    return rect;
}

// Reverses the mapping of characterRect(): from global to viewport coordinates, then on by the
// scroll position into the document. ExactHit does not snap to the nearest character, so a point
// beside the text gives -1.
int AccessibleTextWidget::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = viewport()->mapFromGlobal(point) + scrollBarPosition();
    return textDocument()->documentLayout()->hitTest(local, Qt::ExactHit);
}

namespace {

// Puts a backslash before the characters that have a meaning in the attribute string, so that a
// family name cannot end its value early: a;b becomes a\;b.
QString escaped(QString family)
{
    // The backslash has to come first. Handled later, it would also double the backslashes just
    // added for the other characters.
    for (const QChar c : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(c, QLatin1Char('\\') + c);
    return family;
}

} // namespace

// Returns "name:value;" pairs for the run of uniform format around the offset and reports that
// run, end exclusive, through the two pointers. The format comes from the fragment that holds the
// offset, or from the block if none does.
QString AccessibleTextWidget::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    // The caret is resolved first, because a caret at the very end still has to pass through the
    // next adjustment.
    if (offset == -2)
        offset = cursorPosition();
    // Both -1 and the position behind the text mean the last character: offset 9 of 10 characters.
    // In an empty document this yields -1, which the range check below turns away.
    if (offset == -1 || offset == count)
        offset = count - 1;
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }

    const QTextBlock block = textDocument()->findBlock(offset);
    // length() includes the block separator, so this is where the next block starts.
    const int blockEnd = block.position() + block.length();
    QTextCharFormat format;
    bool inFragment = false;
    int lastFragmentEnd = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(offset)) {
            format = fragment.charFormat();
            *startOffset = std::max(fragment.position(), block.position());
            *endOffset = std::min(fragment.position() + fragment.length(), blockEnd);
            inFragment = true;
            break;
        }
        if (fragment.position() + fragment.length() <= offset)
            lastFragmentEnd = fragment.position() + fragment.length();
    }
    // Fragments do not cover block separators, and an empty block has none at all. For a block at
    // 10 with five characters, offset 15 gives the range 15 to 16; for an empty block at 10 the
    // range is 10 to 11.
    if (!inFragment) {
        format = block.charFormat();
        *startOffset = lastFragmentEnd;
        *endOffset = blockEnd;
    }

    QString result;
    // Writes the value as it is, so text that may contain special characters has to go through
    // escaped() first.
    const auto add = [&result](const char *name, const QString &value) {
        result += QLatin1String(name) + QLatin1Char(':') + value + QLatin1Char(';');
    };
    const QFont font = format.font();
    const QStringList families = font.families();
    if (!families.isEmpty() && !families.first().isEmpty())
        add("font-family", QLatin1Char('"') + escaped(families.first()) + QLatin1Char('"'));
    const qreal pointSize = font.pointSizeF();
    if (pointSize != 0)
        add("font-size", QStringLiteral("%1pt").arg(pointSize));
    // Every weight above Normal is reported as bold, Medium and DemiBold included.
    add("font-weight", font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal"));
    switch (font.style()) {
    case QFont::StyleItalic:
        add("font-style", QStringLiteral("italic"));
        break;
    case QFont::StyleOblique:
        add("font-style", QStringLiteral("oblique"));
        break;
    default:
        add("font-style", QStringLiteral("normal"));
        break;
    }
    add("text-line-through-type", font.strikeOut() ? QStringLiteral("single") : QStringLiteral("none"));

    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    // Underlining may be set on the font alone, without a style in the format; it then counts as a
    // single line.
    if (underline == QTextCharFormat::NoUnderline && font.underline())
        underline = QTextCharFormat::SingleUnderline;
    QString underlineStyle;
    switch (underline) {
    case QTextCharFormat::NoUnderline:
        break;
    case QTextCharFormat::SingleUnderline:
        underlineStyle = QStringLiteral("solid");
        break;
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DotLine:
        underlineStyle = QStringLiteral("dash");
        break;
    case QTextCharFormat::DashDotLine:
        underlineStyle = QStringLiteral("dot-dash");
        break;
    case QTextCharFormat::DashDotDotLine:
        underlineStyle = QStringLiteral("dot-dot-dash");
        break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        underlineStyle = QStringLiteral("wave");
        break;
    default:
        qWarning().noquote().nospace() << "Unknown QTextCharFormat::UnderlineStyle value " << int(underline)
                                       << " could not be translated to IAccessible2 value";
        break;
    }
    // Without an underline both entries are left out, whereas line-through above is reported as
    // "none".
    if (!underlineStyle.isEmpty()) {
        add("text-underline-style", underlineStyle);
        add("text-underline-type", QStringLiteral("single"));
    }

    if (block.textDirection() == Qt::RightToLeft)
        add("writing-mode", QStringLiteral("rl"));

    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript:
        add("text-position", QStringLiteral("sub"));
        break;
    case QTextCharFormat::AlignSuperScript:
        add("text-position", QStringLiteral("super"));
        break;
    default:
        add("text-position", QStringLiteral("baseline"));
        break;
    }

    const auto rgb = [](const QColor &color) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
    };
    const QBrush background = format.background();
    // Only a solid brush has one color to report; an unset brush, a gradient or a texture adds no
    // entry.
    if (background.style() == Qt::SolidPattern)
        add("background-color", rgb(background.color()));
    const QBrush foreground = format.foreground();
    if (foreground.style() == Qt::SolidPattern)
        add("color", rgb(foreground.color()));

    const QTextBlockFormat blockFormat = block.blockFormat();
    if (!blockFormat.hasProperty(QTextFormat::BlockAlignment)) {
        add("text-align", QStringLiteral("left"));
    } else {
        // The alignment may also carry vertical flags, which would keep the cases from matching.
        switch (blockFormat.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignLeft:
            add("text-align", QStringLiteral("left"));
            break;
        case Qt::AlignRight:
            add("text-align", QStringLiteral("right"));
            break;
        case Qt::AlignHCenter:
            add("text-align", QStringLiteral("center"));
            break;
        case Qt::AlignJustify:
            add("text-align", QStringLiteral("justify"));
            break;
        default:
            break;
        }
    }
    return result;
}

// The cursor copy edits the document itself, so nothing needs to be handed back through
// setTextCursor(). Equal offsets select nothing and remove nothing.
void AccessibleTextWidget::deleteText(int startOffset, int endOffset)
{
    QTextCursor cursor = cursorForRange(startOffset, endOffset);
    cursor.removeSelectedText();
}

void AccessibleTextWidget::insertText(int offset, const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(offset);
    cursor.insertText(text);
}

void AccessibleTextWidget::replaceText(int startOffset, int endOffset, const QString &text)
{
    QTextCursor cursor = cursorForRange(startOffset, endOffset);
    // Leaves the cursor where the removed text began, so the new text takes its place. With equal
    // offsets this is a plain insertion.
    cursor.removeSelectedText();
    cursor.insertText(text);
}

AccessiblePlainTextEdit::AccessiblePlainTextEdit(QWidget *widget)
    : AccessibleTextWidget(widget, QAccessible::EditableText)
{}

// Searches the child objects on each call and gives null if there is no control, so callers test
// the result.
WidgetTextControl *AccessiblePlainTextEdit::control() const
{
    return widget()->findChild<WidgetTextControl *>();
}

QString AccessiblePlainTextEdit::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return textDocument() ? textDocument()->toPlainText() : QString();
    return QAccessibleWidget::text(type);
}

void AccessiblePlainTextEdit::setText(QAccessible::Text type, const QString &text)
{
    if (type != QAccessible::Value) {
        QAccessibleObject::setText(type, text);
        return;
    }
    WidgetTextControl *textControl = control();
    // Without the TextEditable flag the request is dropped, so read-only text cannot be replaced
    // this way.
    if (textControl && (textControl->textInteractionFlags() & Qt::TextEditable))
        textControl->setPlainText(text);
}

QAccessible::State AccessiblePlainTextEdit::state() const
{
    QAccessible::State state = AccessibleTextWidget::state();
    const WidgetTextControl *textControl = control();
    // Read from the control's flags at each call, so a switch between editable and read-only needs
    // no notice here. A missing control counts as read-only.
    if (textControl && (textControl->textInteractionFlags() & Qt::TextEditable))
        state.editable = true;
    else
        state.readOnly = true;
    return state;
}

// The result travels as void *, so each interface must be cast to its own base class first. With
// multiple inheritance these bases lie at different addresses within the object.
void *AccessiblePlainTextEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QPoint AccessiblePlainTextEdit::scrollBarPosition() const
{
    auto area = qobject_cast<QAbstractScrollArea *>(widget());
    if (!area)
        return {};
    const QScrollBar *horizontal = area->horizontalScrollBar();
    const QScrollBar *vertical = area->verticalScrollBar();
    return QPoint(horizontal ? horizontal->sliderPosition() : 0, vertical ? vertical->sliderPosition() : 0);
}

QTextCursor AccessiblePlainTextEdit::textCursor() const
{
    const WidgetTextControl *textControl = control();
    // A null cursor has no selection and ignores moves, which lets the base class call it without
    // a control.
    return textControl ? textControl->textCursor() : QTextCursor();
}

void AccessiblePlainTextEdit::setTextCursor(const QTextCursor &cursor)
{
    QWidget *host = widget();
    // The widget's own setTextCursor() goes first and the control is the fallback. The lookup
    // comes before the call because invokeMethod() warns about a method it cannot find, and the
    // direct connection completes the call before this returns.
    if (host->metaObject()->indexOfMethod("setTextCursor(QTextCursor)") >= 0) {
        QMetaObject::invokeMethod(host, "setTextCursor", Qt::DirectConnection, Q_ARG(QTextCursor, cursor));
        return;
    }
    if (WidgetTextControl *textControl = control())
        textControl->setTextCursor(cursor);
}

QTextDocument *AccessiblePlainTextEdit::textDocument() const
{
    const WidgetTextControl *textControl = control();
    return textControl ? textControl->document() : nullptr;
}

QWidget *AccessiblePlainTextEdit::viewport() const
{
    auto area = qobject_cast<QAbstractScrollArea *>(widget());
    return area ? area->viewport() : widget();
}

void AccessiblePlainTextEdit::scrollToSubstring(int, int) {}

// The name has to match exactly. For other classes and for objects that are not widgets the result
// is null, which leaves them to Qt's other factories.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (object && object->isWidgetType() && className == QLatin1String("Utils::PlainTextEdit"))
        return new AccessiblePlainTextEdit(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace Utils
