#pragma once

#include "modelids.h"

#include <cstdint>

namespace DesignerCore {

enum class PlacementMode : std::uint8_t {
    UnderParent = 0,   // the anchor is the parent node (0: the top level); appended
    BeforeSibling = 1, // the anchor is an existing node; placed directly before it
    InProperty = 2,    // the anchor is a packed parent: object << 32 | declaration
};

// Where a new or moved node goes.
struct Placement
{
    std::uint64_t anchor = 0;
    PlacementMode mode = PlacementMode::UnderParent;

    static constexpr Placement under(NodeId parent) noexcept
    {
        return {static_cast<std::uint32_t>(parent.internalId()), PlacementMode::UnderParent};
    }
    static constexpr Placement before(NodeId sibling) noexcept
    {
        return {static_cast<std::uint32_t>(sibling.internalId()), PlacementMode::BeforeSibling};
    }
    static constexpr Placement inProperty(PropertyId property) noexcept
    {
        return {property.packed(), PlacementMode::InProperty};
    }

    constexpr NodeId anchorNode() const noexcept { return NodeId{static_cast<int>(static_cast<std::uint32_t>(anchor))}; }
    constexpr PropertyId anchorProperty() const noexcept { return PropertyId::create(static_cast<long long>(anchor)); }

    friend constexpr bool operator==(const Placement &, const Placement &) noexcept = default;
};

} // namespace DesignerCore
