/*
 * Converts between Qt strings and standard paths, and reads files in two ways: Qt resources as
 * text through QFile, and files on disk as bytes through POSIX calls. The second way reports
 * failures as error values and can read either a whole file or just its head.
 */
#include "fileutils.h"

#include "softassert.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Utils {

QString toQString(const std::filesystem::path &path)
{
    return QString::fromStdString(path.generic_string());
}

std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString toNativePath(const std::filesystem::path &path)
{
    return QDir::toNativeSeparators(toQString(path));
}

namespace FileUtils {

QString readTextFile(const QString &fileName)
{
    SOFT_ASSERT(fileName.startsWith(':'), return {});
    QFile file(fileName);
    const bool ok = file.open(QIODevice::ReadOnly);
    SOFT_ASSERT(ok, qWarning() << fileName << "not there!"; return {});
    return QString::fromUtf8(file.readAll());
}

FileRead readRegularFile(const QString &path, qint64 limit, FileReadExtent extent)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before its type could
    // be checked.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::unexpected(FileReadError::CannotOpen);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status{};
    // The check uses the open descriptor, not the path, so it applies to the very file that is
    // read below, even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::unexpected(FileReadError::CannotOpen);
    const bool whole = extent == FileReadExtent::Whole;
    if (whole && status.st_size > limit)
        return std::unexpected(FileReadError::TooLarge);
    // A whole read takes one byte more than the limit: a file that grew past
    // it since its size was read is caught.
    const qint64 wanted = whole ? std::min<qint64>(status.st_size, limit) + 1 : limit;
    QByteArray bytes;
    bytes.resize(wanted);
    qint64 done = 0;
    // One read may deliver fewer bytes than asked for, so reading goes on until the buffer is full
    // or the file ends.
    while (done < wanted) {
        const ssize_t count = ::read(fd, bytes.data() + done, static_cast<size_t>(wanted - done));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(FileReadError::CannotOpen);
        }
        if (count == 0)
            break;
        done += count;
    }
    if (whole && done > limit)
        return std::unexpected(FileReadError::TooLarge);
    // Drops the unfilled tail: Head with a limit of 100 on a 30-byte file returns 30 bytes.
    bytes.truncate(done);
    return bytes;
}

} // namespace FileUtils

} // namespace Utils
