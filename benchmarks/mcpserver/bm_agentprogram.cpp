// build/bin/orvex on Xvfb with a project open: how long a tools/list takes
// through its HTTP endpoint while another client's apply_changes of 10,000
// creations runs. Reads need no model, so the long call should not hold
// them; the goal is a p99 within 100 ms. And how long the program takes to
// end after a SIGTERM that comes just as such a call has started on a page
// of 100,000 objects; the goal is within 5 s, the call still answered. And
// how long such a call takes in a frame against the same call on the page,
// and how long an agent's read of a large frame's picture takes.
#include <mcpserver/testsupport/httpclient.h>

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <testsupport/wholeprogram.h>

#include <benchmark/benchmark.h>

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <testsupport/treepaths.h>

#include <algorithm>
#include <map>
#include <chrono>
#include <format>
#include <future>
#include <iostream>
#include <optional>
#include <vector>

namespace {

using namespace DesignerCore;
using Clock = std::chrono::steady_clock;

constexpr int Timeout = 60000;
constexpr int Creations = 10000;
constexpr std::string_view ToolsList = R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})";

// A project of one active page holding `objects` blue rectangles of 2 by 2,
// written once per count and copied for each start.
QString preparedProject(int objects, PageId &page)
{
    static QTemporaryDir folder;
    static std::map<int, std::pair<QString, PageId>> prepared;
    if (const auto found = prepared.find(objects); found != prepared.end()) {
        page = found->second.second;
        return found->second.first;
    }
    const QString file = folder.filePath(QString("Agent%1.orvex").arg(objects));
    DesignerCoreTest::editProjectFile(file.toStdString(), folder.filePath("prepare-cache").toStdString(),
                                      [&](ProjectModel &model, ProjectStorage &storage) {
                                          ProjectModelTransaction transaction{model, "Set up"};
                                          page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
                                          model.setActivePage(page);
                                          if (!objects)
                                              return;
                                          const TypeId rectangle = storage.typeId(
                                              storage.moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape");
                                          const PropertyDeclarationId x = storage.propertyDeclarationId(rectangle, "x");
                                          const PropertyDeclarationId y = storage.propertyDeclarationId(rectangle, "y");
                                          const PropertyDeclarationId width = storage.propertyDeclarationId(rectangle, "width");
                                          const PropertyDeclarationId height = storage.propertyDeclarationId(rectangle, "height");
                                          const PropertyDeclarationId fill = storage.propertyDeclarationId(rectangle, "fillColor");
                                          std::vector<ObjectCreationRequest> requests(objects);
                                          for (int i = 0; i < objects; ++i) {
                                              requests[i].typeId = rectangle;
                                              requests[i].placement = Placement::under(page);
                                              requests[i].displayName = Utils::ShortString(std::format("O{}", i));
                                              requests[i].properties = {{x, double(i % 300 * 3), {}},
                                                                        {y, double(i / 300 * 3), {}},
                                                                        {width, 2.0, {}},
                                                                        {height, 2.0, {}},
                                                                        {fill, QColor(0x33, 0x66, 0x99), {}}};
                                          }
                                          model.createObjectsFromClipboard(requests);
                                      });
    prepared.emplace(objects, std::pair{file, page});
    return file;
}

// The program with its project open and a session for each client.
class RunningProgram
{
public:
    explicit RunningProgram(int objects = 0)
    {
        Sqlite::LibraryInitializer::initialize();
        registerIdMetaTypes();
        QDir().mkpath(program.projectsFolder());
        QFile::copy(preparedProject(objects, page), program.projectsFolder() + "/Agent.orvex");
        QProcessEnvironment environment;
        // The endpoint says when a body has arrived.
        environment.insert("QT_LOGGING_RULES", "zizidozivez.mcpserver.http.debug=true");
        program.leaveTheCollectorUnchecked();
        if (!program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), environment)
            || !program.openFirstProject(QDeadlineTimer(3 * Timeout)))
            return;
        const QRegularExpression listening("the designer tools server listens on port (\\d+)");
        TestSupport::pollUntil(QDeadlineTimer(Timeout), [&] {
            log += program.output();
            port = quint16(listening.match(log).captured(1).toUInt());
            return port != 0;
        });
        QFile secretFile(home.filePath("settings/Tarnwick/mcp-server-secret"));
        if (!port || !secretFile.open(QIODevice::ReadOnly))
            return;
        authorization = "Authorization: Bearer " + secretFile.readAll().trimmed().toStdString();
    }

    bool ready() const { return port != 0 && !authorization.empty(); }

    std::vector<std::string> sessionHeaders()
    {
        HttpClient client;
        if (!client.connect(port))
            return {};
        std::string session = openMcpSession(client, port, {authorization});
        if (session.empty())
            return {};
        return {authorization, std::move(session)};
    }

    // On the page, or under the given parent.
    std::string createMany(int parent = 0) const
    {
        std::string changes;
        for (int i = 0; i < Creations; ++i) {
            changes += std::format(
                R"({}{{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape",)"
                R"("displayName":"R{}","parentId":{},"properties":{{"x":{},"y":{},"width":2,"height":2}}}})",
                i ? "," : "", i, parent ? parent : page.internalId(), 400 + i % 100 * 3, i / 100 * 3);
        }
        return std::format(
            R"({{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{{"name":"apply_changes","arguments":{{"changes":[{}]}}}}}})",
            changes);
    }

    // An agent's session and a frame of side by side made on the page by
    // its call; the frame's id, 0 when either failed.
    int sessionWithFrame(HttpClient &client, std::vector<std::string> &caller, int side)
    {
        caller = sessionHeaders();
        if (caller.empty() || !client.connect(port, 120))
            return 0;
        const std::string frameCall = std::format(
            R"({{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{{"name":"apply_changes","arguments":{{"changes":[)"
            R"({{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape","displayName":"Frame",)"
            R"("parentId":{},"kind":"frame","properties":{{"width":{},"height":{}}}}}]}}}}}})",
            page.internalId(), side, side);
        const auto framed = client.exchange(httpRequest("POST", "/", port, caller, frameCall));
        const QJsonObject result = framed ? QJsonDocument::fromJson(QByteArray::fromStdString(framed->body))
                                                .object()["result"].toObject()["structuredContent"].toObject()
                                          : QJsonObject{};
        return result["created"].toArray().at(0).toInt();
    }

    // Until the endpoint has logged the arrival of a body of that size.
    bool arrived(std::size_t bytes)
    {
        const QString line = QString("a request arrived with %1 body bytes").arg(bytes);
        return TestSupport::pollUntil(QDeadlineTimer(Timeout), [&] {
            log += program.output();
            return log.contains(line);
        });
    }

    QTemporaryDir home;
    TestSupport::WholeProgram program{home.path()};
    PageId page;
    QString log;
    quint16 port = 0;
    std::string authorization;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const std::size_t index = std::min(values.size() - 1, std::size_t(share * double(values.size())));
    return values[index];
}

// Each iteration: one long call, and tools/list one after another on a
// connection of its own until the call is answered.
void BM_ToolsListDuringALongCall(benchmark::State &state)
{
    // Ended with the benchmark, while the application object is still
    // there to see its processes end.
    RunningProgram running;
    if (!running.ready()) {
        state.SkipWithError("the program did not start with its project open");
        return;
    }
    const std::vector<std::string> caller = running.sessionHeaders();
    const std::vector<std::string> reader = running.sessionHeaders();
    if (caller.empty() || reader.empty()) {
        state.SkipWithError("no session");
        return;
    }
    HttpClient client;
    if (!client.connect(running.port)) {
        state.SkipWithError("cannot connect");
        return;
    }
    const std::string listRequest = httpRequest("POST", "/", running.port, reader, ToolsList);
    std::vector<double> latencies;
    for (auto _ : state) {
        const std::string body = running.createMany();
        std::future<bool> call = std::async(std::launch::async, [&] {
            HttpClient longClient;
            if (!longClient.connect(running.port, 120))
                return false;
            const auto reply = longClient.exchange(httpRequest("POST", "/", running.port, caller, body));
            return reply && reply->status == 200 && reply->body.find("isError") == std::string::npos;
        });
        if (!running.arrived(body.size())) {
            state.SkipWithError("the call did not arrive");
            return;
        }
        const auto start = Clock::now();
        while (call.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            const auto sent = Clock::now();
            const auto reply = client.exchange(listRequest);
            if (!reply || reply->status != 200) {
                state.SkipWithError("tools/list was not answered");
                return;
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!call.get()) {
            state.SkipWithError("the long call failed");
            return;
        }
    }
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = percentile(latencies, 1.0);
    state.counters["lists"] = double(latencies.size());
    std::cout << "tools/list during a call of " << Creations << " creations: p99 " << percentile(latencies, 0.99)
              << " ms over " << latencies.size() << " answers (goal: within 100 ms)\n";
}

BENCHMARK(BM_ToolsListDuringALongCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration: a start with an empty frame on the page, then a call of
// 10,000 creations on the page (argument 0, the baseline) or in the frame
// (1), timed from the request to its answer. In a frame the canvas once read
// the frame's whole list of children for each creation, so the call grew
// with the square of its size.
void BM_CreationsInAFrame(benchmark::State &state)
{
    const bool inFrame = state.range(0) != 0;
    std::vector<double> calls;
    for (auto _ : state) {
        RunningProgram running;
        if (!running.ready()) {
            state.SkipWithError("the program did not start with its project open");
            return;
        }
        std::vector<std::string> caller;
        HttpClient client;
        const int frame = running.sessionWithFrame(client, caller, 400);
        if (!frame) {
            state.SkipWithError("no session, or the frame was not made");
            return;
        }
        const std::string body = running.createMany(inFrame ? frame : 0);
        const auto start = Clock::now();
        const auto reply = client.exchange(httpRequest("POST", "/", running.port, caller, body));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!reply || reply->status != 200 || reply->body.find("isError\":true") != std::string::npos) {
            state.SkipWithError("the call failed");
            return;
        }
        state.SetIterationTime(seconds);
        calls.push_back(seconds * 1000);
    }
    std::cout << Creations << " creations " << (inFrame ? "in a frame" : "on the page") << ": median "
              << percentile(calls, 0.5) << " ms\n";
}

BENCHMARK(BM_CreationsInAFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

// Each iteration: a start with an empty page, one call making a frame of
// 2,000 by 2,000 holding 10,000 rectangles, and once their pictures are all
// drawn (two answers alike, a second apart), get_instance_image of the frame
// 15 times, each timed from the request to its answer; the median is given.
// The program answers nothing else while it composes the picture.
void BM_InstanceImageOfALargeFrame(benchmark::State &state)
{
    std::vector<double> calls;
    for (auto _ : state) {
        RunningProgram running;
        if (!running.ready()) {
            state.SkipWithError("the program did not start with its project open");
            return;
        }
        std::vector<std::string> caller;
        HttpClient client;
        const int frame = running.sessionWithFrame(client, caller, 2000);
        const auto made = frame ? client.exchange(httpRequest("POST", "/", running.port, caller, running.createMany(frame)))
                                : std::nullopt;
        if (!made || made->status != 200 || made->body.find("isError\":true") != std::string::npos) {
            state.SkipWithError("the frame and its rectangles were not made");
            return;
        }
        const std::string imageCall = std::format(
            R"({{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{{"name":"get_instance_image","arguments":{{"nodeId":{}}}}}}})",
            frame);
        const auto picture = [&] {
            client.connect(running.port, 120);
            const auto reply = client.exchange(httpRequest("POST", "/", running.port, caller, imageCall));
            return reply && reply->status == 200 ? reply->body : std::string{};
        };
        std::string last;
        const bool settled = TestSupport::pollUntil(QDeadlineTimer(10 * Timeout), [&] {
            const std::string answer = picture();
            const bool same = answer.size() > 1000 && answer == last;
            last = answer;
            if (!same)
                QThread::sleep(1);
            return same;
        });
        if (!settled) {
            state.SkipWithError("the frame's picture did not settle");
            return;
        }
        double total = 0;
        for (int call = 0; call < 15; ++call) {
            const auto start = Clock::now();
            const std::string answer = picture();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (answer.size() <= 1000) {
                state.SkipWithError("no picture");
                return;
            }
            total += seconds;
            calls.push_back(seconds * 1000);
        }
        state.SetIterationTime(total / 15);
    }
    std::cout << "get_instance_image of a frame of " << Creations << " rectangles: median " << percentile(calls, 0.5)
              << " ms\n";
}

BENCHMARK(BM_InstanceImageOfALargeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Each iteration: a start with 100,000 objects on the page, a call of 10,000
// creations, and SIGTERM once the endpoint has had its body for the
// argument's milliseconds; the time is from the signal to the end of the
// process. The issue's case is a second into the call.
void BM_ExitAfterSigtermDuringALongCall(benchmark::State &state)
{
    constexpr int Objects = 100000;
    std::vector<double> exits;
    for (auto _ : state) {
        RunningProgram running(Objects);
        const QString objects = TestSupport::sqliteQuery(running.program.projectsFolder() + "/Agent.orvex",
                                                         "SELECT COUNT(*) FROM objects");
        if (objects != QString::number(Objects)) {
            state.SkipWithError("the project does not hold its objects");
            return;
        }
        if (!running.ready()) {
            state.SkipWithError("the program did not start with its project open");
            return;
        }
        const std::vector<std::string> caller = running.sessionHeaders();
        if (caller.empty()) {
            state.SkipWithError("no session");
            return;
        }
        // The page drawn first: the screen stays the same for a second.
        QImage before = running.program.screen();
        TestSupport::pollUntil(QDeadlineTimer(Timeout), [&] {
            QThread::msleep(1000);
            const QImage now = running.program.screen();
            return std::exchange(before, now) == now;
        });
        const std::string body = running.createMany();
        std::future<std::optional<HttpReply>> call = std::async(std::launch::async, [&] {
            HttpClient longClient;
            std::optional<HttpReply> reply;
            if (longClient.connect(running.port, 120))
                reply = longClient.exchange(httpRequest("POST", "/", running.port, caller, body));
            return reply;
        });
        if (!running.arrived(body.size())) {
            state.SkipWithError("the call did not arrive");
            return;
        }
        // Into the call by the benchmark's argument, in milliseconds; a call
        // already answered then is counted as such.
        const bool answeredBefore = call.wait_for(std::chrono::milliseconds(state.range(0)))
                                    == std::future_status::ready;
        running.program.saveScreen(QString("sigterm-%1.png").arg(state.range(0)));
        const auto signalled = Clock::now();
        running.program.terminate();
        const bool ended = running.program.ended(120000);
        const double exit = std::chrono::duration<double>(Clock::now() - signalled).count();
        const std::optional<HttpReply> reply = call.get();
        if (!ended) {
            state.SkipWithError("the program did not end");
            return;
        }
        if (!reply || reply->status != 200) {
            state.SkipWithError("the call was not answered");
            return;
        }
        state.SetIterationTime(exit);
        exits.push_back(exit * 1000);
        std::cout << "ended " << exit * 1000 << " ms after SIGTERM; the call was "
                  << (reply->body.find("isError") == std::string::npos ? "applied" : "refused")
                  << (answeredBefore ? ", before the signal" : "") << "\n";
    }
    state.counters["median_ms"] = percentile(exits, 0.5);
    std::cout << "exit after SIGTERM on a page of " << Objects << " objects: median " << percentile(exits, 0.5)
              << " ms (goal: within 5000 ms)\n";
}

BENCHMARK(BM_ExitAfterSigtermDuringALongCall)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Arg(0)
    ->Arg(1000);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
