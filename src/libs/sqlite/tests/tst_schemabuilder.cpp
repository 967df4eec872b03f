/*
 * Compares generated SQL with the exact text expected, from filling a template's placeholders up
 * to whole tables, columns and indexes. Most tests need no database, as descriptions turn into
 * text on request. The last two hand a table description to a locked database in memory and read
 * sqlite_master to see what was really created, or that nothing was. Expected failures are caught
 * and turned into pairs of strings, so that wrong input is checked by comparison too.
 */
#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqliteschemabuilder.h>
#include <sqlite/sqlstatementbuilder.h>

#include <string>
#include <vector>

using namespace Sqlite;
using SqliteTest::DatabaseTest;
using SqliteTest::memorySettings;

namespace {

// Runs the function and returns the exception's what() and its message as copies, since the
// exception ends with the handler. If nothing is thrown both strings are empty, so a missing error
// shows up as a failed comparison; exceptions of other types pass through.
template<typename Function>
std::pair<std::string, std::string> builderError(Function &&function)
{
    try {
        function();
    } catch (const SqlStatementBuilderException &exception) {
        return {exception.what(), exception.message().toStdString()};
    }
    return {};
}

using ErrorAndText = std::pair<std::string, std::string>;

} // namespace

TEST(SqlStatementBuilder, ReplacesLongerPlaceholdersFirst)
{
    // "$column" is also the beginning of "$columns" and "$columnValue". Replaced first, it would
    // turn them into "as" and "aValue", so the longer names have to go before it whatever the
    // order of binding.
    SqlStatementBuilder builder("SELECT $columns FROM $table WHERE $column=$columnValue");
    builder.bind("$table", "t");
    builder.bind("$column", "a");
    builder.bind("$columnValue", "1");
    // A vector is joined with a comma and a space, here to "a, b".
    builder.bind("$columns", std::vector<std::string>{"a", "b"});
    EXPECT_EQ(builder.sqlStatement(), "SELECT a, b FROM t WHERE a=1");

    builder.bind("$table", "u"); // rebinding replaces and regenerates
    EXPECT_EQ(builder.sqlStatement(), "SELECT a, b FROM u WHERE a=1");
}

TEST(SqlStatementBuilder, MisuseNamesTheProblemAndTheText)
{
    const std::string sqlTemplate = "SELECT $column FROM $table";
    // An empty text is refused when it is bound, and the error carries the whole template as its
    // second part.
    EXPECT_EQ(builderError([&] { SqlStatementBuilder(sqlTemplate).bind("$table", ""); }),
              (ErrorAndText{"SqlStatementBuilder::bind: binding text it empty!", sqlTemplate}));
    EXPECT_EQ(builderError([&] { SqlStatementBuilder(sqlTemplate).bind("$table", std::vector<std::string>{}); }),
              (ErrorAndText{"SqlStatementBuilder::bind: binding text vector it empty!", sqlTemplate}));
    // A placeholder has to match as a whole: one letter too many, no dollar sign and a bare dollar
    // sign are all refused. The second part of the error is the name that was asked for, not the
    // template.
    for (const char *placeholder : {"$tables", "table", "$"}) {
        EXPECT_EQ(builderError([&] { SqlStatementBuilder(sqlTemplate).bind(placeholder, "x"); }),
                  (ErrorAndText{"SqlStatementBuilder::bind: placeholder name does not exist!", placeholder}));
    }
    EXPECT_EQ(builderError([&] {
                  SqlStatementBuilder builder(sqlTemplate);
                  // Leaves "$column" unbound. Binding cannot know that no further call follows, so
                  // the error comes only when the text is asked for.
                  builder.bind("$table", "t");
                  (void) builder.sqlStatement();
              }),
              (ErrorAndText{"SqlStatementBuilder::bind: there are still placeholder in the sql statement!",
                            sqlTemplate}));
}

TEST(SchemaBuilder, StrictTableTexts)
{
    StrictTable table("properties");
    table.setUseIfNotExists(true);
    // The reference is used again after three more columns have been added, so adding a column
    // must not move the earlier ones.
    const auto &scopeKind = table.addColumn("scope_kind", StrictColumnType::Integer);
    const auto &scopeId = table.addColumn("scope_id", StrictColumnType::Integer);
    const auto &keyId = table.addColumn("key_id", StrictColumnType::Integer);
    // Without a type, a strict table's column is written as ANY; a plain table's column gets no
    // type at all.
    table.addColumn("value");
    table.addPrimaryKeyConstraint({scopeKind, scopeId, keyId});
    EXPECT_EQ(table.sqlStatement(),
              "CREATE TABLE IF NOT EXISTS properties(scope_kind INTEGER, scope_id INTEGER, key_id INTEGER, "
              "value ANY, PRIMARY KEY(scope_kind, scope_id, key_id)) STRICT");

    // Set after the text has been generated once: the next text has to take up the change. The two
    // table options are joined by a comma, with WITHOUT ROWID first.
    table.setUseWithoutRowId(true);
    EXPECT_TRUE(table.sqlStatement().ends_with(", PRIMARY KEY(scope_kind, scope_id, key_id)) WITHOUT ROWID, STRICT"));
}

TEST(SchemaBuilder, PlainTableTexts)
{
    Table table("t");
    table.setUseTemporaryTable(true);
    table.addColumn("a");
    // Constraints are written in the order of the list, so NotNull before Unique gives NOT NULL
    // UNIQUE.
    table.addColumn("b", ColumnType::Numeric, {NotNull{}, Unique{}});
    table.setUseWithoutRowId(true);
    EXPECT_EQ(table.sqlStatement(), "CREATE TEMPORARY TABLE t(a, b NUMERIC NOT NULL UNIQUE) WITHOUT ROWID");
}

TEST(SchemaBuilder, ColumnDefinitions)
{
    struct Case
    {
        StrictColumn column;
        const char *definition;
    };
    // The constraints follow the type in the order given. A foreign key with an empty column name
    // is written without parentheses, and an action left as {} is omitted; the update action
    // stands before the delete action. A generated column is STORED unless told otherwise. A
    // default value is written as a literal, with quotes inside text doubled (it's becomes
    // 'it''s'), while a default expression is put in parentheses.
    const std::vector<Case> cases{
        {StrictColumn("nodes", "id", StrictColumnType::Integer, {PrimaryKey{}, ForeignKey{"nodes", "", {}, ForeignKeyAction::Cascade}}),
         "id INTEGER PRIMARY KEY REFERENCES nodes ON DELETE CASCADE"},
        {StrictColumn("nodes",
                      "parent_node_id",
                      StrictColumnType::Integer,
                      {GeneratedAlways{"parent_id >> 32", GeneratedAlwaysStorage::Virtual},
                       ForeignKey{"nodes", "", {}, ForeignKeyAction::Cascade}}),
         "parent_node_id INTEGER GENERATED ALWAYS AS (parent_id >> 32) VIRTUAL REFERENCES nodes ON DELETE CASCADE"},
        {StrictColumn("t", "g", StrictColumnType::Real, {GeneratedAlways{"a * 2"}}),
         "g REAL GENERATED ALWAYS AS (a * 2) STORED"},
        {StrictColumn("pages", "name", StrictColumnType::Text, {Collate{"NOCASE"}}), "name TEXT COLLATE NOCASE"},
        {StrictColumn("t", "value"), "value ANY"},
        {StrictColumn("t", "n", StrictColumnType::Int, {PrimaryKey{AutoIncrement::Yes}}),
         "n INT PRIMARY KEY AUTOINCREMENT"},
        {StrictColumn("t",
                      "owner",
                      StrictColumnType::Integer,
                      {ForeignKey{"owners", "id", ForeignKeyAction::SetNull, ForeignKeyAction::Restrict, Enforcement::Deferred}}),
         "owner INTEGER REFERENCES owners(id) ON UPDATE SET NULL ON DELETE RESTRICT DEFERRABLE INITIALLY DEFERRED"},
        {StrictColumn("t", "c", StrictColumnType::Blob, {Check{"length(c) > 0"}, DefaultExpression{"x''"}}),
         "c BLOB CHECK (length(c) > 0) DEFAULT (x'')"},
        {StrictColumn("t", "i", StrictColumnType::Integer, {DefaultValue{-12}}), "i INTEGER DEFAULT -12"},
        {StrictColumn("t", "r", StrictColumnType::Real, {DefaultValue{0.1}}), "r REAL DEFAULT 0.1"},
        {StrictColumn("t", "e", StrictColumnType::Real, {DefaultValue{1e300}}), "e REAL DEFAULT 1e+300"},
        {StrictColumn("t", "s", StrictColumnType::Text, {DefaultValue{"it's"}}), "s TEXT DEFAULT 'it''s'"},
        {StrictColumn("t", "z", StrictColumnType::Any, {DefaultValue{NullValue{}}}), "z ANY DEFAULT NULL"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.column.definition(), c.definition);
}

TEST(SchemaBuilder, IndexNamesAndTexts)
{
    // The name is made of the kind, the table and the columns: "partial" is added when there is a
    // condition, "unique" comes before it, and "normal" appears only when neither applies.
    EXPECT_EQ(Index("t", {"a", "b"}, IndexType::Normal, "a > 0").sqlStatement(),
              "CREATE INDEX IF NOT EXISTS index_partial_t_a_b ON t(a, b) WHERE a > 0");
    EXPECT_EQ(Index("t", {"a"}).sqlStatement(), "CREATE INDEX IF NOT EXISTS index_normal_t_a ON t(a)");
    EXPECT_EQ(Index("pages", {"name"}, IndexType::Unique, "name IS NOT NULL").sqlStatement(),
              "CREATE UNIQUE INDEX IF NOT EXISTS index_unique_partial_pages_name ON pages(name) WHERE name IS NOT "
              "NULL");
    EXPECT_EQ(Index("t", {"a", "b"}, IndexType::Unique).sqlStatement(),
              "CREATE UNIQUE INDEX IF NOT EXISTS index_unique_t_a_b ON t(a, b)");
    // Table name and columns are both missing here, and the missing table name is the one
    // reported.
    EXPECT_THROW(Index("", {}).sqlStatement(), IndexHasNoTableName);
    EXPECT_THROW(Index("t", {}).sqlStatement(), IndexHasNoColumns);
}

TEST(SchemaBuilder, FindColumnsByName)
{
    Table table("t");
    table.addColumn("a");
    table.addColumn("b");
    // The result follows the order of the names asked for, not the order in which the columns were
    // added.
    const auto columns = table.findColumns({"b", "a"});
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].get().name(), "b");
    EXPECT_EQ(columns[1].get().tableName(), "t");
    // One unknown name fails the whole call although "a" exists, and "bb" is not taken for "b".
    EXPECT_THROW(table.findColumns({"a", "bb"}), Schema::UnknownColumn);
}

TEST_F(DatabaseTest, InitializeCreatesTableAndIndexesOnce)
{
    SingleThreadedDatabase database(memorySettings());
    // Held by hand up to the end of the test, because initialize() and the reads below work under
    // the caller's lock.
    database.lock();

    StrictTable table("pages");
    table.setUseIfNotExists(true);
    table.addColumn("id", StrictColumnType::Integer, {PrimaryKey{}});
    const auto &name = table.addColumn("name", StrictColumnType::Text, {Collate{"NOCASE"}});
    table.addUniqueIndex({name}, "name IS NOT NULL");
    table.initialize(database);
    EXPECT_TRUE(table.isReady());
    // Both the table and the index are described with IF NOT EXISTS, so a repeat must not fail on
    // what already exists.
    EXPECT_NO_THROW(table.initialize(database));

    // Sorted by name, the index comes before the table "pages". SQLite stores the text without IF
    // NOT EXISTS, and an INTEGER PRIMARY KEY needs no index of its own, so two entries are all
    // there is.
    ReadStatement<1> schema("SELECT sql FROM sqlite_master ORDER BY name", database);
    EXPECT_EQ(schema.values<std::string>(),
              (std::vector<std::string>{
                  "CREATE UNIQUE INDEX index_unique_partial_pages_name ON pages(name) WHERE name IS NOT NULL",
                  "CREATE TABLE pages(id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE) STRICT"}));
    database.unlock();
}

TEST_F(DatabaseTest, InitializeRefusesTablesWithoutNameOrColumns)
{
    SingleThreadedDatabase database(memorySettings());
    database.lock();

    Table unnamed;
    // With a column present, the missing name is the only reason left to refuse.
    unnamed.addColumn("a");
    EXPECT_EQ(builderError([&] { unnamed.initialize(database); }).first,
              "SqlStatementBuilder::bind: binding text it empty!");

    Table empty("t");
    EXPECT_EQ(builderError([&] { empty.initialize(database); }).first,
              "SqlStatementBuilder::bind: binding text vector it empty!");
    EXPECT_FALSE(empty.isReady());

    // Both refusals came before anything was executed, so the schema is still empty.
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM sqlite_master", database).value<int>(), 0);
    database.unlock();
}
