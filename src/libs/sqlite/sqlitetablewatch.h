#pragma once

#include "sqliteglobal.h"
#include "sqlitereadstatement.h"
#include "sqlitereadwritestatement.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Sqlite {

class BasicDatabase;

// Tells a reader that keeps rows of one table in memory whether they may
// have changed since it read them: a row this connection inserted, updated
// or deleted there (foreign key actions and triggers included), a rollback
// on this connection, or a commit of another connection or program to the
// file. Each of those moves the stamp on, so what was read under a stamp
// stays right while stamp() returns the same. The rows of the last changes
// are kept, so that a reader can mend what it keeps instead of reading all;
// a rollback puts back only rows changed since its transaction began, so
// those count as changed once more. Several watches can share a connection;
// nothing else on it may set SQLite's update, commit or rollback hook. No
// hook sees a rollback to a savepoint (or of a failed statement): the rows it
// puts back were logged after any stamp taken before the savepoint, so that
// is safe as long as no reader stamps between the savepoint and its rollback,
// as within one changeset apply.
class TableWatch
{
public:
    struct Stamp
    {
        unsigned long long own = 0;
        long long others = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };

    // A point in the file's write-ahead log: the commits up to it. Invalid
    // when the file keeps no log that can be read, or keeps it locked
    // exclusively.
    struct LogMark
    {
        std::uint32_t frame = 0;
        std::uint32_t checksum[2] = {};
        unsigned char salt[8] = {};
        bool valid = false;
    };

    // How many of the last changed rows are kept at least.
    static constexpr std::size_t KeptChanges = 256;

    TableWatch(BasicDatabase &database, std::string_view table);
    ~TableWatch();
    TableWatch(const TableWatch &) = delete;
    TableWatch &operator=(const TableWatch &) = delete;

    // Needs the database lock; runs PRAGMA data_version.
    Stamp stamp() const;

    // The rowids this connection changed in the table from the stamp
    // `since` to `now` (the current stamp), in the order of the changes, a
    // row once per change. Nothing when that is not known: a commit of
    // another connection came between, or too many changes.
    std::optional<std::span<const long long>> changedRows(Stamp since, Stamp now) const;

    // Where the log's commits end now; a reader takes it before it reads.
    // Invalid inside a read transaction, which may read an older state.
    LogMark logMark() const;

    // The rowids ending the index entries that the commits logged after
    // `since`, of any connection or program, added or took away, each once;
    // empty when they wrote table pages alone. Every index is looked at, so
    // rows of other tables may be named too. Nothing when that is not known:
    // the file's first page written (a page taken or given back, the
    // schema), an overflow page or an entry that spills onto one, a log
    // begun anew or written back into the file past `since`, or more than
    // KeptChanges rows. With an answer `since` moves to the end of the log.
    std::optional<std::vector<long long>> indexRowsChangedSince(LogMark &since) const;

private:
    static void rowChanged(void *watch, int, const char *, const char *table, long long row) noexcept;
    static void rolledBack(void *watch) noexcept;
    static int committing(void *watch) noexcept;
    void settleCommit() const noexcept;
    void logTransactionAgain() noexcept;
    void setHooks(TableWatch *head) noexcept;
    void detach() noexcept;

    sqlite3 *m_connection;
    std::string m_table;
    ReadStatement<1> m_dataVersion;
    ReadWriteStatement<1> m_journalMode;
    ReadWriteStatement<1> m_lockingMode;
    unsigned long long m_ownChanges = 0;
    // The rows of the changes numbered from m_firstLogged + 1 to m_ownChanges.
    std::vector<long long> m_log;
    unsigned long long m_firstLogged = 0;
    // The change count where the open transaction began, or earlier: a
    // rollback logs the rows changed after it again. A commit moves it only
    // once the commit is known to have ended the transaction (a COMMIT that
    // finds the file busy leaves it open).
    mutable unsigned long long m_transactionBegan = 0;
    mutable std::optional<unsigned long long> m_committedAt;
    // The watch set up before this one on the connection: the hooks hold one
    // pointer each, so the watches pass every call down the chain.
    TableWatch *m_next = nullptr;
};

} // namespace Sqlite
