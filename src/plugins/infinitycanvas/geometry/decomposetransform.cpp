/*
 * Computes the property writes that hold a node in place on the page while its parent changes. The
 * step from the old parent to the new one is taken as a single matrix, from which the position,
 * turn and scale are read.
 */
#include "geometry/decomposetransform.h"

#include "geometry/toolgeometry.h"

#include <systemstorage/builtinids.h>

#include <QPointF>

#include <cmath>

namespace InfinityCanvas {

std::vector<DesignerCore::PropertyWrite> decomposeTransform(const PlacementRecord &record,
                                                            const QTransform &newParentTransform)
{
    bool localInvertible = false;
    const QTransform localInverse = record.localTransform.inverted(&localInvertible);
    bool parentInvertible = false;
    const QTransform parentInverse = newParentTransform.inverted(&parentInvertible);
    if (!localInvertible || !parentInvertible)
        return {};

    // Qt applies the left factor first, so the scene transform is local times parent, and the
    // local inverse in front leaves the old parent's part.
    const QTransform oldParentScene = localInverse * record.sceneTransform;
    const QTransform change = oldParentScene * parentInverse;
    const QPointF origin = transformOriginPoint(record.transformOrigin, record.width, record.height);
    // The origin point is mapped because rotation and scale leave it fixed. With origin (50, 25),
    // position (10, 20) and a change that shifts by (-30, 0), the point (60, 45) goes to (30, 45),
    // and the new position is (-20, 20).
    const QPointF mapped = change.map(origin + QPointF(record.x, record.y)) - origin;

    const DesignerCore::NodeId node = record.node;
    std::vector<DesignerCore::PropertyWrite> writes{
        {DesignerCore::PropertyId(node, BuiltinIds::Property::Item::x), mapped.x()},
        {DesignerCore::PropertyId(node, BuiltinIds::Property::Item::y), mapped.y()},
    };
    // m11 and m12 are the image of the x axis: 0 and 2 mean a turn of 90 degrees and, below, a
    // factor of 2. Differences under 1e-9 count as rounding and cause no write.
    const double rotationChange = std::atan2(change.m12(), change.m11()) * 57.29577951308232;
    if (std::abs(rotationChange) >= 1e-9)
        writes.push_back(
            {DesignerCore::PropertyId(node, BuiltinIds::Property::Item::rotation), record.rotation + rotationChange});
    const double scaleFactor = std::hypot(change.m11(), change.m12());
    if (std::abs(scaleFactor - 1) >= 1e-9)
        writes.push_back(
            {DesignerCore::PropertyId(node, BuiltinIds::Property::Item::scale), record.scale * scaleFactor});
    return writes;
}

} // namespace InfinityCanvas
