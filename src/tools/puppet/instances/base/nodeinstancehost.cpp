/*
 * Keeps the process-wide count of hosts and the current one, and offers static helpers that read
 * or mark Quick items. A host counts itself in, is made current and later leaves;
 * soleHostIsBuilding() relies on both values.
 */
#include "nodeinstancehost.h"

#include <private/qquickitem_p.h>

namespace ZizIdozivez {

namespace {

NodeInstanceHost *current = nullptr;
int hostCount = 0;

} // namespace

void NodeInstanceHost::countIn()
{
    ++hostCount;
}

void NodeInstanceHost::makeCurrent(NodeInstanceHost *host)
{
    current = host;
}

void NodeInstanceHost::leave(NodeInstanceHost *host)
{
    // A host that leaves after another became current must not clear that one.
    if (current == host)
        current = nullptr;
    --hostCount;
}

NodeInstanceHost *NodeInstanceHost::currentHost()
{
    return current;
}

bool NodeInstanceHost::soleHostIsBuilding()
{
    // With two hosts, a change could belong to the one that is not building.
    return hostCount == 1 && current && current->isBuildingScene();
}

bool NodeInstanceHost::isSkippedPropertyName(const QByteArray &name)
{
    // "font.bold" is kept, while "a.b.c.d" and "a.__b" are skipped; "__b" has no dot and is kept.
    const qsizetype dots = name.count('.');
    return dots > 2 || (dots > 0 && name.contains("__"));
}

std::vector<QPointer<QQuickItem>> &NodeInstanceHost::handMarkedItems()
{
    static std::vector<QPointer<QQuickItem>> items;
    return items;
}

void NodeInstanceHost::addDirty(QQuickItem *item, QQuickDesignerSupport::DirtyType type)
{
    if (!item)
        return;
    QQuickDesignerSupport::addDirty(item, type);
    // An item marked twice is listed twice, and a deleted one leaves a null pointer.
    handMarkedItems().emplace_back(item);
}

QQuickItemLayer *NodeInstanceHost::existingLayer(const QQuickItem *item)
{
    const QQuickItemPrivate *itemPrivate = item ? QQuickItemPrivate::get(item) : nullptr;
    // Checked first, as the layer pointer lives in the lazily allocated extra data.
    if (!itemPrivate || !itemPrivate->extra.isAllocated())
        return nullptr;
    return itemPrivate->extra->layer;
}

bool NodeInstanceHost::hasEnabledLayer(const QQuickItem *item)
{
    const QQuickItemLayer *layer = existingLayer(item);
    return layer && layer->enabled();
}

QRectF NodeInstanceHost::effectBoundingRect(QQuickItem *item)
{
    if (!item)
        return {};
    if (QQuickItemLayer *layer = existingLayer(item)) {
        const QRectF source = layer->sourceRect();
        if (source.width() > 0 && source.height() > 0)
            return source;
    }
    if (item->property("__effect").toBool()) {
        const QRectF box = item->property("effectBoundingBox").toRectF();
        // A box of 100 by 50 at (0, 0) becomes 180 by 130 at (-40, -40).
        if (box.width() + 2 * effectMargin > 0 && box.height() + 2 * effectMargin > 0)
            return box.adjusted(-effectMargin, -effectMargin, effectMargin, effectMargin);
    }
    return item->boundingRect();
}

} // namespace ZizIdozivez
