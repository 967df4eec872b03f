// The tools that read the open project, and create_page.

#include "records.h"
#include "recordsjson_p.h"
#include "tools.h"
#include "valuerules.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <systemstorage/systemstorage.h>

#include <QColor>
#include <QString>

#include <algorithm>
#include <format>
#include <span>
#include <unordered_map>
#include <unordered_set>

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

// Copies the characters, so the result does not depend on the life of the storage's value.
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
    // Both ends are checked: page_group itself still passes, the next number up and any negative
    // one throw.
    const int number = static_cast<int>(kind);
    if (number < 0 || number > static_cast<int>(NodeTraits::page_group)) {
        throw std::runtime_error(std::format(
            "Cannot read {}: its stored kind {} is not one this tool knows. Read another node instead.", node, number));
    }
    // The cast holds only while NodeKind and NodeTraits give their shared kinds the same numbers.
    return static_cast<NodeTraits>(number);
}

} // namespace

// Outside the anonymous namespace: clang cannot reflect the members of a
// record of internal linkage through glaze.
inline namespace ReadToolsRecords {
// What a Node record writes before its properties.
struct NodeHead
{
    Mcp::NodeId id;
    // Both names are views, one into the tree's row and one into the reader's cache of type names,
    // so a head must be written while these still exist.
    std::string_view displayName;
    std::string_view typeName;
    NodeTraits kind = NodeTraits::none;
};
} // namespace ReadToolsRecords

namespace {

// "#aarrggbb", written by hand: a page has a colour or two per shape.
std::string colorText(const QColor &color)
{
    static constexpr char Hex[] = "0123456789abcdef";
    // Starts as nine '#' characters; the first one stays and the loop overwrites the other eight.
    std::string out(9, '#');
    const int channels[] = {color.alpha(), color.red(), color.green(), color.blue()};
    for (std::size_t index = 0; index < 4; ++index) {
        // Each channel fills two places, high half first. Red 18 has index 1, so out[3] becomes
        // '1' (18 >> 4) and out[4] becomes '2' (18 & 15); alpha 255, red 18, green 52, blue 86
        // give "#ff123456".
        out[1 + 2 * index] = Hex[channels[index] >> 4];
        out[2 + 2 * index] = Hex[channels[index] & 0xf];
    }
    return out;
}

// Meant for reading one tree: the set of met nodes and the name caches fill up as it reads and are
// not reset. It keeps a reference to the storage, which must outlive it.
class NodeReader
{
public:
    explicit NodeReader(const ProjectStorageInterface &storage)
        : m_storage(storage)
    {}

    // The NodeResult of the tree as JSON, written into `out`'s capacity.
    std::string write(DesignerCore::NodeId root, int depth, std::string out = {})
    {
        // A whole page is tens of thousands of nodes: read in a few queries,
        // not several per node, and written from the rows as they are.
        if (const std::optional<DesignerCore::NodeTree> tree = m_storage.fetchNodeTree(root, depth))
            return writeTree(*tree, std::move(out));
        // Reached when the storage returns no tree; the nodes are then gathered into a record
        // first and written in one go.
        NodeResult result;
        result.tree = readNode(root, depth);
        return writeRecord(result);
    }

private:
    // Ids that readNode() has visited, kept across the whole recursion and not just along one
    // branch.
    std::unordered_set<int> m_met;

    // One node at a time, for a project the bulk read does not cover.
    Node readNode(DesignerCore::NodeId id, int depth)
    {
        Node node;
        node.id = {id.internalId()};
        node.displayName = text(m_storage.displayName(id));
        node.kind = nodeTraits(id, m_storage.nodeKind(id));
        // Only ids in the object range have a type and properties to read; other nodes keep an
        // empty type name and an empty property list.
        if (Ids::isObjectRange(id.internalId())) {
            const DesignerCore::ObjectId object{id.internalId()};
            node.typeName = qualifiedTypeName(m_storage.objectType(object));
            for (PropertyId property : m_storage.propertyIdsOfNode(id))
                addProperty(node.properties, property, m_storage.fetchPropertyValue(property));
        }
        // Entered before the children are looked at, so a node cannot come back below itself. If A
        // holds B and B holds A, reading A leaves B with no children and the recursion ends.
        m_met.insert(id.internalId());
        DesignerCore::NodeIds children = m_storage.childNodes(id);
        // A node met again lies on a parent cycle another program wrote.
        children.removeIf([&](DesignerCore::NodeId child) { return m_met.contains(child.internalId()); });
        // The depth counts this node as a level: 1 gives the node alone, 2 adds its children. Met
        // nodes were removed beforehand, so a child that only closes a cycle does not mark the
        // node as truncated.
        if (depth <= 1) {
            if (!children.isEmpty())
                node.truncated = true;
            return node;
        }
        node.children.reserve(children.size());
        for (DesignerCore::NodeId child : children)
            node.children.push_back(readNode(child, depth - 1));
        return node;
    }

    // Each parent's children and each node's properties lie together.
    template<typename Entry, typename Owner>
    static std::unordered_map<int, std::span<const Entry>> groups(std::span<const Entry> entries, Owner owner)
    {
        // The spans point into the given entries and copy nothing, so the map is usable only as
        // long as the tree is.
        std::unordered_map<int, std::span<const Entry>> out;
        for (auto entry = entries.begin(); entry != entries.end();) {
            // The search begins at the entry itself, which matches its own owner, so each run
            // holds at least one entry and the outer loop moves on.
            const auto end = std::find_if(entry, entries.end(), [&](const Entry &other) {
                return owner(other) != owner(*entry);
            });
            // Relies on the entries of one owner being adjacent. Owners 5, 5, 7 give a run of two
            // and a run of one; with 5, 7, 5 the last entry would be lost, because emplace() keeps
            // the first run stored under a key.
            out.emplace(owner(*entry), std::span(entry, end));
            entry = end;
        }
        return out;
    }

    std::string writeTree(const DesignerCore::NodeTree &tree, std::string out)
    {
        // Assigning replaces whatever text the buffer still held from earlier use.
        out = R"({"tree":)";
        // An empty tree still gets a default Node, so the "tree" member is present in either case.
        if (tree.nodes.empty()) {
            writeJson(Node{}, m_scratch);
            out += m_scratch;
        } else {
            // The first row is the root. It is skipped so that it is not listed as a child of its
            // own parent.
            const auto children = groups(std::span(tree.nodes).subspan(1), [](const DesignerCore::NodeTreeEntry &entry) {
                return entry.parent.internalId();
            });
            writeEntry(out, tree.nodes.front(), children, tree.properties);
        }
        out += '}';
        return out;
    }

    // The members in the order and form the Node record is written in.
    // The properties are in node order, so a node's are found by halving.
    void writeEntry(std::string &out,
                    const DesignerCore::NodeTreeEntry &entry,
                    const std::unordered_map<int, std::span<const DesignerCore::NodeTreeEntry>> &children,
                    std::span<const DesignerCore::NodeTreeProperty> properties)
    {
        NodeHead head{{entry.id.internalId()}, std::string_view(entry.displayName), {}, nodeTraits(entry.id, entry.kind)};
        // One list serves all nodes. It must be filled and written before the recursion into the
        // children, which clears it and fills it with their properties.
        m_properties.clear();
        if (Ids::isObjectRange(entry.id.internalId())) {
            head.typeName = qualifiedTypeName(entry.type);
            const auto owner = [](const DesignerCore::NodeTreeProperty &property) {
                return property.id.nodeId().internalId();
            };
            // The halving needs the properties sorted by node id. With owners 3, 3, 8, node 3 gets
            // the first two and node 5 an empty range.
            for (const DesignerCore::NodeTreeProperty &property :
                 std::ranges::equal_range(properties, entry.id.internalId(), {}, owner))
                addProperty(m_properties, property.id, property.value);
        }
        writeJson(head, m_scratch);
        // Leaves off the head's closing brace so that the properties and children can follow as
        // members of the same object; the brace is added back at the end.
        out.append(m_scratch, 0, m_scratch.size() - 1);
        out += R"(,"properties":)";
        writeJson(m_properties, m_scratch);
        out += m_scratch;
        out += R"(,"children":[)";
        if (const auto found = children.find(entry.id.internalId()); found != children.end()) {
            for (const DesignerCore::NodeTreeEntry &child : found->second) {
                // Compares addresses to find the first child, which works because the loop
                // variable is a reference into the span and not a copy.
                if (&child != found->second.data())
                    out += ',';
                writeEntry(out, child, children, properties);
            }
        }
        out += ']';
        if (entry.childrenLeftOut)
            out += R"(,"truncated":true)";
        out += '}';
    }

    // Names repeat across a tree: each type and declaration is looked up once.
    const std::string &qualifiedTypeName(TypeId type)
    {
        // The empty string is entered before anything is asked, so an invalid or nameless type is
        // remembered as empty and not queried again. The returned reference stays good while the
        // map grows, since std::unordered_map does not move its elements.
        const auto [entry, added] = m_typeNames.try_emplace(type.internalId());
        if (!added || !type.isValid())
            return entry->second;
        const std::string name = text(m_storage.typeName(type));
        if (name.empty())
            return entry->second;
        const std::string module = text(m_storage.moduleName(m_storage.moduleIdOfType(type)));
        // Module "Shapes" and type "Circle" give "Shapes.Circle"; without a module name the type
        // name stands alone.
        entry->second = module.empty() ? name : module + '.' + name;
        return entry->second;
    }

    const std::string &declarationName(PropertyDeclarationId declaration)
    {
        // Works like the type cache: an invalid declaration, or one the storage has no name for,
        // stays an empty string.
        const auto [entry, added] = m_declarationNames.try_emplace(declaration.internalId());
        if (added && declaration.isValid()) {
            if (const auto name = m_storage.propertyName(declaration))
                entry->second = text(*name);
        }
        return entry->second;
    }

    void addProperty(Properties &properties, PropertyId property, const PropertyValue &stored)
    {
        // valueOf() may add another name to the same cache for a binding; this reference survives
        // that, as only iterators are invalidated by a rehash.
        const std::string &name = declarationName(property.declarationId());
        if (name.empty())
            return;
        // A property without a value that can be written is left out of the list and does not
        // appear as null.
        if (auto value = valueOf(property, stored))
            properties.emplace_back(name, std::move(*value));
    }

    std::optional<Value> valueOf(PropertyId property, const PropertyValue &stored)
    {
        return std::visit(
            [&](const auto &value) -> std::optional<Value> {
                using Type = std::decay_t<decltype(value)>;
                // No stored value does not yet mean an empty property: an object may fill it, so
                // that is looked up before giving up.
                if constexpr (std::is_same_v<Type, std::monostate>) {
                    return heldObject(property);
                } else if constexpr (std::is_same_v<Type, PropertyId>) {
                    return Value{Binding{{value.nodeId().internalId()}, declarationName(value.declarationId())}};
                } else if constexpr (std::is_same_v<Type, long long>) {
                    // Whole numbers share the number type with fractions; a double holds them
                    // exactly up to 2^53.
                    return Value{static_cast<double>(value)};
                } else if constexpr (std::is_same_v<Type, double> || std::is_same_v<Type, bool>) {
                    return Value{value};
                } else if constexpr (std::is_same_v<Type, Utils::ShortString>) {
                    return Value{text(value)};
                } else if constexpr (std::is_same_v<Type, EnumeratorId>) {
                    return Value{std::string(SystemStorage::enumeratorName(value.packed()))};
                } else if constexpr (std::is_same_v<Type, QColor>) {
                    return Value{colorText(value)};
                } else if constexpr (std::is_same_v<Type, QList<double>>) {
                    return Value{std::vector<double>(value.begin(), value.end())};
                } else if constexpr (std::is_same_v<Type, DesignerCore::AssetId>) {
                    return Value{AssetReference{{value.internalId()}}};
                } else {
                    // Stored types without a branch above yield nothing, so addProperty() skips
                    // them.
                    return std::nullopt;
                }
            },
            stored);
    }

    // The object that fills the property, when there is one.
    std::optional<Value> heldObject(PropertyId property) const
    {
        const DesignerCore::NodeIds held = m_storage.propertyObjects(property);
        if (held.empty())
            return std::nullopt;
        // When several objects fill the property, the first one stands for it.
        return Value{PropertyObject{{held.front().internalId()}}};
    }

    const ProjectStorageInterface &m_storage;
    // Reused for every node of a tree.
    std::string m_scratch;
    Properties m_properties;
    // Keyed by internal id and dropped with the reader, so a name is not carried over from one
    // tool call to the next.
    std::unordered_map<int, std::string> m_typeNames;
    std::unordered_map<int, std::string> m_declarationNames;
};

// A missing depth means the default, while one outside 1 to MaxNodeDepth means the maximum: 0 and
// negative numbers therefore ask for the deepest tree, not the shallowest.
int effectiveDepth(std::optional<std::int32_t> maxDepth)
{
    if (!maxDepth)
        return DefaultNodeDepth;
    if (*maxDepth >= 1 && *maxDepth <= MaxNodeDepth)
        return *maxDepth;
    return MaxNodeDepth;
}

} // namespace

// Gives the tools their storage or throws when no project is open, so callers need no null check.
// The exception passes through them to whoever called the tool.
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
        // Only the direct children of the page; what lies below them is read with getNode().
        entry.rootNodeIds = nodeIds(storage.childNodes(page.id));
    }
    return {writeRecord(result), {}};
}

ToolResult getActivePage(Commands &commands, std::string_view)
{
    const ProjectStorageInterface &storage = projectStorage(commands);
    ActivePageResult result;
    const DesignerCore::PageId page = commands.projectModel().activePage();
    // Having no active page is a normal answer and no error: the record is written with its fields
    // unset.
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
        // The selection is asked for per page, so without an active page the list stays empty.
        const SelectionNodeIds selection = storage.selection(SelectionKind::Nodes, page);
        result.nodeIds = nodeIds(selection);
    }
    return {writeRecord(result), {}};
}

ToolResult getNode(Commands &commands, std::string_view arguments)
{
    const auto params = readParameters<GetNodeParams>(arguments);
    // Checked before the storage is fetched, so a bad number is reported as such even when no
    // project is open.
    if (params.nodeId.value <= 0)
        return {writeToolError(invalidParameterText("nodeId", "It must be positive.")), {}};

    const ProjectStorageInterface &storage = projectStorage(commands);
    const DesignerCore::NodeId root{params.nodeId.value};
    // A node of kind None is taken as not existing; without this check the reader would be started
    // on an id that names nothing.
    if (storage.nodeKind(root) == NodeKind::None)
        return {writeToolError(invalidParameterText("nodeId", "It does not name an existing node.")), {}};

    return {NodeReader(storage).write(root, effectiveDepth(params.maxDepth), commands.takeJsonBuffer()), {}};
}

ToolResult listAssets(Commands &commands, std::string_view arguments)
{
    const auto params = readParameters<ListAssetsParams>(arguments);
    const ProjectStorageInterface &storage = projectStorage(commands);
    const QString nameFilter = params.nameFilter ? QString::fromStdString(*params.nameFilter) : QString();

    AssetsResult result;
    for (const AssetRecord &asset : storage.fetchAssetsOfType(params.mimeType)) {
        // The subtype must match exactly, including case, unlike the name filter below.
        if (params.mimeSubtype && std::string_view(asset.mimeSubtype) != *params.mimeSubtype)
            continue;
        const std::string displayName = text(asset.displayName);
        // Compared as QString so that case is ignored beyond ASCII letters as well; the filter
        // "log" keeps "Logo.png".
        if (params.nameFilter && !QString::fromStdString(displayName).contains(nameFilter, Qt::CaseInsensitive))
            continue;
        result.assets.push_back({{asset.id.internalId()}, displayName, text(asset.mimeType), text(asset.mimeSubtype)});
    }
    return {writeRecord(result), {}};
}

ToolResult createPage(Commands &commands, std::string_view arguments)
{
    const auto params = readParameters<CreatePageParams>(arguments);
    // Runs outside the try block, so a refused name leaves as an exception, while a failure inside
    // the transaction is turned into a tool error below.
    checkDisplayName(params.displayName);
    const std::string description = std::format("Create page '{}'", params.displayName);

    ProjectModel &model = commands.projectModel();
    try {
        PageCreationRequest request;
        request.displayName = params.displayName;
        // transact() passes on what the inner function returns, here the id of the new page.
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
