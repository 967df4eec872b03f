/*
 * Supplies the default behaviour of a canvas tool, mostly empty handlers, along with helpers for
 * switching tools and for choosing items. The tool's selection is m_items: setSelectedItems
 * replaces it and then calls selectionChanged. Scene, widget and model are pointers the tool does
 * not own, and the context is read through its holder on each call, so a tool can be built before
 * there is a context. The free functions at the end judge a drag's contents, pick the items to
 * move and find the parent for a new object.
 */
#include "canvastool.h"

#include "canvastoolcontext.h"
#include "handleitems.h"
#include "infinitycanvasgraphicsview.h"
#include "infinitycanvasscene.h"
#include "infinitycanvaswidget.h"
#include "layeritem.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace InfinityCanvas {

CanvasTool::CanvasTool(InfinityCanvasScene *scene,
                       InfinityCanvasWidget *widget,
                       DesignerCore::ProjectModel *projectModel,
                       const ToolContextHolder *toolContext)
    : m_scene(scene)
    , m_widget(widget)
    , m_projectModel(projectModel)
    , m_toolContext(toolContext)
{}

CanvasTool::~CanvasTool() = default;

void CanvasTool::mousePress(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    // Other buttons leave the event's accepted flag as it came.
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
    dragEnter(event);
}

void CanvasTool::dragLeave(QGraphicsSceneDragDropEvent *event)
{
    event->accept();
    // The selection tool takes over again once the drag has left, which undoes the switch made in
    // detectImageDrag.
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

// Empties the list without a selectionChanged call, unlike setSelectedItems with an empty list.
void CanvasTool::reset()
{
    m_items.clear();
}

void CanvasTool::activate() {}

void CanvasTool::geometryChanged(const ToolItems &) {}

void CanvasTool::focusOut() {}

void CanvasTool::selectionChanged(const ToolItems &) {}

void CanvasTool::startPan() {}

void CanvasTool::setSelectedItems(const ToolItems &items)
{
    m_items = items;
    selectionChanged(m_items);
}

// Leaves a modifier key unaccepted, so Qt can pass it on, and returns true to tell the calling
// tool that the key needs no more handling.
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

InfinityCanvasScene *CanvasTool::scene() const
{
    return m_scene;
}

InfinityCanvasWidget *CanvasTool::widget() const
{
    return m_widget;
}

CanvasToolContext *CanvasTool::toolContext() const
{
    return m_toolContext ? m_toolContext->get() : nullptr;
}

InfinityCanvasGraphicsView *CanvasTool::view() const
{
    return m_widget ? m_widget->view() : nullptr;
}

void CanvasTool::ignoreDrag(QGraphicsSceneDragDropEvent *event)
{
    event->ignore();
}

// The type of the first item alone decides. True is also returned when the handle tool was active
// already; false leaves the active tool as it is.
bool CanvasTool::handOverToHandleTool(const ToolItems &items)
{
    CanvasToolContext *context = toolContext();
    if (!context || items.isEmpty())
        return false;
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
    if (!context || context->activeTool() == context->dropTool())
        return;
    if (!carriesImages(event->mimeData())) {
        event->setAccepted(false);
        return;
    }
    // The drag entered while another tool was active, so the drop tool's dragEnter is called by
    // hand after the switch.
    context->setActiveTool(context->dropTool());
    context->dropTool()->dragEnter(event);
}

// Only pointers are compared, so the items need not stay alive after the call. If the tool held
// two items and one is dropped, the other goes through setSelectedItems; if none is left, reset
// runs instead. A tool that held none of the dropped items still gets its selection set again.
void CanvasTool::dropChangedItems(const QList<LayerItem *> &items)
{
    ToolItems remaining = m_items;
    for (LayerItem *item : items)
        remaining.removeAll(static_cast<QGraphicsItem *>(item));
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
    const QList<QUrl> urls = mimeData->urls();
    // A URL counts as soon as it names a local file, whatever the file's type; a web address gives
    // an empty local path and does not count.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return !url.toLocalFile().isEmpty(); });
}

ToolItems topLevelMovableItems(const ToolItems &items)
{
    ToolItems movable;
    for (QGraphicsItem *item : items) {
        if (LayerItem *layerItem = layerItemCast(item); layerItem && layerItem->isMovable())
            movable.append(item);
    }
    ToolItems topLevel;
    for (QGraphicsItem *item : std::as_const(movable)) {
        // Nesting is judged among the movable items alone, so a movable child of an unmovable
        // parent stays in the result. With a frame and its label both movable, only the frame is
        // kept: moving the frame carries the label along, and moving both would shift the label
        // twice.
        const bool nested = std::any_of(movable.begin(), movable.end(), [item](QGraphicsItem *other) {
            return other != item && other->isAncestorOf(item);
        });
        if (!nested)
            topLevel.append(item);
    }
    return topLevel;
}

InsertionPoint insertionPointAt(const InfinityCanvasScene &scene, QPointF scenePos)
{
    // Descending order lists the topmost item first, so the first container that passes the tests
    // below is the one wanted.
    const QList<QGraphicsItem *> under = scene.items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *item : under) {
        LayerItem *layerItem = layerItemCast(item);
        if (!layerItem || !layerItem->m_isContainer || layerItem->lockedInTree())
            continue;
        bool invertible = false;
        const QTransform toContent = layerItem->contentToSceneTransform().inverted(&invertible);
        // A container scaled to zero, for one, has no inverse and so no position inside it to
        // return; the search goes on with the items beneath.
        if (!invertible)
            continue;
        return {layerItem->m_nodeId, toContent.map(scenePos)};
    }
    return {scene.m_activePageId, scenePos};
}

} // namespace InfinityCanvas
