/*
 * Reads, replaces, creates and removes owner-only files through POSIX calls and reports failures
 * as a text with an errno code. write() and create() share one path: check or make the folder,
 * fill a temporary file beside the target, sync it, then put it in place by rename or hard link.
 * The target name is thus not given to a half-written file.
 */
#include "owneronlyfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Utils {

namespace OwnerOnlyFile {

namespace {

Failure lastError()
{
    // errno is saved first, since making the text may change it. Callers likewise build the
    // Failure before any clean-up call such as unlink.
    const int code = errno;
    return {QString::fromLocal8Bit(std::strerror(code)), code};
}

// Owns one file descriptor and closes it on leaving the scope; a negative number means there is
// nothing to close. Copying is barred, as two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The folder holding the file: made with its missing parents (owner-only,
// as they are new), a folder of this user. An existing folder keeps its
// mode: it is the user's own resource folder, and the file is 0600 anyway.
std::optional<Failure> prepareFolder(const QByteArray &folder)
{
    struct stat info;
    if (::lstat(folder.constData(), &info) != 0) {
        if (errno != ENOENT)
            return lastError();
        // The recursion climbs to the nearest existing ancestor, which must pass the ownership
        // check too. For /data/a/b with only /data present, /data is checked, then a is made, then
        // b.
        const QByteArray parent = QFile::encodeName(QFileInfo(QFile::decodeName(folder)).absolutePath());
        if (parent != folder) {
            if (const auto failure = prepareFolder(parent))
                return failure;
        }
        // EEXIST is accepted because another process may have made the folder in the meantime; the
        // lstat below then judges whatever is there.
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            return lastError();
        if (::lstat(folder.constData(), &info) != 0)
            return lastError();
    }
    // lstat does not follow links, so a symbolic link in place of the folder is refused here.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return Failure{QStringLiteral("The folder is not a folder of this user"), EPERM};
    return std::nullopt;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    // write may take fewer bytes than offered: if 4 of 10 go out, the next round starts at offset
    // 4 with 6 left.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

ReadResult read(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail on a symbolic link. O_NONBLOCK keeps it from waiting for a
    // writer when the path is a FIFO, which the S_ISREG test then refuses.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return {};
        return {ReadState::Failed, {}, lastError()};
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0)
        return {ReadState::Failed, {}, lastError()};
    if (!S_ISREG(info.st_mode))
        return {ReadState::Failed, {}, {QStringLiteral("Not a regular file"), EINVAL}};

    ReadResult result{ReadState::Read, {}, {}, unsigned(info.st_mode & 07777)};
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {ReadState::Failed, {}, lastError()};
        if (n == 0)
            break;
        result.bytes.append(buffer, n);
    }
    return result;
}

namespace {

// Through a temporary file of mode 0600 in the same folder: a rename
// replaces the file, a hard link only makes it where there is none.
std::optional<Failure> writeThroughTemporary(const QString &path, const QByteArray &bytes, bool replace)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (const auto failure = prepareFolder(folder))
        return failure;

    // mkstemp makes the file 0600 before a byte is in it.
    QByteArray temporary = name + ".XXXXXX";
    // mkstemp writes the chosen name over the XXXXXX, so temporary holds the real path from here
    // on.
    Descriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0)
        return lastError();
    ::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        const Failure failure = lastError();
        ::unlink(temporary.constData());
        return failure;
    }
    // release() keeps the destructor from closing the descriptor a second time. The result of
    // close counts, since some write errors show up only then. rename replaces an existing target
    // in one step, while link fails with EEXIST.
    const bool placed = ::close(fd.release()) == 0
                        && (replace ? ::rename(temporary.constData(), name.constData())
                                    : ::link(temporary.constData(), name.constData()))
                               == 0;
    const std::optional<Failure> failure = placed ? std::nullopt : std::optional<Failure>(lastError());
    // A successful rename has used up the temporary name. After link both names lead to the same
    // file, so the temporary one is dropped.
    if (!placed || !replace)
        ::unlink(temporary.constData());
    return failure;
}

} // namespace

std::optional<Failure> write(const QString &path, const QByteArray &bytes)
{
    return writeThroughTemporary(path, bytes, true);
}

std::optional<Failure> create(const QString &path, const QByteArray &bytes)
{
    return writeThroughTemporary(path, bytes, false);
}

std::optional<Failure> remove(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return lastError();
    return std::nullopt;
}

} // namespace OwnerOnlyFile

} // namespace Utils
