#include "sqlitedatabase.h"

#include "sqliteexception.h"
#include "sqlitefilewatch.h"
#include "sqlitereadwritestatement.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <optional>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace Sqlite {

namespace {

bool defaultBusyHandler(int)
{
    // sleep_for resumes an interrupted sleep for the remaining time.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

void removeFile(const std::string &path)
{
    std::filesystem::remove(std::filesystem::path(path));
}

} // namespace

std::shared_future<FileCheck> checkFileLater(const std::string &path)
{
    return std::async(std::launch::async, [path] {
        std::error_code error;
        const bool exists = std::filesystem::exists(std::filesystem::path(path), error);
        if (error)
            return FileCheck::Unknown;
        if (!exists)
            return FileCheck::Intact;
        sqlite3 *connection = nullptr;
        int result = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE, nullptr);
        FileCheck check = FileCheck::Unknown;
        if (result == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            result = sqlite3_prepare_v2(connection, "PRAGMA quick_check(1)", -1, &statement, nullptr);
            if (result == SQLITE_OK) {
                result = sqlite3_step(statement);
                if (result == SQLITE_ROW) {
                    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
                    check = text && std::string_view(text) == "ok" ? FileCheck::Intact : FileCheck::Damaged;
                }
            }
            sqlite3_finalize(statement);
        }
        if ((result & 0xff) == SQLITE_NOTADB || (result & 0xff) == SQLITE_CORRUPT)
            check = FileCheck::Damaged;
        else if ((result & 0xff) == SQLITE_BUSY)
            check = FileCheck::Busy;
        sqlite3_close_v2(connection);
        return check;
    });
}

void makeDatabaseFilesPrivate(const std::string &path) noexcept
{
    namespace fs = std::filesystem;
    for (const char *suffix : {"", "-wal", "-shm"}) {
        std::error_code error;
        fs::permissions(path + suffix, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, error);
    }
}

class BasicDatabase::TransactionStatements
{
public:
    TransactionStatements(BasicDatabase &database, const SourceLocation &location)
        : database(database)
        , location(location)
        , deferredBegin("BEGIN", database, location)
        , immediateBegin("BEGIN IMMEDIATE", database, location)
        , exclusiveBegin("BEGIN EXCLUSIVE", database, location)
        , commit("COMMIT", database, location)
        , rollback("ROLLBACK", database, location)
    {}

    BasicDatabase &database;
    SourceLocation location;
    ReadWriteStatement<> deferredBegin;
    ReadWriteStatement<> immediateBegin;
    ReadWriteStatement<> exclusiveBegin;
    ReadWriteStatement<> commit;
    ReadWriteStatement<> rollback;
};

BasicDatabase::BasicDatabase(const DatabaseSettings &settings, const SourceLocation &location)
    : m_backend(*this)
    , m_busyHandler(defaultBusyHandler)
    , m_creationLocation(location.orHere())
    , m_busyTimeout(settings.busyTimeout)
    , m_journalMode(settings.journalMode)
    , m_openMode(settings.openMode)
    , m_settingsInitializedLevel(settings.initializedLevel)
{}

BasicDatabase::~BasicDatabase()
{
    endSharedRead();
    m_statements.reset();
    const bool cutShort = prepareClose();
    m_backend.closeWithoutException();
    dropLogOfReplacedFile(cutShort);
}

void BasicDatabase::openDatabase(const DatabaseSettings &settings, const SourceLocation &location)
{
    if (settings.path.empty() && settings.journalMode == JournalMode::Memory) {
        m_path = Utils::InlinePathString(":memory:");
    } else {
        m_path = settings.path;
        std::error_code error;
        if (!m_path.empty() && std::filesystem::exists(std::filesystem::path(m_path.toStdString()), error))
            m_initializedLevel = settings.initializedLevel;
    }

    // The earlier look has its own connection, closed before this one opens.
    const FileCheck earlier = settings.recreateWhenCorrupt && settings.earlierCheck.valid()
                                  ? settings.earlierCheck.get()
                                  : FileCheck::Unknown;
    if (settings.memoryWhenBusy && earlier == FileCheck::Busy) {
        openInMemory(settings, location);
        return;
    }
    bool intact = false;
    try {
        m_backend.open(settings.lockingMode, settings.synchronous, location);
        // A file that may be thrown away is looked at whole: one a killed
        // process left half written opens, and fails only at a later read.
        intact = !settings.recreateWhenCorrupt || m_path.toStringView() == ":memory:"
                 || (earlier == FileCheck::Unknown
                         ? m_backend.pragmaValue("PRAGMA quick_check(1)", location).toStringView() == "ok"
                         : earlier == FileCheck::Intact);
    } catch (const NotADatabase &) {
        if (!settings.recreateWhenCorrupt)
            throw;
    } catch (const DatabaseIsCorrupt &) {
        if (!settings.recreateWhenCorrupt)
            throw;
    } catch (const StatementIsBusy &) {
        if (!settings.memoryWhenBusy)
            throw;
        m_backend.close(location);
        openInMemory(settings, location);
        return;
    }

    if (intact)
        return;

    m_backend.close(location);
    deleteDatabaseFiles();
    m_initializedLevel = 0;
    m_backend.open(settings.lockingMode, settings.synchronous, location);
}

void BasicDatabase::openInMemory(const DatabaseSettings &settings, const SourceLocation &location)
{
    m_path = Utils::InlinePathString(":memory:");
    m_initializedLevel = 0;
    m_backend.open(settings.lockingMode, settings.synchronous, location);
}

void BasicDatabase::deleteDatabaseFiles()
{
    const std::string path = m_path.toStdString();
    removeFile(path);
    removeFile(path + "-wal");
    removeFile(path + "-shm");
}

void BasicDatabase::prepareTransactionStatements()
{
    m_statements = std::make_unique<TransactionStatements>(*this, m_creationLocation);
}

void BasicDatabase::destroyTransactionStatements() noexcept
{
    m_statements.reset();
}

int BasicDatabase::busyHandlerCallback(void *database, int retryCount) noexcept
{
    auto &self = *static_cast<BasicDatabase *>(database);
    try {
        return self.m_busyHandler && self.m_busyHandler(retryCount) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void BasicDatabase::setBusyHandler(BusyHandler busyHandler)
{
    m_busyHandler = std::move(busyHandler);
}

void BasicDatabase::withoutBusyWait(const std::function<void()> &work)
{
    sqlite3 *connection = sqliteDatabaseHandle();
    if (!connection) {
        work();
        return;
    }
    struct Restorer
    {
        BasicDatabase &database;
        sqlite3 *connection;
        ~Restorer() { database.installBusyWait(connection); }
    } restorer{*this, connection};
    sqlite3_busy_handler(connection, nullptr, nullptr);
    work();
}

void BasicDatabase::installBusyWait(sqlite3 *connection) noexcept
{
    if (m_busyTimeout > 0)
        sqlite3_busy_timeout(connection, static_cast<int>(m_busyTimeout));
    else if (m_busyTimeout == DatabaseSettings::noBusyWait)
        sqlite3_busy_handler(connection, nullptr, nullptr);
    else
        sqlite3_busy_handler(connection, &BasicDatabase::busyHandlerCallback, this);
}

void BasicDatabase::writeBackLog(const SourceLocation &location)
{
    try {
        m_backend.walCheckpointFull(location);
    } catch (const StatementIsBusy &) {
    }
    rememberFileState();
}

BasicDatabase::TransactionStatements &BasicDatabase::transactionStatements(const SourceLocation &location)
{
    if (!m_statements)
        throw DatabaseIsNotOpen(location);
    return *m_statements;
}

void BasicDatabase::deferredBegin(const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    transactionStatements(here).deferredBegin.step(here);
}

void BasicDatabase::immediateBegin(const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    refuseChangedFile(false, here);
    transactionStatements(here).immediateBegin.step(here);
}

void BasicDatabase::exclusiveBegin(const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    refuseChangedFile(false, here);
    transactionStatements(here).exclusiveBegin.step(here);
}

bool BasicDatabase::hasMoved() const noexcept
{
    sqlite3 *connection = sqliteDatabaseHandle();
    if (!connection)
        return false;
    int moved = 0;
    // A memory database or a VFS without the check answers no.
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}

bool BasicDatabase::isCutShort() const noexcept
{
    sqlite3 *connection = sqliteDatabaseHandle();
    if (!connection)
        return false;
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods) {
        return false;
    }
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    // Switching to WAL writes the first page, and no page is smaller.
    return m_journalMode == JournalMode::Wal && size < 512;
}

void BasicDatabase::refuseWhenCutShort(const SourceLocation &location)
{
    if (m_refusesCommitWhenMoved && isCutShort())
        throw DatabaseChangedByAnotherProgram("the database file was cut short by another program", location);
}

// Looked up by name: a descriptor of its own, once closed, would drop the
// process's fcntl locks on the file, SQLite's among them.
BasicDatabase::FileState BasicDatabase::fileState(const std::string &path) noexcept
{
    FileState state;
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0)
        return state;
    state.valid = true;
    state.device = status.st_dev;
    state.inode = status.st_ino;
    state.size = status.st_size;
    state.modified = static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    state.changed = static_cast<long long>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
    return state;
}

void BasicDatabase::rememberFileState() noexcept
{
    if (!m_refusesCommitWhenMoved)
        return;
    if (m_fileWatch)
        m_fileWatch->forget();
    if (!m_fileReplaced)
        m_fileState = fileState(m_path.toStdString());
    // The log is made at the first read in WAL mode, and stays until the close.
    if (m_journalMode == JournalMode::Wal && !m_logDeleted) {
        if (FileState log = fileState(m_path.toStdString() + "-wal"); log.valid)
            m_logState = log;
    }
}

bool BasicDatabase::logWasDeleted() noexcept
{
    return logWasDeleted(hasMoved());
}

// A moved file's log went with it: the name beside the old one says nothing.
bool BasicDatabase::logWasDeleted(bool moved) noexcept
{
    if (m_logDeleted)
        return true;
    if (!m_refusesCommitWhenMoved || m_journalMode != JournalMode::Wal || !m_logState.valid || moved)
        return false;
    const FileState now = fileState(m_path.toStdString() + "-wal");
    m_logDeleted = !now.valid || now.device != m_logState.device || now.inode != m_logState.inode;
    return m_logDeleted;
}

bool BasicDatabase::writeBackDeletedLog() noexcept
{
    return writeBackDeletedLog(hasMoved());
}

bool BasicDatabase::writeBackDeletedLog(bool moved) noexcept
{
    if (!logWasDeleted(moved))
        return false;
    sqlite3 *connection = sqliteDatabaseHandle();
    // Within a transaction the rollback writes it back.
    if (!connection || !sqlite3_get_autocommit(connection) || m_fileReplaced)
        return true;
    try {
        m_backend.walCheckpointFull(m_creationLocation);
    } catch (...) {
    }
    return true;
}

bool BasicDatabase::readEndsQuietly() noexcept
{
    if (!m_refusesCommitWhenMoved)
        return false;
    bool changed = m_fileReplaced || m_logDeleted;
    try {
        changed = changed || isCutShort() || wasChangedByAnotherProgram() || logWasDeleted();
    } catch (...) {
    }
    if (changed && !std::exchange(m_quietReadReported, true) && m_quietReadHandler) {
        try {
            m_quietReadHandler();
        } catch (...) {
        }
    }
    return changed;
}

void BasicDatabase::setQuietReadHandler(std::function<void()> handler)
{
    m_quietReadHandler = std::move(handler);
}

void BasicDatabase::setRefusesCommitWhenMoved(bool refuses)
{
    m_refusesCommitWhenMoved = refuses;
    if (refuses && m_journalMode == JournalMode::Wal)
        installLogHook();
    rememberFileState();
    // The name leads to the open file now, unless it moved already.
    m_openedFile = refuses && !hasMoved() ? fileState(m_path.toStdString()) : FileState{};
    m_fileWatch.reset();
    if (m_openedFile.valid) {
        m_fileWatch = std::make_unique<FileChangeWatch>(m_path.toStdString(),
                                                        std::vector<std::string>{"-wal"},
                                                        m_openedFile.device,
                                                        m_openedFile.inode);
    }
}

bool BasicDatabase::wasChangedByAnotherProgram()
{
    if (m_fileReplaced)
        return true;
    if (!m_refusesCommitWhenMoved || !m_fileState.valid)
        return false;
    const FileState now = fileState(m_path.toStdString());
    // A file that is gone is the moved case.
    if (!now.valid)
        return false;
    m_fileReplaced = now != m_fileState;
    return m_fileReplaced;
}

// Before a write begins, since its reads would already mix the other
// content with this connection's log, and again before it is committed.
void BasicDatabase::refuseReplacedFile(const SourceLocation &location)
{
    if (wasChangedByAnotherProgram())
        throwWrittenByAnotherProgram(location);
    if (writeBackDeletedLog())
        throwLogDeleted(location);
}

void BasicDatabase::throwWrittenByAnotherProgram(const SourceLocation &location)
{
    throw DatabaseChangedByAnotherProgram("the database file was written by another program after it was opened",
                                          location);
}

void BasicDatabase::throwLogDeleted(const SourceLocation &location)
{
    throw DatabaseChangedByAnotherProgram("the log of the database file was deleted by another program after it "
                                          "was opened",
                                          location);
}

// The checks before a write begins and before it is committed. They run at
// every edit, so the usual case takes one look at the file's name and one at
// its log's: while the name leads to the file opened, the file has not moved
// and its size is the open file's. Anything else takes the checks one by one.
// While the kernel reports nothing that could change what these two looks
// find, they would find what they found last time, and are skipped.
void BasicDatabase::refuseChangedFile(bool beforeCommit, const SourceLocation &location)
{
    if (m_refusesCommitWhenMoved && m_openedFile.valid && m_fileState.valid && !m_fileReplaced && !m_logDeleted) {
        if (m_fileWatch && m_fileWatch->unchangedSinceConfirmed())
            return;
        const FileState now = fileState(m_path.toStdString());
        if (now.valid && now.device == m_openedFile.device && now.inode == m_openedFile.inode) {
            // As isCutShort() and wasChangedByAnotherProgram() would find.
            if (m_journalMode == JournalMode::Wal && now.size < 512)
                throw DatabaseChangedByAnotherProgram("the database file was cut short by another program", location);
            m_fileReplaced = now != m_fileState;
            if (m_fileReplaced)
                throwWrittenByAnotherProgram(location);
            if (writeBackDeletedLog(false))
                throwLogDeleted(location);
            if (m_fileWatch)
                m_fileWatch->confirm();
            return;
        }
    }

    refuseWhenCutShort(location);
    // A name that leads to another file now is the file replaced, found so
    // at the begin or at the commit alike; moved is a name that leads nowhere.
    if (wasChangedByAnotherProgram())
        throwWrittenByAnotherProgram(location);
    if (beforeCommit && m_refusesCommitWhenMoved && hasMoved()) {
        m_refusedCommitAsMoved = true;
        throw CannotWriteToMovedDatabase("the database file was renamed, moved or deleted after it was opened",
                                         location);
    }
    refuseReplacedFile(location);
}

bool BasicDatabase::mayWriteBack()
{
    return !wasChangedByAnotherProgram();
}

void BasicDatabase::setLogCommitHandler(std::function<void()> handler)
{
    m_logCommitHandler = std::move(handler);
    installLogHook();
}

void BasicDatabase::syncLogFile(const SourceLocation &location)
{
    sqlite3 *connection = sqliteDatabaseHandle();
    if (!connection || m_journalMode != JournalMode::Wal)
        return;
    sqlite3_file *log = nullptr;
    // In WAL mode the journal pointer is the log's file, opened once the
    // first transaction read the database.
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log
        || !log->pMethods) {
        return;
    }
    if (const int result = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); result != SQLITE_OK)
        throwError(result, nullptr, location.orHere());
}

void BasicDatabase::installLogHook()
{
    if (m_logHookInstalled || !sqliteDatabaseHandle())
        return;
    sqlite3_wal_hook(sqliteDatabaseHandle(), &BasicDatabase::afterLogCommit, this);
    m_logHookInstalled = true;
}

// Replaces SQLite's own hook, which only runs the automatic checkpoint.
int BasicDatabase::afterLogCommit(void *database, sqlite3 *connection, const char *databaseName, int frames) noexcept
{
    auto &self = *static_cast<BasicDatabase *>(database);
    constexpr int autoCheckpointFrames = 1000;
    // A commit into the log leaves the file as it was; only a write back
    // changes it, and the log keeps its name until the close.
    if (frames >= autoCheckpointFrames && !self.m_fileReplaced) {
        sqlite3_wal_checkpoint(connection, databaseName);
        self.rememberFileState();
    } else if (!self.m_logState.valid) {
        self.rememberFileState();
    }
    if (self.m_logCommitHandler) {
        try {
            self.m_logCommitHandler();
        } catch (...) {
        }
    }
    return SQLITE_OK;
}

// Whether the file is cut short is asked here, while the connection is
// still open: after the close there is no file left to ask.
bool BasicDatabase::prepareClose() noexcept
{
    sqlite3 *connection = sqliteDatabaseHandle();
    if (!connection || !m_refusesCommitWhenMoved)
        return false;
    bool changed = false;
    try {
        changed = wasChangedByAnotherProgram();
    } catch (...) {
    }
    const bool cutShort = isCutShort();
    if (changed || cutShort)
        sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return cutShort;
}

void BasicDatabase::dropLogOfReplacedFile(bool cutShort) noexcept
{
    // The log of a file cut short holds the only copy of its edits.
    if (!m_fileReplaced || cutShort)
        return;
    std::error_code error;
    const std::string path = m_path.toStdString();
    std::filesystem::remove(std::filesystem::path(path + "-wal"), error);
    std::filesystem::remove(std::filesystem::path(path + "-shm"), error);
}

void BasicDatabase::commit(const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    TransactionStatements &statements = transactionStatements(here);
    refuseChangedFile(true, here);
    statements.commit.step(here);
    // In WAL mode the log hook remembered what the commit changed.
    if (m_journalMode != JournalMode::Wal || !m_logHookInstalled || !m_logState.valid)
        rememberFileState();
}

void BasicDatabase::rollback(const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    transactionStatements(here).rollback.step(here);
    if ((std::exchange(m_refusedCommitAsMoved, false) || m_logDeleted) && m_journalMode == JournalMode::Wal
        && !m_fileReplaced) {
        // The caller holds the lock already; a busy checkpoint is tried
        // again at the next refusal or at the close.
        writeBackLog(here);
    }
}

void BasicDatabase::setJournalMode(JournalMode journalMode, const SourceLocation &location)
{
    const JournalMode previous = std::exchange(m_journalMode, journalMode);
    try {
        m_backend.setJournalMode(location.orHere());
    } catch (...) {
        m_journalMode = previous;
        throw;
    }
    // The switch rewrote the header: the file as it is now is this
    // connection's own, not another program's.
    if (m_refusesCommitWhenMoved && journalMode == JournalMode::Wal)
        installLogHook();
    m_logState = {};
    rememberFileState();
}

namespace {

// Statements that begin or end a transaction or set the connection up,
// which SQLite counts as reads.
bool controlsTheConnection(sqlite3_stmt *statement) noexcept
{
    const char *sql = sqlite3_sql(statement);
    if (!sql)
        return true;
    while (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r')
        ++sql;
    const std::string_view text(sql);
    for (const std::string_view keyword : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE", "PRAGMA",
                                           "ATTACH", "DETACH", "VACUUM"}) {
        if (text.size() >= keyword.size()) {
            bool same = true;
            for (std::size_t index = 0; index < keyword.size() && same; ++index)
                same = (text[index] & ~0x20) == keyword[index];
            if (same)
                return true;
        }
    }
    return false;
}

// The first header of the log's shared index, which every commit of any
// connection changes; nothing when the file has no log.
std::optional<std::array<unsigned char, 48>> logIndexHeader(sqlite3 *connection) noexcept
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return std::nullopt;
    void volatile *mapped = nullptr;
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &mapped) != SQLITE_OK || !mapped)
        return std::nullopt;
    const auto *bytes = static_cast<const volatile unsigned char *>(mapped);
    std::array<unsigned char, 48> header;
    for (std::size_t at = 0; at < header.size(); ++at)
        header[at] = bytes[at];
    return header;
}

} // namespace

void BasicDatabase::setSharesReads(std::function<void()> endLater)
{
    if (!endLater)
        endSharedRead();
    m_endSharedReadLater = std::move(endLater);
}

void BasicDatabase::endSharedRead() noexcept
{
    if (!m_sharedRead || m_endingSharedRead || !m_statements)
        return;
    m_endingSharedRead = true;
    try {
        m_statements->commit.step();
    } catch (...) {
        try {
            m_statements->rollback.step();
        } catch (...) {
        }
    }
    m_endingSharedRead = false;
    m_sharedRead = false;
}

void BasicDatabase::beforeFirstStep(sqlite3_stmt *statement) noexcept
{
    if (m_endingSharedRead || (!m_sharedRead && !m_endSharedReadLater))
        return;
    sqlite3 *connection = sqlite3_db_handle(statement);
    if (m_sharedRead) {
        // A transaction begun on top of it would hold its writes until the
        // shared read ends; after another program's commit a read must see
        // the file as it is now.
        if (!sqlite3_stmt_readonly(statement) || controlsTheConnection(statement)) {
            endSharedRead();
            return;
        }
        if (m_sharedReadLog == logIndexHeader(connection))
            return;
        endSharedRead();
    }
    // Within a transaction guard's lock the guard's own transaction is meant,
    // also when SQLite has already ended it.
    if (isLocked() || !sqlite3_get_autocommit(connection) || !sqlite3_stmt_readonly(statement)
        || controlsTheConnection(statement) || !m_statements)
        return;
    m_endingSharedRead = true;
    try {
        m_sharedReadLog = logIndexHeader(connection);
        m_statements->deferredBegin.step();
        m_sharedRead = true;
    } catch (...) {
    }
    m_endingSharedRead = false;
    if (m_sharedRead)
        m_endSharedReadLater();
}

void BasicDatabase::execute(std::string_view sqlStatement, const SourceLocation &location)
{
    m_backend.execute(sqlStatement, location.orHere());
}

void BasicDatabase::close(const SourceLocation &location)
{
    endSharedRead();
    const bool cutShort = prepareClose();
    m_backend.close(location.orHere());
    dropLogOfReplacedFile(cutShort);
}

Database::Database(const DatabaseSettings &settings, const SourceLocation &location)
    : BasicDatabase(settings, location.orHere())
{
    std::lock_guard lock{m_mutex};
    openDatabase(settings, SourceLocation::current());
}

void Database::walCheckpointFull(const SourceLocation &location)
{
    std::lock_guard lock{m_mutex};
    endSharedRead();
    if (!mayWriteBack())
        return;
    writeBackLog(location.orHere());
}

SingleThreadedDatabase::SingleThreadedDatabase(const DatabaseSettings &settings, const SourceLocation &location)
    : BasicDatabase(settings, location.orHere())
{
    const SourceLocation here = SourceLocation::current();
    whileLocked([&] { openDatabase(settings, here); });
}

void SingleThreadedDatabase::whileLocked(const std::function<void()> &open)
{
    m_locked = true;
    try {
        open();
    } catch (...) {
        m_locked = false;
        throw;
    }
    m_locked = false;
}

void SingleThreadedDatabase::reopenInMemory(const DatabaseSettings &settings, const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    close(here);
    whileLocked([&] { openInMemory(settings, here); });
}

void SingleThreadedDatabase::walCheckpointFull(const SourceLocation &location)
{
    endSharedRead();
    if (!mayWriteBack())
        return;
    writeBackLog(location.orHere());
}

} // namespace Sqlite
