#pragma once

// The ranges of the built-in properties the designer edits: what the
// inspector's fields take, what the canvas keeps a layer's geometry in and
// what the agents' tools let through. The model keeps every value it stores
// in them, whichever way it came (a tool, a paste, a drop, an agent), so
// the file, the inspector and the canvas never hold what a direct write
// would refuse.

#include "modelids.h"
#include "propertyvalue.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace DesignerCore {

struct ValueRange
{
    double min;
    double max;

    constexpr bool contains(double number) const noexcept { return number >= min && number <= max; }
};

// Past this the render process leaves a number unset.
inline constexpr double LargestDrawnNumber = 16777216;
inline constexpr double LargestCoordinate = 65535;
// A dash pattern is pairs of dash and gap lengths; no pattern drawn needs more.
inline constexpr std::size_t LongestNumberList = 256;

// The declaration ids of the named properties of a built-in type; names it
// lacks are left out.
std::vector<std::uint32_t> builtinDeclarations(std::string_view module,
                                               std::string_view type,
                                               std::vector<std::string_view> names);

// The range of a built-in property the designer edits; none for another.
std::optional<ValueRange> editedRange(PropertyDeclarationId declaration);

// What the render process draws for any other.
inline ValueRange valueRange(PropertyDeclarationId declaration)
{
    return editedRange(declaration).value_or(ValueRange{-LargestDrawnNumber, LargestDrawnNumber});
}

// The value as the model keeps it: a number of an edited property brought
// into its range, a list of one cut to its longest and its numbers brought
// in; any other value as it is. A font's size and weight are kept as given,
// since 0 or less reads as unset.
PropertyValue keptValue(PropertyDeclarationId declaration, const PropertyValue &value);

// Why the property, named `name`, cannot hold the number or the list, none
// when it can: "Cannot set 'width' to -5: it takes a number from 0 to
// 65535". A whole-number property is checked as it stores the number.
std::optional<std::string> numberRefusal(PropertyDeclarationId declaration,
                                         std::string_view name,
                                         double given,
                                         bool wholeNumbers);
std::optional<std::string> numberListRefusal(PropertyDeclarationId declaration,
                                             std::string_view name,
                                             std::span<const double> numbers);
// Either of the two for a number or a list of numbers; none for another value.
std::optional<std::string> valueRefusal(PropertyDeclarationId declaration,
                                        std::string_view name,
                                        const PropertyValueView &value,
                                        bool wholeNumbers);
// The same for a value the model is asked to keep as it stands, such as a
// pasted one: a font's size or weight of 0 or less passes, since it reads
// as unset.
std::optional<std::string> keptValueRefusal(PropertyDeclarationId declaration,
                                            std::string_view name,
                                            const PropertyValueView &value,
                                            bool wholeNumbers);

} // namespace DesignerCore
