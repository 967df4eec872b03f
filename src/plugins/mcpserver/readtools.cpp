// The tools that read the open project, and create_page.

#include "records.h"
#include "tools.h"
#include "valuerules.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <systemstorage/systemstorage.h>

#include <QString>

#include <format>

namespace Mcp {

using DesignerCore::AssetRecord;
using DesignerCore::EnumeratorId;
using DesignerCore::NodeKind;
using DesignerCore::PageCreationRequest;
using DesignerCore::PageName;
using DesignerCore::ProjectModel;
using DesignerCore::ProjectStorageInterface;
using DesignerCore::PropertyDeclarationId;
using DesignerCore::PropertyId;
using DesignerCore::PropertyValue;
using DesignerCore::SelectionKind;
using DesignerCore::SelectionNodeIds;
using DesignerCore::TypeId;

namespace {

std::string text(const Utils::ShortString &value)
{
    return std::string(std::string_view(value));
}

Mcp::NodeIds nodeIds(std::span<const DesignerCore::NodeId> ids)
{
    Mcp::NodeIds out;
    out.reserve(ids.size());
    for (DesignerCore::NodeId id : ids)
        out.push_back({id.internalId()});
    return out;
}

// Kinds past page group are not part of the tool's schema; such a node is
// reported instead of being written as a number the schema refuses.
NodeTraits nodeTraits(DesignerCore::NodeId node, NodeKind kind)
{
    const int number = static_cast<int>(kind);
    if (number < 0 || number > static_cast<int>(NodeTraits::page_group)) {
        throw std::runtime_error(std::format(
            "Cannot read {}: its stored kind {} is not one this tool knows. Read another node instead.", node, number));
    }
    return static_cast<NodeTraits>(number);
}

class NodeReader
{
public:
    explicit NodeReader(const ProjectStorageInterface &storage)
        : m_storage(storage)
    {}

    Node read(DesignerCore::NodeId id, int depth)
    {
        Node node;
        node.id = {id.internalId()};
        node.displayName = text(m_storage.displayName(id));
        node.kind = nodeTraits(id, m_storage.nodeKind(id));
        if (Ids::isObjectRange(id.internalId())) {
            const DesignerCore::ObjectId object{id.internalId()};
            node.typeName = qualifiedTypeName(m_storage.objectType(object));
            readProperties(id, node.properties);
        }
        const DesignerCore::NodeIds children = m_storage.childNodes(id);
        if (depth <= 1) {
            if (!children.isEmpty())
                node.truncated = true;
            return node;
        }
        node.children.reserve(children.size());
        for (DesignerCore::NodeId child : children)
            node.children.push_back(read(child, depth - 1));
        return node;
    }

private:
    std::string qualifiedTypeName(TypeId type) const
    {
        if (!type.isValid())
            return {};
        const std::string name = text(m_storage.typeName(type));
        if (name.empty())
            return {};
        const std::string module = text(m_storage.moduleName(m_storage.moduleIdOfType(type)));
        return module.empty() ? name : module + '.' + name;
    }

    std::string declarationName(PropertyDeclarationId declaration) const
    {
        if (!declaration.isValid())
            return {};
        const auto name = m_storage.propertyName(declaration);
        return name ? text(*name) : std::string();
    }

    void readProperties(DesignerCore::NodeId node, Properties &properties) const
    {
        for (PropertyId property : m_storage.propertyIdsOfNode(node)) {
            const std::string name = declarationName(property.declarationId());
            if (name.empty())
                continue;
            if (auto value = valueOf(property))
                properties.emplace_back(name, std::move(*value));
        }
    }

    std::optional<Value> valueOf(PropertyId property) const
    {
        const PropertyValue stored = m_storage.fetchPropertyValue(property);
        return std::visit(
            [&](const auto &value) -> std::optional<Value> {
                using Type = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Type, std::monostate>) {
                    return heldObject(property);
                } else if constexpr (std::is_same_v<Type, PropertyId>) {
                    return Value{Binding{{value.nodeId().internalId()}, declarationName(value.declarationId())}};
                } else if constexpr (std::is_same_v<Type, long long>) {
                    return Value{static_cast<double>(value)};
                } else if constexpr (std::is_same_v<Type, double> || std::is_same_v<Type, bool>) {
                    return Value{value};
                } else if constexpr (std::is_same_v<Type, Utils::ShortString>) {
                    return Value{text(value)};
                } else if constexpr (std::is_same_v<Type, EnumeratorId>) {
                    return Value{std::string(SystemStorage::enumeratorName(value.packed()))};
                } else if constexpr (std::is_same_v<Type, QColor>) {
                    return Value{value.name(QColor::HexArgb).toLower().toStdString()};
                } else if constexpr (std::is_same_v<Type, QList<double>>) {
                    return Value{std::vector<double>(value.begin(), value.end())};
                } else if constexpr (std::is_same_v<Type, DesignerCore::AssetId>) {
                    return Value{AssetReference{{value.internalId()}}};
                } else {
                    return std::nullopt;
                }
            },
            stored);
    }

    // The object that fills the property, when there is one.
    std::optional<Value> heldObject(PropertyId property) const
    {
        const PropertyId properties[] = {property};
        for (DesignerCore::NodeId held : m_storage.propertyObjectSubtrees(properties)) {
            if (m_storage.fetchNode(held).parent == property.packed())
                return Value{PropertyObject{{held.internalId()}}};
        }
        return std::nullopt;
    }

    const ProjectStorageInterface &m_storage;
};

int effectiveDepth(std::optional<std::int32_t> maxDepth)
{
    if (!maxDepth)
        return DefaultNodeDepth;
    if (*maxDepth >= 1 && *maxDepth <= MaxNodeDepth)
        return *maxDepth;
    return MaxNodeDepth;
}

} // namespace

ProjectStorageInterface &projectStorage(Commands &commands)
{
    ProjectStorageInterface *storage = commands.projectModel().projectStorage();
    if (!storage)
        throw std::runtime_error("No project is open. Ask the user to open a project first.");
    return *storage;
}

ToolResult getPages(Commands &commands, std::string_view)
{
    const ProjectStorageInterface &storage = projectStorage(commands);
    PagesResult result;
    for (const PageName &page : storage.pages()) {
        Page &entry = result.pages.emplace_back();
        entry.id = {page.id.internalId()};
        entry.name = text(storage.displayName(page.id));
        entry.rootNodeIds = nodeIds(storage.childNodes(page.id));
    }
    return {writeRecord(result), {}};
}

ToolResult getActivePage(Commands &commands, std::string_view)
{
    const ProjectStorageInterface &storage = projectStorage(commands);
    ActivePageResult result;
    const DesignerCore::PageId page = commands.projectModel().activePage();
    if (page.isValid()) {
        result.pageId = Mcp::PageId{page.internalId()};
        result.displayName = text(storage.displayName(page));
    }
    return {writeRecord(result), {}};
}

ToolResult getSelection(Commands &commands, std::string_view)
{
    const ProjectStorageInterface &storage = projectStorage(commands);
    SelectionResult result;
    const DesignerCore::PageId page = commands.projectModel().activePage();
    if (page.isValid()) {
        const SelectionNodeIds selection = storage.selection(SelectionKind::Nodes, page);
        result.nodeIds = nodeIds(selection);
    }
    return {writeRecord(result), {}};
}

ToolResult getNode(Commands &commands, std::string_view arguments)
{
    const auto params = readParameters<GetNodeParams>(arguments);
    if (params.nodeId.value <= 0)
        return {writeToolError(invalidParameterText("nodeId", "It must be positive.")), {}};

    const ProjectStorageInterface &storage = projectStorage(commands);
    const DesignerCore::NodeId root{params.nodeId.value};
    if (storage.nodeKind(root) == NodeKind::None)
        return {writeToolError(invalidParameterText("nodeId", "It does not name an existing node.")), {}};

    NodeResult result;
    result.tree = NodeReader(storage).read(root, effectiveDepth(params.maxDepth));
    return {writeRecord(result), {}};
}

ToolResult listAssets(Commands &commands, std::string_view arguments)
{
    const auto params = readParameters<ListAssetsParams>(arguments);
    const ProjectStorageInterface &storage = projectStorage(commands);
    const QString nameFilter = params.nameFilter ? QString::fromStdString(*params.nameFilter) : QString();

    AssetsResult result;
    for (const AssetRecord &asset : storage.fetchAssetsOfType(params.mimeType)) {
        if (params.mimeSubtype && std::string_view(asset.mimeSubtype) != *params.mimeSubtype)
            continue;
        const std::string displayName = text(asset.displayName);
        if (params.nameFilter && !QString::fromStdString(displayName).contains(nameFilter, Qt::CaseInsensitive))
            continue;
        result.assets.push_back({{asset.id.internalId()}, displayName, text(asset.mimeType), text(asset.mimeSubtype)});
    }
    return {writeRecord(result), {}};
}

ToolResult createPage(Commands &commands, std::string_view arguments)
{
    const auto params = readParameters<CreatePageParams>(arguments);
    checkDisplayName(params.displayName);
    const std::string description = std::format("Create page '{}'", params.displayName);

    ProjectModel &model = commands.projectModel();
    try {
        PageCreationRequest request;
        request.displayName = params.displayName;
        const DesignerCore::PageId page = model.transact(
            description, [&] { return model.createPage(request); }, DesignerCore::ProjectModelTransaction::Commit::Apart);
        CreatePageSuccess result;
        result.pageId = {page.internalId()};
        return {writeRecord(result), {}};
    } catch (const std::exception &error) {
        return {writeToolError(failureText(error)), {}};
    }
}

} // namespace Mcp
