/*
 * Pins the exact text, class hierarchy and helper functions of the exceptions that the project
 * model throws. Most tests build an exception directly and compare its text, without opening a
 * project or storage. Other tests throw through small helper functions, because there the catch
 * handler chosen, or the name of the throwing function, is what counts. The last tests call the
 * containment check, the type id check and the formatting functions from which longer messages are
 * put together. Expected texts are written out as literals, so a change of wording or of a
 * built-in id must be repeated here.
 */
#include <designercore/model/exceptions.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemtables.h>

#include <gtest/gtest.h>

#include <functional>

using namespace DesignerCore;

namespace {

// 33554433 is 0x2000001. Messages print ids in decimal, which is why the expected strings show the
// long number and not the hexadecimal one.
const NodeId object{33554433};
const PropertyDeclarationId rotation = BuiltinIds::Property::Item::rotation;
// One past the last built-in type.
const TypeId firstUnknownType{int(SystemStorage::typeCount) + 1};
// Joins a node and a declaration in one id. The messages take it apart again and print it as
// PropertyDeclaration(772) of Object(33554433), even though the node was given as a NodeId.
const PropertyId rotationOfObject{object, rotation};

// Copies the text into a string, because the pointer from what() is only good while the exception
// lives. The callers pass temporaries, which are gone once their table row has been built.
template<typename Exception>
std::string messageOf(const Exception &exception)
{
    return exception.what();
}

} // namespace

// Compares whole messages, so punctuation and quoting count too. Ids are printed with the name of
// their own type: the same number appears as Node(33554433), Object(33554433) or Page(33554433),
// depending on the id type that the exception holds or converts to. A default-constructed id
// prints null, as in Component(null).
TEST(Exceptions, RuleViolationMessages)
{
    // The numbers of built-in types and properties are literals on the right-hand side. Type(614)
    // comes from typeCount + 1, so adding a built-in type changes that row, and renumbering the
    // tables changes rows such as PropertyDeclaration(785) for width. Kinds passed as plain
    // integers print as digits ("kind 5"), while NodeKind values print as words with their article
    // ("a page group", "an object").
    const std::pair<std::string, std::string> cases[] = {
        {messageOf(NodeDoesNotExist(object)), "node Node(33554433) does not exist"},
        {messageOf(NodeDoesNotExist(PageId{0x200001})), "node Page(2097153) does not exist"},
        {messageOf(AssetDoesNotExist(AssetId{2})), "asset Asset(2) does not exist"},
        {messageOf(ComponentDoesNotExist(ComponentId{})), "component Component(null) does not exist"},
        {messageOf(TypeDoesNotExist("Cannot create object", firstUnknownType)),
         "Cannot create object: type Type(614) does not exist"},
        {messageOf(PropertyDeclarationDoesNotExist(rotation, ObjectId{33554433})),
         "property declaration PropertyDeclaration(772) does not exist for object Object(33554433)"},
        {messageOf(PropertyDeclarationNotInType(
             "QtQuick.Text", BuiltinIds::Type::Text, "<unknown>", rotation, ObjectId{33554433}, "QtQuick.Rectangle", BuiltinIds::Type::Rectangle)),
         "'QtQuick.Text' (Type(489)) property declaration '<unknown>' (PropertyDeclaration(772)) does not belong to "
         "object Object(33554433) of type 'QtQuick.Rectangle' (Type(396))"},
        {messageOf(PropertyNotWritable("width", BuiltinIds::Property::Item::width, "QML.double", BuiltinIds::Type::Double, ObjectId{33554433})),
         "cannot write to property 'width' (PropertyDeclaration(785)) of type 'QML.double' (Type(611)) on object "
         "Object(33554433): it is read only"},
        {messageOf(PropertyValueTypeMismatch("QML.bool", "width", BuiltinIds::Property::Item::width, "QML.double", BuiltinIds::Type::Double,
                                             ObjectId{33554433})),
         "cannot write QML.bool into property 'width' (PropertyDeclaration(785)) of type 'QML.double' (Type(611)) on "
         "object Object(33554433)"},
        {messageOf(InvalidParentKind::notCreatableAsObject(5)), "a node of kind 5 cannot be created as an object"},
        {messageOf(InvalidParentKind::notAChild(6)), "a node of kind 6 cannot be a child"},
        {messageOf(InvalidParentKind::cannotContain(NodeKind::PageGroup, NodeKind::PageGroup)),
         "a page group cannot contain a page group"},
        {messageOf(InvalidParentKind::cannotOwnHierarchyChildren(NodeKind::Object)),
         "an object cannot own hierarchy children"},
        {messageOf(InvalidParentKind::propertyObject(object)),
         "property object Node(33554433) can only be changed through its property"},
        {messageOf(InvalidKindChange::notAnObject(ObjectId{0x200001})), "node Object(2097153) is not an object"},
        {messageOf(InvalidKindChange::cannotChangeTo(ObjectId{33554433}, NodeKind::Frame)),
         "node Object(33554433) cannot be changed to a frame"},
        {messageOf(ParentingCycle(object)), "reparenting under Node(33554433) would create a cycle"},
        {messageOf(BindingCycle(rotationOfObject, PropertyId{NodeId{33554434}, BuiltinIds::Property::Item::scale})),
         "binding PropertyDeclaration(772) of Object(33554433) to PropertyDeclaration(773) of Object(33554434) would "
         "create a binding cycle"},
        {messageOf(InstantiationCycle(object, ComponentId{33554434})),
         "inserting under Node(33554433) would create an instantiation cycle in component Component(33554434)"},
        {messageOf(DuplicateLocalObject(LocalObjectId{3})),
         "Cannot create object: local object LocalObject(3) is used more than once"},
        {messageOf(UnknownLocalObject(LocalObjectId{4})),
         "Cannot create object: binding refers to the unknown local object LocalObject(4)"},
        {messageOf(InvalidPageName::notCapitalized("main")),
         "a page name must start with a capital letter, but 'main' does not"},
        {messageOf(InvalidPageName::reservedPrefix("QtPage")),
         "a page name must not start with 'Qt' or 'QML', but 'QtPage' does"},
        {messageOf(InvalidPageName::reservedDeviceName("CON")),
         "a page name must not be a reserved device name, but 'CON' is"},
        {messageOf(InvalidPageName::invalidCharacters("Page-1")),
         "a page name must only contain ASCII letters, digits and underscores, but 'Page-1' does not"},
        {messageOf(DuplicatePageName("HOME", "Home")), "a page named 'HOME' already exists, so 'Home' cannot be used"},
        {messageOf(InvalidComponentName::notCapitalized("button")),
         "a component name must start with a capital letter, but 'button' does not"},
        {messageOf(InvalidComponentName::reservedDeviceName("Lpt1")),
         "a component name must not be a reserved device name, but 'Lpt1' is"},
        {messageOf(InvalidComponentName::invalidCharacters("My Button")),
         "a component name must only contain ASCII letters, digits and underscores, but 'My Button' does not"},
        {messageOf(DuplicateComponentName("Button", "button")),
         "a component named 'Button' already exists, so 'button' cannot be used"},
        {messageOf(ComponentPageDoesNotExist(PageId{33554433})),
         "a component must be created on a page, but node Page(33554433) is not a page"},
    };
    // EXPECT_EQ goes on after a mismatch, so one run shows every row whose text differs.
    for (const auto &[message, expected] : cases)
        EXPECT_EQ(message, expected);
}

// Covers misuse by the calling code, such as a bad sibling, a write from an observer or a replay
// inside a transaction, apart from the rule violations above. ReplayForbiddenDuringTransaction has
// two factories whose texts differ only in the first word.
TEST(Exceptions, PlacementAndProgrammingErrorMessages)
{
    const std::pair<std::string, std::string> cases[] = {
        {messageOf(NullSibling()), "a before-sibling placement requires a valid sibling id"},
        {messageOf(UnknownSibling(object)), "before-sibling Node(33554433) does not refer to an existing node"},
        {messageOf(SiblingInMovingSpan("Header", object)),
         "before-sibling 'Header' (Node(33554433)) may not be one of the moved nodes"},
        {messageOf(RecursiveWriteForbidden()), "observers must not write back into the project model"},
        {messageOf(StorageAlreadyAttached()), "clear the storages before attaching new ones"},
        {messageOf(ReplayForbiddenDuringTransaction::undo()), "undo would be recorded into the open transaction"},
        {messageOf(ReplayForbiddenDuringTransaction::redo()), "redo would be recorded into the open transaction"},
    };
    for (const auto &[message, expected] : cases)
        EXPECT_EQ(message, expected);
}

TEST(Exceptions, CallersCatchByBaseClass)
{
    // Returns the name of the first handler that matches. C++ tries handlers from top to bottom,
    // so the order matters: InvalidPlacement derives from std::invalid_argument and thereby from
    // std::logic_error, and would be reported as "logic_error" if that handler stood above it.
    auto caughtAs = [](const std::function<void()> &thrower) {
        try {
            thrower();
        } catch (const ConstraintViolation &) {
            return std::string("ConstraintViolation");
        } catch (const InvalidPlacement &) {
            return std::string("InvalidPlacement");
        } catch (const std::logic_error &) {
            return std::string("logic_error");
        } catch (const Sqlite::Exception &) {
            return std::string("Sqlite::Exception");
        }
        // Reached only when the thrower returns normally. An exception that none of the handlers
        // matches leaves the lambda and fails the test.
        return std::string("nothing");
    };

    EXPECT_EQ(caughtAs([] { throw DuplicatePageName("A", "a"); }), "ConstraintViolation");
    EXPECT_EQ(caughtAs([] { throw InvalidParentKind::notAChild(6); }), "ConstraintViolation");
    EXPECT_EQ(caughtAs([] { throw UnknownSibling(NodeId{1}); }), "InvalidPlacement");
    // The result "logic_error" also shows that this class is not an InvalidPlacement, since that
    // handler comes earlier and would have won.
    EXPECT_EQ(caughtAs([] { throw RecursiveWriteForbidden(); }), "logic_error");
    EXPECT_EQ(caughtAs([] { throw InvalidArgumentException("Rectangle"); }), "Sqlite::Exception");
    // The extra parentheses keep the comma between the template arguments from splitting the macro
    // argument in two.
    EXPECT_TRUE((std::is_base_of_v<std::runtime_error, ConstraintViolation>));
    EXPECT_TRUE((std::is_base_of_v<std::invalid_argument, InvalidPlacement>));
    EXPECT_TRUE((std::is_base_of_v<std::invalid_argument, Ids::NodeNotSelectable>));

    // The existing name comes first and the requested one second. Both are strings, so swapped
    // arguments would still compile; the two accessors below tell them apart.
    const DuplicatePageName duplicate("HOME", "Home");
    EXPECT_EQ(duplicate.requestedName(), "Home");
    EXPECT_EQ(duplicate.existingName(), "HOME");
    EXPECT_EQ(InvalidPageName::reservedDeviceName("Aux").name(), "Aux");
}

namespace {

// The function name is test data: the exception records where it was thrown, and its description
// depends on that name. Renaming this function changes the expected text.
void createNode()
{
    throw InvalidArgumentException("Rectangle");
}

// Has the same body as createNode, so a difference between the two descriptions can only come from
// where the exception was thrown.
void removeNode()
{
    throw InvalidArgumentException("Rectangle");
}

} // namespace

TEST(Exceptions, InvalidArgumentDescriptionDependsOnTheThrowingFunction)
{
    try {
        createNode();
    } catch (const DesignerCore::Exception &exception) {
        EXPECT_EQ(exception.type(), "InvalidArgumentException");
        // Thrown from createNode, the argument is read as an item type and gives a sentence for
        // the user. The same argument thrown from removeNode gives the general text with file,
        // function and line.
        EXPECT_EQ(exception.description(), "Failed to create item of type Rectangle.");
        EXPECT_STREQ(exception.location().functionName, "createNode");
    }

    try {
        removeNode();
    } catch (const DesignerCore::Exception &exception) {
        // Only fragments are compared, because the directory before the file name depends on the
        // build and the line number moves whenever this file is edited.
        const QString description = exception.description();
        EXPECT_TRUE(description.startsWith("file: ")) << description.toStdString();
        EXPECT_TRUE(description.contains(", function: removeNode, line: ")) << description.toStdString();
        EXPECT_TRUE(description.contains("tst_exceptions.cpp")) << description.toStdString();
    }
}

// The first argument is the parent and the second the child. None as parent stands for the top
// level, which takes pages and page groups but no objects. The relation is not symmetric: a page
// may contain a component, while a component inside a component is refused.
TEST(Exceptions, Containment)
{
    EXPECT_TRUE(canContain(NodeKind::None, NodeKind::Page));
    EXPECT_TRUE(canContain(NodeKind::None, NodeKind::PageGroup));
    EXPECT_FALSE(canContain(NodeKind::None, NodeKind::Object));
    EXPECT_TRUE(canContain(NodeKind::Page, NodeKind::Component));
    EXPECT_FALSE(canContain(NodeKind::Component, NodeKind::Component));
    EXPECT_TRUE(canContain(NodeKind::Component, NodeKind::ExportedOnlyComponent));
    EXPECT_FALSE(canContain(NodeKind::Object, NodeKind::Object));
    EXPECT_TRUE(canContain(NodeKind::PageGroup, NodeKind::Page));
    EXPECT_FALSE(canContain(NodeKind::PageGroup, NodeKind::Object));

    // checkCanContain lets None pass in either position, even together with Object, although
    // canContain(None, Object) is false above. It therefore does not replace canContain for the
    // top level.
    EXPECT_NO_THROW(checkCanContain(NodeId{}, NodeKind::Component, NodeKind::None));
    EXPECT_NO_THROW(checkCanContain(NodeId{}, NodeKind::None, NodeKind::Object));
    try {
        checkCanContain(object, NodeKind::Component, NodeKind::Component);
        FAIL() << "a component inside a component";
    } catch (const InvalidParentKind &error) {
        EXPECT_STREQ(error.what(),
                     "Node(33554433) is a component and cannot contain a component. Only a frame, a component or a "
                     "page can contain objects, and only a page group can contain pages. To group existing objects, "
                     "create a frame with create_object kind 'frame' and reparent them into it, or turn the intended "
                     "parent into a frame with change_to_frame.");
    }
}

// Tests both edges of the two accepted ranges. Ids from 1 to typeCount (613) pass, and so do ids
// from 0x100000 upwards; 0, negative ids and the gap from 614 to 0xFFFFF are refused. No storage
// is involved, so passing the check does not prove that such a type exists.
TEST(Exceptions, TypeIdCheck)
{
    for (int accepted : {1, int(SystemStorage::typeCount), 0x100000, 0x2000001})
        EXPECT_NO_THROW(checkTypeId(TypeId{accepted}, "Cannot create object")) << accepted;
    for (int refused : {0, -1, int(SystemStorage::typeCount) + 1, 0xFFFFF})
        EXPECT_THROW(checkTypeId(TypeId{refused}, "Cannot create object"), TypeDoesNotExist) << refused;
}

TEST(Exceptions, DescriptiveFragments)
{
    EXPECT_EQ(enumeratorValueDescription(), "an enumerator");
    EXPECT_EQ(objectValueDescription("QtQuick.Item"), "an object of type 'QtQuick.Item'");
    EXPECT_EQ(bindingValueDescription("QML.int"), "a binding to 'QML.int'");

    // The target form names what the placement refers to (parent, sibling, property), while the
    // position form further down gives the preposition for the same placement (under, before, in
    // property).
    EXPECT_EQ(formatPlacementTarget(Placement::under(NodeId{0x200001})), "parent Node(2097153)");
    EXPECT_EQ(formatPlacementTarget(Placement::before(object)), "sibling Node(33554433)");
    EXPECT_EQ(formatPlacementTarget(Placement::inProperty(rotationOfObject)),
              "property PropertyDeclaration(772) of Object(33554433)");
    EXPECT_EQ(formatPlacementPosition(Placement::under(NodeId{0x200001})), "under Node(2097153)");
    EXPECT_EQ(formatPlacementPosition(Placement::before(object)), "before Node(33554433)");
    EXPECT_EQ(formatPlacementPosition(Placement::inProperty(rotationOfObject)),
              "in property PropertyDeclaration(772) of Object(33554433)");
    // The overload with a flag takes a bare id: true means that the id is the following sibling,
    // false that it is the parent.
    EXPECT_EQ(formatPlacementPosition(object, true), "before Node(33554433)");
    EXPECT_EQ(formatPlacementPosition(object, false), "under Node(33554433)");

    // The first argument is a finished fragment as formatPlacementPosition returns it;
    // formatMissingTargetCreation below takes one from formatPlacementTarget instead.
    EXPECT_EQ(formatUnknownTypeCreation("under Node(2097153)", "QtQuick.Rectangel", BuiltinIds::Module::QtQuick),
              "Cannot create under Node(2097153): unknown type 'QtQuick.Rectangel' (Module(8))");
    EXPECT_EQ(formatMissingTargetCreation("QtQuick.Rectangle", "parent Node(2097153)"),
              "Cannot create 'QtQuick.Rectangle': parent Node(2097153) does not exist");

    // The split is at the last dot, so a module name may contain dots itself. Without a dot the
    // whole text is the type name and the module stays empty.
    const auto qualified = splitQualifiedTypeName("QtQuick.Controls.Basic.Button");
    EXPECT_EQ(qualified.moduleName, "QtQuick.Controls.Basic");
    EXPECT_EQ(qualified.typeName, "Button");
    const auto bare = splitQualifiedTypeName("Item");
    EXPECT_EQ(bare.moduleName, "");
    EXPECT_EQ(bare.typeName, "Item");
}
