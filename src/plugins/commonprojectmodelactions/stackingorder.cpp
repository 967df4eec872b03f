/*
 * Moves a selection to the front or the back of its page and keeps nested nodes where they appear
 * on the canvas. bringToFront() and sendToBack() sort the selection by stacking order, and the
 * latter also looks for an anchor; both then hand over to moveNodesToPageTop(). That function
 * records the placements of nested nodes, moves all nodes and writes back properties derived from
 * the records. The order matters, because a scene transform is found by walking the parents a node
 * has before the move. Sorting and collecting need a model with a project storage.
 */
#include "stackingorder.h"

#include <designercore/model/ancestorwalk.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectstorageinterface.h>
#include <systemstorage/builtinids.h>

#include <algorithm>
#include <format>

namespace CommonProjectModelActions {

using DesignerCore::NodeId;
using DesignerCore::ProjectModel;

namespace {

constexpr DesignerCore::TypeId transformOriginType = BuiltinIds::Type::Item_TransformOrigin;
// The nine origins are taken to be numbered consecutively from TopLeft, which transformOriginOf()
// turns into 0 to 8.
constexpr std::uint32_t firstTransformOrigin = BuiltinIds::Enumerator::TopLeft;
constexpr DesignerCore::PropertyDeclarationId rotationDeclaration = BuiltinIds::Property::Item::rotation;
constexpr DesignerCore::PropertyDeclarationId scaleDeclaration = BuiltinIds::Property::Item::scale;
constexpr DesignerCore::PropertyDeclarationId transformOriginDeclaration = BuiltinIds::Property::Item::transformOrigin;

bool isObject(NodeId node)
{
    return DesignerCore::nodeKindOfId(node) == DesignerCore::NodeKind::Object;
}

DesignerCore::InstanceInformation geometryOf(const ProjectModel &model, NodeId node)
{
    // Nodes that are no objects, and models without a cache storage, get a default record, so
    // callers need no test of their own.
    if (!isObject(node) || !model.cacheStorage())
        return {};
    return model.cacheStorage()->fetchInstanceInfo(node);
}

// Where the render process puts an item in its parent object: its own
// position, rotation and scale, then the plain items between the two.
QTransform transformInParentObject(const DesignerCore::InstanceInformation &geometry)
{
    // With QTransform the left factor acts on a point first, so the order of the factors matters
    // here and in sceneTransformOf().
    return geometry.parentTransform * geometry.transformToParentInstance;
}

std::optional<double> numberOf(const DesignerCore::PropertyValue &value)
{
    // A number may be stored as either type: an integer 2 comes back as 2.0. Anything else gives
    // no value, and the caller picks the default.
    if (const double *number = std::get_if<double>(&value))
        return *number;
    if (const long long *integer = std::get_if<long long>(&value))
        return double(*integer);
    return std::nullopt;
}

int transformOriginOf(const ProjectModel &model, NodeId node)
{
    const auto value = model.propertyValue(DesignerCore::PropertyId(node, transformOriginDeclaration));
    if (const auto *enumerator = std::get_if<DesignerCore::EnumeratorId>(&value)) {
        // The type is checked first because numbers of another enumeration mean nothing here. The
        // lower bound keeps the subtraction from going below zero; TopLeft + 2, for example, gives
        // 2.
        if (enumerator->typeId() == transformOriginType && enumerator->number() >= firstTransformOrigin
            && enumerator->number() <= firstTransformOrigin + 8)
            return int(enumerator->number() - firstTransformOrigin);
    }
    // The middle of 0 to 8 is the centre, the default origin of a Qt Quick item; it also stands in
    // for a missing or foreign value.
    return 4;
}

} // namespace

QTransform sceneTransformOf(const ProjectModel &model, NodeId node)
{
    QTransform transform;
    const auto *storage = model.projectStorage();
    if (!storage || !isObject(node))
        return transform;
    // Each ancestor is multiplied on the right, so a point passes through the node first and then
    // outwards. With plain shifts, a node at 10 in a frame at 100 ends up at 110.
    transform *= transformInParentObject(geometryOf(model, node));
    // A parent cycle of a damaged file ends the walk.
    DesignerCore::walkAncestors(
        node, [&](NodeId of) { return storage->parentNode(of); },
        [&](NodeId ancestor) {
            // The page is no object, so the walk ends there and the result is relative to the
            // page.
            if (!isObject(ancestor))
                return false;
            transform *= transformInParentObject(geometryOf(model, ancestor));
            return true;
        });
    return transform;
}

std::vector<NodePlacement> collectScenePlacements(const ProjectModel &model,
                                                  std::span<const NodeId> nodes,
                                                  NodeId page)
{
    std::vector<NodePlacement> placements;
    const auto &storage = *model.projectStorage();
    for (NodeId node : nodes) {
        // A direct child of the page keeps its parent, so its properties stay valid and are not
        // rewritten.
        if (storage.parentNode(node) == page)
            continue;
        const auto geometry = geometryOf(model, node);
        NodePlacement placement;
        placement.node = node;
        placement.x = geometry.position.x();
        placement.y = geometry.position.y();
        placement.localTransform = transformInParentObject(geometry);
        placement.sceneTransform = sceneTransformOf(model, node);
        placement.width = geometry.size.width();
        placement.height = geometry.size.height();
        placement.transformOrigin = transformOriginOf(model, node);
        // Rotation and scale come from the stored properties, while position and size above come
        // from the reported geometry. Missing values count as 0 and 1, which change nothing.
        placement.rotation = numberOf(model.propertyValue(DesignerCore::PropertyId(node, rotationDeclaration))).value_or(0);
        placement.scale = numberOf(model.propertyValue(DesignerCore::PropertyId(node, scaleDeclaration))).value_or(1);
        placements.push_back(placement);
    }
    return placements;
}

std::vector<NodeId> sortedByStacking(const ProjectModel &model, std::span<const NodeId> nodes, NodeId page)
{
    const auto &storage = *model.projectStorage();
    std::vector<std::pair<std::vector<qsizetype>, NodeId>> paths;
    for (NodeId node : nodes) {
        std::vector<qsizetype> path;
        // Collects the node's index among its siblings, then its parent's, up to the page. Child 2
        // of a frame that is child 5 of the page gives 2, 5, reversed below to 5, 2.
        for (NodeId current = node; current.isValid() && current != page;) {
            const NodeId parent = storage.parentNode(current);
            const auto siblings = storage.childNodes(parent);
            path.push_back(siblings.indexOf(current));
            // A node that is not below the page ends at its parentless ancestor, whose index is
            // still part of the path.
            if (!parent.isValid())
                break;
            current = parent;
        }
        std::ranges::reverse(path);
        paths.emplace_back(std::move(path), node);
    }
    // Paths compare element by element from the outermost level: 5, 2 comes before 5, 3 and before
    // 6. A parent's path is a prefix of its child's, so the parent sorts first. A node listed
    // twice stays in twice.
    std::ranges::stable_sort(paths, {}, &std::pair<std::vector<qsizetype>, NodeId>::first);
    std::vector<NodeId> sorted;
    for (auto &entry : paths)
        sorted.push_back(entry.second);
    return sorted;
}

void moveNodesToPageTop(ProjectModel &model,
                        std::span<const NodeId> nodes,
                        NodeId page,
                        std::optional<NodeId> anchor,
                        std::string_view description)
{
    model.transact(description, [&] {
        // Must run before the move: afterwards the page would be the parent of every node, and no
        // placement would be collected.
        const auto placements = collectScenePlacements(model, nodes, page);
        if (anchor)
            model.moveNodesBefore(nodes, *anchor);
        else
            model.moveNodesUnder(nodes, page);
        // The page is no object: its transform is the identity.
        const QTransform pageTransform;
        // Only nodes that were nested have a record. With the page as parent, their own properties
        // must now produce the whole former scene transform.
        for (const NodePlacement &placement : placements)
            model.setProperties(InfinityCanvas::decomposeTransform(placement, pageTransform));
    });
}

void bringToFront(ProjectModel &model, std::span<const NodeId> selection, NodeId page)
{
    // An empty selection or an invalid page returns before a transaction starts.
    if (selection.empty() || page.internalId() < 1)
        return;
    const auto sorted = sortedByStacking(model, selection, page);
    moveNodesToPageTop(model, sorted, page, std::nullopt, std::format("Bring {} nodes to front", sorted.size()));
}

void sendToBack(ProjectModel &model, std::span<const NodeId> selection, NodeId page)
{
    if (selection.empty() || page.internalId() < 1)
        return;
    const auto sorted = sortedByStacking(model, selection, page);
    // A second copy in id order, as the binary search needs it; the list sorted by stacking is
    // generally not in that order.
    std::vector<NodeId> selected(selection.begin(), selection.end());
    std::ranges::sort(selected);
    std::optional<NodeId> anchor;
    // Finds the back-most child that stays put. With children A, B, C, D and A and C selected, the
    // anchor is B and the result A, C, B, D. A selected child cannot serve, as it is being moved
    // itself.
    for (NodeId child : model.projectStorage()->childNodes(page)) {
        if (!std::ranges::binary_search(selected, child)) {
            anchor = child;
            break;
        }
    }
    // If every child of the page is selected there is no anchor, and the nodes go under the page
    // in their sorted order.
    moveNodesToPageTop(model, sorted, page, anchor, std::format("Send {} nodes to back", sorted.size()));
}

} // namespace CommonProjectModelActions
