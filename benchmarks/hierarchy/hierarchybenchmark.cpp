// The hierarchy observer's pass at the end of a transaction on a page of
// 5000 layers, after selecting 100 of them (and 2000, as a paste of many
// layers selects them) and after moving 100 (and all 5000 into a frame and
// back, as an agent's call may), beside the same selection and move writes without the
// hierarchy listening. The ratios are printed at the end.

#include <hierarchy/hierarchymanager.h>
#include <hierarchy/hierarchywidget.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <benchmarksupport/pageproject.h>
#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <systemstorage/builtinids.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <format>
#include <memory>
#include <vector>
#include <testsupport/treepaths.h>

namespace {

using namespace DesignerCore;

constexpr int layerCount = 5000;
constexpr int firstObject = 0x2000001;
constexpr int changed = 100;
constexpr int frame = firstObject + layerCount;

class Project : public BenchmarkSupport::PageProject
{
public:
    Project()
        : PageProject(Page::Active)
    {
        Sqlite::DatabaseLockGuard lock{database()};
        database().execute("BEGIN");
        for (int index = 0; index < layerCount; ++index) {
            const int id = firstObject + index;
            database().execute(
                std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, {}, 4)", id,
                            pageParent(), index + 1));
            database().execute(std::format("INSERT INTO objects(id, type_id) VALUES({}, {})", id,
                                           BuiltinIds::Type::RectangleShape.internalId()));
        }
        // A frame that all of them move into.
        database().execute(std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, {}, 1)",
                                       frame, pageParent(), layerCount + 1));
        database().execute(std::format("INSERT INTO objects(id, type_id) VALUES({}, {})", frame,
                                       BuiltinIds::Type::RectangleShape.internalId()));
        database().execute("COMMIT");
    }

    void select(int round, int count)
    {
        std::vector<NodeId> ids;
        for (int index = 0; index < count; ++index)
            ids.push_back(NodeId{firstObject + (round % 2) * count + index});
        ProjectModelTransaction transaction{model, "Select nodes"};
        model.replaceSelection(NodeId{page.internalId()}, ids);
    }

    // A few to the end of the page, or all into the frame and back.
    void move(int round, int count)
    {
        const bool all = count == layerCount;
        const int first = all ? 0 : (round % 2) * count;
        std::vector<NodeId> ids;
        for (int index = 0; index < count; ++index)
            ids.push_back(NodeId{firstObject + first + index});
        ProjectModelTransaction transaction{model, "Move nodes"};
        model.moveNodesUnder(ids, NodeId{all && round % 2 == 0 ? frame : page.internalId()});
    }

};

template<typename Write>
void run(benchmark::State &state, bool listening, Write write)
{
    Project project;
    std::unique_ptr<Hierarchy::HierarchyManager> manager;
    if (listening) {
        // With the panel's views, which the observer's pass keeps in step.
        manager = std::make_unique<Hierarchy::HierarchyManager>(project.model);
        manager->createWidget()->resize(240, 800);
    }
    int round = 0;
    for (auto _ : state)
        write(project, round++);
}

void selectWithHierarchy(benchmark::State &state)
{
    const int count = int(state.range(0));
    run(state, true, [count](Project &project, int round) { project.select(round, count); });
}
void selectAlone(benchmark::State &state)
{
    const int count = int(state.range(0));
    run(state, false, [count](Project &project, int round) { project.select(round, count); });
}
void moveWithHierarchy(benchmark::State &state)
{
    const int count = int(state.range(0));
    run(state, true, [count](Project &project, int round) { project.move(round, count); });
}
void moveAlone(benchmark::State &state)
{
    const int count = int(state.range(0));
    run(state, false, [count](Project &project, int round) { project.move(round, count); });
}

} // namespace

BENCHMARK(selectWithHierarchy)->Arg(changed)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(selectAlone)->Arg(changed)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(moveWithHierarchy)->Arg(changed)->Arg(layerCount)->Unit(benchmark::kMillisecond);
BENCHMARK(moveAlone)->Arg(changed)->Arg(layerCount)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings themeSettings(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/design.theme")), QSettings::IniFormat);
    theme->readSettings(themeSettings);
    Utils::setMavrenTheme(theme);
    Sqlite::LibraryInitializer::initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const auto ratio = reporter.ratio("selectWithHierarchy/100", "selectAlone/100"))
        std::printf("select 100 of 5000 layers, with the hierarchy / alone: %.3f\n", *ratio);
    if (const auto ratio = reporter.ratio("selectWithHierarchy/2000", "selectAlone/2000"))
        std::printf("select 2000 of 5000 layers, with the hierarchy / alone: %.3f\n", *ratio);
    if (const auto ratio = reporter.ratio("moveWithHierarchy/100", "moveAlone/100"))
        std::printf("move 100 of 5000 layers, with the hierarchy / alone: %.3f\n", *ratio);
    if (const auto ratio = reporter.ratio("moveWithHierarchy/5000", "moveAlone/5000"))
        std::printf("move all 5000 layers into a frame and back, with the hierarchy / alone: %.3f\n", *ratio);
    return 0;
}
