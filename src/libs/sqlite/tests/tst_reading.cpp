/*
 * Reads typed results out of a five-row table in memory and checks what each kind of read gives
 * back. The fixture takes the database lock before it fills the table and gives it up at the end,
 * so the tests read without locking; the one for reads that lock by themselves releases it first
 * and takes it again afterwards. The tests go from single values and conversions through records,
 * vectors and ranges to the state in which a statement is left when reading stops early.
 */
#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitewritestatement.h>

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Sqlite;
using SqliteTest::DatabaseTest;
using SqliteTest::memorySettings;
using SqliteTest::NodeId;

namespace {

// The default of -1 differs from zero, so a result made without any row can be told from one read
// as 0.
struct TimeStamp
{
    long long value = -1;
};

struct Record
{
    // Takes the columns in the order of the SELECT: id, name, weight. There is no default
    // constructor, so a record can be made only from a row's values.
    Record(NodeId id, Utils::ShortString name, double weight)
        : id(id)
        , name(std::move(name))
        , weight(weight)
    {}

    NodeId id;
    Utils::ShortString name;
    double weight;
    friend bool operator==(const Record &, const Record &) = default;
};

class ReadingTest : public DatabaseTest
{
protected:
    ReadingTest()
    {
        database.lock();
        database.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, weight REAL, value ANY)");
        // The value column holds one row of each storage class: NULL, real, text, blob and integer
        // for ids 1 to 5. The conversion tests pick the class by the id.
        database.execute("INSERT INTO t VALUES(1, 'one', 1.5, NULL), (2, 'two', 2.5, 2.75), (3, NULL, 0, 'text'),"
                         "(4, 'four', 4, x'0a0b'), (5, 'five', 5, 42)");
    }
    ~ReadingTest() override { database.unlock(); }

    // Fills ids from first up to, but not including, first + count; the other columns stay NULL.
    // The ids must be unused, since they are the primary key.
    void insertRows(int first, int count)
    {
        WriteStatement<1> insert("INSERT INTO t(id) VALUES(?1)", database);
        for (int id = first; id < first + count; ++id)
            insert.write(id);
    }

    SingleThreadedDatabase database{memorySettings()};
};

} // namespace

TEST_F(ReadingTest, NoRowGivesTheValueInitialisedResult)
{
    ReadStatement<1, 1> select("SELECT id FROM t WHERE id=?1", database);
    EXPECT_EQ(select.value<int>(99), 0);
    EXPECT_EQ(select.value<NodeId>(99), NodeId{0});
    EXPECT_EQ(select.value<TimeStamp>(99).value, -1);
    EXPECT_EQ(select.value<TimeStamp>(2).value, 2);
    // The optional form tells "no row" from a stored 0, which the plain form cannot.
    EXPECT_EQ(select.optionalValue<int>(99), std::nullopt);
    EXPECT_EQ(select.optionalValue<int>(3), 3);
}

TEST_F(ReadingTest, ColumnsConvertToTheReceivingType)
{
    ReadStatement<1, 1> value("SELECT value FROM t WHERE id=?1", database);
    // Identifiers read only from INTEGER columns.
    EXPECT_EQ(value.value<NodeId>(1), NodeId{0});
    // The stored 2.75 is not cut to 2: a column of another class gives the default identifier.
    EXPECT_EQ(value.value<NodeId>(2), NodeId{0});
    EXPECT_EQ(value.value<NodeId>(5), NodeId{42});
    // Texts from numbers and text, nothing from NULL and blobs.
    EXPECT_EQ(value.value<std::string>(1), "");
    EXPECT_EQ(value.value<std::string>(4), "");
    EXPECT_EQ(value.value<std::string>(5), "42");
    EXPECT_EQ(value.value<Utils::ShortString>(3), "text");
    // Blobs only from blob columns.
    EXPECT_TRUE(value.value<QByteArray>(3).isEmpty());
    EXPECT_EQ(value.value<QByteArray>(4), QByteArray("\x0a\x0b"));
    // Value views follow the stored type.
    EXPECT_TRUE(value.value<ValueView>(1).isNull());
    EXPECT_EQ(value.value<ValueView>(2), ValueView(2.75));
    EXPECT_EQ(value.value<ValueView>(5), ValueView(42LL));
    EXPECT_EQ(value.value<ValueView>(3).type(), ValueType::Text);
    EXPECT_EQ(value.value<double>(1), 0.0);
    // Any number other than zero reads as true, here 42.
    EXPECT_TRUE(value.value<bool>(5));
}

TEST_F(ReadingTest, RecordsAreBuiltFromTheColumnsInOrder)
{
    ReadStatement<3, 1> select("SELECT id, name, weight FROM t WHERE id<=?1 ORDER BY id", database);
    EXPECT_EQ(select.values<Record>(2),
              (std::vector<Record>{Record{NodeId{1}, "one", 1.5}, Record{NodeId{2}, "two", 2.5}}));
    EXPECT_EQ(select.optionalValue<Record>(1), (Record{NodeId{1}, "one", 1.5}));

    ReadStatement<1> ids("SELECT id FROM t ORDER BY id", database);
    const auto small = ids.values<NodeId, 32>();
    EXPECT_EQ(small.size(), 5);
    EXPECT_EQ(small.back(), NodeId{5});

    std::vector<int> appended{0};
    // Appends to what the vector already holds, so the leading 0 survives.
    ids.readTo(appended);
    EXPECT_EQ(appended, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    std::vector<int> ranged;
    for (int id : ids.range<int>())
        ranged.push_back(id);
    EXPECT_EQ(ranged, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ReadingTest, ValuesReserveTheLargestEarlierResult)
{
    // Ids 10 to 104 join the five rows of the fixture, which makes 100 in all.
    insertRows(10, 95);
    ReadStatement<1, 1> select("SELECT id FROM t WHERE id<=?1", database);

    // Two rows come back, yet room for 32 is reserved, as no earlier result has set a larger size.
    EXPECT_EQ(select.values<int>(2).capacity(), 32u);
    EXPECT_EQ(select.values<int>(1000).size(), 100u);
    EXPECT_EQ(select.maximumResultCount(), 100u);
    const auto fewer = select.values<int>(3);
    EXPECT_EQ(fewer.size(), 3u);
    // Three rows get room for 100, the largest count this statement has returned so far; a small
    // result does not lower that mark.
    EXPECT_EQ(fewer.capacity(), 100u);
    EXPECT_EQ(select.maximumResultCount(), 100u);
}

TEST_F(ReadingTest, ThrowingCallbackLeavesTheStatementReusable)
{
    ReadStatement<2> select("SELECT id, value FROM t ORDER BY id", database);
    // Throws at the second of five rows, while the statement is in the middle of its run.
    EXPECT_THROW(select.readCallback([](int id, ValueView) {
        if (id == 2)
            throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // SQLite calls a statement busy when it has been stepped but neither finished nor reset, so a
    // zero here shows that the exception led to a reset.
    EXPECT_FALSE(sqlite3_stmt_busy(select.sqliteStatementHandle()));

    std::vector<std::string> texts;
    // Starts again at the first row. The text is copied into a string at once, because SQLite's
    // column memory lasts only until the next step.
    select.readCallback([&](int, std::string_view text) { texts.emplace_back(text); });
    EXPECT_EQ(texts, (std::vector<std::string>{"", "2.75", "text", "", "42"}));
}

TEST_F(ReadingTest, EndingARangeEarlyResetsTheStatement)
{
    ReadStatement<1> select("SELECT id FROM t ORDER BY id", database);
    {
        // Lives in a block of its own, since it is the end of the range that resets the statement.
        auto range = select.range<int>();
        auto iterator = range.begin();
        EXPECT_EQ(*iterator, 1);
        EXPECT_TRUE(sqlite3_stmt_busy(select.sqliteStatementHandle()));
    }
    EXPECT_FALSE(sqlite3_stmt_busy(select.sqliteStatementHandle()));
    EXPECT_EQ(select.value<int>(), 1);
}

TEST_F(ReadingTest, ValueWithTransactionTakesTheLock)
{
    ReadStatement<1, 1> select("SELECT name FROM t WHERE id=?1", database);
    // The calls below take the lock themselves, so the one held by the fixture has to go first.
    database.unlock();
    EXPECT_EQ(select.valueWithTransaction<std::string>(2), "two");
    EXPECT_EQ(select.optionalValueWithTransaction<std::string>(9), std::nullopt);
    EXPECT_FALSE(database.isLocked());
    // The fixture's destructor unlocks, so it must find the lock held.
    database.lock();
}

TEST(ValueTest, OwnedValuesAndViewsConvertBothWays)
{
    // Must outlive the views, which refer to these bytes.
    const std::byte bytes[] = {std::byte{1}, std::byte{2}};
    const ValueView views[] = {ValueView(NullValue{}),
                               ValueView(42LL),
                               ValueView(2.5),
                               ValueView(std::string_view("text")),
                               ValueView(BlobView(bytes))};
    for (const ValueView &view : views) {
        // Goes from view to owned value and back; type and content have to survive both steps for
        // each of the five kinds.
        const Value owned(view);
        EXPECT_EQ(owned.type(), view.type());
        EXPECT_EQ(owned.view(), view);
    }
}
