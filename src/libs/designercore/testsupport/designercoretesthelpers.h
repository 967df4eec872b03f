#pragma once

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <designercore/projectstorage/projectresources.h>
#include <designercore/model/projectstoragetypes.h>
#include <designercore/testsupport/listtext.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <format>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>

#include <string>
#include <vector>

namespace DesignerCoreTest {

using SqliteTest::DatabaseTest;
using SqliteTest::fileSettings;
using SqliteTest::memorySettings;

// Notifications as text, in the order they came.
using Log = std::vector<std::string>;

inline std::string text(const DesignerCore::NodeRemoval &removal)
{
    return std::format("roots {} others {}", list(removal.roots), list(removal.others));
}

// A packed id as the database stores it: the high id in the upper half.
constexpr long long packed(int high, int low)
{
    return static_cast<long long>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32)
                                  | static_cast<std::uint32_t>(low));
}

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

// queryTexts for a test that holds the database's lock in an open
// transaction: the query's own lock guard lets go of it, so it is taken again.
inline std::vector<std::string> queryTextsKeepingLock(Sqlite::SingleThreadedDatabase &database, std::string_view sql)
{
    std::vector<std::string> rows = queryTexts(database, sql);
    database.lock();
    return rows;
}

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
        EXPECT_EQ(std::string_view(error.what()), message);
    }
}

inline DesignerCore::NodeIds ids(std::initializer_list<DesignerCore::NodeId> nodes)
{
    return DesignerCore::NodeIds(nodes.begin(), nodes.end());
}

// The bytes of a text, as asset content.
inline std::span<const std::byte> bytesOf(std::string_view text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

// The write transaction the storage's writers run in; never committed.
class WriteTransaction
{
public:
    explicit WriteTransaction(Sqlite::SingleThreadedDatabase &database)
        : m_database(database)
    {
        m_database.lock();
        m_database.immediateBegin();
    }
    ~WriteTransaction()
    {
        try {
            m_database.rollback();
        } catch (...) {
        }
        m_database.unlock();
    }

private:
    Sqlite::SingleThreadedDatabase &m_database;
};

// Runs the function in a transaction of the storage and commits it with the
// description; returns what the function returns.
template<typename Function>
auto commitEdit(DesignerCore::ProjectStorage &storage, std::string_view description, Function &&function)
{
    storage.beginTransaction();
    if constexpr (std::is_void_v<decltype(function())>) {
        function();
        storage.commitTransaction(description);
    } else {
        auto result = function();
        storage.commitTransaction(description);
        return result;
    }
}

// A project file whose storage the test writes to inside a transaction it
// opens with begin(); what is not committed is rolled back at the end.
class StorageTransactionTest : public DatabaseTest
{
protected:
    ~StorageTransactionTest() override
    {
        if (inTransaction)
            storage.rollbackTransaction();
    }

    void begin()
    {
        storage.beginTransaction();
        inTransaction = true;
    }

    void commit(std::string_view description)
    {
        storage.commitTransaction(description);
        inTransaction = false;
    }

    DesignerCore::PropertyDeclarationId declaration(DesignerCore::TypeId type, std::string_view name)
    {
        return storage.propertyDeclarationId(type, name);
    }

    std::vector<std::string> rows(std::string_view sql)
    {
        return inTransaction ? queryTextsKeepingLock(database, sql) : queryTexts(database, sql);
    }

    DesignerCore::ProjectResources resources{
        filePath("Project.orvex"), nullptr, nullptr, DesignerCore::ProjectActivationContext{}};
    Sqlite::SingleThreadedDatabase &database = resources.projectDatabase();
    DesignerCore::ProjectStorage &storage = resources.storage();
    bool inTransaction = false;
};

} // namespace DesignerCoreTest
