/*
 * Checks the read queries of ProjectStorage for types, modules, property declarations, assets and
 * node properties. The fixture writes a small project through the storage's insert statements,
 * without the editing calls. Built-in ids are answered without project rows and component ids from
 * them, and a single query may cross over, as when FancyCard's chain passes through Card into
 * Rectangle, Item and QtObject. In general an id outside the valid ranges throws "SystemStorage:
 * invalid ID", while an unknown id in the project's range gives an empty result; exceptions such
 * as the empty name of type 0 are checked one by one.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>

#include <sqlite/sqlitetransaction.h>

#include <systemstorage/builtinids.h>
#include <systemstorage/systemtables.h>
#include <systemstorage/testsupport/systemstoragetesthelpers.h>

#include <gmock/gmock.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

using namespace DesignerCore;
using testing::UnorderedElementsAre;

namespace {

namespace Type = BuiltinIds::Type;

constexpr TypeId item = Type::Item;
constexpr TypeId qtObject = Type::QtObject;
constexpr TypeId rectangle = Type::Rectangle;
constexpr TypeId text = Type::Text;
constexpr TypeId control = Type::Control;
constexpr TypeId abstractButton = Type::AbstractButton;
// One past the end of each built-in table.
constexpr TypeId firstUnknownType{int(SystemStorage::typeCount) + 1};
// Ids in these tables start at 1, with 0 as the null id, so the count itself is the last valid id.
constexpr ModuleId firstUnknownModule{int(SystemStorage::moduleCount) + 1};
constexpr PropertyDeclarationId firstUnknownDeclaration{int(SystemStorage::propertyDeclarationCount) + 1};

using SystemStorageTest::error;

// Takes ints so that built-in constants and the internal ids of components can be mixed in one
// list. Order is kept, because chains are compared from the type up to its root.
TypeIds typeIds(std::initializer_list<int> ids)
{
    TypeIds result;
    for (int id : ids)
        result.push_back(TypeId{id});
    return result;
}

// A page "Shapes" with the components Card (root object a Rectangle),
// FancyCard (root object a Card), Plain (root object an Item), Broken (root
// object of no type), an instance of FancyCard and two image assets. Rows are
// written with SQL so the queries can be tested on their own.
class TypeQueries : public DesignerCoreTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        resources = std::make_unique<ProjectResources>(filePath("Project.orvex"), &observers, nullptr, context);
        ProjectStorage::Data &data = storage().data();
        Sqlite::ImmediateTransaction transaction{resources->projectDatabase()};
        // Puts the parent's id in the upper 32 bits of the parent column, widened first because
        // the shift would not fit an int. The page has no parent and gets nullptr instead.
        const auto under = [](NodeId node) { return static_cast<long long>(node.internalId()) << 32; };
        data.insertNodeStatement.write(page, nullptr, 1.0, NodeKind::Page, std::string_view("Shapes"));
        data.insertPageStatement.write(page, std::string_view("Shapes"));
        // Writes three rows under one id: the node, the object whose type is the component's base,
        // and the component's name. Sharing the id lets TypeId{card} name the component as a type
        // and lets a chain continue from its object row.
        const auto addComponent = [&](ComponentId component, std::string_view name, TypeId root, double order) {
            data.insertNodeStatement.write(NodeId{component}, under(page), order, NodeKind::Component, name);
            data.insertObjectStatement.write(NodeId{component}, root);
            data.insertComponentStatement.write(NodeId{component}, name);
        };
        addComponent(card, "Card", rectangle, 2.0);
        addComponent(fancyCard, "FancyCard", TypeId{card}, 3.0);
        // Plain goes in before Broken although its id and its order are higher, so a module
        // listing that ends in Broken, Plain cannot be following insertion order.
        addComponent(plain, "Plain", item, 5.0);
        // With type 0 as its base, Broken is a valid id whose chain fails at the next step.
        addComponent(broken, "Broken", TypeId{}, 4.0);
        // Shadows the width that Card also inherits from Item by way of Rectangle, so tests can
        // tell the nearest declaration from the inherited one.
        data.insertPropertyDeclarationStatement.write(cardWidth, NodeId{card}, std::string_view("width"), Type::Double, 0);
        data.insertPropertyDeclarationStatement.write(cardLabel, NodeId{card}, std::string_view("label"), Type::String, 1);
        data.insertNodeStatement.write(instance, under(page), 6.0, NodeKind::Object, std::string_view("Instance"));
        // The instance gets an object row but no component row: it has the type FancyCard without
        // being a type itself.
        data.insertObjectStatement.write(instance, TypeId{fancyCard});

        const std::array<std::byte, 3> pixels{std::byte{1}, std::byte{2}, std::byte{3}};
        // Only the first byte is given; the remaining 31 are zero.
        const std::array<std::byte, 32> hash{std::byte{7}};
        data.insertAssetContentStatement.write(content, Sqlite::BlobView(pixels), Sqlite::BlobView(hash));
        // Both assets share one content row, so they differ in id, format and name but not in
        // bytes.
        data.insertAssetStatement.write(logo, std::string_view("image"), std::string_view("png"), content,
                                        std::string_view("Logo"));
        data.insertAssetStatement.write(photo, std::string_view("image"), std::string_view("jpeg"), content,
                                        std::string_view("Photo"));
        // Only the logo is used by a property, which leaves the photo as an asset without users.
        data.insertPropertyStatement.write(sourceProperty, instance, BuiltinIds::Property::ImageBase::source, 11, logo.internalId());
        transaction.commit();
    }

    ProjectStorage &storage() { return resources->storage(); }

    // Declared ahead of resources, which is built with the observers and the context and is
    // therefore destroyed before them.
    ProjectModelObservers observers;
    ProjectActivationContext context;
    std::unique_ptr<ProjectResources> resources;

    // This id doubles as a module id, ModuleId{page}, just as the component ids below double as
    // type ids.
    const PageId page{0x200001};
    const ComponentId card{0x2000001};
    const ComponentId fancyCard{0x2000002};
    const ComponentId broken{0x2000003};
    const ComponentId plain{0x2000004};
    const NodeId instance{0x2000005};
    const PropertyDeclarationId cardWidth{0x100001};
    const PropertyDeclarationId cardLabel{0x100002};
    const AssetContentId content{1};
    const AssetId logo{1};
    const AssetId photo{2};
    // Built from instance, so it has to be declared after it: members are initialized in
    // declaration order.
    const PropertyId sourceProperty{instance, BuiltinIds::Property::ImageBase::source};
};

} // namespace

TEST_F(TypeQueries, TypeAndPrototypeChains)
{
    // A chain lists the type first and its root last, and prototypeIds gives the same list without
    // the type. Once a component's base is a built-in type, the built-in chain takes over.
    EXPECT_EQ(storage().typeAndPrototypeIds(abstractButton), typeIds({Type::AbstractButton, Type::Control, Type::Item, Type::QtObject}));
    EXPECT_EQ(storage().typeAndPrototypeIds(card), typeIds({card.internalId(), Type::Rectangle, Type::Item, Type::QtObject}));
    EXPECT_EQ(storage().typeAndPrototypeIds(fancyCard),
              typeIds({fancyCard.internalId(), card.internalId(), Type::Rectangle, Type::Item, Type::QtObject}));
    EXPECT_EQ(storage().prototypeIds(fancyCard), typeIds({card.internalId(), Type::Rectangle, Type::Item, Type::QtObject}));
    EXPECT_EQ(storage().prototypeIds(rectangle), typeIds({Type::Item, Type::QtObject}));
    EXPECT_EQ(storage().typeAndPrototypeIds(qtObject), typeIds({Type::QtObject}));

    // An unknown component has no chain at all.
    EXPECT_TRUE(storage().typeAndPrototypeIds(TypeId{0x2000099}).isEmpty());
    EXPECT_TRUE(storage().prototypeIds(TypeId{0x2000099}).isEmpty());

    // Type 0, ids beyond the table and a chain ending in type 0 throw.
    for (TypeId type : {TypeId{}, TypeId{-3}, firstUnknownType, TypeId{0xFFFFF}, TypeId{broken}}) {
        // Broken exists, so its error comes from its base, type 0. The message does not contain
        // the id, hence the streamed number that tells which pass failed.
        EXPECT_EQ(error([&] { storage().typeAndPrototypeIds(type); }), "SystemStorage: invalid ID")
            << type.internalId();
        EXPECT_EQ(error([&] { storage().prototypeIds(type); }), "SystemStorage: invalid ID")
            << type.internalId();
    }
}

TEST_F(TypeQueries, ACycleOfComponentBasesIsReportedNotWalkedForever)
{
    const ComponentId loop{0x2000010};
    {
        ProjectStorage::Data &data = storage().data();
        // Lives only inside this block, so the rows are committed and the transaction object is
        // gone before the chains are queried.
        Sqlite::ImmediateTransaction transaction{resources->projectDatabase()};
        data.insertNodeStatement.write(NodeId{loop}, static_cast<long long>(page.internalId()) << 32, 9.0,
                                       NodeKind::Component, std::string_view("Loop"));
        data.insertComponentStatement.write(NodeId{loop}, std::string_view("Loop"));
        // Loop's object has Loop as its type, the shortest possible cycle. A walk that simply
        // followed bases from here would never reach a root, so the queries have to notice and
        // throw.
        data.insertObjectStatement.write(NodeId{loop}, TypeId{loop});
        transaction.commit();
    }
    EXPECT_THROW(storage().typeAndPrototypeIds(loop), std::runtime_error);
    EXPECT_THROW(storage().prototypeIds(loop), std::runtime_error);
}

TEST_F(TypeQueries, BasedOnTakesTheTypeItselfThenTheNearestBase)
{
    EXPECT_EQ(storage().basedOn(rectangle, item), item);
    EXPECT_EQ(storage().basedOn(rectangle, rectangle), rectangle);
    EXPECT_EQ(storage().basedOn(rectangle, text), TypeId{});
    // A null id among the candidates matches nothing. A null id as the type to start from is
    // different and throws, as checked at the end of this test.
    EXPECT_EQ(storage().basedOn(rectangle, TypeId{}), TypeId{});
    EXPECT_EQ(storage().basedOn(rectangle, item, text), item);
    EXPECT_EQ(storage().basedOn(rectangle, text, rectangle), rectangle);
    // The candidate nearest on the chain wins, not the first argument. FancyCard's chain runs
    // FancyCard, Card, Rectangle, Item, QtObject, so Card is met before Item here, and Item before
    // QtObject in the next call.
    EXPECT_EQ(storage().basedOn(fancyCard, item, card), TypeId{card});
    EXPECT_EQ(storage().basedOn(fancyCard, qtObject, text, item), item);
    // Ten types the button is not based on, whichever they are, before a match.
    EXPECT_EQ(storage().basedOn(abstractButton,
                                TypeId{2},
                                TypeId{3},
                                TypeId{4},
                                TypeId{5},
                                TypeId{6},
                                TypeId{7},
                                TypeId{8},
                                TypeId{9},
                                TypeId{10},
                                TypeId{11},
                                qtObject,
                                control),
              control);

    // basedOnAny takes its candidates as a range but keeps the same rule: for FancyCard, Card
    // beats QtObject although it stands second in the array.
    EXPECT_EQ(storage().basedOnAny(rectangle, std::array{text, item, qtObject}), item);
    EXPECT_EQ(storage().basedOnAny(fancyCard, std::array{qtObject, TypeId{card}}), TypeId{card});
    EXPECT_EQ(storage().basedOnAny(rectangle, std::array{text}), TypeId{});

    EXPECT_TRUE(storage().allBasedOn(std::array{rectangle, TypeId{card}}, item));
    EXPECT_FALSE(storage().allBasedOn(std::array{rectangle, text}, rectangle));
    // Here a null type makes the answer false instead of throwing. An empty range, as in the next
    // check, gives true because no element contradicts it, so a caller that needs at least one
    // type has to check for that itself.
    EXPECT_FALSE(storage().allBasedOn(std::array{rectangle, TypeId{}}, item));
    EXPECT_TRUE(storage().allBasedOn({}, item));

    EXPECT_EQ(error([&] { storage().basedOn(TypeId{}, item); }), "SystemStorage: invalid ID");
    EXPECT_EQ(error([&] { storage().basedOnAny(TypeId{700}, std::array{item}); }),
              "SystemStorage: invalid ID");
}

TEST_F(TypeQueries, PropertyDeclarationLookupWalksTheChain)
{
    // The component's own declaration comes before Item's.
    EXPECT_EQ(storage().propertyDeclarationId(card, "width"), cardWidth);
    // FancyCard declares nothing itself, so the lookup goes up to Card and stops there, before it
    // reaches Item's width. Plain is based directly on Item and gets the built-in declaration.
    EXPECT_EQ(storage().propertyDeclarationId(fancyCard, "width"), cardWidth);
    EXPECT_EQ(storage().propertyDeclarationId(plain, "width"), BuiltinIds::Property::Item::width);
    EXPECT_EQ(storage().propertyDeclarationId(fancyCard, "height"), BuiltinIds::Property::Item::height);
    EXPECT_EQ(storage().propertyDeclarationId(rectangle, "width"), BuiltinIds::Property::Item::width);
    EXPECT_EQ(storage().propertyDeclarationId(text, "horizontalAlignment"), BuiltinIds::Property::Text::horizontalAlignment);
    // A prefix is no match; the whole name has to be equal.
    EXPECT_EQ(storage().propertyDeclarationId(rectangle, "widt"), PropertyDeclarationId{});
    // An unknown component gives the null id, while type 0 throws in the next check. The guarded
    // function answers type 0 with the null id too, for callers that may hold an unset type.
    EXPECT_EQ(storage().propertyDeclarationId(TypeId{0x2000099}, "width"), PropertyDeclarationId{});

    EXPECT_EQ(error([&] { storage().propertyDeclarationId(TypeId{}, "width"); }),
              "SystemStorage: invalid ID");
    EXPECT_EQ(guardedPropertyDeclarationId(storage(), TypeId{}, "width"), PropertyDeclarationId{});
    EXPECT_EQ(guardedPropertyDeclarationId(storage(), item, "width"), BuiltinIds::Property::Item::width);
}

TEST_F(TypeQueries, DeclarationLists)
{
    const PropertyDeclarationIds itemIds = storage().localPropertyDeclarationIds(item);
    // An ASSERT, because the front and back of the list are read next. The count is exact and has
    // to move with Item's built-in declarations.
    ASSERT_EQ(itemIds.size(), 70);
    EXPECT_EQ(itemIds.front(), BuiltinIds::Property::Item::activeFocus);
    EXPECT_EQ(itemIds.back(), BuiltinIds::Property::Item::z);
    EXPECT_THAT(storage().localPropertyDeclarationIds(card), UnorderedElementsAre(cardWidth, cardLabel));
    // Local means declared by the type itself: what FancyCard inherits from Card is left out.
    EXPECT_TRUE(storage().localPropertyDeclarationIds(fancyCard).isEmpty());

    // An owner with inherited declarations gets its first-block run first.
    const TypeId wheelHandler = storage().typeId(BuiltinIds::Module::QtQuick, "WheelHandler");
    const PropertyDeclarationIds wheel = storage().localPropertyDeclarationIds(wheelHandler);
    ASSERT_GE(wheel.size(), 5);
    // The list has to span two ranges of ids, one up to 2227 and one from 2228 on, so its front
    // and back must fall on different sides.
    EXPECT_LT(wheel.front().internalId(), 2228);
    EXPECT_GT(wheel.back().internalId(), 2227);

    // Unlike the lookup by name, this list does not hide a shadowed declaration: it holds Card's
    // width and Item's width together. It is sorted by id, not by distance along the chain.
    const PropertyDeclarationIds all = storage().allPropertyDeclarationIds(fancyCard);
    EXPECT_TRUE(std::ranges::is_sorted(all));
    EXPECT_TRUE(std::ranges::contains(all, cardWidth));
    EXPECT_TRUE(std::ranges::contains(all, BuiltinIds::Property::Item::width));
    EXPECT_TRUE(std::ranges::contains(all, storage().propertyDeclarationId(qtObject, "objectName")));

    for (TypeId type : {TypeId{}, firstUnknownType, TypeId{0xFFFFF}}) {
        EXPECT_EQ(error([&] { storage().localPropertyDeclarationIds(type); }), "SystemStorage: invalid ID");
        EXPECT_EQ(error([&] { storage().allPropertyDeclarationIds(type); }), "SystemStorage: invalid ID");
    }
}

TEST_F(TypeQueries, ModulesAndTheirTypes)
{
    EXPECT_EQ(storage().moduleId("QtQuick"), BuiltinIds::Module::QtQuick);
    // A page acts as a module: it is found by the page's name, and its types are the page's
    // components.
    EXPECT_EQ(storage().moduleId("Shapes"), ModuleId{page});
    EXPECT_EQ(storage().moduleId("Nowhere"), ModuleId{});
    EXPECT_EQ(storage().moduleName(BuiltinIds::Module::QtQuick), "QtQuick");
    EXPECT_EQ(storage().moduleName(ModuleId{page}), "Shapes");
    EXPECT_EQ(storage().moduleIdOfType(item), BuiltinIds::Module::QtQuick);
    EXPECT_EQ(storage().moduleIdOfType(card), ModuleId{page});
    // A null type has a null module and does not throw, whereas a null module does throw in the
    // lookups at the end of this test.
    EXPECT_EQ(storage().moduleIdOfType(TypeId{}), ModuleId{});

    EXPECT_EQ(storage().typeId(BuiltinIds::Module::QtQuick, "Rectangle"), rectangle);
    EXPECT_EQ(storage().typeId(BuiltinIds::Module::QML, "int"), Type::Int);
    // Type names are case-sensitive, and a name that is not found gives the null id.
    EXPECT_EQ(storage().typeId(BuiltinIds::Module::QtQuick, "rectangle"), TypeId{});
    EXPECT_EQ(storage().typeId(ModuleId{page}, "Card"), TypeId{card});
    EXPECT_EQ(storage().typeId(ModuleId{page}, "Nothing"), TypeId{});
    EXPECT_EQ(guardedTypeId(storage(), ModuleId{}, "Rectangle"), TypeId{});

    // Broken is listed like the others, since its null base matters only once a chain is walked.
    EXPECT_EQ(storage().typeIdsOfModule(ModuleId{page}),
              (ModuleTypeIds{TypeId{card}, TypeId{fancyCard}, TypeId{broken}, TypeId{plain}}));
    EXPECT_EQ(storage().typeIdsOfModule(BuiltinIds::Module::QtQuick_Effects).size(), 3);
    // Both counts are exact, so adding or removing built-in types in either module changes the
    // numbers expected here.
    EXPECT_EQ(storage().typeIdsOfModule(BuiltinIds::Module::QtQuick).size(), 297);

    for (ModuleId module : {ModuleId{}, firstUnknownModule, ModuleId{0xFFFFF}}) {
        EXPECT_EQ(error([&] { storage().moduleName(module); }), "SystemStorage: invalid ID");
        EXPECT_EQ(error([&] { storage().typeId(module, "Item"); }), "SystemStorage: invalid ID");
        EXPECT_EQ(error([&] { storage().typeIdsOfModule(module); }), "SystemStorage: invalid ID");
    }
}

// Separate from TypeQueries so that no project rows are written before the test below runs.
class TypeQueriesWithoutProject : public DesignerCoreTest::DatabaseTest
{};

TEST_F(TypeQueriesWithoutProject, SystemModulesAndTypesNeedNoDatabase)
{
    Sqlite::SingleThreadedDatabase database{DesignerCoreTest::memorySettings()};
    // Built directly on a database, without ProjectResources. Being const, it also makes the
    // compiler confirm that these queries are const members.
    const ProjectStorage storage(database);
    EXPECT_EQ(storage.moduleId("QtQuick"), BuiltinIds::Module::QtQuick);
    EXPECT_EQ(storage.typeName(rectangle), "Rectangle");
    EXPECT_EQ(storage.typeAndPrototypeIds(rectangle), typeIds({Type::Rectangle, Type::Item, Type::QtObject}));
    EXPECT_EQ(storage.qualifiedTypeName(Type::Int), "QML.int");
}

TEST_F(TypeQueries, NamesOfTypesAndDeclarations)
{
    // The null type has an empty name, whereas the first id past the table throws. A caller can
    // print the name of an unset type without a check, but not that of a stray number.
    EXPECT_EQ(storage().typeName(TypeId{}), "");
    EXPECT_EQ(storage().typeName(item), "Item");
    EXPECT_EQ(storage().typeName(card), "Card");
    EXPECT_EQ(error([&] { storage().typeName(firstUnknownType); }), "SystemStorage: invalid ID");

    EXPECT_EQ(storage().qualifiedTypeName(rectangle), "QtQuick.Rectangle");
    EXPECT_EQ(storage().qualifiedTypeName(Type::Bool), "QML.bool");
    // For a component, the part before the dot is the name of its page.
    EXPECT_EQ(storage().qualifiedTypeName(card), "Shapes.Card");
    EXPECT_EQ(storage().qualifiedTypeName(TypeId{}), "");

    EXPECT_EQ(storage().propertyName(BuiltinIds::Property::Item::width), std::optional<Utils::ShortString>("width"));
    EXPECT_EQ(storage().propertyName(cardLabel), std::optional<Utils::ShortString>("label"));
    // 0x100099 lies in the project's range, near 0x100001 and 0x100002, so a missing row gives
    // nullopt. An id just past the built-in table throws instead, as the next check shows.
    EXPECT_EQ(storage().propertyName(PropertyDeclarationId{0x100099}), std::nullopt);
    EXPECT_EQ(error([&] { storage().propertyName(firstUnknownDeclaration); }),
              "SystemStorage: invalid ID");

    EXPECT_EQ(storage().fetchPropertyDeclaration(BuiltinIds::Property::Item::data),
              (PropertyDeclarationRecord{item, "data", 0x5, qtObject}));
    // The record holds owner, name, the number from the insert's last column and then the value's
    // type, so the last two stand the other way round than in SetUp.
    EXPECT_EQ(storage().fetchPropertyDeclaration(cardLabel),
              (PropertyDeclarationRecord{TypeId{card}, "label", 1, Type::String}));
    EXPECT_EQ(storage().fetchPropertyDeclaration(PropertyDeclarationId{0x100099}), std::nullopt);
    EXPECT_EQ(error([&] { storage().fetchPropertyDeclaration(PropertyDeclarationId{}); }),
              "SystemStorage: invalid ID");
}

TEST_F(TypeQueries, TraitsDefaultsSignalsAndFunctions)
{
    EXPECT_EQ(storage().typeTraits(item), std::optional<std::uint32_t>(BuiltinIds::TypeTrait::Object));
    EXPECT_EQ(storage().typeTraits(Type::Text_HAlignment), std::optional<std::uint32_t>(BuiltinIds::TypeTrait::Enumeration | BuiltinIds::TypeTrait::Value));
    // Nothing is taken from the base: Card gives nullopt here and a null id or empty lists further
    // down, although its chain reaches Item, which has all of these. Callers that want inherited
    // values have to walk the chain.
    EXPECT_EQ(storage().typeTraits(card), std::nullopt);
    EXPECT_EQ(storage().defaultPropertyDeclarationId(item), BuiltinIds::Property::Item::data);
    EXPECT_EQ(storage().defaultPropertyDeclarationId(Type::StateMachine), BuiltinIds::Property::StateMachine::children);
    EXPECT_EQ(storage().defaultPropertyDeclarationId(card), PropertyDeclarationId{});

    const Names signalNames = storage().signalNames(item);
    EXPECT_TRUE(std::ranges::is_sorted(signalNames, {}, [](const auto &name) { return std::string_view(name); }));
    EXPECT_TRUE(std::ranges::contains(signalNames, Utils::ShortString("childrenChanged")));
    const Names functions = storage().functionNames(item);
    // Overloads keep their duplicates, so the list must not be treated as a set of distinct names.
    EXPECT_GT(std::ranges::count(functions, Utils::ShortString("mapToItem")), 1) << "one entry per overload";
    EXPECT_TRUE(storage().signalNames(card).empty());
    EXPECT_TRUE(storage().functionNames(card).empty());
    EXPECT_EQ(error([&] { storage().typeTraits(TypeId{}); }), "SystemStorage: invalid ID");

    // The answer is a type, not a bool: the same id for a built-in enumeration and the null id
    // otherwise. A null argument is accepted here, while typeTraits throws for one.
    EXPECT_EQ(isBuiltinEnumerationType(Type::Text_HAlignment), Type::Text_HAlignment);
    EXPECT_EQ(isBuiltinEnumerationType(text), TypeId{});
    EXPECT_EQ(isBuiltinEnumerationType(TypeId{}), TypeId{});
    EXPECT_EQ(isBuiltinEnumerationType(TypeId{card}), TypeId{});
}

TEST_F(TypeQueries, CheckPropertyInType)
{
    // The instance is a FancyCard, so declarations from anywhere on that chain pass. Item's width
    // is accepted even though Card's width shadows it by name, because the check goes by
    // declaration id.
    EXPECT_NO_THROW(storage().checkPropertyInType(PropertyId{instance, BuiltinIds::Property::Item::width}));
    EXPECT_NO_THROW(storage().checkPropertyInType(PropertyId{instance, cardWidth}));

    try {
        storage().checkPropertyInType(PropertyId{instance, BuiltinIds::Property::Text::horizontalAlignment});
        // Reached only when the call returns normally; without it the test would pass if nothing
        // were thrown.
        FAIL() << "no exception";
    } catch (const PropertyDeclarationNotInType &e) {
        // Ids are printed in decimal: 33554437 is 0x2000005, the instance, and 33554434 is
        // 0x2000002, FancyCard. The built-in ids 489 and 1807 are part of the text too, so
        // renumbering the built-in tables changes this string.
        EXPECT_STREQ(e.what(),
                     "'QtQuick.Text' (Type(489)) property declaration 'horizontalAlignment' "
                     "(PropertyDeclaration(1807)) does not belong to object Object(33554437) of type "
                     "'Shapes.FancyCard' (Type(33554434))");
    }
    // A node that is no object has no type.
    EXPECT_THROW(storage().checkPropertyInType(PropertyId{NodeId{page}, BuiltinIds::Property::Item::width}),
                 PropertyDeclarationNotInType);
    // A declaration missing from the project has its own exception, distinct from one that exists
    // but lies off the chain, and from the invalid id below.
    EXPECT_THROW(storage().checkPropertyInType(PropertyId{instance, PropertyDeclarationId{0x100099}}),
                 PropertyDeclarationDoesNotExist);
    EXPECT_EQ(error([&] { storage().checkPropertyInType(PropertyId{instance, firstUnknownDeclaration}); }),
              "SystemStorage: invalid ID");
}

TEST_F(TypeQueries, AssetReads)
{
    EXPECT_EQ(storage().fetchAsset(logo), (AssetRecord{logo, content, "image", "png", "Logo"}));
    EXPECT_EQ(storage().fetchAsset(AssetId{9}), std::nullopt);
    EXPECT_EQ(storage().fetchAssetsOfType("image"),
              (AssetRecords{{logo, content, "image", "png", "Logo"}, {photo, content, "image", "jpeg", "Photo"}}));
    EXPECT_TRUE(storage().fetchAssetsOfType("font").empty());
    EXPECT_EQ(storage().fetchAssetIdsOfType("image"), (AssetIds{logo, photo}));

    std::vector<std::byte> bytes;
    // Content is delivered in chunks, so each one is appended instead of assigned. The bytes are
    // copied because a span owns nothing.
    storage().readAssetContent(content, [&](std::span<const std::byte> chunk) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    });
    EXPECT_EQ(bytes, (std::vector{std::byte{1}, std::byte{2}, std::byte{3}}));
    int calls = 0;
    // Missing content is no error: the callback just never runs. A caller that must notice this
    // has to record whether it was called.
    storage().readAssetContent(AssetContentId{9}, [&](std::span<const std::byte>) { ++calls; });
    EXPECT_EQ(calls, 0);

    EXPECT_EQ(storage().fetchPropertyIdsUsingAsset(logo), std::vector<PropertyId>{sourceProperty});
    EXPECT_TRUE(storage().fetchPropertyIdsUsingAsset(photo).empty());
}

TEST_F(TypeQueries, PropertiesOfANode)
{
    EXPECT_EQ(storage().propertyIdsOfNode(instance), PropertyIds{sourceProperty});
    // Card declares properties, but none has been assigned on its node, so the list is empty.
    EXPECT_TRUE(storage().propertyIdsOfNode(NodeId{card}).isEmpty());
    // The guarded variant answers the null node with an empty list and otherwise gives the same
    // result as the storage call.
    EXPECT_TRUE(guardedPropertyIdsOfNode(storage(), NodeId{}).isEmpty());
    EXPECT_EQ(guardedPropertyIdsOfNode(storage(), instance), PropertyIds{sourceProperty});
}
