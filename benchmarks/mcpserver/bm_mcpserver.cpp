// Round trips to the MCP endpoint from a keep-alive client on 127.0.0.1,
// beside a bare QHttpServer route in the same process that answers the
// same bytes: what the endpoint's checks and JSON-RPC layer cost.
#include <mcpserver/testsupport/httpclient.h>

#include <benchmarksupport/ratioreporter.h>
#include <mcpserver/mcpserver.h>
#include <mcpserver/tooltable.h>

#include <QCoreApplication>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <iostream>

namespace {

// The two bodies must differ in length, because the bare route tells them apart by size alone:
// this one has 40 bytes, the list request 46.
constexpr std::string_view PingBody = R"({"jsonrpc":"2.0","method":"ping","id":1})";
constexpr std::string_view ListBody = R"({"jsonrpc":"2.0","method":"tools/list","id":2})";
constexpr char Secret[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// Called once for each prepared answer and once for the endpoint, so the bare route's bytes come
// from the same setup as the endpoint's.
Mcp::JsonRpcServer rpcServer()
{
    Mcp::JsonRpcServer rpc;
    rpc.listTools = &Mcp::listTools;
    return rpc;
}

// The endpoint's sockets send without delay; so do the bare route's.
class LowDelayTcpServer : public QTcpServer
{
protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        // On failure the socket is deleted at once; otherwise it would stay as a child of the
        // server until that is destroyed.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Set only after the descriptor, since the option applies to an open socket. It turns off
        // Nagle's algorithm, which could hold back small writes and distort the round trips.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // An override of incomingConnection has to queue the socket itself, or the HTTP server
        // would never be handed the connection.
        addPendingConnection(socket);
    }
};

// Both servers live on a thread of their own with its event loop, as the
// endpoint lives on the main thread of the program.
class Servers : public QThread
{
public:
    // Both answers are complete before start(), so the new thread reads them without a lock.
    // acquire() then blocks until run() has stored both ports, so whoever holds a Servers object
    // can read them.
    Servers()
        : m_pingAnswer(QByteArray::fromStdString(Mcp::JsonRpc::call(rpcServer(), PingBody)))
        , m_listAnswer(QByteArray::fromStdString(Mcp::JsonRpc::call(rpcServer(), ListBody)))
    {
        start();
        m_ready.acquire();
    }

    ~Servers() override
    {
        // quit() ends the event loop and wait() lets run() return before the members it uses are
        // destroyed.
        quit();
        wait();
    }

    quint16 mcpPort = 0;
    quint16 barePort = 0;

protected:
    // The servers are locals of run(), so they are created, used and destroyed on this thread. The
    // QThread object itself belongs to the thread that made it.
    void run() override
    {
        Mcp::McpServer mcp(rpcServer(), Secret);
        mcp.start();
        mcpPort = mcp.port();

        QHttpServer bare;
        bare.route("/", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest &request) {
            const bool list = request.body().size() == qsizetype(ListBody.size());
            return QHttpServerResponse("application/json", list ? m_listAnswer : m_pingAnswer);
        });
        auto *tcp = new LowDelayTcpServer;
        // Port 0 lets the system pick a free port, read back below. Listening has to come before
        // bind(), which accepts only a listening server and then becomes its owner.
        tcp->listen(QHostAddress::LocalHost, 0);
        bare.bind(tcp);
        barePort = tcp->serverPort();

        // Released only once both ports are written, as the constructor returns on this signal.
        m_ready.release();
        exec();
    }

private:
    const QByteArray m_pingAnswer;
    const QByteArray m_listAnswer;
    QSemaphore m_ready;
};

Servers &servers()
{
    static Servers instance;
    return instance;
}

// Connecting, opening the session and building the request happen once, before the loop, so an
// iteration times one exchange on an open connection.
void roundTrips(benchmark::State &state, quint16 port, std::string_view body)
{
    HttpClient client;
    // A port still at 0 means that server is not listening, so the benchmark is reported as failed
    // without trying to connect.
    if (!port || !client.connect(port)) {
        state.SkipWithError("cannot connect");
        return;
    }
    std::vector<std::string> headers{"Content-Type: application/json", std::string("Authorization: Bearer ") + Secret};
    // The endpoint answers within a session; the bare route gives none.
    if (std::string session = openMcpSession(client, port, headers); !session.empty())
        headers.push_back(std::move(session));
    const std::string request = httpRequest("POST", "/", port, headers, body);
    for (auto _ : state) {
        const auto reply = client.exchange(request);
        // One missing reply or a status other than 200 ends the whole benchmark with an error, so
        // a failed exchange never counts as a fast one.
        if (!reply || reply->status != 200) {
            state.SkipWithError("no answer");
            return;
        }
        benchmark::DoNotOptimize(reply->body.data());
    }
}

// servers() is evaluated before roundTrips is entered, so starting the thread on first use is not
// timed.
void BM_McpToolsList(benchmark::State &state) { roundTrips(state, servers().mcpPort, ListBody); }
void BM_BareToolsList(benchmark::State &state) { roundTrips(state, servers().barePort, ListBody); }
void BM_McpPing(benchmark::State &state) { roundTrips(state, servers().mcpPort, PingBody); }
void BM_BarePing(benchmark::State &state) { roundTrips(state, servers().barePort, PingBody); }

// The tool list alone, schemas generated as on every tools/list.
void BM_ListTools(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Mcp::listTools(false));
}

BENCHMARK(BM_ListTools);
// The fixed count shows up in the reported name as iterations:1000, which main spells out when it
// asks for the ratios.
BENCHMARK(BM_McpToolsList)->Iterations(1000)->UseRealTime();
BENCHMARK(BM_BareToolsList)->Iterations(1000)->UseRealTime();
BENCHMARK(BM_McpPing)->Iterations(1000)->UseRealTime();
BENCHMARK(BM_BarePing)->Iterations(1000)->UseRealTime();

// A missing result is printed as not measured and does not affect the exit code, so a filtered run
// still ends with 0.
void printRatio(const BenchmarkSupport::RatioReporter &reporter, const char *what, const std::string &measured,
                const std::string &baseline)
{
    const auto ratio = reporter.ratio(measured, baseline);
    std::cout << "  " << what << ": ";
    if (ratio)
        std::cout << *ratio << "x (goal: within 1.5x)\n";
    else
        std::cout << "not measured\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::cout << "\nRatios (time per round trip, endpoint / bare route):\n";
    printRatio(reporter, "tools/list", "BM_McpToolsList/iterations:1000/real_time",
               "BM_BareToolsList/iterations:1000/real_time");
    printRatio(reporter, "ping", "BM_McpPing/iterations:1000/real_time", "BM_BarePing/iterations:1000/real_time");
    benchmark::Shutdown();
    return 0;
}
