#pragma once

#include <designercore/model/modelids.h>

#include <QRectF>

#include <optional>

namespace InfinityCanvas {

class SnapIndex;

// An anchor line of an item as the anchoring reads it.
struct SnapAnchorLine
{
    bool anchored = false;
    double margin = 0;
    std::optional<DesignerCore::NodeId> targetNode;
};

// What the anchoring asks of the items around the snapped one and where it
// writes. It asks at every step: an anchor written may change what the next
// step finds.
class SnapAnchorHost
{
public:
    virtual ~SnapAnchorHost() = default;
    // Of the snapped item or another node's item, in the container's
    // coordinates; nothing when there is no item for the node.
    virtual std::optional<QRectF> rectOf(DesignerCore::NodeId node) const = 0;
    virtual std::optional<SnapAnchorLine> anchorOf(DesignerCore::NodeId node, int line) const = 0;
    // The snapped item's anchor properties, inside the caller's transaction.
    virtual void writeMargin(int property, double margin) = 0;
    virtual void writeAnchor(int property, DesignerCore::NodeId targetNode, int targetLineProperty) = 0;
};

// The container a snapped item moved or resized in: its snap index (lines in
// its own coordinates) and its rectangles.
struct SnapAnchorContainer
{
    const SnapIndex *index = nullptr;
    DesignerCore::NodeId nodeId;
    QRectF contentRect;
    QRectF boundingRect;
};

// Turns the alignment the item snapped to into anchors: each free edge and
// centre to the nearest line within one unit, of the same kind first, else
// the opposite edge of an item.
void anchorToSnapLines(const SnapAnchorContainer &container,
                       DesignerCore::NodeId item,
                       DesignerCore::NodeId parent,
                       SnapAnchorHost &host);

} // namespace InfinityCanvas
