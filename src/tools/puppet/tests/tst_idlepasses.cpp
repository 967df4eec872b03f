#include "stageharness.h"

#include <instances/objectnodeinstance.h>
#include <instances/quicknodeinstanceserver.h>

#include <QGuiApplication>
#include <QQuickItem>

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

    int m_argc = 1;
    char m_arg0[8] = "tests";
    char *m_argv[2] = {m_arg0, nullptr};
    QGuiApplication m_application{m_argc, m_argv};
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
