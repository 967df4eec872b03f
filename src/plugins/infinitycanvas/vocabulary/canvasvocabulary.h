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

} // namespace InfinityCanvas
