/*
 * Bridges QML's asynchronous image requests to the cache queue. Each request gets a response that
 * starts out holding the default image, and two callbacks that carry the queue's answer from the
 * worker to the response's thread. There the image is replaced where needed and finished is
 * emitted, after which the engine asks for the texture.
 */
#include "imagecacheresponse.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QPointer>

namespace DesignerCore {

QQuickTextureFactory *ImageCacheResponse::textureFactory() const
{
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

ImageCacheImageProvider::ImageCacheImageProvider(ImageCacheQueue &queue,
                                                 const QImage &defaultImage,
                                                 const QImage &fallbackImage)
    : m_queue(queue)
    , m_defaultImage(defaultImage)
    , m_fallbackImage(fallbackImage)
{}

QQuickImageResponse *ImageCacheImageProvider::requestImageResponse(const QString &id, const QSize &)
{
    auto response = new ImageCacheResponse(m_defaultImage);
    // The callbacks run on the queue's worker: they only post to the
    // response's thread, where it may already be gone.
    QPointer<ImageCacheResponse> guarded(response);
    // Lives as long as the response's thread runs; the response itself may
    // go while a callback posts.
    QObject *inbox = QAbstractEventDispatcher::instance(response->thread());
    if (!inbox)
        inbox = response;

    // The image is captured by value, since the reference is only good during the callback while
    // the posted call runs later.
    auto capture = [guarded, inbox](const QImage &image) {
        QMetaObject::invokeMethod(
            inbox,
            [guarded, image] {
                // The test and the use both run on the response's thread, so a response deleted
                // there earlier is simply skipped.
                if (guarded) {
                    guarded->setImage(image);
                    emit guarded->finished();
                }
            },
            Qt::QueuedConnection);
    };

    auto abort = [guarded, inbox, fallback = m_fallbackImage](ImageCacheAbortReason reason) {
        QMetaObject::invokeMethod(
            inbox,
            [guarded, fallback, reason] {
                if (!guarded)
                    return;
                switch (reason) {
                case ImageCacheAbortReason::Abandoned:
                    guarded->cancel();
                    break;
                case ImageCacheAbortReason::NoImage:
                    guarded->setImage(fallback);
                    emit guarded->finished();
                    break;
                case ImageCacheAbortReason::NoEntry:
                    // The image stays as constructed, which is the default one.
                    emit guarded->finished();
                    break;
                }
            },
            Qt::QueuedConnection);
    };

    // The worker may answer before this call returns. As the answer is queued to the response's
    // thread, finished isn't emitted until that thread is back in its event loop.
    m_queue.requestImage(id.toStdString(), {}, std::move(capture), std::move(abort), ImageCacheRequestKind::Image);
    return response;
}

} // namespace DesignerCore
