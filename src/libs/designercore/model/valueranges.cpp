/*
 * Holds the number ranges of built-in properties and applies them in two ways: keptValue pulls a
 * value into its range, while the refusal functions leave it alone and return a message saying why
 * it cannot be set. Both rest on one table, built on first use from module, type and property
 * names and keyed by declaration id. valueRefusal picks the check that fits the value's
 * alternative, and keptValueRefusal puts an exception for unset font values in front of it. An
 * empty optional from a refusal function means that the value is accepted.
 */
#include "valueranges.h"

#include <systemstorage/systemstorage.h>

#include <algorithm>
#include <cmath>
#include <format>
#include <unordered_map>

namespace DesignerCore {

namespace {

// Both ends of a range are allowed values, since std::clamp returns the bounds themselves. A
// corner count of 2 becomes 3, and 3 stays.
constexpr ValueRange Position{-LargestCoordinate, LargestCoordinate};
constexpr ValueRange Size{0, LargestCoordinate};
constexpr ValueRange Fraction{0, 1};
constexpr ValueRange CornerRadius{0, 1000};
constexpr ValueRange StrokeWidth{0, 100};
constexpr ValueRange CornerCount{3, 1000};
constexpr ValueRange PixelSize{1, 1000};
constexpr ValueRange FontWeight{1, 1000};
constexpr ValueRange LetterSpacing{-50, 100};
constexpr ValueRange WordSpacing{-50, 200};
constexpr ValueRange LineHeight{0, 500};
constexpr ValueRange DashLength{0, LargestDrawnNumber};

// One row of the source table: several properties of one type that share a range. The names are
// views, so they have to refer to string literals or other storage that lives until the table has
// been turned into the map.
struct RangedProperties
{
    std::string_view module;
    std::string_view type;
    ValueRange range;
    std::vector<std::string_view> names;
    // A font's size or weight of 0 or less reads as unset: the model keeps
    // such a value, the tools refuse it.
    bool kept = true;
};

// What remains of a row once its names are resolved to declaration ids.
struct EditedRange
{
    ValueRange range;
    // False exempts the property from clamping in keptValue and lets keptValueRefusal accept
    // values of 0 or less.
    bool kept = true;
};

// The inspector's field ranges, by declaring type.
const std::unordered_map<std::uint32_t, EditedRange> &declarationRanges()
{
    // Built once, on the first call, and not changed afterwards. The language makes that
    // initialisation thread-safe, and references into the map stay valid until the program ends.
    static const std::unordered_map<std::uint32_t, EditedRange> ranges = [] {
        constexpr std::string_view Quick = "QtQuick";
        constexpr std::string_view Helpers = "QtQuick.Shapes.DesignHelpers";
        const std::vector<std::string_view> texts{"Text", "TextInput", "TextEdit"};
        const std::vector<std::string_view> shapes{"RectangleShape", "EllipseShape", "RegularPolygonShape",
                                                   "StarShape"};
        std::vector<RangedProperties> table = {
            {Quick, "Item", Position, {"x", "y", "z", "rotation"}},
            {Quick, "Item", Size, {"width", "height"}},
            {Quick, "Item", Fraction, {"opacity"}},
            {Quick,
             "Item",
             Position,
             {"anchors.leftMargin", "anchors.rightMargin", "anchors.topMargin", "anchors.bottomMargin",
              "anchors.horizontalCenterOffset", "anchors.verticalCenterOffset"}},
            {Helpers,
             "RectangleShape",
             CornerRadius,
             {"radius", "topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius"}},
            {Helpers, "EllipseShape", Position, {"startAngle", "sweepAngle"}},
            {Helpers, "EllipseShape", Fraction, {"innerArcRatio"}},
            {Helpers, "RegularPolygonShape", CornerCount, {"sideCount"}},
            {Helpers, "StarShape", CornerCount, {"pointCount"}},
            {Helpers, "StarShape", Fraction, {"ratio"}},
            {Quick, "GradientStop", Fraction, {"position"}},
            {Quick, "Text", LineHeight, {"lineHeight"}},
        };
        // Rows that are the same for several types are appended in loops. RectangleShape gets no
        // cornerRadius row; its radii are listed by name in the table above.
        for (std::string_view shape : shapes) {
            table.push_back({Helpers, shape, StrokeWidth, {"strokeWidth"}});
            table.push_back({Helpers, shape, DashLength, {"dashPattern"}});
            if (shape != "RectangleShape")
                table.push_back({Helpers, shape, CornerRadius, {"cornerRadius"}});
        }
        for (std::string_view text : texts) {
            // The trailing false clears the kept flag for size and weight only; the two spacings
            // below are clamped like other numbers.
            table.push_back({Quick, text, PixelSize, {"font.pixelSize"}, false});
            table.push_back({Quick, text, FontWeight, {"font.weight"}, false});
            table.push_back({Quick, text, LetterSpacing, {"font.letterSpacing"}});
            table.push_back({Quick, text, WordSpacing, {"font.wordSpacing"}});
        }

        std::unordered_map<std::uint32_t, EditedRange> byDeclaration;
        for (const RangedProperties &entry : table) {
            // A name that does not resolve adds nothing and raises no error, so a misspelt row
            // simply leaves its property without a range. If two rows reach the same declaration,
            // the later one wins.
            for (std::uint32_t declaration : builtinDeclarations(entry.module, entry.type, entry.names))
                byDeclaration.insert_or_assign(declaration, EditedRange{entry.range, entry.kept});
        }
        return byDeclaration;
    }();
    return ranges;
}

// Whole numbers as they were written, others in their shortest form.
std::string numberText(double number)
{
    // Without this branch the shortest form would turn 100000 into 1e+05. From 1e15 upwards, and
    // for infinities and NaN, the general format is used.
    if (number == std::trunc(number) && std::abs(number) < 1e15)
        return std::format("{:.0f}", number);
    return std::format("{}", number);
}

} // namespace

// Unknown names are skipped, so the result can be shorter than the list of names and its positions
// need not match theirs. An unknown module or type gives an empty result.
std::vector<std::uint32_t> builtinDeclarations(std::string_view module,
                                               std::string_view type,
                                               std::vector<std::string_view> names)
{
    std::vector<std::uint32_t> declarations;
    const std::uint32_t moduleId = SystemStorage::moduleId(module);
    // An id of 0 means not found, so the type is looked up only in a module that exists.
    const std::uint32_t typeId = moduleId ? SystemStorage::typeId(moduleId, type) : 0;
    if (!typeId)
        return declarations;
    for (std::string_view name : names) {
        if (const std::uint32_t declaration = SystemStorage::propertyDeclarationId(typeId, name))
            declarations.push_back(declaration);
    }
    return declarations;
}

// Gives the range also for properties whose kept flag is false; nullopt means only that the table
// has no entry for the declaration.
std::optional<ValueRange> editedRange(PropertyDeclarationId declaration)
{
    const auto &ranges = declarationRanges();
    const auto found = ranges.find(static_cast<std::uint32_t>(declaration.internalId()));
    if (found == ranges.end())
        return std::nullopt;
    return found->second.range;
}

PropertyValue keptValue(PropertyDeclarationId declaration, const PropertyValue &value)
{
    const auto &ranges = declarationRanges();
    const auto found = ranges.find(static_cast<std::uint32_t>(declaration.internalId()));
    if (found == ranges.end() || !found->second.kept)
        return value;
    const ValueRange *range = &found->second.range;
    const auto keep = [&](double number) { return std::clamp(number, range->min, range->max); };
    if (const double *number = std::get_if<double>(&value))
        return keep(*number);
    if (const long long *whole = std::get_if<long long>(&value))
        return static_cast<long long>(keep(double(*whole)));
    if (const auto *numbers = std::get_if<QList<double>>(&value)) {
        // A list that is too long loses its tail first, and then each remaining number is clamped
        // on its own. The work is done on a new list, so the caller's value is untouched.
        QList<double> kept = numbers->first(std::min<qsizetype>(numbers->size(), LongestNumberList));
        for (double &number : kept)
            number = keep(number);
        return kept;
    }
    return value;
}

} // namespace DesignerCore

namespace DesignerCore {

// Checks one number and words the refusal. Name only appears in the message; the range is found
// through the declaration.
std::optional<std::string> numberRefusal(PropertyDeclarationId declaration,
                                         std::string_view name,
                                         double given,
                                         bool wholeNumbers)
{
    const ValueRange range = valueRange(declaration);
    // With whole numbers the check is made on the truncated value, but the message quotes the
    // number as given. For a range of 3 to 1000, 1000.5 counts as 1000 and is accepted, while 2.9
    // counts as 2 and is refused as 2.9.
    const double stored = wholeNumbers ? std::trunc(given) : given;
    if (range.contains(stored))
        return std::nullopt;
    return std::format("Cannot set '{}' to {}: it takes a {} from {} to {}",
                       name,
                       numberText(given),
                       wholeNumbers ? "whole number" : "number",
                       numberText(range.min),
                       numberText(range.max));
}

// The length is checked before the contents, so an overlong list is refused for its length even if
// it also holds numbers out of range. An empty list is accepted.
std::optional<std::string> numberListRefusal(PropertyDeclarationId declaration,
                                             std::string_view name,
                                             std::span<const double> numbers)
{
    if (numbers.size() > LongestNumberList) {
        return std::format("Cannot set '{}' to a list of {} numbers: it takes at most {} numbers",
                           name,
                           numbers.size(),
                           LongestNumberList);
    }
    const ValueRange range = valueRange(declaration);
    // Only the first offending number is reported: with a range starting at 0, the list 4, -2, -3
    // is refused for -2.
    const auto outside = std::ranges::find_if(numbers, [&](double number) { return !range.contains(number); });
    if (outside == numbers.end())
        return std::nullopt;
    return std::format("Cannot set '{}' to a list holding {}: its numbers must lie from {} to {}",
                       name,
                       numberText(*outside),
                       numberText(range.min),
                       numberText(range.max));
}

// Alternatives that hold no plain number, such as text, colours, points and bindings, are accepted
// without a look at the declaration. The wholeNumbers flag has no effect on lists, whose entries
// are checked untruncated.
std::optional<std::string> valueRefusal(PropertyDeclarationId declaration,
                                        std::string_view name,
                                        const PropertyValueView &value,
                                        bool wholeNumbers)
{
    if (const double *number = std::get_if<double>(&value))
        return numberRefusal(declaration, name, *number, wholeNumbers);
    if (const long long *whole = std::get_if<long long>(&value))
        return numberRefusal(declaration, name, double(*whole), wholeNumbers);
    if (const auto *numbers = std::get_if<std::span<const double>>(&value))
        return numberListRefusal(declaration, name, *numbers);
    return std::nullopt;
}

// Differs from valueRefusal only for properties whose kept flag is false, where a number of 0 or
// less is accepted as unset. A font.pixelSize of 0 or -1 passes, but 0.5 is above 0 and goes on to
// the ordinary check against 1 to 1000.
std::optional<std::string> keptValueRefusal(PropertyDeclarationId declaration,
                                            std::string_view name,
                                            const PropertyValueView &value,
                                            bool wholeNumbers)
{
    const auto &ranges = declarationRanges();
    const auto found = ranges.find(static_cast<std::uint32_t>(declaration.internalId()));
    if (found != ranges.end() && !found->second.kept) {
        const double *number = std::get_if<double>(&value);
        const long long *whole = std::get_if<long long>(&value);
        if ((number && *number <= 0) || (whole && *whole <= 0))
            return std::nullopt;
    }
    return valueRefusal(declaration, name, value, wholeNumbers);
}

} // namespace DesignerCore
