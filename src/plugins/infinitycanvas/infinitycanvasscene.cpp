/*
 * Fills a graphics scene with a tree of layer items that mirrors the node tree of the project
 * storage. createItem reads one node, enters its item in m_nodeIdItemHash and recurses into the
 * node's children, so a single call builds a whole subtree. That hash is the shared index:
 * selection and top-level queries read it, while forgetItem and clearLayerItems take entries out.
 * The project model has to be set before createItem runs, or the item stays without name, geometry
 * and children.
 */
#include "infinitycanvasscene.h"

#include "guidelayer.h"
#include "layeritem.h"

#include <designercore/model/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/settings/designersettings.h>
#include <utils/softassert.h>

#include <variant>

namespace InfinityCanvas {

QRectF GuideLayer::visibleChildrenSceneRect() const
{
    QRectF united;
    for (QGraphicsItem *child : childItems()) {
        if (child->isVisible())
            united |= child->sceneBoundingRect() | child->mapRectToScene(child->childrenBoundingRect());
    }
    return united;
}

InfinityCanvasScene::InfinityCanvasScene(ZizIdozivez::DesignerSettings *settings, QObject *parent)
    : QGraphicsScene(parent)
{
    // addItem hands both layers to the scene, which deletes them. The z values 0 and 1 draw the
    // upper layer's content over that of the lower one.
    m_lowerGuideLayer = new GuideLayer;
    m_lowerGuideLayer->setZValue(0);
    addItem(m_lowerGuideLayer);
    m_upperGuideLayer = new GuideLayer;
    m_upperGuideLayer->setZValue(1);
    addItem(m_upperGuideLayer);

    const double width = settings ? settings->value("CanvasWidth", 40000).toDouble() : 40000;
    const double height = settings ? settings->value("CanvasHeight", 40000).toDouble() : 40000;
    // Puts the origin in the middle: the default 40000 x 40000 spans -20000 to 20000 on both axes.
    setSceneRect(-width / 2, -height / 2, width, height);
    // Item lookups scan linearly instead of using a BSP tree, which spares the index upkeep when
    // items are added or moved.
    setItemIndexMethod(NoIndex);
}

InfinityCanvasScene::~InfinityCanvasScene()
{
    // Done here because the base destructor deletes the remaining items only after this class's
    // hash and selection list are gone.
    clearLayerItems();
}

LayerItem *InfinityCanvasScene::createItem(int nodeId, LayerItem *parent)
{
    auto item = new LayerItem(nodeId, m_lowerGuideLayer);
    // A second item for a node would stay drawn and its later deletion would
    // take the new item's entry: the old one goes first.
    if (LayerItem *old = m_nodeIdItemHash.value(nodeId)) {
        SOFT_CHECK(!m_nodeIdItemHash.contains(nodeId));
        // Qt deletes the child items along with it, so parent must not lie inside the old item's
        // subtree.
        delete old;
    }
    m_nodeIdItemHash.insert(nodeId, item);
    if (parent)
        item->setParentItem(parent);
    else
        update();

    if (!m_projectModel || !m_projectModel->projectStorage())
        return item;
    DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    const DesignerCore::NodeId node{nodeId};
    item->setName(QString::fromUtf8(storage.displayName(node)));
    item->setKind(static_cast<int>(storage.nodeKind(node)));
    // Ids of zero or below get a name, a kind and children, but no geometry, image or instance
    // properties.
    if (item->m_nodeId > 0) {
        item->m_parentId = storage.parentNode(node).internalId();
        if (DesignerCore::ProjectCacheStorage *cache = m_projectModel->cacheStorage()) {
            item->setGeometry(cache->fetchInstanceInfo(node));
            item->setImage(cache->fetchInstanceImage(node));
        }
        // What the puppet last reported, so a rebuilt page keeps it.
        const DesignerCore::TypeId type = storage.objectType(DesignerCore::ObjectId{nodeId});
        for (std::string_view name : {"opacity", "z", "visible", "clip"}) {
            const auto declaration = DesignerCore::guardedPropertyDeclarationId(storage, type, name);
            if (declaration.internalId() <= 0)
                continue;
            const auto value = m_projectModel->instancePropertyValue(DesignerCore::PropertyId(node, declaration));
            // Monostate means that no value is held; the item then keeps what it had.
            if (!std::holds_alternative<std::monostate>(value))
                item->setInstanceProperty(name, value);
        }
    }
    for (DesignerCore::NodeId child : storage.childNodes(node))
        createItem(child.internalId(), item);
    return item;
}

void InfinityCanvasScene::forgetItem(int nodeId, const LayerItem *item)
{
    const auto found = m_nodeIdItemHash.constFind(nodeId);
    if (found != m_nodeIdItemHash.cend() && found.value() == item)
        m_nodeIdItemHash.erase(found);
}

void InfinityCanvasScene::clearLayerItems()
{
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    QList<LayerItem *> layerItems;
    for (QGraphicsItem *item : all) {
        if (LayerItem *layerItem = layerItemCast(item)) {
            // Detached first, because deleting a parent item deletes its children too, and a child
            // that is also in the list would be deleted twice.
            layerItem->setParentItem(nullptr);
            layerItems.append(layerItem);
        }
    }
    qDeleteAll(layerItems);
    m_nodeIdItemHash.clear();
    m_selectedNodeIds.clear();
}

QList<LayerItem *> InfinityCanvasScene::selectedLayerItems() const
{
    QList<LayerItem *> selected;
    // Follows the order of the selection; ids without an item are left out.
    for (int nodeId : m_selectedNodeIds) {
        if (LayerItem *item = itemForNodeId(nodeId))
            selected.append(item);
    }
    return selected;
}

QList<LayerItem *> InfinityCanvasScene::topLevelLayerItems() const
{
    QList<LayerItem *> topLevel;
    for (LayerItem *item : m_nodeIdItemHash) {
        // The guide layer is a parent but no layer item, so the cast gives null for items directly
        // under it. The result comes in hash order, not in stacking order.
        if (!layerItemCast(item->parentItem()))
            topLevel.append(item);
    }
    return topLevel;
}

void InfinityCanvasScene::setShowBounds(bool show)
{
    if (m_showBounds == show)
        return;
    m_showBounds = show;
    update();
}

} // namespace InfinityCanvas
