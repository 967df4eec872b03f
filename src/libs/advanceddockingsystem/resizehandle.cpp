/*
 * Turns a left-button drag on the handle into a new size for its parent widget. The press stores
 * where the handle was grabbed, moves and the release pass through applyDrag(), and the shared
 * private struct carries the edge, the limits and the drag state between them. By default a move
 * shows a rubber band and the release sets the size; with opaque resizing each move sets it.
 */
#include "resizehandle.h"

#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>

namespace ADS {

struct ResizeHandlePrivate
{
    Qt::Edge edge = Qt::LeftEdge;
    QWidget *target = nullptr;
    int mouseOffset = 0;
    bool dragging = false;
    int minimumExtent = 48;
    int maximumExtent = 1;
    // Guarded because the release deletes the band later and its parent widget may delete it too.
    QPointer<QRubberBand> rubberBand;
    bool opaqueResize = false;
    int handleWidth = 4;

    bool horizontal() const { return edge == Qt::LeftEdge || edge == Qt::RightEdge; }
    int pick(const QPoint &point) const { return horizontal() ? point.x() : point.y(); }
};

ResizeHandle::ResizeHandle(Qt::Edge edge, QWidget *parent)
    : QFrame(parent)
    , d(new ResizeHandlePrivate)
{
    d->target = parent;
    setEdge(edge);
}

ResizeHandle::~ResizeHandle()
{
    delete d;
}

// Replaces the maximum extent whenever there is a parent, so setMaximumExtent() has to come after
// it; the minimum stays.
void ResizeHandle::setEdge(Qt::Edge edge)
{
    d->edge = edge;
    QWidget *parent = parentWidget();
    if (d->horizontal()) {
        setCursor(Qt::SizeHorCursor);
        if (parent)
            d->maximumExtent = parent->height();
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setCursor(Qt::SizeVerCursor);
        if (parent)
            d->maximumExtent = parent->width();
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

Qt::Edge ResizeHandle::edge() const
{
    return d->edge;
}

void ResizeHandle::setMinimumExtent(int extent)
{
    d->minimumExtent = extent;
}

int ResizeHandle::minimumExtent() const
{
    return d->minimumExtent;
}

void ResizeHandle::setMaximumExtent(int extent)
{
    d->maximumExtent = extent;
}

int ResizeHandle::maximumExtent() const
{
    return d->maximumExtent;
}

bool ResizeHandle::isDragging() const
{
    return d->dragging;
}

void ResizeHandle::setOpaqueResize(bool opaque)
{
    if (d->opaqueResize == opaque)
        return;
    d->opaqueResize = opaque;
    emit opaqueResizeChanged();
}

bool ResizeHandle::opaqueResize() const
{
    return d->opaqueResize;
}

// Needs a non-null target, which is the parent passed to the constructor.
QSize ResizeHandle::sizeHint() const
{
    switch (d->edge) {
    case Qt::TopEdge:
    case Qt::BottomEdge:
        return QSize(d->target->width(), d->handleWidth);
    case Qt::LeftEdge:
    case Qt::RightEdge:
        return QSize(d->handleWidth, d->target->height());
    }
    return {};
}

void ResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    d->mouseOffset = d->pick(event->position().toPoint());
    d->dragging = true;
    update();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        applyDrag(event, false);
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Opaque moves have already resized the target, so only the band mode applies the final
    // position here.
    if (!d->opaqueResize) {
        if (d->rubberBand)
            d->rubberBand->deleteLater();
        applyDrag(event, true);
    }
    d->dragging = false;
    update();
}

void ResizeHandle::applyDrag(QMouseEvent *event, bool force)
{
    // The press point is subtracted: grabbed at 2 and moved to -48, the drag is -50.
    int p = d->pick(event->position().toPoint()) - d->mouseOffset;
    QRect geometry = d->target->geometry();
    // The lower limit is applied last and wins if the limits cross.
    auto clamp = [this](int value) { return std::max(d->minimumExtent, std::min(value, d->maximumExtent)); };
    switch (d->edge) {
    case Qt::LeftEdge: {
        const int wanted = geometry.width() - p;
        const int size = clamp(wanted);
        // Takes the clamped part out of the shift, so the band stops at the limit too: width 200,
        // drag 180 and minimum 64 give 20, then 64, and a shift of 136.
        p += wanted - size;
        geometry.setLeft(geometry.right() - size + 1);
        break;
    }
    case Qt::RightEdge: {
        const int wanted = p + geometry.width();
        const int size = clamp(wanted);
        p -= wanted - size;
        geometry.setRight(geometry.left() + size - 1);
        break;
    }
    case Qt::TopEdge: {
        const int wanted = geometry.height() - p;
        const int size = clamp(wanted);
        p += wanted - size;
        geometry.setTop(geometry.bottom() - size + 1);
        break;
    }
    case Qt::BottomEdge: {
        const int wanted = p + geometry.height();
        const int size = clamp(wanted);
        p -= wanted - size;
        geometry.setBottom(geometry.top() + size - 1);
        break;
    }
    }

    if (d->opaqueResize || force) {
        d->target->setGeometry(geometry);
        return;
    }
    if (!d->rubberBand)
        d->rubberBand = new QRubberBand(QRubberBand::Line, d->target->parentWidget());
    // The handle's position is in target coordinates, while the band is a child of the target's
    // parent, hence the mapping.
    QRect line = this->geometry();
    line.moveTopLeft(d->target->mapToParent(line.topLeft()));
    if (d->horizontal())
        line.translate(p, 0);
    else
        line.translate(0, p);
    d->rubberBand->setGeometry(QRect(line.topLeft(), size()));
    d->rubberBand->show();
}

} // namespace ADS
