#pragma once

#include <QGraphicsObject>

namespace InfinityCanvas {

// An empty item that only parents others: the lower layer holds the page's
// top-level items, the upper one the tools' feedback (guides, measurement
// lines, labels, the creation preview).
class GuideLayer : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = 60074 };

    GuideLayer();

    QRectF boundingRect() const override { return childrenBoundingRect(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    int type() const override { return Type; }

    // The united scene rectangle of the visible children only: pooled,
    // hidden guides must not widen a fit.
    QRectF visibleChildrenSceneRect() const;
};

} // namespace InfinityCanvas
