/*
 * Turns the descriptions declared in the header into SQL text; nothing here touches a database. A
 * column definition grows by appending: its name, then columnTypeText, then one appendConstraint
 * per constraint, which is why those pieces begin with a space. createTableSqlStatement sets the
 * finished definitions into a template, while Index::sqlStatement assembles its text itself. Names
 * and expressions are copied as given, without quoting, so callers must supply them as valid SQL.
 */
#include "sqliteschemabuilder.h"

#include "sqlstatementbuilder.h"

#include <charconv>
#include <type_traits>

namespace Sqlite {

namespace {

// appendConstraint skips NoAction before calling, as SQLite assumes it when no action is written.
std::string_view foreignKeyActionText(ForeignKeyAction action)
{
    switch (action) {
    case ForeignKeyAction::NoAction:
        return "NO ACTION";
    case ForeignKeyAction::Restrict:
        return "RESTRICT";
    case ForeignKeyAction::SetNull:
        return "SET NULL";
    case ForeignKeyAction::SetDefault:
        return "SET DEFAULT";
    case ForeignKeyAction::Cascade:
        return "CASCADE";
    }
    return {};
}

// Writes the value as an SQL literal, since CREATE TABLE cannot take bound parameters. The indexes
// given to std::get must stay in step with the ValueType of each case.
void appendValue(std::string &text, const Value &value)
{
    switch (value.type()) {
    case ValueType::Null:
        text.append("NULL");
        break;
    case ValueType::Integer: {
        // A 64-bit integer needs at most 20 characters, sign included. to_chars writes no
        // terminator, so result.ptr marks the end.
        char buffer[24];
        const auto result = std::to_chars(std::begin(buffer), std::end(buffer), std::get<1>(value));
        text.append(buffer, result.ptr);
        break;
    }
    case ValueType::Float: {
        // Shortest text that reads back as the same value.
        char buffer[32];
        const auto result = std::to_chars(std::begin(buffer), std::end(buffer), std::get<2>(value));
        text.append(buffer, result.ptr);
        break;
    }
    case ValueType::Text:
        text.push_back('\'');
        for (char character : std::get<3>(value)) {
            // A quote inside the text would end the literal early.
            if (character == '\'')
                text.push_back('\'');
            text.push_back(character);
        }
        text.push_back('\'');
        break;
    case ValueType::Blob: {
        constexpr char digits[] = "0123456789ABCDEF";
        text.append("X'");
        // Each byte gives two digits, high half first: 0x4F alone becomes X'4F'. An empty blob
        // gives X''.
        for (std::byte byte : std::get<4>(value)) {
            const auto number = std::to_integer<unsigned>(byte);
            text.push_back(digits[number >> 4]);
            text.push_back(digits[number & 0xf]);
        }
        text.push_back('\'');
        break;
    }
    }
}

} // namespace

namespace Internal {

// None gives no text at all, so the column is declared without a type.
std::string_view columnTypeText(ColumnType type)
{
    switch (type) {
    case ColumnType::None:
        return {};
    case ColumnType::Numeric:
        return " NUMERIC";
    case ColumnType::Integer:
        return " INTEGER";
    case ColumnType::Real:
        return " REAL";
    case ColumnType::Text:
        return " TEXT";
    case ColumnType::Blob:
        return " BLOB";
    }
    return {};
}

// SQLite wants a type on each column of a strict table, so every enumerator here gives a text, Any
// included.
std::string_view columnTypeText(StrictColumnType type)
{
    switch (type) {
    case StrictColumnType::Any:
        return " ANY";
    case StrictColumnType::Integer:
        return " INTEGER";
    case StrictColumnType::Int:
        return " INT";
    case StrictColumnType::Real:
        return " REAL";
    case StrictColumnType::Text:
        return " TEXT";
    case StrictColumnType::Blob:
        return " BLOB";
    }
    return {};
}

// The branch is chosen at compile time for each alternative of Constraint. There is no final else,
// so an alternative added without its own branch would compile and append nothing.
void appendConstraint(std::string &text, const Constraint &constraint)
{
    std::visit(
        [&](const auto &value) {
            using Type = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Type, Unique>) {
                text.append(" UNIQUE");
            } else if constexpr (std::is_same_v<Type, PrimaryKey>) {
                text.append(" PRIMARY KEY");
                if (value.autoIncrement == AutoIncrement::Yes)
                    text.append(" AUTOINCREMENT");
            } else if constexpr (std::is_same_v<Type, ForeignKey>) {
                // Table t, column id, Cascade on delete and Deferred give REFERENCES t(id) ON
                // DELETE CASCADE DEFERRABLE INITIALLY DEFERRED. Without a column SQLite takes the
                // primary key of the table.
                text.append(" REFERENCES ").append(value.table.toStringView());
                if (!value.column.empty())
                    text.append("(").append(value.column.toStringView()).append(")");
                if (value.updateAction != ForeignKeyAction::NoAction)
                    text.append(" ON UPDATE ").append(foreignKeyActionText(value.updateAction));
                if (value.deleteAction != ForeignKeyAction::NoAction)
                    text.append(" ON DELETE ").append(foreignKeyActionText(value.deleteAction));
                if (value.enforcement == Enforcement::Deferred)
                    text.append(" DEFERRABLE INITIALLY DEFERRED");
            } else if constexpr (std::is_same_v<Type, NotNull>) {
                text.append(" NOT NULL");
            } else if constexpr (std::is_same_v<Type, Check>) {
                text.append(" CHECK (").append(value.expression.toStringView()).append(")");
            } else if constexpr (std::is_same_v<Type, DefaultValue>) {
                text.append(" DEFAULT ");
                appendValue(text, value.value);
            } else if constexpr (std::is_same_v<Type, DefaultExpression>) {
                // SQLite takes an expression as a default only in parentheses; a literal needs
                // none.
                text.append(" DEFAULT (").append(value.expression.toStringView()).append(")");
            } else if constexpr (std::is_same_v<Type, Collate>) {
                text.append(" COLLATE ").append(value.collation.toStringView());
            } else if constexpr (std::is_same_v<Type, GeneratedAlways>) {
                text.append(" GENERATED ALWAYS AS (").append(value.expression.toStringView()).append(")");
                // One of the two is always written, because SQLite assumes VIRTUAL when neither is
                // there, while GeneratedAlways starts as Stored.
                text.append(value.storage == GeneratedAlwaysStorage::Virtual ? " VIRTUAL" : " STORED");
            }
        },
        constraint);
}

std::string createTableSqlStatement(bool isStrict,
                                    std::string_view name,
                                    const std::vector<std::string> &definitions,
                                    bool withoutRowId,
                                    bool useIfNotExists,
                                    bool useTemporaryTable)
{
    // The optional pieces bring their own spaces, so an unused one leaves no gap. Placeholders
    // must be spelled alike here and in the calls below, $ifNotExits included.
    SqlStatementBuilder builder(isStrict ? "CREATE $temporaryTABLE $ifNotExits$table($columnDefinitions)$withoutRowId STRICT"
                                         : "CREATE $temporaryTABLE $ifNotExits$table($columnDefinitions)$withoutRowId");

    builder.bind("$table", name);
    builder.bind("$columnDefinitions", definitions);

    if (useTemporaryTable)
        builder.bind("$temporary", "TEMPORARY ");
    else
        builder.bindEmptyText("$temporary");

    if (useIfNotExists)
        builder.bind("$ifNotExits", "IF NOT EXISTS ");
    else
        builder.bindEmptyText("$ifNotExits");

    // Table options are separated by commas: a strict table without rowid ends in WITHOUT ROWID,
    // STRICT and any other strict one in STRICT alone.
    if (withoutRowId)
        builder.bind("$withoutRowId", isStrict ? " WITHOUT ROWID," : " WITHOUT ROWID");
    else
        builder.bindEmptyText("$withoutRowId");

    return builder.sqlStatement();
}

} // namespace Internal

// A unique index on columns a and b of table t with the condition a > 0 gives CREATE UNIQUE INDEX
// IF NOT EXISTS index_unique_partial_t_a_b ON t(a, b) WHERE a > 0. An empty table name or column
// list throws before any text is built.
std::string Index::sqlStatement() const
{
    if (m_tableName.empty())
        throw IndexHasNoTableName();
    if (m_columnNames.empty())
        throw IndexHasNoColumns();

    const bool isUnique = m_indexType == IndexType::Unique;
    const bool isPartial = !m_condition.empty();

    std::string text("CREATE ");
    if (isUnique)
        text.append("UNIQUE ");
    text.append("INDEX IF NOT EXISTS index_");
    if (isUnique)
        text.append(isPartial ? "unique_partial" : "unique");
    else
        text.append(isPartial ? "partial" : "normal");
    text.append("_").append(m_tableName.toStringView());
    for (const Utils::ShortString &column : m_columnNames)
        text.append("_").append(column.toStringView());

    text.append(" ON ").append(m_tableName.toStringView()).append("(");
    for (std::size_t i = 0; i < m_columnNames.size(); ++i) {
        if (i)
            text.append(", ");
        text.append(m_columnNames[i].toStringView());
    }
    text.append(")");

    if (isPartial)
        text.append(" WHERE ").append(m_condition.toStringView());

    return text;
}

} // namespace Sqlite
