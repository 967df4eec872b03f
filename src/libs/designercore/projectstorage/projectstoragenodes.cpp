#include "projectstorage.h"

#include "projectstoragedata.h"

namespace DesignerCore {

NodeRemoval ProjectStorage::partitionSubtrees(std::span<const NodeId> nodes) const
{
    notAvailable("partitionSubtrees");
}

NodeIds ProjectStorage::propertyObjectSubtrees(std::span<const PropertyId> properties) const
{
    notAvailable("propertyObjectSubtrees");
}

void ProjectStorage::removeNodes(std::span<const NodeId> nodes)
{
    notAvailable("removeNodes");
}

NodeRecord ProjectStorage::fetchNode(NodeId node) const
{
    return data().fetchNode(node);
}

NodeId ProjectStorage::parentNode(NodeId node) const
{
    notAvailable("parentNode");
}

NodeIds ProjectStorage::childNodes(NodeId node) const
{
    return data().childNodes(node);
}

NodeMoves ProjectStorage::moveNodesUnder(std::span<const NodeId> nodes, NodeId parent)
{
    notAvailable("moveNodesUnder");
}

NodeMoves ProjectStorage::moveNodesBefore(std::span<const NodeId> nodes, NodeId sibling)
{
    notAvailable("moveNodesBefore");
}

void ProjectStorage::makeFrame(NodeId node)
{
    notAvailable("makeFrame");
}

void ProjectStorage::makeExportedOnlyComponent(NodeId node)
{
    notAvailable("makeExportedOnlyComponent");
}

NodeKind ProjectStorage::nodeKind(NodeId node) const
{
    notAvailable("nodeKind");
}

void ProjectStorage::setDisplayName(NodeId node, std::string_view displayName)
{
    notAvailable("setDisplayName");
}

Utils::ShortString ProjectStorage::displayName(NodeId node) const
{
    notAvailable("displayName");
}

} // namespace DesignerCore
