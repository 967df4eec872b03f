#pragma once

#include "sqliteglobal.h"

#include <utils/smallstring.h>

#include <string_view>

namespace Sqlite {

class BasicDatabase;

// The connection of one database object: opening with the requested journal,
// locking, synchronous and busy settings, closing, and the few
// connection-level operations the layer needs.
class SqliteDatabaseBackend
{
public:
    explicit SqliteDatabaseBackend(BasicDatabase &database) noexcept
        : m_database(database)
    {}
    SqliteDatabaseBackend(const SqliteDatabaseBackend &) = delete;
    SqliteDatabaseBackend &operator=(const SqliteDatabaseBackend &) = delete;
    ~SqliteDatabaseBackend();

    void open(LockingMode lockingMode, Synchronous synchronous, const SourceLocation &location = {});
    void close(const SourceLocation &location = {});
    void closeWithoutException() noexcept;

    void checkDatabaseIsOpen(const SourceLocation &location = {}) const;

    void execute(std::string_view sqlStatement, const SourceLocation &location = {});
    void setPragmaValue(std::string_view key, std::string_view value, const SourceLocation &location = {});
    Utils::ShortString pragmaValue(std::string_view sqlStatement, const SourceLocation &location = {});
    int version(const SourceLocation &location = {});
    void setVersion(int version, const SourceLocation &location = {});
    void walCheckpointFull(const SourceLocation &location = {});
    // Applies the database's journal mode.
    void setJournalMode(const SourceLocation &location = {});

    sqlite3 *sqliteDatabaseHandle() const noexcept { return m_connection; }

    // Checks that the connection is open and throws the exception mapped from
    // the result code.
    [[noreturn]] void throwError(int resultCode, const SourceLocation &location) const;

private:
    BasicDatabase &m_database;
    sqlite3 *m_connection = nullptr;
};

} // namespace Sqlite
