#pragma once

#include "vocabulary/canvasvocabulary.h"
#include "items/handleitems.h"

#include <QCursor>
#include <QGraphicsObject>
#include <QHash>
#include <QLineF>
#include <QPointer>
#include <QSharedPointer>
#include <QWeakPointer>

#include <array>

class QGraphicsPolygonItem;
class QGraphicsRectItem;

namespace InfinityCanvas {

class GuideLabelItem;
class GuideLayer;
class LayerItem;
class LayerScene;

// Where the handles of a frame go, in layer coordinates: top-left,
// top-right, bottom-left, bottom-right, top, left, right, bottom.
using FramePoints = std::array<QPointF, 8>;

// Eight handles framing one item, or the bounding box of several (m_item null).
// The handles are in the order of FramePoints.
class ResizeHandleSet : public ResizeHandleSetItems
{
public:
    ~ResizeHandleSet();
    QPointer<GuideLayer> m_layer;
    LayerItem *m_item = nullptr;
    // The handle's index in the resize numbering (0 top left ... 7 bottom right).
    int resizeHandleIndex(const QGraphicsItem *handle) const;

    const auto &items() const { return handles; }
    void createItems(const QWeakPointer<ResizeHandleSetItems> &self);
    void place(const FramePoints &points, const LayerItem *single);
};

// Four rotation zones at the corners of the frame.
class RotationHandleSet : public RotationHandleSetItems
{
public:
    ~RotationHandleSet();
    QPointer<GuideLayer> m_layer;
    LayerItem *m_item = nullptr;

    const auto &items() const { return zones; }
    void createItems(const QWeakPointer<RotationHandleSetItems> &self);
    // Turned with the single framed item.
    void place(const FramePoints &points, const LayerItem *single);
};

// The set a handle under the pointer belongs to, while it exists.
QSharedPointer<ResizeHandleSet> resizeHandleSetOf(const QGraphicsItem *item);
QSharedPointer<RotationHandleSet> rotationHandleSetOf(const QGraphicsItem *item);

// Outlines of the selected items, a dashed box around all, and the name
// label above a single selected container.
class SelectionOverlay
{
public:
    explicit SelectionOverlay(GuideLayer *layer);
    ~SelectionOverlay();
    void setItems(const QList<LayerItem *> &items);
    void clear();
    void refreshGeometry(const QList<LayerItem *> &items);
    void setVisible(bool visible);

    QHash<LayerItem *, QGraphicsPolygonItem *> m_outlines;
    // Every outline made so far; those not in m_outlines are hidden.
    QList<QGraphicsPolygonItem *> m_pool;
    QPointer<GuideLayer> m_layer;
    QGraphicsRectItem *m_boundsItem = nullptr;
    QGraphicsPolygonItem *m_labelItem = nullptr;
    LayerItem *m_labelOwner = nullptr;

private:
    void placeLabel(LayerItem *item);
};

// The handles of one kind around the top-level movable items: made again
// when the framed item changes, placed again on every update.
template<typename HandleSet>
class HandleGroup
{
public:
    explicit HandleGroup(GuideLayer *layer)
        : m_layer(layer)
    {}
    void setItems(const ToolItems &items)
    {
        m_items = items;
        update();
    }
    void update();
    void reset()
    {
        m_items.clear();
        m_handles.reset();
    }
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    const QSharedPointer<HandleSet> &handleSet() const { return m_handles; }

private:
    void setVisible(bool visible);

    QPointer<GuideLayer> m_layer;
    QSharedPointer<HandleSet> m_handles;
    ToolItems m_items;
};

extern template class HandleGroup<ResizeHandleSet>;
extern template class HandleGroup<RotationHandleSet>;
using ResizeHandleGroup = HandleGroup<ResizeHandleSet>;
using RotationHandleGroup = HandleGroup<RotationHandleSet>;

// A dashed connector from an anchored edge to the target's anchor line.
// The edge an anchor indicator starts or ends at.
enum class AnchorEdge { None = 0, Left = 1, Right = 2, Top = 4, Bottom = 8 };

class AnchorIndicatorGraphicsItem : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit AnchorIndicatorGraphicsItem(QGraphicsItem *parent);
    QRectF boundingRect() const override { return m_boundingRect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;

    void announceGeometryChange() { prepareGeometryChange(); }

    std::array<QPointF, 4> m_connector{};
    QLineF m_sourceMark;
    QLineF m_targetMark;
    AnchorEdge m_sourceEdge = AnchorEdge::None;
    AnchorEdge m_targetEdge = AnchorEdge::None;
    QRectF m_boundingRect;
};

// A red line along an edge whose geometry property is bound.
class BindingIndicatorGraphicsItem : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit BindingIndicatorGraphicsItem(QGraphicsItem *parent);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;
    void setLine(const QLineF &line);
    QLineF m_line;
};

class AnchorIndicatorGroup
{
public:
    explicit AnchorIndicatorGroup(GuideLayer *layer)
        : m_layer(layer)
    {}
    ~AnchorIndicatorGroup() { clear(); }
    void setItems(const ToolItems &items);
    void clear();
    void build();
    void refresh(const ToolItems &items);
    void show();
    void hide();

    QPointer<GuideLayer> m_layer;
    LayerItem *m_item = nullptr;
    // top, bottom, left, right
    std::array<QPointer<AnchorIndicatorGraphicsItem>, 4> m_indicators;

private:
    void updateIndicator(QPointer<AnchorIndicatorGraphicsItem> &slot, int line);
};

class BindingIndicatorGroup
{
public:
    explicit BindingIndicatorGroup(GuideLayer *layer)
        : m_layer(layer)
    {}
    ~BindingIndicatorGroup() { clear(); }
    void setItems(const ToolItems &items);
    void refresh(const ToolItems &items);
    void clear();
    void show();
    void hide();

    QPointer<GuideLayer> m_layer;
    LayerItem *m_item = nullptr;
    // x, y, width, height
    std::array<QPointer<BindingIndicatorGraphicsItem>, 4> m_indicators;

private:
    void place(int which);
};

// The "width × height" label under the selection.
class SelectionSizeLabel
{
public:
    explicit SelectionSizeLabel(GuideLayer *layer)
        : m_layer(layer)
    {}
    ~SelectionSizeLabel();
    void setItems(const ToolItems &items) { m_items = items; }
    void refresh();
    void reset();
    GuideLabelItem *label() const { return m_label; }

private:
    QPointer<GuideLayer> m_layer;
    ToolItems m_items;
    GuideLabelItem *m_label = nullptr;
};

QList<LayerItem *> layerItemsOf(const ToolItems &items);
QColor selectionColor(const QList<LayerItem *> &items);
// The selected layer items of the list and below them, in the order of the
// scene's selection: a layer's own layers move with it, and so must the
// selection's outlines of them.
QList<LayerItem *> selectedAmong(const LayerScene *scene, const ToolItems &items);

} // namespace InfinityCanvas
