#include "nodeplacement.h"

#include <designercore/model/exceptions.h>

#include <ids/ids.h>

#include <algorithm>
#include <cmath>
#include <format>
#include <limits>
#include <optional>
#include <vector>

namespace DesignerCore {

namespace {

NodePosition placeBefore(ProjectStorage::Data &data, NodeId sibling)
{
    if (!sibling.isValid())
        throw NullSibling();

    // Midpoints are never renumbered on their own, so a run of inserts in
    // front of one node ends with a midpoint equal to a neighbour; give the
    // siblings room again once and place anew.
    for (bool renumbered = false;; renumbered = true) {
        auto slot = data.selectParentIdAndOrderIndexStatement.optionalValue<NodePosition>(sibling);
        if (!slot)
            throw UnknownSibling(sibling);
        if (!renumbered)
            slot = separateTiedSiblings(data, sibling, *slot);

        const double upper = slot->orderIndex;
        const std::optional<double> lower = previousOrderIndex(data, slot->parentId, upper);
        const double orderIndex = lower ? orderIndexMidpoint(*lower, upper) : upper - 1.0;
        const bool fits = orderIndex < upper && (!lower || *lower < orderIndex);
        if (fits || renumbered)
            return {slot->parentId, orderIndex};

        makeRoomBelow(data, slot->parentId, upper, 1);
    }
}

// The order index the statement reads among the children of the packed
// parent, next to the given one; none where it reads NULL.
template<typename Statement>
std::optional<double> readOrderIndex(Statement &statement, std::uint64_t parentId, double orderIndex)
{
    std::optional<double> read;
    statement.readCallback(
        [&](Sqlite::ValueView value) {
            if (value.type() == Sqlite::ValueType::Float)
                read = value.toFloat();
            else if (value.type() == Sqlite::ValueType::Integer)
                read = static_cast<double>(value.toInteger());
        },
        parentValue(parentId),
        orderIndex);
    return read;
}

int kindChangeRank(NodeKind kind) noexcept
{
    switch (kind) {
    case NodeKind::Object:
        return 0;
    case NodeKind::Frame:
        return 1;
    case NodeKind::ExportedOnlyComponent:
        return 2;
    case NodeKind::Component:
        return 3;
    default:
        return -1;
    }
}

char lowerAscii(char character) noexcept
{
    return isAsciiCapital(character) ? static_cast<char>(character - 'A' + 'a') : character;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) noexcept
{
    return std::ranges::equal(text, lowerCase, [](char first, char second) { return lowerAscii(first) == second; });
}

} // namespace

std::optional<double> previousOrderIndex(ProjectStorage::Data &data, std::uint64_t parentId, double orderIndex)
{
    return readOrderIndex(data.selectPreviousOrderIndexStatement, parentId, orderIndex);
}

NodePosition separateTiedSiblings(ProjectStorage::Data &data, NodeId sibling, const NodePosition &slot)
{
    const std::uint64_t parentId = slot.parentId;
    const double orderIndex = slot.orderIndex;
    const auto tied = data.countChildrenAtOrderIndexStatement.value<long long>(parentValue(parentId), orderIndex);
    if (tied < 2)
        return slot;
    const double upper = readOrderIndex(data.selectNextOrderIndexStatement, parentId, orderIndex)
                             .value_or(orderIndex + 1.0);
    const double lower = previousOrderIndex(data, parentId, orderIndex).value_or(orderIndex - 1.0);
    // Spread over the gap around them; where it is too narrow for them all,
    // the siblings below them move down instead, their order kept.
    const double step = (upper - lower) / static_cast<double>(tied + 1);
    const bool fits = upper - step < upper && lower < upper - static_cast<double>(tied) * step
                      && step >= std::max(std::abs(upper), 1.0) * 0x1p-40;
    data.spreadChildrenBelowStatement.readCallback([](NodeId) {},
                                                   parentValue(parentId),
                                                   fits ? lower : -std::numeric_limits<double>::infinity(),
                                                   upper,
                                                   fits ? step : 1.0,
                                                   0.0);
    return data.selectParentIdAndOrderIndexStatement.value<NodePosition>(sibling);
}

double orderIndexMidpoint(double lower, double upper) noexcept
{
    constexpr double halfOfLargest = std::numeric_limits<double>::max() / 2;
    constexpr double twiceSmallestNormal = 2 * std::numeric_limits<double>::min();

    if (std::abs(lower) <= halfOfLargest && std::abs(upper) <= halfOfLargest)
        return (lower + upper) / 2;
    if (std::abs(lower) < twiceSmallestNormal)
        return lower + upper / 2;
    if (std::abs(upper) < twiceSmallestNormal)
        return lower / 2 + upper;
    return lower / 2 + upper / 2;
}

NodePosition placeNode(ProjectStorage::Data &data, const Placement &placement)
{
    switch (placement.mode) {
    case PlacementMode::BeforeSibling:
        return placeBefore(data, placement.anchorNode());
    case PlacementMode::InProperty:
        return {placement.anchor, data.nextOrderIndex++};
    case PlacementMode::UnderParent:
        break;
    }
    return {packParent(placement.anchorNode()), data.nextOrderIndex++};
}

void checkParentKind(ProjectStorage::Data &data, std::uint64_t parentId, NodeKind childKind)
{
    const NodeId parent = parentNodeOf(parentId);
    NodeKind parentKind = NodeKind::None;
    if (parent.internalId() != 0) {
        const auto traits = data.selectNodeTraitsStatement.optionalValue<NodeKind>(parent);
        // Not left to the foreign key: it is satisfied by a node that names
        // its own id as its parent.
        if (!traits)
            throw UnknownPlacementTarget(std::format("parent {}", parent));
        parentKind = *traits;
        // A stored node without a kind holds nothing; only the top level
        // itself is "no kind" that may hold pages.
        if (parentKind == NodeKind::None)
            throw InvalidParentKind::cannotContain(parentKind, childKind);
    }

    if (!canContain(parentKind, childKind))
        throw InvalidParentKind::cannotContain(parentKind, childKind);
}

int nestingLevel(ProjectStorage::Data &data, NodeId node)
{
    // A walk up by the primary key: a few steps for the trees designers make.
    // A parent cycle, which only a damaged file holds, is counted once.
    std::vector<NodeId> chain;
    for (NodeId current = node; current.isValid() && chain.size() <= DeepestNestingLevel;
         current = data.selectParentNodeIdStatement.value<NodeId>(current)) {
        if (std::ranges::contains(chain, current))
            break;
        chain.push_back(current);
    }
    return static_cast<int>(chain.size());
}

int levelUnder(ProjectStorage::Data &data, NodeId parent)
{
    return parent.isValid() ? nestingLevel(data, parent) + 1 : 1;
}

void checkNestingUnder(ProjectStorage::Data &data, NodeId parent, int height)
{
    // A page lies at the top or in a page group, so most creates, those on a
    // page, need no walk up.
    constexpr int belowPage = 3;
    if (Ids::isPageRange(parent.internalId()) && belowPage + height <= DeepestNestingLevel)
        return;
    if (levelUnder(data, parent) + height > DeepestNestingLevel)
        throw NestingTooDeep(parent, DeepestNestingLevel);
}

void insertNode(ProjectStorage::Data &data,
                NodeId node,
                const NodePosition &position,
                NodeKind kind,
                std::string_view displayName)
{
    data.insertNodeStatement.write(node, parentValue(position.parentId), position.orderIndex, kind, displayName);
}

NodePosition insertPlacedNode(ProjectStorage::Data &data,
                              NodeId node,
                              const Placement &placement,
                              NodeKind kind,
                              std::string_view displayName)
{
    const NodePosition position = placeNode(data, placement);
    checkParentKind(data, position.parentId, kind);
    insertNode(data, node, position, kind, displayName);
    return position;
}

ComponentId enclosingComponent(ProjectStorage::Data &data, NodeId node)
{
    return data.selectEnclosingComponentIdsStatement.value<ComponentId>(node);
}

void checkComponentBases(ProjectStorage::Data &data, TypeId base)
{
    // The new component is one of them. A cycle of bases another program
    // wrote ends the walk at the bound too.
    int bases = 1;
    for (TypeId current = base; Ids::isProjectId(current.internalId());
         current = data.objectType(ObjectId::create(current.internalId()))) {
        if (++bases > DeepestComponentBases)
            throw ComponentBasesTooDeep(base, DeepestComponentBases);
    }
}

void checkInstantiationCycle(ProjectStorage::Data &data, NodeId instantiated, NodeId newParent, ComponentId component)
{
    if (data.selectIsInstantiatedWithinStatement.value<bool>(instantiated, component))
        throw InstantiationCycle(newParent, component);
}

void checkMove(ProjectStorage::Data &data, std::span<const NodeId> nodes, std::uint64_t destination)
{
    const NodeId parent = parentNodeOf(destination);
    const bool hasParent = parent.internalId() != 0;
    ComponentId component;

    if (hasParent) {
        if (data.selectIsOwnAncestorStatement.value<bool>(parent))
            throw NodeTreeCycle(parent);
        const auto ancestors = data.selectAncestorNodeIdsStatement.values<NodeId, 32>(parent);
        std::vector<NodeId> moved(nodes.begin(), nodes.end());
        std::ranges::sort(moved);
        auto ancestor = ancestors.begin();
        auto node = moved.begin();
        while (ancestor != ancestors.end() && node != moved.end()) {
            if (*ancestor < *node) {
                ++ancestor;
            } else if (*node < *ancestor) {
                ++node;
            } else {
                throw ParentingCycle(parent);
            }
        }
        component = enclosingComponent(data, parent);
    }

    bool parentChecked = false;
    // The level the moved nodes get under the destination.
    std::optional<int> level;
    for (NodeId node : nodes) {
        struct KindAndParent
        {
            NodeKind kind = NodeKind::None;
            std::uint64_t parentId = 0;
        };
        const auto current = data.selectNodeTraitsAndParentIdStatement.optionalValue<KindAndParent>(node);
        if (!current)
            throw NodeDoesNotExist(node);
        if (isPropertyParent(current->parentId))
            throw InvalidParentKind::propertyObject(node);
        if (current->parentId == destination)
            continue;

        if (hasParent && !parentChecked) {
            if (isPropertyParent(data.selectParentIdStatement.value<std::uint64_t>(parent)))
                throw InvalidParentKind::propertyObject(parent);
            parentChecked = true;
        }
        checkParentKind(data, destination, current->kind);
        if (component.isValid())
            checkInstantiationCycle(data, node, parent, component);
        if (!level)
            level = levelUnder(data, parent);
        // A subtree that goes no deeper than it is keeps within its levels.
        if (*level > nestingLevel(data, node)) {
            const int room = DeepestNestingLevel - *level;
            if (data.selectSubtreeHeightStatement.value<int>(node, room + 1) > room)
                throw NestingTooDeep(parent, DeepestNestingLevel);
        }
    }
}

bool checkKindChange(ProjectStorage::Data &data, NodeId node, NodeKind kind)
{
    const ObjectId object{node.internalId()};
    if (!Ids::isObjectRange(node.internalId()))
        throw InvalidKindChange::notAnObject(object);

    const auto current = data.selectNodeTraitsStatement.optionalValue<NodeKind>(node);
    if (current && *current == kind)
        return false;

    const int currentRank = current ? kindChangeRank(*current) : -1;
    const int requestedRank = kindChangeRank(kind);
    if (currentRank < 0 || requestedRank < 0 || requestedRank <= currentRank)
        throw InvalidKindChange::cannotChangeTo(object, kind);
    return true;
}

void makeRoomBelow(ProjectStorage::Data &data, std::uint64_t parentId, double upper, std::size_t count)
{
    // Spreading the whole list each time the halvings run out would make a
    // run of inserts in front of one node quadratic: only a window of the
    // nearest siblings is spread, widened until its gaps are wide enough.
    // A wider window must leave wider gaps, or every window would fill up to
    // the same crowding and each spread would take more of the list.
    const double wanted = std::max(std::abs(upper), 1.0) * 0x1p-30;
    const double freePlaces = static_cast<double>(count);
    const auto spread = [&](double lower, double step) {
        data.spreadChildrenBelowStatement.readCallback([](NodeId) {}, parentValue(parentId), lower, upper, step,
                                                       freePlaces);
    };
    for (long long window = 32;; window *= 2) {
        const auto lower = data.selectNthPreviousOrderIndexStatement.optionalValue<double>(parentValue(parentId),
                                                                                         upper,
                                                                                         window);
        if (!lower) {
            // Fewer siblings below than the window holds: nothing bounds them.
            spread(-std::numeric_limits<double>::infinity(), std::max(wanted, 1.0));
            return;
        }
        const double step = (upper - *lower) / (static_cast<double>(window) + freePlaces);
        if (step >= wanted * static_cast<double>(window / 32)) {
            spread(*lower, step);
            return;
        }
    }
}

bool isReservedDeviceName(std::string_view name) noexcept
{
    if (name.size() == 3) {
        return equalsIgnoringCase(name, "con") || equalsIgnoringCase(name, "prn") || equalsIgnoringCase(name, "aux")
               || equalsIgnoringCase(name, "nul");
    }
    if (name.size() == 4 && name[3] >= '0' && name[3] <= '9') {
        const std::string_view stem = name.substr(0, 3);
        return equalsIgnoringCase(stem, "com") || equalsIgnoringCase(stem, "lpt");
    }
    return false;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view lowerCasePrefix) noexcept
{
    return text.size() >= lowerCasePrefix.size()
           && equalsIgnoringCase(text.substr(0, lowerCasePrefix.size()), lowerCasePrefix);
}

} // namespace DesignerCore
