// MirroredMapping::map on a shared-memory object of any size and content, as
// the puppet maps the descriptors named on its command line. The first four
// input bytes give the object's size (below 1 MiB); the rest is its content
// from offset 0 (the capacity word sits at byte 512).

#include <qmlpuppetcommunication/ringbuffer.h>

#include <fuzz/fuzzsupport.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <system_error>

using namespace QmlPuppetCommunication;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::uint32_t objectSize = 0;
    std::memcpy(&objectSize, data, std::min(size, sizeof objectSize));
    objectSize %= 1u << 20;
    const int descriptor = ::memfd_create("fuzz-ring", MFD_CLOEXEC);
    if (descriptor < 0)
        return 0;
    if (::ftruncate(descriptor, off_t(objectSize)) != 0) {
        ::close(descriptor);
        return 0;
    }
    if (size > sizeof objectSize) {
        const std::size_t length = std::min<std::size_t>(size - sizeof objectSize, objectSize);
        if (::pwrite(descriptor, data + sizeof objectSize, length, 0) < 0) {
            ::close(descriptor);
            return 0;
        }
    }
    try {
        const MirroredMapping mapping = MirroredMapping::map(descriptor); // owns the descriptor
        const RingView view(mapping);
        // Touch the whole data region through the mirror.
        volatile char sum = 0;
        for (std::size_t i = 0; i < mapping.dataLength(); i += pageSize())
            sum = char(sum + mapping.data()[i]);
        try {
            view.nextEntry();
        } catch (const RingCorruptedError &) {
        }
    } catch (const std::system_error &) {
    } catch (const std::invalid_argument &) {
    }
    return 0;
}

namespace {

QByteArray object(std::uint32_t size, std::uint64_t capacity)
{
    QByteArray bytes(4 + 520, '\0');
    std::memcpy(bytes.data(), &size, sizeof size);
    std::memcpy(bytes.data() + 4 + ringCapacityOffset, &capacity, sizeof capacity);
    return bytes;
}

} // namespace

// Objects as the main program makes them, and the ways one can be wrong.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    const auto page = std::uint32_t(pageSize());
    FuzzSupport::writeSeed(directory, "one-page-ring", object(2 * page, page));
    FuzzSupport::writeSeed(directory, "four-page-ring", object(5 * page, 4 * page));
    FuzzSupport::writeSeed(directory, "capacity-beyond-object", object(2 * page, 64 * page));
    FuzzSupport::writeSeed(directory, "three-page-capacity", object(4 * page, 3 * page));
    // The damaged kinds of a good object, its size word kept; a capacity far
    // out of range; an object shorter than its header.
    FuzzSupport::writeDamagedSeeds(directory, object(2 * page, page), sizeof(std::uint32_t));
    FuzzSupport::writeSeed(directory, "capacity-out-of-range", object(2 * page, std::uint64_t(1) << 40));
    FuzzSupport::writeSeed(directory, "object-shorter-than-header", object(ringCapacityOffset / 2, page));
}
