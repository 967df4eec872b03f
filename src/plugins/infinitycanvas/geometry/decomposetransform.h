#pragma once

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/model/transformorigin.h>

#include <QTransform>

#include <vector>

namespace InfinityCanvas {

// Where a node sits before it moves to another parent.
struct PlacementRecord
{
    DesignerCore::NodeId node;
    double x = 0;
    double y = 0;
    // In the old parent, and on the page.
    QTransform localTransform;
    QTransform sceneTransform;
    double width = 0;
    double height = 0;
    // TopLeft 0 ... BottomRight 8; anything else counts as Center.
    int transformOrigin = DesignerCore::centreTransformOrigin;
    double rotation = 0;
    double scale = 1;
};

// The writes of x, y and, where they change, rotation and scale that keep
// the node where it was on the page under a parent with the given
// transform. Nothing when a transform cannot be inverted.
std::vector<DesignerCore::PropertyWrite> decomposeTransform(const PlacementRecord &record,
                                                            const QTransform &newParentTransform);

} // namespace InfinityCanvas
