/*
 * Supplies asset pictures to Qt Quick asynchronously. A preview URL ends in the content id; the
 * provider parses it and queues a read on the reader's thread, and the bytes return through a
 * shared handle to the response, which decodes them and emits finished. The handle may outlive the
 * response, so a request can be dropped while its read is pending. Failures travel the same path
 * as empty bytes, so that a waiting request still finishes.
 */
#include "assetpreviews.h"

#include "imagefiles.h"

#include <qmlpuppetcommunication/svgdrawing.h>
#include <designercore/projectmodel/projectmodel.h>

#include <QBuffer>
#include <QImageReader>
#include <QMetaObject>

#include <format>

namespace Assets {

QString assetPreviewSource(const DesignerCore::ProjectStorageInterface &storage, DesignerCore::AssetContentId content)
{
    const auto hash = storage.assetContentHash(content);
    if (!hash)
        return {};
    // The hash makes the URL change with the content, so a picture cached under an old URL isn't
    // shown for new content. The provider reads only the part after the last slash: hash bytes 0a
    // ff with id 7 end in "0aff/7".
    std::string text = "image://assets/";
    for (std::byte byte : *hash)
        text += std::format("{:02x}", static_cast<unsigned>(byte));
    text += std::format("/{}", content.internalId());
    return QString::fromStdString(text);
}

void ResponseHandle::deliver(QByteArray bytes)
{
    QMutexLocker locker(&m_mutex);
    // Posted while the response is known to live: its destructor waits for
    // the lock, and a deleted object's pending calls are dropped.
    if (m_response) {
        QMetaObject::invokeMethod(
            m_response, [response = m_response, bytes = std::move(bytes)] { response->setImageData(bytes); },
            Qt::QueuedConnection);
    }
}

void ResponseHandle::forget()
{
    QMutexLocker locker(&m_mutex);
    // From here on, deliver finds no response and discards the bytes.
    m_response = nullptr;
}

AssetsContentReader::AssetsContentReader(DesignerCore::ProjectModel *model)
    : m_model(model)
{}

void AssetsContentReader::readContent(DesignerCore::AssetContentId content,
                                      const std::shared_ptr<ResponseHandle> &response)
{
    // Stays empty when the reader is detached, no project is open or the read throws. It is
    // delivered all the same, since the response would otherwise never finish.
    QByteArray bytes;
    if (m_attached && m_model && m_model->hasProject()) {
        try {
            m_model->projectStorage()->readAssetContent(content, [&](std::span<const std::byte> data) {
                // Copies the data, because it is used after the callback has returned.
                bytes = QByteArray(reinterpret_cast<const char *>(data.data()), static_cast<qsizetype>(data.size()));
            });
        } catch (const std::exception &) {
            bytes.clear();
        }
    }
    response->deliver(std::move(bytes));
}

AssetsImageResponse::AssetsImageResponse(const QSize &requestedSize)
    : m_requestedSize(requestedSize)
    , m_handle(std::make_shared<ResponseHandle>(this))
{}

AssetsImageResponse::~AssetsImageResponse()
{
    m_handle->forget();
}

QQuickTextureFactory *AssetsImageResponse::textureFactory() const
{
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

void AssetsImageResponse::setImageData(const QByteArray &bytes)
{
    // Only the formats the import accepts, and never a picture whose
    // declared size passes the allocation limit.
    if (!bytes.isEmpty() && imageFormatOf(bytes) && QmlPuppetCommunication::isDrawingBounded(bytes)) {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(imageAllocationLimitMB);
        const QSize natural = reader.size();
        const bool tooLarge = natural.isValid()
                              && qint64(natural.width()) * natural.height() * 4
                                     > qint64(imageAllocationLimitMB) * 1024 * 1024;
        if (!tooLarge) {
            // An unknown size is -1 x -1; such a picture skips the scaling but is still read.
            if (natural.width() >= 0 && natural.height() >= 0) {
                const int width = m_requestedSize.width();
                const int height = m_requestedSize.height();
                if (width > 0 || height > 0) {
                    // A requested side of 0 sets no limit, so the natural side stands in. Pictures
                    // are only made smaller: 400 x 200 with a request of 100 x 0 gets the box 100
                    // x 200 and is read as 100 x 50.
                    const QSize box(width > 0 ? width : natural.width(), height > 0 ? height : natural.height());
                    if (natural.width() > box.width() || natural.height() > box.height()) {
                        const QSize scaled = natural.scaled(box, Qt::KeepAspectRatio);
                        if (scaled.width() >= 0 && scaled.height() >= 0)
                            reader.setScaledSize(scaled);
                    }
                }
            }
            m_image = reader.read();
        }
    }
    // Emitted on failure too, with the image left null, because the engine waits for this signal.
    emit finished();
}

QQuickImageResponse *AssetsImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new AssetsImageResponse(requestedSize);
    const QString last = id.mid(id.lastIndexOf(QLatin1Char('/')) + 1);
    bool ok = false;
    const int number = last.toInt(&ok, 10);
    if (ok && m_reader) {
        // The queued call holds the handle and not the response, which may be deleted before the
        // read starts.
        QMetaObject::invokeMethod(
            m_reader,
            [reader = m_reader, content = DesignerCore::AssetContentId::create(number), handle = response->handle()] {
                reader->readContent(content, handle);
            },
            Qt::QueuedConnection);
    } else {
        // Queued and not called directly, so that finished comes after this function has returned
        // the response and the caller could connect to it.
        QMetaObject::invokeMethod(response, [response] { response->setImageData({}); }, Qt::QueuedConnection);
    }
    return response;
}

} // namespace Assets
