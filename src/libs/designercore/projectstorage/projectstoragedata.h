#pragma once

#include "projectstorage.h"

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitereadwritestatement.h>
#include <sqlite/sqlitesessions.h>
#include <sqlite/sqlitetablewatch.h>
#include <sqlite/sqlitewritestatement.h>

#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace DesignerCore {

// The scope id as the annotation statements bind it: 0 for the project,
// whatever id the scope carries.
constexpr long long boundScopeId(AnnotationScope scope) noexcept
{
    return scope.kind == AnnotationScopeKind::Project ? 0LL : static_cast<long long>(scope.id);
}

// The next id of each kind that a creation uses.
struct IdCounters
{
    int nextObjectId = 0;
    int nextPageGroupId = 0;
    int nextPageId = 0;
    int nextPropertyDeclarationId = 0;
    int nextAssetId = 0;
    int nextAssetContentId = 0;

    friend bool operator==(const IdCounters &, const IdCounters &) = default;
};

// Everything the storage works with. Built inside the exclusive set-up
// transaction of the project database, which it needs: the counters and the
// history state are read, and every statement is prepared, while it is
// constructed.
class ProjectStorage::Data final : public ProjectNodeReader
{
    template<int ResultCount, int ParameterCount = 0>
    using ReadStatement = Sqlite::ReadStatement<ResultCount, ParameterCount>;
    template<int ParameterCount = 0>
    using WriteStatement = Sqlite::WriteStatement<ParameterCount>;
    template<int ResultCount, int ParameterCount = 0>
    using ReadWriteStatement = Sqlite::ReadWriteStatement<ResultCount, ParameterCount>;

public:
    Data(ProjectStorage &storage,
         Sqlite::SingleThreadedDatabase &database,
         ProjectModelObservers *observers,
         ProjectModelInstanceNotifier *instanceNotifier);
    Data(const Data &) = delete;
    Data &operator=(const Data &) = delete;
    ~Data();

    TypeId objectType(ObjectId object) const override;
    NodeRecord fetchNode(NodeId node) const override;
    NodeIds childNodes(NodeId node) const override;
    NodeId firstChildAfter(NodeId parent, double orderIndex, NodeId node) const override;
    PropertyIds propertyIdsOfNode(NodeId node) const override;
    PropertyValue fetchPropertyValue(PropertyId property) const override;
    std::optional<AnnotationValue> fetchAnnotation(AnnotationScope scope, AnnotationKey key) const override;
    SelectionNodeIds selection(SelectionKind kind, NodeId scope) const override;

    ProjectStorage &storage;
    Sqlite::SingleThreadedDatabase &database;
    // Who learns about replayed changes; not owned, may be null.
    ProjectModelObservers *observers;
    ProjectModelInstanceNotifier *instanceNotifier;

    IdCounters idCounters;
    // A replay can put back rows with ids above what the file held when it
    // was opened (an undone removal, a redone creation): later creations
    // must start above them.
    void raiseIdCountersAboveStoredIds();
    // The counters as a transaction found them, restored by a rollback.
    std::optional<IdCounters> idCounterSnapshot;

    // Pages and top-level nodes.
    WriteStatement<2> insertPageStatement{"INSERT INTO pages(id, name) VALUES(?1, NULLIF(?2, ''))", database};
    ReadStatement<1, 1> selectPageNameStatement{"SELECT name FROM pages WHERE id=?1", database};
    ReadWriteStatement<1, 2> updatePageNameStatement{"UPDATE pages SET name=NULLIF(?2, '') WHERE id=?1 RETURNING id",
                                                     database};
    ReadStatement<1, 1> selectPageIdByNameStatement{"SELECT id FROM pages WHERE name=?1", database};
    ReadStatement<2> selectPagesStatement{"SELECT id, name FROM pages", database};
    ReadStatement<1> selectUnnamedPageIdsStatement{"SELECT id FROM pages WHERE name IS NULL ORDER BY id", database};
    ReadStatement<1, 1> selectPageIdStatement{"SELECT id FROM pages WHERE id=?1", database};
    ReadStatement<1, 1> selectTopLevelNodeIdsByTraitsStatement{
        "SELECT id FROM nodes WHERE traits=?1 AND parent_node_id IS NULL ORDER BY order_index ASC", database};
    ReadStatement<1, 2> selectTopLevelNodeIdsOfTwoTraitsStatement{
        "SELECT id FROM nodes WHERE parent_node_id IS NULL AND traits IN (?1, ?2) ORDER BY order_index ASC", database};

    // Nodes: tree, order and placement.
    WriteStatement<5> insertNodeStatement{
        "INSERT INTO nodes(id, parent_id, order_index, traits, display_name) VALUES(?1, ?2, ?3, ?4, ?5)", database};
    ReadWriteStatement<1, 1> deleteNodeStatement{
        "DELETE FROM nodes WHERE id=?1 AND parent_property_id IS NULL RETURNING id", database};
    ReadStatement<2, 1> selectSubtreeNodeIdsStatement{
        "WITH RECURSIVE subtree(id, is_root) AS (    SELECT id, 1 FROM nodes WHERE id IN carray(?1)  UNION    "
        "SELECT nodes.id, 0 FROM nodes JOIN subtree ON nodes.parent_node_id = subtree.id) SELECT id, MIN(is_root) "
        "FROM subtree GROUP BY id ORDER BY id",
        database};
    // Most writes replace no object: this needs no queue nor sort.
    ReadStatement<1, 1> selectPropertiesOwnObjectsStatement{
        "SELECT EXISTS(SELECT 1 FROM nodes WHERE parent_property_id IN carray(?1))", database};
    ReadStatement<1, 1> selectPropertyObjectIdsStatement{
        "SELECT id FROM nodes WHERE parent_property_id = ?1 ORDER BY id", database};
    ReadStatement<1, 1> selectPropertyOwnedSubtreeNodeIdsStatement{
        "WITH RECURSIVE subtree(id) AS (    SELECT id FROM nodes WHERE parent_property_id IN carray(?1)  UNION    "
        "SELECT nodes.id FROM nodes JOIN subtree ON nodes.parent_node_id = subtree.id) SELECT id FROM subtree ORDER "
        "BY id",
        database};
    ReadStatement<5, 1> selectNodeStatement{
        "SELECT id, parent_id, traits, display_name, order_index FROM nodes WHERE id=?1", database};
    ReadStatement<1, 3> selectNextSiblingIdStatement{
        "SELECT id FROM nodes WHERE parent_node_id=?1 AND parent_property_id IS NULL AND (order_index, id)>(?2, ?3) "
        "ORDER BY order_index, id LIMIT 1",
        database};
    ReadStatement<1, 2> selectChildNodeIdsStatement{
        "SELECT id FROM nodes WHERE parent_node_id=?1 AND parent_property_id IS ?2 ORDER BY order_index ASC", database};
    // A tree is read a level at a time: the root, then the hierarchy
    // children of the nodes ?1 names, each parent's together and in child
    // order (CROSS keeps the parents outside, so the index gives that order
    // without a sort). ?1 holds runs of consecutive ids, the first in the
    // high half and the last in the low: a level of layers drawn one after
    // the other is one seek, not one per layer. At the last level (?2)
    // whether children were left out.
    ReadStatement<5, 2> selectNodeTreeRootStatement{
        "SELECT nodes.id, nodes.traits, nodes.display_name, objects.type_id, CASE WHEN ?2 THEN EXISTS (SELECT 1 FROM "
        "nodes AS children WHERE children.parent_node_id = nodes.id AND children.parent_property_id IS NULL) ELSE 0 "
        "END FROM nodes LEFT JOIN objects ON objects.id = nodes.id WHERE nodes.id = ?1",
        database};
    ReadStatement<7, 2> selectNodeTreeLevelStatement{
        "SELECT nodes.id, nodes.parent_node_id, nodes.order_index, nodes.traits, nodes.display_name, objects.type_id, "
        "CASE WHEN ?2 THEN EXISTS (SELECT 1 FROM nodes AS children WHERE children.parent_node_id = nodes.id AND "
        "children.parent_property_id IS NULL) ELSE 0 END FROM carray(?1) AS parents CROSS JOIN nodes ON "
        "nodes.parent_node_id BETWEEN (parents.value >> 32) AND (parents.value & 4294967295) AND "
        "nodes.parent_property_id IS NULL LEFT JOIN objects ON objects.id = nodes.id",
        database};
    // The properties of the nodes ?1 names, in runs as above: a property's
    // id holds its node's in the high half, so the nodes of a run have one
    // range of the table, read in id order. CROSS keeps the runs outside:
    // the other way round the plan scans the whole table once per run.
    ReadStatement<3, 1> selectNodeTreePropertiesStatement{
        "SELECT properties.id, properties.kind, properties.value FROM carray(?1) AS tree CROSS JOIN properties "
        "ON properties.id BETWEEN ((tree.value >> 32) << 32) AND ((tree.value & 4294967295) << 32) + 4294967295",
        database};
    ReadStatement<1, 1> selectParentIdStatement{"SELECT parent_id FROM nodes WHERE id=?1", database};
    ReadStatement<1, 1> selectParentNodeIdStatement{"SELECT parent_node_id FROM nodes WHERE id=?1", database};
    ReadStatement<1, 1> selectDirectParentNodeIdStatement{
        "SELECT parent_node_id FROM nodes WHERE id=?1 AND parent_property_id IS NULL", database};
    // Whether the node is among its own ancestors: a parent cycle, which only
    // a damaged file holds. UNION keeps the walk finite on such a file.
    ReadStatement<1, 1> selectIsOwnAncestorStatement{
        "WITH RECURSIVE ancestors(node_id) AS (  SELECT parent_node_id FROM nodes WHERE id = ?1 AND parent_node_id IS "
        "NOT NULL  UNION   SELECT nodes.parent_node_id FROM nodes     JOIN ancestors ON nodes.id = ancestors.node_id   "
        "  WHERE nodes.parent_node_id IS NOT NULL) SELECT EXISTS (SELECT 1 FROM ancestors WHERE node_id = ?1)",
        database};
    ReadStatement<1, 1> selectAncestorNodeIdsStatement{
        "WITH RECURSIVE ancestors(node_id) AS (  SELECT ?1   UNION   SELECT nodes.parent_node_id FROM nodes     "
        "JOIN ancestors ON nodes.id = ancestors.node_id     WHERE nodes.parent_node_id IS NOT NULL) SELECT node_id "
        "FROM ancestors ORDER BY node_id",
        database};
    // The nodes below level ?1, counted from the top, with their parents.
    ReadStatement<3, 1> selectNodesBelowLevelStatement{
        "WITH RECURSIVE reached(id, level) AS (SELECT id, 1 FROM nodes WHERE parent_id IS NULL UNION ALL "
        "SELECT nodes.id, reached.level + 1 FROM nodes JOIN reached ON nodes.parent_node_id = reached.id) "
        "SELECT nodes.id, nodes.parent_node_id, reached.level FROM reached JOIN nodes ON nodes.id = reached.id "
        "WHERE reached.level > ?1 ORDER BY 1",
        database};
    // The subtree of ?1, ?1 at level ?2, with each node's parent. A walk
    // down stops where it began, as the height's below does.
    ReadStatement<3, 2> selectSubtreeLevelsStatement{
        "WITH RECURSIVE below(id, parent, level) AS (SELECT id, parent_node_id, ?2 FROM nodes WHERE id = ?1 "
        "UNION ALL SELECT nodes.id, nodes.parent_node_id, below.level + 1 FROM below CROSS JOIN nodes ON "
        "nodes.parent_node_id = below.id WHERE nodes.id <> ?1) SELECT id, parent, level FROM below",
        database};
    // How far below the node its subtree reaches, counted no further than
    // ?2. A walk down stops where it began: the one way a parent cycle,
    // which only a damaged file holds, can lie below a node.
    ReadStatement<1, 2> selectSubtreeHeightStatement{
        "WITH RECURSIVE below(node_id, height) AS (  SELECT ?1, 0   UNION ALL   SELECT nodes.id, below.height + 1 "
        "FROM nodes     JOIN below ON nodes.parent_node_id = below.node_id     WHERE below.height < ?2 AND nodes.id "
        "<> ?1) SELECT max(height) FROM below",
        database};
    ReadStatement<1, 1> selectEnclosingComponentIdsStatement{
        "WITH RECURSIVE ancestorsAndSelf(node_id, parent_node_id, traits) AS (    SELECT id, parent_node_id, traits "
        "FROM nodes WHERE id = ?1   UNION     SELECT nodes.id, nodes.parent_node_id, nodes.traits FROM nodes     "
        "JOIN ancestorsAndSelf ON nodes.id = ancestorsAndSelf.parent_node_id) SELECT node_id FROM ancestorsAndSelf "
        "WHERE traits = 3",
        database};
    ReadStatement<1, 2> selectIsInstantiatedWithinStatement{
        "WITH RECURSIVE instantiatedNodes(id) AS (    SELECT ?1   UNION     SELECT nodes.id FROM nodes     JOIN "
        "instantiatedNodes ON nodes.parent_node_id = instantiatedNodes.id   UNION     SELECT "
        "objects.component_type_id FROM objects     JOIN instantiatedNodes ON objects.id = instantiatedNodes.id     "
        "WHERE objects.component_type_id IS NOT NULL) SELECT EXISTS (  SELECT 1   FROM instantiatedNodes   WHERE id = "
        "?2)",
        database};
    ReadStatement<1, 2> selectIsInBindingChainStatement{
        "WITH RECURSIVE bindingChain(property_id) AS (    SELECT ?2  UNION     SELECT properties.value FROM "
        "properties    JOIN bindingChain ON properties.id = bindingChain.property_id    WHERE properties.kind = 4) "
        "SELECT EXISTS (  SELECT 1 FROM bindingChain  WHERE bindingChain.property_id = ?1)",
        database};
    ReadStatement<2, 1> selectParentIdAndOrderIndexStatement{"SELECT parent_id, order_index FROM nodes WHERE id=?1",
                                                             database};
    // Through the generated parent columns, which the index covers: a
    // search, not a walk of every node.
    ReadStatement<1, 2> selectPreviousOrderIndexStatement{
        "SELECT MAX(order_index) FROM nodes WHERE parent_node_id IS (?1 >> 32) AND parent_property_id IS (CASE WHEN "
        "(?1 & 0xFFFFFFFF) <> 0 THEN ?1 END) AND order_index < ?2",
        database};
    ReadStatement<1, 2> selectNextOrderIndexStatement{
        "SELECT MIN(order_index) FROM nodes WHERE parent_node_id IS (?1 >> 32) AND parent_property_id IS (CASE WHEN "
        "(?1 & 0xFFFFFFFF) <> 0 THEN ?1 END) AND order_index > ?2",
        database};
    ReadStatement<1, 2> countChildrenAtOrderIndexStatement{
        "SELECT COUNT(*) FROM nodes WHERE parent_node_id IS (?1 >> 32) AND parent_property_id IS (CASE WHEN "
        "(?1 & 0xFFFFFFFF) <> 0 THEN ?1 END) AND order_index = ?2",
        database};
    WriteStatement<3> updateNodePlacementStatement{"UPDATE nodes SET parent_id=?2, order_index=?3 WHERE id=?1",
                                                   database};
    WriteStatement<2> updateNodeTraitsStatement{"UPDATE nodes SET traits=?2 WHERE id=?1", database};
    ReadStatement<1, 1> selectNodeTraitsStatement{"SELECT traits FROM nodes WHERE id=?1", database};
    ReadStatement<2, 1> selectNodeTraitsAndParentIdStatement{"SELECT traits, parent_id FROM nodes WHERE id=?1",
                                                             database};
    ReadWriteStatement<1, 2> updateNodeDisplayNameStatement{
        "UPDATE nodes SET display_name=?2 WHERE id=?1 RETURNING id", database};
    ReadStatement<1, 1> selectNodeDisplayNameStatement{"SELECT display_name FROM nodes WHERE id=?1", database};
    // The order index of the ?3-th child of the packed parent ?1 below the
    // order index ?2.
    ReadStatement<1, 3> selectNthPreviousOrderIndexStatement{
        "SELECT order_index FROM nodes WHERE parent_node_id IS (?1 >> 32) AND parent_property_id IS (CASE WHEN "
        "(?1 & 0xFFFFFFFF) <> 0 THEN ?1 END) AND order_index < ?2 ORDER BY order_index DESC LIMIT 1 OFFSET ?3 - 1",
        database};
    // The children of ?1 strictly between ?2 and ?3 spread ?4 apart below
    // ?3, in their present order with ?5 places left free next to ?3; ties
    // keep the order of their ids.
    ReadWriteStatement<1, 5> spreadChildrenBelowStatement{
        "UPDATE nodes SET order_index=?3 - (ranked.position + ?5) * ?4 FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY "
        "order_index DESC, id DESC) AS position FROM nodes WHERE parent_node_id IS (?1 >> 32) AND parent_property_id "
        "IS (CASE WHEN (?1 & 0xFFFFFFFF) <> 0 THEN ?1 END) AND order_index > ?2 AND order_index < ?3) AS ranked "
        "WHERE nodes.id=ranked.id RETURNING nodes.id",
        database};

    // Objects, components and property declarations.
    ReadStatement<1, 1> selectObjectTypeIdStatement{"SELECT type_id FROM objects WHERE id=?1", database};
    WriteStatement<2> insertObjectStatement{"INSERT INTO objects(id, type_id) VALUES(?1, ?2)", database};
    WriteStatement<2> insertComponentStatement{"INSERT INTO components(id, name) VALUES(?1, NULLIF(?2, ''))",
                                               database};
    ReadStatement<1, 1> selectComponentIdStatement{"SELECT id FROM components WHERE id=?1", database};
    ReadStatement<1> selectUnnamedComponentIdsStatement{"SELECT id FROM components WHERE name IS NULL ORDER BY id",
                                                        database};
    ReadStatement<1> selectComponentIdsStatement{"SELECT id FROM components ORDER BY id", database};
    ReadStatement<2> selectUsedComponentTypesStatement{
        "SELECT DISTINCT nodes.parent_node_id, objects.component_type_id FROM objects JOIN nodes ON nodes.id = "
        "objects.component_type_id WHERE objects.component_type_id IS NOT NULL ORDER BY nodes.parent_node_id",
        database};
    ReadStatement<1, 1> selectComponentNameStatement{"SELECT name FROM components WHERE id=?1", database};
    WriteStatement<2> updateComponentNameStatement{"UPDATE components SET name=NULLIF(?2, '') WHERE id=?1", database};
    WriteStatement<5> insertPropertyDeclarationStatement{
        "INSERT INTO property_declarations(id, component_id, name, property_type_id, traits) VALUES(?1, ?2, ?3, ?4, "
        "?5)",
        database};
    ReadStatement<1, 1> selectPropertyDeclarationNameStatement{"SELECT name FROM property_declarations WHERE id=?1",
                                                               database};
    ReadStatement<4, 1> selectPropertyDeclarationStatement{
        "SELECT component_id, name, traits, property_type_id FROM property_declarations WHERE id=?1", database};
    ReadStatement<1, 2> selectPropertyDeclarationIdByNameStatement{
        "SELECT id FROM property_declarations WHERE component_id=?1 AND name=?2", database};
    ReadStatement<1, 1> selectPropertyDeclarationIdsOfComponentStatement{
        "SELECT id FROM property_declarations WHERE component_id=?1", database};
    ReadStatement<1, 1> selectComponentIdOfPropertyDeclarationStatement{
        "SELECT component_id FROM property_declarations WHERE id=?1", database};
    ReadStatement<1, 2> selectComponentIdByParentAndNameStatement{
        "SELECT components.id FROM components JOIN nodes ON components.id=nodes.id WHERE nodes.parent_node_id=?1 AND "
        "components.name=?2",
        database};
    ReadStatement<1, 1> selectComponentIdByNameStatement{"SELECT id FROM components WHERE name=?1", database};
    ReadStatement<1, 1> selectComponentIdsOfParentStatement{
        "SELECT components.id FROM components JOIN nodes ON components.id=nodes.id WHERE nodes.parent_node_id=?1   AND "
        "nodes.parent_property_id IS NULL ORDER BY nodes.order_index",
        database};

    // Scene streams.
    ReadStatement<4> selectSceneObjectsStatement{
        "SELECT objects.id, objects.type_id, nodes.parent_id, nodes.order_index FROM objects JOIN nodes ON nodes.id = "
        "objects.id ORDER BY nodes.parent_id, nodes.order_index",
        database};
    ReadStatement<3> selectScenePropertiesStatement{"SELECT id, kind, value FROM properties ORDER BY id", database};
    ReadStatement<2> selectSceneAssetsStatement{"SELECT id, content_id FROM asset", database};

    // Properties and bindings.
    ReadWriteStatement<1, 5> insertPropertyStatement{
        "INSERT INTO properties(id, node_id, property_declaration_id, kind, value) VALUES(?1, ?2, ?3, ?4, ?5) ON "
        "CONFLICT(id) DO NOTHING RETURNING id",
        database};
    // Of a row a write meets: whether it holds an object, and whether it
    // holds the written value already. With the plain update after it, a
    // write needs no table of returned rows.
    ReadStatement<2, 3> selectPropertyWriteStateStatement{
        "SELECT kind IS 12, kind IS ?2 AND value IS ?3 FROM properties WHERE id=?1", database};
    WriteStatement<3> updatePropertyStatement{"UPDATE properties SET kind=?2, value=?3 WHERE id=?1", database};
    ReadStatement<2, 1> selectPropertyValueStatement{"SELECT kind, value FROM properties WHERE id=?1", database};
    ReadWriteStatement<1, 1> deletePropertyStatement{"DELETE FROM properties WHERE id=?1 RETURNING id", database};
    ReadStatement<1, 1> selectPropertyIdsOfNodeStatement{"SELECT id FROM properties WHERE node_id=?1", database};

    // Assets.
    ReadStatement<1, 1> selectPropertyIdsByAssetStatement{"SELECT id FROM properties WHERE asset_id=?1", database};
    // Through the index of binding targets: a search, not a walk of every
    // property.
    ReadStatement<1, 2> selectBindingsToStatement{
        "SELECT id FROM properties WHERE binding_target_object_id=?1 AND value=?2", database};
    WriteStatement<3> insertAssetContentStatement{"INSERT INTO asset_content(id, content, hash) VALUES(?1, ?2, ?3)",
                                                  database};
    WriteStatement<5> insertAssetStatement{
        "INSERT INTO asset(id, mime_type, mime_subtype, content_id, display_name) VALUES(?1, ?2, ?3, ?4, ?5)",
        database};
    ReadStatement<1, 1> selectAssetContentIdByHashStatement{"SELECT id FROM asset_content WHERE hash=?1", database};
    ReadWriteStatement<1, 2> updateAssetContentIdStatement{"UPDATE asset SET content_id=?2 WHERE id=?1 RETURNING id",
                                                           database};
    ReadWriteStatement<1, 2> updateAssetDisplayNameStatement{
        "UPDATE asset SET display_name=?2 WHERE id=?1 AND display_name IS NOT ?2 RETURNING id", database};
    ReadStatement<1, 1> selectAssetIdStatement{"SELECT id FROM asset WHERE id=?1", database};
    ReadStatement<1, 1> selectAssetContentStatement{"SELECT content FROM asset_content WHERE id=?1", database};
    ReadStatement<1, 1> selectAssetContentHashStatement{"SELECT hash FROM asset_content WHERE id=?1", database};
    ReadStatement<5, 1> selectAssetStatement{
        "SELECT id, content_id, mime_type, mime_subtype, display_name FROM asset WHERE id=?1", database};
    ReadStatement<1, 1> selectAssetIdsByMimeTypeStatement{"SELECT id FROM asset WHERE mime_type=?1 ORDER BY id",
                                                          database};
    ReadStatement<5, 1> selectAssetsByMimeTypeStatement{
        "SELECT id, content_id, mime_type, mime_subtype, display_name FROM asset WHERE mime_type=?1 ORDER BY id",
        database};
    ReadStatement<5, 3> selectAssetsByDisplayNamesStatement{
        "SELECT id, content_id, mime_type, mime_subtype, display_name FROM asset WHERE mime_type=?1 AND "
        "mime_subtype=?2 AND display_name IN carray(?3)",
        database};
    ReadWriteStatement<1, 1> deleteAssetStatement{"DELETE FROM asset WHERE id=?1 RETURNING id", database};
    WriteStatement<> deleteUnusedAssetContentStatement{
        "DELETE FROM asset_content WHERE id NOT IN (SELECT content_id FROM asset)", database};

    // Annotations and selections.
    ReadWriteStatement<1, 4> upsertAnnotationStatement{
        "INSERT INTO annotations(scope_kind, scope_id, key_id, value) VALUES(?1, ?2, ?3, ?4) ON CONFLICT(scope_kind, "
        "scope_id, key_id) DO UPDATE SET value=excluded.value WHERE annotations.value IS NOT excluded.value RETURNING "
        "key_id",
        database};
    ReadStatement<1, 3> selectAnnotationValueStatement{
        "SELECT value FROM annotations WHERE scope_kind=?1 AND scope_id=?2 AND key_id=?3", database};
    ReadWriteStatement<1, 3> deleteAnnotationStatement{
        "DELETE FROM annotations WHERE scope_kind=?1 AND scope_id=?2 AND key_id=?3 RETURNING key_id", database};
    ReadStatement<1, 3> selectAnnotationKeysOfGroupStatement{
        "SELECT key_id FROM annotations WHERE scope_kind=?1 AND scope_id=?2 AND key_id >> 32=?3", database};
    WriteStatement<2> insertSelectionStatement{"INSERT INTO selections(selection_id, node_id) VALUES(?1, ?2)",
                                               database};
    WriteStatement<2> deleteSelectionStatement{"DELETE FROM selections WHERE selection_id=?1 AND node_id=?2",
                                               database};
    ReadStatement<1, 1> selectSelectionNodeIdsStatement{
        "SELECT node_id FROM selections WHERE selection_id=?1 ORDER BY node_id", database};
    ReadWriteStatement<1, 2> insertSelectionIfMissingStatement{
        "INSERT INTO selections(selection_id, node_id) VALUES(?1, ?2) ON CONFLICT DO NOTHING RETURNING node_id",
        database};
    ReadWriteStatement<1, 2> deleteSelectionReturningStatement{
        "DELETE FROM selections WHERE selection_id=?1 AND node_id=?2 RETURNING node_id", database};

    // History.
    WriteStatement<4> insertHistoryEntryStatement{
        "INSERT INTO history(id, changeset, description, created_at) VALUES(?1, ?2, ?3, ?4)", database};
    WriteStatement<1> deleteHistoryAfterStatement{"DELETE FROM history WHERE id > ?1", database};
    WriteStatement<> deleteHistoryStatement{"DELETE FROM history", database};
    ReadStatement<1, 1> selectHistoryChangesetStatement{"SELECT changeset FROM history WHERE id=?1", database};
    WriteStatement<3> updateHistoryEntryStatement{"UPDATE history SET changeset=?2, description=?3 WHERE id=?1",
                                                  database};
    // The cursor annotation once it exists: a plain update, cheaper per commit
    // than the general upsert with its RETURNING.
    WriteStatement<2> updateHistoryCursorStatement{
        "UPDATE annotations SET value=?2 WHERE scope_kind=0 AND scope_id=0 AND key_id=?1", database};

    // The order index the next appended node receives.
    double nextOrderIndex;
    // Reused for list values read from the database.
    std::vector<double> listBuffer;
    // Properties whose stored value does not fit their type, warned about
    // once: the render processes get them unset.
    std::set<long long> wrongTypedProperties;
    // Layers that a damaged node tree hides (a missing parent, a parent
    // cycle), shown at the top of a page until an edit gives them a place.
    // The file is not changed for them.
    std::vector<NodeId> strandedRoots;
    NodeId strandedPage;
    bool isStranded(NodeId node) const;
    // A tree that a file nests deeper than the deepest level: the nodes at
    // that level are shown without their children, and the objects below
    // are left out of the scene. The file is not changed for them.
    std::unordered_set<int> cutOffNodes;
    std::unordered_set<int> hiddenObjects;
    // Set by an open that cut the tree. A layer moved up brings what lay
    // below the deepest level within it, and an undo takes it down again,
    // so the cut is taken again from the file after each move and replay.
    bool keepsDeepCut = false;
    struct DeepCutChange
    {
        // By ascending id: below the deepest level before and not now, and
        // the other way round.
        std::vector<NodeId> shown;
        std::vector<NodeId> hidden;
        bool isEmpty() const noexcept { return shown.empty() && hidden.empty(); }
    };
    DeepCutChange reviewDeepCut();
    // After a move, which changes the levels of the moved subtrees alone.
    DeepCutChange reviewDeepCutBelow(std::span<const NodeId> movedNodes);
    bool isBelowDeepest(NodeId node) const
    {
        return !hiddenObjects.empty() && hiddenObjects.contains(node.internalId());
    }
    // Whether child lists and trees need reading node by node.
    bool treeIsShownAltered() const noexcept { return !strandedRoots.empty() || !cutOffNodes.empty(); }
    // A page's top-level layers as stored: tens of thousands of index rows
    // on a big page, which an agent's get_pages reads again after each of
    // its changes. Kept in memory and mended from the rows the watch saw
    // change on this connection or that the log shows another program's
    // commits changed in an index; read again otherwise (a rollback, many
    // changes, a commit the log tells too little of).
    NodeIds storedChildNodes(NodeId node) const;
    bool mendPageChildren(std::span<const long long> changedRows) const;
    // The order is (order index, id), as the index holds the rows.
    ReadStatement<1, 1> selectPageChildrenStatement{
        "SELECT id FROM nodes WHERE parent_node_id=?1 AND parent_property_id IS NULL ORDER BY order_index, id",
        database};
    ReadStatement<1, 3> selectPageChildAfterStatement{
        "SELECT id FROM nodes WHERE parent_node_id=?1 AND parent_property_id IS NULL AND (order_index, id) > (?2, "
        "?3) ORDER BY order_index, id LIMIT 1",
        database};
    Sqlite::TableWatch nodesWatch{database, "nodes"};
    mutable Sqlite::TableWatch::Stamp pageChildrenStamp;
    // The log's end from before the lists were last read or mended: what
    // another program committed after it is looked for in the log.
    mutable Sqlite::TableWatch::LogMark pageChildrenLog;
    mutable std::unordered_map<int, NodeIds> pageChildren;
    Sqlite::Sessions sessions;
    // The history entry the database state corresponds to; 0: nothing to undo.
    long long historyCursor = 0;
    // Set by undo and redo, cleared by a plain commit.
    bool historyCursorDirty = false;
    long long historyLastId;
    UndoStateChanged undoStateChanged = [](bool, bool) {};
    // The changes of a commit that failed after taking them from the session,
    // kept for the rollback that ends its transaction.
    Sqlite::SessionChangeSet uncommittedChangeSet;
    // The change-set this process last wrote into the entry at the cursor, so
    // that a merged commit need not read it back; empty when not known.
    std::optional<Sqlite::SessionChangeSet> cursorChangeSet;
};

} // namespace DesignerCore
