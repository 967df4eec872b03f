#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitereadwritestatement.h>
#include <sqlite/sqlitewritestatement.h>

#include <testsupport/files.h>

#include <filesystem>
#include <future>
#include <random>
#include <thread>

using namespace Sqlite;
using SqliteTest::DatabaseTest;
using SqliteTest::fileSettings;
using SqliteTest::memorySettings;

namespace {

Utils::ShortString pragma(BasicDatabase &database, std::string_view sql)
{
    DatabaseLockGuard lock{database};
    return database.backend().pragmaValue(sql);
}

void writeRandomBytes(const std::string &path, std::size_t size)
{
    std::mt19937 generator(7);
    QByteArray bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.append(static_cast<char>(generator()));
    ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(path), bytes));
}

} // namespace

TEST_F(DatabaseTest, EmptyPathOpensMemoryOnlyWithMemoryJournal)
{
    SingleThreadedDatabase memory(memorySettings());
    EXPECT_EQ(memory.databaseFilePath(), ":memory:");
    EXPECT_TRUE(memory.isOpen());
    EXPECT_EQ(pragma(memory, "PRAGMA journal_mode"), "memory");

    DatabaseSettings settings = memorySettings();
    settings.journalMode = JournalMode::Wal;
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
    EXPECT_FALSE(database.isInitialized());
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));

    database.lock();
    EXPECT_EQ(ReadStatement<1>("SELECT count(*) FROM sqlite_master", database).value<int>(), 0);
    database.execute("CREATE TABLE t(a)");
    database.unlock();
}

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
    EXPECT_THROW(ReadStatement<1>("SELECT 1", singleThreaded), DatabaseIsNotLocked);
    singleThreaded.lock();
    EXPECT_EQ(ReadStatement<1>("SELECT 1", singleThreaded).value<int>(), 1);
    singleThreaded.unlock();

    Database database(memorySettings());
    EXPECT_EQ(ReadStatement<1>("SELECT 1", database).value<int>(), 1);
}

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

TEST_F(DatabaseTest, BusyHandlerWaitsUntilTheOtherConnectionCommits)
{
    const std::string path = filePath("busy.db");
    Database first(fileSettings(path));
    Database second(fileSettings(path));
    first.execute("CREATE TABLE t(a)");

    std::promise<void> secondIsWaiting;
    bool signalled = false;
    second.setBusyHandler([&](int) {
        if (!std::exchange(signalled, true))
            secondIsWaiting.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    });

    first.immediateBegin();
    first.execute("INSERT INTO t VALUES(1)");

    std::thread writer([&] { second.execute("INSERT INTO t VALUES(2)"); });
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

    reader.deferredBegin();
    ReadStatement<1> read("SELECT a FROM t", reader);
    EXPECT_EQ(read.value<int>(), 1);
    writer.execute("INSERT INTO t VALUES(2)");

    EXPECT_NO_THROW(writer.walCheckpointFull());
    reader.commit();
    EXPECT_NO_THROW(writer.walCheckpointFull());
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
}
