#pragma once

#include <algorithm>
#include <cmath>

namespace QmlComponents {

// Qt's fuzzy rule: equal when the difference is within a 1e-12 share of the
// smaller magnitude, so any step away from exactly 0 counts as a change.
inline bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1000000000000. <= std::min(std::abs(a), std::abs(b));
}

} // namespace QmlComponents
