/*
 * Declares what QML binds to: the document and the two selection ends are written from outside,
 * while the format properties are worked out from the document on each read. formatChanged is the
 * one signal for them all, so any change makes QML read them again.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>
#include <QtQmlIntegration/qqmlintegration.h>

namespace QmlComponents {

// Formatting commands of the rich-text editor, applied to the selection of
// a TextEdit's document. A format chosen with nothing selected waits for the
// characters typed next at that place. What is pasted into the TextEdit is
// taken as any markup from elsewhere is shown.
class RichTextEditorController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(bool bold READ bold NOTIFY formatChanged)
    Q_PROPERTY(bool italic READ italic NOTIFY formatChanged)
    Q_PROPERTY(bool underline READ underline NOTIFY formatChanged)
    Q_PROPERTY(bool strikeThrough READ strikeThrough NOTIFY formatChanged)
    Q_PROPERTY(bool link READ link NOTIFY formatChanged)
    Q_PROPERTY(int alignment READ alignment NOTIFY formatChanged)
    Q_PROPERTY(bool bulletList READ bulletList NOTIFY formatChanged)
    Q_PROPERTY(bool numberedList READ numberedList NOTIFY formatChanged)

public:
    explicit RichTextEditorController(QObject *parent = nullptr);

    QQuickTextDocument *document() const;
    void setDocument(QQuickTextDocument *document);
    int selectionStart() const { return m_selectionStart; }
    void setSelectionStart(int position);
    int selectionEnd() const { return m_selectionEnd; }
    // The two ends arrive one at a time, so for a moment a new start can stand beside an old end.
    void setSelectionEnd(int position);

    bool bold() const;
    bool italic() const;
    bool underline() const;
    bool strikeThrough() const;
    bool link() const;
    int alignment() const;
    bool bulletList() const;
    bool numberedList() const;

    Q_INVOKABLE void toggleBold();
    Q_INVOKABLE void toggleItalic();
    Q_INVOKABLE void toggleUnderline();
    Q_INVOKABLE void toggleStrikeThrough();
    // Takes the number of a Qt::Alignment value, the same kind that alignment() returns.
    Q_INVOKABLE void setAlignment(int alignment);
    Q_INVOKABLE void toggleBulletList();
    Q_INVOKABLE void toggleNumberedList();
    Q_INVOKABLE void setLink(const QString &url, const QString &text = {});
    Q_INVOKABLE void removeLink();

protected:
    // Installed on the document's parent by setDocument().
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void documentChanged();
    void selectionChanged();
    void formatChanged();

private:
    QTextCursor selectionCursor() const;
    // The format at the selection's end, with the pending one merged in where it applies.
    QTextCharFormat effectiveCharFormat() const;
    void applyCharFormat(const QTextCharFormat &format);
    void clearPendingFormat();
    void toggleList(QTextListFormat::Style style);
    void onContentsChange(int position, int removed, int added);
    bool inList(QTextListFormat::Style style) const;
    bool setSelectionValue(int &field, int position);

    // Not owned; becomes null by itself when the document is destroyed.
    QPointer<QQuickTextDocument> m_document;
    // Kept as given, apart from negatives, so they may lie past the end of a text that has since
    // become shorter.
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    QTextCharFormat m_pendingFormat;
    // Caret position the pending format waits at, or -1 when none waits.
    int m_pendingPosition = -1;
    // True while onContentsChange() formats typed text itself.
    bool m_applying = false;
    // Kept so that setDocument() can cut the link to the previous document.
    QMetaObject::Connection m_contentsConnection;
};

} // namespace QmlComponents
