/*
 * Turns a decimal id into a picture from a shared table, giving a null image when none matches.
 */
#include "assetimageprovider.h"

namespace ZizIdozivez {

AssetImageProvider::AssetImageProvider(ImageTable &table)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_table(table)
{}

QImage AssetImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    bool ok = false;
    const int imageId = id.toInt(&ok, 10);
    // An id such as "12a" leaves size unwritten, while an unknown number sets it to 0 x 0.
    if (!ok)
        return {};
    QImage image;
    {
        // The lock covers just the lookup and a cheap, implicitly shared copy, which stays valid
        // if the entry is later replaced.
        std::lock_guard lock(m_table.mutex);
        if (auto found = m_table.images.find(imageId); found != m_table.images.end())
            image = found->second;
    }
    if (size)
        *size = image.size();
    return image;
}

} // namespace ZizIdozivez
