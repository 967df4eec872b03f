#pragma once

#include <systemstorage/builtinids.h>

#include <cstdint>

namespace DesignerCore {

// An item's transformOrigin as the canvas and the transform maths count it:
// the place of its enumerator among TopLeft ... BottomRight, 0 to 8, row by
// row, so that the centre is 4.
constexpr int transformOriginPosition(std::uint32_t enumerator)
{
    return int(enumerator - BuiltinIds::Enumerator::TopLeft);
}

inline constexpr int centreTransformOrigin = transformOriginPosition(BuiltinIds::Enumerator::Center);
inline constexpr int lastTransformOriginPosition = transformOriginPosition(BuiltinIds::Enumerator::BottomRight);
static_assert(centreTransformOrigin == 4 && lastTransformOriginPosition == 8);

} // namespace DesignerCore
