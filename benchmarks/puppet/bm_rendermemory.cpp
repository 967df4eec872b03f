// The main program's resident memory while the render process keeps
// answering: 200 create-and-remove cycles of an 800 x 800 shape, and 1,000
// renders of one 2,000 x 2,000 rectangle, each printed beside the figure
// after the first 10. The project model, its cache and the answer side run in
// this process and are wired as in the program, with real puppets on a
// display of their own. The figures are printed, not judged.

#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/instancenotifier.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/instances/puppetrestarter.h>
#include <designercore/projectmodel/projectmodel.h>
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

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <testsupport/treepaths.h>
#include <utils/fileutils.h>

using namespace DesignerCore;

namespace {

// Being set is enough: an empty value or 0 also shortens the run. Both benchmarks then do 20
// passes, which still gets past the tenth, where the first figure is read.
bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

// VmRSS, or another of the status file's resident figures (RssAnon,
// RssShmem: the shared-memory rings are resident as far as they were used).
double residentMiB(const QByteArray &field = "VmRSS")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of zero, so the text is read in one go instead of looping
    // until atEnd().
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon keeps a field from matching a longer name that starts the same way. For
        // "VmRSS:   204800 kB" the rest is trimmed to "204800 kB", its first word is 204800, and
        // the result is 200.0 MiB.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    // No real figure is negative, so -1 marks a reading that could not be had; print() tests for
    // it.
    return -1;
}

// Sleeps until an answer arrives: processEvents with a time limit would
// return at once when nothing is queued and spin the processor, starving
// the render processes it waits for.
bool runEventsUntil(const std::function<bool()> &condition, int timeoutMs = 120000)
{
    return TestSupport::waitUntil(condition, timeoutMs);
}

TypeId rectangleType()
{
    return TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
}

// The name is looked up on the rectangle type, so the id is meant for nodes of that type only.
PropertyDeclarationId declaration(const char *name)
{
    return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(rectangleType().internalId(), name))};
}

// Keeps only the colour in the middle of each node's latest image, so that
// the observer itself holds no image.
struct ImageWatcher final : ProjectModelObserver
{
    // Images of other nodes are passed over, and so are null ones, which have no pixel to read.
    // For an 800 x 800 image the pixel taken is (400, 400).
    void instanceImageChanged(NodeId node, const QImage &image) override
    {
        if (node == watched && !image.isNull())
            colour = image.pixelColor(image.width() / 2, image.height() / 2);
    }

    NodeId watched;
    // Empty until the watched node has an image; an empty optional compares unequal to any colour,
    // so the wait goes on.
    std::optional<QColor> colour;
};

// A project rendered by real puppets, wired as the program wires them: a
// render process that dies is restarted and given the scene again, and a
// start that fails is retried the same way.
class Session
{
public:
    // The members are already built when this body runs. The project resources and the connection
    // manager are created later, in start(), once SQLite and the directories are set up.
    Session()
    {
        Sqlite::LibraryInitializer::initialize();
        Utils::applicationInfo().helperDirectory = Utils::toPath(TestSupport::buildPath(QStringLiteral(ORVEX_PUPPET_DIRECTORY)));
        Utils::applicationInfo().crashReportDirectory = m_dir.filePath(QStringLiteral("crashes")).toStdString();
    }

    // Also runs after a start() that returned early, hence the checks for a manager and a project.
    // The restarter goes first, as it holds the manager's pointer and a callback into the model.
    ~Session()
    {
        m_restarter.reset();
        if (m_manager)
            m_manager->shutDown();
        m_handler.setStore(nullptr);
        // m_resources is declared after m_model and therefore destroyed before it, so the model
        // must let go of the storages here.
        if (m_model.hasProject())
            m_model.detachProject();
        m_notifier.setStorage(nullptr);
        // The watcher too is destroyed before the model, which would otherwise keep a dangling
        // observer.
        m_model.removeObserver(&m_watcher);
    }

    bool start()
    {
        if (!m_display.start())
            return false;
        m_resources = std::make_unique<ProjectResources>(
            m_dir.filePath(QStringLiteral("Project.orvex")).toStdString(), &m_observers, &m_notifier, m_context);
        // The model was given the address of this pointer when it was constructed, so it has to be
        // filled in before attachProject().
        m_currentStorage = &m_resources->storage();
        m_notifier.setStorage(&m_resources->storage());
        m_handler.setStore(&m_resources->cacheStorage());
        m_handler.setModel(&m_model);
        m_manager = std::make_unique<Instances::ConnectionManager>(&m_settings, &m_proxy, m_display.environment());
        // Manager and proxy refer to each other: the manager takes the proxy when constructed, so
        // the proxy can only be given the manager afterwards, and needs it before setUp().
        m_proxy.setConnectionManager(m_manager.get());
        m_restarter = std::make_unique<Instances::PuppetRestarter>(m_manager.get());
        // A new render process starts without a scene, so the model has to hand it over again.
        m_restarter->setAfterRestart([this] { m_model.handOverSceneAgain(); });
        m_manager->setCrashCallback(m_restarter->crashCallback());
        try {
            m_manager->setUp();
        } catch (const std::exception &error) {
            qWarning().noquote() << "Starting the render processes failed:" << error.what();
            // Queued, so the retry runs once an event loop turns, which is in the first wait for
            // an image. The call is dropped if the restarter is gone by then.
            QMetaObject::invokeMethod(m_restarter.get(), &Instances::PuppetRestarter::restart, Qt::QueuedConnection);
        }
        m_model.addObserver(&m_watcher);
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
        ProjectModelTransaction transaction{m_model, "Page"};
        m_page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        return true;
    }

    // Creates a rectangle and waits for its first image.
    ObjectId createRendered(double side, QColor colour)
    {
        // Declared outside the inner block, which ends the transaction before the wait starts. An
        // invalid id tells the caller that the colour did not arrive in time.
        ObjectId created;
        {
            ProjectModelTransaction transaction{m_model, "Create"};
            ObjectCreationRequest request;
            request.typeId = rectangleType();
            request.placement = Placement::under(m_page);
            request.properties = {{declaration("width"), side}, {declaration("height"), side}, {declaration("color"), colour}};
            created = m_model.createObjects(request);
        }
        return waitForColour(created, colour) ? created : ObjectId{};
    }

    // Does not wait for the render process; events are handled again only in the next wait.
    void remove(NodeId node)
    {
        ProjectModelTransaction transaction{m_model, "Remove"};
        m_model.removeNode(node);
    }

    // The colour should differ from the present one, or an image of the old state could end the
    // wait.
    bool recolour(NodeId node, QColor colour)
    {
        {
            ProjectModelTransaction transaction{m_model, "Colour"};
            m_model.setProperty(PropertyId(node, declaration("color")), colour);
        }
        return waitForColour(node, colour);
    }

private:
    bool waitForColour(NodeId node, QColor colour)
    {
        // The colour of an earlier wait is cleared, so that it cannot satisfy this one. Images in
        // another colour do not end the wait; it lasts up to 120 seconds.
        m_watcher.watched = node;
        m_watcher.colour.reset();
        return runEventsUntil([&] { return m_watcher.colour == colour; });
    }

    // The order of these members matters. The directory comes first because later initialisers use
    // its path, and it is removed last. Handler, proxy, notifier, hand-over and model follow, as
    // those after the handler take pointers to earlier ones.
    QTemporaryDir m_dir;
    TestSupport::XvfbDisplay m_display;
    std::unique_ptr<Utils::Settings> m_settingsFile = std::make_unique<Utils::Settings>(
        m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ZizIdozivez::DesignerSettings m_settings{m_settingsFile.get()};
    ProjectActivationContext m_context{std::filesystem::path(m_dir.filePath(QStringLiteral("cache")).toStdString())};
    Instances::PuppetAnswerHandler m_handler;
    Instances::NodeInstanceServerProxy m_proxy{&m_handler};
    Instances::InstanceNotifier m_notifier{&m_proxy, {"image/png"}};
    ProjectModelObservers m_observers;
    ProjectStorageInterface *m_currentStorage = nullptr;
    SceneHandOver m_sceneHandOver{&m_notifier};
    ProjectModel m_model{&m_currentStorage, &m_observers, &m_sceneHandOver, &m_notifier};
    std::unique_ptr<ProjectResources> m_resources;
    std::unique_ptr<Instances::ConnectionManager> m_manager;
    std::unique_ptr<Instances::PuppetRestarter> m_restarter;
    ImageWatcher m_watcher;
    PageId m_page;
};

// The -1 values mean "not measured", so a benchmark that stopped early is told apart from one with
// figures.
struct Figures
{
    int cycles = 0;
    double afterTen = -1;
    double afterAll = -1;
    double sharedAfterTen = -1;
    double sharedAfterAll = -1;
};

// Filled by the benchmarks and printed in main(). With several repetitions a later run overwrites
// an earlier one.
Figures createAndRemove;
Figures renders;

// Odd is blue, even is green, so neighbouring passes differ and an image from the previous pass is
// not taken for the new one.
QColor alternate(int index)
{
    return index % 2 ? QColor(Qt::blue) : QColor(Qt::green);
}

void BM_CreateAndRemoveShape(benchmark::State &state)
{
    const int cycles = shortRun() ? 20 : 200;
    for (auto _ : state) {
        Session session;
        if (!session.start()) {
            state.SkipWithError("Xvfb is needed for rendering");
            return;
        }
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            const ObjectId shape = session.createRendered(800, alternate(cycle));
            if (!shape.isValid()) {
                state.SkipWithError("no image came back");
                return;
            }
            session.remove(shape);
            // By the tenth cycle one-time costs such as caches have largely been paid, so later
            // growth points to memory kept per cycle. The shape has just been removed, but no
            // events have run since.
            if (cycle == 10) {
                createAndRemove.afterTen = residentMiB();
                createAndRemove.sharedAfterTen = residentMiB("RssShmem");
            }
        }
        createAndRemove.afterAll = residentMiB();
        createAndRemove.sharedAfterAll = residentMiB("RssShmem");
        createAndRemove.cycles = cycles;
    }
}
// One iteration, as the cycles are counted inside it. Real time is used because much of the work
// happens in other processes.
BENCHMARK(BM_CreateAndRemoveShape)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_RenderLargeRectangle(benchmark::State &state)
{
    const int count = shortRun() ? 20 : 1000;
    for (auto _ : state) {
        Session session;
        if (!session.start()) {
            state.SkipWithError("Xvfb is needed for rendering");
            return;
        }
        // This first render is not counted, so "after 10" follows 11 images, and a full run has
        // 1,001. At 4 bytes a pixel an image takes about 15.3 MiB, so even one that is kept shows.
        const ObjectId rectangle = session.createRendered(2000, alternate(0));
        if (!rectangle.isValid()) {
            state.SkipWithError("no image came back");
            return;
        }
        for (int render = 1; render <= count; ++render) {
            if (!session.recolour(rectangle, alternate(render))) {
                state.SkipWithError("no image came back");
                return;
            }
            if (render == 10) {
                renders.afterTen = residentMiB();
                renders.sharedAfterTen = residentMiB("RssShmem");
            }
        }
        renders.afterAll = residentMiB();
        renders.sharedAfterAll = residentMiB("RssShmem");
        renders.cycles = count;
    }
}
BENCHMARK(BM_RenderLargeRectangle)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

bool print(const char *what, const Figures &figures)
{
    // Only the totals decide whether there are figures; the shared ones are printed as read. With
    // 120.0 after 10 and 123.5 at the end, the difference reads +3.5.
    if (figures.afterTen < 0 || figures.afterAll < 0) {
        std::printf("%s: no figures\n", what);
        return false;
    }
    std::printf("%s: resident %.1f MiB after 10, %.1f MiB after %d (%+.1f MiB); of it shared memory "
                "%.1f and %.1f MiB (%+.1f MiB)\n",
                what,
                figures.afterTen,
                figures.afterAll,
                figures.cycles,
                figures.afterAll - figures.afterTen,
                figures.sharedAfterTen,
                figures.sharedAfterAll,
                figures.sharedAfterAll - figures.sharedAfterTen);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The waits need an application object for their events. No window is opened here and QImage
    // works without a GUI application, so the core one is enough.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Both results are stored before they are combined, so the second line is printed even when
    // the first has no figures. A benchmark that was filtered out leaves its -1 values, which
    // makes the exit status 1.
    const bool shapes = print("create and remove of an 800 x 800 shape", createAndRemove);
    const bool large = print("renders of one 2000 x 2000 rectangle", renders);
    return shapes && large ? 0 : 1;
}
