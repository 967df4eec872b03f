/*
 * Turns drags and arrow keys into property writes on the project model and, when a drag ends, can
 * hand the moved nodes to another container. A drag first freezes the items' rectangles, positions
 * and margins with the mappings between scene and container, then computes its steps from that
 * frozen start and the press point, so the steps do not build on one another. Arrow keys keep no
 * start state and add to what the model already holds. Both ways share the list of moved items,
 * the container and the context's pending transaction, which has to be open before the first write
 * and is committed at release.
 */
#include "tools/movetool.h"

#include "geometry/decomposetransform.h"
#include "geometry/toolgeometry.h"
#include "scene/infinitycanvasgraphicsview.h"
#include "scene/infinitycanvasscene.h"
#include "widget/infinitycanvaswidget.h"
#include "items/guidelayer.h"
#include "toolbase/canvastoolcontext.h"
#include "toolbase/snapanchoring.h"

#include <designercore/projectmodel/projectmodel.h>
#include <systemstorage/builtinids.h>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>

#include <algorithm>
#include <format>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

using DesignerCore::NodeId;
using DesignerCore::PropertyDeclarationId;
using DesignerCore::PropertyId;

// Left and top margins and the centre offsets grow with the move, while right and bottom margins
// shrink because they are measured from the opposite edge. With dx = 5, a left margin of 10
// becomes 15 and a right margin of 10 becomes 5.
AnchorMargins adjustedMargins(const AnchorMargins &margins, double dx, double dy)
{
    AnchorMargins adjusted = margins;
    for (AnchorMargin &margin : adjusted) {
        switch (margin.property) {
        case Item::anchors_leftMargin:
        case Item::anchors_horizontalCenterOffset:
            margin.value += dx;
            break;
        case Item::anchors_rightMargin:
            margin.value -= dx;
            break;
        case Item::anchors_topMargin:
        case Item::anchors_verticalCenterOffset:
            margin.value += dy;
            break;
        case Item::anchors_bottomMargin:
            margin.value -= dy;
            break;
        // A margin of another property keeps its value but stays in the list, so writeMargins
        // still writes it.
        default:
            break;
        }
    }
    return adjusted;
}

// The test is a difference of two rectangles in scene coordinates: inside the outer one, but not
// inside the inner one. For an item at (100, 100) sized 50 by 50 at zoom 2, the outer one spans x
// 98 to 152 and y 90 to 152, the inner one 102 to 148 both ways.
bool isOnSelectionBorder(const InfinityCanvasScene *scene, QPointF p)
{
    if (!scene || scene->selectedNodeIds().size() != 1)
        return false;
    const LayerItem *item = scene->itemForNodeId(scene->selectedNodeIds().first());
    if (!item || !item->isMovable())
        return false;
    const QRectF r = item->mapRectToScene(item->boundingRect());
    const QRectF inner(r.x() + 2, r.y() + 2, r.width() - 4, r.height() - 4);
    const double zoom = scene->views().isEmpty() ? 1 : viewTransform(item).m11();
    // Dividing by the zoom keeps the strip about 20 view pixels high, whereas the 2-unit band is
    // in scene units. The cast cuts towards zero, so zoom 3 gives -6. A zoom of 0 must not reach
    // the division.
    const int n = zoom != 0 ? int(-20 / zoom) : -20;
    const QRectF outer(r.x() - 2, r.y() + n, r.width() + 4, r.height() + 2 - n);
    return outer.contains(p) && !inner.contains(p);
}

// The scene must not be null here, since the guide layer is fetched from it for the decorations.
// The snapper gets its index later, from setContainer.
MoveTool::MoveTool(InfinityCanvasScene *scene,
                   InfinityCanvasWidget *widget,
                   DesignerCore::ProjectModel *projectModel,
                   const ToolContextHolder *toolContext)
    : ForwardsImageDrags(scene, widget, projectModel, toolContext)
    , m_snapper{nullptr, 5.0}
    , m_guideLayer(scene->upperGuideLayer())
    , m_overlay(scene->upperGuideLayer())
    , m_resizeHandles(scene->upperGuideLayer())
    , m_rotationHandles(scene->upperGuideLayer())
    , m_anchorIndicators(scene->upperGuideLayer())
    , m_bindingIndicators(scene->upperGuideLayer())
{}

MoveTool::~MoveTool() = default;

// The parent of the first item stands for the whole group. An item without a parent layer item is
// on the top level, and the snapper then uses the tool's own index. An empty list leaves the
// former container and index in place.
void MoveTool::setContainer(const ToolItems &moved)
{
    if (moved.isEmpty())
        return;
    const LayerItem *first = layerItemCast(moved.first());
    m_container = first ? first->parentLayerItem() : nullptr;
    m_snapper.index = m_container ? &m_container->snapIndex() : &m_topLevelSnapIndex;
}

namespace {

// Used for the incremental update as well as the full rebuild, so both put the same scene
// rectangle into the index for a node.
SnapIndex::Entry topLevelEntry(const LayerItem *item)
{
    return {item->nodeId(), item->itemToSceneTransform().mapRect(item->boundingRect())};
}

} // namespace

// Only what the scene's log names changed since the last press is put back,
// each node as it stands now: on the top level with its rectangle, or gone
// from there. The whole page is walked only when the log was cut.
void MoveTool::refreshTopLevelSnapIndex(const std::vector<NodeId> &excluded)
{
    if (m_scene->followLayerChanges(m_topLevelSnapIndex, m_topLevelMark, nullptr, excluded, &topLevelEntry))
        return;
    std::vector<SnapIndex::Entry> others;
    for (const LayerItem *item : m_scene->topLevelLayerItems()) {
        // Items without a valid node id cannot be named in the exclusion list or the index, so
        // they are passed over.
        if (item->nodeId().isValid())
            others.push_back(topLevelEntry(item));
    }
    m_topLevelSnapIndex.rebuild({}, others, excluded);
    // The mark is taken together with the rebuild, so that the next refresh has to follow only
    // what changes after this point.
    m_topLevelMark = m_scene->layerChanges().mark();
}

void MoveTool::pageBuilt()
{
    if (!m_scene)
        return;
    // No item is being moved yet, so nothing is excluded; startMove refreshes again with the moved
    // items left out.
    refreshTopLevelSnapIndex({});
    m_topLevelSnapIndex.prepareQueries();
}

// The container is set before startMove, which picks the snap index and the mappings by it, and
// the transaction is opened before moveTo can write. With nothing movable selected, neither a
// transaction nor a move begins.
void MoveTool::beginMoveFrom(QPointF pressScenePos)
{
    m_movedItems = topLevelMovableItems(m_items);
    if (m_movedItems.isEmpty())
        return;
    setContainer(m_movedItems);
    if (CanvasToolContext *context = toolContext())
        context->beginPendingTransaction();
    startMove(pressScenePos);
}

// Records what moveTo needs for the whole drag. It writes nothing to the model, so a press alone
// leaves the items where they are.
void MoveTool::startMove(QPointF p)
{
    if (m_movedItems.isEmpty() || !m_scene)
        return;
    if (!m_scene->views().isEmpty())
        m_scene->views().constFirst()->viewport()->setCursor(Qt::SizeAllCursor);
    QList<LayerItem *> moved = layerItemsOf(m_movedItems);
    QTransform contentToScene;
    if (!m_container) {
        // The moved items are left out of the index, as they would otherwise snap to their own
        // starting edges.
        std::vector<NodeId> excluded;
        for (const LayerItem *item : moved)
            excluded.push_back(item->nodeId());
        refreshTopLevelSnapIndex(excluded);
        m_sceneToContainer = QTransform();
    } else {
        m_container->rebuildSnapIndex(moved, m_container);
        // Two frames are kept: positions are stored relative to the container's content, while the
        // pointer offset and the snapping use the container's own item coordinates. On the top
        // level both mappings are the identity.
        contentToScene = m_container->contentToSceneTransform();
        m_sceneToContainer = m_container->itemToSceneTransform().inverted();
    }
    std::vector<MovedItemState> states;
    for (const LayerItem *item : moved) {
        MovedItemState state;
        state.nodeId = item->nodeId();
        state.sceneRect = item->itemToSceneTransform().mapRect(QRectF(QPointF(0, 0), item->size()));
        // Held in scene coordinates; moveTo maps it back with the inverse of the same transform
        // and so gets the starting position again.
        state.scenePosition = contentToScene.map(item->position());
        state.margins = item->anchorMargins();
        state.xBound = item->xBound();
        state.yBound = item->yBound();
        states.push_back(state);
    }
    m_sceneToContent = contentToScene.inverted();
    m_movedStates = std::move(states);
    m_pendingWrites.clear();
    m_guideLines.clear();
    m_measurements.clear();
    m_pressScenePos = p;
    // Set last, because mouseMove ignores the pointer until this flag is on.
    m_moving = true;
}

// Each step is computed from the press point, not from the previous step, so rounding and snapping
// do not add up during a drag. Everything is worked out before the first write. With no moved
// items left, only the guides are cleared away.
void MoveTool::moveTo(QPointF p, SnappingMode mode)
{
    if (m_movedItems.isEmpty()) {
        hideGuides();
        return;
    }
    m_guideLines.clear();
    m_measurements.clear();
    m_pendingWrites.clear();
    if (!m_movedStates.empty()) {
        // Subtracting two mapped points drops the container's translation and keeps its scale and
        // rotation. In a container drawn at twice its size, a pointer move of 30 in the scene
        // becomes an offset of 15.
        const QPointF offset = m_sceneToContainer.map(p) - m_sceneToContainer.map(m_pressScenePos);
        double dx = offset.x();
        double dy = offset.y();
        if (mode != SnappingMode::NoSnapping) {
            auto rectsAt = [&](double ox, double oy) {
                std::vector<MovingRect> rects;
                for (const MovedItemState &state : m_movedStates)
                    rects.push_back({m_sceneToContainer.mapRect(state.sceneRect).translated(ox, oy), state.xBound,
                                     state.yBound});
                return rects;
            };
            // The snap result is the distance to take back from the offset: with dx = 15 and a
            // snap of 2, the items move by 13.
            const QPointF snap = combineMoveSnap(m_snapper, rectsAt(dx, dy));
            dx -= snap.x();
            dy -= snap.y();
            QList<QRectF> rects;
            // The rectangles are built again with the corrected offset, so that guides and
            // distances are found for where the items land, not for where the pointer is.
            for (const MovingRect &moving : rectsAt(dx, dy))
                rects.append(moving.rect);
            m_guideLines = alignmentGuides(m_snapper, rects);
            m_measurements = distanceMeasurements(m_snapper, rects);
        }
        for (const MovedItemState &state : m_movedStates) {
            const QPointF q = m_sceneToContent.map(state.scenePosition);
            // Only the position is rounded; the margins follow the unrounded offset. The start
            // values are used again at each step, so a position of 40 with dx = 13 gives 53
            // however many steps came before.
            m_pendingWrites.push_back({state.nodeId, roundAwayFromZero(q.x() + dx), roundAwayFromZero(q.y() + dy),
                                       adjustedMargins(state.margins, dx, dy)});
        }
    }
    for (const MoveWrite &write : m_pendingWrites) {
        // A node can leave the scene while it is dragged; its write is skipped and the others go
        // on.
        if (!m_scene || !m_scene->itemForNodeId(write.nodeId))
            continue;
        writeMargins(write.nodeId, write.margins);
        writePosition(write.nodeId, write.x, write.y);
    }
    // Without snapping the guide list is still empty from the clearing above, so the other branch
    // hides what the last step showed. Guides are computed in container coordinates and need the
    // mapping to the scene to be drawn.
    if (m_guideLayer && !m_guideLines.isEmpty()) {
        const QTransform toScene = m_container ? m_container->itemToSceneTransform() : QTransform();
        m_guideLayer->showGuideLines(m_guideLines, toScene);
        m_guideLayer->showMeasurements(m_measurements, toScene, false);
        // The pools hide what this step does not use; a guide still in
        // place is not hidden and shown again.
        if (m_scene)
            m_scene->update();
    } else {
        hideGuides();
    }
}

void MoveTool::writePosition(NodeId nodeId, double x, double y)
{
    m_projectModel->setProperty(PropertyId(nodeId, Item::x), x);
    m_projectModel->setProperty(PropertyId(nodeId, Item::y), y);
}

void MoveTool::writeMargins(NodeId nodeId, const AnchorMargins &margins)
{
    for (const AnchorMargin &margin : margins)
        m_projectModel->setProperty(PropertyId(nodeId, PropertyDeclarationId{margin.property}), margin.value);
}

// Adds the step without snapping or rounding. Two steps of 1 from x = 10.5 give 12.5, even while
// the item itself still reports 10.5.
void MoveTool::moveBy(double dx, double dy)
{
    // The puppet reports a written position a render pass later: a step read
    // from the item would undo the steps that went before it unreported.
    // The model holds every step already written; the item's position
    // stands in only where the model has no number (unset or bound).
    for (LayerItem *item : layerItemsOf(m_movedItems)) {
        const NodeId node = item->nodeId();
        const double x = numberOr(m_projectModel->propertyValue(PropertyId(node, Item::x)), item->position().x());
        const double y = numberOr(m_projectModel->propertyValue(PropertyId(node, Item::y)), item->position().y());
        // The item tells which margins exist; their values are then replaced by the model's
        // numbers where it has them, for the same reason as the position.
        AnchorMargins margins = item->anchorMargins();
        for (AnchorMargin &margin : margins)
            margin.value = numberOr(m_projectModel->propertyValue(PropertyId(node, PropertyDeclarationId{margin.property})),
                                    margin.value);
        writeMargins(node, adjustedMargins(margins, dx, dy));
        writePosition(node, x + dx, y + dy);
    }
}

// The guide layer is held by a guarded pointer and may already be gone, hence the check. Starting
// from 0 hides all guide lines.
void MoveTool::hideGuides()
{
    if (m_guideLayer) {
        m_guideLayer->hideGuideLinesFrom(0);
        m_guideLayer->hideMeasurements();
    }
    if (m_scene)
        m_scene->update();
}

// Forgets the frozen state and the container but keeps m_movedItems, which mouseRelease still
// needs for the drop. Whatever depends on m_container has to run before this.
void MoveTool::clearMoveState()
{
    hideGuides();
    m_movedStates.clear();
    m_pendingWrites.clear();
    m_guideLines.clear();
    m_measurements.clear();
    m_moving = false;
    m_pressScenePos = QPointF();
    m_sceneToContainer = QTransform();
    m_sceneToContent = QTransform();
    m_container = nullptr;
}

// Handles and indicators are hidden while items move; m_overlay is not touched here.
void MoveTool::hideDecorations()
{
    m_resizeHandles.hide();
    m_rotationHandles.hide();
    m_anchorIndicators.hide();
    m_bindingIndicators.hide();
}

void MoveTool::showDecorations()
{
    m_resizeHandles.show();
    m_rotationHandles.show();
    m_anchorIndicators.show();
    m_bindingIndicators.show();
}

// The items under the pointer only decide whether the press counts; what moves is taken from the
// selection in beginMoveFrom. A right press is accepted but starts no move.
void MoveTool::mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    if (items.isEmpty())
        return;
    if (event->button() == Qt::LeftButton) {
        beginMoveFrom(event->scenePos());
    } else if (event->button() == Qt::RightButton) {
        event->accept();
    }
}

void MoveTool::mouseMove(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    if (!m_moving || m_movedItems.isEmpty())
        return;
    hideDecorations();
    // The modifiers are read at each move, so snapping can be switched in the middle of a drag.
    moveTo(event->scenePos(), snappingMode(widget(), event->modifiers()));
}

void MoveTool::mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    // Built first because the list is emptied before the commit uses the text.
    const std::string text = std::format("Move {} items", m_movedItems.size());
    if (m_moving && !m_movedItems.isEmpty()) {
        // Has to come before clearMoveState, which sets m_container to null. Items on the top
        // level have no container to be anchored to here.
        if (snappingMode(widget(), event->modifiers()) == SnappingMode::SnapWithAnchors && m_container) {
            for (LayerItem *item : layerItemsOf(m_movedItems))
                applySnapAnchors(m_projectModel, m_container, item);
        }
        if (m_scene && !m_scene->views().isEmpty())
            m_scene->views().constFirst()->viewport()->unsetCursor();
        m_moving = false;
        hideGuides();
        clearMoveState();
        // Runs after the drag state is cleared but before m_movedItems is, and before the commit,
        // so the new parent belongs to the same step as the move.
        dropIntoContainer(items);
        showDecorations();
        m_movedItems.clear();
    }
    if (CanvasToolContext *context = toolContext()) {
        context->commitPendingTransaction(text);
        context->useSelectionTool();
    }
}

// Moves the items under the first suitable container in the given list, and does nothing if there
// is none. Ancestors of the moved items are no targets, so releasing over the present parent
// leaves the items in it.
void MoveTool::dropIntoContainer(const ToolItems &items)
{
    if (!m_scene || !m_projectModel->projectStorage())
        return;
    const QList<LayerItem *> moved = layerItemsOf(m_movedItems);
    if (!m_excludedTargetIds) {
        std::vector<NodeId> ancestors;
        const DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
        for (const LayerItem *item : moved) {
            for (NodeId parent = storage.parentNode(item->nodeId()); parent.isValid();
                 parent = storage.parentNode(parent)) {
                // An ancestor already listed had its own parents added with it, so the walk can
                // stop. For two items in the same container, the second one ends at its first
                // parent.
                if (std::ranges::find(ancestors, parent) != ancestors.end())
                    break;
                ancestors.push_back(parent);
            }
        }
        // Sorted because the target search below uses a binary search.
        std::ranges::sort(ancestors);
        m_excludedTargetIds = std::move(ancestors);
    }
    LayerItem *target = nullptr;
    for (QGraphicsItem *graphicsItem : items) {
        LayerItem *item = layerItemCast(graphicsItem);
        // The null check comes first, as the later conditions use the item. A moved item and
        // anything below it are refused, since a node cannot become a child of itself or of its
        // descendant.
        if (!item || moved.contains(item) || std::ranges::binary_search(*m_excludedTargetIds, item->nodeId())
            || std::ranges::any_of(moved, [&](const LayerItem *m) { return m->isAncestorOf(item); })
            || !item->isContainer() || item->hiddenInTree() || item->lockedInTree())
            continue;
        target = item;
        break;
    }
    if (!target)
        return;
    hideGuides();
    std::vector<NodeId> ids;
    std::vector<DesignerCore::PropertyWrite> writes;
    // QTransform products apply the left factor first, so this leads from the target's content
    // through its item coordinates to the scene.
    const QTransform targetTransform = target->contentTransform() * target->itemToSceneTransform();
    for (const LayerItem *item : moved) {
        if (item->parentId().isValid() && item->parentId() == target->nodeId())
            continue;
        if (item->isComponent())
            continue;
        ids.push_back(item->nodeId());
        // The id is already in the list, so an item that is not movable still changes its parent
        // but gets no new placement values.
        if (!item->geometry().isMovable)
            continue;
        // Taken before the nodes are moved, while the item's transforms still refer to the old
        // parent.
        PlacementRecord record;
        record.node = item->nodeId();
        record.x = item->position().x();
        record.y = item->position().y();
        record.localTransform = item->localTransform();
        record.sceneTransform = item->itemToSceneTransform();
        record.width = item->size().width();
        record.height = item->size().height();
        record.transformOrigin = item->transformOrigin();
        record.rotation = item->instanceRotation();
        record.scale = item->instanceScale();
        for (DesignerCore::PropertyWrite &write : decomposeTransform(record, targetTransform))
            writes.push_back(std::move(write));
    }
    if (ids.empty())
        return;
    // The parent changes first and the values follow, because they are computed for the target's
    // coordinates.
    m_projectModel->moveNodesUnder(ids, target->nodeId());
    m_projectModel->setProperties(writes);
}

// Decides whether this tool stays active while no button is down. With one item selected it stays
// only on the border; with several it stays over a selected movable item as long as neither Shift
// nor Control is held. Otherwise the selection tool takes over.
void MoveTool::hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    CanvasToolContext *context = toolContext();
    if (!context || !m_scene)
        return;
    if (items.isEmpty()) {
        context->useSelectionTool();
        return;
    }
    if (handOverToHandleTool(items))
        return;
    const qsizetype n = m_scene->selectedNodeIds().size();
    if (n == 1 && isOnSelectionBorder(m_scene, event->scenePos()))
        return;
    const bool anyMovableSelected = std::ranges::any_of(layerItemsOf(items), [&](const LayerItem *item) {
        return item->isMovable() && m_scene->selectedNodeIds().contains(item->nodeId());
    });
    const bool modifier = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (anyMovableSelected && n != 1 && !modifier)
        return;
    context->useSelectionTool();
}

void MoveTool::keyPress(QKeyEvent *event)
{
    if (ignoreModifierKey(event))
        return;
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    // A repeated press skips this setup and goes on with the items and the transaction of the
    // first press, so holding a key down gives one step.
    if (!event->isAutoRepeat()) {
        const ToolItems moved = topLevelMovableItems(m_items);
        if (moved.isEmpty()) {
            // Ignoring the event leaves the key to be handled elsewhere when nothing can move.
            event->ignore();
            return;
        }
        setContainer(moved);
        m_movedItems = moved;
        // If Left is released at time 5000 and pressed at 5000, the press continues that nudge; a
        // press at 5120 starts a new one. The test for 0 keeps events without a time from
        // matching.
        m_continuesRelease = m_releasedKey == event->key() && m_releasedAt != 0
                             && event->timestamp() == m_releasedAt;
        hideDecorations();
        if (CanvasToolContext *context = toolContext())
            context->beginPendingTransaction();
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!m_movedItems.isEmpty()) {
            event->accept();
            if (CanvasToolContext *context = toolContext())
                context->useSelectionTool();
        }
        break;
    case Qt::Key_Left:
        moveBy(-step, 0);
        event->accept();
        break;
    case Qt::Key_Up:
        moveBy(0, -step);
        event->accept();
        break;
    case Qt::Key_Right:
        moveBy(step, 0);
        event->accept();
        break;
    case Qt::Key_Down:
        moveBy(0, step);
        event->accept();
        break;
    default:
        break;
    }
}

void MoveTool::keyRelease(QKeyEvent *event)
{
    // Releases marked as repeats are skipped, as they would commit in the middle of a held key.
    if (ignoreModifierKey(event) || event->isAutoRepeat())
        return;
    // Kept for the next keyPress, which compares its own key and time with these.
    m_releasedKey = event->key();
    m_releasedAt = event->timestamp();
    // A repeat of the held key that came too late to be marked as one
    // joins the step the key began.
    if (CanvasToolContext *context = toolContext())
        context->commitPendingTransaction(std::format("Move {} items", m_movedItems.size()),
                                          std::exchange(m_continuesRelease, false));
    clearMoveState();
    showDecorations();
    // The nudge is over, as a drag is at its release: the keys that follow
    // (Delete, Escape, another nudge) are the selection tool's again, even
    // though the pointer has not moved since.
    if (CanvasToolContext *context = toolContext())
        context->useSelectionTool();
}

void MoveTool::itemsChanged(const QList<LayerItem *> &items)
{
    // The list holds plain pointers, so the named items are taken out before a later step can use
    // them.
    removeItemsFrom(m_movedItems, items);
    // The container goes with its children: nothing of the drag may point at it.
    if (m_container && items.contains(m_container)) {
        clearMoveState();
        // The snapper may point at the index inside that container, so it is turned back to the
        // one the tool owns.
        m_snapper.index = &m_topLevelSnapIndex;
    }
    dropChangedItems(items);
}

void MoveTool::reset()
{
    clearMoveState();
    // The layers go, and their lines with them: kept, a large page's lines
    // hold tens of megabytes while no page needs them.
    m_snapper.index = &m_topLevelSnapIndex;
    m_topLevelSnapIndex = SnapIndex{};
    // Index and mark are reset together: an emptied index with the old mark would count as already
    // holding everything before it.
    m_topLevelMark = {};
    m_movedItems.clear();
    m_overlay.clear();
    m_resizeHandles.reset();
    m_rotationHandles.reset();
    m_anchorIndicators.clear();
    m_bindingIndicators.clear();
    CanvasTool::reset();
    if (InfinityCanvasGraphicsView *view = this->view())
        view->viewport()->unsetCursor();
}

// Shows the move cursor as soon as the tool is active, before a press; the end of a drag and reset
// take it away.
void MoveTool::activate()
{
    if (InfinityCanvasGraphicsView *view = this->view())
        view->viewport()->setCursor(Qt::SizeAllCursor);
}

void MoveTool::geometryChanged(const ToolItems &items)
{
    // Only selected items among the given ones are refreshed, since the decorations belong to the
    // selection.
    const QList<LayerItem *> selected = selectedAmong(m_scene, items);
    const ToolItems selectedItems(selected.begin(), selected.end());
    m_overlay.refreshGeometry(selected);
    m_resizeHandles.update();
    m_rotationHandles.update();
    m_anchorIndicators.refresh(selectedItems);
    m_bindingIndicators.refresh(selectedItems);
}

void MoveTool::selectionChanged(const ToolItems &items)
{
    // The cached ancestors belong to the former selection; the next drop collects them again.
    m_excludedTargetIds.reset();
    // The overlay gets only the top-level movable items, while the handles and indicators receive
    // the full list.
    m_overlay.setItems(layerItemsOf(topLevelMovableItems(items)));
    m_resizeHandles.setItems(items);
    m_rotationHandles.setItems(items);
    m_anchorIndicators.setItems(items);
    m_bindingIndicators.setItems(items);
}

} // namespace InfinityCanvas
