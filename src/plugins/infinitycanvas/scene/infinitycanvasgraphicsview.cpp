/*
 * Shows the canvas scene at a variable zoom and turns wheel, pinch and step commands into changes
 * of the view's transform. The transform itself holds the current zoom; a separate member holds
 * the value last announced, so listeners hear of real changes only. Steps move along a fixed table
 * of levels, while wheel and pinch multiply the present scale freely. The fits gather the layers'
 * scene rectangles, widen the scroll range where needed, fit, and then take one step out. Code
 * that changes the transform has to call updateZoom afterwards, or zoomChanged is not emitted.
 */
#include "scene/infinitycanvasgraphicsview.h"

#include "scene/infinitycanvasscene.h"
#include "items/guidelayer.h"
#include "items/layeritem.h"

#include <uicomponents/navigation2dfilter.h>
#include <utils/theme/theme.h>

#include <QCoreApplication>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace InfinityCanvas {

namespace {

struct Tr
{
    // The context string is the key under which translations are looked up, so changing it loses
    // the existing ones.
    Q_DECLARE_TR_FUNCTIONS(Zel::InfinityCanvas)
};

// Must stay in ascending order: both step functions search it by bisection.
constexpr std::array<double, 27> levels{0.01, 0.02, 0.05, 0.0625, 0.1, 0.125, 0.2, 0.25, 0.33,
                                        0.5,  0.66, 0.75, 0.9,    1.0, 1.1,   1.25, 1.33, 1.5,
                                        1.66, 1.75, 2.0,  3.0,    4.0, 6.0,   8.0,  10.0, 16.0};

} // namespace

std::span<const double> zoomLevels()
{
    return levels;
}

double nextZoomLevel(double zoom)
{
    // Strictly above, so a zoom already on a level moves on: 1.0 gives 1.1, and 0.7 gives 0.75.
    const auto found = std::upper_bound(levels.begin(), levels.end(), zoom);
    return found != levels.end() ? *found : zoom;
}

double previousZoomLevel(double zoom)
{
    // Finds the first level not below the zoom and takes the one before it: 1.0 gives 0.9, 0.7
    // gives 0.66, and 20 gives 16.
    const auto found = std::lower_bound(levels.begin(), levels.end(), zoom);
    return found != levels.begin() ? *(found - 1) : zoom;
}

QString zoomLevelText(double zoom)
{
    // Rounds to whole percents, halves upwards: 0.0625 reads 6% and 0.125 reads 13%.
    return Tr::tr("%1%").arg(std::lround(zoom * 100));
}

InfinityCanvasGraphicsView::InfinityCanvasGraphicsView(QWidget *parent, ZizIdozivez::DesignerSettings *settings)
    : QGraphicsView(parent)
{
    setTransformationAnchor(AnchorUnderMouse);
    setResizeAnchor(AnchorViewCenter);
    setAlignment(Qt::AlignCenter);
    setCacheMode(CacheNone);
    setViewportUpdateMode(MinimalViewportUpdate);
    setOptimizationFlag(DontSavePainterState);
    setRenderHint(QPainter::Antialiasing, false);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto filter = new UIComponents::Navigation2dFilter(viewport(), settings);
    viewport()->grabGesture(Qt::PinchGesture);
    connect(filter, &UIComponents::Navigation2dFilter::zoomIn, this, &InfinityCanvasGraphicsView::zoomIn);
    connect(filter, &UIComponents::Navigation2dFilter::zoomOut, this, &InfinityCanvasGraphicsView::zoomOut);
    // The position is ignored because the under-mouse anchor already picks the fixed point.
    connect(filter, &UIComponents::Navigation2dFilter::zoomChanged, this,
            [this](double delta, QPointF) { zoomStep(delta); }, Qt::DirectConnection);
    viewport()->installEventFilter(filter);
}

void InfinityCanvasGraphicsView::setZoom(double zoom)
{
    // scale() multiplies the present transform, so it is reset first to make the zoom absolute.
    resetTransform();
    scale(zoom, zoom);
    updateZoom();
}

void InfinityCanvasGraphicsView::updateZoom()
{
    // Scaling is uniform, so the horizontal factor stands for the zoom.
    const double current = transform().m11();
    if (qFuzzyCompare(current, m_zoom))
        return;
    m_zoom = current;
    emit zoomChanged(current);
}

void InfinityCanvasGraphicsView::zoomStep(double delta)
{
    // The delta is relative: at zoom 2.0, 0.1 gives 2.2. A delta of -1 or less would collapse or
    // mirror the view and is dropped.
    const QTransform next = transform() * QTransform::fromScale(1 + delta, 1 + delta);
    if (next.m11() <= 0)
        return;
    setTransform(next);
    updateZoom();
}

void InfinityCanvasGraphicsView::zoomInStep()
{
    setZoom(nextZoomLevel(zoom()));
}

void InfinityCanvasGraphicsView::zoomOutStep()
{
    setZoom(previousZoomLevel(zoom()));
}

// Layers may lie beyond the canvas rectangle (the inspector places them up
// to 65535 away); the view's scroll range grows to take them in, or the fit
// would centre on the rectangle's edge and show none of them.
void InfinityCanvasGraphicsView::fitContent(const QRectF &rect)
{
    // Once set here, the view's rectangle no longer follows the scene's; uniting with the old one
    // means it only grows.
    const QRectF reach = sceneRect();
    if (!reach.contains(rect))
        setSceneRect(reach.united(rect));
    fitInView(rect, Qt::KeepAspectRatio);
}

// The step after a fit keeps the fitted centre. Anchored under the mouse it
// would go back to the scene point the pointer last moved over, from before
// the fit, and leave the fitted content off screen.
void InfinityCanvasGraphicsView::zoomOutAroundCentre()
{
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(AnchorViewCenter);
    zoomOutStep();
    setTransformationAnchor(anchor);
}

void InfinityCanvasGraphicsView::zoomToFit()
{
    auto canvasScene = qobject_cast<InfinityCanvasScene *>(scene());
    if (!canvasScene)
        return;
    QRectF united;
    for (LayerItem *item : canvasScene->topLevelLayerItems())
        united |= item->sceneBoundingRect();
    // With no layers the rectangle stays null, and the zoom is left as it was.
    if (united.width() == 0 && united.height() == 0)
        return;
    fitContent(united);
    updateZoom();
    // Leaves a margin and lands on a level: a fit at 0.8 ends at 0.75.
    zoomOutAroundCentre();
}

void InfinityCanvasGraphicsView::zoomToSelection()
{
    auto canvasScene = qobject_cast<InfinityCanvasScene *>(scene());
    if (!canvasScene)
        return;
    QRectF united;
    for (DesignerCore::NodeId nodeId : std::as_const(canvasScene->selectedNodeIds())) {
        if (LayerItem *item = canvasScene->itemForNodeId(nodeId))
            united |= item->sceneBoundingRect();
    }
    if (united.width() != 0 || united.height() != 0) {
        if (GuideLayer *upper = canvasScene->upperGuideLayer())
            united |= upper->visibleChildrenSceneRect();
        fitContent(united);
    }
    updateZoom();
    zoomOutAroundCentre();
}

void InfinityCanvasGraphicsView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        event->setAccepted(false);
    QGraphicsView::wheelEvent(event);
}

void InfinityCanvasGraphicsView::drawBackground(QPainter *painter, const QRectF &rect)
{
    // DontSavePainterState is set, so the changed brush origin has to be restored here.
    painter->save();
    painter->setBrushOrigin(0, 0);
    const Utils::Theme *theme = Utils::mavrenTheme();
    painter->fillRect(rect, theme ? theme->color(Utils::Theme::Token_Basic_Inverted) : QColor(Qt::black));
    painter->restore();
}

} // namespace InfinityCanvas
