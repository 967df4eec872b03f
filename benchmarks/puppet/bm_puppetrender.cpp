// The cost of seeing a change: from a ChangeValues of one rectangle's fill
// colour sent through the node-instance proxy to that rectangle's
// ImageRendered received back, on pages of 5,000, 20,000 and 50,000
// rectangles as the rectangle tool draws them, beside a plain Qt Quick
// offscreen render (render control and read-back) of the same page after the
// same change, in one process, in the same run. Both render and read back
// the changed rectangle alone, at the render process's scale of two: the
// plain window is that image's size and holds only that rectangle, the rest
// of the page standing outside it.
// The ratios are printed at the end. Everything runs on a display of its own.
//
// The scene build of each render process: from a CreateScene of 5,000 or
// 50,000 drawn rectangles sent to a fresh orvexstage to its first answer
// after the build (the image batch's start, the information), beside making
// and writing the same objects from one compiled component in this process.
//
// Besides, what the render processes cost while nothing happens: the CPU
// time both puppets holding 5,000 rectangles spend in three idle seconds,
// read from /proc, printed as a share of one core.

#include <benchmarksupport/owndisplay.h>
#include <benchmarksupport/ratioreporter.h>
#include <benchmarksupport/renderprocesses.h>

#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/settings/designersettings.h>
#include <qmlpuppetcommunication/testsupport/puppetharness.h>
#include <systemstorage/puppetsystemstorage.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/eventloop.h>
#include <testsupport/xvfbdisplay.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <benchmark/benchmark.h>

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGui/rhi/qrhi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <testsupport/treepaths.h>

using namespace QmlPuppetCommunication;

namespace {

constexpr int columns = 100;
constexpr int side = 10;
// The render process draws every image at twice the item's size.
constexpr int imageScale = 2;

bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

std::vector<int> changeSizes()
{
    return shortRun() ? std::vector<int>{500} : std::vector<int>{5000, 20000, 50000};
}

// What the rectangle tool draws, and the lighter item the figures of the
// idle processes were taken with.
enum class Shape { DrawnRectangle, QuickRectangle };

QColor colourFor(std::int64_t iteration)
{
    return iteration % 2 ? QColor(Qt::blue) : QColor(Qt::green);
}

std::int32_t rectangleType(Shape shape)
{
    return shape == Shape::DrawnRectangle
               ? std::int32_t(SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Shapes.DesignHelpers"),
                                                    "RectangleShape"))
               : std::int32_t(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"));
}

const char *colorName(Shape shape)
{
    return shape == Shape::DrawnRectangle ? "fillColor" : "color";
}

// A page of `count` rectangles in a grid, as a CreateScene.
CreateScene pageScene(int count, Shape shape)
{
    const bool drawn = shape == Shape::DrawnRectangle;
    const std::int32_t rectangle = rectangleType(shape);
    auto property = [&](const char *name) { return QmlPuppetCommunication::SystemStorage::findProperty(rectangle, name); };
    const std::int32_t color = property(colorName(shape));
    CreateScene scene;
    scene.instances.reserve(std::size_t(count));
    for (int id = 1; id <= count; ++id) {
        scene.instances.push_back({id, rectangle});
        const int index = id - 1;
        scene.values.push_back({makePropertyKey(id, property("x")), double(index % columns * side)});
        scene.values.push_back({makePropertyKey(id, property("y")), double(index / columns * side)});
        scene.values.push_back({makePropertyKey(id, property("width")), double(side)});
        scene.values.push_back({makePropertyKey(id, property("height")), double(side)});
        if (drawn) {
            scene.values.push_back({makePropertyKey(id, color), QColor(QStringLiteral("#55FFFF"))});
            scene.values.push_back({makePropertyKey(id, property("radius")), std::int64_t(0)});
        } else {
            scene.values.push_back({makePropertyKey(id, color), QColor(Qt::red)});
        }
    }
    return scene;
}

// Sleeps until an answer arrives: processEvents with a time limit would
// return at once when nothing is queued and spin the processor.
bool runEventsUntil(const std::function<bool()> &condition, int timeoutMs = 600000)
{
    return TestSupport::waitUntil(condition, timeoutMs);
}

// Runs the event loop for the given time without looking at anything.
void idleFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The figures of the given processes only, so that pages side by side keep apart.
std::map<qint64, BenchmarkSupport::RenderProcess> puppetProcesses(const std::vector<qint64> &pids)
{
    std::map<qint64, BenchmarkSupport::RenderProcess> found = BenchmarkSupport::renderProcesses();
    std::erase_if(found, [&](const auto &entry) { return std::ranges::find(pids, entry.first) == pids.end(); });
    return found;
}

struct WaitingClient final : NodeInstanceClientInterface
{
    void informationChanged(const InformationChanged &) override {}
    void valuesChanged(const ValuesChanged &) override {}
    void imageRendered(std::int32_t instanceId, const QImage &) override
    {
        ++images;
        if (instanceId == wanted)
            arrived = true;
    }
    void imageBatchStarted() override
    {
        if (!batchStarted.isValid())
            batchStarted.start();
    }
    void imageBatchFinished() override
    {
        if (!batchFinished.isValid() && images >= expected)
            batchFinished.start();
    }
    void imageBatchCancelled() override {}
    void puppetAlive() override {}

    int images = 0;
    std::int32_t wanted = 0;
    bool arrived = false;
    // When the scene's one batch began and ended, as this side saw them.
    int expected = 0;
    QElapsedTimer batchStarted;
    QElapsedTimer batchFinished;
};

// Both puppets, started by the main program's connection manager, holding a
// page of `count` rectangles.
class PuppetPage
{
public:
    PuppetPage(int count, Shape shape)
    {
        // Another build's render processes can be measured with the same benchmark.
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
        const std::map<qint64, BenchmarkSupport::RenderProcess> earlier = BenchmarkSupport::renderProcesses();
        m_manager->setUp();

        rectangle = rectangleType(shape);
        color = QmlPuppetCommunication::SystemStorage::findProperty(rectangle, colorName(shape));
        m_client.expected = count;
        QElapsedTimer clock;
        clock.start();
        m_proxy.createScene(pageScene(count, shape));
        // The batch's end comes after its last image.
        runEventsUntil([&] { return m_client.images >= count && m_client.batchFinished.isValid(); });
        ready = m_client.images >= count;
        if (ready && m_client.batchStarted.isValid() && m_client.batchFinished.isValid()) {
            // Both timers started on the same clock, after this one.
            buildSeconds = double(m_client.batchStarted.msecsSinceReference() - clock.msecsSinceReference()) / 1e3;
            captureSeconds = double(m_client.batchFinished.msecsSinceReference()
                                    - m_client.batchStarted.msecsSinceReference()) / 1e3;
        }
        for (const auto &entry : BenchmarkSupport::renderProcesses()) {
            if (!earlier.contains(entry.first))
                puppetPids.push_back(entry.first);
        }
    }

    ~PuppetPage() { m_manager->shutDown(); }

    bool changeColour(std::int64_t iteration)
    {
        m_client.wanted = 1;
        m_client.arrived = false;
        m_proxy.changeValues({{{makePropertyKey(1, color), colourFor(iteration)}}});
        return runEventsUntil([&] { return m_client.arrived; }, 60000);
    }

    bool ready = false;
    // From the scene sent to its batch's start, and from there to its end.
    double buildSeconds = -1;
    double captureSeconds = -1;
    std::vector<qint64> puppetPids;
    std::int32_t rectangle = 0;
    std::int32_t color = 0;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Utils::Settings> m_settingsFile;
    std::unique_ptr<ZizIdozivez::DesignerSettings> m_settings;
    WaitingClient m_client;
    Instances::NodeInstanceServerProxy m_proxy{&m_client};
    std::unique_ptr<Instances::ConnectionManager> m_manager;
};

// The same page in this process: a window on a render control that renders
// into a texture of the changed rectangle's image size, read back after
// every frame. Only the rectangle that changes stands in the window.
class PlainPage
{
public:
    PlainPage(int count, Shape)
    {
        const QSize size(side * imageScale, side * imageScale);
        m_window = std::make_unique<QQuickWindow>(&m_control);
        if (!m_control.initialize() || !(m_rhi = m_control.rhi()))
            return;
        m_texture.reset(m_rhi->newTexture(QRhiTexture::RGBA8, size, 1,
                                          QRhiTexture::RenderTarget | QRhiTexture::UsedAsTransferSource));
        m_depthStencil.reset(m_rhi->newRenderBuffer(QRhiRenderBuffer::DepthStencil, size, 1));
        if (!m_texture->create() || !m_depthStencil->create())
            return;
        QRhiTextureRenderTargetDescription description{QRhiColorAttachment(m_texture.get())};
        description.setDepthStencilBuffer(m_depthStencil.get());
        m_renderTarget.reset(m_rhi->newTextureRenderTarget(description));
        m_renderPass.reset(m_renderTarget->newCompatibleRenderPassDescriptor());
        m_renderTarget->setRenderPassDescriptor(m_renderPass.get());
        if (!m_renderTarget->create())
            return;
        m_window->setRenderTarget(QQuickRenderTarget::fromRhiRenderTarget(m_renderTarget.get()));
        m_window->setGeometry(0, 0, size.width(), size.height());
        m_window->contentItem()->setSize(size);
        auto *page = new QQuickItem(m_window->contentItem());
        page->setTransformOrigin(QQuickItem::TopLeft);
        page->setScale(imageScale);

        QQmlComponent component(&m_engine);
        component.setData("import QtQuick.Shapes.DesignHelpers\n"
                          "RectangleShape { width: 10; height: 10; fillColor: \"#55FFFF\"; radius: 0 }\n",
                          QUrl());
        for (int index = 0; index < count; ++index) {
            auto *item = qobject_cast<QQuickItem *>(component.create());
            if (!item)
                return;
            item->setPosition(QPointF(index % columns * side, index / columns * side));
            item->setParentItem(index == 0 ? page : &m_outside);
            m_items.push_back(item);
        }
        ready = renderAndReadBack();
    }

    bool changeColour(std::int64_t iteration)
    {
        m_items.front()->setProperty("fillColor", colourFor(iteration));
        return renderAndReadBack();
    }

    bool ready = false;

private:
    bool renderAndReadBack()
    {
        QRhiReadbackResult readBack;
        m_control.polishItems();
        m_control.beginFrame();
        m_control.sync();
        m_control.render();
        QRhiResourceUpdateBatch *batch = m_rhi->nextResourceUpdateBatch();
        batch->readBackTexture(m_texture.get(), &readBack);
        m_control.commandBuffer()->resourceUpdate(batch);
        m_control.endFrame();
        const QImage image(reinterpret_cast<const uchar *>(readBack.data.constData()), readBack.pixelSize.width(),
                           readBack.pixelSize.height(), QImage::Format_RGBA8888_Premultiplied);
        benchmark::DoNotOptimize(image.constBits());
        return !readBack.data.isEmpty();
    }

    QQmlEngine m_engine;
    QQuickItem m_outside;
    QQuickRenderControl m_control;
    std::unique_ptr<QQuickWindow> m_window;
    QRhi *m_rhi = nullptr;
    std::unique_ptr<QRhiTexture> m_texture;
    std::unique_ptr<QRhiRenderBuffer> m_depthStencil;
    std::unique_ptr<QRhiTextureRenderTarget> m_renderTarget;
    std::unique_ptr<QRhiRenderPassDescriptor> m_renderPass;
    std::vector<QQuickItem *> m_items;
};

template<typename Page>
std::map<std::pair<int, Shape>, std::unique_ptr<Page>> &pages()
{
    static std::map<std::pair<int, Shape>, std::unique_ptr<Page>> built;
    return built;
}

// Pages of the largest sizes take gigabytes: one page of each kind at a time.
template<typename Page>
Page &pageOf(int count, Shape shape = Shape::QuickRectangle)
{
    auto &built = pages<Page>();
    std::erase_if(built, [&](const auto &entry) { return entry.first != std::pair{count, shape}; });
    auto &page = built[{count, shape}];
    if (!page)
        page = std::make_unique<Page>(count, shape);
    return *page;
}

template<typename Page>
void measure(benchmark::State &state)
{
    Page &page = pageOf<Page>(int(state.range(0)), Shape::DrawnRectangle);
    if (!page.ready) {
        state.SkipWithError("the page could not be built");
        return;
    }
    // Counted across runs: every change must really change the colour.
    static std::map<Page *, std::int64_t> iterations;
    std::int64_t &iteration = iterations[&page];
    for (auto _ : state) {
        if (!page.changeColour(++iteration)) {
            state.SkipWithError("no image came back");
            return;
        }
    }
}

void BM_PuppetColourChange(benchmark::State &state)
{
    measure<PuppetPage>(state);
}
BENCHMARK(BM_PuppetColourChange)->Apply([](benchmark::internal::Benchmark *benchmark) {
    for (const int count : changeSizes())
        benchmark->Arg(count);
})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainColourChange(benchmark::State &state)
{
    measure<PlainPage>(state);
}
BENCHMARK(BM_PlainColourChange)->Apply([](benchmark::internal::Benchmark *benchmark) {
    for (const int count : changeSizes())
        benchmark->Arg(count);
})->UseRealTime()->Unit(benchmark::kMillisecond);

// A scene of every rectangle sent to fresh render processes: the time the
// render process takes to build it (until its image batch starts) and to
// capture every image (until the batch ends), beside the same for the
// plain Rectangle in the same run. Medians are printed at the end.
std::map<std::pair<int, Shape>, std::vector<double>> sceneBuildSeconds;
std::map<std::pair<int, Shape>, std::vector<double>> sceneCaptureSeconds;

// ORVEX_BENCHMARK_SHAPES sets another count.
std::vector<int> captureSizes()
{
    bool given = false;
    const int count = qEnvironmentVariableIntValue("ORVEX_BENCHMARK_SHAPES", &given);
    if (given && count > 0)
        return {count};
    return shortRun() ? std::vector<int>{500} : std::vector<int>{5000, 50000};
}

void BM_PuppetSceneCapture(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto shape = Shape(state.range(1));
    state.SetLabel(shape == Shape::DrawnRectangle ? "drawn rectangle" : "plain Rectangle");
    // A page kept by another benchmark holds gigabytes.
    pages<PuppetPage>().clear();
    for (auto _ : state) {
        const PuppetPage page(count, shape);
        if (!page.ready || page.captureSeconds < 0) {
            state.SkipWithError("the page's images did not come back in one batch");
            return;
        }
        state.SetIterationTime(page.buildSeconds + page.captureSeconds);
        state.counters["build_s"] = page.buildSeconds;
        state.counters["capture_s"] = page.captureSeconds;
        sceneBuildSeconds[{count, shape}].push_back(page.buildSeconds);
        sceneCaptureSeconds[{count, shape}].push_back(page.captureSeconds);
    }
}
BENCHMARK(BM_PuppetSceneCapture)->Apply([](benchmark::internal::Benchmark *benchmark) {
    for (const int count : captureSizes()) {
        benchmark->Args({count, int(Shape::DrawnRectangle)});
        benchmark->Args({count, int(Shape::QuickRectangle)});
    }
})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void printSceneCapture()
{
    for (const auto &[key, captures] : sceneCaptureSeconds) {
        const char *name = key.second == Shape::DrawnRectangle ? "drawn rectangles" : "plain Rectangles";
        std::printf("scene of %d %s: build %.2f s, capture of every image %.2f s (medians of %zu)\n", key.first,
                    name, BenchmarkSupport::medianOf(sceneBuildSeconds[key]), BenchmarkSupport::medianOf(captures),
                    captures.size());
    }
}

enum class Mode { Information, Render };

// Starting the process is not counted: only the build of the scene.
void BM_PuppetSceneBuild(benchmark::State &state)
{
    const Mode mode = Mode(state.range(0));
    const CreateScene scene = pageScene(int(state.range(1)), Shape::DrawnRectangle);
    for (auto _ : state) {
        QmlPuppetCommunication::Testing::PuppetHarness::Options options;
        options.program = qEnvironmentVariable("ORVEX_BENCHMARK_PUPPET_DIRECTORY",
                                               TestSupport::buildPath(QStringLiteral(ORVEX_PUPPET_DIRECTORY)))
                          + QStringLiteral("/orvexstage");
        options.mode = mode == Mode::Render ? QStringLiteral("rendermode") : QStringLiteral("editormode");
        options.commandCapacity = std::size_t(64) << 20;
        options.answerCapacity = std::size_t(64) << 20;
        options.sendTimeout = std::chrono::minutes(10);
        QmlPuppetCommunication::Testing::PuppetHarness harness(options);
        if (!harness.start()) {
            state.SkipWithError("orvexstage did not start");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        harness.send(scene, 1);
        const bool built = harness.waitFor(
            [&] {
                return std::ranges::any_of(harness.frames(), [&](const MessageFrame &frame) {
                    return mode == Mode::Render ? std::holds_alternative<ImageBatchStarted>(frame.message)
                                                : std::holds_alternative<InformationChanged>(frame.message);
                });
            },
            std::chrono::minutes(10));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!built) {
            state.SkipWithError("no answer after the build");
            return;
        }
    }
}
BENCHMARK(BM_PuppetSceneBuild)->Apply([](benchmark::internal::Benchmark *benchmark) {
    for (const int count : captureSizes()) {
        benchmark->Args({int(Mode::Information), count});
        benchmark->Args({int(Mode::Render), count});
    }
})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The floor: the same objects made from one compiled component and given
// the same values, with nothing recorded or watched.
void BM_PlainSceneBuild(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick.Shapes.DesignHelpers\nRectangleShape {}\n", QUrl());
        std::vector<std::unique_ptr<QObject>> objects;
        objects.reserve(std::size_t(count));
        QElapsedTimer clock;
        clock.start();
        for (int index = 0; index < count; ++index) {
            QObject *object = component.create();
            if (!object) {
                state.SkipWithError("RectangleShape could not be made");
                return;
            }
            object->setProperty("x", double(index % columns * side));
            object->setProperty("y", double(index / columns * side));
            object->setProperty("width", double(side));
            object->setProperty("height", double(side));
            object->setProperty("fillColor", QColor(QStringLiteral("#55FFFF")));
            object->setProperty("radius", 0);
            objects.emplace_back(object);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_PlainSceneBuild)->Apply([](benchmark::internal::Benchmark *benchmark) {
    for (const int count : captureSizes())
        benchmark->Arg(count);
})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Medians are printed at the end: the share of one core of the busier
// render process, and of both together.
std::vector<double> idleBusierShares;
std::vector<double> idleTotalShares;

void BM_PuppetIdleCpu(benchmark::State &state)
{
    PuppetPage &page = pageOf<PuppetPage>(int(state.range(0)));
    if (!page.ready) {
        state.SkipWithError("the page could not be built");
        return;
    }
    // The answers to the build or an earlier change settle first.
    idleFor(1000);
    for (auto _ : state) {
        const std::map<qint64, BenchmarkSupport::RenderProcess> before = puppetProcesses(page.puppetPids);
        QElapsedTimer clock;
        clock.start();
        idleFor(3000);
        const std::map<qint64, BenchmarkSupport::RenderProcess> after = puppetProcesses(page.puppetPids);
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        if (before.size() != 2 || after.size() != 2) {
            state.SkipWithError("two render processes were expected");
            return;
        }
        double busier = 0;
        double total = 0;
        for (const auto &[pid, process] : after) {
            const auto earlier = before.find(pid);
            const double share = earlier == before.end() ? 0.0 : (process.cpuSeconds - earlier->second.cpuSeconds) / wall;
            busier = std::max(busier, share);
            total += share;
        }
        state.SetIterationTime(wall);
        state.counters["busier_core_percent"] = 100 * busier;
        state.counters["both_core_percent"] = 100 * total;
        idleBusierShares.push_back(100 * busier);
        idleTotalShares.push_back(100 * total);
    }
}
BENCHMARK(BM_PuppetIdleCpu)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory of the page's render processes, the larger first, once
// the page is built and its answers have settled.
std::map<int, std::vector<double>> residentKiBByPage;

void BM_PuppetMemory(benchmark::State &state)
{
    const int count = int(state.range(0));
    PuppetPage &page = pageOf<PuppetPage>(count);
    if (!page.ready) {
        state.SkipWithError("the page could not be built");
        return;
    }
    idleFor(1000);
    for (auto _ : state) {
        std::vector<double> resident;
        for (const auto &entry : puppetProcesses(page.puppetPids))
            resident.push_back(entry.second.residentKiB);
        std::ranges::sort(resident, std::greater<>());
        if (resident.size() != 2) {
            state.SkipWithError("two render processes were expected");
            return;
        }
        state.SetIterationTime(1);
        state.counters["larger_MiB"] = resident[0] / 1024;
        state.counters["smaller_MiB"] = resident[1] / 1024;
        residentKiBByPage[count] = resident;
    }
}
BENCHMARK(BM_PuppetMemory)->Arg(500)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (!BenchmarkSupport::onOwnDisplay())
        return BenchmarkSupport::runOnOwnDisplay(argc, argv);

    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int count : changeSizes()) {
        const std::string size = std::to_string(count);
        reporter.printRatio("fill colour change to image through the puppets, " + size + " rectangles",
                            "BM_PuppetColourChange/" + size + "/real_time", "BM_PlainColourChange/" + size + "/real_time");
    }
    for (const int count : captureSizes()) {
        const std::string size = std::to_string(count);
        for (const auto &[mode, name] : {std::pair{Mode::Information, "information"}, std::pair{Mode::Render, "render"}})
            reporter.printRatio("scene build of the " + std::string(name) + " process, " + size + " rectangles",
                                "BM_PuppetSceneBuild/" + std::to_string(int(mode)) + "/" + size
                                    + "/iterations:1/manual_time",
                                "BM_PlainSceneBuild/" + size + "/iterations:1/manual_time");
    }
    if (residentKiBByPage.contains(500) && residentKiBByPage.contains(5000)) {
        const std::vector<double> &small = residentKiBByPage[500];
        const std::vector<double> &large = residentKiBByPage[5000];
        std::printf("render process memory, 5000 rectangles: %.0f MiB and %.0f MiB\n", large[0] / 1024,
                    large[1] / 1024);
        std::printf("render process memory per shape, from 500 to 5000 rectangles: %.1f KiB and %.1f KiB\n",
                    (large[0] - small[0]) / 4500, (large[1] - small[1]) / 4500);
    }
    printSceneCapture();
    if (!idleBusierShares.empty()) {
        std::printf("idle CPU of the busier render process, 5000 rectangles: %.2f%% of a core (median of %zu)\n",
                    BenchmarkSupport::medianOf(idleBusierShares), idleBusierShares.size());
        std::printf("idle CPU of both render processes, 5000 rectangles: %.2f%% of a core (median of %zu)\n",
                    BenchmarkSupport::medianOf(idleTotalShares), idleTotalShares.size());
    }
    // The puppets end while the application still exists.
    pages<PuppetPage>().clear();
    pages<PlainPage>().clear();
    return reporter.exitCode();
}
