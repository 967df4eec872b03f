#include "sqlitedatabasebackend.h"

#include "sqlitedatabase.h"
#include "sqliteexception.h"
#include "sqlitereadwritestatement.h"

#include <QLoggingCategory>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace Sqlite {

namespace {

Q_LOGGING_CATEGORY(sqliteLog, "zel.sqlite", QtWarningMsg)

constexpr std::string_view memoryPath = ":memory:";

// The names double as the values setPragmaValue() compares with SQLite's answer, so they have to
// match its lower-case spelling exactly.
std::string_view journalModeName(JournalMode journalMode)
{
    switch (journalMode) {
    case JournalMode::Delete:
        return "delete";
    case JournalMode::Truncate:
        return "truncate";
    case JournalMode::Persist:
        return "persist";
    case JournalMode::Memory:
        return "memory";
    case JournalMode::Wal:
        return "wal";
    }
    return "delete";
}

std::string_view synchronousDigit(Synchronous synchronous)
{
    switch (synchronous) {
    case Synchronous::Off:
        return "0";
    case Synchronous::Normal:
        return "1";
    case Synchronous::Full:
        return "2";
    case Synchronous::Extra:
        return "3";
    case Synchronous::Default:
        break;
    }
    return {};
}

int openFlags(OpenMode openMode)
{
    // Extended result codes let throwError tell SQLITE_BUSY_SNAPSHOT (517) from plain SQLITE_BUSY
    // (5); without the flag both would arrive as 5.
    int flags = SQLITE_OPEN_EXRESCODE;
    if (openMode == OpenMode::ReadOnly)
        flags |= SQLITE_OPEN_READONLY;
    else
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    return flags;
}

// Runs the statement work again for as long as it reports busy: SQLite's busy
// handling has waited already, so each try starts over. A database with a
// busy timeout has waited as long as it may: the busy error goes to the
// caller, else a lock another program keeps would hold it for ever.
template<typename Function>
auto retryWhileBusy(const BasicDatabase &database, Function &&function)
{
    while (true) {
        try {
            return function();
        } catch (const StatementIsBusy &) {
            if (database.busyTimeout() > 0)
                throw;
        }
    }
}

bool directoryOfPathExists(std::string_view path)
{
    // A bare name such as "data.db" has no parent path and belongs to the current directory, so it
    // passes without a look at the disk.
    const std::filesystem::path directory = std::filesystem::path(path).parent_path();
    if (directory.empty())
        return true;
    std::error_code error;
    return std::filesystem::is_directory(directory, error);
}

} // namespace

SqliteDatabaseBackend::~SqliteDatabaseBackend()
{
    closeWithoutException();
}

void SqliteDatabaseBackend::open(LockingMode lockingMode, Synchronous synchronous, const SourceLocation &passedLocation)
{
    const SourceLocation location = passedLocation.orHere();
    const Utils::InlinePathString &path = m_database.m_path;
    const bool isMemory = path.toStringView() == memoryPath;

    if (!isMemory) {
        if (path.empty())
            throw DatabaseFilePathIsEmpty("SqliteDatabaseBackend::SqliteDatabaseBackend: database cannot be "
                                          "opened because the file path is empty!",
                                          location);
        if (!directoryOfPathExists(path))
            throw WrongFilePath(Utils::ShortString(path.toStringView()), location);
        if (m_connection)
            throw DatabaseIsAlreadyOpen("SqliteDatabaseBackend::SqliteDatabaseBackend: database cannot be "
                                        "opened because it is already open!",
                                        location);
    }

    const std::string terminatedPath = path.toStdString();
    // What the program keeps (projects, their caches, thumbnails) is the
    // user's alone: SQLite would make a new file as readable as the umask
    // lets it, and its -wal and -shm files follow the file.
    if (!isMemory && m_database.m_openMode == OpenMode::ReadWrite) {
        // O_EXCL creates the file or fails, so an existing file keeps its mode and content. SQLite
        // takes the new zero-byte file as an empty database. A failure is passed over here, as
        // sqlite3_open_v2 reports a path it cannot open.
        const int descriptor = ::open(terminatedPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0)
            ::close(descriptor);
    }
    sqlite3 *connection = nullptr;
    const int resultCode = sqlite3_open_v2(terminatedPath.c_str(),
                                           &connection,
                                           openFlags(m_database.m_openMode),
                                           nullptr);
    // SQLite usually hands back a handle even when opening fails, and that handle must be closed
    // too. A null one means there is no connection to read an error text from.
    if (resultCode != SQLITE_OK) {
        if (!connection)
            throw DatabaseIsNotOpen(location);
        closeWithoutException();
        m_connection = connection;
        // throwError reads the error text from the connection, which therefore has to live until
        // the exception is built. The destructor closes it while the exception leaves this scope.
        struct Closer
        {
            SqliteDatabaseBackend &backend;
            ~Closer() { backend.closeWithoutException(); }
        } closer{*this};
        Sqlite::throwError(resultCode, connection, location);
    }

    closeWithoutException();
    // When a later step of a first opening throws, m_connection stays set and m_isOpen stays
    // false; close() then frees the handle in its quiet branch.
    m_connection = connection;

    m_database.installBusyWait(m_connection);

    // Locking comes ahead of the journal mode because SQLite keeps the WAL index out of shared
    // memory only if exclusive locking is set before the first WAL access.
    if (!isMemory && lockingMode != LockingMode::Default)
        setPragmaValue("main.locking_mode", lockingMode == LockingMode::Normal ? "normal" : "exclusive", location);

    setJournalMode(location);

    if (synchronous != Synchronous::Default)
        execute(std::string("PRAGMA main.synchronous=").append(synchronousDigit(synchronous)), location);

    m_database.prepareTransactionStatements();
    m_database.m_isOpen = true;
}

void SqliteDatabaseBackend::setJournalMode(const SourceLocation &location)
{
    setPragmaValue("journal_mode", journalModeName(m_database.m_journalMode), location);
}

void SqliteDatabaseBackend::close(const SourceLocation &passedLocation)
{
    const SourceLocation location = passedLocation.orHere();
    if (!m_database.m_isOpen) {
        closeWithoutException();
        return;
    }

    // sqlite3_close refuses with SQLITE_BUSY while prepared statements exist, so the transaction
    // statements go first. After such a refusal the handle is kept but m_isOpen is already false,
    // so a second close() ends in closeWithoutException().
    m_database.m_isOpen = false;
    m_database.destroyTransactionStatements();
    if (!m_connection)
        throw DatabaseIsAlreadyClosed(location);

    const int resultCode = sqlite3_close(m_connection);
    if (resultCode == SQLITE_BUSY)
        throw DatabaseIsBusy(location);
    if (resultCode != SQLITE_OK)
        throw UnknowError("SqliteDatabaseBackend::close: unknown error happens at closing!", location);

    m_connection = nullptr;
}

void SqliteDatabaseBackend::closeWithoutException() noexcept
{
    // Clearing the member first turns a repeated call into a no-op, as when the destructor follows
    // close(). sqlite3_close_v2 accepts leftover statements and frees the connection once they are
    // finalized.
    sqlite3 *connection = std::exchange(m_connection, nullptr);
    if (!connection)
        return;
    if (sqlite3_close_v2(connection) != SQLITE_OK)
        qCWarning(sqliteLog) << "SqliteDatabaseBackend::closeWithoutException: Unexpected error at closing the "
                                "database!";
}

void SqliteDatabaseBackend::checkDatabaseIsOpen(const SourceLocation &location) const
{
    if (!m_connection)
        throw DatabaseIsNotOpen(location.orHere());
}

void SqliteDatabaseBackend::throwError(int resultCode, const SourceLocation &location) const
{
    checkDatabaseIsOpen(location);
    Sqlite::throwError(resultCode, m_connection, location);
}

void SqliteDatabaseBackend::execute(std::string_view sqlStatement, const SourceLocation &passedLocation)
{
    const SourceLocation location = passedLocation.orHere();
    retryWhileBusy(m_database, [&] {
        // Built inside the retried function because preparing can report busy too, and each try
        // needs a fresh statement.
        ReadWriteStatement<> statement(sqlStatement, m_database, location);
        statement.step(location);
    });
}

void SqliteDatabaseBackend::setPragmaValue(std::string_view key,
                                           std::string_view value,
                                           const SourceLocation &location)
{
    std::string sqlStatement;
    // The fixed characters number ten. For journal_mode and wal the text is 7 + 12 + 2 + 3 + 1 =
    // 25 characters long, and 26 are reserved.
    sqlStatement.reserve(key.size() + value.size() + 11);
    sqlStatement.append("PRAGMA ").append(key).append("='").append(value).append("'");
    {
        const SourceLocation here = SourceLocation::current();
        ReadWriteStatement<1> statement(sqlStatement, m_database, here);
        statement.step(here);
    }

    // SQLite may decline a setting without an error: an in-memory database asked for wal stays at
    // memory. Reading the value back reveals this.
    const Utils::ShortString readBack = pragmaValue(std::string("PRAGMA ").append(key), location);
    if (readBack.toStringView() != value)
        throw PragmaValueNotSet(location.orHere());
}

Utils::ShortString SqliteDatabaseBackend::pragmaValue(std::string_view sqlStatement, const SourceLocation &passedLocation)
{
    const SourceLocation location = passedLocation.orHere();
    return retryWhileBusy(m_database, [&] {
        ReadWriteStatement<1> statement(sqlStatement, m_database, location);
        return statement.value<Utils::ShortString>(location);
    });
}

int SqliteDatabaseBackend::version(const SourceLocation &passedLocation)
{
    const SourceLocation location = passedLocation.orHere();
    return retryWhileBusy(m_database, [&] {
        ReadWriteStatement<1> statement("PRAGMA main.user_version", m_database, location);
        return statement.value<int>(location);
    });
}

void SqliteDatabaseBackend::setVersion(int version, const SourceLocation &passedLocation)
{
    const SourceLocation location = passedLocation.orHere();
    ReadWriteStatement<> statement(std::string("PRAGMA main.user_version = ").append(std::to_string(version)),
                                   m_database,
                                   location);
    statement.step(location);
}

void SqliteDatabaseBackend::walCheckpointFull(const SourceLocation &passedLocation)
{
    const SourceLocation location = passedLocation.orHere();
    // TRUNCATE also cuts the WAL file to zero bytes after a complete checkpoint. The null name
    // covers all attached databases, and a busy result is thrown without a retry.
    const int resultCode = sqlite3_wal_checkpoint_v2(m_connection, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (resultCode != SQLITE_OK)
        throwError(resultCode, location);
}

} // namespace Sqlite
