#include "stageharness.h"

#include <instances/support/designercustomobjectdatafork.h>
#include <instances/families/itemnodeinstance.h>
#include <instances/families/layoutnodeinstances.h>
#include <instances/base/objectnodeinstance.h>
#include <instances/quicknodeinstanceserver.h>

#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QPointer>
#include <QQuickItem>
#include <private/qquickitem_p.h>
#include <private/qobject_p.h>
#include <private/qquickrectangle_p.h>
#include <private/qquickshape_p.h>
#include <private/qquickshape_p_p.h>
#include <private/qquickpath_p.h>
#include <private/qquickdesignersupport_p.h>
#include <instances/objectcreation.h>
#include <qmlpuppetcommunication/localfiles.h>
#include <private/qquicktext_p.h>
#include <QQuickWindow>
#include <private/qquickrectangle_p_p.h>
#include <QTemporaryDir>
#include <private/qquickdesignersupportstates_p.h>

#include <cmath>
#include <limits>
#include <map>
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

TEST_F(CommandHandling, AnchoredBySiblingAnswersMatchTheItemsOwnCheckForEveryAnchorLine)
{
    // Under 1: for each anchor, a target 10+2k and the item 11+2k anchored to it.
    const std::vector<std::pair<QByteArray, QString>> anchors{
        {"anchors.left", ".left"},     {"anchors.right", ".right"},
        {"anchors.top", ".top"},       {"anchors.bottom", ".bottom"},
        {"anchors.horizontalCenter", ".horizontalCenter"},
        {"anchors.verticalCenter", ".verticalCenter"},
        {"anchors.baseline", ".baseline"},
        {"anchors.fill", ""},          {"anchors.centerIn", ""}};
    SceneBuilder builder;
    builder.add(1, item).add(2, item, 1).add(3, item, 2).add(4, item, 1);
    for (int k = 0; k < int(anchors.size()); ++k)
        builder.add(10 + 2 * k, item, 1).add(11 + 2 * k, item, 1);
    server.createScene(builder.scene);
    // Anchored by its own child only, or anchoring to the parent: neither counts.
    instance(3)->setPropertyBinding("anchors.fill", QStringLiteral("parent"));
    instance(4)->setPropertyBinding("anchors.centerIn", QStringLiteral("parent"));
    for (int k = 0; k < int(anchors.size()); ++k) {
        instance(10 + 2 * k)->setId(QStringLiteral("target%1").arg(k));
        instance(11 + 2 * k)->setPropertyBinding(anchors[k].first, QStringLiteral("target%1%2").arg(k).arg(anchors[k].second));
        ASSERT_TRUE(instance(11 + 2 * k)->hasAnchor(anchors[k].first)) << anchors[k].first.constData();
    }

    const auto answers = [&] {
        client.messages.clear();
        NodeInstanceServer::InstanceList all;
        for (int id : {1, 2, 3, 4})
            all.push_back(instance(id));
        for (int k = 0; k < int(anchors.size()); ++k)
            all.insert(all.end(), {instance(10 + 2 * k), instance(11 + 2 * k)});
        server.sendInformation(all);
        std::map<std::int32_t, bool> found;
        for (const InformationChanged &message : client.all<InformationChanged>()) {
            for (const auto &entry : message.information)
                found[entry.instanceId] = entry.information.isAnchoredBySibling;
        }
        return found;
    };

    std::map<std::int32_t, bool> sent = answers();
    ASSERT_EQ(sent.size(), 4 + 2 * anchors.size());
    for (const auto &[id, anchored] : sent) {
        const bool isTarget = id >= 10 && id % 2 == 0;
        EXPECT_EQ(anchored, isTarget) << id;
        // The answer a lone item gives, walking its siblings itself.
        EXPECT_EQ(anchored, instance(id)->isAnchoredBySibling()) << id;
    }

    // A pass after the anchor is gone does not reuse the last pass's answer.
    instance(11)->resetProperty("anchors.left");
    sent = answers();
    EXPECT_FALSE(sent.at(10));
    EXPECT_TRUE(sent.at(12));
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

    // A write that leaves the value as it was is reported all the same.
    client.messages.clear();
    server.changeValues({{entry(1, width, 30.0)}});
    server.processPendingChanges();
    const auto same = valuesOf(client.all<ValuesChanged>(), makePropertyKey(1, width));
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same.front().value, PropertyValue{30.0});
}

TEST_F(CommandHandling, ScriptValuesNeverGoAndAddedChildrenAreReported)
{
    const std::int32_t tableView = builtInType("QtQuick", "TableView");
    const std::int32_t provider = propertyOf(tableView, "columnWidthProvider");
    ASSERT_GT(provider, 0);
    SceneBuilder builder;
    builder.add(1, tableView).add(2, item);
    server.createScene(builder.scene);
    EXPECT_TRUE(valuesOf(client.all<ValuesChanged>(), makePropertyKey(1, provider)).empty());
    server.processPendingChanges();

    client.messages.clear();
    QJSValue function = server.qmlEngine()->evaluate(QStringLiteral("(function(column) { return 10; })"));
    object(1)->setProperty("columnWidthProvider", QVariant::fromValue(function));
    server.processPendingChanges();
    EXPECT_TRUE(valuesOf(client.all<ValuesChanged>(), makePropertyKey(1, provider)).empty());

    // The filter names the child whose parent changed, and lets the event on.
    QObject watched;
    QList<QObject *> reported;
    ChildrenChangeEventFilter filter;
    QObject::connect(&filter, &ChildrenChangeEventFilter::childrenChanged,
                     [&](QObject *child) { reported.append(child); });
    watched.installEventFilter(&filter);
    QObject child;
    child.setParent(&watched);
    EXPECT_EQ(reported, QList<QObject *>{&child});
    EXPECT_EQ(child.parent(), &watched);
    child.setParent(nullptr);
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

// The active state leaving its group, by a move or by the scene's tear-down
// (in the tables' order, so before or after its group), is switched off and
// never switched on again without a group.
TEST_F(CommandHandling, AnActiveStateLeavingItsGroupIsSwitchedOff)
{
    const std::int32_t state = builtInType("QtQuick", "State");
    const std::int32_t states = propertyOf(item, "states");
    const std::int32_t name = propertyOf(state, "name");
    auto isActive = [&](int id) {
        return QQuickDesignerSupportStates::isStateActive(object(id), server.sceneContext());
    };
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        const std::string stateName = "pressed" + std::to_string(cycle);
        SceneBuilder builder;
        builder.add(1, item).add(2, state).add(3, item).set(2, name, stateName);
        builder.scene.reparents.push_back({2, 0, makePropertyKey(1, states), 0});
        // Each scene replaces the previous one, whose active state goes too.
        server.createScene(builder.scene);
        server.changeValues({{entry(1, x, double(cycle))}});
        instance(2)->activateState();
        ASSERT_EQ(server.activeState(), instance(2));
        ASSERT_EQ(quickItem(1)->state().toStdString(), stateName);
    }
    const QString stateName = QStringLiteral("pressed19");

    // Into another item's states: active there.
    server.reparentInstances({{{2, makePropertyKey(1, states), makePropertyKey(3, states), 0}}});
    EXPECT_EQ(server.activeState(), instance(2));
    EXPECT_TRUE(isActive(2));
    EXPECT_EQ(quickItem(3)->state(), stateName);
    EXPECT_EQ(quickItem(1)->state(), QString());

    // Out of every group: no state is active.
    server.reparentInstances({{{2, makePropertyKey(3, states), 0, 0}}});
    EXPECT_EQ(server.activeState(), nullptr);
    EXPECT_FALSE(isActive(2));
    EXPECT_EQ(quickItem(3)->state(), QString());
    EXPECT_EQ(quickItem(1)->x(), 19.0);
}

TEST_F(CommandHandling, AGroupIsWatchedOnceAWriteOrAStateCanChangeIt)
{
    const std::int32_t state = builtInType("QtQuick", "State");
    const std::int32_t states = propertyOf(item, "states");
    const std::int32_t borderWidth = propertyOf(rectangle, "border.width");
    const std::int32_t borderColor = propertyOf(rectangle, "border.color");
    const std::int32_t anchorsMargins = propertyOf(item, "anchors.margins");
    SceneBuilder builder;
    builder.add(1, item).add(2, state).add(3, rectangle, 1);
    builder.set(2, propertyOf(state, "name"), std::string("pressed"));
    builder.scene.reparents.push_back({2, 0, makePropertyKey(1, states), 0});
    server.createScene(builder.scene);
    auto watches = [&](int id, std::int32_t property) {
        return instance(id)->notifySpy().propertyIds().contains(property);
    };
    // Only the server's writes change a group of an object made without
    // QML text, so nothing of it is watched yet.
    EXPECT_FALSE(watches(3, borderWidth));
    EXPECT_FALSE(watches(3, anchorsMargins));

    // A state may change any object's groups.
    instance(2)->activateState();
    ASSERT_EQ(server.activeState(), instance(2));
    EXPECT_TRUE(watches(3, borderWidth));
    EXPECT_TRUE(watches(3, anchorsMargins));
    instance(2)->deactivateState();

    // A write to a group watches all of it, and that group alone.
    server.addToScene({{{4, rectangle}}, {{4, 0, makePropertyKey(1, 0), 0}}, {}});
    EXPECT_FALSE(watches(4, borderColor));
    server.changeValues({{entry(4, borderWidth, 2.0)}});
    EXPECT_TRUE(watches(4, borderColor));
    EXPECT_FALSE(watches(4, anchorsMargins));

    // What QML changes in it later is reported.
    server.processPendingChanges();
    client.messages.clear();
    object(4)->property("border").value<QObject *>()->setProperty("color", QColor(Qt::blue));
    server.processPendingChanges();
    EXPECT_EQ(valuesOf(client.all<ValuesChanged>(), makePropertyKey(4, borderColor)).size(), 1u);
}

TEST_F(CommandHandling, AChangeOfAWatchedValueIsReportedForItsOwnInstanceAloneAndNotOnceItIsRemoved)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t fillColor = propertyOf(shape, "fillColor");
    const std::int32_t radius = propertyOf(shape, "radius");
    const std::int32_t topLeftRadius = propertyOf(shape, "topLeftRadius");
    SceneBuilder builder;
    builder.add(1, item).add(2, shape, 1).add(3, shape, 1);
    server.createScene(builder.scene);
    server.processPendingChanges();
    // Watching the shapes made no palette for them.
    EXPECT_FALSE(QQuickItemPrivate::get(quickItem(2))->providesPalette());
    client.messages.clear();

    // Two shapes of one class: a change of one is its own, and a value that
    // follows another one ("topLeftRadius" follows "radius") is reported too.
    object(3)->setProperty("fillColor", QColor(Qt::blue));
    object(3)->setProperty("radius", 7);
    server.processPendingChanges();
    const auto values = client.all<ValuesChanged>();
    EXPECT_EQ(valuesOf(values, makePropertyKey(3, fillColor)).size(), 1u);
    EXPECT_EQ(valuesOf(values, makePropertyKey(3, radius)).size(), 1u);
    EXPECT_EQ(valuesOf(values, makePropertyKey(3, topLeftRadius)).size(), 1u);
    EXPECT_TRUE(valuesOf(values, makePropertyKey(2, fillColor)).empty());

    // A removed instance reports nothing, and the one left goes on.
    QPointer<QObject> removed = object(3);
    server.removeInstances({{3}});
    ASSERT_TRUE(removed.isNull());
    client.messages.clear();
    object(2)->setProperty("fillColor", QColor(Qt::green));
    server.processPendingChanges();
    const auto after = client.all<ValuesChanged>();
    EXPECT_EQ(valuesOf(after, makePropertyKey(2, fillColor)).size(), 1u);
    EXPECT_TRUE(valuesOf(after, makePropertyKey(3, fillColor)).empty());
}

TEST_F(CommandHandling, AGroupMadeByAWriteIsResetToWhatANewGroupHolds)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t borderWidth = propertyOf(rectangle, "border.width");
    const std::int32_t anchorsMargins = propertyOf(item, "anchors.margins");
    SceneBuilder builder;
    builder.add(1, item).add(2, shape).add(3, rectangle);
    server.createScene(builder.scene);
    server.processPendingChanges();

    // Groups first written after the instances were made.
    server.changeValues({{entry(2, anchorsMargins, 7.0), entry(3, borderWidth, 5.0)}});
    QObject *anchors = object(2)->property("anchors").value<QObject *>();
    QObject *border = object(3)->property("border").value<QObject *>();
    ASSERT_TRUE(border && anchors);
    ASSERT_EQ(anchors->property("margins").toDouble(), 7.0);
    ASSERT_EQ(border->property("width").toDouble(), 5.0);

    server.removeProperties({{makePropertyKey(2, anchorsMargins), makePropertyKey(3, borderWidth)}});
    EXPECT_EQ(anchors->property("margins").toDouble(), 0.0);
    EXPECT_EQ(border->property("width").toDouble(), 1.0);
}

// Qt makes an effect source's texture, and a layer's, of its textureSize,
// else of its source rectangle's size, as large as the graphics allow: a
// gigabyte for each of 60000 by 60000, which a file can hold for any
// number of them. The texture is drawn no larger than a screen shows, in
// proportion, whichever value asks for it and after a reset; a texture
// within that is Qt's own.
TEST_F(CommandHandling, TexturesAreDrawnNoLargerThanAScreenShowsWhateverAsksForThem)
{
    const std::int32_t source = builtInType("QtQuick", "ShaderEffectSource");
    struct Group
    {
        std::int32_t type;
        const char *prefix;
    };
    for (const Group &group : {Group{source, ""}, Group{rectangle, "layer."}}) {
        SCOPED_TRACE(group.prefix);
        const std::int32_t size = propertyOf(group.type, (std::string(group.prefix) + "textureSize").c_str());
        const std::int32_t area = propertyOf(group.type, (std::string(group.prefix) + "sourceRect").c_str());
        SceneBuilder builder;
        builder.add(1, group.type).set(1, size, QSizeF(60000, 30000));
        builder.add(2, group.type).set(2, area, QRectF(0, 0, 30000, 60000));
        builder.add(3, group.type).set(3, size, QSizeF(4000, 300));
        server.createScene(builder.scene);
        const auto drawn = [&](int id) {
            const QString name = QString::fromLatin1(group.prefix) + "textureSize";
            return QQmlProperty(object(id), name).read().toSize();
        };
        EXPECT_EQ(drawn(1), QSize(4096, 2048));
        EXPECT_EQ(drawn(2), QSize(2048, 4096));
        EXPECT_EQ(drawn(3), QSize(4000, 300));
        EXPECT_EQ(QQmlProperty(object(2), QString::fromLatin1(group.prefix) + "sourceRect").read().toRectF(),
                  QRectF(0, 0, 30000, 60000));

        // The source rectangle asks again once the textureSize goes, and a
        // small one leaves the texture to Qt.
        server.changeValues({{entry(1, area, QRectF(0, 0, 9000, 9000)), entry(2, area, QRectF(0, 0, 30, 60))}});
        server.removeProperties({{makePropertyKey(1, size)}});
        EXPECT_EQ(drawn(1), QSize(4096, 4096));
        EXPECT_TRUE(drawn(2).isEmpty()) << drawn(2).width();
        server.removeInstances({{1, 2, 3}});
    }
}

// Qt reads a markdown text into a document of its own, whose lists and
// changes of format no look at the text saw: a line changing format 50,000
// times held the render process for minutes. A text changing format more
// often than Qt lays out in good time is shown as the
// rich text Qt's reader makes of it, looked at as any markup, whether the
// text or the format comes first; a markdown text Qt lays out in good time
// is shown as markdown, as written. Either reads as the design gave it, and
// another format, or none, shows the text as given again.
TEST_F(CommandHandling, AMarkdownTextQtWouldLayOutForTooLongIsShownAsTheRichTextItsReaderMakes)
{
    const std::int32_t format = propertyOf(text, "textFormat");
    const std::int32_t words = propertyOf(text, "text");
    const Ids::EnumeratorId markdown = enumeratorOf("QtQuick", "Text.TextFormat", "MarkdownText");
    const Ids::EnumeratorId plain = enumeratorOf("QtQuick", "Text.TextFormat", "PlainText");
    ASSERT_TRUE(markdown.isValid() && plain.isValid());
    // Changing format more often than Qt lays out in good time.
    std::string runs;
    for (int time = 0; time < 5000; ++time)
        runs += "*a* b ";
    const std::string design = "# Big\n\n- an *item*";
    SceneBuilder builder;
    builder.add(1, text).set(1, words, runs).set(1, format, markdown);
    builder.add(2, text).set(2, format, markdown).set(2, words, runs);
    builder.add(3, text).set(3, format, markdown).set(3, words, design);
    server.createScene(builder.scene);
    for (const int id : {1, 2}) {
        EXPECT_EQ(object(id)->property("textFormat").toInt(), int(QQuickText::RichText)) << id;
        EXPECT_LE(object(id)->property("text").toString().count("<span"), 2048) << id;
        EXPECT_EQ(instance(id)->property(words).toString().toStdString(), runs) << id;
        EXPECT_EQ(instance(id)->property(format), QVariant::fromValue(markdown)) << id;
    }
    EXPECT_EQ(object(3)->property("textFormat").toInt(), int(QQuickText::MarkdownText));
    EXPECT_EQ(object(3)->property("text").toString().toStdString(), design);

    // Another format, or none, shows the text as given.
    server.changeValues({{entry(1, format, plain)}});
    server.removeProperties({{makePropertyKey(2, format)}});
    EXPECT_EQ(object(1)->property("textFormat").toInt(), int(QQuickText::PlainText));
    EXPECT_EQ(object(2)->property("textFormat").toInt(), int(QQuickText::AutoText));
    for (const int id : {1, 2})
        EXPECT_EQ(object(id)->property("text").toString().toStdString(), runs) << id;
    // A text shown either way goes the other way once it changes.
    server.changeValues({{entry(1, format, markdown), entry(1, words, design), entry(3, words, runs)}});
    EXPECT_EQ(object(1)->property("textFormat").toInt(), int(QQuickText::MarkdownText));
    EXPECT_EQ(object(1)->property("text").toString().toStdString(), design);
    EXPECT_EQ(object(3)->property("textFormat").toInt(), int(QQuickText::RichText));
    EXPECT_LE(object(3)->property("text").toString().count("<span"), 2048);
}

// Qt looks for the end of a word it must break anywhere again for each line:
// a word of a megabyte wrapped at words or anywhere held the render process
// for more than a minute. Where a text wraps so, a word that long is shown
// with a break opportunity that shows nothing between its letters, before
// Qt lays it out, whichever comes first; the tags and entities of markup
// stay whole, the text reads as written, and another wrapping shows it as
// written.
TEST_F(CommandHandling, ALongWordIsShownBreakableWhereTheTextWrapsAtWordsOrAnywhere)
{
    const std::int32_t words = propertyOf(text, "text");
    const std::int32_t wrapMode = propertyOf(text, "wrapMode");
    const std::int32_t format = propertyOf(text, "textFormat");
    const Ids::EnumeratorId wrap = enumeratorOf("QtQuick", "Text.WrapMode", "Wrap");
    const Ids::EnumeratorId wordWrap = enumeratorOf("QtQuick", "Text.WrapMode", "WordWrap");
    const std::string word(5000, 'a');
    const std::string rich = "<b>" + word + "</b>&amp;" + word;
    SceneBuilder builder;
    builder.add(1, text).set(1, words, word).set(1, wrapMode, wrap);
    builder.add(2, text).set(2, wrapMode, wrap).set(2, words, word);
    builder.add(3, text).set(3, wrapMode, wrap).set(3, format, enumeratorOf("QtQuick", "Text.TextFormat", "RichText"));
    builder.set(3, words, rich);
    builder.add(4, text).set(4, wrapMode, wrap).set(4, words, std::string(1000, 'b'));
    server.createScene(builder.scene);
    const QString breakable = QmlPuppetCommunication::withLongWordsBreakable(QString::fromStdString(word), false);
    EXPECT_EQ(breakable.count(QChar(0x200B)), 4999);
    for (const int id : {1, 2}) {
        EXPECT_EQ(object(id)->property("text").toString(), breakable) << id;
        EXPECT_EQ(instance(id)->property(words).toString().toStdString(), word) << id;
    }
    QString shownRich = object(3)->property("text").toString();
    EXPECT_GT(shownRich.count(QChar(0x200B)), 9000);
    EXPECT_TRUE(shownRich.contains("<b>") && shownRich.contains("</b>") && shownRich.contains("&amp;"));
    EXPECT_EQ(shownRich.remove(QChar(0x200B)).toStdString(), rich);
    EXPECT_EQ(object(4)->property("text").toString().toStdString(), std::string(1000, 'b'));

    server.changeValues({{entry(1, wrapMode, wordWrap)}});
    server.removeProperties({{makePropertyKey(2, wrapMode)}});
    for (const int id : {1, 2})
        EXPECT_EQ(object(id)->property("text").toString().toStdString(), word) << id;
}

TEST_F(CommandHandling, InitialValuesOfPartsNotMadeYetAreThoseOfNewPartsAndReadingThemMakesNone)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    SceneBuilder builder;
    // The frame's children make its children rectangle its own.
    builder.add(1, item).add(2, rectangle).add(3, shape).add(4, text).add(5, rectangle, 1).add(6, shape, 1);
    builder.set(1, width, 100.0).set(5, x, 30.0).set(5, width, 40.0).set(6, y, 20.0).set(6, height, 50.0);
    server.createScene(builder.scene);
    auto reported = [&] {
        std::vector<PropertyEntry> values;
        for (const ValuesChanged &message : client.all<ValuesChanged>())
            values.insert(values.end(), message.values.begin(), message.values.end());
        return values;
    };
    const std::vector<PropertyEntry> lazily = reported();

    NodeInstanceServer::InstanceList instances;
    for (int id = 1; id <= 6; ++id) {
        instances.push_back(instance(id));
        QQuickItemPrivate *itemPrivate = QQuickItemPrivate::get(quickItem(id));
        const bool contents = itemPrivate->extra.isAllocated() && itemPrivate->extra->contents;
        EXPECT_FALSE(itemPrivate->_anchors) << id;
        EXPECT_FALSE(itemPrivate->extra.isAllocated() && itemPrivate->extra->layer) << id;
        EXPECT_FALSE(itemPrivate->_stateGroup) << id;
        EXPECT_EQ(contents, id == 1) << id;
        if (id == 2 || id == 5) {
            EXPECT_FALSE(static_cast<QQuickRectanglePrivate *>(itemPrivate)->pen) << id;
        }
        // Made now, each part holds what it held new.
        itemPrivate->anchors();
        itemPrivate->layer();
        quickItem(id)->childrenRect();
        object(id)->property("states");
        object(id)->property("border");
    }
    client.messages.clear();
    server.sendInitialValues(instances, builder.scene.values);
    const std::vector<PropertyEntry> made = reported();
    EXPECT_EQ(made.size(), lazily.size());
    EXPECT_TRUE(made == lazily);
    // The parts new ones hold that differ from their type's default are there.
    for (const char *name : {"anchors.alignWhenCentered", "layer.live", "border.width", "border.color"})
        EXPECT_EQ(valuesOf({ValuesChanged{lazily}}, makePropertyKey(2, propertyOf(rectangle, name))).size(), 1u) << name;
}

// The instances of one report share what their class and the pristine
// groups give: each still reports what it reports alone, whatever class,
// groups made or not, or instance kind came before it.
TEST_F(CommandHandling, InitialValuesOfManyInstancesAreThoseEachReportsAlone)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t state = builtInType("QtQuick", "State");
    const std::int32_t leftMargin = propertyOf(item, "anchors.leftMargin");
    const std::int32_t layerEnabled = propertyOf(item, "layer.enabled");
    const std::int32_t borderWidth = propertyOf(rectangle, "border.width");
    SceneBuilder builder;
    builder.add(1, rectangle).add(2, rectangle).add(3, shape).add(4, text).add(5, rectangle).add(6, row);
    builder.add(7, item, 6).add(8, state).add(9, shape).add(10, item);
    builder.set(2, leftMargin, 5.0).set(2, layerEnabled, true).set(2, borderWidth, 3.0);
    builder.set(9, leftMargin, 7.0).set(4, propertyOf(text, "text"), std::string("one"));
    builder.set(1, width, 30.0).set(5, width, 40.0).set(10, x, 3.0);
    server.createScene(builder.scene);
    server.processPendingChanges();

    NodeInstanceServer::InstanceList all;
    for (int id = 1; id <= 10; ++id)
        all.push_back(instance(id));
    auto valuesOfAll = [&](const NodeInstanceServer::InstanceList &instances) {
        client.messages.clear();
        server.sendInitialValues(instances, builder.scene.values);
        std::vector<PropertyEntry> values;
        for (const ValuesChanged &message : client.all<ValuesChanged>())
            values.insert(values.end(), message.values.begin(), message.values.end());
        return values;
    };
    std::vector<PropertyEntry> alone;
    for (const auto &one : all) {
        const std::vector<PropertyEntry> own = valuesOfAll({one});
        alone.insert(alone.end(), own.begin(), own.end());
    }
    const std::vector<PropertyEntry> together = valuesOfAll(all);
    EXPECT_EQ(together.size(), alone.size());
    EXPECT_TRUE(together == alone);
    EXPECT_EQ(valuesOf({ValuesChanged{together}}, makePropertyKey(2, leftMargin)).front().value, PropertyValue{5.0});
    EXPECT_EQ(valuesOf({ValuesChanged{together}}, makePropertyKey(9, leftMargin)).front().value, PropertyValue{7.0});
}

// The scene build completes an object after its writes and its parenting
// where that changes none of its starting values; each then holds, draws and
// puts back on a reset what one completed at its creation and written
// afterwards does.
TEST_F(CommandHandling, ObjectsCompletedAfterTheirWritesMatchObjectsCompletedFirst)
{
    struct Case
    {
        const char *module;
        const char *type;
        const char *name;
        PropertyValue first;
        PropertyValue second;
    };
    const Case cases[] = {
        {"QtQuick.Shapes.DesignHelpers", "RectangleShape", "radius", std::int64_t(4), std::int64_t(0)},
        {"QtQuick.Shapes.DesignHelpers", "RectangleShape", "fillColor", QColor(0x55, 0xff, 0xff), QColor(Qt::red)},
        {"QtQuick", "Text", "text", std::string("one"), std::string("two\nlines")},
        {"QtQuick", "Rectangle", "color", QColor(Qt::blue), QColor(Qt::green)},
        {"QtQuick", "Item", "opacity", 0.5, 1.0},
    };
    // Two objects of each case in the scene, and their twins made one by one
    // outside it, under frame 1000 and 2000.
    constexpr int twin = 100;
    SceneBuilder built;
    built.add(1000, item);
    std::vector<QmlPuppetCommunication::InstanceEntry> twinEntries{{2000, item}};
    std::vector<PropertyEntry> twinValues;
    std::vector<QmlPuppetCommunication::ReparentEntry> twinReparents;
    int id = 1;
    for (const Case &c : cases) {
        const std::int32_t type = builtInType(c.module, c.type);
        for (const PropertyValue &value : {c.first, c.second}) {
            const std::vector<PropertyEntry> values{
                entry(id, x, double(id * 12)), entry(id, y, 3.0), entry(id, width, 10.0 + id),
                entry(id, height, 20.0), entry(id, propertyOf(type, c.name), value)};
            built.add(id, type, 1000);
            built.scene.values.insert(built.scene.values.end(), values.begin(), values.end());
            twinEntries.push_back({id + twin, type});
            for (PropertyEntry value : values) {
                value.key = makePropertyKey(id + twin, propertyNameIdOf(value.key));
                twinValues.push_back(value);
            }
            twinReparents.push_back({id + twin, 0, makePropertyKey(2000, 0), 0});
            ++id;
        }
    }
    server.createScene(built.scene);
    server.setBuildingScene(true);
    server.makeInstances(twinEntries);
    server.applyPropertyValues(twinValues);
    server.applyReparentEntries(twinReparents);
    server.parentToContentRoot(instance(2000));
    server.setBuildingScene(false);
    // The scene's objects are polished for its report; the twins as well.
    server.processPendingChanges();

    auto comparable = [](const QVariant &value) {
        return value.isValid() && value.metaType().isEqualityComparable();
    };
    std::map<const QMetaObject *, std::unique_ptr<QObject>> pristine;
    for (const Case &c : cases) {
        std::unique_ptr<QObject> made(ZizIdozivez::createObjectForType(builtInType(c.module, c.type), server.sceneContext()));
        const QMetaObject *meta = made->metaObject();
        pristine.emplace(meta, std::move(made));
    }
    for (int one = 1; one < id; ++one) {
        QObject *made = object(one);
        QObject *expected = object(one + twin);
        ASSERT_TRUE(made && expected);
        SCOPED_TRACE(made->metaObject()->className());
        EXPECT_EQ(quickItem(one)->parentItem(), quickItem(1000));
        EXPECT_TRUE(QQuickItemPrivate::get(quickItem(one))->componentComplete);
        const QMetaObject *meta = made->metaObject();
        for (int index = 0; index < meta->propertyCount(); ++index) {
            const QMetaProperty property = meta->property(index);
            if (qstrcmp(property.name(), "parent") == 0)
                continue;
            const QVariant value = property.read(made);
            // Lists and anchor lines name other objects.
            const QByteArrayView typeName(property.typeName());
            if (comparable(value) && !value.metaType().flags().testFlag(QMetaType::PointerToQObject)
                && !typeName.contains("QQmlListProperty") && !typeName.contains("AnchorLine")) {
                EXPECT_EQ(value, property.read(expected)) << property.name();
            }
            // What a reset puts back is what a new object holds.
            const QVariant reset = DesignerCustomObjectDataFork::getResetValue(made, property.name());
            if (comparable(reset)) {
                EXPECT_EQ(reset, property.read(pristine.at(meta).get())) << property.name();
            }
        }
        if (auto *shape = qobject_cast<QQuickShape *>(made)) {
            const QList<QQuickShapePath *> &paths = QQuickShapePrivate::get(shape)->sp;
            const QList<QQuickShapePath *> &expectedPaths
                = QQuickShapePrivate::get(qobject_cast<QQuickShape *>(expected))->sp;
            ASSERT_EQ(paths.size(), expectedPaths.size());
            ASSERT_FALSE(paths.isEmpty());
            // The outline: every element where the twin's is.
            for (qsizetype path = 0; path < paths.size(); ++path) {
                const QList<QQuickPathElement *> elements = QQuickPathPrivate::get(paths[path])->_pathElements;
                const QList<QQuickPathElement *> expectedElements
                    = QQuickPathPrivate::get(expectedPaths[path])->_pathElements;
                ASSERT_EQ(elements.size(), expectedElements.size());
                for (qsizetype element = 0; element < elements.size(); ++element) {
                    const QMetaObject *elementMeta = elements[element]->metaObject();
                    ASSERT_EQ(elementMeta, expectedElements[element]->metaObject());
                    for (int index = 0; index < elementMeta->propertyCount(); ++index) {
                        const QVariant value = elementMeta->property(index).read(elements[element]);
                        if (comparable(value)) {
                            EXPECT_EQ(value, elementMeta->property(index).read(expectedElements[element]))
                                << elementMeta->property(index).name();
                        }
                    }
                }
            }
            QQuickDesignerSupport::polishItems(server.offscreenWindow());
            EXPECT_FALSE(shape->boundingRect().isEmpty());
            EXPECT_EQ(shape->boundingRect(), qobject_cast<QQuickShape *>(expected)->boundingRect());
            EXPECT_EQ(shape->status(), QQuickShape::Ready);
            EXPECT_EQ(shape->rendererType(), qobject_cast<QQuickShape *>(expected)->rendererType());
        }
    }

    // A write and a reset put back what the object started with.
    for (int one = 1; one < id; ++one) {
        const Case &c = cases[(one - 1) / 2];
        SCOPED_TRACE(c.name);
        for (int target : {one, one + twin}) {
            instance(target)->setPropertyVariant(c.name, toQVariant(target % 2 ? c.second : c.first));
            instance(target)->resetProperty(c.name);
            instance(target)->resetProperty("width");
        }
        EXPECT_EQ(object(one)->property(c.name), object(one + twin)->property(c.name));
        EXPECT_EQ(object(one)->property("width"), object(one + twin)->property("width"));
        // A colour is a value type of its own members, and is put back whole.
        EXPECT_EQ(object(one)->property(c.name), pristine.at(object(one)->metaObject())->property(c.name));
    }
}

TEST_F(CommandHandling, ShapesKeepNoDrawingYetReportTheirGeometryAndRendererTypeAsDrawnOnes)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    SceneBuilder builder;
    builder.add(1, shape).set(1, width, 10.0).set(1, height, 10.0);
    server.createScene(builder.scene);
    server.processPendingChanges();
    server.changeValues({{entry(1, width, 40.0)}});
    client.messages.clear();
    server.processPendingChanges();

    auto *undrawn = qobject_cast<QQuickShape *>(quickItem(1));
    ASSERT_TRUE(undrawn);
    const QQuickShapePrivate *undrawnPrivate = QQuickShapePrivate::get(undrawn);
    ASSERT_TRUE(undrawnPrivate->renderer);
    EXPECT_EQ(undrawn->status(), QQuickShape::Ready);

    // The same shape as Qt draws it, in the same window.
    std::unique_ptr<QObject> drawnObject(ZizIdozivez::createObjectForType(shape, server.sceneContext()));
    auto *drawn = qobject_cast<QQuickShape *>(drawnObject.get());
    ASSERT_TRUE(drawn);
    drawn->setSize({40, 10});
    drawn->setParentItem(server.offscreenWindow()->contentItem());
    QQuickDesignerSupport::polishItems(server.offscreenWindow());
    EXPECT_NE(drawn->rendererType(), QQuickShape::UnknownRenderer);
    // Not the renderer Qt picks, which keeps what it drew.
    ASSERT_TRUE(QQuickShapePrivate::get(drawn)->renderer);
    EXPECT_NE(typeid(*undrawnPrivate->renderer), typeid(*QQuickShapePrivate::get(drawn)->renderer));
    EXPECT_EQ(undrawn->rendererType(), drawn->rendererType());
    EXPECT_EQ(undrawn->boundingRect(), drawn->boundingRect());

    const auto information = client.all<InformationChanged>();
    ASSERT_EQ(information.size(), 1u);
    ASSERT_EQ(information[0].information.size(), 1u);
    EXPECT_EQ(information[0].information[0].information.size, QSizeF(40, 10));
    EXPECT_EQ(information[0].information[0].information.boundingRect, drawn->boundingRect());
}

// The canvas draws a new scene's layers in the bounds the scene's own
// report gives, until a pass reports them again: on a large page that pass
// waits for the initial values of every layer.
TEST_F(CommandHandling, TheScenesOwnReportOfAShapeHasTheBoundsThePassesReport)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    SceneBuilder builder;
    builder.add(1, shape).set(1, width, 12.0).set(1, height, 12.0);
    server.createScene(builder.scene);
    const auto reported = client.all<InformationChanged>();
    ASSERT_FALSE(reported.empty());
    ASSERT_EQ(reported.front().information.size(), 1u);
    const QRectF first = reported.front().information.front().information.boundingRect;

    // The first pass reports what the build left dirty, the shape too.
    client.messages.clear();
    server.processPendingChanges();
    const auto passed = client.all<InformationChanged>();
    ASSERT_EQ(passed.size(), 1u);
    ASSERT_EQ(passed.front().information.size(), 1u);
    EXPECT_EQ(first, passed.front().information.front().information.boundingRect);
    EXPECT_EQ(first, quickItem(1)->boundingRect());
}

TEST_F(CommandHandling, AChildChangeIsHeardFromAnObjectWithAnInstanceAloneAndCostsTheObjectNoFilter)
{
    const std::int32_t parentId = propertyOf(item, "parent");
    SceneBuilder builder;
    builder.add(1, item).add(2, item).add(3, item);
    server.createScene(builder.scene);
    server.processPendingChanges();
    EXPECT_FALSE(QObjectPrivate::get(object(1))->extraData);
    (void) server.takeChangedProperties();

    object(2)->setParent(object(1));
    EXPECT_EQ(server.takeChangedProperties(), (std::vector<NodeInstanceServer::PropertyChange>{{2, parentId}}));
    // Children of an object without an instance are not the scene's.
    QObject holder;
    object(3)->setParent(&holder);
    EXPECT_TRUE(server.takeChangedProperties().empty());
    object(3)->setParent(nullptr);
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
        // Its script would run a design's code.
        {"QtQml.WorkerScript", "WorkerScript", typeid(ObjectNodeInstance), "QObject"},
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
        // A bare object is nothing more than that: every object inherits QObject.
        const bool bare = std::string_view(c.className) == "QObject";
        EXPECT_TRUE(bare ? created->object()->metaObject() == &QObject::staticMetaObject
                         : created->object()->inherits(c.className))
            << created->object()->metaObject()->className();
    }
    EXPECT_EQ(object(2)->property("interactive"), QVariant(true));
    EXPECT_TRUE(object(4)->metaObject()->indexOfProperty("title") >= 0);
}

// A component the scene lacks still gets an instance (drawn as a
// placeholder); a name the project defines is skipped.
TEST_F(CommandHandling, AnUnknownComponentGetsAnInstanceAndAProjectDefinedNameIsSkippedWithOneWarning)
{
    SceneBuilder builder;
    builder.add(1, item).add(2, 0x100001).add(3, item);
    TestSupport::MessageCapture capture;
    server.createScene(builder.scene);
    EXPECT_TRUE(server.hasInstanceForId(1));
    EXPECT_TRUE(server.hasInstanceForId(2));
    EXPECT_TRUE(server.hasInstanceForId(3));

    server.changeValues({{entry(1, 0x100002, 4.0), entry(1, width, 42.0)}});
    EXPECT_EQ(quickItem(1)->width(), 42.0);
    const QStringList warnings = capture.messages().filter(QStringLiteral("1048578"));
    EXPECT_EQ(warnings.size(), 1) << capture.messages().join(u'\n').toStdString();
    EXPECT_TRUE(capture.messages().filter(QStringLiteral("1048577")).isEmpty());
}

namespace {

class InstanceProperties : public CommandHandling
{
public:
    std::int32_t textProperty(const char *name) { return propertyOf(text, name); }

};

} // namespace

TEST_F(InstanceProperties, WrittenValuesAreFixedBeforeTheyReachQml)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    QFile file(resources.filePath(QStringLiteral("a.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("ZIZIDOZIVEZ_RC_PATHS", ("images=" + resources.path()).toLocal8Bit());

    const std::int32_t image = builtInType("QtQuick", "Image");
    const std::int32_t source = propertyOf(image, "source");
    const std::int32_t alignment = textProperty("horizontalAlignment");
    const Ids::EnumeratorId alignRight = enumeratorOf("QtQuick", "Text.HAlignment", "AlignRight");
    ASSERT_TRUE(alignRight.isValid());
    SceneBuilder builder;
    builder.add(1, text).add(2, image).add(3, image);
    builder.set(1, textProperty("text"), std::string("a\\nb\\tc"));
    builder.set(1, alignment, alignRight);
    builder.set(2, source, QUrl(QStringLiteral("qrc:images/a.png")));
    builder.set(3, source, QUrl(QStringLiteral("qrc:images/missing.png")));
    server.createScene(builder.scene);

    EXPECT_EQ(object(1)->property("text").toString(), QStringLiteral("a\nb\tc"));
    EXPECT_EQ(object(1)->property("horizontalAlignment").toInt(), int(Qt::AlignRight));
    EXPECT_EQ(instance(1)->property(alignment), QVariant::fromValue(alignRight));
    EXPECT_EQ(object(2)->property("source").toUrl(), QUrl::fromLocalFile(resources.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(object(3)->property("source").toUrl(), QUrl(QStringLiteral("qrc:images/missing.png")));

    // A shown local file is watched until the property shows another.
    const QString shown = resources.filePath(QStringLiteral("a.png"));
    EXPECT_TRUE(server.isWatchingFile(shown));
    server.changeValues({{entry(2, source, QUrl(QStringLiteral("qrc:images/missing.png")))}});
    EXPECT_FALSE(server.isWatchingFile(shown));
}

// What a hand-edited project file can hold: text for a number, numbers that
// are no numbers or too large to draw. Each is left unset; the rest of the
// scene arrives.
TEST_F(InstanceProperties, ValuesNoItemCanTakeAreLeftUnsetAndTheRestArrives)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes", "Shape");
    ASSERT_GT(shape, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    SceneBuilder builder;
    builder.add(1, shape).add(2, shape).add(3, rectangle).add(4, rectangle);
    builder.set(1, width, std::string("zzz")).set(1, height, 30.0);
    builder.set(2, width, nan).set(2, height, 30.0);
    builder.set(3, width, infinity).set(3, x, 5.0);
    builder.set(4, width, 40.0);
    server.createScene(builder.scene);

    for (const int id : {1, 2, 3})
        EXPECT_TRUE(std::isfinite(quickItem(id)->width())) << id;
    EXPECT_EQ(quickItem(1)->height(), 30.0);
    EXPECT_EQ(quickItem(3)->x(), 5.0);
    EXPECT_EQ(quickItem(4)->width(), 40.0);

    // The same through a later change, then a usable value still lands.
    server.changeValues({{entry(2, width, std::string("zzz")), entry(4, width, nan)}});
    server.changeValues({{entry(1, width, 25.0)}});
    EXPECT_EQ(quickItem(4)->width(), 40.0);
    EXPECT_EQ(quickItem(1)->width(), 25.0);

    // Past 2^24 the scene graph's floats hold no whole pixels; the bound
    // itself still lands.
    for (const QmlPuppetCommunication::PropertyValue &huge :
         std::vector<QmlPuppetCommunication::PropertyValue>{1e18, -1e308, std::string("1e18"), std::int64_t(1) << 40})
        server.changeValues({{entry(4, width, huge)}});
    EXPECT_EQ(quickItem(4)->width(), 40.0);
    server.changeValues({{entry(4, width, 16777216.0), entry(4, x, -16777216.0)}});
    EXPECT_EQ(quickItem(4)->width(), 16777216.0);
    EXPECT_EQ(quickItem(4)->x(), -16777216.0);
}

TEST_F(InstanceProperties, ResetsPutTheDocumentsStateBack)
{
    struct Case
    {
        const char *name;
        std::function<void(InstanceProperties &)> run;
    };
    const std::vector<Case> cases{
        {"resetting the point size resets the pixel size too",
         [](InstanceProperties &t) {
             t.instance(2)->setPropertyVariant("font.pixelSize", 30);
             ASSERT_EQ(t.object(2)->property("font").value<QFont>().pixelSize(), 30);
             t.server.removeProperties({{makePropertyKey(2, t.textProperty("font.pointSize"))}});
             EXPECT_NE(t.object(2)->property("font").value<QFont>().pixelSize(), 30);
         }},
        {"Layout.fillWidth resets to false",
         [](InstanceProperties &t) {
             t.instance(1)->setPropertyVariant("Layout.fillWidth", true);
             ASSERT_TRUE(QQmlProperty::read(t.object(1), QStringLiteral("Layout.fillWidth"), t.server.sceneContext())
                             .toBool());
             t.instance(1)->resetProperty("Layout.fillWidth");
             EXPECT_FALSE(QQmlProperty::read(t.object(1), QStringLiteral("Layout.fillWidth"), t.server.sceneContext())
                              .toBool());
         }},
        {"anchors.fill reset restores the position last written and lets go of the parent",
         [](InstanceProperties &t) {
             t.server.changeValues({{entry(3, t.x, 7.0), entry(3, t.y, 9.0), entry(3, t.width, 20.0),
                                     entry(3, t.height, 10.0)}});
             t.instance(3)->setPropertyBinding("anchors.fill", QStringLiteral("parent"));
             ASSERT_EQ(t.quickItem(3)->position(), QPointF(0, 0));
             ASSERT_EQ(t.quickItem(3)->width(), 100.0);
             t.instance(3)->resetProperty("anchors.fill");
             EXPECT_EQ(t.quickItem(3)->position(), QPointF(7, 9));
             EXPECT_FALSE(t.instance(3)->hasAnchor("anchors.fill"));
             t.quickItem(1)->setWidth(300);
             EXPECT_NE(t.quickItem(3)->width(), 300.0);
         }},
        {"a binding to another node's id",
         [](InstanceProperties &t) {
             t.instance(3)->setId(QStringLiteral("other"));
             t.instance(1)->setPropertyBinding("width", QStringLiteral("other.width + 1"));
             t.quickItem(3)->setWidth(41);
             EXPECT_EQ(t.quickItem(1)->width(), 42.0);
             t.instance(1)->setPropertyBinding("width", QStringLiteral("{ ignored }"));
             EXPECT_EQ(t.quickItem(1)->width(), 42.0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.synchronize({});
        SceneBuilder builder;
        builder.add(1, item).add(2, text).add(3, item, 1);
        builder.set(1, width, 100.0).set(1, height, 100.0);
        server.createScene(builder.scene);
        c.run(*this);
    }
}

TEST_F(InstanceProperties, SiblingOrderAndLeavingARow)
{
    const std::int32_t data = propertyOf(item, "data");
    SceneBuilder builder;
    builder.add(1, item).add(2, item, 1).add(3, item, 1).add(4, item, 1).add(5, row).add(6, item, 5);
    builder.set(6, x, 12.0).set(6, y, 13.0).set(6, width, 5.0).set(6, height, 5.0);
    server.createScene(builder.scene);

    // C before A gives C, A, B.
    server.reparentInstances({{{4, makePropertyKey(1, data), makePropertyKey(1, data), 2}}});
    const QList<QQuickItem *> children = quickItem(1)->childItems();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children.at(0), quickItem(4));
    EXPECT_EQ(children.at(1), quickItem(2));
    EXPECT_EQ(children.at(2), quickItem(3));

    // Taking one child out leaves the others in their order.
    server.removeInstances({{2}});
    EXPECT_EQ(quickItem(1)->childItems(), (QList<QQuickItem *>{quickItem(4), quickItem(3)}));

    // Inside the Row the item is resizable but not movable.
    EXPECT_TRUE(instance(6)->isInLayoutable());
    EXPECT_TRUE(instance(6)->isResizable());
    EXPECT_FALSE(instance(6)->isMovable());

    // Out of the Row it stands where it was put.
    server.reparentInstances({{{6, makePropertyKey(5, 0), makePropertyKey(1, 0), 0}}});
    EXPECT_FALSE(instance(6)->isInLayoutable());
    EXPECT_TRUE(instance(6)->isMovable());
    EXPECT_EQ(quickItem(6)->position(), QPointF(12, 13));
}

TEST_F(InstanceProperties, GeometryLeavesChildInstancesAndRunawayChildrenOut)
{
    SceneBuilder builder;
    builder.add(1, item).add(2, item, 1);
    builder.set(1, width, 100.0).set(1, height, 50.0);
    builder.set(2, x, 150.0).set(2, width, 100.0).set(2, height, 100.0);
    server.createScene(builder.scene);
    EXPECT_EQ(instance(1)->boundingRect(), QRectF(0, 0, 100, 50));

    // A plain child widens it, one 20000 wide does not.
    auto *plain = new QQuickItem(quickItem(1));
    plain->setPosition({10, 10});
    plain->setSize({150, 50});
    auto *runaway = new QQuickItem(quickItem(1));
    runaway->setSize({20000, 10});
    EXPECT_EQ(instance(1)->boundingRect(), QRectF(0, 0, 160, 60));

    // Width never set, height set: the implicit width, the set height.
    quickItem(2)->setImplicitWidth(33);
    instance(2)->resetProperty("width");
    EXPECT_EQ(instance(2)->size(), QSizeF(33, 100));

    const auto information = NodeInstanceServer::informationFor(*instance(1));
    EXPECT_EQ(information.size, QSizeF(100, 50));
    EXPECT_TRUE(information.isMovable);
}

TEST(Capture, ScaleAndEffectRectangles)
{
    constexpr int largestSide = 16384;
    EXPECT_EQ(QuickNodeInstanceServer::capturePixelSize(QRectF(0, 0, 100, 50), largestSide), QSize(200, 100));
    EXPECT_EQ(QuickNodeInstanceServer::capturePixelSize(QRectF(0, 0, 10000, 10000), largestSide), QSize(8175, 8175));
    EXPECT_DOUBLE_EQ(QuickNodeInstanceServer::captureScale(QRectF(), largestSide), 2.0);
    // A long side is drawn within the largest texture side.
    EXPECT_EQ(QuickNodeInstanceServer::capturePixelSize(QRectF(0, 0, 20000, 10), largestSide), QSize(16384, 8));
    EXPECT_EQ(QuickNodeInstanceServer::capturePixelSize(QRectF(0, 0, 4, 65536), largestSide), QSize(1, 16384));
    EXPECT_EQ(QuickNodeInstanceServer::capturePixelSize(QRectF(0, 0, 8192, 10), largestSide), QSize(16384, 20));

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { width: 10; height: 10; property bool __effect: true;"
                      " property rect effectBoundingBox: Qt.rect(0, 0, 100, 100) }",
                      QUrl());
    std::unique_ptr<QObject> effect(component.create());
    ASSERT_NE(effect, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(QuickNodeInstanceServer::effectBoundingRect(qobject_cast<QQuickItem *>(effect.get())),
              QRectF(-40, -40, 180, 180));
}

// An anchor line bound to another layer's line ends in no value for the
// render process, which resets the line: the layer keeps the place and the
// size last written to it, and one without a size of its own an untouched
// item's. Reset, the written size became the untouched one, so an anchored
// layer grew to the type's own size on the canvas until the project opened
// again.
TEST_F(CommandHandling, AResetAnchorLineLeavesThePlaceAndTheSizeWritten)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    SceneBuilder builder;
    builder.add(1, item).set(1, width, 200.0).set(1, height, 100.0);
    builder.add(2, shape, 1).set(2, x, 10.0).set(2, y, 5.0).set(2, width, 30.0).set(2, height, 40.0);
    builder.add(3, shape, 1);
    server.createScene(builder.scene);
    server.processPendingChanges();
    const QSizeF untouched = quickItem(3)->size();
    ASSERT_NE(untouched, QSizeF(30, 40));
    for (const char *line : {"anchors.left", "anchors.top", "anchors.fill", "anchors.centerIn"}) {
        server.removeProperties(
            {{makePropertyKey(2, propertyOf(item, line)), makePropertyKey(3, propertyOf(item, line))}});
        EXPECT_EQ(quickItem(2)->position(), QPointF(10, 5)) << line;
        EXPECT_EQ(quickItem(2)->size(), QSizeF(30, 40)) << line;
        EXPECT_EQ(quickItem(3)->size(), untouched) << line;
    }
    // A size removed is the untouched one again, anchors reset or not.
    server.removeProperties({{makePropertyKey(2, width)}});
    server.removeProperties({{makePropertyKey(2, propertyOf(item, "anchors.left"))}});
    EXPECT_EQ(quickItem(2)->width(), untouched.width());
    EXPECT_EQ(quickItem(2)->height(), 40);
}
