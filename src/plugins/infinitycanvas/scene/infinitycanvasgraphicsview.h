#pragma once

#include <QGraphicsView>

#include <span>

namespace ZizIdozivez { class DesignerSettings; }

namespace InfinityCanvas {

// The 27 zoom levels the steps use; wheel and pinch are not clamped to them.
std::span<const double> zoomLevels();
// The next level above, or the zoom itself at or beyond the top.
double nextZoomLevel(double zoom);
// The next level below, or the zoom itself at or below the bottom.
double previousZoomLevel(double zoom);
QString zoomLevelText(double zoom);

class InfinityCanvasGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    InfinityCanvasGraphicsView(QWidget *parent, ZizIdozivez::DesignerSettings *settings);

    double zoom() const { return transform().m11(); }
    void setZoom(double zoom);
    void updateZoom();
    // One relative step of wheel or pinch: the scene point under the
    // pointer stays under it.
    void zoomStep(double delta);

    void zoomInStep();
    void zoomOutStep();
    void zoomToFit();
    void zoomToSelection();

signals:
    void zoomChanged(double zoom);
    void zoomIn();
    void zoomOut();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    void fitContent(const QRectF &rect);
    void zoomOutAroundCentre();

    double m_zoom = 1.0;
};

} // namespace InfinityCanvas
