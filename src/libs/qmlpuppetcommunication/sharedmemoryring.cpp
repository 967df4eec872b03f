/*
 * Creates the shared-memory object behind a ring, writes its capacity into the header page and has
 * MirroredMapping::map() build the final mapping. The header is mapped here only for that write,
 * because map() reads the capacity from the object itself.
 */
#include "sharedmemoryring.h"

#include <QUuid>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace QmlPuppetCommunication {

namespace {

[[noreturn]] void fail(int descriptor, const char *message)
{
    // Saved first, since close may overwrite errno.
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    throw std::system_error(error, std::generic_category(), message);
}

} // namespace

std::string newSharedMemoryName()
{
    return "/q" + QUuid::createUuid().toByteArray(QUuid::Id128).left(28).toStdString();
}

MirroredMapping SharedMemoryRing::create(std::size_t capacity)
{
    const std::size_t page = pageSize();
    const std::string name = newSharedMemoryName();
    const int descriptor = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (descriptor < 0)
        fail(-1, "shm_open failed");
    // Only the descriptor keeps the object alive: nothing is left in
    // /dev/shm, whatever happens to either process.
    ::shm_unlink(name.c_str());

    const int flags = ::fcntl(descriptor, F_GETFD);
    if (flags < 0 || ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC) != 0)
        fail(descriptor, "close-on-exec failed");
    // The new object reads as zeros, so both indexes and both waiting flags start at 0 without
    // being stored.
    if (::ftruncate(descriptor, off_t(page + capacity)) != 0)
        fail(descriptor, "segment resize failed");
    void *header = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (header == MAP_FAILED)
        fail(descriptor, "mapping failed");
    if (capacity == 0 || capacity % page != 0) {
        ::munmap(header, page);
        ::close(descriptor);
        // Thrown directly, as no system call failed and errno means nothing here.
        throw std::invalid_argument("capacity must be a non-zero multiple of the granularity");
    }
    const std::uint64_t value = capacity;
    std::memcpy(static_cast<char *>(header) + ringCapacityOffset, &value, sizeof value);
    ::munmap(header, page);

    // Ownership of the descriptor passes to map(), which closes it on failure too; closing it here
    // as well would be a double close.
    return MirroredMapping::map(descriptor);
}

} // namespace QmlPuppetCommunication
