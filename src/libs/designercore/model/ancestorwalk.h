#pragma once

#include "modelids.h"

#include <unordered_set>

namespace DesignerCore {

// Walks up from start's parent, calling visit(ancestor) until it returns
// false or parentOf gives an invalid id. A node met twice ends the walk: a
// damaged file, or another program, can store a parent cycle, and a walk
// must never make the program stop answering.
template<typename ParentOf, typename Visit>
void walkAncestors(NodeId start, ParentOf &&parentOf, Visit &&visit)
{
    std::unordered_set<NodeId> met{start};
    for (NodeId node = parentOf(start); node.isValid(); node = parentOf(node)) {
        if (!met.insert(node).second || !visit(node))
            return;
    }
}

} // namespace DesignerCore
