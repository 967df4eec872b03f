#include "scene/canvasmodelobserver.h"

#include "scene/infinitycanvasscene.h"
#include "items/guidelayer.h"
#include "items/layeritem.h"
#include "items/stacking.h"
#include "toolbase/canvastoolcontext.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

#include <QAction>
#include <QHash>
#include <QSet>
#include <QGraphicsView>
#include <QWidget>

namespace InfinityCanvas {

using namespace DesignerCore;

namespace {

// Stacking an item in front of another passes over all its siblings: past
// that many items under one parent, they are stacked in one pass.
constexpr qsizetype stackedOneByOne = 16;

NodeId objectIdOrNull(NodeId node)
{
    return Ids::isObjectRange(node.internalId()) ? node : NodeId{};
}

// The declaration of a property of a layer the scene shows; none when the
// layer or the declaration is unknown.
std::optional<PropertyDeclarationRecord> shownDeclaration(ProjectModel *model, LayerItem *item, PropertyId property)
{
    if (!item || !model->projectStorage())
        return std::nullopt;
    return model->projectStorage()->fetchPropertyDeclaration(property.declarationId());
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

void CanvasModelObserver::addSelectionAction(QAction *action)
{
    m_selectionActions.append(action);
}

void CanvasModelObserver::enableSelectionActions(bool enabled)
{
    for (const QPointer<QAction> &action : std::as_const(m_selectionActions)) {
        if (action)
            action->setEnabled(enabled);
    }
}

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

void CanvasModelObserver::rebuild(NodeId pageId)
{
    if (m_toolContext && *m_toolContext)
        (*m_toolContext)->resetTools();
    m_scene->clearLayerItems();
    m_scene->setActivePageId(pageId);
    setWidgetEnabled(pageId.isValid());
    if (CanvasTool *tool = activeTool())
        tool->activate();
    if (!pageId.isValid() || !m_model->projectStorage()) {
        enableSelectionActions(false);
        return;
    }
    ProjectStorageInterface &storage = *m_model->projectStorage();
    // Both files read once for the whole page: on their own, each of the
    // reads of thousands of layers takes and gives back the file's lock.
    storage.readTogether([&] { DesignerCore::readTogether(m_model->cacheStorage(), [&] { m_scene->createPageItems(pageId); }); });
    refreshPageMarks();
    const SelectionNodeIds selection = storage.selection(SelectionKind::Nodes, pageId);
    applySelection(std::span<const NodeId>(selection.data(), std::size_t(selection.size())));
    // The page's first press must not fill the snap index over all of it.
    if (m_toolContext && *m_toolContext) {
        if (CanvasTool *move = (*m_toolContext)->moveTool())
            move->pageBuilt();
    }
}

void CanvasModelObserver::applySelection(std::span<const NodeId> selection)
{
    QList<NodeId> selected;
    for (NodeId node : selection)
        selected.append(objectIdOrNull(node));
    m_scene->setSelectedNodeIds(selected);
    m_scene->refreshHover();
    if (CanvasTool *tool = activeTool())
        tool->setSelectedItems(m_scene->selectedLayerItems());
    enableSelectionActions(!selection.empty());
}

void CanvasModelObserver::refreshPageMarks()
{
    if (!m_scene->activePageId().isValid() || !m_model->projectStorage())
        return;
    ProjectStorageInterface &storage = *m_model->projectStorage();
    for (NodeId node : storage.selection(SelectionKind::LockedNodes, m_scene->activePageId())) {
        if (LayerItem *item = m_scene->itemForNodeId(node))
            item->setLocked(true);
    }
    for (NodeId node : storage.selection(SelectionKind::HiddenNodes, m_scene->activePageId())) {
        if (LayerItem *item = m_scene->itemForNodeId(node))
            item->setHiddenOnPage(true);
    }
    // Each refresh looks at every item under the pointer: a call that makes
    // thousands of items in one transaction refreshes once, at its end.
    if (m_model->isInTransaction())
        m_hoverPending = true;
    else
        m_scene->refreshHover();
}

void CanvasModelObserver::pageCreated(PageId)
{
    if (m_scene->nodeIdItemHash().isEmpty())
        rebuild(m_model->activePage());
}

void CanvasModelObserver::nodesCreated(std::span<const NodeId> nodes)
{
    if (!m_model->projectStorage())
        return;
    ProjectStorageInterface &storage = *m_model->projectStorage();
    std::vector<std::pair<NodeId, QList<LayerItem *>>> madeUnder;
    const auto noteMade = [&](NodeId parent, LayerItem *item) {
        if (!item)
            return;
        auto found = std::ranges::find(madeUnder, parent, &std::pair<NodeId, QList<LayerItem *>>::first);
        if (found == madeUnder.end())
            madeUnder.emplace_back(parent, QList<LayerItem *>{item});
        else
            found->second.append(item);
    };
    for (NodeId node : nodes) {
        if (!node.isValid())
            continue;
        const NodeId parent = storage.parentNode(node);
        const bool onThePage = parent.isValid() && parent == m_scene->activePageId();
        LayerItem *parentItem = onThePage ? nullptr : m_scene->itemForNodeId(parent);
        // A removal the file refused announces its layers again, which the
        // canvas still shows where they are.
        if (const LayerItem *shown = m_scene->itemForNodeId(node); shown && shown->parentLayerItem() == parentItem)
            continue;
        if (onThePage || parentItem)
            noteMade(parent, m_scene->createItem(node, parentItem));
    }
    for (const auto &[parent, made] : madeUnder)
        stackInModelOrder(storage, parent, made);
    refreshPageMarks();
    syncToolSelection();
}

// A new item goes on top of its siblings, where a node made at the end of
// its parent's children belongs. Nodes brought back (a rollback or an undo of
// a removal) or made below others go to their place in the model's order.
void CanvasModelObserver::stackInModelOrder(ProjectStorageInterface &storage,
                                            NodeId parent,
                                            const QList<LayerItem *> &made)
{
    // Made at the end of a frame, in the model's order: each made one is
    // followed by the next and the last by none. Read from the made ones,
    // not from the frame's whole list, which a call making thousands of
    // layers in one frame read once for each. A layer the file keeps after
    // them but shows elsewhere (a damaged file's) takes the longer way. A
    // page's list is kept in memory, and shows such layers at its end, so a
    // page always takes it.
    if (!Ids::isPageRange(parent.internalId())) {
        bool atTheEnd = true;
        for (qsizetype index = 0; atTheEnd && index < made.size(); ++index) {
            const NodeId next = storage.nextStoredSibling(made[index]->nodeId());
            atTheEnd = index + 1 < made.size() ? next == made[index + 1]->nodeId() : !next.isValid();
        }
        if (atTheEnd)
            return;
    }
    const NodeIds children = storage.childNodes(parent);
    // Made at the end, in the model's order: already where they belong.
    const auto atTheEnd = [&] {
        if (children.size() < made.size())
            return false;
        const qsizetype first = children.size() - made.size();
        for (qsizetype index = 0; index < made.size(); ++index) {
            if (children[first + index] != made[index]->nodeId())
                return false;
        }
        return true;
    };
    if (atTheEnd())
        return;
    QGraphicsItem *parentItem = made.front()->parentItem();
    const QList<QGraphicsItem *> siblings = itemsUnder(parentItem, children);
    if (made.size() > stackedOneByOne) {
        stackChildrenInOrder(parentItem, siblings);
        return;
    }
    const QSet<QGraphicsItem *> madeSet(made.begin(), made.end());
    QGraphicsItem *above = nullptr;
    for (auto item = siblings.rbegin(); item != siblings.rend(); ++item) {
        if (madeSet.contains(*item)) {
            if (above) {
                (*item)->stackBefore(above);
            } else {
                // The topmost: taken off and put back, it is the last child.
                (*item)->setParentItem(nullptr);
                (*item)->setParentItem(parentItem);
            }
        }
        above = *item;
    }
}

void CanvasModelObserver::syncToolSelection()
{
    if (CanvasTool *tool = activeTool()) {
        const ToolItems selected = m_scene->selectedLayerItems();
        if (selected != tool->selectedItems())
            tool->setSelectedItems(selected);
    }
}

void CanvasModelObserver::componentsChanged(std::span<const ComponentId> components)
{
    // The model reports a component made (or brought back by the history),
    // and objects made anywhere inside one, as a change of the component
    // rather than as created nodes: the items missing under it are made here.
    if (!m_model->projectStorage())
        return;
    ProjectStorageInterface &storage = *m_model->projectStorage();
    const NodeId page = m_scene->activePageId();
    bool created = false;
    DesignerCore::readTogether(m_model->cacheStorage(), [&] {
        for (ComponentId component : components) {
            const NodeId node{component.internalId()};
            if (LayerItem *item = m_scene->itemForNodeId(node))
                created |= createMissingItems(storage, node, item);
            else if (page.isValid() && storage.parentNode(node) == page)
                created |= createMissingItems(storage, page, nullptr);
        }
    });
    if (created)
        refreshPageMarks();
    syncToolSelection();
}

bool CanvasModelObserver::createMissingItems(ProjectStorageInterface &storage, NodeId parent, LayerItem *parentItem)
{
    bool created = false;
    LayerItem *above = nullptr;
    const auto children = storage.childNodes(parent);
    // From the top of the stack down, so each new item goes below the one
    // made or found before it, where the model's order puts it.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (!Ids::isObjectRange(child->internalId()))
            continue;
        LayerItem *item = m_scene->itemForNodeId(*child);
        if (item) {
            created |= createMissingItems(storage, *child, item);
        } else {
            item = m_scene->createItem(*child, parentItem);
            if (above)
                item->stackBefore(above);
            created = true;
        }
        above = item;
    }
    return created;
}

void CanvasModelObserver::nodesAboutToBeRemoved(const NodeRemoval &removal)
{
    // The tools drop the items before they go.
    QList<LayerItem *> items;
    for (const NodeIds *ids : {&removal.roots, &removal.others}) {
        for (NodeId node : *ids) {
            if (LayerItem *item = m_scene->itemForNodeId(node))
                items.append(item);
        }
    }
    if (CanvasTool *tool = activeTool(); tool && !items.isEmpty())
        tool->itemsChanged(items);
}

void CanvasModelObserver::nodesRemoved(const NodeRemoval &removal)
{
    for (NodeId node : removal.roots) {
        if (Ids::isPageRange(node.internalId()) || Ids::isPageGroupRange(node.internalId())) {
            rebuild(m_model->activePage());
            return;
        }
    }
    for (NodeId node : removal.roots)
        delete m_scene->itemForNodeId(node);
    // The file drops removed nodes from the selection without a selection
    // change of its own; the canvas follows, or actions on the selection
    // stay enabled with nothing selected.
    const QList<NodeId> &selected = m_scene->selectedNodeIds();
    if (selected.isEmpty())
        return;
    std::vector<NodeId> gone(removal.roots.begin(), removal.roots.end());
    gone.insert(gone.end(), removal.others.begin(), removal.others.end());
    std::ranges::sort(gone);
    const auto removed = [&](NodeId node) { return std::ranges::binary_search(gone, node); };
    if (std::ranges::any_of(selected, removed)) {
        std::vector<NodeId> kept;
        std::ranges::copy_if(selected, std::back_inserter(kept), [&](NodeId node) { return !removed(node); });
        applySelection(kept);
    }
}

void CanvasModelObserver::nodeKindChanged(NodeId node, NodeKind kind)
{
    if (LayerItem *item = m_scene->itemForNodeId(node))
        item->setKind(static_cast<int>(kind));
}

void CanvasModelObserver::nodesMoved(std::span<const NodeMove> moves)
{
    const auto staysOnThePage = [this](const NodeMove &move) {
        return m_scene->itemForNodeId(move.newParent)
               || (move.newParent.isValid() && move.newParent == m_scene->activePageId());
    };
    // Items that leave the page go with their child items; the tools drop
    // them first, as before a removal, so a drag holds no deleted item.
    QList<LayerItem *> leaving;
    for (const NodeMove &move : moves) {
        LayerItem *item = m_scene->itemForNodeId(move.node);
        if (!item || staysOnThePage(move))
            continue;
        leaving.append(item);
        for (QGraphicsItem *descendant : item->childItems()) {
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
    QList<NodeId> replaced;
    for (const NodeMove &move : moves) {
        LayerItem *item = m_scene->itemForNodeId(move.node);
        if (!item) {
            // Moved onto the page shown (an undone move to another page, say):
            // its layers are drawn at once, not at the next rebuild.
            if (LayerItem *parent = m_scene->itemForNodeId(move.newParent)) {
                m_scene->createItem(move.node, parent);
                created = true;
            } else if (staysOnThePage(move) && Ids::isObjectRange(move.node.internalId())) {
                m_scene->createItem(move.node, nullptr);
                created = true;
            }
            continue;
        }
        const QGraphicsItem *oldParent = item->parentItem();
        item->setParentId(move.newParent);
        if (LayerItem *parent = m_scene->itemForNodeId(move.newParent))
            item->setParentItem(parent);
        else if (move.newParent.isValid() && move.newParent == m_scene->activePageId())
            item->setParentItem(m_scene->lowerGuideLayer());
        else
            delete item;
        // A new parent may place it, or no longer: unreported, the model says.
        // Reported, it keeps its place in the parent, which may stand
        // elsewhere: the selection's outline of it follows it there.
        if (LayerItem *moved = m_scene->itemForNodeId(move.node); moved && !moved->reported()) {
            m_scene->applyModelGeometry(moved);
            replaced.append(move.node);
        } else if (moved && moved->parentItem() != oldParent) {
            replaced.append(move.node);
        }
    }
    // Looked up again: a later move may have taken one off the page.
    ToolItems placed;
    for (NodeId node : std::as_const(replaced)) {
        if (LayerItem *item = m_scene->itemForNodeId(node))
            placed.append(item);
    }
    if (CanvasTool *tool = activeTool(); tool && !placed.isEmpty())
        tool->geometryChanged(placed);
    if (created) {
        refreshPageMarks();
        syncToolSelection();
    }
    // A parent that many moves went to is stacked in one pass, in the
    // model's order.
    QHash<QGraphicsItem *, int> movesUnder;
    for (const NodeMove &move : moves) {
        if (LayerItem *item = m_scene->itemForNodeId(move.node); item && nodeOfParentItem(item->parentItem()).isValid())
            ++movesUnder[item->parentItem()];
    }
    for (const NodeMove &move : moves) {
        LayerItem *item = m_scene->itemForNodeId(move.node);
        if (!item)
            continue;
        QGraphicsItem *parent = item->parentItem();
        if (movesUnder.value(parent) > stackedOneByOne)
            continue;
        item->setParentItem(nullptr);
        item->setParentItem(parent);
        if (LayerItem *sibling = m_scene->itemForNodeId(move.nextSibling))
            item->stackBefore(sibling);
    }
    for (auto [parent, count] : movesUnder.asKeyValueRange()) {
        if (count <= stackedOneByOne)
            continue;
        stackChildrenInOrder(parent, itemsUnder(parent, m_model->projectStorage()->childNodes(nodeOfParentItem(parent))));
    }
}

// The items of the nodes that stand under `parent`, in the nodes' order.
QList<QGraphicsItem *> CanvasModelObserver::itemsUnder(QGraphicsItem *parent, const NodeIds &nodes) const
{
    QList<QGraphicsItem *> items;
    for (NodeId node : nodes) {
        if (LayerItem *item = m_scene->itemForNodeId(node); item && item->parentItem() == parent)
            items.append(item);
    }
    return items;
}

// The node whose children an item's child items show: the page for the layer
// that holds its top-level layers.
NodeId CanvasModelObserver::nodeOfParentItem(QGraphicsItem *parent) const
{
    if (!parent || !m_model->projectStorage())
        return {};
    if (parent == m_scene->lowerGuideLayer())
        return m_scene->activePageId();
    if (LayerItem *layer = layerItemCast(parent))
        return layer->nodeId();
    return {};
}

void CanvasModelObserver::displayNameChanged(NodeId node, std::string_view displayName)
{
    LayerItem *item = m_scene->itemForNodeId(node);
    if (!item)
        return;
    item->setName(QString::fromUtf8(displayName.data(), qsizetype(displayName.size())));
    // The name label over a selected frame or component is made from the
    // selection: the tool gets it again, or it would show the old name.
    if (CanvasTool *tool = activeTool(); tool && tool->selectedItems().contains(item))
        tool->setSelectedItems(tool->selectedItems());
}

void CanvasModelObserver::selectionChanged(SelectionKind kind,
                                           NodeId scope,
                                           std::span<const NodeId> selection,
                                           std::span<const NodeId> added,
                                           std::span<const NodeId> removed)
{
    if (kind == SelectionKind::ActivePage) {
        const bool onePage = selection.size() == 1 && Ids::isPageRange(selection.front().internalId());
        rebuild(onePage ? selection.front() : NodeId{});
        return;
    }
    if (!scope.isValid() || scope != m_scene->activePageId())
        return;
    if (kind == SelectionKind::Nodes) {
        applySelection(selection);
    } else if (kind == SelectionKind::LockedNodes) {
        for (NodeId node : added) {
            if (LayerItem *item = m_scene->itemForNodeId(node))
                item->setLocked(true);
        }
        m_scene->refreshHover();
        for (NodeId node : removed) {
            if (LayerItem *item = m_scene->itemForNodeId(node))
                item->setLocked(false);
        }
        m_scene->refreshHover();
        if (CanvasTool *tool = activeTool())
            tool->setSelectedItems(m_scene->selectedLayerItems());
    } else if (kind == SelectionKind::HiddenNodes) {
        for (NodeId node : added) {
            if (LayerItem *item = m_scene->itemForNodeId(node))
                item->setHiddenOnPage(true);
        }
        for (NodeId node : removed) {
            if (LayerItem *item = m_scene->itemForNodeId(node))
                item->setHiddenOnPage(false);
        }
        m_scene->refreshHover();
        if (CanvasTool *tool = activeTool())
            tool->setSelectedItems(m_scene->selectedLayerItems());
    }
}

void CanvasModelObserver::propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value)
{
    LayerItem *item = m_scene->itemForNodeId(property.nodeId());
    const auto declaration = shownDeclaration(m_model, item, property);
    if (!declaration)
        return;
    item->setModelProperty(declaration->name, value);
    const std::string_view name = declaration->name;
    if (!item->reported() && (name == "x" || name == "y" || name == "width" || name == "height")) {
        // The handles follow it as they follow a report.
        m_scene->applyModelGeometry(item);
        if (CanvasTool *tool = activeTool())
            tool->geometryChanged({item});
    }
}

void CanvasModelObserver::instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value)
{
    LayerItem *item = m_scene->itemForNodeId(property.nodeId());
    const auto declaration = shownDeclaration(m_model, item, property);
    if (!declaration)
        return;
    item->setInstanceProperty(declaration->name, value);
}

void CanvasModelObserver::addShownNodes(std::vector<NodeId> &nodes) const
{
    QList<QRectF> shown;
    const QList<QGraphicsView *> views = m_scene->views();
    for (QGraphicsView *view : views) {
        if (view->isVisible())
            shown.append(view->mapToScene(view->viewport()->rect()).boundingRect());
    }
    // A project opened from the welcome page is handed over before its
    // canvas shows again; the hidden view shows the page where it stands.
    if (shown.isEmpty()) {
        for (QGraphicsView *view : views)
            shown.append(view->mapToScene(view->viewport()->rect()).boundingRect());
    }
    if (shown.isEmpty())
        return;
    // One pass over the layers, as the scene's search would find them: the
    // search first builds the index of a newly built page, which the hand-over
    // of a large page would wait for, while its first paint builds it anyway.
    for (const LayerItem *layer : std::as_const(m_scene->nodeIdItemHash())) {
        if (!layer->isVisible())
            continue;
        QRectF bounds = layer->sceneBoundingRect();
        // A line's empty side still meets what it crosses.
        if (bounds.width() == 0)
            bounds.adjust(-0.00001, 0, 0.00001, 0);
        if (bounds.height() == 0)
            bounds.adjust(0, -0.00001, 0, 0.00001);
        if (std::ranges::any_of(shown, [&](const QRectF &rect) { return rect.intersects(bounds); }))
            nodes.push_back(layer->nodeId());
    }
}

void CanvasModelObserver::instanceImageChanged(NodeId node, const QImage &image)
{
    if (LayerItem *item = m_scene->itemForNodeId(node))
        item->setImage(image);
}

void CanvasModelObserver::instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information)
{
    LayerItem *item = m_scene->itemForNodeId(node);
    if (!item || !item->setGeometry(information))
        return;
    if (CanvasTool *tool = activeTool())
        tool->geometryChanged({item});
}

// The tool hears of a turn's answers at once: its refresh spans the whole
// selection, and the render processes answer a thousand layers a message,
// many messages a turn, so telling it per record or per message would cost
// records, or messages, times selection (50 messages after a drag of 50,000
// selected layers held the program 2.5 s). Layers reported as they were are
// left out: a report follows every change of a layer, and a refresh for
// none repaints the overlay all the same.
void CanvasModelObserver::instancesInformationChanged(std::span<const QmlPuppetCommunication::InstanceInformation> records)
{
    const bool told = !m_geometryChanged.empty();
    for (const QmlPuppetCommunication::InstanceInformation &record : records) {
        LayerItem *item = m_scene->itemForNodeId(NodeId{record.instanceId});
        if (item && item->setGeometry(record.information))
            m_geometryChanged.push_back(item->nodeId());
    }
    if (!told && !m_geometryChanged.empty())
        QMetaObject::invokeMethod(&m_geometryTelling, [this] { tellToolOfGeometry(); }, Qt::QueuedConnection);
}

void CanvasModelObserver::tellToolOfGeometry()
{
    const std::vector<NodeId> nodes = std::exchange(m_geometryChanged, {});
    // A layer removed since, or of a page left, is looked up to nothing.
    std::unordered_set<NodeId> seen;
    ToolItems changed;
    for (NodeId node : nodes) {
        LayerItem *item = m_scene->itemForNodeId(node);
        if (item && seen.insert(node).second)
            changed.append(item);
    }
    if (CanvasTool *tool = activeTool(); tool && !changed.isEmpty())
        tool->geometryChanged(changed);
}

void CanvasModelObserver::projectAttached()
{
    rebuild(m_model->activePage());
}

void CanvasModelObserver::projectDetached()
{
    closeContextMenu();
    if (m_toolContext && *m_toolContext)
        (*m_toolContext)->resetTools();
    m_scene->clearLayerItems();
    m_scene->setActivePageId(NodeId{});
    setWidgetEnabled(false);
}

} // namespace InfinityCanvas

namespace InfinityCanvas {

void CanvasModelObserver::transactionBegan()
{
    closeContextMenu();
}

void CanvasModelObserver::transactionEnded()
{
    if (std::exchange(m_hoverPending, false))
        m_scene->refreshHover();
}

// Selections are told as they are written: a transaction the file did not
// take (a full disk, a moved file) takes them back, and the canvas shows
// what the model holds again.
void CanvasModelObserver::transactionRolledBack()
{
    transactionEnded();
    if (!m_model->projectStorage())
        return;
    ProjectStorageInterface &storage = *m_model->projectStorage();
    if (NodeId(m_model->activePage()) != m_scene->activePageId()) {
        rebuild(m_model->activePage());
        return;
    }
    if (!m_scene->activePageId().isValid())
        return;
    for (LayerItem *item : std::as_const(m_scene->nodeIdItemHash())) {
        item->setLocked(false);
        item->setHiddenOnPage(false);
    }
    refreshPageMarks();
    const SelectionNodeIds selection = storage.selection(SelectionKind::Nodes, m_scene->activePageId());
    QList<NodeId> held;
    for (NodeId node : selection)
        held.append(objectIdOrNull(node));
    if (held != m_scene->selectedNodeIds())
        applySelection(std::span<const NodeId>(selection.data(), std::size_t(selection.size())));
}

} // namespace InfinityCanvas
