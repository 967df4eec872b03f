// Costs of reading the agent's standard output, each beside a baseline
// measured in the same run: 10,000 session updates of about 1.5 kB fed to the
// client in 64 KiB reads beside splitting the same bytes at line feeds and
// reading each line on its own; one 16 MiB line in 64 KiB reads beside the
// same line in one read. The ratios are printed at the end.

#include <aiassistant/acpclient.h>
#include <aiassistant/acpmessages.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <iostream>

using namespace AiAssistant;

namespace {

// With lines of 1,536 bytes, a read of 65,536 holds 42 whole lines and the first 1,024 bytes of
// the next, so the client has to carry partial lines from one read to another.
constexpr qsizetype readSize = 64 * 1024;

// Stands in for the agent's process: it always reports that it runs, accepts and drops what is
// written, and passes on the bytes given to feed(). The observer is not owned and must be set
// before feed() is called.
class Transport final : public AcpTransportInterface
{
public:
    void setObserver(AcpTransportObserver *observer) override { m_observer = observer; }
    bool isRunning() const override { return true; }
    bool write(const QByteArray &) override { return true; }

    void feed(const QByteArray &bytes, qsizetype chunk)
    {
        // The last read takes what is left: 15,360,000 bytes make 234 full reads and one of
        // 24,576. The chunk must be above zero or the loop would not advance. The observer gets
        // views into the caller's array, not copies.
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            m_observer->onStandardOutput(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)));
    }

private:
    AcpTransportObserver *m_observer = nullptr;
};

// Used on both sides of the comparison, so the counting costs the same in each. The update count
// shows whether everything was read, and the character sum makes the result depend on the text.
class CountingObserver final : public AcpClientObserver
{
public:
    void onSessionUpdate(const QString &, const AcpSessionUpdate &update) override
    {
        ++updates;
        characters += update.text.size();
    }
    void onAgentError(const QString &) override { ++errors; }

    qint64 updates = 0;
    qint64 characters = 0;
    qint64 errors = 0;
};

QByteArray updateLine(int index, qsizetype length)
{
    // The digits of the index are part of the head, so a longer index leaves less room for the
    // text and the line length stays the same.
    const QByteArray head = R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"agent_message_chunk","messageId":"m)"
                            + QByteArray::number(index) + R"(","content":{"type":"text","text":")";
    const QByteArray tail = "\"}}}}\n";
    QByteArray text;
    const QByteArray words = "The frame on the left holds the title and two buttons. ";
    // Fills beyond the room left and then cuts back, so head, text and tail come to exactly the
    // given length, line feed included. The words are plain ASCII without quotes or backslashes,
    // so a cut at any place leaves valid JSON.
    while (text.size() < length - head.size() - tail.size())
        text.append(words);
    text.truncate(length - head.size() - tail.size());
    return head + text + tail;
}

const QByteArray &manyUpdates()
{
    // Built on the first call, which both users make before their timed loop.
    static const QByteArray bytes = [] {
        QByteArray all;
        for (int i = 0; i < 10000; ++i)
            all.append(updateLine(i, 1536));
        return all;
    }();
    return bytes;
}

const QByteArray &longLine()
{
    // The length counts the line feed, so the message itself is exactly as long as the limit.
    static const QByteArray bytes = updateLine(0, AcpClient::maximumMessageLength + 1); // with its line feed
    return bytes;
}

void runClient(benchmark::State &state, const QByteArray &bytes, qsizetype chunk, qint64 expectedUpdates)
{
    for (auto _ : state) {
        // New objects for each pass, so no partial line or count carries over. The client holds
        // pointers to the other two, so it is declared last and destroyed first.
        Transport transport;
        CountingObserver observer;
        AcpClient client(&transport, "Orvex", "0.6.0");
        client.setObserver(&observer);
        transport.feed(bytes, chunk);
        // A client that dropped or refused lines would look fast, so such a run is reported as an
        // error instead of a time.
        if (observer.updates != expectedUpdates || observer.errors != 0)
            state.SkipWithError("the client did not read every update");
        benchmark::DoNotOptimize(observer.characters);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
}

void BM_ClientUpdates(benchmark::State &state)
{
    runClient(state, manyUpdates(), readSize, 10000);
}
BENCHMARK(BM_ClientUpdates)->Unit(benchmark::kMillisecond);

// The least any reader has to do: find the lines and read each message and
// its update.
void BM_SplitAndReadUpdates(benchmark::State &state)
{
    const QByteArray &bytes = manyUpdates();
    for (auto _ : state) {
        CountingObserver observer;
        qsizetype position = 0;
        while (true) {
            const qsizetype lineFeed = bytes.indexOf('\n', position);
            if (lineFeed < 0)
                break;
            // The slice leaves out the line feed. The update is read within the callback, from the
            // parameters of the message just parsed.
            readMessage(QByteArrayView(bytes).sliced(position, lineFeed - position), [&](const AcpMessage &message) {
                readSessionUpdate(&observer, message.params);
            });
            position = lineFeed + 1;
        }
        if (observer.updates != 10000)
            state.SkipWithError("not every update was read");
        benchmark::DoNotOptimize(observer.characters);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_SplitAndReadUpdates)->Unit(benchmark::kMillisecond);

void BM_LongLineInReads(benchmark::State &state)
{
    // At a limit of 16 MiB, 256 reads carry the message and one more brings only the line feed, so
    // the line is complete only with the last read.
    runClient(state, longLine(), readSize, 1);
}
BENCHMARK(BM_LongLineInReads)->Unit(benchmark::kMillisecond);

void BM_LongLineInOneRead(benchmark::State &state)
{
    // The chunk is the whole line, so feed() makes a single call. Any cost that the client adds
    // for each read shows up as the difference from the run above.
    runClient(state, longLine(), longLine().size(), 1);
}
BENCHMARK(BM_LongLineInOneRead)->Unit(benchmark::kMillisecond);

void printRatio(const BenchmarkSupport::RatioReporter &reporter,
                const std::string &what,
                const std::string &measured,
                const std::string &baseline)
{
    if (const auto ratio = reporter.ratio(measured, baseline))
        std::cout << "  " << what << ": " << *ratio << "x (" << measured << " / " << baseline << ")\n";
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::cout << "\nRatios (time per iteration, client / baseline; goals 1.5x and 2x):\n";
    // The names are those of the registered functions, so renaming a benchmark means changing them
    // here too. A pair without a ratio prints nothing.
    printRatio(reporter, "10,000 updates in 64 KiB reads", "BM_ClientUpdates", "BM_SplitAndReadUpdates");
    printRatio(reporter, "one 16 MiB line in 64 KiB reads", "BM_LongLineInReads", "BM_LongLineInOneRead");
    return 0;
}
