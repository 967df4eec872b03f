#pragma once

#include <qmlpuppetcommunication/messages.h>
#include <qmlpuppetcommunication/propertyvalue.h>

#include <QGraphicsItem>
#include <QImage>
#include <QString>

#include <string_view>

namespace InfinityCanvas {

class InfinityCanvasScene;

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

    LayerItem *parentLayerItem() const;
    bool hiddenInTree() const;
    bool lockedInTree() const;
    bool inComponent() const;
    InfinityCanvasScene *canvasScene() const;

    int m_nodeId = 0;
    int m_parentId = 0;
    QString m_name;
    bool m_hovered = false;
    bool m_isComponent = false;
    bool m_visible = true;
    bool m_isContainer = false;
    bool m_locked = false;

private:
    QmlPuppetCommunication::Information m_geometry;
    QImage m_image;
};

inline LayerItem *layerItemCast(QGraphicsItem *item)
{
    return item && item->type() == LayerItem::Type ? static_cast<LayerItem *>(item) : nullptr;
}

} // namespace InfinityCanvas
