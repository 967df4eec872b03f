#pragma once

#include <designercore/model/projectstoragetypes.h>

#include <concepts>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace DesignerCore {

// The one way to read and write a project.
//
// The write operations (setPageName, createPage, createPageGroup,
// createObject, createObjects, removeNodes, moveNodesUnder, moveNodesBefore,
// makeFrame, makeExportedOnlyComponent, makeComponent, setDisplayName,
// setAssetDisplayName, setComponentName, createPropertyDeclaration,
// setProperty, removeProperty, addAsset, updateAssetContent, removeAsset,
// setAnnotation, removeAnnotation and the four selection changes) may only be
// called between beginTransaction and the end of that transaction; undo and
// redo only outside a transaction. Everything else only reads and may be
// called at any time, on the main thread.
class ProjectStorageInterface
{
public:
    ProjectStorageInterface() = default;
    ProjectStorageInterface(const ProjectStorageInterface &) = delete;
    ProjectStorageInterface &operator=(const ProjectStorageInterface &) = delete;
    virtual ~ProjectStorageInterface() = default;

    // Runs the reads in one read transaction of the file, so that a run of
    // thousands of reads sees one state of it and locks it once.
    virtual void readTogether(const std::function<void()> &reads) const { reads(); }

    // Assets and types.
    virtual std::optional<AssetRecord> fetchAsset(AssetId asset) const = 0;
    virtual AssetRecords fetchAssetsOfType(std::string_view mimeType) const = 0;
    virtual AssetIds fetchAssetIdsOfType(std::string_view mimeType) const = 0;
    virtual void readAssetContent(AssetContentId content, const AssetContentSink &sink) const = 0;
    virtual std::vector<PropertyId> fetchPropertyIdsUsingAsset(AssetId asset) const = 0;
    // The properties bound to the property, directly.
    virtual std::vector<PropertyId> fetchBindingsTo(PropertyId target) const = 0;
    // Whether the property shows what it is bound to: a file written
    // elsewhere may bind it to a property of a type the writer refuses.
    virtual bool bindingFits(PropertyId bound, PropertyId target) const = 0;
    // Without effect here; other implementations may give them a meaning.
    virtual void reserved1() = 0;
    virtual void reserved2() = 0;
    virtual std::optional<PropertyDeclarationRecord> fetchPropertyDeclaration(PropertyDeclarationId declaration) const = 0;
    virtual ModuleId moduleId(std::string_view moduleName) const = 0;
    virtual ModuleId moduleIdOfType(TypeId type) const = 0;
    virtual Utils::ShortString moduleName(ModuleId module) const = 0;
    virtual TypeId typeId(ModuleId module, std::string_view typeName) const = 0;
    virtual ModuleTypeIds typeIdsOfModule(ModuleId module) const = 0;
    virtual PropertyDeclarationIds allPropertyDeclarationIds(TypeId type) const = 0;
    virtual PropertyDeclarationIds localPropertyDeclarationIds(TypeId type) const = 0;
    virtual PropertyIds propertyIdsOfNode(NodeId node) const = 0;
    virtual PropertyDeclarationId propertyDeclarationId(TypeId type, std::string_view propertyName) const = 0;
    virtual PropertyDeclarationId defaultPropertyDeclarationId(TypeId type) const = 0;
    virtual std::optional<std::uint32_t> typeTraits(TypeId type) const = 0;
    virtual Names signalNames(TypeId type) const = 0;
    virtual Names functionNames(TypeId type) const = 0;
    virtual std::optional<Utils::ShortString> propertyName(PropertyDeclarationId declaration) const = 0;
    virtual Utils::ShortString typeName(TypeId type) const = 0;
    virtual TypeIds typeAndPrototypeIds(TypeId type) const = 0;
    virtual TypeIds prototypeIds(TypeId type) const = 0;
    virtual bool allBasedOn(std::span<const TypeId> types, TypeId base) const = 0;
    // The type itself when it is one of the bases, else its nearest base that
    // is one of them, else 0.
    virtual TypeId basedOn(TypeId type, std::span<const TypeId> bases) const = 0;
    template<std::convertible_to<TypeId>... Bases>
        requires(sizeof...(Bases) > 0)
    TypeId basedOn(TypeId type, Bases... bases) const
    {
        const TypeId list[] = {bases...};
        return basedOn(type, std::span<const TypeId>(list));
    }
    virtual TypeId basedOnAny(TypeId type, std::span<const TypeId> bases) const = 0;

    // Transactions and history.
    virtual void beginTransaction() = 0;
    virtual void commitTransaction(std::string_view undoDescription) = 0;
    virtual void commitTransactionMerged(std::string_view undoDescription) = 0;
    virtual void rollbackTransaction() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;

    // Pages and page groups.
    virtual Utils::ShortString pageName(PageId page) const = 0;
    virtual void setPageName(PageId page, std::string_view name) = 0;
    virtual PageId createPage(const PageCreationRequest &request) = 0;
    virtual PageNames pages() const = 0;
    virtual PageIds unnamedPages() const = 0;
    virtual PageGroupId createPageGroup(const PageGroupCreationRequest &request) = 0;
    virtual NodeIds topLevelPageGroups() const = 0;
    virtual NodeIds topLevelPagesAndGroups() const = 0;

    // Objects and the node tree.
    virtual ObjectCreationResult createObject(const ObjectCreationRequest &request) = 0;
    virtual ObjectCreationResult createObjects(std::span<const ObjectCreationRequest> requests) = 0;
    virtual NodeRemoval partitionSubtrees(std::span<const NodeId> nodes) const = 0;
    virtual NodeIds propertyObjectSubtrees(std::span<const PropertyId> properties) const = 0;
    // The objects the property holds itself (a shape's gradient, not its
    // stops), by id: the rows of those alone, where the property's subtree
    // would read every object under them.
    virtual NodeIds propertyObjects(PropertyId property) const = 0;
    virtual void removeNodes(std::span<const NodeId> nodes) = 0;
    virtual SceneObjectStream sceneObjects() = 0;
    virtual ScenePropertyStream sceneProperties() = 0;
    virtual SceneAssetStream sceneAssets() = 0;
    virtual NodeRecord fetchNode(NodeId node) const = 0;
    virtual TypeId objectType(ObjectId object) const = 0;
    virtual NodeId parentNode(NodeId node) const = 0;
    virtual NodeIds childNodes(NodeId node) const = 0;
    // The layer after it in its parent's children as the file orders them,
    // none for the last or a property object: one row read, where the list
    // of a frame's children would read them all.
    virtual NodeId nextStoredSibling(NodeId node) const = 0;
    // The node and its descendants through `depth` levels (the node is level
    // 1), with their properties, in two reads instead of one per node. Empty
    // for a project that shows nodes elsewhere than under their parents (a
    // damaged file's stranded nodes): then walk it with childNodes.
    virtual std::optional<NodeTree> fetchNodeTree(NodeId node, int depth) const = 0;
    // The nodes of the node's whole tree as fetchNodeTree gives them, without
    // their properties: what a view that builds its items needs in one go.
    virtual std::optional<std::vector<NodeTreeEntry>> fetchNodeTreeNodes(NodeId node) const { return std::nullopt; }
    virtual NodeMoves moveNodesUnder(std::span<const NodeId> nodes, NodeId parent) = 0;
    virtual NodeMoves moveNodesBefore(std::span<const NodeId> nodes, NodeId sibling) = 0;
    virtual void makeFrame(NodeId node) = 0;
    virtual void makeExportedOnlyComponent(NodeId node) = 0;
    virtual ComponentId makeComponent(NodeId node, std::string_view componentName) = 0;
    virtual NodeKind nodeKind(NodeId node) const = 0;
    virtual void setDisplayName(NodeId node, std::string_view displayName) = 0;
    virtual bool setAssetDisplayName(AssetId asset, std::string_view displayName) = 0;
    virtual Utils::ShortString displayName(NodeId node) const = 0;
    virtual void setComponentName(ComponentId component, std::string_view name) = 0;
    virtual ComponentIds components() const = 0;
    virtual ComponentIds pageComponents(PageId page) const = 0;
    virtual UsedComponents usedComponents() const = 0;
    virtual ComponentIds unnamedComponents() const = 0;
    virtual PropertyDeclarationId createPropertyDeclaration(ComponentId component,
                                                            std::string_view name,
                                                            TypeId propertyType,
                                                            std::uint32_t traits)
        = 0;

    // Properties.
    // Returns whether the stored value changed.
    virtual bool setProperty(PropertyId property, const PropertyValueView &value) = 0;
    virtual PropertyValue fetchPropertyValue(PropertyId property) const = 0;
    virtual std::optional<PropertyId> removeProperty(PropertyId property) = 0;

    // Assets.
    virtual std::optional<AssetContentHash> assetContentHash(AssetContentId content) const = 0;
    virtual AssetRecords fetchAssetsByDisplayNames(std::string_view mimeType,
                                                   std::string_view mimeSubtype,
                                                   std::span<const std::string_view> displayNames) const
        = 0;
    virtual AssetId addAsset(const NewAsset &asset) = 0;
    virtual AssetContentId updateAssetContent(AssetId asset, std::span<const std::byte> content) = 0;
    // False when there is no such asset; AssetInUse while a property shows it.
    virtual bool removeAsset(AssetId asset) = 0;

    // Annotations and selections.
    virtual std::optional<AnnotationValue> fetchAnnotation(AnnotationScope scope, AnnotationKey key) const = 0;
    virtual bool setAnnotation(AnnotationScope scope, AnnotationKey key, const AnnotationValueView &value) = 0;
    virtual bool removeAnnotation(AnnotationScope scope, AnnotationKey key) = 0;
    virtual AnnotationKeys annotationKeys(AnnotationScope scope, std::uint32_t group) const = 0;
    virtual SelectionChange setSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes) = 0;
    virtual SelectionChange addToSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes) = 0;
    virtual SelectionChange removeFromSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes) = 0;
    virtual SelectionChange toggleSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes) = 0;
    virtual SelectionNodeIds selection(SelectionKind kind, NodeId scope) const = 0;
};

// Forwarders for callers that may hold null ids: the storage would throw for
// them, these answer "nothing" instead.
inline PropertyDeclarationId guardedPropertyDeclarationId(const ProjectStorageInterface &storage,
                                                          TypeId type,
                                                          std::string_view propertyName)
{
    return type.internalId() >= 1 ? storage.propertyDeclarationId(type, propertyName) : PropertyDeclarationId{};
}

inline TypeId guardedTypeId(const ProjectStorageInterface &storage, ModuleId module, std::string_view typeName)
{
    return module.internalId() >= 1 ? storage.typeId(module, typeName) : TypeId{};
}

inline PropertyIds guardedPropertyIdsOfNode(const ProjectStorageInterface &storage, NodeId node)
{
    return node.internalId() > 0 ? storage.propertyIdsOfNode(node) : PropertyIds{};
}

// The type itself when it is a built-in enumeration type, else 0.
TypeId isBuiltinEnumerationType(TypeId type) noexcept;

} // namespace DesignerCore
