/*
 * Replays a recorded change-set, forwards or inverted, and tells the observers of the project what
 * it did. The change-set is first sorted into lists of effects, without touching the project. The
 * coming removals are announced while their nodes can still be read, then the caller's step
 * changes the storage, and after it the effects are reported in a fixed order, creations first and
 * removals last. Most values in the reports are read again from the storage and not taken from the
 * change-set, so the reports have to follow the step. Layers that cross the deepest shown level
 * are told of as removed or created, although their rows stay.
 */
#include "changesetapplier.h"

#include <designercore/model/propertyvalue.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>

namespace DesignerCore {

namespace {

using Sqlite::ChangeSetOperation;
using Sqlite::ChangeSetTuple;
using Sqlite::ValueView;

enum class Table : std::uint8_t { Other, Pages, Nodes, Properties, Annotations, Selections, Asset };

// A table not named here maps to Other, and collect passes over its rows without a report.
Table tableOf(std::string_view name)
{
    if (name == "nodes")
        return Table::Nodes;
    if (name == "properties")
        return Table::Properties;
    if (name == "pages")
        return Table::Pages;
    if (name == "annotations")
        return Table::Annotations;
    if (name == "selections")
        return Table::Selections;
    if (name == "asset")
        return Table::Asset;
    return Table::Other;
}

// Column positions in the change-sets; generated columns are not recorded.
namespace NodesColumn {
// The positions count from 0 in the order of the table's columns, so a column put in front of one
// of these shifts it. Here and in the lists below, columns that are not read have no name.
constexpr int id = 0, parentId = 1, orderIndex = 2, traits = 3, displayName = 4;
}
namespace PagesColumn {
constexpr int id = 0, name = 1;
}
namespace AnnotationsColumn {
constexpr int scopeKind = 0, scopeId = 1, keyId = 2;
}
namespace SelectionsColumn {
constexpr int selectionId = 0, nodeId = 1;
}
namespace AssetColumn {
constexpr int id = 0, contentId = 3, displayName = 4;
}

// An absent column and a value of another type both give 0. For an update, callers therefore ask
// changed() before they read a new value, or an untouched column would look like a change to 0.
long long integerOf(const std::optional<ValueView> &value)
{
    if (value && value->type() == Sqlite::ValueType::Integer)
        return value->toInteger();
    return 0;
}

double numberOf(const std::optional<ValueView> &value)
{
    if (!value)
        return 0;
    // A column value may be stored as a float or as an integer, so an order index of 2 and one of
    // 2.0 both give 2.0.
    if (value->type() == Sqlite::ValueType::Float)
        return value->toFloat();
    if (value->type() == Sqlite::ValueType::Integer)
        return static_cast<double>(value->toInteger());
    return 0;
}

Utils::ShortString textOf(const std::optional<ValueView> &value)
{
    if (value && value->type() == Sqlite::ValueType::Text)
        return Utils::ShortString(value->toStringView());
    return {};
}

// One row change as the replay makes it take effect.
class EffectiveChange
{
public:
    EffectiveChange(const ChangeSetTuple &tuple, ReplayDirection direction)
        : m_tuple(tuple)
        , m_inverted(direction == ReplayDirection::Inverted)
    {
        m_operation = tuple.operation;
        // Undoing an insert removes the row and undoing a delete brings it back. An update stays
        // an update; only its old and new values trade places in newValue and oldValue.
        if (m_inverted) {
            if (m_operation == ChangeSetOperation::Insert)
                m_operation = ChangeSetOperation::Delete;
            else if (m_operation == ChangeSetOperation::Delete)
                m_operation = ChangeSetOperation::Insert;
        }
    }

    ChangeSetOperation operation() const noexcept { return m_operation; }
    bool isDirect() const noexcept { return !m_tuple.isIndirect; }

    // A column of an inserted or deleted row, or a key column of an update.
    std::optional<ValueView> rowValue(int column) const
    {
        // Asks for the recorded operation, not the effective one: the values of an inserted row
        // stand on the new side even when the replay removes it. For an update the old side is
        // read, where the key columns are recorded.
        if (m_tuple.operation == ChangeSetOperation::Insert)
            return m_tuple.newValue(column);
        return m_tuple.oldValue(column);
    }

    // An update records new values only for the columns it changed.
    bool changed(int column) const { return m_tuple.newValue(column).has_value(); }

    std::optional<ValueView> newValue(int column) const
    {
        // When an update renamed a layer from "A" to "B", the inverted replay gives "A" here, the
        // name the layer has after the step.
        return m_inverted ? m_tuple.oldValue(column) : m_tuple.newValue(column);
    }

    std::optional<ValueView> oldValue(int column) const
    {
        return m_inverted ? m_tuple.newValue(column) : m_tuple.oldValue(column);
    }

private:
    // A reference, not a copy: the tuple has to outlive this object, as the local one in collect
    // does.
    const ChangeSetTuple &m_tuple;
    ChangeSetOperation m_operation;
    bool m_inverted;
};

void collectNode(const EffectiveChange &change, ChangeSetEffects &effects)
{
    const NodeId node{static_cast<int>(integerOf(change.rowValue(NodesColumn::id)))};

    switch (change.operation()) {
    case ChangeSetOperation::Insert: {
        const auto kind = static_cast<NodeKind>(integerOf(change.rowValue(NodesColumn::traits)));
        // Stands before the check for direct changes, because an object that comes back indirectly
        // also needs its entry in objectsCreated. A directly created frame lands in two lists,
        // this one and createdOtherNodes, since the two feed different notices.
        if (kind >= NodeKind::Frame && kind <= NodeKind::Object)
            effects.createdObjects.push_back(
                {ObjectId{node.internalId()}, numberOf(change.rowValue(NodesColumn::orderIndex))});
        if (!change.isDirect())
            return;
        switch (kind) {
        case NodeKind::PageGroup:
            effects.createdPageGroups.push_back(PageGroupId{node.internalId()});
            break;
        case NodeKind::Page:
            effects.createdPages.push_back(PageId{node.internalId()});
            break;
        case NodeKind::Component:
            effects.createdComponents.push_back(ComponentId{node.internalId()});
            break;
        default:
            effects.createdOtherNodes.push_back(node);
            break;
        }
        return;
    }
    case ChangeSetOperation::Delete:
        // Every removed node is kept here, the directly removed ones also in the second list. From
        // that one removalRecord picks the roots; the remaining nodes of this list become the
        // others of the removal.
        effects.removedNodes.push_back(node);
        if (change.isDirect())
            effects.directlyRemovedNodes.push_back(node);
        return;
    case ChangeSetOperation::Update:
        if (!change.isDirect())
            return;
        if (change.changed(NodesColumn::traits))
            effects.kindChanges.push_back(
                {node, static_cast<NodeKind>(integerOf(change.newValue(NodesColumn::traits)))});
        if (change.changed(NodesColumn::displayName))
            effects.displayNameChanges.push_back({node, textOf(change.newValue(NodesColumn::displayName))});
        // One entry per update, even if parent and order both changed. A node taken from parent 3
        // to parent 5 carries 3 as its previous parent. A node that only changed its place below 3
        // carries none, and reportMovedNodes then fills in the parent it has now.
        if (change.changed(NodesColumn::parentId)) {
            effects.movedNodes.push_back(
                {node, parentNodeOf(static_cast<std::uint64_t>(integerOf(change.oldValue(NodesColumn::parentId))))});
        } else if (change.changed(NodesColumn::orderIndex)) {
            effects.movedNodes.push_back({node, std::nullopt});
        }
        return;
    case ChangeSetOperation::Invalid:
        return;
    }
}

void collectPage(const EffectiveChange &change, ChangeSetEffects &effects)
{
    // Only renames are taken from this table. Pages that come or go are told by their rows in the
    // nodes table, so an insert or delete here would report them twice.
    if (change.operation() != ChangeSetOperation::Update || !change.isDirect() || !change.changed(PagesColumn::name))
        return;
    const PageId page{static_cast<int>(integerOf(change.rowValue(PagesColumn::id)))};
    effects.pageNameChanges.push_back({page, textOf(change.newValue(PagesColumn::name))});
}

// Sorts a key into the list of its effective operation and drops indirect changes. A null changed
// list means that updates are not collected here: collectAsset looks at their columns itself, and
// for selection entries they are ignored.
template<typename Key>
void collectByOperation(const EffectiveChange &change,
                        Key key,
                        std::vector<Key> &added,
                        std::vector<Key> *changed,
                        std::vector<Key> &removed)
{
    if (!change.isDirect())
        return;
    switch (change.operation()) {
    case ChangeSetOperation::Insert:
        added.push_back(key);
        break;
    case ChangeSetOperation::Update:
        if (changed)
            changed->push_back(key);
        break;
    case ChangeSetOperation::Delete:
        removed.push_back(key);
        break;
    case ChangeSetOperation::Invalid:
        break;
    }
}

void collectAsset(const EffectiveChange &change, ChangeSetEffects &effects)
{
    if (!change.isDirect())
        return;
    const AssetId asset{static_cast<int>(integerOf(change.rowValue(AssetColumn::id)))};
    collectByOperation<AssetId>(change, asset, effects.addedAssets, nullptr, effects.removedAssets);
    if (change.operation() != ChangeSetOperation::Update)
        return;
    // An update can touch both columns and then gives an entry in both lists, since content and
    // display name have notices of their own.
    if (change.changed(AssetColumn::contentId))
        effects.assetContentChanges.push_back(
            {asset, AssetContentId{static_cast<int>(integerOf(change.newValue(AssetColumn::contentId)))}});
    if (change.changed(AssetColumn::displayName))
        effects.assetDisplayNameChanges.push_back({asset, textOf(change.newValue(AssetColumn::displayName))});
}

AnnotationKeyRecord annotationKeyOf(const EffectiveChange &change)
{
    const auto scopeKind = static_cast<AnnotationScopeKind>(integerOf(change.rowValue(AnnotationsColumn::scopeKind)));
    const auto scopeId = static_cast<std::uint64_t>(integerOf(change.rowValue(AnnotationsColumn::scopeId)));
    return {AnnotationScope{scopeKind, scopeId},
            AnnotationKey::create(integerOf(change.rowValue(AnnotationsColumn::keyId)))};
}

ChangeSetEffects::SelectionEntry selectionEntryOf(const EffectiveChange &change)
{
    return {SelectionId::create(integerOf(change.rowValue(SelectionsColumn::selectionId))),
            NodeId{static_cast<int>(integerOf(change.rowValue(SelectionsColumn::nodeId)))}};
}

// A binary search, so the list has to be ascending. Callers pass it through sortedUnique first; an
// unsorted list would give wrong answers without any error.
bool contains(const std::vector<NodeId> &sortedNodes, NodeId node)
{
    return std::ranges::binary_search(sortedNodes, node);
}

std::vector<NodeId> sortedUnique(std::vector<NodeId> nodes)
{
    std::ranges::sort(nodes);
    const auto [first, last] = std::ranges::unique(nodes);
    nodes.erase(first, last);
    return nodes;
}

// The ancestors of the node from the top level down, ending with the node.
std::vector<int> pathOf(const ProjectNodeReader &reader, NodeId node)
{
    // Built from the node upwards and turned round at the end. Node 7 in frame 3 on page 1
    // collects {7, 3, 1} and returns {1, 3, 7}, which lets topmostNodes recognise an ancestor as a
    // common beginning.
    std::vector<int> path{node.internalId()};
    for (NodeId current = node;;) {
        const NodeRecord record = reader.fetchNode(current);
        const int parent = record.parentNode().internalId();
        // A broken tree must not make this loop forever.
        if (parent <= 0 || std::ranges::find(path, parent) != path.end())
            break;
        path.push_back(parent);
        current = NodeId{parent};
    }
    std::ranges::reverse(path);
    return path;
}

// The nodes that lie below no other of the given nodes, ascending.
NodeIds topmostNodes(const ProjectNodeReader &reader, const std::vector<NodeId> &nodes)
{
    // For nodes 3, 5 and 7, with 7 inside 3 and both 3 and 5 on page 1, the sorted paths are {1,
    // 3}, {1, 3, 7} and {1, 5}. The second begins with the kept first and is dropped, so 3 and 5
    // remain. A node given twice has two equal paths and is kept once.
    std::vector<std::vector<int>> paths;
    paths.reserve(nodes.size());
    for (NodeId node : nodes)
        paths.push_back(pathOf(reader, node));
    std::ranges::sort(paths);

    // Sorted paths keep every path that begins with a kept one right behind it.
    std::vector<NodeId> topmost;
    const std::vector<int> *kept = nullptr;
    for (const std::vector<int> &path : paths) {
        if (kept && path.size() >= kept->size() && std::equal(kept->begin(), kept->end(), path.begin()))
            continue;
        kept = &path;
        topmost.push_back(NodeId{path.back()});
    }
    // The paths were ordered by ancestors, not by the node's own id, so the result is sorted
    // again. removalOf relies on that for its binary search in the roots.
    topmost = sortedUnique(std::move(topmost));
    return NodeIds(topmost.begin(), topmost.end());
}

// The removal of the nodes, those topmost among the given ones its roots.
NodeRemoval removalOf(const ProjectNodeReader &reader, const std::vector<NodeId> &topCandidates, std::vector<NodeId> nodes)
{
    NodeRemoval removal;
    removal.roots = topmostNodes(reader, topCandidates);
    // A candidate that lies below another candidate is no root; it gets into the others through
    // this list, so the list has to hold the candidates as well.
    for (NodeId node : sortedUnique(std::move(nodes))) {
        if (!std::ranges::binary_search(removal.roots, node))
            removal.others.push_back(node);
    }
    return removal;
}

Sqlite::ValueView viewOf(const AnnotationValue &value)
{
    // Observers get a stored NULL as the integer 0.
    return value.isNull() ? ValueView(0LL) : value.view();
}

} // namespace

ChangeSetEffects ChangeSetApplier::collect(Sqlite::BlobView changeSet, ReplayDirection direction)
{
    ChangeSetEffects effects;
    for (auto iterator = Sqlite::SessionChangeSetView(changeSet).begin(); iterator != std::default_sentinel;
         ++iterator) {
        // Named and not passed as a temporary, because the change keeps a reference to it through
        // the whole loop body.
        const ChangeSetTuple tuple = *iterator;
        const EffectiveChange change(tuple, direction);
        switch (tableOf(tuple.table)) {
        case Table::Nodes:
            collectNode(change, effects);
            break;
        case Table::Pages:
            collectPage(change, effects);
            break;
        case Table::Properties:
            // The property's id is the first recorded column of its table. Only the key is
            // collected; reportChangedProperties reads the value after the step.
            collectByOperation<PropertyId>(change,
                                           PropertyId::create(integerOf(change.rowValue(0))),
                                           effects.addedProperties,
                                           &effects.changedProperties,
                                           effects.removedProperties);
            break;
        case Table::Asset:
            collectAsset(change, effects);
            break;
        case Table::Annotations:
            collectByOperation<AnnotationKeyRecord>(change,
                                                    annotationKeyOf(change),
                                                    effects.addedAnnotations,
                                                    &effects.changedAnnotations,
                                                    effects.removedAnnotations);
            break;
        case Table::Selections:
            // An entry that went with its node (an indirect change) comes
            // back with it: the selection changed although no one selected.
            // Going, it is told by the node's removal.
            if (!change.isDirect() && change.operation() == ChangeSetOperation::Insert)
                effects.addedSelectionEntries.push_back(selectionEntryOf(change));
            collectByOperation<ChangeSetEffects::SelectionEntry>(change,
                                                                 selectionEntryOf(change),
                                                                 effects.addedSelectionEntries,
                                                                 nullptr,
                                                                 effects.removedSelectionEntries);
            break;
        case Table::Other:
            break;
        }
    }
    return effects;
}

// A delegating constructor cannot initialise members besides, so m_data is set in the body. Where
// m_data is null, replay and the reports skip everything about stranded layers and the deepest
// level, and isBelowDeepest answers false.
ChangeSetApplier::ChangeSetApplier(ProjectStorage::Data &data) noexcept
    : ChangeSetApplier(data, data.observers, data.instanceNotifier)
{
    m_data = &data;
}

bool ChangeSetApplier::isBelowDeepest(NodeId node) const
{
    return m_data && m_data->isBelowDeepest(node);
}

void ChangeSetApplier::replay(Sqlite::BlobView changeSet,
                              ReplayDirection direction,
                              const std::function<void()> &applyingStep)
{
    // Collected before the step and used on both sides of it: the removals for the announcement
    // ahead of it, the rest for the reports after it.
    ChangeSetEffects effects = collect(changeSet, direction);
    // A layer that a damaged tree strands is shown on its page, and moves
    // from there.
    if (m_data && !m_data->strandedRoots.empty()) {
        for (ChangeSetEffects::MovedNode &moved : effects.movedNodes) {
            if (m_data->isStranded(moved.node))
                moved.previousParent = m_data->strandedPage;
        }
    }

    // Has to be built before the step, since finding the roots reads the parents of nodes the step
    // deletes. The same record serves both notices, so observers get equal lists in
    // nodesAboutToBeRemoved and nodesRemoved.
    const NodeRemoval removal = removalRecord(effects);
    if (!removal.isEmpty())
        notifyObservers([&](ProjectModelObserver &observer) { observer.nodesAboutToBeRemoved(removal); });

    // The storage changes here. Everything read through m_reader before this line shows the old
    // state, everything after it the new one.
    applyingStep();

    // Kept in a member because reportMovedNodes has to leave out the layers that reportDeepCut
    // tells of as shown. It must be set before report runs.
    if (m_data)
        m_cut = m_data->reviewDeepCut();
    report(effects, removal);
    reportDeepCut(m_cut);
}

void ChangeSetApplier::reportDeepCut(const ProjectStorage::Data::DeepCutChange &cut) const
{
    // Hidden layers are still stored, so their paths can be read after the step. Observers get the
    // same pair of notices as for a real removal, here with nothing happening in between.
    if (!cut.hidden.empty()) {
        const NodeRemoval removal = removalOf(m_reader, cut.hidden, cut.hidden);
        notifyObservers([&](ProjectModelObserver &observer) { observer.nodesAboutToBeRemoved(removal); });
        notifyObservers([&](ProjectModelObserver &observer) { observer.nodesRemoved(removal); });
    }
    if (!cut.shown.empty()) {
        // The creation notice names only the topmost of the layers that came into view. The object
        // notice below names all of them that are objects, with their values.
        const NodeIds nodes = topmostNodes(m_reader, cut.shown);
        notifyObservers([&](ProjectModelObserver &observer) {
            observer.nodesCreated(std::span<const NodeId>(nodes.data(), static_cast<std::size_t>(nodes.size())));
        });
        std::vector<ChangeSetEffects::CreatedObjectRow> rows;
        for (NodeId node : cut.shown) {
            if (Ids::isObjectRange(node.internalId()))
                rows.push_back({ObjectId{node.internalId()}, m_reader.fetchNode(node).orderIndex});
        }
        reportObjects(std::move(rows));
    }
}

// The notices of this class go out through here. Without an instance notifier its observer is
// passed as null; otherwise the turn says whether it is called ahead of the other observers.
template<typename Function>
void ChangeSetApplier::notifyObservers(Function &&function, InstanceNotifierTurn turn) const
{
    notifyProjectModelObservers(m_observers,
                                m_instanceNotifier ? &m_instanceNotifierObserver : nullptr,
                                std::forward<Function>(function),
                                turn);
}

NodeRemoval ChangeSetApplier::removalRecord(const ChangeSetEffects &effects) const
{
    return removalOf(m_reader, effects.directlyRemovedNodes, effects.removedNodes);
}

// The order matters to observers. Nodes are created before anything refers to them, such as a move
// into a new parent or a selection. Moves come before removals, so an observer that drops a whole
// subtree on nodesRemoved has already taken out a child that moved elsewhere.
void ChangeSetApplier::report(const ChangeSetEffects &effects, const NodeRemoval &removal) const
{
    reportCreatedNodes(effects);
    reportCreatedObjects(effects);

    for (const ChangeSetEffects::KindChange &change : effects.kindChanges)
        notifyObservers([&](ProjectModelObserver &observer) { observer.nodeKindChanged(change.node, change.kind); });
    for (const ChangeSetEffects::DisplayNameChange &change : effects.displayNameChanges) {
        notifyObservers(
            [&](ProjectModelObserver &observer) { observer.displayNameChanged(change.node, change.displayName); });
    }

    reportMovedNodes(effects);

    for (const ChangeSetEffects::PageNameChange &change : effects.pageNameChanges)
        notifyObservers([&](ProjectModelObserver &observer) { observer.pageNameChanged(change.page, change.name); });

    reportAssets(effects);
    reportChangedProperties(effects);
    reportChangedAnnotations(effects);
    reportSelections(effects);
    reportRemovals(effects, removal);
}

void ChangeSetApplier::reportCreatedNodes(const ChangeSetEffects &effects) const
{
    // Copied and sorted because the change-set's row order carries no meaning for observers; the
    // ids are told in ascending order. Page groups go ahead of pages, and pages ahead of
    // components and the other nodes.
    auto pageGroups = effects.createdPageGroups;
    std::ranges::sort(pageGroups);
    for (PageGroupId pageGroup : pageGroups)
        notifyObservers([&](ProjectModelObserver &observer) { observer.pageGroupCreated(pageGroup); });

    auto pages = effects.createdPages;
    std::ranges::sort(pages);
    for (PageId page : pages)
        notifyObservers([&](ProjectModelObserver &observer) { observer.pageCreated(page); });

    if (!effects.createdComponents.empty()) {
        auto components = effects.createdComponents;
        std::ranges::sort(components);
        notifyObservers([&](ProjectModelObserver &observer) { observer.componentsChanged(components); });
    }

    std::vector<NodeId> others;
    std::ranges::copy_if(effects.createdOtherNodes, std::back_inserter(others), [&](NodeId node) {
        return !isBelowDeepest(node);
    });
    if (!others.empty()) {
        const NodeIds nodes = topmostNodes(m_reader, others);
        notifyObservers([&](ProjectModelObserver &observer) {
            observer.nodesCreated(std::span<const NodeId>(nodes.data(), static_cast<std::size_t>(nodes.size())));
        });
    }
}

void ChangeSetApplier::reportCreatedObjects(const ChangeSetEffects &effects) const
{
    // What the replay put back below the deepest level stays unshown.
    std::vector<ChangeSetEffects::CreatedObjectRow> rows;
    for (const ChangeSetEffects::CreatedObjectRow &row : effects.createdObjects) {
        if (!isBelowDeepest(row.id))
            rows.push_back(row);
    }
    reportObjects(std::move(rows));
}

void ChangeSetApplier::reportObjects(std::vector<ChangeSetEffects::CreatedObjectRow> rows) const
{
    if (rows.empty())
        return;

    // Sorted by id, so the objects are handed over in the same order whatever the order of the
    // rows.
    std::ranges::sort(rows, {}, &ChangeSetEffects::CreatedObjectRow::id);

    std::vector<CreatedObject> objects;
    std::vector<WrittenProperty> properties;
    objects.reserve(rows.size());
    for (const ChangeSetEffects::CreatedObjectRow &row : rows) {
        const NodeRecord node = m_reader.fetchNode(row.id);
        // The type, the parent and the values are read from the storage after the step; the order
        // index comes with the row. A parent outside the object range is passed as 0.
        objects.push_back({row.id,
                           m_reader.objectType(row.id),
                           Ids::isObjectRange(node.parentNode().internalId()) ? node.parent : 0,
                           row.orderIndex});
        for (PropertyId property : m_reader.propertyIdsOfNode(row.id))
            properties.push_back({property, m_reader.fetchPropertyValue(property)});
    }
    notifyObservers([&](ProjectModelObserver &observer) { observer.objectsCreated(objects, properties); });
}

// Works in three stages: the recorded moves are completed with their present parent and next
// sibling, created layers whose place depends on such a move are added, and all are sorted from
// the top down. Observers get them in one call, or none if everything was filtered out.
void ChangeSetApplier::reportMovedNodes(const ChangeSetEffects &effects) const
{
    if (effects.movedNodes.empty())
        return;

    // The order index is carried along only for sorting; the observers get the record alone.
    struct Move
    {
        NodeMove record;
        double orderIndex = 0;
    };
    std::vector<Move> moves;
    moves.reserve(effects.movedNodes.size());
    for (const ChangeSetEffects::MovedNode &moved : effects.movedNodes) {
        // Below the deepest level before or after: told of as shown or hidden.
        if (isBelowDeepest(moved.node) || std::ranges::binary_search(m_cut.shown, moved.node))
            continue;
        const NodeRecord current = m_reader.fetchNode(moved.node);
        if (m_data && m_data->isStranded(moved.node)) {
            // Shown again where the tree strands it, after the page's own layers.
            const NodeId page = m_data->strandedPage;
            // With shown children 4, 9 and 12, node 9 gets 12 as its next sibling. For 12, the
            // last one, and for a node that is not in the list, the sibling stays an invalid id.
            const NodeIds shown = m_reader.childNodes(page);
            const auto at = std::ranges::find(shown, moved.node);
            const NodeId next = at != shown.end() && at + 1 != shown.end() ? *(at + 1) : NodeId{};
            moves.push_back({{moved.node, moved.previousParent.value_or(page), page, next}, current.orderIndex});
            continue;
        }
        const NodeId parent = current.parentNode();
        // A move without a previous parent was a change of order only, so its old and new parent
        // are the same. The next sibling is looked up in the finished tree, not in the state
        // between two moves.
        moves.push_back({{moved.node,
                          moved.previousParent.value_or(parent),
                          parent,
                          m_reader.firstChildAfter(parent, current.orderIndex, moved.node)},
                         current.orderIndex});
    }
    // The layers the replay made were told of first, each placed before the
    // sibling the file now gives it, which a move of the same step may still
    // hold where it stood. Such a layer, and one made before it in turn, is
    // told again as a move in place, so that, told from the top down with
    // the moves, each comes where its follower finally stands.
    std::vector<NodeId> movedTo;
    std::vector<NodeId> moved;
    for (const Move &move : moves) {
        movedTo.push_back(move.record.newParent);
        moved.push_back(move.record.node);
    }
    // Both lists are searched with contains from here on, which needs them ascending.
    movedTo = sortedUnique(std::move(movedTo));
    moved = sortedUnique(std::move(moved));
    std::vector<Move> made;
    for (const ChangeSetEffects::CreatedObjectRow &row : effects.createdObjects) {
        const NodeId node{row.id.internalId()};
        if (isBelowDeepest(node) || contains(moved, node))
            continue;
        const NodeRecord current = m_reader.fetchNode(node);
        const NodeId parent = current.parentNode();
        // Left out are nodes the storage no longer gives, nodes that hang on a property, and nodes
        // whose parent took part in no move, as the siblings there stand where they should.
        if (!current.id.isValid() || isPropertyParent(current.parent) || !contains(movedTo, parent))
            continue;
        made.push_back(
            {{node, parent, parent, m_reader.firstChildAfter(parent, current.orderIndex, node)}, current.orderIndex});
    }
    // From the top down: by order index, and among siblings of one index
    // (a file from elsewhere's) by id.
    const auto fromTheTop = [](const Move &move) { return std::pair(move.orderIndex, move.record.node.internalId()); };
    std::ranges::stable_sort(made, std::ranges::greater{}, fromTheTop);
    std::unordered_set<std::int32_t> toldAgain;
    // Runs from the top down, so a layer's follower is decided before the layer itself. Take new
    // layers A at 1.0 and B at 2.0 below C, moved to 3.0: B is told again because C moved, then A
    // because B was told again. Had C not moved, neither would be.
    for (const Move &entry : made) {
        const NodeId next = entry.record.nextSibling;
        if (next.isValid() && (contains(moved, next) || toldAgain.contains(next.internalId()))) {
            toldAgain.insert(entry.record.node.internalId());
            moves.push_back(entry);
        }
    }
    // Mixes the layers told again with the real moves. For the example the order is C, B, A, so
    // each is placed before a sibling that has already reached its final place.
    std::ranges::stable_sort(moves, std::ranges::greater{}, fromTheTop);

    std::vector<NodeMove> records;
    records.reserve(moves.size());
    for (const Move &move : moves)
        records.push_back(move.record);
    if (!records.empty())
        notifyObservers([&](ProjectModelObserver &observer) { observer.nodesMoved(records); });
}

void ChangeSetApplier::reportAssets(const ChangeSetEffects &effects) const
{
    if (!effects.addedAssets.empty()) {
        notifyObservers([&](ProjectModelObserver &observer) { observer.assetsAdded(effects.addedAssets); },
                        InstanceNotifierTurn::BeforeObservers);
    }

    if (!effects.assetContentChanges.empty()) {
        notifyObservers(
            [&](ProjectModelObserver &observer) { observer.assetContentsChanged(effects.assetContentChanges); },
            InstanceNotifierTurn::BeforeObservers);
    }

    if (!effects.assetDisplayNameChanges.empty()) {
        notifyObservers([&](ProjectModelObserver &observer) {
            observer.assetDisplayNamesChanged(effects.assetDisplayNameChanges);
        });
    }
}

void ChangeSetApplier::reportChangedProperties(const ChangeSetEffects &effects) const
{
    // Gathers all created objects, the indirect ones included, so that no value is reported a
    // second time after objectsCreated. Sorted for the search in reportProperty.
    std::vector<NodeId> createdObjects;
    createdObjects.reserve(effects.createdObjects.size());
    for (const ChangeSetEffects::CreatedObjectRow &row : effects.createdObjects)
        createdObjects.push_back(row.id);
    createdObjects = sortedUnique(std::move(createdObjects));

    const auto reportProperty = [&](PropertyId property) {
        // The values of created objects went with objectsCreated.
        if (contains(createdObjects, property.nodeId()))
            return;
        // Read from the storage after the step, so observers get the value the property really
        // holds now, in the form the render process uses.
        const QmlPuppetCommunication::PropertyValue value = toPuppetValue(viewOf(m_reader.fetchPropertyValue(property)));
        notifyObservers([&](ProjectModelObserver &observer) { observer.propertyChanged(property, value); });
    };
    std::ranges::for_each(effects.addedProperties, reportProperty);
    std::ranges::for_each(effects.changedProperties, reportProperty);
}

void ChangeSetApplier::reportChangedAnnotations(const ChangeSetEffects &effects) const
{
    const auto reportAnnotation = [&](const AnnotationKeyRecord &key) {
        // An annotation that cannot be read after the step is passed over; there is no value to
        // tell.
        const std::optional<AnnotationValue> value = m_reader.fetchAnnotation(key.scope, key.key);
        if (!value)
            return;
        const ValueView view = viewOf(*value);
        notifyObservers([&](ProjectModelObserver &observer) { observer.annotationChanged(key, view); });
    };
    std::ranges::for_each(effects.addedAnnotations, reportAnnotation);
    std::ranges::for_each(effects.changedAnnotations, reportAnnotation);
}

void ChangeSetApplier::reportSelections(const ChangeSetEffects &effects) const
{
    struct SelectionChanges
    {
        SelectionId selection;
        std::vector<NodeId> added;
        std::vector<NodeId> removed;
    };
    std::vector<SelectionChanges> selections;
    // Finds the entry of the selection or adds an empty one. The reference is good only until the
    // next call, since adding may move the whole vector; both loops use it at once.
    const auto changesOf = [&](SelectionId selection) -> SelectionChanges & {
        auto found = std::ranges::find(selections, selection, &SelectionChanges::selection);
        if (found != selections.end())
            return *found;
        return selections.emplace_back(SelectionChanges{selection, {}, {}});
    };
    for (const ChangeSetEffects::SelectionEntry &entry : effects.addedSelectionEntries)
        changesOf(entry.selection).added.push_back(entry.node);
    for (const ChangeSetEffects::SelectionEntry &entry : effects.removedSelectionEntries)
        changesOf(entry.selection).removed.push_back(entry.node);

    // One notice for each selection, with everything that changed in it. Going from node 5 to node
    // 8 gives the present members, 8 as added and 5 as removed in a single call, where two calls
    // would show a state in between.
    for (const SelectionChanges &changes : selections) {
        const SelectionKind kind = changes.selection.kind();
        const NodeId scope = changes.selection.scope();
        const SelectionNodeIds members = m_reader.selection(kind, scope);
        const std::span<const NodeId> current(members.data(), static_cast<std::size_t>(members.size()));
        notifyObservers([&](ProjectModelObserver &observer) {
            observer.selectionChanged(kind, scope, current, changes.added, changes.removed);
        });
    }
}

void ChangeSetApplier::reportRemovals(const ChangeSetEffects &effects, const NodeRemoval &removal) const
{
    if (!removal.isEmpty()) {
        notifyObservers([&](ProjectModelObserver &observer) { observer.nodesRemoved(removal); });
    }

    // What went with a removed node was announced with it.
    const std::vector<NodeId> removedNodes = sortedUnique(effects.directlyRemovedNodes);

    // Undoing the creation of a node deletes its row and its property rows, all as direct changes.
    // Without this check each of those properties would be reported once more after its node. A
    // property removed from a node that stays is told.
    for (PropertyId property : effects.removedProperties) {
        if (contains(removedNodes, property.nodeId()))
            continue;
        notifyObservers([&](ProjectModelObserver &observer) { observer.propertyRemoved(property); });
    }

    for (const AnnotationKeyRecord &key : effects.removedAnnotations) {
        const AnnotationScope &scope = key.scope;
        // For a node scope the 64-bit scope id is narrowed to the node's id. For a property scope,
        // handled below, it holds the whole property id, from which the owning node is taken.
        if (scope.kind == AnnotationScopeKind::Node
            && contains(removedNodes, NodeId{static_cast<int>(static_cast<std::uint32_t>(scope.id))}))
            continue;
        if (scope.kind == AnnotationScopeKind::Property
            && contains(removedNodes, PropertyId::create(static_cast<long long>(scope.id)).nodeId()))
            continue;
        notifyObservers([&](ProjectModelObserver &observer) { observer.annotationRemoved(key); });
    }

    // Assets go after the nodes and properties. As with added assets and changed contents, the
    // instance notifier has its turn ahead of the observers; a changed display name does not ask
    // for that.
    if (!effects.removedAssets.empty()) {
        notifyObservers([&](ProjectModelObserver &observer) { observer.assetsRemoved(effects.removedAssets); },
                        InstanceNotifierTurn::BeforeObservers);
    }
}

} // namespace DesignerCore
