#pragma once

#include <vector>

namespace InfinityCanvas {

// The anchor records of an item, in the order of its anchors.* lines.
enum AnchorLine { TopAnchor, BottomAnchor, LeftAnchor, RightAnchor, HorizontalCenterAnchor, VerticalCenterAnchor };

// A margin or offset property of an anchored line and its value.
struct AnchorMargin
{
    int property = 0;
    double value = 0;
};
using AnchorMargins = std::vector<AnchorMargin>;

// By anchor record (top, bottom, left, right, horizontal and vertical centre).
int anchorLineProperty(int line);
int anchorMarginProperty(int line);
// The record of an anchors.* property or of a target's line, or -1.
int anchorLineOfProperty(int property);

} // namespace InfinityCanvas
