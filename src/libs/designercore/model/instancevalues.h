#pragma once

#include "ids.h"

#include <utils/smallstring.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <array>
#include <cstddef>
#include <variant>

namespace DesignerCore {

// A property value as the rendering process reports it: 0 no value, 1
// binding, 2 integer, 3 number, 4 text, 5 enumerator, 6 colour, 7 point, 8
// rectangle, 9 size, 10 url, 11 list of numbers, 12 asset, 13 object, 14
// flag. The alternatives and their order are those of the puppet protocol's
// value.
using InstancePropertyValue = std::variant<std::monostate,
                                           PropertyId,
                                           long long,
                                           double,
                                           Utils::ShortString,
                                           EnumeratorId,
                                           QColor,
                                           QPointF,
                                           QRectF,
                                           QSizeF,
                                           QUrl,
                                           QList<double>,
                                           AssetId,
                                           ObjectId,
                                           bool>;

// The fixed-size geometry and state record the rendering process reports per
// instance. The cache keeps its bytes as they lie in memory.
struct InstanceInformation
{
    std::array<std::byte, 368> bytes{};

    friend bool operator==(const InstanceInformation &, const InstanceInformation &) = default;
};

} // namespace DesignerCore
