#include "imagefiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Assets {

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// limit: the most bytes wanted; a whole read (head == false) refuses a file
// larger than the limit instead of cutting it.
FileRead readRegularFile(const QString &path, qint64 limit, bool head)
{
    // A relative path would depend on the working directory.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return std::unexpected(FileReadError::CannotOpen);
    const QByteArray nativePath = QFile::encodeName(path);
    // Non-blocking, so that a FIFO without a writer does not stall the caller.
    const FileDescriptor fd(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return std::unexpected(FileReadError::CannotOpen);
    struct stat status{};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::unexpected(FileReadError::CannotOpen);
    const qint64 size = status.st_size;
    if (!head && size > limit)
        return std::unexpected(FileReadError::TooLarge);
    const qint64 wanted = std::min(size, limit);
    QByteArray bytes;
    bytes.resize(wanted);
    qint64 done = 0;
    while (done < wanted) {
        const ssize_t count = ::read(fd.get(), bytes.data() + done, static_cast<size_t>(wanted - done));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(FileReadError::CannotOpen);
        }
        if (count == 0)
            break;
        done += count;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

FileRead readFileBytes(const QString &path, qint64 maximumSize)
{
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
        if (const FileRead head = reader.readFileHead(path); head && imageFormatOf(*head))
            return paths;
    }
    return {};
}

} // namespace Assets
