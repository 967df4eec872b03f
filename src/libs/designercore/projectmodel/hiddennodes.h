#pragma once

#include <designercore/model/modelids.h>

#include <span>

namespace DesignerCore {

class ProjectModel;

// Hide or Show of the shared menus and the inspector: the page's hidden set,
// in one undo step "Hide N nodes" or "Show N nodes" counting the nodes
// given; nothing for none.
void setNodesHidden(ProjectModel &model, NodeId page, std::span<const NodeId> nodes, bool hidden);

} // namespace DesignerCore
