// apply_changes creating 100 rectangles with five properties each, beside the
// same creations made straight through the project model in one
// transaction: what reading the change list and checking every change cost.
// And one call of 10,000 such creations (1,000 in the short CI run), whose
// goal is an absolute time: within 2 s.
#include "toolbench.h"

#include <benchmarksupport/ratioreporter.h>
#include <designercore/projectmodel/projectmodel.h>
#include <mcpserver/commands.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <QCoreApplication>

#include <format>
#include <iostream>
#include <memory>

namespace {

using namespace DesignerCore;

constexpr int Count = 100;

using Project = ToolBench::ToolProject;

Project &project()
{
    static Project instance;
    return instance;
}

std::string changeList(PageId page, int count = Count)
{
    std::string changes = R"({"changes":[)";
    for (int i = 0; i < count; ++i) {
        if (i)
            changes += ',';
        changes += std::format(
            R"({{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape","displayName":"R{}",)"
            R"("parentId":{},"properties":{{"x":{},"y":{},"width":40,"height":30,"fillColor":"#ff336699"}}}})",
            i,
            page.internalId(),
            i * 5,
            i * 3);
    }
    return changes + "]}";
}

void BM_ApplyChanges(benchmark::State &state)
{
    ToolBench::callTool(state, project().commands, "apply_changes", changeList(project().page));
}

void BM_ProjectModel(benchmark::State &state)
{
    Project &bench = project();
    ProjectStorageInterface &storage = *bench.model.projectStorage();
    const TypeId type = storage.typeId(storage.moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape");
    const auto declaration = [&](std::string_view name) { return storage.propertyDeclarationId(type, name); };
    const PropertyDeclarationId x = declaration("x"), y = declaration("y"), width = declaration("width"),
                                height = declaration("height"), fill = declaration("fillColor");
    for (auto _ : state) {
        bench.model.beginTransaction();
        for (int i = 0; i < Count; ++i) {
            ObjectCreationRequest request;
            request.typeId = type;
            request.placement = Placement::under(bench.page);
            request.displayName = Utils::ShortString(std::format("R{}", i));
            request.properties = {{x, double(i * 5), {}},
                                  {y, double(i * 3), {}},
                                  {width, 40.0, {}},
                                  {height, 30.0, {}},
                                  {fill, QColor::fromString("#ff336699"), {}}};
            benchmark::DoNotOptimize(bench.model.createObjects(request));
        }
        bench.model.commitTransaction(std::format("Apply {} changes", Count));
    }
}

int largeCallCount()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT") ? 1000 : 10000;
}

void BM_LargeApplyChanges(benchmark::State &state)
{
    ToolBench::callTool(state, project().commands, "apply_changes", changeList(project().page, largeCallCount()));
}

BENCHMARK(BM_ApplyChanges)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeApplyChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProjectModel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto ratio = reporter.ratio("BM_ApplyChanges/real_time", "BM_ProjectModel/real_time");
    std::cout << "\nRatio (100 rectangles with five properties, apply_changes / project model): ";
    if (!ratio) {
        std::cout << "not measured\n";
        return 1;
    }
    std::cout << *ratio << "x (goal: within 1.5x)\n";
    if (const auto median = reporter.median("BM_LargeApplyChanges/iterations:3/real_time"))
        std::cout << "One call of " << largeCallCount() << " creations: " << *median * 1000 << " ms (goal: within 2 s for 10,000)\n";
    benchmark::Shutdown();
    return 0;
}
