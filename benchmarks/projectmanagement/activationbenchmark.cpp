// Activating a project of 5000 objects (resources, storage set-up, attaching
// to the model, undo state) and deactivating it again, beside opening and
// closing its two databases alone. The ratio is printed at the end.

#include <projectmanagement/projectactivator.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachepath.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitewritestatement.h>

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

// Fixed ids for rows written by plain SQL. The objects run from 0x2000001 to 0x2001388, so none of
// them meets the page's 0x200001 in the nodes table they share.
constexpr int page = 0x200001;
constexpr int firstObject = 0x2000001;
constexpr int objectCount = 5000;
constexpr int declaration = BuiltinIds::Property::Item::x;

// Joins two numbers into one 64-bit key, high in the upper 32 bits: packed(2, 3) is 2 * 4294967296
// + 3 = 8589934595. The parameters are long long so that the shift has room. low must lie between
// 0 and 2^32 - 1, as anything else would change the upper half.
constexpr long long packed(long long high, long long low)
{
    return (high << 32) | low;
}

// A closed project file of 5000 objects on one page, with its cache folder.
class ProjectFile
{
public:
    // The locals go in reverse order when the body ends: the statements first, then the resources
    // whose database they use, then the observers the resources point to. Keep that order of
    // declaration.
    ProjectFile()
    {
        Sqlite::LibraryInitializer::initialize();
        ProjectModelObservers observers;
        ProjectResources resources(path().string(), &observers, nullptr, ProjectActivationContext{cacheFolder()});
        auto &database = resources.projectDatabase();
        // One transaction holds all 15002 inserts, two for the page and three for each object.
        // Without it SQLite would commit every insert by itself.
        resources.storage().beginTransaction();
        Sqlite::WriteStatement<4> insertNode(
            "INSERT INTO nodes(id, parent_id, order_index, traits) VALUES(?1, ?2, ?3, ?4)", database);
        Sqlite::WriteStatement<2> insertObject("INSERT INTO objects(id, type_id) VALUES(?1, ?2)", database);
        Sqlite::WriteStatement<3> insertProperty(
            "INSERT INTO properties(id, node_id, property_declaration_id, kind, value) VALUES(?1, ?2, ?3, 2, 0.0)",
            database);
        database.execute(std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 1, 5)", page));
        database.execute(std::format("INSERT INTO pages(id) VALUES({})", page));
        for (int index = 0; index < objectCount; ++index) {
            const int object = firstObject + index;
            // The parent key carries the page in its upper half and zero below. Order indexes run
            // from 2 to 5001, following the page's own 1.
            insertNode.write(object, packed(page, 0), static_cast<double>(index + 2), 4);
            insertObject.write(object, BuiltinIds::Type::Component);
            insertProperty.write(packed(object, declaration), object, declaration);
        }
        resources.storage().commitTransaction("Create");
    }

    std::filesystem::path path() const { return directory.filePath("Project.orvex").toStdString(); }
    std::filesystem::path cacheFolder() const { return directory.filePath("cache").toStdString(); }

private:
    QTemporaryDir directory;
};

ProjectFile &projectFile()
{
    // Built on the first call, which comes from a benchmark before its timed loop, so filling the
    // file is never measured. Both benchmarks then work on this one file, and its folder lasts
    // until the program ends.
    static ProjectFile file;
    return file;
}

void activateAndDeactivate(benchmark::State &state)
{
    ProjectFile &file = projectFile();
    // The model and the activator are both given the address of this one pointer, so it must
    // outlive them and is declared first.
    ProjectStorageInterface *currentStorage = nullptr;
    ProjectModelObservers observers;
    SceneHandOver handOver{nullptr};
    ProjectModel model(&currentStorage, &observers, &handOver, nullptr);
    ProjectManagement::ProjectActivatorData data;
    data.cacheFolder = file.cacheFolder();
    data.publishedStorage = &currentStorage;
    data.projectModel = &model;
    data.modelObservers = &observers;
    // Declared after everything its data points to, so it is destroyed before the model, the
    // observers and the storage pointer.
    ProjectManagement::ProjectActivator activator(data);
    const auto entry = ProjectManagement::ProjectEntry::fromPath(file.path());

    for (auto _ : state) {
        activator.activate(entry);
        // Belongs to the measured time, and lets the next iteration activate from a deactivated
        // state again.
        activator.deactivate();
    }
}
BENCHMARK(activateAndDeactivate)->Unit(benchmark::kMillisecond);

void openDatabasesAlone(benchmark::State &state)
{
    ProjectFile &file = projectFile();
    Sqlite::DatabaseSettings projectSettings;
    projectSettings.path = Utils::InlinePathString(file.path().string());
    projectSettings.journalMode = Sqlite::JournalMode::Wal;
    projectSettings.lockingMode = Sqlite::LockingMode::Normal;
    Sqlite::DatabaseSettings cacheSettings;
    // Worked out once, before the loop, from the same cache folder and project path that the
    // activation uses.
    cacheSettings.path = Utils::InlinePathString(
        projectCacheDatabasePath(file.cacheFolder(), file.path().string(), true)->string());
    cacheSettings.journalMode = Sqlite::JournalMode::Memory;
    cacheSettings.lockingMode = Sqlite::LockingMode::Normal;
    cacheSettings.synchronous = Sqlite::Synchronous::Off;

    for (auto _ : state) {
        // Both connections are locals of the loop body, so each iteration also pays for closing
        // them, the cache first.
        Sqlite::SingleThreadedDatabase project(projectSettings);
        Sqlite::SingleThreadedDatabase cache(cacheSettings);
        benchmark::DoNotOptimize(project.isOpen() && cache.isOpen());
    }
}
BENCHMARK(openDatabasesAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The names must match the functions registered with BENCHMARK. If the reporter has no ratio
    // nothing is printed, and the exit code is still 0.
    if (const auto ratio = reporter.ratio("activateAndDeactivate", "openDatabasesAlone"))
        std::printf("activating a 5000-object project, activation / opening its two databases: %.3f\n", *ratio);
    return 0;
}
