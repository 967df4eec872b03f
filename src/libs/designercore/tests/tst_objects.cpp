/*
 * Exercises the creation, placement and moving of objects and components in a project storage, and
 * checks what is stored, what is reported back and with which words a request is refused. The
 * fixture opens a transaction and puts two pages into it, and the tests grow their trees from
 * there. Results are read from the returned ObjectCreationResult, through the fetch methods, or as
 * plain text rows that can be compared before and after a refusal. New objects get consecutive
 * ids, and several tests compute the ids they expect, so the order of the creating calls matters.
 * Trees and type chains that the storage calls refuse are written with SQL directly.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/projectstorage/nodeplacement.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemtables.h>

#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitesessionchangeset.h>

#include <gmock/gmock.h>

#include <format>
#include <functional>
#include <string>
#include <vector>

using namespace DesignerCore;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

using DesignerCoreTest::expectFailure;

constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;
constexpr TypeId textType = BuiltinIds::Type::Text;
constexpr TypeId gradientType = BuiltinIds::Type::Gradient;
constexpr TypeId gradientStopType = BuiltinIds::Type::GradientStop;
// One past the last built-in type.
constexpr TypeId firstUnknownType{int(SystemStorage::typeCount) + 1};

// A project file with two pages; every test writes inside an open
// transaction.
class ObjectsTest : public DesignerCoreTest::StorageTransactionTest
{
protected:
    ObjectsTest()
    {
        begin();
        page = storage.createPage({.pageName = "Main", .displayName = "Page 1"});
        otherPage = storage.createPage({.pageName = "Other", .displayName = "Page 2"});
    }

    // The kind decides what the object may hold: with 0 it is a plain object that refuses
    // hierarchy children, with 1 a frame that takes them. Tests that need a parent therefore pass
    // 1. One request yields one top-level id, so front() is the new object.
    ObjectId create(TypeId type, NodeId parent, std::uint32_t kind = 0)
    {
        return storage.createObject({.typeId = type, .kind = kind, .placement = Placement::under(parent)})
            .objectIds.front();
    }

    // Kind 3 makes the object a component, and an empty name leaves it unnamed, so many can be
    // made without a name clash. The component id and the object id hold the same number, which is
    // why tests turn it into a TypeId to create instances.
    ComponentId createComponent(std::string_view name, NodeId onPage, TypeId type = itemType)
    {
        const auto result = storage.createObject(
            {.typeId = type, .kind = 3, .placement = Placement::under(onPage), .componentName = name});
        EXPECT_EQ(result.firstComponentId.internalId(), result.objectIds.front().internalId());
        return result.firstComponentId;
    }

    // One line per node: id, packed parent, traits and type. Pages have no row in objects, so the
    // join must be a LEFT JOIN, and ifnull is needed because a single NULL would turn the whole
    // concatenated line into NULL. Ordering by id keeps the lines in order of creation. Names and
    // property values are not part of the lines, so comparing two snapshots says nothing about
    // those.
    std::vector<std::string> nodeRows()
    {
        return rows("SELECT nodes.id || ' ' || ifnull(parent_id, 'NULL') || ' ' || traits || ' ' || "
                    "ifnull(type_id, '-') FROM nodes LEFT JOIN objects USING(id) ORDER BY nodes.id");
    }

    // The rows of the open transaction that the session recorded as direct
    // changes, leaving out the pages.
    std::vector<std::string> directChanges()
    {
        std::vector<std::string> direct;
        const Sqlite::SessionChangeSet changeSet = storage.data().sessions.changeSet();
        for (const Sqlite::ChangeSetTuple &tuple : changeSet) {
            // The first column is taken as the row's key. A change that carries no new value
            // there, such as a delete, is listed with key 0.
            const auto id = tuple.newValue(0);
            const long long key = id ? id->toInteger() : 0;
            // The fixture creates its pages in the same transaction, so they are recorded too. A
            // page shows up in the table pages and also as a row of nodes, where only the id range
            // tells it from an object.
            if (tuple.isIndirect || tuple.table == "pages"
                || (tuple.table == "nodes" && Ids::isPageRange(static_cast<int>(key)))) {
                continue;
            }
            direct.push_back(std::format("{} {}", tuple.table, key));
        }
        return direct;
    }

    // Created before otherPage, so its row comes first in nodeRows.
    PageId page;
    PageId otherPage;
};

// One nested request covers the three ways a child hangs on its owner: as a plain hierarchy child,
// inside a property, and as a frame that could hold children itself.
TEST_F(ObjectsTest, ARequestCreatesItsTreeWithValuesChildrenAndPropertyObjects)
{
    const PropertyDeclarationId width = declaration(itemType, "width");
    const PropertyDeclarationId gradient = declaration(rectangleType, "gradient");
    const PropertyDeclarationId text = declaration(textType, "text");
    const PropertyDeclarationId stops = declaration(gradientType, "stops");

    const ObjectCreationResult result = storage.createObject({
        .typeId = rectangleType,
        .kind = 1,
        .placement = Placement::under(page),
        .displayName = "Card",
        .properties = {{width, 120.0}},
        .children = {{.typeId = textType, .properties = {{text, Utils::ShortString("Title")}}},
                     {.typeId = gradientType,
                      .propertyDeclaration = gradient,
                      .children = {{.typeId = gradientStopType, .propertyDeclaration = stops}}},
                     {.typeId = rectangleType, .isFrame = true}},
    });

    // Ids follow the request depth first: the stop inside the gradient gets its number before the
    // second rectangle, although that is a direct child of the frame. A change to the order of
    // creation shifts these numbers.
    const ObjectId frame{0x2000001}, title{0x2000002}, fill{0x2000003}, stop{0x2000004}, inner{0x2000005};
    EXPECT_THAT(result.objectIds, ElementsAre(frame));
    EXPECT_THAT(result.componentIds, IsEmpty());
    // The parent is a page and not an object, so no parent object is reported. The test for typed
    // properties below shows the other case, where the owner of the property is named.
    EXPECT_FALSE(result.parentObjectId.isValid());
    // A packed parent holds the owner's id in the upper 32 bits and the property declaration in
    // the lower ones.
    const auto inProperty = [](ObjectId owner, PropertyDeclarationId declaration) {
        return PropertyId(owner, declaration).packed();
    };
    // With an empty declaration the lower half stays 0, which marks a hierarchy child. For the
    // frame 0x2000001 this gives 0x200000100000000.
    const auto under = [](ObjectId owner) { return PropertyId(owner, PropertyDeclarationId{}).packed(); };
    ASSERT_EQ(result.createdObjects.size(), 5u);
    EXPECT_EQ(result.createdObjects[0].parent, 0u); // on a page
    EXPECT_EQ(result.createdObjects[1].parent, under(frame));
    EXPECT_EQ(result.createdObjects[2].parent, inProperty(frame, gradient));
    EXPECT_EQ(result.createdObjects[3].parent, inProperty(fill, stops));
    EXPECT_EQ(result.createdObjects[4].parent, under(frame));
    EXPECT_EQ(result.createdObjects[4].typeId, rectangleType);
    // The two values come in the order of the walk: the width of the frame first, then the text of
    // its first child.
    ASSERT_EQ(result.writtenProperties.size(), 2u);
    EXPECT_EQ(result.writtenProperties[0].id, PropertyId(frame, width));
    EXPECT_EQ(result.writtenProperties[1].value, PropertyValue{Utils::ShortString("Title")});

    // The traits column reads 5 for a page, 1 for a frame and 4 for a plain object or property
    // object. The frame's row does store its page as parent, while the result above reports 0 for
    // it. The type numbers are those of Rectangle (396), Text (489), Gradient (160) and
    // GradientStop (162).
    EXPECT_THAT(nodeRows(),
                ElementsAre(std::format("{} NULL 5 -", page.internalId()),
                            std::format("{} NULL 5 -", otherPage.internalId()),
                            std::format("{} {} 1 396", frame.internalId(), under(ObjectId{page.internalId()})),
                            std::format("{} {} 4 489", title.internalId(), under(frame)),
                            std::format("{} {} 4 160", fill.internalId(), inProperty(frame, gradient)),
                            std::format("{} {} 4 162", stop.internalId(), inProperty(fill, stops)),
                            std::format("{} {} 1 396", inner.internalId(), under(frame))));
    EXPECT_EQ(storage.fetchPropertyValue({frame, width}), PropertyValue{120.0});
    EXPECT_EQ(storage.fetchNode(frame).displayName, "Card");
    // The gradient is missing here on purpose: it sits in a property of the frame, and childNodes
    // lists the hierarchy children.
    EXPECT_EQ(storage.childNodes(frame), NodeIds({title, inner}));

    // Everything below the frame's own row is an indirect change, so the
    // replay reports the tree through the frame alone. (Reading the changes
    // ends the session; the fixture rolls back.)
    EXPECT_THAT(directChanges(), ElementsAre(std::format("nodes {}", frame.internalId())));
}

// An unknown type is refused by number: null, the first number past the built-in ones, and a
// number in the project's own range that no component has. The snapshot shows that these refusals
// leave no node behind.
TEST_F(ObjectsTest, OnlyKnownTypesCanBeCreated)
{
    const auto before = nodeRows();
    expectFailure<TypeDoesNotExist>([&] { create(TypeId{0}, page); }, "Cannot create object: type Type(null) does not exist");
    expectFailure<TypeDoesNotExist>([&] { create(firstUnknownType, page); }, "Cannot create object: type Type(614) does not exist");
    // Above the system range only components are types.
    expectFailure<TypeDoesNotExist>([&] { create(TypeId{0x2000100}, page); },
                                    "Cannot create object: type Type(33554688) does not exist");
    EXPECT_EQ(nodeRows(), before);
    // A child request is held to the same.
    expectFailure<TypeDoesNotExist>(
        [&] {
            // The parent here is valid and a frame, so the unknown type of the child is the only
            // thing to refuse. 700 lies above the last built-in type, 613.
            storage.createObject(
                {.typeId = itemType, .kind = 1, .placement = Placement::under(page), .children = {{.typeId = TypeId{700}}}});
        },
        "Cannot create object: type Type(700) does not exist");
}

// Without a kind a request makes a plain object, and its child names no property, so it would have
// to become a hierarchy child.
TEST_F(ObjectsTest, PlainObjectsOwnOnlyPropertyObjects)
{
    expectFailure<InvalidParentKind>(
        [&] {
            storage.createObject(
                {.typeId = itemType, .placement = Placement::under(page), .children = {{.typeId = itemType}}});
        },
        "an object cannot own hierarchy children");

    // The refusal comes before the object is placed or any value of it is
    // written, so it wins over the faults found on the way.
    const auto before = nodeRows();
    // The second place is a node that does not exist, and in both rounds the width is given a bool
    // where a number belongs. Had the check for children come later, one of those faults would be
    // reported instead.
    const Placement placements[] = {Placement::under(page), Placement::under(NodeId{0x2000100})};
    for (const Placement &placement : placements) {
        expectFailure<InvalidParentKind>(
            [&] {
                storage.createObject({.typeId = itemType,
                                      .placement = placement,
                                      .properties = {{declaration(itemType, "width"), true}},
                                      .children = {{.typeId = itemType}}});
            },
            "an object cannot own hierarchy children");
    }
    EXPECT_EQ(nodeRows(), before);

    // The same rule from the other side: the object exists already and a later call tries to put
    // something under it. This is found when the parent is looked at, hence the different message.
    const ObjectId plain = create(itemType, page);
    expectFailure<InvalidParentKind>([&] { create(itemType, plain); }, "an object cannot contain an object");
}

// The type check compares the new object's type with the type of the property it goes into, and
// the message names both as well as the owner.
TEST_F(ObjectsTest, APropertyTakesOnlyObjectsBasedOnItsType)
{
    // Gradient.stops is a read-only list of GradientStop: objects are still
    // created into it.
    const ObjectId gradient = create(gradientType, page);
    const PropertyId stops{gradient, declaration(gradientType, "stops")};
    expectFailure<PropertyValueTypeMismatch>(
        [&] { storage.createObject({.typeId = textType, .placement = Placement::inProperty(stops)}); },
        std::format("cannot write an object of type 'QtQuick.Text' into property 'stops' ({}) of type "
                    "'QtQuick.GradientStop' (Type(162)) on object {}",
                    stops.declarationId(),
                    gradient));

    // A second object in the same property replaces the first.
    const ObjectCreationResult first = storage.createObject(
        {.typeId = gradientStopType, .placement = Placement::inProperty(stops)});
    // Placed in a property, the object has another object above it, and the result names that
    // owner.
    EXPECT_EQ(first.parentObjectId, gradient);
    const ObjectId second = storage.createObject({.typeId = gradientStopType, .placement = Placement::inProperty(stops)})
                                .objectIds.front();
    // Fetching a node that is gone gives a record with a null id and no exception, so this is how
    // the tests see that a replaced object was deleted.
    EXPECT_EQ(storage.fetchNode(first.objectIds.front()).id, NodeId{});
    EXPECT_EQ(storage.fetchNode(second).parent, stops.packed());
    EXPECT_EQ(storage.objectType(second), gradientStopType);

    // A property whose type is none of the built-in ones takes any object.
    const ObjectId rectangle = create(rectangleType, page);
    const PropertyId fill{rectangle, declaration(rectangleType, "gradient")};
    EXPECT_TRUE(storage.createObject({.typeId = gradientType, .placement = Placement::inProperty(fill)})
                    .objectIds.front()
                    .isValid());
}

// A second object of one call into the same property deletes the first with
// its subtree; the result names only what is left.
TEST_F(ObjectsTest, AnObjectReplacedWithinOneCallLeavesNoTraceInTheResult)
{
    const PropertyDeclarationId gradient = declaration(rectangleType, "gradient");
    const PropertyDeclarationId stops = declaration(gradientType, "stops");
    const PropertyDeclarationId position = declaration(gradientStopType, "position");
    const PropertyDeclarationId color = declaration(gradientStopType, "color");
    const PropertyDeclarationId width = declaration(itemType, "width");
    const PropertyDeclarationId opacity = declaration(itemType, "opacity");
    // Local ids tie bindings to objects of the same call, before real ids exist. They count for
    // one call only: card is used again in the second request below without being taken for a
    // duplicate.
    const LocalObjectId card{1}, replacedStop{2};
    // Keeps the order of creation, so ElementsAre also checks the order.
    const auto ids = [](const ObjectCreationResult &result) {
        std::vector<ObjectId> created;
        for (const CreatedObject &object : result.createdObjects)
            created.push_back(object.id);
        return created;
    };
    // Gives one entry per written value, so an owner with two values would appear twice. A single
    // entry for the rectangle proves that one value was reported for it and none for the deleted
    // stop.
    const auto owners = [](const ObjectCreationResult &result) {
        std::vector<NodeId> written;
        for (const WrittenProperty &property : result.writtenProperties)
            written.push_back(property.id.nodeId());
        return written;
    };

    // Child requests: the first gradient holds a stop with a value and a
    // binding, both going with it.
    const ObjectCreationResult children = storage.createObject({
        .typeId = rectangleType,
        .localObjectId = card,
        .placement = Placement::under(page),
        .properties = {{width, 10.0}},
        .children = {{.typeId = gradientType,
                      .propertyDeclaration = gradient,
                      .children = {{.typeId = gradientStopType,
                                    .propertyDeclaration = stops,
                                    .properties = {{color, QColor(Qt::red)},
                                                   {.declaration = position, .localBinding = {card, opacity}}}}}},
                     {.typeId = gradientType, .propertyDeclaration = gradient}},
    });
    // With the rectangle at n, the first gradient took n + 1, its stop n + 2 and the second
    // gradient n + 3. Deleted objects do not give their numbers back within the call, so the
    // survivor is found at n + 3.
    const ObjectId rectangle = children.objectIds.front();
    const ObjectId kept{rectangle.internalId() + 3};
    EXPECT_THAT(ids(children), ElementsAre(rectangle, kept));
    // The width is what remains. The colour was already written when the stop was deleted, and the
    // position was still waiting for its binding to be resolved; neither may be reported, as both
    // name an object that no longer exists.
    EXPECT_THAT(owners(children), ElementsAre(NodeId{rectangle}));
    EXPECT_EQ(storage.fetchNode(kept).parent, PropertyId(rectangle, gradient).packed());
    EXPECT_FALSE(storage.fetchNode(NodeId{rectangle.internalId() + 1}).id.isValid());
    EXPECT_FALSE(storage.fetchNode(NodeId{rectangle.internalId() + 2}).id.isValid());

    // A binding resolved at the end of the call replaces an object as well.
    const ObjectCreationResult bound = storage.createObject({
        .typeId = rectangleType,
        .localObjectId = card,
        .placement = Placement::under(page),
        .properties = {{.declaration = gradient, .localBinding = {card, width}}},
        .children = {{.typeId = gradientType, .propertyDeclaration = gradient}},
    });
    // The child gradient was created at n + 1 and then had to make room, because the binding is
    // written into the same property after the children. What is reported is the rectangle alone,
    // and the binding as its one written value.
    EXPECT_THAT(ids(bound), ElementsAre(bound.objectIds.front()));
    EXPECT_THAT(owners(bound), ElementsAre(NodeId{bound.objectIds.front()}));
    EXPECT_FALSE(storage.fetchNode(NodeId{bound.objectIds.front().internalId() + 1}).id.isValid());

    // Top-level requests of one call: the replaced one keeps its place as none.
    const PropertyId held{rectangle, gradient};
    const ObjectCreationRequest requests[] = {
        {.typeId = gradientType,
         .placement = Placement::inProperty(held),
         .children = {{.typeId = gradientStopType, .propertyDeclaration = stops, .properties = {{position, 0.25}}}}},
        {.typeId = gradientType, .placement = Placement::inProperty(held)},
    };
    const ObjectCreationResult topLevel = storage.createObjects(requests);
    // The list of ids stays parallel to the requests: a caller can look up request 1 at index 1
    // even though request 0 ended up with nothing. The created objects and written values are not
    // parallel and simply drop what was deleted.
    ASSERT_EQ(topLevel.objectIds.size(), 2u);
    EXPECT_FALSE(topLevel.objectIds[0].isValid());
    EXPECT_THAT(ids(topLevel), ElementsAre(topLevel.objectIds[1]));
    EXPECT_THAT(topLevel.writtenProperties, IsEmpty());
    EXPECT_EQ(storage.fetchNode(topLevel.objectIds[1]).parent, held.packed());

    // A binding to a replaced object finds nothing.
    const ObjectCreationRequest boundToReplaced[] = {
        {.typeId = gradientType,
         .placement = Placement::inProperty(held),
         .children = {{.typeId = gradientStopType, .localObjectId = replacedStop, .propertyDeclaration = stops}}},
        {.typeId = gradientType, .placement = Placement::inProperty(held)},
        {.typeId = gradientStopType,
         .placement = Placement::under(page),
         .properties = {{.declaration = position, .localBinding = {replacedStop, position}}}},
    };
    // The stop did exist for a moment, under the first gradient. Bindings are resolved once the
    // requests have been carried out, and by then it went away with its gradient, so its local id
    // is treated like one that was never given.
    expectFailure<UnknownLocalObject>([&] { storage.createObjects(boundToReplaced); },
                                      "Cannot create object: binding refers to the unknown local object LocalObject(2)");
}

// Every way a layer is placed keeps the tree within the deepest level: a
// create, its children, a property object, a move under and before, a
// subtree that goes deeper as a whole. A tree another program made deeper
// stays as it is and can be moved up, but nothing more goes below it; a
// parent cycle it wrote has a level and a height like any tree.
TEST_F(ObjectsTest, NoCreateOrMovePutsALayerDeeperThanTheDeepestLevel)
{
    // Levels are counted from the page, which is level 1, so a layer directly on a page is at
    // level 2.
    ASSERT_EQ(nestingLevel(storage.data(), page), 1);
    // Frames at the levels 2 to the deepest, each inside the one before.
    std::vector<ObjectId> chain;
    // The last frame of the chain is at level chain.size() + 1, so the loop ends as soon as that
    // reaches the bound. With a bound of 100 this makes 99 frames.
    for (NodeId parent = page; chain.size() + 1 < DeepestNestingLevel; parent = chain.back())
        chain.push_back(create(rectangleType, parent, 1));
    const ObjectId deepest = chain.back();
    // Level 2 is the first entry of the chain; the page is not in it. at() throws for a level
    // outside the chain. The fixed levels 98, 99 and 50 used below go with a bound of 100, where
    // level 99 is the parent of the deepest frame.
    const auto atLevel = [&](int level) { return chain.at(std::size_t(level - 2)); };
    ASSERT_EQ(nestingLevel(storage.data(), deepest), DeepestNestingLevel);
    const ObjectId leaf = create(rectangleType, page);
    // The leaf is one layer high, the mover two because of the child created next. The same target
    // can thus be fine for one and too deep for the other.
    const ObjectId mover = create(rectangleType, page, 1);
    create(rectangleType, mover);
    const PropertyDeclarationId gradient = declaration(rectangleType, "gradient");
    // Needs two levels below the parent. Under level 99 the frame would be at 100 and its child at
    // 101, which is refused; under level 98 they are at 99 and 100 and fit.
    const auto createFrameWithChild = [&](ObjectId parent) {
        storage.createObject({.typeId = rectangleType,
                              .kind = 1,
                              .placement = Placement::under(parent),
                              .children = {{.typeId = rectangleType}}});
    };
    // The message names the parent that the top of the placed tree goes under, even when the layer
    // that breaks the bound is much further down.
    const auto refusal = [](ObjectId parent) {
        return std::format("placing under {} would nest layers deeper than {} levels", NodeId{parent},
                           DeepestNestingLevel);
    };

    // The refused ways are listed first and change nothing, so the leaf and the mover are still on
    // the page when the later entries move them. An entry put among them has to keep that order in
    // mind.
    const struct
    {
        const char *way;
        // Captures the locals by reference and runs in the loop below, so the entries work one
        // after another on the same tree.
        std::function<void()> placement;
        // Left invalid where the placement must succeed; otherwise the parent that the refusal
        // names.
        ObjectId refusedUnder;
    } cases[] = {
        {"a create under the deepest", [&] { create(rectangleType, deepest); }, deepest},
        {"a create with a child one level too deep",
         [&] { createFrameWithChild(atLevel(99)); },
         atLevel(99)},
        {"a create on the page whose children reach one level too deep",
         [&] {
             // Layers at the levels 2 to one past the deepest.
             ObjectCreationRequest request{.typeId = rectangleType, .kind = 1, .placement = Placement::under(page)};
             // Points at the list the next layer goes into. A list gets one element and is not
             // touched again after the pointer has moved into it, so no reallocation can leave the
             // pointer dangling.
             std::vector<ChildCreationRequest> *children = &request.children;
             // The request itself is level 2, so its children start at 3. With a bound of 100 the
             // last one is at 101, and the whole request is refused for the page, the place its
             // top goes to.
             for (int level = 3; level <= DeepestNestingLevel + 1; ++level) {
                 children->push_back({.typeId = rectangleType, .isFrame = true});
                 children = &children->back().children;
             }
             storage.createObject(request);
         },
         ObjectId{page.internalId()}},
        {"a property object of the deepest",
         [&] {
             // An object in a property counts as a layer below its owner, so here it would be one
             // past the bound although it is no hierarchy child.
             storage.createObject(
                 {.typeId = gradientType, .placement = Placement::inProperty(PropertyId{deepest, gradient})});
         },
         deepest},
        {"a move under the deepest", [&] { storage.moveNodesUnder(DesignerCoreTest::ids({leaf}), deepest); }, deepest},
        {"a move whose subtree reaches one level too deep",
         [&] { storage.moveNodesUnder(DesignerCoreTest::ids({leaf, mover}), atLevel(99)); },
         atLevel(99)},
        {"a move before the deepest whose subtree reaches below it",
         [&] { storage.moveNodesBefore(DesignerCoreTest::ids({mover}), deepest); },
         atLevel(99)},
        {"a create before the deepest, at its level",
         [&] { storage.createObject({.typeId = rectangleType, .placement = Placement::before(deepest)}); },
         {}},
        {"a create with a child reaching the deepest",
         [&] { createFrameWithChild(atLevel(98)); },
         {}},
        {"a move whose subtree reaches the deepest",
         [&] { storage.moveNodesUnder(DesignerCoreTest::ids({mover}), atLevel(98)); },
         {}},
        {"a move of a leaf to the deepest", [&] { storage.moveNodesUnder(DesignerCoreTest::ids({leaf}), atLevel(99)); }, {}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.way);
        const auto before = nodeRows();
        if (entry.refusedUnder.isValid()) {
            expectFailure<NestingTooDeep>(entry.placement, refusal(entry.refusedUnder));
            // A refused move leaves every node where it was. In the move of leaf and mover
            // together the leaf alone would fit at the deepest level, yet it must not move either.
            EXPECT_EQ(nodeRows(), before);
        } else {
            entry.placement();
            EXPECT_NE(nodeRows(), before);
        }
    }

    // Another program hangs a frame and its child below the deepest.
    const ObjectId foreign = create(rectangleType, page, 1);
    const ObjectId foreignChild = create(rectangleType, foreign);
    // Writes the packed parent by hand: the owner's id shifted into the upper half, with no
    // property in the lower. Both frames were created on the page first, because the storage would
    // refuse this place.
    storage.database().execute(std::format("UPDATE nodes SET parent_id = {} << 32 WHERE id = {}",
                                           deepest.internalId(), foreign.internalId()));
    // The count ends one past the bound: foreign is at 101 and its child really at 102, but 101 is
    // what is reported. A level above the bound thus says too deep and not how deep.
    EXPECT_EQ(nestingLevel(storage.data(), foreignChild), DeepestNestingLevel + 1);
    // foreign is a frame and could take children, so the depth is the only reason for this
    // refusal.
    expectFailure<NestingTooDeep>([&] { create(rectangleType, foreign); }, refusal(foreign));
    // Only the new place is checked, not the old one, so a layer can be brought up from below the
    // bound.
    storage.moveNodesUnder(DesignerCoreTest::ids({foreignChild}), page);
    EXPECT_EQ(nestingLevel(storage.data(), foreignChild), 2);

    // And two frames that it made each other's parent: the cycle is counted
    // once, and either goes into a frame with the other below it.
    const ObjectId first = create(rectangleType, page, 1);
    const ObjectId second = create(rectangleType, first, 1);
    storage.database().execute(std::format("UPDATE nodes SET parent_id = {} << 32 WHERE id = {}",
                                           second.internalId(), first.internalId()));
    // Going up from second leads to first and back to second, where the count stops: two nodes,
    // level 2. A walk without that stop would never reach a page.
    EXPECT_EQ(nestingLevel(storage.data(), second), 2);
    create(rectangleType, second);
    // Moving first takes it out of the cycle, since its parent is now the frame at level 50. It
    // lands at 51 and second below it at 52. The height of first has to be measured while the
    // cycle still exists, so that walk must end as well.
    storage.moveNodesUnder(DesignerCoreTest::ids({first}), atLevel(50));
    EXPECT_EQ(nestingLevel(storage.data(), second), 52);
}

// The first request binds to an object that the second one creates, so the binding cannot be
// resolved while the requests are read in order.
TEST_F(ObjectsTest, LocalObjectsBindAcrossTheRequestsOfOneCall)
{
    const PropertyDeclarationId width = declaration(itemType, "width");
    const PropertyDeclarationId height = declaration(itemType, "height");
    const LocalObjectId first{1}, second{2};
    const ObjectCreationRequest requests[] = {
        {.typeId = itemType,
         .localObjectId = first,
         .placement = Placement::under(page),
         .properties = {{.declaration = width, .localBinding = {second, height}}}},
        {.typeId = itemType,
         .localObjectId = second,
         .placement = Placement::under(page),
         .properties = {{height, 40.0}}},
    };
    const ObjectCreationResult result = storage.createObjects(requests);
    ASSERT_EQ(result.objectIds.size(), 2u);
    // The stored value of a binding is the id of the property it points to, now with the real id
    // of the second object in place of the local one.
    const PropertyId binding{result.objectIds[1], height};
    EXPECT_EQ(storage.fetchPropertyValue({result.objectIds[0], width}), PropertyValue{binding});
    ASSERT_EQ(result.writtenProperties.size(), 2u);
    // The width is asked for first but written last: the height of 40 goes in directly, while the
    // binding waits until both objects have ids.
    EXPECT_EQ(result.writtenProperties.back().value, PropertyValue{binding});

    // Both requests are valid on their own. A local id used twice would leave a binding to it with
    // two possible targets.
    const ObjectCreationRequest duplicated[] = {
        {.typeId = itemType, .localObjectId = first, .placement = Placement::under(page)},
        {.typeId = itemType, .localObjectId = first, .placement = Placement::under(page)},
    };
    expectFailure<DuplicateLocalObject>([&] { storage.createObjects(duplicated); },
                                        "Cannot create object: local object LocalObject(1) is used more than once");

    // A single request is held to the same rule: a binding may only name a local id that the call
    // itself gives out.
    expectFailure<UnknownLocalObject>(
        [&] {
            storage.createObject({.typeId = itemType,
                                  .placement = Placement::under(page),
                                  .properties = {{.declaration = width, .localBinding = {LocalObjectId{9}, height}}}});
        },
        "Cannot create object: binding refers to the unknown local object LocalObject(9)");
}

// A component's content may hold instances of other components, and the check follows these: what
// is refused is an instance whose type leads back to the component it goes into.
TEST_F(ObjectsTest, AComponentCannotContainAnInstanceOfItself)
{
    const ComponentId button = createComponent("Button", page);
    const ComponentId toolbar = createComponent("Toolbar", page);
    const TypeId buttonType{button.internalId()};
    const TypeId toolbarType{toolbar.internalId()};
    // The toolbar holds a button; the button may not hold a toolbar.
    const ObjectId slot = create(itemType, toolbar, 1);
    create(buttonType, slot);

    expectFailure<InstantiationCycle>([&] { create(buttonType, button); },
                                      std::format("inserting under {} would create an instantiation cycle in component {}",
                                                  NodeId{button},
                                                  button));
    // The button is not put into itself directly here. The toolbar holds a button through the
    // slot, so a toolbar in the button would contain the button again.
    expectFailure<InstantiationCycle>([&] { create(toolbarType, button); },
                                      std::format("inserting under {} would create an instantiation cycle in component {}",
                                                  NodeId{button},
                                                  button));
    // Outside any component instances go anywhere.
    EXPECT_TRUE(create(toolbarType, page).isValid());
    // No button was placed directly on the page. It counts as used because of the instance in the
    // toolbar's slot, as the toolbar itself lies on this page.
    EXPECT_THAT(storage.usedComponents(),
                UnorderedElementsAre(UsedComponent{page, button}, UsedComponent{page, toolbar}));
}

// Components each based on the one before: a component is built on at most
// the deepest number of them, whether it is created on the last or an
// instance of the last is made a component. Instances of the last are made
// as any; a refusal writes nothing.
TEST_F(ObjectsTest, NoComponentIsBuiltOnMoreComponentsThanTheDeepest)
{
    // The n-th is built on n components, itself among them.
    TypeId last{createComponent("", page).internalId()};
    const TypeId bottom = last;
    // The first component is built on 1, itself, so the loop leaves last at one below the bound
    // and the next line creates the one that reaches it.
    for (int bases = 2; bases < DeepestComponentBases; ++bases)
        last = TypeId{createComponent("", page, last).internalId()};
    const TypeId deepest{createComponent("", page, last).internalId()};
    // An instance is no component and adds nothing to the chain, so it can be made from the
    // deepest one. It fails only when it is to become a component, which would add one.
    const ObjectId instance = create(deepest, page);
    const std::string refusal = std::format(
        "basing a component on {} would build it on more than {} components, one on the next", deepest,
        DeepestComponentBases);

    const auto before = nodeRows();
    expectFailure<ComponentBasesTooDeep>([&] { createComponent("", page, deepest); }, refusal);
    expectFailure<ComponentBasesTooDeep>([&] { storage.makeComponent(instance, "Deeper"); }, refusal);
    EXPECT_EQ(nodeRows(), before);
    // The kind is checked on its own, so that a makeComponent that refuses only after having
    // changed the object would be noticed.
    EXPECT_EQ(storage.nodeKind(instance), NodeKind::Object);

    // On the one before, both fit.
    EXPECT_TRUE(createComponent("", page, last).isValid());
    EXPECT_TRUE(storage.makeComponent(create(last, page), "Fits").isValid());
    // The list also contains the built-in types below the first component; filtering by the
    // project's id range leaves the components, which include the deepest itself.
    EXPECT_EQ(std::ranges::count_if(storage.typeAndPrototypeIds(deepest),
                                    [](TypeId type) { return Ids::isProjectId(type.internalId()); }),
              DeepestComponentBases);

    // Two components another program based on each other: the count ends
    // at the bound, and a component on either is refused.
    const TypeId first{createComponent("", page).internalId()};
    const TypeId second{createComponent("", page, first).internalId()};
    // The type of a component's own object is what the component is based on, so changing type_id
    // changes its base. first now leads to second and second to first.
    storage.database().execute(
        std::format("UPDATE objects SET type_id = {} WHERE id = {}", second.internalId(), first.internalId()));
    // Neither of the two has a bottom to reach. The count has to give up at the bound, and the
    // refusal reads the same as for a chain that is really too long.
    expectFailure<ComponentBasesTooDeep>(
        [&] { createComponent("", page, second); },
        std::format("basing a component on {} would build it on more than {} components, one on the next", second,
                    DeepestComponentBases));

    // Another program bases the bottom of the chain on one more since the
    // open: the walk of the deepest ends at the bound, the one above reads.
    const TypeId below{createComponent("", page).internalId()};
    // Adds one component under the whole chain. The deepest was exactly at the bound and is now
    // one past it, while last moves up to the bound and can still be read.
    storage.database().execute(
        std::format("UPDATE objects SET type_id = {} WHERE id = {}", below.internalId(), bottom.internalId()));
    const std::string tooMany = std::format("component {} is built on more than {} components, one on the next",
                                            deepest, DeepestComponentBases);
    expectFailure<std::runtime_error>([&] { storage.typeAndPrototypeIds(deepest); }, tooMany);
    // Looking up a property by name goes through the same chain of bases, so it ends with the same
    // error even for a property of Item.
    expectFailure<std::runtime_error>([&] { storage.propertyDeclarationId(deepest, "width"); }, tooMany);
    EXPECT_EQ(std::ranges::count_if(storage.typeAndPrototypeIds(last),
                                    [](TypeId type) { return Ids::isProjectId(type.internalId()); }),
              DeepestComponentBases);
}

// Names are checked in the same way when a component is created and when it is renamed, and they
// are unique across pages without regard to case.
TEST_F(ObjectsTest, ComponentsLiveOnPagesWithValidUniqueNames)
{
    const ComponentId button = createComponent("Button", page);
    const ComponentId unnamed = createComponent("", otherPage);
    const ComponentId qtLike = createComponent("QtLike_2", page);
    // The components of all pages are listed together in order of creation, those without a name
    // included.
    EXPECT_THAT(storage.components(), ElementsAre(button, unnamed, qtLike));
    EXPECT_THAT(storage.pageComponents(page), ElementsAre(button, qtLike));
    EXPECT_THAT(storage.unnamedComponents(), ElementsAre(unnamed));
    EXPECT_EQ(storage.typeName(TypeId{button.internalId()}), "Button");

    struct Case
    {
        std::string_view name;
        std::string_view message;
    };
    // A lower-case first letter fails its own rule before any duplicate test.
    const Case cases[] = {
        {"button", "a component name must start with a capital letter, but 'button' does not"},
        {"Big-Button", "a component name must only contain ASCII letters, digits and underscores, but 'Big-Button' does not"},
        {"Knöpfe", "a component name must only contain ASCII letters, digits and underscores, but 'Knöpfe' does not"},
        {"Com1", "a component name must not be a reserved device name, but 'Com1' is"},
        {"NUL", "a component name must not be a reserved device name, but 'NUL' is"},
    };
    // unnamed is used as the target of the refused renames and must still have no name at the end,
    // which the list of unnamed components further down relies on.
    for (const Case &c : cases) {
        expectFailure<InvalidComponentName>([&] { createComponent(c.name, otherPage); }, c.message);
        expectFailure<InvalidComponentName>([&] { storage.setComponentName(unnamed, c.name); }, c.message);
    }

    // The same name in another page and another case.
    try {
        // The error is caught here by hand because it carries the two names besides its message:
        // the one asked for and the one in use, spelled as it is stored.
        createComponent("BUTTON", otherPage);
        ADD_FAILURE() << "a duplicate name was accepted";
    } catch (const DuplicateComponentName &error) {
        EXPECT_STREQ(error.what(), "a component named 'Button' already exists, so 'BUTTON' cannot be used");
        EXPECT_EQ(error.requestedName(), "BUTTON");
        EXPECT_EQ(error.existingName(), "Button");
    }

    // Renaming keeps its own name free and clears with an empty one.
    storage.setComponentName(button, "BUTTON");
    EXPECT_EQ(storage.typeName(TypeId{button.internalId()}), "BUTTON");
    storage.setComponentName(button, "");
    EXPECT_THAT(storage.unnamedComponents(), ElementsAre(button, unnamed));
    expectFailure<ComponentDoesNotExist>([&] { storage.setComponentName(ComponentId{0x2000100}, "Card"); },
                                         "component Component(33554688) does not exist");

    // Components are made on pages only.
    const ObjectId frame = create(itemType, page, 1);
    // The frame lies on a page, but the component would lie in the frame. The message prints the
    // parent's id as a page id although it is none.
    expectFailure<ComponentPageDoesNotExist>(
        [&] {
            storage.createObject(
                {.typeId = itemType, .kind = 3, .placement = Placement::under(frame), .componentName = "Card"});
        },
        std::format("a component must be created on a page, but node Page({}) is not a page", frame.internalId()));
}

// The object is changed in place: it keeps its number, and that number then serves as component id
// and type id as well.
TEST_F(ObjectsTest, MakeComponentTurnsAnObjectOnAPageIntoANamedComponent)
{
    const ObjectId frame = create(itemType, page, 1);
    const ObjectId nested = create(itemType, frame);
    expectFailure<ComponentPageDoesNotExist>(
        [&] { storage.makeComponent(nested, "Card"); },
        std::format("a component must be created on a page, but node Page({}) is not a page", frame.internalId()));

    EXPECT_EQ(storage.makeComponent(frame, "Card"), ComponentId{frame.internalId()});
    EXPECT_EQ(storage.nodeKind(frame), NodeKind::Component);
    EXPECT_THAT(storage.components(), ElementsAre(ComponentId{frame.internalId()}));
    // A component stays what it is, whatever name comes along.
    EXPECT_EQ(storage.makeComponent(frame, "not a name"), ComponentId{frame.internalId()});
    EXPECT_EQ(storage.typeName(TypeId{frame.internalId()}), "Card");

    const ObjectId other = create(itemType, otherPage);
    expectFailure<DuplicateComponentName>([&] { storage.makeComponent(other, "CARD"); },
                                          "a component named 'Card' already exists, so 'CARD' cannot be used");
    // The name is refused after the object was found to be fit, and it must not be left behind as
    // a component without a name.
    EXPECT_EQ(storage.nodeKind(other), NodeKind::Object);
}

// Declarations made by a component get ids of their own, counted up from 0x100001. The test
// follows these numbers through the refusals in between.
TEST_F(ObjectsTest, ComponentsDeclareTypedPropertiesWithUniqueNames)
{
    const ComponentId card = createComponent("Card", page);
    const PropertyDeclarationId count = storage.createPropertyDeclaration(card, "count", BuiltinIds::Type::Int, 0);
    // The component's own type is allowed as the type of its property: a property that refers to a
    // component does not contain an instance of it.
    const PropertyDeclarationId other = storage.createPropertyDeclaration(card, "other", TypeId{card.internalId()}, 0);
    EXPECT_EQ(count, PropertyDeclarationId{0x100001});
    EXPECT_EQ(other, PropertyDeclarationId{0x100002});
    EXPECT_EQ(storage.fetchPropertyDeclaration(count),
              (PropertyDeclarationRecord{TypeId{card.internalId()}, "count", 0, BuiltinIds::Type::Int}));

    expectFailure<TypeDoesNotExist>([&] { storage.createPropertyDeclaration(card, "broken", firstUnknownType, 0); },
                                    "Cannot create property declaration: type Type(614) does not exist");
    // A second declaration of the same name is caught by a constraint of the database, so the
    // exception comes from Sqlite and not from the model, and another type does not make it a
    // different property.
    EXPECT_THROW(storage.createPropertyDeclaration(card, "count", BuiltinIds::Type::Double, 0),
                 Sqlite::ConstraintPreventsModification);
    // The two refusals above used up no number: after 0x100002 comes 0x100003.
    EXPECT_EQ(storage.createPropertyDeclaration(card, "next", BuiltinIds::Type::Double, 0), PropertyDeclarationId{0x100003});

    // Written into QML as they are: only identifiers, nothing that could carry script.
    for (const char *name : {"", "2nd", "font.size", "x: 1; Component.onCompleted: console.log('in')", "a b", "caf\xc3\xa9"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(storage.createPropertyDeclaration(card, name, BuiltinIds::Type::Double, 0), InvalidPropertyName);
    }
    // An underscore may come first and a digit later. The id follows directly on 0x100003, so none
    // of the refused names left a declaration behind.
    EXPECT_EQ(storage.createPropertyDeclaration(card, "_under2", BuiltinIds::Type::Double, 0), PropertyDeclarationId{0x100004});
}

} // namespace
