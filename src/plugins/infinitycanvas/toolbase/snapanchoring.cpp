/*
 * Connects the snapping geometry to the layer items and the project model. applySnapAnchors
 * describes the container by its snap index and rectangles and hands anchorToSnapLines a host
 * object, through which rectangles and anchors are read and margins and anchor references are
 * written. The host exists for that one call and owns none of the items it points to.
 */
#include "toolbase/snapanchoring.h"

#include "geometry/snapanchors.h"
#include "items/layeritem.h"
#include "items/layerscene.h"

#include <designercore/projectmodel/projectmodel.h>

namespace InfinityCanvas {

using DesignerCore::NodeId;
using DesignerCore::PropertyDeclarationId;
using DesignerCore::PropertyId;

namespace {

// The anchoring's view of the scene: the snapped item and every other node's
// item, in the container's coordinates, looked up again at every question.
class LayerItemAnchorHost final : public SnapAnchorHost
{
public:
    LayerItemAnchorHost(DesignerCore::ProjectModel *model, LayerItem *container, LayerItem *item)
        : m_model(model)
        , m_container(container)
        , m_item(item)
    {}

    std::optional<QRectF> rectOf(NodeId node) const override
    {
        const LayerItem *found = find(node);
        if (!found)
            return std::nullopt;
        // Items can have different parents, so each rectangle is mapped to the container before
        // they are compared.
        return found->mapRectToItem(m_container, found->boundingRect());
    }

    std::optional<SnapAnchorLine> anchorOf(NodeId node, int line) const override
    {
        const LayerItem *found = find(node);
        if (!found)
            return std::nullopt;
        // The line must be a valid index into anchors(); it is not checked here.
        const LayerItem::Anchor &anchor = found->anchors()[line];
        SnapAnchorLine result{anchor.anchored, anchor.margin, std::nullopt};
        if (anchor.target)
            result.targetNode = anchor.target->objectId;
        return result;
    }

    void writeMargin(int property, double margin) override
    {
        m_model->setProperty(PropertyId(m_item->nodeId(), PropertyDeclarationId{property}), margin);
    }

    void writeAnchor(int property, NodeId targetNode, int targetLineProperty) override
    {
        // An anchor is stored as a reference to the target node's line property, not as a
        // coordinate.
        const PropertyId reference(targetNode, PropertyDeclarationId{targetLineProperty});
        m_model->setProperty(PropertyId(m_item->nodeId(), PropertyDeclarationId{property}), reference);
    }

private:
    const LayerItem *find(NodeId node) const
    {
        // The snapped item answers for itself, without a scene lookup; other nodes need the scene.
        if (node == m_item->nodeId())
            return m_item;
        const LayerScene *scene = m_item->canvasScene();
        return scene ? scene->itemForNodeId(node) : nullptr;
    }

    DesignerCore::ProjectModel *m_model;
    LayerItem *m_container;
    LayerItem *m_item;
};

} // namespace

void applySnapAnchors(DesignerCore::ProjectModel *model, LayerItem *container, LayerItem *item)
{
    if (!container || !item)
        return;
    LayerItemAnchorHost host(model, container, item);
    const LayerItem *parent = item->parentLayerItem();
    const SnapAnchorContainer area{&container->snapIndex(), container->nodeId(), container->contentRect(),
                                   container->boundingRect()};
    // An item without a parent layer passes a default NodeId as its parent.
    anchorToSnapLines(area, item->nodeId(), parent ? parent->nodeId() : NodeId{}, host);
}

} // namespace InfinityCanvas
