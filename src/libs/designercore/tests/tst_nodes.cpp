/*
 * Checks how nodes of a project's tree get their place, kind and parent, and how moves and
 * removals keep that tree sound, against a real project database. Nodes are inserted through free
 * functions that work on the storage's shared data, while moves, removals and kind changes go
 * through the storage itself, so both sides draw on the same id and order index counters. Results
 * are read back through the storage or as plain SQL rows, which also show columns the storage does
 * not interpret. Tests of refusals mostly take a snapshot of the node rows first and compare it at
 * the end, since a refused call must leave nothing half done.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/projectstorage/nodeplacement.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>

#include <sqlite/sqliteexception.h>

#include <cmath>
#include <format>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace DesignerCore;

namespace {

using DesignerCoreTest::expectFailure;
using DesignerCoreTest::ids;
using DesignerCoreTest::WriteTransaction;

// A project file with one page, written inside one open transaction as the
// storage's writers expect.
class NodesTest : public DesignerCoreTest::DatabaseTest
{
protected:
    // The id counter advances only after the insert has succeeded. When a placement is refused,
    // the exception skips the increment, and the next call uses the same id again.
    ObjectId addObject(const Placement &placement, NodeKind kind = NodeKind::Object, std::string_view name = {})
    {
        const ObjectId object{data.idCounters.nextObjectId};
        insertPlacedNode(data, object, placement, kind, name);
        ++data.idCounters.nextObjectId;
        return object;
    }

    // Appends: the new node takes the next order index from the counter and so follows the
    // children the parent already has, provided no index was set by hand above the counter.
    ObjectId addObject(NodeId parent, NodeKind kind = NodeKind::Object, std::string_view name = {})
    {
        return addObject(Placement::under(parent), kind, name);
    }

    // A component needs two rows, the node and an entry in the components table. Tests that only
    // look at the kind of a node add it with addObject and do without the second row.
    ComponentId addComponent(NodeId page)
    {
        const ComponentId component{addObject(page, NodeKind::Component).internalId()};
        execute(std::format("INSERT INTO components(id) VALUES({})", component.internalId()));
        return component;
    }

    // The objects row's type_id is what makes the node an instance of the component. It is also
    // the reference that keeps the component from being removed while the instance exists.
    ObjectId addInstance(NodeId parent, ComponentId component)
    {
        const ObjectId instance = addObject(parent);
        execute(std::format("INSERT INTO objects(id, type_id) VALUES({}, {})",
                            instance.internalId(),
                            component.internalId()));
        return instance;
    }

    // A frame that is the object value of a property of the owner.
    ObjectId addPropertyObject(ObjectId owner, int declaration)
    {
        const PropertyId property{owner, PropertyDeclarationId{declaration}};
        // The id is taken before either insert, because the property row written first already
        // names the object as its value.
        const ObjectId object{data.idCounters.nextObjectId++};
        execute(std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                            "VALUES({}, {}, {}, 12, {})",
                            property.internalId(),
                            owner.internalId(),
                            declaration,
                            object.internalId()));
        // The parent here is the property and not its owner, so the storage does not list the
        // object among the owner's children, although it goes when the owner is removed.
        insertNode(data, object, placeNode(data, Placement::inProperty(property)), NodeKind::Frame, {});
        return object;
    }

    void execute(std::string_view sql) { database.execute(sql); }

    // Reads use the connection that holds the open transaction, so they see its uncommitted
    // writes.
    std::vector<std::string> rows(std::string_view sql)
    {
        return DesignerCoreTest::queryTextsKeepingLock(database, sql);
    }

    double orderIndex(NodeId node) const { return storage.fetchNode(node).orderIndex; }

    // Writes the index behind the storage's back: data.nextOrderIndex stays as it was, and later
    // appends continue from there. The default format of a double is the shortest text that reads
    // back as the same value, which matters for indexes that differ only in their last bit.
    void setOrderIndex(NodeId node, double orderIndex)
    {
        execute(std::format("UPDATE nodes SET order_index={} WHERE id={}", orderIndex, node.internalId()));
    }

    // One text per node, for comparing the whole tree before and after a call. The ifnull is
    // needed because joining NULL with || would turn the entire row into NULL and hide the other
    // columns of a page.
    std::vector<std::string> nodeRows()
    {
        return rows("SELECT id || ' ' || ifnull(parent_id, 'NULL') || ' ' || order_index || ' ' || traits FROM nodes "
                    "ORDER BY id");
    }

    // The comparison gives 1 when no two children share an index. A parent without children passes
    // as well, since 0 equals 0.
    bool orderIndexesAreDistinct(NodeId parent)
    {
        return rows(std::format("SELECT COUNT(*) = COUNT(DISTINCT order_index) FROM nodes WHERE parent_node_id={}",
                                parent.internalId()))
               == std::vector<std::string>{"1"};
    }

    // The order of these members matters. They are initialized from top to bottom, so the
    // references bind to resources that already exist and the page is created inside the
    // transaction. They are destroyed from bottom to top, so the transaction ends while the
    // database is still there.
    ProjectResources resources{filePath("Project.orvex"), nullptr, nullptr, ProjectActivationContext{}};
    Sqlite::SingleThreadedDatabase &database = resources.projectDatabase();
    ProjectStorage &storage = resources.storage();
    ProjectStorage::Data &data = storage.data();
    WriteTransaction transaction{database};
    // Takes order index 1 from the counter, so the first node a test appends gets 2, the next one
    // 3, and so on. Several tests rely on these numbers.
    PageId page = storage.createPage({.anchor = {}, .pageName = "Main", .displayName = "Page 1"});
};

TEST_F(NodesTest, PlacementsGiveTheirOrderIndexes)
{
    // The page took the counter's first value.
    EXPECT_EQ(orderIndex(page), 1.0);
    const ObjectId first = addObject(page);
    const ObjectId second = addObject(page);
    EXPECT_EQ(orderIndex(first), 2.0);
    EXPECT_EQ(orderIndex(second), 3.0);

    // Before the first child: the sibling's index minus 1.
    const ObjectId front = addObject(Placement::before(first));
    EXPECT_EQ(orderIndex(front), 1.0);

    // Between a predecessor at 3 and the sibling at 4.
    setOrderIndex(first, 3.0);
    setOrderIndex(second, 4.0);
    const ObjectId middle = addObject(Placement::before(second));
    EXPECT_EQ(orderIndex(middle), 3.5);

    // A property object takes the counter like an append.
    const ObjectId value = addPropertyObject(first, 7);
    EXPECT_EQ(orderIndex(value), 4.0);
    // The parent column holds an owner and a property declaration packed into one value, so a
    // property object is told apart from a plain child of the same owner.
    EXPECT_EQ(storage.fetchNode(value).parent, PropertyId(first, PropertyDeclarationId{7}).packed());

    // The property object is missing from no list here by accident: its owner is first, and the
    // page lists only its own children, by index 1, 3, 3.5 and 4.
    EXPECT_EQ(storage.childNodes(page), ids({front, first, middle, second}));
    EXPECT_EQ(data.nextOrderIndex, 5.0);
}

TEST_F(NodesTest, MidpointsNeverOverflow)
{
    constexpr double largest = std::numeric_limits<double>::max();
    constexpr double smallestNormal = std::numeric_limits<double>::min();
    struct Case
    {
        double lower;
        double upper;
        double midpoint;
    };
    // The rows rule out both simple formulas. Adding first fails in the third row, where 0.75 and
    // 1 times the largest double sum to 1.75 times it, which is infinite. Subtracting first fails
    // in the fourth, where the distance is twice the largest double.
    const Case cases[] = {
        {3.0, 4.0, 3.5},
        {-2.0, 6.0, 2.0},
        {largest * 0.75, largest, largest * 0.875},
        {-largest, largest, 0.0},
        {0.0, largest, largest / 2},
        {-largest, smallestNormal, -largest / 2 + smallestNormal},
    };
    for (const Case &c : cases) {
        const double midpoint = orderIndexMidpoint(c.lower, c.upper);
        EXPECT_TRUE(std::isfinite(midpoint)) << c.lower << " " << c.upper;
        EXPECT_DOUBLE_EQ(midpoint, c.midpoint) << c.lower << " " << c.upper;
    }

    // The same through a placement between two huge neighbours.
    const ObjectId lower = addObject(page);
    const ObjectId upper = addObject(page);
    // With these neighbours the placement has to average 0.75 and 1 times the largest double, so
    // it ends at 0.875 times it only if it uses an overflow-free midpoint.
    setOrderIndex(lower, largest * 0.75);
    setOrderIndex(upper, largest);
    EXPECT_DOUBLE_EQ(orderIndex(addObject(Placement::before(upper))), largest * 0.875);
}

TEST_F(NodesTest, ABeforeSiblingPlacementNeedsAnExistingSibling)
{
    // A null sibling and an unknown one fail with different exceptions, and neither attempt may
    // leave a row behind. The decimal number in the second message is the hexadecimal id passed
    // in: 0x2000100 is 33554688.
    const auto before = nodeRows();
    expectFailure<NullSibling>([&] { addObject(Placement::before(NodeId{})); },
                               "a before-sibling placement requires a valid sibling id");
    expectFailure<UnknownSibling>([&] { addObject(Placement::before(NodeId{0x2000100})); },
                                  "before-sibling Node(33554688) does not refer to an existing node");
    EXPECT_EQ(nodeRows(), before);
}

TEST_F(NodesTest, EveryInsertChecksWhatItsParentMayContain)
{
    // One parent of each kind that the table below needs. The null id stands for the top level,
    // where only pages and page groups are accepted.
    const PageGroupId group = storage.createPageGroup({});
    const ObjectId frame = addObject(page, NodeKind::Frame);
    const ObjectId exported = addObject(page, NodeKind::ExportedOnlyComponent);
    const ObjectId component = addObject(page, NodeKind::Component);
    const ObjectId object = addObject(page, NodeKind::Object);

    struct Case
    {
        NodeId parent;
        NodeKind child;
        std::string_view refusal; // empty: accepted
    };
    const Case cases[] = {
        {NodeId{}, NodeKind::Page, ""},
        {NodeId{}, NodeKind::PageGroup, ""},
        {NodeId{}, NodeKind::Object, "no kind cannot contain an object"},
        {page, NodeKind::Component, ""},
        {page, NodeKind::Frame, ""},
        {page, NodeKind::Page, "a page cannot contain a page"},
        {group, NodeKind::Page, ""},
        {group, NodeKind::PageGroup, "a page group cannot contain a page group"},
        {group, NodeKind::Object, "a page group cannot contain an object"},
        {frame, NodeKind::Frame, ""},
        {frame, NodeKind::Component, "a frame cannot contain a component"},
        {exported, NodeKind::Object, ""},
        {component, NodeKind::ExportedOnlyComponent, ""},
        {component, NodeKind::Component, "a component cannot contain a component"},
        {object, NodeKind::Object, "an object cannot contain an object"},
        {object, NodeKind::Frame, "an object cannot contain a frame"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::format("{} under {}", nodeKindDescription(c.child), c.parent));
        // Takes a fresh id for refused inserts too, so the lookup after a refusal asks for an id
        // that was never written by an earlier row.
        const NodeId node{data.idCounters.nextObjectId++};
        if (c.refusal.empty()) {
            insertPlacedNode(data, node, Placement::under(c.parent), c.child, {});
            EXPECT_EQ(storage.parentNode(node), c.parent);
        } else {
            expectFailure<InvalidParentKind>(
                [&] { insertPlacedNode(data, node, Placement::under(c.parent), c.child, {}); }, c.refusal);
            // Fetching an unknown node gives an empty record with an invalid id and does not
            // throw, which makes it usable as a test for absence.
            EXPECT_FALSE(storage.fetchNode(node).id.isValid());
        }
    }

    // An unknown parent is refused before anything is written.
    EXPECT_THROW(addObject(NodeId{0x2000500}), UnknownPlacementTarget);
}

TEST_F(NodesTest, InsertsInFrontOfOneSiblingKeepADefinedOrder)
{
    // The indexes are 2 for first, 3 for last and 4 for frame, and elsewhere gets 5 below the
    // frame. The gap that fills up is the one from 2 to 3.
    const ObjectId first = addObject(page);
    const ObjectId last = addObject(page);
    const ObjectId frame = addObject(page, NodeKind::Frame);
    const ObjectId elsewhere = addObject(frame);
    const double elsewhereIndex = orderIndex(elsewhere);

    // Each new node goes directly before the last one; plain midpoints meet
    // their neighbour after about fifty of these.
    NodeIds expected = ids({first});
    // With plain midpoints the nth node would sit at 3 - 2^-n: 2.5, 2.75, 2.875 and so on. Doubles
    // just below 3 are 2^-51 apart, so the 52nd midpoint would round to 3 itself. Eighty inserts
    // go well past that point and force the storage to make room.
    for (int i = 0; i < 80; ++i)
        expected.push_back(addObject(Placement::before(last)));
    expected.push_back(last);
    expected.push_back(frame);

    EXPECT_EQ(storage.childNodes(page), expected);
    EXPECT_TRUE(orderIndexesAreDistinct(page));
    // Only the crowded parent's children got new indexes, and appends still
    // go after them.
    EXPECT_EQ(orderIndex(elsewhere), elsewhereIndex);
    const ObjectId appended = addObject(page);
    EXPECT_EQ(storage.childNodes(page).back(), appended);
}

TEST_F(NodesTest, MovesIntoOneGapKeepADefinedOrder)
{
    const ObjectId x = addObject(page);
    const ObjectId y = addObject(page);
    const ObjectId z = addObject(page);

    // Every round halves the gap above x.
    for (int i = 0; i < 80; ++i) {
        // Starting from 2, 3 and 4, the first call puts z at 2.5, between x and y, and the second
        // puts y at 2.25, between x and z. Each round thus ends in the order x, y, z, with ever
        // less room above x until the indexes have to be spaced anew.
        storage.moveNodesBefore(ids({z}), y);
        storage.moveNodesBefore(ids({y}), z);
    }

    EXPECT_EQ(storage.childNodes(page), ids({x, y, z}));
    EXPECT_TRUE(orderIndexesAreDistinct(page));
}

TEST_F(NodesTest, NodesMovedBeforeASiblingAreSpreadEvenlyBelowIt)
{
    const ObjectId frame = addObject(page, NodeKind::Frame);
    const ObjectId predecessor = addObject(page);
    const ObjectId sibling = addObject(page);
    const ObjectId a = addObject(frame);
    const ObjectId b = addObject(frame);
    const ObjectId c = addObject(frame);
    // The gap of 3 between 7 and 10 is split into four parts for three nodes, a step of 0.75. That
    // gives 7.75, 8.5 and 9.25, and no node lands on either neighbour.
    setOrderIndex(predecessor, 7.0);
    setOrderIndex(sibling, 10.0);

    const NodeMoves moves = storage.moveNodesBefore(ids({a, b, c}), sibling);

    EXPECT_EQ(orderIndex(a), 7.75);
    EXPECT_EQ(orderIndex(b), 8.5);
    EXPECT_EQ(orderIndex(c), 9.25);
    // Each entry gives the node, its old parent, its new parent and the sibling it now stands
    // before. The last node comes first, so that the sibling an entry names is already in place
    // when the entries are followed in order: c before sibling, then b before c, then a before b.
    EXPECT_EQ(moves,
              (NodeMoves{{c, frame, page, sibling}, {b, frame, page, c}, {a, frame, page, b}}));
    EXPECT_EQ(storage.childNodes(page), ids({frame, predecessor, a, b, c, sibling}));
    EXPECT_TRUE(storage.childNodes(frame).isEmpty());

    // Before the first child the gap reaches down to the sibling's index - 1.
    ASSERT_EQ(orderIndex(frame), 2.0);
    // The frame is at 2, so the gap runs from 1 to 2 and a single moved node lands in its middle.
    // This differs from an insert before the first child, which takes the sibling's index minus 1
    // exactly.
    storage.moveNodesBefore(ids({sibling}), frame);
    EXPECT_EQ(orderIndex(sibling), 1.5);
}

// Siblings of one order index, as another program may write them, stand in
// the order of their ids; a node placed or moved before one of them goes
// right before it, not before all of them.
TEST_F(NodesTest, APlaceBeforeOneOfSiblingsOfOneOrderIndexIsRightBeforeIt)
{
    // One arrangement of four tied children, with an optional neighbour on each side, and the
    // choice between moving the last of them or creating a new node before the third.
    struct Case
    {
        const char *name;
        bool move;
        double tied;
        // The indexes of a sibling below the tied ones and of one above,
        // none without.
        std::optional<double> below;
        std::optional<double> above = std::nullopt;
    };
    // Where the gap around them is too narrow, those below move down.
    const double narrowBelow = std::nextafter(1.0, 0.0);
    const double narrowAbove = std::nextafter(1.0, 2.0);
    for (const Case &given : {Case{"a move", true, 1.0, std::nullopt}, Case{"a move above another", true, 3.0, 2.5},
                              Case{"a create", false, 1.0, std::nullopt}, Case{"a create above another", false, 0.0, -4.0},
                              Case{"a move in a narrow gap", true, 1.0, narrowBelow, narrowAbove},
                              Case{"a create in a narrow gap", false, 1.0, narrowBelow, narrowAbove}}) {
        SCOPED_TRACE(given.name);
        // A new frame for each case keeps the indexes written for one from affecting the next.
        const ObjectId frame = addObject(page, NodeKind::Frame);
        std::optional<ObjectId> first;
        if (given.below) {
            first = addObject(frame);
            setOrderIndex(*first, *given.below);
        }
        // Ids are handed out in rising order, so once the indexes are equal the four stand as a,
        // b, c, d.
        const ObjectId a = addObject(frame);
        const ObjectId b = addObject(frame);
        const ObjectId c = addObject(frame);
        const ObjectId d = addObject(frame);
        for (const ObjectId tied : {a, b, c, d})
            setOrderIndex(tied, given.tied);
        std::optional<ObjectId> last;
        if (given.above) {
            last = addObject(frame);
            setOrderIndex(*last, *given.above);
        }
        NodeIds expected = first ? ids({*first}) : NodeIds{};
        if (given.move) {
            // The moved node has a higher id than its sibling, so keeping the shared index would
            // leave it behind c. It must get an index of its own between b and c, which means the
            // tie has to be broken.
            storage.moveNodesBefore(ids({d}), c);
            std::ranges::copy(ids({a, b, d, c}), std::back_inserter(expected));
        } else {
            const ObjectId made = addObject(Placement::before(c));
            std::ranges::copy(ids({a, b, made, c, d}), std::back_inserter(expected));
        }
        if (last)
            expected.push_back(*last);
        EXPECT_EQ(storage.childNodes(frame), expected);
        EXPECT_TRUE(orderIndexesAreDistinct(frame));
        // With a sibling below but none above there is enough room, so that sibling must keep its
        // index. In the narrow cases it is allowed to move and only the order is checked.
        if (first && !given.above)
            EXPECT_EQ(orderIndex(*first), *given.below);
    }
}

TEST_F(NodesTest, NodesMovedUnderAParentFollowItsChildrenInListOrder)
{
    const ObjectId from = addObject(page, NodeKind::Frame);
    const ObjectId to = addObject(page, NodeKind::Frame);
    const ObjectId a = addObject(from);
    const ObjectId b = addObject(from);
    const ObjectId existing = addObject(to);
    const double counter = data.nextOrderIndex;

    // The list is deliberately not in the nodes' present order, to show that the list decides: b
    // takes the counter's value and a the one after it.
    const NodeMoves moves = storage.moveNodesUnder(ids({b, a}), to);

    // A null sibling means the end of the new parent. Here too the last node comes first, so a
    // goes to the end and b is then placed before it.
    EXPECT_EQ(moves, (NodeMoves{{a, from, to, NodeId{}}, {b, from, to, a}}));
    EXPECT_EQ(orderIndex(b), counter);
    EXPECT_EQ(orderIndex(a), counter + 1);
    EXPECT_EQ(data.nextOrderIndex, counter + 2);
    EXPECT_EQ(storage.childNodes(to), ids({existing, b, a}));
    EXPECT_EQ(storage.fetchNode(a).parent, packParent(to));

    // Under the parent it already has, a node only changes its place.
    EXPECT_EQ(storage.moveNodesUnder(ids({existing}), to), (NodeMoves{{existing, to, to, NodeId{}}}));
    EXPECT_EQ(storage.childNodes(to), ids({b, a, existing}));

    // Empty lists do nothing, whatever they name.
    const auto before = nodeRows();
    // An empty list returns before the target or sibling is looked at, so even an unknown parent
    // and a null sibling raise nothing.
    EXPECT_TRUE(storage.moveNodesUnder({}, NodeId{0x2000999}).empty());
    EXPECT_TRUE(storage.moveNodesBefore({}, NodeId{}).empty());
    EXPECT_EQ(nodeRows(), before);
}

TEST_F(NodesTest, MovesThatWouldBreakTheTreeAreRefusedBeforeAnythingMoves)
{
    // The name is there for the sibling failure further down, whose message quotes it along with
    // the id.
    const ObjectId frame = addObject(page, NodeKind::Frame, "Card");
    const ObjectId inner = addObject(frame, NodeKind::Frame);
    const ObjectId object = addObject(page);
    const ObjectId owner = addObject(page, NodeKind::Frame);
    const ObjectId propertyObject = addPropertyObject(owner, 9);
    const ComponentId component = addComponent(page);
    // Instances may not end up anywhere inside the component they instantiate. This frame is such
    // a place one level down, while the holder below hides an instance one level down on the other
    // side.
    const ObjectId componentFrame = addObject(component, NodeKind::Frame);
    const ObjectId instance = addInstance(page, component);
    const ObjectId holder = addObject(page, NodeKind::Frame);
    const ObjectId nestedInstance = addInstance(holder, component);
    const PageId otherPage = storage.createPage({});
    const auto before = nodeRows();

    expectFailure<ParentingCycle>([&] { storage.moveNodesUnder(ids({frame}), inner); },
                                  std::format("reparenting under Node({}) would create a cycle", inner.internalId()));
    // The first node of the list could be moved, only the second cannot. Lists like this one show
    // that all nodes are checked before the first is written.
    expectFailure<ParentingCycle>([&] { storage.moveNodesUnder(ids({object, frame}), frame); },
                                  std::format("reparenting under Node({}) would create a cycle", frame.internalId()));
    expectFailure<NodeDoesNotExist>([&] { storage.moveNodesUnder(ids({object, NodeId{0x2000777}}), frame); },
                                    "node Node(33556343) does not exist");
    expectFailure<InvalidParentKind>(
        [&] { storage.moveNodesUnder(ids({propertyObject}), frame); },
        std::format("property object Node({}) can only be changed through its property", propertyObject.internalId()));
    // A property object is refused as the target of a move just as it is as a moved node, although
    // its kind, a frame, could otherwise hold the object.
    expectFailure<InvalidParentKind>(
        [&] { storage.moveNodesUnder(ids({object}), propertyObject); },
        std::format("property object Node({}) can only be changed through its property", propertyObject.internalId()));
    expectFailure<InvalidParentKind>([&] { storage.moveNodesUnder(ids({inner}), object); },
                                     "an object cannot contain a frame");
    expectFailure<InvalidParentKind>([&] { storage.moveNodesUnder(ids({object, otherPage}), frame); },
                                     "a frame cannot contain a page");
    expectFailure<InstantiationCycle>([&] { storage.moveNodesUnder(ids({instance}), componentFrame); },
                                      std::format("inserting under Node({}) would create an instantiation cycle in "
                                                  "component Component({})",
                                                  componentFrame.internalId(),
                                                  component.internalId()));
    // An instance deeper inside the moved subtree counts as well.
    expectFailure<InstantiationCycle>([&] { storage.moveNodesUnder(ids({holder}), component); },
                                      std::format("inserting under Node({}) would create an instantiation cycle in "
                                                  "component Component({})",
                                                  component.internalId(),
                                                  component.internalId()));
    expectFailure<SiblingInMovingSpan>(
        [&] { storage.moveNodesBefore(ids({object, frame}), frame); },
        std::format("before-sibling 'Card' (Node({})) may not be one of the moved nodes", frame.internalId()));
    expectFailure<NullSibling>([&] { storage.moveNodesBefore(ids({object}), NodeId{}); },
                               "a before-sibling placement requires a valid sibling id");
    expectFailure<UnknownSibling>([&] { storage.moveNodesBefore(ids({object}), NodeId{0x2000777}); },
                                  "before-sibling Node(33556343) does not refer to an existing node");
    // Nodes placed next to a property object would belong to its property.
    expectFailure<InvalidParentKind>(
        [&] { storage.moveNodesBefore(ids({object}), propertyObject); },
        std::format("property object Node({}) can only be changed through its property", propertyObject.internalId()));

    // One comparison after all the refusals covers them together: a single moved node or changed
    // index in any of them would show here.
    EXPECT_EQ(nodeRows(), before);
    EXPECT_EQ(storage.parentNode(nestedInstance), holder);
}

TEST_F(NodesTest, RemovingANodeTakesItsWholeSubtree)
{
    const ObjectId frame = addObject(page, NodeKind::Frame);
    const ObjectId child = addObject(frame);
    const ObjectId propertyObject = addPropertyObject(frame, 5);
    // An insert may put a child under a property object, even though a move to the same place is
    // refused.
    const ObjectId propertyChild = addObject(propertyObject);
    const ObjectId keep = addObject(page);
    const ObjectId other = addObject(page, NodeKind::Frame);
    const ObjectId otherChild = addObject(other);

    // The child is named in the list but lies below frame, so it counts as one of the others and
    // not as a root. Each node is listed once, and the others include the property's object and
    // what lies below it.
    const NodeRemoval removal = storage.partitionSubtrees(ids({child, frame, other}));
    EXPECT_EQ(removal.roots, ids({frame, other}));
    EXPECT_EQ(removal.others, ids({child, propertyObject, propertyChild, otherChild}));
    EXPECT_EQ(storage.propertyObjectSubtrees(std::vector{PropertyId(frame, PropertyDeclarationId{5})}),
              ids({propertyObject, propertyChild}));

    // Property objects go only with their property.
    expectFailure<InvalidParentKind>(
        [&] { storage.removeNodes(ids({propertyObject})); },
        std::format("property object Node({}) can only be changed through its property", propertyObject.internalId()));

    // The id in the middle belongs to no node and is passed over, so the nodes after it are still
    // removed.
    storage.removeNodes(ids({frame, NodeId{0x2000999}, other}));
    EXPECT_EQ(rows("SELECT id FROM nodes ORDER BY id"),
              (std::vector<std::string>{std::to_string(page.internalId()), std::to_string(keep.internalId())}));
    // The property row goes with its owner, not only the object it held.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM properties"), std::vector<std::string>{"0"});
}

// The objects a property holds itself: a shape's gradient, not the stops in
// it, nor the layers beside it.
TEST_F(NodesTest, APropertysObjectsAreTheOnesItHoldsItselfNotWhatTheyHold)
{
    const ObjectId frame = addObject(page, NodeKind::Frame);
    const ObjectId held = addPropertyObject(frame, 5);
    addObject(held);
    addObject(frame);
    addPropertyObject(frame, 7);

    // The lookup needs both halves of the property id. Another declaration on the same frame finds
    // nothing, and neither does the same declaration on another node.
    EXPECT_EQ(storage.propertyObjects(PropertyId(frame, PropertyDeclarationId{5})), ids({held}));
    EXPECT_TRUE(storage.propertyObjects(PropertyId(frame, PropertyDeclarationId{6})).empty());
    EXPECT_TRUE(storage.propertyObjects(PropertyId(held, PropertyDeclarationId{5})).empty());
}

TEST_F(NodesTest, AParentCycleInADamagedFileFailsNamingTheNodeInsteadOfLoopingForever)
{
    // One UPDATE makes the page and its object each other's parent; the
    // file's integrity check still passes. Partitioning used to run forever.
    const ObjectId object = addObject(page, NodeKind::Frame);
    const ObjectId child = addObject(object);
    const ObjectId elsewhere = addObject(page);
    // The parent column takes a packed value, so the object's id is packed before it is written,
    // not inserted as it is.
    execute(std::format("UPDATE nodes SET parent_id={} WHERE id={}", DesignerCoreTest::packed(object.internalId(), 0), page.internalId()));

    const auto cycleText = [](NodeId node) {
        return std::format("{} is its own ancestor: the project file's node tree is damaged", node);
    };
    expectFailure<NodeTreeCycle>([&] { storage.partitionSubtrees(ids({page})); }, cycleText(page));
    // The child comes first but is not part of the cycle itself, so the failure names the object,
    // which is.
    expectFailure<NodeTreeCycle>([&] { storage.partitionSubtrees(ids({child, object})); }, cycleText(object));
    // The ancestors of the target lead from object to page and back to object, so the walk must
    // notice the return and fail before anything is moved.
    expectFailure<NodeTreeCycle>([&] { storage.moveNodesUnder(ids({elsewhere}), object); }, cycleText(object));
    // Walks over the ancestors of a node below the cycle end as well.
    EXPECT_EQ(storage.partitionSubtrees(ids({child})).roots, ids({child}));
    // The walk up from child meets the moved node at its first step. The move is therefore refused
    // as an ordinary parenting cycle, without the damage being reported.
    expectFailure<ParentingCycle>([&] { storage.moveNodesUnder(ids({object}), child); },
                                  std::format("reparenting under {} would create a cycle", NodeId{child}));
}

TEST_F(NodesTest, RemovingAComponentThatIsStillInstantiatedFails)
{
    const ComponentId component = addComponent(page);
    addInstance(page, component);

    // The instance's row still refers to the component, so the foreign key stops the delete and
    // SQLite's error reaches the caller unchanged.
    EXPECT_THROW(storage.removeNodes(ids({component})), Sqlite::ForeignKeyConstraintPreventsModification);
}

TEST_F(NodesTest, AComponentRemovedTogetherWithAllItsInstancesGoesInAnyOrder)
{
    // The component's id comes first, as in every removal list sorted by id.
    const ComponentId component = addComponent(page);
    const ObjectId first = addInstance(page, component);
    const ObjectId second = addInstance(page, component);
    const ObjectId keep = addObject(page);

    // Deleting strictly in list order would fail at once, because both instances still refer to
    // the component when its turn comes. The removal has to succeed whatever the order, as long as
    // no reference is left at the end.
    storage.removeNodes(ids({component, first, second}));

    EXPECT_EQ(rows("SELECT id FROM nodes ORDER BY id"),
              (std::vector<std::string>{std::to_string(page.internalId()), std::to_string(keep.internalId())}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM components"), std::vector<std::string>{"0"});
}

TEST_F(NodesTest, AComponentWithAnInstanceLeftOutIsStillRefusedAfterTheOthersWent)
{
    const ComponentId component = addComponent(page);
    const ObjectId removed = addInstance(page, component);
    const ObjectId left = addInstance(page, component);

    // One instance is not in the list, so the component can never be deleted, however the rest is
    // ordered.
    EXPECT_THROW(storage.removeNodes(ids({component, removed})), Sqlite::ForeignKeyConstraintPreventsModification);

    // The call is not all or nothing: the listed instance is gone although the removal threw. A
    // caller that catches the exception has to reckon with this partial result in its transaction.
    EXPECT_EQ(rows("SELECT id FROM nodes ORDER BY id"),
              (std::vector<std::string>{std::to_string(page.internalId()),
                                        std::to_string(component.internalId()),
                                        std::to_string(left.internalId())}));
}

TEST_F(NodesTest, KindsChangeOnlyUpward)
{
    const ObjectId object = addObject(page);
    const ObjectId frame = addObject(page, NodeKind::Frame);
    const ObjectId exported = addObject(page, NodeKind::ExportedOnlyComponent);
    const ObjectId component = addObject(page, NodeKind::Component);

    // The kinds rise from object to frame to exported-only component to component. The same node
    // is taken up two steps, and asking for the kind a node already has is accepted without a
    // change.
    storage.makeFrame(object);
    EXPECT_EQ(storage.nodeKind(object), NodeKind::Frame);
    storage.makeExportedOnlyComponent(object);
    EXPECT_EQ(storage.nodeKind(object), NodeKind::ExportedOnlyComponent);
    storage.makeFrame(frame);
    EXPECT_EQ(storage.nodeKind(frame), NodeKind::Frame);
    storage.makeExportedOnlyComponent(exported);
    // Only the check is called for the last step, so the node stays an exported-only component,
    // which the refusal further down depends on.
    EXPECT_TRUE(checkKindChange(data, exported, NodeKind::Component));

    const auto cannotBeAFrame = [](ObjectId node) {
        return std::format("node Object({}) cannot be changed to a frame", node.internalId());
    };
    expectFailure<InvalidKindChange>([&] { storage.makeFrame(component); }, cannotBeAFrame(component));
    expectFailure<InvalidKindChange>([&] { storage.makeFrame(exported); }, cannotBeAFrame(exported));
    // An unknown node is reported with the same message as a refused change. A page gets a message
    // of its own, since it is not an object at all.
    expectFailure<InvalidKindChange>([&] { storage.makeExportedOnlyComponent(NodeId{0x2000999}); },
                                     "node Object(33556889) cannot be changed to an exported-only component");
    expectFailure<InvalidKindChange>([&] { storage.makeFrame(page); }, "node Object(2097153) is not an object");
    EXPECT_EQ(storage.nodeKind(page), NodeKind::Page);
    EXPECT_EQ(storage.nodeKind(component), NodeKind::Component);
}

TEST_F(NodesTest, NodeQueriesAndDisplayNames)
{
    const ObjectId frame = addObject(page, NodeKind::Frame, "Header");
    const ObjectId child = addObject(frame);
    const ObjectId propertyObject = addPropertyObject(frame, 3);

    EXPECT_EQ(storage.fetchNode(frame),
              (NodeRecord{frame, packParent(page), NodeKind::Frame, "Header", orderIndex(frame)}));
    // Reads of unknown ids answer with empty values: an empty record, the kind None or an empty
    // name. Only the write at the end throws, as it would otherwise change nothing without telling
    // the caller.
    EXPECT_EQ(storage.fetchNode(NodeId{0x2000999}), NodeRecord{});
    EXPECT_EQ(storage.parentNode(child), frame);
    EXPECT_EQ(storage.parentNode(page), NodeId{});
    // Null although the property belongs to the frame, so following parentNode upward from inside
    // a property stops at the property's object. A page gives the same answer, and the two can
    // only be told apart by kind or by the packed parent.
    EXPECT_EQ(storage.parentNode(propertyObject), NodeId{});
    EXPECT_EQ(storage.childNodes(frame), ids({child}));
    EXPECT_EQ(storage.nodeKind(NodeId{0x2000999}), NodeKind::None);

    // The display name given at creation, not the page name "Main".
    EXPECT_EQ(storage.displayName(page), "Page 1");
    storage.setDisplayName(frame, "Top bar");
    EXPECT_EQ(storage.displayName(frame), "Top bar");
    EXPECT_EQ(storage.displayName(NodeId{0x2000999}), "");
    expectFailure<NodeDoesNotExist>([&] { storage.setDisplayName(NodeId{0x2000999}, "x"); },
                                    "node Node(33556889) does not exist");
}

} // namespace
