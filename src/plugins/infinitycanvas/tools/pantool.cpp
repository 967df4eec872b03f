/*
 * Implements two drag tools: one scrolls the view, the other turns the selected items. A pan runs
 * from startPan through mouseMove to mouseRelease and touches scroll bars and cursor, not the
 * model. A rotation starts on a rotation handle, keeps the start state of the items in
 * m_itemStates and writes rotation, x and y to the project model at each move, inside a pending
 * transaction that the release commits. In both tools selectionChanged fills the decorations,
 * geometryChanged refreshes them, and reset drops drag state and decorations before handing over
 * to CanvasTool.
 */
#include "tools/pantool.h"

#include "geometry/toolgeometry.h"
#include "scene/infinitycanvasgraphicsview.h"
#include "scene/infinitycanvasscene.h"
#include "items/layeritem.h"
#include "toolbase/canvastoolcontext.h"

#include <designercore/projectmodel/projectmodel.h>
#include <systemstorage/builtinids.h>

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include <cmath>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

using DesignerCore::NodeId;
using DesignerCore::PropertyDeclarationId;
using DesignerCore::PropertyId;

PanTool::PanTool(InfinityCanvasScene *scene,
                 InfinityCanvasWidget *widget,
                 DesignerCore::ProjectModel *projectModel,
                 const ToolContextHolder *toolContext)
    : ForwardsImageDrags(scene, widget, projectModel, toolContext)
    , m_overlay(scene->upperGuideLayer())
{}

// Starts a pan without a mouse event, so no pointer position is known yet. Clearing m_hasLastPos
// makes the next move record one instead of scrolling by a stale distance.
void PanTool::startPan()
{
    m_hasLastPos = false;
    m_panning = true;
    if (InfinityCanvasGraphicsView *view = this->view())
        view->viewport()->setCursor(Qt::ClosedHandCursor);
}

void PanTool::mousePress(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        startPan();
}

void PanTool::mouseMove(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    panStep(event);
}

// Scrolls by the pointer's travel since the previous move. The first move after startPan only
// stores its position and leaves d at zero.
void PanTool::panStep(QGraphicsSceneMouseEvent *event)
{
    if (!m_panning)
        return;
    // Scrolling changes which scene point lies under the pointer, so scene positions would feed
    // the scroll back into the distance; screen positions don't.
    const QPointF s(event->screenPos());
    QPointF d;
    if (m_hasLastPos)
        d = m_lastScreenPos - s;
    else
        m_hasLastPos = true;
    m_lastScreenPos = s;
    if (InfinityCanvasGraphicsView *view = this->view()) {
        // Moving from screen x 100 to 110 gives d.x = -10, so the bar's value falls by 10 and the
        // content shifts right with the pointer. setValue clamps at the ends of the range.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + int(std::lround(d.x())));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + int(std::lround(d.y())));
    }
}

void PanTool::mouseRelease(const ToolItems &, QGraphicsSceneMouseEvent *)
{
    m_panning = false;
    if (InfinityCanvasGraphicsView *view = this->view())
        view->viewport()->setCursor(Qt::OpenHandCursor);
}

void PanTool::activate()
{
    if (InfinityCanvasGraphicsView *view = this->view())
        view->viewport()->setCursor(Qt::OpenHandCursor);
}

void PanTool::selectionChanged(const ToolItems &items)
{
    m_overlay.setItems(layerItemsOf(items));
}

void PanTool::geometryChanged(const ToolItems &items)
{
    m_overlay.refreshGeometry(selectedAmong(m_scene, items));
}

void PanTool::reset()
{
    // A pan in progress ends here too, and the viewport gets its default cursor back rather than
    // the open hand.
    m_panning = false;
    if (InfinityCanvasGraphicsView *view = this->view())
        view->viewport()->unsetCursor();
    m_overlay.clear();
    CanvasTool::reset();
}

RotateTool::RotateTool(InfinityCanvasScene *scene,
                       InfinityCanvasWidget *widget,
                       DesignerCore::ProjectModel *projectModel,
                       const ToolContextHolder *toolContext)
    : ForwardsImageDrags(scene, widget, projectModel, toolContext)
    , m_overlay(scene->upperGuideLayer())
    , m_rotationHandles(scene->upperGuideLayer())
    , m_anchorIndicators(scene->upperGuideLayer())
{}

// Puts the drag values back to idle; both callers clear m_itemStates themselves.
void RotateTool::resetRotationState()
{
    m_rotationCenter = m_pressScenePos = QPointF();
    m_angle = 0;
    m_baseRotation = 0;
    m_rotating = false;
}

// Starts a rotation for a left press whose first item is a handle with a handle set, provided that
// the selection yields a movable item. These checks come before the transaction begins, so a
// refused press opens none.
void RotateTool::mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        event->accept();
    if (event->button() != Qt::LeftButton || items.isEmpty() || items.first()->type() != RotationHandleItem::Type)
        return;
    if (!rotationHandleSetOf(items.first()))
        return;
    m_itemStates.clear();
    // Uniting a null QRectF with a rectangle yields that rectangle, so the origin isn't drawn into
    // the bounds. Items spanning (0,0)-(100,100) and (200,0)-(300,100) give the centre (150,50).
    QRectF bounds;
    for (QGraphicsItem *graphicsItem : topLevelMovableItems(m_items)) {
        const LayerItem *item = layerItemCast(graphicsItem);
        m_itemStates.push_back(captureItemState(item));
        bounds |= item->mapRectToScene(item->boundingRect());
    }
    if (m_itemStates.empty())
        return;
    if (CanvasToolContext *context = toolContext())
        context->beginPendingTransaction();
    // A lone item brings its own rotation as the base; several items have no common one, so 0 is
    // used.
    m_baseRotation = m_itemStates.size() == 1 ? m_itemStates.front().rotation : 0;
    m_rotationCenter = bounds.center();
    m_pressScenePos = event->scenePos();
    m_angle = 0;
    m_rotating = true;
    m_rotationHandles.hide();
    m_anchorIndicators.hide();
}

void RotateTool::mouseMove(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    if (!m_rotating || !m_scene)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The angle is measured from the press position and every item is placed from its captured
    // start state, so errors don't add up from move to move.
    m_angle = rotationDragAngle(m_rotationCenter, m_pressScenePos, event->scenePos(), m_baseRotation,
                                modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::ShiftModifier));
    for (const ItemStartState &state : m_itemStates) {
        if (!m_scene->itemForNodeId(state.nodeId))
            continue;
        const RotatedPlacement placement = rotatedPlacement(state, m_rotationCenter, m_angle);
        const NodeId node = state.nodeId;
        m_projectModel->setProperty(PropertyId(node, Item::rotation), placement.rotation);
        m_projectModel->setProperty(PropertyId(node, Item::x), placement.x);
        m_projectModel->setProperty(PropertyId(node, Item::y), placement.y);
    }
}

void RotateTool::mouseRelease(const ToolItems &, QGraphicsSceneMouseEvent *)
{
    // The decorations were hidden when the rotation began, so they are shown again only if one
    // did.
    if (m_rotating) {
        resetRotationState();
        m_itemStates.clear();
        m_rotationHandles.show();
        m_anchorIndicators.show();
    }
    if (CanvasToolContext *context = toolContext())
        context->commitPendingTransaction("Rotate item");
}

// Keeps this tool while the pointer is over a rotation handle with a handle set; anywhere else
// control returns to the selection tool.
void RotateTool::hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *)
{
    if (!items.isEmpty() && items.first()->type() == RotationHandleItem::Type
        && rotationHandleSetOf(items.first()))
        return;
    if (CanvasToolContext *context = toolContext())
        context->useSelectionTool();
}

void RotateTool::keyPress(QKeyEvent *event)
{
    ignoreModifierKey(event);
}

void RotateTool::keyRelease(QKeyEvent *event)
{
    ignoreModifierKey(event);
}

void RotateTool::itemsChanged(const QList<LayerItem *> &items)
{
    dropChangedItems(items);
}

void RotateTool::geometryChanged(const ToolItems &items)
{
    const QList<LayerItem *> selected = selectedAmong(m_scene, items);
    m_overlay.refreshGeometry(selected);
    m_rotationHandles.update();
    m_anchorIndicators.refresh(ToolItems(selected.begin(), selected.end()));
}

void RotateTool::reset()
{
    m_overlay.clear();
    m_rotationHandles.reset();
    m_anchorIndicators.clear();
    resetRotationState();
    m_itemStates.clear();
    CanvasTool::reset();
}

void RotateTool::selectionChanged(const ToolItems &items)
{
    m_overlay.setItems(layerItemsOf(items));
    m_rotationHandles.setItems(items);
    m_anchorIndicators.setItems(items);
}

} // namespace InfinityCanvas
