/*
 * Declares the class through which a project's nodes, types, properties, assets and history are
 * read and changed, on top of one SQLite database. A storage is made in two steps: the constructor
 * takes the open database, and setData then hands over the block that the statements live in.
 * Until the second step, calls that reach data() throw. ProjectNodeReader is a separate, narrower
 * interface with some reads of the same names; ProjectStorage does not derive from it.
 */
#pragma once

#include "projectstorageinterface.h"

#include <memory>
#include <string>
#include <vector>

namespace Sqlite {
// Used by reference alone in this header, so the declaration is enough.
class SingleThreadedDatabase;
}

namespace DesignerCore {

// Pointers are all this header needs of these classes. The list holds plain pointers, so an
// observer has to outlive its use through the list.
class ProjectModelObserver;
class ProjectModelInstanceNotifier;
using ProjectModelObservers = std::vector<ProjectModelObserver *>;

// Read-only access to the node tree, used to describe what a replayed
// change-set did.
class ProjectNodeReader
{
public:
    virtual TypeId objectType(ObjectId object) const = 0;
    virtual NodeRecord fetchNode(NodeId node) const = 0;
    virtual NodeIds childNodes(NodeId node) const = 0;
    // The hierarchy child of the parent that follows the node standing at the
    // order index: the first of a greater index, or of the same index (as a
    // file from elsewhere may give siblings) and a greater id.
    virtual NodeId firstChildAfter(NodeId parent, double orderIndex, NodeId node) const = 0;
    virtual PropertyIds propertyIdsOfNode(NodeId node) const = 0;
    virtual PropertyValue fetchPropertyValue(PropertyId property) const = 0;
    // An empty optional stands for an annotation that is not there, which keeps it apart from one
    // with an empty value.
    virtual std::optional<AnnotationValue> fetchAnnotation(AnnotationScope scope, AnnotationKey key) const = 0;
    virtual SelectionNodeIds selection(SelectionKind kind, NodeId scope) const = 0;

protected:
    // Protected and not virtual: a reader cannot be deleted through this interface, so whoever
    // made the concrete object stays responsible for its lifetime.
    ~ProjectNodeReader() = default;
};

// The project storage over the project database. It keeps a reference to the
// database and owns its data block: the prepared statements, the id counters
// and the history state.
class ProjectStorage : public ProjectStorageInterface
{
public:
    // Public so that helpers outside the class can take it, as storeContent and appendPrototypes
    // do. It is incomplete here, and code that touches its members has to include
    // projectstoragedata.h.
    class Data;

    explicit ProjectStorage(Sqlite::SingleThreadedDatabase &database);
    ~ProjectStorage() override;

    // Look-ups that have to agree with one another belong in one callback, which runs inside a
    // single Sqlite::inOneRead on the project database.
    void readTogether(const std::function<void()> &reads) const override;

    // Takes the data block, destroying any earlier one.
    void setData(std::unique_ptr<Data> data);
    // Lets a caller ask about the set-up without provoking the exception of data().
    bool hasData() const noexcept { return m_data != nullptr; }
    // Throws std::logic_error while the storage is not set up.
    Data &data() const;
    // Const covers the storage's own members, not the database behind the reference, so a const
    // storage still hands out a database that can be written to.
    Sqlite::SingleThreadedDatabase &database() const noexcept { return m_database; }

    // Assets and types.
    std::optional<AssetRecord> fetchAsset(AssetId asset) const override;
    AssetRecords fetchAssetsOfType(std::string_view mimeType) const override;
    AssetIds fetchAssetIdsOfType(std::string_view mimeType) const override;
    void readAssetContent(AssetContentId content, const AssetContentSink &sink) const override;
    // Useful before removeAsset, which throws AssetInUse while a property still refers to the
    // asset.
    std::vector<PropertyId> fetchPropertyIdsUsingAsset(AssetId asset) const override;
    std::vector<PropertyId> fetchBindingsTo(PropertyId target) const override;
    bool bindingFits(PropertyId bound, PropertyId target) const override;
    void reserved1() override;
    void reserved2() override;
    std::optional<PropertyDeclarationRecord> fetchPropertyDeclaration(PropertyDeclarationId declaration) const override;
    ModuleId moduleId(std::string_view moduleName) const override;
    ModuleId moduleIdOfType(TypeId type) const override;
    Utils::ShortString moduleName(ModuleId module) const override;
    // Searches the given module alone; a type of the same name elsewhere is not considered.
    TypeId typeId(ModuleId module, std::string_view typeName) const override;
    ModuleTypeIds typeIdsOfModule(ModuleId module) const override;
    // Covers the type and its whole chain of bases, sorted by id, while
    // localPropertyDeclarationIds stops at what the type declares itself.
    PropertyDeclarationIds allPropertyDeclarationIds(TypeId type) const override;
    PropertyDeclarationIds localPropertyDeclarationIds(TypeId type) const override;
    PropertyIds propertyIdsOfNode(NodeId node) const override;
    PropertyDeclarationId propertyDeclarationId(TypeId type, std::string_view propertyName) const override;
    PropertyDeclarationId defaultPropertyDeclarationId(TypeId type) const override;
    // An empty optional means that the type is a component, which is different from a system type
    // whose traits are 0.
    std::optional<std::uint32_t> typeTraits(TypeId type) const override;
    Names signalNames(TypeId type) const override;
    Names functionNames(TypeId type) const override;
    std::optional<Utils::ShortString> propertyName(PropertyDeclarationId declaration) const override;
    Utils::ShortString typeName(TypeId type) const override;
    // Starts with the type itself, followed by its bases from the nearest on; prototypeIds is the
    // same list without the first entry. Both throw std::runtime_error when the bases of a
    // component form a cycle or go too deep, and so do the look-ups built on them, such as
    // basedOn, propertyDeclarationId and checkPropertyInType.
    TypeIds typeAndPrototypeIds(TypeId type) const override;
    TypeIds prototypeIds(TypeId type) const override;
    bool allBasedOn(std::span<const TypeId> types, TypeId base) const override;
    using ProjectStorageInterface::basedOn;
    // Would hide the interface's other overloads of this name without the using-declaration above;
    // allBasedOn relies on the one that takes a single base.
    TypeId basedOn(TypeId type, std::span<const TypeId> bases) const override;
    TypeId basedOnAny(TypeId type, std::span<const TypeId> bases) const override;
    // Module name, a dot and type name (QtQuick.Rectangle, Page.Component);
    // the bare name when the module has no name, empty for ids below 1.
    std::string qualifiedTypeName(TypeId type) const;
    // Throws PropertyDeclarationDoesNotExist when the declaration has no
    // owner and PropertyDeclarationNotInType when the owner is neither the
    // object's type nor one of its prototypes.
    void checkPropertyInType(PropertyId property) const;

    // Transactions and history.
    void beginTransaction() override;
    void commitTransaction(std::string_view undoDescription) override;
    void commitTransactionMerged(std::string_view undoDescription) override;
    void rollbackTransaction() override;
    void undo() override;
    void redo() override;

    // Pages and page groups.
    Utils::ShortString pageName(PageId page) const override;
    void setPageName(PageId page, std::string_view name) override;
    PageId createPage(const PageCreationRequest &request) override;
    PageNames pages() const override;
    PageIds unnamedPages() const override;
    PageGroupId createPageGroup(const PageGroupCreationRequest &request) override;
    NodeIds topLevelPageGroups() const override;
    NodeIds topLevelPagesAndGroups() const override;

    // Objects and the node tree.
    ObjectCreationResult createObject(const ObjectCreationRequest &request) override;
    ObjectCreationResult createObjects(std::span<const ObjectCreationRequest> requests) override;
    NodeRemoval partitionSubtrees(std::span<const NodeId> nodes) const override;
    NodeIds propertyObjectSubtrees(std::span<const PropertyId> properties) const override;
    NodeIds propertyObjects(PropertyId property) const override;
    void removeNodes(std::span<const NodeId> nodes) override;
    SceneObjectStream sceneObjects() override;
    ScenePropertyStream sceneProperties() override;
    SceneAssetStream sceneAssets() override;
    NodeRecord fetchNode(NodeId node) const override;
    TypeId objectType(ObjectId object) const override;
    NodeId parentNode(NodeId node) const override;
    NodeIds childNodes(NodeId node) const override;
    NodeId nextStoredSibling(NodeId node) const override;
    std::optional<NodeTree> fetchNodeTree(NodeId node, int depth) const override;
    std::optional<std::vector<NodeTreeEntry>> fetchNodeTreeNodes(NodeId node) const override;
    NodeMoves moveNodesUnder(std::span<const NodeId> nodes, NodeId parent) override;
    NodeMoves moveNodesBefore(std::span<const NodeId> nodes, NodeId sibling) override;
    void makeFrame(NodeId node) override;
    void makeExportedOnlyComponent(NodeId node) override;
    ComponentId makeComponent(NodeId node, std::string_view componentName) override;
    NodeKind nodeKind(NodeId node) const override;
    void setDisplayName(NodeId node, std::string_view displayName) override;
    // True when the name was written, false when the asset exists but the update touched no row.
    // Throws AssetDoesNotExist for an unknown asset.
    bool setAssetDisplayName(AssetId asset, std::string_view displayName) override;
    Utils::ShortString displayName(NodeId node) const override;
    void setComponentName(ComponentId component, std::string_view name) override;
    ComponentIds components() const override;
    ComponentIds pageComponents(PageId page) const override;
    UsedComponents usedComponents() const override;
    ComponentIds unnamedComponents() const override;
    PropertyDeclarationId createPropertyDeclaration(ComponentId component,
                                                    std::string_view name,
                                                    TypeId propertyType,
                                                    std::uint32_t traits) override;

    // Properties.
    bool setProperty(PropertyId property, const PropertyValueView &value) override;
    PropertyValue fetchPropertyValue(PropertyId property) const override;
    std::optional<PropertyId> removeProperty(PropertyId property) override;

    // Assets.
    std::optional<AssetContentHash> assetContentHash(AssetContentId content) const override;
    AssetRecords fetchAssetsByDisplayNames(std::string_view mimeType,
                                           std::string_view mimeSubtype,
                                           std::span<const std::string_view> displayNames) const override;
    AssetId addAsset(const NewAsset &asset) override;
    // The id returned may belong to a row that other assets already use, since equal bytes share
    // one row. Throws AssetDoesNotExist for an unknown asset.
    AssetContentId updateAssetContent(AssetId asset, std::span<const std::byte> content) override;
    // False means that there was no such asset; one that is still in use is reported by the
    // exception AssetInUse instead.
    bool removeAsset(AssetId asset) override;

    // Annotations and selections.
    std::optional<AnnotationValue> fetchAnnotation(AnnotationScope scope, AnnotationKey key) const override;
    bool setAnnotation(AnnotationScope scope, AnnotationKey key, const AnnotationValueView &value) override;
    bool removeAnnotation(AnnotationScope scope, AnnotationKey key) override;
    AnnotationKeys annotationKeys(AnnotationScope scope, std::uint32_t group) const override;
    SelectionChange setSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes) override;
    SelectionChange addToSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes) override;
    SelectionChange removeFromSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes) override;
    SelectionChange toggleSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes) override;
    SelectionNodeIds selection(SelectionKind kind, NodeId scope) const override;

private:
    // Not owned, and it must outlive the storage. ProjectResources ensures this by declaring its
    // databases before the storages, as members are destroyed in reverse order.
    Sqlite::SingleThreadedDatabase &m_database;
    // Null from construction until setData, which is the state that hasData and data() test for.
    std::unique_ptr<Data> m_data;
};

} // namespace DesignerCore
