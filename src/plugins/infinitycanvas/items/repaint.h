#pragma once

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>

namespace InfinityCanvas {

// Repaints each view where `local`, in the item's coordinates, shows now,
// for an item about to leave that place: Qt did not always repaint the place
// a moved item left, and its old picture stayed on the screen there.
inline void repaintWhereShown(const QGraphicsItem &item, const QRectF &local)
{
    const QGraphicsScene *scene = item.scene();
    if (!scene || local.isEmpty() || !item.isVisible())
        return;
    const QList<QGraphicsView *> views = scene->views();
    for (QGraphicsView *view : views) {
        view->viewport()->update(
            item.deviceTransform(view->viewportTransform()).mapRect(local).toAlignedRect().adjusted(-2, -2, 2, 2));
    }
}

// For an item's itemChange: a position change about to move it repaints
// where it stands (the item needs ItemSendsGeometryChanges).
inline void repaintWhereMovedFrom(const QGraphicsItem &item, QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    if (change == QGraphicsItem::ItemPositionChange && value.toPointF() != item.pos())
        repaintWhereShown(item, item.boundingRect());
}

} // namespace InfinityCanvas
