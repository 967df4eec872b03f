// The inspector back end's rebuild for selections of 1, 100 and 1000
// objects of mixed types, beside reading the same traits and types straight
// from SQLite; and one write of x to 1000 selected objects, beside the same
// writes straight through SQLite. The ratios are printed at the end.

#include <propertyinspector/propertyinspectorbackend.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitewritestatement.h>

#include <benchmarksupport/pageproject.h>
#include <benchmarksupport/ratioreporter.h>
#include <systemstorage/builtinids.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <format>
#include <memory>
#include <vector>

namespace {

using namespace DesignerCore;

// Upper limit for every selection size below, since only this many objects are written.
constexpr int objectCount = 1000;
constexpr int firstObject = 0x2000001;
constexpr int xDeclaration = BuiltinIds::Property::Item::x;
// Rectangle, ellipse, text and image shapes, in turn.
constexpr int types[] = {BuiltinIds::Type::RectangleShape, BuiltinIds::Type::EllipseShape, BuiltinIds::Type::Text, BuiltinIds::Type::Image};

// The page project filled with objectCount objects on its page. Each benchmark run makes its own,
// so writes of one run do not reach the next.
class Project : public BenchmarkSupport::PageProject
{
public:
    Project()
        : PageProject(Page::Active)
    {
        // Held until the constructor ends, so it covers the whole transaction from BEGIN to
        // COMMIT.
        Sqlite::DatabaseLockGuard lock{database()};
        database().execute("BEGIN");
        for (int index = 0; index < objectCount; ++index) {
            const int id = firstObject + index;
            database().execute(std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, {}, 4)",
                                           id,
                                           pageParent(),
                                           index + 1));
            // The type follows the index modulo 4: index 5 gives types[1], an ellipse. The 1000
            // objects thus split into 250 of each type.
            database().execute(std::format("INSERT INTO objects(id, type_id) VALUES({}, {})", id, types[index % 4]));
        }
        database().execute("COMMIT");
    }

    // Returns the first count objects in the order they were written. One id is a rectangle alone,
    // while 100 ids hold 25 of each type. A count above objectCount would name objects that have
    // no row.
    std::vector<NodeId> ids(int count) const
    {
        std::vector<NodeId> nodes;
        for (int index = 0; index < count; ++index)
            nodes.push_back(NodeId{firstObject + index});
        return nodes;
    }

};

void rebuild(benchmark::State &state)
{
    Project project;
    // Keeps a pointer to the project's model, so it is declared after the project and destroyed
    // before it.
    PropertyInspector::PropertyInspectorBackend backend{&project.model};
    const std::vector<NodeId> ids = project.ids(int(state.range(0)));
    for (auto _ : state) {
        backend.rebuild(ids);
        benchmark::DoNotOptimize(backend.selectionUrl());
    }
}

void readAlone(benchmark::State &state)
{
    Project project;
    const std::vector<NodeId> ids = project.ids(int(state.range(0)));
    // Taken once for the whole run, outside the loop, so the figures hold the reads without any
    // locking. The statement below is likewise prepared only once.
    Sqlite::DatabaseLockGuard lock{project.database()};
    Sqlite::ReadStatement<2, 1> read(
        "SELECT traits, type_id FROM nodes JOIN objects USING(id) WHERE nodes.id=?1", project.database());
    for (auto _ : state) {
        long long sum = 0;
        for (NodeId id : ids) {
            // One lookup per object, with both columns added to the sum. Handing the sum to
            // DoNotOptimize keeps the compiler from dropping the work.
            read.readCallback([&](long long traits, long long type) { sum += traits + type; }, id.internalId());
        }
        benchmark::DoNotOptimize(sum);
    }
}

void writeAll(benchmark::State &state)
{
    Project project;
    PropertyInspector::PropertyInspectorBackend backend{&project.model};
    // Selects all 1000 objects before timing starts, so the loop measures the writes and not this
    // first rebuild.
    backend.rebuild(project.ids(objectCount));
    // Names x on the first object only; the call in the loop is what spreads the value over the
    // selection.
    const Ids::PropertyId x{NodeId{firstObject}, Ids::PropertyDeclarationId{xDeclaration}};
    // Rises by one before each write, giving 1, 2, 3 and so on, so no iteration repeats the value
    // of the one before.
    double value = 0;
    for (auto _ : state)
        backend.setPropertyValueToAllSelectedItems("Move", x, value += 1);
}

void writeAlone(benchmark::State &state)
{
    Project project;
    Sqlite::DatabaseLockGuard lock{project.database()};
    Sqlite::WriteStatement<3> write("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                                    "VALUES(?1, ?2, ?3, 2, ?3) ON CONFLICT(id) DO UPDATE SET value=excluded.value",
                                    project.database());
    double value = 0;
    for (auto _ : state) {
        value += 1;
        // Each iteration is one transaction around 1000 writes, and its commit is part of the
        // measured time.
        project.database().execute("BEGIN");
        for (int index = 0; index < objectCount; ++index) {
            // Must be long long: the object id is shifted up by 32 bits below, which a 32-bit int
            // cannot hold. The ids built from it are the same 1000 in every iteration.
            const long long object = firstObject + index;
            write.write((object << 32) | xDeclaration, object, value);
        }
        project.database().execute("COMMIT");
    }
}

} // namespace

// The argument reaches the function as state.range(0) and also becomes part of the benchmark's
// name, as in rebuild/100. main looks results up by these names, so a changed size has to be
// changed there too.
BENCHMARK(rebuild)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(readAlone)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(writeAll)->Unit(benchmark::kMillisecond);
BENCHMARK(writeAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Has to run before the first Project opens its database, which happens inside the benchmarks.
    Sqlite::LibraryInitializer::initialize();
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the arguments it knows; anything left over ends the program with 1
    // before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const char *count : {"1", "100", "1000"})
        reporter.printRatio(std::format("rebuild of {} objects / reading them from SQLite", count),
                            std::format("rebuild/{}", count),
                            std::format("readAlone/{}", count));
    // These two take no argument, so their names carry no size.
    reporter.printRatio("write x to 1000 selected objects / the same writes in SQLite", "writeAll", "writeAlone");
    return reporter.exitCode();
}
