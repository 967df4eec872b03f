/*
 * Offers a text selection in several formats and puts off the costly conversion until data is
 * read. While m_fragment is non-empty, the format queries answer from a fixed list. The first
 * retrieveData() stores the conversions in the QMimeData base and empties the fragment, after
 * which the base answers all queries.
 */
#include "richtextmimedata.h"

#include <QBuffer>
#include <QTextDocument>
#include <QTextDocumentWriter>

namespace Utils {

namespace {

const QStringList &offeredFormats()
{
    // Must match what convert() stores, or a format would be promised and then yield nothing.
    static const QStringList formats{QStringLiteral("text/plain"), QStringLiteral("text/html"),
                                     QStringLiteral("text/markdown"),
                                     QStringLiteral("application/vnd.oasis.opendocument.text")};
    return formats;
}

} // namespace

RichTextMimeData::RichTextMimeData(const QTextDocumentFragment &fragment)
    : m_fragment(fragment)
{}

QStringList RichTextMimeData::formats() const
{
    if (!m_fragment.isEmpty())
        return offeredFormats();
    return QMimeData::formats();
}

bool RichTextMimeData::hasFormat(const QString &mimeType) const
{
    if (!m_fragment.isEmpty())
        return offeredFormats().contains(mimeType);
    return QMimeData::hasFormat(mimeType);
}

QVariant RichTextMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (!m_fragment.isEmpty())
        convert();
    return QMimeData::retrieveData(mimeType, type);
}

void RichTextMimeData::convert() const
{
    auto self = const_cast<RichTextMimeData *>(this);
    self->setData(QStringLiteral("text/html"), m_fragment.toHtml().toUtf8());
    self->setData(QStringLiteral("text/markdown"),
                  m_fragment.toMarkdown(QTextDocument::MarkdownDialectGitHub).toUtf8());
    {
        QBuffer buffer;
        QTextDocumentWriter writer(&buffer, "ODF");
        writer.write(m_fragment);
        buffer.close();
        self->setData(QStringLiteral("application/vnd.oasis.opendocument.text"), buffer.data());
    }
    self->setText(m_fragment.toPlainText());
    // The empty fragment marks the conversion as done, so this comes last: the calls above still
    // read it.
    m_fragment = QTextDocumentFragment();
}

} // namespace Utils
