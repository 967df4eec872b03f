// The bytes of an asset change: Base64 text or a local file, checked for
// size, image format and declared MIME type.

#include "tools.h"

#include <qmlpuppetcommunication/svgdrawing.h>
#include <QBuffer>
#include <QImageReader>

#include <utils/fileutils.h>

#include <algorithm>
#include <format>

namespace Mcp {

namespace {

[[noreturn]] void cannotRead(const std::string &path)
{
    throw std::runtime_error(std::format("Cannot read the asset content from '{}'", path));
}

[[noreturn]] void fileTooLarge(const std::string &path)
{
    throw std::runtime_error(std::format("The file '{}' is larger than 31 MiB", path));
}

// Only regular files are read. Opened without blocking, so a FIFO or a
// device named by the client cannot stall the program.
QByteArray readFile(const std::string &path)
{
    Utils::FileUtils::FileRead bytes
        = Utils::FileUtils::readRegularFile(QString::fromStdString(path), AssetContentLimit);
    if (!bytes && bytes.error() == Utils::FileUtils::FileReadError::TooLarge)
        fileTooLarge(path);
    if (!bytes)
        cannotRead(path);
    return *std::move(bytes);
}

QByteArray decodeBase64(const std::string &text)
{
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("The asset content is not valid base64");
    return std::move(*decoded);
}

// The MIME subtype of the image format the bytes are in; empty for any
// other content.
std::string_view detectedSubtype(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format == "png")
        return "png";
    if (format == "jpeg" || format == "jpg")
        return "jpeg";
    if (format == "svg")
        return "svg+xml";
    if (format == "webp")
        return "webp";
    return {};
}

} // namespace

QByteArray readAssetContent(const AssetContent &content, std::string_view mimeType, std::string_view mimeSubtype)
{
    QByteArray bytes;
    if (const FilePath *file = std::get_if<FilePath>(&content))
        bytes = readFile(file->path);
    else
        bytes = decodeBase64(std::get<std::string>(content));

    if (bytes.size() > AssetContentLimit)
        throw std::runtime_error("The asset content is larger than 31 MiB");

    const std::string_view subtype = detectedSubtype(bytes);
    if (subtype.empty())
        throw std::runtime_error("The asset content is not a supported image. Use a PNG, JPEG, SVG or WebP image");
    if (subtype == "svg+xml" && !QmlPuppetCommunication::isDrawingBounded(bytes)) {
        // Read again only to say which of the two it is.
        if (const QString link = QmlPuppetCommunication::svgUnreadableLink(bytes); !link.isEmpty()) {
            throw std::runtime_error(std::format("The asset content is an SVG image that links the file '{}', "
                                                 "which is not a regular file",
                                                 link.toStdString()));
        }
        throw std::runtime_error(std::format("The asset content is an SVG image that draws more than {} elements "
                                             "once its uses and references are followed",
                                             QmlPuppetCommunication::svgDrawnElementLimit));
    }
    if (mimeType != "image" || mimeSubtype != subtype) {
        throw std::runtime_error(std::format("The asset content is an image/{} image, but the asset is declared as {}/{}",
                                             subtype,
                                             mimeType,
                                             mimeSubtype));
    }
    return bytes;
}

} // namespace Mcp
