/*
 * Checks what the project model does with objects and their values: the notices a change sends,
 * the values and bindings it refuses, and what copying, pasting and moving leave in the storage.
 * The fixture makes a page, opens a transaction and empties the log, so a test's log begins with
 * its own changes. Tests write through the model, then read the storage or compare log lines, in
 * which the rendering side's notices start with "notifier." and the observers' do not. A test that
 * opens project transactions of its own, or writes to the database directly, first ends the
 * fixture's transaction.
 */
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
// These cover different kinds of values: layer_effect and gradient hold objects, layer_samples
// whole numbers, transformOrigin an enumerator, and rotation, x and y real numbers.
constexpr PropertyDeclarationId layerEffect = BuiltinIds::Property::Item::layer_effect;
constexpr PropertyDeclarationId layerSamples = BuiltinIds::Property::Item::layer_samples;
constexpr PropertyDeclarationId rotation = BuiltinIds::Property::Item::rotation;
constexpr PropertyDeclarationId transformOrigin = BuiltinIds::Property::Item::transformOrigin;
constexpr PropertyDeclarationId xDeclaration = BuiltinIds::Property::Item::x;
constexpr PropertyDeclarationId yDeclaration = BuiltinIds::Property::Item::y;
constexpr PropertyDeclarationId gradient = BuiltinIds::Property::Rectangle::gradient;

// kind is the number behind NodeKind. The items made with 1 are frames: a copy of one reads back
// as NodeKind::Frame in the paste test below.
ObjectCreationRequest objectRequest(TypeId type, Placement placement, std::uint32_t kind = 0)
{
    ObjectCreationRequest request;
    request.typeId = type;
    request.kind = kind;
    request.placement = placement;
    return request;
}

// A description carries no placement, because createObjectInProperty is told by its property where
// the object goes.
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
        // Cleared a second time, so that nothing logged while the transaction opens gets into a
        // test's expected list.
        log.clear();
    }

    ~ModelObjects() override
    {
        // A test that leaves by a failed assertion must not throw from here.
        try {
            // Ending the transaction can throw. Destructors are noexcept by default, so an
            // exception let out of here would end the whole test program and lose the results of
            // the other tests.
            transaction.reset();
        } catch (...) {
        }
    }

    ObjectId create(TypeId type, NodeId parent, std::uint32_t kind = 0)
    {
        return model.createObjects(objectRequest(type, Placement::under(parent), kind));
    }

    // Reads what is stored for the property itself. A bound property gives the PropertyId it is
    // bound to, not the value at the end of the chain.
    PropertyValue value(ObjectId object, PropertyDeclarationId declaration)
    {
        return storage().fetchPropertyValue(PropertyId(object, declaration));
    }

    PageId page;
    // Optional, so that the constructor can open it after the page is made and a test can end it
    // early with reset().
    std::optional<ProjectModelTransaction> transaction;
};

TEST_F(ModelObjects, CreationsTellTheObserversBeforeTheRenderingSide)
{
    const ObjectId rectangle = create(rectangleType, page);

    EXPECT_THAT(log,
                ElementsAre(std::format("nodesCreated [{}]", NodeId{rectangle}),
                            std::format("notifier.objectsCreated [{}] 0 values", rectangle)));
    // A request without a type creates nothing: it returns an invalid id and neither side hears of
    // it, so the log stays at two lines.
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
    // The held object leaves completely before the property change names its successor. It is
    // listed under others and not under roots, because it sits in a property and is not a layer.
    EXPECT_THAT(log,
                ElementsAre("nodesAboutToBeRemoved " + removal,
                            "nodesRemoved " + removal,
                            "notifier.nodesRemoved " + removal,
                            std::format("propertyChanged {} {}", property, second),
                            std::format("notifier.objectsCreated [{}] 0 values", second)));
    EXPECT_FALSE(storage().fetchNode(first).id.isValid());

    // Of two pasted into the same property only the one that stays is told.
    log.clear();
    // Both requests aim at the same property, so the second replaces the first within one paste.
    const ObjectCreationRequest pasted[] = {objectRequest(gradientType, Placement::inProperty(property)),
                                            objectRequest(gradientType, Placement::inProperty(property))};
    const ObjectIds copies = model.createObjectsFromClipboard(pasted);
    ASSERT_EQ(copies.size(), 2u);
    // The replaced copy keeps its slot in the result with an invalid id, so the results still line
    // up with the requests.
    EXPECT_FALSE(copies[0].isValid());
    const std::string replacedSecond = std::format("roots [] others [{}]", NodeId{second});
    // The observers and the rendering side hear of the old object going and of copies[1] coming.
    // The first copy, which was gone again before the paste ended, is not mentioned.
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
    // One copy goes on the page, one directly into the component, and one into a frame inside the
    // component.
    const ObjectCreationRequest pasted[] = {objectRequest(rectangleType, Placement::under(page)),
                                            objectRequest(rectangleType, Placement::under(component)),
                                            objectRequest(rectangleType, Placement::under(label))};

    const ObjectIds copies = model.createObjectsFromClipboard(pasted);

    ASSERT_EQ(copies.size(), 3u);
    // Observers get nodesCreated for the copy on the page. The two inside the component, the
    // nested one included, are folded into a single componentsChanged. The rendering side needs
    // all three instances and is told of all three.
    EXPECT_THAT(log,
                ElementsAre(std::format("nodesCreated [{}]", NodeId{copies[0]}),
                            std::format("componentsChanged [{}]", component),
                            std::format("notifier.objectsCreated [{}, {}, {}] 0 values", copies[0], copies[1], copies[2])));
    // Pasting into the component must not change what kind of node it is.
    EXPECT_EQ(storage().nodeKind(component), NodeKind::Component);
}

TEST_F(ModelObjects, ANewComponentIsReportedAsAChangedComponent)
{
    const ComponentId component = model.createComponent(objectRequest(itemType, Placement::under(page)));

    // There is no nodesCreated line for a component. The rendering side gets it as an ordinary
    // object, under the same id.
    EXPECT_THAT(log,
                ElementsAre(std::format("componentsChanged [{}]", component),
                            std::format("notifier.objectsCreated [{}] 0 values", ObjectId{component})));
    EXPECT_EQ(model.createComponent(objectRequest(TypeId{}, Placement::under(page))), ComponentId{});
}

// Five calls, but two changes. Writing 12.5 again changes nothing, and the second reset finds
// nothing left to remove. A reset without a declaration is ignored without an exception, whereas
// setProperty refuses such a property, as the next test shows.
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

    // Written as try and catch because the message is checked as well as the type. FAIL is reached
    // only if nothing was thrown.
    try {
        model.setProperty(PropertyId(NodeId{}, xDeclaration), 1.0);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "setProperty called with invalid PropertyId");
    }
    // Here the object is valid and the declaration is missing: either half missing is enough for a
    // refusal.
    EXPECT_THROW(model.setProperty(PropertyId(item, PropertyDeclarationId{}), 1.0), std::invalid_argument);
}

TEST_F(ModelObjects, ValuesFromQmlTakeTheTypeOfTheirProperty)
{
    const ObjectId item = create(itemType, page);
    log.clear();

    // The property decides the stored type, not the value passed in: 4.0 is stored as the whole
    // number 4 and the integer 3 as 3.0. A URL cannot become a number and is refused.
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
    // Writes back into the model from inside the notice about x. The exception is caught within
    // the hook and only its text is kept, so the outer write goes on undisturbed.
    observer.hook = [&](std::string_view notification) {
        if (notification != "propertyChanged")
            return;
        try {
            // y would refuse a URL in any case. The text of the error therefore tells which check
            // ran first: the one against writing from a notification, before any conversion.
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

    // The effect takes an object, so a number does not fit its type. By the time this is found,
    // the observers have already been told that the held object is about to go.
    EXPECT_THROW(model.setProperty(effect, 2.5), PropertyValueTypeMismatch);

    const std::string removal = std::format("roots [] others [{}]", NodeId{held});
    // The nodesCreated line takes the announcement back, so that an observer which dropped the
    // object picks it up again. There is no notifier line, because the rendering side was not told
    // of a removal.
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
    // Each case holds a value and what must be stored for it: x 100000 becomes 65535, width -5
    // becomes 0, opacity 65535 becomes 1. Opacity 0.5 and rotation 45 lie within their ranges and
    // stay as they are.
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
    // Runs all cases through one way of writing. The callback makes an object and returns the one
    // that carries the property, so the check is the same for each way; the name of the way goes
    // into the failure text.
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
        // The empty third field is where a reference to another object of the same request would
        // stand; here the value is given directly.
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
        // createObjects returns the frame, while the value was put on its child, so the child is
        // looked up in the storage.
        return ObjectId{storage().childNodes(frame).front().internalId()};
    });

    // The clipboard may hold what another program put there: a paste holding
    // a value the direct write refuses, on an object or on a child, is
    // refused whole, naming the property and its range.
    transaction.reset();
    // All cases run once on the pasted object itself and once on its child. Each paste has its own
    // transaction, so an accepted one can be committed and a refused one rolled back without
    // touching the others.
    for (const bool onChild : {false, true}) {
        for (const auto &entry : cases) {
            SCOPED_TRACE(std::format("paste {} {}", onChild ? "child" : "object", entry.declaration.internalId()));
            ObjectCreationRequest request = onChild ? objectRequest(itemType, Placement::under(page), 1)
                                                    : objectRequest(rectangleType, Placement::under(page));
            ChildCreationRequest child;
            child.typeId = rectangleType;
            (onChild ? child.properties : request.properties) = {{entry.declaration, entry.given, {}}};
            if (onChild)
                request.children = {child};
            const std::size_t layers = storage().childNodes(page).size();
            ProjectModelTransaction paste(model, "Paste");
            // Equal values mean that the given one was within range, so this paste must succeed
            // and store it unchanged. The other cases go on to the refusal below: a paste does not
            // move a value to the edge of its range.
            if (entry.kept == entry.given) {
                const ObjectId object = model.createObjectsFromClipboard(std::span(&request, 1)).front();
                const ObjectId shown = onChild ? ObjectId{storage().childNodes(object).front().internalId()} : object;
                EXPECT_EQ(value(shown, entry.declaration), entry.given);
                paste.commit();
                continue;
            }
            try {
                model.createObjectsFromClipboard(std::span(&request, 1));
                // Records the failure without leaving the test, so the rollback below still runs
                // and the next case starts from the same page.
                ADD_FAILURE() << "not refused";
            } catch (const ValueOutOfRange &error) {
                EXPECT_TRUE(std::string_view(error.what()).starts_with("Cannot paste: Cannot set '")) << error.what();
                EXPECT_TRUE(std::string_view(error.what()).contains(": it takes a number from ")) << error.what();
            }
            paste.rollback();
            // The same number of layers as before the paste: no object of the refused request is
            // left behind, not even one whose own values were fine.
            EXPECT_EQ(storage().childNodes(page).size(), layers);
        }
    }
}

// A bound property shows the value at the end of its chain of bindings, so
// every way that makes a binding, or changes what a property is bound to,
// is refused, naming the property and its range, where the bound property
// would refuse that value written directly; the file keeps what it held.
TEST_F(ModelObjects, ABoundValueKeepsTheRangeOfTheBoundPropertyOnEveryWayIn)
{
    constexpr PropertyDeclarationId width = BuiltinIds::Property::Item::width;
    const PropertyDeclarationId opacity{
        static_cast<int>(builtinDeclarations("QtQuick", "Item", {"opacity"}).front())};
    const ObjectId holder = create(rectangleType, page);
    // Both values are allowed for x and y, but -65535 is too low for a width and 65535 too high
    // for an opacity. The refused bindings below rest on this.
    model.setProperty(PropertyId(holder, xDeclaration), -65535.0);
    model.setProperty(PropertyId(holder, yDeclaration), 65535.0);
    // A chain: middle's y shows the holder's.
    const ObjectId middle = create(rectangleType, page);
    model.setProperty(PropertyId(middle, yDeclaration), PropertyId(holder, yDeclaration));
    // Last's width shows the source's x, which holds 100.
    const ObjectId source = create(rectangleType, page);
    model.setProperty(PropertyId(source, xDeclaration), 100.0);
    const ObjectId last = create(rectangleType, page);
    model.setProperty(PropertyId(last, width), PropertyId(source, xDeclaration));
    // A layer inside a component feeds a width outside it.
    ObjectCreationRequest card = objectRequest(rectangleType, Placement::under(page), 3);
    card.componentName = "Card";
    ChildCreationRequest inner;
    inner.typeId = rectangleType;
    inner.properties = {{xDeclaration, 10.0, {}}};
    card.children = {inner};
    const ComponentId component = model.createComponent(card);
    // createComponent returns the component alone, so the id of the layer made inside it is read
    // from the storage.
    const ObjectId innerLayer{storage().childNodes(component).front().internalId()};
    const ObjectId fed = create(rectangleType, page);
    model.setProperty(PropertyId(fed, width), PropertyId(innerLayer, xDeclaration));
    const ObjectId shape = create(rectangleType, page);
    // A chain of two: the end's opacity shows the start's x through the
    // middle's.
    const ObjectId chainStart = create(rectangleType, page);
    model.setProperty(PropertyId(chainStart, xDeclaration), 0.5);
    const ObjectId chainMiddle = create(rectangleType, page);
    model.setProperty(PropertyId(chainMiddle, xDeclaration), PropertyId(chainStart, xDeclaration));
    const ObjectId chainEnd = create(rectangleType, page);
    // 0.5 fits the opacity range from 0 to 1, so the binding is accepted now. Writing 2 to
    // chainStart later is fine for an x, but must be refused because of this opacity two bindings
    // away.
    model.setProperty(PropertyId(chainEnd, opacity), PropertyId(chainMiddle, xDeclaration));
    transaction.reset();

    const std::string widthRange = "Cannot set 'width' to -65535: it takes a number from 0 to 65535";
    const std::string opacityRange = "Cannot set 'opacity' to 65535: it takes a number from 0 to 1";
    const auto bindingTo = [](ObjectId object, PropertyDeclarationId declaration) {
        return PropertyValue{PropertyId(object, declaration)};
    };
    // A case makes one change and gives the text its error must contain. Setting source's x to
    // -100, for example, is valid for an x, but last's width shows that x and takes 0 to 65535, so
    // the message names both properties and the range that was broken.
    const struct
    {
        const char *way;
        std::function<void()> write;
        std::string refusal;
    } cases[] = {
        {"a binding made in a panel",
         [&] { model.setProperty(PropertyId(shape, width), PropertyId(holder, xDeclaration)); },
         std::format("Cannot bind 'width' of {} to 'x' of {}. {}", shape, holder, widthRange)},
        {"a binding to the end of a chain",
         [&] { model.setProperty(PropertyId(shape, opacity), PropertyId(middle, yDeclaration)); },
         std::format("Cannot bind 'opacity' of {} to 'y' of {}. {}", shape, middle, opacityRange)},
        {"a value the inspector writes to what a property is bound to",
         [&] { model.writeProperty(PropertyId(source, xDeclaration), QVariant(-100.0)); },
         std::format("Cannot set 'x' of {}: 'width' of {} is bound to it. Cannot set 'width' to -100: it takes a "
                     "number from 0 to 65535",
                     source, last)},
        {"a value written to the start of a chain",
         [&] { model.setProperty(PropertyId(chainStart, xDeclaration), 2.0); },
         std::format("Cannot set 'x' of {}: 'opacity' of {} is bound to it. Cannot set 'opacity' to 2: it takes a "
                     "number from 0 to 1",
                     chainStart, chainEnd)},
        {"a binding of what a property is bound to",
         [&] { model.setProperty(PropertyId(source, xDeclaration), PropertyId(holder, xDeclaration)); },
         std::format("Cannot bind 'x' of {} to 'x' of {}: 'width' of {} is bound to it. {}", source, holder, last,
                     widthRange)},
        {"a change inside a component",
         [&] { model.setProperty(PropertyId(innerLayer, xDeclaration), -65535.0); },
         std::format("Cannot set 'x' of {}: 'width' of {} is bound to it. {}", innerLayer, fed, widthRange)},
        {"a create",
         [&] {
             ObjectCreationRequest request = objectRequest(rectangleType, Placement::under(page));
             // The new object has no id that a message could name before it exists, so the
             // expected text is the range part alone.
             request.properties = {{width, bindingTo(holder, xDeclaration), {}}};
             model.createObjects(request);
         },
         widthRange},
        {"a create's child",
         [&] {
             ObjectCreationRequest request = objectRequest(itemType, Placement::under(page), 1);
             ChildCreationRequest child;
             child.typeId = rectangleType;
             // The same binding rule, one level down: the frame is fine, but its child's opacity
             // would show holder's y of 65535.
             child.properties = {{opacity, PropertyValue{PropertyId(holder, yDeclaration)}, {}}};
             request.children = {child};
             model.createObjects(request);
         },
         opacityRange},
        {"a paste of copies bound to each other",
         [&] {
             ObjectCreationRequest first = objectRequest(rectangleType, Placement::under(page));
             first.localObjectId = LocalObjectId{1};
             first.properties = {{xDeclaration, -65535.0, {}}};
             ObjectCreationRequest second = objectRequest(rectangleType, Placement::under(page));
             // Neither copy has an id yet, so the width refers to the first copy by its local id
             // 1, with the value field left empty. An x of -65535 is valid on its own; the
             // conflict appears once the reference is resolved.
             second.properties = {{width, {}, {LocalObjectId{1}, xDeclaration}}};
             const ObjectCreationRequest requests[] = {first, second};
             model.createObjectsFromClipboard(requests);
         },
         widthRange},
        {"a paste bound to a layer outside it",
         [&] {
             ObjectCreationRequest request = objectRequest(rectangleType, Placement::under(page));
             // This binding points at a layer that already exists, so it is given as a real
             // PropertyId in the value field and not as a local reference.
             request.properties = {{width, PropertyValue{PropertyId(holder, xDeclaration)}, {}}};
             model.createObjectsFromClipboard(std::span(&request, 1));
         },
         widthRange},
    };
    // Sums up the file as the page's layer count and, for six objects, the variant index of x,
    // width and opacity. The index tells a number from a binding or from nothing, but not one
    // number from another.
    const auto fileState = [&] {
        std::string state = std::format("{} nodes;", storage().childNodes(page).size());
        for (ObjectId object : {shape, source, last, innerLayer, fed, chainStart})
            for (PropertyDeclarationId declaration : {xDeclaration, width, opacity})
                state += std::format(" {}", value(object, declaration).index());
        return state;
    };
    const std::string before = fileState();
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.way);
        ProjectModelTransaction attempt(model, "Attempt");
        try {
            entry.write();
            ADD_FAILURE() << "not refused";
        } catch (const ValueOutOfRange &error) {
            // Checks for a part of the message, because some ways in may put their own words
            // around the refusal.
            EXPECT_TRUE(std::string_view(error.what()).contains(entry.refusal)) << error.what();
        }
        // The exception left the transaction open. It is rolled back before the file is compared,
        // and the next case then starts from the same state.
        attempt.rollback();
        EXPECT_EQ(fileState(), before);
    }
    // Compares the numbers that fileState cannot tell apart: the three values the refused writes
    // tried to replace.
    EXPECT_EQ(value(source, xDeclaration), PropertyValue{100.0});
    EXPECT_EQ(value(innerLayer, xDeclaration), PropertyValue{10.0});
    EXPECT_EQ(value(chainStart, xDeclaration), PropertyValue{0.5});

    // What the bound property takes still goes through, down the chain.
    ProjectModelTransaction accepted(model, "Accepted");
    // 200 fits x as well as last's width, which is bound to it. Shape's width can then be bound to
    // the same x, and the storage keeps that binding as a PropertyId.
    model.setProperty(PropertyId(source, xDeclaration), 200.0);
    model.setProperty(PropertyId(shape, width), PropertyId(source, xDeclaration));
    EXPECT_EQ(value(source, xDeclaration), PropertyValue{200.0});
    EXPECT_EQ(value(shape, width), PropertyValue{PropertyId(source, xDeclaration)});
}

// Another program can make a layer its own parent, or two layers each
// other's, while the file is open: a copy, a read of the tree and a create
// below such a layer each end, and name every layer once.
TEST_F(ModelObjects, ParentCyclesWrittenUnderneathEndEveryWalk)
{
    const ObjectId frame = create(itemType, page, 1);
    const ObjectId child = create(itemType, frame, 1);
    const ObjectId self = create(itemType, page, 1);
    // The layers have to be in the file, outside any open transaction, before the statements below
    // write to it directly.
    transaction.reset();
    // parent_id carries the parent's node id above its lowest 32 bits, hence the shift. Afterwards
    // frame and child are each other's parent, and self is its own.
    execute({std::format("UPDATE nodes SET parent_id = {} << 32 WHERE id = {}", child.internalId(), frame.internalId()),
             std::format("UPDATE nodes SET parent_id = {} << 32 WHERE id = {}", self.internalId(), self.internalId())});

    // Counts the requests at all depths below the top one. It is a std::function because a lambda
    // cannot call itself by name; the top request is added by the 1 + at the call.
    const std::function<std::size_t(const std::vector<ChildCreationRequest> &)> counted =
        [&](const std::vector<ChildCreationRequest> &children) {
            std::size_t count = children.size();
            for (const ChildCreationRequest &each : children)
                count += counted(each.children);
            return count;
        };
    const struct
    {
        // Starting from frame or from child, a walk meets both layers once, which gives 2.
        // Starting from self there is just the one layer.
        ObjectId node;
        std::size_t layers;
    } cases[] = {{frame, 2}, {child, 2}, {self, 1}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(std::format("{}", entry.node));
        const NodeId copied[] = {entry.node};
        const std::vector<ObjectCreationRequest> requests = model.instantiateNodes(copied);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(1 + counted(requests.front().children), entry.layers);

        const std::optional<NodeTree> tree = storage().fetchNodeTree(entry.node, 50);
        ASSERT_TRUE(tree);
        // Collects the ids for the failure message, so that a layer named twice can be seen there.
        std::string ids;
        for (const NodeTreeEntry &each : tree->nodes)
            ids += std::format("{} ", each.id);
        EXPECT_EQ(tree->nodes.size(), entry.layers) << ids;
    }
    // A loop of its own, after all counts are taken: a create adds a layer below these nodes and
    // would change the numbers checked above.
    for (const auto &entry : cases) {
        ProjectModelTransaction made(model, "Create");
        EXPECT_TRUE(model.createObjects(objectRequest(rectangleType, Placement::under(entry.node))).isValid());
    }
}

TEST_F(ModelObjects, CopiesThatBindToEachOtherStillDoAfterPaste)
{
    const ObjectId frame = create(itemType, page, 1);
    const ObjectId first = create(rectangleType, frame);
    const ObjectId second = create(rectangleType, frame);
    const ObjectId outside = create(rectangleType, page);
    // One binding stays inside the copied frame and one leads out of it. After the paste the first
    // must point at the copy, the second still at the original outside.
    model.setProperty(PropertyId(second, xDeclaration), PropertyId(first, xDeclaration));
    model.setProperty(PropertyId(first, yDeclaration), PropertyId(outside, yDeclaration));
    model.setProperty(PropertyId(first, rotation), 45.0);
    const ObjectId effect = model.createObjectInProperty(PropertyId(first, layerEffect), description(componentType));

    // Awkward on purpose: first lies within frame, one id is invalid, and frame comes twice. All
    // of this must come down to one request, the one for frame.
    const NodeId copied[] = {first, frame, NodeId{}, frame};
    std::vector<ObjectCreationRequest> requests = model.instantiateNodes(copied);
    ASSERT_EQ(requests.size(), 1u);
    // The copies are to go on the page, so the request gets its placement before it is pasted.
    requests.front().placement = Placement::under(page);
    const ObjectIds pasted = model.createObjectsFromClipboard(requests);

    ASSERT_EQ(pasted.size(), 1u);
    const ObjectId frameCopy = pasted.front();
    EXPECT_EQ(storage().nodeKind(frameCopy), NodeKind::Frame);
    const NodeIds children = storage().childNodes(frameCopy);
    ASSERT_EQ(children.size(), 2u);
    // The copies keep the order of the originals, so the first child is the copy of first and the
    // second that of second.
    const ObjectId firstCopy{children[0].internalId()};
    const ObjectId secondCopy{children[1].internalId()};
    EXPECT_EQ(value(secondCopy, xDeclaration), PropertyValue{PropertyId(firstCopy, xDeclaration)});
    EXPECT_EQ(value(firstCopy, yDeclaration), PropertyValue{PropertyId(outside, yDeclaration)});
    EXPECT_EQ(value(firstCopy, rotation), PropertyValue{45.0});
    // The object the property held is copied into the copy's property.
    const PropertyId effects[] = {PropertyId(firstCopy, layerEffect)};
    // Objects held by a property are not among childNodes, so the copied effect is looked up
    // through the property.
    const NodeIds heldCopies = storage().propertyObjectSubtrees(effects);
    ASSERT_EQ(heldCopies.size(), 1u);
    // A different id shows that the copy holds an object of its own and does not share the
    // original's.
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
    // Completes the nesting the cases rely on: the stop is held by the fill, the fill by the
    // rectangle, and the rectangle lies in the frame.
    const ObjectId stop = model.createObjectInProperty(PropertyId(fill, stops), description(BuiltinIds::Type::GradientStop));

    struct Case
    {
        std::vector<NodeId> copied;
        NodeId root;
    };
    // The inner node is listed before the outer one, so the result cannot depend on the outer one
    // being seen first. In the second case the walk up from the stop passes two holding properties
    // before it reaches the frame.
    const Case cases[] = {
        {{fill, rectangle}, rectangle},
        {{stop, frame}, frame},
        {{stop, fill}, fill},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::format("root {}", c.root));
        std::vector<ObjectCreationRequest> requests = model.instantiateNodes(c.copied);
        ASSERT_EQ(requests.size(), 1u);
        // A request carries the id of the node it was copied from as its local id, which shows
        // here which of the two nodes became the root.
        EXPECT_EQ(requests.front().localObjectId, LocalObjectId{c.root.internalId()});
        requests.front().placement = Placement::under(page);

        const ObjectIds pasted = model.createObjectsFromClipboard(requests);

        ASSERT_EQ(pasted.size(), 1u);
        // The pasted object has a new id, so it is compared with the original by type.
        EXPECT_EQ(storage().objectType(pasted.front()), storage().objectType(ObjectId{c.root.internalId()}));
    }
}

TEST_F(ModelObjects, OnlyObjectsCanBeCopied)
{
    const NodeId pages[] = {page};

    try {
        // A page is a node but not an object. The message gives its kind as a number, 5.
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
    // The frame stands at (100, 50) in its parent. The moved layer gets a size but no transform,
    // so its place on the page comes from the frame alone.
    QmlPuppetCommunication::Information frameInformation;
    frameInformation.transformToParentInstance = QTransform::fromTranslate(100, 50);
    QmlPuppetCommunication::Information movedInformation;
    movedInformation.size = QSizeF(40, 30);
    {
        // The geometry is put into the cache storage by hand, under a cache transaction, because
        // no render process reports it in this test.
        ProjectCacheTransaction cacheTransaction{resources->cacheStorage()};
        resources->cacheStorage().storeInstanceInfo(frame, frameInformation);
        resources->cacheStorage().storeInstanceInfo(moved, movedInformation);
    }
    const NodeId nodes[] = {moved, elsewhere};
    std::vector<NodePlacementRecord> captured;
    log.clear();

    // The placements are captured first, then the first callback moves the nodes, and the second
    // receives the records to write the new positions. Captured after the move, the layer would no
    // longer have the frame's offset of (100, 50).
    model.moveNodesKeepingPlacement(
        nodes,
        frame,
        [&] { model.moveNodesUnder(nodes, page); },
        [&](std::span<const NodePlacementRecord> records) {
            // A span does not own its records, so they are copied for the checks that follow the
            // call.
            captured.assign(records.begin(), records.end());
            const PropertyWrite writes[] = {{PropertyId(moved, xDeclaration), 100.0}};
            model.setProperties(writes);
        });

    // Two nodes were moved but one record arrives. elsewhere was already on the page and has no
    // stored geometry.
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].node, NodeId{moved});
    EXPECT_EQ(captured[0].geometry.size, QSizeF(40, 30));
    EXPECT_EQ(captured[0].transformToPage, QTransform::fromTranslate(100, 50));
    EXPECT_EQ(captured[0].rotation, 30.0);
    // No scale was written to the layer, so the record carries 1, the value that changes nothing.
    EXPECT_EQ(captured[0].scale, 1.0);
    // The origin was written as an enumerator and arrives as its number, 2 for TopRight.
    EXPECT_EQ(captured[0].transformOrigin, 2);
    // The first line must be the move and the last one the write to x, which proves that the new
    // position was set after the nodes had moved.
    EXPECT_EQ(log.front().substr(0, 10), "nodesMoved");
    EXPECT_EQ(log.back(), std::format("notifier.propertyChanged {} 100", PropertyId(moved, xDeclaration)));
}

} // namespace
