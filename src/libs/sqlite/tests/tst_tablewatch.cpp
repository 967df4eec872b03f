#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitetablewatch.h>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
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

TEST_F(TableWatchTest, ARollbackOrAnotherProgramsCommitLeavesTheChangesUnknown)
{
    const TableWatch::Stamp start = watch.stamp();
    database.execute("BEGIN");
    database.execute("INSERT INTO t VALUES (6, NULL)");
    const TableWatch::Stamp inside = watch.stamp();
    database.execute("ROLLBACK");
    EXPECT_NE(watch.stamp(), inside);
    EXPECT_FALSE(changedSince(watch, start));
    EXPECT_FALSE(changedSince(watch, inside));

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
}

} // namespace
