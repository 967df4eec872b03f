#include "stageharness.h"

#include <instances/base/objectnodeinstance.h>
#include <instances/quicknodeinstanceserver.h>

#include <testsupport/eventloop.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <set>

using namespace PuppetTesting;
using namespace QmlPuppetCommunication;
using ZizIdozivez::QuickInformationNodeInstanceServer;

namespace {

// Keeps the ids each pass reported information for.
struct InformationClient final : NodeInstanceClientInterface
{
    void informationChanged(const InformationChanged &message) override
    {
        for (const InstanceInformation &entry : message.information)
            reported.insert(entry.instanceId);
        ++messages;
    }
    void valuesChanged(const ValuesChanged &) override { ++messages; }
    void imageRendered(std::int32_t, const QImage &) override { ++messages; }
    void imageBatchStarted() override {}
    void imageBatchFinished() override {}
    void imageBatchCancelled() override {}
    void puppetAlive() override {}

    std::set<std::int32_t> reported;
    int messages = 0;
};

// The passes that follow no command find what changed in the scene by itself.
class IdlePasses : public ::testing::Test
{
protected:
    IdlePasses()
    {
        const std::int32_t rectangle = builtInType("QtQuick", "Rectangle");
        const std::int32_t width = propertyOf(rectangle, "width");
        SceneBuilder builder;
        builder.add(1, rectangle).add(2, rectangle, 1).add(3, rectangle);
        builder.set(1, width, 100.0).set(2, width, 30.0).set(3, width, 30.0);
        server.createScene(builder.scene);
        idlePass();
        idlePass();
    }

    std::set<std::int32_t> idlePass()
    {
        client.reported.clear();
        client.messages = 0;
        server.processPendingChanges();
        return client.reported;
    }

    QQuickItem *quickItem(int id)
    {
        const auto instance = server.instanceForId(id);
        return instance ? qobject_cast<QQuickItem *>(instance->object()) : nullptr;
    }

    InformationClient client;
    QuickInformationNodeInstanceServer server{&client};
};

} // namespace

TEST_F(IdlePasses, ReportWhatChangedWithoutACommandAndNothingElse)
{
    ASSERT_EQ(server.changeTimerInterval(), ZizIdozivez::NodeInstanceServer::slowInterval);
    EXPECT_EQ(idlePass(), std::set<std::int32_t>{});
    EXPECT_EQ(client.messages, 0);

    // A nested instance resized behind the server's back.
    quickItem(2)->setWidth(55);
    EXPECT_EQ(idlePass(), std::set<std::int32_t>{2});
    EXPECT_EQ(idlePass(), std::set<std::int32_t>{});

    // An item without an instance: its nearest instance answers for it.
    auto *plain = new QQuickItem(quickItem(3));
    idlePass();
    plain->setHeight(12);
    EXPECT_EQ(idlePass(), std::set<std::int32_t>{3});

    // A top-level item moved, twice between two passes: reported once.
    quickItem(1)->setX(40);
    quickItem(1)->setX(41);
    EXPECT_EQ(idlePass(), std::set<std::int32_t>{1});
    EXPECT_EQ(idlePass(), std::set<std::int32_t>{});
    EXPECT_EQ(client.messages, 0);
}

// A pass that found nothing starts no timer: the next 200 ms pass is armed
// by the change itself, whether Qt reports a dirty item or a spy a value.
TEST_F(IdlePasses, AnUntouchedSceneWakesNobodyAndAChangeBringsThe200MsPass)
{
    using ZizIdozivez::NodeInstanceServer;
    ASSERT_EQ(server.changeTimerInterval(), NodeInstanceServer::slowInterval);
    EXPECT_EQ(server.changeTimerId(), 0);
    client.reported.clear();
    client.messages = 0;

    auto quiet = [&] { return TestSupport::waitUntil([&] { return server.changeTimerId() == 0; }, 30000); };

    // An item without an instance has no spy: Qt's report of its dirty
    // state arms the pass. One more pass finds nothing and stops the timer.
    auto *plain = new QQuickItem(quickItem(3));
    ASSERT_TRUE(quiet());
    client.reported.clear();
    plain->setHeight(13);
    EXPECT_NE(server.changeTimerId(), 0);
    EXPECT_EQ(server.changeTimerInterval(), NodeInstanceServer::slowInterval);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return client.reported.contains(3); }, 30000));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(client.reported, std::set<std::int32_t>{3});

    // A value that dirties no item: only the spy knows of it.
    client.messages = 0;
    quickItem(2)->setActiveFocusOnTab(true);
    EXPECT_NE(server.changeTimerId(), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return client.messages > 0; }, 30000));
    ASSERT_TRUE(quiet());

    // Synchronize stops the timer until the next command, whatever changes.
    server.synchronize({});
    EXPECT_EQ(server.changeTimerId(), 0);
    ASSERT_NE(server.offscreenWindow(), nullptr);
    server.offscreenWindow()->contentItem()->setOpacity(0.5);
    EXPECT_EQ(server.changeTimerId(), 0);
}
