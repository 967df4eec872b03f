/*
 * Gives a QTextDocument a cursor, selection, clipboard and link handling, and asks through signals
 * for repainting, scrolling and input method updates. WidgetTextControlPrivate holds the state,
 * and the constructor runs setContent() first, because that creates the document on which the
 * other methods rely. setTextCursor() and the document's contentsChanged signal lead to
 * updateCurrentCharFormat() and updateSelectionState(), which compare with the values they saw
 * last to avoid repeated signals. Geometry comes from the document layout, and the repaint
 * requests are built from it. Blinking is driven through timerEvent().
 */
#include "widgettextcontrol_p.h"

#include "richtextmimedata.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QStyle>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QTimerEvent>
#include <QUrl>
#include <QWidget>

#include <climits>

namespace Utils {

namespace {
// An empty optional leaves the choice to the platform's style hint. The value is shared by the
// whole process, not kept per control.
std::optional<bool> &rtlExtensionsOverride()
{
    static std::optional<bool> use;
    return use;
}
} // namespace

namespace Internal {
void setRtlExtensionsOverride(std::optional<bool> use)
{
    rtlExtensionsOverride() = use;
}

bool useRtlExtensions()
{
    // This tests whether an override is set, not its value, so an override of false is returned as
    // false instead of falling through to the style hint.
    if (const std::optional<bool> use = rtlExtensionsOverride())
        return *use;
    return QGuiApplication::styleHints()->useRtlExtensions();
}
} // namespace Internal

WidgetTextControlPrivate::WidgetTextControlPrivate(WidgetTextControl *control)
    : q(control)
{}

QWidget *WidgetTextControlPrivate::parentWidget() const
{
    QObject *parent = q->parent();
    return parent && parent->isWidgetType() ? static_cast<QWidget *>(parent) : nullptr;
}

void WidgetTextControlPrivate::setContent(Qt::TextFormat format, const QString &text)
{
    // Taken before the load resets the cursor, so that text typed afterwards keeps the format in
    // use before it.
    const QTextCharFormat formatForInsertion = cursor.charFormat();

    bool existed = true;
    if (!document) {
        existed = false;
        document = new QTextDocument(q);
        wireLayout();
        cursor = QTextCursor(document);
        connect(document, &QTextDocument::contentsChanged, this, [this] {
            updateCurrentCharFormat();
            updateSelectionState(false);
        });
        // The document reports other cursors as well; only a copy of this control's own cursor
        // concerns its users.
        connect(document, &QTextDocument::cursorPositionChanged, this, [this](const QTextCursor &changed) {
            if (changed.isCopyOf(cursor)) {
                emit q->cursorPositionChanged();
                emit q->microFocusChanged();
            }
        });
        connect(document, &QTextDocument::documentLayoutChanged, this, &WidgetTextControlPrivate::wireLayout);
        connect(document, &QTextDocument::undoAvailable, q, &WidgetTextControl::undoAvailable);
        connect(document, &QTextDocument::redoAvailable, q, &WidgetTextControl::redoAvailable);
        connect(document, &QTextDocument::modificationChanged, q, &WidgetTextControl::modificationChanged);
        connect(document, &QTextDocument::blockCountChanged, q, &WidgetTextControl::blockCountChanged);
    }

    // Loading leaves no undo history.
    const bool undoEnabled = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // A load can change the document in several steps. With textChanged disconnected, listeners
    // get the single emission below instead of one for each step.
    disconnect(document, &QTextDocument::contentsChanged, q, &WidgetTextControl::textChanged);

    if (!text.isEmpty()) {
        // While the control has a null cursor, the filter on cursorPositionChanged above matches
        // nothing, so the load reports no position until the explicit signal at the end.
        cursor = QTextCursor();
        if (format == Qt::PlainText) {
            // Plain text brings no format of its own, so the saved one is applied to the whole
            // document. The edit block joins both steps into one change.
            QTextCursor formatCursor(document);
            formatCursor.beginEditBlock();
            document->setPlainText(text);
            document->setUndoRedoEnabled(false);
            formatCursor.select(QTextCursor::Document);
            formatCursor.setCharFormat(formatForInsertion);
            formatCursor.endEditBlock();
        } else if (format == Qt::MarkdownText) {
            document->setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
            document->setUndoRedoEnabled(false);
        } else {
            document->setHtml(text);
            document->setUndoRedoEnabled(false);
        }
        cursor = QTextCursor(document);
    } else if (existed) {
        document->clear();
    }
    cursor.setCharFormat(formatForInsertion);

    connect(document, &QTextDocument::contentsChanged, q, &WidgetTextControl::textChanged);
    emit q->textChanged();
    document->setUndoRedoEnabled(undoEnabled);
    updateCurrentCharFormat();
    updateSelectionState(false);
    // Comes after the edits of the load, so that fresh content counts as unmodified.
    document->setModified(false);

    q->ensureCursorVisible();
    emit q->cursorPositionChanged();

    // Connected after the content is in place, so the very first load is not announced. The unique
    // connection keeps later calls from announcing an edit twice.
    connect(document, &QTextDocument::contentsChange, this, &WidgetTextControlPrivate::notifyAccessibility,
            Qt::UniqueConnection);
}

void WidgetTextControlPrivate::wireLayout()
{
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    connect(layout, &QAbstractTextDocumentLayout::update, q, &WidgetTextControl::updateRequest,
            Qt::UniqueConnection);
    // A connection to a lambda cannot be made unique, so this method has to run just once for each
    // layout.
    connect(layout, &QAbstractTextDocumentLayout::updateBlock, this,
            [this](const QTextBlock &block) {
                QRectF rect = q->blockBoundingRect(block);
                rect.setRight(qreal(INT_MAX));
                emit q->updateRequest(rect);
            });
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, q,
            &WidgetTextControl::documentSizeChanged, Qt::UniqueConnection);
}

void WidgetTextControlPrivate::updateCurrentCharFormat()
{
    const QTextCharFormat format = cursor.charFormat();
    if (format == lastCharFormat)
        return;
    lastCharFormat = format;
    emit q->currentCharFormatChanged(format);
    emit q->microFocusChanged();
}

void WidgetTextControlPrivate::sendSelectionEvent()
{
    if (QWidget *widget = parentWidget(); widget && QAccessible::isActive()) {
        QAccessibleTextSelectionEvent event(widget, cursor.anchor(), cursor.position());
        event.setCursorPosition(cursor.position());
        QAccessible::updateAccessibility(&event);
    }
}

void WidgetTextControlPrivate::updateSelectionState(bool force)
{
    // selectAll() forces the signal when the length of the selection changed; the test further
    // down then skips it, so that it is not sent twice.
    if (force) {
        emit q->selectionChanged();
        sendSelectionEvent();
    }
    if (cursor.position() == lastSelectionPosition && cursor.anchor() == lastSelectionAnchor)
        return;
    // True when a selection appears or vanishes. From anchor 3, position 3 to anchor 3, position 7
    // both copyAvailable and selectionChanged are sent; going on to position 9 sends
    // selectionChanged alone, and a bare caret moving from 3 to 5 sends neither.
    const bool stateChanged = cursor.hasSelection() != (lastSelectionPosition != lastSelectionAnchor);
    if (stateChanged)
        emit q->copyAvailable(cursor.hasSelection());
    if (!force
        && (stateChanged
            || (cursor.hasSelection()
                && (cursor.position() != lastSelectionPosition || cursor.anchor() != lastSelectionAnchor)))) {
        emit q->selectionChanged();
        sendSelectionEvent();
    }
    emit q->microFocusChanged();
    lastSelectionPosition = cursor.position();
    lastSelectionAnchor = cursor.anchor();
}

void WidgetTextControlPrivate::notifyAccessibility(int position, int removed, int added)
{
    QWidget *widget = parentWidget();
    if (!widget || !QAccessible::isActive())
        return;
    // characterCount() includes the final paragraph separator: a document holding abc counts 4,
    // and 3 is its last cursor position. The added count may reach past that.
    const int end = std::min(position + added, document->characterCount() - 1);
    QTextCursor range(document);
    range.setPosition(position);
    range.setPosition(std::max(position, end), QTextCursor::KeepAnchor);
    const QString newText = range.selectedText();
    // The removed text is already gone from the document, so blanks of the same length tell the
    // event how much was lost.
    const QString oldText(removed, QLatin1Char(' '));
    if (removed == 0) {
        QAccessibleTextInsertEvent event(widget, position, newText);
        QAccessible::updateAccessibility(&event);
    } else if (added == 0) {
        QAccessibleTextRemoveEvent event(widget, position, oldText);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(widget, position, oldText, newText);
        QAccessible::updateAccessibility(&event);
    }
}

QRectF WidgetTextControlPrivate::rectForPosition(int position) const
{
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {};
    const QTextLayout *layout = block.layout();
    const QPointF corner = q->blockBoundingRect(block).topLeft();
    int relative = position - block.position();
    // Text being composed by an input method is in the layout but not in the document, so
    // positions from there on shift. With three composed characters at 5 and preeditCursor 2,
    // position 5 becomes 7 and position 8 becomes 11.
    if (preeditCursor != 0) {
        const int preeditPosition = layout->preeditAreaPosition();
        if (relative == preeditPosition)
            relative += preeditCursor;
        else if (relative > preeditPosition)
            relative += layout->preeditAreaText().size();
    }
    bool ok = false;
    int width = document->documentLayout()->property("cursorWidth").toInt(&ok);
    if (!ok)
        width = 1;

    const QTextLine line = layout->lineForTextPosition(relative);
    if (line.isValid()) {
        const qreal x = line.cursorToX(relative);
        qreal extra = 0;
        if (overwriteMode) {
            if (relative < line.textLength() - line.textStart())
                extra = line.cursorToX(relative + 1) - x;
            else
                extra = QFontMetrics(block.charFormat().font()).horizontalAdvance(QLatin1Char(' '));
        }
        return QRectF(corner.x() + x, corner.y() + line.y(), width + extra, line.height());
    }
    return QRectF(corner.x(), corner.y(), width, 10);
}

QRectF WidgetTextControlPrivate::repaintRect(const QTextCursor &c) const
{
    if (c.isNull())
        return {};
    return q->cursorRect(c).adjusted(-4, -4, 4, 4);
}

void WidgetTextControlPrivate::repaintCursor()
{
    emit q->updateRequest(repaintRect(cursor));
}

void WidgetTextControlPrivate::repaintOldAndNewSelection(const QTextCursor &oldCursor)
{
    // With the anchor unchanged only the text between the two positions looks different: anchor 10
    // and a position moving from 20 to 25 repaint just 20 to 25. Selections of table cells or in
    // different frames take the full path below.
    if (cursor.hasSelection() && oldCursor.hasSelection() && cursor.currentFrame() == oldCursor.currentFrame()
        && !cursor.hasComplexSelection() && !oldCursor.hasComplexSelection()
        && cursor.anchor() == oldCursor.anchor()) {
        QTextCursor differenceSelection(document);
        differenceSelection.setPosition(oldCursor.position());
        differenceSelection.setPosition(cursor.position(), QTextCursor::KeepAnchor);
        emit q->updateRequest(q->selectionRect(differenceSelection));
        return;
    }
    // The old area is requested too, or its highlight and caret could stay on screen.
    if (!oldCursor.isNull())
        emit q->updateRequest(q->selectionRect(oldCursor) | repaintRect(oldCursor));
    emit q->updateRequest(q->selectionRect(cursor) | repaintRect(cursor));
}

void WidgetTextControlPrivate::setCursorVisible(bool visible)
{
    if (cursorVisible == visible)
        return;
    // Set before restartBlinking(), which reads it to decide whether the timer runs.
    cursorVisible = visible;
    restartBlinking();
    if (visible) {
        connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
                &WidgetTextControlPrivate::flashTimeChanged, Qt::UniqueConnection);
    } else {
        disconnect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
                   &WidgetTextControlPrivate::flashTimeChanged);
    }
}

void WidgetTextControlPrivate::flashTimeChanged()
{
    restartBlinking();
}

void WidgetTextControlPrivate::restartBlinking()
{
    cursorBlinkTimer.stop();
    // cursorFlashTime() spans one on and one off phase, so 1000 ms make a tick every 500 ms. Below
    // 2 the half would be 0, and a visible cursor stays on without blinking. The ticks go to the
    // control's timerEvent().
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (cursorVisible && flashTime >= 2)
        cursorBlinkTimer.start(flashTime / 2, Qt::CoarseTimer, q);
    cursorOn = cursorVisible;
    repaintCursor();
}

void WidgetTextControlPrivate::setCursorPosition(int position, QTextCursor::MoveMode mode)
{
    cursor.setPosition(position, mode);
    // Moving the anchor too ends the word or block selection remembered from a double or triple
    // click; extending with KeepAnchor leaves it in force.
    if (mode != QTextCursor::KeepAnchor) {
        selectedWordOnDoubleClick = QTextCursor();
        selectedBlockOnTripleClick = QTextCursor();
    }
}

void WidgetTextControlPrivate::setCursorPosition(const QPointF &point)
{
    const int position = q->hitTest(point, Qt::FuzzyHit);
    if (position == -1)
        return;
    setCursorPosition(position);
}

void WidgetTextControlPrivate::selectionToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The separate selection clipboard exists only on some platforms, such as X11. The clipboard
    // takes ownership of the mime data.
    if (!cursor.hasSelection() || !clipboard->supportsSelection())
        return;
    clipboard->setMimeData(q->createMimeDataFromSelection(), QClipboard::Selection);
}

void WidgetTextControlPrivate::activateLinkUnderCursor(QString href)
{
    const QTextCursor oldCursor = cursor;
    if (href.isEmpty()) {
        // charFormat() describes the character before the cursor, so the probe steps one on: for a
        // link starting at 12 it moves to 13 and reads the link's first character.
        QTextCursor probe = cursor;
        probe.setPosition(probe.selectionStart());
        probe.movePosition(QTextCursor::NextCharacter);
        href = probe.charFormat().anchorHref();
    }
    if (href.isEmpty())
        return;

    // Selects the whole link. A link with mixed formatting consists of several fragments sharing
    // one href: with fragments at 10 to 13 and 13 to 16 and the cursor at 14, the walk back puts
    // the anchor at 10 and the walk forward takes the position to 16.
    if (!cursor.hasSelection()) {
        const QTextBlock block = cursor.block();
        const int position = cursor.position();
        QTextBlock::Iterator it = block.begin();
        QTextBlock::Iterator linkFragment;
        for (; !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position();
            if (position >= start && position < start + fragment.length()) {
                linkFragment = it;
                break;
            }
        }
        // A default-constructed iterator counts as atEnd(), so nothing is selected when no
        // fragment holds the cursor, as at the end of a block.
        if (!linkFragment.atEnd()) {
            it = linkFragment;
            cursor.setPosition(it.fragment().position());
            if (it != block.begin()) {
                do {
                    --it;
                    const QTextFragment fragment = it.fragment();
                    if (fragment.charFormat().anchorHref() != href)
                        break;
                    cursor.setPosition(fragment.position());
                } while (it != block.begin());
            }
            for (it = linkFragment; !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href)
                    break;
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            }
        }
    }

    // With focus the link stays selected as the focus mark; without it the selection is dropped
    // and the cursor remains at its position.
    if (hasFocus) {
        cursorIsFocusIndicator = true;
    } else {
        cursorIsFocusIndicator = false;
        cursor.clearSelection();
    }
    repaintOldAndNewSelection(oldCursor);

    if (openExternalLinks)
        QDesktopServices::openUrl(QUrl(href, QUrl::TolerantMode));
    else
        emit q->linkActivated(href);
}

// Inserts through a cursor of its own, so the user's cursor and selection are not used for the
// edit. The edit block makes the new block and its text one undo step.
void WidgetTextControlPrivate::append(const QString &text, Qt::TextFormat format)
{
    QTextCursor end(document);
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    // An empty document already has a block to write into; inserting another would leave a blank
    // line on top.
    if (document->isEmpty())
        end.setCharFormat(cursor.charFormat());
    else
        end.insertBlock(cursor.blockFormat(), cursor.charFormat());
    const QTextCharFormat oldCharFormat = cursor.charFormat();
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text)))
        end.insertHtml(text);
    else
        end.insertText(text);
    // Restores the typing format, which the insertion can change when the cursor is at the end.
    // With a selection, setCharFormat() would reformat the selected text instead, so it is left
    // alone.
    if (!cursor.hasSelection())
        cursor.setCharFormat(oldCharFormat);
    end.endEditBlock();
}

WidgetTextControl::WidgetTextControl(QObject *parent)
    : InputControl(TextEdit, parent)
    , d(new WidgetTextControlPrivate(this))
{
    d->setContent(Qt::RichText, QString());
    d->document->setUndoRedoEnabled(d->editable());
    setCursorWidth(-1);
}

WidgetTextControl::~WidgetTextControl()
{
    delete d;
}

QTextDocument *WidgetTextControl::document() const
{
    return d->document;
}

QTextCursor WidgetTextControl::textCursor() const
{
    return d->cursor;
}

bool WidgetTextControl::cursorOn() const
{
    return d->cursorOn;
}

void WidgetTextControl::setTextCursor(const QTextCursor &cursor, bool selectionClipboard)
{
    d->cursorIsFocusIndicator = false;
    const bool positionChanged = cursor.position() != d->cursor.position();
    const QTextCursor oldCursor = d->cursor;
    d->cursor = cursor;
    // The caret shows at once after the move, without waiting for the blink timer, but only with
    // focus and with keyboard selection or editing enabled.
    d->cursorOn = d->hasFocus
                  && (d->interactionFlags & (Qt::TextSelectableByKeyboard | Qt::TextEditable));
    d->updateCurrentCharFormat();
    d->updateSelectionState(false);
    ensureCursorVisible();
    d->repaintOldAndNewSelection(oldCursor);
    if (positionChanged)
        emit cursorPositionChanged();
    if (selectionClipboard)
        d->selectionToClipboard();
}

QString WidgetTextControl::toHtml() const
{
    return d->document->toHtml();
}

bool WidgetTextControl::overwriteMode() const
{
    return d->overwriteMode;
}

void WidgetTextControl::setOverwriteMode(bool overwrite)
{
    d->overwriteMode = overwrite;
}

bool WidgetTextControl::acceptRichText() const
{
    return d->acceptRichText;
}

void WidgetTextControl::setAcceptRichText(bool accept)
{
    d->acceptRichText = accept;
}

int WidgetTextControl::cursorWidth() const
{
    return d->document->documentLayout()->property("cursorWidth").toInt();
}

void WidgetTextControl::setCursorWidth(int width)
{
    // -1 asks for the width set by the style, taken from the parent widget if there is one and
    // from the application otherwise.
    if (width == -1) {
        QWidget *widget = d->parentWidget();
        QStyle *style = widget ? widget->style() : QApplication::style();
        width = style->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, widget);
    }
    d->document->documentLayout()->setProperty("cursorWidth", width);
    d->repaintCursor();
}

Qt::TextInteractionFlags WidgetTextControl::textInteractionFlags() const
{
    return d->interactionFlags;
}

void WidgetTextControl::setTextInteractionFlags(Qt::TextInteractionFlags flags)
{
    if (flags == d->interactionFlags)
        return;
    d->interactionFlags = flags;
    if (d->hasFocus)
        d->setCursorVisible(flags & Qt::TextEditable);
}

bool WidgetTextControl::openExternalLinks() const
{
    return d->openExternalLinks;
}

void WidgetTextControl::setOpenExternalLinks(bool open)
{
    d->openExternalLinks = open;
}

bool WidgetTextControl::ignoreUnusedNavigationEvents() const
{
    return d->ignoreUnusedNavigationEvents;
}

void WidgetTextControl::setIgnoreUnusedNavigationEvents(bool ignore)
{
    d->ignoreUnusedNavigationEvents = ignore;
}

QTextCursor WidgetTextControl::cursorForPosition(const QPointF &position) const
{
    // A point that hits nothing yields the document start, whereas setCursorPosition() leaves the
    // cursor where it is.
    int hit = hitTest(position, Qt::FuzzyHit);
    if (hit == -1)
        hit = 0;
    QTextCursor cursor(d->document);
    cursor.setPosition(hit);
    return cursor;
}

QRectF WidgetTextControl::cursorRect(const QTextCursor &cursor) const
{
    if (cursor.isNull())
        return {};
    return d->rectForPosition(cursor.position());
}

QRectF WidgetTextControl::selectionRect(const QTextCursor &cursor) const
{
    QRectF result = d->rectForPosition(cursor.selectionStart());

    // A selection of table cells is covered by the rectangle of the whole table.
    if (cursor.hasComplexSelection() && cursor.currentTable()) {
        QTextTable *table = cursor.currentTable();
        return d->document->documentLayout()->frameBoundingRect(table);
    }
    if (!cursor.hasSelection())
        return result;

    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextBlock startBlock = d->document->findBlock(start);
    const QTextBlock endBlock = d->document->findBlock(end);
    // Inside one block the rectangle is built from the lines between both ends. line.rect() spans
    // the available width, and naturalTextRect() adds text that runs beyond it. Line coordinates
    // are relative to the block, hence the shift by its corner.
    if (startBlock.isValid() && startBlock == endBlock && startBlock.layout()->lineCount() > 0) {
        const QTextLayout *layout = startBlock.layout();
        const QPointF corner = blockBoundingRect(startBlock).topLeft();
        const QTextLine firstLine = layout->lineForTextPosition(start - startBlock.position());
        const QTextLine lastLine = layout->lineForTextPosition(end - startBlock.position());
        if (firstLine.isValid() && lastLine.isValid()) {
            result = QRectF();
            for (int i = firstLine.lineNumber(); i <= lastLine.lineNumber(); ++i) {
                const QTextLine line = layout->lineAt(i);
                result |= line.rect();
                result |= line.naturalTextRect();
            }
            result.translate(corner);
        }
    } else {
        // Across blocks only the two end rectangles are measured. The lines between them can fill
        // the frame, so its left and right edges replace those of the union.
        result |= d->rectForPosition(end);
        QTextFrame *frame = cursor.currentFrame();
        const QList<QTextFrame *> children = frame->childFrames();
        // Frames outside the text flow may stick out above or below the selected text, so their
        // rectangles are joined in.
        for (QTextFrame *child : children) {
            if (child->firstPosition() >= start && child->firstPosition() <= end
                && child->frameFormat().position() != QTextFrameFormat::InFlow) {
                result |= d->document->documentLayout()->frameBoundingRect(child);
            }
        }
        const QRectF frameRect = d->document->documentLayout()->frameBoundingRect(frame);
        result.setLeft(frameRect.left());
        result.setRight(frameRect.right());
    }
    if (result.isValid())
        result.adjust(-1, -1, 1, 1);
    return result;
}

QTextBlock WidgetTextControl::blockWithMarkerAt(const QPointF &position) const
{
    return d->document->documentLayout()->blockWithMarkerAt(position);
}

void WidgetTextControl::ensureCursorVisible()
{
    // The control does not scroll by itself; it asks for the caret to be brought into view with a
    // margin of 5 on each side.
    const QRectF rect = cursorRect(d->cursor).adjusted(-5, -5, 5, 5);
    emit visibilityRequest(rect);
    emit microFocusChanged();
}

QVariant WidgetTextControl::loadResource(int, const QUrl &)
{
    return {};
}

QString WidgetTextControl::anchorAt(const QPointF &position) const
{
    return d->document->documentLayout()->anchorAt(position);
}

int WidgetTextControl::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    return d->document->documentLayout()->hitTest(point, accuracy);
}

QRectF WidgetTextControl::blockBoundingRect(const QTextBlock &block) const
{
    return d->document->documentLayout()->blockBoundingRect(block);
}

QMimeData *WidgetTextControl::createMimeDataFromSelection() const
{
    // The fragment is a copy of the selected content, so later edits do not alter it. The caller
    // owns the new object.
    return new RichTextMimeData(QTextDocumentFragment(d->cursor));
}

bool WidgetTextControl::canInsertFromMimeData(const QMimeData *source) const
{
    if (d->acceptRichText) {
        return !source->text().isEmpty() || source->hasHtml()
               || source->hasFormat(QStringLiteral("application/x-qrichtext"))
               || source->hasFormat(QStringLiteral("application/x-qt-richtext"));
    }
    return !source->text().isEmpty();
}

void WidgetTextControl::insertFromMimeData(const QMimeData *source)
{
    if (!d->editable() || !source)
        return;

    // The first matching format wins: markdown if the source lists it first, then Qt rich text,
    // then HTML, both only when rich text is accepted, and plain text last.
    QTextDocumentFragment fragment;
    bool built = false;
    const QStringList formats = source->formats();
    if (!formats.isEmpty() && formats.first() == QLatin1String("text/markdown")) {
        fragment = QTextDocumentFragment::fromMarkdown(
            QString::fromUtf8(source->data(QStringLiteral("text/markdown"))), QTextDocument::MarkdownDialectGitHub);
        built = true;
    } else if (source->hasFormat(QStringLiteral("application/x-qrichtext")) && d->acceptRichText) {
        const QString html = QLatin1String("<meta name=\"qrichtext\" content=\"1\" />")
                             + QString::fromUtf8(source->data(QStringLiteral("application/x-qrichtext")));
        fragment = QTextDocumentFragment::fromHtml(html, d->document);
        built = true;
    } else if (source->hasHtml() && d->acceptRichText) {
        fragment = QTextDocumentFragment::fromHtml(source->html(), d->document);
        built = true;
    } else {
        const QString text = source->text();
        if (!text.isNull()) {
            fragment = QTextDocumentFragment::fromPlainText(text);
            built = true;
        }
    }
    if (built)
        d->cursor.insertFragment(fragment);
    ensureCursorVisible();
}

void WidgetTextControl::setPlainText(const QString &text)
{
    d->setContent(Qt::PlainText, text);
}

void WidgetTextControl::setMarkdown(const QString &text)
{
    d->setContent(Qt::MarkdownText, text);
}

void WidgetTextControl::setHtml(const QString &text)
{
    d->setContent(Qt::RichText, text);
}

void WidgetTextControl::cut()
{
    if (!d->editable() || !d->cursor.hasSelection())
        return;
    // Copied first, as the removal empties the selection.
    copy();
    d->cursor.removeSelectedText();
}

void WidgetTextControl::copy()
{
    if (!d->cursor.hasSelection())
        return;
    QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection(), QClipboard::Clipboard);
}

void WidgetTextControl::paste(QClipboard::Mode mode)
{
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode))
        insertFromMimeData(data);
}

void WidgetTextControl::undo()
{
    d->repaintSelection();
    // undo() moves the cursor it is given to the place of the undone edit, so the position is
    // compared by hand and the change signalled here.
    const int oldPosition = d->cursor.position();
    d->document->undo(&d->cursor);
    if (d->cursor.position() != oldPosition)
        emit cursorPositionChanged();
    emit microFocusChanged();
    ensureCursorVisible();
}

void WidgetTextControl::redo()
{
    d->repaintSelection();
    const int oldPosition = d->cursor.position();
    d->document->redo(&d->cursor);
    if (d->cursor.position() != oldPosition)
        emit cursorPositionChanged();
    emit microFocusChanged();
    ensureCursorVisible();
}

void WidgetTextControl::clear()
{
    // Goes through setContent(), so the undo history is dropped as well, while the typing format
    // survives.
    d->setContent(Qt::RichText, QString());
}

void WidgetTextControl::selectAll()
{
    const int selectionLength = std::abs(d->cursor.position() - d->cursor.anchor());
    const int oldPosition = d->cursor.position();
    d->cursor.select(QTextCursor::Document);
    // The signal is forced when the length differs: a caret in a document of 10 characters goes
    // from 0 to 10. If everything was selected already, the lengths match and nothing is forced.
    d->updateSelectionState(selectionLength != std::abs(d->cursor.position() - d->cursor.anchor()));
    d->cursorIsFocusIndicator = false;
    if (d->cursor.position() != oldPosition)
        emit cursorPositionChanged();
    emit updateRequest(QRectF());
}

void WidgetTextControl::insertPlainText(const QString &text)
{
    // Replaces a selection if there is one. The interaction flags are not consulted here.
    d->cursor.insertText(text);
}

void WidgetTextControl::insertHtml(const QString &text)
{
    d->cursor.insertHtml(text);
}

void WidgetTextControl::append(const QString &text)
{
    d->append(text, Qt::AutoText);
}

void WidgetTextControl::appendHtml(const QString &html)
{
    d->append(html, Qt::RichText);
}

void WidgetTextControl::appendPlainText(const QString &text)
{
    d->append(text, Qt::PlainText);
}

void WidgetTextControl::adjustSize()
{
    d->document->adjustSize();
}

void WidgetTextControl::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == d->cursorBlinkTimer.timerId()) {
        d->cursorOn = !d->cursorOn;
        if (d->cursor.hasSelection()) {
            QWidget *widget = d->parentWidget();
            QStyle *style = widget ? widget->style() : QApplication::style();
            // Some styles do not want a blinking caret next to a selection; the caret is then
            // switched off on each tick.
            if (style->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, nullptr, widget) == 0)
                d->cursorOn = false;
        }
        d->repaintCursor();
    } else if (event->timerId() == d->tripleClickTimer.timerId()) {
        // QBasicTimer repeats, so stopping at the first tick makes it fire once.
        d->tripleClickTimer.stop();
    }
}

} // namespace Utils
