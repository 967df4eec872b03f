// Event processing, input methods and the standard context menu of the
// text control.

#include "widgettextcontrol_p.h"

#include "unicodecontrolcharactermenu.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QGraphicsSceneEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QToolTip>
#include <QTransform>
#include <QWidget>

#include <algorithm>

namespace Utils {

namespace {

// The first argument of translate is the context under which the texts are looked up; it has to
// equal the context in the translation catalogues, or the source text comes back untranslated.
QString translated(const char *text)
{
    return QCoreApplication::translate("Zel::Utils", text);
}

// The line of the cursor's block at the cursor, laid out first.
QTextLine lineAt(const QTextCursor &cursor, const WidgetTextControl *control)
{
    const QTextBlock block = cursor.block();
    control->blockBoundingRect(block); // lays the block out
    const QTextLayout *layout = block.layout();
    // The default QTextLine is invalid, so callers check isValid() before they use line numbers or
    // coordinates.
    if (!layout)
        return {};
    // Layout positions count from the start of the block, not of the document, hence
    // positionInBlock().
    return layout->lineForTextPosition(cursor.positionInBlock());
}

// Ties a platform key binding to a cursor movement; the mode tells whether the anchor stays behind
// and so extends a selection.
struct MoveKey
{
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation operation;
    QTextCursor::MoveMode mode;
};

// Searched from the top, and the first binding that matches wins, so order matters if a platform
// gives two of these the same keys.
const MoveKey MoveKeys[] = {
    {QKeySequence::MoveToNextChar, QTextCursor::Right, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousChar, QTextCursor::Left, QTextCursor::MoveAnchor},
    {QKeySequence::SelectNextChar, QTextCursor::Right, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousChar, QTextCursor::Left, QTextCursor::KeepAnchor},
    {QKeySequence::SelectNextWord, QTextCursor::WordRight, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousWord, QTextCursor::WordLeft, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfDocument, QTextCursor::Start, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfDocument, QTextCursor::End, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousLine, QTextCursor::Up, QTextCursor::KeepAnchor},
    {QKeySequence::SelectNextLine, QTextCursor::Down, QTextCursor::KeepAnchor},
    {QKeySequence::MoveToNextWord, QTextCursor::WordRight, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToNextLine, QTextCursor::Down, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousLine, QTextCursor::Up, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfDocument, QTextCursor::End, QTextCursor::MoveAnchor},
};

// Rounds to whole pixels before mapping, so widget mouse and drag positions are treated alike:
// (10.6, 4.2) becomes (11, 4) and only then goes through the transform. Graphics scene positions
// are mapped unrounded by their own cases.
QPointF mapped(const QTransform &transform, const QPointF &position)
{
    return transform.map(QPointF(position.toPoint()));
}

} // namespace

// Turns widget events and graphics scene events into the same handler calls, with positions
// already in document coordinates and global positions as whole points. Handlers therefore need
// not know which kind of host sent the event. Event types without a case are left untouched.
void WidgetTextControl::processEvent(QEvent *event, const QTransform &transform, QWidget *contextWidget)
{
    // Ignoring the event explicitly lets the host or its parent handle it.
    if (d->interactionFlags == Qt::NoTextInteraction) {
        event->ignore();
        return;
    }

    // Kept for the handlers, which need a widget as drag source, as tooltip owner and to recognise
    // drops that come from this same widget.
    d->contextWidget = contextWidget;
    if (!d->contextWidget) {
        // A scene host may pass no widget, but these scene events know the one they came from. The
        // cast is valid just for the listed types, which all derive from QGraphicsSceneEvent.
        switch (event->type()) {
        case QEvent::GraphicsSceneMousePress:
        case QEvent::GraphicsSceneMouseRelease:
        case QEvent::GraphicsSceneMouseDoubleClick:
        case QEvent::GraphicsSceneContextMenu:
        case QEvent::GraphicsSceneHoverEnter:
        case QEvent::GraphicsSceneHoverMove:
        case QEvent::GraphicsSceneHoverLeave:
        case QEvent::GraphicsSceneHelp:
        case QEvent::GraphicsSceneDragEnter:
        case QEvent::GraphicsSceneDragMove:
        case QEvent::GraphicsSceneDragLeave:
        case QEvent::GraphicsSceneDrop:
            d->contextWidget = static_cast<QGraphicsSceneEvent *>(event)->widget();
            break;
        default:
            break;
        }
    }

    switch (event->type()) {
    case QEvent::KeyPress:
        d->keyPressEvent(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto mouse = static_cast<QMouseEvent *>(event);
        const QPointF position = mapped(transform, mouse->position());
        const QPoint global = mouse->globalPosition().toPoint();
        if (event->type() == QEvent::MouseButtonPress)
            d->mousePressEvent(event, mouse->button(), position, mouse->modifiers(), mouse->buttons(), global);
        else if (event->type() == QEvent::MouseMove)
            d->mouseMoveEvent(event, mouse->button(), position, mouse->modifiers(), mouse->buttons(), global);
        else if (event->type() == QEvent::MouseButtonRelease)
            d->mouseReleaseEvent(event, mouse->button(), position, mouse->modifiers(), mouse->buttons(), global);
        else
            d->mouseDoubleClickEvent(event, mouse->button(), position, mouse->modifiers(), mouse->buttons(),
                                     global);
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        d->focusEvent(static_cast<QFocusEvent *>(event));
        break;
    // Accepting the override makes Qt deliver the keys as an ordinary key press instead of
    // triggering an application shortcut with the same keys. A control that is not editable leaves
    // them to the application.
    case QEvent::ShortcutOverride:
        if (d->editable() && InputControl::isCommonTextEditShortcut(static_cast<QKeyEvent *>(event)))
            event->accept();
        break;
    // The handler decides whether the data can be inserted; the proposed action is accepted only
    // on its yes.
    case QEvent::DragEnter: {
        auto drag = static_cast<QDragEnterEvent *>(event);
        if (d->dragEnterEvent(event, drag->mimeData()))
            drag->acceptProposedAction();
        break;
    }
    case QEvent::DragMove: {
        auto drag = static_cast<QDragMoveEvent *>(event);
        if (d->dragMoveEvent(event, drag->mimeData(), mapped(transform, drag->position())))
            drag->acceptProposedAction();
        break;
    }
    case QEvent::DragLeave:
        d->dragLeaveEvent();
        break;
    case QEvent::Drop: {
        auto drop = static_cast<QDropEvent *>(event);
        if (d->dropEvent(drop->mimeData(), mapped(transform, drop->position()), drop->dropAction(), drop->source()))
            drop->acceptProposedAction();
        break;
    }
    case QEvent::ContextMenu: {
        auto menu = static_cast<QContextMenuEvent *>(event);
        d->contextMenuEvent(menu->globalPos(), transform.map(QPointF(menu->pos())), contextWidget);
        break;
    }
    case QEvent::InputMethod:
        d->inputMethodEvent(static_cast<QInputMethodEvent *>(event));
        break;
    case QEvent::ToolTip: {
        auto help = static_cast<QHelpEvent *>(event);
        d->toolTipEvent(help, transform.map(QPointF(help->pos())));
        break;
    }
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMouseRelease:
    case QEvent::GraphicsSceneMouseDoubleClick: {
        auto mouse = static_cast<QGraphicsSceneMouseEvent *>(event);
        const QPointF position = transform.map(mouse->pos());
        const QPoint global = mouse->screenPos();
        if (event->type() == QEvent::GraphicsSceneMousePress)
            d->mousePressEvent(event, mouse->button(), position, mouse->modifiers(), mouse->buttons(), global);
        else if (event->type() == QEvent::GraphicsSceneMouseMove)
            d->mouseMoveEvent(event, mouse->button(), position, mouse->modifiers(), mouse->buttons(), global);
        else if (event->type() == QEvent::GraphicsSceneMouseRelease)
            d->mouseReleaseEvent(event, mouse->button(), position, mouse->modifiers(), mouse->buttons(), global);
        else
            d->mouseDoubleClickEvent(event, mouse->button(), position, mouse->modifiers(), mouse->buttons(),
                                     global);
        break;
    }
    // Hovering is passed on as a move with no buttons, so mouseMoveEvent updates link and marker
    // hovering and does not extend a selection.
    case QEvent::GraphicsSceneHoverMove: {
        auto hover = static_cast<QGraphicsSceneHoverEvent *>(event);
        d->mouseMoveEvent(event, Qt::NoButton, transform.map(hover->pos()), hover->modifiers(), Qt::NoButton,
                          hover->screenPos());
        break;
    }
    case QEvent::GraphicsSceneContextMenu: {
        auto menu = static_cast<QGraphicsSceneContextMenuEvent *>(event);
        d->contextMenuEvent(menu->screenPos(), transform.map(menu->pos()), contextWidget);
        break;
    }
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragMove: {
        auto drag = static_cast<QGraphicsSceneDragDropEvent *>(event);
        // Entering needs no position; moving does, because it places the drop cursor.
        const bool accepted = event->type() == QEvent::GraphicsSceneDragEnter
                                  ? d->dragEnterEvent(event, drag->mimeData())
                                  : d->dragMoveEvent(event, drag->mimeData(), transform.map(drag->pos()));
        if (accepted)
            drag->acceptProposedAction();
        break;
    }
    case QEvent::GraphicsSceneDragLeave:
        d->dragLeaveEvent();
        break;
    case QEvent::GraphicsSceneDrop: {
        auto drop = static_cast<QGraphicsSceneDragDropEvent *>(event);
        if (d->dropEvent(drop->mimeData(), transform.map(drop->pos()), drop->dropAction(), drop->source()))
            drop->accept();
        break;
    }
    default:
        break;
    }
}

// Returns true when the key was one of the movement keys and has been used, false when
// keyPressEvent should go on with it. Moves the cursor, emits the position signals and repaints
// the selection; keyPressEvent does the rest through its accept step.
bool WidgetTextControlPrivate::cursorMoveKeyEvent(QKeyEvent *event)
{
    // A null cursor belongs to no document and cannot be moved.
    if (cursor.isNull())
        return false;
    const MoveKey *found = nullptr;
    for (const MoveKey &moveKey : MoveKeys) {
        if (event->matches(moveKey.key)) {
            found = &moveKey;
            break;
        }
    }
    if (!found)
        return false;

    QTextCursor::MoveOperation operation = found->operation;
    const QTextCursor::MoveMode mode = found->mode;
    // There is no line above the first one, so an upward selection would stay where it is. It goes
    // to the document start instead: with the cursor at 6 in the first line, the selection extends
    // to 0. Only the first line of the first block qualifies, which is why the layout is asked for
    // the line number.
    if (found->key == QKeySequence::SelectPreviousLine) {
        const QTextLine line = lineAt(cursor, q);
        if (!cursor.block().previous().isValid() && line.isValid() && line.lineNumber() == 0)
            operation = QTextCursor::Start;
    } else if (found->key == QKeySequence::SelectNextLine) {
        // The mirror case: in the last line of the last block the selection extends to the
        // document end. Line numbers start at 0, so in a block of three lines the last is number
        // 2.
        const QTextLine line = lineAt(cursor, q);
        if (!cursor.block().next().isValid() && line.isValid()
            && line.lineNumber() == cursor.block().layout()->lineCount() - 1) {
            operation = QTextCursor::End;
        }
    }

    // Copied before the move, since both the repaint and the test for an unused arrow key compare
    // with the earlier selection.
    const QTextCursor oldSelection = cursor;
    const int oldPosition = cursor.position();
    // Left and right should follow what is seen on screen, also in right-to-left text. The
    // cursor's own setting is put back right after the move, so other users of the cursor do not
    // inherit it.
    const bool visualNavigation = cursor.visualNavigation();
    cursor.setVisualNavigation(true);
    const bool moved = cursor.movePosition(operation, mode);
    cursor.setVisualNavigation(visualNavigation);
    q->ensureCursorVisible();

    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    // The position can stay the same although the move counts as done, so the position signal has
    // a test of its own.
    if (moved) {
        if (cursor.position() != oldPosition)
            emit q->cursorPositionChanged();
        emit q->microFocusChanged();
    } else if (arrow && ignoreUnusedNavigationEvents && oldSelection.anchor() == cursor.anchor()) {
        // Nothing moved and the anchor is where it was, so the key had no effect here and a host
        // that asked for it may use it, for example to move focus.
        return false;
    }
    updateSelectionState(mode == QTextCursor::KeepAnchor);
    repaintOldAndNewSelection(oldSelection);
    return true;
}

// Tries the actions in a fixed order: select all and copy, cursor movement, link activation, and
// then, for editable text only, the editing keys, with plain typing as the last resort. Each early
// return has to settle whether the event is accepted, because the shared ending is reached only by
// the editing branches.
void WidgetTextControlPrivate::keyPressEvent(QKeyEvent *event)
{
    // Select all and copy come before the check for editable text, so they also work in read-only
    // text.
    if (event == QKeySequence::SelectAll) {
        event->accept();
        q->selectAll();
        selectionToClipboard();
        return;
    }
    if (event == QKeySequence::Copy) {
        event->accept();
        q->copy();
        return;
    }

    // Common ending of a handled key: publishes the selection, shows the cursor at once, scrolls
    // to it and refreshes the current character format, which may differ at the new position.
    const auto accept = [this, event] {
        selectionToClipboard();
        event->accept();
        cursorOn = true;
        q->ensureCursorVisible();
        updateCurrentCharFormat();
    };

    // The flag is tested first, so without keyboard selection the movement keys are not consumed
    // here and the cursor stays put.
    if ((interactionFlags & Qt::TextSelectableByKeyboard) && cursorMoveKeyEvent(event)) {
        accept();
        return;
    }

    // Has to come before the editing keys: where both flags are set, Return on a selection
    // activates the link instead of replacing the selected text. The empty string means that no
    // link address is supplied by the caller.
    if ((interactionFlags & Qt::LinksAccessibleByKeyboard)
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cursor.hasSelection()) {
        event->accept();
        activateLinkUnderCursor(QString());
        return;
    }

    // Everything below changes the document.
    if (!editable()) {
        event->ignore();
        return;
    }

    // These keys set the writing direction of the paragraph. Merging a format that holds just the
    // direction leaves margins, indent and the other block properties as they are.
    if (event->key() == Qt::Key_Direction_L || event->key() == Qt::Key_Direction_R) {
        QTextBlockFormat format;
        format.setLayoutDirection(event->key() == Qt::Key_Direction_L ? Qt::LeftToRight : Qt::RightToLeft);
        cursor.mergeBlockFormat(format);
        accept();
        return;
    }

    // Requested before the edit, while the cursor still describes the selection that is on screen.
    repaintSelection();

    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift and the group switch do not change what Backspace means. With another modifier, such
    // as Ctrl, the key passes on to the bindings below, where it can delete a whole word.
    if (event->key() == Qt::Key_Backspace && !(modifiers & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier))) {
        const QTextBlockFormat blockFormat = cursor.blockFormat();
        QTextList *list = cursor.currentList();
        // At the start of a list item, Backspace first takes the block out of the list and keeps
        // its text. Only a later press, when the block is in no list, can lower the indent or join
        // it to the block before.
        if (list && cursor.atBlockStart() && !cursor.hasSelection()) {
            list->remove(cursor.block());
        } else if (cursor.atBlockStart() && blockFormat.indent() > 0) {
            // Lowers the indent by one step per press, so a block with indent 2 needs two presses
            // before a third one reaches the previous block.
            QTextBlockFormat lowered = blockFormat;
            lowered.setIndent(blockFormat.indent() - 1);
            cursor.setBlockFormat(lowered);
        } else {
            // The deletion runs on a copy; the document adjusts all its cursors after an edit, so
            // the control's own cursor follows. If there is a selection, deletePreviousChar
            // removes that instead of one character.
            QTextCursor localCursor = cursor;
            localCursor.deletePreviousChar();
        }
    } else if (event == QKeySequence::InsertParagraphSeparator) {
        insertParagraphSeparator();
        event->accept();
    } else if (event == QKeySequence::InsertLineSeparator) {
        // A line separator breaks the line within the same block, so the paragraph format, list
        // item and block count stay as they are.
        cursor.insertText(QString(QChar::LineSeparator));
        event->accept();
    } else if (event == QKeySequence::Undo) {
        q->undo();
    } else if (event == QKeySequence::Redo) {
        q->redo();
    } else if (event == QKeySequence::Cut) {
        q->cut();
    } else if (event == QKeySequence::Paste) {
        QClipboard::Mode mode = QClipboard::Clipboard;
        // On platforms with a separate mouse selection, Ctrl+Shift+Insert pastes from it; the
        // other paste keys use the ordinary clipboard. The modifiers must match exactly.
        if (QGuiApplication::clipboard()->supportsSelection()
            && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_Insert) {
            mode = QClipboard::Selection;
        }
        q->paste(mode);
    } else if (event == QKeySequence::Delete) {
        QTextCursor localCursor = cursor;
        localCursor.deleteChar();
    } else if (event == QKeySequence::Backspace) {
        QTextCursor localCursor = cursor;
        localCursor.deletePreviousChar();
    } else if (event == QKeySequence::DeleteEndOfWord) {
        // An existing selection is removed as it is; without one, the stretch up to the next word
        // is selected first and then removed.
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (event == QKeySequence::DeleteStartOfWord) {
        // Same as above in the other direction, from the cursor back to the previous word start.
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (event == QKeySequence::DeleteEndOfLine) {
        const QTextBlock block = cursor.block();
        if (cursor.position() + 2 == block.position() + block.length())
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        else
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        // Keys that are no text input, such as function keys, are ignored here, so the host can
        // still use them.
        if (!q->isAcceptableInput(event)) {
            event->ignore();
            return;
        }
        const QString text = event->text();
        // At the end of a block the character after the cursor is the paragraph separator, and
        // deleting it would join the next block. A selection needs no extra deletion, because
        // insertText replaces it.
        if (overwriteMode && !cursor.hasSelection() && !cursor.atBlockEnd())
            cursor.deleteChar();
        cursor.insertText(text);
        updateSelectionState(false);
    }
    accept();
}

// Starts a new block that takes over the formats of the present one, apart from properties that
// should not repeat. In an empty block with formatting, it resets that formatting instead of
// adding a block.
void WidgetTextControlPrivate::insertParagraphSeparator()
{
    QTextBlockFormat blockFormat = cursor.blockFormat();
    QTextCharFormat charFormat = cursor.charFormat();
    // Otherwise a block after a horizontal rule would draw a rule of its own.
    blockFormat.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    // Text after a heading is ordinary text, so both the heading level and the heading's character
    // format are dropped.
    if (blockFormat.hasProperty(QTextFormat::HeadingLevel)) {
        blockFormat.clearProperty(QTextFormat::HeadingLevel);
        charFormat = QTextCharFormat();
    }
    // The present item loses its bottom margin, since another item follows it directly.
    // blockFormat was copied earlier, so the new item still gets that margin. A new item after a
    // ticked one starts unticked.
    if (cursor.currentList()) {
        QTextBlockFormat current = cursor.blockFormat();
        current.clearProperty(QTextFormat::BlockBottomMargin);
        cursor.setBlockFormat(current);
        if (blockFormat.marker() == QTextBlockFormat::MarkerType::Checked)
            blockFormat.setMarker(QTextBlockFormat::MarkerType::Unchecked);
    }

    // An empty item or quote ends on Return; the next Return starts a paragraph.
    if (cursor.block().text().isEmpty()
        && !cursor.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
        && !cursor.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage)) {
        // Has to be read before the reset below. Example: in an empty indented block the format
        // differs from the default, so the first Return only clears the indent; at the second
        // Return the format is already the default, and a block is inserted. Rules and code blocks
        // are excluded above, as an empty one there is not a sign of leaving the format.
        const bool wasEmpty = cursor.blockFormat() == QTextBlockFormat();
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setCharFormat(QTextCharFormat());
        if (wasEmpty)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        return;
    }
    cursor.insertBlock(blockFormat, charFormat);
}

// Composition text lives in the layout of the cursor's block and is not part of the document until
// it is committed, so this asks the layout and not the document.
bool WidgetTextControlPrivate::isPreediting() const
{
    const QTextLayout *layout = cursor.block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

// Ends a composition, so that the cursor can then be moved without leaving composition text behind
// in its old block. Does nothing if none is in progress.
void WidgetTextControlPrivate::commitPreedit()
{
    if (!isPreediting())
        return;
    // The input method may answer by sending its commit back to the control, which clears the
    // composition text; hence the second test before clearing it by hand.
    QGuiApplication::inputMethod()->commit();
    if (!isPreediting())
        return;
    // Clearing inside an edit block makes the document lay the block out again at the end.
    // Position -1 with an empty string removes the composition area, and the formats go with it
    // because their ranges covered that text.
    cursor.beginEditBlock();
    preeditCursor = 0;
    QTextBlock block = cursor.block();
    block.layout()->setPreeditArea(-1, QString());
    block.layout()->clearFormats();
    cursor.endEditBlock();
}

// Offers a mouse event to the input method while text is being composed. Returns true when the
// point lies within the composition text, and accepts the event then.
bool WidgetTextControlPrivate::sendMouseEventToInputContext(QEvent *event, QEvent::Type type,
                                                            Qt::MouseButton, const QPointF &position)
{
    if (!isPreediting())
        return false;
    const QTextLayout *layout = cursor.block().layout();
    // The composition text begins at the cursor, so the distance from there is the offset inside
    // it. For 4 composed characters the offsets 0 to 4 count as inside, 4 being the place after
    // the last one.
    const int offset = q->hitTest(position, Qt::FuzzyHit) - cursor.position();
    if (offset < 0 || offset > layout->preeditAreaText().size())
        return false;
    // Only the release counts as a click; presses, moves and double clicks on the composition text
    // are swallowed without telling the input method.
    if (type == QEvent::MouseButtonRelease)
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, offset);
    event->setAccepted(true);
    return true;
}

// Starts a mouse gesture: records link, marker and press point for the later steps, then selects a
// block, extends a selection, prepares a drag or places the cursor. The order of these cases
// decides which of them gets the press.
void WidgetTextControlPrivate::mousePressEvent(QEvent *event, Qt::MouseButton button, const QPointF &position,
                                               Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons,
                                               const QPoint &)
{
    // Set before any early return, since later moves measure the drag distance and the composition
    // hit from this point.
    mousePressPos = position.toPoint();
    mightStartDrag = false;

    if (sendMouseEventToInputContext(event, QEvent::MouseButtonPress, button, position))
        return;

    if (interactionFlags & Qt::LinksAccessibleByMouse) {
        anchorOnMousePress = q->anchorAt(position);
        // A selection that only marked the focused link disappears at a mouse press; it is
        // repainted before it is cleared, while its area is still known.
        if (cursorIsFocusIndicator) {
            cursorIsFocusIndicator = false;
            repaintSelection();
            cursor.clearSelection();
        }
    }
    // Passes if the left button caused the event or is being held.
    if (!(button & Qt::LeftButton) && !(buttons & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    if (!(interactionFlags & (Qt::TextSelectableByMouse | Qt::TextEditable))) {
        event->ignore();
        return;
    }

    const QTextBlock markerBlock = q->blockWithMarkerAt(position);
    // Hosts typically change the pointer shape on this signal, so it is sent only when the pointer
    // goes onto a marker or off it.
    const bool validityChanged = markerBlock.isValid() != blockWithMarkerUnderMouse.isValid();
    blockWithMarkerUnderMouse = markerBlock;
    if (validityChanged)
        emit q->blockMarkerHovered(blockWithMarkerUnderMouse);

    cursorIsFocusIndicator = false;
    // The position and selection before the press, for the signals and the repaint at the end.
    const QTextCursor oldSelection = cursor;
    const int oldPosition = cursor.position();
    mousePressed = interactionFlags & Qt::TextSelectableByMouse;
    // Must precede the hit test below, because committing puts the composed text into the document
    // and shifts the positions after it.
    commitPreedit();

    // The timer runs since the last double click. A third press counts only if it is near that
    // click, measured as horizontal plus vertical distance, so a quick click elsewhere just places
    // the cursor.
    if (tripleClickTimer.isActive()
        && (position - tripleClickPoint).toPoint().manhattanLength() < QApplication::startDragDistance()) {
        // Selects the whole block with its separator: for a block of 5 characters that starts at
        // 10, the selection runs from 10 to 15 and then to 16. In the last block there is no
        // following position, and it stops at the end of the text.
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        selectedBlockOnTripleClick = cursor;
        // With the link and the marker forgotten, the release after this press neither matches a
        // pressed link nor toggles a marker.
        anchorOnMousePress.clear();
        blockWithMarkerUnderMouse = QTextBlock();
        emit q->blockMarkerHovered(blockWithMarkerUnderMouse);
        tripleClickTimer.stop();
    } else {
        const int hit = q->hitTest(position, Qt::FuzzyHit);
        if (hit == -1) {
            event->ignore();
            return;
        }
        // Shift must be the only modifier. The selection then grows by block, word or character,
        // in that precedence.
        if (modifiers == Qt::ShiftModifier && (interactionFlags & Qt::TextSelectableByMouse)) {
            // In word mode a selection can begin without a double click, so the word at the cursor
            // becomes the starting word.
            if (wordSelectionEnabled && selectedWordOnDoubleClick.isNull()) {
                selectedWordOnDoubleClick = cursor;
                selectedWordOnDoubleClick.select(QTextCursor::WordUnderCursor);
            }
            if (!selectedBlockOnTripleClick.isNull())
                extendBlockwiseSelection(hit);
            else if (!selectedWordOnDoubleClick.isNull())
                extendWordwiseSelection(hit, position.x());
            else if (!wordSelectionEnabled)
                setCursorPosition(hit, QTextCursor::KeepAnchor);
        } else {
            // A press on selected text may begin a drag. The fuzzy hit gives the nearest position
            // even for a point beside the text, so an exact hit is required as well.
            if (dragEnabled && cursor.hasSelection() && !cursorIsFocusIndicator
                && hit >= cursor.selectionStart() && hit <= cursor.selectionEnd()
                && q->hitTest(position, Qt::ExactHit) != -1) {
                // Leaves cursor and selection as they are; the move or the release decides whether
                // this was a drag or a click.
                mightStartDrag = true;
                return;
            }
            setCursorPosition(hit);
        }
    }

    if (editable()) {
        q->ensureCursorVisible();
        if (cursor.position() != oldPosition)
            emit q->cursorPositionChanged();
        updateCurrentCharFormat();
        updateSelectionState(false);
    } else {
        // Without an editable cursor the character format need not be refreshed, but the input
        // method still has to learn of the new position.
        if (cursor.position() != oldPosition) {
            emit q->cursorPositionChanged();
            emit q->microFocusChanged();
        }
        updateSelectionState(false);
    }
    repaintOldAndNewSelection(oldSelection);
    // Read at the release to tell a click on a link that was already selected from a drag that
    // selected text.
    hadSelectionOnMousePress = cursor.hasSelection();
}

// Updates link hovering, then either extends the selection or starts a drag while the left button
// is down, or updates marker hovering while it is not.
void WidgetTextControlPrivate::mouseMoveEvent(QEvent *event, Qt::MouseButton button, const QPointF &position,
                                              Qt::KeyboardModifiers, Qt::MouseButtons buttons, const QPoint &)
{
    if (interactionFlags & Qt::LinksAccessibleByMouse) {
        const QString anchor = q->anchorAt(position);
        // Compared with the last link, so moving along one link gives a single signal.
        if (anchor != highlightedAnchor) {
            highlightedAnchor = anchor;
            emit q->linkHovered(anchor);
        }
    }

    if (buttons & Qt::LeftButton) {
        // A held button without any gesture begun here belongs to something else, for example a
        // press that started outside the text.
        if (!(mousePressed || editable() || mightStartDrag || !selectedWordOnDoubleClick.isNull()
              || !selectedBlockOnTripleClick.isNull())) {
            return;
        }
        const QTextCursor oldSelection = cursor;
        const int oldPosition = cursor.position();

        if (mightStartDrag) {
            // Small movements of the hand do not start a drag: from (100, 50) to (104, 53) is 4 +
            // 3 = 7, which is too short when the platform's distance is 10. The distance must be
            // exceeded, not just reached. Either way, no selection is extended.
            if ((position.toPoint() - mousePressPos).manhattanLength() > QApplication::startDragDistance())
                startDrag();
            return;
        }

        int hit = q->hitTest(position, Qt::FuzzyHit);
        if (isPreediting()) {
            // Movement within a single hit position leaves the composition alone. As soon as it
            // reaches another position, the composition is committed. That changes the text, so
            // both hits are computed again, and the cursor goes to the press point to serve as the
            // anchor.
            const int pressHit = q->hitTest(QPointF(mousePressPos), Qt::FuzzyHit);
            if (hit != pressHit) {
                commitPreedit();
                hit = q->hitTest(position, Qt::FuzzyHit);
                setCursorPosition(q->hitTest(QPointF(mousePressPos), Qt::FuzzyHit));
            }
        }
        if (hit == -1)
            return;

        if (mousePressed && wordSelectionEnabled && selectedWordOnDoubleClick.isNull()) {
            selectedWordOnDoubleClick = cursor;
            selectedWordOnDoubleClick.select(QTextCursor::WordUnderCursor);
        }
        // Same precedence as in the press: blocks, then words, then characters. Characters are not
        // selected during a composition.
        if (!selectedBlockOnTripleClick.isNull())
            extendBlockwiseSelection(hit);
        else if (!selectedWordOnDoubleClick.isNull())
            extendWordwiseSelection(hit, position.x());
        else if (mousePressed && !isPreediting())
            setCursorPosition(hit, QTextCursor::KeepAnchor);

        if (editable()) {
            if (cursor.position() != oldPosition)
                emit q->cursorPositionChanged();
            updateCurrentCharFormat();
            updateSelectionState(false);
            // The input method asks for cursor, selection and surrounding text again; this needs a
            // widget that takes part in input.
            if (contextWidget)
                QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
        } else if (cursor.position() != oldPosition) {
            emit q->cursorPositionChanged();
            emit q->microFocusChanged();
        }
        // The buttonless branch does not come here, as hovering leaves cursor and selection
        // unchanged.
        updateSelectionState(true);
        repaintOldAndNewSelection(oldSelection);
    } else {
        const QTextBlock markerBlock = q->blockWithMarkerAt(position);
        const bool validityChanged = markerBlock.isValid() != blockWithMarkerUnderMouse.isValid();
        blockWithMarkerUnderMouse = markerBlock;
        if (validityChanged)
            emit q->blockMarkerHovered(blockWithMarkerUnderMouse);
    }
    sendMouseEventToInputContext(event, QEvent::MouseMove, button, position);
}

// Runs a drag of the selected text and returns when it has ended. For a move to another target the
// source text is removed here; for a move within the same widget dropEvent has already done that.
void WidgetTextControlPrivate::startDrag()
{
    // The drag takes over the mouse, so later moves must not extend the selection as if the button
    // were still held.
    mousePressed = false;
    if (!contextWidget)
        return;
    QMimeData *data = q->createMimeDataFromSelection();
    // QDrag takes ownership of the mime data, and Qt disposes of the drag object once it has
    // finished.
    auto drag = new QDrag(contextWidget);
    drag->setMimeData(data);
    // Text that is not editable can only be copied, since moving would delete it here; editable
    // text is moved by default.
    const Qt::DropActions actions = editable() ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction;
    const Qt::DropAction result = drag->exec(actions, editable() ? Qt::MoveAction : Qt::CopyAction);
    if (result == Qt::MoveAction && drag->target() != contextWidget)
        cursor.removeSelectedText();
}

// Ends the gesture: settles a press on the selection that became no drag, publishes a finished
// selection, pastes on a middle click, toggles a checkbox and follows a link, in this order.
void WidgetTextControlPrivate::mouseReleaseEvent(QEvent *event, Qt::MouseButton button, const QPointF &position,
                                                 Qt::KeyboardModifiers, Qt::MouseButtons, const QPoint &)
{
    const QTextCursor oldSelection = cursor;
    if (sendMouseEventToInputContext(event, QEvent::MouseButtonRelease, button, position)) {
        repaintOldAndNewSelection(oldSelection);
        return;
    }

    const int oldPosition = cursor.position();
    // The press on the selection did not become a drag, so it counts as a plain click: the cursor
    // goes there and the selection is dropped.
    if (mightStartDrag && (button & Qt::LeftButton)) {
        mousePressed = false;
        setCursorPosition(position);
        cursor.clearSelection();
        updateSelectionState(false);
    }
    if (mousePressed) {
        // Published at the end of the gesture, so other programs see the finished selection and
        // not each step of it.
        mousePressed = false;
        selectionToClipboard();
        updateSelectionState(true);
    } else if (button == Qt::MiddleButton && editable() && QGuiApplication::clipboard()->supportsSelection()) {
        // Middle click paste as on X11: the cursor goes to the click first, so the text lands
        // there and not at the old position.
        setCursorPosition(position);
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Selection))
            q->insertFromMimeData(data);
    }

    repaintOldAndNewSelection(oldSelection);
    if (cursor.position() != oldPosition) {
        emit q->cursorPositionChanged();
        emit q->microFocusChanged();
    }

    // A checkbox toggles only if press and release fall on the same marker and nothing was
    // selected in between. Blocks without a checkbox marker keep their format.
    if (editable() && (button & Qt::LeftButton) && blockWithMarkerUnderMouse.isValid() && !cursor.hasSelection()) {
        const QTextBlock markerBlock = q->blockWithMarkerAt(position);
        if (markerBlock == blockWithMarkerUnderMouse) {
            QTextBlockFormat format = blockWithMarkerUnderMouse.blockFormat();
            switch (format.marker()) {
            case QTextBlockFormat::MarkerType::Unchecked:
                format.setMarker(QTextBlockFormat::MarkerType::Checked);
                break;
            case QTextBlockFormat::MarkerType::Checked:
                format.setMarker(QTextBlockFormat::MarkerType::Unchecked);
                break;
            default:
                break;
            }
            cursor.setBlockFormat(format);
        }
    }

    if (interactionFlags & Qt::LinksAccessibleByMouse) {
        // Only the left button follows links; other releases are left for the host.
        if (!(button & Qt::LeftButton)) {
            event->ignore();
            return;
        }
        const QString anchor = q->anchorAt(position);
        if (anchor.isEmpty()) {
            event->ignore();
            return;
        }
        // A drag that selected text across a link must not open it. So either nothing is selected,
        // or the same link was pressed while it was already selected.
        if (!cursor.hasSelection() || (anchor == anchorOnMousePress && hadSelectionOnMousePress)) {
            // The exact hit keeps a release beside the text from opening the nearest link.
            const int hit = q->hitTest(position, Qt::ExactHit);
            if (hit < 0) {
                event->ignore();
                return;
            }
            setCursorPosition(hit);
            // Copied out before the field is cleared, so the link cannot be matched again by a
            // later release.
            QString href = anchorOnMousePress;
            anchorOnMousePress.clear();
            activateLinkUnderCursor(href);
        }
    }
}

// Selects the word under the pointer and arms the timer that turns a third press into a block
// selection.
void WidgetTextControlPrivate::mouseDoubleClickEvent(QEvent *event, Qt::MouseButton button,
                                                     const QPointF &position, Qt::KeyboardModifiers,
                                                     Qt::MouseButtons, const QPoint &)
{
    if (button == Qt::LeftButton && (interactionFlags & Qt::TextSelectableByMouse)) {
        // The second press may have landed on a selection; it must not turn into a drag now.
        mightStartDrag = false;
        commitPreedit();
        const QTextCursor oldSelection = cursor;
        setCursorPosition(position);
        const QTextLine line = lineAt(cursor, q);
        bool selected = false;
        // On an empty line there is no word to select, so only the cursor moves and neither the
        // selection nor the position is announced here.
        if (line.isValid() && line.textLength()) {
            cursor.select(QTextCursor::WordUnderCursor);
            selected = true;
        }
        repaintOldAndNewSelection(oldSelection);
        cursorIsFocusIndicator = false;
        // Further dragging grows from this word.
        selectedWordOnDoubleClick = cursor;
        tripleClickPoint = position;
        // The timer reports to the control object, whose timerEvent receives the timeout. A press
        // that comes later than the double click interval is an ordinary one.
        tripleClickTimer.start(QApplication::doubleClickInterval(), q);
        if (selected) {
            updateSelectionState(false);
            selectionToClipboard();
            emit q->cursorPositionChanged();
        }
    } else if (!sendMouseEventToInputContext(event, QEvent::MouseButtonDblClick, button, position)) {
        event->ignore();
    }
}

// Extends a selection begun by double click, in whole words. The first word stays selected
// whichever way the pointer goes, because the anchor is placed at its far side. Returns without a
// change where no usable word lies under the pointer.
void WidgetTextControlPrivate::extendWordwiseSelection(int suggestedNewPosition, qreal mouseXPosition)
{
    // Back inside the first word, both ends included, the selection shrinks to just that word.
    if (suggestedNewPosition >= selectedWordOnDoubleClick.selectionStart()
        && suggestedNewPosition <= selectedWordOnDoubleClick.selectionEnd()) {
        q->setTextCursor(selectedWordOnDoubleClick);
        return;
    }

    QTextCursor current = selectedWordOnDoubleClick;
    current.setPosition(suggestedNewPosition, QTextCursor::KeepAnchor);
    if (!current.movePosition(QTextCursor::StartOfWord))
        return;
    const int wordStartPosition = current.position();
    const QTextLine line = lineAt(current, q);
    if (!line.isValid())
        return;
    // cursorToX counts from the start of the block and is relative to it, so the document position
    // is converted and the block's left edge is added. That makes it comparable with the mouse
    // coordinate.
    const qreal wordStartX = line.cursorToX(current.position() - current.block().position())
                             + q->blockBoundingRect(current.block()).left();
    if (!current.movePosition(QTextCursor::EndOfWord))
        return;
    const int wordEndPosition = current.position();
    const QTextLine endLine = lineAt(current, q);
    // A word broken over two lines has no single horizontal extent, and an empty one has none at
    // all; both leave the selection as it is.
    if (endLine.lineNumber() != line.lineNumber() || wordEndPosition == wordStartPosition)
        return;
    const qreal wordEndX = endLine.cursorToX(current.position() - current.block().position())
                           + q->blockBoundingRect(current.block()).left();

    // Beyond the ends of the word, for instance to the right of a short line, the nearest word
    // does not count as pointed at.
    if (!wordSelectionEnabled && (mouseXPosition < wordStartX || mouseXPosition > wordEndX))
        return;

    // In word mode the whole word under the pointer is taken at once, on the side away from the
    // starting word. The plain mode below picks the nearer end.
    if (wordSelectionEnabled) {
        if (suggestedNewPosition < selectedWordOnDoubleClick.position()) {
            cursor.setPosition(selectedWordOnDoubleClick.selectionEnd());
            setCursorPosition(wordStartPosition, QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(selectedWordOnDoubleClick.selectionStart());
            setCursorPosition(wordEndPosition, QTextCursor::KeepAnchor);
        }
    } else {
        if (suggestedNewPosition < selectedWordOnDoubleClick.position())
            cursor.setPosition(selectedWordOnDoubleClick.selectionEnd());
        else
            cursor.setPosition(selectedWordOnDoubleClick.selectionStart());
        // With the word from x = 100 to 160, a pointer at 120 is 20 from the start and 40 from the
        // end, so the selection goes to the start. At 140 it goes to the end, and so does the
        // exact middle, 130.
        const qreal differenceToStart = mouseXPosition - wordStartX;
        const qreal differenceToEnd = wordEndX - mouseXPosition;
        if (differenceToStart < differenceToEnd)
            setCursorPosition(wordStartPosition, QTextCursor::KeepAnchor);
        else
            setCursorPosition(wordEndPosition, QTextCursor::KeepAnchor);
    }

    if (interactionFlags & Qt::TextSelectableByMouse) {
        selectionToClipboard();
        updateSelectionState(true);
    }
}

// Extends a triple click selection in whole blocks, with the anchor at the far side of the first
// block, so that block stays selected in both directions.
void WidgetTextControlPrivate::extendBlockwiseSelection(int suggestedNewPosition)
{
    if (suggestedNewPosition >= selectedBlockOnTripleClick.selectionStart()
        && suggestedNewPosition <= selectedBlockOnTripleClick.selectionEnd()) {
        q->setTextCursor(selectedBlockOnTripleClick);
        return;
    }
    // Upwards: with the first block selected from 10 to 16 and the pointer at 3 in a block that
    // starts at 0, the anchor goes to 16 and the cursor to 0.
    if (suggestedNewPosition < selectedBlockOnTripleClick.position()) {
        cursor.setPosition(selectedBlockOnTripleClick.selectionEnd());
        cursor.setPosition(suggestedNewPosition, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    } else {
        // Downwards: with the same first block and the pointer at 20 in a block with text from 16
        // to 24, the anchor goes to 10 and the cursor to 24, then to 25, to take in the separator.
        cursor.setPosition(selectedBlockOnTripleClick.selectionStart());
        cursor.setPosition(suggestedNewPosition, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    if (interactionFlags & Qt::TextSelectableByMouse) {
        selectionToClipboard();
        updateSelectionState(true);
    }
}

bool WidgetTextControlPrivate::dragEnterEvent(QEvent *event, const QMimeData *data)
{
    if (!editable() || !q->canInsertFromMimeData(data)) {
        event->ignore();
        return false;
    }
    // No drop position is known until the first move, so none is shown yet.
    dndFeedbackCursor = QTextCursor();
    return true;
}

void WidgetTextControlPrivate::dragLeaveEvent()
{
    // The rectangle is taken before the cursor is reset, since afterwards the area to repaint
    // would be unknown.
    const QRectF rect = q->cursorRect(dndFeedbackCursor);
    dndFeedbackCursor = QTextCursor();
    if (rect.isValid())
        emit q->updateRequest(rect);
}

// Moves the drop cursor along with the pointer. Asks again whether the data can be inserted, as
// the flags may have changed since the drag entered.
bool WidgetTextControlPrivate::dragMoveEvent(QEvent *event, const QMimeData *data, const QPointF &position)
{
    if (!editable() || !q->canInsertFromMimeData(data)) {
        event->ignore();
        return false;
    }
    const int hit = q->hitTest(position, Qt::FuzzyHit);
    if (hit != -1) {
        // Two repaints: one erases the drop cursor at its old place, the other draws it at the new
        // one.
        const QRectF old = q->cursorRect(dndFeedbackCursor);
        if (old.isValid())
            emit q->updateRequest(old);
        // Starts from a copy of the editing cursor, so the drop cursor belongs to the same
        // document while the editing cursor and its selection stay put.
        dndFeedbackCursor = cursor;
        dndFeedbackCursor.setPosition(hit);
        emit q->updateRequest(q->cursorRect(dndFeedbackCursor));
    }
    return true;
}

// Inserts dropped data at the pointer; for a move within the same widget it also removes the
// dragged text. Returns whether the drop was taken.
bool WidgetTextControlPrivate::dropEvent(const QMimeData *data, const QPointF &position, Qt::DropAction action,
                                         QObject *source)
{
    dndFeedbackCursor = QTextCursor();
    if (!editable() || !q->canInsertFromMimeData(data))
        return false;
    repaintSelection();
    // The document keeps this cursor right while text is removed. Moving "ab" out of "abcdef" to
    // position 5: deleting positions 0 to 2 shifts the insertion point to 3, which is still
    // between e and f.
    QTextCursor insertionCursor = q->cursorForPosition(position);
    // Removal and insertion form one edit block, so a single undo brings back the text as it was
    // before the move.
    insertionCursor.beginEditBlock();
    if (action == Qt::MoveAction && source == contextWidget)
        cursor.removeSelectedText();
    // insertFromMimeData works at the editing cursor, so that has to be moved to the drop point
    // first, but only after the old selection has been removed with it.
    cursor = insertionCursor;
    q->insertFromMimeData(data);
    insertionCursor.endEditBlock();
    q->ensureCursorVisible();
    return true;
}

// Starts or stops the cursor and repaints the selection, whose colours may depend on focus.
void WidgetTextControlPrivate::focusEvent(QFocusEvent *event)
{
    emit q->updateRequest(q->selectionRect(cursor));
    if (event->gotFocus()) {
        cursorOn = interactionFlags & (Qt::TextSelectableByKeyboard | Qt::TextEditable);
        if (editable())
            setCursorVisible(true);
    } else {
        setCursorVisible(false);
        cursorOn = false;
        // Changing windows or opening a popup menu is only a passing loss of focus, so the marked
        // link stays marked. Moving focus to another widget clears it.
        if (cursorIsFocusIndicator && event->reason() != Qt::ActiveWindowFocusReason
            && event->reason() != Qt::PopupFocusReason && cursor.hasSelection()) {
            cursor.clearSelection();
        }
    }
    hasFocus = event->gotFocus();
}

// Applies one input method event in stages: commit text, selection changes, new composition text,
// and then the formats that show the composition. The text changes come first, because the later
// offsets are counted from where the cursor ends up.
void WidgetTextControlPrivate::inputMethodEvent(QInputMethodEvent *event)
{
    if (!(editable() || (interactionFlags & Qt::TextSelectableByMouse)) || cursor.isNull()) {
        event->ignore();
        return;
    }
    QTextBlock block = cursor.block();
    QTextLayout *layout = block.layout();
    // True if the event inserts, replaces or changes composed text. Events that only carry
    // attributes, such as a new cursor place in the composition, must not remove the selection.
    const bool isGettingInput = !event->commitString().isEmpty()
                                || event->preeditString() != layout->preeditAreaText()
                                || event->replacementLength() > 0;
    if (!isGettingInput && event->attributes().isEmpty()) {
        event->ignore();
        return;
    }

    const int oldPosition = cursor.position();
    const int oldPreeditCursor = preeditCursor;
    cursor.beginEditBlock();
    QTextBlock commitBlock;
    if (isGettingInput)
        cursor.removeSelectedText();
    if (!event->commitString().isEmpty() || event->replacementLength()) {
        // The trailing line feed moves the cursor into a new block, so the block that held the
        // composition is remembered, and the stale composition text can be replaced there.
        if (event->commitString().endsWith(QChar::LineFeed))
            commitBlock = cursor.block();
        QTextCursor replaced = cursor;
        // The replaced range is given relative to the cursor: at position 12 with start -3 and
        // length 3, the text from 9 to 12 is exchanged for the commit string. With length 0 the
        // string is just inserted.
        replaced.setPosition(replaced.position() + event->replacementStart());
        replaced.setPosition(replaced.position() + event->replacementLength(), QTextCursor::KeepAnchor);
        replaced.insertText(event->commitString());
    }

    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Selection) {
            const QTextCursor oldCursor = cursor;
            // The attribute counts from the start of the block, so the block's position is added
            // to get a document position.
            const int blockStart = attribute.start + cursor.block().position();
            cursor.setPosition(blockStart, QTextCursor::MoveAnchor);
            cursor.setPosition(blockStart + attribute.length, QTextCursor::KeepAnchor);
            q->ensureCursorVisible();
            repaintOldAndNewSelection(oldCursor);
        }
    }

    if (commitBlock.isValid())
        block = commitBlock;
    else
        block = cursor.block();
    layout = block.layout();
    if (isGettingInput) {
        const int offset = commitBlock.isValid() ? cursor.position() - commitBlock.position()
                                                 : cursor.position() - block.position();
        // This also runs with an empty string, which is how the old composition text vanishes once
        // it has been committed.
        layout->setPreeditArea(offset, event->preeditString());
    }
    // The composition cursor stands after the last character unless a cursor attribute below says
    // otherwise.
    preeditCursor = int(event->preeditString().size());

    QList<QTextLayout::FormatRange> overrides;
    const QTextCharFormat oldCharFormat = cursor.charFormat();
    const int cursorOffset = cursor.position() - block.position();
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCursor = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) {
                QTextLayout::FormatRange range;
                // Attributes count from the start of the composition text, while layout formats
                // count from the start of the block.
                range.start = attribute.start + cursorOffset;
                range.length = attribute.length;
                // The input method usually sets little more than an underline or background;
                // merging it over the surrounding format keeps font and size the same as in the
                // text around it.
                QTextCharFormat merged = oldCharFormat;
                merged.merge(format);
                range.format = merged;
                // Keeps the ranges sorted by start, which the gap filling below depends on. A
                // range with an equal start goes after the earlier one.
                const auto it = std::upper_bound(overrides.begin(), overrides.end(), range,
                                                 [](const QTextLayout::FormatRange &a,
                                                    const QTextLayout::FormatRange &b) { return a.start < b.start; });
                overrides.insert(it, range);
            }
        }
    }
    // Gives the parts without a format of their own the surrounding one. With the cursor at offset
    // 4 and 6 composed characters the area is 4 to 10; a single range from 6 to 8 leaves gaps from
    // 4 to 6 and from 8 to 10.
    if (oldCharFormat.isValid()) {
        int start = cursorOffset;
        const int end = cursorOffset + int(event->preeditString().size());
        QList<QTextLayout::FormatRange> filled;
        for (const QTextLayout::FormatRange &range : std::as_const(overrides)) {
            if (range.start > start) {
                QTextLayout::FormatRange gap;
                gap.start = start;
                gap.length = range.start - start;
                gap.format = oldCharFormat;
                filled.append(gap);
            }
            filled.append(range);
            // The maximum handles overlapping ranges: a short range inside a longer one must not
            // move the start back.
            start = std::max(start, range.start + range.length);
        }
        if (start < end) {
            QTextLayout::FormatRange gap;
            gap.start = start;
            gap.length = end - start;
            gap.format = oldCharFormat;
            filled.append(gap);
        }
        overrides = filled;
    }
    layout->setFormats(overrides);
    // Ends before the signals, so receivers find a finished document and layout.
    cursor.endEditBlock();

    if (cursor.position() != oldPosition)
        emit q->cursorPositionChanged();
    if (preeditCursor != oldPreeditCursor)
        emit q->microFocusChanged();
}

// Answers what the input method asks about cursor and text. Positions are relative to the cursor's
// block, except for the absolute position.
QVariant WidgetTextControl::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    const QTextBlock block = d->cursor.block();
    switch (query) {
    case Qt::ImCursorRectangle:
        return cursorRect(d->cursor);
    case Qt::ImAnchorRectangle:
        return d->rectForPosition(d->cursor.anchor());
    case Qt::ImFont:
        return QVariant(d->cursor.charFormat().font());
    case Qt::ImCursorPosition: {
        const QPointF point = argument.toPointF();
        // A point asks for the text position at that place; a null point, also the result of a
        // missing argument, asks for the cursor.
        if (!point.isNull())
            return QVariant(cursorForPosition(point).position() - block.position());
        return QVariant(d->cursor.position() - block.position());
    }
    case Qt::ImSurroundingText:
        return QVariant(block.text());
    case Qt::ImCurrentSelection:
        return QVariant(d->cursor.selectedText());
    case Qt::ImMaximumTextLength:
        // An invalid value says that there is no length limit.
        return QVariant();
    case Qt::ImAnchorPosition:
        return QVariant(d->cursor.anchor() - block.position());
    case Qt::ImAbsolutePosition: {
        const QPointF point = argument.toPointF();
        if (!point.isNull())
            return QVariant(cursorForPosition(point).position());
        return QVariant(d->cursor.position());
    }
    case Qt::ImTextAfterCursor: {
        // The length bounds the search and does not cut the result: whole blocks are added until
        // it is reached. With a limit of 10, 4 characters left in this block and a next block of
        // 20, the result has 4 + 1 + 20 = 25 characters.
        const int maxLength = argument.isValid() ? argument.toInt() : 1024;
        QTextCursor tmp = d->cursor;
        const int localPosition = d->cursor.position() - block.position();
        QString result = block.text().mid(localPosition);
        while (result.size() < maxLength) {
            const int currentBlock = tmp.blockNumber();
            tmp.movePosition(QTextCursor::NextBlock);
            // In the last block the cursor cannot go further, and the unchanged block number ends
            // the loop.
            if (tmp.blockNumber() == currentBlock)
                break;
            result += QLatin1Char('\n') + tmp.block().text();
        }
        return QVariant(result);
    }
    case Qt::ImTextBeforeCursor: {
        const int maxLength = argument.isValid() ? argument.toInt() : 1024;
        QTextCursor tmp = d->cursor;
        const int localPosition = d->cursor.position() - block.position();
        int numBlocks = 0;
        // First walks back just to count the blocks needed, then builds the text forwards from the
        // earliest one, so nothing has to be put in front of the string.
        int resultLength = localPosition;
        while (resultLength < maxLength) {
            const int currentBlock = tmp.blockNumber();
            tmp.movePosition(QTextCursor::PreviousBlock);
            if (tmp.blockNumber() == currentBlock)
                break;
            ++numBlocks;
            // The block length includes its separator, which stands for the line feed added below:
            // a block "abc" counts 4 and gives "abc" plus a line feed.
            resultLength += tmp.block().length();
        }
        QString result;
        while (numBlocks) {
            result += tmp.block().text() + QLatin1Char('\n');
            tmp.movePosition(QTextCursor::NextBlock);
            --numBlocks;
        }
        result += block.text().mid(0, localPosition);
        return QVariant(result);
    }
    default:
        return QVariant();
    }
}

void WidgetTextControlPrivate::toolTipEvent(QHelpEvent *event, const QPointF &position)
{
    // The tooltip is a property of the character format at the text position nearest to the
    // pointer; no text, no tooltip.
    const QString toolTip = q->cursorForPosition(position).charFormat().toolTip();
    if (toolTip.isEmpty())
        return;
    QToolTip::showText(event->globalPos(), toolTip, contextWidget);
}

// Shows the menu without waiting for it; popup returns at once, so the menu has to delete itself
// on closing.
void WidgetTextControlPrivate::contextMenuEvent(const QPoint &screenPosition, const QPointF &documentPosition,
                                                QWidget *widget)
{
    QMenu *menu = q->createStandardContextMenu(documentPosition, widget);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPosition);
}

// Builds a menu from the interaction flags: the editing entries need editable text, the link entry
// a link flag, copying and selecting all some way to select. Entries that do not apply at the
// moment are shown disabled. The caller takes care of showing and deleting the menu.
QMenu *WidgetTextControl::createStandardContextMenu(const QPointF &position, QWidget *parent)
{
    // Cleared first, so a link from an earlier menu cannot linger. A null position means that no
    // place was given, and no link is looked up.
    d->linkToCopy.clear();
    if (!position.isNull())
        d->linkToCopy = anchorAt(position);

    const Qt::TextInteractionFlags flags = d->interactionFlags;
    const bool showTextSelectionActions
        = flags & (Qt::TextEditable | Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    if (d->linkToCopy.isEmpty() && !showTextSelectionActions)
        return nullptr;

    auto menu = new QMenu(parent);
    const auto addEntry = [menu](const char *text, std::optional<QKeySequence::StandardKey> shortcut,
                                 const char *name, const char *iconName) {
        QString label = translated(text);
        if (shortcut) {
            const QString keys = QKeySequence(*shortcut).toString(QKeySequence::NativeText);
            // In a menu label, the part after a tab is shown as the shortcut. It is display text
            // only and binds no key, as the keys are handled in keyPressEvent.
            if (!keys.isEmpty())
                label += QLatin1Char('\t') + keys;
        }
        QAction *action = menu->addAction(label);
        action->setObjectName(QLatin1String(name));
        // Without a theme icon the entry stays plain instead of getting an empty icon.
        if (iconName && QIcon::hasThemeIcon(QLatin1String(iconName)))
            action->setIcon(QIcon::fromTheme(QLatin1String(iconName)));
        return action;
    };

    const bool editable = d->editable();
    const bool hasSelection = d->cursor.hasSelection();
    QAction *action = nullptr;
    if (editable) {
        action = addEntry("&Undo", QKeySequence::Undo, "edit-undo", "edit-undo");
        action->setEnabled(d->document->isUndoAvailable());
        connect(action, &QAction::triggered, this, &WidgetTextControl::undo);
        action = addEntry("&Redo", QKeySequence::Redo, "edit-redo", "edit-redo");
        action->setEnabled(d->document->isRedoAvailable());
        connect(action, &QAction::triggered, this, &WidgetTextControl::redo);
        menu->addSeparator();
        action = addEntry("Cu&t", QKeySequence::Cut, "edit-cut", "edit-cut");
        action->setEnabled(hasSelection);
        connect(action, &QAction::triggered, this, &WidgetTextControl::cut);
    }
    if (showTextSelectionActions) {
        action = addEntry("&Copy", QKeySequence::Copy, "edit-copy", "edit-copy");
        action->setEnabled(hasSelection);
        connect(action, &QAction::triggered, this, &WidgetTextControl::copy);
    }
    if (flags & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard)) {
        action = addEntry("Copy &Link Location", std::nullopt, "link-copy", nullptr);
        action->setEnabled(!d->linkToCopy.isEmpty());
        // The action gets its own copy, so it still copies the link of this menu if linkToCopy
        // changes before it is triggered.
        const QString link = d->linkToCopy;
        connect(action, &QAction::triggered, this, [link] {
            auto data = new QMimeData;
            data->setText(link);
            // The clipboard takes ownership of the data.
            QGuiApplication::clipboard()->setMimeData(data);
        });
    }
    if (editable) {
        action = addEntry("&Paste", QKeySequence::Paste, "edit-paste", "edit-paste");
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // Judged by the clipboard's content when the menu is built; the data pointer may be null
        // and is tested first.
        action->setEnabled(data && canInsertFromMimeData(data));
        // The lambda lets paste use its default mode; the bool carried by triggered is not a
        // clipboard mode.
        connect(action, &QAction::triggered, this, [this] { paste(); });
        action = addEntry("Delete", std::nullopt, "edit-delete", "edit-delete");
        action->setEnabled(hasSelection);
        connect(action, &QAction::triggered, this, [this] { d->cursor.removeSelectedText(); });
    }
    if (showTextSelectionActions) {
        menu->addSeparator();
        action = addEntry("Select All", QKeySequence::SelectAll, "select-all", "edit-select-all");
        action->setEnabled(!d->document->isEmpty());
        connect(action, &QAction::triggered, this, &WidgetTextControl::selectAll);
    }
    // Offered only where the platform asks for right-to-left support, as the characters steer text
    // direction and need editable text to go into.
    if (editable && Internal::useRtlExtensions()) {
        menu->addSeparator();
        menu->addMenu(new UnicodeControlCharacterMenu(this, menu));
    }
    return menu;
}

} // namespace Utils
