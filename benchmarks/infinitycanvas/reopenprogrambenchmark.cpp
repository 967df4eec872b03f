// Reopening a page of 5,000 rectangles (500 in the short CI run;
// ORVEX_BENCHMARK_SHAPES sets another count) through the real program, as
// the designer does it: build/bin/orvex (ORVEX_BENCHMARK_PROGRAM names
// another) with its panels, layers list and both render processes, on a
// display of its own, driven with the real pointer. The program is started
// once; the first open fills the cache, then each iteration goes Back to
// Projects and double-clicks the project's card again, and times from the
// click
//  - shown: the canvas shows the page as it looked once settled (every
//    sampled point of the canvas has its settled colour);
//  - settled: every image is delivered again and drawn: the program and its
//    render processes have used no processor time for a second (the time is
//    that of their last busy moment);
//  - the processor time the program's own threads and its render processes
//    spent from the click until then;
//  - the program's resident memory once settled, less its resident memory on
//    the welcome page right after its start, per layer: memory freed by the
//    earlier pages and kept by the program's heap counts against a reopen.
// Each way back to the projects is timed too, from the click on Home to the
// welcome page, until the page's render processes have ended and until the
// welcome page answers the pointer.
// The first open's settled time is reported beside them: a reopen must be no
// slower. BM_FirstOpenThroughTheProgram times first opens in the same run,
// each with the cache removed first (run with
// --benchmark_enable_random_interleaving=true to alternate them with the
// reopens). The baseline is reading every layer's cached geometry and image
// straight from the program's cache in one read, in the same run.
// With ORVEX_BENCHMARK_DISTINCT_LOOKS no two layers look alike (each
// rectangle has a colour, a size and a radius of its own, every fifth layer
// is a text of its own), so that the render process draws every one. For a
// first open, shown is the canvas as it looked once the first open at the
// program's start had settled, settled every image delivered and drawn.

#include "programpage.h"

#include <benchmarksupport/ratioreporter.h>
#include "reopenpage.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitetransaction.h>
#include <systemstorage/builtinids.h>
#include <testsupport/screenimage.h>
#include <testsupport/treepaths.h>
#include <testsupport/wholeprogram.h>

#include <benchmark/benchmark.h>

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace DesignerCore;

namespace {

constexpr int Timeout = 600000;

using ReopenBenchmark::rectangleCount;

QString programPath()
{
    return qEnvironmentVariable("ORVEX_BENCHMARK_PROGRAM", TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)));
}

class ProgramReopen
{
public:
    // Where the canvas sits in the 1260 x 700 main window: right of the
    // layers panel, left of the inspector, below the tool bar.
    static constexpr QRect canvasArea{QPoint(300, 110), QPoint(940, 680)};
    // A point of the project's card on the welcome page.
    static constexpr QPoint cardPoint{478, 210};

    explicit ProgramReopen(int count)
        : m_count(count)
    {
        Sqlite::LibraryInitializer::initialize();
        QDir().mkpath(m_program.projectsFolder());
        m_file = m_program.projectsFolder() + QStringLiteral("/Reopen.orvex");
        DesignerCoreTest::editProjectFile(
            m_file.toStdString(), m_home.filePath(QStringLiteral("prepare")).toStdString(),
            [&](ProjectModel &model, ProjectStorage &) { ReopenBenchmark::writeRectangles(model, count); });
        m_program.leaveTheCollectorUnchecked();
        if (!m_program.start(programPath()) || m_program.mainWindow(QDeadlineTimer(Timeout)).isEmpty())
            return;
        m_pid = BenchmarkSupport::programPid(m_home.path());
        waitUntilIdle(1.0);
        m_startedKiB = BenchmarkSupport::residentKiB(m_pid);
        // The first open renders every layer and fills the cache.
        const std::optional<Times> first = open();
        if (!first) {
            std::fprintf(stderr, "the first open failed:\n%s\n", qPrintable(m_program.output()));
            return;
        }
        firstSettled = first->settled;
        firstProgramCpu = first->programCpu;
        firstRenderCpu = first->renderCpu;
        firstKiBPerLayer = first->kiBPerLayer;
        m_settledScreen = m_program.screen();
        ready = points(m_settledScreen) > 0;
        if (!ready)
            std::fprintf(stderr, "nothing of the page was drawn:\n%s\n", qPrintable(m_program.output()));
    }

    struct Times
    {
        double shown = 0;
        double settled = 0;
        double programCpu = 0;
        double renderCpu = 0;
        // The program's resident memory per layer, against its start.
        double kiBPerLayer = 0;
        // Of it, the render process's ("rendermode") and the information
        // process's ("editormode").
        std::map<QString, double> cpuByMode;
    };

    std::optional<Times> reopen()
    {
        if (!backToProjects())
            return std::nullopt;
        return open();
    }

    // An open with the cache removed first, as the first open ever.
    std::optional<Times> openWithoutCache()
    {
        if (!backToProjects())
            return std::nullopt;
        const QString cache = cacheFile();
        if (cache.isEmpty())
            return std::nullopt;
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")})
            QFile::remove(cache + suffix);
        return open();
    }

    // Every layer's cached geometry and image read straight from the cache
    // in one read, as a reopen must at least: seconds.
    std::optional<double> readCache()
    {
        const QString cacheFile = this->cacheFile();
        if (cacheFile.isEmpty() || !backToProjects())
            return std::nullopt;
        ProjectModelObservers observers;
        ProjectModelInstanceNotifier notifier;
        // A copy, so that the program's files stay as the program left them.
        QTemporaryDir copy;
        const QString project = copy.filePath(QStringLiteral("Reopen.orvex"));
        if (!QFile::copy(m_file, project))
            return std::nullopt;
        ProjectResources resources(project.toStdString(), &observers, &notifier,
                                   ProjectActivationContext{copy.filePath(QStringLiteral("cache")).toStdString()});
        // The program's cache, opened as a copy of its own.
        const QString cacheCopy = copy.filePath(QStringLiteral("Reopen.orvexCache"));
        if (!QFile::copy(cacheFile, cacheCopy))
            return std::nullopt;
        // Opened as the program opens its cache.
        Sqlite::DatabaseSettings settings;
        settings.path = Utils::InlinePathString(cacheCopy.toStdString());
        settings.journalMode = Sqlite::JournalMode::Memory;
        settings.lockingMode = Sqlite::LockingMode::Normal;
        settings.synchronous = Sqlite::Synchronous::Off;
        Sqlite::SingleThreadedDatabase database{settings};
        {
            Sqlite::DatabaseLockGuard lock{database};
            database.backend().setPragmaValue("main.mmap_size", "0");
            database.backend().execute("PRAGMA main.cache_size=-8192");
        }
        ProjectCacheStorage cache{database};
        cache.createData();
        const std::vector<NodeId> nodes = [&] {
            std::vector<NodeId> all;
            for (const PageName &page : resources.storage().pages()) {
                for (const NodeId node : resources.storage().childNodes(page.id))
                    all.push_back(node);
            }
            return all;
        }();
        const ReopenBenchmark::CacheRead read
            = ReopenBenchmark::readCachedLayers(cache, [&]() -> const std::vector<NodeId> & { return nodes; });
        if (read.images < std::size_t(m_count))
            return std::nullopt;
        return read.seconds;
    }

    bool ready = false;
    // From the click on Home to the welcome page, each time the page is left.
    std::vector<double> backTimes;
    // From the same click until the page's render processes have ended.
    std::vector<double> endTimes;
    // From the same click until the welcome page answers the pointer.
    std::vector<double> answerTimes;
    double firstSettled = 0;
    double firstProgramCpu = 0;
    double firstRenderCpu = 0;
    double firstKiBPerLayer = 0;

private:
    QString cacheFile() const
    {
        QDirIterator caches(m_home.path(), {QStringLiteral("*.orvexCache")}, QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
        while (caches.hasNext()) {
            const QString found = caches.next();
            if (!found.startsWith(m_home.filePath(QStringLiteral("prepare"))))
                return found;
        }
        return {};
    }

    // The sampled points of the canvas that show a rectangle's colour (a
    // saturated one) on the screen.
    static int points(const QImage &screen)
    {
        int count = 0;
        for (int y = canvasArea.top(); y <= canvasArea.bottom(); y += 5) {
            for (int x = canvasArea.left(); x <= canvasArea.right(); x += 5)
                count += QColor(screen.pixel(x, y)).hsvSaturation() > 100;
        }
        return count;
    }

    // An image drawn in a frame shared with other layers may differ by one
    // in a channel from one drawn with others, and which layers share a
    // frame depends on which the canvas showed first.
    bool showsSettledPage(const QImage &screen) const
    {
        if (screen.size() != m_settledScreen.size())
            return false;
        for (int y = canvasArea.top(); y <= canvasArea.bottom(); y += 5) {
            for (int x = canvasArea.left(); x <= canvasArea.right(); x += 5) {
                if (!TestSupport::sameColourOnScreen(screen.pixel(x, y), m_settledScreen.pixel(x, y)))
                    return false;
            }
        }
        return true;
    }

    bool backToProjects()
    {
        // Timed only when a page is open: the cache's read stays on the
        // welcome page, whose render processes go on.
        const bool pageOpen = std::exchange(m_pageOpen, false);
        const QList<qint64> renderProcesses = TestSupport::childProcesses(m_pid);
        QElapsedTimer clock;
        clock.start();
        m_program.clickInWindow(TestSupport::WholeProgram::HomeButton);
        if (!m_program.waitWelcome(QDeadlineTimer(Timeout)))
            return false;
        if (!pageOpen) {
            waitUntilIdle(1.0);
            return true;
        }
        backTimes.push_back(double(clock.nsecsElapsed()) / 1e9);
        const auto ended = [&] { return std::ranges::all_of(renderProcesses, TestSupport::hasEnded); };
        if (!TestSupport::pollUntil(QDeadlineTimer(Timeout), ended))
            return false;
        endTimes.push_back(double(clock.nsecsElapsed()) / 1e9);
        // The designer points at the card at once: the page answers when the
        // card under the pointer shows its hover.
        if (!m_hoverPoints.empty()) {
            m_program.xdotool({"mousemove", QString::number(cardPoint.x()), QString::number(cardPoint.y())});
            if (!TestSupport::pollUntil(QDeadlineTimer(Timeout), [&] { return showsHover(m_program.screen()); }))
                return false;
            answerTimes.push_back(double(clock.nsecsElapsed()) / 1e9);
        }
        // As the designer comes back later: the closed project's render
        // processes have ended and fresh ones started and fallen idle.
        waitUntilIdle(1.0);
        if (m_hoverPoints.empty() && !findHoverPoints())
            return false;
        // Away from the card, as after the click on Home.
        pointAway();
        return true;
    }

    // The pointer on an empty spot of the welcome page, its move handled.
    void pointAway()
    {
        m_program.xdotool({"mousemove", "--sync", "1200", "650"});
        waitUntilIdle(0.5);
    }

    // The points around the card that its hover changes, with their colour
    // under the pointer, from the idle welcome page.
    bool findHoverPoints()
    {
        pointAway();
        const QImage away = m_program.screen();
        m_program.xdotool({"mousemove", "--sync", QString::number(cardPoint.x()), QString::number(cardPoint.y())});
        waitUntilIdle(0.5);
        const QImage hovered = m_program.screen();
        if (away.size() != hovered.size())
            return false;
        const QRect aroundCard(cardPoint - QPoint(100, 100), QSize(200, 200));
        for (int y = aroundCard.top(); y <= aroundCard.bottom(); y += 2) {
            for (int x = aroundCard.left(); x <= aroundCard.right(); x += 2) {
                if (!TestSupport::sameColourOnScreen(away.pixel(x, y), hovered.pixel(x, y)))
                    m_hoverPoints.emplace_back(QPoint(x, y), hovered.pixel(x, y));
            }
        }
        return !m_hoverPoints.empty();
    }

    // Most of the hover's points show their hovered colour.
    bool showsHover(const QImage &screen) const
    {
        if (screen.isNull())
            return false;
        const auto shown = std::ranges::count_if(m_hoverPoints, [&](const std::pair<QPoint, QRgb> &point) {
            return screen.valid(point.first) && TestSupport::sameColourOnScreen(screen.pixel(point.first), point.second);
        });
        return 2 * std::size_t(shown) >= m_hoverPoints.size();
    }

    double waitUntilIdle(double quiet, const QElapsedTimer *clock = nullptr) const
    {
        return BenchmarkSupport::waitUntilIdle(m_pid, quiet, Timeout, clock);
    }

    // Double-clicks the project's card and times the open.
    std::optional<Times> open()
    {
        const QDeadlineTimer deadline(Timeout);
        const auto cardShown = [&] {
            const int card = m_program.pixel(cardPoint.x(), cardPoint.y());
            const int page = m_program.pixel(800, 600);
            return card != -1 && page != -1 && card != page;
        };
        if (!TestSupport::pollUntil(deadline, cardShown))
            return std::nullopt;
        m_program.xdotool({"mousemove", "--sync", QString::number(cardPoint.x()), QString::number(cardPoint.y())});
        const double programBefore = BenchmarkSupport::processSeconds(m_pid);
        const double treeBefore = BenchmarkSupport::processTreeSeconds(m_pid);
        const std::map<QString, double> modesBefore = BenchmarkSupport::childSecondsByMode(m_pid);
        QElapsedTimer clock;
        clock.start();
        m_program.xdotool({"click", "--repeat", "2", "1"});
        Times times;
        if (!m_settledScreen.isNull()) {
            while (!showsSettledPage(m_program.screen())) {
                if (deadline.hasExpired())
                    return std::nullopt;
                QThread::msleep(20);
            }
            times.shown = double(clock.nsecsElapsed()) / 1e9;
        }
        if (!m_program.waitDesign(deadline))
            return std::nullopt;
        m_pageOpen = true;
        times.settled = waitUntilIdle(1.0, &clock);
        // The render processes of the closed project ended before the click.
        times.programCpu = BenchmarkSupport::processSeconds(m_pid) - programBefore;
        times.renderCpu = BenchmarkSupport::processTreeSeconds(m_pid) - treeBefore - times.programCpu;
        times.kiBPerLayer = (BenchmarkSupport::residentKiB(m_pid) - m_startedKiB) / m_count;
        for (const auto &[mode, seconds] : BenchmarkSupport::childSecondsByMode(m_pid)) {
            const auto before = modesBefore.find(mode);
            times.cpuByMode[mode] = seconds - (before != modesBefore.end() ? before->second : 0.0);
        }
        return times;
    }

    int m_count;
    QTemporaryDir m_home;
    TestSupport::WholeProgram m_program{m_home.path()};
    QString m_file;
    qint64 m_pid = 0;
    double m_startedKiB = 0;
    QImage m_settledScreen;
    bool m_pageOpen = false;
    std::vector<std::pair<QPoint, QRgb>> m_hoverPoints;
};

std::unique_ptr<ProgramReopen> reopened;
// The figures of each open of one kind.
struct OpenSamples
{
    std::vector<double> shown;
    std::vector<double> settled;
    std::vector<double> programCpu;
    std::vector<double> renderCpu;
    std::vector<double> kiBPerLayer;
};
OpenSamples reopens;
OpenSamples firstOpens;
std::vector<double> cacheReadTimes;

bool reopenReady(benchmark::State &state)
{
    if (!reopened)
        reopened = std::make_unique<ProgramReopen>(rectangleCount());
    if (!reopened->ready)
        state.SkipWithError("the program did not open and draw the page");
    return reopened->ready;
}

// Times each iteration's open, one of the program's two kinds.
void timeOpens(benchmark::State &state, std::optional<ProgramReopen::Times> (ProgramReopen::*open)(),
               OpenSamples &samples, const char *notShown)
{
    if (!reopenReady(state))
        return;
    for (auto _ : state) {
        const std::optional<ProgramReopen::Times> times = (reopened.get()->*open)();
        if (!times) {
            state.SkipWithError(notShown);
            return;
        }
        state.SetIterationTime(times->settled);
        state.counters["shown_s"] = times->shown;
        state.counters["settled_s"] = times->settled;
        state.counters["program_cpu_s"] = times->programCpu;
        state.counters["render_cpu_s"] = times->renderCpu;
        state.counters["orvex_KiB_per_layer"] = times->kiBPerLayer;
        for (const auto &[mode, seconds] : times->cpuByMode)
            state.counters[(mode + QStringLiteral("_cpu_s")).toStdString()] = seconds;
        samples.shown.push_back(times->shown);
        samples.settled.push_back(times->settled);
        samples.programCpu.push_back(times->programCpu);
        samples.renderCpu.push_back(times->renderCpu);
        samples.kiBPerLayer.push_back(times->kiBPerLayer);
    }
}

void BM_ReopenThroughTheProgram(benchmark::State &state)
{
    timeOpens(state, &ProgramReopen::reopen, reopens, "the reopened page was not shown in time");
}
BENCHMARK(BM_ReopenThroughTheProgram)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_FirstOpenThroughTheProgram(benchmark::State &state)
{
    timeOpens(state, &ProgramReopen::openWithoutCache, firstOpens,
              "the page opened without a cache was not shown in time");
}
BENCHMARK(BM_FirstOpenThroughTheProgram)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReadCachedPageOfTheProgram(benchmark::State &state)
{
    if (!reopenReady(state))
        return;
    for (auto _ : state) {
        const std::optional<double> seconds = reopened->readCache();
        if (!seconds) {
            state.SkipWithError("the cache did not hold every image");
            return;
        }
        state.SetIterationTime(*seconds);
        cacheReadTimes.push_back(*seconds);
    }
}
BENCHMARK(BM_ReadCachedPageOfTheProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const double first = reopened ? reopened->firstSettled : 0;
    const std::vector<double> backTimes = reopened ? reopened->backTimes : std::vector<double>();
    const std::vector<double> endTimes = reopened ? reopened->endTimes : std::vector<double>();
    const std::vector<double> answerTimes = reopened ? reopened->answerTimes : std::vector<double>();
    const double firstProgramCpu = reopened ? reopened->firstProgramCpu : 0;
    const double firstRenderCpu = reopened ? reopened->firstRenderCpu : 0;
    const double firstKiBPerLayer = reopened ? reopened->firstKiBPerLayer : 0;
    reopened.reset();
    const int count = rectangleCount();
    const char *layers = ReopenBenchmark::distinctLooks() ? "distinct layers" : "rectangles";
    using BenchmarkSupport::medianOf;
    std::printf("first open of %d %s through the program, at its start, settled: %.3f s; processor time: orvex "
                "%.2f s, render processes %.2f s\n",
                count, layers, first, firstProgramCpu, firstRenderCpu);
    std::printf("first open of %d %s through the program, at its start, resident memory of orvex per layer: %.2f KiB\n",
                count, layers, firstKiBPerLayer);
    if (!backTimes.empty())
        std::printf("back to projects from the open page of %d %s, to the welcome page: %.3f s (median of %zu)\n",
                    count, layers, medianOf(backTimes), backTimes.size());
    if (!endTimes.empty())
        std::printf("back to projects from the open page of %d %s, until its render processes ended: %.3f s (median "
                    "of %zu)\n",
                    count, layers, medianOf(endTimes), endTimes.size());
    if (!answerTimes.empty())
        std::printf("back to projects from the open page of %d %s, until the welcome page answers the pointer: %.3f s "
                    "(median of %zu)\n",
                    count, layers, medianOf(answerTimes), answerTimes.size());
    if (!firstOpens.shown.empty()) {
        std::printf("first open of %d %s through the program, cache removed, shown: %.3f s (median of %zu)\n",
                    count, layers, medianOf(firstOpens.shown), firstOpens.shown.size());
        std::printf("first open of %d %s through the program, cache removed, settled: %.3f s (median of %zu)\n",
                    count, layers, medianOf(firstOpens.settled), firstOpens.settled.size());
        std::printf("first open of %d %s through the program, cache removed, processor time: orvex %.2f s, render "
                    "processes %.2f s (medians of %zu)\n",
                    count, layers, medianOf(firstOpens.programCpu), medianOf(firstOpens.renderCpu),
                    firstOpens.programCpu.size());
        std::printf("first open of %d %s through the program, cache removed, resident memory of orvex per layer: "
                    "%.2f KiB (median of %zu)\n",
                    count, layers, medianOf(firstOpens.kiBPerLayer), firstOpens.kiBPerLayer.size());
        if (!cacheReadTimes.empty())
            std::printf("first open of %d %s through the program, shown / reading the cached page (%.3f s): %.2f\n",
                        count, layers, medianOf(cacheReadTimes), medianOf(firstOpens.shown) / medianOf(cacheReadTimes));
    }
    if (reopens.shown.empty() || cacheReadTimes.empty()) {
        std::printf("reopen of %d %s through the program: missing\n", count, layers);
        return firstOpens.shown.empty() ? 1 : 0;
    }
    const double baseline = medianOf(cacheReadTimes);
    const double shown = medianOf(reopens.shown);
    const double settled = medianOf(reopens.settled);
    std::printf("reopen of %d %s through the program, shown: %.3f s (median of %zu)\n", count, layers, shown,
                reopens.shown.size());
    std::printf("reopen of %d %s through the program, settled: %.3f s (median of %zu)\n", count, layers, settled,
                reopens.settled.size());
    std::printf("reopen of %d %s through the program, processor time: orvex %.2f s, render processes %.2f s "
                "(medians of %zu)\n",
                count, layers, medianOf(reopens.programCpu), medianOf(reopens.renderCpu), reopens.programCpu.size());
    std::printf("reopen of %d %s through the program, resident memory of orvex per layer: %.2f KiB (median of %zu)\n",
                count, layers, medianOf(reopens.kiBPerLayer), reopens.kiBPerLayer.size());
    std::printf("reopen of %d %s through the program, shown / reading the cached page (%.3f s): %.2f\n", count,
                layers, baseline, shown / baseline);
    // Against the first opens of the same run where there are some.
    const double firstOpen = firstOpens.settled.empty() ? first : medianOf(firstOpens.settled);
    std::printf("reopen of %d %s through the program, settled / first open (%.3f s, %s): %.2f\n", count, layers,
                firstOpen, firstOpens.settled.empty() ? "at the program's start" : "cache removed, median",
                settled / firstOpen);
    return 0;
}
