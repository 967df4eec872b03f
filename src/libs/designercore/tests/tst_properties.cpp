/*
 * Tests how property values are written to, read from and removed from a project file, down to the
 * SQL text of the stored columns. The fixture's constructor builds the same small project before
 * each test, and the tests then go through its set() and stored() helpers or call the storage
 * directly. A write reports whether it changed anything; a refused one throws, and the tests
 * compare the exception's type and message. The last two tests cover the step before a write, in
 * which a QVariant or script value is turned into a property value to suit the declared type.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>
#include <designercore/projectstorage/propertywriter.h>
#include <designercore/projectmodel/variantvalue.h>
#include <systemstorage/builtinids.h>

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>
#include <QRect>
#include <QUrl>
#include <QVariant>

#include <cstring>
#include <format>
#include <stdexcept>
#include <string>
#include <vector>

using namespace DesignerCore;
using testing::ElementsAre;

namespace {

using DesignerCoreTest::expectFailure;

constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;
constexpr TypeId textType = BuiltinIds::Type::Text;
constexpr TypeId gradientType = BuiltinIds::Type::Gradient;

// Builds script values; QJSEngine needs the test main's application.
class ScriptEngine
{
public:
    // Arrays in the result belong to m_engine, so this object has to outlive the values it
    // returns.
    QJSValue evaluate(const QString &program) { return m_engine.evaluate(program); }

private:
    QJSEngine m_engine;
};

// A project file with a page "Main", a component Card on it that declares
// properties of several types, and one instance of it; every test writes
// inside an open transaction.
class PropertiesTest : public DesignerCoreTest::StorageTransactionTest
{
protected:
    // GoogleTest constructs a new fixture for each test, so ids and rows made by one test are not
    // seen through another's members. The transaction is opened first because the creation calls
    // below already write.
    PropertiesTest()
    {
        begin();
        page = storage.createPage({.pageName = "Main", .displayName = "Page 1"});
        // The id of the created object is reused as the component's id, and later as a type id,
        // when instances of Card are created.
        card = ComponentId{storage
                               .createObject({.typeId = itemType,
                                              .kind = 3,
                                              .placement = Placement::under(page),
                                              .componentName = "Card"})
                               .objectIds.front()
                               .internalId()};
        count = declare("count", BuiltinIds::Type::Int);
        ratio = declare("ratio", BuiltinIds::Type::Double);
        label = declare("label", BuiltinIds::Type::String);
        tint = declare("tint", BuiltinIds::Type::Color);
        origin = declare("origin", BuiltinIds::Type::Point);
        bounds = declare("bounds", BuiltinIds::Type::Rect);
        extent = declare("extent", BuiltinIds::Type::Size);
        series = declare("series", BuiltinIds::Type::DoubleList);
        // A second way to declare a list of doubles: the element type plus the List trait, where
        // series uses a list type of its own. Both take the same values and are stored as kind 10.
        samples = declare("samples", BuiltinIds::Type::Double, BuiltinIds::DeclarationTrait::List);
        picture = declare("picture", BuiltinIds::Type::Url);
        enabled = declare("enabled", BuiltinIds::Type::Bool);
        anything = declare("anything", BuiltinIds::Type::Var);
        // The read-only declaration; a test that needs a value in it has to insert the row by SQL,
        // since setProperty refuses it.
        total = declare("total", BuiltinIds::Type::Int, BuiltinIds::DeclarationTrait::ReadOnly);
        instance = create(TypeId{card.internalId()});
    }

    // Declares on card, so card must be set before the first call. Traits of 0 give a property
    // that is writable and holds a single value.
    PropertyDeclarationId declare(std::string_view name, TypeId type, std::uint32_t traits = 0)
    {
        return storage.createPropertyDeclaration(card, name, type, traits);
    }

    // An invalid parent, which is the default, means the page itself. Returns the first created
    // id, the one of the requested object.
    ObjectId create(TypeId type, NodeId parent = {})
    {
        return storage.createObject({.typeId = type, .placement = Placement::under(parent.isValid() ? parent : page)})
            .objectIds.front();
    }

    // Returns true when the write changed the stored state and false when the same value was
    // already there. The view refers to a value that lives until the call has returned.
    bool set(PropertyId property, const PropertyValue &value) { return storage.setProperty(property, viewOf(value)); }

    // The stored kind and value as SQL quotes them.
    std::string stored(PropertyId property)
    {
        // quote() turns NULL into the text NULL; without it, one NULL operand would make the whole
        // concatenation NULL. So a property set without a value gives "NULL NULL", which stays
        // distinct from "missing", the answer when there is no row.
        const auto found = rows(std::format("SELECT quote(kind) || ' ' || quote(value) FROM properties WHERE id={}",
                                            property.internalId()));
        return found.empty() ? "missing" : found.front();
    }

    PageId page;
    // The same number names the component, the object that defines it and the type of its
    // instances, hence the TypeId{card.internalId()} conversions in the tests.
    ComponentId card;
    PropertyDeclarationId count, ratio, label, tint, origin, bounds, extent, series, samples, picture, enabled,
        anything, total;
    ObjectId instance;
};

// Checks both directions for each kind: the exact column text, so that a change of the file format
// shows up here, and the value read back. A round trip alone would not notice a format that
// changed in both reading and writing.
TEST_F(PropertiesTest, EveryKindIsStoredInItsColumnFormAndReadBack)
{
    // Gives AssetId 1 a row to refer to before the picture property is set to it.
    database.execute("INSERT INTO asset(id, mime_type, mime_subtype, display_name) VALUES(1, 'image', 'png', 'a')");
    const AssetId asset{1};
    struct Case
    {
        PropertyDeclarationId declaration;
        PropertyValue value;
        std::string stored;
    };
    // The number before the space is the kind, the rest the value. The colour's 8-bit channels are
    // widened by repeating the byte, so red 30 (1E) becomes 1E1E, after the alpha FFFF. Points,
    // rectangles, sizes and lists are plain little-endian doubles: 1.0 is 000000000000F03F, a
    // rectangle takes 4 x 8 = 32 bytes or 64 hex digits, and a list of two takes 16 bytes with no
    // length in front.
    const Case cases[] = {
        {count, 42LL, "1 42"},
        {ratio, 0.5, "2 0.5"},
        {label, Utils::ShortString("Ready"), "3 'Ready'"},
        {tint, QColor(30, 23, 18), "5 X'01000000FFFF1E1E1717121200000000'"},
        {origin, QPointF(1, 2), "6 X'000000000000F03F0000000000000040'"},
        {bounds, QRectF(0, 0, 0, 0), "7 X'" + std::string(64, '0') + "'"},
        {extent, QSizeF(0, 0), "8 X'" + std::string(32, '0') + "'"},
        {series, QList<double>{0.0}, "10 X'0000000000000000'"},
        {samples, QList<double>{0.0, 0.0}, "10 X'" + std::string(32, '0') + "'"},
        {picture, asset, std::format("11 {}", asset.internalId())},
        {enabled, true, "13 1"},
        {anything, Utils::ShortString("any"), "3 'any'"},
    };
    for (const Case &c : cases) {
        // A property is addressed by its object together with the declaration, so the cases share
        // one instance without touching each other's rows.
        const PropertyId property{instance, c.declaration};
        EXPECT_TRUE(set(property, c.value)) << c.stored;
        EXPECT_EQ(stored(property), c.stored);
        EXPECT_EQ(storage.fetchPropertyValue(property), c.value) << c.stored;
    }
}

// An unchanged write has to return false and must leave no trace in the history, even when the
// value's bytes in memory differ from those first stored.
TEST_F(PropertiesTest, WritingTheStoredValueAgainChangesNothing)
{
    const PropertyId property{instance, tint};
    // Closes the transaction the constructor opened, so that the fixture's own writes get a
    // history entry apart from the tint's.
    commit("Create card");

    begin();
    EXPECT_TRUE(set(property, QColor(30, 23, 18)));
    commit("Set tint");

    // QColor never writes its two tail bytes; a colour whose tail holds
    // garbage must still store the same 16 bytes.
    QColor dirty(30, 23, 18);
    // The colour's spec takes 4 bytes and its five 16-bit fields 10, so the tail starts at byte 14
    // and fills the object up to 16.
    std::memset(reinterpret_cast<unsigned char *>(&dirty) + 14, 0xAB, 2);
    begin();
    // Calls setProperty directly, because set() would first build a PropertyValue from the colour,
    // and such a copy need not keep the tail bytes.
    EXPECT_FALSE(storage.setProperty(property, PropertyValueView{dirty}));
    commit("Set tint again");

    // Three commits but two entries: the last transaction changed nothing and so added none.
    EXPECT_THAT(rows("SELECT description FROM history ORDER BY id"), ElementsAre("Create card", "Set tint"));
    EXPECT_EQ(stored(property), "5 X'01000000FFFF1E1E1717121200000000'");

    // The same for the other kinds.
    begin();
    // Writing 7, 7 and 8 gives true, false and true: the answer depends on the stored value, not
    // on whether a row exists.
    EXPECT_TRUE(set({instance, count}, 7LL));
    EXPECT_FALSE(set({instance, count}, 7LL));
    EXPECT_TRUE(set({instance, count}, 8LL));
    // label has no row yet, so writing no value still counts as a change, because it creates the
    // row. The second write finds that row and changes nothing.
    EXPECT_TRUE(set({instance, label}, PropertyValue{}));
    EXPECT_FALSE(set({instance, label}, PropertyValue{}));
}

// Values that are empty in their own type are stored just like PropertyValue{}, so a reader does
// not have to know an empty text from an invalid colour. The enumerator in the last case has a
// type but no enumerator id.
TEST_F(PropertiesTest, EmptyTextsInvalidColoursNullAssetsAndHalfEnumeratorsAreNoValue)
{
    database.execute("INSERT INTO asset(id, mime_type, mime_subtype, display_name) VALUES(1, 'image', 'png', 'a')");
    struct Case
    {
        PropertyDeclarationId declaration;
        PropertyValue before;
        PropertyValue empty;
    };
    const Case cases[] = {
        {label, Utils::ShortString("text"), Utils::ShortString()},
        {tint, QColor(Qt::red), QColor()},
        {picture, AssetId{1}, AssetId{}},
        {anything, true, EnumeratorId{BuiltinIds::Type::Item_TransformOrigin, 0}},
    };
    for (const Case &c : cases) {
        const PropertyId property{instance, c.declaration};
        // A real value goes in first, so the empty one has something to clear and its write must
        // report a change.
        EXPECT_TRUE(set(property, c.before));
        EXPECT_TRUE(set(property, c.empty)) << c.before.index();
        EXPECT_EQ(stored(property), "NULL NULL") << c.before.index();
        EXPECT_EQ(storage.fetchPropertyValue(property), PropertyValue{}) << c.before.index();
    }
    // The rows stay: the properties are set without a value.
    EXPECT_THAT(rows(std::format("SELECT COUNT(*) FROM properties WHERE node_id={}", instance.internalId())),
                ElementsAre("4"));
}

TEST_F(PropertiesTest, AWronglyTypedValueNamesTheTypesAndIds)
{
    const ObjectId item = create(itemType);
    const PropertyDeclarationId width = declaration(itemType, "width");
    // The message below spells out the id 785, so the test stops here if the lookup gives another
    // declaration.
    ASSERT_EQ(width, BuiltinIds::Property::Item::width);
    expectFailure<PropertyValueTypeMismatch>(
        [&] { set({item, width}, true); },
        std::format("cannot write QML.bool into property 'width' (PropertyDeclaration(785)) of type 'QML.double' "
                    "(Type(611)) on object {}",
                    item));

    // setProperty does not convert numbers, so even 2.0 is refused for an int.
    // propertyValueFromVariant does that conversion beforehand, for values coming from QML.
    expectFailure<PropertyValueTypeMismatch>(
        [&] { set({instance, count}, 2.0); },
        std::format("cannot write QML.double into property 'count' ({}) of type 'QML.int' (Type(612)) on object {}",
                    count,
                    instance));
    // A list goes into a list property of doubles, not into a plain double.
    expectFailure<PropertyValueTypeMismatch>([&] { set({instance, ratio}, QList<double>{1.0}); },
                                             std::format("cannot write QML.list<double> into property 'ratio' ({}) "
                                                         "of type 'QML.double' (Type(611)) on object {}",
                                                         ratio,
                                                         instance));
    // The type is checked before anything is written: the refused double left no row behind.
    EXPECT_EQ(stored({instance, count}), "missing");
}

// The enumerator's type must equal the declared type, and the declared type must be an
// enumeration. The last case needs the second rule: its enumerator names QML.int, the very type of
// count, and is still refused.
TEST_F(PropertiesTest, AnEnumeratorMustBelongToTheDeclaredEnumeration)
{
    const ObjectId item = create(itemType);
    const PropertyDeclarationId transformOrigin = declaration(itemType, "transformOrigin");
    ASSERT_EQ(transformOrigin, BuiltinIds::Property::Item::transformOrigin);
    const TypeId originType = BuiltinIds::Type::Item_TransformOrigin;
    const auto enumerators = storage.fetchPropertyDeclaration(transformOrigin);
    ASSERT_TRUE(enumerators);
    // Makes sure the property is declared with the enumeration itself, so that center is accepted
    // for its type and the next enumerator refused for its.
    ASSERT_EQ(enumerators->propertyTypeId, originType);

    const EnumeratorId center{originType, 1};
    EXPECT_TRUE(set({item, transformOrigin}, center));
    EXPECT_EQ(storage.fetchPropertyValue({item, transformOrigin}), PropertyValue{center});

    // Text.HAlignment's AlignLeft is another enumeration's.
    expectFailure<PropertyValueTypeMismatch>(
        [&] { set({item, transformOrigin}, EnumeratorId{BuiltinIds::Type::Text_HAlignment, BuiltinIds::Enumerator::AlignLeft}); },
        std::format("cannot write an enumerator into property 'transformOrigin' (PropertyDeclaration(779)) of type "
                    "'QtQuick.Item.TransformOrigin' (Type(208)) on object {}",
                    item));
    // An int property is no enumeration.
    expectFailure<PropertyValueTypeMismatch>([&] { set({instance, count}, EnumeratorId{BuiltinIds::Type::Int, 1}); },
                                             std::format("cannot write an enumerator into property 'count' ({}) of "
                                                         "type 'QML.int' (Type(612)) on object {}",
                                                         count,
                                                         instance));
}

TEST_F(PropertiesTest, DeclarationsMustExistBeWritableAndBelongToTheObject)
{
    expectFailure<PropertyDeclarationDoesNotExist>(
        [&] { set({instance, PropertyDeclarationId{3000}}, 1LL); },
        std::format("property declaration PropertyDeclaration(3000) does not exist for object {}", instance));
    // 0x100FFF is the 1052671 that appears in the message.
    expectFailure<PropertyDeclarationDoesNotExist>(
        [&] { set({instance, PropertyDeclarationId{0x100FFF}}, 1LL); },
        std::format("property declaration PropertyDeclaration(1052671) does not exist for object {}", instance));
    // A declaration row another program wrote without a component, with a
    // value on the object, so that no new row's type test comes first.
    database.execute("INSERT INTO property_declarations(id, component_id, name, property_type_id, traits) "
                     "VALUES(1052670, NULL, 'orphan', 612, 0)");
    // The row's id has to be the one PropertyId forms from object and declaration, because a
    // property is looked up by that id. Kind 1 with value 5 is an integer, as in the first test.
    database.execute(std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                                 "VALUES({}, {}, 1052670, 1, 5)",
                                 PropertyId(instance, PropertyDeclarationId{1052670}).internalId(),
                                 instance.internalId()));
    expectFailure<PropertyDeclarationDoesNotExist>(
        [&] { set({instance, PropertyDeclarationId{1052670}}, 1LL); },
        std::format("property declaration PropertyDeclaration(1052670) does not exist for object {}", instance));

    // Read only, even for the value it already has.
    database.execute(std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                                 "VALUES({}, {}, {}, 1, 5)",
                                 PropertyId(instance, total).internalId(),
                                 instance.internalId(),
                                 total.internalId()));
    const std::string readOnly = std::format(
        "cannot write to property 'total' ({}) of type 'QML.int' (Type(612)) on object {}: it is read only",
        total,
        instance);
    // The row already holds 5, so this write would change nothing, yet it throws instead of
    // returning false: the read-only test comes before the comparison.
    expectFailure<PropertyNotWritable>([&] { set({instance, total}, 5LL); }, readOnly);
    // Clearing counts as writing too.
    expectFailure<PropertyNotWritable>([&] { set({instance, total}, PropertyValue{}); }, readOnly);

    // A declaration of the component on a plain item.
    const ObjectId item = create(itemType);
    // The item is a plain QtQuick.Item, while count is declared by Card. The message names the
    // declaring component by page and component name, Main.Card.
    expectFailure<PropertyDeclarationNotInType>(
        [&] { set({item, count}, 1LL); },
        std::format("'Main.Card' ({}) property declaration 'count' ({}) does not belong to object {} of type "
                    "'QtQuick.Item' (Type(204))",
                    TypeId{card.internalId()},
                    count,
                    item));
    // The type test runs only for a new row.
    database.execute(std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                                 "VALUES({}, {}, {}, 1, 5)",
                                 PropertyId(item, count).internalId(),
                                 item.internalId(),
                                 count.internalId()));
    // With the row in place the same kind of write goes through, and 5 becoming 6 reports a
    // change.
    EXPECT_TRUE(set({item, count}, 6LL));
}

TEST_F(PropertiesTest, AValueOverAnObjectValueReplacesTheObject)
{
    const ObjectId rectangle = create(rectangleType);
    const PropertyDeclarationId gradient = declaration(rectangleType, "gradient");
    const PropertyId property{rectangle, gradient};
    // Creates the gradient together with one stop as its child; front() is the gradient, the
    // object the property holds.
    const ObjectId held = storage
                              .createObject({.typeId = gradientType,
                                             .placement = Placement::inProperty(property),
                                             .children = {{.typeId = BuiltinIds::Type::GradientStop,
                                                           .propertyDeclaration = declaration(gradientType,
                                                                                              "stops")}}})
                              .objectIds.front();
    // An object held by a property is stored as kind 12 with the object's id as the value.
    EXPECT_EQ(stored(property), std::format("12 {}", held.internalId()));

    EXPECT_TRUE(set(property, PropertyValue{}));
    EXPECT_EQ(stored(property), "NULL NULL");
    // The range starts at the gradient and also takes in its stop, provided the child's id is
    // above its parent's. A count of 0 therefore shows that the whole subtree went, not just the
    // link to it.
    EXPECT_THAT(rows(std::format("SELECT COUNT(*) FROM nodes WHERE id>={}", held.internalId())), ElementsAre("0"));
}

TEST_F(PropertiesTest, RemovingAPropertyTellsWhetherItExisted)
{
    set({instance, count}, 3LL);
    EXPECT_EQ(storage.removeProperty({instance, count}), PropertyId(instance, count));
    // The second call finds no row and returns nullopt instead of throwing.
    EXPECT_EQ(storage.removeProperty({instance, count}), std::nullopt);
    // Reading a property without a row gives the same empty value as one set to nothing; stored()
    // is what tells them apart.
    EXPECT_EQ(storage.fetchPropertyValue({instance, count}), PropertyValue{});
}

// A binding is type-checked against the declared type of its target, not against a value the
// target holds. Here other's count has no value at all and can still be bound to.
TEST_F(PropertiesTest, ABindingNamesAPropertyOfTheSameTypeOrOfADerivedObject)
{
    const ObjectId other = create(TypeId{card.internalId()});
    const PropertyId source{other, count};
    EXPECT_TRUE(set({instance, count}, source));
    EXPECT_EQ(stored({instance, count}), std::format("4 {}", source.internalId()));
    // Reading gives back the binding itself, not the value at its target.
    EXPECT_EQ(storage.fetchPropertyValue({instance, count}), PropertyValue{source});
    EXPECT_FALSE(set({instance, count}, source));

    // var takes anything.
    EXPECT_TRUE(set({instance, anything}, PropertyId{other, label}));

    expectFailure<PropertyValueTypeMismatch>(
        [&] { set({instance, ratio}, PropertyId{other, count}); },
        std::format("cannot write a binding to 'QML.int' into property 'ratio' ({}) of type 'QML.double' (Type(611)) "
                    "on object {}",
                    ratio,
                    instance));

    // An object property takes a binding to anything based on its type.
    const PropertyDeclarationId itemProperty = declare("content", itemType);
    // Rectangle is based on Item, so content, an Item, can be bound to frame, a Rectangle, but not
    // the other way round: the target may hold an Item that is no Rectangle. Numbers get no such
    // leeway, as the int bound to a double above shows.
    const PropertyDeclarationId rectangleProperty = declare("frame", rectangleType);
    EXPECT_TRUE(set({instance, itemProperty}, PropertyId{other, rectangleProperty}));
    expectFailure<PropertyValueTypeMismatch>(
        [&] { set({instance, rectangleProperty}, PropertyId{other, itemProperty}); },
        std::format("cannot write a binding to 'QtQuick.Item' into property 'frame' ({}) of type 'QtQuick.Rectangle' "
                    "(Type(396)) on object {}",
                    rectangleProperty,
                    instance));
}

TEST_F(PropertiesTest, BindingsThatWouldCloseACycleOrNameNoTargetAreRefused)
{
    // A property bound to itself is the shortest cycle.
    const PropertyId own{instance, count};
    expectFailure<BindingCycle>([&] { set(own, own); },
                                std::format("binding {} to {} would create a binding cycle", own, own));

    const ObjectId other = create(TypeId{card.internalId()});
    const PropertyId first{other, count};
    set(own, first);
    // own already leads to first, so this binding would close a loop of two.
    expectFailure<BindingCycle>([&] { set(first, own); },
                                std::format("binding {} to {} would create a binding cycle", first, own));
    // Through a longer chain too.
    const ObjectId third = create(TypeId{card.internalId()});
    set({third, count}, own);
    // third leads to own and own to first; binding first to third would close the loop over three
    // properties. Looking at the direct target alone would miss it, so the check has to follow the
    // chain.
    expectFailure<BindingCycle>([&] { set(first, PropertyId{third, count}); },
                                std::format("binding {} to {} would create a binding cycle",
                                            first,
                                            PropertyId{third, count}));

    // A target lacking its object or its declaration is refused as a bad argument, before any
    // question of type or cycle, and the message shows the missing half as null.
    expectFailure<std::invalid_argument>(
        [&] { set(own, PropertyId{NodeId{}, count}); },
        std::format("setProperty: invalid binding target on object Object(null) with property declaration {}", count));
    expectFailure<std::invalid_argument>(
        [&] { set(own, PropertyId{other, PropertyDeclarationId{}}); },
        std::format("setProperty: invalid binding target on object {} with property declaration "
                    "PropertyDeclaration(null)",
                    other));
    // A target the object does not have.
    const ObjectId text = create(textType);
    expectFailure<PropertyDeclarationNotInType>([&] { set(own, PropertyId{text, count}); },
                                                std::format("'Main.Card' ({}) property declaration 'count' ({}) does "
                                                            "not belong to object {} of type 'QtQuick.Text' "
                                                            "(Type(489))",
                                                            TypeId{card.internalId()},
                                                            count,
                                                            text));
    // first was the bound property in two of the refused writes and still has no value.
    EXPECT_EQ(storage.fetchPropertyValue(first), PropertyValue{});
}

// A chain of bindings reaches at most the longest chain's links, however
// the binding that would pass it comes: at the chain's end, with bindings
// already leading into the bound property, or in the chain's middle. A
// refused binding leaves the property as it was.
TEST_F(PropertiesTest, NoBindingMakesAChainLongerThanTheLongest)
{
    constexpr int Longest = LongestBindingChain;
    // Each call creates a new Card instance and gives its count property, so chains can grow
    // without reusing a property.
    const auto fresh = [&] { return PropertyId{create(TypeId{card.internalId()}), count}; };
    // A chain of one link less than the longest: each bound to the one
    // before, the first holding the value.
    std::vector<PropertyId> chain{fresh()};
    set(chain.front(), 7LL);
    // chain[k] is k links away from the value in chain[0]. The loop ends with Longest properties
    // and thus Longest - 1 links.
    for (int link = 1; link < Longest; ++link) {
        chain.push_back(fresh());
        set(chain.back(), chain[link - 1]);
    }
    const auto refusal = [&](PropertyId property, PropertyId target) {
        return std::format("Cannot bind 'count' of {} to 'count' of {}: the chain of bindings would be longer than "
                           "{} links",
                           ObjectId{property.nodeId().internalId()}, ObjectId{target.nodeId().internalId()}, Longest);
    };
    // Compares the stored text before and after, which also covers a property without a row: it
    // must still be "missing". The trace names the case in a failure, since several share this
    // code.
    const auto refused = [&](PropertyId property, PropertyId target, const char *way) {
        SCOPED_TRACE(way);
        const std::string before = stored(property);
        expectFailure<BindingChainTooLong>([&] { set(property, target); }, refusal(property, target));
        EXPECT_EQ(stored(property), before);
    };

    // At the end: the last link that fits, and one more.
    const PropertyId last = fresh();
    // chain.back() has Longest - 1 links behind it, so this one makes exactly Longest, the most
    // that is allowed.
    EXPECT_TRUE(set(last, chain.back()));
    EXPECT_EQ(storage.fetchPropertyValue(last), PropertyValue{chain.back()});
    refused(fresh(), last, "one past the end");

    // Into a property that one binding already leads to: refused at the
    // end, and fits where the chain through it has the longest chain's links.
    const PropertyId led = fresh();
    set(fresh(), led);
    // One link leads into led, one would be added, and Longest - 1 follow chain.back(): together
    // Longest + 1. Counting just the links behind the target would give Longest and let it pass.
    refused(led, chain.back(), "a binding led into the property");
    // chain[Longest - 2] has one link less behind it, so the sum is 1 + 1 + (Longest - 2) =
    // Longest and fits.
    EXPECT_TRUE(set(led, chain[Longest - 2]));

    // In the middle: the chain's first bound to another property adds a
    // link after the longest chain leading into it.
    const PropertyId other = fresh();
    set(other, 3LL);
    // last is already Longest links away from chain.front(), and binding the front on would make
    // it Longest + 1. The 7 stored in the front must survive the refusal.
    refused(chain.front(), other, "the chain's start bound on");

    // A value written into the chain splits it; then the link fits.
    EXPECT_TRUE(set(chain[Longest / 2], 5LL));
    // At most Longest / 2 - 1 links still lead into the front, so one more is well within the
    // limit.
    EXPECT_TRUE(set(chain.front(), other));

    // A chain another program wrote, past the longest: it reads to its end
    // value, and no link goes onto it.
    std::vector<PropertyId> foreign{fresh()};
    set(foreign.front(), 9LL);
    // Written by SQL, because set() would refuse the links past the limit. Kind 4 is a binding and
    // its value the target's property id; the loop makes Longest + 50 links.
    for (int link = 1; link <= Longest + 50; ++link) {
        foreign.push_back(fresh());
        database.execute(std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                                     "VALUES({}, {}, {}, 4, {})",
                                     foreign.back().internalId(), foreign.back().nodeId().internalId(),
                                     count.internalId(), foreign[link - 1].internalId()));
    }
    // The last property has index Longest + 50, so its direct target is Longest + 49. Reading
    // works although the chain is over the limit, which is enforced on writing.
    EXPECT_EQ(storage.fetchPropertyValue(foreign.back()), PropertyValue{foreign[Longest + 49]});
    refused(fresh(), foreign.back(), "onto a longer chain another program wrote");
}

TEST_F(PropertiesTest, QmlValuesTakeTheFormOfTheDeclaredType)
{
    // Declared before the cases, so it is destroyed after the variants that hold its arrays.
    ScriptEngine engine;
    struct Case
    {
        PropertyDeclarationId declaration;
        QVariant value;
        PropertyValue expected;
    };
    // The declared type decides the form: 2.0 becomes an integer for count, while the integer 3
    // becomes 3.0 for ratio. The expected result for 2.7 is left to QVariant's own conversion.
    // anything declares no particular type, so a value there keeps its own, and a QJSValue is
    // unwrapped before the same rules apply.
    const Case cases[] = {
        {count, QVariant(2.0), 2LL},
        {count, QVariant(2.7), QVariant(2.7).toLongLong()},
        {count, QVariant(-4), -4LL},
        {ratio, QVariant(3), 3.0},
        {ratio, QVariant(3u), 3.0},
        {ratio, QVariant(3LL), 3.0},
        {ratio, QVariant(1.5f), 1.5},
        {samples, QVariantList{1, 2.5, 3LL}, QList<double>{1, 2.5, 3}},
        {series, QVariantList{1}, QList<double>{1}},
        {series, QVariant::fromValue(QList<double>{4}), QList<double>{4}},
        {label, QString("Grüße"), Utils::ShortString("Grüße")},
        {enabled, QVariant(true), true},
        {tint, QColor(Qt::blue), QColor(Qt::blue)},
        {origin, QPointF(1, 2), QPointF(1, 2)},
        {bounds, QRectF(1, 2, 3, 4), QRectF(1, 2, 3, 4)},
        {extent, QSizeF(3, 4), QSizeF(3, 4)},
        {anything, QVariant::fromValue(EnumeratorId{BuiltinIds::Type::Item_TransformOrigin, 1}), EnumeratorId{BuiltinIds::Type::Item_TransformOrigin, 1}},
        {anything, QVariant(7), 7LL},
        {ratio, QVariant::fromValue(QJSValue(5)), 5.0},
        {samples, QVariant::fromValue(engine.evaluate("[1, 2.5]")), QList<double>{1, 2.5}},
        {label, QVariant::fromValue(QJSValue(QStringLiteral("js"))), Utils::ShortString("js")},
    };
    for (const Case &c : cases) {
        const PropertyId property{instance, c.declaration};
        // This compares the converted value without writing it; the type name in the message tells
        // the cases apart.
        EXPECT_EQ(propertyValueFromVariant(property, c.value, storage), c.expected) << c.value.typeName();
    }

    // The QML number 2 written into an int property is stored as an integer.
    set({instance, count}, propertyValueFromVariant({instance, count}, QVariant(2.0), storage));
    // Kind 1, not 2: without the conversion, the double would have been refused by setProperty.
    EXPECT_EQ(stored({instance, count}), "1 2");
}

TEST_F(PropertiesTest, QmlValuesWithoutAPropertyKindAreRefused)
{
    expectFailure<std::invalid_argument>(
        [&] { propertyValueFromVariant({instance, picture}, QUrl("file:///a.png"), storage); },
        "a url cannot be written to a property");

    ScriptEngine engine;
    // One element that is no number is enough to refuse a whole list, whether it comes as a
    // QVariantList or as a script array. A QRect is refused although a QRectF is accepted for
    // bounds, and an AssetId, which set() takes directly, is not taken from a variant.
    const QVariant refused[] = {
        QVariantList{1, QString("two")},
        QVariant::fromValue(engine.evaluate("[1, 'two']")),
        QVariant(),
        QVariant(18446744073709551615ULL),
        QRect(1, 2, 3, 4),
        QVariantMap{{"a", 1}},
        QVariant::fromValue(AssetId{1}),
    };
    for (const QVariant &value : refused) {
        expectFailure<std::invalid_argument>([&] { propertyValueFromVariant({instance, samples}, value, storage); },
                                             "unsupported QVariant type");
    }
}

} // namespace
