/*
 * Describes tables, columns and indexes as objects and generates the SQL that creates them. A
 * BasicTable is first given its name, then its columns, keys and indexes; initialize() turns all
 * of it into statements and runs them on the database passed in. Columns and indexes copy the
 * table's name when they are added, so the name has to be set before them. The column type
 * enumeration is the template argument throughout and alone decides whether the table is STRICT.
 */
#pragma once

#include "sqliteexception.h"
#include "sqlitevalue.h"

#include <utils/smallstring.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Sqlite {

class DatabaseInterface;

// The first enumerator is what {} gives, so a column added without a type is None here and Any in
// a strict table.
enum class ColumnType : std::uint8_t { None, Numeric, Integer, Real, Text, Blob };
enum class StrictColumnType : std::uint8_t { Any, Integer, Int, Real, Text, Blob };

enum class ForeignKeyAction : std::uint8_t { NoAction, Restrict, SetNull, SetDefault, Cascade };
enum class Enforcement : std::uint8_t { Immediate, Deferred };
enum class AutoIncrement : std::uint8_t { No, Yes };
enum class GeneratedAlwaysStorage : std::uint8_t { Stored, Virtual };
enum class IndexType : std::uint8_t { Normal, Unique };

struct Unique
{};

// SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY column of a table that has a rowid.
struct PrimaryKey
{
    AutoIncrement autoIncrement = AutoIncrement::No;
};

struct ForeignKey
{
    Utils::ShortString table;
    // May stay empty; the reference then names only the table.
    Utils::ShortString column;
    ForeignKeyAction updateAction = ForeignKeyAction::NoAction;
    ForeignKeyAction deleteAction = ForeignKeyAction::NoAction;
    Enforcement enforcement = Enforcement::Immediate;
};

struct NotNull
{};

struct Check
{
    Utils::ShortString expression;
};

// Written as a literal in the form its type needs; SQL to be evaluated belongs in
// DefaultExpression.
struct DefaultValue
{
    Value value;
};

struct DefaultExpression
{
    Utils::ShortString expression;
};

struct Collate
{
    Utils::ShortString collation;
};

struct GeneratedAlways
{
    Utils::ShortString expression;
    GeneratedAlwaysStorage storage = GeneratedAlwaysStorage::Stored;
};

using Constraint
    = std::variant<Unique, PrimaryKey, ForeignKey, NotNull, Check, DefaultValue, DefaultExpression, Collate, GeneratedAlways>;
using Constraints = std::vector<Constraint>;

namespace Internal {

std::string_view columnTypeText(ColumnType type);
std::string_view columnTypeText(StrictColumnType type);
void appendConstraint(std::string &definition, const Constraint &constraint);
std::string createTableSqlStatement(bool isStrict,
                                    std::string_view name,
                                    const std::vector<std::string> &definitions,
                                    bool withoutRowId,
                                    bool useIfNotExists,
                                    bool useTemporaryTable);

} // namespace Internal

// Keeps its own copy of the table's name, which definition() does not use.
template<typename ColumnTypeEnumeration>
class BasicColumn
{
public:
    BasicColumn() = default;
    BasicColumn(std::string_view tableName,
                std::string_view name,
                ColumnTypeEnumeration type = {},
                Constraints constraints = {})
        : m_constraints(std::move(constraints))
        , m_name(name)
        , m_tableName(tableName)
        , m_type(type)
    {}

    const Constraints &constraints() const noexcept { return m_constraints; }
    const Utils::ShortString &name() const noexcept { return m_name; }
    const Utils::ShortString &tableName() const noexcept { return m_tableName; }
    ColumnTypeEnumeration type() const noexcept { return m_type; }

    // The name, the type text and the constraints in the order they were given.
    std::string definition() const
    {
        // A column id of type Integer with PrimaryKey and then NotNull gives id INTEGER PRIMARY
        // KEY NOT NULL.
        std::string text(m_name.toStringView());
        text.append(Internal::columnTypeText(m_type));
        for (const Constraint &constraint : m_constraints)
            Internal::appendConstraint(text, constraint);
        return text;
    }

private:
    Constraints m_constraints;
    Utils::ShortString m_name;
    Utils::ShortString m_tableName;
    ColumnTypeEnumeration m_type = {};
};

using Column = BasicColumn<ColumnType>;
using StrictColumn = BasicColumn<StrictColumnType>;

// The constructor accepts an empty table name or column list; sqlStatement() is where these throw.
// A condition that is not empty makes the index partial.
class Index
{
public:
    Index(std::string_view tableName,
          std::vector<Utils::ShortString> columnNames,
          IndexType indexType = IndexType::Normal,
          std::string_view condition = {})
        : m_tableName(tableName)
        , m_columnNames(std::move(columnNames))
        , m_indexType(indexType)
        , m_condition(condition)
    {}

    // Named "index_", the kind, "_", the table and the columns joined by "_".
    std::string sqlStatement() const;

    const Utils::ShortString &tableName() const noexcept { return m_tableName; }
    const std::vector<Utils::ShortString> &columnNames() const noexcept { return m_columnNames; }
    IndexType indexType() const noexcept { return m_indexType; }
    const Utils::ShortString &condition() const noexcept { return m_condition; }

private:
    Utils::ShortString m_tableName;
    std::vector<Utils::ShortString> m_columnNames;
    IndexType m_indexType;
    Utils::ShortString m_condition;
};

// A table description that generates its CREATE TABLE and CREATE INDEX
// statements. Columns keep their addresses, so references returned by
// addColumn stay valid while more columns are added.
template<typename ColumnTypeEnumeration>
class BasicTable
{
public:
    using ColumnT = BasicColumn<ColumnTypeEnumeration>;
    using ColumnConstReferences = std::vector<std::reference_wrapper<const ColumnT>>;

    static constexpr bool isStrict = std::is_same_v<ColumnTypeEnumeration, StrictColumnType>;

    BasicTable() = default;
    explicit BasicTable(std::string_view name)
        : m_name(name)
    {}

    // Changes only the table's own name: an index added earlier keeps the name it copied, and its
    // statement would still name the old table.
    void setName(std::string_view name) { m_name = Utils::ShortString(name); }
    const Utils::ShortString &name() const noexcept { return m_name; }

    // SQLite requires a primary key in a table without rowid, from a column constraint or from
    // addPrimaryKeyConstraint().
    void setUseWithoutRowId(bool useWithoutRowId) noexcept { m_withoutRowId = useWithoutRowId; }
    bool useWithoutRowId() const noexcept { return m_withoutRowId; }
    // Concerns the table only; index statements carry IF NOT EXISTS in any case.
    void setUseIfNotExists(bool useIfNotExists) noexcept { m_useIfNotExists = useIfNotExists; }
    void setUseTemporaryTable(bool useTemporaryTable) noexcept { m_useTemporaryTable = useTemporaryTable; }

    const ColumnT &addColumn(std::string_view name, ColumnTypeEnumeration type = {}, Constraints constraints = {})
    {
        return m_columns.emplace_back(m_name.toStringView(), name, type, std::move(constraints));
    }

    // Serves keys over several columns: a and b give PRIMARY KEY(a, b). Each call adds a clause of
    // its own, and SQLite accepts one primary key per table, counting a PrimaryKey set on a
    // column.
    void addPrimaryKeyConstraint(const ColumnConstReferences &columns)
    {
        m_primaryKeys.push_back(namesOf(columns));
    }

    // The column names are copied, so the references passed in need to hold only during the call.
    // The returned one stays valid while more indexes are added, since a deque growing at its end
    // does not move its elements.
    const Index &addIndex(const ColumnConstReferences &columns, std::string_view condition = {})
    {
        return m_indexes.emplace_back(m_name.toStringView(), namesOf(columns), IndexType::Normal, condition);
    }

    const Index &addUniqueIndex(const ColumnConstReferences &columns, std::string_view condition = {})
    {
        return m_indexes.emplace_back(m_name.toStringView(), namesOf(columns), IndexType::Unique, condition);
    }

    // The result follows the order of the names asked for, which becomes the column order of a key
    // or index made from it; a name given twice is found twice. One unknown name throws. The
    // references point into this table and must not outlive it.
    ColumnConstReferences findColumns(const std::vector<std::string_view> &names) const
    {
        ColumnConstReferences found;
        found.reserve(names.size());
        for (std::string_view name : names) {
            auto column = std::ranges::find_if(m_columns, [&](const ColumnT &c) { return c.name() == name; });
            if (column == m_columns.end())
                throw Schema::UnknownColumn();
            found.push_back(std::cref(*column));
        }
        return found;
    }

    const std::deque<ColumnT> &columns() const noexcept { return m_columns; }
    const std::deque<Index> &indexes() const noexcept { return m_indexes; }

    std::string sqlStatement() const
    {
        std::vector<std::string> definitions;
        definitions.reserve(m_columns.size() + m_primaryKeys.size());
        for (const ColumnT &column : m_columns)
            definitions.push_back(column.definition());
        // SQLite wants table constraints after the column definitions, so the keys come second.
        for (const auto &primaryKey : m_primaryKeys) {
            std::string text("PRIMARY KEY(");
            for (std::size_t i = 0; i < primaryKey.size(); ++i) {
                if (i)
                    text.append(", ");
                text.append(primaryKey[i].toStringView());
            }
            text.append(")");
            definitions.push_back(std::move(text));
        }
        return Internal::createTableSqlStatement(isStrict,
                                                 m_name.toStringView(),
                                                 definitions,
                                                 m_withoutRowId,
                                                 m_useIfNotExists,
                                                 m_useTemporaryTable);
    }

    // Creates the table and then its indexes, in the order they were added.
    template<typename Database>
    void initialize(Database &database)
    {
        // All statements are generated before the first one runs, so an index without columns
        // throws while the database is still untouched.
        const std::string createTable = sqlStatement();
        std::vector<std::string> createIndexes;
        createIndexes.reserve(m_indexes.size());
        for (const Index &index : m_indexes)
            createIndexes.push_back(index.sqlStatement());

        // The indexes name the table, so it must exist first. No transaction is opened here: if a
        // statement throws, the earlier ones are not undone at this level and m_isReady keeps its
        // value.
        database.execute(createTable);
        for (const std::string &createIndex : createIndexes)
            database.execute(createIndex);
        m_isReady = true;
    }

    // Tells that initialize() ran to its end on this object; later additions or a new name do not
    // reset it.
    bool isReady() const noexcept { return m_isReady; }

private:
    static std::vector<Utils::ShortString> namesOf(const ColumnConstReferences &columns)
    {
        std::vector<Utils::ShortString> names;
        names.reserve(columns.size());
        for (const ColumnT &column : columns)
            names.push_back(column.name());
        return names;
    }

    Utils::ShortString m_name;
    std::deque<ColumnT> m_columns;
    std::deque<Index> m_indexes;
    // One inner list per addPrimaryKeyConstraint() call, its names in key order.
    std::vector<std::vector<Utils::ShortString>> m_primaryKeys;
    bool m_withoutRowId = false;
    bool m_useIfNotExists = false;
    bool m_useTemporaryTable = false;
    bool m_isReady = false;
};

using Table = BasicTable<ColumnType>;
using StrictTable = BasicTable<StrictColumnType>;

} // namespace Sqlite
