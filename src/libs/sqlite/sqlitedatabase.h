#pragma once

#include "sqlitedatabasebackend.h"
#include "sqliteglobal.h"

#include <utils/inlinepathstring.h>

#include <array>
#include <functional>
#include <future>
#include <optional>
#include <memory>
#include <mutex>
#include <string_view>

struct sqlite3_stmt;

namespace Sqlite {

class FileChangeWatch;

// What a look at a whole file found: no damage (a missing file has none),
// damage, or nothing known as the file could not be read.
// Busy: another connection holds the file locked.
enum class FileCheck { Intact, Damaged, Unknown, Busy };

struct DatabaseSettings
{
    Utils::InlinePathString path;
    // Above 0: SQLite's own busy timeout in milliseconds; noBusyWait: a lock
    // another connection holds is not waited for, the step fails as busy at
    // once; otherwise the busy handler of the database.
    static constexpr long long noBusyWait = -1;
    long long busyTimeout = 0;
    JournalMode journalMode = JournalMode::Delete;
    OpenMode openMode = OpenMode::ReadWrite;
    LockingMode lockingMode = LockingMode::Default;
    Synchronous synchronous = Synchronous::Default;
    bool recreateWhenCorrupt = false;
    // With recreateWhenCorrupt: a look at the file begun before the open
    // (checkFileLater), which the open waits for instead of looking itself;
    // Unknown makes it look.
    std::shared_future<FileCheck> earlierCheck;
    // The initialized level the database gets when its file existed before.
    int initializedLevel = 1;
    // A file another connection holds locked at the opening (the earlier
    // look found it so, or the opening's reads met it) is left to it: the
    // database opens in memory instead, as one without a path.
    bool memoryWhenBusy = false;
};

// Looks at the whole file as the open of a database that is recreated when
// corrupt does, on a thread of its own, so that the caller goes on with other
// work meanwhile. Nothing may write to the file until the result is read.
std::shared_future<FileCheck> checkFileLater(const std::string &path);

class TransactionInterface
{
public:
    virtual void deferredBegin(const SourceLocation &location = {}) = 0;
    virtual void immediateBegin(const SourceLocation &location = {}) = 0;
    virtual void exclusiveBegin(const SourceLocation &location = {}) = 0;
    virtual void commit(const SourceLocation &location = {}) = 0;
    virtual void rollback(const SourceLocation &location = {}) = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;

protected:
    ~TransactionInterface() = default;
};

class DatabaseInterface
{
public:
    virtual void walCheckpointFull(const SourceLocation &location = {}) = 0;
    virtual void execute(std::string_view sqlStatement, const SourceLocation &location = {}) = 0;

protected:
    ~DatabaseInterface() = default;
};

// One SQLite connection with its prepared transaction statements. Statements
// can only be prepared while the database is locked; the two concrete kinds
// differ in what the lock is.
class BasicDatabase : public TransactionInterface, public DatabaseInterface
{
public:
    using BusyHandler = std::function<bool(int retryCount)>;

    BasicDatabase(const BasicDatabase &) = delete;
    BasicDatabase &operator=(const BasicDatabase &) = delete;
    virtual ~BasicDatabase();

    void deferredBegin(const SourceLocation &location = {}) override;
    void immediateBegin(const SourceLocation &location = {}) override;
    void exclusiveBegin(const SourceLocation &location = {}) override;
    void commit(const SourceLocation &location = {}) override;
    void rollback(const SourceLocation &location = {}) override;
    void execute(std::string_view sqlStatement, const SourceLocation &location = {}) override;

    virtual bool isLocked() const = 0;

    void close(const SourceLocation &location = {});

    bool isOpen() const noexcept { return m_isOpen; }
    bool isInitialized() const noexcept { return m_initializedLevel >= m_settingsInitializedLevel; }
    const Utils::InlinePathString &databaseFilePath() const noexcept { return m_path; }
    JournalMode journalMode() const noexcept { return m_journalMode; }
    // Needs the lock, and no transaction open.
    void setJournalMode(JournalMode journalMode, const SourceLocation &location = {});
    OpenMode openMode() const noexcept { return m_openMode; }
    long long busyTimeout() const noexcept { return m_busyTimeout; }
    const SourceLocation &creationLocation() const noexcept { return m_creationLocation; }

    // Asked whenever SQLite finds the database busy and no busy timeout is
    // set; returning true retries.
    void setBusyHandler(BusyHandler busyHandler);
    // Runs the work with a lock another connection holds not waited for:
    // the step that meets one fails as busy at once. The busy timeout or
    // handler is back afterwards.
    void withoutBusyWait(const std::function<void()> &work);

    // What identifies a file's content: the file itself and when it was last
    // written or changed, so that even a copy written into it with its times
    // set back differs.
    struct FileState
    {
        bool valid = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modified = 0;
        long long changed = 0;
        friend bool operator==(const FileState &, const FileState &) = default;
    };
    static FileState fileState(const std::string &path) noexcept;

    // When set, a commit after the file was renamed, moved or deleted since
    // the opening fails with CannotWriteToMovedDatabase and leaves the
    // transaction open for the rollback: the log sits beside the old name,
    // where a crash would leave it and nobody would look. The rollback then
    // writes what the log holds into the file, wherever it is now.
    // A file another program wrote in place (same name, new bytes) or cut
    // short is refused alike, with DatabaseChangedByAnotherProgram, and at
    // the begin already; from then on nothing of this connection is written
    // into it. The log of a file written over is dropped at the close, since
    // it belongs to the content that is gone; the log of a file cut short is
    // kept beside it with the edits.
    void setRefusesCommitWhenMoved(bool refuses);
    // The log deleted under the connection is refused alike: the commits
    // would go into a file nobody finds after a crash. What the log holds is
    // written back into the file first, from the connection's own handle.
    bool hasMoved() const noexcept;
    bool wasChangedByAnotherProgram();
    // The file no longer holds its first page.
    bool isCutShort() const noexcept;
    bool logWasDeleted() noexcept;
    // Writes the log back when another program deleted it; true when it did.
    // Needs the lock.
    bool writeBackDeletedLog() noexcept;

    // Once another program changed the file, a read that fails ends as one
    // without rows, and the handler learns of it once: the readers are
    // panels painting, which cannot handle an error, and nothing they read
    // is written, as every write is refused from then on.
    bool readEndsQuietly() noexcept;
    void setQuietReadHandler(std::function<void()> handler);

    // Called after every commit of a database in WAL mode; SQLite's own
    // automatic checkpoint is kept.
    void setLogCommitHandler(std::function<void()> handler);
    // Syncs the log alone, without writing it back, so what was committed
    // into it survives a crash of the system; works within a transaction
    // too. Does nothing outside WAL mode. Throws when the sync fails.
    void syncLogFile(const SourceLocation &location = {});

    // Reads outside a transaction share one read transaction, which takes
    // the file's read lock once instead of at each read: the first such read
    // begins it and calls `endLater`, whose owner ends it with
    // endSharedRead() soon (at the next turn of its event loop). A begin, a
    // write, a pragma, a checkpoint and the close end it first. An empty
    // function turns the sharing off.
    void setSharesReads(std::function<void()> endLater);
    void endSharedRead() noexcept;
    bool inSharedRead() const noexcept { return m_sharedRead; }
    // Called by a statement before its first step.
    void beforeFirstStep(sqlite3_stmt *statement) noexcept;

    int version(const SourceLocation &location = {}) { return m_backend.version(location.orHere()); }
    void setVersion(int version, const SourceLocation &location = {})
    {
        m_backend.setVersion(version, location.orHere());
    }

    SqliteDatabaseBackend &backend() noexcept { return m_backend; }
    sqlite3 *sqliteDatabaseHandle() const noexcept { return m_backend.sqliteDatabaseHandle(); }

protected:
    BasicDatabase(const DatabaseSettings &settings, const SourceLocation &location);

    // Picks the path, opens, and recreates a broken file when allowed. Runs
    // with the lock held, because opening prepares statements.
    void openDatabase(const DatabaseSettings &settings, const SourceLocation &location);
    // As one without a path, which memoryWhenBusy opens.
    void openInMemory(const DatabaseSettings &settings, const SourceLocation &location);

private:
    friend class SqliteDatabaseBackend;
    class TransactionStatements;

    static int busyHandlerCallback(void *database, int retryCount) noexcept;
    // The busy timeout, or else the busy handler, on the connection.
    void installBusyWait(sqlite3 *connection) noexcept;
    TransactionStatements &transactionStatements(const SourceLocation &location);
    void prepareTransactionStatements();
    void destroyTransactionStatements() noexcept;
    void deleteDatabaseFiles();
    void refuseWhenCutShort(const SourceLocation &location);
    void installLogHook();
    static int afterLogCommit(void *database, sqlite3 *connection, const char *databaseName, int frames) noexcept;
    void rememberFileState() noexcept;
    void refuseReplacedFile(const SourceLocation &location);
    void refuseChangedFile(bool beforeCommit, const SourceLocation &location);
    [[noreturn]] static void throwWrittenByAnotherProgram(const SourceLocation &location);
    [[noreturn]] static void throwLogDeleted(const SourceLocation &location);
    bool logWasDeleted(bool moved) noexcept;
    bool writeBackDeletedLog(bool moved) noexcept;
    bool prepareClose() noexcept;
    void dropLogOfReplacedFile(bool cutShort) noexcept;

protected:
    // False once the file was replaced behind the connection: a checkpoint
    // would write the old content's pages into the new one.
    bool mayWriteBack();
    // Writes the log back into the file and notes the file as the program's
    // own, also when another connection's read stopped it halfway: it has
    // written the older part of the log all the same. Busy is not thrown.
    void writeBackLog(const SourceLocation &location);

private:
    SqliteDatabaseBackend m_backend;
    BusyHandler m_busyHandler;
    SourceLocation m_creationLocation;
    Utils::InlinePathString m_path;
    std::unique_ptr<TransactionStatements> m_statements;
    long long m_busyTimeout = 0;
    JournalMode m_journalMode = JournalMode::Delete;
    OpenMode m_openMode = OpenMode::ReadWrite;
    int m_initializedLevel = 0;
    int m_settingsInitializedLevel = 1;
    bool m_isOpen = false;
    bool m_refusesCommitWhenMoved = false;
    bool m_refusedCommitAsMoved = false;
    bool m_fileReplaced = false;
    bool m_logHookInstalled = false;
    bool m_logDeleted = false;
    bool m_quietReadReported = false;
    FileState m_fileState;
    FileState m_logState;
    // The file's name and where it led when the checks were turned on.
    FileState m_openedFile;
    // Tells when the looks at the file and its log could find anything new.
    std::unique_ptr<FileChangeWatch> m_fileWatch;
    std::function<void()> m_logCommitHandler;
    std::function<void()> m_quietReadHandler;
    std::function<void()> m_endSharedReadLater;
    std::optional<std::array<unsigned char, 48>> m_sharedReadLog;
    bool m_sharedRead = false;
    bool m_endingSharedRead = false;
};

// Takes the group's and others' access from a database file and its -wal
// and -shm files, for a file an earlier version made as the umask allowed.
// A missing file is no error.
void makeDatabaseFilesPrivate(const std::string &path) noexcept;

// Guarded by a mutex: for databases used from more than one thread.
class Database final : public BasicDatabase
{
public:
    explicit Database(const DatabaseSettings &settings, const SourceLocation &location = {});

    void lock() override { m_mutex.lock(); }
    void unlock() override { m_mutex.unlock(); }
    bool isLocked() const override { return true; }
    void walCheckpointFull(const SourceLocation &location = {}) override;

private:
    std::mutex m_mutex;
};

// Guarded by a flag: every user runs on one thread, and the flag proves that
// the work follows the locking protocol.
class SingleThreadedDatabase final : public BasicDatabase
{
public:
    explicit SingleThreadedDatabase(const DatabaseSettings &settings, const SourceLocation &location = {});

    // Closes the connection and opens one in memory, as memoryWhenBusy does
    // at the opening, for a file another connection turned out to hold
    // later: whatever was prepared on the old one must be gone.
    void reopenInMemory(const DatabaseSettings &settings, const SourceLocation &location = {});

    void lock() override { m_locked = true; }
    void unlock() override { m_locked = false; }
    bool isLocked() const override { return m_locked; }
    void walCheckpointFull(const SourceLocation &location = {}) override;

private:
    void whileLocked(const std::function<void()> &open);

    bool m_locked = false;
};

} // namespace Sqlite
