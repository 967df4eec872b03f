/*
 * Records what statements do to attached tables, inspects the resulting change-set and applies it
 * again, inverted to undo or as it stands to redo. A recording begins with create() and ends with
 * changeSet(); statements run outside that stretch leave no trace in it. The fixture holds the
 * database lock for the whole test. Later tests use session objects of their own for tables with
 * generated columns and cascades, and the last ones deal with broken bytes and with a change-set
 * rebuilt from its blob.
 */
#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitesessions.h>
#include <sqlite/sqlitewritestatement.h>

#include <string>
#include <vector>

using namespace Sqlite;
using SqliteTest::DatabaseTest;
using SqliteTest::memorySettings;

namespace {

// Undo and redo differ only in Invert, which turns inserts into deletes and the reverse. Foreign
// key actions are held back in both: the rows a cascade removed are in the change-set themselves.
constexpr int undoFlags = NoSavePoint | Invert | IgnoreNoOpUpdates | ForeignKeysNoAction;
constexpr int redoFlags = NoSavePoint | IgnoreNoOpUpdates | ForeignKeysNoAction;

class SessionTest : public DatabaseTest
{
protected:
    SessionTest()
    {
        database.lock();
        database.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, weight REAL)");
        database.execute("CREATE TABLE other(id INTEGER PRIMARY KEY)");
    }
    ~SessionTest() override { database.unlock(); }

    // Starts a session, runs the statements and closes it by taking the change-set. Rows that a
    // test needs beforehand must be inserted before this call, or they would be recorded as well.
    SessionChangeSet record(const std::vector<std::string> &statements)
    {
        sessions.create();
        for (const std::string &statement : statements)
            database.execute(statement);
        return sessions.changeSet();
    }

    // Gives one string for each row, such as 1,'one'. quote() keeps a NULL visible as the word
    // NULL, where a plain || would make the whole string NULL. The table must have the columns id
    // and name.
    std::vector<std::string> rows(std::string_view table = "t")
    {
        ReadStatement<1> select(std::string("SELECT quote(id) || ',' || quote(name) FROM ").append(table)
                                    + " ORDER BY id",
                                database);
        return select.values<std::string>();
    }

    // A copy of what a tuple says apart from its values. The table name is held as a string, so it
    // stays valid after the iteration has moved on.
    struct Row
    {
        std::string table;
        ChangeSetOperation operation;
        bool isIndirect;
        int columnCount;
        friend bool operator==(const Row &, const Row &) = default;
    };

    static std::vector<Row> describe(const SessionChangeSet &changeSet)
    {
        std::vector<Row> result;
        for (const ChangeSetTuple &tuple : changeSet)
            result.push_back({std::string(tuple.table), tuple.operation, tuple.isIndirect, tuple.columnCount});
        return result;
    }

    SingleThreadedDatabase database{memorySettings()};
    // Declared after the database, so it is destroyed before it. It is also built before the
    // constructor's body creates "t", so the name need not lead to a table yet.
    Sessions sessions{database, "main", {"t"}};
};

} // namespace

TEST_F(SessionTest, NothingChangedGivesAnEmptyChangeSet)
{
    // Writes to a table that is not attached, so the session has nothing to report.
    const SessionChangeSet changeSet = record({"INSERT INTO other VALUES(1)"});
    EXPECT_EQ(changeSet.size(), 0);
    EXPECT_EQ(changeSet.data(), nullptr);
    // Taking the change-set has ended the session.
    EXPECT_FALSE(sessions.hasSession());
    EXPECT_EQ(sessions.changeSet().size(), 0); // without a session
}

TEST_F(SessionTest, OnlyAttachedTablesAreRecordedWithTheirIndirectFlag)
{
    sessions.create();
    database.execute("INSERT INTO t VALUES(1, 'direct', 1)");
    database.execute("INSERT INTO other VALUES(1)");
    {
        // Changes count as indirect as long as this object lives; the insert after the block is a
        // direct one again.
        Sessions::IndirectScope indirect{sessions};
        database.execute("INSERT INTO t VALUES(2, 'indirect', 2)");
    }
    database.execute("INSERT INTO t VALUES(3, 'direct again', 3)");
    const SessionChangeSet changeSet = sessions.changeSet();

    EXPECT_EQ(describe(changeSet),
              (std::vector<Row>{{"t", ChangeSetOperation::Insert, false, 3},
                                {"t", ChangeSetOperation::Insert, true, 3},
                                {"t", ChangeSetOperation::Insert, false, 3}}));
}

TEST_F(SessionTest, TupleValuesFollowTheOperation)
{
    // Inserted before recording starts, so that the update and the delete have rows to work on and
    // no insert of these two appears in the change-set.
    database.execute("INSERT INTO t VALUES(1, 'one', 1), (2, 'two', 2)");
    const SessionChangeSet changeSet = record(
        {"UPDATE t SET name='uno' WHERE id=1", "DELETE FROM t WHERE id=2", "INSERT INTO t VALUES(3, 'three', 3)"});

    int checked = 0;
    for (const ChangeSetTuple &tuple : changeSet) {
        // Columns count from 0, so with three columns the index 3 is the first one out of range.
        EXPECT_THROW(tuple.values(tuple.columnCount), ChangeSetTupleIsOutOfRange);
        const ChangeSetValues name = tuple.values(1);
        switch (tuple.operation) {
        case ChangeSetOperation::Update:
            EXPECT_EQ(name.newValue, ValueView(std::string_view("uno")));
            EXPECT_EQ(name.oldValue, ValueView(std::string_view("one")));
            // The update left the weight alone. An absent value is nullopt, which is not the same
            // as a value that is NULL.
            EXPECT_EQ(tuple.values(2).newValue, std::nullopt); // unchanged
            break;
        case ChangeSetOperation::Delete:
            EXPECT_EQ(name.newValue, std::nullopt);
            EXPECT_EQ(name.oldValue, ValueView(std::string_view("two")));
            break;
        case ChangeSetOperation::Insert:
            EXPECT_EQ(name.newValue, ValueView(std::string_view("three")));
            EXPECT_EQ(name.oldValue, std::nullopt);
            break;
        case ChangeSetOperation::Invalid:
            ADD_FAILURE();
        }
        ++checked;
    }
    // Without the count, a loop that ended early would pass with nothing checked.
    EXPECT_EQ(checked, 3);
}

TEST_F(SessionTest, InvertedInsertDeletesAndAMissingRowIsOmitted)
{
    const SessionChangeSet changeSet = record({"INSERT INTO t VALUES(1, 'one', 1)"});
    ASSERT_GT(changeSet.size(), 0);

    // Inverted, the recorded insert becomes a delete of row 1.
    applyChangeSet(database, changeSet, undoFlags);
    EXPECT_TRUE(rows().empty());
    // The row is already gone; a delete that finds no row is left out instead of failing.
    EXPECT_NO_THROW(applyChangeSet(database, changeSet, undoFlags));

    applyChangeSet(database, changeSet, redoFlags);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1,'one'"}));
}

TEST_F(SessionTest, InsertOverAnExistingKeyReplacesTheRow)
{
    const SessionChangeSet changeSet = record({"INSERT INTO t VALUES(1, 'recorded', 1)"});
    // Runs after the recording has ended, so the change-set still holds just the insert of
    // 'recorded'.
    database.execute("DELETE FROM t");
    database.execute("INSERT INTO t VALUES(1, 'present', 5)");

    // Key 1 is taken by 'present'. The conflict is settled for the change-set, and the row in the
    // table is replaced.
    applyChangeSet(database, changeSet, redoFlags);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1,'recorded'"}));
}

TEST_F(SessionTest, MergedInsertAndUpdateBecomeOneInsert)
{
    const SessionChangeSet insert = record({"INSERT INTO t VALUES(1, 'one', 1)"});
    const SessionChangeSet update = record({"UPDATE t SET name='first' WHERE id=1"});
    // The earlier change-set goes first. An insert followed by an update of the same key folds
    // into one insert that already has the updated name.
    const SessionChangeSet merged = mergeChangeSets(insert, update);

    ASSERT_EQ(describe(merged), (std::vector<Row>{{"t", ChangeSetOperation::Insert, false, 3}}));
    EXPECT_EQ((*merged.begin()).values(1).newValue, ValueView(std::string_view("first")));

    // The merged insert describes the row as it stands now, with the name 'first', so one inverted
    // application removes it.
    applyChangeSet(database, merged, undoFlags);
    EXPECT_TRUE(rows().empty());
}

TEST_F(SessionTest, StrictTableWithGeneratedColumnIsRecorded)
{
    // The parent's id sits in the upper 32 bits of parent_id, and the generated column shifts it
    // down to serve as the foreign key.
    database.execute("CREATE TABLE nodes(id INTEGER PRIMARY KEY, parent_id INTEGER, name TEXT,"
                     " parent_node_id INTEGER GENERATED ALWAYS AS (parent_id >> 32) VIRTUAL"
                     " REFERENCES nodes ON DELETE CASCADE) STRICT");
    Sessions nodeSessions{database, "main", {"nodes"}};
    nodeSessions.create();
    // 4294967296 is 1 shifted left by 32, so the child's generated column is 1, the root's id. The
    // root's NULL stays NULL and refers to nothing.
    database.execute("INSERT INTO nodes(id, parent_id, name) VALUES(1, NULL, 'root'), (2, 4294967296, 'child')");
    const SessionChangeSet changeSet = nodeSessions.changeSet();

    ASSERT_GT(changeSet.size(), 0);
    // The generated column is not part of the change-set.
    EXPECT_EQ(describe(changeSet),
              (std::vector<Row>{{"nodes", ChangeSetOperation::Insert, false, 3},
                                {"nodes", ChangeSetOperation::Insert, false, 3}}));

    applyChangeSet(database, changeSet, undoFlags);
    EXPECT_TRUE(rows("nodes").empty());
    applyChangeSet(database, changeSet, redoFlags);
    // The change-set carries only parent_id; SQLite works out the generated column again, and
    // 4294967296 >> 32 gives 1.
    EXPECT_EQ(ReadStatement<1>("SELECT parent_node_id FROM nodes WHERE id=2", database).value<int>(), 1);
}

TEST_F(SessionTest, UndoingACascadedDeleteRestoresParentAndChildren)
{
    // Shaped like the project schema: children hang on generated columns.
    database.execute("CREATE TABLE parents(id INTEGER PRIMARY KEY, name TEXT) STRICT");
    database.execute("CREATE TABLE children(id INTEGER PRIMARY KEY, name TEXT, parent_id INTEGER,"
                     " parent INTEGER GENERATED ALWAYS AS (parent_id >> 32) VIRTUAL"
                     " REFERENCES parents ON DELETE CASCADE) STRICT");
    // The scope is taken from the lower half of selection_id only when the upper half is 1;
    // otherwise the CASE gives NULL, which refers to no parent.
    database.execute("CREATE TABLE selections(selection_id INTEGER, node_id INTEGER REFERENCES children"
                     " ON DELETE CASCADE, scope INTEGER GENERATED ALWAYS AS (CASE WHEN (selection_id >> 32) = 1"
                     " THEN (selection_id & 0xFFFFFFFF) END) VIRTUAL REFERENCES parents ON DELETE CASCADE,"
                     " PRIMARY KEY(selection_id, node_id)) WITHOUT ROWID, STRICT");
    database.execute("INSERT INTO parents VALUES(1, 'parent')");
    database.execute("INSERT INTO children(id, name, parent_id) VALUES(10, 'first', 4294967296),"
                     " (11, 'second', 4294967296)");
    // 4294967297 is 2^32 + 1: the upper half is 1 and the lower half is 1, so both selections have
    // parent 1 as their scope.
    database.execute("INSERT INTO selections(selection_id, node_id) VALUES(4294967297, 10), (4294967297, 11)");

    Sessions familySessions{database, "main", {"parents", "children", "selections"}};
    familySessions.create();
    // One statement removes five rows: the parent, its two children and the two selections hanging
    // on them.
    database.execute("DELETE FROM parents WHERE id=1");
    const SessionChangeSet changeSet = familySessions.changeSet();
    EXPECT_TRUE(rows("children").empty());
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM selections", database).value<int>(), 0);

    // The cascade is recorded as indirect changes; generated columns stay out.
    std::vector<Row> described = describe(changeSet);
    ASSERT_EQ(described.size(), 5u);
    // The parent is the row the statement named, so its delete is the one direct change.
    EXPECT_EQ(described[0], (Row{"parents", ChangeSetOperation::Delete, false, 2}));
    for (std::size_t i = 1; i < described.size(); ++i) {
        EXPECT_TRUE(described[i].isIndirect);
        // Stored columns only: children have three without the generated parent, selections two
        // without the scope.
        EXPECT_EQ(described[i].columnCount, described[i].table == "children" ? 3 : 2);
    }

    // The flags ask for no savepoint around the application, so the transaction is what holds the
    // five restored rows together.
    database.immediateBegin();
    applyChangeSet(database, changeSet, undoFlags);
    database.commit();

    EXPECT_EQ(rows("parents"), (std::vector<std::string>{"1,'parent'"}));
    EXPECT_EQ(rows("children"), (std::vector<std::string>{"10,'first'", "11,'second'"}));
    // The scope after each colon was not in the change-set; the 1 shows that it is worked out
    // again from the restored selection_id.
    EXPECT_EQ(ReadStatement<1>("SELECT group_concat(node_id || ':' || scope) FROM selections", database)
                  .value<std::string>(),
              "10:1,11:1");
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM pragma_foreign_key_check", database).value<int>(), 0);
}

TEST_F(SessionTest, BrokenChangeSetBytesStopTheIteration)
{
    const std::vector<std::byte> garbage(16, std::byte{0x54});
    SessionChangeSetView view{BlobView(garbage)};
    auto iterator = view.begin();
    // begin() already reads the first change, so the bad bytes show at once as a state of the
    // iterator, without an exception. Applying the same bytes throws instead.
    EXPECT_EQ(iterator.state(), SessionChangeSetIterator::State::Error);
    // The failure carries SQLite's words; it used to come without any text.
    try {
        applyChangeSet(database, BlobView(garbage), redoFlags);
        ADD_FAILURE() << "nothing thrown";
    } catch (const UnknowError &error) {
        EXPECT_EQ(error.message().toStringView(), "database disk image is malformed");
    }
}

TEST_F(SessionTest, AChangeSetCopiedFromAColumnCanBeApplied)
{
    const SessionChangeSet original = record({"INSERT INTO t VALUES(1, 'one', 1)"});
    // Built from the bare bytes, as they would come out of a blob column, and then usable just
    // like the recorded one.
    const SessionChangeSet copy(original.asBlobView());
    EXPECT_EQ(copy.size(), original.size());
    applyChangeSet(database, copy, undoFlags);
    EXPECT_TRUE(rows().empty());
}
