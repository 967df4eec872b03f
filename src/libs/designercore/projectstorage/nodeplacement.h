#pragma once

#include "projectstoragedata.h"

#include <ids/ids.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The node tree's rules shared by every operation that inserts or moves
// nodes: where a placement puts a node, which kind may hold which, and the
// checks of a move. They run inside the caller's write transaction.

namespace DesignerCore {

// The packed parent as it is bound: NULL at the top level.
inline Sqlite::ValueView parentValue(std::uint64_t parentId) noexcept
{
    if (parentId == 0)
        return {};
    return Sqlite::ValueView(static_cast<long long>(parentId));
}

// Where a node goes.
struct NodePosition
{
    std::uint64_t parentId = 0;
    double orderIndex = 0;

    NodeId parentNode() const noexcept { return parentNodeOf(parentId); }

    friend bool operator==(const NodePosition &, const NodePosition &) = default;
};

// The largest order index below the given one among the children of the
// packed parent; none when nothing lies below.
std::optional<double> previousOrderIndex(ProjectStorage::Data &data, std::uint64_t parentId, double orderIndex);

// Gives the sibling and those that share its order index, as only another
// program writes them, indexes of their own in their order (that of their
// ids), so that a node placed before it goes right before it. Returns the
// sibling's place then.
NodePosition separateTiedSiblings(ProjectStorage::Data &data, NodeId sibling, const NodePosition &slot);

// The midpoint of two order indexes, computed so that it never overflows.
double orderIndexMidpoint(double lower, double upper) noexcept;

// Computes the parent and order index of a new node. A before-sibling
// placement throws NullSibling or UnknownSibling; when no order index fits
// between the sibling and its predecessor, the siblings below it are spread
// again first (their order stays).
NodePosition placeNode(ProjectStorage::Data &data, const Placement &placement);

// Throws InvalidParentKind when the parent may not hold a child of the kind.
// An unknown parent passes; the foreign key refuses it at the write.
void checkParentKind(ProjectStorage::Data &data, std::uint64_t parentId, NodeKind childKind);

// A copy of the deepest subtree still fits the clipboard's nesting.
using Ids::DeepestNestingLevel;

// The node's level: 1 at the top, one more for each parent. Counted no
// further than one past the deepest level.
int nestingLevel(ProjectStorage::Data &data, NodeId node);

// The level a child of the parent gets; 1 at the top level.
int levelUnder(ProjectStorage::Data &data, NodeId parent);

// Throws NestingTooDeep when a new child of the parent, with a subtree of
// the given height below it, would reach past the deepest level.
void checkNestingUnder(ProjectStorage::Data &data, NodeId parent, int height);

// Writes the node row; no checks.
void insertNode(ProjectStorage::Data &data,
                NodeId node,
                const NodePosition &position,
                NodeKind kind,
                std::string_view displayName);

// Places, checks the parent kind and inserts a node that is not a property
// object. Returns where it went.
NodePosition insertPlacedNode(ProjectStorage::Data &data,
                              NodeId node,
                              const Placement &placement,
                              NodeKind kind,
                              std::string_view displayName);

// The component that is the node itself or its nearest component ancestor;
// null when there is none.
ComponentId enclosingComponent(ProjectStorage::Data &data, NodeId node);

// The most components a component may be built on, each based on the next:
// every look-up of a property of it or of its instances walks them.
constexpr int DeepestComponentBases = 100;

// Throws ComponentBasesTooDeep when a new component based on the type would
// be built on more components than that.
void checkComponentBases(ProjectStorage::Data &data, TypeId base);

// Throws InstantiationCycle when the instantiated node (an object, or the
// component type of a new instance) reaches the component through its
// subtree or the components its instances instantiate.
void checkInstantiationCycle(ProjectStorage::Data &data,
                             NodeId instantiated,
                             NodeId newParent,
                             ComponentId component);

// The checks of a move of the nodes to the packed destination parent:
// ParentingCycle, NodeDoesNotExist, InvalidParentKind, InstantiationCycle,
// and NestingTooDeep when a node goes deeper and its subtree then reaches
// past the deepest level.
void checkMove(ProjectStorage::Data &data, std::span<const NodeId> nodes, std::uint64_t destination);

// Checks a change of an object's kind. Returns false when the node already
// has the kind; throws InvalidKindChange when the change is not allowed.
bool checkKindChange(ProjectStorage::Data &data, NodeId node, NodeKind kind);

// Makes room for count nodes directly below the order index upper among the
// children of the packed parent: the siblings nearest below it are spread
// again, in their present order, over as few of them as leave gaps that
// take many more halvings.
void makeRoomBelow(ProjectStorage::Data &data, std::uint64_t parentId, double upper, std::size_t count);

// Page and component names are identifiers that start with a capital.
constexpr bool isAsciiCapital(char character) noexcept
{
    return character >= 'A' && character <= 'Z';
}

constexpr bool isIdentifierCharacter(char character) noexcept
{
    return isAsciiCapital(character) || (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9')
           || character == '_';
}

// CON, PRN, AUX, NUL, COM0-9 and LPT0-9, regardless of case; refused as page
// and component names.
bool isReservedDeviceName(std::string_view name) noexcept;

// Whether the text starts with the lower-case prefix, regardless of the case
// of its ASCII letters.
bool startsWithIgnoringCase(std::string_view text, std::string_view lowerCasePrefix) noexcept;

} // namespace DesignerCore
