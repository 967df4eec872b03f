#include <qmlpuppetcommunication/testsupport/testvalues.h>

#include <qmlpuppetcommunication/messagechannel.h>
#include <qmlpuppetcommunication/messageencoding.h>
#include <qmlpuppetcommunication/testsupport/ringobject.h>

#include <testsupport/eventloop.h>
#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QUuid>

#include <cstring>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <system_error>

using namespace QmlPuppetCommunication;
using namespace QmlPuppetCommunication::Testing;
using namespace std::chrono_literals;

namespace {

class RecordingObserver final : public MessageChannelObserver
{
public:
    void messageReceived(const MessageFrame &frame) override
    {
        frames.push_back(frame);
        if (onFrame)
            onFrame(frame);
    }
    void channelClosed() override
    {
        if (++closedCount == 1)
            framesBeforeClose = frames.size();
    }

    std::vector<std::uint64_t> echoes() const
    {
        std::vector<std::uint64_t> result;
        for (const MessageFrame &frame : frames)
            result.push_back(frame.echo);
        return result;
    }

    std::vector<MessageFrame> frames;
    int closedCount = 0;
    std::size_t framesBeforeClose = 0;
    std::function<void(const MessageFrame &)> onFrame;
};

// Whether the other side wrote wake-up bytes this side has not read yet.
bool hasUnreadWakeups(const MessageChannel &channel)
{
    pollfd descriptor{int(channel.wakeupSocket()->socket()->socketDescriptor()), POLLIN, 0};
    return ::poll(&descriptor, 1, 0) > 0;
}

template<typename Exception>
std::string errorText(const std::function<void()> &function)
{
    try {
        function();
    } catch (const Exception &error) {
        return error.what();
    }
    return "no error";
}

class RingTest : public TestValues::ApplicationTest
{
protected:
    // Two rings and a channel on each end, in this one process: `near` writes
    // the first ring and reads the second, `far` the other way round.
    void connectChannels(std::size_t capacity = pageSize())
    {
        MirroredMapping first = createRing(capacity);
        MirroredMapping second = createRing(capacity);
        MirroredMapping firstAgain = mapAgain(first);
        MirroredMapping secondAgain = mapAgain(second);
        nearOut = static_cast<RingHeader *>(first.header());
        nearOutMapping = mapAgain(first);
        farOut = static_cast<RingHeader *>(second.header());
        near = std::make_unique<MessageChannel>(std::move(second), std::move(first), &nearObserver, 30s);
        far = std::make_unique<MessageChannel>(std::move(firstAgain), std::move(secondAgain), &farObserver, 30s);
    }

    // The two ends of a local connection, as the two programs hold them.
    std::pair<std::unique_ptr<QLocalSocket>, std::unique_ptr<QLocalSocket>> socketPair()
    {
        if (!server.isListening()) {
            EXPECT_TRUE(server.listen(QUuid::createUuid().toString()));
        }
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(server.serverName());
        EXPECT_TRUE(socket->waitForConnected(10000));
        EXPECT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(10000));
        std::unique_ptr<QLocalSocket> accepted(server.nextPendingConnection());
        if (accepted)
            accepted->setParent(nullptr);
        return {std::move(socket), std::move(accepted)};
    }

    void connectSockets()
    {
        auto [nearSocket, farSocket] = socketPair();
        ASSERT_TRUE(nearSocket && farSocket);
        near->attachSocket(std::move(nearSocket));
        far->attachSocket(std::move(farSocket));
    }

    QLocalServer server;
    TestSupport::MessageCapture capture;
    RecordingObserver nearObserver;
    RecordingObserver farObserver;
    RingHeader *nearOut = nullptr;
    // What `near` writes, seen from here.
    MirroredMapping nearOutMapping;
    RingHeader *farOut = nullptr;
    std::unique_ptr<MessageChannel> near;
    std::unique_ptr<MessageChannel> far;
};

} // namespace

TEST_F(RingTest, ViewRefusesWrongGeometry)
{
    alignas(128) static char header[4096];
    static char data[8];
    EXPECT_EQ(errorText<std::invalid_argument>([] { RingView(header, 639, data, 8192); }),
              "ring header region is too small");
    EXPECT_EQ(errorText<std::invalid_argument>([] { RingView(header, 640, data, 6 * 4096); }),
              "ring capacity must be a power of two");
    EXPECT_EQ(errorText<std::invalid_argument>([] { RingView(header, 640, data, 0); }),
              "ring capacity must be a power of two");

    MirroredMapping threePages = createRing(3 * pageSize());
    EXPECT_EQ(errorText<std::invalid_argument>([&] { RingView{threePages}; }), "ring capacity must be a power of two");
}

TEST_F(RingTest, MappingRefusesCapacitiesThatDoNotFitTheObject)
{
    const std::size_t page = pageSize();
    EXPECT_EQ(errorText<std::invalid_argument>([] { MirroredMapping::map(createRingObject(0)); }),
              "capacity must be a non-zero multiple of the granularity");
    EXPECT_EQ(errorText<std::invalid_argument>([] { MirroredMapping::map(createRingObject(100)); }),
              "capacity must be a non-zero multiple of the granularity");

    MirroredMapping ring = createRing(page);
    static_cast<RingHeader *>(ring.header())->capacity.store(1024 * page);
    EXPECT_EQ(errorText<std::invalid_argument>([&] { mapAgain(ring); }),
              "ring capacity exceeds the shared-memory object");

    const std::string error = errorText<std::system_error>([] { MirroredMapping::map(-1); });
    EXPECT_EQ(error, "mapping failed: " + std::generic_category().message(EBADF));
}

TEST_F(RingTest, MappingRefusesObjectsTooSmallForTheHeaderWithoutTouchingThem)
{
    // An empty object used to be read through its header page and end the
    // process with SIGBUS.
    for (const std::size_t size : {std::size_t(0), std::size_t(100), pageSize() - 1}) {
        SCOPED_TRACE(size);
        const int descriptor = ::memfd_create("ring", MFD_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::ftruncate(descriptor, off_t(size)), 0);
        EXPECT_EQ(errorText<std::system_error>([&] { MirroredMapping::map(descriptor); }),
                  "mapping failed: " + std::generic_category().message(EINVAL));
        EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1) << "the descriptor is closed on failure";
    }
}

TEST_F(RingTest, DataRegionIsMappedTwiceBackToBack)
{
    MirroredMapping ring = createRing(pageSize());
    ASSERT_EQ(ring.dataLength(), 2 * pageSize());
    ring.data()[5] = 'x';
    EXPECT_EQ(ring.data()[pageSize() + 5], 'x');
    ring.data()[2 * pageSize() - 1] = 'y';
    EXPECT_EQ(ring.data()[pageSize() - 1], 'y');
}

TEST_F(RingTest, EntriesArePaddedToFourBytes)
{
    MirroredMapping ring = createRing(pageSize());
    const RingView view(ring);
    for (const auto &[payload, advance] : {std::pair{1u, 8u}, {2u, 8u}, {3u, 8u}, {4u, 8u}, {5u, 12u}}) {
        const std::uint64_t before = view.header().writeIndex.load();
        ASSERT_TRUE(view.reserve(payload));
        view.publish(payload);
        EXPECT_EQ(view.header().writeIndex.load() - before, advance) << payload;
        const auto entry = view.nextEntry();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->size(), payload);
        view.consume(entry->size());
    }
    EXPECT_EQ(view.header().readIndex.load(), view.header().writeIndex.load());
}

// The segments named by the entries of a ring from `from` on, each with
// whether it is in /dev/shm. Other programs on the machine make segments of
// their own meanwhile, so only these names are looked at.
std::vector<std::pair<std::string, bool>> namedSegments(const MirroredMapping &ring, std::uint64_t from)
{
    std::vector<std::pair<std::string, bool>> segments;
    const auto &header = *static_cast<const RingHeader *>(ring.header());
    const std::uint64_t mask = header.capacity.load() - 1;
    for (std::uint64_t index = from; index < header.writeIndex.load();) {
        std::uint32_t length = 0;
        std::memcpy(&length, ring.data() + (index & mask), sizeof length);
        const char *payload = ring.data() + (index & mask) + sizeof length;
        if (length > 34 && std::memcmp(payload, "\0SEG", 4) == 0) {
            const std::string name(payload + 4, 30);
            segments.emplace_back(name, QFileInfo::exists(QStringLiteral("/dev/shm") + QString::fromStdString(name)));
        }
        index += sizeof length + (length + 3) / 4 * 4;
    }
    return segments;
}

bool allPresent(const std::vector<std::pair<std::string, bool>> &segments)
{
    return std::ranges::all_of(segments, [](const auto &segment) { return segment.second; });
}

bool nonePresent(const std::vector<std::pair<std::string, bool>> &segments)
{
    return std::ranges::none_of(segments, [](const auto &segment) { return segment.second; });
}

TEST_F(RingTest, AFrameLargerThanHalfTheRingTravelsInASegmentOfItsOwn)
{
    connectChannels();
    // Both larger than the whole ring and just over half of it.
    const std::vector<MessageFrame> sent{
        {1, ChangeValues{{PropertyEntry{1, std::string(3 * pageSize(), 'x')}}}},
        {2, AddImage{7, QByteArray(int(pageSize() / 2), 'p')}},
        {3, Synchronize{}},
    };
    for (const MessageFrame &frame : sent)
        near->send(frame.message, frame.echo);
    // Only the small entries naming the segments went through the ring.
    EXPECT_LT(nearOut->writeIndex.load(), 200u);
    const auto segments = namedSegments(nearOutMapping, 0);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_TRUE(allPresent(segments));

    far->receiveAll();
    ASSERT_EQ(farObserver.frames.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE(farObserver.frames[i] == sent[i]) << i;
    EXPECT_FALSE(far->isClosed());
    EXPECT_TRUE(nonePresent(namedSegments(nearOutMapping, 0))) << "a taken segment leaves no name behind";

    // One that is never taken goes with the sending channel.
    const std::uint64_t untakenFrom = nearOut->writeIndex.load();
    near->send(sent.front().message, 4);
    ASSERT_EQ(namedSegments(nearOutMapping, untakenFrom).size(), 1u);
    EXPECT_TRUE(allPresent(namedSegments(nearOutMapping, untakenFrom)));
    near.reset();
    EXPECT_TRUE(nonePresent(namedSegments(nearOutMapping, untakenFrom)));
}

TEST_F(RingTest, ASegmentEntryThatNamesNoUsableSegmentClosesTheChannel)
{
    const auto entry = [](std::string_view name, std::uint64_t length) {
        std::string bytes("\0SEG", 4);
        bytes.append(name);
        bytes.append(reinterpret_cast<const char *>(&length), sizeof length);
        return bytes;
    };
    struct Case
    {
        const char *name;
        std::string entry;
        const char *error;
    };
    const Case cases[] = {
        {"a path for a name", entry("/../../../../../../etc//passwd", 8), "a segment entry names no segment"},
        {"a segment that is not there", entry("/q0123456789abcdef0123456789ab", 8), "the segment of a large frame is gone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nearObserver = {};
        connectChannels();
        ASSERT_EQ(c.entry.size(), 42u);
        std::memcpy(far->outgoingRing().reserve(c.entry.size())->payload, c.entry.data(), c.entry.size());
        far->outgoingRing().publish(c.entry.size());

        near->receiveAll();
        EXPECT_TRUE(near->isClosed());
        EXPECT_TRUE(nearObserver.frames.empty());
        EXPECT_EQ(near->errorString(), QLatin1String(c.error));
    }
}

TEST_F(RingTest, FramesCrossingTheEndOfTheDataRegionArriveWhole)
{
    connectChannels();
    // Start just short of the end, so that the first entries run past it.
    const std::uint64_t start = pageSize() - 8;
    for (RingHeader *header : {nearOut, farOut}) {
        header->writeIndex.store(start);
        header->readIndex.store(start);
    }
    std::vector<MessageFrame> sent;
    for (std::uint64_t echo = 1; echo <= 80; ++echo) {
        const ChangeValues values{{PropertyEntry{1, std::string(echo * 37 % 300, 'a' + char(echo % 26))},
                                   PropertyEntry{2, QRectF(echo, 2, 3, 4)}}};
        sent.push_back({echo, values});
        near->send(values, echo);
        far->receiveAll();
    }
    EXPECT_GT(nearOut->writeIndex.load(), start + 3 * pageSize());
    ASSERT_EQ(farObserver.frames.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE(farObserver.frames[i] == sent[i]) << i;
    EXPECT_EQ(farObserver.closedCount, 0);
}

TEST_F(RingTest, CorruptedIndexesOrLengthsAreRefusedNotRead)
{
    struct Case
    {
        const char *name;
        std::uint64_t writeIndex;
        std::uint64_t readIndex;
        std::uint32_t lengthWord;
        const char *error;
    };
    const std::uint64_t capacity = pageSize();
    const Case cases[] = {
        {"huge length word", 8, 0, 0x7fffffff, "ring entry length 2147483647 exceeds the 8 bytes published"},
        {"length just beyond what is published", 8, 0, 5, "ring entry length 5 exceeds the 8 bytes published"},
        {"more used than the capacity", capacity + 8, 0, 4, "ring indexes are inconsistent"},
        {"reader ahead of the writer", 8, 16, 4, "ring indexes are inconsistent"},
        {"index not on a word", 6, 0, 2, "ring indexes are inconsistent"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        nearObserver = {};
        connectChannels();
        // The near side's incoming ring is the far side's outgoing one.
        char *payload = far->outgoingRing().reserve(4)->payload;
        std::memcpy(payload - 4, &c.lengthWord, 4);
        farOut->readIndex.store(c.readIndex);
        farOut->writeIndex.store(c.writeIndex);

        near->receiveAll();
        near->receiveAll();
        EXPECT_TRUE(near->isClosed());
        EXPECT_EQ(nearObserver.closedCount, 1);
        EXPECT_TRUE(nearObserver.frames.empty());
        EXPECT_EQ(farOut->readIndex.load(), c.readIndex);
        EXPECT_TRUE(near->errorString().contains(QLatin1String(c.error))) << near->errorString().toStdString();
        EXPECT_EQ(capture.messages().filter(QLatin1String(c.error)).size(), 1)
            << capture.messages().join('\n').toStdString();
    }
}

TEST_F(RingTest, ZeroLengthWordClosesWithoutConsuming)
{
    connectChannels();
    const std::uint32_t zero = 0;
    std::memcpy(far->outgoingRing().reserve(4)->payload - 4, &zero, 4);
    farOut->writeIndex.store(8);

    near->receiveAll();
    EXPECT_TRUE(near->isClosed());
    EXPECT_TRUE(nearObserver.frames.empty());
    EXPECT_EQ(farOut->readIndex.load(), 0u);
    EXPECT_TRUE(near->errorString().contains(QLatin1String("read_beve error: ")));
    EXPECT_TRUE(near->errorString().contains(QLatin1String("no_read_input")));
}

TEST_F(RingTest, WriterRefusesAReadIndexBeyondTheWriteIndex)
{
    connectChannels();
    nearOut->readIndex.store(64);
    near->send(Synchronize{}, 1);
    EXPECT_TRUE(near->isClosed());
    EXPECT_EQ(nearOut->writeIndex.load(), 0u);
    EXPECT_EQ(capture.messages().filter(QLatin1String("ring indexes are inconsistent")).size(), 1);
}

TEST_F(RingTest, WaitingSenderKeepsASwallowedDataWakeupAndGivesUpAfterItsTimeout)
{
    MirroredMapping commands = createRing(pageSize());
    MirroredMapping answers = createRing(pageSize());
    MirroredMapping answersAgain = mapAgain(answers);
    auto *commandHeader = static_cast<RingHeader *>(commands.header());
    auto channel = std::make_unique<MessageChannel>(std::move(answers), std::move(commands), &nearObserver, 300ms);

    // An answer waits in the incoming ring, and the outgoing ring is full.
    MessageChannel peerWriter(createRing(pageSize()), std::move(answersAgain), nullptr, 1s);
    peerWriter.send(PuppetAlive{}, 9);
    commandHeader->writeIndex.store(pageSize());

    QLocalServer server;
    ASSERT_TRUE(server.listen(QUuid::createUuid().toString()));
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(server.serverName());
    ASSERT_TRUE(socket->waitForConnected(10000));
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QLocalSocket *peer = server.nextPendingConnection();
    channel->attachSocket(std::move(socket));
    ASSERT_TRUE(nearObserver.frames.empty());

    // Data and Space together: the send takes both, finds the ring still
    // full and waits again until its time-out.
    peer->write("\x01\x02", 2);
    ASSERT_TRUE(peer->waitForBytesWritten(10000));
    channel->send(Synchronize{}, 1);
    EXPECT_TRUE(channel->isClosed());
    EXPECT_EQ(nearObserver.closedCount, 1);
    EXPECT_EQ(channel->wakeupSocket()->pending, 0u);
    EXPECT_EQ(commandHeader->writeIndex.load(), pageSize());

    channel->send(Synchronize{}, 2);
    EXPECT_EQ(nearObserver.closedCount, 1);
    EXPECT_EQ(commandHeader->writeIndex.load(), pageSize());

    // The Data wake-up the send swallowed comes back as a queued receive.
    QCoreApplication::processEvents();
    ASSERT_EQ(nearObserver.frames.size(), 1u);
    EXPECT_EQ(nearObserver.frames[0].echo, 9u);
}

// While the reader drains, the writer sees it awake and rings nothing. A
// wake-up that comes all the same (its writer saw the reader asleep just
// before it woke) only starts an empty drain later; then the reader sleeps
// again and the next entry wakes it.
TEST_F(RingTest, AWakeupArrivingWhileTheReaderDrainsStartsOneEmptyDrainAndLosesNothing)
{
    connectChannels();
    ASSERT_NO_FATAL_FAILURE(connectSockets());
    nearObserver.onFrame = [&](const MessageFrame &frame) {
        if (frame.echo != 1)
            return;
        EXPECT_EQ(farOut->readerWaiting.load(), 0u);
        far->send(Synchronize{}, 2);
        far->ringDoorbell(Wakeup::Data);
    };
    far->send(ChangeValues{}, 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return nearObserver.frames.size() >= 2; }));
    EXPECT_EQ(nearObserver.echoes(), (std::vector<std::uint64_t>{1, 2}));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !hasUnreadWakeups(*near); }));
    EXPECT_EQ(farOut->readerWaiting.load(), 1u);
    far->send(PuppetAlive{}, 3);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return nearObserver.frames.size() >= 3; }));
    EXPECT_EQ(nearObserver.echoes(), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(near->wakeupSocket()->pending, 0u);
    EXPECT_FALSE(near->isClosed());
    EXPECT_FALSE(far->isClosed());
}

// A reader that has just answered watches its ring a little before it
// sleeps: an entry that a writer on another thread publishes a while after
// the answer (long after a reader going straight to sleep would have
// announced it) is taken in the same drain, and that writer saw the reader
// awake, so it rang nothing. With nothing more to come the reader still goes
// to sleep and the next entry wakes it. How soon the writer runs is up to
// the scheduler, so the attempts go on until one lands while the reader
// watches; whichever way an attempt goes, no entry waits unseen.
TEST_F(RingTest, AReaderThatAnsweredTakesTheNextEntryWithoutAWakeupAndStillSleeps)
{
    using Clock = std::chrono::steady_clock;
    connectChannels();
    ASSERT_NO_FATAL_FAILURE(connectSockets());
    std::atomic<Clock::rep> answeredAt = 0;
    nearObserver.onFrame = [&](const MessageFrame &frame) {
        if (frame.echo % 2 == 0)
            return;
        near->send(ValuesChanged{}, frame.echo);
        answeredAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    };

    const RingView farRing = far->outgoingRing();
    const PuppetMessage next = ChangeValues{};
    bool caughtWhileWatching = false;
    for (std::uint64_t echo = 1; !caughtWhileWatching && echo < 4000; echo += 2) {
        SCOPED_TRACE(echo);
        answeredAt = 0;
        bool sawReaderAsleep = false;
        bool published = false;
        std::thread writer([&] {
            const Clock::time_point deadline = Clock::now() + 60s;
            Clock::rep at = 0;
            while ((at = answeredAt.load(std::memory_order_acquire)) == 0) {
                if (Clock::now() > deadline)
                    return;
                std::this_thread::yield();
            }
            // From the answer to the sleep check takes well under a
            // microsecond.
            while (Clock::now().time_since_epoch() < Clock::duration(at) + 5us)
                std::this_thread::yield();
            const auto reservation = farRing.reserve(estimateSize(next) + frameReserve);
            if (!reservation)
                return;
            farRing.publish(writeFrame(echo + 1, next, {reservation->payload, reservation->writableLength}));
            std::atomic_thread_fence(std::memory_order_seq_cst);
            sawReaderAsleep = farRing.readerWaiting();
            published = true;
        });
        far->send(ChangeValues{}, echo);
        const std::size_t framesBefore = nearObserver.frames.size();
        near->receiveAll();
        writer.join();
        ASSERT_TRUE(published);
        ASSERT_GE(nearObserver.frames.size(), framesBefore + 1);
        if (!sawReaderAsleep) {
            // Nobody will wake the reader for it: it must have come now.
            ASSERT_EQ(nearObserver.frames.size(), framesBefore + 2);
            caughtWhileWatching = true;
        } else {
            near->receiveAll(); // what the wake-up would have started
            ASSERT_EQ(nearObserver.frames.size(), framesBefore + 2);
        }
        EXPECT_EQ(nearObserver.frames.back().echo, echo + 1);
        EXPECT_EQ(farOut->readerWaiting.load(), 1u) << "after an entry it did not answer the reader sleeps";
    }
    EXPECT_TRUE(caughtWhileWatching);

    // The last entry is answered and nothing follows: the reader sleeps after
    // its watch, and the next entry wakes it through the event loop.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !hasUnreadWakeups(*near); }));
    const std::size_t framesBefore = nearObserver.frames.size();
    far->send(ChangeValues{}, 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return nearObserver.frames.size() == framesBefore + 1; }));
    EXPECT_EQ(farOut->readerWaiting.load(), 1u);
    far->send(ChangeValues{}, 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return nearObserver.frames.size() == framesBefore + 2; }));
    EXPECT_FALSE(near->isClosed());
    EXPECT_FALSE(far->isClosed());
}

// However the other side goes, this side hears it once, from the event loop
// or from the send that waited, after every entry published before.
TEST_F(RingTest, TheOtherSideClosingIsToldOnceAfterWhatItPublished)
{
    enum class When { WhileIdle, RightAfterAnEntry, WhileASendWaitsForSpace, BeforeTheSocketIsAttached };
    struct Case
    {
        const char *name;
        When when;
        std::vector<std::uint64_t> delivered;
    };
    const Case cases[] = {
        {"while this side is idle", When::WhileIdle, {}},
        {"right after publishing an entry", When::RightAfterAnEntry, {1}},
        {"while a send of this side waits for space", When::WhileASendWaitsForSpace, {}},
        {"before this side took its socket", When::BeforeTheSocketIsAttached, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nearObserver = {};
        connectChannels();
        auto [nearSocket, farSocket] = socketPair();
        ASSERT_TRUE(nearSocket && farSocket);
        far->attachSocket(std::move(farSocket));
        if (c.when != When::BeforeTheSocketIsAttached)
            near->attachSocket(std::move(nearSocket));

        if (c.when == When::RightAfterAnEntry || c.when == When::BeforeTheSocketIsAttached)
            far->send(ChangeValues{}, 1);
        far.reset();
        if (c.when == When::WhileASendWaitsForSpace) {
            nearOut->writeIndex.store(pageSize());
            near->send(Synchronize{}, 2);
            EXPECT_EQ(nearObserver.closedCount, 1) << "the send that waited closes the channel";
        }
        if (c.when == When::BeforeTheSocketIsAttached)
            near->attachSocket(std::move(nearSocket));

        ASSERT_TRUE(TestSupport::waitUntil([&] { return nearObserver.closedCount > 0; }));
        // Whatever was queued for the end of the connection has run.
        QCoreApplication::processEvents();
        EXPECT_EQ(nearObserver.closedCount, 1);
        EXPECT_EQ(nearObserver.echoes(), c.delivered);
        EXPECT_EQ(nearObserver.framesBeforeClose, c.delivered.size());
        EXPECT_FALSE(near->wakeupSocket()->notifier()->isEnabled()) << "a closed descriptor is not watched";

        const std::uint64_t written = nearOut->writeIndex.load();
        near->send(Synchronize{}, 3);
        EXPECT_EQ(nearOut->writeIndex.load(), written) << "sends after the end are dropped";
    }
}
