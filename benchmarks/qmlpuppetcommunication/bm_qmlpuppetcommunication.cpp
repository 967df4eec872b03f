// Costs of the puppet protocol, each beside a baseline measured in the same
// run: encoding and decoding ChangeValues beside a plain copy of the same
// bytes, and round trips between two processes over the rings beside a bare
// shared-memory ring with socket wake-ups. The ratios are printed at the end.
// The small round trip is measured once more in alternating batches beside
// the bare ring: waited for in a blocking read on both sides, in the event
// loop on this side only, and in the event loop on both sides as the two
// programs wait (each then pays a poll, a read and a write per wake-up where
// a blocking read pays a read and a write). On a loaded machine the
// sequential figures move by a factor of two from run to run, the
// interleaved ones by a few per cent.

#include <qmlpuppetcommunication/messageencoding.h>
#include <qmlpuppetcommunication/testsupport/echoserver.h>
#include <qmlpuppetcommunication/testsupport/puppetharness.h>
#include <systemstorage/systemtables.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <glaze/beve.hpp>

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <variant>
#include <vector>

using namespace QmlPuppetCommunication;

namespace {

constexpr char echoPuppetArgument[] = "--echo-puppet";
constexpr char barePuppetArgument[] = "--bare-puppet";
constexpr char barePuppetInEventLoopArgument[] = "--bare-puppet-in-event-loop";
constexpr int imageWidth = 1024;
constexpr int imageHeight = 2048; // 8 MiB of ARGB32
constexpr std::size_t ringCapacity = std::size_t(32) << 20;

ChangeValues changeValues(int count)
{
    ChangeValues command;
    for (int i = 0; i < count; ++i) {
        const PropertyKey key = makePropertyKey(0x2000000 + i, 1 + i % int(SystemStorage::propertyDeclarationCount));
        switch (i % 6) {
        case 0: command.values.push_back({key, double(i) * 0.5}); break;
        case 1: command.values.push_back({key, std::int64_t(i)}); break;
        case 2: command.values.push_back({key, QPointF(i, -i)}); break;
        case 3: command.values.push_back({key, std::string("label ") + std::to_string(i)}); break;
        case 4: command.values.push_back({key, i % 4 == 0}); break;
        default: command.values.push_back({key, QColor(i % 256, 20, 30)}); break;
        }
    }
    return command;
}

std::vector<char> encoded(const PuppetMessage &message)
{
    std::vector<char> buffer(estimateSize(message) + frameReserve);
    buffer.resize(writeFrame(1, message, buffer));
    return buffer;
}

void BM_EncodeChangeValues(benchmark::State &state)
{
    const PuppetMessage message = changeValues(int(state.range(0)));
    std::vector<char> buffer(estimateSize(message) + frameReserve);
    for (auto _ : state) {
        // As a send does: size the reservation, then encode into it.
        const std::size_t size = estimateSize(message) + frameReserve;
        benchmark::DoNotOptimize(writeFrame(1, message, {buffer.data(), size}));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(encoded(message).size()));
}
BENCHMARK(BM_EncodeChangeValues)->Arg(1)->Arg(1000);

void BM_DecodeChangeValues(benchmark::State &state)
{
    const std::vector<char> bytes = encoded(changeValues(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(readFrame(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeChangeValues)->Arg(1)->Arg(1000);

void BM_MemcpyChangeValues(benchmark::State &state)
{
    const std::vector<char> bytes = encoded(changeValues(int(state.range(0))));
    std::vector<char> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_MemcpyChangeValues)->Arg(1)->Arg(1000);

// The same values as plain data that glaze encodes by itself: a vector of a
// variant of plain types, so that the protocol's framing, size estimate and
// value conversions show as their own cost beside glaze's BEVE.
using PlainValue = std::variant<std::monostate,
                                std::int64_t,
                                double,
                                std::string,
                                bool,
                                std::array<double, 2>,
                                std::array<std::uint16_t, 8>>;

struct PlainEntry
{
    std::int64_t key = 0;
    PlainValue value;
};

std::vector<PlainEntry> plainValues(const ChangeValues &command)
{
    std::vector<PlainEntry> entries;
    for (const PropertyEntry &entry : command.values) {
        PlainValue value;
        if (const auto *number = std::get_if<double>(&entry.value))
            value = *number;
        else if (const auto *integer = std::get_if<std::int64_t>(&entry.value))
            value = *integer;
        else if (const auto *point = std::get_if<QPointF>(&entry.value))
            value = std::array<double, 2>{point->x(), point->y()};
        else if (const auto *text = std::get_if<std::string>(&entry.value))
            value = *text;
        else if (const auto *flag = std::get_if<bool>(&entry.value))
            value = *flag;
        else if (const auto *color = std::get_if<QColor>(&entry.value))
            value = std::array<std::uint16_t, 8>{std::uint16_t(color->spec()), std::uint16_t(color->alpha()),
                                                 std::uint16_t(color->red()), std::uint16_t(color->green()),
                                                 std::uint16_t(color->blue()), 0, 0, 0};
        entries.push_back({std::int64_t(entry.key), std::move(value)});
    }
    return entries;
}

void BM_GlazeEncodeValues(benchmark::State &state)
{
    const std::vector<PlainEntry> values = plainValues(changeValues(int(state.range(0))));
    std::string buffer;
    for (auto _ : state) {
        buffer.clear();
        if (glz::write_beve(values, buffer))
            throw std::runtime_error("glaze could not encode the values");
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buffer.size()));
}
BENCHMARK(BM_GlazeEncodeValues)->Arg(1)->Arg(1000);

void BM_GlazeDecodeValues(benchmark::State &state)
{
    std::string bytes;
    if (glz::write_beve(plainValues(changeValues(int(state.range(0)))), bytes))
        throw std::runtime_error("glaze could not encode the values");
    for (auto _ : state) {
        std::vector<PlainEntry> values;
        if (glz::read_beve(values, bytes))
            throw std::runtime_error("glaze could not decode the values");
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_GlazeDecodeValues)->Arg(1)->Arg(1000);

// The protocol between two processes: the library's channel on this side,
// the library's endpoint with an echo server in the child.
class ProtocolPeer
{
public:
    static ProtocolPeer &instance()
    {
        static ProtocolPeer peer;
        return peer;
    }

    // Sends and waits for the answer, as the main program's event loop would.
    // Only the answer stamped with this request's echo ends the wait: a
    // keep-alive arriving in between does not.
    void roundTrip(const PuppetMessage &message)
    {
        m_harness->frames().clear();
        const std::uint64_t echo = ++m_echo;
        m_harness->send(message, echo);
        while (!answered(echo) && !m_harness->isClosed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (m_harness->isClosed())
            throw std::runtime_error("the echo puppet closed the channel");
    }

    void stop() { m_harness.reset(); }

private:
    ProtocolPeer()
    {
        Testing::PuppetHarness::Options options;
        options.program = QCoreApplication::applicationFilePath();
        options.extraArguments = {QString::fromLatin1(echoPuppetArgument)};
        options.commandCapacity = ringCapacity;
        options.answerCapacity = ringCapacity;
        m_harness = std::make_unique<Testing::PuppetHarness>(options);
        if (!m_harness->start())
            throw std::runtime_error("the echo puppet did not start: " + m_harness->errorString().toStdString());
    }

    bool answered(std::uint64_t echo)
    {
        std::vector<MessageFrame> &frames = m_harness->frames();
        const bool found = std::ranges::any_of(frames, [&](const MessageFrame &frame) {
            return frame.echo == echo && !std::holds_alternative<PuppetAlive>(frame.message);
        });
        frames.clear();
        return found;
    }

    std::unique_ptr<Testing::PuppetHarness> m_harness;
    std::uint64_t m_echo = 0;
};

// A bare ring: length-prefixed entries in plain shared memory, split at the
// end of the region, with one wake-up byte per entry on a socket pair.
class BareRing
{
public:
    struct Header
    {
        alignas(128) std::atomic<std::uint64_t> writeIndex;
        alignas(128) std::atomic<std::uint64_t> readIndex;
    };

    static int create(std::size_t capacity)
    {
        const int descriptor = ::memfd_create("bare-ring", 0);
        if (descriptor < 0 || ::ftruncate(descriptor, off_t(sizeof(Header) + capacity)) != 0)
            throw std::runtime_error("cannot create a bare ring");
        return descriptor;
    }

    BareRing(int descriptor, std::size_t capacity)
        : m_length(sizeof(Header) + capacity)
        , m_capacity(capacity)
    {
        void *memory = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
        if (memory == MAP_FAILED)
            throw std::runtime_error("cannot map a bare ring");
        m_header = static_cast<Header *>(memory);
        m_data = static_cast<char *>(memory) + sizeof(Header);
    }
    ~BareRing() { ::munmap(m_header, m_length); }

    // Round trips never fill the ring, so the writer does not wait for space.
    void write(const char *bytes, std::uint32_t length)
    {
        std::uint64_t index = m_header->writeIndex.load(std::memory_order_relaxed);
        copyIn(index, reinterpret_cast<const char *>(&length), sizeof length);
        copyIn(index + sizeof length, bytes, length);
        m_header->writeIndex.store(index + sizeof length + length, std::memory_order_release);
    }

    bool read(std::vector<char> &bytes)
    {
        const std::uint64_t index = m_header->readIndex.load(std::memory_order_relaxed);
        if (index == m_header->writeIndex.load(std::memory_order_acquire))
            return false;
        std::uint32_t length = 0;
        copyOut(index, reinterpret_cast<char *>(&length), sizeof length);
        bytes.resize(length);
        copyOut(index + sizeof length, bytes.data(), length);
        m_header->readIndex.store(index + sizeof length + length, std::memory_order_release);
        return true;
    }

private:
    void copyIn(std::uint64_t index, const char *bytes, std::size_t length)
    {
        const std::size_t position = index % m_capacity;
        const std::size_t first = std::min(length, m_capacity - position);
        std::memcpy(m_data + position, bytes, first);
        std::memcpy(m_data, bytes + first, length - first);
    }

    void copyOut(std::uint64_t index, char *bytes, std::size_t length) const
    {
        const std::size_t position = index % m_capacity;
        const std::size_t first = std::min(length, m_capacity - position);
        std::memcpy(bytes, m_data + position, first);
        std::memcpy(bytes + first, m_data, length - first);
    }

    Header *m_header = nullptr;
    char *m_data = nullptr;
    std::size_t m_length;
    std::size_t m_capacity;
};

void waitForByte(int socket)
{
    char byte;
    if (::read(socket, &byte, 1) != 1)
        throw std::runtime_error("the bare peer is gone");
}

void sendByte(int socket)
{
    const char byte = 1;
    if (::write(socket, &byte, 1) != 1)
        throw std::runtime_error("the bare peer is gone");
}

// The child of the bare baseline: echoes every entry back.
int runBarePuppet(int toPuppet, int fromPuppet, int socket)
{
    [[maybe_unused]] const int niceness = ::nice(19); // as the real puppet
    BareRing in(toPuppet, ringCapacity);
    BareRing out(fromPuppet, ringCapacity);
    std::vector<char> bytes;
    char byte;
    while (::read(socket, &byte, 1) == 1) {
        while (in.read(bytes)) {
            out.write(bytes.data(), std::uint32_t(bytes.size()));
            sendByte(socket);
        }
    }
    return 0;
}

// The same child waiting for its wake-ups in an event loop, as the puppet
// does: one poll, one read and one write per entry.
int runBarePuppetInEventLoop(int argc, char **argv, int toPuppet, int fromPuppet, int socket)
{
    QCoreApplication application(argc, argv);
    [[maybe_unused]] const int niceness = ::nice(19);
    BareRing in(toPuppet, ringCapacity);
    BareRing out(fromPuppet, ringCapacity);
    std::vector<char> bytes;
    QSocketNotifier notifier(socket, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char wakeups[64];
        if (::recv(socket, wakeups, sizeof wakeups, MSG_DONTWAIT) == 0) {
            notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        while (in.read(bytes)) {
            out.write(bytes.data(), std::uint32_t(bytes.size()));
            sendByte(socket);
        }
    });
    return application.exec();
}

class BarePeer
{
public:
    // The child waits in a blocking read.
    static BarePeer &instance()
    {
        static BarePeer peer(barePuppetArgument);
        return peer;
    }

    // The child waits in an event loop.
    static BarePeer &inEventLoop()
    {
        static BarePeer peer(barePuppetInEventLoopArgument);
        return peer;
    }

    void roundTrip(const char *bytes, std::uint32_t length)
    {
        m_toPuppet->write(bytes, length);
        sendByte(m_socket);
        do
            waitForByte(m_socket);
        while (!m_fromPuppet->read(m_answer));
    }

    // The same, but this side waits for the wake-up in the event loop, as
    // the channel does: what the event loop itself costs a round trip.
    void roundTripInEventLoop(const char *bytes, std::uint32_t length)
    {
        if (!m_notifier) {
            m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
                char wakeups[64];
                if (::recv(m_socket, wakeups, sizeof wakeups, MSG_DONTWAIT) == 0)
                    m_notifier->setEnabled(false); // the peer is gone
                m_woken = true;
            });
        }
        m_toPuppet->write(bytes, length);
        sendByte(m_socket);
        // Each answer's wake-up is taken, as in the blocking round trip: one
        // left unread whenever the answer was there first piled up until
        // both sockets were full and both sides stopped in their writes.
        do {
            while (!m_woken)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            m_woken = false;
            if (!m_notifier->isEnabled())
                throw std::runtime_error("the bare peer is gone");
        } while (!m_fromPuppet->read(m_answer));
    }

    void stop()
    {
        m_notifier.reset();
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        m_process.waitForFinished(10000);
    }

private:
    explicit BarePeer(const char *childArgument)
    {
        const int toPuppet = BareRing::create(ringCapacity);
        const int fromPuppet = BareRing::create(ringCapacity);
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
            throw std::runtime_error("cannot create a socket pair");
        m_socket = sockets[0];
        const int childSocket = sockets[1];
        m_process.setChildProcessModifier([=] {
            for (const int descriptor : {toPuppet, fromPuppet, childSocket})
                ::fcntl(descriptor, F_SETFD, 0);
        });
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(childArgument), QString::number(toPuppet),
                         QString::number(fromPuppet), QString::number(childSocket)});
        if (!m_process.waitForStarted())
            throw std::runtime_error("the bare puppet did not start");
        ::close(childSocket);
        m_toPuppet = std::make_unique<BareRing>(toPuppet, ringCapacity);
        m_fromPuppet = std::make_unique<BareRing>(fromPuppet, ringCapacity);
        ::close(toPuppet);
        ::close(fromPuppet);
    }

    QProcess m_process;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_woken = false;
    std::unique_ptr<BareRing> m_toPuppet;
    std::unique_ptr<BareRing> m_fromPuppet;
    std::vector<char> m_answer;
};

QImage benchmarkImage()
{
    QImage image(imageWidth, imageHeight, QImage::Format_ARGB32);
    image.fill(0xff336699);
    return image;
}

void BM_RoundTripSmall(benchmark::State &state)
{
    const PuppetMessage message = changeValues(1);
    for (auto _ : state)
        ProtocolPeer::instance().roundTrip(message);
}
BENCHMARK(BM_RoundTripSmall)->UseRealTime();

void BM_BareRoundTripSmall(benchmark::State &state)
{
    // The same bytes the protocol moves for the small message.
    const std::vector<char> bytes = encoded(changeValues(1));
    for (auto _ : state)
        BarePeer::instance().roundTrip(bytes.data(), std::uint32_t(bytes.size()));
}
BENCHMARK(BM_BareRoundTripSmall)->UseRealTime();

void BM_BareRoundTripSmallInEventLoop(benchmark::State &state)
{
    const std::vector<char> bytes = encoded(changeValues(1));
    for (auto _ : state)
        BarePeer::instance().roundTripInEventLoop(bytes.data(), std::uint32_t(bytes.size()));
}
BENCHMARK(BM_BareRoundTripSmallInEventLoop)->UseRealTime();

void BM_BareRoundTripSmallBothInEventLoop(benchmark::State &state)
{
    const std::vector<char> bytes = encoded(changeValues(1));
    for (auto _ : state)
        BarePeer::inEventLoop().roundTripInEventLoop(bytes.data(), std::uint32_t(bytes.size()));
}
BENCHMARK(BM_BareRoundTripSmallBothInEventLoop)->UseRealTime();

void BM_RoundTripImage(benchmark::State &state)
{
    const PuppetMessage message = AddImage{1, Testing::rawImageBytes(benchmarkImage())};
    for (auto _ : state)
        ProtocolPeer::instance().roundTrip(message);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * imageWidth * imageHeight * 4);
}
BENCHMARK(BM_RoundTripImage)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareRoundTripImage(benchmark::State &state)
{
    const QImage image = benchmarkImage();
    for (auto _ : state) {
        BarePeer::instance().roundTrip(reinterpret_cast<const char *>(image.constBits()),
                                       std::uint32_t(image.sizeInBytes()));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * imageWidth * imageHeight * 4);
}
BENCHMARK(BM_BareRoundTripImage)->UseRealTime()->Unit(benchmark::kMillisecond);

bool isShortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

// The small round trip, the bare ring and the bare ring waited for in the
// event loop, measured in alternating batches: the load of a shared machine
// changes within seconds, and each batch's neighbours see nearly the same
// load. Each ratio is the median of the ratios of the batches run side by
// side, and its spread the lowest and highest of them.
void measureInterleavedRoundTrips()
{
    const int rounds = isShortRun() ? 2 : 31;
    const int batch = isShortRun() ? 1 : 1000;
    const PuppetMessage message = changeValues(1);
    const std::vector<char> bytes = encoded(message);
    ProtocolPeer &protocol = ProtocolPeer::instance();
    BarePeer &bare = BarePeer::instance();
    BarePeer &bareInEventLoops = BarePeer::inEventLoop();

    enum Variant { Protocol, Bare, BareInEventLoop, BareInBothEventLoops, VariantCount };
    const auto runBatch = [&](int variant) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) {
            if (variant == Protocol)
                protocol.roundTrip(message);
            else if (variant == Bare)
                bare.roundTrip(bytes.data(), std::uint32_t(bytes.size()));
            else if (variant == BareInEventLoop)
                bare.roundTripInEventLoop(bytes.data(), std::uint32_t(bytes.size()));
            else
                bareInEventLoops.roundTripInEventLoop(bytes.data(), std::uint32_t(bytes.size()));
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / batch;
    };

    std::array<std::vector<double>, VariantCount> times;
    std::vector<double> protocolToBare, protocolToEventLoop, protocolToBothEventLoops, eventLoopToBare,
        bothEventLoopsToBare;
    for (int round = -1; round < rounds; ++round) {
        std::array<double, VariantCount> time{};
        // Each variant runs first, second, third and fourth in turn.
        for (int step = 0; step < VariantCount; ++step) {
            const int variant = (std::max(round, 0) + step) % VariantCount;
            time[variant] = runBatch(variant);
        }
        if (round < 0)
            continue; // warming up
        for (int variant = 0; variant < VariantCount; ++variant)
            times[variant].push_back(time[variant]);
        protocolToBare.push_back(time[Protocol] / time[Bare]);
        protocolToEventLoop.push_back(time[Protocol] / time[BareInEventLoop]);
        protocolToBothEventLoops.push_back(time[Protocol] / time[BareInBothEventLoops]);
        eventLoopToBare.push_back(time[BareInEventLoop] / time[Bare]);
        bothEventLoopsToBare.push_back(time[BareInBothEventLoops] / time[Bare]);
    }

    std::printf("interleaved small round trips, %d batches of %d, median per round trip: protocol %.1f us, "
                "bare ring %.1f us, bare ring waited for in the event loop %.1f us, "
                "bare ring waited for in the event loops of both sides %.1f us\n",
                rounds, batch, BenchmarkSupport::medianOf(times[Protocol]), BenchmarkSupport::medianOf(times[Bare]),
                BenchmarkSupport::medianOf(times[BareInEventLoop]),
                BenchmarkSupport::medianOf(times[BareInBothEventLoops]));
    const auto printPaired = [](const char *what, const std::vector<double> &ratios) {
        std::printf("ratio %s: %.3f (batches %.3f to %.3f)\n", what, BenchmarkSupport::medianOf(ratios), std::ranges::min(ratios),
                    std::ranges::max(ratios));
    };
    printPaired("round trip, small message, interleaved", protocolToBare);
    printPaired("round trip, small message, interleaved beside the bare ring in the event loop", protocolToEventLoop);
    printPaired("round trip, small message, interleaved beside the bare ring in the event loops of both sides",
                protocolToBothEventLoops);
    printPaired("bare ring waited for in the event loop, interleaved beside the bare ring", eventLoopToBare);
    printPaired("bare ring waited for in the event loops of both sides, interleaved beside the bare ring",
                bothEventLoopsToBare);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 6 && std::strcmp(argv[5], echoPuppetArgument) == 0)
        return Testing::runEchoPuppet(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], barePuppetArgument) == 0)
        return runBarePuppet(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 5 && std::strcmp(argv[1], barePuppetInEventLoopArgument) == 0)
        return runBarePuppetInEventLoop(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));

    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    reporter.printRatio("encode ChangeValues, 1 entry", "BM_EncodeChangeValues/1", "BM_MemcpyChangeValues/1");
    reporter.printRatio("encode ChangeValues, 1000 entries", "BM_EncodeChangeValues/1000",
               "BM_MemcpyChangeValues/1000");
    reporter.printRatio("decode ChangeValues, 1 entry", "BM_DecodeChangeValues/1", "BM_MemcpyChangeValues/1");
    reporter.printRatio("decode ChangeValues, 1000 entries", "BM_DecodeChangeValues/1000",
               "BM_MemcpyChangeValues/1000");
    reporter.printRatio("encode ChangeValues beside plain BEVE, 1 entry", "BM_EncodeChangeValues/1",
                        "BM_GlazeEncodeValues/1");
    reporter.printRatio("encode ChangeValues beside plain BEVE, 1000 entries", "BM_EncodeChangeValues/1000",
                        "BM_GlazeEncodeValues/1000");
    reporter.printRatio("decode ChangeValues beside plain BEVE, 1 entry", "BM_DecodeChangeValues/1",
                        "BM_GlazeDecodeValues/1");
    reporter.printRatio("decode ChangeValues beside plain BEVE, 1000 entries", "BM_DecodeChangeValues/1000",
                        "BM_GlazeDecodeValues/1000");
    reporter.printRatio("round trip, small message", "BM_RoundTripSmall/real_time", "BM_BareRoundTripSmall/real_time");
    reporter.printRatio("round trip, small message, beside the bare ring in the event loop",
                        "BM_RoundTripSmall/real_time", "BM_BareRoundTripSmallInEventLoop/real_time");
    reporter.printRatio("round trip, small message, beside the bare ring in the event loops of both sides",
                        "BM_RoundTripSmall/real_time", "BM_BareRoundTripSmallBothInEventLoop/real_time");
    reporter.printRatio("round trip, 8 MiB image", "BM_RoundTripImage/real_time", "BM_BareRoundTripImage/real_time");
    measureInterleavedRoundTrips();

    ProtocolPeer::instance().stop();
    BarePeer::instance().stop();
    BarePeer::inEventLoop().stop();
    benchmark::Shutdown();
    return reporter.exitCode();
}
