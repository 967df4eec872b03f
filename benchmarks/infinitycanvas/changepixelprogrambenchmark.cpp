// A colour set through MCP until the changed pixel is on the screen, through
// the real program: build/bin/orvex (ORVEX_BENCHMARK_PROGRAM names another)
// with its panels, layers list and both render processes, on a display of
// its own, with a page of 5,000, 20,000 and 50,000 rectangles (500 in the
// short CI run; ORVEX_BENCHMARK_SHAPES gives other counts, comma-separated).
// Each count starts the program once and opens the page until every image
// is drawn; then
//  - change to pixel: apply_changes with one set_property of one
//    rectangle's fill, posted over HTTP with the bearer secret, timed from
//    the post until the rectangle's pixel, read back from the X screen,
//    shows the new colour; the program is idle before each change;
//  - first change after a reopen: Back to Projects, the card double-clicked
//    again, every image delivered again and the program idle; then the same
//    change, timed the same way.
// The baseline, in the same run, is the same write answered over HTTP: the
// call's answer, which follows the write's commit, timed in the same
// iterations. Run it pinned (taskset -c 2,3) for the figures.

#include "programpage.h"

#include <benchmarksupport/ratioreporter.h>
#include <mcpserver/testsupport/httpclient.h>

#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <testsupport/treepaths.h>
#include <testsupport/wholeprogram.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <format>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace DesignerCore;

namespace {

constexpr int Timeout = 600000;
// A change must reach the screen within this, or the run is broken.
constexpr int ChangeTimeout = 20000;

bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

std::vector<int> rectangleCounts()
{
    std::vector<int> counts;
    for (const QString &count : qEnvironmentVariable("ORVEX_BENCHMARK_SHAPES").split(',', Qt::SkipEmptyParts)) {
        if (count.toInt() > 0)
            counts.push_back(count.toInt());
    }
    if (counts.empty())
        counts = shortRun() ? std::vector<int>{500} : std::vector<int>{5000, 20000, 50000};
    return counts;
}

int iterations()
{
    bool given = false;
    const int count = qEnvironmentVariableIntValue("ORVEX_BENCHMARK_ITERATIONS", &given);
    if (given && count > 0)
        return count;
    return shortRun() ? 1 : 5;
}

QString programPath()
{
    return qEnvironmentVariable("ORVEX_BENCHMARK_PROGRAM", TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)));
}

// Colours none of the page's rectangles has (their saturation is 200).
constexpr QRgb ChangedColours[] = {0xff00ff00, 0xff0000ff};

bool looksLike(int pixel, QRgb colour)
{
    if (pixel < 0)
        return false;
    const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    return near(pixel >> 16 & 0xff, qRed(colour)) && near(pixel >> 8 & 0xff, qGreen(colour))
           && near(pixel & 0xff, qBlue(colour));
}

struct Change
{
    // From the post to the pixel on the screen, and to the call's answer.
    double pixel = 0;
    double answered = 0;
};

class ChangingProgram
{
public:
    // Where the canvas sits in the 1260 x 700 main window: right of the
    // layers panel, left of the inspector, below the tool bar.
    static constexpr QRect canvasArea{QPoint(300, 110), QPoint(940, 680)};

    explicit ChangingProgram(int count)
    {
        Sqlite::LibraryInitializer::initialize();
        QDir().mkpath(m_program.projectsFolder());
        DesignerCoreTest::editProjectFile((m_program.projectsFolder() + QStringLiteral("/Change.orvex")).toStdString(),
                                          m_home.filePath(QStringLiteral("prepare")).toStdString(),
                                          [&](ProjectModel &model, ProjectStorage &) {
                                              m_objects = BenchmarkSupport::writeRectangles(model, count);
                                          });
        m_program.leaveTheCollectorUnchecked();
        if (!m_program.start(programPath()) || m_program.mainWindow(QDeadlineTimer(Timeout)).isEmpty())
            return;
        m_pid = BenchmarkSupport::programPid(m_home.path());
        if (!m_program.openFirstProject(QDeadlineTimer(Timeout)))
            return;
        // Every image of the first open drawn.
        BenchmarkSupport::waitUntilIdle(m_pid, 1.0, Timeout);
        if (!connect() || !findTarget())
            return;
        ready = true;
    }

    // One change of the target's colour, once the program is idle.
    std::optional<Change> change()
    {
        BenchmarkSupport::waitUntilIdle(m_pid, 0.3, Timeout);
        const QRgb colour = ChangedColours[++m_changes % 2];
        const std::string body = setFill(m_target, colour);
        QElapsedTimer clock;
        clock.start();
        std::future<std::optional<double>> answer = std::async(std::launch::async, [&] {
            const auto reply = m_client.exchange(httpRequest("POST", "/", m_port, m_headers, body));
            const double at = double(clock.nsecsElapsed()) / 1e9;
            if (!reply || reply->status != 200 || reply->body.find("\"isError\":true") != std::string::npos)
                return std::optional<double>();
            return std::optional<double>(at);
        });
        Change times;
        while (!looksLike(m_program.pixel(m_spot.x(), m_spot.y()), colour)) {
            if (clock.elapsed() > ChangeTimeout) {
                answer.wait();
                return std::nullopt;
            }
            QThread::usleep(200);
        }
        times.pixel = double(clock.nsecsElapsed()) / 1e9;
        const std::optional<double> answered = answer.get();
        if (!answered)
            return std::nullopt;
        times.answered = *answered;
        return times;
    }

    // Back to Projects, then the card double-clicked again until every
    // image is delivered again and the program is idle.
    bool reopen()
    {
        m_program.clickInWindow(TestSupport::WholeProgram::HomeButton);
        if (!m_program.waitWelcome(QDeadlineTimer(Timeout)))
            return false;
        BenchmarkSupport::waitUntilIdle(m_pid, 1.0, Timeout);
        const QDeadlineTimer deadline(Timeout);
        const auto cardShown = [&] {
            const int card = m_program.pixel(478, 210);
            const int page = m_program.pixel(800, 600);
            return card != -1 && page != -1 && card != page;
        };
        if (!TestSupport::pollUntil(deadline, cardShown))
            return false;
        m_program.xdotool({"mousemove", "--sync", "478", "210", "click", "--repeat", "2", "1"});
        const QRgb shown = ChangedColours[m_changes % 2];
        if (!TestSupport::pollUntil(deadline, [&] { return looksLike(m_program.pixel(m_spot.x(), m_spot.y()), shown); })
            || !m_program.waitDesign(deadline))
            return false;
        BenchmarkSupport::waitUntilIdle(m_pid, 1.0, Timeout);
        // The endpoint may have ended the session with the project.
        return connect();
    }

    bool ready = false;

private:
    std::string setFill(ObjectId object, QRgb colour)
    {
        return std::format(R"({{"jsonrpc":"2.0","id":{},"method":"tools/call","params":{{"name":"apply_changes",)"
                           R"("arguments":{{"changes":[{{"op":"set_property","objectId":{},"name":"fillColor",)"
                           R"("value":"#{:08x}"}}]}}}}}})",
                           ++m_requests, object.internalId(), colour);
    }

    bool connect()
    {
        if (!m_port) {
            const QRegularExpression listening(QStringLiteral("the designer tools server listens on port (\\d+)"));
            QString log;
            TestSupport::pollUntil(QDeadlineTimer(Timeout), [&] {
                log += m_program.output();
                m_port = quint16(listening.match(log).captured(1).toUInt());
                return m_port != 0;
            });
            QFile secretFile(m_home.filePath(QStringLiteral("settings/Tarnwick/mcp-server-secret")));
            if (!m_port || !secretFile.open(QIODevice::ReadOnly))
                return false;
            m_authorization = "Authorization: Bearer " + secretFile.readAll().trimmed().toStdString();
        }
        if (!m_client.connect(m_port, 60))
            return false;
        const std::string session = openMcpSession(m_client, m_port, {m_authorization});
        if (session.empty())
            return false;
        m_headers = {m_authorization, session, "Content-Type: application/json",
                     "Accept: application/json, text/event-stream"};
        return true;
    }

    // The first rectangle of the page that the canvas shows: its colour
    // changed once, and the middle of where the new colour shows.
    bool findTarget()
    {
        for (std::size_t index = 0; index < m_objects.size() && index < 400; index += 101) {
            const QImage before = m_program.screen();
            m_target = m_objects[index];
            const QRgb colour = ChangedColours[++m_changes % 2];
            const auto reply = m_client.exchange(httpRequest("POST", "/", m_port, m_headers, setFill(m_target, colour)));
            if (!reply || reply->status != 200)
                return false;
            BenchmarkSupport::waitUntilIdle(m_pid, 1.0, Timeout);
            const QImage after = m_program.screen();
            QRect found;
            for (int y = canvasArea.top(); y <= canvasArea.bottom(); ++y) {
                for (int x = canvasArea.left(); x <= canvasArea.right(); ++x) {
                    if (after.valid(x, y) && looksLike(int(after.pixel(x, y) & 0xffffff), colour)
                        && before.pixel(x, y) != after.pixel(x, y))
                        found |= QRect(x, y, 1, 1);
                }
            }
            if (found.width() >= 3 && found.height() >= 3) {
                m_spot = found.center();
                return true;
            }
        }
        return false;
    }

    QTemporaryDir m_home;
    TestSupport::WholeProgram m_program{m_home.path()};
    std::vector<ObjectId> m_objects;
    qint64 m_pid = 0;
    quint16 m_port = 0;
    std::string m_authorization;
    std::vector<std::string> m_headers;
    HttpClient m_client;
    int m_requests = 0;
    int m_changes = 0;
    ObjectId m_target;
    QPoint m_spot;
};

std::unique_ptr<ChangingProgram> program;
int programCount = 0;

ChangingProgram *programFor(int count, benchmark::State &state)
{
    if (programCount != count) {
        program.reset();
        program = std::make_unique<ChangingProgram>(count);
        programCount = count;
    }
    if (!program->ready) {
        state.SkipWithError("the program did not open the page and show a changed rectangle");
        return nullptr;
    }
    return program.get();
}

struct Figures
{
    std::vector<double> pixel;
    std::vector<double> answered;
    std::vector<double> reopenedPixel;
    std::vector<double> reopenedAnswered;
};
std::map<int, Figures> figures;

// One change timed to its pixel, its figures kept; false, with the state
// told why, when the colour never reached the screen.
bool timeChange(benchmark::State &state, ChangingProgram &running, std::vector<double> &pixels,
                std::vector<double> &answers)
{
    const std::optional<Change> change = running.change();
    if (!change) {
        state.SkipWithError("the changed colour did not reach the screen");
        return false;
    }
    state.SetIterationTime(change->pixel);
    state.counters["answered_ms"] = change->answered * 1e3;
    pixels.push_back(change->pixel);
    answers.push_back(change->answered);
    return true;
}

void BM_ChangeToPixel(benchmark::State &state)
{
    const int count = int(state.range(0));
    ChangingProgram *running = programFor(count, state);
    if (!running)
        return;
    for (auto _ : state) {
        if (!timeChange(state, *running, figures[count].pixel, figures[count].answered))
            return;
    }
}

void BM_FirstChangeAfterReopen(benchmark::State &state)
{
    const int count = int(state.range(0));
    ChangingProgram *running = programFor(count, state);
    if (!running)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        const bool reopened = running->reopen();
        state.ResumeTiming();
        if (!reopened) {
            state.SkipWithError("the page did not open again");
            return;
        }
        if (!timeChange(state, *running, figures[count].reopenedPixel, figures[count].reopenedAnswered))
            return;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::vector<int> counts = rectangleCounts();
    for (const int count : counts) {
        benchmark::RegisterBenchmark("BM_ChangeToPixel", BM_ChangeToPixel)
            ->Arg(count)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations());
        benchmark::RegisterBenchmark("BM_FirstChangeAfterReopen", BM_FirstChangeAfterReopen)
            ->Arg(count)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations());
    }
    benchmark::RunSpecifiedBenchmarks();
    program.reset();
    int exitCode = 0;
    for (const int count : counts) {
        const Figures &measured = figures[count];
        if (measured.pixel.empty() || measured.reopenedPixel.empty()) {
            std::printf("change to pixel of %d rectangles through the program: missing\n", count);
            exitCode = 1;
            continue;
        }
        const double baseline = BenchmarkSupport::medianOf(measured.answered) * 1e3;
        const double pixel = BenchmarkSupport::medianOf(measured.pixel) * 1e3;
        const double reopened = BenchmarkSupport::medianOf(measured.reopenedPixel) * 1e3;
        std::printf("change to pixel, %d rectangles: %.1f ms (median of %zu); the write answered over HTTP: %.1f ms; "
                    "ratio %.2f\n",
                    count, pixel, measured.pixel.size(), baseline, pixel / baseline);
        std::printf("first change after a reopen to pixel, %d rectangles: %.1f ms (median of %zu); the write answered "
                    "over HTTP: %.1f ms\n",
                    count, reopened, measured.reopenedPixel.size(),
                    BenchmarkSupport::medianOf(measured.reopenedAnswered) * 1e3);
    }
    return exitCode;
}
