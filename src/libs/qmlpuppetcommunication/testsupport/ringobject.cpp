/*
 * Builds shared-memory rings for tests: createRingObject() writes the object by hand, createRing()
 * uses the library, and mapAgain() maps an existing ring a second time through a duplicated
 * descriptor.
 */
#include "ringobject.h"

#include <qmlpuppetcommunication/sharedmemoryring.h>


#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace QmlPuppetCommunication::Testing {

namespace {

[[noreturn]] void fail(int descriptor, const char *message)
{
    // Saved first, because close() may overwrite errno.
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    throw std::system_error(error, std::generic_category(), message);
}

} // namespace

int createRingObject(std::size_t capacity)
{
    const std::string name = newSharedMemoryName();
    const int descriptor = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (descriptor < 0)
        fail(-1, "shm_open failed");
    ::shm_unlink(name.c_str());

    const std::size_t page = pageSize();
    // One header page comes before the data: a page of 4096 and a capacity of 65536 make 69632
    // bytes.
    if (::ftruncate(descriptor, off_t(page + capacity)) != 0)
        fail(descriptor, "segment resize failed");
    void *header = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (header == MAP_FAILED)
        fail(descriptor, "mapping failed");
    // The header field is 64 bits wide, whatever the size of std::size_t.
    const std::uint64_t value = capacity;
    std::memcpy(static_cast<char *>(header) + ringCapacityOffset, &value, sizeof value);
    ::munmap(header, page);
    // The caller owns the descriptor, which keeps the unlinked object alive.
    return descriptor;
}

MirroredMapping createRing(std::size_t capacity)
{
    return SharedMemoryRing::create(capacity);
}

MirroredMapping mapAgain(const MirroredMapping &ring)
{
    const int descriptor = ::fcntl(ring.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
        fail(-1, "dup failed");
    return MirroredMapping::map(descriptor);
}

} // namespace QmlPuppetCommunication::Testing
