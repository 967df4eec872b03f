/*
 * Maps a ring's shared-memory object and moves length-prefixed entries through it from one writer
 * to one reader. map() checks the object and lays its data region out twice; a RingView then works
 * on that memory and must not outlive the mapping. The writer calls reserve(), fills the payload
 * and calls publish(); the reader calls nextEntry(), uses the bytes and calls consume(). The
 * indexes count bytes and are masked to an offset on use. Each side stores only its own index, so
 * it loads that one relaxed and the other side's with acquire.
 */
#include "ringbuffer.h"

#include <QtCore/qyieldcpu.h>

#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace QmlPuppetCommunication {

namespace {

[[noreturn]] void throwSystemError(const char *message)
{
    throw std::system_error(errno, std::generic_category(), message);
}

} // namespace

std::size_t pageSize()
{
    static const std::size_t size = std::size_t(::sysconf(_SC_PAGESIZE));
    return size;
}

MirroredMapping::MirroredMapping(MirroredMapping &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_header(std::exchange(other.m_header, nullptr))
    , m_headerLength(std::exchange(other.m_headerLength, 0))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_dataLength(std::exchange(other.m_dataLength, 0))
{}

MirroredMapping &MirroredMapping::operator=(MirroredMapping &&other) noexcept
{
    // Without this check a self-move would unmap the ring and close its descriptor before taking
    // them over.
    if (this != &other) {
        release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_header = std::exchange(other.m_header, nullptr);
        m_headerLength = std::exchange(other.m_headerLength, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_dataLength = std::exchange(other.m_dataLength, 0);
    }
    return *this;
}

MirroredMapping::~MirroredMapping()
{
    release();
}

void MirroredMapping::release()
{
    if (m_data)
        ::munmap(m_data, m_dataLength);
    if (m_header)
        ::munmap(m_header, m_headerLength);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    // Back to the empty state, so that a second call, or the destructor after an explicit release,
    // does nothing.
    m_descriptor = -1;
    m_header = nullptr;
    m_headerLength = 0;
    m_data = nullptr;
    m_dataLength = 0;
}

MirroredMapping MirroredMapping::map(int descriptor)
{
    MirroredMapping mapping;
    // Stored before anything can throw: from here on the destructor of mapping closes the
    // descriptor on every failure path.
    mapping.m_descriptor = descriptor;
    const std::size_t page = pageSize();

    // The object may come from another process: touching a page past its end
    // faults, so its size is checked before anything of it is read.
    struct stat status{};
    if (::fstat(descriptor, &status) != 0)
        throwSystemError("mapping failed");
    const std::uint64_t objectSize = status.st_size > 0 ? std::uint64_t(status.st_size) : 0;
    if (objectSize < page) {
        // fstat succeeded and left no error code, so one is set for the exception to carry.
        errno = EINVAL;
        throwSystemError("mapping failed");
    }

    void *header = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (header == MAP_FAILED)
        throwSystemError("mapping failed");
    mapping.m_header = header;
    mapping.m_headerLength = page;
    std::uint64_t capacity = 0;
    std::memcpy(&capacity, static_cast<const char *>(header) + ringCapacityOffset, sizeof capacity);

    if (capacity == 0 || capacity % page != 0)
        throw std::invalid_argument("capacity must be a non-zero multiple of the granularity");
    const std::size_t dataOffset = page;
    if (dataOffset % page != 0)
        throw std::invalid_argument("offset must be a multiple of the granularity");
    // objectSize is at least one page, so the subtraction cannot wrap. The second bound keeps the
    // doubling below from overflowing.
    if (capacity > objectSize - dataOffset || capacity > std::uint64_t(SIZE_MAX / 4))
        throw std::invalid_argument("ring capacity exceeds the shared-memory object");

    // Reserving both halves in one piece first gives MAP_FIXED addresses that belong to this call;
    // it replaces whatever is mapped at its target.
    const std::size_t mirroredLength = 2 * capacity;
    void *range = ::mmap(nullptr, mirroredLength, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (range == MAP_FAILED)
        throwSystemError("reserving the mirrored range failed");

    char *start = static_cast<char *>(range);
    for (char *half : {start, start + capacity}) {
        if (::mmap(half, capacity, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, descriptor, off_t(dataOffset))
            == MAP_FAILED) {
            // munmap may overwrite errno. The range is not yet in m_data, so the destructor would
            // not release it.
            const int error = errno;
            ::munmap(range, mirroredLength);
            errno = error;
            throwSystemError("mirrored mapping failed");
        }
    }
    mapping.m_data = start;
    mapping.m_dataLength = mirroredLength;
    return mapping;
}

RingView::RingView(void *header, std::size_t headerLength, char *data, std::size_t mirroredLength)
    : m_header(static_cast<RingHeader *>(header))
    , m_data(data)
    , m_capacity(mirroredLength / 2)
{
    // A default-constructed mapping has length 0 and is refused here.
    if (headerLength < ringHeaderSize)
        throw std::invalid_argument("ring header region is too small");
    // Offsets are taken with index & (capacity - 1), which works for powers of two only. Three
    // pages of 4096 bytes pass map() but are refused here.
    if (mirroredLength % 2 != 0 || !std::has_single_bit(mirroredLength / 2))
        throw std::invalid_argument("ring capacity must be a power of two");
}

RingView::RingView(const MirroredMapping &mapping)
    : RingView(mapping.header(), mapping.headerLength(), mapping.data(), mapping.dataLength())
{}

std::uint64_t RingView::usedBytes(std::uint64_t writeIndex, std::uint64_t readIndex) const
{
    // Unsigned subtraction also exposes a read index ahead of the write index: 8 - 12 wraps to a
    // huge number and fails the range check. Entries take multiples of 4 bytes, so any other
    // distance is corrupt too.
    const std::uint64_t used = writeIndex - readIndex;
    if (used > m_capacity || used % 4 != 0) {
        throw RingCorruptedError("ring indexes are inconsistent: " + std::to_string(used) + " bytes in use of a "
                                 + std::to_string(m_capacity) + "-byte ring");
    }
    return used;
}

std::optional<RingView::Reservation> RingView::reserve(std::size_t payloadLength) const
{
    const std::size_t entrySize = ringEntrySize(payloadLength);
    if (payloadLength > UINT32_MAX || entrySize > m_capacity)
        throw std::invalid_argument("ring entry is larger than the ring capacity");

    const std::uint64_t writeIndex = m_header->writeIndex.load(std::memory_order_relaxed);
    // Pairs with the release store in consume(): the reader has finished with the freed bytes
    // before they are overwritten.
    const std::uint64_t readIndex = m_header->readIndex.load(std::memory_order_acquire);
    const std::uint64_t free = m_capacity - usedBytes(writeIndex, readIndex);
    if (free < entrySize)
        return std::nullopt;
    // With a capacity of 65536, a write index of 65540 and a read index of 65000, 540 bytes are in
    // use and 64996 free. The entry starts at offset 4, its payload at 8, and 64992 bytes are
    // writable. They may run on into the second half of the mapping.
    return Reservation{m_data + (writeIndex & (m_capacity - 1)) + 4, std::size_t(free - 4)};
}

// The payload must already be in place and may be longer or shorter than the length reserved, up
// to writableLength.
void RingView::publish(std::size_t payloadLength) const
{
    const std::uint64_t writeIndex = m_header->writeIndex.load(std::memory_order_relaxed);
    char *entry = m_data + (writeIndex & (m_capacity - 1));
    const auto length = std::uint32_t(payloadLength);
    std::memcpy(entry, &length, sizeof length);
    const std::size_t entrySize = ringEntrySize(payloadLength);
    // Clears the 0 to 3 padding bytes: a payload of 5 makes an entry of 12, leaving 3.
    std::memset(entry + 4 + payloadLength, 0, entrySize - 4 - payloadLength);
    // Must come last: the release store makes the length word and payload visible to a reader that
    // acquires the new index.
    m_header->writeIndex.store(writeIndex + entrySize, std::memory_order_release);
}

// The result is a power of two, which the rounding masks in releaseConsumed() need: 8192 for a
// ring of 65536 bytes with 4096-byte pages.
std::size_t RingView::releaseGranule() const
{
    // Large enough that the system call is rare, small against the ring.
    return std::max(pageSize(), std::min<std::size_t>(std::size_t(1) << 20, m_capacity / 8));
}

std::uint64_t RingView::releaseConsumed(std::uint64_t releasedTo, std::uint64_t limit) const
{
    const std::uint64_t granule = releaseGranule();
    // Rounded down, so that a granule the reader has only partly consumed stays.
    const std::uint64_t end = m_header->readIndex.load(std::memory_order_acquire) & ~(granule - 1);
    if (end <= releasedTo)
        return releasedTo;
    // A consumed byte's memory holds unread data again once the writer has
    // come round to it: only the writer's free space, from a lap behind the
    // write index up to the read index, is unused on both sides (the writer
    // holds no reservation now). What is skipped is handed back a lap later.
    const std::uint64_t writeIndex = m_header->writeIndex.load(std::memory_order_relaxed);
    const std::uint64_t free = writeIndex > m_capacity ? writeIndex - m_capacity : 0;
    // Rounded up, to spare the granule the writer is part way through. With a capacity of 65536, a
    // granule of 8192, a write index of 100000 and a read index of 90000, free is 34464, begin
    // 40960 and end 81920. The range passes the ring's end and continues in the mirror.
    const std::uint64_t begin = std::max(releasedTo, (free + granule - 1) & ~(granule - 1));
    if (begin >= end)
        return end;
    // A limit of 10000 with a granule of 8192 releases 8192 bytes; a limit below one granule still
    // releases one, so each such call makes progress.
    const std::uint64_t last = end - begin > limit ? begin + std::max<std::uint64_t>(granule, limit & ~(granule - 1))
                                                   : end;
    // A failure (a mapping that is not shared memory) only keeps the pages.
    ::madvise(m_data + (begin & (m_capacity - 1)), std::size_t(last - begin), MADV_REMOVE);
    return last;
}

void RingView::setWriterWaiting(bool waiting) const
{
    m_header->writerWaiting.store(waiting ? 1 : 0, std::memory_order_relaxed);
}

bool RingView::readerWaiting() const
{
    return m_header->readerWaiting.load(std::memory_order_relaxed) != 0;
}

std::optional<std::span<const char>> RingView::nextEntry() const
{
    const std::uint64_t readIndex = m_header->readIndex.load(std::memory_order_relaxed);
    const std::uint64_t writeIndex = m_header->writeIndex.load(std::memory_order_acquire);
    const std::uint64_t used = usedBytes(writeIndex, readIndex);
    if (used == 0)
        return std::nullopt;

    const char *entry = m_data + (readIndex & (m_capacity - 1));
    std::uint32_t length = 0;
    std::memcpy(&length, entry, sizeof length);
    // Checked against the published bytes before the span is made, so a bad length cannot lead the
    // caller outside them.
    if (ringEntrySize(length) > used) {
        throw RingCorruptedError("ring entry length " + std::to_string(length) + " exceeds the "
                                 + std::to_string(used) + " bytes published");
    }
    // Points into the ring itself: the bytes stay valid only until consume() lets the writer reuse
    // them.
    return std::span<const char>(entry + 4, length);
}

// Takes the size of the span nextEntry() returned; another length would leave the read index off
// an entry boundary.
void RingView::consume(std::size_t payloadLength) const
{
    const std::uint64_t readIndex = m_header->readIndex.load(std::memory_order_relaxed);
    m_header->readIndex.store(readIndex + ringEntrySize(payloadLength), std::memory_order_release);
}

void RingView::setReaderWaiting(bool waiting) const
{
    m_header->readerWaiting.store(waiting ? 1 : 0, std::memory_order_relaxed);
}

bool RingView::writerWaiting() const
{
    return m_header->writerWaiting.load(std::memory_order_relaxed) != 0;
}

bool RingView::sleepReader() const
{
    setReaderWaiting(true);
    // The flag has to be stored before the index is looked at. If the writer likewise publishes,
    // fences and then reads the flag, at least one side notices the other and no wake-up is lost.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const std::uint64_t readIndex = m_header->readIndex.load(std::memory_order_relaxed);
    if (readIndex == m_header->writeIndex.load(std::memory_order_acquire))
        return true;
    setReaderWaiting(false);
    return false;
}

bool RingView::spinForData(std::chrono::nanoseconds limit) const
{
    using Clock = std::chrono::steady_clock;
    // Loaded once, since only the reader, the caller here, moves it.
    const std::uint64_t readIndex = m_header->readIndex.load(std::memory_order_relaxed);
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        // A look at the index is far cheaper than a look at the clock.
        for (int look = 0; look < 16; ++look) {
            if (m_header->writeIndex.load(std::memory_order_acquire) != readIndex)
                return true;
            qYieldCpu();
        }
        // Tested after a round of looks, so even a limit of 0 checks the index 16 times.
        if (Clock::now() >= deadline)
            return false;
        // With more runnable threads than cores the writer may be waiting
        // for this very core.
        ::sched_yield();
    }
}

} // namespace QmlPuppetCommunication
