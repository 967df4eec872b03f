/*
 * Carries changes of the project model into the scene's layer items and on to the active canvas
 * tool. Callbacks for a single node look up its item by id and skip a node that has none, while
 * rebuild empties the scene and fills it anew for a page. The scene's active page id, its item
 * hash and its selected ids are the state they share. The tool is told before items are deleted,
 * so nodesAboutToBeRemoved has to come before nodesRemoved.
 */
#include "canvasmodelobserver.h"

#include "infinitycanvasscene.h"
#include "items/guidelayer.h"
#include "items/layeritem.h"
#include "tools/canvastoolcontext.h"

#include <designercore/model/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitetransaction.h>

#include <QAction>
#include <QWidget>

namespace InfinityCanvas {

using namespace DesignerCore;

namespace {

// A node outside the object range becomes 0 instead of being left out, so the scene's selected ids
// keep the length and order of the model's selection.
int objectIdOrZero(NodeId node)
{
    return Ids::isObjectRange(node.internalId()) ? node.internalId() : 0;
}

// Runs the reads of a page's items in one read transaction of the cache: on
// their own, each of a large page's thousands of reads takes and gives back
// the file's read lock. Nothing is opened while a transaction (which holds
// the lock flag) is open already.
template<typename Reads>
void inOneCacheRead(ProjectCacheStorage *cache, Reads &&reads)
{
    // Without a cache the reads still run, only outside a transaction; on either path the callable
    // is called once.
    Sqlite::SingleThreadedDatabase *database = cache ? &cache->database() : nullptr;
    if (!database || database->isLocked()) {
        reads();
        return;
    }
    Sqlite::DeferredTransaction transaction{*database};
    reads();
    transaction.commit();
}

} // namespace

CanvasModelObserver::CanvasModelObserver(ProjectModel *model, InfinityCanvasScene *scene)
    : m_model(model)
    , m_scene(scene)
{
    m_scene->setProjectModel(model);
}

void CanvasModelObserver::setWidget(QWidget *widget)
{
    m_widget = widget;
}

void CanvasModelObserver::setZoomToSelectionAction(QAction *action)
{
    m_zoomToSelectionAction = action;
}

// Null both when no holder was set and when the holder is still empty, so callers have one result
// to test.
CanvasTool *CanvasModelObserver::activeTool() const
{
    return m_toolContext && *m_toolContext ? (*m_toolContext)->activeTool() : nullptr;
}

void CanvasModelObserver::closeContextMenu()
{
    if (m_closeContextMenu)
        m_closeContextMenu();
}

void CanvasModelObserver::setWidgetEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

// The order matters: the tools are reset while their items still exist, then the items go, and the
// new page id is in place before activate runs. An id of 0 or less leaves an empty, disabled
// canvas. The tools are looked up through the holder again after the reset.
void CanvasModelObserver::rebuild(int pageId)
{
    if (m_toolContext && *m_toolContext)
        (*m_toolContext)->resetTools();
    m_scene->clearLayerItems();
    m_scene->m_activePageId = pageId;
    setWidgetEnabled(pageId > 0);
    if (CanvasTool *tool = activeTool())
        tool->activate();
    if (pageId <= 0 || !m_model->projectStorage()) {
        if (m_zoomToSelectionAction)
            m_zoomToSelectionAction->setEnabled(false);
        return;
    }
    ProjectStorageInterface &storage = *m_model->projectStorage();
    inOneCacheRead(m_model->cacheStorage(), [&] {
        // The null parent item stands for the page itself, as it does in nodesCreated and
        // nodesMoved.
        for (NodeId child : storage.childNodes(NodeId{pageId}))
            m_scene->createItem(child.internalId(), nullptr);
    });
    // The marks are set before the selection is applied, so the tool finds m_locked up to date on
    // the items it is given.
    refreshLockedMarks();
    const SelectionNodeIds selection = storage.selection(SelectionKind::Nodes, NodeId{pageId});
    applySelection(std::span<const NodeId>(selection.data(), std::size_t(selection.size())));
}

// The scene's ids are replaced before the hover refresh and before the tool gets its items, so
// that both work on the new selection. The action follows the model's selection, not the items
// found: a selected node without an item still enables it.
void CanvasModelObserver::applySelection(std::span<const NodeId> selection)
{
    m_scene->m_selectedNodeIds.clear();
    for (NodeId node : selection)
        m_scene->m_selectedNodeIds.append(objectIdOrZero(node));
    m_scene->refreshHover();
    if (CanvasTool *tool = activeTool())
        tool->setSelectedItems(m_scene->selectedLayerItems());
    if (m_zoomToSelectionAction)
        m_zoomToSelectionAction->setEnabled(!selection.empty());
}

// Sets marks but clears none, which is enough after items were created. A mark is taken away
// through the removed list in selectionChanged.
void CanvasModelObserver::refreshLockedMarks()
{
    if (m_scene->m_activePageId <= 0 || !m_model->projectStorage())
        return;
    for (NodeId node : m_model->projectStorage()->selection(SelectionKind::LockedNodes, NodeId{m_scene->m_activePageId})) {
        if (LayerItem *item = m_scene->itemForNodeId(node.internalId()))
            item->m_locked = true;
    }
    m_scene->refreshHover();
}

// The new page's id is not used, since rebuild takes the model's active page. Once an item is in
// the hash, a further page leaves the canvas as it is.
void CanvasModelObserver::pageCreated(PageId)
{
    if (m_scene->m_nodeIdItemHash.isEmpty())
        rebuild(m_model->activePage().internalId());
}

void CanvasModelObserver::nodesCreated(std::span<const NodeId> nodes)
{
    if (!m_model->projectStorage())
        return;
    ProjectStorageInterface &storage = *m_model->projectStorage();
    for (NodeId node : nodes) {
        if (node.internalId() <= 0)
            continue;
        // A node is drawn when its parent is the page shown or has an item by now, so within the
        // span a parent has to come before its children to be found here. A node with neither kind
        // of parent is skipped.
        const int parent = storage.parentNode(node).internalId();
        if (parent > 0 && parent == m_scene->m_activePageId)
            m_scene->createItem(node.internalId(), nullptr);
        else if (LayerItem *parentItem = m_scene->itemForNodeId(parent))
            m_scene->createItem(node.internalId(), parentItem);
    }
    refreshLockedMarks();
    syncToolSelection();
}

// Compares first, so a tool that already holds these items gets no selectionChanged call;
// applySelection, in contrast, hands the items over each time.
void CanvasModelObserver::syncToolSelection()
{
    if (CanvasTool *tool = activeTool()) {
        const ToolItems selected = m_scene->selectedLayerItems();
        if (selected != tool->selectedItems())
            tool->setSelectedItems(selected);
    }
}

void CanvasModelObserver::componentsChanged(std::span<const ComponentId>)
{
    // Component ids name no object node: nothing to create, but the tool's
    // selection is brought in step as after any creation.
    syncToolSelection();
}

void CanvasModelObserver::nodesAboutToBeRemoved(const NodeRemoval &removal)
{
    // The tools drop the items before they go.
    QList<LayerItem *> items;
    // The others are looked up as well as the roots, because deleting a root's item deletes its
    // child items with it, and the tool may hold one of those.
    for (const NodeIds *ids : {&removal.roots, &removal.others}) {
        for (NodeId node : *ids) {
            if (LayerItem *item = m_scene->itemForNodeId(node.internalId()))
                items.append(item);
        }
    }
    if (CanvasTool *tool = activeTool(); tool && !items.isEmpty())
        tool->itemsChanged(items);
}

void CanvasModelObserver::nodesRemoved(const NodeRemoval &removal)
{
    // A single page or page group among the roots leads to a rebuild, which clears all items, so
    // no item is deleted one by one in that case.
    for (NodeId node : removal.roots) {
        if (Ids::isPageRange(node.internalId()) || Ids::isPageGroupRange(node.internalId())) {
            rebuild(m_model->activePage().internalId());
            return;
        }
    }
    // Deleting the roots is enough, as a QGraphicsItem deletes its children. For a node without an
    // item this is a delete of null, which does nothing.
    for (NodeId node : removal.roots)
        delete m_scene->itemForNodeId(node.internalId());
}

void CanvasModelObserver::nodeKindChanged(NodeId node, NodeKind kind)
{
    if (LayerItem *item = m_scene->itemForNodeId(node.internalId()))
        item->setKind(static_cast<int>(kind));
}

// Goes over the same moves several times: first to tell the tool which items leave, then to
// reparent, create or delete, and last to restack. Restacking has to wait for the second pass,
// because stackBefore works only between siblings and the next sibling may itself be moved by a
// later entry.
void CanvasModelObserver::nodesMoved(std::span<const NodeMove> moves)
{
    // The page has no layer item, so it is compared by id. The test for > 0 keeps an invalid
    // parent from matching the 0 that means no page is shown.
    const auto staysOnThePage = [this](const NodeMove &move) {
        return m_scene->itemForNodeId(move.newParent.internalId())
               || (move.newParent.internalId() > 0 && move.newParent.internalId() == m_scene->m_activePageId);
    };
    // Items that leave the page go with their child items; the tools drop
    // them first, as before a removal, so a drag holds no deleted item.
    QList<LayerItem *> leaving;
    for (const NodeMove &move : moves) {
        LayerItem *item = m_scene->itemForNodeId(move.node.internalId());
        if (!item || staysOnThePage(move))
            continue;
        leaving.append(item);
        for (QGraphicsItem *descendant : item->childItems()) {
            // Walks the subtree with a list as its stack. Items that are not layers are not
            // reported, but their children are still visited, so a layer below one of them is
            // found.
            QList<QGraphicsItem *> pending{descendant};
            while (!pending.isEmpty()) {
                QGraphicsItem *next = pending.takeLast();
                if (LayerItem *layer = layerItemCast(next))
                    leaving.append(layer);
                pending.append(next->childItems());
            }
        }
    }
    if (CanvasTool *tool = activeTool(); tool && !leaving.isEmpty())
        tool->itemsChanged(leaving);

    bool created = false;
    for (const NodeMove &move : moves) {
        // Looked up afresh, since an earlier move in this loop may have created or deleted items.
        LayerItem *item = m_scene->itemForNodeId(move.node.internalId());
        if (!item) {
            // Moved onto the page shown (an undone move to another page, say):
            // its layers are drawn at once, not at the next rebuild.
            if (LayerItem *parent = m_scene->itemForNodeId(move.newParent.internalId())) {
                m_scene->createItem(move.node.internalId(), parent);
                created = true;
            } else if (staysOnThePage(move) && Ids::isObjectRange(move.node.internalId())) {
                m_scene->createItem(move.node.internalId(), nullptr);
                created = true;
            }
            continue;
        }
        item->m_parentId = move.newParent.internalId();
        // Direct children of the page hang from the lower guide layer instead of a layer item. A
        // new parent that is neither the page nor drawn on it means the item has left, and its
        // child items are deleted with it.
        if (LayerItem *parent = m_scene->itemForNodeId(move.newParent.internalId()))
            item->setParentItem(parent);
        else if (move.newParent.internalId() > 0 && move.newParent.internalId() == m_scene->m_activePageId)
            item->setParentItem(m_scene->lowerGuideLayer());
        else
            delete item;
    }
    if (created) {
        refreshLockedMarks();
        syncToolSelection();
    }
    for (const NodeMove &move : moves) {
        LayerItem *item = m_scene->itemForNodeId(move.node.internalId());
        if (!item)
            continue;
        // Leaving the parent and coming back makes the item the last sibling, and stackBefore then
        // puts it under its next sibling. With children 1, 2, 3 and a move of 1 before 3, the
        // order becomes 2, 3, 1 and then 2, 1, 3. Without an item for the next sibling it stays
        // last.
        QGraphicsItem *parent = item->parentItem();
        item->setParentItem(nullptr);
        item->setParentItem(parent);
        if (LayerItem *sibling = m_scene->itemForNodeId(move.nextSibling.internalId()))
            item->stackBefore(sibling);
    }
}

void CanvasModelObserver::displayNameChanged(NodeId node, std::string_view displayName)
{
    if (LayerItem *item = m_scene->itemForNodeId(node.internalId()))
        item->setName(QString::fromUtf8(displayName.data(), qsizetype(displayName.size())));
}

void CanvasModelObserver::selectionChanged(SelectionKind kind,
                                           NodeId scope,
                                           std::span<const NodeId> selection,
                                           std::span<const NodeId> added,
                                           std::span<const NodeId> removed)
{
    // A change of page is handled ahead of the scope test; the other kinds count only when their
    // scope is the page shown.
    if (kind == SelectionKind::ActivePage) {
        // No selected page, several, or one id outside the page range all give 0, which empties
        // and disables the canvas.
        const bool onePage = selection.size() == 1 && Ids::isPageRange(selection.front().internalId());
        rebuild(onePage ? selection.front().internalId() : 0);
        return;
    }
    if (scope.internalId() <= 0 || scope.internalId() != m_scene->m_activePageId)
        return;
    if (kind == SelectionKind::Nodes) {
        applySelection(selection);
    } else if (kind == SelectionKind::LockedNodes) {
        // Added marks are set before removed ones are cleared, so a node in both lists ends up
        // unlocked. The selected ids stay untouched, yet the tool is handed its items again once
        // the marks have changed.
        for (NodeId node : added) {
            if (LayerItem *item = m_scene->itemForNodeId(node.internalId()))
                item->m_locked = true;
        }
        m_scene->refreshHover();
        for (NodeId node : removed) {
            if (LayerItem *item = m_scene->itemForNodeId(node.internalId()))
                item->m_locked = false;
        }
        m_scene->refreshHover();
        if (CanvasTool *tool = activeTool())
            tool->setSelectedItems(m_scene->selectedLayerItems());
    }
}

void CanvasModelObserver::propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value)
{
    LayerItem *item = m_scene->itemForNodeId(property.nodeId().internalId());
    if (!item || !m_model->projectStorage())
        return;
    // The id holds a declaration id while the item goes by property name, so the name is fetched
    // from the storage; a value without a declaration is dropped.
    const auto declaration = m_model->projectStorage()->fetchPropertyDeclaration(property.declarationId());
    if (declaration)
        item->setModelProperty(declaration->name, value);
}

// Takes the same route as propertyChanged but ends in setInstanceProperty, so the item receives
// the model's values and the instance's values through separate methods.
void CanvasModelObserver::instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value)
{
    LayerItem *item = m_scene->itemForNodeId(property.nodeId().internalId());
    if (!item || !m_model->projectStorage())
        return;
    const auto declaration = m_model->projectStorage()->fetchPropertyDeclaration(property.declarationId());
    if (!declaration)
        return;
    item->setInstanceProperty(declaration->name, value);
}

void CanvasModelObserver::instanceImageChanged(NodeId node, const QImage &image)
{
    if (LayerItem *item = m_scene->itemForNodeId(node.internalId()))
        item->setImage(image);
}

void CanvasModelObserver::instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information)
{
    LayerItem *item = m_scene->itemForNodeId(node.internalId());
    if (!item)
        return;
    // The geometry is set before the tool is told, so the tool reads the new one. It is told of an
    // item whether or not the item is selected.
    item->setGeometry(information);
    if (CanvasTool *tool = activeTool())
        tool->geometryChanged({item});
}

void CanvasModelObserver::projectAttached()
{
    rebuild(m_model->activePage().internalId());
}

// The tools are reset before the items go, as in rebuild. With the page id at 0, later selection
// and lock changes return early until a rebuild sets a page again.
void CanvasModelObserver::projectDetached()
{
    closeContextMenu();
    if (m_toolContext && *m_toolContext)
        (*m_toolContext)->resetTools();
    m_scene->clearLayerItems();
    m_scene->m_activePageId = 0;
    setWidgetEnabled(false);
}

} // namespace InfinityCanvas

namespace InfinityCanvas {

void CanvasModelObserver::transactionBegan()
{
    closeContextMenu();
}

} // namespace InfinityCanvas
