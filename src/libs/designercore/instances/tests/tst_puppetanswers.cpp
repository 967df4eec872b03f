#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/testsupport/designercoretesthelpers.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitetransaction.h>
#include <testsupport/eventloop.h>
#include <testsupport/fulldisk.h>

#include <sqlite3.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace QmlPuppetCommunication;
using Instances::PuppetAnswerHandler;

namespace {

using Log = std::vector<std::string>;

// The real cache storage with every call written into the log, so the tests
// see both the order of the calls and what reached the cache's tables.
struct LoggedStore final : DesignerCore::ProjectCacheWriter
{
    explicit LoggedStore(Log &log)
        : log(log)
    {
        {
            Sqlite::ExclusiveTransaction transaction{database};
            DesignerCore::ProjectCacheStorage::initializeTables(database);
            transaction.commit();
        }
        cache.createData();
    }
    void storeInstanceProperty(DesignerCore::PropertyId property, const DesignerCore::InstancePropertyValue &value) override
    {
        fail("value");
        log.push_back("store value " + std::to_string(property.internalId()));
        cache.storeInstanceProperty(property, value);
    }
    void storeInstanceProperties(std::span<const PropertyEntry> entries) override
    {
        fail("value");
        for (const PropertyEntry &entry : entries)
            log.push_back("store value " + std::to_string(DesignerCore::PropertyId::create(entry.key).internalId()));
        cache.storeInstanceProperties(entries);
    }
    void setInstanceImage(DesignerCore::NodeId node, const QImage &image) override
    {
        log.push_back("store image " + std::to_string(node.internalId()));
        cache.setInstanceImage(node, image);
    }
    void storeInstanceImages() override
    {
        log.push_back("write images");
        cache.storeInstanceImages();
    }
    void storeInstanceInfo(DesignerCore::NodeId node, const DesignerCore::InstanceInformation &information) override
    {
        fail("info");
        log.push_back("store info " + std::to_string(node.internalId()));
        cache.storeInstanceInfo(node, information);
    }
    void keepInstanceInfo(DesignerCore::NodeId node, const DesignerCore::InstanceInformation &information) override
    {
        log.push_back("keep info " + std::to_string(node.internalId()));
        cache.keepInstanceInfo(node, information);
    }
    void keepInstanceProperties(std::span<const PropertyEntry> entries) override
    {
        log.push_back("keep values");
        cache.keepInstanceProperties(entries);
    }
    void storeKeptReports() override
    {
        if (cache.hasKeptReports())
            log.push_back("write kept");
        cache.storeKeptReports();
    }
    bool hasKeptReports() const override { return cache.hasKeptReports(); }
    void beginTransaction() override
    {
        log.push_back("begin");
        cache.beginTransaction();
    }
    bool beginTransactionUnlessBusy() override
    {
        log.push_back("begin");
        return cache.beginTransactionUnlessBusy();
    }
    void commitTransaction() override
    {
        log.push_back("commit");
        cache.commitTransaction();
    }
    bool commitTransactionUnlessBusy() override
    {
        log.push_back("commit");
        return cache.commitTransactionUnlessBusy();
    }
    void rollbackTransaction() override
    {
        log.push_back("rollback");
        cache.rollbackTransaction();
    }
    void rollbackKeepingReports() override
    {
        log.push_back("rollback");
        cache.rollbackKeepingReports();
    }

    void fail(const char *what)
    {
        if (failOn == what)
            throw std::runtime_error("database is locked");
    }

    // The node ids in the cache's image table: what the next open shows.
    std::vector<std::string> imageRows()
    {
        return DesignerCoreTest::queryTexts(database, "SELECT node_id FROM instance_images ORDER BY node_id");
    }
    void clearImageRows()
    {
        Sqlite::DatabaseLockGuard lock{database};
        database.execute("DELETE FROM instance_images");
    }

    Log &log;
    std::string failOn;
    Sqlite::SingleThreadedDatabase database{DesignerCoreTest::memorySettings()};
    DesignerCore::ProjectCacheStorage cache{database};
};

struct FakeModel final : DesignerCore::ProjectModelPuppetCallbacks
{
    explicit FakeModel(Log &log) : log(log) {}
    void instanceValueChanged(DesignerCore::PropertyId property, const PropertyValue &) override
    {
        log.push_back("announce value " + std::to_string(property.internalId()));
    }
    void instanceImageChanged(DesignerCore::NodeId node, const QImage &) override
    {
        log.push_back("announce image " + std::to_string(node.internalId()));
    }
    void instanceInformationChanged(DesignerCore::NodeId node, const Information &) override
    {
        log.push_back("announce info " + std::to_string(node.internalId()));
    }
    Log &log;
};

InformationChanged information(std::initializer_list<int> ids)
{
    InformationChanged message;
    for (int id : ids)
        message.information.push_back({id, {}});
    return message;
}

ValuesChanged values(std::initializer_list<PropertyKey> keys)
{
    ValuesChanged message;
    for (PropertyKey key : keys)
        message.values.push_back({key, std::monostate{}});
    return message;
}

class PuppetAnswers : public ::testing::Test
{
public:
    // The store's database is opened before any test body runs.
    static void SetUpTestSuite() { Sqlite::LibraryInitializer::initialize(); }

    PuppetAnswers()
    {
        handler.setStore(&store);
        handler.setModel(&model);
    }

    void dispatch(PuppetMessage message) { proxy.dispatchMessage(message); }

    Log log;
    LoggedStore store{log};
    FakeModel model{log};
    PuppetAnswerHandler handler;
    Instances::NodeInstanceServerProxy proxy{&handler};
};

} // namespace

TEST_F(PuppetAnswers, EachAnswerIsWrittenInOneTransactionBeforeItsAnnouncements)
{
    struct Case
    {
        const char *name;
        PuppetMessage message;
        Log expected;
    };
    const PropertyKey key = makePropertyKey(7, 3);
    const std::string packed = std::to_string(key);
    const std::vector<Case> cases{
        {"empty information", InformationChanged{}, {}},
        {"empty values", ValuesChanged{}, {}},
        {"three records",
         information({1, 2, 3}),
         {"begin", "store info 1", "store info 2", "store info 3", "commit", "announce info 1", "announce info 2",
          "announce info 3"}},
        {"a value", values({key}), {"begin", "store value " + packed, "commit", "announce value " + packed}},
        {"an image",
         ImageRendered{5, QImage(2, 2, QImage::Format_ARGB32)},
         {"begin", "store image 5", "write images", "commit", "announce image 5"}},
        {"commands and alive messages", PuppetAlive{}, {}},
        {"a command", Synchronize{}, {}},
    };
    for (const Case &c : cases) {
        log.clear();
        dispatch(c.message);
        EXPECT_EQ(log, c.expected) << c.name;
    }
    // The image went to the cache's table, not only into memory.
    EXPECT_EQ(store.imageRows(), std::vector<std::string>{"5"});
}

// A write the store refuses is rolled back, and the answer kept and
// announced: announcing nothing, the canvas stopped following the design
// for as long as the cache could not be written.
TEST_F(PuppetAnswers, AStoreErrorRollsBackKeepsTheAnswerAndAnnouncesIt)
{
    store.failOn = "info";
    EXPECT_NO_THROW(dispatch(information({1, 2})));
    EXPECT_EQ(log, (Log{"begin", "rollback", "keep info 1", "keep info 2", "announce info 1", "announce info 2"}));

    // Until a try of the timer's succeeds, answers are only kept.
    store.failOn.clear();
    log.clear();
    dispatch(values({makePropertyKey(1, 1)}));
    EXPECT_EQ(log, (Log{"keep values", "announce value " + std::to_string(makePropertyKey(1, 1))}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !store.cache.hasKeptReports(); }, std::chrono::minutes(1)));
    EXPECT_EQ(log.back(), "commit");

    // Inside a batch the batch goes on, kept.
    dispatch(ImageBatchStarted{});
    store.failOn = "value";
    log.clear();
    EXPECT_NO_THROW(dispatch(values({makePropertyKey(2, 1)})));
    EXPECT_EQ(log, (Log{"rollback", "keep values", "announce value " + std::to_string(makePropertyKey(2, 1))}));
    EXPECT_TRUE(handler.isBatchOpen());
}

// A cache that has no room: SQLite has rolled the write back already, and
// the rollback after it failed again ("cannot rollback - no transaction is
// active"), which hid the cause and held the cache's lock for good. Each
// image is announced, and waits in memory until there is room.
TEST_F(PuppetAnswers, AnAnswerTheCacheHasNoRoomForIsAnnouncedAndWrittenOnceThereIsRoom)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x * y) % 256, 255));
    }
    const std::string pages = DesignerCoreTest::queryTexts(store.database, "PRAGMA page_count").front();
    DesignerCoreTest::queryTexts(store.database, "PRAGMA max_page_count=" + pages);

    for (int node = 1; node <= 3; ++node) {
        log.clear();
        EXPECT_NO_THROW(dispatch(ImageRendered{node, image}));
        EXPECT_EQ(log.back(), "announce image " + std::to_string(node));
        EXPECT_FALSE(store.database.isLocked());
        EXPECT_TRUE(sqlite3_get_autocommit(store.database.sqliteDatabaseHandle()));
        EXPECT_EQ(store.cache.fetchInstanceImage(DesignerCore::NodeId{node}), image);
    }

    DesignerCoreTest::queryTexts(store.database, "PRAGMA max_page_count=1073741823");
    dispatch(ImageRendered{4, image});
    // The images that found no room wait in memory and go with the next try.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.imageRows().size() == 4; }, std::chrono::minutes(1)));
    EXPECT_EQ(store.imageRows(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(store.database.isLocked());
}

TEST_F(PuppetAnswers, ABatchClosedUnfinishedKeepsWhatWasAnnounced)
{
    struct Case
    {
        const char *name;
        std::function<void(PuppetAnswers &)> close;
        Log expected;
    };
    const std::vector<Case> cases{
        {"finished", [](PuppetAnswers &t) { t.dispatch(ImageBatchFinished{}); }, {"write images", "commit"}},
        {"cancelled", [](PuppetAnswers &t) { t.dispatch(ImageBatchCancelled{}); }, {"write images", "commit"}},
        {"superseded", [](PuppetAnswers &t) { t.dispatch(ImageBatchStarted{}); }, {"write images", "commit", "begin"}},
        {"store detached",
         [](PuppetAnswers &t) { t.handler.setStore(nullptr); },
         {"write images", "commit", "begin", "write images", "commit"}},
    };
    for (const Case &c : cases) {
        handler.setStore(&store);
        dispatch(ImageBatchCancelled{});
        store.clearImageRows();
        log.clear();
        dispatch(ImageBatchStarted{});
        dispatch(information({4}));
        dispatch(ImageRendered{4, QImage(1, 1, QImage::Format_ARGB32)});
        EXPECT_EQ(log, (Log{"begin", "store info 4", "announce info 4", "store image 4", "announce image 4"})) << c.name;

        log.clear();
        c.close(*this);
        EXPECT_EQ(log, c.expected) << c.name;
        // However the pass ends, its images are in the cache's table.
        EXPECT_EQ(store.imageRows(), std::vector<std::string>{"4"}) << c.name;
    }
    // Nothing open any more: a finish or cancel does nothing.
    handler.setStore(&store);
    dispatch(ImageBatchCancelled{});
    log.clear();
    dispatch(ImageBatchFinished{});
    dispatch(ImageBatchCancelled{});
    EXPECT_EQ(log, Log{});
}

// A pass of a large page is written in slices as it comes; it stays one
// transaction, and an image sent again after its first was written wins.
TEST_F(PuppetAnswers, ALongPassReachesTheCacheWholeInOneTransactionWithTheNewestImageOfEachLayer)
{
    const auto filled = [](Qt::GlobalColor colour) {
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    };
    const auto colourOf = [&](int node) { return store.cache.fetchInstanceImage(DesignerCore::NodeId{node}).pixelColor(0, 0); };
    constexpr int layers = 1201;
    dispatch(ImageBatchStarted{});
    dispatch(ImageRendered{7, filled(Qt::red)});
    for (int node = 1; node <= layers; ++node) {
        if (node != 7)
            dispatch(ImageRendered{node, filled(Qt::green)});
    }
    dispatch(ImageRendered{7, filled(Qt::blue)});
    // Read back while the pass is open, as the canvas reads layers it shows late.
    EXPECT_EQ(colourOf(7), QColor(Qt::blue));
    EXPECT_EQ(colourOf(1), QColor(Qt::green));
    dispatch(ImageBatchFinished{});

    EXPECT_EQ(std::ranges::count(log, std::string("begin")), 1);
    EXPECT_EQ(std::ranges::count(log, std::string("commit")), 1);
    EXPECT_EQ(std::ranges::count(log, std::string("announce image 7")), 2);
    EXPECT_EQ(store.imageRows().size(), std::size_t(layers));
    EXPECT_EQ(colourOf(7), QColor(Qt::blue));
    EXPECT_EQ(colourOf(layers), QColor(Qt::green));
}

TEST_F(PuppetAnswers, WithoutAStoreEveryAnswerIsDropped)
{
    handler.setStore(nullptr);
    // Detaching writes what was pending into the store it leaves.
    EXPECT_EQ(log, (Log{"begin", "write images", "commit"}));
    log.clear();
    dispatch(information({1}));
    dispatch(values({makePropertyKey(1, 1)}));
    dispatch(ImageRendered{1, {}});
    dispatch(ImageBatchStarted{});
    EXPECT_EQ(log, Log{});
    EXPECT_FALSE(handler.isBatchOpen());
}

TEST_F(PuppetAnswers, AValuelessMessageCannotBeDispatched)
{
    PuppetMessage message;
    try {
        struct Explodes
        {
            Explodes() = default;
            Explodes(const Explodes &) { throw 1; }
            operator InformationChanged() const { throw 1; }
        };
        message.emplace<InformationChanged>(Explodes{});
    } catch (int) {
    }
    ASSERT_TRUE(message.valueless_by_exception());
    EXPECT_THROW(proxy.dispatchMessage(message), std::bad_variant_access);
}

TEST(ServerProxy, SynchronizeWithoutPuppetsIsFalse)
{
    PuppetAnswerHandler handler;
    Instances::NodeInstanceServerProxy proxy(&handler);
    EXPECT_FALSE(proxy.synchronize());
}

namespace {

// The answer side over a cache file, as the program keeps one, and another
// program's connection that reads it.
class HeldCache : public ::testing::Test
{
public:
    static void SetUpTestSuite() { Sqlite::LibraryInitializer::initialize(); }

    HeldCache()
    {
        {
            Sqlite::ExclusiveTransaction transaction{database};
            DesignerCore::ProjectCacheStorage::initializeTables(database);
            transaction.commit();
        }
        cache.createData();
        handler.setStore(&cache);
        handler.setModel(&model);
    }
    ~HeldCache() override { letGo(); }

    static Sqlite::DatabaseSettings settings(const std::string &path)
    {
        Sqlite::DatabaseSettings settings;
        settings.path = Utils::InlinePathString(path);
        settings.journalMode = Sqlite::JournalMode::Memory;
        settings.lockingMode = Sqlite::LockingMode::Normal;
        settings.synchronous = Sqlite::Synchronous::Off;
        settings.busyTimeout = DesignerCore::ProjectCacheStorage::busyWaitMilliseconds;
        return settings;
    }

    // A transaction of the other program, begun by `begin` on a connection
    // opened with `flags`, held until letGo.
    void holdWith(int flags, const char *begin)
    {
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, flags, nullptr), SQLITE_OK);
        // As another program's connection takes and gives back its lock.
        sqlite3_exec(reader, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr);
        ASSERT_EQ(sqlite3_exec(reader, begin, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // A read transaction.
    void hold() { holdWith(SQLITE_OPEN_READONLY, "BEGIN; SELECT count(*) FROM instance_properties;"); }
    // A write transaction (a viewer of SQLite files with an edit not yet
    // saved).
    void holdWriting() { holdWith(SQLITE_OPEN_READWRITE, "BEGIN IMMEDIATE; DELETE FROM project_file;"); }
    // The exclusive lock (a VACUUM, a large edit of the other program's own
    // spilled into the file), which keeps readers out too.
    void holdExclusively() { holdWith(SQLITE_OPEN_READWRITE, "BEGIN EXCLUSIVE"); }
    void letGo()
    {
        if (reader)
            sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(std::exchange(reader, nullptr));
    }
    // What another connection reads of the file now.
    std::string count(const char *table) const
    {
        sqlite3 *connection = nullptr;
        sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(connection, 10000);
        std::string counted = "unread";
        sqlite3_exec(connection, (std::string("SELECT count(*) FROM ") + table).c_str(),
                     [](void *result, int, char **values, char **) {
                         *static_cast<std::string *>(result) = values[0];
                         return 0;
                     },
                     &counted, nullptr);
        sqlite3_close(connection);
        return counted;
    }
    void dispatch(PuppetMessage message) { proxy.dispatchMessage(message); }

    // Every way an answer comes, the last a newer value of the first's
    // layer: each is announced at once and only announced; `after` looks
    // at the handler after each.
    void answerEachWay(const std::function<void(const char *)> &after);

    QTemporaryDir directory;
    std::string path = directory.filePath(QStringLiteral("project.orvexCache")).toStdString();
    Sqlite::SingleThreadedDatabase database{settings(path)};
    DesignerCore::ProjectCacheStorage cache{database};
    Log log;
    FakeModel model{log};
    PuppetAnswerHandler handler;
    Instances::NodeInstanceServerProxy proxy{&handler};
    sqlite3 *reader = nullptr;
};

ValuesChanged value(int node, double number)
{
    ValuesChanged message;
    message.values.push_back({makePropertyKey(node, 1), number});
    return message;
}

InformationChanged sized(int node, QSizeF size)
{
    InformationChanged message;
    message.information.push_back({node, {}});
    message.information.back().information.size = size;
    return message;
}

void HeldCache::answerEachWay(const std::function<void(const char *)> &after)
{
    const std::vector<std::pair<const char *, std::function<void()>>> ways{
        {"a value", [&] { dispatch(value(1, 2.0)); }},
        {"information", [&] { dispatch(sized(2, QSizeF(2, 3))); }},
        {"an image", [&] { dispatch(ImageRendered{3, QImage(2, 2, QImage::Format_ARGB32)}); }},
        {"a pass",
         [&] {
             dispatch(ImageBatchStarted{});
             dispatch(ImageRendered{4, QImage(2, 2, QImage::Format_ARGB32)});
             dispatch(value(4, 5.0));
             dispatch(sized(4, QSizeF(4, 4)));
             dispatch(ImageBatchFinished{});
         }},
        {"a value after the pass", [&] { dispatch(value(5, 6.0)); }},
        {"a newer value of the first", [&] { dispatch(value(1, 7.0)); }},
    };
    for (const auto &[way, answer] : ways) {
        log.clear();
        EXPECT_NO_THROW(answer()) << way;
        EXPECT_FALSE(log.empty()) << way;
        EXPECT_TRUE(std::ranges::all_of(log, [](const std::string &line) { return line.starts_with("announce"); }))
            << way;
        after(way);
    }
}

} // namespace

// Each way an answer is written waits for no other program's read: it is
// announced at once and reaches the file once the reader lets go.
TEST_F(HeldCache, AnswersAnotherProgramsReadHoldsOffAreAnnouncedAndReachTheFileWhenItLetsGo)
{
    ASSERT_NO_FATAL_FAILURE(hold());
    answerEachWay([&](const char *way) { EXPECT_TRUE(handler.isCommitHeld()) << way; });
    // The program reads its own writes meanwhile.
    EXPECT_EQ(cache.fetchInstanceProperty(DesignerCore::PropertyId::create(makePropertyKey(5, 1))),
              DesignerCore::InstancePropertyValue{6.0});

    letGo();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !handler.isCommitHeld(); }, std::chrono::minutes(1)));
    EXPECT_EQ(count("instance_properties"), "3");
    EXPECT_EQ(count("instance_infos"), "2");
    EXPECT_EQ(count("instance_images"), "2");
    EXPECT_FALSE(cache.missedWrites());
    EXPECT_FALSE(database.isLocked());
}

// Closed while the reader holds on, the answers are taken back after a
// while, and the cache knows it missed them.
TEST_F(HeldCache, AStoreDetachedWhileAnotherProgramHoldsOnTakesTheAnswersBack)
{
    ASSERT_NO_FATAL_FAILURE(hold());
    dispatch(value(1, 2.0));
    ASSERT_TRUE(handler.isCommitHeld());
    handler.setStore(nullptr);
    EXPECT_FALSE(handler.isCommitHeld());
    EXPECT_TRUE(cache.missedWrites());
    EXPECT_FALSE(database.isLocked());
    EXPECT_TRUE(sqlite3_get_autocommit(database.sqliteDatabaseHandle()));
    letGo();
    EXPECT_EQ(count("instance_properties"), "0");
}

// Another program's write of the cache is waited for by nothing: each way
// an answer is written is announced at once, read back by the program as
// it came, and reaches the file once the other program lets go, the newest
// report of each key last. Waited for, each answer held the program for the
// busy timeout and was then lost.
TEST_F(HeldCache, AnswersAnotherProgramsWriteHoldsOffAreAnnouncedReadBackAndReachTheFileWhenItLetsGo)
{
    ASSERT_NO_FATAL_FAILURE(holdWriting());
    const auto valueOf = [&](int node) {
        return cache.fetchInstanceProperty(DesignerCore::PropertyId::create(makePropertyKey(node, 1)));
    };
    answerEachWay([](const char *) {});
    EXPECT_EQ(valueOf(1), DesignerCore::InstancePropertyValue{7.0});
    EXPECT_EQ(valueOf(4), DesignerCore::InstancePropertyValue{5.0});
    EXPECT_EQ(cache.fetchInstanceProperties(DesignerCore::NodeId{4}, {{DesignerCore::PropertyDeclarationId{1}}}),
              std::vector<DesignerCore::InstancePropertyValue>{5.0});
    EXPECT_EQ(cache.fetchInstanceInfo(DesignerCore::NodeId{2}).size, QSizeF(2, 3));
    EXPECT_FALSE(cache.fetchInstanceImage(DesignerCore::NodeId{3}).isNull());
    EXPECT_TRUE(cache.missedWrites());
    EXPECT_EQ(count("instance_properties"), "0");

    letGo();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count("instance_properties") != "0"; }, std::chrono::minutes(1)));
    EXPECT_EQ(count("instance_properties"), "3");
    EXPECT_EQ(count("instance_infos"), "2");
    EXPECT_EQ(count("instance_images"), "2");
    EXPECT_EQ(valueOf(1), DesignerCore::InstancePropertyValue{7.0});
    EXPECT_FALSE(cache.missedWrites());
    EXPECT_FALSE(database.isLocked());

    // What comes after is written at once, over what was kept.
    dispatch(value(1, 8.0));
    EXPECT_EQ(valueOf(1), DesignerCore::InstancePropertyValue{8.0});
}

// A layer made again under an id a rolled-back edit had used: its image,
// kept while another program writes the cache, waits for nothing either,
// and the old layer's rows go once the file can be written. Kept, it took
// those rows away outside any transaction, which waited the busy timeout
// and threw, and the image was lost.
TEST_F(HeldCache, AnImageOfAForgottenIdKeptWhileAnotherProgramWritesWaitsForNothing)
{
    dispatch(value(3, 1.0));
    cache.forgetNodes(std::vector<DesignerCore::NodeId>{DesignerCore::NodeId{3}});
    ASSERT_NO_FATAL_FAILURE(holdWriting());
    log.clear();
    EXPECT_NO_THROW(dispatch(ImageRendered{3, QImage(2, 2, QImage::Format_ARGB32)}));
    EXPECT_EQ(log, Log{"announce image 3"});
    EXPECT_FALSE(cache.fetchInstanceImage(DesignerCore::NodeId{3}).isNull());
    EXPECT_EQ(count("instance_properties"), "1");

    letGo();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count("instance_images") == "1"; }, std::chrono::minutes(1)));
    EXPECT_EQ(count("instance_properties"), "0");
    EXPECT_FALSE(database.isLocked());
}

// Closed while the other program still writes, the store goes after the
// busy timeout, the kept answers are not in the file, and the cache knows it
// missed them. The failure stopped the project's close halfway.
TEST_F(HeldCache, AStoreDetachedWhileAnotherProgramWritesGoesAndKnowsItMissedTheKeptAnswers)
{
    ASSERT_NO_FATAL_FAILURE(holdWriting());
    dispatch(value(1, 2.0));
    dispatch(ImageRendered{2, QImage(2, 2, QImage::Format_ARGB32)});
    EXPECT_NO_THROW(handler.setStore(nullptr));
    EXPECT_EQ(handler.store(), nullptr);
    EXPECT_TRUE(cache.missedWrites());
    EXPECT_FALSE(database.isLocked());
    letGo();
    EXPECT_EQ(count("instance_properties"), "0");
}

namespace {

// How the cache's file is refused room: its pages capped, as SQLite sees a
// full disk (SQLITE_FULL), or the file kept from growing by the system
// (EFBIG: an I/O error).
enum class Refusal { CappedPages, FileSizeLimit };

class CacheWithoutRoom : public HeldCache, public ::testing::WithParamInterface<Refusal>
{
protected:
    void refuseRoom()
    {
        if (GetParam() == Refusal::CappedPages) {
            DesignerCoreTest::queryTexts(database,
                                         "PRAGMA max_page_count="
                                             + DesignerCoreTest::queryTexts(database, "PRAGMA page_count").front());
            return;
        }
        limit.emplace(TestSupport::FullDisk::Kind::FileSizeLimit, directory.path().toStdString());
        limit->fill();
    }
    void makeRoom()
    {
        DesignerCoreTest::queryTexts(database, "PRAGMA max_page_count=1073741823");
        limit.reset();
    }

    std::optional<TestSupport::FullDisk> limit;
};

} // namespace

// A cache file whose disk has no room, as another program may fill it: each
// way an answer comes is announced, read back as it came, the values a pass
// wrote before its images found no room among them, and all of it reaches
// the file once there is room. Each answer's write failed and threw, and
// nothing of it was announced or read back: the canvas followed nothing.
TEST_P(CacheWithoutRoom, AnswersItRefusesAreAnnouncedReadBackAndReachTheFileOnceThereIsRoom)
{
    dispatch(value(1, 1.0));
    dispatch(sized(2, QSizeF(1, 1)));
    // Too large for the pages left.
    QImage large(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x * y) % 256, 255));
    }
    refuseRoom();

    const std::vector<std::pair<const char *, std::function<void()>>> ways{
        {"a pass",
         [&] {
             dispatch(ImageBatchStarted{});
             dispatch(value(1, 3.0));
             dispatch(sized(4, QSizeF(4, 4)));
             dispatch(ImageRendered{4, large});
             dispatch(ImageBatchFinished{});
         }},
        {"a value", [&] { dispatch(value(5, 5.0)); }},
        {"information", [&] { dispatch(sized(2, QSizeF(2, 3))); }},
        {"an image", [&] { dispatch(ImageRendered{3, large}); }},
        {"a pass after", [&] {
             dispatch(ImageBatchStarted{});
             dispatch(value(6, 6.0));
             dispatch(ImageRendered{6, large});
             dispatch(ImageBatchFinished{});
         }},
        {"a newer value of the first", [&] { dispatch(value(1, 7.0)); }},
    };
    for (const auto &[way, answer] : ways) {
        log.clear();
        EXPECT_NO_THROW(answer()) << way;
        EXPECT_FALSE(log.empty()) << way;
    }
    const auto valueOf = [&](int node) {
        return cache.fetchInstanceProperty(DesignerCore::PropertyId::create(makePropertyKey(node, 1)));
    };
    const auto readBack = [&](const char *when) {
        EXPECT_EQ(valueOf(1), DesignerCore::InstancePropertyValue{7.0}) << when;
        EXPECT_EQ(valueOf(5), DesignerCore::InstancePropertyValue{5.0}) << when;
        EXPECT_EQ(valueOf(6), DesignerCore::InstancePropertyValue{6.0}) << when;
        EXPECT_EQ(cache.fetchInstanceInfo(DesignerCore::NodeId{2}).size, QSizeF(2, 3)) << when;
        EXPECT_EQ(cache.fetchInstanceInfo(DesignerCore::NodeId{4}).size, QSizeF(4, 4)) << when;
        for (int node : {3, 4, 6})
            EXPECT_EQ(cache.fetchInstanceImage(DesignerCore::NodeId{node}), large) << when << ": " << node;
    };
    readBack("without room");
    EXPECT_TRUE(cache.missedWrites());
    EXPECT_FALSE(database.isLocked());

    makeRoom();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count("instance_images") == "3"; }, std::chrono::minutes(1)));
    EXPECT_EQ(count("instance_properties"), "3");
    EXPECT_EQ(count("instance_infos"), "2");
    readBack("with room");
    EXPECT_FALSE(cache.hasKeptReports());
    EXPECT_FALSE(database.isLocked());

    // What comes after is written at once.
    dispatch(value(1, 8.0));
    EXPECT_EQ(count("instance_properties"), "3");
    EXPECT_EQ(valueOf(1), DesignerCore::InstancePropertyValue{8.0});
    EXPECT_FALSE(database.isLocked());
}

INSTANTIATE_TEST_SUITE_P(Disks, CacheWithoutRoom, ::testing::Values(Refusal::CappedPages, Refusal::FileSizeLimit),
                         [](const auto &info) {
                             return info.param == Refusal::CappedPages ? "CappedPages" : "FileSizeLimit";
                         });

// Every read of a cache another program holds exclusively answers at once:
// what was kept since as it came, the rest as a layer never reported.
// Waited for, each read held the program for the busy timeout and then
// threw, into the making of a layer among others.
TEST_F(HeldCache, ReadsOfACacheAnotherProgramHoldsExclusivelyFindWhatWasKeptAndNothingElse)
{
    dispatch(value(1, 2.0));
    dispatch(sized(2, QSizeF(2, 3)));
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    dispatch(ImageRendered{3, image});
    ASSERT_NO_FATAL_FAILURE(holdExclusively());
    dispatch(value(4, 5.0));

    const auto property = [](int node) { return DesignerCore::PropertyId::create(makePropertyKey(node, 1)); };
    const std::vector<DesignerCore::PropertyDeclarationId> declarations{DesignerCore::PropertyDeclarationId{1}};
    using Value = DesignerCore::InstancePropertyValue;
    const std::vector<std::pair<const char *, std::function<bool()>>> reads{
        {"a value", [&] { return cache.fetchInstanceProperty(property(1)) == Value{}; }},
        {"a kept value", [&] { return cache.fetchInstanceProperty(property(4)) == Value{5.0}; }},
        {"a node's values", [&] { return cache.fetchInstanceProperties(DesignerCore::NodeId{1}, declarations)
                                         == std::vector<Value>{Value{}}; }},
        {"a node's kept values", [&] { return cache.fetchInstanceProperties(DesignerCore::NodeId{4}, declarations)
                                              == std::vector<Value>{Value{5.0}}; }},
        {"information", [&] { return cache.fetchInstanceInfo(DesignerCore::NodeId{2}).size.isEmpty(); }},
        {"an image", [&] { return cache.fetchInstanceImage(DesignerCore::NodeId{3}).isNull(); }},
        {"an image's ratio", [&] { return cache.fetchInstanceImageRatio(DesignerCore::NodeId{3}) == 1.0; }},
    };
    for (const auto &[what, found] : reads) {
        bool answered = false;
        EXPECT_NO_THROW(answered = found()) << what;
        EXPECT_TRUE(answered) << what;
    }

    letGo();
    EXPECT_EQ(cache.fetchInstanceProperty(property(1)), Value{2.0});
    EXPECT_EQ(cache.fetchInstanceInfo(DesignerCore::NodeId{2}).size, QSizeF(2, 3));
    EXPECT_EQ(cache.fetchInstanceImageRatio(DesignerCore::NodeId{3}), 2.0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count("instance_properties") == "2"; }, std::chrono::minutes(1)));
}
