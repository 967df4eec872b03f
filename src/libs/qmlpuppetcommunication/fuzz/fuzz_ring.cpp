// The ring reader on a ring whose indexes, length words and entries another
// process wrote as it liked. The input is the five header words (40 bytes,
// native order) followed by the data region; the capacity word is ignored:
// the reader's mapping decides the capacity.

#include <qmlpuppetcommunication/testsupport/testvalues.h>

#include <qmlpuppetcommunication/messageencoding.h>
#include <qmlpuppetcommunication/ringbuffer.h>

#include <fuzz/fuzzsupport.h>

#include <QGuiApplication>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace QmlPuppetCommunication;

namespace {

constexpr std::size_t capacity = 4096;

void ensureApplication()
{
    FuzzSupport::offscreenApplication<QGuiApplication>("fuzz_ring");
}

struct alignas(128) HeaderBlock
{
    char bytes[ringHeaderSize];
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto header = std::make_unique<HeaderBlock>();
    std::memset(header->bytes, 0, sizeof header->bytes);
    auto *ring = new (header->bytes) RingHeader{};
    std::uint64_t words[5] = {};
    std::memcpy(words, data, std::min(size, sizeof words));
    ring->writeIndex.store(words[0]);
    ring->readIndex.store(words[1]);
    ring->writerWaiting.store(words[2]);
    ring->readerWaiting.store(words[3]);
    ring->capacity.store(capacity);

    // The data region twice, as the mirrored mapping shows it.
    std::vector<char> mirrored(2 * capacity, 0);
    if (size > sizeof words) {
        const std::size_t length = std::min(size - sizeof words, capacity);
        std::memcpy(mirrored.data(), data + sizeof words, length);
    }
    std::memcpy(mirrored.data() + capacity, mirrored.data(), capacity);

    const RingView view(header->bytes, ringHeaderSize, mirrored.data(), mirrored.size());
    try {
        for (int entries = 0; entries < 64; ++entries) {
            const auto entry = view.nextEntry();
            if (!entry)
                break;
            if (!decodeFrame(*entry))
                break; // the channel closes on a bad entry
            view.consume(entry->size());
        }
    } catch (const RingCorruptedError &) {
    }
    return 0;
}

// Rings holding messages as the writer publishes them, one of them across
// the end of the data region.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    ensureApplication();
    const std::vector<PuppetMessage> messages = TestValues::allMessages();
    for (const std::uint64_t start : {std::uint64_t(0), std::uint64_t(capacity - 64)}) {
        auto header = std::make_unique<HeaderBlock>();
        auto *ring = new (header->bytes) RingHeader{};
        ring->writeIndex.store(start);
        ring->readIndex.store(start);
        ring->capacity.store(capacity);
        std::vector<char> mirrored(2 * capacity, 0);
        const RingView view(header->bytes, ringHeaderSize, mirrored.data(), mirrored.size());
        for (const PuppetMessage &message : messages) {
            const std::size_t estimate = estimateSize(message) + frameReserve;
            if (ringEntrySize(estimate) > capacity / 4)
                continue;
            const auto reservation = view.reserve(estimate);
            if (!reservation)
                break;
            const auto length = encodeFrame(1, message, std::span(reservation->payload, reservation->writableLength));
            if (!length)
                std::abort();
            view.publish(*length);
        }
        // The second half is the first one again in a real mapping: fold what
        // an entry wrote past the end back to the start (entries never overlap).
        for (std::size_t i = 0; i < capacity; ++i)
            mirrored[i] = char(mirrored[i] | mirrored[i + capacity]);
        QByteArray bytes;
        const std::uint64_t words[5] = {ring->writeIndex.load(), ring->readIndex.load(), 0, 0, capacity};
        bytes.append(reinterpret_cast<const char *>(words), sizeof words);
        bytes.append(mirrored.data(), qsizetype(capacity));
        FuzzSupport::writeSeed(directory, QStringLiteral("ring-at-%1").arg(start), bytes);
        if (start != 0)
            continue;
        // The damaged kinds, and indexes out of the range a writer keeps.
        FuzzSupport::writeDamagedSeeds(directory, bytes, sizeof words);
        const std::uint64_t outOfRange[][2] = {{std::uint64_t(1) << 40, 0}, {0, 3 * capacity}, {~std::uint64_t(0), 1}};
        for (const auto &[write, read] : outOfRange) {
            QByteArray moved = bytes;
            std::memcpy(moved.data(), &write, sizeof write);
            std::memcpy(moved.data() + sizeof write, &read, sizeof read);
            FuzzSupport::writeSeed(directory, QStringLiteral("id-out-of-range-%1-%2").arg(write).arg(read), moved);
        }
    }
}
