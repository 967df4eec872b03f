#pragma once

#include <designercore/model/modelids.h>
#include <designercore/model/placement.h>
#include <designercore/model/propertyvalue.h>

#include <sqlite/sqlitevalue.h>
#include <utils/smallstring.h>

#include <QVarLengthArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The records the project storage takes and returns.

namespace DesignerCore {

using NodeIds = QVarLengthArray<NodeId, 32>;
using SelectionNodeIds = QVarLengthArray<NodeId, 64>;
using TypeIds = QVarLengthArray<TypeId, 16>;
using ModuleTypeIds = QVarLengthArray<TypeId, 256>;
using PropertyDeclarationIds = QVarLengthArray<PropertyDeclarationId, 128>;
using PropertyIds = QVarLengthArray<PropertyId, 32>;
using ComponentIds = QVarLengthArray<ComponentId, 32>;
using ObjectIds = QVarLengthArray<ObjectId, 32>;
using PageIds = std::vector<PageId>;
using AssetIds = std::vector<AssetId>;
using Names = std::vector<Utils::ShortString>;

struct AssetRecord
{
    AssetId id;
    AssetContentId contentId;
    Utils::ShortString mimeType;
    Utils::ShortString mimeSubtype;
    Utils::ShortString displayName;

    friend bool operator==(const AssetRecord &, const AssetRecord &) = default;
};
using AssetRecords = std::vector<AssetRecord>;

struct NewAsset
{
    std::string_view mimeType;
    std::string_view mimeSubtype;
    std::span<const std::byte> content;
    std::string_view displayName;
};

using AssetContentHash = std::array<std::byte, 32>;
// Receives the bytes of an asset content.
using AssetContentSink = std::function<void(std::span<const std::byte>)>;

struct PropertyDeclarationRecord
{
    TypeId ownerTypeId;
    Utils::ShortString name;
    std::uint32_t traits = 0;
    TypeId propertyTypeId;

    friend bool operator==(const PropertyDeclarationRecord &, const PropertyDeclarationRecord &) = default;
};

struct PageCreationRequest
{
    NodeId anchor{};
    bool beforeSibling = false;
    std::string_view pageName{};
    std::string_view displayName{};
};

struct PageGroupCreationRequest
{
    NodeId anchor{};
    bool beforeSibling = false;
    std::string_view displayName{};
};

struct PageName
{
    PageId id;
    Utils::ShortString name;

    friend bool operator==(const PageName &, const PageName &) = default;
};
using PageNames = std::vector<PageName>;

// A binding to a property of an object that the same creation call makes,
// named by that object's local id.
struct LocalBindingTarget
{
    LocalObjectId localObject;
    PropertyDeclarationId declaration;
};

struct PropertyAssignment
{
    PropertyDeclarationId declaration{};
    PropertyValue value{};
    // When it names a local object, the property is bound to it once every
    // object of the call exists, and the value is not used.
    LocalBindingTarget localBinding{};
};
using PropertyAssignments = std::vector<PropertyAssignment>;

// A child of an object being created: a hierarchy child, or the object value
// of one of the parent's properties when the declaration is above 0.
struct ChildCreationRequest
{
    TypeId typeId{};
    bool isFrame = false;
    LocalObjectId localObjectId{};
    PropertyDeclarationId propertyDeclaration{};
    Utils::ShortString displayName{};
    PropertyAssignments properties{};
    std::vector<ChildCreationRequest> children{};
};

struct ObjectCreationRequest
{
    TypeId typeId{};
    // 1 frame, 2 exported-only component, 3 component; anything else a plain object.
    std::uint32_t kind = 0;
    LocalObjectId localObjectId{};
    Placement placement{};
    Utils::ShortString displayName{};
    PropertyAssignments properties{};
    std::vector<ChildCreationRequest> children{};
    std::string_view componentName{};
};

// A packed parent: the parent node in the high half, the owning property
// declaration in the low half; 0 at the top level.
constexpr NodeId parentNodeOf(std::uint64_t parentId) noexcept
{
    return NodeId{static_cast<int>(static_cast<std::uint32_t>(parentId >> 32))};
}

constexpr bool isPropertyParent(std::uint64_t parentId) noexcept
{
    return static_cast<std::uint32_t>(parentId) != 0;
}

constexpr std::uint64_t packParent(NodeId parent) noexcept
{
    return std::uint64_t{static_cast<std::uint32_t>(parent.internalId())} << 32;
}

struct CreatedObject
{
    ObjectId id;
    TypeId typeId;
    // The packed parent when the parent node is an object, else 0.
    std::uint64_t parent = 0;
    double orderIndex = 0;

    friend bool operator==(const CreatedObject &, const CreatedObject &) = default;
};

struct WrittenProperty
{
    PropertyId id;
    PropertyValue value;
};

struct ObjectCreationResult
{
    ObjectIds objectIds;       // one per top-level request, in request order; 0 for one a later request of the call replaced
    ComponentId firstComponentId;
    ComponentIds componentIds;
    ObjectId parentObjectId;   // when the placement names objects
    ObjectId nextSiblingObjectId;
    std::vector<CreatedObject> createdObjects;
    std::vector<WrittenProperty> writtenProperties;
};

// The subtrees being removed: the given nodes that lie in no other given
// node's subtree, and every other node of the subtrees, both ascending.
struct NodeRemoval
{
    NodeIds roots;
    NodeIds others;

    bool isEmpty() const noexcept { return roots.isEmpty() && others.isEmpty(); }
};

struct NodeMove
{
    NodeId node;
    NodeId previousParent;
    NodeId newParent;
    NodeId nextSibling;

    friend bool operator==(const NodeMove &, const NodeMove &) = default;
};
using NodeMoves = std::vector<NodeMove>;

// A node of a tree read in one go (fetchNodeTree).
struct NodeTreeEntry
{
    NodeId id;
    NodeId parent; // invalid for the root
    NodeKind kind = NodeKind::None;
    Utils::ShortString displayName;
    TypeId type; // of an object; invalid for other nodes
    // At the depth limit: the node has children that were not read.
    bool childrenLeftOut = false;
};

struct NodeTreeProperty
{
    PropertyId id;
    PropertyValue value;
};

// The root first, then the other nodes grouped by parent, each group in the
// order of childNodes; the properties of every node read, by ascending node
// id, each node's in the order of propertyIdsOfNode.
struct NodeTree
{
    std::vector<NodeTreeEntry> nodes;
    std::vector<NodeTreeProperty> properties;
};

struct NodeRecord
{
    NodeId id;
    std::uint64_t parent = 0; // the packed parent: node << 32 | declaration
    NodeKind kind = NodeKind::None;
    Utils::ShortString displayName;
    double orderIndex = 0;

    // The parent node; for a property object, the object that holds it.
    NodeId parentNode() const noexcept { return parentNodeOf(parent); }

    friend bool operator==(const NodeRecord &, const NodeRecord &) = default;
};

struct UsedComponent
{
    NodeId parent;
    ComponentId component;

    friend bool operator==(const UsedComponent &, const UsedComponent &) = default;
};
using UsedComponents = std::vector<UsedComponent>;

// A pull stream over one prepared statement: next() steps once and gives
// nothing at the end; close() resets the statement and must be called, also
// when the reader stops early or throws.
template<typename Record>
struct SceneStream
{
    void *context = nullptr;
    std::optional<Record> (*next)(void *context) = nullptr;
    void (*close)(void *context) = nullptr;
};

struct SceneObject
{
    ObjectId id;
    TypeId typeId;
    ObjectId parentObjectId; // 0 for objects directly on a page
    double orderIndex = 0;
    // The parent's property that holds the object; 0 for a hierarchy child.
    std::uint32_t parentPropertyDeclaration = 0;
};

struct SceneProperty
{
    PropertyId id;
    PropertyValueView value;
};

struct SceneAsset
{
    AssetId id;
    AssetContentId contentId;
};

using SceneObjectStream = SceneStream<SceneObject>;
using ScenePropertyStream = SceneStream<SceneProperty>;
using SceneAssetStream = SceneStream<SceneAsset>;

enum class AnnotationScopeKind : std::uint8_t { Project = 0, Node = 1, Property = 2 };

// What an annotation is attached to: the project, a node or a property.
struct AnnotationScope
{
    AnnotationScopeKind kind = AnnotationScopeKind::Project;
    std::uint64_t id = 0;

    static constexpr AnnotationScope project() noexcept { return {}; }
    static constexpr AnnotationScope node(NodeId node) noexcept
    {
        return {AnnotationScopeKind::Node, static_cast<std::uint32_t>(node.internalId())};
    }
    static constexpr AnnotationScope property(PropertyId property) noexcept
    {
        return {AnnotationScopeKind::Property, property.packed()};
    }

    friend bool operator==(const AnnotationScope &, const AnnotationScope &) = default;
};

// An annotation key: the group in the high half, the key in the low half.
class AnnotationKey : public Ids::PackedKey<AnnotationKey>
{
public:
    constexpr AnnotationKey() noexcept = default;
    constexpr AnnotationKey(std::uint32_t group, std::uint32_t key) noexcept
        : PackedKey(group, key)
    {}

    constexpr std::uint32_t group() const noexcept { return static_cast<std::uint32_t>(highPart()); }
    constexpr std::uint32_t key() const noexcept { return static_cast<std::uint32_t>(lowPart()); }
};

// The project annotation that holds the history cursor.
inline constexpr AnnotationKey historyCursorKey{2, 3};

// An annotation value: NULL, integer, double, text or bytes.
using AnnotationValue = Sqlite::Value;
using AnnotationValueView = Sqlite::ValueView;

struct AnnotationKeyRecord
{
    AnnotationScope scope;
    AnnotationKey key;

    friend bool operator==(const AnnotationKeyRecord &, const AnnotationKeyRecord &) = default;
};
using AnnotationKeys = std::vector<AnnotationKeyRecord>;

// A selection after a change, with the members the change added and removed.
struct SelectionChange
{
    SelectionNodeIds selection;
    SelectionNodeIds added;
    SelectionNodeIds removed;
};

// Told whether undo and redo are possible.
using UndoStateChanged = std::function<void(bool canUndo, bool canRedo)>;

} // namespace DesignerCore
