/*
 * Pins down the typed ids: conversions are checked while compiling, and text, validity, packing,
 * node ranges, SQLite binding, QVariant transport and selection checks when the tests run. The
 * same numbers recur on purpose: 33554433 is 0x2000001, so it lies in the object range and also
 * shows up as the upper half of a packed property key. Only the database test uses a fixture, and
 * the meta type test has to register the types before it looks them up by name.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/model/modelids.h>

#include <sqlite/sqlitewritestatement.h>
#include <systemstorage/builtinids.h>

#include <QMetaType>
#include <QVariant>

#include <format>
#include <unordered_set>

using namespace DesignerCore;
using DesignerCoreTest::DatabaseTest;

static_assert(Ids::enumeratorName<Ids::Kind::PageGroup>() == "PageGroup");
static_assert(Ids::enumeratorName<Ids::Kind::AssetContent>() == "AssetContent");

// A component is at once a type, an object and a node; a page a node and a
// module. Nothing converts back.
static_assert(std::is_convertible_v<ComponentId, TypeId> && std::is_convertible_v<ComponentId, ObjectId>
              && std::is_convertible_v<ComponentId, NodeId>);
static_assert(std::is_convertible_v<PageId, ModuleId> && std::is_convertible_v<PageId, NodeId>);
// Because an int does not convert implicitly, a bare number cannot slip in where an id is
// expected; the tests below have to spell out NodeId{1}.
static_assert(!std::is_convertible_v<NodeId, ObjectId> && !std::is_convertible_v<ObjectId, ComponentId>
              && !std::is_convertible_v<PageId, ObjectId> && !std::is_convertible_v<int, NodeId>);

TEST(Ids, TextForms)
{
    // The prefix follows the static type, not the range of the number: 33554433 lies in the object
    // range, yet a NodeId prints as Node.
    EXPECT_EQ(std::format("{}", NodeId{33554433}), "Node(33554433)");
    EXPECT_EQ(std::format("{}", PageId{}), "Page(null)");
    // Only the default id prints as null here; a negative id is invalid but keeps its number, so a
    // bad value stays visible in messages.
    EXPECT_EQ(std::format("{}", NodeId{-1}), "Node(-1)");
    EXPECT_EQ(std::format("{}", ComponentId{33554434}), "Component(33554434)");
    EXPECT_EQ(std::format("{}", PageGroupId{0x100001}), "PageGroup(1048577)");
    EXPECT_EQ(std::format("{}", PropertyDeclarationId{BuiltinIds::Property::Item::rotation}), "PropertyDeclaration(772)");
    // A compound key prints its declaration first and its owner second, and the owner reads Object
    // although a NodeId was passed in.
    EXPECT_EQ(std::format("{}", PropertyId{NodeId{33554433}, BuiltinIds::Property::Item::rotation}),
              "PropertyDeclaration(772) of Object(33554433)");
    EXPECT_EQ(std::format("{}", LocalObjectId{}), "LocalObject(null)");
    // Converted ids print with the kind they were converted to.
    EXPECT_EQ(std::format("{}", static_cast<TypeId>(ComponentId{33554434})), "Type(33554434)");
    EXPECT_EQ(formatNameWithNumber("Button", 7), "Button_7");
}

// An id has three states: null, invalid but not null (-1), and valid. Testing isNull() alone
// therefore lets -1 through.
TEST(Ids, ValidityAndOrder)
{
    EXPECT_FALSE(NodeId{}.isValid());
    EXPECT_TRUE(NodeId{}.isNull());
    EXPECT_FALSE(NodeId{-1}.isValid());
    EXPECT_FALSE(NodeId{-1}.isNull());
    EXPECT_TRUE(NodeId{1}.isValid());
    EXPECT_LT(NodeId{-1}, NodeId{0});
    EXPECT_EQ(static_cast<NodeId>(ComponentId{33554434}), NodeId{33554434});

    // A compound key is valid only when both halves are, whatever its value.
    EXPECT_FALSE((PropertyId{NodeId{33554433}, PropertyDeclarationId{}}).isValid());
    EXPECT_FALSE((PropertyId{NodeId{}, BuiltinIds::Property::Item::rotation}).isValid());
    // Without a node the lower half still holds the declaration number, so a nonzero packed value
    // does not prove that the key is valid.
    EXPECT_NE((PropertyId{NodeId{}, BuiltinIds::Property::Item::rotation}).packed(), 0u);
    EXPECT_TRUE((PropertyId{NodeId{33554433}, BuiltinIds::Property::Item::rotation}).isValid());
    // The node takes the upper 32 bits and the declaration the lower 32: 0x2000001 is shifted up,
    // and 772 fills the low half.
    EXPECT_EQ((PropertyId{NodeId{33554433}, BuiltinIds::Property::Item::rotation}).packed(),
              (0x2000001ull << 32) | BuiltinIds::Property::Item::rotation);
    EXPECT_FALSE((EnumeratorId{BuiltinIds::Type::AbstractButton_Display, 0}).isValid());
    // Unlike the property key, a selection without a scope can be valid; ActivePage needs none.
    EXPECT_TRUE((SelectionId{SelectionKind::ActivePage, NodeId{}}).isValid());
    // The kind sits above the scope: Nodes contributes 1 in the upper half and page 0x200001 stays
    // in the lower, giving 4297064449.
    EXPECT_EQ((SelectionId{SelectionKind::Nodes, NodeId{0x200001}}).internalId(), (1ll << 32) | 0x200001);

    std::unordered_set<NodeId> nodes{NodeId{1}, NodeId{2}, NodeId{1}};
    EXPECT_EQ(nodes.size(), 2u);
    std::unordered_set<PropertyId> properties{PropertyId{NodeId{1}, PropertyDeclarationId{2}}};
    // Unpacking must give back a key that hashes and compares like one built from its halves: (1
    // << 32) | 2 becomes node 1 with declaration 2.
    EXPECT_TRUE(properties.contains(PropertyId::create((1ll << 32) | 2)));
}

TEST(Ids, NodeKindOfId)
{
    // Both ends of each range are listed, along with the values just outside: 0x1FFFFF is the last
    // page group, 0x200000 the first page, and 0x4000000 is already past the objects.
    const std::pair<int, NodeKind> cases[] = {
        {0x200000, NodeKind::Page},
        {0x3FFFFF, NodeKind::Page},
        {0x1FFFFF, NodeKind::PageGroup},
        {0x100000, NodeKind::PageGroup},
        {0x3FFFFFF, NodeKind::Object},
        {0x2000000, NodeKind::Object},
        {0x4000000, NodeKind::None},
        {0xFFFFF, NodeKind::None},
        {0, NodeKind::None},
        {-1, NodeKind::None},
    };
    for (auto [id, kind] : cases)
        EXPECT_EQ(nodeKindOfId(NodeId{id}), kind) << id;

    EXPECT_EQ(nodeKindDescription(NodeKind::ExportedOnlyComponent), "an exported-only component");
    EXPECT_EQ(nodeKindDescription(NodeKind::None), "no kind");
    // A value outside the enumeration gets a general phrase, so a message can still be built from
    // it.
    EXPECT_EQ(nodeKindDescription(static_cast<NodeKind>(9)), "the requested kind");
}

TEST_F(DatabaseTest, IdsBindAsIntegersAndTheNullIdAsNull)
{
    Sqlite::SingleThreadedDatabase database(DesignerCoreTest::memorySettings());
    Sqlite::DatabaseLockGuard lock{database};
    database.execute("CREATE TABLE ids(node INTEGER, property INTEGER)");
    Sqlite::WriteStatement<2> insert("INSERT INTO ids(node, property) VALUES(?1, ?2)", database);
    // Both the simple and the compound id are written in their null form, so the count below is 1
    // only if each was bound as SQL NULL rather than as a number.
    insert.write(NodeId{}, PropertyId{});
    insert.write(NodeId{33554433}, PropertyId{NodeId{33554433}, BuiltinIds::Property::Item::rotation});

    Sqlite::ReadStatement<1> nulls("SELECT count(*) FROM ids WHERE node IS NULL AND property IS NULL", database);
    EXPECT_EQ(nulls.value<int>(), 1);

    // Ordering by rowid returns the rows as they were inserted, which lets rows[0] stand for the
    // null pair.
    Sqlite::ReadStatement<2> select("SELECT node, property FROM ids ORDER BY rowid", database);
    std::vector<std::pair<NodeId, PropertyId>> rows;
    select.readCallback([&](NodeId node, PropertyId property) { rows.emplace_back(node, property); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_pair(NodeId{}, PropertyId{}));
    EXPECT_EQ(rows[1], std::make_pair(NodeId{33554433}, PropertyId{NodeId{33554433}, BuiltinIds::Property::Item::rotation}));

    // Text in an id column reads as the null id.
    Sqlite::ReadStatement<1> text("SELECT 'x'", database);
    EXPECT_EQ(text.value<NodeId>(), NodeId{});
}

TEST(Ids, RegisteredMetaTypesTravelInVariants)
{
    // Looking a type up by name works only once that name is registered, so this call has to come
    // first.
    registerIdMetaTypes();
    for (const char *name : {"Ids::PropertyId",
                             "Ids::EnumeratorId",
                             "DesignerCore::AssetId",
                             "DesignerCore::ComponentId",
                             "DesignerCore::PropertyId"})
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
    // The DesignerCore spelling is an alias: both names must lead to the same meta type, or values
    // stored under one would not match the other.
    EXPECT_EQ(QMetaType::fromName("DesignerCore::PropertyId"), QMetaType::fromType<Ids::PropertyId>());

    const QVariant variant = QVariant::fromValue(AssetId{5});
    EXPECT_EQ(variant.value<AssetId>(), AssetId{5});
}

TEST(Ids, SelectionArgumentChecks)
{
    const NodeId page{0x200001};
    const NodeId pageGroup{0x100001};
    const NodeId object{0x2000001};
    const NodeId objects[] = {object};
    const NodeId pages[] = {page};
    const NodeId pageGroups[] = {pageGroup};
    const NodeId none[] = {NodeId{}};

    EXPECT_THROW(checkSelectionScope(SelectionKind::Nodes, NodeId{}), Ids::InvalidSelectionScope);
    // A scope of -3 is not null but still fails, so the check is for validity and not merely for
    // presence.
    EXPECT_THROW(checkSelectionScope(SelectionKind::LockedNodes, NodeId{-3}), Ids::InvalidSelectionScope);
    EXPECT_NO_THROW(checkSelectionScope(SelectionKind::Pages, NodeId{}));
    EXPECT_NO_THROW(checkSelectionScope(SelectionKind::HiddenNodes, page));

    EXPECT_NO_THROW(checkSelectionMembers(SelectionKind::Nodes, objects));
    EXPECT_THROW(checkSelectionMembers(SelectionKind::Nodes, pages), Ids::NodeNotSelectable);
    EXPECT_THROW(checkSelectionMembers(SelectionKind::ExpandedNodes, none), Ids::NodeNotSelectable);
    EXPECT_NO_THROW(checkSelectionMembers(SelectionKind::Pages, pageGroups));
    EXPECT_THROW(checkSelectionMembers(SelectionKind::Pages, objects), Ids::NodeNotSelectable);
    EXPECT_NO_THROW(checkSelectionMembers(SelectionKind::ActivePage, pages));
    // A null member is accepted for ActivePage, while the same array is rejected for ExpandedNodes
    // above.
    EXPECT_NO_THROW(checkSelectionMembers(SelectionKind::ActivePage, none));
    EXPECT_THROW(checkSelectionMembers(SelectionKind::ActivePage, pageGroups), Ids::NodeNotSelectable);

    // Catching std::invalid_argument also proves the base class: an exception of another family
    // would escape the handler and fail the test.
    try {
        checkSelectionScope(SelectionKind::Nodes, NodeId{});
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "a scoped selection requires a valid scope");
    }
    try {
        checkSelectionMembers(SelectionKind::Nodes, pages);
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "selection contains a node of the wrong kind");
    }
}
