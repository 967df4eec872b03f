/*
 * Builds the JSON schema text of a tool record from the record's C++ definition, joining names,
 * order and types found by reflection with hand-written descriptions. jsonSchema drives the steps
 * in a fixed order: a Generator turns the record into a tree of SchemaNodes and collects the types
 * met on the way as named definitions, definitions used once are folded into their user, and
 * writeNode prints the tree with the remaining definitions under "$defs". The nodes hold string
 * views and own no text, so names, keys and descriptions must come from static storage. Folding
 * relies on reference counts taken before it starts, so the tree and the definitions have to be
 * complete by then.
 */
#include "schema.h"

#include "jsonrpc.h"
#include "recordsjson_p.h"

#include <array>
#include <charconv>
#include <format>
#include <map>
#include <span>
#include <string_view>

namespace Mcp {

namespace {

// Texts for the models that read the tool list: they guide how the tools
// are used, so they are part of the tools' behaviour.
struct MemberDescription
{
    // Compared as text with the reflected JSON key, so renaming a record member means renaming it
    // here too. An entry that matches no member is ignored without a compile error.
    std::string_view member;
    // Travels as a view into SchemaNode::description and is read when the schema is written, so it
    // has to point at a literal or at other storage that outlives the jsonSchema call.
    std::string_view text;
};

// Texts needed by more than one table are constants, so that the same member reads the same in
// each schema. This one and the height text serve both InstanceImageResult and AssetImageResult.
constexpr std::string_view PixelWidthText =
    "Width of the attached PNG in pixels.";
constexpr std::string_view PixelHeightText =
    "Height of the attached PNG in pixels.";
// Serves the result record AssetInfo as well as the add_asset op, so the wording has to fit both
// reading and writing an asset.
constexpr std::string_view AssetMimeTypeText =
    "MIME type of the asset, e.g. \"image\".";
constexpr std::string_view AssetMimeSubtypeText =
    "MIME subtype of the asset, e.g. \"png\".";
// Shared by the three create ops and the nested CreatedObject specs. The schema itself types this
// member as a plain string, so this list of types is the one place in the schema that tells a
// client what to choose.
constexpr std::string_view TypeNameText =
    "A QML type given as the fully qualified, module-prefixed name 'Module.Type', never the bare type alone. Only the types the designer can place on the canvas and edit in the property inspector can be created: 'QtQuick.Shapes.DesignHelpers.RectangleShape' - also what a frame is made of - 'QtQuick.Shapes.DesignHelpers.EllipseShape', 'QtQuick.Shapes.DesignHelpers.RegularPolygonShape', 'QtQuick.Shapes.DesignHelpers.StarShape', 'QtQuick.Text', 'QtQuick.TextInput', 'QtQuick.TextEdit', 'QtQuick.Image', and to fill a shape's 'fillGradient' one of 'QtQuick.Shapes.LinearGradient', 'QtQuick.Shapes.RadialGradient', 'QtQuick.Shapes.ConicalGradient' holding 'QtQuick.GradientStop' children. Instances of a component of this project cannot be created yet. Everything else - layouts, views, controls, and the plain 'QtQuick.Rectangle' and 'QtQuick.Item' - is rejected, because the rest of the tool cannot edit it.";
constexpr std::string_view ObjectNameText =
    "A short, human-readable name for the object as it should appear in the designer. Always generate one that describes the object's role or content, e.g. 'Header Background', 'Title Text', 'Submit Button'.";
// The restriction on names is prose: the generated schema puts Value under "additionalProperties",
// which constrains the values and leaves the names open.
constexpr std::string_view InitialPropertiesText =
    "Initial property values, a map from property name to bare value, restricted to the same names set_property accepts. A property whose value is an object rather than a bare value, like a shape's 'fillGradient', does not go here: list it in 'children' with that propertyName.";
// create_property_object has its own wording for this member, because a property object holds
// children without having a kind set.
constexpr std::string_view ChildrenText =
    "Child object specs appended under this object in order. Only a container holds children: create the holding object with kind 'frame' (or a component). A plain 'object' is a leaf and cannot contain children. A child carrying a propertyName is not appended at all: it fills that property of this object, which is how an object-valued property like 'fillGradient' is set, and it needs no kind.";
// The member is optional in both records using this text and no "default" keyword is written, so
// this is where a client learns what leaving it out means.
constexpr std::string_view CreateKindText =
    "The kind of object to create, defaulting to 'object'. 'frame' makes a frame, 'exported_only_component' an exported-only component, 'component' a component. Only 'frame' and components can contain children, so set kind to 'frame' whenever this object has children; a plain 'object' is a leaf and creating it with children fails. A 'component' must be created on a page, so its parent must be a page - a page rootNodeId from get_pages or a pageId from create_page.";
constexpr std::string_view NodeToMoveText =
    "The node to move.";
// The size and format limits are not expressed as schema keywords. The braces are plain text here,
// as this constant does not go through std::vformat the way the maxDepth text does.
constexpr std::string_view AssetContentText =
    "The asset bytes, as either a base64-encoded string or a {\"path\": \"<file>\"} object. Must be a PNG, JPEG, SVG or WebP image of at most 31 MiB that matches the asset's MIME type.";
// GetNodeParams
constexpr MemberDescription GetNodeParamsDescriptionsTemplate[] = {
    {"nodeId", "Root of the subtree to fetch. Use a rootNodeId from get_pages, or any nested node id seen in a previous get_node call."},
    {"maxDepth", "Optional recursion limit: 1 = the node alone, 2 = node plus direct children, 0 = up to {} levels. Defaults to {} levels when absent. Nodes with children cut off are marked \"truncated\": true."},
};
// CreatePageParams
constexpr MemberDescription CreatePageParamsDescriptions[] = {
    {"displayName", "The human-readable name shown for the page throughout the UI. Choose a concise, descriptive name that reflects the page's purpose or content, e.g. 'Home Screen', 'Settings', 'Login Page'."},
};
// ApplyChangesParams
constexpr MemberDescription ApplyChangesParamsDescriptions[] = {
    {"changes", "The change operations, applied in order as one atomic transaction."},
};
// NodeIdParams
constexpr MemberDescription NodeIdParamsDescriptions[] = {
    {"nodeId", "The node to read."},
};
// ListAssetsParams
constexpr MemberDescription ListAssetsParamsDescriptions[] = {
    {"mimeType", "MIME type of the assets to list, e.g. \"image\" - the same value add_asset takes."},
    {"mimeSubtype", "Optional MIME subtype to narrow the list to, e.g. \"png\"."},
    {"nameFilter", "Optional text matched case-insensitively anywhere in the asset's display name."},
};
// AssetIdParams
constexpr MemberDescription AssetIdParamsDescriptions[] = {
    {"assetId", "The asset to read, as returned by list_assets or add_asset."},
};
// Page
constexpr MemberDescription PageDescriptions[] = {
    {"id", "Works directly as parentId in apply_changes create_object ops."},
    {"rootNodeIds", "The top-level nodes on the page. Pass one to get_node to read its subtree."},
};
// Node
constexpr MemberDescription NodeDescriptions[] = {
    {"displayName", "The human-readable display name, the same value set_display_name writes."},
    {"typeName", "The QML type as a fully qualified, module-prefixed 'Module.Type' name - the same form create_object expects."},
    {"kind", "The node's kind: object, frame, exported_only_component, component, page, or page_group. Reflects change_to_* conversions."},
    {"properties", "The currently set properties; unset properties are absent and take their type defaults. A property holding an object, like a shape's 'fillGradient', reports the {\"nodeId\": <id>} property object it owns; read that object with get_node."},
    {"truncated", "Present and true when children were cut off by maxDepth. Fetch this node by id with another get_node call."},
};
// CreatePageSuccess
constexpr MemberDescription CreatePageSuccessDescriptions[] = {
    {"pageId", "The new page. Works directly as parentId in apply_changes create_object ops."},
};
// ActivePageResult
constexpr MemberDescription ActivePageResultDescriptions[] = {
    {"pageId", "The currently active page, or absent when no page is active. Use it as parentId in apply_changes, or as nodeId in get_node."},
    {"displayName", "The active page's human-readable display name, as shown in the UI (the same value get_pages returns)."},
};
// SelectionResult
constexpr MemberDescription SelectionResultDescriptions[] = {
    {"nodeIds", "The nodes currently selected on the canvas, possibly empty. Resolve them with get_node."},
};
// ApplySuccess
constexpr MemberDescription ApplySuccessDescriptions[] = {
    {"created", "One new node id per top-level create_object, create_object_before or create_property_object op, in op order. Objects created via a nested children array are not listed; only the root of each created subtree is."},
    {"assets", "One entry per add_asset op, in op order, carrying the new asset id and its batch-local name."},
    {"removed", "The ids deleted by remove_node ops, each removed node's descendants included."},
};
// CreatedAsset
constexpr MemberDescription CreatedAssetDescriptions[] = {
    {"ref", "The batch-local name from this asset's add_asset op, empty when the op gave no 'ref'."},
    {"assetId", "The new asset's id. Reference it from a later batch with a set_property {\"asset\": <id>} value."},
};
// InstanceImageResult
constexpr MemberDescription InstanceImageResultDescriptions[] = {
    {"hasImage", "False when the item has no rendered image yet; then no image is attached and the remaining fields are zero."},
    {"width", PixelWidthText},
    {"height", PixelHeightText},
};
// AssetsResult
constexpr MemberDescription AssetsResultDescriptions[] = {
    {"assets", "The matching assets in the project, possibly empty."},
};
// AssetInfo
constexpr MemberDescription AssetInfoDescriptions[] = {
    {"assetId", "The asset's id. Point a property at it with a set_property {\"asset\": <id>} value, view it with get_asset_image, or pass it to update_asset, remove_asset or set_asset_display_name."},
    {"displayName", "The asset's human-readable name, as shown in the Assets view."},
    {"mimeType", AssetMimeTypeText},
    {"mimeSubtype", AssetMimeSubtypeText},
};
// AssetImageResult
constexpr MemberDescription AssetImageResultDescriptions[] = {
    {"hasImage", "False when the asset's content cannot be decoded as an image; then no image is attached and the remaining fields are zero."},
    {"width", PixelWidthText},
    {"height", PixelHeightText},
};
// create_object
constexpr MemberDescription CreateObjectDescriptions[] = {
    {"typeName", TypeNameText},
    {"displayName", ObjectNameText},
    {"properties", InitialPropertiesText},
    {"children", ChildrenText},
    {"parentId", "An existing node to append the new object under: a frame, a component or a page - e.g. a page rootNodeId from get_pages or a pageId from create_page. A plain 'object' is a leaf; turn one into a frame with change_to_frame."},
    {"kind", CreateKindText},
};
// create_object_before
constexpr MemberDescription CreateObjectBeforeDescriptions[] = {
    {"typeName", TypeNameText},
    {"displayName", ObjectNameText},
    {"properties", InitialPropertiesText},
    {"children", ChildrenText},
    {"beforeSibling", "An existing sibling; the new object is inserted directly before it."},
    {"kind", CreateKindText},
};
// create_property_object
constexpr MemberDescription CreatePropertyObjectDescriptions[] = {
    {"typeName", TypeNameText},
    {"objectId", "The object whose property is filled."},
    {"propertyName", "The property to fill, e.g. 'fillGradient'. The new object becomes the value of that property and is owned by it: remove it with remove_property, or replace it by filling the property again. It cannot be removed with remove_node."},
    {"displayName", ObjectNameText},
    {"properties", InitialPropertiesText},
    {"children", "Child object specs appended under this object in order, e.g. the stops of a gradient. A property object holds children whether it was created with them or they are appended later through create_object under its id, so no kind has to be set. The children are ordinary nodes, unlike the object holding them: remove one with remove_node, reorder them with move_node_before. A child carrying a propertyName fills that property of this object instead of being appended."},
};
// remove_node
constexpr MemberDescription RemoveNodeDescriptions[] = {
    {"nodeId", "The node to remove, together with its whole subtree."},
};
// set_property
constexpr MemberDescription SetPropertyDescriptions[] = {
    {"objectId", "The object whose property to set."},
    {"name", "The property name as the type declares it, e.g. 'x'. Only the properties the designer itself can edit are accepted. On every type: 'x', 'y', 'z', 'width', 'height', 'visible', 'opacity', 'rotation', 'transformOrigin', and the anchors 'anchors.left', 'anchors.right', 'anchors.top', 'anchors.bottom', 'anchors.horizontalCenter', 'anchors.verticalCenter' with their 'anchors.leftMargin', 'anchors.rightMargin', 'anchors.topMargin', 'anchors.bottomMargin', 'anchors.horizontalCenterOffset', 'anchors.verticalCenterOffset'. On the shapes: 'fillColor', 'strokeColor', 'strokeWidth', 'fillGradient', plus 'radius', 'topLeftRadius', 'topRightRadius', 'bottomLeftRadius', 'bottomRightRadius' on RectangleShape, 'cornerRadius' on the other three, 'startAngle', 'sweepAngle' and 'innerArcRatio' on EllipseShape, 'sideCount' on RegularPolygonShape, 'pointCount' and 'ratio' on StarShape. On Text, TextInput and TextEdit: 'text', 'color', 'horizontalAlignment', 'verticalAlignment', 'font.pixelSize', 'font.weight', 'font.letterSpacing', 'font.wordSpacing', 'font.family', 'font.styleName', and 'styleColor' on Text. On Image: 'source'. On the gradients: 'x1', 'y1', 'x2', 'y2' for a linear one, 'centerX', 'centerY', 'centerRadius', 'focalX', 'focalY', 'focalRadius' for a radial one, 'centerX', 'centerY', 'angle' for a conical one, and 'position' and 'color' on a GradientStop. A property this project declares on one of its own components also works. Everything else - 'capStyle', 'wrapMode', 'echoMode' and the rest - is rejected, because the designer cannot edit it."},
    {"value", "A bare value as returned by get_node: a boolean, a number, a string (also carrying colors '#aarrggbb', urls, and enumerator names), an array of numbers, a binding object, or an {\"asset\": <id>} asset reference. An object-valued property reads back as the {\"nodeId\": <id>} property object it owns and cannot be set here: create that object with a create_property_object op, and remove_property deletes it again."},
};
// reparent_node
constexpr MemberDescription ReparentNodeDescriptions[] = {
    {"nodeId", NodeToMoveText},
    {"newParentId", "Append the node under this parent. Only a frame, a component or a page can contain objects, and only a page group can contain pages; a plain 'object' is a leaf. To group existing objects, create a frame with create_object kind 'frame' and reparent them into it, or turn the intended parent into a frame with change_to_frame."},
};
// move_node_before
constexpr MemberDescription MoveNodeBeforeDescriptions[] = {
    {"nodeId", NodeToMoveText},
    {"beforeSibling", "Move the node directly before this sibling."},
};
// remove_property
constexpr MemberDescription RemovePropertyDescriptions[] = {
    {"objectId", "The object whose property to remove."},
    {"name", "The property to unset so it falls back to its default, restricted to the same names set_property accepts. Removing an already-unset property is a harmless no-op."},
};
// set_display_name
constexpr MemberDescription SetDisplayNameDescriptions[] = {
    {"nodeId", "The node to rename."},
    {"displayName", "The new human-readable name, shown as the node's name throughout the UI."},
};
// change_to_frame
constexpr MemberDescription ChangeToFrameDescriptions[] = {
    {"objectId", "The object to convert into a frame."},
};
// change_to_exported_only_component
constexpr MemberDescription ChangeToExportedOnlyComponentDescriptions[] = {
    {"objectId", "The object to convert into an exported-only component."},
};
// change_to_component
constexpr MemberDescription ChangeToComponentDescriptions[] = {
    {"objectId", "The object to convert into a component."},
    {"name", "The component's name."},
};
// add_asset
constexpr MemberDescription AddAssetDescriptions[] = {
    {"mimeType", AssetMimeTypeText},
    {"mimeSubtype", AssetMimeSubtypeText},
    {"displayName", "A short, human-readable name for the imported asset as it appears in the Assets view. Always generate one that describes the asset's content, e.g. 'Water Texture', 'Company Logo'."},
    {"content", AssetContentText},
    {"ref", "Optional label echoed back on the matching entry in the response's 'assets' list, so the caller can tell which asset id this op produced."},
};
// update_asset
constexpr MemberDescription UpdateAssetDescriptions[] = {
    {"assetId", "The asset to update, as returned by add_asset or list_assets."},
    {"content", AssetContentText},
};
// remove_asset
constexpr MemberDescription RemoveAssetDescriptions[] = {
    {"assetId", "The asset to remove, as returned by add_asset or list_assets."},
};
// set_asset_display_name
constexpr MemberDescription SetAssetDisplayNameDescriptions[] = {
    {"assetId", "The asset to rename, as returned by add_asset or list_assets."},
    {"displayName", "The new human-readable name, as shown in the Assets view and matched by list_assets."},
};
// CreatedObject
constexpr MemberDescription CreatedObjectDescriptions[] = {
    {"typeName", TypeNameText},
    {"displayName", ObjectNameText},
    {"kind", "The kind of this child, defaulting to 'frame' when it carries children of its own and 'object' otherwise. Set it to 'frame' explicitly for a container that is meant to stay empty for now, e.g. when reproducing a frame get_node reported: a plain 'object' is a leaf and later children are rejected from it. A child cannot be a component; create one with create_object kind 'component' on a page."},
    {"propertyName", "Fills this property of the object holding the spec instead of appending the object under it, e.g. 'fillGradient' on a shape. The object then belongs to the property, exactly as with create_property_object: remove it with remove_property, not with remove_node. Omit it to append the object as an ordinary child."},
    {"properties", InitialPropertiesText},
    {"children", ChildrenText},
};
// FilePath
constexpr MemberDescription FilePathDescriptions[] = {
    {"path", "Filesystem path to read the asset bytes from."},
};

// The depth numbers are the get_node rules, filled in once.
std::span<const MemberDescription> getNodeParamsDescriptions()
{
    // The arguments fill the placeholders by position: the first {} becomes the limit, the second
    // the default, giving "0 = up to 100 levels. Defaults to 4 levels when absent". Any other
    // brace added to the template would be taken as formatting syntax, and a malformed one makes
    // vformat throw std::format_error.
    static const std::string maxDepth = std::vformat(GetNodeParamsDescriptionsTemplate[1].text,
                                                     std::make_format_args(MaxNodeDepth,
                                                                           DefaultNodeDepth));
    // Repeats the template's nodeId entry and points the second one at the formatted string. Both
    // objects are static because the returned span views the table and the table views the string;
    // the string is declared first so that it exists when the table is filled.
    static const MemberDescription table[] = {GetNodeParamsDescriptionsTemplate[0],
                                              {"maxDepth", maxDepth}};
    return table;
}

// The fallback for records without a table, such as PagesResult or Binding: the empty span makes
// addMember leave the descriptions null, and writeNode then writes no "description" key.
template<typename T>
std::span<const MemberDescription> descriptionsOf()
{
    return {};
}

// The second argument may be an array or a call that yields a span, since both convert to the
// return type. What it names must have static lifetime, because the span does not own the entries.
#define MCP_DESCRIBED(Type, table) \
    template<> \
    std::span<const MemberDescription> descriptionsOf<Type>() \
    { \
        return table; \
    }

// This entry passes a function call, as its text depends on the depth constants and is formatted
// at run time; the others pass constant arrays.
MCP_DESCRIBED(GetNodeParams, getNodeParamsDescriptions())
MCP_DESCRIBED(CreatePageParams, CreatePageParamsDescriptions)
MCP_DESCRIBED(ApplyChangesParams, ApplyChangesParamsDescriptions)
MCP_DESCRIBED(NodeIdParams, NodeIdParamsDescriptions)
MCP_DESCRIBED(ListAssetsParams, ListAssetsParamsDescriptions)
MCP_DESCRIBED(AssetIdParams, AssetIdParamsDescriptions)
MCP_DESCRIBED(Page, PageDescriptions)
MCP_DESCRIBED(Node, NodeDescriptions)
MCP_DESCRIBED(CreatePageSuccess, CreatePageSuccessDescriptions)
MCP_DESCRIBED(ActivePageResult, ActivePageResultDescriptions)
MCP_DESCRIBED(SelectionResult, SelectionResultDescriptions)
MCP_DESCRIBED(ApplySuccess, ApplySuccessDescriptions)
MCP_DESCRIBED(CreatedAsset, CreatedAssetDescriptions)
MCP_DESCRIBED(InstanceImageResult, InstanceImageResultDescriptions)
MCP_DESCRIBED(AssetsResult, AssetsResultDescriptions)
MCP_DESCRIBED(AssetInfo, AssetInfoDescriptions)
MCP_DESCRIBED(AssetImageResult, AssetImageResultDescriptions)
MCP_DESCRIBED(CreateObject, CreateObjectDescriptions)
MCP_DESCRIBED(CreateObjectBefore, CreateObjectBeforeDescriptions)
MCP_DESCRIBED(CreatePropertyObject, CreatePropertyObjectDescriptions)
MCP_DESCRIBED(RemoveNode, RemoveNodeDescriptions)
MCP_DESCRIBED(SetProperty, SetPropertyDescriptions)
MCP_DESCRIBED(ReparentNode, ReparentNodeDescriptions)
MCP_DESCRIBED(MoveNodeBefore, MoveNodeBeforeDescriptions)
MCP_DESCRIBED(RemoveProperty, RemovePropertyDescriptions)
MCP_DESCRIBED(SetDisplayName, SetDisplayNameDescriptions)
MCP_DESCRIBED(ChangeToFrame, ChangeToFrameDescriptions)
MCP_DESCRIBED(ChangeToExportedOnlyComponent, ChangeToExportedOnlyComponentDescriptions)
MCP_DESCRIBED(ChangeToComponent, ChangeToComponentDescriptions)
MCP_DESCRIBED(AddAsset, AddAssetDescriptions)
MCP_DESCRIBED(UpdateAsset, UpdateAssetDescriptions)
MCP_DESCRIBED(RemoveAsset, RemoveAssetDescriptions)
MCP_DESCRIBED(SetAssetDisplayName, SetAssetDisplayNameDescriptions)
MCP_DESCRIBED(CreatedObject, CreatedObjectDescriptions)
MCP_DESCRIBED(FilePath, FilePathDescriptions)

#undef MCP_DESCRIBED

// Definition names of the named types.
template<typename T>
constexpr std::string_view typeName = {};

// The name is the spelling given to the macro, which matters for aliases: MCP_NAMED(NodeIds) gives
// std::vector<NodeId> the name "NodeIds" instead of the composed "std::vector<NodeId>". Two
// aliases of one type cannot both be listed, since that would specialize the same variable twice.
#define MCP_NAMED(Type) \
    template<> \
    constexpr std::string_view typeName<Type> = #Type;

// A name is needed for a type that is put among the definitions or is the root of a schema. The
// change operations such as CreateObject are absent because taggedUnion builds their records in
// place and takes their titles from the operation names.
MCP_NAMED(NodeId)
MCP_NAMED(PageId)
MCP_NAMED(ObjectId)
MCP_NAMED(AssetId)
MCP_NAMED(CreateKind)
MCP_NAMED(CreateChildKind)
MCP_NAMED(NodeTraits)
MCP_NAMED(Binding)
MCP_NAMED(AssetReference)
MCP_NAMED(PropertyObject)
MCP_NAMED(EmptyParams)
MCP_NAMED(GetNodeParams)
MCP_NAMED(CreatePageParams)
MCP_NAMED(NodeIdParams)
MCP_NAMED(ListAssetsParams)
MCP_NAMED(AssetIdParams)
MCP_NAMED(Page)
MCP_NAMED(PagesResult)
MCP_NAMED(Node)
MCP_NAMED(NodeResult)
MCP_NAMED(CreatePageSuccess)
MCP_NAMED(ActivePageResult)
MCP_NAMED(SelectionResult)
MCP_NAMED(CreatedAsset)
MCP_NAMED(ApplySuccess)
MCP_NAMED(InstanceImageResult)
MCP_NAMED(AssetInfo)
MCP_NAMED(AssetsResult)
MCP_NAMED(AssetImageResult)
MCP_NAMED(CreatedObject)
MCP_NAMED(FilePath)
MCP_NAMED(ApplyChangesParams)
MCP_NAMED(Value)
MCP_NAMED(Properties)
MCP_NAMED(AssetContent)
MCP_NAMED(Change)
MCP_NAMED(NodeIds)
MCP_NAMED(CreatedObjects)

#undef MCP_NAMED

template<>
constexpr std::string_view typeName<std::int32_t> = "int32_t";
// Reached as the element type of std::vector<double>. A double that is directly an alternative of
// a variant gets its limits inline from unionEntry instead.
template<>
constexpr std::string_view typeName<double> = "double";
// Without this the composed name would be "std::vector<double>". The name also shows up as the
// title of the array branch of Value.
template<>
constexpr std::string_view typeName<std::vector<double>> = "numbers";

// Names live in static storage, so schema nodes can refer to them.
template<typename T>
std::string_view definitionName()
{
    // The name is the key in the definitions map and the tail of each "$ref", so two types sharing
    // a name would be taken for one: the second would silently refer to the first one's schema.
    if constexpr (!typeName<T>.empty()) {
        return typeName<T>;
    } else if constexpr (glz::is_specialization_v<T, std::vector>) {
        // Composed names are built from the element's name, e.g. "std::vector<Page>". The static
        // string gives each element type its own text with a stable address, which the returned
        // view needs.
        static const std::string name = "std::vector<" + std::string(definitionName<typename T::value_type>())
                                        + ">";
        return name;
    } else {
        // The condition depends on T so that it is checked when this branch is instantiated, not
        // when the template is parsed. Hitting it means that a new type needs an MCP_NAMED entry.
        static_assert(sizeof(T) == 0, "a type without a definition name");
    }
}

// Name and value pairs, a JSON object on the wire.
template<typename T>
constexpr bool isPairVector = false;
// Matches Properties. build tests this before the general vector case, as a list of pairs is
// written as an object and would otherwise be described as an array.
template<typename K, typename V>
constexpr bool isPairVector<std::vector<std::pair<K, V>>> = true;

// Ids are structs in C++ but bare integers in JSON, so they have to be picked out before the code
// that treats a struct as an object with members.
template<typename T>
constexpr bool isId = std::is_same_v<T, NodeId> || std::is_same_v<T, PageId>
                      || std::is_same_v<T, ObjectId> || std::is_same_v<T, AssetId>;

using Number = std::variant<std::int64_t, double>;

// Texts are views of static storage: names, keys and descriptions. An
// absent text is a null view.
struct SchemaNode
{
    // Five places are enough for the longest list produced here, the five candidate names in
    // untaggedUnion. addType does not check the bound, so a sixth name would need a larger array.
    std::array<std::string_view, 5> types{}; // one name is written as a plain string
    std::uint8_t typeCount = 0;
    // Kept apart from the map's contents so that a record without members still writes
    // "properties":{}, while a node that is no record writes no such key.
    bool hasProperties = false;
    // Applies when additionalProperties is empty; writeNode lets a schema held there take
    // precedence over the plain false.
    bool closed = false; // "additionalProperties": false
    // record sets this from whether any member is required, and taggedUnion sets it again after
    // adding the tag. writeNode looks at this flag and not at the list.
    bool hasRequired = false;
    // Without the "#/$defs/" prefix, so that it can be looked up directly in Definitions and
    // Counts. An empty view means that the node is no reference.
    std::string_view ref; // the definition's name
    // The sorting makes the output order independent of the declaration order, which "required"
    // keeps: CreatePageParams and the like read the same either way, but for CreatedAsset the
    // properties come as assetId, ref and the required names as ref, assetId.
    std::map<std::string_view, SchemaNode> properties; // byte order of the names
    // A vector may be declared with SchemaNode still incomplete at this point, which std::optional
    // does not allow; hence a vector for something that occurs at most once.
    std::vector<SchemaNode> items;                     // none or one
    std::vector<SchemaNode> additionalProperties;      // none or one
    std::vector<SchemaNode> oneOf;
    std::vector<SchemaNode> anyOf;
    std::vector<std::string_view> required;
    std::string_view title;
    std::string_view description;
    std::string_view constant;
    // The limits keep their kind, so integer bounds are printed as integers and the bounds of a
    // double go through the JSON library.
    std::optional<Number> minimum;
    std::optional<Number> maximum;

    // The order of the calls is the order in the written list; the first type added alone is
    // written as a string instead of a list.
    void addType(std::string_view type) { types[typeCount++] = type; }
};

using Definitions = std::map<std::string_view, SchemaNode>;

// Has to agree with the "$defs" key that writeNode puts into the root object, since the references
// are resolved from there.
constexpr std::string_view RefPrefix = "#/$defs/";

// Takes the name as a view, so callers pass string literals.
SchemaNode typed(std::string_view type)
{
    SchemaNode node;
    node.addType(type);
    return node;
}

// Does not check that the definition exists. Generator passes the result of define, which puts the
// name into the map before returning it.
SchemaNode reference(std::string_view name)
{
    SchemaNode node;
    node.ref = name;
    return node;
}

// An optional member of a defined type: the type or null.
std::vector<SchemaNode> nullableReference(std::string_view name)
{
    // The result goes into "anyOf". Its first entry refers to a numeric definition, which folding
    // leaves in place, so the "$ref" stays in the output.
    std::vector<SchemaNode> nodes;
    nodes.reserve(2);
    nodes.push_back(reference(name));
    nodes.push_back(typed("null"));
    return nodes;
}

// Tells which definitions stay in "$defs" even when they are used once. Unions with a number among
// their types count as well: Value lists "number" first, so it stays a definition in the get_node
// result, where Properties is its one user.
bool isNumericSchema(const SchemaNode &node)
{
    for (std::uint8_t i = 0; i < node.typeCount; ++i) {
        if (node.types[i] == "integer" || node.types[i] == "number")
            return true;
    }
    return false;
}

// The coarse type of a variant's alternative, used for the "type" list of an untagged union. The
// names returned have to be among the five that untaggedUnion looks for, or the type would be
// missing from that list. Integers count as "number" here, although their own definitions say
// "integer".
template<typename T>
constexpr std::string_view jsonType()
{
    if constexpr (std::is_same_v<T, bool>)
        return "boolean";
    else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, std::int32_t> || isId<T>)
        return "number";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (glz::is_specialization_v<T, std::vector>)
        return "array";
    else
        return "object";
}

// Walks a record's types recursively and gathers the named ones in one map. member decides how a
// use of a type looks, define makes sure that its definition exists, and build produces the
// content, calling member again for nested types. One instance serves one schema, because the map
// ends up in that schema's "$defs".
class Generator
{
public:
    // Complete once record has returned for the root. jsonSchema then hands it to the folding
    // step, which empties and erases entries, and to the writer.
    Definitions definitions;

    // The schema of a member or element of type T.
    template<typename T>
    SchemaNode member()
    {
        // Strings and booleans are written in place and get no definition, which is why they need
        // no entry among the type names.
        if constexpr (std::is_same_v<T, std::string>) {
            return typed("string");
        } else if constexpr (std::is_same_v<T, bool>) {
            return typed("boolean");
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            // An optional string or boolean accepts null besides being left out, giving
            // "type":["string","null"]. Being left out is expressed separately, by addMember not
            // listing the member as required.
            SchemaNode node = typed("string");
            node.addType("null");
            return node;
        } else if constexpr (std::is_same_v<T, std::optional<bool>>) {
            SchemaNode node = typed("boolean");
            node.addType("null");
            return node;
        } else if constexpr (glz::is_specialization_v<T, std::optional>) {
            using Inner = typename T::value_type;
            if constexpr (std::is_same_v<Inner, std::int32_t> || isId<Inner>) {
                // A number that may be null.
                SchemaNode node;
                // Numbers refer to a shared definition, so null cannot be added to a type list and
                // becomes a second branch. maxDepth turns into anyOf with a "$ref" to int32_t and
                // {"type":"null"}.
                node.anyOf = nullableReference(define<Inner>());
                return node;
            } else {
                // Containers and kinds may be left out but are never null.
                return member<Inner>();
            }
        } else {
            // define runs before reference and may add further definitions. The node returned
            // holds nothing but the name, so that addMember can attach the member's own
            // description beside it.
            return reference(define<T>());
        }
    }

    // The object schema of a struct, made without registering a definition for it. jsonSchema uses
    // it for the root, taggedUnion for each operation and build for structs met as members.
    template<typename T>
    SchemaNode record()
    {
        SchemaNode node = typed("object");
        node.hasProperties = true;
        // Matches readRecord, which refuses unknown members, so a client checking against the
        // schema sees the same rule.
        node.closed = true;
        const auto descriptions = descriptionsOf<T>();
        constexpr auto size = glz::reflect<T>::size;
        // One place more than the members, for the tag that taggedUnion appends to the record of
        // an operation.
        node.required.reserve(size + 1);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (addMember<T, I>(node, descriptions), ...);
        }(std::make_index_sequence<size>{});
        // For ListAssetsParams the list is just mimeType, as the other two are optional.
        // EmptyParams ends with an empty list, and the "required" key is left out.
        node.hasRequired = !node.required.empty();
        return node;
    }

private:
    template<typename T, std::size_t I>
    void addMember(SchemaNode &node, std::span<const MemberDescription> descriptions)
    {
        using Field = glz::field_t<T, I>;
        // The key the JSON reader and writer use for this member. Glaze keeps it in static
        // storage, so the view can be stored in the node and as the map's key.
        constexpr std::string_view name = glz::reflect<T>::keys[I];
        // May recurse through define into the member's type and add several definitions before
        // this member is stored.
        SchemaNode schema = member<Field>();
        // A member without an entry keeps a null description. Should a table name a member twice,
        // the later text wins.
        for (const MemberDescription &description : descriptions) {
            if (description.member == name)
                schema.description = description.text;
        }
        // Looks at the declared type and not at the schema: member drops the optional around
        // containers and kinds, so the schema alone would no longer show that they may be left
        // out.
        if constexpr (!glz::is_specialization_v<Field, std::optional>)
            node.required.push_back(name);
        // The calls come in declaration order, but the map sorts by name; the order survives in
        // the required list.
        node.properties.insert_or_assign(name, std::move(schema));
    }

    // Generates the definition of T once; returns its name.
    template<typename T>
    std::string_view define()
    {
        const std::string_view name = definitionName<T>();
        // The empty placeholder is what a nested use of the same type finds. For CreatedObjects
        // the path runs over its element CreatedObject, whose children are CreatedObjects again:
        // the inner call finds the name taken and returns it, and the outer call fills in the
        // content later.
        const auto [place, added] = definitions.try_emplace(name); // stops recursion through T
        if (!added)
            return name;
        SchemaNode node = build<T>();
        // Looks the name up again and replaces the placeholder, once the nested calls have added
        // their own definitions to the map.
        definitions.insert_or_assign(name, std::move(node));
        return name;
    }

    template<typename T>
    SchemaNode build()
    {
        // The order of the branches matters: ids come before the record case, pair vectors before
        // other vectors and tagged variants before untagged ones. Whatever matches none of them is
        // taken for a struct that reflection can list.
        if constexpr (std::is_same_v<T, std::int32_t>) {
            SchemaNode node = typed("integer");
            // The cast selects the integer alternative of Number, so the bound is written as
            // -2147483648 and not as a floating-point number.
            node.minimum = std::int64_t(std::numeric_limits<std::int32_t>::min());
            node.maximum = std::int64_t(std::numeric_limits<std::int32_t>::max());
            return node;
        } else if constexpr (std::is_same_v<T, double>) {
            SchemaNode node = typed("number");
            node.minimum = std::numeric_limits<double>::lowest();
            node.maximum = std::numeric_limits<double>::max();
            return node;
        } else if constexpr (isId<T>) {
            // An id has a lower bound but no upper one in the schema, though it is stored as a
            // 32-bit integer.
            SchemaNode node = typed("integer");
            node.minimum = std::int64_t(0);
            return node;
        } else if constexpr (isPairVector<T>) {
            // The property names are free, so the node has no "properties" and stays open; each
            // value has to fit the schema of the pair's second type.
            SchemaNode node = typed("object");
            node.additionalProperties.push_back(member<typename T::value_type::second_type>());
            return node;
        } else if constexpr (glz::is_specialization_v<T, std::vector>) {
            SchemaNode node = typed("array");
            node.items.push_back(member<typename T::value_type>());
            return node;
        } else if constexpr (glz::is_specialization_v<T, std::map>) {
            SchemaNode node = typed("object");
            node.additionalProperties.push_back(member<typename T::mapped_type>());
            return node;
        } else if constexpr (std::is_enum_v<T>) {
            // Names come from the glz::meta specialization, in its order, so text and schema
            // cannot differ. CreateChildKind gives "oneOf" with
            // {"title":"object","const":"object"} and the same for frame.
            SchemaNode node = typed("string");
            node.oneOf.reserve(glz::reflect<T>::keys.size());
            for (std::string_view key : glz::reflect<T>::keys) {
                SchemaNode &entry = node.oneOf.emplace_back();
                entry.title = key;
                entry.constant = key;
            }
            return node;
        } else if constexpr (glz::is_specialization_v<T, std::variant> && !glz::tag_v<T>.empty()) {
            // tag_v is empty unless the variant's glz::meta names a tag. Change has "op" and goes
            // here, while Value and AssetContent take the next branch.
            return taggedUnion<T>(std::make_index_sequence<std::variant_size_v<T>>{});
        } else if constexpr (glz::is_specialization_v<T, std::variant>) {
            return untaggedUnion<T>(std::make_index_sequence<std::variant_size_v<T>>{});
        } else {
            return record<T>();
        }
    }

    template<typename T, std::size_t... I>
    SchemaNode taggedUnion(std::index_sequence<I...>)
    {
        // Each branch is an object, so the type is stated once on the union besides being on the
        // branches. The differing "op" constants are what keeps a value from matching two branches
        // of "oneOf".
        SchemaNode node = typed("object");
        node.oneOf.reserve(sizeof...(I));
        const auto alternative = [&]<std::size_t Index>(std::integral_constant<std::size_t, Index>) {
            SchemaNode entry = record<std::variant_alternative_t<Index, T>>();
            // Paired with the alternative by index alone: index 3 is RemoveNode and "remove_node".
            // Inserting an alternative into Change without inserting its name at the same place
            // would label the following operations wrongly.
            const std::string_view tag = glz::meta<T>::ids[Index];
            SchemaNode op;
            op.constant = tag;
            // The tag is no member of the C++ record, and the record is closed, so without this
            // entry the schema would refuse the "op" it asks for.
            entry.properties.insert_or_assign(glz::tag_v<T>, std::move(op));
            // Comes after the record's own members: remove_node requires nodeId, then op.
            entry.required.push_back(glz::tag_v<T>);
            // record may have left this false if the operation had no required member of its own,
            // and the tag is required in any case.
            entry.hasRequired = true;
            entry.title = tag;
            node.oneOf.push_back(std::move(entry));
        };
        (alternative(std::integral_constant<std::size_t, I>{}), ...);
        return node;
    }

    template<typename T, std::size_t... I>
    SchemaNode untaggedUnion(std::index_sequence<I...>)
    {
        SchemaNode node;
        // For Value this is boolean, number, string, object three times and array. The loop below
        // asks for each name once, so duplicates disappear and the list reads number, string,
        // boolean, object, array whatever the order of the alternatives.
        constexpr std::array<std::string_view, sizeof...(I)> present{
            jsonType<std::variant_alternative_t<I, T>>()...};
        for (std::string_view type : {"number", "string", "boolean", "object", "array"}) {
            if (std::ranges::find(present, type) != present.end())
                node.addType(type);
        }
        // The branches follow the order of the alternatives, unlike the type list above.
        node.oneOf.reserve(sizeof...(I));
        (node.oneOf.push_back(unionEntry<std::variant_alternative_t<I, T>>()), ...);
        return node;
    }

    template<typename T>
    SchemaNode unionEntry()
    {
        SchemaNode entry;
        if constexpr (std::is_same_v<T, bool>) {
            entry = typed("boolean");
            entry.title = "bool";
        } else if constexpr (std::is_same_v<T, double>) {
            // Calls build directly, so the limits stand in the branch itself and no "double"
            // definition is made on its account.
            entry = build<double>();
            entry.title = "double";
        } else if constexpr (std::is_same_v<T, std::string>) {
            entry = typed("string");
            entry.title = "string";
        } else {
            entry = reference(define<T>());
            // The title sits on the reference, not on the definition. fold carries it over when
            // the definition moves in, so a branch such as "Binding" keeps its label either way.
            entry.title = definitionName<T>();
        }
        return entry;
    }
};

// The one list of places where a node holds other nodes. Counting and folding both depend on it: a
// new kind of child left out here could hide a second reference, and a definition that is still
// needed would be folded and erased.
template<typename Visitor>
void forEachChild(SchemaNode &node, Visitor &&visit)
{
    for (auto &[name, child] : node.properties)
        visit(child);
    for (SchemaNode &child : node.items)
        visit(child);
    for (SchemaNode &child : node.additionalProperties)
        visit(child);
    for (SchemaNode &child : node.oneOf)
        visit(child);
    for (SchemaNode &child : node.anyOf)
        visit(child);
}

using Counts = std::map<std::string_view, int>;

// Counts the references written inside this node without following them into the definitions. That
// ends the walk for recursive types, and the caller visits each definition itself, so each
// reference is counted once.
void countReferences(SchemaNode &node, Counts &counts)
{
    if (!node.ref.empty())
        ++counts[node.ref];
    forEachChild(node, [&](SchemaNode &child) { countReferences(child, counts); });
}

// True for a reference whose target has exactly one user and is not numeric. A recursive type
// reached from the root has at least two references, one from outside the cycle and one from
// within, so a cycle is broken by a "$ref" that stays and folding comes to an end.
bool isFoldable(const SchemaNode &node, const Definitions &definitions, const Counts &counts)
{
    if (node.ref.empty())
        return false;
    const auto count = counts.find(node.ref);
    if (count == counts.end() || count->second != 1)
        return false;
    // The lookup also rejects a name without a definition, so fold may use at() afterwards.
    const auto definition = definitions.find(node.ref);
    return definition != definitions.end() && !isNumericSchema(definition->second);
}

// Declared early because fold and foldChildren call each other.
void foldChildren(SchemaNode &node, Definitions &definitions, const Counts &counts);

// Replaces a reference by the definition it names, then continues inside the moved content. In
// apply_changes the member "changes" takes in the vector of changes, whose items in turn take in
// Change, so the operations end up directly under the array's items.
void fold(SchemaNode &node, Definitions &definitions, const Counts &counts)
{
    foldChildren(node, definitions, counts);
    if (!isFoldable(node, definitions, counts))
        return;
    // A definition used once is dropped afterwards, so its content can move.
    SchemaNode content = std::move(definitions.at(node.ref));
    // The referring place keeps its own annotations on top.
    if (node.title.data())
        content.title = node.title;
    // A null view means that nothing was set here, so the definition's own text stays. The
    // member's description from the table thus ends up on the inlined content.
    if (node.description.data())
        content.description = node.description;
    if (node.constant.data())
        content.constant = node.constant;
    if (node.minimum)
        content.minimum = node.minimum;
    if (node.maximum)
        content.maximum = node.maximum;
    // Overwrites the reference, clearing ref as well, so the node is written as ordinary content.
    node = std::move(content);
    // The definition may not have been visited yet and can still hold foldable references. If it
    // was visited before, what remains fails isFoldable and the second pass changes nothing.
    fold(node, definitions, counts);
}

void foldChildren(SchemaNode &node, Definitions &definitions, const Counts &counts)
{
    forEachChild(node, [&](SchemaNode &child) { fold(child, definitions, counts); });
}

// Folds every definition used once (and not numeric) into its one user.
void inlineSingleUseDefinitions(SchemaNode &root, Definitions &definitions)
{
    Counts counts;
    // The root is not among the definitions, so it is counted separately. Without it a type used
    // by the root and by one definition would look like a single use.
    countReferences(root, counts);
    for (auto &[name, definition] : definitions)
        countReferences(definition, counts);

    // The counts from above stay valid throughout, because folding moves a reference along with
    // its content and does not copy it. Nothing is erased during the loop, as fold still looks
    // definitions up.
    for (auto &[name, definition] : definitions)
        foldChildren(definition, definitions, counts);
    foldChildren(root, definitions, counts);

    // Repeats the test of isFoldable so that exactly the folded definitions go. Their content has
    // been moved out by now, but types and typeCount are plain values that a move copies, so
    // isNumericSchema still gives the same answer.
    std::erase_if(definitions, [&](const auto &entry) {
        const auto count = counts.find(entry.first);
        return count != counts.end() && count->second == 1 && !isNumericSchema(entry.second);
    });
}

void writeNumber(std::string &out, const Number &number)
{
    // Wide enough for any 64-bit integer, which takes at most 20 characters with its sign, so the
    // to_chars call below has room.
    char buffer[32];
    if (const auto *integer = std::get_if<std::int64_t>(&number)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *integer);
        out.append(buffer, result.ptr);
    } else if (const auto text = glz::write_json(std::get<double>(number))) {
        out += *text;
    }
}

// The default of null keeps "$defs" out of nested nodes: the helpers call this without
// definitions, and jsonSchema passes them for the root.
void writeNode(std::string &out, const SchemaNode &node, const Definitions *definitions = nullptr);

// Writes the key without escaping, which suits the fixed keyword literals used here. The caller's
// flag belongs to one object, so each writeNode call has its own.
void writeKey(std::string &out, bool &first, std::string_view key)
{
    if (!first)
        out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
}

void writeNodes(std::string &out, const std::vector<SchemaNode> &nodes)
{
    out += '[';
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i)
            out += ',';
        writeNode(out, nodes[i]);
    }
    out += ']';
}

// Writes "properties" and "$defs" alike. The names go through writeString because they are record
// members or type names and not this writer's fixed keywords.
void writeNodeMap(std::string &out, const std::map<std::string_view, SchemaNode> &nodes)
{
    out += '{';
    bool first = true;
    for (const auto &[name, child] : nodes) {
        if (!first)
            out += ',';
        first = false;
        JsonRpc::writeString(out, name);
        out += ':';
        writeNode(out, child);
    }
    out += '}';
}

// Writes the parts that are set, in a fixed order, and recurses for nested nodes. A reference with
// a description becomes {"$ref":"#/$defs/PageId","description":"..."}.
void writeNode(std::string &out, const SchemaNode &node, const Definitions *definitions)
{
    bool first = true;
    out += '{';
    if (node.typeCount == 1) {
        writeKey(out, first, "type");
        JsonRpc::writeString(out, node.types[0]);
    } else if (node.typeCount > 1) {
        writeKey(out, first, "type");
        out += '[';
        for (std::uint8_t i = 0; i < node.typeCount; ++i) {
            if (i)
                out += ',';
            JsonRpc::writeString(out, node.types[i]);
        }
        out += ']';
    }
    // Appended without escaping: the names consist of identifiers, "::", "<" and ">", none of
    // which JSON strings need escaped.
    if (!node.ref.empty()) {
        writeKey(out, first, "$ref");
        out += '"';
        out += RefPrefix;
        out += node.ref;
        out += '"';
    }
    // Asks the flag and not the map, so EmptyParams still gets "properties":{}.
    if (node.hasProperties) {
        writeKey(out, first, "properties");
        writeNodeMap(out, node.properties);
    }
    if (!node.items.empty()) {
        writeKey(out, first, "items");
        writeNode(out, node.items.front());
    }
    if (!node.additionalProperties.empty()) {
        writeKey(out, first, "additionalProperties");
        writeNode(out, node.additionalProperties.front());
    } else if (node.closed) {
        writeKey(out, first, "additionalProperties");
        out += "false";
    }
    // Tested for emptiness after folding, so a schema whose definitions were all inlined has no
    // "$defs" key.
    if (definitions && !definitions->empty()) {
        writeKey(out, first, "$defs");
        writeNodeMap(out, *definitions);
    }
    if (!node.oneOf.empty()) {
        writeKey(out, first, "oneOf");
        writeNodes(out, node.oneOf);
    }
    if (!node.anyOf.empty()) {
        writeKey(out, first, "anyOf");
        writeNodes(out, node.anyOf);
    }
    if (node.hasRequired) {
        writeKey(out, first, "required");
        out += '[';
        for (std::size_t i = 0; i < node.required.size(); ++i) {
            if (i)
                out += ',';
            JsonRpc::writeString(out, node.required[i]);
        }
        out += ']';
    }
    // Distinguishes a null view, meaning absent, from an empty text, which would be written as "".
    // It shares the flag with the keys written above, so the commas stay right.
    const auto writeText = [&](std::string_view key, std::string_view text) {
        if (text.data()) {
            writeKey(out, first, key);
            JsonRpc::writeString(out, text);
        }
    };
    writeText("title", node.title);
    writeText("description", node.description);
    writeText("const", node.constant);
    if (node.minimum) {
        writeKey(out, first, "minimum");
        writeNumber(out, *node.minimum);
    }
    if (node.maximum) {
        writeKey(out, first, "maximum");
        writeNumber(out, *node.maximum);
    }
    out += '}';
}

} // namespace

// Puts the steps together for one record. For EmptyParams the result is
// {"type":"object","properties":{},"additionalProperties":false,"title":"EmptyParams"}.
template<typename Record>
std::string jsonSchema()
{
    Generator generator;
    // Calls record and not define, so the root's content stands at the top level and not behind a
    // "$ref".
    SchemaNode root = generator.record<Record>();
    root.title = definitionName<Record>();
    // Has to come after the whole tree is built and before writing, since it changes both the root
    // and the definitions.
    inlineSingleUseDefinitions(root, generator.definitions);
    std::string out;
    // Room for a long schema, to save growing the string repeatedly while it is appended to; it
    // does not limit the length.
    out.reserve(32 * 1024);
    writeNode(out, root, &generator.definitions);
    return out;
}

// The template's body is in this .cpp file, so a record whose schema is wanted elsewhere needs a
// line here or the program does not link. Its type also needs an MCP_NAMED entry, which supplies
// the title.
template std::string jsonSchema<EmptyParams>();
template std::string jsonSchema<GetNodeParams>();
template std::string jsonSchema<CreatePageParams>();
template std::string jsonSchema<ApplyChangesParams>();
template std::string jsonSchema<NodeIdParams>();
template std::string jsonSchema<ListAssetsParams>();
template std::string jsonSchema<AssetIdParams>();
template std::string jsonSchema<PagesResult>();
template std::string jsonSchema<NodeResult>();
template std::string jsonSchema<CreatePageSuccess>();
template std::string jsonSchema<ActivePageResult>();
template std::string jsonSchema<SelectionResult>();
template std::string jsonSchema<ApplySuccess>();
template std::string jsonSchema<InstanceImageResult>();
template std::string jsonSchema<AssetsResult>();
template std::string jsonSchema<AssetImageResult>();

} // namespace Mcp
