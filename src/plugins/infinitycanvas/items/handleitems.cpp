/*
 * Draws the selection frame's resize and rotation handles and answers where each can be hit. Both
 * kinds share one setup and one painting helper, and both pass item changes to the repaint helper.
 * A rotation handle finds its zone by looking itself up in its set.
 */
#include "items/handleitems.h"

#include "items/repaint.h"

#include <QPainter>
#include <QPen>
#include <QSharedPointer>

namespace InfinityCanvas {

namespace {

void paintHandle(QPainter *painter)
{
    painter->save();
    // Starting from the painter's own pen keeps its colour; only the width is fixed, at one device
    // pixel.
    QPen pen = painter->pen();
    pen.setWidth(1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(QColor(255, 255, 255));
    painter->drawRect(QRectF(-3, -3, 5, 5));
    painter->restore();
}

void setUpHandle(QGraphicsItem &item)
{
    item.setFlag(QGraphicsItem::ItemIsMovable);
    item.setFlag(QGraphicsItem::ItemIgnoresTransformations);
    // Without this flag Qt does not report position changes to itemChange().
    item.setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    // With no button accepted, presses go past the handle to whatever lies beneath.
    item.setAcceptedMouseButtons(Qt::NoButton);
}

} // namespace

QVariant ResizeHandleItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    repaintWhereMovedFrom(*this, change, value);
    return QGraphicsItem::itemChange(change, value);
}

QVariant RotationHandleItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    repaintWhereMovedFrom(*this, change, value);
    return QGraphicsItem::itemChange(change, value);
}

ResizeHandleItem::ResizeHandleItem(QGraphicsItem *parent, QWeakPointer<ResizeHandleSetItems> set)
    : QGraphicsItem(parent)
    , m_set(std::move(set))
{
    setUpHandle(*this);
}

void ResizeHandleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintHandle(painter);
}

RotationHandleItem::RotationHandleItem(QGraphicsItem *parent, QWeakPointer<RotationHandleSetItems> set)
    : QGraphicsItem(parent)
    , m_set(std::move(set))
{
    setUpHandle(*this);
}

QRectF RotationHandleItem::boundingRect() const
{
    const QSharedPointer<RotationHandleSetItems> set = m_set.toStrongRef();
    if (!set)
        return {0, 0, 0, 0};
    // Same order as the set's zones: slot 1, top-right, spans x 3 to 30 and y -30 to -3.
    static constexpr std::array<QRectF, 4> corners{QRectF(-30, -30, 27, 27), QRectF(3, -30, 27, 27),
                                                   QRectF(-30, 3, 27, 27), QRectF(3, 3, 27, 27)};
    for (std::size_t corner = 0; corner < set->zones.size(); ++corner) {
        if (set->zones[corner] == this)
            return corners[corner];
    }
    // Also the answer until the set's array holds this item.
    return {0, 0, 0, 0};
}

void RotationHandleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintHandle(painter);
}

} // namespace InfinityCanvas
