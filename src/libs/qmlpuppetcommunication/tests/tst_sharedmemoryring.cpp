#include <qmlpuppetcommunication/sharedmemoryring.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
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
