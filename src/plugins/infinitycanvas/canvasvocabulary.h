#pragma once

#include <designercore/model/modelids.h>

#include <QList>
#include <QPointF>
#include <QTransform>

#include <memory>

class QGraphicsItem;

namespace InfinityCanvas {

class CanvasTool;
class CanvasToolContext;
class InfinityCanvasGraphicsView;
class InfinityCanvasScene;
class InfinityCanvasWidget;
class LayerItem;
enum class SnappingMode;

// The plugin owns the context through this holder; the scene, the widget,
// the observer and every tool keep a pointer to the holder, so they see
// "no tools yet" as a null context.
using ToolContextHolder = std::unique_ptr<CanvasToolContext>;
using ToolItems = QList<QGraphicsItem *>;

// The movable layer items of the list, in list order, without those that
// have another of them as an ancestor.
ToolItems topLevelMovableItems(const ToolItems &items);

// Where a new object created at the scene position belongs: the topmost
// unlocked container under it (position in its content coordinates), or
// the active page (position unchanged). A null parent: no page.
struct InsertionPoint
{
    DesignerCore::NodeId parentNodeId;
    QPointF position;
};
InsertionPoint insertionPointAt(const InfinityCanvasScene &scene, QPointF scenePos);

// The viewport transform of the first view of the item's scene; its
// horizontal scale is the zoom. Identity, with a soft assertion, without.
QTransform viewTransform(const LayerItem *item);

// The mode of the widget's snapping commands under the modifiers; without a
// widget neither command counts as checked.
SnappingMode snappingMode(const InfinityCanvasWidget *widget, Qt::KeyboardModifiers modifiers);

} // namespace InfinityCanvas
