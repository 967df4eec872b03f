#pragma once

#include <ids/ids.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace DesignerCore {

using Ids::AssetContentId;
using Ids::AssetId;
using Ids::ComponentId;
using Ids::EnumeratorId;
using Ids::LocalObjectId;
using Ids::ModuleId;
using Ids::NodeId;
using Ids::ObjectId;
using Ids::PageGroupId;
using Ids::PageId;
using Ids::PropertyDeclarationId;
using Ids::PropertyId;
using Ids::TypeId;

// The kind of a node, as stored in the traits of its row.
enum class NodeKind : std::uint8_t {
    None = 0,
    Frame = 1,
    ExportedOnlyComponent = 2,
    Component = 3,
    Object = 4,
    Page = 5,
    PageGroup = 6,
};

// "a frame", "a page group", ...; "the requested kind" for unknown values.
std::string_view nodeKindDescription(NodeKind kind) noexcept;
// The kind an id's range tells: object, page, page group or none.
NodeKind nodeKindOfId(NodeId id) noexcept;

// The high half of a selection id.
enum class SelectionKind : std::uint32_t {
    None = 0,
    Nodes = 1,        // the selected nodes of a page
    Pages = 2,        // the selected pages and page groups of the page list
    ActivePage = 3,   // at most one page
    ExpandedNodes = 4,
    ExpandedPages = 5, // expanded page groups of the page list
    HiddenNodes = 6,
    LockedNodes = 7,
};

constexpr bool isScopedSelectionKind(SelectionKind kind) noexcept
{
    return kind == SelectionKind::Nodes || kind == SelectionKind::ExpandedNodes
           || kind == SelectionKind::HiddenNodes || kind == SelectionKind::LockedNodes;
}

// One stored set of nodes: the kind in the high half, the scope node in the
// low half (0 for unscoped kinds).
class SelectionId : public Ids::PackedKey<SelectionId>
{
public:
    constexpr SelectionId() noexcept = default;
    constexpr SelectionId(SelectionKind kind, NodeId scope) noexcept
        : PackedKey(static_cast<std::uint32_t>(kind), static_cast<std::uint32_t>(scope.internalId()))
    {}

    constexpr SelectionKind kind() const noexcept { return static_cast<SelectionKind>(highPart()); }
    constexpr NodeId scope() const noexcept { return NodeId{lowPart()}; }

    constexpr bool isValid() const noexcept { return highPart() != 0; }
};

// "{}_{}": a name made unique with a number.
std::string formatNameWithNumber(std::string_view name, long long number);

// Makes the ids travel in QVariant and QML under their names.
void registerIdMetaTypes();

} // namespace DesignerCore
