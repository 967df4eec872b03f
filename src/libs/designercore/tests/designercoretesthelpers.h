#pragma once

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/tests/sqlitetesthelpers.h>

#include <string>
#include <vector>

namespace DesignerCoreTest {

using SqliteTest::DatabaseTest;
using SqliteTest::fileSettings;
using SqliteTest::memorySettings;

// The rows of a one-column query as text ("NULL" for NULL).
inline std::vector<std::string> queryTexts(Sqlite::BasicDatabase &database, std::string_view sql)
{
    Sqlite::DatabaseLockGuard lock{database};
    Sqlite::ReadStatement<1> statement(sql, database);
    std::vector<std::string> rows;
    statement.readCallback([&](Sqlite::ValueView value) {
        switch (value.type()) {
        case Sqlite::ValueType::Null:
            rows.emplace_back("NULL");
            break;
        case Sqlite::ValueType::Integer:
            rows.push_back(std::to_string(value.toInteger()));
            break;
        case Sqlite::ValueType::Text:
            rows.emplace_back(value.toStringView());
            break;
        default:
            rows.emplace_back("?");
            break;
        }
    });
    return rows;
}

inline std::string pragma(Sqlite::BasicDatabase &database, std::string_view sql)
{
    Sqlite::DatabaseLockGuard lock{database};
    return std::string(database.backend().pragmaValue(sql).toStringView());
}

} // namespace DesignerCoreTest
