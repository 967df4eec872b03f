// Exporting a 5,000-object project as QML beside reading the same nodes and
// properties from the storage alone: what naming, formatting and writing
// the files add to the reads.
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

namespace {

using namespace DesignerCore;

constexpr int Frames = 50;
constexpr int ObjectsPerFrame = 99;
constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;

struct SqliteReady
{
    SqliteReady() { Sqlite::LibraryInitializer::initialize(); }
};

// 50 frames of 99 rectangles each, every object with four numbers.
struct Project : SqliteReady
{
    Project()
    {
        current = &resources.storage();
        model.attachProject(resources.storage(), resources.cacheStorage());
        ProjectModelTransaction transaction{model, "Bench"};
        page = model.createPage({.anchor = {}, .beforeSibling = false, .pageName = {}, .displayName = "Home"});
        ProjectStorageInterface &storage = *model.projectStorage();
        const auto declaration = [&](TypeId type, std::string_view name) {
            return storage.propertyDeclarationId(type, name);
        };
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

    QTemporaryDir dir;
    ProjectModelObservers observers;
    ProjectResources resources{dir.filePath("Bench.orvex").toStdString(), &observers, nullptr, ProjectActivationContext{}};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, nullptr, nullptr};
    PageId page;
};

Project &project()
{
    static Project instance;
    return instance;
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
        benchmark::DoNotOptimize(values);
    }
}

BENCHMARK(BM_ExportProject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadNodesAndProperties)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    benchmark::Shutdown();
    return reporter.exitCode();
}
