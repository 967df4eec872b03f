/*
 * Reads image files within size limits and tells their format from their bytes. The free functions
 * and ImageFileReader's virtual methods lead to one helper, which turns away empty and relative
 * paths before anything is opened. localFilesOfUrls() joins both halves, reading file heads until
 * one is recognised.
 */
#include "imagefiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace Assets {

namespace {

// limit: the most bytes wanted; a whole read (head == false) refuses a file
// larger than the limit instead of cutting it.
FileRead readRegularFile(const QString &path, qint64 limit, bool head)
{
    // A relative path would depend on the working directory.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return std::unexpected(FileReadError::CannotOpen);
    return Utils::FileUtils::readRegularFile(path, limit,
                                             head ? Utils::FileUtils::FileReadExtent::Head
                                                  : Utils::FileUtils::FileReadExtent::Whole);
}

} // namespace

FileRead readFileBytes(const QString &path, qint64 maximumSize)
{
    // The caller can only lower the limit: asking for 1 GiB still gives 256 MiB.
    return readRegularFile(path, std::min(maximumSize, maximumFileSize), false);
}

FileRead readFileHead(const QString &path)
{
    return readRegularFile(path, fileHeadSize, true);
}

ImageFileReader::~ImageFileReader() = default;

FileRead ImageFileReader::readFileBytes(const QString &path, qint64 maximumSize) const
{
    return Assets::readFileBytes(path, maximumSize);
}

FileRead ImageFileReader::readFileHead(const QString &path) const
{
    return Assets::readFileHead(path);
}

std::optional<ImageFormat> imageFormatOf(const QByteArray &bytes)
{
    // QBuffer wants a non-const array; this copy shares the data, and read-only access keeps it
    // shared.
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray detected = QImageReader::imageFormat(&buffer);
    for (const ImageFormatInfo &info : supportedImageFormats) {
        if (std::string_view(detected.constData(), static_cast<size_t>(detected.size())) == info.readerFormat)
            return info.format;
    }
    return std::nullopt;
}

const ImageFormatInfo &formatInfo(ImageFormat format)
{
    // The enum value is the row, so the table must keep the enum's order: Svg is 2 and finds the
    // third entry.
    return supportedImageFormats[static_cast<size_t>(format)];
}

QStringList localFilesOfUrls(const ImageFileReader &reader, const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths.append(std::move(path));
    }
    for (const QString &path : std::as_const(paths)) {
        // An unreadable file is merely passed over, and one hit returns the others too: notes.txt
        // beside a PNG yields both paths.
        if (const FileRead head = reader.readFileHead(path); head && imageFormatOf(*head))
            return paths;
    }
    return {};
}

} // namespace Assets
