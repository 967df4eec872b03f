// Inserts through the layer's prepared statements with a session attached,
// beside the same inserts through the raw SQLite API; prints the ratio.

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitesessions.h>
#include <sqlite/sqlitewritestatement.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

// Both benchmarks use this for the loop bound and the item count, so their rates stay comparable.
constexpr int rowsPerTransaction = 1000;
// The session extension records changes only for tables with a declared primary key, so without it
// the change sets would come out empty.
constexpr const char *createTable = "CREATE TABLE nodes(id INTEGER PRIMARY KEY, name TEXT, weight REAL) STRICT";
constexpr const char *insertRow = "INSERT INTO nodes(id, name, weight) VALUES(?1, ?2, ?3)";
constexpr std::string_view name = "rectangle";

Sqlite::DatabaseSettings memorySettings()
{
    Sqlite::DatabaseSettings settings;
    settings.journalMode = Sqlite::JournalMode::Memory;
    settings.lockingMode = Sqlite::LockingMode::Normal;
    return settings;
}

void layerInserts(benchmark::State &state)
{
    Sqlite::LibraryInitializer::initialize();
    Sqlite::SingleThreadedDatabase database(memorySettings());
    // Held from the table's creation to the last commit, so taking the lock is not part of the
    // timed loop.
    database.lock();
    database.execute(createTable);
    Sqlite::WriteStatement<3> insert(insertRow, database);
    Sqlite::Sessions sessions(database, "main", {"nodes"});

    // Runs on across iterations so keys never collide: the first transaction writes 1 to 1000, the
    // second 1001 to 2000. The table therefore grows during the run.
    long long id = 0;
    for (auto _ : state) {
        database.immediateBegin();
        sessions.create();
        for (int i = 0; i < rowsPerTransaction; ++i) {
            ++id;
            insert.write(id, name, 0.5 * static_cast<double>(id));
        }
        // Taken before the commit and inside the timed loop, so building the change set counts
        // towards the result, as in rawInserts.
        const Sqlite::SessionChangeSet changeSet = sessions.changeSet();
        benchmark::DoNotOptimize(changeSet.size());
        database.commit();
    }
    database.unlock();
    state.SetItemsProcessed(state.iterations() * rowsPerTransaction);
}

// Throws on any code but the expected one. A finished insert reports SQLITE_DONE rather than
// SQLITE_OK, hence the second parameter.
void check(int resultCode, int expected = SQLITE_OK)
{
    if (resultCode != expected)
        throw std::runtime_error("SQLite failed");
}

void rawInserts(benchmark::State &state)
{
    Sqlite::LibraryInitializer::initialize();
    sqlite3 *connection = nullptr;
    check(sqlite3_open_v2(":memory:", &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr));
    check(sqlite3_exec(connection, "PRAGMA journal_mode='memory'", nullptr, nullptr, nullptr));
    check(sqlite3_exec(connection, createTable, nullptr, nullptr, nullptr));
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(connection, insertRow, -1, &insert, nullptr));

    long long id = 0;
    for (auto _ : state) {
        check(sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        // A new session for each transaction keeps its change set to that transaction's 1000 rows.
        sqlite3_session *session = nullptr;
        check(sqlite3session_create(connection, "main", &session));
        check(sqlite3session_attach(session, "nodes"));
        for (int i = 0; i < rowsPerTransaction; ++i) {
            ++id;
            sqlite3_bind_int64(insert, 1, id);
            // SQLITE_STATIC makes SQLite use the text without copying it, which holds because name
            // views a string literal that lives as long as the program.
            sqlite3_bind_text(insert, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 3, 0.5 * static_cast<double>(id));
            check(sqlite3_step(insert), SQLITE_DONE);
            // A stepped statement must be reset before its parameters can be bound again for the
            // next row.
            sqlite3_reset(insert);
        }
        int size = 0;
        void *changeSet = nullptr;
        check(sqlite3session_changeset(session, &size, &changeSet));
        benchmark::DoNotOptimize(size);
        // The change set buffer belongs to the caller and comes from SQLite's allocator, so it is
        // released with sqlite3_free.
        sqlite3_free(changeSet);
        sqlite3session_delete(session);
        check(sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr));
    }
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(insert);
    sqlite3_close(connection);
    state.SetItemsProcessed(state.iterations() * rowsPerTransaction);
}

BENCHMARK(layerInserts)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawInserts)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The two names must match the functions registered with BENCHMARK, which takes the run's name
    // from the function.
    reporter.printRatio("inserts with a session, layer / raw SQLite", "layerInserts", "rawInserts");
    return reporter.exitCode();
}
