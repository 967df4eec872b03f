// Exporting a 5,000-object project as QML beside reading the same nodes and
// properties from the storage alone: what naming, formatting and writing
// the files add to the reads. A second pair does the same for pages of
// top-level rectangles that all carry the rectangle tool's name, at three
// sizes, so that naming many same-named layers shows how it grows.
#include <benchmarksupport/pageproject.h>
#include <benchmarksupport/ratioreporter.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <qmlexport/qmlexporter.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <format>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace {

using namespace DesignerCore;

// Builds projects in temporary storage and times their QML export beside loops that make
// comparable reads directly on the storage. One pair of benchmarks shares a nested project, the
// other shares one flat page per size. The projects are built on first use, outside the timed
// loops, and kept for later runs. The main function pairs the results by their full benchmark
// names, so the names, arguments and suffixes have to agree with the registrations.
constexpr int Frames = 50;
constexpr int ObjectsPerFrame = 99;
constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;

// A base class rather than a member or a line in the constructor, because bases are constructed
// before all members: the library is initialized before a member opens a database.
struct SqliteReady
{
    SqliteReady() { Sqlite::LibraryInitializer::initialize(); }
};

// 50 frames of 99 rectangles each, every object with four numbers.
struct Project : SqliteReady
{
    Project()
    {
        // The model was given the address of this pointer while it was still null, so it is set
        // before the project is attached and used.
        current = &resources.storage();
        model.attachProject(resources.storage(), resources.cacheStorage());
        ProjectModelTransaction transaction{model, "Bench"};
        page = model.createPage({.anchor = {}, .beforeSibling = false, .pageName = {}, .displayName = "Home"});
        ProjectStorageInterface &storage = *model.projectStorage();
        const auto declaration = [&](TypeId type, std::string_view name) {
            return storage.propertyDeclarationId(type, name);
        };
        // Makes 50 × (1 + 99) = 5,000 objects. The 4,950 rectangles are given 4 values each,
        // 19,800 in all. Each frame is created together with its children in a single request.
        for (int frame = 0; frame < Frames; ++frame) {
            ObjectCreationRequest request;
            request.typeId = itemType;
            request.kind = 1;
            request.placement = Placement::under(page);
            request.displayName = Utils::ShortString(std::format("Frame {}", frame));
            for (int i = 0; i < ObjectsPerFrame; ++i) {
                ChildCreationRequest child;
                child.typeId = rectangleType;
                child.displayName = Utils::ShortString(std::format("Box {}", i));
                child.properties = {{declaration(rectangleType, "x"), double(i * 5), {}},
                                    {declaration(rectangleType, "y"), double(i * 3), {}},
                                    {declaration(rectangleType, "width"), 40.0, {}},
                                    {declaration(rectangleType, "height"), 30.0, {}}};
                request.children.push_back(std::move(child));
            }
            model.createObjects(request);
        }
    }

    // Members are constructed in this order: the directory before the resources that open a file
    // in it, and the observers and the storage pointer before the model that takes their
    // addresses. Destruction runs the other way round, so the model goes first and the directory
    // last.
    QTemporaryDir dir;
    ProjectModelObservers observers;
    ProjectResources resources{dir.filePath("Bench.orvex").toStdString(), &observers, nullptr, ProjectActivationContext{}};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, nullptr, nullptr};
    PageId page;
};

// Built on the first call and shared by both project benchmarks, so they see the same nodes. They
// call it before their loops, which keeps the building out of the times.
Project &project()
{
    static Project instance;
    return instance;
}

// Only the presence of the variable counts: set to an empty value or to 0, it still asks for the
// short run.
bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

// One page of top-level rectangles as the rectangle tool draws them: each
// named "Rectangle", with its geometry, fill and radius.
struct SameNamedPage : SqliteReady
{
    explicit SameNamedPage(int count)
    {
        ProjectModelTransaction transaction{project.model, "Bench"};
        for (int i = 0; i < count; ++i) {
            ObjectCreationRequest request;
            request.typeId = BuiltinIds::Type::RectangleShape;
            request.placement = Placement::under(project.page);
            request.displayName = Utils::ShortString("Rectangle");
            // A grid of 200 columns with a step of 30, which leaves gaps of 10 between the squares
            // of 20. Index 450 lands in column 50 and row 2, at x 1500 and y 60.
            request.properties = {{BuiltinIds::Property::Item::x, double((i % 200) * 30)},
                                  {BuiltinIds::Property::Item::y, double((i / 200) * 30)},
                                  {BuiltinIds::Property::Item::width, 20.0},
                                  {BuiltinIds::Property::Item::height, 20.0},
                                  {BuiltinIds::Property::RectangleShape::fillColor, PropertyValue(QColor("#55FFFF"))},
                                  {BuiltinIds::Property::RectangleShape::radius, 0LL}};
            project.model.createObjects(request);
        }
    }

    // Initialized before the constructor's body uses it. Inside this struct the name hides the
    // function project().
    BenchmarkSupport::PageProject project{BenchmarkSupport::PageProject::Page::Inactive};
};

SameNamedPage &sameNamedPage(int count)
{
    static std::map<int, std::unique_ptr<SameNamedPage>> pages;
    // A new size gets a null entry, filled just below. If building throws, the entry stays null
    // and the next call tries again. The pages are held by pointer, so references handed out stay
    // valid when other sizes are added.
    std::unique_ptr<SameNamedPage> &page = pages[count];
    if (!page)
        page = std::make_unique<SameNamedPage>(count);
    return *page;
}

// Used both to register the benchmarks and to look up their results, so the two lists agree. The
// registration runs during static initialization, before main, so nothing here may rely on what
// main sets up.
std::vector<int> sameNamedSizes()
{
    return shortRun() ? std::vector<int>{500} : std::vector<int>{5000, 20000, 50000};
}

void BM_ExportSameNamedLayers(benchmark::State &state)
{
    SameNamedPage &bench = sameNamedPage(int(state.range(0)));
    for (auto _ : state) {
        // A fresh directory for each iteration, so no export meets the files of the one before.
        // Creating and removing it is part of the time, here and in the baseline.
        QTemporaryDir out;
        QmlExport::QmlExporter exporter(bench.project.model, out.path().toStdString(), "Bench");
        exporter.exportProject();
    }
}

// The same page's reads alone, in one read of the file as the export
// makes them, and one small file written per layer, as the export writes
// one per top-level layer.
void BM_ReadAndWriteSameNamedLayers(benchmark::State &state)
{
    SameNamedPage &bench = sameNamedPage(int(state.range(0)));
    const ProjectStorageInterface &storage = *bench.project.model.projectStorage();
    for (auto _ : state) {
        QTemporaryDir out;
        // Numbers the files from r1.qml in each iteration. The layers all have the same name,
        // which therefore cannot tell the files apart.
        int index = 0;
        storage.readTogether([&] {
            for (NodeId child : storage.childNodes(bench.project.page)) {
                benchmark::DoNotOptimize(storage.fetchNode(child));
                // The text is the layer's name and one line break per property, so the file stays
                // small and the formatting of values is left out.
                std::string text(storage.displayName(child).toStdString());
                for (PropertyId property : storage.propertyIdsOfNode(child)) {
                    benchmark::DoNotOptimize(storage.propertyName(property.declarationId()));
                    benchmark::DoNotOptimize(storage.fetchPropertyValue(property));
                    text += '\n';
                }
                QmlExport::writeFile(std::filesystem::path(out.path().toStdString()) / std::format("r{}.qml", ++index),
                                     text);
            }
        });
    }
}

void sameNamedArguments(benchmark::internal::Benchmark *benchmark)
{
    // Each size becomes state.range(0) and a part of the benchmark's name, such as "/5000".
    for (int size : sameNamedSizes())
        benchmark->Arg(size);
}

void BM_ExportProject(benchmark::State &state)
{
    Project &bench = project();
    for (auto _ : state) {
        QTemporaryDir out;
        QmlExport::QmlExporter exporter(bench.model, out.path().toStdString(), "Bench");
        exporter.exportProject();
    }
}

// The reads the export makes, without names, text or files.
void BM_ReadNodesAndProperties(benchmark::State &state)
{
    Project &bench = project();
    const ProjectStorageInterface &storage = *bench.model.projectStorage();
    for (auto _ : state) {
        std::size_t values = 0;
        // A std::function because the lambda calls itself and needs a name that it can capture. It
        // goes from the page to the frames and on to their boxes, and ends at nodes without
        // children. The page itself is only the starting point and is not fetched.
        std::function<void(NodeId)> read = [&](NodeId node) {
            for (NodeId child : storage.childNodes(node)) {
                benchmark::DoNotOptimize(storage.fetchNode(child));
                benchmark::DoNotOptimize(storage.displayName(child));
                benchmark::DoNotOptimize(storage.objectType(ObjectId{child.internalId()}));
                for (PropertyId property : storage.propertyIdsOfNode(child)) {
                    benchmark::DoNotOptimize(storage.propertyName(property.declarationId()));
                    benchmark::DoNotOptimize(storage.fetchPropertyValue(property));
                    ++values;
                }
                read(child);
            }
        };
        read(bench.page);
        // Keeps the count of the values, and with it the counting, from being optimized away.
        benchmark::DoNotOptimize(values);
    }
}

// Wall time is used because CPU time would leave out waiting for the disk. It also adds
// "/real_time" to the end of the name, after any argument, which the lookups in main have to
// include.
BENCHMARK(BM_ExportProject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadNodesAndProperties)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportSameNamedLayers)->Apply(sameNamedArguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndWriteSameNamedLayers)->Apply(sameNamedArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("export of 5,000 objects / reading them", "BM_ExportProject/real_time",
                        "BM_ReadNodesAndProperties/real_time");
    // Asks for the sizes that were registered, with names such as
    // "BM_ExportSameNamedLayers/5000/real_time".
    for (int size : sameNamedSizes()) {
        reporter.printRatio(std::format("export of {} same-named layers / reading and writing them", size),
                            std::format("BM_ExportSameNamedLayers/{}/real_time", size),
                            std::format("BM_ReadAndWriteSameNamedLayers/{}/real_time", size));
    }
    benchmark::Shutdown();
    return reporter.exitCode();
}
