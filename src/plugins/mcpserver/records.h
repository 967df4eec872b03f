#pragma once

// The parameter and result records of the designer tools. Their JSON readers
// and writers and their schemas are generated from these definitions, so the
// member names, their order and their types are the tools' contract.

#include <array>
#include <cstdint>
#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Mcp {

// Ids travel as plain JSON integers.
struct NodeId
{
    std::int32_t value = 0;
};
struct PageId
{
    std::int32_t value = 0;
};
struct ObjectId
{
    std::int32_t value = 0;
};
struct AssetId
{
    std::int32_t value = 0;
};

using NodeIds = std::vector<NodeId>;

enum class CreateKind { object, frame, exported_only_component, component };
enum class CreateChildKind { object, frame };
enum class NodeTraits { none, frame, exported_only_component, component, object, page, page_group };

struct Binding
{
    ObjectId object;
    std::string property;
};

struct AssetReference
{
    AssetId asset;
};

struct PropertyObject
{
    ObjectId nodeId;
};

// A bare property value; the object forms are told apart by their members.
using Value = std::variant<bool, double, std::string, Binding, AssetReference, PropertyObject,
                           std::vector<double>>;
// Property name and value pairs in document order; a JSON object on the
// wire, where a name given twice gives two entries.
using Properties = std::vector<std::pair<std::string, Value>>;

// Parameter records.

struct EmptyParams
{};

struct GetNodeParams
{
    NodeId nodeId;
    std::optional<std::int32_t> maxDepth;
};

struct CreatePageParams
{
    std::string displayName;
};

struct NodeIdParams
{
    NodeId nodeId;
};

struct ListAssetsParams
{
    std::string mimeType;
    std::optional<std::string> mimeSubtype;
    std::optional<std::string> nameFilter;
};

struct AssetIdParams
{
    AssetId assetId;
};

// Result records.

struct Page
{
    PageId id;
    std::string name;
    NodeIds rootNodeIds;
};

struct PagesResult
{
    std::vector<Page> pages;
};

struct Node
{
    NodeId id;
    std::string displayName;
    std::string typeName;
    NodeTraits kind = NodeTraits::none;
    Properties properties;
    std::vector<Node> children;
    std::optional<bool> truncated;
};

struct NodeResult
{
    Node tree;
};

struct CreatePageSuccess
{
    PageId pageId;
};

struct ActivePageResult
{
    std::optional<PageId> pageId;
    std::string displayName;
};

struct SelectionResult
{
    NodeIds nodeIds;
};

struct CreatedAsset
{
    std::string ref;
    AssetId assetId;
};

struct ApplySuccess
{
    NodeIds created;
    std::vector<CreatedAsset> assets;
    NodeIds removed;
};

struct InstanceImageResult
{
    bool hasImage = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct AssetInfo
{
    AssetId assetId;
    std::string displayName;
    std::string mimeType;
    std::string mimeSubtype;
};

struct AssetsResult
{
    std::vector<AssetInfo> assets;
};

struct AssetImageResult
{
    bool hasImage = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Change operations. Members that may be left out without being nullable
// (properties, children, kind of the create operations) are optionals too;
// the schema lists them as not required.

struct CreatedObject;
using CreatedObjects = std::vector<CreatedObject>;

struct CreatedObject
{
    std::string typeName;
    std::string displayName;
    std::optional<CreateChildKind> kind;
    std::optional<std::string> propertyName;
    std::optional<Properties> properties;
    std::optional<CreatedObjects> children;
};

struct FilePath
{
    std::string path;
};

// Base64 text or a file to read the bytes from.
using AssetContent = std::variant<std::string, FilePath>;

struct CreateObject
{
    std::string typeName;
    std::string displayName;
    std::optional<Properties> properties;
    std::optional<CreatedObjects> children;
    NodeId parentId;
    std::optional<CreateKind> kind;
};

struct CreateObjectBefore
{
    std::string typeName;
    std::string displayName;
    std::optional<Properties> properties;
    std::optional<CreatedObjects> children;
    ObjectId beforeSibling;
    std::optional<CreateKind> kind;
};

struct CreatePropertyObject
{
    std::string typeName;
    ObjectId objectId;
    std::string propertyName;
    std::string displayName;
    std::optional<Properties> properties;
    std::optional<CreatedObjects> children;
};

struct RemoveNode
{
    NodeId nodeId;
};

struct SetProperty
{
    ObjectId objectId;
    std::string name;
    Value value;
};

struct ReparentNode
{
    NodeId nodeId;
    NodeId newParentId;
};

struct MoveNodeBefore
{
    NodeId nodeId;
    ObjectId beforeSibling;
};

struct RemoveProperty
{
    ObjectId objectId;
    std::string name;
};

struct SetDisplayName
{
    NodeId nodeId;
    std::string displayName;
};

struct ChangeToFrame
{
    ObjectId objectId;
};

struct ChangeToExportedOnlyComponent
{
    ObjectId objectId;
};

struct ChangeToComponent
{
    ObjectId objectId;
    std::string name;
};

struct AddAsset
{
    std::string mimeType;
    std::string mimeSubtype;
    std::string displayName;
    AssetContent content;
    std::optional<std::string> ref;
};

struct UpdateAsset
{
    AssetId assetId;
    AssetContent content;
};

struct RemoveAsset
{
    AssetId assetId;
};

struct SetAssetDisplayName
{
    AssetId assetId;
    std::string displayName;
};

// Tagged by the member "op".
using Change = std::variant<CreateObject, CreateObjectBefore, CreatePropertyObject, RemoveNode,
                            SetProperty, ReparentNode, MoveNodeBefore, RemoveProperty,
                            SetDisplayName, ChangeToFrame, ChangeToExportedOnlyComponent,
                            ChangeToComponent, AddAsset, UpdateAsset, RemoveAsset,
                            SetAssetDisplayName>;

// The "op" of each kind of change, in the order of Change's alternatives:
// the JSON tag, the schema's branch titles and the failure texts read it.
inline constexpr std::array<std::string_view, std::variant_size_v<Change>> changeOperationNames{
    "create_object",
    "create_object_before",
    "create_property_object",
    "remove_node",
    "set_property",
    "reparent_node",
    "move_node_before",
    "remove_property",
    "set_display_name",
    "change_to_frame",
    "change_to_exported_only_component",
    "change_to_component",
    "add_asset",
    "update_asset",
    "remove_asset",
    "set_asset_display_name"};

struct ApplyChangesParams
{
    std::vector<Change> changes;
};

// Properties of the usage event of a tool call.
struct ToolCallEvent
{
    std::string tool_name;
    bool is_error = false;
};

} // namespace Mcp

namespace Mcp {

// Why a JSON text does not read as a record: the first required member
// that is missing, or else the reader's description.
struct RecordReadError
{
    std::string missingMember;
    std::string description;
};

// Reads a tool's arguments: members in any order, every member that is not
// optional required; an unknown member or one given twice is an error, since
// the call would do what the client did not mean.
template<typename Record>
std::optional<RecordReadError> readRecord(std::string_view json, Record &record);

// Members in declaration order, absent optionals left out, no white space.
// Throws std::runtime_error "write_json error: ..." when writing fails.
template<typename Record>
std::string writeRecord(const Record &record);

// get_node's depth rules: an absent maxDepth reads this many levels, and 0,
// a negative depth or one above the limit reads the limit.
inline constexpr int DefaultNodeDepth = 4;
inline constexpr int MaxNodeDepth = 100;

} // namespace Mcp
