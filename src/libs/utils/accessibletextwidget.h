/*
 * Declares the accessibility classes for text widgets and the factory that creates them. The base
 * class implements the text and editable-text interfaces on top of a few virtual accessors, and a
 * subclass connects these to its widget. A further kind of editor needs the four pure accessors,
 * plus scrollBarPosition() if it scrolls.
 */
#pragma once

#include <QAccessibleWidget>

QT_BEGIN_NAMESPACE
class QTextCursor;
class QTextDocument;
QT_END_NAMESPACE

namespace Utils {

// Used only as a pointer here, so the declaration is enough.
class WidgetTextControl;

// Text and editable-text accessibility of a widget that shows a text
// document, built on its text cursor, document and viewport.
class AccessibleTextWidget : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleTextWidget(QWidget *widget, QAccessible::Role role = QAccessible::EditableText,
                                  const QString &name = {});

    QAccessible::State state() const override;

    // The offset pointers here and in the functions below are written without a test, so callers
    // must pass valid ones.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    // Accepts -1 for the last character and -2 for the caret; an offset out of range sets both
    // results to -1.
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

    using QAccessibleWidget::text;

    // Distance from viewport to document coordinates.
    virtual QPoint scrollBarPosition() const;
    // Callers move the returned cursor freely, so it must be a copy that leaves the widget's caret
    // alone.
    virtual QTextCursor textCursor() const = 0;
    // The one way by which caret and selection changes reach the widget.
    virtual void setTextCursor(const QTextCursor &cursor) = 0;
    virtual QTextDocument *textDocument() const = 0;
    // The widget whose coordinates are used to map text positions to the screen and back.
    virtual QWidget *viewport() const = 0;

protected:
    QTextCursor cursorForRange(int startOffset, int endOffset) const;
};

// Accessibility of a plain-text editor of class "Utils::PlainTextEdit": a
// scroll area that holds its WidgetTextControl as a child object and may
// offer an invokable setTextCursor(QTextCursor) of its own.
class AccessiblePlainTextEdit : public AccessibleTextWidget
{
public:
    explicit AccessiblePlainTextEdit(QWidget *widget);

    // Hides the two-offset text() for calls on this type; calls through the base class or the text
    // interface still find it.
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QPoint scrollBarPosition() const override;
    QTextCursor textCursor() const override;
    void setTextCursor(const QTextCursor &cursor) override;
    QTextDocument *textDocument() const override;
    QWidget *viewport() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

private:
    // Null if the widget has no such child.
    WidgetTextControl *control() const;
};

// Answers for widgets of class "Utils::PlainTextEdit" only.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object);

} // namespace Utils
