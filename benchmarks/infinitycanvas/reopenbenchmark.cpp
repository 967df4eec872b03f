// Reopening a project of 5,000 rectangles as the rectangle tool draws them
// (500 in the short CI run; ORVEX_BENCHMARK_SHAPES sets another count) whose
// cache a first render filled, through the program's wiring: project files,
// model, canvas scene, its observer and a shown view, answer side and both
// real render processes on a display of their own. As the program does, the
// render processes of a closed project end and fresh ones start. Each
// iteration opens the files again and attaches the project, and times
//  - shown: every layer is on the canvas, the layers the view shows hold an
//    image (from the cache, or from the render process if the cache had
//    none) and the view has drawn them once;
//  - cache read: every layer holds its cached image (those off the screen
//    are read after the page is shown);
//  - rendered: the render process has delivered an image of every layer
//    again, if it re-renders on open; when the render processes fall idle
//    without an image, it counts as the shown time;
//  - on screen: the render process has delivered an image of every layer
//    the view shows (the render processes draw those first).
// The warm reopen opens once the fresh render processes are idle (as after
// Back to Projects); the cold one starts them with the open (as at the
// program's start). The shown time's baseline is reading every layer's
// cached geometry and image straight from the cache, in the same run. The
// warm reopen also reports the resident memory per shape of this process
// (the page open and rendered, less the closed project) and of each render
// process once it fell idle after the reopen (less its empty scene). Medians
// are printed at the end.

#include <benchmarksupport/owndisplay.h>
#include <benchmarksupport/ratioreporter.h>
#include <benchmarksupport/renderprocesses.h>
#include "programpage.h"
#include "reopenpage.h"
#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/items/layeritem.h>

#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/instancenotifier.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/model/projectmodelobserver.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <designercore/settings/designersettings.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitetransaction.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/eventloop.h>
#include <testsupport/xvfbdisplay.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <malloc.h>
#include <unistd.h>
#include <testsupport/treepaths.h>

using namespace DesignerCore;

namespace {

using ReopenBenchmark::rectangleCount;

// This process's resident memory, after handing freed memory back.
double residentKiB()
{
    malloc_trim(0);
    return BenchmarkSupport::residentKiB(QCoreApplication::applicationPid());
}

// Each render process's resident memory, and as "<mode>_own" the part that
// is its own heap and stack: without the rings it shares with this process
// and the files it maps, which do not grow with the page.
std::map<std::string, double> renderProcessKiB()
{
    std::map<std::string, double> resident;
    for (const auto &[pid, process] : BenchmarkSupport::renderProcesses()) {
        resident[process.mode] += process.residentKiB;
        resident[process.mode + "_own"] += process.anonymousKiB;
    }
    return resident;
}

// User and system CPU seconds of the render processes this process started,
// by mode.
std::map<std::string, double> renderProcessCpuSecondsByMode()
{
    std::map<std::string, double> seconds;
    for (const auto &[pid, process] : BenchmarkSupport::renderProcesses())
        seconds[process.mode] += process.cpuSeconds;
    return seconds;
}

double sumOf(const std::map<std::string, double> &seconds)
{
    double sum = 0;
    for (const auto &[mode, each] : seconds)
        sum += each;
    return sum;
}

double renderProcessCpuSeconds()
{
    return sumOf(renderProcessCpuSecondsByMode());
}

// Waits until the render processes have used no processor time for a
// quarter of a second: a closed project's scene is torn down by then, as it
// is in the program long before the user opens the next one.
void waitForIdleRenderProcesses()
{
    QElapsedTimer clock;
    clock.start();
    double before = renderProcessCpuSeconds();
    while (clock.elapsed() < 60000) {
        QEventLoop loop;
        QTimer::singleShot(250, &loop, &QEventLoop::quit);
        loop.exec();
        const double now = renderProcessCpuSeconds();
        if (now - before < 0.02)
            return;
        before = now;
    }
}

// The nodes whose image the render process delivered since the last reset.
struct Delivered final : ProjectModelObserver
{
    void instanceImageChanged(NodeId node, const QImage &image) override
    {
        if (nodes.empty() && clock.isValid())
            firstAt = double(clock.nsecsElapsed()) / 1e9;
        if (!image.isNull()) {
            nodes.insert(node.internalId());
            if (onScreen.erase(node.internalId()) && onScreen.empty() && clock.isValid())
                onScreenAt = double(clock.nsecsElapsed()) / 1e9;
        }
    }
    std::set<int> nodes;
    // The layers the view shows whose image has not come yet.
    std::set<int> onScreen;
    QElapsedTimer clock;
    double firstAt = 0;
    double onScreenAt = 0;
};

// The settings the render processes are started with. Building a large page
// keeps them silent for a while: the kill timeout is set before the
// designer settings read it, which they do once, when they are made.
std::unique_ptr<Utils::Settings> settingsFile(const QTemporaryDir &dir)
{
    auto settings = std::make_unique<Utils::Settings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings->setValue(Utils::Key("QML/Designer/PuppetKillTimeout"), 600000);
    return settings;
}

// The project file with one active page of rectangles in a grid, written
// through a model that talks to no render process.
PageId writeProject(const QString &file, const ProjectActivationContext &context, int count)
{
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    SceneHandOver handOver{&notifier};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, &handOver, &notifier};
    ProjectResources resources(file.toStdString(), &observers, &notifier, context);
    current = &resources.storage();
    model.attachProject(resources.storage(), resources.cacheStorage());
    const PageId page = ReopenBenchmark::writeRectangles(model, count);
    model.detachProject();
    return page;
}

class ReopenedProject
{
public:
    explicit ReopenedProject(int count)
        : m_count(count)
    {
        Sqlite::LibraryInitializer::initialize();
        Utils::applicationInfo().helperDirectory
            = qEnvironmentVariable("ORVEX_BENCHMARK_PUPPET_DIRECTORY", TestSupport::buildPath(QStringLiteral(ORVEX_PUPPET_DIRECTORY))).toStdString();
        Utils::applicationInfo().crashReportDirectory = m_dir.filePath(QStringLiteral("crashes")).toStdString();
        m_page = writeProject(file(), m_context, count);

        m_model.addObserver(&m_canvasObserver);
        m_model.addObserver(&m_delivered);
        m_handler.setModel(&m_model);
        m_manager = std::make_unique<Instances::ConnectionManager>(&m_settings, &m_proxy,
                                                                   QProcessEnvironment::systemEnvironment());
        m_proxy.setConnectionManager(m_manager.get());
        m_manager->setUp();
        // The canvas as the program shows it, over the top-left of the grid.
        m_view.setScene(&m_scene);
        m_view.resize(1280, 800);
        m_view.centerOn(640, 400);
        m_view.show();
        // The first render fills the cache.
        open();
        ready = TestSupport::waitUntil([&] { return int(m_delivered.nodes.size()) >= m_count; }, 600000);
        close();
    }

    ~ReopenedProject()
    {
        close();
        m_manager->shutDown();
        m_model.removeObserver(&m_delivered);
        m_model.removeObserver(&m_canvasObserver);
    }

    struct Times
    {
        double shown = 0;
        double cacheRead = 0;
        double firstImage = 0;
        double onScreen = 0;
        double rendered = 0;
        // Processor time both render processes spent until then.
        double renderCpu = 0;
        std::map<std::string, double> cpuByMode;
        // Resident memory per shape once every image came (warm only).
        double ownKiBPerShape = 0;
        std::map<std::string, double> renderKiBPerShape;
        bool fromCache = false;
        bool complete = false;
    };

    enum class Start { Warm, Cold };

    Times reopen(Start start)
    {
        close();
        // As the program closes a project: its render processes end.
        m_manager->shutDown();
        Times times;
        m_delivered.nodes.clear();
        double ownBefore = 0;
        std::map<std::string, double> renderBefore;
        if (start == Start::Warm) {
            m_manager->setUp();
            waitForIdleRenderProcesses();
            ownBefore = residentKiB();
            renderBefore = renderProcessKiB();
        }
        const std::map<std::string, double> cpuByModeBefore = renderProcessCpuSecondsByMode();
        QElapsedTimer &clock = m_delivered.clock;
        clock.start();
        if (start == Start::Cold)
            m_manager->setUp();
        open();
        times.fromCache = pageShown();
        if (!TestSupport::waitUntil([&] { return pageShown(); }, 600000))
            return times;
        m_delivered.onScreen = shownLayers();
        for (const int node : m_delivered.nodes)
            m_delivered.onScreen.erase(node);
        // Drawn once on the screen.
        m_view.viewport()->repaint();
        times.shown = double(clock.nsecsElapsed()) / 1e9;
        if (!TestSupport::waitUntil([&] { return cacheRead(); }, 600000))
            return times;
        times.cacheRead = double(clock.nsecsElapsed()) / 1e9;
        // A render process that re-renders starts delivering once it built
        // the scene, which takes longer the larger the page; one that does
        // not falls idle with the count at nothing.
        bool reRenders = false;
        double cpuSoFar = renderProcessCpuSeconds();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 600000) {
            if (TestSupport::waitUntil([&] { return !m_delivered.nodes.empty(); }, 250)) {
                reRenders = true;
                break;
            }
            const double now = renderProcessCpuSeconds();
            if (now - cpuSoFar < 0.02)
                break;
            cpuSoFar = now;
        }
        if (reRenders) {
            if (!TestSupport::waitUntil([&] { return int(m_delivered.nodes.size()) >= m_count; }, 600000))
                return times;
            times.rendered = double(clock.nsecsElapsed()) / 1e9;
            times.firstImage = m_delivered.firstAt;
            times.onScreen = m_delivered.onScreenAt;
        } else {
            times.rendered = times.shown;
        }
        for (const auto &[mode, seconds] : renderProcessCpuSecondsByMode()) {
            const auto before = cpuByModeBefore.find(mode);
            times.cpuByMode[mode] = start == Start::Warm && before != cpuByModeBefore.end() ? seconds - before->second
                                                                                           : seconds;
        }
        times.renderCpu = sumOf(times.cpuByMode);
        if (start == Start::Warm) {
            times.ownKiBPerShape = (residentKiB() - ownBefore) / m_count;
            // What the render processes keep once their work is done: a
            // process still sending, or handing its freed heap back, is
            // between two figures.
            waitForIdleRenderProcesses();
            for (const auto &[mode, kib] : renderProcessKiB())
                times.renderKiBPerShape[mode] = (kib - renderBefore[mode]) / m_count;
        }
        times.complete = true;
        return times;
    }

    // Every layer's cached geometry and image read straight from the cache
    // in one read, as a reopen must at least: seconds.
    double readCache()
    {
        close();
        m_resources = std::make_unique<ProjectResources>(file().toStdString(), &m_observers, &m_notifier, m_context);
        const ReopenBenchmark::CacheRead read = ReopenBenchmark::readCachedLayers(
            m_resources->cacheStorage(), [&] { return m_resources->storage().childNodes(m_page); });
        m_resources.reset();
        return read.images >= std::size_t(m_count) ? read.seconds : -1;
    }

    bool ready = false;

private:
    QString file() const { return m_dir.filePath(QStringLiteral("Project.orvex")); }

    void open()
    {
        m_resources = std::make_unique<ProjectResources>(file().toStdString(), &m_observers, &m_notifier, m_context);
        m_currentStorage = &m_resources->storage();
        m_notifier.setStorage(&m_resources->storage());
        m_handler.setStore(&m_resources->cacheStorage());
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    }

    // As the program closes a project: what the answer side holds reaches
    // the cache first.
    void close()
    {
        if (!m_resources)
            return;
        if (m_model.hasProject())
            m_model.detachProject();
        m_handler.setStore(nullptr);
        m_notifier.setStorage(nullptr);
        m_currentStorage = nullptr;
        m_resources.reset();
    }

    std::set<int> shownLayers() const
    {
        std::set<int> nodes;
        const QRectF shown = m_view.mapToScene(m_view.viewport()->rect()).boundingRect();
        for (QGraphicsItem *item : m_scene.items(shown, Qt::IntersectsItemBoundingRect)) {
            if (const auto *layer = dynamic_cast<const InfinityCanvas::LayerItem *>(item))
                nodes.insert(layer->nodeId().internalId());
        }
        return nodes;
    }

    // Every layer is on the canvas and those on the screen hold an image,
    // read from the cache as their drawing would.
    bool pageShown() const
    {
        const auto &items = m_scene.nodeIdItemHash();
        if (items.size() < m_count)
            return false;
        return std::ranges::all_of(shownLayers(), [&](int node) {
            const InfinityCanvas::LayerItem *item = m_scene.itemForNodeId(NodeId{node});
            return item && !item->image().isNull();
        });
    }

    // Every layer holds its image, without asking for one still in the cache.
    bool cacheRead() const
    {
        const auto &items = m_scene.nodeIdItemHash();
        return std::all_of(items.cbegin(), items.cend(), [](const InfinityCanvas::LayerItem *item) {
            return !item->imageInCache() && !item->image().isNull();
        });
    }

    int m_count;
    PageId m_page;
    QTemporaryDir m_dir;
    std::unique_ptr<Utils::Settings> m_settingsFile = settingsFile(m_dir);
    ZizIdozivez::DesignerSettings m_settings{m_settingsFile.get()};
    ProjectActivationContext m_context{std::filesystem::path(m_dir.filePath(QStringLiteral("cache")).toStdString())};
    Instances::PuppetAnswerHandler m_handler;
    Instances::NodeInstanceServerProxy m_proxy{&m_handler};
    Instances::InstanceNotifier m_notifier{&m_proxy};
    ProjectModelObservers m_observers;
    ProjectStorageInterface *m_currentStorage = nullptr;
    SceneHandOver m_sceneHandOver{&m_notifier};
    ProjectModel m_model{&m_currentStorage, &m_observers, &m_sceneHandOver, &m_notifier};
    std::unique_ptr<ProjectResources> m_resources;
    std::unique_ptr<Instances::ConnectionManager> m_manager;
    InfinityCanvas::InfinityCanvasScene m_scene{nullptr};
    InfinityCanvas::CanvasModelObserver m_canvasObserver{&m_model, &m_scene};
    InfinityCanvas::InfinityCanvasGraphicsView m_view{nullptr, &m_settings};
    Delivered m_delivered;
};

std::unique_ptr<ReopenedProject> project;

struct Figures
{
    std::vector<double> shown;
    std::vector<double> cacheRead;
    std::vector<double> firstImage;
    std::vector<double> onScreen;
    std::vector<double> rendered;
    std::vector<double> ownKiB;
    std::map<std::string, std::vector<double>> renderKiB;
    bool fromCache = true;
};
std::map<ReopenedProject::Start, Figures> figures;
std::vector<double> cacheReadTimes;

bool projectReady(benchmark::State &state)
{
    if (!project)
        project = std::make_unique<ReopenedProject>(rectangleCount());
    if (!project->ready)
        state.SkipWithError("the first render did not deliver every image");
    return project->ready;
}

void BM_ReopenUntilEveryLayerIsDrawn(benchmark::State &state)
{
    if (!projectReady(state))
        return;
    const auto start = ReopenedProject::Start(state.range(0));
    state.SetLabel(start == ReopenedProject::Start::Warm ? "warm" : "cold");
    Figures &kept = figures[start];
    for (auto _ : state) {
        const ReopenedProject::Times times = project->reopen(start);
        if (!times.complete) {
            state.SkipWithError("the reopened page was not drawn in time");
            return;
        }
        state.SetIterationTime(times.rendered);
        state.counters["shown_s"] = times.shown;
        state.counters["cache_read_s"] = times.cacheRead;
        // When the render process, having built the scene, sent its first image.
        state.counters["first_image_s"] = times.firstImage;
        state.counters["on_screen_images_s"] = times.onScreen;
        state.counters["render_cpu_s"] = times.renderCpu;
        for (const auto &[mode, seconds] : times.cpuByMode)
            state.counters[mode + "_cpu_s"] = seconds;
        kept.shown.push_back(times.shown);
        kept.cacheRead.push_back(times.cacheRead);
        kept.firstImage.push_back(times.firstImage);
        kept.onScreen.push_back(times.onScreen);
        kept.rendered.push_back(times.rendered);
        kept.fromCache = kept.fromCache && times.fromCache;
        if (start == ReopenedProject::Start::Warm) {
            state.counters["orvex_KiB_per_shape"] = times.ownKiBPerShape;
            kept.ownKiB.push_back(times.ownKiBPerShape);
            for (const auto &[mode, kib] : times.renderKiBPerShape) {
                state.counters[mode + "_KiB_per_shape"] = kib;
                kept.renderKiB[mode].push_back(kib);
            }
        }
    }
}
BENCHMARK(BM_ReopenUntilEveryLayerIsDrawn)
    ->Arg(int(ReopenedProject::Start::Warm))
    ->Arg(int(ReopenedProject::Start::Cold))
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_ReadCachedPage(benchmark::State &state)
{
    if (!projectReady(state))
        return;
    for (auto _ : state) {
        const double seconds = project->readCache();
        if (seconds < 0) {
            state.SkipWithError("the cache did not hold every image");
            return;
        }
        state.SetIterationTime(seconds);
        cacheReadTimes.push_back(seconds);
    }
}
BENCHMARK(BM_ReadCachedPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (!BenchmarkSupport::onOwnDisplay())
        return BenchmarkSupport::runOnOwnDisplay(argc, argv);

    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The render processes end while the application still exists.
    project.reset();
    const int count = rectangleCount();
    bool complete = true;
    for (const auto start : {ReopenedProject::Start::Warm, ReopenedProject::Start::Cold}) {
        const char *name = start == ReopenedProject::Start::Warm ? "warm" : "cold";
        const Figures &kept = figures[start];
        if (kept.shown.empty()) {
            std::printf("%s reopen of %d rectangles: missing (no reopen was measured)\n", name, count);
            complete = false;
            continue;
        }
        std::printf("%s reopen of %d rectangles, every layer shown: %.3f s (median of %zu; %s)\n", name, count,
                    BenchmarkSupport::medianOf(kept.shown), kept.shown.size(),
                    kept.fromCache ? "all from the cache at once" : "not all from the cache");
        std::printf("%s reopen of %d rectangles, every cached image read: %.3f s (median of %zu)\n", name, count,
                    BenchmarkSupport::medianOf(kept.cacheRead), kept.cacheRead.size());
        std::printf("%s reopen of %d rectangles, first image delivered by the render process: %.3f s (median of %zu)\n",
                    name, count, BenchmarkSupport::medianOf(kept.firstImage), kept.firstImage.size());
        std::printf("%s reopen of %d rectangles, every image on screen delivered: %.3f s (median of %zu)\n", name,
                    count, BenchmarkSupport::medianOf(kept.onScreen), kept.onScreen.size());
        std::printf("%s reopen of %d rectangles, every image delivered by the render process: %.3f s (median of %zu)\n",
                    name, count, BenchmarkSupport::medianOf(kept.rendered), kept.rendered.size());
        if (!cacheReadTimes.empty()) {
            const double baseline = BenchmarkSupport::medianOf(cacheReadTimes);
            std::printf("%s reopen of %d rectangles, shown / reading the cached page (%.3f s): %.2f\n", name, count,
                        baseline, BenchmarkSupport::medianOf(kept.shown) / baseline);
        }
    }
    const Figures &warm = figures[ReopenedProject::Start::Warm];
    if (!warm.ownKiB.empty()) {
        std::printf("resident memory per shape, %d rectangles, orvex: %.2f KiB (median of %zu)\n", count,
                    BenchmarkSupport::medianOf(warm.ownKiB), warm.ownKiB.size());
        for (const auto &[mode, values] : warm.renderKiB)
            std::printf("resident memory per shape, %d rectangles, %s: %.2f KiB (median of %zu)\n", count,
                        mode.c_str(), BenchmarkSupport::medianOf(values), values.size());
    }
    return complete ? 0 : 1;
}
