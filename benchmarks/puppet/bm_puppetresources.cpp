// What the render processes cost a project that sits open: the resident
// memory each takes per shape (after building a page of 5,000 rectangles
// as the rectangle tool draws them, less what it held with an empty scene,
// over 5,000; ORVEX_BENCHMARK_SHAPES sets another count), beside the same
// figure for Qt Quick's plain Rectangle as the baseline, and the CPU each
// spends while nothing happens, read from /proc over a span after the page
// settled (the memory also split into the process's own, the rings' and the
// mapped files'). Both puppets are started by the main program's connection
// manager on a display of their own. Each figure is printed as the median of
// the runs (--benchmark_repetitions).

#include <benchmarksupport/owndisplay.h>
#include <benchmarksupport/ratioreporter.h>
#include <benchmarksupport/renderprocesses.h>
#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/settings/designersettings.h>
#include <systemstorage/puppetsystemstorage.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/eventloop.h>
#include <testsupport/xvfbdisplay.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <benchmark/benchmark.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <format>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>
#include <testsupport/treepaths.h>

using namespace QmlPuppetCommunication;

namespace {

constexpr int columns = 100;
constexpr int side = 10;

bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

int shapeCount()
{
    bool given = false;
    const int count = qEnvironmentVariableIntValue("ORVEX_BENCHMARK_SHAPES", &given);
    return given && count > 0 ? count : 5000;
}

const int shapes = shapeCount();

// What the page is made of: the shape the rectangle tool draws, or the
// lighter plain Rectangle as the baseline.
enum class Shape { Tool = 0, Plain = 1 };

const char *shapeName(Shape shape)
{
    return shape == Shape::Tool ? "tool rectangle" : "plain Rectangle";
}

void idleFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Client final : NodeInstanceClientInterface
{
    void informationChanged(const InformationChanged &) override {}
    void valuesChanged(const ValuesChanged &) override {}
    void imageRendered(std::int32_t, const QImage &) override { ++images; }
    void imageBatchStarted() override {}
    void imageBatchFinished() override { ++batches; }
    void imageBatchCancelled() override {}
    void puppetAlive() override {}

    int images = 0;
    int batches = 0;
};

// Both puppets, started as the main program starts them.
class Puppets
{
public:
    Puppets()
    {
        Utils::applicationInfo().helperDirectory
            = qEnvironmentVariable("ORVEX_BENCHMARK_PUPPET_DIRECTORY", TestSupport::buildPath(QStringLiteral(ORVEX_PUPPET_DIRECTORY))).toStdString();
        m_settingsFile = std::make_unique<Utils::Settings>(m_dir.filePath(QStringLiteral("settings.ini")),
                                                           QSettings::IniFormat);
        // Building a large page keeps the render puppet silent for a while.
        m_settingsFile->setValue(Utils::Key("QML/Designer/PuppetKillTimeout"), 600000);
        m_settings = std::make_unique<ZizIdozivez::DesignerSettings>(m_settingsFile.get());
        m_manager = std::make_unique<Instances::ConnectionManager>(m_settings.get(), &m_proxy,
                                                                   QProcessEnvironment::systemEnvironment());
        m_proxy.setConnectionManager(m_manager.get());
        m_manager->setUp();
    }

    ~Puppets() { m_manager->shutDown(); }

    // A page of `count` rectangles in rows of 100, each with the values the
    // rectangle tool gives its shape (or, for the plain Rectangle, a
    // colour); true once the render process has answered it (with an image
    // for each rectangle).
    bool showPage(int count, Shape shape = Shape::Tool)
    {
        const bool tool = shape == Shape::Tool;
        const auto type = tool ? std::int32_t(SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Shapes.DesignHelpers"),
                                                                     "RectangleShape"))
                               : std::int32_t(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"));
        auto property = [&](const char *name) { return QmlPuppetCommunication::SystemStorage::findProperty(type, name); };
        CreateScene scene;
        for (int id = 1; id <= count; ++id) {
            scene.instances.push_back({id, type});
            const int index = id - 1;
            scene.values.push_back({makePropertyKey(id, property("x")), double(index % columns * side)});
            scene.values.push_back({makePropertyKey(id, property("y")), double(index / columns * side)});
            scene.values.push_back({makePropertyKey(id, property("width")), double(side)});
            scene.values.push_back({makePropertyKey(id, property("height")), double(side)});
            if (tool) {
                scene.values.push_back({makePropertyKey(id, property("fillColor")), QColor(0x55, 0xff, 0xff)});
                scene.values.push_back({makePropertyKey(id, property("radius")), std::int64_t{0}});
            } else {
                scene.values.push_back({makePropertyKey(id, property("color")), QColor(Qt::red)});
            }
        }
        const int batches = m_client.batches;
        m_client.images = 0;
        m_proxy.createScene(scene);
        return TestSupport::waitUntil([&] { return m_client.batches > batches && m_client.images >= count; },
                                      600000);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Utils::Settings> m_settingsFile;
    std::unique_ptr<ZizIdozivez::DesignerSettings> m_settings;
    Client m_client;
    Instances::NodeInstanceServerProxy m_proxy{&m_client};
    std::unique_ptr<Instances::ConnectionManager> m_manager;
};

// The answers to a build, and the idle passes after it, settle first.
constexpr int settleMs = 1500;

// The benchmarks that were chosen to run, whose figures must be there.
std::set<std::string> ran;

// Per shape, per process mode and per run.
std::map<Shape, std::map<std::string, std::vector<double>>> kibPerShape;
std::map<std::string, std::vector<double>> idlePercent;
std::map<std::string, std::vector<double>> idleTickPercent;

void BM_PuppetMemoryPerShape(benchmark::State &state)
{
    ran.insert("memory");
    const auto shape = Shape(state.range(0));
    state.SetLabel(shapeName(shape));
    for (auto _ : state) {
        Puppets puppets;
        if (!puppets.showPage(0)) {
            state.SkipWithError("the empty scene was not answered");
            return;
        }
        idleFor(settleMs);
        const std::map<qint64, BenchmarkSupport::RenderProcess> empty = BenchmarkSupport::renderProcesses();
        if (!puppets.showPage(shapes, shape)) {
            state.SkipWithError("the page was not rendered");
            return;
        }
        idleFor(settleMs);
        const std::map<qint64, BenchmarkSupport::RenderProcess> full = BenchmarkSupport::renderProcesses();
        if (empty.size() != 2 || full.size() != 2) {
            state.SkipWithError("two render processes were expected");
            return;
        }
        for (const auto &[pid, puppet] : full) {
            const auto before = empty.find(pid);
            if (before == empty.end()) {
                state.SkipWithError("a render process was restarted");
                return;
            }
            const double perShape = (puppet.residentKiB - before->second.residentKiB) / shapes;
            state.counters[puppet.mode + "_KiB_per_shape"] = perShape;
            state.counters[puppet.mode + "_own_KiB_per_shape"] = (puppet.anonymousKiB - before->second.anonymousKiB) / shapes;
            state.counters[puppet.mode + "_rings_KiB_per_shape"] = (puppet.sharedKiB - before->second.sharedKiB) / shapes;
            state.counters[puppet.mode + "_files_KiB_per_shape"] = (puppet.fileKiB - before->second.fileKiB) / shapes;
            kibPerShape[shape][puppet.mode].push_back(perShape);
        }
    }
}
BENCHMARK(BM_PuppetMemoryPerShape)
    ->Arg(int(Shape::Tool))
    ->Arg(int(Shape::Plain))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// Kept from one repetition to the next; ended in main, while the
// application still exists.
std::unique_ptr<Puppets> idlePuppets;

void BM_PuppetIdleCpu(benchmark::State &state)
{
    ran.insert("idle");
    std::unique_ptr<Puppets> &puppets = idlePuppets;
    if (!puppets) {
        puppets = std::make_unique<Puppets>();
        if (!puppets->showPage(shapes)) {
            puppets.reset();
            state.SkipWithError("the page was not rendered");
            return;
        }
        idleFor(settleMs);
    }
    const int spanMs = shortRun() ? 2000 : 5000;
    for (auto _ : state) {
        const std::map<qint64, BenchmarkSupport::RenderProcess> before = BenchmarkSupport::renderProcesses();
        QElapsedTimer clock;
        clock.start();
        idleFor(spanMs);
        const std::map<qint64, BenchmarkSupport::RenderProcess> after = BenchmarkSupport::renderProcesses();
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        if (before.size() != 2 || after.size() != 2) {
            state.SkipWithError("two render processes were expected");
            return;
        }
        for (const auto &[pid, puppet] : after) {
            const auto earlier = before.find(pid);
            if (earlier == before.end())
                continue;
            const double share = (puppet.runSeconds - earlier->second.runSeconds) / wall;
            const double tickShare = (puppet.cpuSeconds - earlier->second.cpuSeconds) / wall;
            state.counters[puppet.mode + "_core_percent"] = 100 * share;
            state.counters[puppet.mode + "_ticks_core_percent"] = 100 * tickShare;
            idlePercent[puppet.mode].push_back(100 * share);
            idleTickPercent[puppet.mode].push_back(100 * tickShare);
        }
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_PuppetIdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

bool printFigures(const char *benchmark, const char *what, const char *unit,
                  const std::map<std::string, std::vector<double>> &figures)
{
    if (!ran.contains(benchmark))
        return true;
    if (figures.size() != 2) {
        std::printf("%s: missing\n", what);
        return false;
    }
    for (const auto &[mode, values] : figures)
        std::printf("%s, %s: %.2f %s (median of %zu)\n", what, mode.c_str(), BenchmarkSupport::medianOf(values), unit, values.size());
    return true;
}

// The tool's shape beside the plain Rectangle measured in the same run.
bool printMemoryFigures()
{
    if (!ran.contains("memory"))
        return true;
    bool complete = true;
    for (const Shape shape : {Shape::Tool, Shape::Plain}) {
        const std::string what = std::format("render process memory per shape, {} {}s", shapes, shapeName(shape));
        complete = printFigures("memory", what.c_str(), "KiB", kibPerShape[shape]) && complete;
    }
    if (!complete)
        return false;
    for (const auto &[mode, values] : kibPerShape[Shape::Tool]) {
        const double baseline = BenchmarkSupport::medianOf(kibPerShape[Shape::Plain][mode]);
        if (baseline > 0)
            std::printf("ratio memory per shape, tool rectangle / plain Rectangle, %s: %.2f\n", mode.c_str(),
                        BenchmarkSupport::medianOf(values) / baseline);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!BenchmarkSupport::onOwnDisplay())
        return BenchmarkSupport::runOnOwnDisplay(argc, argv);

    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const bool memory = printMemoryFigures();
    const std::string idleWhat = std::format("idle CPU of a render process, {} tool rectangles", shapes);
    const bool idle = printFigures("idle", idleWhat.c_str(), "% of a core", idlePercent)
                      && printFigures("idle", "idle CPU in user and system ticks (a timer's wake-up is charged a whole tick)",
                                      "% of a core", idleTickPercent);
    idlePuppets.reset();
    return memory && idle ? 0 : 1;
}
