// The project history against the bare SQLite work of the same size, each
// pair in the same run: a single property edit, a slider drag of 1000
// merged writes, and undo and redo of the removal of a page of 5000 objects.
// The ratios are printed at the end.

#include <designercore/model/projectmodelobserver.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>

#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitewritestatement.h>

#include <benchmarksupport/ratioreporter.h>
#include <systemstorage/builtinids.h>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <format>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace DesignerCore;

constexpr int page = 0x200001;
constexpr int firstObject = 0x2000001;
constexpr int pageObjectCount = 5000;
constexpr int dragWrites = 1000;
// The one property that the edits write. Together with firstObject it gives the id of the row to
// update.
constexpr int declaration = BuiltinIds::Property::Item::x;

// Joins two 32-bit numbers into one row id: packed(2, 3) is 2 * 4294967296 + 3 = 8589934595. The
// low part must not be negative, since its sign bits would overwrite the high half.
constexpr long long packed(long long high, long long low)
{
    return (high << 32) | low;
}

// The expected code is a parameter because sqlite3_step() reports success as SQLITE_DONE or
// SQLITE_ROW and not as SQLITE_OK. Any other result ends the benchmark with an exception, so a
// failed write is not timed as a fast one.
void check(int resultCode, int expected = SQLITE_OK)
{
    if (resultCode != expected)
        throw std::runtime_error("SQLite failed");
}

// The report of a replay reaches someone, as in the program.
class Observer final : public ProjectModelObserver
{
public:
    void nodesCreated(std::span<const NodeId> nodes) override { benchmark::DoNotOptimize(nodes.size()); }
    void pageCreated(PageId page) override { benchmark::DoNotOptimize(page); }
    void nodesRemoved(const NodeRemoval &removal) override { benchmark::DoNotOptimize(removal.others.size()); }
};

// The counterpart of Observer for created objects: it uses the sizes, so the compiler can't
// discard the reads.
class Notifier final : public ProjectModelInstanceNotifier
{
public:
    void objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty> properties) override
    {
        benchmark::DoNotOptimize(objects.size() + properties.size());
    }
};

// A project file with a page and one object on it, or pageObjectCount of them.
class Project
{
public:
    // Every benchmark builds its own project in a fresh temporary directory, so none starts with
    // the history that another one left. The rows go in as one transaction and one commit.
    explicit Project(int objectCount = 1)
    {
        Sqlite::LibraryInitializer::initialize();
        resources = std::make_unique<ProjectResources>(directory.filePath("Project.orvex").toStdString(),
                                                       &observers,
                                                       &notifier,
                                                       ProjectActivationContext{});
        // Begun before the inserts are prepared and run, so that all rows end up in the single
        // "Create" commit below.
        storage().beginTransaction();
        Sqlite::WriteStatement<4> insertNode(
            "INSERT INTO nodes(id, parent_id, order_index, traits) VALUES(?1, ?2, ?3, ?4)", database());
        Sqlite::WriteStatement<2> insertObject("INSERT INTO objects(id, type_id) VALUES(?1, ?2)", database());
        Sqlite::WriteStatement<3> insertProperty(
            "INSERT INTO properties(id, node_id, property_declaration_id, kind, value) VALUES(?1, ?2, ?3, 2, 0.0)",
            database());
        database().execute(std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 1, 5)", page));
        database().execute(std::format("INSERT INTO pages(id) VALUES({})", page));
        for (int index = 0; index < objectCount; ++index) {
            const int object = firstObject + index;
            // The parent is the page's id in the upper half with zero below. The page has position
            // 1, so the objects take 2, 3 and so on: index 0 is at 2.0.
            insertNode.write(object, packed(page, 0), static_cast<double>(index + 2), 4);
            insertObject.write(object, BuiltinIds::Type::Component);
            // The row id is computed from object and declaration, so the write classes below can
            // address the row without looking it up. Its value starts at 0.0.
            insertProperty.write(packed(object, declaration), object, declaration);
        }
        // The code below counts on this being history entry 1: storedChangeSet() reads entry 2,
        // and propertyEditWithHistoryRows() adds its rows from id 2 on.
        storage().commitTransaction("Create");
    }

    ProjectStorage &storage() { return resources->storage(); }
    Sqlite::SingleThreadedDatabase &database() { return resources->projectDatabase(); }
    // The raw benchmarks run on the layer's own connection, so the file and the connection's
    // settings are the same on both sides of a ratio.
    sqlite3 *handle() { return database().sqliteDatabaseHandle(); }

private:
    // The order of the members matters. They are destroyed from the last to the first: the
    // resources go while the observers and the notifier they were given still exist, and the
    // directory is deleted after that.
    QTemporaryDir directory;
    Observer observer;
    ProjectModelObservers observers{&observer};
    Notifier notifier;
    std::unique_ptr<ProjectResources> resources;
};

// The update of one property value, through the layer.
class PropertyWrite
{
public:
    explicit PropertyWrite(Project &project)
    {
        // The lock covers the preparing of the statement and ends with the constructor. Creating
        // the statement through a pointer lets that happen here in the body, after the lock is
        // taken.
        Sqlite::DatabaseLockGuard lock{project.database()};
        m_update = std::make_unique<Sqlite::WriteStatement<2>>("UPDATE properties SET value=?2 WHERE id=?1",
                                                               project.database());
    }

    // Needs a transaction that the caller has begun and will commit. It writes the first object's
    // property, however many objects the project has.
    void operator()(double value) const { m_update->write(packed(firstObject, declaration), value); }

private:
    std::unique_ptr<Sqlite::WriteStatement<2>> m_update;
};

// The same update through the SQLite API alone.
class RawPropertyWrite
{
public:
    explicit RawPropertyWrite(sqlite3 *handle)
    {
        // Prepared once, so the timed loops bind and step but don't parse SQL.
        check(sqlite3_prepare_v2(handle, "UPDATE properties SET value=?2 WHERE id=?1", -1, &m_update, nullptr));
    }
    // A statement must be finalized before its connection closes. The users declare the project
    // first and this object after it, so this destructor runs first.
    ~RawPropertyWrite() { sqlite3_finalize(m_update); }

    void operator()(double value) const
    {
        sqlite3_bind_int64(m_update, 1, packed(firstObject, declaration));
        sqlite3_bind_double(m_update, 2, value);
        // An UPDATE yields no rows and is finished after one step. The reset that follows is
        // needed before the next call, since SQLite refuses to bind to a statement that has been
        // stepped and not reset.
        check(sqlite3_step(m_update), SQLITE_DONE);
        sqlite3_reset(m_update);
    }

private:
    sqlite3_stmt *m_update = nullptr;
};

void commitPropertyEdit(benchmark::State &state)
{
    Project project;
    PropertyWrite write(project);
    double value = 0;
    for (auto _ : state) {
        project.storage().beginTransaction();
        // The value grows with each round, 1, 2, 3, and the stored one was 0.0, so every edit
        // really changes the row and leaves something to record.
        write(++value);
        project.storage().commitTransaction("Set property x");
    }
}

void rawPropertyEdit(benchmark::State &state)
{
    Project project;
    RawPropertyWrite write(project.handle());
    double value = 0;
    for (auto _ : state) {
        // The floor of the comparison: it goes past the storage, so no history row is written.
        // IMMEDIATE takes the write lock at the start and not at the first write.
        check(sqlite3_exec(project.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        write(++value);
        check(sqlite3_exec(project.handle(), "COMMIT", nullptr, nullptr, nullptr));
    }
}

// Writes in one transaction begun and committed through the SQLite API alone.
struct ThroughSqlite
{
    Project &project;

    // Takes the writes as a callable so that one benchmark body can run with either kind of
    // transaction.
    template<typename Writes>
    void operator()(const Writes &writes) const
    {
        check(sqlite3_exec(project.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        writes();
        check(sqlite3_exec(project.handle(), "COMMIT", nullptr, nullptr, nullptr));
    }
};

// The same through the database layer, which looks at the file and its log
// before each (another program may have moved, replaced, cut short or
// deleted them).
struct ThroughDatabaseLayer
{
    Project &project;

    template<typename Writes>
    void operator()(const Writes &writes) const
    {
        Sqlite::SingleThreadedDatabase &database = project.database();
        // The lock encloses the whole transaction: taken before the begin, given back after the
        // commit.
        database.lock();
        database.immediateBegin();
        writes();
        database.commit();
        database.unlock();
    }
};

// The rows a committed edit must write: the update, a history row and the
// cursor, in a transaction `transact` begins and commits. No change
// tracking.
constexpr int placeholderChangeSetSize = 40;

// One body serves both benchmarks, so they differ in nothing but how `transact` begins and
// commits. It must call the given writes once, between the two.
template<typename Transact>
void propertyEditWithHistoryRows(benchmark::State &state, Project &project, Transact transact)
{
    RawPropertyWrite write(project.handle());
    sqlite3_stmt *insertHistory = nullptr;
    sqlite3_stmt *updateCursor = nullptr;
    check(sqlite3_prepare_v2(project.handle(),
                             "INSERT INTO history(id, changeset, description, created_at) VALUES(?1, ?2, ?3, ?4)",
                             -1,
                             &insertHistory,
                             nullptr));
    check(sqlite3_prepare_v2(project.handle(),
                             "UPDATE annotations SET value=?2 WHERE scope_kind=0 AND scope_id=0 AND key_id=?1",
                             -1,
                             &updateCursor,
                             nullptr));
    // Only the size counts here: the bytes are stored and never applied as a change-set.
    const std::vector<char> changeSet(placeholderChangeSetSize, 'x');
    double value = 0;
    // Incremented before use, so the first row gets id 2, after the entry that "Create" left.
    long long id = 1;
    for (auto _ : state) {
        transact([&] {
            write(++value);
            sqlite3_bind_int64(insertHistory, 1, ++id);
            // SQLITE_STATIC tells SQLite to read the buffer in place and make no copy. That holds
            // because the vector outlives every step and is not changed in between.
            sqlite3_bind_blob(insertHistory, 2, changeSet.data(), static_cast<int>(changeSet.size()), SQLITE_STATIC);
            sqlite3_bind_text(insertHistory, 3, "Set property x", -1, SQLITE_STATIC);
            // The id also fills the time column, so no clock is read inside the timed part.
            sqlite3_bind_int64(insertHistory, 4, id);
            check(sqlite3_step(insertHistory), SQLITE_DONE);
            sqlite3_reset(insertHistory);
            // The cursor moves to the row just inserted, in the same transaction, so the two can't
            // come apart.
            sqlite3_bind_int64(updateCursor, 1, packed(2, 3)); // historyCursorKey
            sqlite3_bind_int64(updateCursor, 2, id);
            check(sqlite3_step(updateCursor), SQLITE_DONE);
            sqlite3_reset(updateCursor);
        });
    }
    // Done here, while the caller's project still keeps the connection open.
    sqlite3_finalize(insertHistory);
    sqlite3_finalize(updateCursor);
}

// Through the SQLite API alone: what is left of the ratio above this one is
// the cost of recording the change.
void rawPropertyEditWithHistoryRows(benchmark::State &state)
{
    Project project;
    propertyEditWithHistoryRows(state, project, ThroughSqlite{project});
}

// Through the database layer: what is left above this one is the recording
// of the change alone.
void layerPropertyEditWithHistoryRows(benchmark::State &state)
{
    Project project;
    propertyEditWithHistoryRows(state, project, ThroughDatabaseLayer{project});
}

// A slider drag: the first write is a plain commit, the rest fold into it.
void mergedSliderDrag(benchmark::State &state)
{
    Project project;
    PropertyWrite write(project);
    double value = 0;
    // One iteration is a whole drag: one plain commit and 999 merged ones.
    for (auto _ : state) {
        for (int index = 0; index < dragWrites; ++index) {
            project.storage().beginTransaction();
            write(++value);
            // The plain commit opens a new history entry. Without it, the drag of the second
            // iteration would fold into the entry of the first.
            if (index == 0)
                project.storage().commitTransaction("Set property x");
            else
                project.storage().commitTransactionMerged("Set property x");
        }
    }
    // Counts writes and not drags, so the report shows a rate per write beside the time per drag.
    state.SetItemsProcessed(state.iterations() * dragWrites);
}

void rawSliderDrag(benchmark::State &state)
{
    Project project;
    RawPropertyWrite write(project.handle());
    double value = 0;
    for (auto _ : state) {
        for (int index = 0; index < dragWrites; ++index) {
            // A transaction for each write and not one for the drag, since the merged drag commits
            // each of its writes too.
            check(sqlite3_exec(project.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
            write(++value);
            check(sqlite3_exec(project.handle(), "COMMIT", nullptr, nullptr, nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * dragWrites);
}

// The rows a merged write must write: the update and the history row
// rewritten with a change-set of the merged one's size, each write in a
// transaction `transact` begins and commits. No change tracking and no
// merging.
template<typename Transact>
void sliderDragWithHistoryRow(benchmark::State &state, Project &project, Transact transact)
{
    RawPropertyWrite write(project.handle());
    // A real edit through the storage, made before timing, leaves a history row with a genuine
    // change-set. The value 0.5 differs from the stored 0.0, so there is a change to record.
    project.storage().beginTransaction();
    PropertyWrite{project}(0.5);
    project.storage().commitTransaction("Set property x");
    std::vector<char> changeSet;
    long long id = 0;
    {
        sqlite3_stmt *select = nullptr;
        // The highest id belongs to the edit committed just above.
        check(sqlite3_prepare_v2(project.handle(),
                                 "SELECT id, changeset FROM history ORDER BY id DESC LIMIT 1",
                                 -1,
                                 &select,
                                 nullptr));
        check(sqlite3_step(select), SQLITE_ROW);
        id = sqlite3_column_int64(select, 0);
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(select, 1));
        // Copied at once, because the blob's memory belongs to the statement and is gone after
        // sqlite3_finalize(). The loop overwrites the last 8 bytes, the size of a double, so the
        // change-set must be at least that long.
        changeSet.assign(bytes, bytes + sqlite3_column_bytes(select, 1));
        sqlite3_finalize(select);
    }
    sqlite3_stmt *updateHistory = nullptr;
    check(sqlite3_prepare_v2(project.handle(),
                             "UPDATE history SET changeset=?2, description=?3 WHERE id=?1",
                             -1,
                             &updateHistory,
                             nullptr));
    double value = 0;
    for (auto _ : state) {
        // No special first write here, unlike in mergedSliderDrag(): all 1000 rewrite the same
        // history row.
        for (int index = 0; index < dragWrites; ++index) {
            transact([&] {
                write(++value);
                // A change-set ends with the new value: the row differs each
                // time, as it does in a drag; SQLite skips writing an unchanged
                // row.
                std::memcpy(changeSet.data() + changeSet.size() - sizeof value, &value, sizeof value);
                sqlite3_bind_int64(updateHistory, 1, id);
                // The vector keeps its size, so the pointer stays valid and SQLite reads the bytes
                // just changed without a copy.
                sqlite3_bind_blob(updateHistory, 2, changeSet.data(), static_cast<int>(changeSet.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_text(updateHistory, 3, "Set property x", -1, SQLITE_STATIC);
                check(sqlite3_step(updateHistory), SQLITE_DONE);
                sqlite3_reset(updateHistory);
            });
        }
    }
    sqlite3_finalize(updateHistory);
    state.SetItemsProcessed(state.iterations() * dragWrites);
}

// Through the SQLite API alone: the floor of the drag's ratio.
void rawSliderDragWithHistoryRow(benchmark::State &state)
{
    Project project;
    sliderDragWithHistoryRow(state, project, ThroughSqlite{project});
}

// The same, begun and committed through the database layer with its looks
// at the file and its log.
void layerSliderDragWithHistoryRow(benchmark::State &state)
{
    Project project;
    sliderDragWithHistoryRow(state, project, ThroughDatabaseLayer{project});
}

// The page with its objects removed in one history entry.
void removePage(Project &project)
{
    // On a new project this becomes history entry 2, after "Create". storedChangeSet() finds it by
    // that id.
    project.storage().beginTransaction();
    project.database().execute(std::format("DELETE FROM nodes WHERE id={}", page));
    project.storage().commitTransaction("Remove page");
}

void undoRedoPageRemoval(benchmark::State &state)
{
    Project project(pageObjectCount);
    // The loop starts with the page removed and each round ends that way, so every undo has the
    // same removal to take back.
    removePage(project);
    for (auto _ : state) {
        project.storage().undo();
        project.storage().redo();
    }
    // Each object counts twice, once for the undo and once for the redo: 10,000 items per round.
    state.SetItemsProcessed(state.iterations() * pageObjectCount * 2);
}

// SQLite accepts REPLACE as an answer only for DATA and CONFLICT, where a row with the same key
// exists. For the other kinds, such as a row not found or a broken constraint, it would fail with
// SQLITE_MISUSE, so those changes are left out.
int conflictAnswer(void *, int conflict, sqlite3_changeset_iter *)
{
    return conflict == SQLITE_CHANGESET_DATA || conflict == SQLITE_CHANGESET_CONFLICT ? SQLITE_CHANGESET_REPLACE
                                                                                      : SQLITE_CHANGESET_OMIT;
}

// Applies one change-set in a transaction of its own. The flags choose the direction, so the same
// bytes serve for undo and redo.
void rawApply(sqlite3 *handle, std::vector<char> &changeSet, int flags)
{
    check(sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    // The null after the data is the table filter, so all tables are applied. The later ones are
    // the handler's context and the rebase output, which isn't wanted.
    check(sqlite3changeset_apply_v2(handle,
                                    static_cast<int>(changeSet.size()),
                                    changeSet.data(),
                                    nullptr,
                                    conflictAnswer,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    flags));
    check(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr));
}

// The change-set of the page removal, read back from the history.
std::vector<char> storedChangeSet(Project &project)
{
    std::vector<char> changeSet;
    sqlite3_stmt *select = nullptr;
    // Valid only for a new project on which removePage() has just run: entry 1 is "Create" and
    // entry 2 the removal.
    check(sqlite3_prepare_v2(project.handle(), "SELECT changeset FROM history WHERE id=2", -1, &select, nullptr));
    check(sqlite3_step(select), SQLITE_ROW);
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(select, 0));
    // Copied before the statement is finalized, which frees the blob.
    changeSet.assign(bytes, bytes + sqlite3_column_bytes(select, 0));
    sqlite3_finalize(select);
    return changeSet;
}

// INVERT turns the recorded deletes into inserts, so no second change-set is needed. NOSAVEPOINT
// leaves out the inner savepoint, as rawApply() has its own transaction. IGNORENOOP raises no
// conflict for a change that is already in effect. FKNOACTION keeps foreign keys from cascading,
// since the change-set itself holds the rows to change.
constexpr int rawUndoFlags = SQLITE_CHANGESETAPPLY_NOSAVEPOINT | SQLITE_CHANGESETAPPLY_INVERT
                             | SQLITE_CHANGESETAPPLY_IGNORENOOP | SQLITE_CHANGESETAPPLY_FKNOACTION;
// The undo flags without INVERT: the deletes are applied as they were recorded.
constexpr int rawRedoFlags = SQLITE_CHANGESETAPPLY_NOSAVEPOINT | SQLITE_CHANGESETAPPLY_IGNORENOOP
                             | SQLITE_CHANGESETAPPLY_FKNOACTION;

void rawUndoRedoPageRemoval(benchmark::State &state)
{
    Project project(pageObjectCount);
    removePage(project);
    // Read once before the loop, so the raw side times only the applying.
    std::vector<char> changeSet = storedChangeSet(project);

    for (auto _ : state) {
        // The undo comes first because the page is already gone; the redo removes it again for the
        // next round.
        rawApply(project.handle(), changeSet, rawUndoFlags);
        rawApply(project.handle(), changeSet, rawRedoFlags);
    }
    state.SetItemsProcessed(state.iterations() * pageObjectCount * 2);
}

// Undo and redo timed apart: the other half of each round runs untimed.
void undoPageRemoval(benchmark::State &state)
{
    Project project(pageObjectCount);
    removePage(project);
    for (auto _ : state) {
        project.storage().undo();
        state.PauseTiming();
        // Brings the removal back for the next round; without it the next undo would have no
        // removal to reverse.
        project.storage().redo();
        state.ResumeTiming();
    }
    // Not doubled as in undoRedoPageRemoval(): only the undo of each round is timed.
    state.SetItemsProcessed(state.iterations() * pageObjectCount);
}

void rawUndoPageRemoval(benchmark::State &state)
{
    Project project(pageObjectCount);
    removePage(project);
    std::vector<char> changeSet = storedChangeSet(project);
    for (auto _ : state) {
        rawApply(project.handle(), changeSet, rawUndoFlags);
        state.PauseTiming();
        // Deletes the rows again untimed, so the next inverted apply finds them missing and can
        // insert them.
        rawApply(project.handle(), changeSet, rawRedoFlags);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pageObjectCount);
}

void redoPageRemoval(benchmark::State &state)
{
    Project project(pageObjectCount);
    removePage(project);
    for (auto _ : state) {
        state.PauseTiming();
        // A redo needs something undone, so the untimed half comes first here. The round still
        // ends with the page removed, as it began.
        project.storage().undo();
        state.ResumeTiming();
        project.storage().redo();
    }
    state.SetItemsProcessed(state.iterations() * pageObjectCount);
}

void rawRedoPageRemoval(benchmark::State &state)
{
    Project project(pageObjectCount);
    removePage(project);
    std::vector<char> changeSet = storedChangeSet(project);
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the rows back untimed, so the timed apply has all of them to delete.
        rawApply(project.handle(), changeSet, rawUndoFlags);
        state.ResumeTiming();
        rawApply(project.handle(), changeSet, rawRedoFlags);
    }
    state.SetItemsProcessed(state.iterations() * pageObjectCount);
}

// A benchmark is reported under its function's name, and main looks the times up by it. Renaming a
// function means changing the string there as well.
BENCHMARK(commitPropertyEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawPropertyEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawPropertyEditWithHistoryRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(layerPropertyEditWithHistoryRows)->Unit(benchmark::kMicrosecond);
// The unit affects only the printed table. The reporter converts to seconds, 250 µs to 0.00025, so
// ratios hold across units.
BENCHMARK(mergedSliderDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(rawSliderDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(rawSliderDragWithHistoryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(layerSliderDragWithHistoryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(undoRedoPageRemoval)->Unit(benchmark::kMillisecond);
BENCHMARK(rawUndoRedoPageRemoval)->Unit(benchmark::kMillisecond);
BENCHMARK(undoPageRemoval)->Unit(benchmark::kMillisecond);
BENCHMARK(rawUndoPageRemoval)->Unit(benchmark::kMillisecond);
BENCHMARK(redoPageRemoval)->Unit(benchmark::kMillisecond);
BENCHMARK(rawRedoPageRemoval)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The project's watch on its log needs an event dispatcher, as in the
    // program; without one Qt warns at every open.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Stops before any project is created when an argument is left that the library does not know.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The times are held by the reporter, so the ratios can still be taken after the shutdown.
    benchmark::Shutdown();

    // This ratio is the product of the next two. With 20 µs for the bare edit, 30 µs with the
    // history rows and 45 µs for the full commit, they are 2.25, 1.5 and 1.5.
    reporter.printRatio("single property edit", "commitPropertyEdit", "rawPropertyEdit");
    reporter.printRatio("history rows of a single edit without change tracking",
                        "rawPropertyEditWithHistoryRows",
                        "rawPropertyEdit");
    // What is left of these two is the cost of tracking the change.
    reporter.printRatio("single property edit beside its rows written without change tracking",
                        "commitPropertyEdit",
                        "rawPropertyEditWithHistoryRows");
    // The baseline here also pays for the layer's begin and commit, so that cost is no longer
    // counted as part of the tracking.
    reporter.printRatio("single property edit beside its rows through the layer's begin and commit",
                        "commitPropertyEdit",
                        "layerPropertyEditWithHistoryRows");
    // The drag's ratios split up in the same way: this one is the product of the ratio against
    // rawSliderDragWithHistoryRow and that of the history row alone.
    reporter.printRatio("slider drag of 1000 merged writes", "mergedSliderDrag", "rawSliderDrag");
    reporter.printRatio("slider drag of 1000 merged writes beside their rows written without change tracking",
                        "mergedSliderDrag",
                        "rawSliderDragWithHistoryRow");
    reporter.printRatio("slider drag of 1000 merged writes beside their rows through the layer's begin and commit",
                        "mergedSliderDrag",
                        "layerSliderDragWithHistoryRow");
    reporter.printRatio("history row of a merged write without change tracking",
                        "rawSliderDragWithHistoryRow",
                        "rawSliderDrag");
    // Both halves together; the two ratios after it show whether undo or redo accounts for the
    // difference.
    reporter.printRatio("undo and redo of a 5000-object page removal",
               "undoRedoPageRemoval",
               "rawUndoRedoPageRemoval");
    reporter.printRatio("undo of a 5000-object page removal", "undoPageRemoval", "rawUndoPageRemoval");
    reporter.printRatio("redo of a 5000-object page removal", "redoPageRemoval", "rawRedoPageRemoval");
    // A run filtered to a single pair prints the other ratios as missing and returns 1, even if
    // the chosen benchmarks succeeded.
    return reporter.exitCode();
}
