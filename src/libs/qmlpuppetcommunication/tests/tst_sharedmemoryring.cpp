#include <qmlpuppetcommunication/sharedmemoryring.h>

#include <QDir>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <stdexcept>

using namespace QmlPuppetCommunication;

TEST(SharedMemoryRing, CreatesAnUnnamedCloseOnExecRingWithItsCapacityStored)
{
    const QStringList before = QDir(QStringLiteral("/dev/shm")).entryList(QDir::Files);

    MirroredMapping ring = SharedMemoryRing::create(4 * pageSize());

    EXPECT_EQ(QDir(QStringLiteral("/dev/shm")).entryList(QDir::Files), before);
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
