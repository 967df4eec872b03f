// apply_changes creating 100 rectangles with five properties each, beside the
// same creations made straight through the project model in one
// transaction: what reading the change list and checking every change cost.
// And one call of 10,000 such creations (1,000 in the short CI run), whose
// goal is an absolute time: within 2 s. And one call of as many moves of
// layers, each in front of one and the same layer, beside as many moves to
// the end of their frame: the first halve one gap again and again, the
// second need no room made.
#include "toolbench.h"

#include <benchmarksupport/ratioreporter.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <mcpserver/commands.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <QCoreApplication>

#include <format>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace DesignerCore;

// BM_ApplyChanges and BM_ProjectModel both create this many rectangles. The ratio printed in main
// compares like with like only while they share it, and its label spells out the 100 as plain
// text.
constexpr int Count = 100;

using Project = ToolBench::ToolProject;

// Built on the first call, which comes from inside a running benchmark and so after main has its
// QCoreApplication. The creation benchmarks share this one project, and what BM_ProjectModel
// commits stays on its page from one iteration to the next.
Project &project()
{
    static Project instance;
    return instance;
}

std::string changeList(PageId page, int count = Count)
{
    std::string changes = R"({"changes":[)";
    for (int i = 0; i < count; ++i) {
        // The comma goes before every entry but the first, since JSON allows none after the last.
        // A count of 0 gives an empty array.
        if (i)
            changes += ',';
        // Doubled braces are how std::format writes a literal brace; the single pairs take the
        // four arguments in order. For i = 2 the entry is named R2 and lies at x 10, y 6.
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
    // The change list is built once, as an argument, before callTool runs, so putting the text
    // together is not part of the measured call.
    ToolBench::callTool(state, project().commands, "apply_changes", changeList(project().page));
}

// The baseline for BM_ApplyChanges. Type, parent, names and the five values repeat what changeList
// writes, so a change to one has to be made in the other or the ratio compares different work.
void BM_ProjectModel(benchmark::State &state)
{
    Project &bench = project();
    ProjectStorageInterface &storage = *bench.model.projectStorage();
    // The type and property ids are looked up once, ahead of the timed loop, so the baseline
    // carries no cost for resolving names.
    const TypeId type = storage.typeId(storage.moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape");
    const auto declaration = [&](std::string_view name) { return storage.propertyDeclarationId(type, name); };
    const PropertyDeclarationId x = declaration("x"), y = declaration("y"), width = declaration("width"),
                                height = declaration("height"), fill = declaration("fillColor");
    for (auto _ : state) {
        // Each iteration opens one transaction, creates all the rectangles in it and commits, so
        // the commit is timed too.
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

// Only the presence of the variable counts: set to 0 or to nothing, it still selects 1,000.
// MoveProject and main ask here as well, so list lengths and printed counts agree.
int largeCallCount()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT") ? 1000 : 10000;
}

void BM_LargeApplyChanges(benchmark::State &state)
{
    ToolBench::callTool(state, project().commands, "apply_changes", changeList(project().page, largeCallCount()));
}

// A frame of rectangles on a project of its own, and the ids of its layers.
struct MoveProject
{
    Project bench;
    int frame = 0;
    std::vector<int> layers;

    // The frame is made first, through the tool, because its id is the parent of every layer
    // created below.
    MoveProject()
    {
        const std::string created = Mcp::callTool(
            bench.commands,
            "apply_changes",
            std::format(R"({{"changes":[{{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape",)"
                        R"("displayName":"Frame","parentId":{},"kind":"frame"}}]}})",
                        bench.page.internalId()));
        // The searched text is 11 characters long, so the substring starts at the first id. stoi
        // stops at the first character that is no digit: from "created":[42] it reads 42.
        frame = std::stoi(created.substr(created.find("\"created\":[") + 11));
        ProjectStorageInterface &storage = *bench.model.projectStorage();
        const TypeId type = storage.typeId(storage.moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape");
        ProjectModelTransaction transaction{bench.model, "Layers"};
        // Runs one past the count on purpose: 10,001 layers, or 1,001 in the short run. The extra
        // one, layers[0], is the target the others move in front of, which leaves exactly
        // largeCallCount() layers to move.
        for (int i = 0; i <= largeCallCount(); ++i) {
            ObjectCreationRequest request;
            request.typeId = type;
            request.placement = Placement::under(NodeId{frame});
            request.displayName = Utils::ShortString(std::format("L{}", i));
            layers.push_back(bench.model.createObjects(request).internalId());
        }
    }
};

// Both move benchmarks work on this one instance. Each fetches it before calling the tool, so
// creating the layers is not timed.
MoveProject &moveProject()
{
    static MoveProject instance;
    return instance;
}

// Every layer but the first, seven apart in turn, so the moved layers come
// from all over the frame.
std::string moveList(const MoveProject &project, std::string_view op, std::string_view target, int targetId)
{
    const int count = int(project.layers.size()) - 1;
    std::string changes = R"({"changes":[)";
    for (int i = 0; i < count; ++i) {
        // Since 7 shares no factor with 1,000 or 10,000, the index reaches each layer after the
        // first exactly once. With 1,000, i = 0, 1, 2 pick layers 1, 8 and 15, and i = 143 wraps
        // round to layer 2.
        changes += std::format(R"({}{{"op":"{}","nodeId":{},"{}":{}}})",
                               i ? "," : "",
                               op,
                               project.layers[1 + (i * 7) % count],
                               target,
                               targetId);
    }
    return changes + "]}";
}

void BM_MovesInFrontOfOneLayer(benchmark::State &state)
{
    MoveProject &project = moveProject();
    ToolBench::callTool(state, project.bench.commands, "apply_changes",
                        moveList(project, "move_node_before", "beforeSibling", project.layers.front()));
}

// The frame is already the parent of every layer, so these moves change the order alone, as those
// of BM_MovesInFrontOfOneLayer do.
void BM_MovesToTheEndOfTheFrame(benchmark::State &state)
{
    MoveProject &project = moveProject();
    ToolBench::callTool(state, project.bench.commands, "apply_changes",
                        moveList(project, "reparent_node", "newParentId", project.frame));
}

BENCHMARK(BM_ApplyChanges)->Unit(benchmark::kMillisecond)->UseRealTime();
// Iterations(3) and UseRealTime() become part of the reported name, as in
// BM_LargeApplyChanges/iterations:3/real_time. main looks results up by these names, so a change
// here must be repeated there.
BENCHMARK(BM_LargeApplyChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProjectModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovesInFrontOfOneLayer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MovesToTheEndOfTheFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; whatever is left over is reported and ends the
    // program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto ratio = reporter.ratio("BM_ApplyChanges/real_time", "BM_ProjectModel/real_time");
    std::cout << "\nRatio (100 rectangles with five properties, apply_changes / project model): ";
    // Without this ratio the program ends with 1 and prints none of the figures below. A ratio
    // above its goal is only printed and leaves the exit code at 0.
    if (!ratio) {
        std::cout << "not measured\n";
        return 1;
    }
    std::cout << *ratio << "x (goal: within 1.5x)\n";
    // The median is in seconds, so 1.5 prints as 1500 ms.
    if (const auto median = reporter.median("BM_LargeApplyChanges/iterations:3/real_time"))
        std::cout << "One call of " << largeCallCount() << " creations: " << *median * 1000 << " ms (goal: within 2 s for 10,000)\n";
    if (const auto moves = reporter.ratio("BM_MovesInFrontOfOneLayer/iterations:3/real_time",
                                          "BM_MovesToTheEndOfTheFrame/iterations:3/real_time"))
        std::cout << "Ratio (" << largeCallCount() << " moves in front of one layer / to the end of the frame): " << *moves
                  << "x\n";
    benchmark::Shutdown();
    return 0;
}
