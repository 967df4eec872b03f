#include "projectstoragedata.h"

#include "nodeplacement.h"
#include "projectstorageschema.h"

#include <designercore/model/exceptions.h>
#include <designercore/model/valueranges.h>

#include <algorithm>
#include <format>
#include <limits>
#include <string>
#include <utility>

namespace DesignerCore {

namespace {

struct IdRange
{
    long long lower;
    long long upperExclusive;
};

// One more than the largest id of the table (within the range), but at least
// one more than the floor.
int nextId(Sqlite::SingleThreadedDatabase &database,
           std::string_view table,
           long long floor,
           std::optional<IdRange> range = std::nullopt)
{
    std::string sql = std::format("SELECT MAX(id) FROM {}", table);
    if (range)
        sql += std::format(" WHERE id >= {} AND id < {}", range->lower, range->upperExclusive);
    Sqlite::ReadStatement<1> statement(sql, database);
    const long long largest = statement.value<long long>();
    // Ids are 32-bit: a larger one in the file would make the counter wrap
    // and later inserts collide with existing rows.
    if (largest >= std::numeric_limits<int>::max())
        throw IdOutOfRange(table, largest);
    return static_cast<int>(std::max(largest, floor) + 1);
}

IdCounters readIdCounters(Sqlite::SingleThreadedDatabase &database)
{
    IdCounters counters;
    counters.nextObjectId = nextId(database, "nodes", 0x2000000, IdRange{0x2000000, 0x4000000});
    counters.nextPageGroupId = nextId(database, "nodes", 0x100000, IdRange{0x100000, 0x200000});
    counters.nextPageId = nextId(database, "pages", 0x200000);
    counters.nextPropertyDeclarationId = nextId(database, "property_declarations", 0x100000);
    counters.nextAssetId = nextId(database, "asset", 1);
    counters.nextAssetContentId = nextId(database, "asset_content", 1);
    return counters;
}

double readNextOrderIndex(Sqlite::SingleThreadedDatabase &database)
{
    Sqlite::ReadStatement<1> statement("SELECT MAX(order_index) FROM nodes", database);
    double next = 1.0;
    statement.readCallback([&](Sqlite::ValueView maximum) {
        if (maximum.type() == Sqlite::ValueType::Float)
            next = maximum.toFloat() + 1.0;
    });
    return next;
}

long long readHistoryLastId(Sqlite::SingleThreadedDatabase &database)
{
    Sqlite::ReadStatement<1> statement("SELECT MAX(id) FROM history", database);
    return statement.value<long long>();
}

std::vector<Utils::ShortString> recordedTables()
{
    std::vector<Utils::ShortString> tables;
    for (std::string_view name : ProjectStorageSchema::recordedTableNames)
        tables.emplace_back(name);
    return tables;
}

} // namespace

void ProjectStorage::Data::raiseIdCountersAboveStoredIds()
{
    const IdCounters stored = readIdCounters(database);
    for (auto [counter, next] : {std::pair{&idCounters.nextObjectId, stored.nextObjectId},
                                 std::pair{&idCounters.nextPageGroupId, stored.nextPageGroupId},
                                 std::pair{&idCounters.nextPageId, stored.nextPageId},
                                 std::pair{&idCounters.nextPropertyDeclarationId, stored.nextPropertyDeclarationId},
                                 std::pair{&idCounters.nextAssetId, stored.nextAssetId},
                                 std::pair{&idCounters.nextAssetContentId, stored.nextAssetContentId}}) {
        *counter = std::max(*counter, next);
    }
}

ProjectStorage::Data::Data(ProjectStorage &storage,
                           Sqlite::SingleThreadedDatabase &database,
                           ProjectModelObservers *observers,
                           ProjectModelInstanceNotifier *instanceNotifier)
    : storage(storage)
    , database(database)
    , observers(observers)
    , instanceNotifier(instanceNotifier)
    , idCounters(readIdCounters(database))
    , nextOrderIndex(readNextOrderIndex(database))
    , sessions(database, "main", recordedTables())
    , historyLastId(readHistoryLastId(database))
{
    const long long storedCursor = selectAnnotationValueStatement.value<long long>(
        static_cast<int>(AnnotationScopeKind::Project), 0LL, historyCursorKey);
    // A file whose history rows are gone keeps its cursor: nothing is left to undo.
    historyCursor = std::clamp(storedCursor, 0LL, historyLastId);
}

ProjectStorage::Data::~Data() = default;

TypeId ProjectStorage::Data::objectType(ObjectId object) const
{
    return selectObjectTypeIdStatement.value<TypeId>(object);
}

NodeRecord ProjectStorage::Data::fetchNode(NodeId node) const
{
    return selectNodeStatement.value<NodeRecord>(node);
}

NodeIds ProjectStorage::Data::childNodes(NodeId node) const
{
    if (!cutOffNodes.empty() && cutOffNodes.contains(node.internalId()))
        return {};
    NodeIds children = storedChildNodes(node);
    if (strandedRoots.empty())
        return children;
    // A stranded node has one parent, the page it is shown on: listed also
    // under its parent in the file, a parent cycle would be walked for good.
    children.removeIf([&](NodeId child) { return isStranded(child); });
    if (node == strandedPage) {
        for (NodeId root : strandedRoots) {
            if (isStranded(root))
                children.push_back(root);
        }
    }
    return children;
}

NodeIds ProjectStorage::Data::storedChildNodes(NodeId node) const
{
    if (!Ids::isPageRange(node.internalId()))
        return selectChildNodeIdsStatement.values<NodeId, 32>(node, nullptr);
    // Stamped before the read: a commit of another program in between
    // makes the next stamp differ.
    Sqlite::TableWatch::Stamp stamp = nodesWatch.stamp();
    if (stamp != pageChildrenStamp) {
        // The log's end from before the stamp the lists are kept under: a
        // commit in between is looked at once more, which is safe.
        const Sqlite::TableWatch::LogMark log = nodesWatch.logMark();
        stamp = nodesWatch.stamp();
        bool kept = false;
        if (const auto changed = nodesWatch.changedRows(pageChildrenStamp, stamp)) {
            kept = mendPageChildren(*changed);
            // Mended up to the stamp: the designer's own commits before it
            // need not be looked at again after another program's commit.
            if (kept && log.valid)
                pageChildrenLog = log;
        } else if (stamp.own == pageChildrenStamp.own) {
            // Only other programs wrote: the log shows which index entries
            // they changed.
            if (const auto changed = nodesWatch.indexRowsChangedSince(pageChildrenLog))
                kept = mendPageChildren(*changed);
        }
        if (!kept) {
            pageChildren.clear();
            pageChildrenLog = log;
        }
        pageChildrenStamp = stamp;
    }
    if (const auto found = pageChildren.find(node.internalId()); found != pageChildren.end())
        return found->second;
    NodeIds children = selectPageChildrenStatement.values<NodeId, 32>(node);
    pageChildren.insert_or_assign(node.internalId(), children);
    return children;
}

// Each changed row leaves the list it was in and joins its page's list where
// it is stored now. False when that cannot be done and the lists are read
// again.
bool ProjectStorage::Data::mendPageChildren(std::span<const long long> changedRows) const
{
    // Past that, moving the array contents costs about what a read does.
    constexpr std::size_t mendedRows = 64;
    if (pageChildren.empty())
        return true;
    std::vector<long long> rows(changedRows.begin(), changedRows.end());
    std::ranges::sort(rows);
    rows.erase(std::ranges::unique(rows).begin(), rows.end());
    if (rows.size() > mendedRows)
        return false;
    struct Joining
    {
        double orderIndex;
        int id;
        int page;
    };
    std::vector<Joining> joining;
    bool known = true;
    try {
        for (long long row : rows) {
            const NodeId node{static_cast<int>(row)};
            for (auto &[page, children] : pageChildren) {
                if (const auto found = std::ranges::find(children, node); found != children.end()) {
                    children.erase(found);
                    break;
                }
            }
            selectParentIdAndOrderIndexStatement.readCallback(
                [&](long long parent, Sqlite::ValueView orderIndex) {
                    // A page's own layers: the page in the high half, no property.
                    const int page = static_cast<int>(parent >> 32);
                    if ((parent & 0xffffffffLL) != 0 || !pageChildren.contains(page))
                        return;
                    // Rows without a number sort first, by id; not mended.
                    if (orderIndex.type() != Sqlite::ValueType::Float)
                        known = false;
                    else
                        joining.push_back({orderIndex.toFloat(), node.internalId(), page});
                },
                node);
        }
        // From the last: the row that follows each one in the file is in its
        // list by then, changed or not.
        std::ranges::sort(joining, std::greater{}, [](const Joining &row) {
            return std::pair{row.orderIndex, row.id};
        });
        for (const Joining &row : joining) {
            if (!known)
                break;
            NodeIds &children = pageChildren.find(row.page)->second;
            const NodeId next = selectPageChildAfterStatement.value<NodeId>(row.page, row.orderIndex, row.id);
            const auto at = next.isValid() ? std::ranges::find(children, next) : children.end();
            known = !next.isValid() || at != children.end();
            children.insert(at, NodeId{row.id});
        }
    } catch (...) {
        pageChildren.clear();
        throw;
    }
    return known;
}

ProjectStorage::Data::DeepCutChange ProjectStorage::Data::reviewDeepCut()
{
    if (!keepsDeepCut)
        return {};
    std::unordered_set<int> hidden;
    std::unordered_set<int> cutOff;
    DeepCutChange change;
    selectNodesBelowLevelStatement.readCallback(
        [&](int id, int parent, int level) {
            hidden.insert(id);
            if (level == Ids::DeepestNestingLevel + 1)
                cutOff.insert(parent);
            if (!hiddenObjects.contains(id))
                change.hidden.push_back(NodeId{id});
        },
        Ids::DeepestNestingLevel);
    // The set also keeps layers removed since it was taken.
    for (int id : hiddenObjects) {
        if (!hidden.contains(id) && selectNodeStatement.optionalValue<NodeRecord>(NodeId{id}))
            change.shown.push_back(NodeId{id});
    }
    std::ranges::sort(change.shown);
    hiddenObjects = std::move(hidden);
    cutOffNodes = std::move(cutOff);
    return change;
}

ProjectStorage::Data::DeepCutChange ProjectStorage::Data::reviewDeepCutBelow(std::span<const NodeId> movedNodes)
{
    if (!keepsDeepCut)
        return {};
    DeepCutChange change;
    for (NodeId moved : movedNodes) {
        // Counted up to one level past the deepest: a node further down
        // starts its subtree past it, where nothing is cut off again.
        const int level = levelUnder(*this, selectParentNodeIdStatement.value<NodeId>(moved));
        selectSubtreeLevelsStatement.readCallback(
            [&](int id, int parent, int depth) {
                // Parents come before their children.
                cutOffNodes.erase(id);
                if (depth == Ids::DeepestNestingLevel + 1)
                    cutOffNodes.insert(parent);
                const bool below = depth > Ids::DeepestNestingLevel;
                if (below == hiddenObjects.contains(id))
                    return;
                if (below) {
                    hiddenObjects.insert(id);
                    change.hidden.push_back(NodeId{id});
                } else {
                    hiddenObjects.erase(id);
                    change.shown.push_back(NodeId{id});
                }
            },
            moved,
            level);
    }
    std::ranges::sort(change.shown);
    std::ranges::sort(change.hidden);
    return change;
}

bool ProjectStorage::Data::isStranded(NodeId node) const
{
    if (std::ranges::find(strandedRoots, node) == strandedRoots.end())
        return false;
    // Placed somewhere by an edit since, or removed.
    const NodeId parent = selectParentNodeIdStatement.value<NodeId>(node);
    if (!parent.isValid())
        return false;
    return !selectNodeStatement.optionalValue<NodeRecord>(parent) || selectIsOwnAncestorStatement.value<bool>(node);
}

NodeId ProjectStorage::Data::firstChildAfter(NodeId parent, double orderIndex, NodeId node) const
{
    return selectNextSiblingIdStatement.value<NodeId>(parent, orderIndex, node);
}

PropertyIds ProjectStorage::Data::propertyIdsOfNode(NodeId node) const
{
    return selectPropertyIdsOfNodeStatement.values<PropertyId, 32>(node);
}

PropertyValue ProjectStorage::Data::fetchPropertyValue(PropertyId property) const
{
    PropertyValue value;
    selectPropertyValueStatement.readCallback(
        [&](Sqlite::ValueView kind, Sqlite::ValueView stored) { value = propertyValueFromStorage(kind, stored); },
        property);
    // A file another program wrote can hold a number its property refuses:
    // it reads as the nearest one in range, as every write would keep it,
    // and the row stays as it is until a write replaces it.
    return keptValue(property.declarationId(), value);
}

std::optional<AnnotationValue> ProjectStorage::Data::fetchAnnotation(AnnotationScope scope, AnnotationKey key) const
{
    std::optional<AnnotationValue> value;
    selectAnnotationValueStatement.readCallback(
        [&](Sqlite::ValueView stored) { value = AnnotationValue(stored); },
        static_cast<int>(scope.kind),
        boundScopeId(scope),
        key);
    return value;
}

SelectionNodeIds ProjectStorage::Data::selection(SelectionKind kind, NodeId scope) const
{
    return selectSelectionNodeIdsStatement.values<NodeId, 64>(SelectionId{kind, scope});
}

} // namespace DesignerCore
