/*
 * Supplies the default reactions of a canvas tool, most of them empty, and the shared steps that
 * concrete tools build on. The state kept here is m_items, the tool's current selection:
 * setSelectedItems replaces it and notifies selectionChanged, reset empties it, and
 * dropChangedItems chooses between the two. Switching to another tool goes through the context,
 * which is looked up through the holder at each use and may be null. The free functions at the end
 * filter item lists, classify drag data and snapshot an item's geometry.
 */
#include "toolbase/canvastool.h"

#include "geometry/toolgeometry.h"
#include "items/handleitems.h"
#include "items/layeritem.h"
#include "toolbase/canvastoolcontext.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <cmath>

namespace InfinityCanvas {

CanvasTool::CanvasTool(DesignerCore::ProjectModel *projectModel, const ToolContextHolder *toolContext)
    : m_projectModel(projectModel)
    , m_toolContext(toolContext)
{}

CanvasTool::~CanvasTool() = default;

void CanvasTool::mousePress(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        event->accept();
}

void CanvasTool::mouseMove(const ToolItems &, QGraphicsSceneMouseEvent *) {}

void CanvasTool::mouseRelease(const ToolItems &, QGraphicsSceneMouseEvent *) {}

void CanvasTool::mouseDoubleClick(const ToolItems &, QGraphicsSceneMouseEvent *) {}

void CanvasTool::dragEnter(QGraphicsSceneDragDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CanvasTool::dragMove(QGraphicsSceneDragDropEvent *event)
{
    // A virtual call: a tool that overrides only dragEnter gets its own version on each move as
    // well. ForwardsImageDrags therefore overrides both.
    dragEnter(event);
}

void CanvasTool::dragLeave(QGraphicsSceneDragDropEvent *event)
{
    event->accept();
    // Besides switching tools, this makes the selection tool the default one, so a later
    // useDefaultTool stays on it.
    if (CanvasToolContext *context = toolContext())
        context->useSelectionTool();
}

void CanvasTool::drop(QGraphicsSceneDragDropEvent *event)
{
    event->ignore();
}

void CanvasTool::hoverMove(const ToolItems &, QGraphicsSceneMouseEvent *) {}

void CanvasTool::hoverRefresh(const ToolItems &, QPointF, Qt::KeyboardModifiers) {}

void CanvasTool::modifiersChanged(Qt::KeyboardModifiers) {}

void CanvasTool::keyPress(QKeyEvent *) {}

void CanvasTool::keyRelease(QKeyEvent *) {}

void CanvasTool::itemsChanged(const QList<LayerItem *> &) {}

void CanvasTool::reset()
{
    m_items.clear();
}

void CanvasTool::activate() {}

void CanvasTool::geometryChanged(const ToolItems &) {}

void CanvasTool::focusOut() {}

void CanvasTool::selectionChanged(const ToolItems &) {}

void CanvasTool::pageBuilt() {}

void CanvasTool::startPan() {}

void CanvasTool::setSelectedItems(const ToolItems &items)
{
    // Stored before the notification, so an override of selectionChanged sees the same list in its
    // argument and in selectedItems().
    m_items = items;
    selectionChanged(m_items);
}

bool CanvasTool::ignoreModifierKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        event->setAccepted(false);
        return true;
    default:
        return false;
    }
}

// Null without a holder or while the holder has no context. Callers test the result instead of
// caching it, since a context creates its tools inside its own constructor.
CanvasToolContext *CanvasTool::toolContext() const
{
    return m_toolContext ? m_toolContext->get() : nullptr;
}

void CanvasTool::ignoreDrag(QGraphicsSceneDragDropEvent *event)
{
    event->ignore();
}

bool CanvasTool::handOverToHandleTool(const ToolItems &items)
{
    CanvasToolContext *context = toolContext();
    if (!context || items.isEmpty())
        return false;
    // Only the topmost item decides; a handle covered by another item is not picked up. True is
    // also returned when the handle's tool is already active, in which case the switch and its
    // reset are skipped.
    CanvasTool *handleTool = nullptr;
    if (const int type = items.first()->type(); type == ResizeHandleItem::Type)
        handleTool = context->resizeTool();
    else if (type == RotationHandleItem::Type)
        handleTool = context->rotateTool();
    if (!handleTool)
        return false;
    if (context->activeTool() != handleTool)
        context->setActiveTool(handleTool);
    return true;
}

void CanvasTool::detectImageDrag(QGraphicsSceneDragDropEvent *event)
{
    CanvasToolContext *context = toolContext();
    // With the drop tool already active the event is left as it is, because handing it on would
    // restart that tool in the middle of a drag.
    if (!context || context->activeTool() == context->dropTool())
        return;
    if (!carriesImages(event->mimeData())) {
        event->setAccepted(false);
        return;
    }
    // The switch comes first because setActiveTool resets the drop tool, which would wipe anything
    // its dragEnter had set up. The event is then passed on by hand, as it was delivered to this
    // tool.
    context->setActiveTool(context->dropTool());
    context->dropTool()->dragEnter(event);
}

void removeItemsFrom(ToolItems &list, const QList<LayerItem *> &items)
{
    if (list.isEmpty() || items.isEmpty())
        return;
    // The set holds base class pointers, so each LayerItem is converted once here and the lookups
    // compare like with like. The rest keeps its order: A, B, C, D without B and D leaves A, C.
    QSet<QGraphicsItem *> gone;
    gone.reserve(items.size());
    for (LayerItem *item : items)
        gone.insert(item);
    list.removeIf([&gone](QGraphicsItem *item) { return gone.contains(item); });
}

void CanvasTool::dropChangedItems(const QList<LayerItem *> &items)
{
    // Works on a copy, so m_items changes only through reset or setSelectedItems and an override
    // of either still finds the old list when it starts.
    ToolItems remaining = m_items;
    removeItemsFrom(remaining, items);
    if (remaining.isEmpty())
        reset();
    else
        setSelectedItems(remaining);
}

bool carriesImages(const QMimeData *mimeData)
{
    if (!mimeData)
        return false;
    if (mimeData->hasFormat(QStringLiteral("application/vnd.dravikapp.assetid.image")))
        return true;
    // One local file among the URLs is enough. toLocalFile is empty for a URL with another scheme
    // such as https, so links dragged from a web page do not count.
    const QList<QUrl> urls = mimeData->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return !url.toLocalFile().isEmpty(); });
}

ItemStartState captureItemState(const LayerItem *item)
{
    ItemStartState state;
    state.nodeId = item->nodeId();
    if (const LayerItem *parent = item->parentLayerItem())
        state.parentToScene = parent->contentToSceneTransform();
    // The item's position is in its parent's content coordinates, hence the parent's transform
    // here, while points inside the item go through toScene.
    state.scenePos = state.parentToScene.map(item->position());
    const QTransform toScene = item->itemToSceneTransform();
    state.size = item->size();
    state.transformOrigin = item->transformOrigin();
    state.rotation = item->instanceRotation();
    state.originInScene = toScene.map(transformOriginPoint(state.transformOrigin, state.size.width(),
                                                           state.size.height()));
    // The item's own rectangle, as the selection frame and its handles show
    // it: what it paints may reach past it (a centred text wider than its
    // item), and a box from that would not be the one the user drags.
    state.sceneRect = toScene.mapRect(QRectF(QPointF(0, 0), state.size));
    // The first matrix row is where the item's x direction points in the scene, its length the
    // horizontal scale. Scaled by 2 and turned by 90 degrees the row is (0, 2), which gives the
    // axis (0, 1). An item scaled to nothing has no direction, so the plain axis stands in and the
    // division by zero is avoided.
    const double xLength = std::hypot(toScene.m11(), toScene.m12());
    state.xAxis = xLength < 1e-9 ? QPointF(1, 0) : QPointF(toScene.m11(), toScene.m12()) / xLength;
    const double yLength = std::hypot(toScene.m21(), toScene.m22());
    state.yAxis = yLength < 1e-9 ? QPointF(0, 1) : QPointF(toScene.m21(), toScene.m22()) / yLength;
    return state;
}

} // namespace InfinityCanvas
