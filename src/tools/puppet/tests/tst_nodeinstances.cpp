/*
 * Builds QML objects inside one offscreen server and checks the instances that wrap them: which
 * class is chosen, how writes, resets and id changes reach the object, and what the server records
 * or forgets. Each test gets a fresh fixture, whose constructor prepares the scene context before
 * objects are created in it. instanceFor() wraps an object and registers it under a number chosen
 * by the test, which is how later server lookups and change records name it. Tests that look only
 * at an instance's class or traits call ObjectNodeInstance::create directly and skip the
 * registration.
 */
#include "puppettesthelpers.h"

#include <instances/families/animationnodeinstances.h>
#include <instances/families/componentnodeinstance.h>
#include <instances/families/itemnodeinstance.h>
#include <instances/families/layoutnodeinstances.h>
#include <instances/nodeinstanceserver.h>
#include <instances/objectcreation.h>
#include <instances/base/objectnodeinstance.h>
#include <instances/families/statenodeinstances.h>
#include <systemstorage/puppetsystemstorage.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <private/qquickitem_p.h>

#include <typeinfo>

using ZizIdozivez::NodeInstanceServer;
using namespace ZizIdozivez::Internal;

namespace {

// Discards what the server reports; the tests read the outcome from the server, the instances and
// the objects themselves.
struct SilentClient final : QmlPuppetCommunication::NodeInstanceClientInterface
{
    void informationChanged(const QmlPuppetCommunication::InformationChanged &) override {}
    void valuesChanged(const QmlPuppetCommunication::ValuesChanged &) override {}
    void imageRendered(std::int32_t, const QImage &) override {}
    void imageBatchStarted() override {}
    void imageBatchFinished() override {}
    void imageBatchCancelled() override {}
    void puppetAlive() override {}
};

// Finds the module first and then the type by name within it, narrowed to the 32-bit number that
// setTypeId() and findProperty() are given here.
std::int32_t builtInType(const char *module, const char *name)
{
    return std::int32_t(SystemStorage::typeId(SystemStorage::moduleId(module), name));
}

class NodeInstances : public ::testing::Test
{
protected:
    NodeInstances()
    {
        server.prepareOffscreenView({});
        server.prepareSceneContext({});
    }

    // Puts the imports in front, so a test passes only the object itself. The caller owns the
    // result. A failed creation is recorded with the component's own error text but does not stop
    // the test, and null is returned, so a caller that goes on to use the object has to check it.
    QObject *make(const QByteArray &qml)
    {
        QQmlComponent component(server.qmlEngine());
        component.setData("import QtQuick\nimport QtQuick.Layouts\n" + qml, QUrl());
        QObject *object = component.create(server.sceneContext());
        EXPECT_NE(object, nullptr) << component.errorString().toStdString();
        return object;
    }

    // The host, id and type are set before initialize(), and registration comes last, so the
    // server is handed an instance that already knows all three.
    ObjectNodeInstance::Pointer instanceFor(QObject *object, std::int32_t instanceId, std::int32_t typeId)
    {
        auto instance = ObjectNodeInstance::create(object);
        instance->setHost(&server);
        instance->setInstanceId(instanceId);
        instance->setTypeId(typeId);
        instance->initialize(instance);
        server.registerInstance(instance);
        return instance;
    }

    // Declared before the server, which is given its address: members are destroyed in reverse
    // order, so the client outlives the server.
    SilentClient client;
    NodeInstanceServer server{&client};
};

} // namespace

TEST_F(NodeInstances, TheClassFollowsTheKindOfObject)
{
    struct Case
    {
        QByteArray qml;
        // std::type_info cannot be copied, so a case holds a reference; what typeid names lives
        // until the program ends.
        const std::type_info &type;
    };
    // Row and GridLayout are Qt Quick items as well, yet each must get its own class before the
    // general item class is considered. QtObject fits none of the special kinds and gets the base
    // class.
    const Case cases[] = {
        {"Row {}", typeid(PositionerItemNodeInstance)},
        {"GridLayout {}", typeid(LayoutItemNodeInstance)},
        {"Rectangle {}", typeid(ItemNodeInstance)},
        {"Component { Item {} }", typeid(ComponentObjectNodeInstance)},
        {"AnchorChanges {}", typeid(AnchorChangesObjectNodeInstance)},
        {"State {}", typeid(StateObjectNodeInstance)},
        {"Behavior {}", typeid(BehaviorObjectNodeInstance)},
        {"QtObject {}", typeid(ObjectNodeInstance)},
    };
    for (const Case &c : cases) {
        QObject *object = make(c.qml);
        ASSERT_NE(object, nullptr);
        const auto instance = ObjectNodeInstance::create(object);
        // Dereferencing gives the class the instance really has, and the match is exact: a
        // subclass of the expected class fails too.
        EXPECT_EQ(typeid(*instance), c.type) << c.qml.toStdString();
    }
}

TEST_F(NodeInstances, PositionersAndLayoutsAreLayoutableItems)
{
    const auto row = ObjectNodeInstance::create(make("Row {}"));
    const auto layout = ObjectNodeInstance::create(make("GridLayout {}"));
    const auto item = ObjectNodeInstance::create(make("Item {}"));
    EXPECT_TRUE(row->isPositioner() && row->isLayoutable() && row->isQuickItem() && row->isResizable());
    EXPECT_TRUE(!layout->isPositioner() && layout->isLayoutable() && layout->isQuickItem());
    EXPECT_TRUE(!item->isLayoutable() && item->isQuickItem() && item->hasQuickItem());
    // These are the transition properties of a Qt Quick positioner. Comparing lists fixes their
    // order as well as their names.
    EXPECT_EQ(row->ignoredProperties(), (QList<QByteArray>{"move", "add", "populate"}));
}

// The write, the binding and the reset go through the instance, while the target is read from the
// object directly, so the comparison does not depend on how the instance itself reads properties.
TEST_F(NodeInstances, AnAnchorChangesInstanceIgnoresWritesAndReadsNothing)
{
    QObject *object = make("AnchorChanges {}");
    const auto instance = instanceFor(object, 3, builtInType("QtQuick", "AnchorChanges"));
    const QObject *targetBefore = object->property("target").value<QObject *>();

    instance->setPropertyVariant("target", QVariant::fromValue<QObject *>(object));
    instance->setPropertyBinding("target", QStringLiteral("null"));
    instance->resetProperty("target");

    EXPECT_EQ(object->property("target").value<QObject *>(), targetBefore);
    // A positive id proves that the type knows this property, so the invalid value read below
    // comes from the instance and not from a failed lookup.
    const std::int32_t target = QmlPuppetCommunication::SystemStorage::findProperty(instance->typeId(), "target");
    ASSERT_GT(target, 0);
    EXPECT_FALSE(instance->property(target).isValid());
}

TEST_F(NodeInstances, SwitchingTheIdMovesTheNameInTheRootContext)
{
    QObject *object = make("Item {}");
    const auto instance = instanceFor(object, 1, builtInType("QtQuick", "Item"));
    QQmlContext *root = server.qmlEngine()->rootContext();

    instance->setId(QStringLiteral("first"));
    EXPECT_EQ(root->contextProperty(QStringLiteral("first")).value<QObject *>(), object);

    instance->setId(QStringLiteral("second"));
    // A name that was never set and a name set to null both read as a null object, so this accepts
    // either way of dropping the old id.
    EXPECT_EQ(root->contextProperty(QStringLiteral("first")).value<QObject *>(), nullptr);
    EXPECT_EQ(root->contextProperty(QStringLiteral("second")).value<QObject *>(), object);

    // An empty id withdraws the old name without publishing another.
    instance->setId({});
    EXPECT_EQ(root->contextProperty(QStringLiteral("second")).value<QObject *>(), nullptr);
    EXPECT_EQ(instance->id(), QString());
}

TEST_F(NodeInstances, TheSpyRegistersEveryFontNameOnTheFontSignalAndReportsChanges)
{
    const std::int32_t textType = builtInType("QtQuick", "Text");
    QObject *text = make("Text {}");
    const auto instance = instanceFor(text, 5, textType);

    QList<std::int32_t> fontNames;
    // The spy keeps ids, so each is turned back into its name to pick out the parts of the font.
    for (const std::int32_t id : instance->notifySpy().propertyIds()) {
        if (QmlPuppetCommunication::SystemStorage::nameById(id).starts_with("font."))
            fontNames << id;
    }
    const std::int32_t bold = QmlPuppetCommunication::SystemStorage::findProperty(textType, "font.bold");
    const std::int32_t family = QmlPuppetCommunication::SystemStorage::findProperty(textType, "font.family");
    EXPECT_TRUE(fontNames.contains(bold));
    EXPECT_TRUE(fontNames.contains(family));
    EXPECT_GE(fontNames.size(), 10);

    // QFont is a value: a copy is changed and written back whole. That raises the one signal for
    // the entire font, and the record must still hold font.bold, although nobody wrote that name.
    QFont font = text->property("font").value<QFont>();
    font.setBold(!font.bold());
    text->setProperty("font", font);
    // Taking the changes also empties the record; the check for an empty list further down relies
    // on it.
    const auto changes = server.takeChangedProperties();
    EXPECT_NE(std::find(changes.begin(), changes.end(), NodeInstanceServer::PropertyChange{5, bold}), changes.end());

    // Nothing is recorded while the scene is built.
    server.setBuildingScene(true);
    text->setProperty("text", QStringLiteral("hello"));
    EXPECT_TRUE(server.takeChangedProperties().empty());
    server.setBuildingScene(false);
    // The text has to differ from the one written during the build, because setting an equal text
    // raises no change signal.
    text->setProperty("text", QStringLiteral("world"));
    const std::int32_t textProperty = QmlPuppetCommunication::SystemStorage::findProperty(textType, "text");
    const auto afterBuilding = server.takeChangedProperties();
    EXPECT_NE(std::find(afterBuilding.begin(), afterBuilding.end(), NodeInstanceServer::PropertyChange{5, textProperty}),
              afterBuilding.end());
}

TEST_F(NodeInstances, ANewObjectRunsNoAnimationNorLoadsLaterAndGetsNoPaletteNorStatesItDidNotHave)
{
    QObject *object = ObjectNodeInstance::createCustomParserObject(
        "Item {\n"
        "    Rectangle { id: moved; NumberAnimation { target: moved; property: \"x\"; to: 100; duration: 100000;"
        " } }\n"
        "    Loader { asynchronous: true }\n"
        "}\n",
        "import QtQuick\n", server.sceneContext());
    ASSERT_NE(object, nullptr);
    // Takes ownership right after the null check, so a failed assertion below still frees the
    // whole tree.
    std::unique_ptr<QObject> owned(object);
    QObject *animation = nullptr;
    QObject *loader = nullptr;
    // The search covers every depth, which matters because the animation belongs to the inner
    // rectangle, not to the root.
    for (QObject *child : object->findChildren<QObject *>()) {
        if (child->inherits("QQuickAbstractAnimation"))
            animation = child;
        else if (child->inherits("QQuickLoader"))
            loader = child;
    }
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(loader, nullptr);
    // A running animation of 100000 ms could not have finished by the next line, so reading false
    // means that the start was refused.
    animation->setProperty("running", true);
    EXPECT_FALSE(animation->property("running").toBool());
    EXPECT_FALSE(loader->property("asynchronous").toBool());

    for (const char *type : {"Rectangle", "RectangleShape"}) {
        const char *module = qstrcmp(type, "Rectangle") == 0 ? "QtQuick" : "QtQuick.Shapes.DesignHelpers";
        std::unique_ptr<QObject> shape(ZizIdozivez::createObjectForType(builtInType(module, type), server.sceneContext()));
        ASSERT_TRUE(shape && shape->isQuickItemType()) << type;
        // Qt Quick creates the anchors and state group when their accessors are first called. The
        // raw private members are read instead, since asking through the accessors would create
        // what the test wants to find absent.
        QQuickItemPrivate *item = QQuickItemPrivate::get(static_cast<QQuickItem *>(shape.get()));
        EXPECT_FALSE(item->providesPalette()) << type;
        EXPECT_EQ(item->_stateGroup, nullptr) << type;
        // Nor does its instance make the groups only a write changes.
        const auto instance = instanceFor(shape.get(), 20, builtInType(module, type));
        EXPECT_EQ(item->_anchors, nullptr) << type;
        // The extra data is itself allocated on demand, so it must be known to exist before its
        // layer is looked at.
        EXPECT_FALSE(item->extra.isAllocated() && item->extra->layer) << type;
        instance->tearDown();
        shape.release();
    }
}

// The reset record is worked out once per class; each object still gets
// back what it held when its instance was made.
TEST_F(NodeInstances, AResetAfterAWritePutsBackWhatEachObjectOfAClassStartedWith)
{
    struct Start
    {
        double width;
        // Whether height still follows the component's binding to twice the width; when false, a
        // plain 5 has replaced it.
        bool heightBound;
        QColor color;
        double borderWidth;
    };
    // The last two rows are equal, so two objects with the same start must each be restored too.
    const Start starts[] = {
        {10, true, QColor(0x10, 0x20, 0x30), 3},
        {40, true, QColor(0x40, 0x50, 0x60), 6},
        {70, false, QColor(0x70, 0x80, 0x90), 9},
        {70, false, QColor(0x70, 0x80, 0x90), 9},
    };
    // One component makes all four objects, so they share a class, while the writes in the loop
    // give each its own values.
    QQmlComponent component(server.qmlEngine());
    component.setData("import QtQuick\nRectangle { height: width * 2; border.width: 1 }\n", QUrl());
    std::vector<std::unique_ptr<QObject>> objects;
    std::vector<ObjectNodeInstance::Pointer> instances;
    for (const Start &start : starts) {
        QObject *rectangle = component.create(server.sceneContext());
        ASSERT_NE(rectangle, nullptr) << component.errorString().toStdString();
        objects.emplace_back(rectangle);
        rectangle->setProperty("width", start.width);
        if (!start.heightBound)
            rectangle->setProperty("height", 5.0);
        rectangle->setProperty("color", start.color);
        rectangle->property("border").value<QObject *>()->setProperty("width", start.borderWidth);
        // Wrapped only after the writes, because what the object holds at this moment is what a
        // reset must bring back. The ids run from 30 to 33.
        instances.push_back(instanceFor(rectangle, int(instances.size()) + 30, builtInType("QtQuick", "Rectangle")));
    }

    // Four kinds of name: a plain property, one that may be bound, one channel of a colour and a
    // property of a grouped object.
    const QByteArray names[] = {"width", "height", "color.r", "border.width"};
    for (std::size_t index = 0; index < instances.size(); ++index) {
        SCOPED_TRACE(index);
        const Start &start = starts[index];
        QObject *rectangle = objects[index].get();
        QObject *border = rectangle->property("border").value<QObject *>();
        for (const QByteArray &name : names)
            instances[index]->setPropertyVariant(name, name == "color.r" ? QVariant(1.0) : QVariant(99.0));
        // Had a write not taken hold, the reset checks below would pass without proving anything.
        // The colour channel runs from 0 to 1, so 1.0 shows as 255.
        ASSERT_EQ(rectangle->property("width").toDouble(), 99.0);
        ASSERT_EQ(rectangle->property("height").toDouble(), 99.0);
        ASSERT_EQ(rectangle->property("color").value<QColor>().red(), 255);
        ASSERT_EQ(border->property("width").toDouble(), 99.0);

        for (const QByteArray &name : names)
            instances[index]->resetProperty(name);
        EXPECT_EQ(rectangle->property("width").toDouble(), start.width);
        // For the first object the width is back at 10 and its binding gives 20; the third gets
        // its plain 5 back.
        EXPECT_EQ(rectangle->property("height").toDouble(), start.heightBound ? start.width * 2 : 5.0);
        EXPECT_EQ(rectangle->property("color").value<QColor>(), start.color);
        EXPECT_EQ(border->property("width").toDouble(), start.borderWidth);
        // The binding is back, not its value.
        rectangle->setProperty("width", 12.0);
        // With the first object a restored value would stay at 20, while a live binding gives 12 *
        // 2 = 24.
        EXPECT_EQ(rectangle->property("height").toDouble(), start.heightBound ? 24.0 : 5.0);
    }
    for (const auto &instance : instances)
        instance->tearDown();
    // The owning pointers free the objects if an assertion ends the test early; after tearDown()
    // they give them up without deleting.
    for (auto &object : objects)
        object.release();
}

TEST_F(NodeInstances, ADeletedObjectLeavesTheServerTablesAtOnce)
{
    QObject *object = make("Item {}");
    const auto instance = instanceFor(object, 9, builtInType("QtQuick", "Item"));
    ASSERT_TRUE(server.hasInstanceForId(9));
    ASSERT_TRUE(server.hasInstanceForObject(object));

    // No event loop runs between this and the checks, so the tables have to be cleared during the
    // destruction itself. The test's own pointer keeps the instance alive to be asked afterwards.
    delete object;

    EXPECT_FALSE(server.hasInstanceForId(9));
    EXPECT_EQ(server.instanceForId(9), nullptr);
    EXPECT_FALSE(server.hasInstanceForObject(object));
    EXPECT_FALSE(instance->isValid());
}
