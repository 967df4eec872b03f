#include "projectstorage.h"

#include "changesetapplier.h"
#include "nodeplacement.h"
#include "projectstoragedata.h"

#include <designercore/model/exceptions.h>
#include <designercore/model/valueranges.h>
#include <sqlite/sqliteexception.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <numeric>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace DesignerCore {

namespace {

std::vector<int> toIntegers(std::span<const NodeId> nodes)
{
    std::vector<int> integers;
    integers.reserve(nodes.size());
    for (NodeId node : nodes)
        integers.push_back(node.internalId());
    return integers;
}

// A move into a file's cut tree: the layers it took out of the cut, or
// into it, are told of as shown or hidden, not as moved.
void keepDeepCut(ProjectStorage::Data &data, std::span<const NodeId> nodes, NodeMoves &moves)
{
    const ProjectStorage::Data::DeepCutChange cut = data.reviewDeepCutBelow(nodes);
    std::erase_if(moves, [&](const NodeMove &move) {
        return data.isBelowDeepest(move.node) || std::ranges::binary_search(cut.shown, move.node);
    });
    ChangeSetApplier(data).reportDeepCut(cut);
}

// Walks the nodes from last to first, giving the k-th walked node the order
// index orderOf(k), and records each move; the node that follows the last
// one is given.
template<typename OrderOf>
NodeMoves moveNodes(ProjectStorage::Data &data,
                    std::span<const NodeId> nodes,
                    std::uint64_t destination,
                    NodeId followingLast,
                    OrderOf &&orderOf)
{
    NodeMoves moves;
    moves.reserve(nodes.size());
    const NodeId newParent = parentNodeOf(destination);
    for (std::size_t k = 1; k <= nodes.size(); ++k) {
        const std::size_t index = nodes.size() - k;
        const NodeId node = nodes[index];
        // A layer that a damaged tree strands moves from the page it is shown on.
        const NodeId previousParent = data.isStranded(node) ? data.strandedPage
                                                            : data.selectParentNodeIdStatement.value<NodeId>(node);
        data.updateNodePlacementStatement.write(node, parentValue(destination), orderOf(k));
        const NodeId following = index + 1 < nodes.size() ? nodes[index + 1] : followingLast;
        moves.push_back({node, previousParent, newParent, following});
    }
    if (data.keepsDeepCut)
        keepDeepCut(data, nodes, moves);
    return moves;
}

// The order indexes s - k * step, k = 1 ... count, lie strictly between the
// lower and the upper bound and strictly ascend toward it.
bool spreadFits(double lower, double upper, double step, std::size_t count) noexcept
{
    double previous = upper;
    for (std::size_t k = 1; k <= count; ++k) {
        const double orderIndex = upper - static_cast<double>(k) * step;
        if (!(orderIndex < previous))
            return false;
        previous = orderIndex;
    }
    return lower < previous;
}

} // namespace

NodeRemoval ProjectStorage::partitionSubtrees(std::span<const NodeId> nodes) const
{
    // A subtree can only hold a parent cycle that runs through its root.
    for (NodeId node : nodes) {
        if (data().selectIsOwnAncestorStatement.value<bool>(node))
            throw NodeTreeCycle(node);
    }
    const std::vector<int> ids = toIntegers(nodes);
    NodeRemoval removal;
    data().selectSubtreeNodeIdsStatement.readCallback(
        [&](NodeId node, int isRoot) {
            if (isRoot)
                removal.roots.push_back(node);
            else
                removal.others.push_back(node);
        },
        ids);
    return removal;
}

NodeIds ProjectStorage::propertyObjectSubtrees(std::span<const PropertyId> properties) const
{
    std::vector<long long> ids;
    ids.reserve(properties.size());
    for (PropertyId property : properties)
        ids.push_back(property.internalId());
    if (!data().selectPropertiesOwnObjectsStatement.value<bool>(ids))
        return {};
    return data().selectPropertyOwnedSubtreeNodeIdsStatement.values<NodeId, 32>(ids);
}

NodeIds ProjectStorage::propertyObjects(PropertyId property) const
{
    return data().selectPropertyObjectIdsStatement.values<NodeId, 32>(property.internalId());
}

void ProjectStorage::removeNodes(std::span<const NodeId> nodes)
{
    Data &data = this->data();
    // A node that is still referred to may be freed by a later node of the
    // same list (a component and its instances): it is tried again once the
    // others went, and refused only when a whole round frees nothing.
    std::vector<NodeId> referred;
    std::exception_ptr refusal;
    const auto remove = [&](NodeId node) {
        try {
            if (data.deleteNodeStatement.optionalValue<NodeId>(node))
                return;
        } catch (const Sqlite::ForeignKeyConstraintPreventsModification &) {
            referred.push_back(node);
            refusal = std::current_exception();
            return;
        }
        const auto parentId = data.selectParentIdStatement.optionalValue<std::uint64_t>(node);
        if (parentId && isPropertyParent(*parentId))
            throw InvalidParentKind::propertyObject(node);
    };
    for (NodeId node : nodes)
        remove(node);
    while (!referred.empty()) {
        const std::vector<NodeId> round = std::exchange(referred, {});
        for (NodeId node : round)
            remove(node);
        if (referred.size() == round.size())
            std::rethrow_exception(refusal);
    }
}

NodeRecord ProjectStorage::fetchNode(NodeId node) const
{
    return data().fetchNode(node);
}

NodeId ProjectStorage::parentNode(NodeId node) const
{
    if (data().isStranded(node))
        return data().strandedPage;
    return data().selectDirectParentNodeIdStatement.value<NodeId>(node);
}

NodeIds ProjectStorage::childNodes(NodeId node) const
{
    return data().childNodes(node);
}

NodeId ProjectStorage::nextStoredSibling(NodeId node) const
{
    const NodeRecord record = data().fetchNode(node);
    if (!record.id.isValid() || isPropertyParent(record.parent))
        return {};
    return data().firstChildAfter(record.parentNode(), record.orderIndex, node);
}

namespace {

// The ids as runs of consecutive ones, each packed first << 32 | last, in
// ascending order.
void packIdRuns(std::vector<int> &ids, std::vector<long long> &runs)
{
    std::ranges::sort(ids);
    const auto [end, last] = std::ranges::unique(ids);
    ids.erase(end, last);
    runs.clear();
    for (std::size_t first = 0; first < ids.size();) {
        std::size_t next = first + 1;
        while (next < ids.size() && ids[next] == ids[next - 1] + 1)
            ++next;
        runs.push_back(static_cast<long long>(ids[first]) << 32 | ids[next - 1]);
        first = next;
    }
}

// A level's rows as the index gave them over ascending runs of parents: by
// parent, each parent's children in child order. Only a plan that mixed them
// needs the sort.
void sortTreeLevel(std::vector<NodeTreeEntry> &nodes, std::size_t levelStart, const std::vector<double> &orderIndexes)
{
    const auto key = [&](std::size_t index) {
        return std::tuple(nodes[index].parent.internalId(), orderIndexes[index - levelStart],
                          nodes[index].id.internalId());
    };
    std::vector<std::size_t> order(nodes.size() - levelStart);
    std::iota(order.begin(), order.end(), levelStart);
    if (std::ranges::is_sorted(order, {}, key))
        return;
    std::ranges::sort(order, {}, key);
    std::vector<NodeTreeEntry> sorted;
    sorted.reserve(order.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(nodes[index]));
    std::ranges::move(sorted, nodes.begin() + static_cast<std::ptrdiff_t>(levelStart));
}

// The root, then a level at a time down to `depth`.
std::vector<NodeTreeEntry> readTreeNodes(const ProjectStorage::Data &data, NodeId node, int depth)
{
    std::vector<NodeTreeEntry> nodes;
    data.selectNodeTreeRootStatement.readCallback(
        [&](NodeId id, NodeKind kind, std::string_view displayName, TypeId type, bool childrenLeftOut) {
            nodes.push_back({id, NodeId{}, kind, Utils::ShortString(displayName), type, childrenLeftOut});
        },
        node,
        depth <= 1);
    std::vector<int> parents;
    std::vector<long long> runs;
    std::vector<double> orderIndexes;
    std::unordered_set<int> met;
    for (const NodeTreeEntry &root : nodes)
        met.insert(root.id.internalId());
    std::size_t levelStart = 0;
    for (int level = 2; level <= depth && levelStart < nodes.size(); ++level) {
        parents.clear();
        for (std::size_t index = levelStart; index < nodes.size(); ++index)
            parents.push_back(nodes[index].id.internalId());
        packIdRuns(parents, runs);
        levelStart = nodes.size();
        orderIndexes.clear();
        data.selectNodeTreeLevelStatement.readCallback(
            [&](NodeId id, NodeId parent, double orderIndex, NodeKind kind, std::string_view displayName, TypeId type,
                bool childrenLeftOut) {
                nodes.push_back({id, parent, kind, Utils::ShortString(displayName), type, childrenLeftOut});
                orderIndexes.push_back(orderIndex);
            },
            runs,
            level == depth);
        sortTreeLevel(nodes, levelStart, orderIndexes);
        // A node met again lies on a parent cycle that another program
        // wrote: it is read once, or the levels would go on for good.
        const auto repeated = std::remove_if(nodes.begin() + static_cast<std::ptrdiff_t>(levelStart), nodes.end(),
                                             [&](const NodeTreeEntry &entry) {
                                                 return !met.insert(entry.id.internalId()).second;
                                             });
        nodes.erase(repeated, nodes.end());
    }
    return nodes;
}

} // namespace

std::optional<std::vector<NodeTreeEntry>> ProjectStorage::fetchNodeTreeNodes(NodeId node) const
{
    const Data &data = this->data();
    if (data.treeIsShownAltered())
        return std::nullopt;
    return readTreeNodes(data, node, std::numeric_limits<int>::max());
}

std::optional<NodeTree> ProjectStorage::fetchNodeTree(NodeId node, int depth) const
{
    const Data &data = this->data();
    if (data.treeIsShownAltered())
        return std::nullopt;
    NodeTree tree;
    tree.nodes = readTreeNodes(data, node, depth);
    // The nodes just read, not the walk again: it costs as much as the read.
    std::vector<int> ids;
    ids.reserve(tree.nodes.size());
    for (const NodeTreeEntry &entry : tree.nodes)
        ids.push_back(entry.id.internalId());
    std::vector<long long> runs;
    packIdRuns(ids, runs);
    data.selectNodeTreePropertiesStatement.readCallback(
        [&](PropertyId property, Sqlite::ValueView kind, Sqlite::ValueView value) {
            // As every read: a number out of range as the nearest in range.
            tree.properties.push_back({property, keptValue(property.declarationId(), propertyValueFromStorage(kind, value))});
        },
        runs);
    // The runs are read in id order, so each node's properties lie together;
    // only a plan that mixed them would need a sort.
    const auto owner = [](const NodeTreeProperty &property) { return property.id.nodeId().internalId(); };
    if (!std::ranges::is_sorted(tree.properties, {}, owner))
        std::ranges::stable_sort(tree.properties, {}, owner);
    return tree;
}

NodeMoves ProjectStorage::moveNodesUnder(std::span<const NodeId> nodes, NodeId parent)
{
    if (nodes.empty())
        return {};

    Data &data = this->data();
    const std::uint64_t destination = packParent(parent);
    checkMove(data, nodes, destination);

    // The nodes take the next indexes of the counter, the first id the
    // lowest, so they follow every existing child in the given order.
    const double end = data.nextOrderIndex + static_cast<double>(nodes.size());
    data.nextOrderIndex = end;
    return moveNodes(data, nodes, destination, NodeId{}, [&](std::size_t k) { return end - static_cast<double>(k); });
}

NodeMoves ProjectStorage::moveNodesBefore(std::span<const NodeId> nodes, NodeId sibling)
{
    if (nodes.empty())
        return {};

    Data &data = this->data();
    if (std::ranges::find(nodes, sibling) != nodes.end())
        throw SiblingInMovingSpan(data.selectNodeDisplayNameStatement.value<Utils::ShortString>(sibling), sibling);
    if (!sibling.isValid())
        throw NullSibling();

    auto slot = data.selectParentIdAndOrderIndexStatement.optionalValue<NodePosition>(sibling);
    if (!slot)
        throw UnknownSibling(sibling);
    // A node owned by a property is changed only through that property;
    // moving nodes next to it would hand them to the property as well.
    if (isPropertyParent(slot->parentId))
        throw InvalidParentKind::propertyObject(sibling);

    checkMove(data, nodes, slot->parentId);
    slot = separateTiedSiblings(data, sibling, *slot);

    // The gap below the sibling: its lower end and the step of the spread.
    auto gapBelowSibling = [&] {
        const double upper = slot->orderIndex;
        const double lower = previousOrderIndex(data, slot->parentId, upper).value_or(upper - 1.0);
        return std::pair{lower, (upper - lower) / (static_cast<double>(nodes.size()) + 1)};
    };

    auto gap = gapBelowSibling();
    // Evenly spaced indexes run out after enough moves into one gap; give
    // the siblings room again and spread anew.
    if (!spreadFits(gap.first, slot->orderIndex, gap.second, nodes.size())) {
        makeRoomBelow(data, slot->parentId, slot->orderIndex, nodes.size());
        slot = data.selectParentIdAndOrderIndexStatement.optionalValue<NodePosition>(sibling);
        gap = gapBelowSibling();
    }

    const double upper = slot->orderIndex;
    const double step = gap.second;
    return moveNodes(data, nodes, slot->parentId, sibling, [&](std::size_t k) {
        return upper - static_cast<double>(k) * step;
    });
}

void ProjectStorage::makeFrame(NodeId node)
{
    Data &data = this->data();
    if (checkKindChange(data, node, NodeKind::Frame))
        data.updateNodeTraitsStatement.write(node, NodeKind::Frame);
}

void ProjectStorage::makeExportedOnlyComponent(NodeId node)
{
    Data &data = this->data();
    if (checkKindChange(data, node, NodeKind::ExportedOnlyComponent))
        data.updateNodeTraitsStatement.write(node, NodeKind::ExportedOnlyComponent);
}

NodeKind ProjectStorage::nodeKind(NodeId node) const
{
    return data().selectNodeTraitsStatement.value<NodeKind>(node);
}

void ProjectStorage::setDisplayName(NodeId node, std::string_view displayName)
{
    if (!data().updateNodeDisplayNameStatement.optionalValue<NodeId>(node, displayName))
        throw NodeDoesNotExist(node);
}

Utils::ShortString ProjectStorage::displayName(NodeId node) const
{
    return data().selectNodeDisplayNameStatement.value<Utils::ShortString>(node);
}

} // namespace DesignerCore
