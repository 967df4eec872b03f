#pragma once

namespace DesignerCore { class ProjectModel; }

namespace InfinityCanvas {

class LayerItem;

// Turns the alignment a moved or resized item snapped to into anchors,
// inside the caller's transaction.
void applySnapAnchors(DesignerCore::ProjectModel *model, LayerItem *container, LayerItem *item);

} // namespace InfinityCanvas
