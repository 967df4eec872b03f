/*
 * Checks how SQLite result codes become exception classes, and what text and source location those
 * carry. Some tests hand a code straight to throwError; others let a real statement fail, so that
 * the code and message come from the connection. The class follows from the code and the message
 * from the connection, and the last tests mix the two on purpose to show it.
 */
#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitereadwritestatement.h>
#include <sqlite/sqlitewritestatement.h>

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <typeinfo>

using namespace Sqlite;
using SqliteTest::DatabaseTest;

namespace {

// Catches as the given class but returns what() of the object really thrown, so one call checks
// both the base class and the exact one. An exception that is not a Catch escapes and fails the
// test, and no exception at all gives an empty string.
template<typename Catch>
std::string whatOfThrown(int resultCode, sqlite3 *connection = nullptr)
{
    try {
        throwError(resultCode, connection, SourceLocation::current());
    } catch (const Catch &exception) {
        return exception.what();
    }
    return {};
}

} // namespace

TEST(SqliteExceptions, ResultCodesMapToClassesNamedByWhat)
{
    struct Case
    {
        int code;
        const char *what;
    };
    // The names are compared letter by letter, unusual spellings included, so renaming a class's
    // text means changing it here. The last three codes have no class of their own and end in
    // UnknowError, even SQLITE_IOERR_IN_PAGE, which belongs to the input/output family.
    for (const Case &c : {Case{SQLITE_ERROR_MISSING_COLLSEQ, "Sqlite::StatementHasErrorMissingCollatingSequence"},
                          Case{SQLITE_BUSY, "Sqlite::StatementIsBusy"},
                          Case{SQLITE_BUSY_TIMEOUT, "Sqlite::StatementIsBusyTimeout"},
                          Case{SQLITE_LOCKED_VTAB, "Sqlite::ConnectionsVirtualTableIsLocked"},
                          Case{SQLITE_READONLY_DIRECTORY, "Sqlite::CannotCreateLogInReadonlyDirectory"},
                          Case{SQLITE_INTERRUPT, "Sqlite::ExecutionInterrupted"},
                          Case{SQLITE_IOERR_READ, "Sqlite::InputOutputCannotRead"},
                          Case{SQLITE_IOERR_DIR_FSYNC, "Sqlite::InputOutputCannotFsyncDirectory"},
                          Case{SQLITE_IOERR_CORRUPTFS, "Sqlite::InputOutputFileSystemIsCorrupt"},
                          Case{SQLITE_CORRUPT_INDEX, "Sqlite::DatabaseHasCorruptIndex"},
                          Case{SQLITE_CANTOPEN_FULLPATH, "Sqlite::CannotCovertToFullPath"},
                          Case{SQLITE_CANTOPEN_SYMLINK, "Sqlite::CannotOpenSynbolicLink"},
                          Case{SQLITE_SCHEMA, "Sqlite::SchemeChangeError"},
                          Case{SQLITE_CONSTRAINT_DATATYPE, "Sqlite::DataTypeConstraintPreventsModification"},
                          Case{SQLITE_RANGE, "Sqlite::BindingIndexIsOutOfRange"},
                          Case{SQLITE_NOTADB, "Sqlite::NotADatabase"},
                          Case{SQLITE_ABORT, "Sqlite::UnknowError"},
                          Case{SQLITE_IOERR_IN_PAGE, "Sqlite::UnknowError"},
                          Case{SQLITE_FULL, "Sqlite::UnknowError"}}) {
        EXPECT_STREQ(whatOfThrown<Exception>(c.code).c_str(), c.what) << c.code;
    }
}

// An extended code holds its primary code in the low byte: SQLITE_BUSY_TIMEOUT is 773, and 773 &
// 255 is 5, SQLITE_BUSY. The classes mirror this by inheritance, so a handler for the primary
// class also catches the finer ones.
TEST(SqliteExceptions, ExtendedCodesAreCaughtThroughTheirPrimaryClass)
{
    EXPECT_EQ(whatOfThrown<StatementIsBusy>(SQLITE_BUSY_TIMEOUT), "Sqlite::StatementIsBusyTimeout");
    EXPECT_EQ(whatOfThrown<InputOutputError>(SQLITE_IOERR_DIR_FSYNC), "Sqlite::InputOutputCannotFsyncDirectory");
    EXPECT_EQ(whatOfThrown<CannotOpen>(SQLITE_CANTOPEN_ISDIR), "Sqlite::CannotOpenDirectoryPath");
    EXPECT_EQ(whatOfThrown<ExceptionWithMessage>(SQLITE_CONSTRAINT_UNIQUE),
              "Sqlite::UniqueConstraintPreventsModification");
    // Running out of memory is reported as the standard exception, so a handler for the Sqlite
    // classes alone should not be counted on to see it.
    EXPECT_THROW(throwError(SQLITE_NOMEM, nullptr, {}), std::bad_alloc);
}

TEST(SqliteExceptions, PrefixClassesShowTheirMessage)
{
    EXPECT_STREQ(ExceptionWithMessage("text").what(), "Sqlite::ExceptionWithMessage: text");
    EXPECT_STREQ(StatementHasError("near x").what(), "Sqlite::StatementHasError: near x");
    EXPECT_STREQ(ConstraintPreventsModification("failed").what(), "Sqlite::ConstraintPreventsModification: failed");
    // Their subclasses and the other message classes keep the text to themselves.
    const StatementHasErrorRetry retry("retry");
    EXPECT_STREQ(retry.what(), "Sqlite::StatementHasErrorRetry");
    EXPECT_EQ(retry.message(), "retry");
    EXPECT_STREQ(WrongFilePath("/no/where").what(), "Sqlite::WrongFilePath");
    // This class has no text of its own and shows that of the base class.
    EXPECT_STREQ(Schema::UnknownColumn().what(), "Sqlite::Exception");
    // Here the first argument is the whole of what(), and the second is reachable through
    // message() only.
    const SqlStatementBuilderException builderError("SqlStatementBuilder::bind: binding text it empty!", "$a");
    EXPECT_STREQ(builderError.what(), "SqlStatementBuilder::bind: binding text it empty!");
    EXPECT_EQ(builderError.message(), "$a");
}

TEST(SqliteExceptions, AnExceptionWithoutLocationRecordsItsConstructor)
{
    // UnknownError and UnknowError are two classes one letter apart; both are used in this test.
    const UnknownError error;
    EXPECT_STREQ(error.location().functionName, "UnknownError");
    // Searched for as a part of the name, since the path in front of it depends on the build.
    EXPECT_NE(std::strstr(error.location().fileName, "sqliteexception.h"), nullptr);

    const SourceLocation here{"file.cpp", "caller", 7};
    const UnknowError withLocation("m", here);
    EXPECT_STREQ(withLocation.location().functionName, "caller");
    EXPECT_EQ(withLocation.location().line, 7u);
}

TEST_F(DatabaseTest, DuplicatePrimaryKeyIsAConstraintFailureWithSqlitesMessage)
{
    SingleThreadedDatabase database(SqliteTest::memorySettings());
    database.lock();
    database.execute("CREATE TABLE t(id INTEGER PRIMARY KEY)");
    WriteStatement<1> insert("INSERT INTO t(id) VALUES(?1)", database);
    insert.write(1);

    try {
        // The location is passed by hand so that the test can tell it travels through the
        // statement into the exception.
        insert.write(1, SourceLocation{"here.cpp", "insertTwice", 42});
        FAIL() << "no exception";
    } catch (const ConstraintPreventsModification &exception) {
        EXPECT_STREQ(exception.what(), "Sqlite::PrimaryKeyConstraintPreventsModification");
        // SQLite words a primary key clash as a UNIQUE failure, so only the class tells the two
        // apart, not the message.
        EXPECT_EQ(exception.message(), "UNIQUE constraint failed: t.id");
        EXPECT_STREQ(exception.location().functionName, "insertTwice");
        // The handler catches a base class by reference, so typeid gives the exact type of the
        // thrown object.
        EXPECT_EQ(typeid(exception), typeid(PrimaryKeyConstraintPreventsModification));
    }
    database.unlock();
}

TEST_F(DatabaseTest, PlainConstraintCodeShowsTheConnectionsMessage)
{
    SingleThreadedDatabase database(SqliteTest::memorySettings());
    database.lock();
    database.execute("CREATE TABLE t(id INTEGER)");
    // RAISE(ABORT) fails the insert with the trigger's extended constraint code and makes
    // 'refused' the connection's message.
    database.execute("CREATE TRIGGER refuse BEFORE INSERT ON t BEGIN SELECT RAISE(ABORT, 'refused'); END");
    WriteStatement<0> insert("INSERT INTO t(id) VALUES(1)", database);

    try {
        insert.write();
        FAIL() << "no exception";
    } catch (const ConstraintPreventsModification &exception) {
        EXPECT_STREQ(exception.what(), "Sqlite::TriggerConstraintPreventsModification");
        EXPECT_EQ(exception.message(), "refused");
    }

    // The connection still holds the message of the failed insert, so no other statement may run
    // on it in between. The plain code yields the base class, which puts the message into what(),
    // unlike the trigger class above.
    EXPECT_EQ(whatOfThrown<ConstraintPreventsModification>(SQLITE_CONSTRAINT, database.sqliteDatabaseHandle()),
              "Sqlite::ConstraintPreventsModification: refused");
    database.unlock();
}

TEST_F(DatabaseTest, ThrowErrorCopiesTheConnectionMessage)
{
    SingleThreadedDatabase database(SqliteTest::memorySettings());
    database.lock();
    EXPECT_THROW(database.execute("SELECT * FROM missing"), StatementHasError);
    try {
        // The code has nothing to do with the failed SELECT. The class follows the code, while the
        // message is still the one that SELECT left on the connection.
        throwError(SQLITE_ABORT, database.sqliteDatabaseHandle(), {});
    } catch (const UnknowError &error) {
        EXPECT_EQ(error.message(), "no such table: missing");
    }
    database.unlock();
}
