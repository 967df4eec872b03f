/*
 * Prepares and runs small SQL statements against a one-table database and checks what the
 * statement wrappers refuse, how they store C++ values and which exception a failing step throws.
 * The fixture creates an empty table for each test and holds the database lock until the test
 * ends. Value tests write with one statement and read back with another, so they compare what
 * SQLite stored, not what was passed in.
 */
#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitereadwritestatement.h>
#include <sqlite/sqlitewritestatement.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Sqlite;
using SqliteTest::DatabaseTest;
using SqliteTest::LongId;
using SqliteTest::memorySettings;
using SqliteTest::NodeId;
using SqliteTest::PropertyKey;

namespace {

enum class Kind { Frame = 1, Page = 5 };

class StatementTest : public DatabaseTest
{
protected:
    StatementTest()
    {
        database.lock();
        // In a table that is not STRICT, the declared type ANY gives the column NUMERIC affinity:
        // text that looks like a number, such as '7', would come back as an integer. Text samples
        // for storeAndRead must not look like numbers.
        database.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, value ANY)");
    }
    // The destructor body runs before the members are destroyed, so the database still exists when
    // it is unlocked.
    ~StatementTest() override { database.unlock(); }

    // Stores the value in row 1 and reads back its type and text form.
    template<typename Value>
    std::pair<std::string, std::string> storeAndRead(const Value &value)
    {
        // REPLACE lets one test call this many times: each call overwrites row 1 instead of
        // failing on the primary key.
        WriteStatement<1> write("INSERT OR REPLACE INTO t(id, value) VALUES(1, ?1)", database);
        write.write(value);
        // quote() gives the value as an SQL literal, so a stored NULL and the text 'NULL' stay
        // apart and a blob becomes readable hex.
        ReadStatement<2> read("SELECT typeof(value), quote(value) FROM t WHERE id=1", database);
        struct Result
        {
            Result(std::string_view type, std::string_view text)
                : type(type)
                , text(text)
            {}
            // Owned copies, so the result does not depend on how long the views handed to the
            // constructor stay valid.
            std::string type;
            std::string text;
        };
        const auto result = read.optionalValue<Result>().value();
        return {result.type, result.text};
    }

    SingleThreadedDatabase database{memorySettings()};
};

using TypeAndText = std::pair<std::string, std::string>;

} // namespace

TEST_F(StatementTest, DeclaredShapeIsCheckedAgainstTheSql)
{
    EXPECT_THROW((ReadStatement<1>("SELECT id, value FROM t", database)), WrongColumnCount);
    // Both counts are wrong here, two columns for one declared and no parameter for one declared;
    // the parameter count is the one reported. The extra parentheses keep the comma between
    // template arguments from splitting the macro's arguments.
    EXPECT_THROW((ReadStatement<1, 1>("SELECT id, value FROM t", database)), WrongBindingParameterCount);
    EXPECT_THROW((ReadStatement<0>("DELETE FROM t", database)), NotReadOnlySqlStatement);
    EXPECT_THROW((WriteStatement<0>("SELECT id FROM t", database)), NotWriteSqlStatement);
    EXPECT_THROW((WriteStatement<0>("", database)), NotWriteSqlStatement);
    EXPECT_THROW((ReadWriteStatement<1, 2>("UPDATE t SET value=?2 WHERE id=?1 RETURNING id, value", database)),
                 WrongColumnCount);
    EXPECT_THROW((ReadStatement<1>("SELEC id FROM t", database)), StatementHasError);

    // SQL without any statement in it is accepted when no columns are declared, and then acts like
    // a result without rows.
    ReadStatement<0> empty("-- only a comment", database);
    EXPECT_FALSE(empty.next());
    EXPECT_NO_THROW(empty.step());

    // The first template argument counts result columns, the second bound parameters. Row 3 is
    // inserted with value 1 before this runs; 3 and 5 then bind to ?1 and ?2, and RETURNING gives
    // the updated 5.
    ReadWriteStatement<1, 2> returning("UPDATE t SET value=?2 WHERE id=?1 RETURNING value", database);
    WriteStatement<2>("INSERT INTO t(id, value) VALUES(?1, ?2)", database).write(3, 1);
    EXPECT_EQ(returning.value<int>(3, 5), 5);
}

TEST_F(StatementTest, ValuesBindByTheRuleOfTheirType)
{
    EXPECT_EQ(storeAndRead(NodeId{0}), (TypeAndText{"null", "NULL"}));
    EXPECT_EQ(storeAndRead(NodeId{7}), (TypeAndText{"integer", "7"}));
    EXPECT_EQ(storeAndRead(LongId{0}), (TypeAndText{"null", "NULL"}));
    EXPECT_EQ(storeAndRead(LongId{1LL << 40}), (TypeAndText{"integer", "1099511627776"}));
    EXPECT_EQ(storeAndRead(PropertyKey{0, 0}), (TypeAndText{"null", "NULL"}));
    // The high part fills the upper 32 bits and the low part is taken as unsigned: 1 * 4294967296
    // + 4294967295 = 8589934591. Sign-extending -1 would overwrite the high part.
    EXPECT_EQ(storeAndRead(PropertyKey{1, -1}), (TypeAndText{"integer", "8589934591"}));
    EXPECT_EQ(storeAndRead(PropertyKey{0, 3}), (TypeAndText{"integer", "3"}));
    EXPECT_EQ(storeAndRead(BlobView{}), (TypeAndText{"null", "NULL"}));
    EXPECT_EQ(storeAndRead(QByteArray("\x01\x02", 2)), (TypeAndText{"blob", "X'0102'"}));
    EXPECT_EQ(storeAndRead(std::string_view("")), (TypeAndText{"text", "''"}));
    EXPECT_EQ(storeAndRead(std::string_view()), (TypeAndText{"null", "NULL"}));
    EXPECT_EQ(storeAndRead(Utils::ShortString("name")), (TypeAndText{"text", "'name'"}));
    // SQLite has no NaN and stores NULL in its place.
    EXPECT_EQ(storeAndRead(std::numeric_limits<double>::quiet_NaN()), (TypeAndText{"null", "NULL"}));
    EXPECT_EQ(storeAndRead(1.5), (TypeAndText{"real", "1.5"}));
    EXPECT_EQ(storeAndRead(true), (TypeAndText{"integer", "1"}));
    EXPECT_EQ(storeAndRead(Kind::Page), (TypeAndText{"integer", "5"}));
    EXPECT_EQ(storeAndRead(nullptr), (TypeAndText{"null", "NULL"}));
    EXPECT_EQ(storeAndRead(ValueView(42LL)), (TypeAndText{"integer", "42"}));
}

TEST_F(StatementTest, BindingBeyondTheParametersIsOutOfRange)
{
    WriteStatement<1> write("INSERT INTO t(id) VALUES(?1)", database);
    // Parameters count from 1, so with a single ?1 both 2 and 0 lie outside.
    EXPECT_THROW(write.bindInt(2, 1), BindingIndexIsOutOfRange);
    EXPECT_THROW(write.bindNull(0), BindingIndexIsOutOfRange);
}

TEST_F(StatementTest, ArraysBindThroughCarray)
{
    WriteStatement<1> insert("INSERT INTO t(id) VALUES(?1)", database);
    for (int id : {1, 2, 3, 4})
        insert.write(id);

    // ORDER BY makes the result independent of the array's order: {4, 2, 9} gives {2, 4}, as no
    // row has id 9.
    ReadStatement<1, 1> selectIds("SELECT id FROM t WHERE id IN carray(?1) ORDER BY id", database);
    EXPECT_EQ(selectIds.values<int>(std::vector<int>{4, 2, 9}), (std::vector<int>{2, 4}));
    EXPECT_EQ(selectIds.values<long long>(std::vector<long long>{3}), (std::vector<long long>{3}));
    EXPECT_TRUE(selectIds.values<int>(std::vector<int>{}).empty());

    ReadStatement<1, 1> texts("SELECT group_concat(value, '|') FROM carray(?1)", database);
    const std::vector<const char *> names{"a", "bc", ""};
    EXPECT_EQ(texts.value<std::string>(names), "a|bc|");
}

TEST_F(StatementTest, StatementIsReusableAfterAFailedWrite)
{
    WriteStatement<1> insert("INSERT INTO t(id) VALUES(?1)", database);
    insert.write(1);
    EXPECT_THROW(insert.write(1), PrimaryKeyConstraintPreventsModification);
    // A failed step must leave the statement reset, since SQLite refuses to bind to one still in
    // progress. Rows 1 and 2 remain, hence the count of 2.
    EXPECT_NO_THROW(insert.write(2));
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM t", database).value<int>(), 2);
}

TEST_F(StatementTest, LockedByTheOwnConnectionFailsInsteadOfWaitingForever)
{
    WriteStatement<1> insert("INSERT INTO t(id) VALUES(?1)", database);
    insert.write(1);
    insert.write(2);

    ReadStatement<1> select("SELECT id FROM t", database);
    // Calling begin() steps to the first row and leaves the SELECT unfinished. The range has to
    // outlive the DROP, or the table would no longer be in use.
    auto range = select.range<int>();
    ASSERT_NE(range.begin(), range.end());

    // A pending read keeps the table locked for this very connection.
    ReadWriteStatement<> drop("DROP TABLE t", database);
    EXPECT_THROW(drop.step(), ConnectionIsLocked);
}

TEST_F(StatementTest, OperationsRecordTheirOwnPlaceByDefault)
{
    ReadStatement<1, 1> select("SELECT id FROM t WHERE id=?1", database);
    WriteStatement<1> insert("INSERT INTO t(id) VALUES(?1)", database);
    insert.write(1);
    try {
        insert.write(1);
    } catch (const Exception &exception) {
        // Without an explicit location the exception names the wrapper's own method; one passed by
        // the caller names the caller, which is TestBody inside a TEST_F.
        EXPECT_STREQ(exception.location().functionName, "write");
    }
    try {
        insert.write(1, SourceLocation::current());
    } catch (const Exception &exception) {
        EXPECT_STREQ(exception.location().functionName, "TestBody");
    }
}
