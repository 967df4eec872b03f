// The change-sets of Sessions against those of SQLite's session module, byte
// for byte: two databases run the same statements, one recorded by each.

#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitesessions.h>

#include <sqlite3.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Sqlite;
using SqliteTest::DatabaseTest;
using SqliteTest::memorySettings;

namespace {

// The tables differ in their keys: a rowid alias, a composite key declared in another order than
// its columns, a text key beside a rowid, and none at all. The rows at the end give updates and
// deletes something to work on.
const std::vector<std::string> schema{
    "CREATE TABLE a(id INTEGER PRIMARY KEY, i INTEGER, r REAL, t TEXT, b BLOB, n)",
    "CREATE TABLE b(name TEXT, kind INTEGER, v, PRIMARY KEY(kind, name)) WITHOUT ROWID",
    "CREATE TABLE k(key TEXT PRIMARY KEY, v)",
    "CREATE TABLE nokey(v)",
    "CREATE TABLE untracked(id INTEGER PRIMARY KEY, v)",
    "CREATE TABLE g(id INTEGER PRIMARY KEY, v INTEGER, twice INTEGER GENERATED ALWAYS AS (v * 2) VIRTUAL, w)",
    "CREATE TABLE parent(id INTEGER PRIMARY KEY, v)",
    "CREATE TABLE child(id INTEGER PRIMARY KEY, parent_id REFERENCES parent ON DELETE CASCADE, v)",
    "CREATE TABLE log(id INTEGER PRIMARY KEY, what TEXT)",
    "CREATE TRIGGER logged AFTER UPDATE ON k BEGIN INSERT INTO log(what) VALUES(new.key); END",
    "INSERT INTO a VALUES(1, 10, 1.5, 'one', x'01', NULL), (2, 20, 2.5, 'two', x'0202', 2),"
    " (3, 30, 3.0, 'three', x'', 'text')",
    "INSERT INTO b VALUES('x', 1, 'bx'), ('y', 2, 'by')",
    "INSERT INTO k VALUES('alpha', 1)",
    "INSERT INTO g(id, v, w) VALUES(1, 5, 'w')",
    "INSERT INTO parent VALUES(1, 'p')",
    "INSERT INTO child VALUES(10, 1, 'c1'), (11, 1, 'c2')",
};

// A statement, run with the recording set to indirect where asked.
struct Step
{
    std::string sql;
    bool indirect = false;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const Case &testCase, std::ostream *stream)
{
    *stream << testCase.name;
}

// Writes the high half of each byte first, so 0x5A becomes "5a". A size of 0 gives an empty text
// without reading the pointer, which may then be null.
std::string hex(const void *data, int size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (int index = 0; index < size; ++index) {
        text += digits[bytes[index] >> 4];
        text += digits[bytes[index] & 0xF];
    }
    return text;
}

std::string manyRows()
{
    // Enough rows that the session's hash table grows twice.
    std::string sql = "INSERT INTO k VALUES";
    // 7919 shares no factor with 1000, so the keys of 700 rows are all different and the primary
    // key holds, while their order is scattered: 0, 919, 838 and so on.
    for (int index = 0; index < 700; ++index)
        sql += (index ? ", ('" : "('") + std::to_string(index * 7919 % 1000) + "-key', " + std::to_string(index) + ")";
    return sql;
}

// No case states expected bytes: what the session module writes for the same steps is the
// expectation. A new case therefore needs only a name and statements that run on the schema's
// initial rows, because the test rolls back after each run.
const std::vector<Case> cases{
    {"insert of every value type", {{"INSERT INTO a VALUES(4, -5, -0.25, 'fünf', x'00ff', NULL)"}}},
    {"insert of an integer into a real column", {{"INSERT INTO a(id, r) VALUES(5, 7)"}}},
    {"update of some columns", {{"UPDATE a SET t='uno', b=NULL WHERE id=1"}, {"UPDATE a SET r=9.75 WHERE id=2"}}},
    {"update of every value type", {{"UPDATE a SET i=NULL, r='x', t=42, b=2.5, n=x'aa' WHERE id=3"}}},
    {"update back to the old value", {{"UPDATE a SET i=11 WHERE id=1"}, {"UPDATE a SET i=10 WHERE id=1"}}},
    {"delete", {{"DELETE FROM a WHERE id=2"}}},
    {"several tables, changed in another order than attached",
     {{"INSERT INTO k VALUES('beta', 2)"}, {"UPDATE b SET v='changed' WHERE name='x'"}, {"DELETE FROM a WHERE id=1"}}},
    {"insert, update and delete of one row", {{"INSERT INTO a(id, t) VALUES(7, 'new')"},
                                              {"UPDATE a SET t='newer' WHERE id=7"},
                                              {"DELETE FROM a WHERE id=7"}}},
    {"insert then update", {{"INSERT INTO a(id, t) VALUES(7, 'new')"}, {"UPDATE a SET t='newer', i=3 WHERE id=7"}}},
    {"update then delete", {{"UPDATE a SET t='gone' WHERE id=3"}, {"DELETE FROM a WHERE id=3"}}},
    {"delete then insert again", {{"DELETE FROM a WHERE id=1"}, {"INSERT INTO a(id, t) VALUES(1, 'back')"}}},
    {"rowid primary key changed", {{"UPDATE a SET id=100 WHERE id=2"}}},
    {"composite key of a table without rowid changed", {{"UPDATE b SET name='z', kind=3 WHERE name='y'"}}},
    {"text key changed", {{"UPDATE k SET key='omega' WHERE key='alpha'"}}},
    {"NULL key and a table without key are left out",
     {{"INSERT INTO k VALUES(NULL, 1)"}, {"INSERT INTO nokey VALUES(1)"}, {"INSERT INTO untracked VALUES(1, 1)"}}},
    {"generated column", {{"UPDATE g SET v=6 WHERE id=1"}, {"INSERT INTO g(id, v, w) VALUES(2, 1, x'09')"}}},
    {"indirect changes of a trigger, a cascade and a scope",
     {{"UPDATE k SET v=5 WHERE key='alpha'"},
      {"DELETE FROM parent WHERE id=1"},
      {"INSERT INTO a(id) VALUES(8)", true},
      {"UPDATE a SET i=1 WHERE id=8"},
      {"UPDATE a SET i=2 WHERE id=1", true}}},
    {"many rows", {{manyRows()}, {"UPDATE k SET v=v+1 WHERE rowid % 3 = 0"}, {"DELETE FROM k WHERE rowid % 5 = 0"}}},
    {"nothing changed", {{"UPDATE a SET i=i WHERE id=1"}}},
};

// Sets up two databases with equal schema and rows. Tests have to keep them equal outside the
// recorded steps as well, or a difference in the bytes would say nothing about the recording.
class ChangeRecorderFixture : public DatabaseTest
{
protected:
    ChangeRecorderFixture()
    {
        // Both locks are held until the destructor, so the tests and helpers run statements and
        // begin transactions without locking for themselves.
        ours.lock();
        reference.lock();
        for (const std::string &statement : schema) {
            ours.execute(statement);
            reference.execute(statement);
        }
    }

    ~ChangeRecorderFixture() override
    {
        ours.unlock();
        reference.unlock();
    }

    // The steps recorded by a new session of the session module.
    std::string referenceBytes(const std::vector<Step> &steps)
    {
        sqlite3_session *session = nullptr;
        EXPECT_EQ(sqlite3session_create(reference.sqliteDatabaseHandle(), "main", &session), SQLITE_OK);
        // Attaches the tables in the same order that Sessions gets them, because the order of
        // attaching decides the order of tables in the module's change-set.
        for (const Utils::ShortString &table : tables)
            EXPECT_EQ(sqlite3session_attach(session, std::string(std::string_view(table)).c_str()), SQLITE_OK);
        for (const Step &step : steps) {
            // Set before each step, not only for indirect ones, because the flag stays on the
            // session: a direct step after an indirect one has to clear it.
            sqlite3session_indirect(session, step.indirect);
            reference.execute(step.sql);
        }
        int size = 0;
        void *bytes = nullptr;
        EXPECT_EQ(sqlite3session_changeset(session, &size, &bytes), SQLITE_OK);
        // The buffer belongs to the caller and is copied as text before it is freed. With no
        // changes the size is 0 and the pointer may be null, which both hex() and sqlite3_free()
        // accept.
        const std::string text = hex(bytes, size);
        sqlite3_free(bytes);
        // A session has to be deleted before its connection closes, and here also before the
        // caller rolls back.
        sqlite3session_delete(session);
        return text;
    }

    // Counterpart of referenceBytes() for Sessions. The session covers just these steps, so
    // whatever ran before create() must not show up in the result.
    std::string ourBytes(const std::vector<Step> &steps)
    {
        sessions.create();
        for (const Step &step : steps) {
            if (step.indirect) {
                // The scope ends with this one statement, so the next step is recorded as direct
                // again.
                Sessions::IndirectScope indirect{sessions};
                ours.execute(step.sql);
            } else {
                ours.execute(step.sql);
            }
        }
        const SessionChangeSet changeSet = sessions.changeSet();
        // Taking the change-set is expected to end the session, which lets the next call begin
        // with a fresh create().
        EXPECT_FALSE(sessions.hasSession());
        return hex(changeSet.data(), changeSet.size());
    }

    // For statements outside a recording, which must reach both databases to keep their contents
    // alike.
    void runOnBoth(const std::string &sql)
    {
        ours.execute(sql);
        reference.execute(sql);
    }

    SingleThreadedDatabase ours{memorySettings()};
    SingleThreadedDatabase reference{memorySettings()};
    // untracked is missing on purpose of the comparison: changes to it must appear on neither
    // side. nokey is listed but has no primary key, so its rows are left out as well. log is
    // listed so that the rows its trigger inserts are compared too.
    const std::vector<Utils::ShortString> tables{"a", "b", "k", "nokey", "g", "parent", "child", "log"};
    // Declared after the database and the tables it is built from, so it is constructed after them
    // and destroyed before them.
    Sessions sessions{ours, "main", tables};
};

// Adds the parameter apart from the fixture, so that plain TEST_F tests can use the fixture
// without one.
class ChangeRecorderTest : public ChangeRecorderFixture, public ::testing::WithParamInterface<Case>
{};

TEST_P(ChangeRecorderTest, WritesTheSessionModulesBytes)
{
    const Case &testCase = GetParam();

    // The reference runs once. Its bytes are taken before the rollback, while the changes still
    // stand.
    reference.immediateBegin();
    const std::string expected = referenceBytes(testCase.steps);
    reference.rollback();

    // Twice: the second transaction runs on what the first one kept.
    for (int round = 0; round < 2; ++round) {
        ours.immediateBegin();
        EXPECT_EQ(ourBytes(testCase.steps), expected) << testCase.name << ", round " << round;
        // The rollback restores the schema's rows, so the second round has to give the same bytes;
        // anything carried over from the first would show as a difference.
        ours.rollback();
    }
}

// Tests are named by position, because the descriptions contain spaces and commas, which
// GoogleTest does not allow in names. Inserting a case in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ChangeRecorderTest,
                         ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::to_string(info.index); });

TEST_F(ChangeRecorderFixture, RecordsOnlyBetweenCreateAndChangeSetAndFollowsSchemaChanges)
{
    // Row 20 is inserted before the recording, so the change-set must hold only its update. Were
    // the insert recorded too, the two would merge into one insert.
    runOnBoth("INSERT INTO a(id, t) VALUES(20, 'before')");
    EXPECT_EQ(ourBytes({{"UPDATE a SET t='during' WHERE id=20"}}),
              referenceBytes({{"UPDATE a SET t='during' WHERE id=20"}}));
    runOnBoth("INSERT INTO a(id, t) VALUES(21, 'between')");

    // The same Sessions object has already recorded a and has to notice the added column. Table b
    // comes back under its old name with another key and with a rowid, so nothing known about the
    // former table fits it.
    runOnBoth("ALTER TABLE a ADD COLUMN extra DEFAULT 'x'");
    runOnBoth("DROP TABLE b");
    runOnBoth("CREATE TABLE b(name TEXT PRIMARY KEY, v)");
    const std::vector<Step> afterChange{{"UPDATE a SET extra='y' WHERE id=21"},
                                        {"INSERT INTO b VALUES('new', 1)"},
                                        {"DELETE FROM a WHERE id=20"}};
    const std::string expected = referenceBytes(afterChange);
    EXPECT_EQ(ourBytes(afterChange), expected);
    // Checks the reference against a fixed value as well, so two equal but empty results cannot
    // pass. 54 is the letter T that opens a table's header and 07 its column count, six from the
    // schema plus extra. Table a comes first because it is attached first.
    EXPECT_EQ(expected.substr(0, 4), "5407"); // table a, now of seven columns
}

} // namespace
