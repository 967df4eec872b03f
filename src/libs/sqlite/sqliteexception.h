/*
 * Defines the exception hierarchy of the database layer, so that callers can catch a whole family
 * of failures or one exact cause. Two branches grow from the root: classes with a location alone,
 * and classes that also carry a message. Three macros write out the plain classes and are
 * undefined at the end of the header, while a few classes with special needs are written by hand.
 * throwError turns a result code into one of these types, and the disk checks go the other way and
 * classify a caught exception. Changing a base class here changes which handlers catch it.
 */
#pragma once

#include "sqliteglobal.h"

#include <utils/smallstring.h>

#include <exception>
#include <string>
#include <utility>

namespace Sqlite {

// The root of every failure of the database layer. what() names the class;
// the location says where the failure was raised.
class Exception : public std::exception
{
public:
    // Takes the location from SourceLocation::current() in this constructor; code that has a
    // caller's location at hand uses the other one.
    Exception()
        : m_location(SourceLocation::current())
    {}
    explicit Exception(const SourceLocation &location)
        : m_location(location.orHere())
    {}

    // A derived class that does not override this reports the root's name, as
    // Schema::UnknownColumn does.
    const char *what() const noexcept override { return "Sqlite::Exception"; }

    // The reference points into the exception and ends with it, so a handler that wants to keep
    // the location has to copy it.
    const SourceLocation &location() const noexcept { return m_location; }

private:
    SourceLocation m_location;
};

// Carries a text, for the classes chosen from a result code SQLite's own
// message at the time of the failure.
class ExceptionWithMessage : public Exception
{
public:
    // The message may be left out and is then empty. Delegating to the two-argument form leaves
    // one place where the text for what() is put together.
    explicit ExceptionWithMessage(Utils::ShortString message = {})
        : ExceptionWithMessage(std::move(message), SourceLocation::current())
    {}
    ExceptionWithMessage(Utils::ShortString message, const SourceLocation &location);

    // The pointer stays valid as long as the exception lives, since the string is not changed
    // after construction.
    const char *what() const noexcept override { return m_whatText.c_str(); }

    // Gives the bare text without a class name. Many subclasses override what() with their name
    // alone, so a log that prints just what() loses the cause unless it adds this.
    const Utils::ShortString &message() const noexcept { return m_message; }

protected:
    // Lets a direct subclass put its own name in front of the message in what(). It is protected
    // because the prefix belongs to the class and not to the code that throws.
    ExceptionWithMessage(const char *prefix, Utils::ShortString message, const SourceLocation &location);

private:
    // Kept apart from the prefixed text because isDiskFull() compares it as a whole with SQLite's
    // wording.
    Utils::ShortString m_message;
    // Prefix and message joined once in the constructor; what() hands out a pointer into it.
    std::string m_whatText;
};

// For classes without a message. Base has to accept a location alone, which rules out
// ExceptionWithMessage and its descendants. #Name turns the class name into text, so what() of
// DatabaseIsBusy is "Sqlite::DatabaseIsBusy", and renaming a class changes its logged text too.
#define SQLITE_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base \
    { \
    public: \
        Name() \
            : Base(SourceLocation::current()) \
        {} \
        explicit Name(const SourceLocation &location) \
            : Base(location.orHere()) \
        {} \
        const char *what() const noexcept override { return "Sqlite::" #Name; } \
    }

// For classes that carry a message but show their name alone in what(). Base has to accept a
// message and a location, so these classes can be stacked on one another to any depth.
#define SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(Name, Base) \
    class Name : public Base \
    { \
    public: \
        explicit Name(Utils::ShortString message = {}) \
            : Base(std::move(message), SourceLocation::current()) \
        {} \
        Name(Utils::ShortString message, const SourceLocation &location) \
            : Base(std::move(message), location.orHere()) \
        {} \
        const char *what() const noexcept override { return "Sqlite::" #Name; } \
    }

// Classes whose what() shows the message after their name.
#define SQLITE_DECLARE_EXCEPTION_SHOWING_MESSAGE(Name, Base) \
    class Name : public Base \
    { \
    public: \
        explicit Name(Utils::ShortString message = {}) \
            : Base("Sqlite::" #Name ": ", std::move(message), SourceLocation::current()) \
        {} \
        Name(Utils::ShortString message, const SourceLocation &location) \
            : Base("Sqlite::" #Name ": ", std::move(message), location.orHere()) \
        {} \
    }

SQLITE_DECLARE_EXCEPTION(LibraryCannotBeInitialized, Exception);
// Raised by the backend when there is no connection handle, also in place of a mapped result code.
SQLITE_DECLARE_EXCEPTION(DatabaseIsNotOpen, Exception);
SQLITE_DECLARE_EXCEPTION(DatabaseIsNotLocked, Exception);
SQLITE_DECLARE_EXCEPTION(PragmaValueNotSet, Exception);
SQLITE_DECLARE_EXCEPTION(DatabaseCannotBeClosed, Exception);
// Raised by the backend's close() when the database counts as open but has no handle. Closing one
// that does not count as open raises nothing.
SQLITE_DECLARE_EXCEPTION(DatabaseIsAlreadyClosed, DatabaseCannotBeClosed);
// Comes from closing a connection that still has unfinished statements. It is unrelated to
// StatementIsBusy, so handlers and retry loops for busy statements do not catch it.
SQLITE_DECLARE_EXCEPTION(DatabaseIsBusy, Exception);
SQLITE_DECLARE_EXCEPTION(DeadLock, Exception);
SQLITE_DECLARE_EXCEPTION(WrongColumnCount, Exception);
SQLITE_DECLARE_EXCEPTION(WrongBindingParameterCount, Exception);
SQLITE_DECLARE_EXCEPTION(NotReadOnlySqlStatement, Exception);
SQLITE_DECLARE_EXCEPTION(NotWriteSqlStatement, Exception);
SQLITE_DECLARE_EXCEPTION(IndexHasNoTableName, Exception);
SQLITE_DECLARE_EXCEPTION(IndexHasNoColumns, Exception);
SQLITE_DECLARE_EXCEPTION(ChangeSetIsMisused, Exception);
SQLITE_DECLARE_EXCEPTION(CannotApplyChangeSet, Exception);
// A different class from UnknowError further down. throwError and isDiskFull() use the other one,
// which carries a message, so the two cannot be exchanged.
SQLITE_DECLARE_EXCEPTION(UnknownError, Exception);
SQLITE_DECLARE_EXCEPTION(ChangeSetTupleIsOutOfRange, Exception);
SQLITE_DECLARE_EXCEPTION(CannotCreateChangeSetIterator, Exception);
SQLITE_DECLARE_EXCEPTION(ExecutionInterrupted, Exception);
// Derives straight from Exception, so a handler for DatabaseIsCorrupt does not catch a file that
// is no database at all.
SQLITE_DECLARE_EXCEPTION(NotADatabase, Exception);

// The base is thrown itself for the plain SQLITE_CORRUPT, and the subclasses stand for its
// extended codes. The families for opening, input and output, busy, locked, read-only and
// constraint errors follow the same pattern.
SQLITE_DECLARE_EXCEPTION(DatabaseIsCorrupt, Exception);
SQLITE_DECLARE_EXCEPTION(DatabaseHasCorruptVirtualTable, DatabaseIsCorrupt);
SQLITE_DECLARE_EXCEPTION(DatabaseHasCorruptSequence, DatabaseIsCorrupt);
SQLITE_DECLARE_EXCEPTION(DatabaseHasCorruptIndex, DatabaseIsCorrupt);

// SQLite's own refusal to open. The checks the backend makes beforehand throw
// DatabaseCannotBeOpened or WrongFilePath instead, so code that handles every failed opening needs
// more than this family.
SQLITE_DECLARE_EXCEPTION(CannotOpen, Exception);
SQLITE_DECLARE_EXCEPTION(CannotOpenNoTempDir, CannotOpen);
SQLITE_DECLARE_EXCEPTION(CannotOpenDirectoryPath, CannotOpen);
SQLITE_DECLARE_EXCEPTION(CannotCovertToFullPath, CannotOpen);
SQLITE_DECLARE_EXCEPTION(CannotOpenConvPath, CannotOpen);
SQLITE_DECLARE_EXCEPTION(CannotOpenDirtyWal, CannotOpen);
SQLITE_DECLARE_EXCEPTION(CannotOpenSynbolicLink, CannotOpen);

// isDiskFailure() tests for this base, so whatever derives from it counts as a failure of the
// disk.
SQLITE_DECLARE_EXCEPTION(InputOutputError, Exception);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotRead, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotShortRead, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotWrite, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotSynchronizeFile, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotTruncate, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotFsStat, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotUnlock, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotReadLock, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotDelete, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputBlocked, InputOutputError);
// Memory ran out inside a file operation. It is not a std::bad_alloc, unlike the exception for
// SQLITE_NOMEM, and it counts as a disk failure through its base.
SQLITE_DECLARE_EXCEPTION(InputOutputNoMemory, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotAccess, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotCheckReservedLock, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotLock, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotClose, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotCloseDirectory, InputOutputError);
// This and the next three concern the shared memory SQLite uses for the WAL index, not the
// database file itself.
SQLITE_DECLARE_EXCEPTION(InputOutputCannotOpenSharedMemory, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotEnlargeSharedMemory, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotLockSharedMemory, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotMapSharedMemory, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotSeek, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotDeleteNonExistingFile, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotMemoryMap, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotGetTemporaryPath, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputConvPathFailed, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputVNodeError, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotAuthenticate, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotBeginAtomic, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotCommitAtomic, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputCannotRollbackAtomic, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputDataError, InputOutputError);
SQLITE_DECLARE_EXCEPTION(InputOutputFileSystemIsCorrupt, InputOutputError);

// Named after SQLite's code rather than the class.
class InputOutputCannotSynchronizeDirectory : public InputOutputError
{
public:
    InputOutputCannotSynchronizeDirectory()
        : InputOutputError(SourceLocation::current())
    {}
    explicit InputOutputCannotSynchronizeDirectory(const SourceLocation &location)
        : InputOutputError(location.orHere())
    {}
    // The text differs from the class name, which the macro could not produce. Searching a log for
    // the class name will not find this failure.
    const char *what() const noexcept override { return "Sqlite::InputOutputCannotFsyncDirectory"; }
};

namespace Schema {

// Keeps the what() of its base.
class UnknownColumn : public Exception
{
public:
    // Its what() reads "Sqlite::Exception", so the type alone tells it from other failures; a
    // handler that needs to know has to catch it by class.
    UnknownColumn()
        : Exception(SourceLocation::current())
    {}
    explicit UnknownColumn(const SourceLocation &location)
        : Exception(location.orHere())
    {}
};

} // namespace Schema

// Covers what the backend finds before it asks SQLite for a connection: an empty path, or a file
// database that is already open.
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(DatabaseCannotBeOpened, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(DatabaseIsAlreadyOpen, DatabaseCannotBeOpened);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(DatabaseFilePathIsEmpty, DatabaseCannotBeOpened);
// The message is the path whose directory was not found. The class stands beside
// DatabaseCannotBeOpened, not below it, and needs a handler of its own.
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(WrongFilePath, ExceptionWithMessage);
// Stands for result codes without a class of their own. A full disk arrives as this type and is
// recognised by its message, so throwing it with another text hides that cause from isDiskFull().
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(UnknowError, ExceptionWithMessage);

// what() shows the message here, for example "Sqlite::StatementHasError: no such table: t".
SQLITE_DECLARE_EXCEPTION_SHOWING_MESSAGE(StatementHasError, ExceptionWithMessage);
// The subclasses cannot use the macro that shows the message, because the constructor taking a
// prefix belongs to ExceptionWithMessage and is out of reach from two levels down. Their what() is
// the bare name, and the cause has to be read from message().
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(StatementHasErrorMissingCollatingSequence, StatementHasError);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(StatementHasErrorRetry, StatementHasError);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(StatementHasErrorSnapshot, StatementHasError);

// The backend's retry loop catches this base. A class added below it is retried as well whenever
// the database has no busy timeout.
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(StatementIsBusy, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(StatementIsBusyRecovering, StatementIsBusy);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(StatementIsBusySnapshot, StatementIsBusy);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(StatementIsBusyTimeout, StatementIsBusy);

SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(ConnectionIsLocked, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(ConnectionsSharedCacheIsLocked, ConnectionIsLocked);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(ConnectionsVirtualTableIsLocked, ConnectionIsLocked);

// Despite its name, this base also covers causes other than a connection opened for reading, such
// as a database file that was moved.
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(CannotWriteToReadOnlyConnection, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(DatabaseNeedsToBeRecovered, CannotWriteToReadOnlyConnection);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(CannotLockReadOnlyConnection, CannotWriteToReadOnlyConnection);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(CannotRollbackToReadOnlyConnection, CannotWriteToReadOnlyConnection);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(CannotWriteToMovedDatabase, CannotWriteToReadOnlyConnection);
// Another program cut the file short or wrote it in place behind the open
// connection.
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(DatabaseChangedByAnotherProgram, CannotWriteToMovedDatabase);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(CannotInitializeReadOnlyConnection, CannotWriteToReadOnlyConnection);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(CannotCreateLogInReadonlyDirectory, CannotWriteToReadOnlyConnection);

// Catching this base handles any rejected change, whichever constraint refused it. Its own what()
// includes the message, while the subclasses below show their names alone.
SQLITE_DECLARE_EXCEPTION_SHOWING_MESSAGE(ConstraintPreventsModification, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(CheckConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(CommitHookConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(ForeignKeyConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(FunctionConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(NotNullConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(PrimaryKeyConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(TriggerConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(UniqueConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(VirtualTableConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(RowIdConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(PinnedConstraintPreventsModification, ConstraintPreventsModification);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(DataTypeConstraintPreventsModification, ConstraintPreventsModification);

SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(ProtocolError, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(SchemeChangeError, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(TooBig, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(DataTypeMismatch, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(StatementIsMisused, ExceptionWithMessage);
// Counts as a disk failure although it lies outside the InputOutputError family; isDiskFailure()
// names it separately.
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(DatabaseExceedsMaximumFileSize, ExceptionWithMessage);
SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE(BindingIndexIsOutOfRange, ExceptionWithMessage);

// Misuse of the SQL statement builder: the inherited message holds the text
// the builder worked on, what() the builder's own error text.
class SqlStatementBuilderException : public ExceptionWithMessage
{
public:
    // errorText is stored as a pointer and not copied, so it has to outlive the exception; a
    // string literal does. The statement text moves into the inherited message.
    SqlStatementBuilderException(const char *errorText, Utils::ShortString sqlStatement)
        : ExceptionWithMessage(std::move(sqlStatement), SourceLocation::current())
        , m_errorText(errorText)
    {}
    SqlStatementBuilderException(const char *errorText,
                                 Utils::ShortString sqlStatement,
                                 const SourceLocation &location)
        : ExceptionWithMessage(std::move(sqlStatement), location.orHere())
        , m_errorText(errorText)
    {}

    // Replaces the inherited text, so the statement does not appear in what() and has to be
    // fetched with message().
    const char *what() const noexcept override { return m_errorText; }

private:
    // Not owned. Copies of the exception share the same pointer.
    const char *m_errorText;
};

#undef SQLITE_DECLARE_EXCEPTION
#undef SQLITE_DECLARE_EXCEPTION_WITH_MESSAGE
#undef SQLITE_DECLARE_EXCEPTION_SHOWING_MESSAGE

// Throws the exception that belongs to a failing result code. Message classes
// copy the connection's error text (empty without a connection).
[[noreturn]] void throwError(int resultCode, sqlite3 *connection, const SourceLocation &location);

// Whether the failure is the disk's: it has no room left (SQLite names no
// class of its own for that), or it could not be read or written.
bool isDiskFull(const std::exception &error) noexcept;
// Includes the full disk, so whatever isDiskFull() accepts is accepted here too. Code that wants
// to tell the user to free some room has to ask isDiskFull() first.
bool isDiskFailure(const std::exception &error) noexcept;

} // namespace Sqlite
