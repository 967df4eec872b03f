#pragma once

#include <QMimeData>
#include <QTextDocumentFragment>

namespace Utils {

// A copied or dragged text selection. The fragment is converted into its
// four formats only when a receiver first asks for data, all at once.
class RichTextMimeData : public QMimeData
{
public:
    explicit RichTextMimeData(const QTextDocumentFragment &fragment);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    void convert() const;

    mutable QTextDocumentFragment m_fragment;
};

} // namespace Utils
