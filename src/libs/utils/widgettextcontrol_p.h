/*
 * Holds the state and the handlers behind the public control. processEvent picks a handler by
 * event type; the handlers share the cursor, the interaction flags and the press, drag and
 * composition fields, and report through the signals of q. A mouse gesture runs from press over
 * move to release, and the press fills fields that the two later steps read. Handlers that move
 * the cursor typically copy it first, so that they can repaint both selections and tell whether
 * the position changed.
 */
#pragma once

#include "widgettextcontrol.h"

#include <QBasicTimer>
#include <QPointF>
#include <QPointer>
#include <QTextBlock>

QT_BEGIN_NAMESPACE
class QAbstractTextDocumentLayout;
class QContextMenuEvent;
class QFocusEvent;
class QHelpEvent;
class QInputMethodEvent;
class QKeyEvent;
QT_END_NAMESPACE

namespace Utils {

namespace Internal {
// Whether the platform asks for right-to-left text extensions.
bool useRtlExtensions();
} // namespace Internal

// Fields and steps of the text control; a plain QObject so that it can be
// the context of the control's internal connections.
class WidgetTextControlPrivate : public QObject
{
public:
    explicit WidgetTextControlPrivate(WidgetTextControl *control);

    bool editable() const { return interactionFlags & Qt::TextEditable; }
    QWidget *parentWidget() const;

    void setContent(Qt::TextFormat format, const QString &text);
    void wireLayout();
    void updateCurrentCharFormat();
    void updateSelectionState(bool force);
    void sendSelectionEvent();
    void notifyAccessibility(int position, int removed, int added);

    QRectF rectForPosition(int position) const;
    QRectF repaintRect(const QTextCursor &cursor) const;
    void repaintCursor();
    void repaintOldAndNewSelection(const QTextCursor &oldCursor);
    // Passes a null cursor as the old selection, for callers that are about to edit and have no
    // earlier selection to compare.
    void repaintSelection() { repaintOldAndNewSelection(QTextCursor()); }

    void setCursorVisible(bool visible);
    void restartBlinking();
    void flashTimeChanged();

    void setCursorPosition(int position, QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
    void setCursorPosition(const QPointF &point);
    void selectionToClipboard();
    void activateLinkUnderCursor(QString href);
    void append(const QString &text, Qt::TextFormat format);

    // Event processing.
    bool cursorMoveKeyEvent(QKeyEvent *event);
    void keyPressEvent(QKeyEvent *event);
    void insertParagraphSeparator();
    void mousePressEvent(QEvent *event, Qt::MouseButton button, const QPointF &position,
                         Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &globalPosition);
    void mouseMoveEvent(QEvent *event, Qt::MouseButton button, const QPointF &position,
                        Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &globalPosition);
    void mouseReleaseEvent(QEvent *event, Qt::MouseButton button, const QPointF &position,
                           Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &globalPosition);
    void mouseDoubleClickEvent(QEvent *event, Qt::MouseButton button, const QPointF &position,
                               Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons,
                               const QPoint &globalPosition);
    // Returns true when the event fell on composition text and was consumed, in which case press
    // and release handling stops.
    bool sendMouseEventToInputContext(QEvent *event, QEvent::Type type, Qt::MouseButton button,
                                      const QPointF &position);
    void startDrag();
    void extendWordwiseSelection(int suggestedNewPosition, qreal mouseXPosition);
    void extendBlockwiseSelection(int suggestedNewPosition);
    bool dragEnterEvent(QEvent *event, const QMimeData *data);
    void dragLeaveEvent();
    bool dragMoveEvent(QEvent *event, const QMimeData *data, const QPointF &position);
    bool dropEvent(const QMimeData *data, const QPointF &position, Qt::DropAction action, QObject *source);
    void focusEvent(QFocusEvent *event);
    void inputMethodEvent(QInputMethodEvent *event);
    void commitPreedit();
    bool isPreediting() const;
    void contextMenuEvent(const QPoint &screenPosition, const QPointF &documentPosition, QWidget *contextWidget);
    void toolTipEvent(QHelpEvent *event, const QPointF &position);

    WidgetTextControl *q;
    QTextDocument *document = nullptr;
    // Set again by each handled key, so that the cursor shows at once after typing or moving
    // instead of staying in the dark half of a blink.
    bool cursorOn = false;
    bool cursorVisible = false;
    QTextCursor cursor;
    // True while the selection merely shows keyboard focus; a mouse press or loss of focus then
    // drops that selection.
    bool cursorIsFocusIndicator = false;
    QTextCharFormat lastCharFormat;
    // Marks where a drop would insert; null when no drag hovers over the text.
    QTextCursor dndFeedbackCursor;
    Qt::TextInteractionFlags interactionFlags = Qt::TextEditorInteraction;
    QBasicTimer cursorBlinkTimer;
    QBasicTimer tripleClickTimer;
    QPointF tripleClickPoint;
    bool dragEnabled = true;
    bool mousePressed = false;
    // Set by a press inside the selection: a far enough move then starts a drag, and a release
    // without one places the cursor.
    bool mightStartDrag = false;
    // In document coordinates, rounded to whole units.
    QPoint mousePressPos;
    // Becomes null by itself when the widget is destroyed, so users test it first.
    QPointer<QWidget> contextWidget;
    int lastSelectionPosition = 0;
    int lastSelectionAnchor = 0;
    // The word that a wordwise selection grows from; null when none is in progress.
    QTextCursor selectedWordOnDoubleClick;
    // The block that a blockwise selection grows from; it takes precedence over the word.
    QTextCursor selectedBlockOnTripleClick;
    bool overwriteMode = false;
    bool acceptRichText = true;
    // Offset within the composition text, not a document position.
    int preeditCursor = 0;
    bool hasFocus = false;
    QString highlightedAnchor;
    // Link under the last press, compared with the link under the release.
    QString anchorOnMousePress;
    QTextBlock blockWithMarkerUnderMouse;
    bool hadSelectionOnMousePress = false;
    bool ignoreUnusedNavigationEvents = false;
    bool openExternalLinks = false;
    bool wordSelectionEnabled = false;
    QString linkToCopy;
};

} // namespace Utils
