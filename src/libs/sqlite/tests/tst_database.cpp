#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitereadwritestatement.h>
#include <sqlite/sqlitetransaction.h>
#include <sqlite/sqlitewritestatement.h>

#include <testsupport/fifo.h>
#include <testsupport/files.h>
#include <testsupport/lastresort.h>

#include <sqlite/sqlitebackup.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <thread>

using namespace Sqlite;
using SqliteTest::DatabaseTest;
using SqliteTest::fileSettings;
using SqliteTest::memorySettings;

namespace {

// Takes the lock itself, so it works for both kinds of database. The value comes back as text,
// which is why callers compare with "1" or "wal" and not with numbers.
Utils::ShortString pragma(BasicDatabase &database, std::string_view sql)
{
    DatabaseLockGuard lock{database};
    return database.backend().pragmaValue(sql);
}

// The fixed seed yields the same bytes on every run, so a failure can be repeated. Each generator
// value is cut down to one char.
void writeRandomBytes(const std::string &path, std::size_t size)
{
    std::mt19937 generator(7);
    QByteArray bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.append(static_cast<char>(generator()));
    // ASSERT_TRUE returns from this helper alone, which is also why the helper has to return void.
    ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(path), bytes));
}

} // namespace

// An empty path is accepted together with the memory journal and becomes ":memory:". The same
// empty path with a WAL journal is refused, because that mode needs a file.
TEST_F(DatabaseTest, EmptyPathOpensMemoryOnlyWithMemoryJournal)
{
    SingleThreadedDatabase memory(memorySettings());
    EXPECT_EQ(memory.databaseFilePath(), ":memory:");
    EXPECT_TRUE(memory.isOpen());
    EXPECT_EQ(pragma(memory, "PRAGMA journal_mode"), "memory");

    DatabaseSettings settings = memorySettings();
    settings.journalMode = JournalMode::Wal;
    // A try block instead of EXPECT_THROW lets the message and the recorded location be checked
    // too. FAIL() returns from the test if the constructor does not throw.
    try {
        SingleThreadedDatabase database(settings);
        FAIL() << "opened";
    } catch (const DatabaseFilePathIsEmpty &exception) {
        EXPECT_EQ(exception.message(),
                  "SqliteDatabaseBackend::SqliteDatabaseBackend: database cannot be opened because the file path is "
                  "empty!");
        EXPECT_STREQ(exception.location().functionName, "SingleThreadedDatabase");
    }
}

// The folder "missing" is not created beforehand, so no file can be made in it. The exception's
// message is the bare path, which callers can show or compare directly.
TEST_F(DatabaseTest, MissingFolderIsAWrongFilePath)
{
    const std::string path = filePath("missing/project.orvex");
    try {
        Database database(fileSettings(path));
        FAIL() << "opened";
    } catch (const WrongFilePath &exception) {
        EXPECT_EQ(exception.message(), path);
        EXPECT_STREQ(exception.location().functionName, "Database");
    }
}

// Without recreateWhenCorrupt the random bytes end in NotADatabase. With it the same path opens as
// a new, empty database, and the side files of the old one have to go as well: a stale log must
// not be applied to the new file.
TEST_F(DatabaseTest, RandomBytesAreRecreatedOnlyWhenAllowed)
{
    const std::string path = filePath("cache.orvexCache");
    writeRandomBytes(path, 8192);
    writeRandomBytes(path + "-wal", 100);
    writeRandomBytes(path + "-shm", 100);

    EXPECT_THROW(SingleThreadedDatabase(fileSettings(path, JournalMode::Memory)), NotADatabase);

    DatabaseSettings settings = fileSettings(path, JournalMode::Memory);
    settings.recreateWhenCorrupt = true;
    SingleThreadedDatabase database(settings);
    EXPECT_TRUE(database.isOpen());
    // The file did exist, but its content was dropped, so the database counts as new and its
    // tables have to be created.
    EXPECT_FALSE(database.isInitialized());
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));

    database.lock();
    // An empty sqlite_master shows that nothing was carried over, and the CREATE TABLE after it
    // shows that the new file can be written.
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM sqlite_master", database).value<int>(), 0);
    database.execute("CREATE TABLE t(a)");
    database.unlock();
}

// A look at the file begun before the open is what the open goes by: a whole
// database opened as damaged is recreated, and the look tells damage from
// none for each kind of file.
TEST_F(DatabaseTest, AnEarlierLookAtTheFileIsWhatItsOpenGoesBy)
{
    const std::string good = filePath("good.orvexCache");
    {
        SingleThreadedDatabase database(fileSettings(good, JournalMode::Memory));
        database.lock();
        database.execute("CREATE TABLE t(a)");
        database.unlock();
    }
    const std::string random = filePath("random.orvexCache");
    writeRandomBytes(random, 8192);
    const std::string cut = filePath("cut.orvexCache");
    {
        SingleThreadedDatabase database(fileSettings(cut, JournalMode::Memory));
        database.lock();
        database.execute("CREATE TABLE t(a)");
        // Twenty rows of 3000 bytes make at least 60,000 bytes. Cutting the file to 4096 * 3 =
        // 12,288 bytes below therefore surely removes pages the database still refers to, while
        // its beginning stays readable. This is a different kind of damage from the random bytes.
        database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                         "INSERT INTO t SELECT zeroblob(3000) FROM n");
        database.unlock();
    }
    std::filesystem::resize_file(cut, 4096 * 3);
    // A missing file counts as Intact: there is nothing damaged in it, and an open may simply
    // create it.
    const std::pair<std::string, FileCheck> cases[] = {
        {filePath("missing.orvexCache"), FileCheck::Intact},
        {good, FileCheck::Intact},
        {random, FileCheck::Damaged},
        {cut, FileCheck::Damaged},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(checkFileLater(path).get(), expected) << path;

    DatabaseSettings settings = fileSettings(good, JournalMode::Memory);
    settings.recreateWhenCorrupt = true;
    // The promise is fulfilled before the open and says Damaged about a file that was just found
    // Intact. An open that looked for itself would keep table t, so the empty sqlite_master below
    // proves that the handed-in result decided.
    std::promise<FileCheck> damaged;
    damaged.set_value(FileCheck::Damaged);
    settings.earlierCheck = damaged.get_future().share();
    SingleThreadedDatabase database(settings);
    EXPECT_FALSE(database.isInitialized());
    database.lock();
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM sqlite_master", database).value<int>(), 0);
    database.unlock();
}

// No table is created in the first round, so the flag of the second open depends on the file
// having been there and not on any schema in it. The inner scope closes the first connection
// before the path is opened again.
TEST_F(DatabaseTest, IsInitializedWhenTheFileExistedBefore)
{
    const std::string path = filePath("thumbnails.db");
    {
        Database database(fileSettings(path));
        EXPECT_FALSE(database.isInitialized());
    }
    Database database(fileSettings(path));
    EXPECT_TRUE(database.isInitialized());
}

// SQLite keeps this switch per connection and does not store it in the file, so each open has to
// set it anew. Without that, foreign key clauses would be parsed but not enforced.
TEST_F(DatabaseTest, EveryConnectionEnforcesForeignKeys)
{
    SingleThreadedDatabase memory(memorySettings());
    Database file(fileSettings(filePath("a.db")));
    EXPECT_EQ(pragma(memory, "PRAGMA foreign_keys"), "1");
    EXPECT_EQ(pragma(file, "PRAGMA foreign_keys"), "1");
}

TEST_F(DatabaseTest, OpeningAppliesJournalLockingAndSynchronousSettings)
{
    DatabaseSettings settings = fileSettings(filePath("b.db"));
    settings.synchronous = Synchronous::Off;
    Database database(settings);
    EXPECT_EQ(pragma(database, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma(database, "PRAGMA main.locking_mode"), "normal");
    EXPECT_EQ(pragma(database, "PRAGMA main.synchronous"), "0");

    Database defaults(fileSettings(filePath("c.db"), JournalMode::Delete));
    EXPECT_EQ(pragma(defaults, "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(pragma(defaults, "PRAGMA main.synchronous"), "2"); // the library's default
}

TEST_F(DatabaseTest, WalOnMemoryDoesNotReadBack)
{
    DatabaseSettings settings = memorySettings();
    settings.path = Utils::InlinePathString(":memory:");
    settings.journalMode = JournalMode::Wal;
    EXPECT_THROW(SingleThreadedDatabase database(settings), PragmaValueNotSet);
}

TEST_F(DatabaseTest, StatementsNeedTheLockOfASingleThreadedDatabase)
{
    SingleThreadedDatabase singleThreaded(memorySettings());
    // Constructing the statement is enough to throw; it does not have to be run.
    EXPECT_THROW(ReadStatement<1>("SELECT 1", singleThreaded), DatabaseIsNotLocked);
    singleThreaded.lock();
    EXPECT_EQ(ReadStatement<1>("SELECT 1", singleThreaded).value<int>(), 1);
    singleThreaded.unlock();

    Database database(memorySettings());
    EXPECT_EQ(ReadStatement<1>("SELECT 1", database).value<int>(), 1);
}

// A close with a statement still alive throws, yet the database is closed once that statement is
// gone. The handle is null, a second close does not throw, and execute and commit report
// DatabaseIsNotOpen.
TEST_F(DatabaseTest, ClosingWithLiveStatementsIsBusy)
{
    Database database(memorySettings());
    {
        ReadStatement<1> statement("SELECT 1", database);
        EXPECT_THROW(database.close(), DatabaseIsBusy);
    }
    EXPECT_FALSE(database.isOpen());
    EXPECT_NO_THROW(database.close());
    EXPECT_EQ(database.sqliteDatabaseHandle(), nullptr);
    EXPECT_THROW(database.execute("SELECT 1"), DatabaseIsNotOpen);
    EXPECT_THROW(database.commit(), DatabaseIsNotOpen);
}

TEST_F(DatabaseTest, UserVersionRoundTrips)
{
    Database database(memorySettings());
    EXPECT_EQ(database.version(), 0);
    database.setVersion(12);
    EXPECT_EQ(database.version(), 12);
}

// The insert on the second connection meets the first one's write lock, and the handler keeps it
// trying until the commit. Both rows arriving shows that the blocked write was delayed and not
// lost.
TEST_F(DatabaseTest, BusyHandlerWaitsUntilTheOtherConnectionCommits)
{
    const std::string path = filePath("busy.db");
    Database first(fileSettings(path));
    Database second(fileSettings(path));
    first.execute("CREATE TABLE t(a)");

    std::promise<void> secondIsWaiting;
    bool signalled = false;
    // SQLite calls the handler again for each retry, so the flag guards the promise: a second
    // set_value would throw. Returning true asks for another try, and the short sleep keeps the
    // retries from spinning.
    second.setBusyHandler([&](int) {
        if (!std::exchange(signalled, true))
            secondIsWaiting.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    });

    // The write lock is taken here, before the thread starts, so the second connection is certain
    // to find it held.
    first.immediateBegin();
    first.execute("INSERT INTO t VALUES(1)");

    std::thread writer([&] { second.execute("INSERT INTO t VALUES(2)"); });
    // The commit waits until the handler has run once. Without this the first connection might
    // commit before the second tried, and the handler would go untested.
    secondIsWaiting.get_future().wait();
    first.commit();
    writer.join();

    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM t", first).value<int>(), 2);
}

TEST_F(DatabaseTest, BusyTimeoutEndsInStatementIsBusy)
{
    const std::string path = filePath("timeout.db");
    Database first(fileSettings(path));
    DatabaseSettings settings = fileSettings(path);
    settings.busyTimeout = 1;
    Database second(settings);
    first.execute("CREATE TABLE t(a)");

    first.immediateBegin();
    // Preparing the statement needs no write lock and succeeds while the first connection holds
    // it; the write is what fails.
    WriteStatement<0> insert("INSERT INTO t VALUES(2)", second);
    EXPECT_THROW(insert.write(), StatementIsBusy);
    first.rollback();
    EXPECT_NO_THROW(insert.write()); // reset after the failure, usable again
}

TEST_F(DatabaseTest, CheckpointIsSkippedWhileAnotherConnectionReads)
{
    const std::string path = filePath("checkpoint.db");
    DatabaseSettings settings = fileSettings(path);
    settings.busyTimeout = 1; // the busy handler would wait for the reader
    Database writer(settings);
    Database reader(fileSettings(path));
    writer.execute("CREATE TABLE t(a)");
    writer.execute("INSERT INTO t VALUES(1)");

    // A deferred transaction takes no snapshot until its first read, so the SELECT below is what
    // pins the log. The second row is written after it and lies beyond what this reader sees.
    reader.deferredBegin();
    ReadStatement<1> read("SELECT a FROM t", reader);
    EXPECT_EQ(read.value<int>(), 1);
    writer.execute("INSERT INTO t VALUES(2)");

    // The checkpoint cannot finish while the reader holds its older snapshot, and it gives up
    // without throwing. After the reader's commit the same call gets through and cuts the log to 0
    // bytes.
    EXPECT_NO_THROW(writer.walCheckpointFull());
    reader.commit();
    EXPECT_NO_THROW(writer.walCheckpointFull());
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
}

// Without the busy wait a step that meets another connection's lock fails
// at once, whether the database waits through its handler or through a busy
// timeout (ten minutes here: a wait would outlast the test), and a
// checkpoint another connection's read holds back is skipped at once. The
// handler is asked again afterwards. A database set never to wait fails so
// at every step.
TEST_F(DatabaseTest, WithoutTheBusyWaitALockOfAnotherConnectionFailsTheStepAtOnce)
{
    const std::string path = filePath("nowait.db");
    Database first(fileSettings(path));
    first.execute("CREATE TABLE t(a)");
    first.execute("INSERT INTO t VALUES(1)");
    int asked = 0;
    Database handled(fileSettings(path));
    // Returning false means giving up, so a write that does ask this handler still fails, but
    // leaves its mark in the counter.
    handled.setBusyHandler([&](int) {
        ++asked;
        return false;
    });
    DatabaseSettings settings = fileSettings(path);
    settings.busyTimeout = 600000;
    Database timed(settings);

    // The settings object is reused; the connection opened above keeps its ten minutes. The
    // handler set below would retry forever if it were asked, so a count of 0 and a prompt failure
    // show that this database does not consult it.
    settings.busyTimeout = DatabaseSettings::noBusyWait;
    Database never(settings);
    never.setBusyHandler([&](int) {
        ++asked;
        return true;
    });

    // Held until the rollback further down, so that every write in between meets the lock.
    first.immediateBegin();
    for (Database *database : {&handled, &timed, &never}) {
        WriteStatement<0> insert("INSERT INTO t VALUES(2)", *database);
        EXPECT_THROW(database->withoutBusyWait([&] { insert.write(); }), StatementIsBusy);
    }
    {
        // A wait ends when the lock is let go after a minute, failing the test.
        TestSupport::LastResort letGo([&] { first.rollback(); });
        EXPECT_THROW(WriteStatement<0>("INSERT INTO t VALUES(2)", never).write(), StatementIsBusy);
        // The checks that follow still need the lock, so the test stops here if the last resort
        // has already released it.
        ASSERT_FALSE(letGo.done());
    }
    EXPECT_EQ(asked, 0);
    // Outside withoutBusyWait the handler is back in place. It refuses to wait, so the write fails
    // as before, but this time the counter rises.
    WriteStatement<0> insert("INSERT INTO t VALUES(2)", handled);
    EXPECT_THROW(insert.write(), StatementIsBusy);
    EXPECT_GT(asked, 0);
    first.rollback();

    first.execute("INSERT INTO t VALUES(3)");
    // The read sees rows 1 and 3, hence 2, as each insert of the value 2 failed. It pins the log
    // at that point, and row 4 then lands behind it. The checkpoint therefore cannot empty the log
    // until this transaction commits, after which the file shrinks to 0 bytes.
    handled.deferredBegin();
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM t", handled).value<int>(), 2);
    first.execute("INSERT INTO t VALUES(4)");
    timed.withoutBusyWait([&] { timed.walCheckpointFull(); });
    EXPECT_GT(std::filesystem::file_size(path + "-wal"), 0u);
    handled.commit();
    timed.walCheckpointFull();
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
}

// A database that may be thrown away (a cache) and whose file another
// connection holds locked at the opening opens in memory instead, whether
// the earlier look found the lock or the opening's own look met it; one that
// may not is refused as busy.
TEST_F(DatabaseTest, AFileAnotherConnectionHoldsAtTheOpeningLeavesAMemoryDatabaseWhereAllowed)
{
    const std::string path = filePath("held.db");
    // The rollback journal matters: there an exclusive transaction shuts out readers as well,
    // while in WAL mode readers would still get in and the opening would not be busy.
    Database other(fileSettings(path, JournalMode::Delete));
    other.execute("CREATE TABLE t(a)");
    other.exclusiveBegin();
    for (const bool earlierLook : {true, false}) {
        SCOPED_TRACE(earlierLook);
        DatabaseSettings settings = fileSettings(path, JournalMode::Memory);
        settings.recreateWhenCorrupt = true;
        settings.busyTimeout = 1;
        if (earlierLook) {
            // The result is read here and again by both opens below, so it has to be a shared
            // future, whose value can be fetched more than once.
            settings.earlierCheck = checkFileLater(path);
            EXPECT_EQ(settings.earlierCheck.get(), FileCheck::Busy);
        }
        // Permission to recreate a damaged file is not permission to do without a busy one: until
        // memoryWhenBusy is set the open throws.
        EXPECT_THROW(SingleThreadedDatabase{settings}, StatementIsBusy);
        settings.memoryWhenBusy = true;
        SingleThreadedDatabase database(settings);
        EXPECT_EQ(database.databaseFilePath().toStringView(), ":memory:");
        DatabaseLockGuard lock{database};
        // The held file already has a table t, so this would fail if the database were still
        // working on that file.
        database.execute("CREATE TABLE t(a)");
    }
    // With the lock gone the file is found Intact, so neither the refused opens nor the memory
    // databases damaged it.
    other.rollback();
    EXPECT_EQ(checkFileLater(path).get(), FileCheck::Intact);
}

// A checkpoint that another connection's read stops before its end has
// still written the log's older pages into the file: those writes are the
// program's own, and the next edit goes through. Taken for another
// program's, they refused every edit after it.
TEST_F(DatabaseTest, ACheckpointAReaderStopsHalfwayLeavesTheFileTheProgramsOwn)
{
    const std::string path = filePath("halfway.db");
    Database writer(fileSettings(path));
    // From here on a commit is refused if the file has changed in a way the connection does not
    // take for its own, which is what the edits below put to the test.
    writer.setRefusesCommitWhenMoved(true);
    Database reader(fileSettings(path));
    writer.execute("CREATE TABLE t(a)");
    writer.execute("INSERT INTO t VALUES(1)");
    // The read pins the log after row 1. The checkpoint can copy the pages up to there, but not
    // those of row 2, which is written later.
    reader.deferredBegin();
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM t", reader).value<int>(), 1);
    writer.execute("INSERT INTO t VALUES(2)");
    const auto fileBefore = std::filesystem::last_write_time(path);
    const auto sizeBefore = std::filesystem::file_size(path);

    writer.withoutBusyWait([&] { writer.walCheckpointFull(); });
    // Either sign will do, as the size can stay equal and the time stamp can be too coarse. If
    // neither changed, the edits below would prove nothing.
    EXPECT_TRUE(std::filesystem::file_size(path) != sizeBefore || std::filesystem::last_write_time(path) != fileBefore)
        << "the checkpoint wrote nothing into the file";
    // An explicit transaction, because the refusal comes at the commit. The edit runs once after
    // the halfway checkpoint and once after a complete one; with rows 1 and 2 that makes the 4
    // counted at the end.
    const auto edit = [&](int value) {
        writer.immediateBegin();
        writer.execute(std::format("INSERT INTO t VALUES({})", value));
        writer.commit();
    };
    EXPECT_NO_THROW(edit(3));
    reader.commit();
    writer.walCheckpointFull();
    EXPECT_NO_THROW(edit(4));
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM t", writer).value<int>(), 4);
}

namespace {

// Asks SQLite itself, as a check on inSharedRead() that does not rest on the wrapper's own
// bookkeeping.
int transactionState(const BasicDatabase &database)
{
    return sqlite3_txn_state(database.sqliteDatabaseHandle(), "main");
}

struct SharedReadEnd
{
    // Printed with each failure. The test also compares it with the text of one case, so that text
    // has to be changed in both places.
    const char *name;
    // What comes while reads are shared; `other` is a second connection.
    std::function<void(SingleThreadedDatabase &database, Database &other)> act;
    // The rows each connection then counts.
    int rows;
};

} // namespace

// Reads outside a transaction share one read transaction until the owner
// ends it; every other way into the connection ends it first and does what
// it did before: a write is committed at once, a transaction begins and
// commits, a pragma and a checkpoint run, and another connection's commit is
// read at the next read.
TEST_F(DatabaseTest, SharedReadsEndAtEveryWayInThatIsNoRead)
{
    const auto write = [](SingleThreadedDatabase &database, std::string_view sql) {
        DatabaseLockGuard lock{database};
        WriteStatement<0>(sql, database).write();
    };
    const SharedReadEnd cases[] = {
        {"a write outside a transaction",
         [&](SingleThreadedDatabase &database, Database &) {
             DatabaseLockGuard lock{database};
             WriteStatement<0> statement("INSERT INTO t VALUES(2)", database);
             // The guard is opened by hand so that the write runs outside its lock. It is locked
             // again afterwards because the guard's destructor will unlock.
             database.unlock();
             statement.write();
             database.lock();
         },
         2},
        {"a transaction guard",
         [](SingleThreadedDatabase &database, Database &) {
             ImmediateTransaction transaction{database};
             WriteStatement<0>("INSERT INTO t VALUES(2)", database).write();
             transaction.commit();
         },
         2},
        {"reads in one read", [](SingleThreadedDatabase &database, Database &) {
             inOneRead(&database, [&] { ReadStatement<1>("SELECT count(*) FROM t", database).value<int>(); });
         }, 1},
        {"a pragma", [&](SingleThreadedDatabase &database, Database &) {
             pragma(database, "PRAGMA cache_size");
         }, 1},
        {"a checkpoint", [](SingleThreadedDatabase &database, Database &) { database.walCheckpointFull(); }, 1},
        {"another connection's commit",
         [](SingleThreadedDatabase &, Database &other) { other.execute("INSERT INTO t VALUES(2)"); },
         2},
    };
    int file = 0;
    // Each case gets its own file, "shared1.db" and so on, so that rows and open reads do not
    // carry over.
    for (const SharedReadEnd &c : cases) {
        const std::string path = filePath(("shared" + std::to_string(++file) + ".db").c_str());
        SingleThreadedDatabase database(fileSettings(path));
        write(database, "CREATE TABLE t(a)");
        write(database, "INSERT INTO t VALUES(1)");
        Database other(fileSettings(path));
        int begun = 0;
        database.setSharesReads([&] { ++begun; });
        // The statement is prepared under the lock but run after the unlock: a read within the
        // lock would not be shared, as the end of the loop checks.
        const auto count = [&] {
            database.lock();
            ReadStatement<1> statement("SELECT count(*) FROM t", database);
            database.unlock();
            return statement.value<int>();
        };

        // The first count begins the shared read and calls the callback; the second joins it, so
        // the counter stays at 1.
        EXPECT_EQ(count(), 1) << c.name;
        EXPECT_EQ(count(), 1) << c.name;
        EXPECT_EQ(begun, 1) << c.name << ": two reads share one read transaction";
        EXPECT_TRUE(database.inSharedRead()) << c.name;
        EXPECT_EQ(transactionState(database), SQLITE_TXN_READ) << c.name;

        c.act(database, other);
        if (std::string_view(c.name) != "another connection's commit") {
            EXPECT_FALSE(database.inSharedRead()) << c.name;
            EXPECT_EQ(transactionState(database), SQLITE_TXN_NONE) << c.name;
        }
        // Seen from the other connection, so a row counted here has really been committed and is
        // not merely visible to its writer.
        EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM t", other).value<int>(), c.rows) << c.name;
        EXPECT_EQ(count(), c.rows) << c.name;

        // The count just above began a new shared read, which is ended here explicitly.
        database.endSharedRead();
        EXPECT_EQ(transactionState(database), SQLITE_TXN_NONE) << c.name;
        // Within a guard's lock its own transaction is meant.
        {
            DatabaseLockGuard lock{database};
            ReadStatement<1>("SELECT count(*) FROM t", database).value<int>();
            EXPECT_FALSE(database.inSharedRead()) << c.name;
        }
    }
}

// Another program's FIFO (or device) in the place of a database's file or of
// the journal beside it: every way of opening a file looks at it without
// waiting for a writer and fails, and nothing is left in its place.
TEST_F(DatabaseTest, AFifoInThePlaceOfADatabaseFileIsRefusedWithoutWaiting)
{
    const auto makeDatabase = [](const std::string &path, JournalMode mode) {
        SingleThreadedDatabase database(fileSettings(path, mode));
        DatabaseLockGuard lock{database};
        database.execute("CREATE TABLE t(a)");
        database.execute("INSERT INTO t VALUES(1)");
    };
    // The open and the first read share one try block, because a FIFO beside the database may be
    // met at either step.
    const auto readRefused = [](const std::string &path) {
        try {
            SingleThreadedDatabase database(fileSettings(path, JournalMode::Delete));
            DatabaseLockGuard lock{database};
            ReadStatement<1>("SELECT count(*) FROM t", database).value<int>();
        } catch (const Exception &) {
            return true;
        }
        return false;
    };
    const auto lookRefused = [](const std::string &path) { return checkFileLater(path).get() != FileCheck::Intact; };
    // Throwing is not enough: a refused copy must not leave a partial target file behind either.
    const auto copyRefused = [](const std::string &path) {
        try {
            copyDatabaseFile(path, path + ".copy", 1000);
        } catch (const Exception &) {
            return !std::filesystem::exists(path + ".copy");
        }
        return false;
    };
    struct Case
    {
        const char *name;
        JournalMode mode;
        const char *fifoSuffix;
        std::function<bool(const std::string &path)> refused;
    };
    const Case cases[] = {
        {"the journal beside a database in rollback mode, opened to write", JournalMode::Delete, "-journal", readRefused},
        {"the journal beside it, looked at read-only", JournalMode::Delete, "-journal", lookRefused},
        {"the journal beside it, copied", JournalMode::Delete, "-journal", copyRefused},
        {"the database itself, looked at read-only", JournalMode::Wal, "", lookRefused},
        {"the database itself, copied", JournalMode::Wal, "", copyRefused},
    };
    int file = 0;
    for (const Case &c : cases) {
        const std::string path = filePath(("fifo" + std::to_string(++file) + ".db").c_str());
        makeDatabase(path, c.mode);
        // With an empty suffix the FIFO takes the database's own name, so the real file has to
        // make room. With "-journal" the database stays and the FIFO stands beside it, as in
        // "fifo1.db-journal".
        if (!*c.fifoSuffix)
            std::filesystem::remove(path);
        TestSupport::FifoStandIn fifo(path + c.fifoSuffix);
        ASSERT_TRUE(fifo.created()) << c.name;

        EXPECT_TRUE(c.refused(path)) << c.name;
        EXPECT_FALSE(fifo.done()) << c.name << ": the open waited for a writer";
    }
}
