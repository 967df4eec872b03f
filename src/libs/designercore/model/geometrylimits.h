#pragma once

// The range of an item's position and size that the canvas, the inspector
// and the agents' tools share: what one of them writes, the others read
// and write back unchanged.

#include "modelids.h"
#include "propertyvalue.h"

#include <systemstorage/builtinids.h>

#include <algorithm>
#include <optional>

namespace DesignerCore {

inline constexpr double LargestCoordinate = 65535;

// The value an item's x, y, width or height is kept at; none for any other
// property.
inline std::optional<double> keptGeometry(PropertyDeclarationId declaration, double value) noexcept
{
    namespace Item = BuiltinIds::Property::Item;
    const int id = declaration.internalId();
    if (id == Item::x || id == Item::y)
        return std::clamp(value, -LargestCoordinate, LargestCoordinate);
    if (id == Item::width || id == Item::height)
        return std::clamp(value, 0.0, LargestCoordinate);
    return std::nullopt;
}

// The value as it is kept: an item's position or size brought into the
// range, any other value as it is.
inline PropertyValue keptValue(PropertyDeclarationId declaration, const PropertyValue &value)
{
    if (const double *number = std::get_if<double>(&value)) {
        if (const auto kept = keptGeometry(declaration, *number))
            return *kept;
    } else if (const long long *whole = std::get_if<long long>(&value)) {
        if (const auto kept = keptGeometry(declaration, double(*whole)))
            return static_cast<long long>(*kept);
    }
    return value;
}

} // namespace DesignerCore
