// The bytes of an asset change: Base64 text or a local file, checked for
// size, image format and declared MIME type.

#include "tools.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <format>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

class FileDescriptor
{
public:
    explicit FileDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {}
    ~FileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Only regular files are read. Opened without blocking, so a FIFO or a
// device named by the client cannot stall the program; the size comes from
// the open file before anything is read.
QByteArray readFile(const std::string &path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        cannotRead(path);
    struct stat status{};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        cannotRead(path);
    if (status.st_size > AssetContentLimit)
        fileTooLarge(path);

    // At most one byte past the limit: a file that grew is caught below.
    QByteArray bytes;
    bytes.resize(std::min<qsizetype>(status.st_size, AssetContentLimit) + 1);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t received = ::read(file.get(), bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (received < 0) {
            if (errno == EINTR)
                continue;
            cannotRead(path);
        }
        if (received == 0)
            break;
        filled += received;
    }
    bytes.resize(filled);
    return bytes;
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
    if (mimeType != "image" || mimeSubtype != subtype) {
        throw std::runtime_error(std::format("The asset content is an image/{} image, but the asset is declared as {}/{}",
                                             subtype,
                                             mimeType,
                                             mimeSubtype));
    }
    return bytes;
}

} // namespace Mcp
