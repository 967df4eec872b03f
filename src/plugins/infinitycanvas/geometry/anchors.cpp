/*
 * Translates between the index of an anchor record and the property ids that belong to it. The
 * tables are indexed by AnchorLine and have to keep that enum's order: index 2 is LeftAnchor and
 * gives anchors_left and anchors_leftMargin. An index outside 0 to 5 gives 0.
 */
#include "geometry/anchors.h"

#include <systemstorage/builtinids.h>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

int anchorLineProperty(int line)
{
    static constexpr int lines[] = {Item::anchors_top,   Item::anchors_bottom,           Item::anchors_left,
                                    Item::anchors_right, Item::anchors_horizontalCenter, Item::anchors_verticalCenter};
    return line >= 0 && line < 6 ? lines[line] : 0;
}

int anchorMarginProperty(int line)
{
    static constexpr int margins[] = {Item::anchors_topMargin,   Item::anchors_bottomMargin,
                                      Item::anchors_leftMargin,  Item::anchors_rightMargin,
                                      Item::anchors_horizontalCenterOffset, Item::anchors_verticalCenterOffset};
    return line >= 0 && line < 6 ? margins[line] : 0;
}

// An item's anchors_left and a target's left both give LeftAnchor, so either end of a binding can
// be looked up. The failure value is -1 because 0 is TopAnchor.
int anchorLineOfProperty(int property)
{
    switch (property) {
    case Item::anchors_top:
    case Item::top:
        return TopAnchor;
    case Item::anchors_bottom:
    case Item::bottom:
        return BottomAnchor;
    case Item::anchors_left:
    case Item::left:
        return LeftAnchor;
    case Item::anchors_right:
    case Item::right:
        return RightAnchor;
    case Item::anchors_horizontalCenter:
    case Item::horizontalCenter:
        return HorizontalCenterAnchor;
    case Item::anchors_verticalCenter:
    case Item::verticalCenter:
        return VerticalCenterAnchor;
    default:
        return -1;
    }
}

} // namespace InfinityCanvas
