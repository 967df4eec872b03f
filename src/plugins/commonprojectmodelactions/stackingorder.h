#pragma once

#include <infinitycanvas/geometry/decomposetransform.h>

#include <designercore/model/modelids.h>

#include <QTransform>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace DesignerCore {
class ProjectModel;
}

namespace CommonProjectModelActions {

using NodePlacement = InfinityCanvas::PlacementRecord;

// The node's placement on its page: its own transform first, that of its
// outermost object ancestor last.
QTransform sceneTransformOf(const DesignerCore::ProjectModel &model, DesignerCore::NodeId node);

// The placements of the nodes whose parent is not the page.
std::vector<NodePlacement> collectScenePlacements(const DesignerCore::ProjectModel &model,
                                                  std::span<const DesignerCore::NodeId> nodes,
                                                  DesignerCore::NodeId page);

// The nodes from the back-most to the front-most, as the page paints them.
std::vector<DesignerCore::NodeId> sortedByStacking(const DesignerCore::ProjectModel &model,
                                                   std::span<const DesignerCore::NodeId> nodes,
                                                   DesignerCore::NodeId page);

// One undo step: the nodes become top-level children of the page, in front
// of all others or directly before the anchor, and nested ones keep where
// they are on the canvas.
void moveNodesToPageTop(DesignerCore::ProjectModel &model,
                        std::span<const DesignerCore::NodeId> nodes,
                        DesignerCore::NodeId page,
                        std::optional<DesignerCore::NodeId> anchor,
                        std::string_view description);

void bringToFront(DesignerCore::ProjectModel &model,
                  std::span<const DesignerCore::NodeId> selection,
                  DesignerCore::NodeId page);
void sendToBack(DesignerCore::ProjectModel &model,
                std::span<const DesignerCore::NodeId> selection,
                DesignerCore::NodeId page);

} // namespace CommonProjectModelActions
