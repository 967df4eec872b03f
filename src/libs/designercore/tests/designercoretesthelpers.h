/*
 * Helpers for tests that look straight into the database or check exceptions. The query helpers
 * take the database lock themselves and return copied strings, so a test can compare results after
 * the statement and the lock are gone. WriteTransaction holds the lock for its whole scope and
 * discards what was written inside it.
 */
#pragma once

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/tests/sqlitetesthelpers.h>

#include <designercore/projectstorage/projectstoragetypes.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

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
        // Values of the remaining types show up only as "?". A test that wants to check such a
        // column has to turn it into a number or text in the SQL, as length(hash) does.
        default:
            rows.emplace_back("?");
            break;
        }
    });
    return rows;
}

// The result is copied into a string before the guard releases the lock, so the caller holds no
// view into the database's data.
inline std::string pragma(Sqlite::BasicDatabase &database, std::string_view sql)
{
    Sqlite::DatabaseLockGuard lock{database};
    return std::string(database.backend().pragmaValue(sql).toStringView());
}

// Runs the function and expects it to throw the exception with exactly the text.
template<typename Exception, typename Function>
void expectFailure(Function &&function, std::string_view message)
{
    try {
        function();
        ADD_FAILURE() << "nothing thrown, expected: " << message;
    } catch (const Exception &error) {
        // The whole text must match, not a part of it. An exception of an unrelated type is not
        // caught here and leaves the function, while one derived from Exception is checked like
        // Exception itself.
        EXPECT_EQ(std::string_view(error.what()), message);
    }
}

inline DesignerCore::NodeIds ids(std::initializer_list<DesignerCore::NodeId> nodes)
{
    return DesignerCore::NodeIds(nodes.begin(), nodes.end());
}

// The write transaction the storage's writers run in; never committed.
class WriteTransaction
{
public:
    explicit WriteTransaction(Sqlite::SingleThreadedDatabase &database)
        : m_database(database)
    {
        // The lock comes before the transaction begins and is released after the rollback, so the
        // connection stays locked for as long as the transaction is open.
        m_database.lock();
        m_database.immediateBegin();
    }
    ~WriteTransaction()
    {
        // A destructor that lets an exception out ends the program, so a failing rollback is
        // swallowed and the unlock below still runs.
        try {
            m_database.rollback();
        } catch (...) {
        }
        m_database.unlock();
    }

private:
    Sqlite::SingleThreadedDatabase &m_database;
};

} // namespace DesignerCoreTest
