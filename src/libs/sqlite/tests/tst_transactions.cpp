/*
 * Checks that transaction guards pair every begin with a commit or rollback and give the database
 * lock back on each way out: normal exit, exception, failed begin and failed rollback. A guard
 * takes the lock and begins the transaction when constructed; commit() ends both early, otherwise
 * its destructor rolls back. The tests observe this through isLocked() and the number of rows left
 * in the table.
 */
#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitetransaction.h>
#include <sqlite/sqlitewritestatement.h>

#include <stdexcept>

using namespace Sqlite;
using SqliteTest::DatabaseTest;
using SqliteTest::memorySettings;

namespace {

class TransactionTest : public DatabaseTest
{
protected:
    TransactionTest()
    {
        // Unlocked again after the setup, because the guards in the tests take the lock
        // themselves.
        database.lock();
        database.execute("CREATE TABLE t(a)");
        database.unlock();
    }

    // Takes the lock itself, so call it only after a guard has released its own.
    int rowCount()
    {
        DatabaseLockGuard lock{database};
        return ReadStatement<1>("SELECT count(*) FROM t", database).value<int>();
    }

    // Takes no lock: the tests call it while a guard holds it.
    void insertRow() { database.execute("INSERT INTO t VALUES(1)"); }

    SingleThreadedDatabase database{memorySettings()};
};

} // namespace

TEST_F(TransactionTest, GuardLeftByAnExceptionRollsBackAndUnlocks)
{
    EXPECT_THROW(
        {
            ExclusiveTransaction transaction{database};
            EXPECT_TRUE(database.isLocked());
            insertRow();
            throw std::runtime_error("stop");
        },
        std::runtime_error);
    EXPECT_FALSE(database.isLocked());
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(TransactionTest, GuardLeftWithoutCommitRollsBack)
{
    {
        ImmediateTransaction transaction{database};
        insertRow();
    }
    EXPECT_EQ(rowCount(), 0);

    {
        ImmediateTransaction transaction{database};
        insertRow();
        transaction.commit();
        // The lock is released by commit() itself, not at the end of the scope, and the destructor
        // then has nothing left to roll back.
        EXPECT_FALSE(database.isLocked());
    }
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(TransactionTest, FailedRollbackEscapesOnlyWithoutAnotherException)
{
    // Ending the transaction behind the guard's back makes its rollback fail.
    EXPECT_THROW(
        {
            ImmediateTransaction transaction{database};
            database.commit();
        },
        StatementHasError);
    EXPECT_FALSE(database.isLocked());

    // Here the rollback fails while another exception is unwinding the stack. A second exception
    // leaving the destructor would end the program, so only the first one arrives.
    EXPECT_THROW(
        {
            ImmediateTransaction transaction{database};
            database.commit();
            throw std::runtime_error("first");
        },
        std::runtime_error);

    EXPECT_NO_THROW({
        ExclusiveNonThrowingDestructorTransaction transaction{database};
        database.commit();
    });
    EXPECT_FALSE(database.isLocked());
}

TEST_F(TransactionTest, FailingBeginReleasesTheLock)
{
    database.lock();
    // Leaves a transaction open with the lock free, so the guard below gets the lock but its BEGIN
    // fails, as SQLite does not nest transactions. The test has to roll this one back itself.
    database.deferredBegin();
    database.unlock();

    EXPECT_THROW(ExclusiveTransaction transaction{database}, StatementHasError);
    EXPECT_FALSE(database.isLocked());

    database.lock();
    database.rollback();
    database.unlock();
}

TEST_F(DatabaseTest, AfterCommitAnotherGuardCanLockWhileTheFirstLives)
{
    Database database(memorySettings());
    database.execute("CREATE TABLE t(a)");

    // Both guards live to the end of the test and are destroyed in reverse order; neither may undo
    // its committed row, so two rows are counted.
    ImmediateTransaction first{database};
    database.execute("INSERT INTO t VALUES(1)");
    first.commit();

    ImmediateTransaction second{database}; // the mutex is free again
    database.execute("INSERT INTO t VALUES(2)");
    second.commit();

    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM t", database).value<int>(), 2);
}

// A run of reads takes one read transaction of its own, or runs within the
// transaction already open: a second begin there would fail the reads.
TEST_F(TransactionTest, ReadsTogetherRunInOneReadOrInTheOpenTransaction)
{
    const auto count = [&] { return ReadStatement<1>("SELECT count(*) FROM t", database).value<int>(); };
    bool ran = false;
    // With a null database the function still runs.
    inOneRead(static_cast<SingleThreadedDatabase *>(nullptr), [&] { ran = true; });
    EXPECT_TRUE(ran);

    // Starts at -1 so that a function that never ran differs from a count of 0.
    int seen = -1;
    inOneRead(&database, [&] {
        EXPECT_TRUE(database.isLocked());
        seen = count();
    });
    EXPECT_EQ(seen, 0);
    EXPECT_FALSE(database.isLocked());

    {
        ImmediateTransaction transaction{database};
        insertRow();
        // Sees the uncommitted row, and must leave the outer transaction open for the commit that
        // follows.
        inOneRead(&database, [&] { seen = count(); });
        EXPECT_EQ(seen, 1);
        transaction.commit();
    }
    EXPECT_FALSE(database.isLocked());
    EXPECT_EQ(rowCount(), 1);
}
