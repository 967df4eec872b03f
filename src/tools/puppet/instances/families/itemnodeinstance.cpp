/*
 * Wraps a QQuickItem as an instance: it applies edits to the item and reads geometry, anchors,
 * states and images back for the host. The constructor records whether there is content, then
 * initialize() signals completion, looks up the content item and requests an update. Property
 * writes also store x, y, width and height in members, so that clearing an anchor or leaving a
 * layoutable parent can put the item back. Children without an instance of their own are folded
 * into this one, so bounds, child lists and transforms are found by walking through them.
 */
#include "itemnodeinstance.h"

#include "instances/support/designercustomobjectdatafork.h"
#include "instances/base/nodeinstancehost.h"

#include <systemstorage/builtinids.h>

#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <private/qqmldata_p.h>
#include <private/qquickdesignersupport_p.h>
#include <private/qquickdesignersupportitems_p.h>
#include <private/qquickdesignersupportmetainfo_p.h>
#include <private/qquickitem_p.h>
#include <private/qquickrectangle_p.h>
#include <private/qquickrectangle_p_p.h>
#include <private/qquickshadereffectsource_p.h>

#include <algorithm>
#include <functional>

namespace ZizIdozivez::Internal {

namespace {

// Looks only below the item; the constructor tests the item's own flag separately.
bool anyDescendantHasContent(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->flags() & QQuickItem::ItemHasContents || anyDescendantHasContent(child))
            return true;
    }
    return false;
}

bool isRepeater(QObject *object)
{
    return object && QQuickDesignerSupportMetaInfo::isSubclassOf(object, "QQuickRepeater");
}

bool isHorizontalAnchor(const QByteArray &name)
{
    return name == "anchors.left" || name == "anchors.right" || name == "anchors.horizontalCenter";
}

bool isVerticalAnchor(const QByteArray &name)
{
    return name == "anchors.top" || name == "anchors.bottom" || name == "anchors.verticalCenter"
           || name == "anchors.baseline";
}

// Covers fill and centerIn as well, which belong to neither the horizontal nor the vertical group
// because they tie both axes.
bool isAnchorLineName(const QByteArray &name)
{
    static const QList<QByteArray> names{"anchors.top", "anchors.left", "anchors.right", "anchors.bottom",
                                         "anchors.verticalCenter", "anchors.horizontalCenter", "anchors.fill",
                                         "anchors.centerIn", "anchors.baseline"};
    return names.contains(name);
}

// An item that never had anchors anchors to nothing; asked, it would get
// them.
bool isAnchoredTo(QQuickItem *from, QQuickItem *to)
{
    return QQuickItemPrivate::get(from)->_anchors && QQuickDesignerSupport::isAnchoredTo(from, to);
}

// Needs both an enabled layer and an effect on it; a layer that is merely enabled doesn't count.
bool hasEffectLayer(QQuickItem *item)
{
    // One not made yet is off.
    QQuickItemLayer *layer = NodeInstanceHost::existingLayer(item);
    return layer && layer->enabled() && layer->effect();
}

} // namespace

void markContentDirty(QQuickItem *item)
{
    // Callers pass quickItem() on without a test of their own, and that may be null.
    if (!item)
        return;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        markContentDirty(child);
    NodeInstanceHost::addDirty(item, QQuickDesignerSupport::Content);
}

ItemNodeInstance::ItemNodeInstance(QQuickItem *item)
    : ObjectNodeInstance(item)
{
    if (item) {
        // Has to be read before the next line sets ItemHasContents on the item itself; afterwards
        // the flag would be on for every item and say nothing about real content.
        m_hasContent = item->flags() & QQuickItem::ItemHasContents || anyDescendantHasContent(item);
        item->setFlag(QQuickItem::ItemHasContents, true);
        DesignerCustomObjectDataFork::registerData(item, unmadeQuietGroups(item));
    }
}

// The cast is unchecked and relies on object() being the item handed to the constructor. A null
// object stays null, which is why callers test the result.
QQuickItem *ItemNodeInstance::quickItem() const
{
    return static_cast<QQuickItem *>(object());
}

void ItemNodeInstance::initialize(const Pointer &self)
{
    ObjectNodeInstance::initialize(self);
    QQuickItem *item = quickItem();
    if (!item)
        return;
    QQuickDesignerSupportItems::disableTextCursor(item);
    // An item whose QML data is already gone or being torn down gets no completed signal.
    if (!QQmlData::wasDeleted(item))
        QQuickDesignerSupport::emitComponentCompleteSignalForAttachedProperty(item);
    if (QQmlEngine *ownEngine = engine()) {
        // A type without a contentItem property, or with one that holds no QQuickItem, leaves
        // m_contentItem null. The content item rectangle is then empty and its transform the
        // identity.
        QQmlProperty contentItemProperty(item, QStringLiteral("contentItem"), ownEngine);
        if (contentItemProperty.isValid())
            m_contentItem = contentItemProperty.read().value<QQuickItem *>();
    }
    // Only the presence of the property counts; its value isn't read.
    if (item->metaObject()->indexOfProperty("_isEffectItem") >= 0)
        m_isEffectItem = true;
    item->update();
}

// Compares identity with the host's root, so an instance without a host is not the root.
bool ItemNodeInstance::isRootInstance() const
{
    NodeInstanceHost *server = host();
    return server && server->rootInstance() && server->rootInstance().get() == this;
}

// The visual parent, which can differ from the QObject parent.
QObject *ItemNodeInstance::parent() const
{
    QQuickItem *item = quickItem();
    return item ? item->parentItem() : nullptr;
}

QPointF ItemNodeInstance::position() const
{
    QQuickItem *item = quickItem();
    return item ? item->position() : QPointF();
}

// Width goes with the height test and height with the width test, as Qt's
// designer support pairs them; an unset width still reads the implicit one.
QSizeF ItemNodeInstance::size() const
{
    QQuickItem *item = quickItem();
    // A size of -1 by -1 is invalid for QSizeF, which tells a missing item from one that really
    // measures 0 by 0.
    if (!item)
        return {-1, -1};
    const double width = QQuickDesignerSupport::isValidHeight(item) ? item->width() : item->implicitWidth();
    const double height = QQuickDesignerSupport::isValidWidth(item) ? item->height() : item->implicitHeight();
    return {width, height};
}

QSizeF ItemNodeInstance::implicitSize() const
{
    QQuickItem *item = quickItem();
    return item ? QSizeF(item->implicitWidth(), item->implicitHeight()) : QSizeF(-1, -1);
}

// Works from the leaves up: a child's rectangle is first found in the child's own coordinates,
// with its descendants included, and then mapped into those of the item.
QRectF ItemNodeInstance::childrenBoundingRect(QQuickItem *item) const
{
    if (!item)
        return {};
    QRectF rect = item->boundingRect();
    // The instance's own item also contributes size() from its origin, while nested children
    // contribute their boundingRect() alone.
    if (item == quickItem())
        rect = rect.united(QRectF(QPointF(0, 0), size()));
    NodeInstanceHost *server = host();
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        // A child with an instance reports its own rectangle, so neither it nor anything below it
        // may widen this one.
        if (server && server->hasInstanceForObject(child))
            continue;
        if (qobject_cast<QQuickShaderEffectSource *>(child))
            continue;
        // Catches the effect item of a layer: its source is a ShaderEffectSource whose source item
        // has an effect layer. Such effects are measured by boundingRect() of the item that owns
        // the layer.
        const QQmlProperty source(child, QStringLiteral("source"));
        if (source.isValid()) {
            if (auto *effectSource = qobject_cast<QQuickShaderEffectSource *>(source.read().value<QObject *>());
                effectSource && hasEffectLayer(effectSource->sourceItem()))
                continue;
        }
        const QRectF mapped = child->mapRectToItem(item, childrenBoundingRect(child));
        // Empty rectangles and those of 10000 or more in either direction are dropped, along with
        // what the child gathered from its descendants. For an item of 100 by 100, a child of 50
        // by 20 at (90, 0) widens the result to 140 by 100, while a child 10000 wide leaves it
        // unchanged.
        if (mapped.width() > 0 && mapped.height() > 0 && mapped.width() < 10000 && mapped.height() < 10000)
            rect = rect.united(mapped);
    }
    return rect;
}

QRectF ItemNodeInstance::boundingRect() const
{
    QQuickItem *item = quickItem();
    if (!item)
        return {};
    // With an effect layer, the bounds of the effect replace those of the item. The effect is
    // drawn by a sibling, so the search runs over the children of the parent.
    if (hasEffectLayer(item) && item->parentItem()) {
        const QList<QQuickItem *> siblings = item->parentItem()->childItems();
        for (QQuickItem *sibling : siblings) {
            // The match needs both the __effect mark and this item as source, since a sibling may
            // be the effect of another item. When none matches, the item itself is measured
            // instead.
            if (sibling->property("__effect").toBool()
                && sibling->property("source").value<QObject *>() == item)
                return NodeInstanceHost::effectBoundingRect(sibling);
        }
        return NodeInstanceHost::effectBoundingRect(item);
    }
    // Clipping cuts off whatever children draw outside the item, so they can't extend its
    // rectangle.
    if (item->clip())
        return item->boundingRect();
    return childrenBoundingRect(item);
}

QRectF ItemNodeInstance::contentItemBoundingRect() const
{
    // The result is in the coordinates of the content item's parent, not of the content item.
    if (QQuickItem *content = contentItem())
        return QQuickDesignerSupport::parentTransform(content).mapRect(content->boundingRect());
    return {};
}

QTransform ItemNodeInstance::parentTransform() const
{
    QQuickItem *item = quickItem();
    return item && item->parentItem() ? QQuickDesignerSupport::parentTransform(item) : QTransform();
}

namespace {

// Collects the steps of the ancestors without an instance, up to the first one that has an
// instance. The item's own step to its parent is left out, as parentTransform() gives that. An
// item in a plain parent at (10, 0), itself in a plain parent at (5, 5) inside an instance, gets a
// translation by (15, 5); directly below an instance it gets the identity.
QTransform transformToInstanceOf(QQuickItem *item, NodeInstanceHost *server)
{
    QQuickItem *parentItem = item ? item->parentItem() : nullptr;
    if (!parentItem || (server && server->hasInstanceForObject(parentItem)))
        return {};
    return transformToInstanceOf(parentItem, server) * QQuickDesignerSupport::parentTransform(parentItem);
}

QTransform contentChain(QQuickItem *item, NodeInstanceHost *server)
{
    QQuickItem *parentItem = item->parentItem();
    // Ends without the item's own step when the item is the content item of the instance above.
    // The steps collected further down then stand relative to that content item.
    if (parentItem && server && server->hasInstanceForObject(parentItem)
        && server->instanceForObject(parentItem)->contentItem() == item)
        return {};
    const QTransform own = QQuickDesignerSupport::parentTransform(item);
    if (!parentItem || (server && server->hasInstanceForObject(parentItem)))
        return own;
    return contentChain(parentItem, server) * own;
}

} // namespace

QTransform ItemNodeInstance::transformToParentInstance() const
{
    return transformToInstanceOf(quickItem(), host());
}

QTransform ItemNodeInstance::contentItemTransform() const
{
    QQuickItem *content = contentItem();
    if (!content)
        return {};
    const QTransform own = QQuickDesignerSupport::parentTransform(content);
    QQuickItem *parentItem = content->parentItem();
    NodeInstanceHost *server = host();
    // A content item directly below an instance must not go through contentChain(): there it could
    // match as the content item of that instance and yield the identity, which would lose its
    // offset.
    if (!parentItem || (server && server->hasInstanceForObject(parentItem)))
        return own;
    return contentChain(parentItem, server) * own;
}

double ItemNodeInstance::opacity() const
{
    QQuickItem *item = quickItem();
    return item ? item->opacity() : 1.0;
}

int ItemNodeInstance::borderWidth() const
{
    QQuickItem *item = quickItem();
    if (!item)
        return 0;
    // Asked for, a rectangle's border would be made: one not made yet is
    // what a new rectangle's border is.
    if (auto *rectangle = qobject_cast<QQuickRectangle *>(item);
        rectangle && !static_cast<QQuickRectanglePrivate *>(QQuickItemPrivate::get(rectangle))->pen)
        return QQuickDesignerSupport::borderWidth(pristineItem());
    return QQuickDesignerSupport::borderWidth(item);
}

bool ItemNodeInstance::hasAnchor(const QByteArray &name) const
{
    QQuickItem *item = quickItem();
    return item && QQuickDesignerSupport::hasAnchor(item, QString::fromUtf8(name));
}

AnchorTarget ItemNodeInstance::anchor(const QByteArray &name) const
{
    QQuickItem *item = quickItem();
    // Names other than anchor lines are turned away before Qt is asked, and an anchor that isn't
    // set gives an empty target.
    if (!item || !isAnchorLineName(name) || !QQuickDesignerSupport::hasAnchor(item, QString::fromUtf8(name)))
        return {};
    const auto [lineName, target] = QQuickDesignerSupport::anchorLineTarget(item, QString::fromUtf8(name), context());
    NodeInstanceHost *server = host();
    // The target may be an inner part without an instance. The walk climbs over visual parents for
    // items and QObject parents for other objects, and reports the first one with an instance, so
    // an anchor to a part inside a button names the button. The line name stays that of the
    // original target.
    for (QObject *current = target; current && server;) {
        if (server->hasInstanceForObject(current))
            return {lineName.toUtf8(), server->instanceForObject(current)};
        auto *currentItem = qobject_cast<QQuickItem *>(current);
        current = currentItem ? static_cast<QObject *>(currentItem->parentItem()) : current->parent();
    }
    return {};
}

bool ItemNodeInstance::isAnchoredBySibling() const
{
    QQuickItem *item = quickItem();
    if (!item || !item->parentItem())
        return false;
    if (NodeInstanceHost *server = host()) {
        // The host may already hold the answer for this item; the siblings are walked only when it
        // doesn't.
        if (const std::optional<bool> cached = server->cachedAnchoredBySibling(item))
            return *cached;
    }
    const QList<QQuickItem *> siblings = item->parentItem()->childItems();
    for (QQuickItem *sibling : siblings) {
        if (isAnchoredTo(sibling, item))
            return true;
    }
    return false;
}

bool ItemNodeInstance::isAnchoredByChildren() const
{
    QQuickItem *item = quickItem();
    if (!item)
        return false;
    // Kept in a std::function so that the lambda can call itself. Descendants at any depth count,
    // with or without an instance, and the search ends at the first hit.
    std::function<bool(QQuickItem *)> anchoredBelow = [&](QQuickItem *parent) {
        const QList<QQuickItem *> children = parent->childItems();
        return std::ranges::any_of(children, [&](QQuickItem *child) {
            return child && (isAnchoredTo(child, item) || anchoredBelow(child));
        });
    };
    return anchoredBelow(item);
}

double ItemNodeInstance::rotation() const
{
    QQuickItem *item = quickItem();
    return item ? item->rotation() : 0;
}

double ItemNodeInstance::scale() const
{
    QQuickItem *item = quickItem();
    return item ? item->scale() : 1.0;
}

QPointF ItemNodeInstance::transformOriginPoint() const
{
    QQuickItem *item = quickItem();
    return item ? item->transformOriginPoint() : QPointF();
}

double ItemNodeInstance::zValue() const
{
    QQuickItem *item = quickItem();
    return item ? item->z() : 0;
}

bool ItemNodeInstance::hasContent() const
{
    // m_hasContent dates from construction. Descendants are asked again on each call, because
    // children may have been added since.
    QQuickItem *item = quickItem();
    return m_hasContent || (item && anyDescendantHasContent(item));
}

bool ItemNodeInstance::isResizable() const
{
    QQuickItem *item = quickItem();
    return !isRootInstance() && m_resizable && item && item->parentItem();
}

// reparent() clears m_movable when the new parent is layoutable, since that parent then decides
// the position.
bool ItemNodeInstance::isMovable() const
{
    QQuickItem *item = quickItem();
    return !isRootInstance() && m_movable && item && item->parentItem();
}

QList<ObjectNodeInstance::Pointer> ItemNodeInstance::childItems() const
{
    QList<Pointer> instances;
    NodeInstanceHost *server = host();
    // A child without an instance is looked through, and its children take its place. The descent
    // stops at an instance, which lists its own children itself. With a child A that has an
    // instance and a plain child holding B, which also has one, the result is A, B.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (server && server->hasInstanceForObject(child))
                instances.append(server->instanceForObject(child));
            else
                collect(child);
        }
    };
    if (QQuickItem *item = quickItem())
        collect(item);
    return instances;
}

QList<QQuickItem *> ItemNodeInstance::affectedItems() const
{
    QList<QQuickItem *> items;
    QQuickItem *item = quickItem();
    if (!item)
        return items;
    if (item->parentItem())
        items.append(item->parentItem());
    items.append(item);
    std::function<void(QQuickItem *)> descendants = [&](QQuickItem *current) {
        const QList<QQuickItem *> children = current->childItems();
        items.append(children);
        for (QQuickItem *child : children)
            descendants(child);
    };
    descendants(item);
    return items;
}

QImage ItemNodeInstance::renderImage() const
{
    QQuickItem *item = quickItem();
    NodeInstanceHost *server = host();
    if (!item || !server)
        return {};
    // Has to run before the capture to affect it. Children with an instance are not entered, so
    // their text settings stay as they are.
    std::function<void(QQuickItem *)> disableNativeText = [&](QQuickItem *current) {
        const QList<QQuickItem *> children = current->childItems();
        for (QQuickItem *child : children) {
            if (!server->hasInstanceForObject(child))
                disableNativeText(child);
        }
        QQuickDesignerSupportItems::disableNativeTextRendering(current);
    };
    disableNativeText(item);
    return server->captureItem(item);
}

QImage ItemNodeInstance::renderPreviewImage(const QSize &previewSize) const
{
    QQuickItem *item = quickItem();
    NodeInstanceHost *server = host();
    // boundingRect() accepts a missing item and returns an empty rectangle, so the tests can
    // follow the call.
    const QRectF rect = boundingRect();
    if (!item || !server || rect.width() <= 0 || rect.height() <= 0)
        return {};
    // Nothing sets the variable; unset reads as a factor of 1.
    static const double factor = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("CANVAS_DEVICE_PIXEL_RATIO").toDouble(&ok);
        return ok ? value : 1.0;
    }();
    // With a factor of 1.5, a preview of 100 by 75 asks for 150 by 113, since 112.5 is rounded up.
    const QSize target(qRound(previewSize.width() * factor), qRound(previewSize.height() * factor));
    // Only the target width is used here, and the height follows the aspect ratio of the cut-out:
    // 200 by 50 scaled for a target of 100 by 100 gives 100 by 25.
    if (item->isVisible())
        return server->captureWindowImage().copy(rect.toRect()).scaledToWidth(target.width(), Qt::FastTransformation);
    // A hidden item isn't painted into the window, so the result is a fully transparent image of
    // exactly the target size.
    QImage transparent(target, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    return transparent;
}

std::shared_ptr<QQuickItemGrabResult> ItemNodeInstance::createGrabResult() const
{
    QQuickItem *item = quickItem();
    if (!item)
        return {};
    const QSizeF itemSize = size();
    // The grab is asynchronous: the image is there only once the result emits its ready signal.
    const QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage(
        QSize(qRound(itemSize.width()), qRound(itemSize.height())));
    // The deleter holds a copy of Qt's shared pointer and does nothing else. The result therefore
    // lives until the last std::shared_ptr is gone, and Qt's pointer alone deletes it. A null grab
    // gives a pointer that tests false.
    return std::shared_ptr<QQuickItemGrabResult>(grab.data(), [grab](QQuickItemGrabResult *) {});
}

// A Repeater places its delegates in its own parent, so that parent has to be painted anew. For a
// repeater this is the item's parent, and for an item directly below a repeater it is the
// grandparent.
void ItemNodeInstance::markRepeaterParentDirty() const
{
    QQuickItem *item = quickItem();
    if (instanceId() < 1 || !item || !item->parentItem())
        return;
    if (isRepeater(item))
        NodeInstanceHost::addDirty(item->parentItem(), QQuickDesignerSupport::Content);
    if (isRepeater(item->parentItem()) && item->parentItem()->parentItem())
        NodeInstanceHost::addDirty(item->parentItem()->parentItem(), QQuickDesignerSupport::Content);
}

void ItemNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    if (ignoredProperties().contains(name))
        return;
    if (name == "state" && isRootInstance())
        return;
    // Only the members change here; the base class gets the write further down. An invalid value
    // gives 0 with the flag off, so a later restore resets the size rather than writing 0.
    if (name == "height") {
        m_height = value.toDouble();
        m_heightSet = value.isValid();
    } else if (name == "width") {
        m_width = value.toDouble();
        m_widthSet = value.isValid();
    } else if (name == "x") {
        m_x = value.toDouble();
    } else if (name == "y") {
        m_y = value.toDouble();
    }
    if (name == "layer.enabled" || name == "layer.effect")
        markContentDirty(quickItem());
    markRepeaterParentDirty();
    ObjectNodeInstance::setPropertyVariant(name, value);
    // Comes after the write, so that the parent arranges its children with the new value.
    if (isInLayoutable()) {
        if (const Pointer parent = parentInstance())
            parent->refreshLayoutable();
    }
}

void ItemNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    if (ignoredProperties().contains(name))
        return;
    if (isRootInstance() && (name == "state" || name.startsWith("anchors.")))
        return;
    markRepeaterParentDirty();
    // Anchor lines go to the data registered for the item in the constructor, with the engine's
    // root context, instead of to the base class. Without that data or an engine the binding isn't
    // set.
    if (!isAnchorLineName(name)) {
        ObjectNodeInstance::setPropertyBinding(name, expression);
    } else if (DesignerCustomObjectDataFork *data = DesignerCustomObjectDataFork::get(object());
               data && engine()) {
        data->setPropertyBinding(engine()->rootContext(), name, expression);
    }
    // For the root, an expression that mentions its parent is also evaluated once, and the result
    // is written as a plain value. Passing it through setPropertyVariant() keeps the remembered
    // geometry in step.
    if (isRootInstance() && expression.contains(QLatin1String("parent."))) {
        QQmlExpression evaluated(context(), nullptr, expression);
        setPropertyVariant(name, evaluated.evaluate());
    }
    if (isInLayoutable()) {
        if (const Pointer parent = parentInstance())
            parent->refreshLayoutable();
    }
}

// Both are effective values in Qt Quick: an item inside a hidden parent reads false for visible
// even if its own setting is true.
QVariant ItemNodeInstance::property(std::int32_t propertyId) const
{
    QQuickItem *item = quickItem();
    // "visible" and "enabled" as Item declares them read what the item shows.
    if (item && propertyId == BuiltinIds::Property::Item::visible)
        return item->isVisible();
    if (item && propertyId == BuiltinIds::Property::Item::enabled)
        return item->isEnabled();
    return ObjectNodeInstance::property(propertyId);
}

// Puts back the values last written, which an anchor leaves alone in the members while it moves
// the item. With x written as 20 and an anchor that shifted the item to 300, clearing the anchor
// writes 20 again.
void ItemNodeInstance::restoreHorizontal()
{
    QQuickItem *item = quickItem();
    if (!item)
        return;
    setPropertyVariant("x", m_x);
    // The width last written stays: reset, it would take the width of an
    // untouched item, which only an item without one of its own shows.
    if (m_widthSet)
        setPropertyVariant("width", m_width);
    else
        resetProperty("width");
    refreshLayoutable();
}

void ItemNodeInstance::restoreVertical()
{
    QQuickItem *item = quickItem();
    if (!item)
        return;
    setPropertyVariant("y", m_y);
    // This runs inside resetProperty() and may enter it again. As height is not an anchor name,
    // that second call doesn't come back here.
    if (m_heightSet)
        setPropertyVariant("height", m_height);
    else
        resetProperty("height");
    refreshLayoutable();
}

void ItemNodeInstance::resetProperty(const QByteArray &name)
{
    if (ignoredProperties().contains(name))
        return;
    QQuickItem *item = quickItem();
    // The remembered value goes too; otherwise clearing an anchor later would bring back a size or
    // position that had been reset.
    if (name == "height") {
        m_heightSet = false;
        m_height = 0;
    } else if (name == "width") {
        m_widthSet = false;
        m_width = 0;
    } else if (name == "x") {
        m_x = 0;
    } else if (name == "y") {
        m_y = 0;
    }
    if (name == "layer.enabled" || name == "layer.effect")
        markContentDirty(item);
    // The anchor has to be gone before the geometry is restored, or it would go on holding the
    // item in place.
    if (item)
        QQuickDesignerSupport::resetAnchor(item, QString::fromUtf8(name));
    // fill and centerIn tie both axes, so both are restored. A single line restores only its own
    // axis, and baseline counts as vertical.
    if (name == "anchors.fill" || name == "anchors.centerIn") {
        restoreHorizontal();
        restoreVertical();
    } else if (isHorizontalAnchor(name)) {
        restoreHorizontal();
    } else if (isVerticalAnchor(name)) {
        restoreVertical();
    }
    markRepeaterParentDirty();
    ObjectNodeInstance::resetProperty(name);
    if (isInLayoutable()) {
        if (const Pointer parent = parentInstance())
            parent->refreshLayoutable();
    }
}

void ItemNodeInstance::reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                                const Pointer &newParent, const QByteArray &newParentProperty)
{
    // A parent counts only if it arranges children and doesn't ignore the property the item sits
    // in.
    auto layoutableFor = [](const Pointer &parent, const QByteArray &property) {
        return parent && parent->isLayoutable() && !parent->ignoredProperties().contains(property);
    };
    const bool oldLayoutable = layoutableFor(oldParent, oldParentProperty);
    const bool newLayoutable = layoutableFor(newParent, newParentProperty);
    // Leaving comes before entering, so a move from one layoutable parent to another ends with the
    // item marked as inside and not movable.
    if (oldLayoutable) {
        setInLayoutable(false);
        m_movable = true;
    }
    markRepeaterParentDirty();
    ObjectNodeInstance::reparent(oldParent, oldParentProperty, newParent, newParentProperty);
    QQuickItem *item = quickItem();
    // Without a new parent the item is also detached visually, so it no longer shows below the old
    // one.
    if (!newParent && item)
        item->setParentItem(nullptr);
    if (newLayoutable) {
        setInLayoutable(true);
        m_movable = false;
    }
    // Back out of a positioner or layout, the item stands where it was put.
    if (oldLayoutable && !newLayoutable) {
        // A coordinate with a binding is left to it; only one without gets the remembered value.
        if (!hasBindingForProperty("x"))
            setPropertyVariant("x", m_x);
        if (!hasBindingForProperty("y"))
            setPropertyVariant("y", m_y);
    }
    // Done last, once the item has its new place. A move between two layoutable parents refreshes
    // both, the old one first.
    if (item && item->parentItem()) {
        if (oldLayoutable)
            oldParent->refreshLayoutable();
        if (newLayoutable)
            newParent->refreshLayoutable();
    }
}

void ItemNodeInstance::orderRelativeTo(const Pointer &sibling)
{
    // The roles swap here: b.orderRelativeTo(a) calls a.orderSibling(b), which stacks b right
    // before a.
    if (sibling && object())
        sibling->orderSibling(shared_from_this());
}

void ItemNodeInstance::orderSibling(const Pointer &other)
{
    // The other item goes right before this one.
    auto *otherItem = other ? qobject_cast<QQuickItem *>(other->object()) : nullptr;
    QQuickItem *item = quickItem();
    // stackBefore() only works for two different items with the same parent and otherwise warns
    // without moving anything.
    if (otherItem && item && otherItem != item && otherItem->parentItem() == item->parentItem())
        otherItem->stackBefore(item);
}

QStringList ItemNodeInstance::stateNames() const
{
    QStringList names;
    QQuickItem *item = quickItem();
    if (!item)
        return names;
    const QList<QObject *> states = QQuickDesignerSupport::statesForItem(item);
    // A state without a name adds an empty string, so the names stay in step with the states of
    // the item.
    for (QObject *state : states)
        names.append(QQmlProperty::read(state, QStringLiteral("name")).toString());
    return names;
}

QList<ObjectNodeInstance::Pointer> ItemNodeInstance::stateInstances() const
{
    QList<Pointer> instances;
    QQuickItem *item = quickItem();
    NodeInstanceHost *server = host();
    if (!item || !server)
        return instances;
    const QList<QObject *> states = QQuickDesignerSupport::statesForItem(item);
    for (QObject *state : states) {
        // States without a valid instance are skipped, so a position in this list need not match
        // the same position in stateNames().
        if (Pointer instance = server->instanceForObject(state); instance && instance->isValid())
            instances.append(instance);
    }
    return instances;
}

} // namespace ZizIdozivez::Internal
