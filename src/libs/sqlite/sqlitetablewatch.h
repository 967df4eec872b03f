#pragma once

#include "sqliteglobal.h"
#include "sqlitereadstatement.h"

#include <string>
#include <string_view>

struct sqlite3;

namespace Sqlite {

class BasicDatabase;

// Tells a reader that keeps rows of one table in memory whether they may
// have changed since it read them: a row this connection inserted, updated
// or deleted there (foreign key actions and triggers included), a rollback
// on this connection, or a commit of another connection or program to the
// file. Each of those moves the stamp on, so what was read under a stamp
// stays right while stamp() returns the same.
// Several watches can share a connection; nothing else on it may set
// SQLite's update or rollback hook.
class TableWatch
{
public:
    struct Stamp
    {
        unsigned long long own = 0;
        long long others = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };

    TableWatch(BasicDatabase &database, std::string_view table);
    ~TableWatch();
    TableWatch(const TableWatch &) = delete;
    TableWatch &operator=(const TableWatch &) = delete;

    // Needs the database lock; runs PRAGMA data_version.
    Stamp stamp() const;

private:
    static void rowChanged(void *watch, int, const char *, const char *table, long long) noexcept;
    static void rolledBack(void *watch) noexcept;
    void detach() noexcept;

    sqlite3 *m_connection;
    std::string m_table;
    ReadStatement<1> m_dataVersion;
    unsigned long long m_ownChanges = 0;
    // The watch set up before this one on the connection: the hooks hold one
    // pointer each, so the watches pass every call down the chain.
    TableWatch *m_next = nullptr;
};

} // namespace Sqlite
