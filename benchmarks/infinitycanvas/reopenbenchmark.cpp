// Reopening a project of 5,000 rectangles (500 in the short CI run) whose
// cache a first render filled, through the program's wiring: project files,
// model, canvas scene, its observer and a shown view, answer side and both
// real render processes on a display of their own. Each iteration closes the
// project, waits until the render processes are idle, opens its files again
// and attaches it, and times
//  - shown: every layer on the canvas holds an image (from the cache, or
//    from the render process if the cache had none) and the view has drawn
//    them once, and
//  - rendered: the render process has delivered an image of every layer
//    again, if it re-renders on open; when no image comes within 30 s of
//    the shown point, it counts as the shown time.
// Medians of both are printed at the end. There is no baseline: the goal is
// an absolute time.

#include <benchmarksupport/owndisplay.h>
#include <benchmarksupport/ratioreporter.h>
#include <benchmarksupport/renderprocesses.h>
#include <infinitycanvas/canvasmodelobserver.h>
#include <infinitycanvas/infinitycanvasgraphicsview.h>
#include <infinitycanvas/infinitycanvasscene.h>
#include <infinitycanvas/items/layeritem.h>

#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/instancenotifier.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/model/projectmodelobserver.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <designercore/settings/designersettings.h>
#include <sqlite/sqlitelibraryinitializer.h>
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
#include <memory>
#include <set>
#include <vector>

#include <unistd.h>

using namespace DesignerCore;

namespace {

bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

int rectangleCount()
{
    return shortRun() ? 500 : 5000;
}

TypeId rectangleType()
{
    return TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
}

PropertyDeclarationId declaration(const char *name)
{
    return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(rectangleType().internalId(), name))};
}

// User and system CPU seconds of the render processes this process started.
double renderProcessCpuSeconds()
{
    double seconds = 0;
    for (const auto &[pid, process] : BenchmarkSupport::renderProcesses())
        seconds += process.cpuSeconds;
    return seconds;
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
        if (!image.isNull())
            nodes.insert(node.internalId());
    }
    std::set<int> nodes;
    QElapsedTimer clock;
    double firstAt = 0;
};

// The project file with one active page of rectangles in a grid, written
// through a model that talks to no render process.
void writeProject(const QString &file, const ProjectActivationContext &context, int count)
{
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    SceneHandOver handOver{&notifier};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, &handOver, &notifier};
    ProjectResources resources(file.toStdString(), &observers, &notifier, context);
    current = &resources.storage();
    model.attachProject(resources.storage(), resources.cacheStorage());
    {
        ProjectModelTransaction transaction{model, "Create"};
        const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        for (int index = 0; index < count; ++index) {
            ObjectCreationRequest request;
            request.typeId = rectangleType();
            request.placement = Placement::under(page);
            request.properties = {{declaration("x"), double(index % 100 * 30)},
                                  {declaration("y"), double(index / 100 * 30)},
                                  {declaration("width"), 20.0},
                                  {declaration("height"), 20.0},
                                  {declaration("color"), QColor::fromHsv(index % 360, 200, 220)}};
            model.createObjects(request);
        }
        model.setActivePage(page);
    }
    model.detachProject();
}

class ReopenedProject
{
public:
    explicit ReopenedProject(int count)
        : m_count(count)
    {
        Sqlite::LibraryInitializer::initialize();
        Utils::applicationInfo().helperDirectory = ORVEX_PUPPET_DIRECTORY;
        Utils::applicationInfo().crashReportDirectory = m_dir.filePath(QStringLiteral("crashes")).toStdString();
        // Building a large page keeps the render process silent for a while.
        m_settingsFile->setValue(Utils::Key("QML/Designer/PuppetKillTimeout"), 600000);
        writeProject(file(), m_context, count);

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
        double firstImage = 0;
        double rendered = 0;
        // Processor time both render processes spent until then.
        double renderCpu = 0;
        bool fromCache = false;
        bool complete = false;
    };

    Times reopen()
    {
        close();
        waitForIdleRenderProcesses();
        Times times;
        m_delivered.nodes.clear();
        const double cpuBefore = renderProcessCpuSeconds();
        QElapsedTimer &clock = m_delivered.clock;
        clock.start();
        open();
        times.fromCache = allShown();
        if (!TestSupport::waitUntil([&] { return allShown(); }, 600000))
            return times;
        // Drawn once on the screen.
        m_view.viewport()->repaint();
        times.shown = double(clock.nsecsElapsed()) / 1e9;
        // A render process that re-renders starts delivering once it built
        // the scene; one that does not leaves the count at nothing.
        const bool reRenders = TestSupport::waitUntil([&] { return !m_delivered.nodes.empty(); }, 30000);
        if (reRenders) {
            if (!TestSupport::waitUntil([&] { return int(m_delivered.nodes.size()) >= m_count; }, 600000))
                return times;
            times.rendered = double(clock.nsecsElapsed()) / 1e9;
            times.firstImage = m_delivered.firstAt;
        } else {
            times.rendered = times.shown;
        }
        times.renderCpu = renderProcessCpuSeconds() - cpuBefore;
        times.complete = true;
        return times;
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

    bool allShown() const
    {
        const auto &items = m_scene.nodeIdItemHash();
        if (items.size() < m_count)
            return false;
        return std::all_of(items.cbegin(), items.cend(), [](const InfinityCanvas::LayerItem *item) {
            return !item->image().isNull();
        });
    }

    int m_count;
    QTemporaryDir m_dir;
    std::unique_ptr<Utils::Settings> m_settingsFile = std::make_unique<Utils::Settings>(
        m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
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
std::vector<double> shownTimes;
std::vector<double> renderedTimes;
bool shownFromCache = true;

void BM_ReopenUntilEveryLayerIsDrawn(benchmark::State &state)
{
    if (!project)
        project = std::make_unique<ReopenedProject>(rectangleCount());
    if (!project->ready) {
        state.SkipWithError("the first render did not deliver every image");
        return;
    }
    for (auto _ : state) {
        const ReopenedProject::Times times = project->reopen();
        if (!times.complete) {
            state.SkipWithError("the reopened page was not drawn in time");
            return;
        }
        state.SetIterationTime(times.rendered);
        state.counters["shown_s"] = times.shown;
        // When the render process, having built the scene, sent its first image.
        state.counters["first_image_s"] = times.firstImage;
        state.counters["render_cpu_s"] = times.renderCpu;
        shownTimes.push_back(times.shown);
        renderedTimes.push_back(times.rendered);
        shownFromCache = shownFromCache && times.fromCache;
    }
}
BENCHMARK(BM_ReopenUntilEveryLayerIsDrawn)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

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
    if (shownTimes.empty()) {
        std::printf("reopen of %d rectangles: missing (no reopen was measured)\n", rectangleCount());
        return 1;
    }
    std::printf("reopen of %d rectangles, every layer shown: %.3f s (median of %zu; %s)\n", rectangleCount(),
                BenchmarkSupport::medianOf(shownTimes), shownTimes.size(),
                shownFromCache ? "all from the cache at once" : "not all from the cache");
    std::printf("reopen of %d rectangles, every image delivered by the render process: %.3f s (median of %zu)\n",
                rectangleCount(), BenchmarkSupport::medianOf(renderedTimes), renderedTimes.size());
    return 0;
}
