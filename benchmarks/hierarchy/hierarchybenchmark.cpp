// The hierarchy observer's pass at the end of a transaction on a page of
// 5000 layers, after selecting 100 of them (and 2000, as a paste of many
// layers selects them) and after moving 100 (and all 5000 into a frame and
// back, as an agent's call may), beside the same selection and move writes
// without the hierarchy listening. On pages of 5000 and 50000 layers the same
// for selecting every layer (Ctrl+A), deleting them and the undo and redo of
// that delete. The ratios are printed at the end.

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
// Layer ids run on from here without gaps: index 0 is 0x2000001, index 99 is 0x2000064. The
// methods of Project work out ids from this instead of asking the database.
constexpr int firstObject = 0x2000001;
constexpr int changed = 100;
constexpr int frame = firstObject + layerCount;

// A page filled with rectangles by direct SQL, plus the selection, move and delete writes that the
// benchmarks time. Each write opens its own transaction, which the undo counts in deleteAll() rely
// on.
class Project : public BenchmarkSupport::PageProject
{
public:
    explicit Project(int layers = layerCount)
        : PageProject(Page::Active)
        , layers(layers)
    {
        Sqlite::DatabaseLockGuard lock{database()};
        // One transaction around all inserts; without it SQLite would commit each statement
        // separately, two for every layer.
        database().execute("BEGIN");
        for (int index = 0; index < layers; ++index) {
            const int id = firstObject + index;
            database().execute(
                std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, {}, 4)", id,
                            pageParent(), index + 1));
            // The second row for the same id gives the node its type, a rectangle.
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
        // Rounds alternate between two blocks that don't overlap. With count 100, round 0 selects
        // indexes 0 to 99, round 1 selects 100 to 199 and round 2 the first block again, so each
        // round replaces the whole selection. The page must hold 2 * count layers; the largest
        // count used, 2000, needs 4000 of 5000.
        std::vector<NodeId> ids;
        for (int index = 0; index < count; ++index)
            ids.push_back(NodeId{firstObject + (round % 2) * count + index});
        // The transaction lives until the closing brace, so its end, and with it the pass of a
        // listening hierarchy, falls inside the timed call.
        ProjectModelTransaction transaction{model, "Select nodes"};
        model.replaceSelection(NodeId{page.internalId()}, ids);
    }

    // A few to the end of the page, or all into the frame and back.
    void move(int round, int count)
    {
        const bool all = count == layerCount;
        // A partial move alternates between two blocks as select() does: count 100 takes indexes 0
        // to 99, then 100 to 199. A move of all layers starts at 0 in every round.
        const int first = all ? 0 : (round % 2) * count;
        std::vector<NodeId> ids;
        for (int index = 0; index < count; ++index)
            ids.push_back(NodeId{firstObject + first + index});
        ProjectModelTransaction transaction{model, "Move nodes"};
        // Only the move of all layers uses the frame: round 0 goes into it, round 1 back to the
        // page, so each round changes the parent. A partial move has the page as its target in
        // both rounds.
        model.moveNodesUnder(ids, NodeId{all && round % 2 == 0 ? frame : page.internalId()});
    }

    // Counts to the size given to the constructor, while move() compares with the constant
    // layerCount.
    std::vector<NodeId> all() const
    {
        std::vector<NodeId> ids;
        for (int index = 0; index < layers; ++index)
            ids.push_back(NodeId{firstObject + index});
        return ids;
    }

    void selectAll()
    {
        ProjectModelTransaction transaction{model, "Select all"};
        model.replaceSelection(NodeId{page.internalId()}, all());
    }

    void selectNone()
    {
        ProjectModelTransaction transaction{model, "Select none"};
        model.replaceSelection(NodeId{page.internalId()}, {});
    }

    // Removes by id and doesn't look at the selection; deleteAll() selects the layers beforehand
    // as a separate step.
    void removeAll()
    {
        ProjectModelTransaction transaction{model, "Delete all"};
        model.removeNodes(all());
    }

    int layers;

};

std::unique_ptr<Hierarchy::HierarchyManager> listen(Project &project, bool listening)
{
    // The empty pointer lets callers run the same code with and without the hierarchy. The manager
    // observes only as long as the caller keeps the returned pointer.
    if (!listening)
        return {};
    // With the panel's views, which the observer's pass keeps in step.
    auto manager = std::make_unique<Hierarchy::HierarchyManager>(project.model);
    manager->createWidget()->resize(240, 800);
    return manager;
}

// The benchmark library may call a benchmark several times to find its iteration count. Each call
// gets a fresh project here, so moves from an earlier call don't carry over.
template<typename Write>
void run(benchmark::State &state, bool listening, Write write)
{
    Project project;
    const auto manager = listen(project, listening);
    // Counts on over the iterations and so drives the alternation in select() and move(); with a
    // fixed round every iteration after the first would repeat the same write.
    int round = 0;
    for (auto _ : state)
        write(project, round++);
}

// Ctrl+A on a page of range(0) layers; the selection is emptied untimed.
void selectAll(benchmark::State &state, bool listening)
{
    Project project(int(state.range(0)));
    // Declared after the project, so the manager is destroyed first, while the model it observes
    // still exists.
    const auto manager = listen(project, listening);
    for (auto _ : state) {
        project.selectAll();
        state.PauseTiming();
        // Without this the next iteration would select layers that are already selected and
        // measure a write that changes nothing.
        project.selectNone();
        state.ResumeTiming();
    }
}

// Names the one step that is timed; deleteAll() does what must come before and after it with the
// timer stopped.
enum class Step { Delete, Undo, Redo };

// The delete of every selected layer, or its undo or redo; the rest untimed.
void deleteAll(benchmark::State &state, bool listening, Step step)
{
    Project project(int(state.range(0)));
    const auto manager = listen(project, listening);
    for (auto _ : state) {
        state.PauseTiming();
        project.selectAll();
        // Undo and redo both need a finished delete, and redo also needs that delete undone again.
        // Before the timed step, the applied steps are therefore selection for Delete, selection
        // and delete for Undo, and selection with the delete waiting to be redone for Redo.
        if (step != Step::Delete)
            project.removeAll();
        if (step == Step::Redo)
            project.model.undo();
        state.ResumeTiming();
        switch (step) {
        case Step::Delete:
            project.removeAll();
            break;
        case Step::Undo:
            project.model.undo();
            break;
        case Step::Redo:
            project.model.redo();
            break;
        }
        state.PauseTiming();
        // Takes the iteration back to its start. After a timed delete or redo, both the delete and
        // the selection are applied, so two undos follow. After a timed undo only the selection is
        // left, and one is enough.
        if (step != Step::Undo)
            project.model.undo();
        project.model.undo();
        // The loop expects a running timer when an iteration ends, also after the last one, where
        // it stops the timer itself.
        state.ResumeTiming();
    }
}

void selectWithHierarchy(benchmark::State &state)
{
    const int count = int(state.range(0));
    // Differs from its Alone counterpart only in the flag, so the ratio of the two shows what the
    // listening hierarchy adds.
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

// The functions from here on fix the flag and the step, so that each case has the plain signature
// that the table in main() stores.
void selectAllWithHierarchy(benchmark::State &state)
{
    selectAll(state, true);
}
void selectAllAlone(benchmark::State &state)
{
    selectAll(state, false);
}
void deleteAllWithHierarchy(benchmark::State &state)
{
    deleteAll(state, true, Step::Delete);
}
void deleteAllAlone(benchmark::State &state)
{
    deleteAll(state, false, Step::Delete);
}
void undoDeleteAllWithHierarchy(benchmark::State &state)
{
    deleteAll(state, true, Step::Undo);
}
void undoDeleteAllAlone(benchmark::State &state)
{
    deleteAll(state, false, Step::Undo);
}
void redoDeleteAllWithHierarchy(benchmark::State &state)
{
    deleteAll(state, true, Step::Redo);
}
void redoDeleteAllAlone(benchmark::State &state)
{
    deleteAll(state, false, Step::Redo);
}

// The short run of CI keeps the pages small.
std::vector<int> largeSizes()
{
    // Only the presence of the variable counts, not its value: set to 0 it still picks the small
    // pages. main() calls this once to register the cases and once to look up their results, so
    // both calls must give the same sizes.
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT") ? std::vector<int>{500, 2000}
                                                              : std::vector<int>{5000, 50000};
}
// Beginnings of the names in the table of main(). Each needs an entry ending in WithHierarchy and
// one ending in Alone there, or its ratio isn't printed.
constexpr const char *largeCases[] = {"selectAll", "deleteAll", "undoDeleteAll", "redoDeleteAll"};

} // namespace

// The argument is the number of layers selected; the page itself has 5000 in both cases.
BENCHMARK(selectWithHierarchy)->Arg(changed)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(selectAlone)->Arg(changed)->Arg(2000)->Unit(benchmark::kMillisecond);
// layerCount as the argument is what makes move() take its branch for all layers.
BENCHMARK(moveWithHierarchy)->Arg(changed)->Arg(layerCount)->Unit(benchmark::kMillisecond);
BENCHMARK(moveAlone)->Arg(changed)->Arg(layerCount)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The hierarchy's widget needs a QApplication; a QGuiApplication doesn't support widgets.
    QApplication application(argc, argv);
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings themeSettings(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/design.theme")), QSettings::IniFormat);
    theme->readSettings(themeSettings);
    // The theme is in place before listen() builds the first widget, which happens only once the
    // benchmarks run.
    Utils::setMavrenTheme(theme);
    Sqlite::LibraryInitializer::initialize();
    const std::pair<const char *, void (*)(benchmark::State &)> large[] = {
        {"selectAllWithHierarchy", &selectAllWithHierarchy}, {"selectAllAlone", &selectAllAlone},
        {"deleteAllWithHierarchy", &deleteAllWithHierarchy}, {"deleteAllAlone", &deleteAllAlone},
        {"undoDeleteAllWithHierarchy", &undoDeleteAllWithHierarchy}, {"undoDeleteAllAlone", &undoDeleteAllAlone},
        {"redoDeleteAllWithHierarchy", &redoDeleteAllWithHierarchy}, {"redoDeleteAllAlone", &redoDeleteAllAlone},
    };
    for (int size : largeSizes()) {
        // The iteration count is fixed at 3, as each iteration also does a lot of untimed work on
        // the whole page. A fixed count becomes part of the reported name, which the lookup at the
        // end has to repeat.
        for (auto [name, function] : large)
            benchmark::RegisterBenchmark(name, function)->Arg(size)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // These cases have no fixed iteration count, so their names end with the argument.
    if (const auto ratio = reporter.ratio("selectWithHierarchy/100", "selectAlone/100"))
        std::printf("select 100 of 5000 layers, with the hierarchy / alone: %.3f\n", *ratio);
    if (const auto ratio = reporter.ratio("selectWithHierarchy/2000", "selectAlone/2000"))
        std::printf("select 2000 of 5000 layers, with the hierarchy / alone: %.3f\n", *ratio);
    if (const auto ratio = reporter.ratio("moveWithHierarchy/100", "moveAlone/100"))
        std::printf("move 100 of 5000 layers, with the hierarchy / alone: %.3f\n", *ratio);
    if (const auto ratio = reporter.ratio("moveWithHierarchy/5000", "moveAlone/5000"))
        std::printf("move all 5000 layers into a frame and back, with the hierarchy / alone: %.3f\n", *ratio);
    for (int size : largeSizes()) {
        for (const char *name : largeCases) {
            // Builds, for example, "deleteAllWithHierarchy/5000/iterations:3" and
            // "deleteAllAlone/5000/iterations:3". A name that differs in any part finds no result,
            // and the line is left out without a message.
            if (const auto ratio = reporter.ratio(std::format("{}WithHierarchy/{}/iterations:3", name, size),
                                                  std::format("{}Alone/{}/iterations:3", name, size)))
                std::printf("%s of %d layers, with the hierarchy / alone: %.3f\n", name, size, *ratio);
        }
    }
    return 0;
}
