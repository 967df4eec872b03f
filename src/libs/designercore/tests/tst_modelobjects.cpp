#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <designercore/model/valueranges.h>
#include <systemstorage/builtinids.h>

#include <QJSValue>
#include <QVariant>

#include <stdexcept>

using namespace ProjectModelTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr TypeId componentType = BuiltinIds::Type::Component;
constexpr TypeId gradientType = BuiltinIds::Type::Gradient;
constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;
constexpr PropertyDeclarationId layerEffect = BuiltinIds::Property::Item::layer_effect;
constexpr PropertyDeclarationId layerSamples = BuiltinIds::Property::Item::layer_samples;
constexpr PropertyDeclarationId rotation = BuiltinIds::Property::Item::rotation;
constexpr PropertyDeclarationId transformOrigin = BuiltinIds::Property::Item::transformOrigin;
constexpr PropertyDeclarationId xDeclaration = BuiltinIds::Property::Item::x;
constexpr PropertyDeclarationId yDeclaration = BuiltinIds::Property::Item::y;
constexpr PropertyDeclarationId gradient = BuiltinIds::Property::Rectangle::gradient;

ObjectCreationRequest objectRequest(TypeId type, Placement placement, std::uint32_t kind = 0)
{
    ObjectCreationRequest request;
    request.typeId = type;
    request.kind = kind;
    request.placement = placement;
    return request;
}

ObjectDescription description(TypeId type)
{
    ObjectDescription description;
    description.typeId = type;
    return description;
}

class ModelObjects : public ModelTest
{
protected:
    ModelObjects()
    {
        page = createPage("Home");
        log.clear();
        transaction.emplace(model, "Edit");
        log.clear();
    }

    ~ModelObjects() override
    {
        // A test that leaves by a failed assertion must not throw from here.
        try {
            transaction.reset();
        } catch (...) {
        }
    }

    ObjectId create(TypeId type, NodeId parent, std::uint32_t kind = 0)
    {
        return model.createObjects(objectRequest(type, Placement::under(parent), kind));
    }

    PropertyValue value(ObjectId object, PropertyDeclarationId declaration)
    {
        return storage().fetchPropertyValue(PropertyId(object, declaration));
    }

    PageId page;
    std::optional<ProjectModelTransaction> transaction;
};

TEST_F(ModelObjects, CreationsTellTheObserversBeforeTheRenderingSide)
{
    const ObjectId rectangle = create(rectangleType, page);

    EXPECT_THAT(log,
                ElementsAre(std::format("nodesCreated [{}]", NodeId{rectangle}),
                            std::format("notifier.objectsCreated [{}] 0 values", rectangle)));
    EXPECT_EQ(model.createObjects(objectRequest(TypeId{}, Placement::under(page))), ObjectId{});
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ModelObjects, AnObjectCreatedIntoAPropertyReplacesTheOneItHeld)
{
    const ObjectId rectangle = create(rectangleType, page);
    const PropertyId property(rectangle, gradient);
    const ObjectId first = model.createObjectInProperty(property, description(gradientType));
    log.clear();

    const ObjectId second = model.createObjectInProperty(property, description(gradientType));

    const std::string removal = std::format("roots [] others [{}]", NodeId{first});
    EXPECT_THAT(log,
                ElementsAre("nodesAboutToBeRemoved " + removal,
                            "nodesRemoved " + removal,
                            "notifier.nodesRemoved " + removal,
                            std::format("propertyChanged {} {}", property, second),
                            std::format("notifier.objectsCreated [{}] 0 values", second)));
    EXPECT_FALSE(storage().fetchNode(first).id.isValid());

    // Of two pasted into the same property only the one that stays is told.
    log.clear();
    const ObjectCreationRequest pasted[] = {objectRequest(gradientType, Placement::inProperty(property)),
                                            objectRequest(gradientType, Placement::inProperty(property))};
    const ObjectIds copies = model.createObjectsFromClipboard(pasted);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_FALSE(copies[0].isValid());
    const std::string replacedSecond = std::format("roots [] others [{}]", NodeId{second});
    EXPECT_THAT(log,
                ElementsAre("nodesAboutToBeRemoved " + replacedSecond,
                            "nodesRemoved " + replacedSecond,
                            "notifier.nodesRemoved " + replacedSecond,
                            std::format("propertyChanged {} {}", property, copies[1]),
                            std::format("notifier.objectsCreated [{}] 0 values", copies[1])));

    // A property without a declaration holds nothing.
    log.clear();
    EXPECT_EQ(model.createObjectInProperty(PropertyId(rectangle, PropertyDeclarationId{}), description(gradientType)),
              ObjectId{});
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(ModelObjects, ObjectsMadeInsideAComponentAreReportedAsAChangedComponent)
{
    ObjectCreationRequest button = objectRequest(itemType, Placement::under(page));
    button.componentName = "Button";
    const ComponentId component = model.createComponent(button);
    const ObjectId label = create(rectangleType, component, 1);
    log.clear();
    const ObjectCreationRequest pasted[] = {objectRequest(rectangleType, Placement::under(page)),
                                            objectRequest(rectangleType, Placement::under(component)),
                                            objectRequest(rectangleType, Placement::under(label))};

    const ObjectIds copies = model.createObjectsFromClipboard(pasted);

    ASSERT_EQ(copies.size(), 3u);
    EXPECT_THAT(log,
                ElementsAre(std::format("nodesCreated [{}]", NodeId{copies[0]}),
                            std::format("componentsChanged [{}]", component),
                            std::format("notifier.objectsCreated [{}, {}, {}] 0 values", copies[0], copies[1], copies[2])));
    EXPECT_EQ(storage().nodeKind(component), NodeKind::Component);
}

TEST_F(ModelObjects, ANewComponentIsReportedAsAChangedComponent)
{
    const ComponentId component = model.createComponent(objectRequest(itemType, Placement::under(page)));

    EXPECT_THAT(log,
                ElementsAre(std::format("componentsChanged [{}]", component),
                            std::format("notifier.objectsCreated [{}] 0 values", ObjectId{component})));
    EXPECT_EQ(model.createComponent(objectRequest(TypeId{}, Placement::under(page))), ComponentId{});
}

TEST_F(ModelObjects, PropertyWritesNotifyOncePerChange)
{
    const ObjectId item = create(itemType, page);
    const PropertyId x(item, xDeclaration);
    log.clear();

    model.setProperty(x, 12.5);
    model.setProperty(x, 12.5);
    model.resetProperty(x);
    model.resetProperty(x);
    model.resetProperty(PropertyId(item, PropertyDeclarationId{}));

    EXPECT_THAT(log,
                ElementsAre(std::format("propertyChanged {} 12.5", x),
                            std::format("notifier.propertyChanged {} 12.5", x),
                            std::format("propertyRemoved {}", x),
                            std::format("notifier.propertyRemoved {}", x)));
}

TEST_F(ModelObjects, AnInvalidPropertyIsRefusedByName)
{
    const ObjectId item = create(itemType, page);

    try {
        model.setProperty(PropertyId(NodeId{}, xDeclaration), 1.0);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "setProperty called with invalid PropertyId");
    }
    EXPECT_THROW(model.setProperty(PropertyId(item, PropertyDeclarationId{}), 1.0), std::invalid_argument);
}

TEST_F(ModelObjects, ValuesFromQmlTakeTheTypeOfTheirProperty)
{
    const ObjectId item = create(itemType, page);
    log.clear();

    model.writeProperty(PropertyId(item, layerSamples), QVariant(4.0));
    model.writeProperty(PropertyId(item, xDeclaration), QJSValue(3));

    EXPECT_EQ(value(item, layerSamples), PropertyValue{4LL});
    EXPECT_EQ(value(item, xDeclaration), PropertyValue{3.0});
    EXPECT_THROW(model.writeProperty(PropertyId(item, xDeclaration), QVariant(QUrl("file:///a.png"))),
                 std::invalid_argument);
}

TEST_F(ModelObjects, AValueWrittenFromANotificationIsRefusedBeforeItIsConverted)
{
    const ObjectId item = create(itemType, page);
    std::string refusal;
    observer.hook = [&](std::string_view notification) {
        if (notification != "propertyChanged")
            return;
        try {
            model.writeProperty(PropertyId(item, yDeclaration), QVariant(QUrl("file:///a.png")));
        } catch (const std::exception &error) {
            refusal = error.what();
        }
    };

    model.setProperty(PropertyId(item, xDeclaration), 1.0);

    EXPECT_EQ(refusal, "observers must not write back into the project model");
}

// A property held an object; the value that was to replace it is refused
// after the observers heard the object would go.
TEST_F(ModelObjects, ARefusedValueLeavesTheHeldObjectAnnounced)
{
    const ObjectId item = create(itemType, page);
    const PropertyId effect(item, layerEffect);
    const ObjectId held = model.createObjectInProperty(effect, description(componentType));
    log.clear();

    EXPECT_THROW(model.setProperty(effect, 2.5), PropertyValueTypeMismatch);

    const std::string removal = std::format("roots [] others [{}]", NodeId{held});
    EXPECT_THAT(log,
                ElementsAre("nodesAboutToBeRemoved " + removal, std::format("nodesCreated [{}]", NodeId{held})));
    EXPECT_TRUE(storage().fetchNode(held).id.isValid());
}

// A value past what the inspector's field takes is kept at the field's edge
// whichever way it enters: a write, a create, a create's child, a paste
// from the clipboard (which another program may have filled).
TEST_F(ModelObjects, EveryWayInKeepsAValueWithinItsPropertysRange)
{
    namespace Item = BuiltinIds::Property::Item;
    constexpr PropertyDeclarationId width = Item::width;
    const PropertyDeclarationId opacity{
        static_cast<int>(builtinDeclarations("QtQuick", "Item", {"opacity"}).front())};
    const struct
    {
        PropertyDeclarationId declaration;
        PropertyValue given;
        PropertyValue kept;
    } cases[] = {
        {xDeclaration, 100000.0, 65535.0},
        {yDeclaration, -100000.0, -65535.0},
        {width, -5.0, 0.0},
        {width, 70000.0, 65535.0},
        {opacity, 65535.0, 1.0},
        {opacity, 0.5, 0.5},
        {rotation, 45.0, 45.0},
    };
    const auto written = [&](const char *way, auto write) {
        for (const auto &entry : cases) {
            const ObjectId object = write(entry.declaration, entry.given);
            EXPECT_EQ(value(object, entry.declaration), entry.kept) << way << " " << entry.declaration.internalId();
        }
    };
    written("write", [&](PropertyDeclarationId declaration, const PropertyValue &given) {
        const ObjectId object = create(rectangleType, page);
        model.setProperty(PropertyId(object, declaration), given);
        return object;
    });
    written("create", [&](PropertyDeclarationId declaration, const PropertyValue &given) {
        ObjectCreationRequest request = objectRequest(rectangleType, Placement::under(page));
        request.properties = {{declaration, given, {}}};
        return model.createObjects(request);
    });
    written("child", [&](PropertyDeclarationId declaration, const PropertyValue &given) {
        ObjectCreationRequest request = objectRequest(itemType, Placement::under(page), 1);
        ChildCreationRequest child;
        child.typeId = rectangleType;
        child.properties = {{declaration, given, {}}};
        request.children = {child};
        const ObjectId frame = model.createObjects(request);
        return ObjectId{storage().childNodes(frame).front().internalId()};
    });
    written("paste", [&](PropertyDeclarationId declaration, const PropertyValue &given) {
        ObjectCreationRequest request = objectRequest(rectangleType, Placement::under(page));
        request.properties = {{declaration, given, {}}};
        return model.createObjectsFromClipboard(std::span(&request, 1)).front();
    });
}

TEST_F(ModelObjects, CopiesThatBindToEachOtherStillDoAfterPaste)
{
    const ObjectId frame = create(itemType, page, 1);
    const ObjectId first = create(rectangleType, frame);
    const ObjectId second = create(rectangleType, frame);
    const ObjectId outside = create(rectangleType, page);
    model.setProperty(PropertyId(second, xDeclaration), PropertyId(first, xDeclaration));
    model.setProperty(PropertyId(first, yDeclaration), PropertyId(outside, yDeclaration));
    model.setProperty(PropertyId(first, rotation), 45.0);
    const ObjectId effect = model.createObjectInProperty(PropertyId(first, layerEffect), description(componentType));

    const NodeId copied[] = {first, frame, NodeId{}, frame};
    std::vector<ObjectCreationRequest> requests = model.instantiateNodes(copied);
    ASSERT_EQ(requests.size(), 1u);
    requests.front().placement = Placement::under(page);
    const ObjectIds pasted = model.createObjectsFromClipboard(requests);

    ASSERT_EQ(pasted.size(), 1u);
    const ObjectId frameCopy = pasted.front();
    EXPECT_EQ(storage().nodeKind(frameCopy), NodeKind::Frame);
    const NodeIds children = storage().childNodes(frameCopy);
    ASSERT_EQ(children.size(), 2u);
    const ObjectId firstCopy{children[0].internalId()};
    const ObjectId secondCopy{children[1].internalId()};
    EXPECT_EQ(value(secondCopy, xDeclaration), PropertyValue{PropertyId(firstCopy, xDeclaration)});
    EXPECT_EQ(value(firstCopy, yDeclaration), PropertyValue{PropertyId(outside, yDeclaration)});
    EXPECT_EQ(value(firstCopy, rotation), PropertyValue{45.0});
    // The object the property held is copied into the copy's property.
    const PropertyId effects[] = {PropertyId(firstCopy, layerEffect)};
    const NodeIds heldCopies = storage().propertyObjectSubtrees(effects);
    ASSERT_EQ(heldCopies.size(), 1u);
    EXPECT_NE(heldCopies.front(), NodeId{effect});
    EXPECT_EQ(storage().objectType(ObjectId{heldCopies.front().internalId()}), componentType);
}

// parentNode gives nothing for a property object, so the walk up must go
// through the object that holds it.
TEST_F(ModelObjects, ANodeCopiedWithAnOuterNodeIsCopiedOnceAsPartOfIt)
{
    const ObjectId frame = create(itemType, page, 1);
    const ObjectId rectangle = create(rectangleType, frame);
    const ObjectId fill = model.createObjectInProperty(PropertyId(rectangle, gradient), description(gradientType));
    const PropertyDeclarationId stops = storage().propertyDeclarationId(gradientType, "stops");
    const ObjectId stop = model.createObjectInProperty(PropertyId(fill, stops), description(BuiltinIds::Type::GradientStop));

    struct Case
    {
        std::vector<NodeId> copied;
        NodeId root;
    };
    const Case cases[] = {
        {{fill, rectangle}, rectangle},
        {{stop, frame}, frame},
        {{stop, fill}, fill},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::format("root {}", c.root));
        std::vector<ObjectCreationRequest> requests = model.instantiateNodes(c.copied);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().localObjectId, LocalObjectId{c.root.internalId()});
        requests.front().placement = Placement::under(page);

        const ObjectIds pasted = model.createObjectsFromClipboard(requests);

        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(storage().objectType(pasted.front()), storage().objectType(ObjectId{c.root.internalId()}));
    }
}

TEST_F(ModelObjects, OnlyObjectsCanBeCopied)
{
    const NodeId pages[] = {page};

    try {
        model.instantiateNodes(pages);
        FAIL() << "no exception";
    } catch (const InvalidParentKind &error) {
        EXPECT_STREQ(error.what(), "a node of kind 5 cannot be created as an object");
    }
}

TEST_F(ModelObjects, AMoveKeepingPlacementHandsTheCapturedPlacementToTheRePlacement)
{
    const ObjectId frame = create(itemType, page, 1);
    const ObjectId moved = create(rectangleType, frame);
    const ObjectId elsewhere = create(rectangleType, page);
    model.setProperty(PropertyId(moved, rotation), 30.0);
    model.setProperty(PropertyId(moved, transformOrigin), EnumeratorId(BuiltinIds::Type::Item_TransformOrigin, BuiltinIds::Enumerator::TopRight));
    QmlPuppetCommunication::Information frameInformation;
    frameInformation.transformToParentInstance = QTransform::fromTranslate(100, 50);
    QmlPuppetCommunication::Information movedInformation;
    movedInformation.size = QSizeF(40, 30);
    {
        ProjectCacheTransaction cacheTransaction{resources->cacheStorage()};
        resources->cacheStorage().storeInstanceInfo(frame, frameInformation);
        resources->cacheStorage().storeInstanceInfo(moved, movedInformation);
    }
    const NodeId nodes[] = {moved, elsewhere};
    std::vector<NodePlacementRecord> captured;
    log.clear();

    model.moveNodesKeepingPlacement(
        nodes,
        frame,
        [&] { model.moveNodesUnder(nodes, page); },
        [&](std::span<const NodePlacementRecord> records) {
            captured.assign(records.begin(), records.end());
            const PropertyWrite writes[] = {{PropertyId(moved, xDeclaration), 100.0}};
            model.setProperties(writes);
        });

    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].node, NodeId{moved});
    EXPECT_EQ(captured[0].geometry.size, QSizeF(40, 30));
    EXPECT_EQ(captured[0].transformToPage, QTransform::fromTranslate(100, 50));
    EXPECT_EQ(captured[0].rotation, 30.0);
    EXPECT_EQ(captured[0].scale, 1.0);
    EXPECT_EQ(captured[0].transformOrigin, 2);
    EXPECT_EQ(log.front().substr(0, 10), "nodesMoved");
    EXPECT_EQ(log.back(), std::format("notifier.propertyChanged {} 100", PropertyId(moved, xDeclaration)));
}

} // namespace
