#include "projectstorage.h"

#include "projectstoragedata.h"

#include <format>
#include <stdexcept>
#include <string>

namespace DesignerCore {

namespace {

[[noreturn]] void notAvailable(const char *operation)
{
    throw std::logic_error(std::format("ProjectStorage::{} is not available yet", operation));
}

} // namespace

ProjectStorage::ProjectStorage(Sqlite::SingleThreadedDatabase &database)
    : m_database(database)
{}

ProjectStorage::~ProjectStorage() = default;

void ProjectStorage::setData(std::unique_ptr<Data> data)
{
    m_data = std::move(data);
}

ProjectStorage::Data &ProjectStorage::data() const
{
    if (!m_data)
        throw std::logic_error("the project storage is not set up");
    return *m_data;
}

std::optional<AssetRecord> ProjectStorage::fetchAsset(AssetId asset) const
{
    notAvailable("fetchAsset");
}

AssetRecords ProjectStorage::fetchAssetsOfType(std::string_view mimeType) const
{
    notAvailable("fetchAssetsOfType");
}

AssetIds ProjectStorage::fetchAssetIdsOfType(std::string_view mimeType) const
{
    notAvailable("fetchAssetIdsOfType");
}

void ProjectStorage::readAssetContent(AssetContentId content, const AssetContentSink &sink) const
{
    notAvailable("readAssetContent");
}

std::vector<PropertyId> ProjectStorage::fetchPropertyIdsUsingAsset(AssetId asset) const
{
    notAvailable("fetchPropertyIdsUsingAsset");
}

void ProjectStorage::reserved1()
{}

void ProjectStorage::reserved2()
{}

std::optional<PropertyDeclarationRecord> ProjectStorage::fetchPropertyDeclaration(PropertyDeclarationId declaration) const
{
    notAvailable("fetchPropertyDeclaration");
}

ModuleId ProjectStorage::moduleId(std::string_view moduleName) const
{
    notAvailable("moduleId");
}

ModuleId ProjectStorage::moduleIdOfType(TypeId type) const
{
    notAvailable("moduleIdOfType");
}

Utils::ShortString ProjectStorage::moduleName(ModuleId module) const
{
    notAvailable("moduleName");
}

TypeId ProjectStorage::typeId(ModuleId module, std::string_view typeName) const
{
    notAvailable("typeId");
}

ModuleTypeIds ProjectStorage::typeIdsOfModule(ModuleId module) const
{
    notAvailable("typeIdsOfModule");
}

PropertyDeclarationIds ProjectStorage::allPropertyDeclarationIds(TypeId type) const
{
    notAvailable("allPropertyDeclarationIds");
}

PropertyDeclarationIds ProjectStorage::localPropertyDeclarationIds(TypeId type) const
{
    notAvailable("localPropertyDeclarationIds");
}

PropertyIds ProjectStorage::propertyIdsOfNode(NodeId node) const
{
    return data().propertyIdsOfNode(node);
}

PropertyDeclarationId ProjectStorage::propertyDeclarationId(TypeId type, std::string_view propertyName) const
{
    notAvailable("propertyDeclarationId");
}

PropertyDeclarationId ProjectStorage::defaultPropertyDeclarationId(TypeId type) const
{
    notAvailable("defaultPropertyDeclarationId");
}

std::optional<std::uint32_t> ProjectStorage::typeTraits(TypeId type) const
{
    notAvailable("typeTraits");
}

Names ProjectStorage::signalNames(TypeId type) const
{
    notAvailable("signalNames");
}

Names ProjectStorage::functionNames(TypeId type) const
{
    notAvailable("functionNames");
}

std::optional<Utils::ShortString> ProjectStorage::propertyName(PropertyDeclarationId declaration) const
{
    notAvailable("propertyName");
}

Utils::ShortString ProjectStorage::typeName(TypeId type) const
{
    notAvailable("typeName");
}

TypeIds ProjectStorage::typeAndPrototypeIds(TypeId type) const
{
    notAvailable("typeAndPrototypeIds");
}

TypeIds ProjectStorage::prototypeIds(TypeId type) const
{
    notAvailable("prototypeIds");
}

bool ProjectStorage::allBasedOn(std::span<const TypeId> types, TypeId base) const
{
    notAvailable("allBasedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base1, TypeId base2) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base1, TypeId base2, TypeId base3) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base1, TypeId base2, TypeId base3, TypeId base4) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base1, TypeId base2, TypeId base3, TypeId base4, TypeId base5) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8,
                               TypeId base9) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8,
                               TypeId base9,
                               TypeId base10) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8,
                               TypeId base9,
                               TypeId base10,
                               TypeId base11) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8,
                               TypeId base9,
                               TypeId base10,
                               TypeId base11,
                               TypeId base12) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOnAny(TypeId type, std::span<const TypeId> bases) const
{
    notAvailable("basedOnAny");
}

void ProjectStorage::beginTransaction()
{
    notAvailable("beginTransaction");
}

void ProjectStorage::commitTransaction(std::string_view undoDescription)
{
    notAvailable("commitTransaction");
}

void ProjectStorage::commitTransactionMerged(std::string_view undoDescription)
{
    notAvailable("commitTransactionMerged");
}

void ProjectStorage::rollbackTransaction()
{
    notAvailable("rollbackTransaction");
}

void ProjectStorage::undo()
{
    notAvailable("undo");
}

void ProjectStorage::redo()
{
    notAvailable("redo");
}

Utils::ShortString ProjectStorage::pageName(PageId page) const
{
    notAvailable("pageName");
}

void ProjectStorage::setPageName(PageId page, std::string_view name)
{
    notAvailable("setPageName");
}

PageId ProjectStorage::createPage(const PageCreationRequest &request)
{
    notAvailable("createPage");
}

PageNames ProjectStorage::pages() const
{
    notAvailable("pages");
}

PageIds ProjectStorage::unnamedPages() const
{
    notAvailable("unnamedPages");
}

PageGroupId ProjectStorage::createPageGroup(const PageGroupCreationRequest &request)
{
    notAvailable("createPageGroup");
}

NodeIds ProjectStorage::topLevelPageGroups() const
{
    notAvailable("topLevelPageGroups");
}

NodeIds ProjectStorage::topLevelPagesAndGroups() const
{
    notAvailable("topLevelPagesAndGroups");
}

ObjectCreationResult ProjectStorage::createObject(const ObjectCreationRequest &request)
{
    notAvailable("createObject");
}

ObjectCreationResult ProjectStorage::createObjects(std::span<const ObjectCreationRequest> requests)
{
    notAvailable("createObjects");
}

NodeRemoval ProjectStorage::partitionSubtrees(std::span<const NodeId> nodes) const
{
    notAvailable("partitionSubtrees");
}

NodeIds ProjectStorage::propertyObjectSubtrees(std::span<const PropertyId> properties) const
{
    notAvailable("propertyObjectSubtrees");
}

void ProjectStorage::removeNodes(std::span<const NodeId> nodes)
{
    notAvailable("removeNodes");
}

SceneObjectStream ProjectStorage::sceneObjects()
{
    notAvailable("sceneObjects");
}

ScenePropertyStream ProjectStorage::sceneProperties()
{
    notAvailable("sceneProperties");
}

SceneAssetStream ProjectStorage::sceneAssets()
{
    notAvailable("sceneAssets");
}

NodeRecord ProjectStorage::fetchNode(NodeId node) const
{
    return data().fetchNode(node);
}

TypeId ProjectStorage::objectType(ObjectId object) const
{
    return data().objectType(object);
}

NodeId ProjectStorage::parentNode(NodeId node) const
{
    notAvailable("parentNode");
}

NodeIds ProjectStorage::childNodes(NodeId node) const
{
    return data().childNodes(node);
}

NodeMoves ProjectStorage::moveNodesUnder(std::span<const NodeId> nodes, NodeId parent)
{
    notAvailable("moveNodesUnder");
}

NodeMoves ProjectStorage::moveNodesBefore(std::span<const NodeId> nodes, NodeId sibling)
{
    notAvailable("moveNodesBefore");
}

void ProjectStorage::makeFrame(NodeId node)
{
    notAvailable("makeFrame");
}

void ProjectStorage::makeExportedOnlyComponent(NodeId node)
{
    notAvailable("makeExportedOnlyComponent");
}

ComponentId ProjectStorage::makeComponent(NodeId node, std::string_view componentName)
{
    notAvailable("makeComponent");
}

NodeKind ProjectStorage::nodeKind(NodeId node) const
{
    notAvailable("nodeKind");
}

void ProjectStorage::setDisplayName(NodeId node, std::string_view displayName)
{
    notAvailable("setDisplayName");
}

bool ProjectStorage::setAssetDisplayName(AssetId asset, std::string_view displayName)
{
    notAvailable("setAssetDisplayName");
}

Utils::ShortString ProjectStorage::displayName(NodeId node) const
{
    notAvailable("displayName");
}

void ProjectStorage::setComponentName(ComponentId component, std::string_view name)
{
    notAvailable("setComponentName");
}

ComponentIds ProjectStorage::components() const
{
    notAvailable("components");
}

ComponentIds ProjectStorage::pageComponents(PageId page) const
{
    notAvailable("pageComponents");
}

UsedComponents ProjectStorage::usedComponents() const
{
    notAvailable("usedComponents");
}

ComponentIds ProjectStorage::unnamedComponents() const
{
    notAvailable("unnamedComponents");
}

PropertyDeclarationId ProjectStorage::createPropertyDeclaration(ComponentId component,
                                                                std::string_view name,
                                                                TypeId propertyType,
                                                                std::uint32_t traits)
{
    notAvailable("createPropertyDeclaration");
}

void ProjectStorage::setProperty(PropertyId property, const PropertyValueView &value)
{
    notAvailable("setProperty");
}

PropertyValue ProjectStorage::fetchPropertyValue(PropertyId property) const
{
    return data().fetchPropertyValue(property);
}

std::optional<PropertyId> ProjectStorage::removeProperty(PropertyId property)
{
    notAvailable("removeProperty");
}

std::optional<AssetContentHash> ProjectStorage::assetContentHash(AssetContentId content) const
{
    notAvailable("assetContentHash");
}

AssetRecords ProjectStorage::fetchAssetsByDisplayNames(std::string_view mimeType,
                                                       std::string_view mimeSubtype,
                                                       std::span<const std::string_view> displayNames) const
{
    notAvailable("fetchAssetsByDisplayNames");
}

AssetId ProjectStorage::addAsset(const NewAsset &asset)
{
    notAvailable("addAsset");
}

AssetContentId ProjectStorage::updateAssetContent(AssetId asset, std::span<const std::byte> content)
{
    notAvailable("updateAssetContent");
}

bool ProjectStorage::removeAsset(AssetId asset)
{
    notAvailable("removeAsset");
}

std::optional<AnnotationValue> ProjectStorage::fetchAnnotation(AnnotationScope scope, AnnotationKey key) const
{
    return data().fetchAnnotation(scope, key);
}

bool ProjectStorage::setAnnotation(AnnotationScope scope, AnnotationKey key, const AnnotationValueView &value)
{
    notAvailable("setAnnotation");
}

bool ProjectStorage::removeAnnotation(AnnotationScope scope, AnnotationKey key)
{
    notAvailable("removeAnnotation");
}

AnnotationKeys ProjectStorage::annotationKeys(AnnotationScope scope, std::uint32_t group) const
{
    notAvailable("annotationKeys");
}

SelectionChange ProjectStorage::setSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    notAvailable("setSelection");
}

SelectionChange ProjectStorage::addToSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    notAvailable("addToSelection");
}

SelectionChange ProjectStorage::removeFromSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    notAvailable("removeFromSelection");
}

SelectionChange ProjectStorage::toggleSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    notAvailable("toggleSelection");
}

SelectionNodeIds ProjectStorage::selection(SelectionKind kind, NodeId scope) const
{
    return data().selection(kind, scope);
}

} // namespace DesignerCore
