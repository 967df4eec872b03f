// The components list after one rename among 5000 components: the
// incremental synchronisation beside a full rebuild of the same list, in one
// run. The ratio is printed at the end.

#include <components/componentsmodel.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <benchmarksupport/pageproject.h>
#include <benchmarksupport/ratioreporter.h>
#include <systemstorage/builtinids.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <format>
#include <memory>

namespace {

using namespace DesignerCore;

constexpr int componentCount = 5000;
constexpr int firstObject = 0x2000001;

class Project : public BenchmarkSupport::PageProject
{
public:
    Project()
        : PageProject(Page::Inactive)
    {
        // The lock is held until the constructor ends, over the whole hand-written transaction.
        // Without BEGIN and COMMIT each of the 15,000 inserts would be a transaction of its own.
        Sqlite::DatabaseLockGuard lock{database()};
        database().execute("BEGIN");
        for (int index = 0; index < componentCount; ++index) {
            const int id = firstObject + index;
            // Positions start at 1 and names at 0: index 2500 gets position 2501 and the name
            // 'Button 2500', which is the row that rename() changes.
            database().execute(std::format(
                "INSERT INTO nodes(id, parent_id, order_index, traits, display_name) VALUES({}, {}, {}, 3, 'Button {}')",
                id, pageParent(), index + 1, index));
            database().execute(std::format("INSERT INTO objects(id, type_id) VALUES({}, {})", id,
                                           BuiltinIds::Type::RectangleShape.internalId()));
            database().execute(std::format("INSERT INTO components(id) VALUES({})", id));
        }
        database().execute("COMMIT");
    }

    // Moves one component from the middle of the list to its end and back.
    void rename(int round)
    {
        Sqlite::DatabaseLockGuard lock{database()};
        // Even rounds write "Zeta" and odd rounds put the old name back, so successive rounds
        // counted from 0 change the row every time.
        database().execute(std::format("UPDATE nodes SET display_name = '{}' WHERE id = {}",
                                     round % 2 ? "Button 2500" : "Zeta", firstObject + 2500));
    }

};

void synchronizeAfterRename(benchmark::State &state)
{
    Project project;
    Components::ComponentsModel components{&project.model};
    // The list is filled before timing starts, so the loop measures what one rename costs and not
    // the first fill.
    components.rebuild();
    int round = 0;
    for (auto _ : state) {
        // The rename is timed here and in the baseline alike. Its cost stands on both sides of the
        // ratio and draws it towards 1.
        project.rename(round++);
        components.synchronize();
    }
}

void rebuildAfterRename(benchmark::State &state)
{
    Project project;
    Components::ComponentsModel components{&project.model};
    components.rebuild();
    int round = 0;
    for (auto _ : state) {
        project.rename(round++);
        // The only step that differs from synchronizeAfterRename.
        components.rebuild();
    }
}

} // namespace

BENCHMARK(synchronizeAfterRename)->Unit(benchmark::kMillisecond);
BENCHMARK(rebuildAfterRename)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    Sqlite::LibraryInitializer::initialize();
    // Qt has already taken its own arguments out of argv and this call takes out the benchmark
    // flags; whatever is left is an error.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // With either benchmark filtered out there is no ratio: nothing is printed and the exit code
    // stays 0, unlike with printRatio() and exitCode().
    if (const auto ratio = reporter.ratio("synchronizeAfterRename", "rebuildAfterRename"))
        std::printf("one rename among 5000 components, synchronize / rebuild: %.3f\n", *ratio);
    return 0;
}
