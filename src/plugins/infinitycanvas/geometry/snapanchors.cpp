/*
 * Binds the edges and centre lines of a snapped item to matching lines of its container or of
 * other items. For each line, anchorEdge searches the snap maps for a target, first on the same
 * line and then on the opposite one, rejects a target that would close a cycle, and writes the
 * margin and the anchor. Rectangles and anchors are read from the host and written back to it, and
 * the order of the lines matters, because anchors found along the way decide which lines are still
 * tried.
 */
#include "geometry/snapanchors.h"

#include "geometry/anchors.h"
#include "geometry/snapping.h"

#include <systemstorage/builtinids.h>

#include <cmath>
#include <unordered_set>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

using DesignerCore::NodeId;

namespace {

// These values are not AnchorLine indices and have to go through recordOf before they reach the
// anchor property functions: LeftLine is 1, but LeftAnchor is 2.
enum Line { LeftLine = 1, RightLine = 2, TopLine = 4, BottomLine = 8, HCentreLine = 16, VCentreLine = 32 };

int recordOf(int line)
{
    switch (line) {
    case LeftLine:
        return LeftAnchor;
    case RightLine:
        return RightAnchor;
    case TopLine:
        return TopAnchor;
    case BottomLine:
        return BottomAnchor;
    case HCentreLine:
        return HorizontalCenterAnchor;
    default:
        return VerticalCenterAnchor;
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

// HCentreLine gives an x and VCentreLine a y: with x 10 and width 40, the horizontal centre is 30.
double edgeCoordinate(const QRectF &r, int line)
{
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

// The snapped item and what it is anchored in.
struct Snapped
{
    const SnapAnchorContainer &container;
    NodeId itemId;
    NodeId parentId;
    SnapAnchorHost &host;
};

// The node of the nearest target whose line lies within one unit of `c`:
// the item's parent at once, otherwise the first along the other axis.
std::optional<NodeId> findAnchorTarget(const Snapped &snapped, const SnapMap &map, int line, double c)
{
    std::optional<NodeId> best;
    double bestOrder = 0;
    // Left and right lines rank their candidates by top edge, the other lines by left edge, and
    // the smallest value wins. How close the key is does not count within the unit: for c 100, a
    // key of 100.5 with top 50 beats a key of 100 with top 80.
    const int orderLine = line == LeftLine || line == RightLine ? TopLine : LeftLine;
    for (const auto &[key, target] : map) {
        if (std::abs(key - c) >= 1)
            continue;
        if (target.nodeId == snapped.itemId)
            continue;
        const std::optional<QRectF> rect = snapped.host.rectOf(target.nodeId);
        if (!rect)
            continue;
        if (snapped.parentId.isValid() && target.nodeId == snapped.parentId)
            return target.nodeId;
        const double order = edgeCoordinate(*rect, orderLine);
        if (!best || order < bestOrder) {
            best = target.nodeId;
            bestOrder = order;
        }
    }
    return best;
}

// Whether the chain of the candidate's anchors on this line leads back to
// the item. Layers anchored round to each other without the item (each
// anchor binds to a line, so no write refuses such a ring) end the walk.
bool anchorWouldCycle(const Snapped &snapped, NodeId candidate, int line)
{
    // Follows one record from target to target. If the candidate's left is anchored to the item,
    // the second step meets the item and the result is true. A missing anchor, or a target without
    // a rectangle, ends the walk as no cycle.
    const int record = recordOf(line);
    std::unordered_set<NodeId> met;
    for (NodeId current = candidate; current != snapped.itemId;) {
        if (!met.insert(current).second)
            return false;
        const std::optional<SnapAnchorLine> anchor = snapped.host.anchorOf(current, record);
        if (!anchor || !anchor->anchored || !anchor->targetNode)
            return false;
        current = *anchor->targetNode;
        if (current != snapped.itemId && !snapped.host.rectOf(current))
            return false;
    }
    return true;
}

void writeAnchor(const Snapped &snapped, int line, NodeId targetNode, int targetLine, double margin)
{
    const int record = recordOf(line);
    const std::optional<SnapAnchorLine> current = snapped.host.anchorOf(snapped.itemId, record);
    const double currentMargin = current ? current->margin : 0;
    // The margin write is skipped only when the old and new margins are both zero. A zero still
    // has to replace an old margin of, say, 8, which would otherwise shift the item once it is
    // anchored.
    if (!(std::abs(margin) <= 1e-12 && std::abs(currentMargin) <= 1e-12))
        snapped.host.writeMargin(anchorMarginProperty(record), margin);
    snapped.host.writeAnchor(anchorLineProperty(record), targetNode, targetLineProperty(targetLine));
}

void anchorEdge(const Snapped &snapped, int line, int opposite, SnapMap same, const SnapMap *oppositeMap)
{
    const double c = edgeCoordinate(snapped.host.rectOf(snapped.itemId).value_or(QRectF()), line);
    std::optional<NodeId> target = findAnchorTarget(snapped, same, line, c);
    // A target refused because of a cycle is not replaced by the next best one; the search moves
    // on to the opposite lines.
    if (target && !anchorWouldCycle(snapped, *target, line)) {
        double margin = 0;
        // Only the container gets a margin here, measured inwards from its content area, or from
        // its bounding rectangle when the content area has no size. With the area from 0 to 200, a
        // left edge at 8 gives 8 and a right edge at 190 gives 10. Another item's same line gets
        // margin 0.
        if (*target == snapped.container.nodeId) {
            QRectF area = snapped.container.contentRect;
            if (area.width() == 0 && area.height() == 0)
                area = snapped.container.boundingRect;
            if (line == LeftLine)
                margin = c - area.x();
            else if (line == TopLine)
                margin = c - area.y();
            else if (line == RightLine)
                margin = (area.x() + area.width()) - c;
            else if (line == BottomLine)
                margin = (area.y() + area.height()) - c;
        }
        writeAnchor(snapped, line, *target, line, margin);
        return;
    }
    if (!oppositeMap || oppositeMap->empty())
        return;
    target = findAnchorTarget(snapped, SnapMap(*oppositeMap), line, c);
    if (!target || anchorWouldCycle(snapped, *target, line))
        return;
    // Margins count away from the target's line into the item, so right and bottom change sign: a
    // right edge at 92 against a left edge at 100 gives -8, written as 8.
    double margin = c - edgeCoordinate(snapped.host.rectOf(*target).value_or(QRectF()), opposite);
    if (line == RightLine || line == BottomLine)
        margin = -margin;
    writeAnchor(snapped, line, *target, opposite, margin);
}

} // namespace

void anchorToSnapLines(const SnapAnchorContainer &container, NodeId itemId, NodeId parentId, SnapAnchorHost &host)
{
    if (!container.index)
        return;
    const SnapIndex &index = *container.index;
    const Snapped snapped{container, itemId, parentId, host};
    // Asks the host on each call instead of keeping the answer, so anchors written by earlier
    // steps are taken into account.
    auto anchored = [&](int record) {
        const std::optional<SnapAnchorLine> anchor = host.anchorOf(itemId, record);
        return anchor && anchor->anchored;
    };
    // An item anchored by its horizontal centre gets no left or right anchor, and likewise for the
    // vertical centre with top and bottom.
    if (!anchored(HorizontalCenterAnchor))
        anchorEdge(snapped, LeftLine, RightLine, index.m_lefts, &index.m_itemRights);
    if (!anchored(VerticalCenterAnchor)) {
        anchorEdge(snapped, TopLine, BottomLine, index.m_tops, &index.m_itemBottoms);
        anchorEdge(snapped, BottomLine, TopLine, index.m_bottoms, &index.m_itemTops);
    }
    if (!anchored(HorizontalCenterAnchor))
        anchorEdge(snapped, RightLine, LeftLine, index.m_rights, &index.m_itemLefts);
    // The centre lines come last and are tried only if neither edge on their axis is anchored, so
    // edges take precedence. A centre has no opposite line, hence the null map.
    if (!anchored(LeftAnchor) && !anchored(RightAnchor))
        anchorEdge(snapped, HCentreLine, HCentreLine, index.m_centreXs, nullptr);
    if (!anchored(TopAnchor) && !anchored(BottomAnchor))
        anchorEdge(snapped, VCentreLine, VCentreLine, index.m_centreYs, nullptr);
}

} // namespace InfinityCanvas
