/*
 * Turns formatting commands into edits of a text document and reads the button states back from
 * it. Both go through selectionCursor(), which builds a fresh cursor from the two stored selection
 * ends. With nothing selected, applyCharFormat() also leaves a pending format at the caret;
 * onContentsChange() lays it on text inserted there, and moving the selection elsewhere or another
 * kind of edit drops it. The same object filters the events of the document's parent, so that it
 * can carry out the paste key itself.
 */
#include "richtexteditorcontroller.h"

#include <qmlpuppetcommunication/localfiles.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace QmlComponents {

RichTextEditorController::RichTextEditorController(QObject *parent)
    : QObject(parent)
{}

QQuickTextDocument *RichTextEditorController::document() const
{
    return m_document.data();
}

void RichTextEditorController::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    // The old connection and filter go while m_document still names the old document, since its
    // parent is reached through it.
    disconnect(m_contentsConnection);
    // The text edit that holds the document.
    if (m_document && m_document->parent())
        m_document->parent()->removeEventFilter(this);
    if (document && document->parent())
        document->parent()->installEventFilter(this);
    m_document = document;
    // A pending position counts characters of the previous document and means nothing in the new
    // one.
    clearPendingFormat();
    if (document && document->textDocument()) {
        m_contentsConnection = connect(document->textDocument(), &QTextDocument::contentsChange, this,
                                       &RichTextEditorController::onContentsChange);
    }
    emit documentChanged();
    emit formatChanged();
}

// Qt reads pasted markup on this thread as it reads a text's, where tables
// nested deep, long lists and many changes of format, copied from another
// program, would hold it for minutes: it is pasted as the program shows
// such markup.
bool RichTextEditorController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_document || watched != m_document->parent()
        || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) || watched->property("readOnly").toBool()) {
        return QObject::eventFilter(watched, event);
    }
    const QMimeData *pasted = QGuiApplication::clipboard()->mimeData();
    QTextDocument *document = m_document->textDocument();
    // Returning true swallows the key, so the text edit doesn't paste by itself either.
    if (!pasted || !document)
        return true;
    const int start = watched->property("selectionStart").toInt();
    const int end = watched->property("selectionEnd").toInt();
    QTextCursor cursor(document);
    // characterCount() includes the closing paragraph separator: "abc" counts 4, so the last valid
    // position is 3. The anchor stays at this end, which makes the insertion replace the selected
    // text.
    cursor.setPosition(std::clamp(start, 0, document->characterCount() - 1));
    cursor.setPosition(std::clamp(end, 0, document->characterCount() - 1), QTextCursor::KeepAnchor);
    if (pasted->hasHtml())
        cursor.insertHtml(QmlPuppetCommunication::textAsShown(pasted->html()));
    else if (pasted->hasText())
        cursor.insertText(pasted->text());
    watched->setProperty("cursorPosition", cursor.position());
    return true;
}

// Shared by both selection setters. A negative position becomes 0; there is no upper limit here,
// because selectionCursor() clamps to the text when it is used. Returns false, with no signal,
// when nothing changed.
bool RichTextEditorController::setSelectionValue(int &field, int position)
{
    position = std::max(0, position);
    if (position == field)
        return false;
    field = position;
    // Typing has already moved the pending position on: pending at 5, one character typed, now 6.
    // A caret then reported at 6 keeps the format, while one put at 2 drops it.
    if (m_pendingPosition != -1 && m_pendingPosition != position)
        clearPendingFormat();
    emit selectionChanged();
    emit formatChanged();
    return true;
}

void RichTextEditorController::setSelectionStart(int position)
{
    setSelectionValue(m_selectionStart, position);
}

void RichTextEditorController::setSelectionEnd(int position)
{
    setSelectionValue(m_selectionEnd, position);
}

// Gives a null cursor when there is no document, which the callers test for. The cursor's position
// is the selection's end, and that is where formats and lists are read when a selection is mixed.
QTextCursor RichTextEditorController::selectionCursor() const
{
    if (!m_document || !m_document->textDocument())
        return {};
    QTextDocument *document = m_document->textDocument();
    const int last = std::max(0, document->characterCount() - 1);
    QTextCursor cursor(document);
    cursor.setPosition(std::clamp(m_selectionStart, 0, last));
    cursor.setPosition(std::clamp(m_selectionEnd, 0, last), QTextCursor::KeepAnchor);
    return cursor;
}

QTextCharFormat RichTextEditorController::effectiveCharFormat() const
{
    const QTextCursor cursor = selectionCursor();
    if (cursor.isNull())
        return {};
    QTextCharFormat format = cursor.charFormat();
    // Shows a waiting format as already on, though no character carries it yet. It counts just for
    // a bare caret at the pending place.
    if (m_pendingPosition != -1 && m_selectionStart == m_pendingPosition && m_selectionEnd == m_pendingPosition)
        format.merge(m_pendingFormat);
    return format;
}

bool RichTextEditorController::bold() const
{
    const QTextCharFormat format = effectiveCharFormat();
    // Text with no weight of its own counts as 400. A weight of 600 reads as not bold, 700 as
    // bold.
    const int weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : 400;
    return weight >= 700;
}

bool RichTextEditorController::italic() const
{
    return effectiveCharFormat().fontItalic();
}

bool RichTextEditorController::underline() const
{
    return effectiveCharFormat().fontUnderline();
}

bool RichTextEditorController::strikeThrough() const
{
    return effectiveCharFormat().fontStrikeOut();
}

bool RichTextEditorController::link() const
{
    const QTextCursor cursor = selectionCursor();
    return !cursor.isNull() && cursor.charFormat().isAnchor();
}

int RichTextEditorController::alignment() const
{
    const QTextCursor cursor = selectionCursor();
    const int alignment = cursor.isNull() ? 0 : int(cursor.blockFormat().alignment());
    // Never gives 0, so QML has an alignment to show even without a document.
    return alignment == 0 ? int(Qt::AlignLeft) : alignment;
}

bool RichTextEditorController::inList(QTextListFormat::Style style) const
{
    const QTextCursor cursor = selectionCursor();
    if (cursor.isNull())
        return false;
    const QTextList *list = cursor.currentList();
    return list && list->format().style() == style;
}

bool RichTextEditorController::bulletList() const
{
    return inList(QTextListFormat::ListDisc);
}

bool RichTextEditorController::numberedList() const
{
    return inList(QTextListFormat::ListDecimal);
}

void RichTextEditorController::toggleBold()
{
    QTextCharFormat format;
    // The format holds the one toggled property, so merging it leaves the text's other formatting
    // as it is.
    format.setFontWeight(bold() ? QFont::Normal : QFont::Bold);
    applyCharFormat(format);
}

void RichTextEditorController::toggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!italic());
    applyCharFormat(format);
}

void RichTextEditorController::toggleUnderline()
{
    QTextCharFormat format;
    format.setUnderlineStyle(underline() ? QTextCharFormat::NoUnderline : QTextCharFormat::SingleUnderline);
    applyCharFormat(format);
}

void RichTextEditorController::toggleStrikeThrough()
{
    QTextCharFormat format;
    format.setFontStrikeOut(!strikeThrough());
    applyCharFormat(format);
}

// A selection is formatted at once. A bare caret formats the word around it and also leaves the
// format waiting for typed text.
void RichTextEditorController::applyCharFormat(const QTextCharFormat &format)
{
    if (!m_document)
        return;
    QTextCursor cursor = selectionCursor();
    if (cursor.isNull())
        return;
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(format);
        clearPendingFormat();
        emit formatChanged();
        return;
    }

    const int caret = cursor.position();
    cursor.select(QTextCursor::WordUnderCursor);
    // The caret must be strictly inside the word. In "hello", at 0 to 5, caret 2 formats the whole
    // word, while carets 0 and 5 go back to an empty selection.
    if (!(caret > cursor.selectionStart() && caret < cursor.selectionEnd()))
        cursor.setPosition(caret);
    cursor.mergeCharFormat(format);

    // At a word's edge nothing changes yet; the format waits for typing.
    if (m_selectionStart != m_pendingPosition)
        m_pendingFormat = QTextCharFormat();
    m_pendingFormat.merge(format);
    m_pendingPosition = m_selectionStart;
    emit formatChanged();
}

void RichTextEditorController::clearPendingFormat()
{
    m_pendingPosition = -1;
    m_pendingFormat = QTextCharFormat();
}

void RichTextEditorController::onContentsChange(int position, int removed, int added)
{
    if (m_applying || m_pendingPosition == -1)
        return;
    // Plain insertion at the waiting caret is the one edit that takes the format. Deleting,
    // replacing or editing elsewhere falls through and drops it.
    if (removed == 0 && added > 0 && position == m_pendingPosition) {
        QTextCursor cursor(m_document->textDocument());
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        // While set, a contents change reported for this formatting isn't mistaken for another
        // edit, which would drop the pending format.
        m_applying = true;
        cursor.mergeCharFormat(m_pendingFormat);
        // Moves on with the caret, so the next typed character takes the format too.
        m_pendingPosition += added;
        m_applying = false;
        return;
    }
    clearPendingFormat();
}

void RichTextEditorController::setAlignment(int alignment)
{
    QTextCursor cursor = selectionCursor();
    if (cursor.isNull())
        return;
    QTextBlockFormat format;
    format.setAlignment(Qt::Alignment(alignment));
    // Aligns the paragraphs the selection touches, or the caret's own when nothing is selected.
    cursor.mergeBlockFormat(format);
    emit formatChanged();
}

void RichTextEditorController::toggleBulletList()
{
    toggleList(QTextListFormat::ListDisc);
}

void RichTextEditorController::toggleNumberedList()
{
    toggleList(QTextListFormat::ListDecimal);
}

void RichTextEditorController::toggleList(QTextListFormat::Style style)
{
    QTextCursor cursor = selectionCursor();
    if (cursor.isNull())
        return;
    // The edit block makes the change a single undo step.
    cursor.beginEditBlock();
    const QTextList *list = cursor.currentList();
    if (list && list->format().style() == style) {
        QTextBlockFormat format = cursor.blockFormat();
        format.setIndent(0);
        // An object index of -1 takes the paragraph out of its list; the indent is reset with it.
        format.setObjectIndex(-1);
        cursor.setBlockFormat(format);
    } else {
        // Also reached from a list of the other style, so a bulleted paragraph becomes numbered in
        // one call.
        cursor.createList(style);
    }
    cursor.endEditBlock();
    emit formatChanged();
}

void RichTextEditorController::setLink(const QString &url, const QString &text)
{
    if (url.isEmpty())
        return;
    QTextCursor cursor = selectionCursor();
    if (cursor.isNull())
        return;
    cursor.beginEditBlock();
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(url);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    format.setForeground(QBrush(QColor(QStringLiteral("#3B82F6"))));
    // Selected text stays and becomes the link, and the text argument is then unused. With a bare
    // caret the text is inserted, or the address itself when no text is given.
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    else
        cursor.insertText(text.isEmpty() ? url : text, format);
    cursor.endEditBlock();
    emit formatChanged();
}

void RichTextEditorController::removeLink()
{
    QTextCursor cursor = selectionCursor();
    if (cursor.isNull())
        return;
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    QTextCharFormat format;
    format.setAnchor(false);
    format.setAnchorHref(QString());
    format.setUnderlineStyle(QTextCharFormat::NoUnderline);
    format.setForeground(QBrush());
    cursor.mergeCharFormat(format);
    emit formatChanged();
}

} // namespace QmlComponents
