#pragma once

#include "imagecachequeue.h"

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>

namespace DesignerCore {

// The answer to one QML image request; finished once the image arrived.
class ImageCacheResponse final : public QQuickImageResponse
{
public:
    explicit ImageCacheResponse(const QImage &image)
        : m_image(image)
    {}

    QQuickTextureFactory *textureFactory() const override;

    void setImage(const QImage &image) { m_image = image; }
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};

// Serves QML image requests from an image cache queue: a missing entry
// finishes with the default image, a null one with the fallback image.
class ImageCacheImageProvider : public QQuickAsyncImageProvider
{
public:
    ImageCacheImageProvider(ImageCacheQueue &queue, const QImage &defaultImage, const QImage &fallbackImage);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    ImageCacheQueue &m_queue;
    QImage m_defaultImage;
    QImage m_fallbackImage;
};

} // namespace DesignerCore
