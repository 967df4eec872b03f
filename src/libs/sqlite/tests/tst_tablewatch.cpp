#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitetablewatch.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <format>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Sqlite;
using SqliteTest::DatabaseTest;

namespace {

class TableWatchTest : public DatabaseTest
{
protected:
    TableWatchTest()
    {
        database.execute("PRAGMA foreign_keys=ON");
        database.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, parent INTEGER REFERENCES t ON DELETE CASCADE)");
        database.execute("CREATE TABLE other(id INTEGER PRIMARY KEY)");
        database.execute("INSERT INTO t VALUES (1, NULL), (2, 1), (3, 2), (4, NULL)");
    }
    std::optional<std::vector<long long>> changedSince(const TableWatch &watch, TableWatch::Stamp since)
    {
        const auto rows = watch.changedRows(since, watch.stamp());
        if (!rows)
            return std::nullopt;
        return std::vector<long long>(rows->begin(), rows->end());
    }

    std::string path = filePath("watched.db");
    SingleThreadedDatabase database{SqliteTest::fileSettings(path)};
    DatabaseLockGuard lock{database};
    TableWatch watch{database, "t"};
};

TEST_F(TableWatchTest, RowsChangedOnTheConnectionAreListedAndOtherTablesLeftOut)
{
    const TableWatch::Stamp start = watch.stamp();
    database.execute("INSERT INTO other VALUES (1)");
    EXPECT_EQ(watch.stamp(), start);

    database.execute("UPDATE t SET parent=4 WHERE id=3");
    database.execute("INSERT INTO t VALUES (5, 4)");
    // The cascade takes 2 along; 3 hangs under 4 by now.
    database.execute("DELETE FROM t WHERE id=1");
    EXPECT_NE(watch.stamp(), start);
    const auto rows = changedSince(watch, start);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<long long>{3, 5, 1, 2}));
}

// A rollback puts back each row changed since its transaction began: a
// reader from before or from inside the transaction mends all of them.
TEST_F(TableWatchTest, ARollbackListsTheRowsOfItsTransactionAgain)
{
    database.execute("INSERT INTO t VALUES (5, NULL)");
    const TableWatch::Stamp start = watch.stamp();
    database.execute("UPDATE t SET parent=NULL WHERE id=2");
    const TableWatch::Stamp before = watch.stamp();
    database.execute("BEGIN");
    database.execute("INSERT INTO t VALUES (6, NULL)");
    database.execute("UPDATE t SET parent=4 WHERE id=3");
    const TableWatch::Stamp inside = watch.stamp();
    database.execute("DELETE FROM t WHERE id=5");
    database.execute("ROLLBACK");
    EXPECT_EQ(changedSince(watch, start), (std::vector<long long>{2, 6, 3, 5, 6, 3, 5}));
    EXPECT_EQ(changedSince(watch, before), (std::vector<long long>{6, 3, 5, 6, 3, 5}));
    EXPECT_EQ(changedSince(watch, inside), (std::vector<long long>{5, 6, 3, 5}));

    // A committed transaction is not taken back by the next one's rollback.
    const TableWatch::Stamp afterRollback = watch.stamp();
    database.execute("BEGIN");
    database.execute("UPDATE t SET parent=NULL WHERE id=3");
    database.execute("COMMIT");
    const TableWatch::Stamp committed = watch.stamp();
    database.execute("BEGIN");
    database.execute("DELETE FROM t WHERE id=4");
    database.execute("ROLLBACK");
    EXPECT_EQ(changedSince(watch, afterRollback), (std::vector<long long>{3, 4, 4}));
    EXPECT_EQ(changedSince(watch, committed), (std::vector<long long>{4, 4}));

    // Nothing in the table changed: nothing is put back.
    const TableWatch::Stamp quiet = watch.stamp();
    database.execute("BEGIN");
    database.execute("INSERT INTO other VALUES (1)");
    database.execute("ROLLBACK");
    EXPECT_EQ(watch.stamp(), quiet);

    // More rows than are kept: not known.
    database.execute("BEGIN");
    const TableWatch::Stamp beforeMany = watch.stamp();
    for (std::size_t index = 0; index <= TableWatch::KeptChanges; ++index)
        database.execute("UPDATE t SET parent=NULL WHERE id=4");
    const TableWatch::Stamp insideMany = watch.stamp();
    database.execute("ROLLBACK");
    EXPECT_FALSE(changedSince(watch, beforeMany));
    EXPECT_FALSE(changedSince(watch, insideMany));
}

// A COMMIT that finds the file busy leaves the transaction open; its rows
// are still put back by the rollback that follows.
TEST_F(TableWatchTest, ARollbackAfterACommitThatFailedListsTheTransactionsRows)
{
    const std::string journaled = filePath("journaled.db");
    DatabaseSettings settings = SqliteTest::fileSettings(journaled, JournalMode::Delete);
    settings.busyTimeout = 1; // the busy error reaches the caller
    SingleThreadedDatabase database{settings};
    DatabaseLockGuard lock{database};
    database.execute("CREATE TABLE t(id INTEGER PRIMARY KEY)");
    TableWatch watch{database, "t"};

    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open(journaled.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
    database.execute("BEGIN");
    database.execute("INSERT INTO t VALUES (1)");
    EXPECT_ANY_THROW(database.execute("COMMIT"));
    const TableWatch::Stamp afterFailure = watch.stamp();
    database.execute("ROLLBACK");
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(changedSince(watch, afterFailure), std::vector<long long>{1});
}

TEST_F(TableWatchTest, AnotherProgramsCommitLeavesTheChangesUnknown)
{
    const TableWatch::Stamp afterRollback = watch.stamp();
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 10000);
    EXPECT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=normal; UPDATE t SET parent=NULL WHERE id=2", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
    EXPECT_NE(watch.stamp(), afterRollback);
    EXPECT_FALSE(changedSince(watch, afterRollback));
}

// What another program's commit wrote is read from the file's log: the rows
// whose index entries it added or took away, none when it wrote table pages
// alone; a commit that took or gave back pages, changed the schema or wrote
// an overflow page, or a log begun anew, is not known.
TEST_F(TableWatchTest, AnotherProgramsCommitNamesTheRowsWhoseIndexEntriesItChanged)
{
    database.execute("CREATE TABLE named(id INTEGER PRIMARY KEY, name TEXT, rank INTEGER)");
    database.execute("CREATE INDEX named_rank ON named(rank)");
    database.execute("INSERT INTO named VALUES (1, 'a', 1), (2, 'b', 2)");
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 10000);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr), SQLITE_OK);
    using Rows = std::optional<std::vector<long long>>;
    const Rows none = std::vector<long long>{};
    const Rows unknown;
    const struct
    {
        const char *sql;
        Rows rows;
    } commits[] = {
        {"UPDATE named SET name='c' WHERE id=1", none},
        {"UPDATE named SET name='d' WHERE id=2; UPDATE t SET parent=NULL WHERE id=3", none},
        {"UPDATE named SET rank=3 WHERE id=1", Rows{{1}}},
        {"INSERT INTO named VALUES (3, 'e', 0)", Rows{{3}}},
        {"DELETE FROM named WHERE id=2", Rows{{2}}},
        {"UPDATE named SET name='f' WHERE id=1", none},
        {"DROP INDEX named_rank", unknown},
        {"CREATE INDEX named_rank ON named(rank)", unknown},
        {"UPDATE named SET name='g' WHERE id=1", none},
        // The log begins anew: what it held before the mark is gone.
        {"PRAGMA wal_checkpoint(TRUNCATE); UPDATE named SET name='h' WHERE id=1", unknown},
        {"UPDATE named SET name='i' WHERE id=1", none},
        {"UPDATE named SET name='j' WHERE id=1; UPDATE named SET rank=4 WHERE id=1; UPDATE named SET rank=7 WHERE id=3", Rows{{1, 3}}},
        // Begun anew by the next write and grown past the mark again.
        {"PRAGMA wal_checkpoint(RESTART); UPDATE named SET rank=6 WHERE id=1; UPDATE named SET name='k' WHERE id=1; "
         "UPDATE named SET name='l' WHERE id=1; UPDATE named SET name='m' WHERE id=1; "
         "UPDATE named SET name='n' WHERE id=1; UPDATE named SET name='o' WHERE id=1; "
         "UPDATE named SET name='p' WHERE id=1; UPDATE named SET name='q' WHERE id=1",
         unknown},
        {"UPDATE named SET name='r' WHERE id=1", none},
        // Written back into the file past the mark: the file's pages are
        // newer than the mark.
        {"PRAGMA wal_checkpoint(TRUNCATE); UPDATE named SET name='s' WHERE id=1", unknown},
        {"UPDATE named SET rank=9 WHERE id=1; PRAGMA wal_checkpoint(PASSIVE)", unknown},
        {"VACUUM", unknown},
        // Built again, the index holds what it held.
        {"REINDEX named_rank", none},
        {"CREATE TABLE w(k INTEGER PRIMARY KEY, v TEXT) WITHOUT ROWID", unknown},
        // Such a table is kept as an index whose entries end in no rowid.
        {"INSERT INTO w VALUES (2, 'b')", none},
        {"INSERT INTO w VALUES (1, printf('%.6000c', 'a'))", unknown},
        // The row's rest is written in place on its overflow page.
        {"UPDATE w SET v=printf('%.5999c', 'a') || 'b' WHERE k=1", unknown},
    };
    for (const auto &commit : commits) {
        TableWatch::LogMark mark = watch.logMark();
        ASSERT_TRUE(mark.valid) << commit.sql;
        ASSERT_EQ(sqlite3_exec(other, commit.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        EXPECT_EQ(watch.indexRowsChangedSince(mark), commit.rows) << commit.sql;
        if (commit.rows) {
            // Moved on: the next commit is looked at alone.
            const TableWatch::LogMark now = watch.logMark();
            EXPECT_EQ(mark.frame, now.frame);
            EXPECT_FALSE(watch.indexRowsChangedSince(mark)) << "nothing new to look at";
        }
    }
    sqlite3_close(other);

    // This connection's own commits are in the log as well.
    TableWatch::LogMark mark = watch.logMark();
    database.execute("UPDATE named SET rank=5 WHERE id=1");
    EXPECT_EQ(watch.indexRowsChangedSince(mark), Rows{{1}});
    // A read transaction may read an older state than the log's end.
    database.execute("BEGIN");
    ReadStatement<1> count("SELECT count(*) FROM named", database);
    EXPECT_EQ(count.value<int>(), 2);
    EXPECT_FALSE(watch.logMark().valid);
    database.execute("COMMIT");
    // An empty log tells nothing.
    database.walCheckpointFull();
    EXPECT_FALSE(watch.logMark().valid);
}

// Closing any descriptor of a file drops the locks the whole process holds on
// it. Another process that finds no lock on the log's index takes itself for
// the first one there and builds the index anew under the connection.
TEST_F(TableWatchTest, LookingAtTheLogLeavesTheConnectionsLockOnTheLogsIndex)
{
    const std::string index = path + "-shm";
    // The byte every connection holds a shared lock on while it uses the index.
    constexpr off_t inUseByte = 128;
    const auto anotherProcessSeesTheLock = [&] {
        const pid_t child = fork();
        if (child == 0) {
            const int descriptor = ::open(index.c_str(), O_RDWR);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = inUseByte;
            lock.l_len = 1;
            const bool held = descriptor >= 0 && fcntl(descriptor, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
            _exit(held ? 0 : 1);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    database.execute("UPDATE t SET parent=NULL WHERE id=2");
    ASSERT_TRUE(anotherProcessSeesTheLock());

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 10000);
    TableWatch::LogMark mark = watch.logMark();
    ASSERT_TRUE(mark.valid);
    EXPECT_TRUE(anotherProcessSeesTheLock());
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=normal; UPDATE t SET parent=NULL WHERE id=3", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(watch.indexRowsChangedSince(mark), std::vector<long long>{});
    EXPECT_TRUE(anotherProcessSeesTheLock());
}

// An index over many pages, changed by another program in every way a layer
// list is: each answer names exactly the rows whose entries differ, however
// the entries moved between pages, and most small commits get one.
TEST_F(TableWatchTest, AnotherProgramsChangesToAnIndexOfManyPagesNameExactlyTheRowsChanged)
{
    database.execute("CREATE TABLE many(id INTEGER PRIMARY KEY, rank REAL, name TEXT)");
    database.execute("CREATE INDEX many_rank ON many(rank)");
    database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                     "INSERT INTO many SELECT i, i, 'layer' FROM n");
    ReadStatement<2> entries("SELECT rank, id FROM many ORDER BY rank, id", database);
    const auto read = [&] {
        std::vector<std::pair<double, long long>> all;
        entries.readCallback([&](double rank, long long id) { all.emplace_back(rank, id); });
        return all;
    };
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 10000);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr), SQLITE_OK);
    std::mt19937 random(7);
    const auto any = [&](int below) { return std::uniform_int_distribution<int>(1, below)(random); };
    int answered = 0;
    constexpr int commits = 300;
    for (int index = 0; index < commits; ++index) {
        std::string sql;
        switch (any(6)) {
        case 1: // to the front or the end
            sql = std::format("UPDATE many SET rank=(SELECT {}(rank) {} 1 FROM many) WHERE id={}",
                              any(2) == 1 ? "MIN" : "MAX", any(2) == 1 ? "-" : "+", any(4000));
            break;
        case 2: // in between two others, or next to one with the same rank
            sql = std::format("UPDATE many SET rank={} WHERE id={}; UPDATE many SET rank={} WHERE id={}",
                              any(4000) + 0.5, any(4000), any(4000), any(4000));
            break;
        case 3:
            sql = std::format("INSERT INTO many(rank, name) VALUES ({}, 'added')", any(4000) + 0.25);
            break;
        case 4:
            sql = std::format("DELETE FROM many WHERE id=(SELECT id FROM many ORDER BY rank LIMIT 1 OFFSET {})",
                              any(3000));
            break;
        case 5:
            sql = std::format("UPDATE many SET name='renamed {}' WHERE id={}", index, any(4000));
            break;
        default: // a run of them, splitting pages
            sql = std::format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                              "INSERT INTO many(rank, name) SELECT {} + i / 100.0, 'run' FROM n",
                              any(4000));
        }
        const auto before = read();
        TableWatch::LogMark mark = watch.logMark();
        ASSERT_TRUE(mark.valid);
        ASSERT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        const auto rows = watch.indexRowsChangedSince(mark);
        const auto after = read();
        std::vector<std::pair<double, long long>> differing;
        std::ranges::set_symmetric_difference(before, after, std::back_inserter(differing));
        std::vector<long long> changed;
        for (const auto &entry : differing)
            changed.push_back(entry.second);
        std::ranges::sort(changed);
        changed.erase(std::ranges::unique(changed).begin(), changed.end());
        if (rows) {
            ++answered;
            EXPECT_EQ(*rows, changed) << sql;
        }
    }
    sqlite3_close(other);
    EXPECT_GT(answered, commits / 2);
}

TEST_F(TableWatchTest, ChangesPastWhatIsKeptAreUnknown)
{
    const TableWatch::Stamp start = watch.stamp();
    for (std::size_t index = 0; index < TableWatch::KeptChanges; ++index)
        database.execute("UPDATE t SET parent=NULL WHERE id=4");
    EXPECT_EQ(changedSince(watch, start)->size(), TableWatch::KeptChanges);
    const TableWatch::Stamp recent = watch.stamp();
    for (std::size_t index = 0; index < 2 * TableWatch::KeptChanges; ++index)
        database.execute("UPDATE t SET parent=NULL WHERE id=4");
    EXPECT_FALSE(changedSince(watch, start));
    EXPECT_FALSE(changedSince(watch, recent));
    const TableWatch::Stamp last = watch.stamp();
    database.execute("UPDATE t SET parent=NULL WHERE id=3");
    EXPECT_EQ(changedSince(watch, last), std::vector<long long>{3});
}

// Watches share the connection's hooks; ending one leaves the others counting.
TEST_F(TableWatchTest, EveryWatchOnAConnectionCountsUntilItEnds)
{
    auto second = std::make_unique<TableWatch>(database, "t");
    auto onOther = std::make_unique<TableWatch>(database, "other");
    const TableWatch::Stamp first = watch.stamp();
    const TableWatch::Stamp secondStart = second->stamp();
    database.execute("INSERT INTO t VALUES (7, NULL)");
    database.execute("INSERT INTO other VALUES (7)");
    EXPECT_EQ(changedSince(watch, first), std::vector<long long>{7});
    EXPECT_EQ(changedSince(*second, secondStart), std::vector<long long>{7});
    EXPECT_EQ(onOther->stamp().own, 1u);

    second.reset();
    const TableWatch::Stamp beforeEight = watch.stamp();
    database.execute("INSERT INTO t VALUES (8, NULL)");
    database.execute("INSERT INTO other VALUES (8)");
    EXPECT_EQ(changedSince(watch, beforeEight), std::vector<long long>{8});
    EXPECT_EQ(onOther->stamp().own, 2u);
    // The commit and rollback hooks still reach the ones left.
    watch.stamp();
    database.execute("BEGIN");
    database.execute("INSERT INTO t VALUES (9, NULL)");
    database.execute("ROLLBACK");
    EXPECT_EQ(changedSince(watch, beforeEight), (std::vector<long long>{8, 9, 9}));
    EXPECT_EQ(onOther->stamp().own, 2u);
}

} // namespace
