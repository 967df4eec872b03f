#pragma once

#include <QImage>
#include <QQuickImageProvider>

#include <map>
#include <mutex>

namespace ZizIdozivez {

// The images AddImage stored, by id; read from the engine's loader threads.
struct ImageTable
{
    std::map<int, QImage> images;
    std::mutex mutex;
};

// "image://assets/<id>": the stored image at its own size.
class AssetImageProvider : public QQuickImageProvider
{
public:
    explicit AssetImageProvider(ImageTable &table);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    ImageTable &m_table;
};

} // namespace ZizIdozivez
