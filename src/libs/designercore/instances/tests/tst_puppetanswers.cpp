#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/model/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>

#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace QmlPuppetCommunication;
using Instances::PuppetAnswerHandler;

namespace {

using Log = std::vector<std::string>;

struct FakeStore final : DesignerCore::ProjectCacheWriter
{
    explicit FakeStore(Log &log) : log(log) {}
    void storeInstanceProperty(DesignerCore::PropertyId property, const DesignerCore::InstancePropertyValue &) override
    {
        fail("value");
        log.push_back("store value " + std::to_string(property.internalId()));
    }
    void setInstanceImage(DesignerCore::NodeId node, const QImage &) override
    {
        log.push_back("store image " + std::to_string(node.internalId()));
    }
    void storeInstanceImages() override {}
    void storeInstanceInfo(DesignerCore::NodeId node, const DesignerCore::InstanceInformation &) override
    {
        fail("info");
        log.push_back("store info " + std::to_string(node.internalId()));
    }
    void beginTransaction() override { log.push_back("begin"); }
    void commitTransaction() override { log.push_back("commit"); }
    void rollbackTransaction() override { log.push_back("rollback"); }

    void fail(const char *what)
    {
        if (failOn == what)
            throw std::runtime_error("database is locked");
    }

    Log &log;
    std::string failOn;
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
    PuppetAnswers()
    {
        handler.setStore(&store);
        handler.setModel(&model);
    }

    void dispatch(PuppetMessage message) { proxy.dispatchMessage(message); }

    Log log;
    FakeStore store{log};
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
        {"an image", ImageRendered{5, QImage(2, 2, QImage::Format_ARGB32)}, {"begin", "store image 5", "commit", "announce image 5"}},
        {"commands and alive messages", PuppetAlive{}, {}},
        {"a command", Synchronize{}, {}},
    };
    for (const Case &c : cases) {
        log.clear();
        dispatch(c.message);
        EXPECT_EQ(log, c.expected) << c.name;
    }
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

TEST_F(PuppetAnswers, ABatchClosedUnfinishedKeepsWhatWasAnnounced)
{
    struct Case
    {
        const char *name;
        std::function<void(PuppetAnswers &)> close;
        Log expected;
    };
    const std::vector<Case> cases{
        {"finished", [](PuppetAnswers &t) { t.dispatch(ImageBatchFinished{}); }, {"commit"}},
        {"cancelled", [](PuppetAnswers &t) { t.dispatch(ImageBatchCancelled{}); }, {"commit"}},
        {"superseded", [](PuppetAnswers &t) { t.dispatch(ImageBatchStarted{}); }, {"commit", "begin"}},
        {"store detached", [](PuppetAnswers &t) { t.handler.setStore(nullptr); }, {"commit"}},
    };
    for (const Case &c : cases) {
        handler.setStore(&store);
        dispatch(ImageBatchCancelled{});
        log.clear();
        dispatch(ImageBatchStarted{});
        dispatch(information({4}));
        dispatch(ImageRendered{4, QImage(1, 1, QImage::Format_ARGB32)});
        EXPECT_EQ(log, (Log{"begin", "store info 4", "announce info 4", "store image 4", "announce image 4"})) << c.name;

        log.clear();
        c.close(*this);
        EXPECT_EQ(log, c.expected) << c.name;
    }
    // Nothing open any more: a finish or cancel does nothing.
    handler.setStore(&store);
    dispatch(ImageBatchCancelled{});
    log.clear();
    dispatch(ImageBatchFinished{});
    dispatch(ImageBatchCancelled{});
    EXPECT_EQ(log, Log{});
}

TEST_F(PuppetAnswers, WithoutAStoreEveryAnswerIsDropped)
{
    handler.setStore(nullptr);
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
