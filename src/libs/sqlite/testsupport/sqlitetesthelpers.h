/*
 * Shared setup for the SQLite tests: database settings, a fixture that initialises the library and
 * owns a temporary directory, and small identifier types to bind as values.
 */
#pragma once

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace SqliteTest {

inline Sqlite::DatabaseSettings memorySettings()
{
    Sqlite::DatabaseSettings settings;
    settings.journalMode = Sqlite::JournalMode::Memory;
    settings.lockingMode = Sqlite::LockingMode::Normal;
    return settings;
}

inline Sqlite::DatabaseSettings fileSettings(const std::string &path,
                                             Sqlite::JournalMode journalMode = Sqlite::JournalMode::Wal)
{
    Sqlite::DatabaseSettings settings;
    settings.path = Utils::InlinePathString(path);
    settings.journalMode = journalMode;
    // Normal locking lets a second connection use the same file while the first stays open.
    settings.lockingMode = Sqlite::LockingMode::Normal;
    return settings;
}

// A fresh process per test case: the library is initialised here, once.
class DatabaseTest : public ::testing::Test
{
protected:
    // Base constructors run before derived members are built, so the library is ready when a
    // derived fixture opens its database member.
    DatabaseTest() { Sqlite::LibraryInitializer::initialize(); }

    std::string filePath(const char *name) const { return temporaryDirectory.filePath(name).toStdString(); }

    // Destroyed after the members of derived fixtures, so their databases close before the
    // directory is removed.
    QTemporaryDir temporaryDirectory;
};

// An identifier type as the model declares them.
template<typename Integer>
struct TestId
{
    // An id of 0 means none and is stored as NULL.
    Integer id = 0;
    Integer internalId() const { return id; }
    static TestId create(Integer value) { return TestId{value}; }
    friend bool operator==(TestId, TestId) = default;
};

using NodeId = TestId<int>;
using LongId = TestId<long long>;

// Two ints that bind as one 64-bit integer, or as NULL when both are 0.
struct PropertyKey
{
    int high = 0;
    int low = 0;
    int highPart() const { return high; }
    int lowPart() const { return low; }
};

} // namespace SqliteTest
