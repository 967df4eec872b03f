#pragma once

#include "sqliteglobal.h"
#include "sqlitesessionchangeset.h"

#include <utils/smallstring.h>

#include <string>
#include <string_view>
#include <vector>

namespace Sqlite {

class BasicDatabase;

// Holds at most one SQLite session that records the row changes of a fixed
// list of tables of one schema.
class Sessions
{
public:
    Sessions(BasicDatabase &database, std::string_view databaseName, std::vector<Utils::ShortString> tableNames);
    Sessions(const Sessions &) = delete;
    Sessions &operator=(const Sessions &) = delete;
    ~Sessions();

    // Starts a new session, deleting any earlier one, and attaches the tables.
    void create(const SourceLocation &location = {});
    // Takes the recorded changes and ends the session.
    SessionChangeSet changeSet();
    bool hasSession() const noexcept { return m_session != nullptr; }
    void deleteSession() noexcept;

    // Row changes made while a scope lives are recorded as indirect.
    class IndirectScope
    {
    public:
        explicit IndirectScope(Sessions &sessions) noexcept;
        ~IndirectScope();
        IndirectScope(const IndirectScope &) = delete;
        IndirectScope &operator=(const IndirectScope &) = delete;

    private:
        Sessions &m_sessions;
    };

private:
    void setSession(sqlite3_session *session) noexcept;

    BasicDatabase &m_database;
    // Kept as C strings: a session is created for every transaction.
    std::string m_databaseName;
    std::vector<std::string> m_tableNames;
    sqlite3_session *m_session = nullptr;
};

} // namespace Sqlite
