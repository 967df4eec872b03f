#pragma once

#include "snapping.h"

#include <qmlpuppetcommunication/messages.h>
#include <qmlpuppetcommunication/propertyvalue.h>

#include <QGraphicsItem>
#include <QImage>
#include <QString>

#include <string_view>
#include <vector>

namespace InfinityCanvas {

class InfinityCanvasScene;

// Item property declarations the tools write; every object inherits them.
namespace ItemProperty {
inline constexpr int x = 786;
inline constexpr int y = 787;
inline constexpr int width = 785;
inline constexpr int height = 751;
inline constexpr int rotation = 772;
inline constexpr int scale = 773;
inline constexpr int anchorsTop = 735;
inline constexpr int anchorsBottom = 724;
inline constexpr int anchorsLeft = 730;
inline constexpr int anchorsRight = 733;
inline constexpr int anchorsHorizontalCenter = 728;
inline constexpr int anchorsVerticalCenter = 737;
inline constexpr int topMargin = 736;
inline constexpr int bottomMargin = 725;
inline constexpr int leftMargin = 731;
inline constexpr int rightMargin = 734;
inline constexpr int horizontalCenterOffset = 729;
inline constexpr int verticalCenterOffset = 738;
// The anchor lines of a target item.
inline constexpr int top = 777;
inline constexpr int bottom = 742;
inline constexpr int left = 766;
inline constexpr int right = 771;
inline constexpr int horizontalCenter = 752;
inline constexpr int verticalCenter = 782;
} // namespace ItemProperty

// The anchor records of an item, in this order.
enum AnchorSlot { AnchorTop, AnchorBottom, AnchorLeft, AnchorRight, AnchorHorizontalCenter, AnchorVerticalCenter };

struct AnchorRecord
{
    bool anchored = false;
    double margin = 0;
    int targetNodeId = 0;
    int targetProperty = 0;
};

// A margin or offset property of an anchored line and its value.
struct AnchorMargin
{
    int property = 0;
    double value = 0;
};
using AnchorMargins = std::vector<AnchorMargin>;

int anchorLineProperty(int slot);
int anchorMarginProperty(int slot);
// The slot of an anchors.* line property, or of a target line, or -1.
int anchorSlotOfProperty(int property);

// One object node of the active page. It shows the image and the geometry
// that the puppet reports; all placement lives in the item transform.
class LayerItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 65530 };

    // Use InfinityCanvasScene::createItem, which registers the item.
    LayerItem(int nodeId, QGraphicsItem *parent);
    ~LayerItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    void setGeometry(const QmlPuppetCommunication::Information &geometry);
    const QmlPuppetCommunication::Information &geometry() const { return m_geometry; }
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    void setName(const QString &name);
    void setKind(int kind);
    void setVisibleInModel(bool visible);
    // A value the puppet reports; values of another type count as false or 0.
    void setInstanceProperty(std::string_view name, const QmlPuppetCommunication::PropertyValue &value);

    QPointF position() const { return m_geometry.position; }
    QSizeF size() const { return m_geometry.size; }
    // Item to parent content coordinates, and parent content to parent item.
    QTransform localTransform() const { return m_geometry.parentTransform; }
    QTransform contentTransform() const { return m_geometry.contentItemTransform; }
    QRectF contentRect() const { return m_geometry.contentItemBoundingRect; }
    // Item coordinates to the lower guide layer's, which are the scene's.
    QTransform itemToSceneTransform() const;
    QTransform contentToSceneTransform() const;
    bool isMovable() const;
    AnchorMargins anchorMargins() const;
    QList<LayerItem *> childLayerItems() const;
    // Fills m_snapIndex for a move or resize of some children, in the
    // coordinates of `relativeTo`.
    void rebuildSnapIndex(const QList<LayerItem *> &moved, const LayerItem *relativeTo, double containerPadding = 8);
    // Mirrors a model value: bindings of x, y, width, height and the anchors.
    void setModelProperty(int property, bool bound, int targetNodeId, int targetProperty);

    LayerItem *parentLayerItem() const;
    bool hiddenInTree() const;
    bool lockedInTree() const;
    bool inComponent() const;
    InfinityCanvasScene *canvasScene() const;

    SnapIndex m_snapIndex;
    int m_nodeId = 0;
    int m_parentId = 0;
    QString m_name;
    bool m_hovered = false;
    bool m_isComponent = false;
    bool m_visible = true;
    bool m_isContainer = false;
    bool m_locked = false;
    int m_transformOrigin = 4;
    double m_rotation = 0;
    double m_scale = 1;
    bool m_xBound = false;
    bool m_yBound = false;
    bool m_widthBound = false;
    bool m_heightBound = false;
    AnchorRecord m_anchors[6];

private:
    QmlPuppetCommunication::Information m_geometry;
    QImage m_image;
};

inline LayerItem *layerItemCast(QGraphicsItem *item)
{
    return item && item->type() == LayerItem::Type ? static_cast<LayerItem *>(item) : nullptr;
}

} // namespace InfinityCanvas
