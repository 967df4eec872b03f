#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <utils/fileutils.h>

#include <array>
#include <expected>
#include <optional>
#include <string_view>

namespace Assets {

enum class ImageFormat { Png, Jpeg, Svg, Webp };

struct ImageFormatInfo
{
    std::string_view readerFormat;
    std::string_view mimeSubtype;
    std::string_view shortName;
    std::string_view longName;
    std::string_view filePatterns;
    ImageFormat format;
};

inline constexpr std::array<ImageFormatInfo, 4> supportedImageFormats{{
    {"png", "png", "PNG", "PNG", "*.png", ImageFormat::Png},
    {"jpeg", "jpeg", "JPG", "JPEG", "*.jpg *.jpeg", ImageFormat::Jpeg},
    {"svg", "svg+xml", "SVG", "SVG", "*.svg", ImageFormat::Svg},
    {"webp", "webp", "WEBP", "WebP", "*.webp", ImageFormat::Webp},
}};

// A file larger than this is refused unread; one import reads at most
// maximumImportSize in all.
inline constexpr qint64 maximumFileSize = qint64(256) << 20;
inline constexpr qint64 maximumImportSize = qint64(1) << 30;
inline constexpr qint64 fileHeadSize = 4096;
// Decoders refuse images whose pixels would take more than this (MB).
inline constexpr int imageAllocationLimitMB = 256;

using FileReadError = Utils::FileUtils::FileReadError;
using FileRead = Utils::FileUtils::FileRead;

// Reads only regular files named by an absolute path (symbolic links are
// followed and the opened file is checked), without blocking on FIFOs or
// devices, and never more than the size limit.
FileRead readFileBytes(const QString &path, qint64 maximumSize = maximumFileSize);
FileRead readFileHead(const QString &path);

// How the import reads files; tests put their own in its place.
class ImageFileReader
{
public:
    virtual ~ImageFileReader();
    virtual FileRead readFileBytes(const QString &path, qint64 maximumSize = maximumFileSize) const;
    virtual FileRead readFileHead(const QString &path) const;
};
using FileAccess = ImageFileReader;

// Only the content counts, never the file name.
std::optional<ImageFormat> imageFormatOf(const QByteArray &bytes);
const ImageFormatInfo &formatInfo(ImageFormat format);

// Every local file of the list as soon as one holds a supported image; else
// none.
QStringList localFilesOfUrls(const ImageFileReader &reader, const QList<QUrl> &urls);

} // namespace Assets
