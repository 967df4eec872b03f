/*
 * Answers QML image requests asynchronously from the thumbnail cache. Each request makes a
 * response whose shared handle goes into the cache's callbacks; their answer is queued to the
 * response's own thread, where finish() signals the end. A mutex in the handle guards the pointer
 * back to the response, which the response's destructor clears.
 */
#include "projectpreviewimageprovider.h"

#include <designercore/imagecache/imagecachequeue.h>

#include <QMetaObject>
#include <QUrl>

namespace DravikWelcome {

namespace {

using Handle = ProjectPreviewImageResponse::Handle;

// Runs the call on the response's own thread if the response still exists.
template<typename Call>
void post(const std::shared_ptr<Handle> &handle, Call call)
{
    // Held until the call is queued: the destructor needs the same mutex, so the response can't go
    // away between the check and invokeMethod().
    std::lock_guard lock{handle->mutex};
    if (!handle->response)
        return;
    QMetaObject::invokeMethod(
        handle->response,
        [handle, call] {
            ProjectPreviewImageResponse *response;
            {
                std::lock_guard lock{handle->mutex};
                response = handle->response;
            }
            // Called without the lock: a slot on finished() that deletes the response directly
            // would otherwise block on the mutex in the destructor.
            if (response)
                call(*response);
        },
        Qt::QueuedConnection);
}

} // namespace

ProjectPreviewImageResponse::ProjectPreviewImageResponse(const QImage &image)
    : m_image(image)
{
    m_handle->response = this;
}

ProjectPreviewImageResponse::~ProjectPreviewImageResponse()
{
    std::lock_guard lock{m_handle->mutex};
    m_handle->response = nullptr;
}

QQuickTextureFactory *ProjectPreviewImageResponse::textureFactory() const
{
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

void ProjectPreviewImageResponse::finish(const QImage &image)
{
    m_image = image;
    emit finished();
}

void ProjectPreviewImageResponse::finish()
{
    emit finished();
}

ProjectPreviewImageProvider::ProjectPreviewImageProvider(DesignerCore::ImageCacheQueue &imageCache)
    : m_imageCache(imageCache)
{}

QQuickImageResponse *ProjectPreviewImageProvider::requestImageResponse(const QString &id, const QSize &)
{
    auto response = new ProjectPreviewImageResponse(m_initialImage);
    // An id "A%231" becomes the path "A#1".
    const std::string path = QUrl::fromPercentEncoding(id.toUtf8()).toStdString();
    const std::shared_ptr<Handle> handle = response->handle();
    // Both callbacks go through post(), so even an answer given during this call is only queued
    // and finishes the response later.
    m_imageCache.requestImage(
        path,
        {},
        [handle](const QImage &image) {
            post(handle, [image](ProjectPreviewImageResponse &response) { response.finish(image); });
        },
        [handle, failureImage = m_failureImage](DesignerCore::ImageCacheAbortReason reason) {
            post(handle, [failureImage, reason](ProjectPreviewImageResponse &response) {
                // Abandoned requests finish too, so the image item leaves its
                // loading state and shows the placeholder.
                if (reason == DesignerCore::ImageCacheAbortReason::NoImage)
                    response.finish(failureImage);
                else
                    response.finish();
            });
        });
    return response;
}

} // namespace DravikWelcome
