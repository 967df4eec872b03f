// What one drawn shape costs the information server's heap, step by step,
// in this process: Qt's own objects alone (made as the server makes them,
// with the rectangle tool's values, under one item), then a whole scene of
// the same shapes through the server, split into the build, the
// information, the initial values and the first pass. The plain Rectangle
// is the baseline. 5,000 shapes (ORVEX_BENCHMARK_SHAPES sets another
// count); each figure is printed as the median of the runs
// (--benchmark_repetitions), in bytes per shape of malloc's bytes in use.
// Offscreen, without a graphics device, Qt picks its software renderer for
// the shapes it draws, so the baseline leaves out the curve geometry that a
// shape keeps on a device; the render processes' own figures are in
// bm_puppetresources.

#include <benchmarksupport/ratioreporter.h>
#include <instances/objectcreation.h>
#include <instances/quicknodeinstanceserver.h>
#include <systemstorage/puppetsystemstorage.h>
#include <systemstorage/systemstorage.h>

#include <benchmark/benchmark.h>

#include <QColor>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <private/qquickdesignersupport_p.h>

#include <cstdio>
#include <format>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

using namespace QmlPuppetCommunication;

namespace {

int shapeCount()
{
    bool given = false;
    const int count = qEnvironmentVariableIntValue("ORVEX_BENCHMARK_SHAPES", &given);
    if (given && count > 0)
        return count;
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT") ? 500 : 5000;
}

const int shapes = shapeCount();

enum class Shape { Tool = 0, Plain = 1 };

const char *shapeName(Shape shape)
{
    return shape == Shape::Tool ? "tool rectangle" : "plain Rectangle";
}

double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

struct Client final : NodeInstanceClientInterface
{
    void informationChanged(const InformationChanged &) override {}
    void valuesChanged(const ValuesChanged &) override {}
    void imageRendered(std::int32_t, const QImage &) override {}
    void imageBatchStarted() override {}
    void imageBatchFinished() override {}
    void imageBatchCancelled() override {}
    void puppetAlive() override {}
};

std::int32_t typeOf(Shape shape)
{
    return shape == Shape::Tool
               ? std::int32_t(SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape"))
               : std::int32_t(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"));
}

// The values the rectangle tool gives its shape, by name.
std::vector<std::pair<const char *, PropertyValue>> valuesOf(Shape shape, int index)
{
    std::vector<std::pair<const char *, PropertyValue>> values{{"x", double(index % 100 * 10)},
                                                               {"y", double(index / 100 * 10)},
                                                               {"width", 10.0},
                                                               {"height", 10.0}};
    if (shape == Shape::Tool) {
        values.emplace_back("fillColor", QColor(0x55, 0xff, 0xff));
        values.emplace_back("radius", std::int64_t{0});
    } else {
        values.emplace_back("color", QColor(Qt::red));
    }
    return values;
}

CreateScene sceneOf(Shape shape, int count)
{
    const std::int32_t type = typeOf(shape);
    CreateScene scene;
    for (int id = 1; id <= count; ++id) {
        scene.instances.push_back({id, type});
        for (auto &[name, value] : valuesOf(shape, id - 1))
            scene.values.push_back({makePropertyKey(id, QmlPuppetCommunication::SystemStorage::findProperty(type, name)), value});
    }
    return scene;
}

// The server's steps, each measured.
class MeasuredServer final : public ZizIdozivez::QuickInformationNodeInstanceServer
{
public:
    using QuickInformationNodeInstanceServer::QuickInformationNodeInstanceServer;

    std::map<std::string, double> build(const CreateScene &scene)
    {
        std::map<std::string, double> bytes;
        double before = heapInUse();
        auto step = [&](const char *name) {
            const double now = heapInUse();
            bytes[name] = (now - before) / shapes;
            before = now;
        };
        const InstanceList instances = createSceneCommon(scene);
        step("build");
        sendInformation(instances);
        step("information");
        sendInitialValues(instances, scene.values);
        step("initial_values");
        processPendingChanges();
        step("first_pass");
        return bytes;
    }
};

std::map<Shape, std::map<std::string, std::vector<double>>> figures;

void BM_InstanceHeapPerShape(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    state.SetLabel(shapeName(shape));
    const CreateScene scene = sceneOf(shape, shapes);
    for (auto _ : state) {
        Client client;
        MeasuredServer server(&client);
        server.createScene({});

        // Qt's objects alone, made in the scene's context and given the
        // same values, under one item of the window as the canvas holds
        // them, and polished as a pass polishes them.
        {
            const double before = heapInUse();
            auto holder = std::make_unique<QQuickItem>();
            holder->setParentItem(server.offscreenWindow()->contentItem());
            QQmlContext *context = server.sceneContext();
            for (int index = 0; index < shapes; ++index) {
                QObject *object = ZizIdozivez::createObjectForType(typeOf(shape), context);
                for (auto &[name, value] : valuesOf(shape, index))
                    QQmlProperty(object, QString::fromUtf8(name), context).write(toQVariant(value));
                object->setParent(holder.get());
                if (auto *item = qobject_cast<QQuickItem *>(object))
                    item->setParentItem(holder.get());
            }
            QQuickDesignerSupport::polishItems(server.offscreenWindow());
            const double perShape = (heapInUse() - before) / shapes;
            state.counters["qt_objects"] = perShape;
            figures[shape]["qt_objects"].push_back(perShape);
        }

        const double before = heapInUse();
        const std::map<std::string, double> steps = server.build(scene);
        const double total = (heapInUse() - before) / shapes;
        for (const auto &[name, bytes] : steps) {
            state.counters[name] = bytes;
            figures[shape][name].push_back(bytes);
        }
        state.counters["scene"] = total;
        figures[shape]["scene"].push_back(total);
        const double beyondQt = total - figures[shape]["qt_objects"].back();
        state.counters["beyond_qt"] = beyondQt;
        figures[shape]["beyond_qt"].push_back(beyondQt);
        server.synchronize({});
    }
}
BENCHMARK(BM_InstanceHeapPerShape)->Arg(int(Shape::Tool))->Arg(int(Shape::Plain))->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    bool complete = true;
    for (const Shape shape : {Shape::Tool, Shape::Plain}) {
        if (figures[shape].empty()) {
            std::printf("heap per shape, %s: missing\n", shapeName(shape));
            complete = false;
            continue;
        }
        for (const auto &[name, values] : figures[shape])
            std::printf("heap per shape, %d %ss, %s: %.0f bytes (median of %zu)\n", shapes, shapeName(shape),
                        name.c_str(), BenchmarkSupport::medianOf(values), values.size());
    }
    return complete ? 0 : 1;
}
