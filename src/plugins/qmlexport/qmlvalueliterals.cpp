/*
 * Turns a stored property value into the QML text that follows "name: ", or into nothing when no
 * line is to be written. valueLiteral picks a branch by the alternative the variant holds, and
 * several branches also ask the storage for the property's declared type, since the same stored
 * number or text may not suit the property. The numberLiteral, quotedText and quotedColor helpers
 * do the formatting and keep no state. The optional functions in the LiteralContext narrow
 * bindings to the document and rewrite names and texts; each is tested before it is called, so a
 * context may leave them empty.
 */
#include "qmlvalueliterals.h"

#include "qmlexportnames.h"

#include <designercore/projectstorage/projectstorageinterface.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <charconv>
#include <cmath>
#include <format>

namespace QmlExport {

using namespace DesignerCore;

namespace {

constexpr int boolType = BuiltinIds::Type::Bool;
constexpr int doubleType = BuiltinIds::Type::Double;
constexpr int intType = BuiltinIds::Type::Int;
constexpr int colorType = BuiltinIds::Type::Color;
constexpr int urlType = BuiltinIds::Type::Url;

template<typename... Numbers>
std::string joinedNumbers(Numbers... numbers)
{
    // The comma fold runs left to right, and the separator is chosen while text still holds just
    // the earlier numbers: 1 and 2.5 give "", then "1", then "1, 2.5".
    std::string text;
    ((text += (text.empty() ? "" : ", ") + numberLiteral(numbers)), ...);
    return text;
}

// The canvas draws a polygon's or a star's corner count past 1000 as 1000:
// Qt outlines such a shape in time growing with the square of the count, so
// a generated 1e7 written out as it is keeps the preview, which runs in this
// process, and any program loading the file busy for good.
constexpr long long drawnCornerLimit = 1000;

// Matches both the declaring type and the name, so a sideCount declared by another type is not
// capped. A declaration the storage doesn't know counts as no corner count.
bool isCornerCount(const std::optional<PropertyDeclarationRecord> &record)
{
    if (!record)
        return false;
    const int owner = record->ownerTypeId.internalId();
    return (owner == BuiltinIds::Type::RegularPolygonShape && record->name == "sideCount")
           || (owner == BuiltinIds::Type::StarShape && record->name == "pointCount");
}

} // namespace

std::string numberLiteral(double number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "Infinity" : "-Infinity";
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the conversion can't run out of room. to_chars writes no terminating zero, hence the
    // length comes from result.ptr. It picks the shorter notation: 1000 stays 1000, while
    // 100000000 becomes 1e+08.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string quotedText(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
        case '\t': quoted += "\\t"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                quoted += std::format("\\u{:04x}", static_cast<unsigned char>(c));
            else
                quoted.push_back(c);
        }
    }
    quoted.push_back('"');
    return quoted;
}

std::string quotedColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    if (rgb.alpha() == 255)
        return std::format("\"#{:02x}{:02x}{:02x}\"", rgb.red(), rgb.green(), rgb.blue());
    // QML reads eight digits with alpha first, so red at alpha 128 is "#80ff0000".
    return std::format("\"#{:02x}{:02x}{:02x}{:02x}\"", rgb.alpha(), rgb.red(), rgb.green(), rgb.blue());
}

std::optional<std::string> valueLiteral(const PropertyValue &value,
                                        PropertyDeclarationId declaration,
                                        const LiteralContext &context)
{
    const auto declaredType = [&] {
        const std::optional<PropertyDeclarationRecord> record = context.storage.fetchPropertyDeclaration(declaration);
        return record ? record->propertyTypeId.internalId() : 0;
    };
    // The comparison comes first, so the storage is asked just for numbers above 1000. Exactly
    // 1000 is written as it stands, and NaN compares false.
    const auto isCornerCountPastDrawn = [&](double number) {
        return number > double(drawnCornerLimit) && isCornerCount(context.storage.fetchPropertyDeclaration(declaration));
    };
    const auto isNumberProperty = [&] {
        const int type = declaredType();
        return !(type == colorType || SystemStorage::isEnumerationType(type));
    };
    // Refuses every type id from Bool to Int, so this relies on the numeric order of the built-in
    // ids: a type placed between them would lose its texts and colors.
    const auto isTextProperty = [&] {
        const int type = declaredType();
        return !(type >= boolType && type <= intType);
    };

    return std::visit(
        [&](const auto &alternative) -> std::optional<std::string> {
            using Type = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<Type, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<Type, PropertyId>) {
                // The target must pass each check in turn: in the document, with an id, and with a
                // stored property name. Failing one drops the whole binding, not part of it.
                const NodeId target = alternative.nodeId();
                // An id of another file is unknown in this one.
                if (context.isInDocument && !context.isInDocument(target))
                    return std::nullopt;
                const std::string id = objectId(target.internalId(), context.storage.displayName(target));
                const std::optional<Utils::ShortString> stored = context.storage.propertyName(alternative.declarationId());
                if (id.empty() || !stored)
                    return std::nullopt;
                std::string name = stored->toStdString();
                // The mapping runs before the path check, so the check covers the name that is
                // finally written, whether stored or mapped.
                if (context.targetPropertyName)
                    name = context.targetPropertyName(target, alternative.declarationId(), std::move(name));
                // The target's name goes into the text as it is: only a QML name,
                // whatever a file from elsewhere holds.
                if (!isPropertyPath(name))
                    return std::nullopt;
                return std::format("{}.{}", id, name);
            } else if constexpr (std::is_same_v<Type, long long>) {
                if (!isNumberProperty())
                    return std::nullopt;
                // A bool property may hold its value as an integer: 0 gives false, any other
                // number true. This has to come before the digits are written.
                if (declaredType() == boolType)
                    return alternative != 0 ? "true" : "false";
                if (isCornerCountPastDrawn(double(alternative)))
                    return std::to_string(drawnCornerLimit);
                return std::to_string(alternative);
            } else if constexpr (std::is_same_v<Type, double>) {
                if (!isNumberProperty())
                    return std::nullopt;
                // An infinite corner count also ends here as 1000, before numberLiteral could
                // write Infinity.
                if (isCornerCountPastDrawn(alternative))
                    return std::to_string(drawnCornerLimit);
                return numberLiteral(alternative);
            } else if constexpr (std::is_same_v<Type, Utils::ShortString>) {
                if (!isTextProperty())
                    return std::nullopt;
                // The hook gets the raw text and its result is quoted afterwards, so whatever it
                // returns is escaped too.
                if (context.writtenText)
                    return quotedText(context.writtenText(alternative.toStringView(), declaredType() == urlType));
                return quotedText(alternative.toStringView());
            } else if constexpr (std::is_same_v<Type, EnumeratorId>) {
                // The qualifier is the type that declares the property, not the enumeration's own
                // type: textFormat on a Text gives Text.MarkdownText. Without a declaration there
                // is no qualifier, and no line is written.
                const std::optional<PropertyDeclarationRecord> record = context.storage.fetchPropertyDeclaration(declaration);
                const std::string typeName = record ? context.storage.typeName(record->ownerTypeId).toStdString()
                                                    : std::string();
                const std::string_view enumerator = SystemStorage::enumeratorName(
                    alternative.packed());
                if (typeName.empty() || enumerator.empty())
                    return std::nullopt;
                return std::format("{}.{}", typeName, enumerator);
            } else if constexpr (std::is_same_v<Type, QColor>) {
                // A color is written as a quoted string, so it shares the test for texts.
                if (!isTextProperty())
                    return std::nullopt;
                return quotedColor(alternative);
            } else if constexpr (std::is_same_v<Type, QPointF>) {
                return std::format("Qt.point({})", joinedNumbers(alternative.x(), alternative.y()));
            } else if constexpr (std::is_same_v<Type, QRectF>) {
                return std::format("Qt.rect({})",
                                   joinedNumbers(alternative.x(), alternative.y(), alternative.width(),
                                                 alternative.height()));
            } else if constexpr (std::is_same_v<Type, QSizeF>) {
                return std::format("Qt.size({})", joinedNumbers(alternative.width(), alternative.height()));
            } else if constexpr (std::is_same_v<Type, QList<double>>) {
                std::string text = "[";
                // An empty list skips the loop and gives "[]".
                for (qsizetype index = 0; index < alternative.size(); ++index)
                    text += (index ? ", " : "") + numberLiteral(alternative[index]);
                return text + "]";
            } else if constexpr (std::is_same_v<Type, AssetId>) {
                // The map holds the property names of the assets singleton, such as logo_2 for
                // Assets.logo_2. An asset without an entry gets no line.
                const auto found = context.assetNames.find(alternative);
                if (found == context.assetNames.end())
                    return std::nullopt;
                return std::format("Assets.{}", found->second);
            } else if constexpr (std::is_same_v<Type, bool>) {
                return alternative ? "true" : "false";
            } else {
                // The condition depends on Type, so it fails just when this branch is
                // instantiated: a new alternative in PropertyValue stops the build until it has a
                // branch above.
                static_assert(sizeof(Type) == 0, "every stored value has its literal");
            }
        },
        value);
}

bool isValueWritten(const PropertyValue &value, PropertyDeclarationId declaration, const LiteralContext &context)
{
    // Builds the whole literal and discards it, so the answer can't drift from what valueLiteral
    // writes. The context's functions are called here as well.
    return valueLiteral(value, declaration, context).has_value();
}

} // namespace QmlExport
