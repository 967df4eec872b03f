/*
 * Translates SQLite result codes into the exception classes of the database layer and sorts caught
 * exceptions into disk failures and others. throwError picks the class from the code and, for the
 * message classes, takes the connection's error text along. The two disk checks work on the
 * finished exception, without the result code: they go by its class and, for a full disk, by the
 * message throwError stored. A change to the mapping can therefore change what these checks
 * recognise.
 */
#include "sqliteexception.h"

#include <sqlite3.h>

#include <new>
#include <string_view>

namespace Sqlite {

// Classes that do not choose a prefix of their own come through here, so their stored text starts
// with this class's name. They override what() with a literal and leave that text unused.
ExceptionWithMessage::ExceptionWithMessage(Utils::ShortString message, const SourceLocation &location)
    : ExceptionWithMessage("Sqlite::ExceptionWithMessage: ", std::move(message), location.orHere())
{}

ExceptionWithMessage::ExceptionWithMessage(const char *prefix,
                                           Utils::ShortString message,
                                           const SourceLocation &location)
    : Exception(location.orHere())
    , m_message(std::move(message))
{
    // The text is put together now because what() is noexcept and returns a bare pointer, so the
    // string has to exist already. "Sqlite::StatementHasError: " (27 characters) and "no such
    // table: t" (16) reserve 43. The parameter message has been moved from by this point, so the
    // body reads m_message.
    m_whatText.reserve(std::char_traits<char>::length(prefix) + m_message.size());
    m_whatText.append(prefix);
    m_whatText.append(m_message.toStringView());
}

namespace {

Utils::ShortString errorMessage(sqlite3 *connection)
{
    if (!connection)
        return {};
    // SQLite owns this text and may replace it at the next call on the connection. It has to be
    // fetched before anything else runs there, closing included.
    return Utils::ShortString(sqlite3_errmsg(connection));
}

} // namespace

void throwError(int resultCode, sqlite3 *connection, const SourceLocation &location)
{
    // The code is matched as it is, without falling back to its primary code: an extended code
    // with no case here, such as SQLITE_ABORT_ROLLBACK, ends at the bottom as UnknowError. Each
    // case throws, so none falls through to the next.
    switch (resultCode) {
    case SQLITE_ERROR:
        throw StatementHasError(errorMessage(connection), location);
    case SQLITE_ERROR_MISSING_COLLSEQ:
        throw StatementHasErrorMissingCollatingSequence(errorMessage(connection), location);
    case SQLITE_ERROR_RETRY:
        throw StatementHasErrorRetry(errorMessage(connection), location);
    case SQLITE_ERROR_SNAPSHOT:
        throw StatementHasErrorSnapshot(errorMessage(connection), location);
    // The three extended busy codes map to subclasses of StatementIsBusy, so the backend's retry
    // loop catches all four with one handler.
    case SQLITE_BUSY:
        throw StatementIsBusy(errorMessage(connection), location);
    case SQLITE_BUSY_RECOVERY:
        throw StatementIsBusyRecovering(errorMessage(connection), location);
    case SQLITE_BUSY_SNAPSHOT:
        throw StatementIsBusySnapshot(errorMessage(connection), location);
    case SQLITE_BUSY_TIMEOUT:
        throw StatementIsBusyTimeout(errorMessage(connection), location);
    // Locked means a conflict inside the same connection or a shared cache. These classes do not
    // derive from StatementIsBusy, so the retry loop lets them pass to the caller.
    case SQLITE_LOCKED:
        throw ConnectionIsLocked(errorMessage(connection), location);
    case SQLITE_LOCKED_SHAREDCACHE:
        throw ConnectionsSharedCacheIsLocked(errorMessage(connection), location);
    case SQLITE_LOCKED_VTAB:
        throw ConnectionsVirtualTableIsLocked(errorMessage(connection), location);
    // The standard exception lies outside the Sqlite::Exception hierarchy, so a handler for that
    // root does not catch it. SQLITE_IOERR_NOMEM, by contrast, becomes an InputOutputError.
    case SQLITE_NOMEM:
        throw std::bad_alloc();
    case SQLITE_READONLY:
        throw CannotWriteToReadOnlyConnection(errorMessage(connection), location);
    case SQLITE_READONLY_RECOVERY:
        throw DatabaseNeedsToBeRecovered(errorMessage(connection), location);
    case SQLITE_READONLY_CANTLOCK:
        throw CannotLockReadOnlyConnection(errorMessage(connection), location);
    case SQLITE_READONLY_ROLLBACK:
        throw CannotRollbackToReadOnlyConnection(errorMessage(connection), location);
    case SQLITE_READONLY_DBMOVED:
        throw CannotWriteToMovedDatabase(errorMessage(connection), location);
    case SQLITE_READONLY_CANTINIT:
        throw CannotInitializeReadOnlyConnection(errorMessage(connection), location);
    case SQLITE_READONLY_DIRECTORY:
        throw CannotCreateLogInReadonlyDirectory(errorMessage(connection), location);
    // From here through the SQLITE_CANTOPEN codes the classes carry a location but no message, so
    // the connection's error text is not read.
    case SQLITE_INTERRUPT:
        throw ExecutionInterrupted(location);
    // The SQLITE_IOERR codes listed here give InputOutputError or a subclass of it, and
    // isDiskFailure() relies on that. A new code of this family needs the same base to count as a
    // disk failure.
    case SQLITE_IOERR:
        throw InputOutputError(location);
    case SQLITE_IOERR_READ:
        throw InputOutputCannotRead(location);
    case SQLITE_IOERR_SHORT_READ:
        throw InputOutputCannotShortRead(location);
    case SQLITE_IOERR_WRITE:
        throw InputOutputCannotWrite(location);
    case SQLITE_IOERR_FSYNC:
        throw InputOutputCannotSynchronizeFile(location);
    case SQLITE_IOERR_DIR_FSYNC:
        throw InputOutputCannotSynchronizeDirectory(location);
    case SQLITE_IOERR_TRUNCATE:
        throw InputOutputCannotTruncate(location);
    case SQLITE_IOERR_FSTAT:
        throw InputOutputCannotFsStat(location);
    case SQLITE_IOERR_UNLOCK:
        throw InputOutputCannotUnlock(location);
    case SQLITE_IOERR_RDLOCK:
        throw InputOutputCannotReadLock(location);
    case SQLITE_IOERR_DELETE:
        throw InputOutputCannotDelete(location);
    case SQLITE_IOERR_BLOCKED:
        throw InputOutputBlocked(location);
    case SQLITE_IOERR_NOMEM:
        throw InputOutputNoMemory(location);
    case SQLITE_IOERR_ACCESS:
        throw InputOutputCannotAccess(location);
    case SQLITE_IOERR_CHECKRESERVEDLOCK:
        throw InputOutputCannotCheckReservedLock(location);
    case SQLITE_IOERR_LOCK:
        throw InputOutputCannotLock(location);
    case SQLITE_IOERR_CLOSE:
        throw InputOutputCannotClose(location);
    case SQLITE_IOERR_DIR_CLOSE:
        throw InputOutputCannotCloseDirectory(location);
    case SQLITE_IOERR_SHMOPEN:
        throw InputOutputCannotOpenSharedMemory(location);
    case SQLITE_IOERR_SHMSIZE:
        throw InputOutputCannotEnlargeSharedMemory(location);
    case SQLITE_IOERR_SHMLOCK:
        throw InputOutputCannotLockSharedMemory(location);
    case SQLITE_IOERR_SHMMAP:
        throw InputOutputCannotMapSharedMemory(location);
    case SQLITE_IOERR_SEEK:
        throw InputOutputCannotSeek(location);
    case SQLITE_IOERR_DELETE_NOENT:
        throw InputOutputCannotDeleteNonExistingFile(location);
    case SQLITE_IOERR_MMAP:
        throw InputOutputCannotMemoryMap(location);
    case SQLITE_IOERR_GETTEMPPATH:
        throw InputOutputCannotGetTemporaryPath(location);
    case SQLITE_IOERR_CONVPATH:
        throw InputOutputConvPathFailed(location);
    case SQLITE_IOERR_VNODE:
        throw InputOutputVNodeError(location);
    case SQLITE_IOERR_AUTH:
        throw InputOutputCannotAuthenticate(location);
    case SQLITE_IOERR_BEGIN_ATOMIC:
        throw InputOutputCannotBeginAtomic(location);
    case SQLITE_IOERR_COMMIT_ATOMIC:
        throw InputOutputCannotCommitAtomic(location);
    case SQLITE_IOERR_ROLLBACK_ATOMIC:
        throw InputOutputCannotRollbackAtomic(location);
    case SQLITE_IOERR_DATA:
        throw InputOutputDataError(location);
    case SQLITE_IOERR_CORRUPTFS:
        throw InputOutputFileSystemIsCorrupt(location);
    case SQLITE_CORRUPT:
        throw DatabaseIsCorrupt(location);
    case SQLITE_CORRUPT_VTAB:
        throw DatabaseHasCorruptVirtualTable(location);
    case SQLITE_CORRUPT_SEQUENCE:
        throw DatabaseHasCorruptSequence(location);
    case SQLITE_CORRUPT_INDEX:
        throw DatabaseHasCorruptIndex(location);
    case SQLITE_CANTOPEN:
        throw CannotOpen(location);
    case SQLITE_CANTOPEN_NOTEMPDIR:
        throw CannotOpenNoTempDir(location);
    case SQLITE_CANTOPEN_ISDIR:
        throw CannotOpenDirectoryPath(location);
    case SQLITE_CANTOPEN_FULLPATH:
        throw CannotCovertToFullPath(location);
    case SQLITE_CANTOPEN_CONVPATH:
        throw CannotOpenConvPath(location);
    case SQLITE_CANTOPEN_DIRTYWAL:
        throw CannotOpenDirtyWal(location);
    case SQLITE_CANTOPEN_SYMLINK:
        throw CannotOpenSynbolicLink(location);
    case SQLITE_PROTOCOL:
        throw ProtocolError(errorMessage(connection), location);
    case SQLITE_SCHEMA:
        throw SchemeChangeError(errorMessage(connection), location);
    case SQLITE_TOOBIG:
        throw TooBig(errorMessage(connection), location);
    // SQLite's text usually names the table and column, as in "UNIQUE constraint failed: t.name".
    // For the subclasses it is reached through message(), as their what() gives the class name
    // alone.
    case SQLITE_CONSTRAINT:
        throw ConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_CHECK:
        throw CheckConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_COMMITHOOK:
        throw CommitHookConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        throw ForeignKeyConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_FUNCTION:
        throw FunctionConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_NOTNULL:
        throw NotNullConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        throw PrimaryKeyConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_TRIGGER:
        throw TriggerConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_UNIQUE:
        throw UniqueConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_VTAB:
        throw VirtualTableConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_ROWID:
        throw RowIdConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_PINNED:
        throw PinnedConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_CONSTRAINT_DATATYPE:
        throw DataTypeConstraintPreventsModification(errorMessage(connection), location);
    case SQLITE_MISMATCH:
        throw DataTypeMismatch(errorMessage(connection), location);
    case SQLITE_MISUSE:
        throw StatementIsMisused(errorMessage(connection), location);
    // isDiskFailure() tests for this class by name, since it is not an InputOutputError.
    case SQLITE_NOLFS:
        throw DatabaseExceedsMaximumFileSize(errorMessage(connection), location);
    case SQLITE_RANGE:
        throw BindingIndexIsOutOfRange(errorMessage(connection), location);
    case SQLITE_NOTADB:
        throw NotADatabase(location);
    }

    // Catches the codes without a case, SQLITE_FULL among them. The message has to go along,
    // because isDiskFull() tells a full disk from the other unknown errors by it. The throw also
    // keeps the promise of [[noreturn]] for a code such as SQLITE_OK.
    throw UnknowError(errorMessage(connection), location);
}

bool isDiskFull(const std::exception &error) noexcept
{
    // The pointer form of dynamic_cast gives null for another class instead of throwing, which
    // suits a noexcept function. The stored message must equal SQLite's standard text for
    // SQLITE_FULL in full; a longer text that merely contains it does not match. Giving
    // SQLITE_FULL its own case in throwError would make this test miss it.
    const auto *unknown = dynamic_cast<const UnknowError *>(&error);
    return unknown && unknown->message().toStringView() == std::string_view(sqlite3_errstr(SQLITE_FULL));
}

bool isDiskFailure(const std::exception &error) noexcept
{
    // InputOutputError covers its whole family, so failures to lock a file or to map shared memory
    // count as well. Corruption and the CannotOpen family do not.
    return isDiskFull(error) || dynamic_cast<const InputOutputError *>(&error)
           || dynamic_cast<const DatabaseExceedsMaximumFileSize *>(&error);
}

} // namespace Sqlite
