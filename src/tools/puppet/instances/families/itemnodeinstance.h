/*
 * Declares the instance for visual items, which overrides the generic object instance with
 * geometry, anchors, stacking, states and rendering taken from a QQuickItem. Most getters read the
 * item at the time of the call. The few members keep what the item can't tell later: the values
 * last written for position and size, and what was found out at construction and initialization.
 * For that reason initialize() has to run before contentItem() and isEffectItem() say anything
 * useful.
 */
#pragma once

#include "instances/base/objectnodeinstance.h"

#include <QPointer>

QT_BEGIN_NAMESPACE
class QQuickItem;
QT_END_NAMESPACE

namespace ZizIdozivez::Internal {

class ItemNodeInstance : public ObjectNodeInstance
{
public:
    explicit ItemNodeInstance(QQuickItem *item);

    QQuickItem *quickItem() const;

    void initialize(const Pointer &self) override;
    QImage renderImage() const override;
    QImage renderPreviewImage(const QSize &previewSize) const override;
    std::shared_ptr<QQuickItemGrabResult> createGrabResult() const override;
    QObject *parent() const override;
    void reparent(const Pointer &oldParent, const QByteArray &oldParentProperty, const Pointer &newParent,
                  const QByteArray &newParentProperty) override;
    void orderRelativeTo(const Pointer &sibling) override;
    void orderSibling(const Pointer &sibling) override;
    // Tells the kind of instance and holds even without an object, whereas hasQuickItem() asks
    // whether there is one.
    bool isQuickItem() const override { return true; }
    bool hasQuickItem() const override { return object() != nullptr; }
    bool isEffectItem() const override { return m_isEffectItem; }
    QRectF boundingRect() const override;
    QRectF contentItemBoundingRect() const override;
    QPointF position() const override;
    QSizeF size() const override;
    QSizeF implicitSize() const override;
    QTransform parentTransform() const override;
    QTransform transformToParentInstance() const override;
    QTransform contentItemTransform() const override;
    double opacity() const override;
    int borderWidth() const override;
    bool hasAnchor(const QByteArray &name) const override;
    AnchorTarget anchor(const QByteArray &name) const override;
    bool isAnchoredBySibling() const override;
    bool isAnchoredByChildren() const override;
    double rotation() const override;
    double scale() const override;
    QPointF transformOriginPoint() const override;
    double zValue() const override;
    void setPropertyVariant(const QByteArray &name, const QVariant &value) override;
    void setPropertyBinding(const QByteArray &name, const QString &expression) override;
    QVariant property(std::int32_t propertyId) const override;
    void resetProperty(const QByteArray &name) override;
    QList<Pointer> childItems() const override;
    QList<QQuickItem *> affectedItems() const override;
    QStringList stateNames() const override;
    QQuickItem *contentItem() const override { return m_contentItem.data(); }
    bool hasContent() const override;
    bool isResizable() const override;
    bool isMovable() const override;
    QList<Pointer> stateInstances() const override;

    // The children rectangle: the item united with its descendants that
    // have no instance of their own.
    QRectF childrenBoundingRect(QQuickItem *item) const;

protected:
    bool isRootInstance() const;
    void markRepeaterParentDirty() const;
    void restoreHorizontal();
    void restoreVertical();

private:
    // Not owned: the pointer turns null when the item is destroyed.
    QPointer<QQuickItem> m_contentItem;
    bool m_resizable = true;
    // Switched by reparent() when the item enters or leaves a layoutable parent.
    bool m_movable = true;
    // Tells a written size from none: a height of 0 is written back if the flag is set, and the
    // property is reset if not.
    bool m_heightSet = false;
    bool m_widthSet = false;
    bool m_hasContent = false;
    // The values last written, not the current geometry, which anchors and layouts may have
    // changed.
    double m_x = 0;
    double m_y = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_isEffectItem = false;
};

// Marks the item and everything below it for a new paint.
void markContentDirty(QQuickItem *item);

} // namespace ZizIdozivez::Internal
