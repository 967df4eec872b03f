#pragma once

#include <designercore/model/modelids.h>

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>

#include <memory>

namespace DesignerCore {
class ProjectModel;
class ProjectStorageInterface;
} // namespace DesignerCore

namespace Assets {

class AssetsImageResponse;

// "image://assets/<sha-256 hex>/<content id>": names the content, so equal
// contents share a URL and a new content gets a new one.
QString assetPreviewSource(const DesignerCore::ProjectStorageInterface &storage, DesignerCore::AssetContentId content);

// Lets the main thread hand bytes to a response that the engine may delete
// on the image thread at any time.
class ResponseHandle
{
public:
    explicit ResponseHandle(AssetsImageResponse *response)
        : m_response(response)
    {}
    void deliver(QByteArray bytes);
    void forget();

private:
    QMutex m_mutex;
    AssetsImageResponse *m_response;
};

// Reads asset contents on the main thread, which owns the database.
class AssetsContentReader : public QObject
{
    Q_OBJECT

public:
    explicit AssetsContentReader(DesignerCore::ProjectModel *model);

    void setAttached(bool attached) { m_attached = attached; }
    bool isAttached() const { return m_attached; }

    void readContent(DesignerCore::AssetContentId content, const std::shared_ptr<ResponseHandle> &response);

private:
    DesignerCore::ProjectModel *m_model;
    bool m_attached = false;
};

class AssetsImageResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    explicit AssetsImageResponse(const QSize &requestedSize);
    ~AssetsImageResponse() override;

    QQuickTextureFactory *textureFactory() const override;
    std::shared_ptr<ResponseHandle> handle() const { return m_handle; }

    void setImageData(const QByteArray &bytes);

private:
    QSize m_requestedSize;
    QImage m_image;
    std::shared_ptr<ResponseHandle> m_handle;
};

class AssetsImageProvider : public QQuickAsyncImageProvider
{
public:
    explicit AssetsImageProvider(AssetsContentReader *reader)
        : m_reader(reader)
    {}

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    AssetsContentReader *m_reader;
};

} // namespace Assets
