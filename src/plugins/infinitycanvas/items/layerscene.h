#pragma once

#include "geometry/snapping.h"

#include <designercore/model/modelids.h>

#include <QGraphicsScene>
#include <QImage>
#include <QList>

#include <functional>
#include <vector>

namespace InfinityCanvas {

class LayerItem;

// What a layer item asks of the scene it stands in: the other layers by
// node, the selection, how layers are drawn, their cached images, and the
// log of changed layers that the snap indexes follow. The canvas scene is
// the one there is; the items know it only as this.
class LayerScene : public QGraphicsScene
{
    Q_OBJECT

public:
    using QGraphicsScene::QGraphicsScene;

    virtual LayerItem *itemForNodeId(DesignerCore::NodeId nodeId) const = 0;
    virtual const QList<DesignerCore::NodeId> &selectedNodeIds() const = 0;
    virtual bool showBounds() const = 0;
    // The inner lines a child snaps to inside a container without content
    // rectangle.
    virtual double containerPadding() const = 0;
    virtual QImage cachedImage(DesignerCore::NodeId node) const = 0;

    // Items that took new geometry, came, went or changed parents, for the
    // snap indexes kept over the page and its containers.
    virtual const LayerChangeLog &layerChanges() const = 0;
    // Brings `index`, filled from the direct children of `parent` (the
    // page's top level when null) with the entries `entryOf` gives, up to
    // date with the layers the log names since `mark`, and moves `mark` on.
    // False, changing nothing, when the log was cut or the index has to be
    // filled afresh.
    virtual bool followLayerChanges(SnapIndex &index,
                                    LayerChangeLog::Mark &mark,
                                    const LayerItem *parent,
                                    const std::vector<DesignerCore::NodeId> &excluded,
                                    const std::function<SnapIndex::Entry(const LayerItem *)> &entryOf) const
        = 0;
    virtual void noteLayerGeometryChanged(const LayerItem *item) = 0;
    // The node's item came, went or changed parents.
    virtual void noteLayerPlaceChanged(DesignerCore::NodeId nodeId) = 0;
    // The item is going; the scene stops naming it for the node.
    virtual void forgetItem(DesignerCore::NodeId nodeId, const LayerItem *item) = 0;
};

} // namespace InfinityCanvas
