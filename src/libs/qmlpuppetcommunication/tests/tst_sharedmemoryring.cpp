#include <qmlpuppetcommunication/sharedmemoryring.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace QmlPuppetCommunication;

TEST(SharedMemoryRing, CreatesAnUnnamedCloseOnExecRingWithItsCapacityStored)
{
    MirroredMapping ring = SharedMemoryRing::create(4 * pageSize());

    // The object lives on only through its descriptor: its name is gone.
    // (Other tests make rings meanwhile, so the folder says nothing.)
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(ring.descriptor());
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_TRUE(std::string_view(target).ends_with(" (deleted)")) << target;
    EXPECT_TRUE(::fcntl(ring.descriptor(), F_GETFD) & FD_CLOEXEC);
    const RingView view(ring);
    EXPECT_EQ(view.capacity(), 4 * pageSize());
    EXPECT_EQ(view.header().capacity.load(), 4 * pageSize());
    EXPECT_EQ(view.header().writeIndex.load(), 0u);
    // The two halves are one memory.
    ring.data()[0] = 'x';
    EXPECT_EQ(ring.data()[4 * pageSize()], 'x');
}

TEST(SharedMemoryRing, RefusesACapacityThatIsNoMultipleOfThePage)
{
    for (const std::size_t capacity : {std::size_t(0), pageSize() + 1}) {
        try {
            SharedMemoryRing::create(capacity);
            ADD_FAILURE() << capacity;
        } catch (const std::invalid_argument &error) {
            EXPECT_STREQ(error.what(), "capacity must be a non-zero multiple of the granularity");
        }
    }
}

// A reader that took much after the writer's last send (a page's scene, once
// loaded) leaves a backlog: a release with a limit hands back that much of
// it, whole granules, and the next ones the rest, while unread data stays.
TEST(SharedMemoryRing, ALimitedReleaseHandsTheBacklogBackOverSeveralCalls)
{
    MirroredMapping ring = SharedMemoryRing::create(std::size_t(1) << 20);
    const RingView view(ring);
    const std::size_t granule = view.releaseGranule();
    const auto allocated = [&] {
        struct stat status{};
        EXPECT_EQ(::fstat(ring.descriptor(), &status), 0);
        return std::size_t(status.st_blocks) * 512;
    };
    // Six granules consumed, then one entry left unread.
    const std::size_t length = granule - 4;
    for (int entry = 0; entry < 7; ++entry) {
        const auto reservation = view.reserve(length);
        ASSERT_TRUE(reservation);
        std::memset(reservation->payload, 'a' + entry, length);
        view.publish(length);
    }
    for (int entry = 0; entry < 6; ++entry) {
        const auto read = view.nextEntry();
        ASSERT_TRUE(read);
        view.consume(read->size());
    }
    const std::size_t full = allocated();
    ASSERT_GE(full, 7 * granule);

    std::uint64_t releasedTo = view.releaseConsumed(0, 2 * granule + 1);
    EXPECT_EQ(releasedTo, 2 * granule);
    EXPECT_EQ(allocated(), full - 2 * granule);
    releasedTo = view.releaseConsumed(releasedTo, 3 * granule);
    EXPECT_EQ(releasedTo, 5 * granule);
    releasedTo = view.releaseConsumed(releasedTo, 3 * granule);
    EXPECT_EQ(releasedTo, 6 * granule);
    EXPECT_EQ(view.releaseConsumed(releasedTo, 3 * granule), releasedTo);
    EXPECT_EQ(allocated(), full - 6 * granule);
    const auto unread = view.nextEntry();
    ASSERT_TRUE(unread);
    ASSERT_EQ(unread->size(), length);
    EXPECT_TRUE(std::ranges::all_of(*unread, [](char c) { return c == 'g'; }));
}

// The writer hands back what the reader has consumed: over many laps, with
// the ring filled to the brim in between, every entry still reads as written
// and at the end the object holds little more than one granule.
TEST(SharedMemoryRing, PagesTheReaderIsDoneWithGoBackToTheSystemAndUnreadDataStays)
{
    MirroredMapping ring = SharedMemoryRing::create(std::size_t(1) << 20);
    const RingView view(ring);
    const auto allocated = [&] {
        struct stat status{};
        EXPECT_EQ(::fstat(ring.descriptor(), &status), 0);
        return std::size_t(status.st_blocks) * 512;
    };
    const auto fill = [](int entry, std::size_t index) { return char((entry * 131 + index * 7) & 0xff); };

    std::uint64_t releasedTo = 0;
    int written = 0;
    int read = 0;
    std::size_t mostAllocated = 0;
    for (int round = 0; round < 24; ++round) {
        // Entries of varying length until the ring is full.
        for (;;) {
            const std::size_t length = 1000 + (written * 977) % 9000;
            const auto reservation = view.reserve(length);
            if (!reservation)
                break;
            for (std::size_t i = 0; i < length; ++i)
                reservation->payload[i] = fill(written, i);
            view.publish(length);
            ++written;
            releasedTo = view.releaseConsumed(releasedTo);
        }
        // The reader takes a different share each round.
        const int take = (written - read) * (round % 3 + 1) / 4 + 1;
        for (int n = 0; n < take && read < written; ++n, ++read) {
            const auto entry = view.nextEntry();
            ASSERT_TRUE(entry);
            const std::size_t length = 1000 + (read * 977) % 9000;
            ASSERT_EQ(entry->size(), length) << "entry " << read;
            for (std::size_t i = 0; i < length; ++i)
                ASSERT_EQ((*entry)[i], fill(read, i)) << "entry " << read << " byte " << i;
            view.consume(length);
        }
        mostAllocated = std::max(mostAllocated, allocated());
    }
    while (const auto entry = view.nextEntry())
        view.consume(entry->size());
    ASSERT_TRUE(view.reserve(4));
    view.publish(4);
    releasedTo = view.releaseConsumed(releasedTo);

    EXPECT_GT(view.header().writeIndex.load(), 8 * view.capacity());
    EXPECT_GT(mostAllocated, view.capacity() / 2);
    EXPECT_LE(allocated(), pageSize() + 2 * view.releaseGranule());
}
