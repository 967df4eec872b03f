#include "stageharness.h"

#include <instances/designercustomobjectdatafork.h>
#include <instances/objectnodeinstance.h>
#include <instances/quicknodeinstanceserver.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <private/qquickdesignersupportstates_p.h>

#include <typeinfo>

using namespace PuppetTesting;
using namespace QmlPuppetCommunication;
using ZizIdozivez::NodeInstanceServer;
using ZizIdozivez::QuickInformationNodeInstanceServer;
using ZizIdozivez::QuickNodeInstanceServer;
using namespace ZizIdozivez::Internal;

namespace {

struct RecordingClient final : NodeInstanceClientInterface
{
    void informationChanged(const InformationChanged &message) override { messages.emplace_back(message); }
    void valuesChanged(const ValuesChanged &message) override { messages.emplace_back(message); }
    void imageRendered(std::int32_t id, const QImage &image) override { messages.emplace_back(ImageRendered{id, image}); }
    void imageBatchStarted() override { messages.emplace_back(ImageBatchStarted{}); }
    void imageBatchFinished() override { messages.emplace_back(ImageBatchFinished{}); }
    void imageBatchCancelled() override { messages.emplace_back(ImageBatchCancelled{}); }
    void puppetAlive() override { messages.emplace_back(PuppetAlive{}); }

    template<typename Message>
    std::vector<Message> all() const
    {
        std::vector<Message> found;
        for (const PuppetMessage &message : messages) {
            if (const auto *typed = std::get_if<Message>(&message))
                found.push_back(*typed);
        }
        return found;
    }

    std::vector<PuppetMessage> messages;
};

class CountingServer final : public QuickInformationNodeInstanceServer
{
public:
    using QuickInformationNodeInstanceServer::QuickInformationNodeInstanceServer;
    void processPendingChanges() override
    {
        ++passes;
        QuickInformationNodeInstanceServer::processPendingChanges();
    }
    int passes = 0;
};

class CommandHandling : public ::testing::Test
{
public:
    CommandHandling()
    {
        item = builtInType("QtQuick", "Item");
        rectangle = builtInType("QtQuick", "Rectangle");
        text = builtInType("QtQuick", "Text");
        row = builtInType("QtQuick", "Row");
        x = propertyOf(item, "x");
        y = propertyOf(item, "y");
        width = propertyOf(item, "width");
        height = propertyOf(item, "height");
    }

    ObjectNodeInstance::Pointer instance(int id) { return server.instanceForId(id); }
    QObject *object(int id)
    {
        const auto found = instance(id);
        return found ? found->object() : nullptr;
    }
    QQuickItem *quickItem(int id) { return qobject_cast<QQuickItem *>(object(id)); }

    std::vector<PropertyEntry> valuesOf(const std::vector<ValuesChanged> &messages, PropertyKey key)
    {
        std::vector<PropertyEntry> found;
        for (const ValuesChanged &message : messages) {
            for (const PropertyEntry &value : message.values) {
                if (value.key == key)
                    found.push_back(value);
            }
        }
        return found;
    }

    int m_argc = 1;
    char m_arg0[8] = "tests";
    char *m_argv[2] = {m_arg0, nullptr};
    QGuiApplication m_application{m_argc, m_argv};
    RecordingClient client;
    CountingServer server{&client};
    std::int32_t item = 0, rectangle = 0, text = 0, row = 0, x = 0, y = 0, width = 0, height = 0;
};

} // namespace

TEST_F(CommandHandling, ThousandsOfInstancesAnswerInChunksOfAThousand)
{
    SceneBuilder builder;
    for (int id = 1; id <= 2500; ++id)
        builder.add(id, item).set(id, x, double(id));
    server.createScene(builder.scene);

    const auto information = client.all<InformationChanged>();
    ASSERT_EQ(information.size(), 3u);
    EXPECT_EQ(information[0].information.size(), 1000u);
    EXPECT_EQ(information[1].information.size(), 1000u);
    EXPECT_EQ(information[2].information.size(), 500u);
    const auto values = client.all<ValuesChanged>();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(valuesOf(values, makePropertyKey(2500, x)).size(), 1u);
    // Information first, then the values.
    EXPECT_TRUE(std::holds_alternative<InformationChanged>(client.messages.front()));
    EXPECT_TRUE(std::holds_alternative<ValuesChanged>(client.messages.back()));
}

TEST_F(CommandHandling, PassesReportOnlyWhatChangedSinceTheLastOne)
{
    SceneBuilder builder;
    builder.add(1, rectangle).set(1, x, 5.0).set(1, width, 40.0);
    server.createScene(builder.scene);

    // Initial values leave defaults out.
    auto initial = client.all<ValuesChanged>();
    EXPECT_EQ(valuesOf(initial, makePropertyKey(1, x)).size(), 1u);
    EXPECT_TRUE(valuesOf(initial, makePropertyKey(1, y)).empty());

    // The first pass sends no values: nothing was recorded while building.
    client.messages.clear();
    server.processPendingChanges();
    EXPECT_TRUE(client.all<ValuesChanged>().empty());

    // An idle scene sends nothing at all.
    client.messages.clear();
    server.processPendingChanges();
    EXPECT_TRUE(client.messages.empty());

    // Three changes of one property between passes give one entry with the
    // last value; a default value goes too.
    server.changeValues({{entry(1, width, 10.0)}});
    server.changeValues({{entry(1, width, 20.0)}});
    server.changeValues({{entry(1, width, 30.0)}});
    server.changeValues({{entry(1, x, 0.0)}});
    server.processPendingChanges();
    const auto changed = client.all<ValuesChanged>();
    ASSERT_EQ(changed.size(), 1u);
    const auto widths = valuesOf(changed, makePropertyKey(1, width));
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths.front().value, PropertyValue{30.0});
    const auto xs = valuesOf(changed, makePropertyKey(1, x));
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_EQ(xs.front().value, PropertyValue{0.0});
    // The geometry changed too, and its record came first.
    ASSERT_FALSE(client.messages.empty());
    EXPECT_TRUE(std::holds_alternative<InformationChanged>(client.messages.front()));
}

TEST_F(CommandHandling, CommandEdgeCases)
{
    struct Case
    {
        const char *name;
        std::function<void(CommandHandling &)> run;
    };
    const std::vector<Case> cases{
        {"unknown keys still schedule a pass",
         [](CommandHandling &t) {
             t.server.changeValues({{entry(77, t.x, 1.0), entry(0, t.x, 1.0), entry(-3, t.x, 1.0)}});
             EXPECT_NE(t.server.changeTimerId(), 0);
             EXPECT_EQ(t.server.changeTimerInterval(), NodeInstanceServer::fastInterval);
             EXPECT_TRUE(t.server.isZeroDelayPassPending());
         }},
        {"two ChangeValues post one zero-delay pass",
         [](CommandHandling &t) {
             t.server.changeValues({{entry(1, t.x, 1.0)}});
             t.server.changeValues({{entry(1, t.x, 2.0)}});
             const int before = t.server.passes;
             QCoreApplication::processEvents();
             EXPECT_EQ(t.server.passes - before, 1);
             EXPECT_FALSE(t.server.isZeroDelayPassPending());
         }},
        {"Synchronize twice is harmless and forgets every instance",
         [](CommandHandling &t) {
             t.server.synchronize({});
             t.server.synchronize({});
             EXPECT_FALSE(t.server.hasInstanceForId(1));
             EXPECT_EQ(t.server.changeTimerId(), 0);
         }},
        {"id 0 is never found",
         [](CommandHandling &t) {
             EXPECT_FALSE(t.server.hasInstanceForId(0));
             EXPECT_EQ(t.server.instanceForId(0), nullptr);
             EXPECT_EQ(t.server.nearestInstanceFor(nullptr), nullptr);
         }},
        {"a sibling of 0 only reparents",
         [](CommandHandling &t) {
             t.server.addToScene({{{5, t.item}}, {{5, 0, makePropertyKey(1, 0), 0}}, {}});
             ASSERT_NE(t.quickItem(5), nullptr);
             EXPECT_EQ(t.quickItem(5)->parentItem(), t.quickItem(1));
         }},
        {"a removed object's id is unknown at once",
         [](CommandHandling &t) {
             t.server.removeInstances({{1}});
             EXPECT_FALSE(t.server.hasInstanceForId(1));
             EXPECT_EQ(t.server.instanceForId(1), nullptr);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.synchronize({});
        SceneBuilder builder;
        builder.add(1, item);
        server.createScene(builder.scene);
        c.run(*this);
    }
}

TEST_F(CommandHandling, RemovingInstancesKeepsTheActiveStateUnlessItWentToo)
{
    const std::int32_t state = builtInType("QtQuick", "State");
    const std::int32_t states = propertyOf(item, "states");
    const std::int32_t name = propertyOf(state, "name");
    SceneBuilder builder;
    builder.add(1, item).add(2, state).add(3, item, 1).set(2, name, std::string("pressed"));
    builder.scene.reparents.push_back({2, 0, makePropertyKey(1, states), 0});
    server.createScene(builder.scene);
    ASSERT_NE(instance(2), nullptr);

    instance(2)->activateState();
    ASSERT_EQ(server.activeState(), instance(2));

    server.removeInstances({{3}});
    EXPECT_EQ(server.activeState(), instance(2));
    EXPECT_TRUE(QQuickDesignerSupportStates::isStateActive(object(2), server.sceneContext()));

    server.removeInstances({{2}});
    EXPECT_EQ(server.activeState(), nullptr);
}

TEST_F(CommandHandling, ObjectsForReplacedAndUnknownTypes)
{
    struct Case
    {
        const char *module;
        const char *type;
        const std::type_info &instanceClass;
        const char *className;
    };
    const Case cases[] = {
        {"QtQuick.Controls.Basic", "Popup", typeid(ItemNodeInstance), "QQuickItem"},
        {"QtQuick.Controls.Basic", "SwipeView", typeid(LayoutItemNodeInstance), "QQuickStackLayout"},
        {"QtQml", "Timer", typeid(ObjectNodeInstance), "QObject"},
        {"QtQuick", "Window", typeid(ItemNodeInstance), "QQuickRectangle"},
        {"QtQuick", "Rectangle", typeid(ItemNodeInstance), "QQuickRectangle"},
    };
    SceneBuilder builder;
    int id = 0;
    for (const Case &c : cases)
        builder.add(++id, builtInType(c.module, c.type));
    server.createScene(builder.scene);

    id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const auto created = instance(++id);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(typeid(*created), c.instanceClass);
        ASSERT_NE(created->object(), nullptr);
        EXPECT_TRUE(created->object()->inherits(c.className)) << created->object()->metaObject()->className();
    }
    EXPECT_EQ(object(2)->property("interactive"), QVariant(true));
    EXPECT_TRUE(object(4)->metaObject()->indexOfProperty("title") >= 0);
}

TEST_F(CommandHandling, AProjectDefinedTypeOrNameIsSkippedWithOneWarning)
{
    SceneBuilder builder;
    builder.add(1, item).add(2, 0x100001).add(3, item);
    TestSupport::MessageCapture capture;
    server.createScene(builder.scene);
    EXPECT_TRUE(server.hasInstanceForId(1));
    EXPECT_FALSE(server.hasInstanceForId(2));
    EXPECT_TRUE(server.hasInstanceForId(3));

    server.changeValues({{entry(1, 0x100002, 4.0), entry(1, width, 42.0)}});
    EXPECT_EQ(quickItem(1)->width(), 42.0);
    const QStringList warnings = capture.messages().filter(QStringLiteral("1048578"));
    EXPECT_EQ(warnings.size(), 1) << capture.messages().join(u'\n').toStdString();
    EXPECT_EQ(capture.messages().filter(QStringLiteral("1048577")).size(), 1);
}
