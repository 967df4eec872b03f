#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/testsupport/designercoretesthelpers.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitetransaction.h>

#include <sqlite3.h>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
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
    void beginTransaction() override
    {
        log.push_back("begin");
        cache.beginTransaction();
    }
    void commitTransaction() override
    {
        log.push_back("commit");
        cache.commitTransaction();
    }
    void rollbackTransaction() override
    {
        log.push_back("rollback");
        cache.rollbackTransaction();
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

TEST_F(PuppetAnswers, AStoreErrorRollsBackAnnouncesNothingAndLeavesTheDispatch)
{
    store.failOn = "info";
    EXPECT_THROW(dispatch(information({1, 2})), std::runtime_error);
    EXPECT_EQ(log, (Log{"begin", "rollback"}));

    // Inside a batch the batch stays open.
    store.failOn.clear();
    dispatch(ImageBatchStarted{});
    store.failOn = "value";
    log.clear();
    EXPECT_THROW(dispatch(values({makePropertyKey(1, 1)})), std::runtime_error);
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(handler.isBatchOpen());
}

// A cache that has no room: SQLite has rolled the write back already, and
// the rollback after it failed again ("cannot rollback - no transaction is
// active"), which hid the cause and held the cache's lock for good.
TEST_F(PuppetAnswers, AnAnswerTheCacheHasNoRoomForFailsAsFullAndTheNextOneIsWritten)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x * y) % 256, 255));
    }
    const std::string pages = DesignerCoreTest::queryTexts(store.database, "PRAGMA page_count").front();
    DesignerCoreTest::queryTexts(store.database, "PRAGMA max_page_count=" + pages);

    for (int node = 1; node <= 3; ++node) {
        try {
            dispatch(ImageRendered{node, image});
            ADD_FAILURE() << "the image fitted";
        } catch (const Sqlite::ExceptionWithMessage &error) {
            EXPECT_EQ(error.message().toStringView(), std::string_view(sqlite3_errstr(SQLITE_FULL)));
        } catch (const std::exception &error) {
            ADD_FAILURE() << error.what();
        }
        EXPECT_FALSE(store.database.isLocked());
        EXPECT_TRUE(sqlite3_get_autocommit(store.database.sqliteDatabaseHandle()));
    }

    DesignerCoreTest::queryTexts(store.database, "PRAGMA max_page_count=1073741823");
    dispatch(ImageRendered{4, image});
    // The images that found no room wait in memory and go with it.
    EXPECT_EQ(store.imageRows(), (std::vector<std::string>{"1", "2", "3", "4"}));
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
