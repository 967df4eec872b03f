#include "valuerules.h"

#include <designercore/model/geometrylimits.h>
#include <systemstorage/systemstorage.h>

#include <QColor>
#include <QString>

#include <algorithm>
#include <cmath>
#include <format>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace Mcp {

namespace {

struct Range
{
    double min;
    double max;
};

constexpr Range Anywhere{-LargestDrawnNumber, LargestDrawnNumber};
// The range the canvas and the model keep an item's geometry in.
constexpr Range Position{-DesignerCore::LargestCoordinate, DesignerCore::LargestCoordinate};
constexpr Range Size{0, DesignerCore::LargestCoordinate};
constexpr Range Fraction{0, 1};
constexpr Range CornerRadius{0, 1000};
constexpr Range StrokeWidth{0, 100};
constexpr Range CornerCount{3, 1000};
constexpr Range PixelSize{1, 1000};
constexpr Range FontWeight{1, 1000};
constexpr Range LetterSpacing{-50, 100};
constexpr Range WordSpacing{-50, 200};
constexpr Range LineHeight{0, 500};
constexpr Range DashLength{0, LargestDrawnNumber};

struct RangedProperties
{
    std::string_view module;
    std::string_view type;
    Range range;
    std::vector<std::string_view> names;
};

// The inspector's field ranges, by declaring type; a property not listed
// takes what the render process draws.
const std::unordered_map<std::uint32_t, Range> &declarationRanges()
{
    static const std::unordered_map<std::uint32_t, Range> ranges = [] {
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
        for (std::string_view shape : shapes) {
            table.push_back({Helpers, shape, StrokeWidth, {"strokeWidth"}});
            table.push_back({Helpers, shape, DashLength, {"dashPattern"}});
            if (shape != "RectangleShape")
                table.push_back({Helpers, shape, CornerRadius, {"cornerRadius"}});
        }
        for (std::string_view text : texts) {
            table.push_back({Quick, text, PixelSize, {"font.pixelSize"}});
            table.push_back({Quick, text, FontWeight, {"font.weight"}});
            table.push_back({Quick, text, LetterSpacing, {"font.letterSpacing"}});
            table.push_back({Quick, text, WordSpacing, {"font.wordSpacing"}});
        }

        std::unordered_map<std::uint32_t, Range> byDeclaration;
        for (const RangedProperties &entry : table) {
            for (std::uint32_t declaration : builtinDeclarations(entry.module, entry.type, entry.names))
                byDeclaration.insert_or_assign(declaration, entry.range);
        }
        return byDeclaration;
    }();
    return ranges;
}

Range rangeOf(std::uint32_t declaration)
{
    const auto &ranges = declarationRanges();
    const auto found = ranges.find(declaration);
    return found == ranges.end() ? Anywhere : found->second;
}

// Whole numbers as they were written, others in their shortest form.
std::string numberText(double number)
{
    if (number == std::trunc(number) && std::abs(number) < 1e15)
        return std::format("{:.0f}", number);
    return std::format("{}", number);
}

bool within(double number, Range range)
{
    return number >= range.min && number <= range.max;
}

// A text as a message shows it: quoted, cut after a few dozen bytes.
std::string quoted(std::string_view text)
{
    constexpr std::size_t Shown = 64;
    std::size_t shown = std::min(Shown, text.size());
    // Not inside a character: UTF-8 continuation bytes are 10xxxxxx.
    while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80)
        --shown;
    std::string out = "'";
    for (char c : text.substr(0, shown)) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    out += text.size() > shown ? "...'" : "'";
    return out;
}

void checkText(std::string_view name, std::string_view text, std::size_t longest)
{
    if (text.size() > longest) {
        throw std::runtime_error(std::format(
            "Cannot set '{}' to a text of {} bytes: it takes at most {} bytes", name, text.size(), longest));
    }
    if (text.contains('\0')) {
        throw std::runtime_error(std::format(
            "Cannot set '{}' to {}: it takes a text without NUL characters", name, quoted(text)));
    }
}

} // namespace

std::vector<std::uint32_t> builtinDeclarations(std::string_view module,
                                               std::string_view type,
                                               std::span<const std::string_view> names)
{
    std::vector<std::uint32_t> declarations;
    const std::uint32_t moduleId = SystemStorage::moduleId(module);
    const std::uint32_t typeId = moduleId ? SystemStorage::typeId(moduleId, type) : 0;
    if (!typeId)
        return declarations;
    for (std::string_view name : names) {
        if (const std::uint32_t declaration = SystemStorage::propertyDeclarationId(typeId, name))
            declarations.push_back(declaration);
    }
    return declarations;
}

void checkNumberValue(std::uint32_t declaration, std::string_view name, double given, bool isInt)
{
    const Range range = rangeOf(declaration);
    const double stored = isInt ? std::trunc(given) : given;
    if (!within(stored, range)) {
        throw std::runtime_error(std::format("Cannot set '{}' to {}: it takes a {} from {} to {}",
                                             name,
                                             numberText(given),
                                             isInt ? "whole number" : "number",
                                             numberText(range.min),
                                             numberText(range.max)));
    }
}

void checkNumberListValue(std::uint32_t declaration, std::string_view name, std::span<const double> numbers)
{
    if (numbers.size() > LongestNumberList) {
        throw std::runtime_error(std::format("Cannot set '{}' to a list of {} numbers: it takes at most {} numbers",
                                             name,
                                             numbers.size(),
                                             LongestNumberList));
    }
    const Range range = rangeOf(declaration);
    const auto outside = std::ranges::find_if(numbers, [&](double number) { return !within(number, range); });
    if (outside != numbers.end()) {
        throw std::runtime_error(std::format("Cannot set '{}' to a list holding {}: its numbers must lie from {} to {}",
                                             name,
                                             numberText(*outside),
                                             numberText(range.min),
                                             numberText(range.max)));
    }
}

void checkTextValue(std::string_view name, std::string_view text)
{
    checkText(name, text, LongestText);
}

void checkColorValue(std::string_view name, std::string_view text)
{
    if (text.size() > LongestDisplayName || !QColor::fromString(QString::fromUtf8(text.data(), text.size())).isValid()) {
        throw std::runtime_error(std::format("Cannot set '{}' to {}: it takes a colour such as '#ff0000', "
                                             "'#80ff0000' (alpha first) or a colour name such as 'red'",
                                             name,
                                             quoted(text)));
    }
}

void checkDisplayName(std::string_view displayName)
{
    checkText("displayName", displayName, LongestDisplayName);
}

} // namespace Mcp
