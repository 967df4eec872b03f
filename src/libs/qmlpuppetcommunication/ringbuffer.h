#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>

// A single-writer, single-reader byte ring in shared memory. The object is
// one page of header followed by the data region; the data region is mapped
// twice back to back so that no entry ever wraps.
namespace QmlPuppetCommunication {

// Each word alone in its own 128-byte block, so that the writer's and the
// reader's words never share a cache line.
struct RingHeader
{
    // Bytes ever published; written by the writer only.
    alignas(128) std::atomic<std::uint64_t> writeIndex;
    // Bytes ever consumed; written by the reader only.
    alignas(128) std::atomic<std::uint64_t> readIndex;
    // 1 while the writer waits for space.
    alignas(128) std::atomic<std::uint64_t> writerWaiting;
    // 1 while the reader sleeps waiting for data.
    alignas(128) std::atomic<std::uint64_t> readerWaiting;
    // Size of the data region, stored once by the creating side.
    alignas(128) std::atomic<std::uint64_t> capacity;
};

inline constexpr std::size_t ringHeaderSize = 640;
inline constexpr std::size_t ringCapacityOffset = 512;
static_assert(sizeof(RingHeader) == ringHeaderSize && std::atomic<std::uint64_t>::is_always_lock_free);

std::size_t pageSize();

// Ring space one entry takes: the 4-byte length word and the payload
// padded to a multiple of 4.
constexpr std::size_t ringEntrySize(std::size_t payloadLength)
{
    return 4 + ((payloadLength + 3) & ~std::size_t(3));
}

// The other process broke the ring's invariants; nothing in it can be
// trusted any more.
class RingCorruptedError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One ring mapped from its descriptor: the header page and the data region
// twice. Owns the descriptor and both mappings.
class MirroredMapping
{
public:
    MirroredMapping() = default;
    MirroredMapping(MirroredMapping &&other) noexcept;
    MirroredMapping &operator=(MirroredMapping &&other) noexcept;
    MirroredMapping(const MirroredMapping &) = delete;
    MirroredMapping &operator=(const MirroredMapping &) = delete;
    ~MirroredMapping();

    // Takes ownership of the descriptor, also on failure: every mapping made
    // so far is released and the descriptor closed before an exception
    // (std::system_error or std::invalid_argument) leaves.
    static MirroredMapping map(int descriptor);

    void release();

    int descriptor() const { return m_descriptor; }
    void *header() const { return m_header; }
    std::size_t headerLength() const { return m_headerLength; }
    char *data() const { return m_data; }
    std::size_t dataLength() const { return m_dataLength; }
    bool isMapped() const { return m_data != nullptr; }

private:
    int m_descriptor = -1;
    void *m_header = nullptr;
    std::size_t m_headerLength = 0;
    char *m_data = nullptr;
    std::size_t m_dataLength = 0;
};

// The operations on one ring; owns nothing. Index loads that decide whether
// data or space is there are acquire loads, index stores release stores;
// the caller issues the full fences between flags and indexes.
class RingView
{
public:
    struct Reservation
    {
        char *payload = nullptr;
        std::size_t writableLength = 0;
    };

    RingView() = default;
    RingView(void *header, std::size_t headerLength, char *data, std::size_t mirroredLength);
    explicit RingView(const MirroredMapping &mapping);

    std::size_t capacity() const { return m_capacity; }
    RingHeader &header() const { return *m_header; }

    // Writer side. Returns the place for a payload of up to writableLength
    // bytes, or nothing when there is not room for `payloadLength` bytes.
    // Throws std::invalid_argument "ring entry is larger than the ring
    // capacity" and RingCorruptedError.
    std::optional<Reservation> reserve(std::size_t payloadLength) const;
    // Stores the length word of the reserved entry and publishes it.
    void publish(std::size_t payloadLength) const;
    void setWriterWaiting(bool waiting) const;
    bool readerWaiting() const;
    // Hands the pages the reader is done with back to the system, whole
    // granules at a time, so that the ring stays resident only as far as it
    // holds unread data. `releasedTo` is the index up to which this was
    // done; returns the new one. At most `limit` bytes (a granule at least)
    // go back in one call, the rest with the next. Only the writer calls it,
    // never while it holds a reservation.
    std::uint64_t releaseConsumed(std::uint64_t releasedTo,
                                  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max()) const;
    std::size_t releaseGranule() const;

    // Reader side. The payload of the oldest entry, or nothing when the ring
    // is empty. A length word of 0 gives an empty payload. Throws
    // RingCorruptedError when the indexes or the length word do not fit what
    // was published, before anything outside it is read.
    std::optional<std::span<const char>> nextEntry() const;
    void consume(std::size_t payloadLength) const;
    void setReaderWaiting(bool waiting) const;
    bool writerWaiting() const;
    // Announces that the reader sleeps. Returns false, with the flag cleared
    // again, when data arrived meanwhile.
    bool sleepReader() const;
    // Watches the empty ring for up to `limit` without announcing a sleep, so
    // that the writer sends no wake-up for what it publishes meanwhile. True
    // when data arrived. The sleep check still follows a spin that found
    // nothing.
    bool spinForData(std::chrono::nanoseconds limit) const;

private:
    std::uint64_t usedBytes(std::uint64_t writeIndex, std::uint64_t readIndex) const;

    RingHeader *m_header = nullptr;
    char *m_data = nullptr;
    std::size_t m_capacity = 0;
};

} // namespace QmlPuppetCommunication
