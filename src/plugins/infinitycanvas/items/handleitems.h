#pragma once

#include <QGraphicsItem>
#include <QWeakPointer>

#include <array>

namespace InfinityCanvas {

class ResizeHandleItem;
class RotationHandleItem;

// What a handle asks of the set that owns it. The selection overlay's
// handle sets own one of these through a shared pointer and hand the items
// a weak one, so a handle outliving its set answers harmlessly.
struct ResizeHandleSetItems
{
    std::array<ResizeHandleItem *, 8> handles{};
};

struct RotationHandleSetItems
{
    // Top-left, top-right, bottom-left, bottom-right.
    std::array<RotationHandleItem *, 4> zones{};
};

// A square resize handle of the selection frame. It keeps its screen size
// at every zoom; its coordinates are device pixels around its position.
class ResizeHandleItem : public QGraphicsItem
{
public:
    enum { Type = 60138 };

    ResizeHandleItem(QGraphicsItem *parent, QWeakPointer<ResizeHandleSetItems> set);

    QRectF boundingRect() const override { return {-5, -5, 9, 9}; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    QWeakPointer<ResizeHandleSetItems> handleSet() const { return m_set; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QWeakPointer<ResizeHandleSetItems> m_set;
};

// A 27 x 27 rotation zone starting 3 pixels outside one corner of the
// selection frame; drawn as the same small square as a resize handle.
class RotationHandleItem : public QGraphicsItem
{
public:
    enum { Type = 60395 };

    RotationHandleItem(QGraphicsItem *parent, QWeakPointer<RotationHandleSetItems> set);

    // The zone of the corner this item is in its set; empty when it is none
    // of the four (or the set is gone), so it cannot be hit.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    QWeakPointer<RotationHandleSetItems> handleSet() const { return m_set; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QWeakPointer<RotationHandleSetItems> m_set;
};

} // namespace InfinityCanvas
