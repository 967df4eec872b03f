#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>

#include <memory>
#include <mutex>

namespace DesignerCore {
class ImageCacheQueue;
}

namespace DravikWelcome {

// One preview request; finished once the cache has answered, on the main
// thread. A null image means "no thumbnail" and shows the placeholder.
class ProjectPreviewImageResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    // What the cache's thread holds of a response: cleared when the
    // response goes, so an answer never reaches a deleted one.
    struct Handle
    {
        std::mutex mutex;
        ProjectPreviewImageResponse *response = nullptr;
    };

    explicit ProjectPreviewImageResponse(const QImage &image);
    ~ProjectPreviewImageResponse() override;

    std::shared_ptr<Handle> handle() const { return m_handle; }

    QQuickTextureFactory *textureFactory() const override;

    void finish(const QImage &image);
    void finish();

private:
    QImage m_image;
    std::shared_ptr<Handle> m_handle = std::make_shared<Handle>();
};

// "image://project_preview/<path>": the project thumbnails' cache, keyed by
// the project file's generic path. The path arrives percent-encoded where
// "%", "#" and "?" would otherwise bend the address, and is decoded once.
class ProjectPreviewImageProvider : public QQuickAsyncImageProvider
{
public:
    explicit ProjectPreviewImageProvider(DesignerCore::ImageCacheQueue &imageCache);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    DesignerCore::ImageCacheQueue &m_imageCache;
    QImage m_initialImage;
    QImage m_failureImage;
};

} // namespace DravikWelcome
