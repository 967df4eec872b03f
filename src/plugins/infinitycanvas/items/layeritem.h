#pragma once

#include "vocabulary/canvasvocabulary.h"
#include "geometry/anchors.h"
#include "geometry/snapping.h"

#include <designercore/model/modelids.h>
#include <designercore/model/transformorigin.h>
#include <qmlpuppetcommunication/messages.h>
#include <qmlpuppetcommunication/puppetpropertyvalue.h>

#include <QGraphicsItem>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include <string_view>
#include <vector>

namespace InfinityCanvas {

class LayerScene;

// One object node of the active page. It shows the image and the geometry
// that the puppet reports; all placement lives in the item transform.
// Aligned so that the bounds sit in the cache line of the item's start.
class alignas(64) LayerItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 65530 };

    // Use InfinityCanvasScene::createItem, which registers the item.
    LayerItem(DesignerCore::NodeId nodeId, QGraphicsItem *parent);
    ~LayerItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    // Re-applies the stored geometry's transform.
    virtual void reapplyGeometry();
    virtual QPointF position() const;
    // Item to scene (lower guide layer) coordinates, through every
    // layer-item ancestor.
    virtual QTransform itemToSceneTransform() const;
    virtual QTransform contentToSceneTransform() const;
    // Whether the item claims a point ahead of the picking rules; layer
    // items never do.
    virtual bool claimsPoint(QPointF scenePos) const;

    QSizeF size() const { return m_geometry.size; }
    // Item to parent content coordinates.
    QTransform localTransform() const { return m_geometry.parentTransform; }
    QRectF contentRect() const { return m_geometry.contentItemBoundingRect; }
    // Content to item coordinates.
    QTransform contentTransform() const { return m_geometry.contentItemTransform; }
    AnchorMargins anchorMargins() const;
    QList<LayerItem *> childLayerItems() const;
    // Fills snapIndex() for a move or resize of some children, in the
    // coordinates of `relativeTo`.
    void rebuildSnapIndex(const QList<LayerItem *> &moved, const LayerItem *relativeTo);

    // The geometry the puppet reports; it stands from then on.
    // False when the report holds what the item has: nothing changed.
    bool setGeometry(const QmlPuppetCommunication::Information &geometry);
    // The geometry the model gives a node the puppet has not reported yet:
    // the tools place, hit and move it at once instead of losing the input.
    // Ignored once a report came.
    void setModelGeometry(const QmlPuppetCommunication::Information &geometry);
    bool reported() const { return m_reported; }
    const QmlPuppetCommunication::Information &geometry() const { return m_geometry; }
    void setImage(const QImage &image);
    // Read from the instance cache when first asked for (to be drawn, say);
    // an image set meanwhile takes its place.
    void setImageInCache();
    bool imageInCache() const { return m_imageInCache; }
    const QImage &image() const;
    void setName(const QString &name);
    void setKind(int kind);
    void setVisibleInModel(bool visible);
    // Among the page's hidden nodes: drawn and hit as hidden, whatever the
    // puppet reports for `visible`.
    void setHiddenOnPage(bool hidden);
    // A model value of x, y, width, height or an anchor line: a binding
    // (the puppet form of a property reference) marks it bound.
    void setModelProperty(std::string_view name, const QmlPuppetCommunication::PropertyValue &value);
    // A value the puppet reports; values of another type count as false or 0.
    void setInstanceProperty(std::string_view name, const QmlPuppetCommunication::PropertyValue &value);

    LayerItem *parentLayerItem() const;
    // Hidden by its `visible` value or on the page, or below such an item.
    bool hiddenInTree() const;
    // Hidden on the page, or below an item that is: never hit.
    bool hiddenOnPageInTree() const;
    bool lockedInTree() const;
    bool inComponent() const;
    // Movable as the puppet reports it (or the model, until the puppet
    // has), not fixed in a layout, not locked.
    bool isMovable() const;
    LayerScene *canvasScene() const;

    struct AnchorTarget
    {
        DesignerCore::NodeId objectId;
        int propertyId = 0;
        friend bool operator==(const AnchorTarget &, const AnchorTarget &) = default;
    };
    struct Anchor
    {
        bool anchored = false;
        double margin = 0;
        std::optional<AnchorTarget> target;
    };
    using enum AnchorLine;

    const SnapIndex &snapIndex() const { return snapping().index; }
    // Null for a node outside the object range.
    DesignerCore::NodeId nodeId() const { return m_nodeId; }
    DesignerCore::NodeId parentId() const { return m_parentId; }
    void setParentId(DesignerCore::NodeId parentId) { m_parentId = parentId; }
    const QString &name() const { return m_name; }
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered) { m_hovered = hovered; }
    bool isComponent() const { return m_isComponent; }
    // The model's `visible`, not QGraphicsItem::isVisible.
    bool visible() const { return m_visible; }
    bool isContainer() const { return m_isContainer; }
    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    bool hiddenOnPage() const { return m_hiddenOnPage; }
    int transformOrigin() const { return m_transformOrigin; }
    // The `rotation` and `scale` the puppet reports; named apart from
    // QGraphicsItem's own, which placement leaves at 0 and 1.
    double instanceRotation() const { return m_rotation; }
    double instanceScale() const { return m_scale; }
    bool xBound() const { return m_xBound; }
    bool yBound() const { return m_yBound; }
    bool widthBound() const { return m_widthBound; }
    bool heightBound() const { return m_heightBound; }
    const std::array<Anchor, 6> &anchors() const { return m_anchors; }

private:
    // Whether a shown view's visible area meets the item.
    bool isShownInAView() const;

    // The reported bounds, beside the item's start: a paint asks every layer
    // of the page for them, and a copy far inside the item costs each of
    // them a read from memory.
    QRectF m_bounds;
    // The snapping among this item's children, made when a move or resize of
    // children first asks for it: most layers never hold any, and the index
    // is some kilobytes, far more than the rest of the item.
    struct Snapping
    {
        SnapIndex index;
        // What the last fill relative to this item started from, so that
        // the next one takes only what the scene's log names since.
        LayerChangeLog::Mark mark;
        bool followsChanges = false;
        QRectF containerRect;
        std::array<double, 4> paddings = {};
    };
    Snapping &snapping() const;
    mutable std::unique_ptr<Snapping> m_snapping;
    DesignerCore::NodeId m_nodeId;
    DesignerCore::NodeId m_parentId;
    QString m_name;
    bool m_hovered = false;
    bool m_isComponent = false;
    bool m_visible = true;
    bool m_isContainer = false;
    bool m_locked = false;
    bool m_hiddenOnPage = false;
    int m_transformOrigin = DesignerCore::centreTransformOrigin;
    double m_rotation = 0;
    double m_scale = 1;
    bool m_xBound = false;
    bool m_yBound = false;
    bool m_widthBound = false;
    bool m_heightBound = false;
    std::array<Anchor, 6> m_anchors;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void applyGeometry(const QmlPuppetCommunication::Information &geometry);
    void placeImage(std::optional<QRectF> keptBounds) const;

    QmlPuppetCommunication::Information m_geometry;
    mutable QImage m_image;
    mutable bool m_imageInCache = false;
    // Where the image is drawn: the bounds it was rendered for. New bounds
    // (a render process's first report, or a resize, before its image came)
    // leave an image of another size where it was rather than stretch it.
    mutable std::optional<QRectF> m_imageBounds;
    bool m_reported = false;
};

inline LayerItem *layerItemCast(QGraphicsItem *item)
{
    return item && item->type() == LayerItem::Type ? static_cast<LayerItem *>(item) : nullptr;
}

// The movable layer items of the list, in list order, without those that
// have another of them as an ancestor.
ToolItems topLevelMovableItems(const ToolItems &items);

// The viewport transform of the first view of the item's scene; its
// horizontal scale is the zoom. Identity, with a soft assertion, without.
QTransform viewTransform(const LayerItem *item);

} // namespace InfinityCanvas
