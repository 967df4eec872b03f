/*
 * Binds the edges and centres of a snapped item to the layers whose lines they meet.
 * applySnapAnchors takes one line of the item at a time and hands anchorEdge the coordinate maps
 * of the container's snap index. anchorEdge looks there for a layer at that coordinate, first on
 * the same line and then on the opposite one, rejects a target whose own anchors lead back to the
 * item, and writes margin and reference to the model. Coordinates are compared in the container's
 * system, so those of the item, the targets and the map keys must share it.
 */
#include "infinitycanvasscene.h"
#include "layeritem.h"
#include "movetool.h"

#include <designercore/model/projectmodel.h>
#include <systemstorage/builtinids.h>

#include <cmath>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

namespace {

using DesignerCore::NodeId;
using DesignerCore::PropertyDeclarationId;
using DesignerCore::PropertyId;

// Each function here expects a single value. A combination would fall into the default branch of
// the switches: the vertical centre, or the coordinate 0.
enum Line { LeftLine = 1, RightLine = 2, TopLine = 4, BottomLine = 8, HCentreLine = 16, VCentreLine = 32 };

int recordOf(int line)
{
    switch (line) {
    case LeftLine:
        return LayerItem::LeftAnchor;
    case RightLine:
        return LayerItem::RightAnchor;
    case TopLine:
        return LayerItem::TopAnchor;
    case BottomLine:
        return LayerItem::BottomAnchor;
    case HCentreLine:
        return LayerItem::HorizontalCenterAnchor;
    default:
        return LayerItem::VerticalCenterAnchor;
    }
}

// The line of a target that a binding refers to.
int targetLineProperty(int line)
{
    switch (line) {
    case LeftLine:
        return Item::left;
    case RightLine:
        return Item::right;
    case TopLine:
        return Item::top;
    case BottomLine:
        return Item::bottom;
    case HCentreLine:
        return Item::horizontalCenter;
    default:
        return Item::verticalCenter;
    }
}

double edgeCoordinate(const LayerItem *item, const LayerItem *container, int line)
{
    const QRectF r = item->mapRectToItem(container, item->boundingRect());
    switch (line) {
    case LeftLine:
        return r.x();
    case RightLine:
        return r.x() + r.width();
    case TopLine:
        return r.y();
    case BottomLine:
        return r.y() + r.height();
    case HCentreLine:
        return r.x() + r.width() * 0.5;
    case VCentreLine:
        return r.y() + r.height() * 0.5;
    default:
        return 0;
    }
}

LayerItem *findAnchorTarget(LayerItem *item, LayerItem *container, const SnapMap &map, int line, double c)
{
    InfinityCanvasScene *scene = item->canvasScene();
    if (!scene)
        return nullptr;
    LayerItem *best = nullptr;
    double bestOrder = 0;
    // Candidates for a left or right line are ranked by their top, those for the other lines by
    // their left. The smallest value wins, not the closest key, and on a tie the first one met
    // stays.
    const int orderLine = line == LeftLine || line == RightLine ? TopLine : LeftLine;
    for (const auto &[key, target] : map) {
        // The limit is exclusive: for c = 100 a key of 100.9 matches and one of 101 does not.
        if (std::abs(key - c) >= 1)
            continue;
        LayerItem *candidate = scene->itemForNodeId(target.nodeId);
        if (!candidate || candidate == item)
            continue;
        // The parent wins at once, whatever was found before it.
        if (candidate == item->parentLayerItem())
            return candidate;
        const double order = edgeCoordinate(candidate, container, orderLine);
        if (!best || order < bestOrder) {
            best = candidate;
            bestOrder = order;
        }
    }
    return best;
}

// Follows the anchors of the same record from the candidate, target by target. Reaching the item
// means that the new binding would close a loop, as when A.left already refers to B.left and
// B.left is about to refer to A.left. A chain that ends at an unanchored layer, or at a target
// without an item in the scene, closes none.
bool anchorWouldCycle(LayerItem *candidate, int line, const LayerItem *item)
{
    InfinityCanvasScene *scene = candidate->canvasScene();
    const int record = recordOf(line);
    for (const LayerItem *current = candidate; current != item;) {
        const LayerItem::Anchor &anchor = current->m_anchors[record];
        if (!anchor.anchored || !anchor.target || !scene)
            return false;
        current = scene->itemForNodeId(anchor.target->objectId);
        if (!current)
            return false;
    }
    return true;
}

void writeAnchor(DesignerCore::ProjectModel *model, LayerItem *item, int line, int targetNode, int targetLine, double margin)
{
    const int record = recordOf(line);
    const NodeId node{item->m_nodeId};
    // A zero margin is skipped only if the item already records zero. Over a recorded margin of 8
    // it has to be written, or the old 8 would shift the new anchor.
    if (!(std::abs(margin) <= 1e-12 && std::abs(item->m_anchors[record].margin) <= 1e-12))
        model->setProperty(PropertyId(node, PropertyDeclarationId{anchorMarginProperty(record)}), margin);
    const PropertyId reference(NodeId{targetNode}, PropertyDeclarationId{targetLineProperty(targetLine)});
    model->setProperty(PropertyId(node, PropertyDeclarationId{anchorLineProperty(record)}), reference);
}

void anchorEdge(DesignerCore::ProjectModel *model,
                LayerItem *container,
                LayerItem *item,
                int line,
                int opposite,
                SnapMap same,
                const SnapMap *oppositeMap)
{
    const double c = edgeCoordinate(item, container, line);
    LayerItem *target = findAnchorTarget(item, container, same, line, c);
    if (target && !anchorWouldCycle(target, line, item)) {
        double margin = 0;
        // Margins to the container count inwards: with a content right edge at 200 and the item's
        // right at 190, the right margin is 10. For a sibling on the same line, and for centre
        // lines, the margin stays 0, which drops the difference of less than one unit that the
        // search allows.
        if (target == container) {
            QRectF area = container->contentRect();
            if (area.width() == 0 && area.height() == 0)
                area = container->boundingRect();
            if (line == LeftLine)
                margin = c - area.x();
            else if (line == TopLine)
                margin = c - area.y();
            else if (line == RightLine)
                margin = (area.x() + area.width()) - c;
            else if (line == BottomLine)
                margin = (area.y() + area.height()) - c;
        }
        writeAnchor(model, item, line, target->m_nodeId, line, margin);
        return;
    }
    if (!oppositeMap || oppositeMap->empty())
        return;
    target = findAnchorTarget(item, container, SnapMap(*oppositeMap), line, c);
    if (!target || anchorWouldCycle(target, line, item))
        return;
    // The margin is measured from the target's real edge and not from the matched key. An item's
    // left at 120 beside a target's right at 110 gives 10; an item's right at 90 before a target's
    // left at 100 gives -10, which the sign change turns into 10.
    double margin = c - edgeCoordinate(target, container, opposite);
    if (line == RightLine || line == BottomLine)
        margin = -margin;
    writeAnchor(model, item, line, target->m_nodeId, opposite, margin);
}

} // namespace

void applySnapAnchors(DesignerCore::ProjectModel *model, LayerItem *container, LayerItem *item)
{
    if (!container || !item)
        return;
    const SnapIndex &index = container->m_snapIndex;
    // Reads the flag anew at each check, so a change that an earlier write made to the item's
    // anchors counts for the checks after it.
    auto anchored = [&](int record) { return item->m_anchors[record].anchored; };
    if (!anchored(LayerItem::HorizontalCenterAnchor))
        anchorEdge(model, container, item, LeftLine, RightLine, index.m_lefts, &index.m_itemRights);
    if (!anchored(LayerItem::VerticalCenterAnchor)) {
        anchorEdge(model, container, item, TopLine, BottomLine, index.m_tops, &index.m_itemBottoms);
        anchorEdge(model, container, item, BottomLine, TopLine, index.m_bottoms, &index.m_itemTops);
    }
    if (!anchored(LayerItem::HorizontalCenterAnchor))
        anchorEdge(model, container, item, RightLine, LeftLine, index.m_rights, &index.m_itemLefts);
    // A centre is tried only while neither edge of its axis is anchored, so the edges must come
    // first.
    if (!anchored(LayerItem::LeftAnchor) && !anchored(LayerItem::RightAnchor))
        anchorEdge(model, container, item, HCentreLine, HCentreLine, index.m_centreXs, nullptr);
    if (!anchored(LayerItem::TopAnchor) && !anchored(LayerItem::BottomAnchor))
        anchorEdge(model, container, item, VCentreLine, VCentreLine, index.m_centreYs, nullptr);
}

} // namespace InfinityCanvas
