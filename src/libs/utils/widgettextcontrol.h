/*
 * Offers text editing to a host that passes its events in and gets its results back as signals.
 * Events enter through processEvent with a transform into document coordinates; repaint, scrolling
 * and input method needs leave as updateRequest, visibilityRequest and microFocusChanged. The
 * editing state lies in a separate object behind d, which works on the same document and cursor
 * that the accessors expose. The event code calls the virtual geometry, hit test and mime data
 * methods itself, so an override changes how editing behaves and not just what the host is told.
 */
#pragma once

#include "inputcontrol.h"

#include <QClipboard>
#include <QRectF>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

#include <optional>

QT_BEGIN_NAMESPACE
class QEvent;
class QMenu;
class QMimeData;
class QTextBlock;
class QTransform;
class QUrl;
class QWidget;
QT_END_NAMESPACE

namespace Utils {

class WidgetTextControlPrivate;

// The text-editing engine of a text widget: holds a document and an
// editing cursor and does editing, selection, clipboard, drag and drop,
// undo and links on it. The host forwards its events through processEvent,
// paints the document and follows the signals.
class WidgetTextControl : public InputControl
{
    Q_OBJECT
    Q_PROPERTY(QString html READ toHtml WRITE setHtml NOTIFY textChanged USER true)
    Q_PROPERTY(bool overwriteMode READ overwriteMode WRITE setOverwriteMode)
    Q_PROPERTY(bool acceptRichText READ acceptRichText WRITE setAcceptRichText)
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)
    Q_PROPERTY(Qt::TextInteractionFlags textInteractionFlags READ textInteractionFlags
                   WRITE setTextInteractionFlags)
    Q_PROPERTY(bool openExternalLinks READ openExternalLinks WRITE setOpenExternalLinks)
    Q_PROPERTY(bool ignoreUnusedNavigationEvents READ ignoreUnusedNavigationEvents
                   WRITE setIgnoreUnusedNavigationEvents)

public:
    explicit WidgetTextControl(QObject *parent = nullptr);
    ~WidgetTextControl() override;

    QTextDocument *document() const;
    QTextCursor textCursor() const;
    // Word and block selection by mouse also use this to go back to the word or block first
    // clicked.
    void setTextCursor(const QTextCursor &cursor, bool selectionClipboard = false);
    // Whether the host is to draw the cursor now (blink phase).
    bool cursorOn() const;

    QString toHtml() const;
    bool overwriteMode() const;
    // In overwrite mode a typed character first deletes the one after the cursor, except with a
    // selection or at the end of a block.
    void setOverwriteMode(bool overwrite);
    bool acceptRichText() const;
    void setAcceptRichText(bool accept);
    int cursorWidth() const;
    void setCursorWidth(int width);
    Qt::TextInteractionFlags textInteractionFlags() const;
    // With Qt::NoTextInteraction processEvent ignores every event it gets.
    void setTextInteractionFlags(Qt::TextInteractionFlags flags);
    bool openExternalLinks() const;
    void setOpenExternalLinks(bool open);
    bool ignoreUnusedNavigationEvents() const;
    // When set, an arrow key that changes neither cursor nor anchor is not consumed as a cursor
    // movement.
    void setIgnoreUnusedNavigationEvents(bool ignore);

    QTextCursor cursorForPosition(const QPointF &position) const;
    QRectF cursorRect(const QTextCursor &cursor) const;
    QRectF selectionRect(const QTextCursor &cursor) const;
    // Gives an invalid block where there is no marker; callers test isValid().
    QTextBlock blockWithMarkerAt(const QPointF &position) const;
    // Returns null when there is neither a link at the position nor a flag that allows selecting
    // or editing.
    QMenu *createStandardContextMenu(const QPointF &position, QWidget *parent);

    virtual void ensureCursorVisible();
    Q_INVOKABLE virtual QVariant loadResource(int type, const QUrl &name);
    virtual QString anchorAt(const QPointF &position) const;
    // Returns a document position, or -1 for no hit, which callers must check before moving a
    // cursor there.
    virtual int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const;
    // The event code calls this to have a block laid out before it reads the block's lines, so an
    // override has to keep that effect.
    virtual QRectF blockBoundingRect(const QTextBlock &block) const;
    virtual void processEvent(QEvent *event, const QTransform &transform, QWidget *contextWidget = nullptr);
    virtual QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;
    // The caller owns the result; a drag hands it on to QDrag.
    virtual QMimeData *createMimeDataFromSelection() const;
    virtual bool canInsertFromMimeData(const QMimeData *source) const;
    virtual void insertFromMimeData(const QMimeData *source);

public slots:
    void setPlainText(const QString &text);
    void setMarkdown(const QString &text);
    void setHtml(const QString &text);
    void cut();
    void copy();
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void undo();
    void redo();
    void clear();
    void selectAll();
    void insertPlainText(const QString &text);
    void insertHtml(const QString &text);
    void append(const QString &text);
    void appendHtml(const QString &html);
    void appendPlainText(const QString &text);
    void adjustSize();

signals:
    void textChanged();
    void undoAvailable(bool b);
    void redoAvailable(bool b);
    void currentCharFormatChanged(const QTextCharFormat &format);
    void copyAvailable(bool b);
    void selectionChanged();
    void cursorPositionChanged();
    void updateRequest(const QRectF &rect = QRectF());
    void documentSizeChanged(const QSizeF &);
    void blockCountChanged(int newBlockCount);
    void visibilityRequest(const QRectF &rect);
    void microFocusChanged();
    void linkActivated(const QString &link);
    // Carries an empty string when the pointer leaves a link.
    void linkHovered(const QString &);
    // Carries an invalid block when the pointer is no longer over a marker.
    void blockMarkerHovered(const QTextBlock &block);
    void modificationChanged(bool m);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class WidgetTextControlPrivate;
    WidgetTextControlPrivate *d;
};

namespace Internal {
// Tests only: replaces the platform's answer whether right-to-left
// extensions are wanted; nothing restores the platform's answer.
void setRtlExtensionsOverride(std::optional<bool> use);
} // namespace Internal

} // namespace Utils

