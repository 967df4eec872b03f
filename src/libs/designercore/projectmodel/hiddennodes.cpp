/*
 * Hiding and showing go through the model's hidden set inside one transaction; an empty list
 * returns first, so no undo step is made for it.
 */
#include "hiddennodes.h"

#include "projectmodel.h"
#include "projectmodeltransaction.h"

#include <format>

namespace DesignerCore {

void setNodesHidden(ProjectModel &model, NodeId page, std::span<const NodeId> nodes, bool hidden)
{
    if (nodes.empty())
        return;
    ProjectModelTransaction transaction{model, std::format("{} {} nodes", hidden ? "Hide" : "Show", nodes.size())};
    if (hidden)
        model.hideNodes(page, nodes);
    else
        model.showNodes(page, nodes);
}

} // namespace DesignerCore
