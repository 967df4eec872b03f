#pragma once

#include "sqliteglobal.h"
#include "sqlitesessionchangeset.h"

#include <utils/smallstring.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Sqlite {

class BasicDatabase;
class ChangeRecorder;

// Records the row changes of a fixed list of tables of one schema between
// create() and changeSet(), as a change-set in SQLite's session format.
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
    bool hasSession() const noexcept { return m_recording; }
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
    BasicDatabase &m_database;
    // Kept over transactions: the tables' columns and the statements that
    // read the rows back.
    std::unique_ptr<ChangeRecorder> m_recorder;
    bool m_recording = false;
};

} // namespace Sqlite
