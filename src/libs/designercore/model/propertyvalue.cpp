/*
 * Converts property values between the forms the model, the puppet and the properties table use.
 * On the way out, viewOf turns an owned value into a view, and toPuppetValue or storedFormOf turns
 * the view into the puppet's value or a (kind, value) pair; propertyValueFromStorage reads such a
 * pair back into an owned value. The blob helpers below give both storage directions the same byte
 * layout, so a change to one side needs the matching change on the other. Views and blobs borrow
 * their memory, so their source has to outlive them, while input that cannot be decoded becomes
 * the empty value and raises no error.
 */
#include "propertyvalue.h"

#include <systemstorage/builtinids.h>

#include <QVariant>

#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace DesignerCore {

namespace {

// The blobs are the raw memory of these Qt types, so their sizes are part of the stored format. A
// build where qreal is float, for instance, would halve a point to 8 bytes and stops here, not at
// the first unreadable blob.
static_assert(sizeof(QColor) == 16 && std::is_trivially_copyable_v<QColor>);
static_assert(sizeof(QPointF) == 2 * sizeof(double) && std::is_trivially_copyable_v<QPointF>);
static_assert(sizeof(QRectF) == 4 * sizeof(double) && std::is_trivially_copyable_v<QRectF>);
static_assert(sizeof(QSizeF) == 2 * sizeof(double) && std::is_trivially_copyable_v<QSizeF>);

// Borrows the bytes of the value without copying, so the result is valid only while the referenced
// object lives.
template<typename Type>
Sqlite::BlobView bytesOf(const Type &value) noexcept
{
    return std::as_bytes(std::span<const Type, 1>(&value, 1));
}

// Copies with memcpy because a blob carries no promise of being aligned for Type. The length is
// compared first, so the copy never reads past the end of the blob.
template<typename Type>
std::optional<Type> fromBytes(Sqlite::BlobView blob) noexcept
{
    if (blob.size() != sizeof(Type))
        return std::nullopt;
    Type value;
    std::memcpy(static_cast<void *>(&value), blob.data(), sizeof(Type));
    return value;
}

} // namespace

// Text and number lists are copied into owning types here, so the result no longer depends on the
// view. A binding travels as an Int64Record holding the property's internal id; the alternatives
// without a branch of their own pass through unchanged.
QmlPuppetCommunication::PropertyValue toPuppetValue(const PropertyValueView &value)
{
    using Puppet = QmlPuppetCommunication::PropertyValue;
    return std::visit(
        [](const auto &alternative) -> Puppet {
            using Type = std::decay_t<decltype(alternative)>;
            // The integer is placed by index because long long and std::int64_t are distinct types
            // on some platforms, where a plain conversion could be ambiguous among the arithmetic
            // alternatives. Index 2 therefore has to stay the integer in the puppet's variant.
            if constexpr (std::is_same_v<Type, PropertyId>)
                return QmlPuppetCommunication::Int64Record{alternative.internalId()};
            else if constexpr (std::is_same_v<Type, long long>)
                return Puppet{std::in_place_index<2>, alternative};
            else if constexpr (std::is_same_v<Type, std::string_view>)
                return std::string(alternative);
            else if constexpr (std::is_same_v<Type, std::span<const double>>)
                return QList<double>(alternative.begin(), alternative.end());
            else
                return alternative;
        },
        value);
}

// No value and an Int64Record both give an invalid QVariant, so a binding has to be resolved
// beforehand if its value is to be shown. Integers are cast to long long so that the QVariant has
// the same meta type on every platform.
QVariant puppetValueToVariant(const QmlPuppetCommunication::PropertyValue &value)
{
    return std::visit(
        [](const auto &alternative) -> QVariant {
            using Type = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<Type, std::monostate>
                          || std::is_same_v<Type, QmlPuppetCommunication::Int64Record>)
                return {};
            else if constexpr (std::is_same_v<Type, std::int64_t>)
                return QVariant::fromValue(static_cast<long long>(alternative));
            else if constexpr (std::is_same_v<Type, std::string>)
                return QString::fromUtf8(alternative.data(), static_cast<qsizetype>(alternative.size()));
            else
                return QVariant::fromValue(alternative);
        },
        value);
}

// Only text and lists become borrowed views; the other alternatives are copied. Calling this on a
// temporary leaves a text or list view dangling once the full expression ends.
PropertyValueView viewOf(const PropertyValue &value) noexcept
{
    return std::visit(
        [](const auto &alternative) -> PropertyValueView {
            using Type = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<Type, Utils::ShortString>)
                return std::string_view(alternative);
            else if constexpr (std::is_same_v<Type, QList<double>>)
                return std::span<const double>(alternative.constData(), static_cast<std::size_t>(alternative.size()));
            else
                return alternative;
        },
        value);
}

// Lifetimes differ by alternative: a point, rectangle or size blob points into the variant passed
// in, text and lists point at whatever that variant views, and a colour is copied into the result.
// Keep the argument alive until the result has been bound.
StoredPropertyValue storedFormOf(const PropertyValueView &value) noexcept
{
    return std::visit(
        [](const auto &alternative) -> StoredPropertyValue {
            using Type = std::decay_t<decltype(alternative)>;
            // The kind is spelled out in each branch because PropertyKind does not follow the
            // variant indices: a binding is alternative 1 but kind 4, a flag alternative 12 but
            // kind 13. The last branch is meant for bool, yet would also take a new alternative
            // that converts to bool, so a new one needs its own branch.
            if constexpr (std::is_same_v<Type, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<Type, PropertyId>)
                return {PropertyKind::Binding, alternative.internalId()};
            else if constexpr (std::is_same_v<Type, long long>)
                return {PropertyKind::Integer, alternative};
            else if constexpr (std::is_same_v<Type, double>)
                return {PropertyKind::Number, alternative};
            else if constexpr (std::is_same_v<Type, std::string_view>)
                return {PropertyKind::Text, alternative};
            else if constexpr (std::is_same_v<Type, EnumeratorId>)
                return {PropertyKind::Enumerator, alternative.internalId()};
            else if constexpr (std::is_same_v<Type, QColor>)
                return {PropertyKind::Color, colorBytes(alternative)};
            else if constexpr (std::is_same_v<Type, QPointF>)
                return {PropertyKind::Point, blobOf(alternative)};
            else if constexpr (std::is_same_v<Type, QRectF>)
                return {PropertyKind::Rect, blobOf(alternative)};
            else if constexpr (std::is_same_v<Type, QSizeF>)
                return {PropertyKind::Size, blobOf(alternative)};
            else if constexpr (std::is_same_v<Type, std::span<const double>>)
                return {PropertyKind::NumberList, blobOf(alternative)};
            else if constexpr (std::is_same_v<Type, AssetId>)
                return {PropertyKind::Asset, static_cast<long long>(alternative.internalId())};
            else
                return {PropertyKind::Flag, alternative ? 1LL : 0LL};
        },
        value);
}

// The column type is checked before each read, so a value of the wrong type gives no value instead
// of a converted one. Number is the exception and also takes an integer: a stored 3 reads as 3.0,
// whereas 3.5 under the Integer kind reads as no value.
PropertyValue propertyValueFromStorage(const Sqlite::ValueView &kind, const Sqlite::ValueView &value)
{
    if (kind.type() != Sqlite::ValueType::Integer)
        return {};

    const Sqlite::ValueType type = value.type();
    // Joins the two ways a blob can fail, a column of another type and a decoder that returns
    // nullopt, into the one empty result.
    auto fromBlob = [&](auto read) -> PropertyValue {
        if (type != Sqlite::ValueType::Blob)
            return {};
        if (auto decoded = read(value.toBlobView()))
            return *decoded;
        return {};
    };

    // There is no default label: a number that matches no kind, such as 0 or 14, drops out of the
    // switch to the final return, just as ChildObject does.
    switch (static_cast<PropertyKind>(kind.toInteger())) {
    case PropertyKind::Integer:
        if (type == Sqlite::ValueType::Integer)
            return value.toInteger();
        return {};
    case PropertyKind::Number:
        if (type == Sqlite::ValueType::Float)
            return value.toFloat();
        if (type == Sqlite::ValueType::Integer)
            return static_cast<double>(value.toInteger());
        return {};
    case PropertyKind::Text:
        if (type == Sqlite::ValueType::Text)
            return Utils::ShortString(value.toStringView());
        return {};
    case PropertyKind::Binding:
        if (type == Sqlite::ValueType::Integer)
            return PropertyId::create(value.toInteger());
        return {};
    case PropertyKind::Color:
        return fromBlob(colorFromBlob);
    case PropertyKind::Point:
        return fromBlob(pointFromBlob);
    case PropertyKind::Rect:
        return fromBlob(rectFromBlob);
    case PropertyKind::Size:
        return fromBlob(sizeFromBlob);
    case PropertyKind::Enumerator:
        if (type == Sqlite::ValueType::Integer)
            return EnumeratorId::create(value.toInteger());
        return {};
    case PropertyKind::NumberList:
        // An empty list binds as NULL.
        if (type == Sqlite::ValueType::Null)
            return QList<double>{};
        return fromBlob(numbersFromBlob);
    case PropertyKind::Asset:
        if (type == Sqlite::ValueType::Integer)
            return AssetId{static_cast<int>(value.toInteger())};
        return {};
    case PropertyKind::Flag:
        if (type == Sqlite::ValueType::Integer)
            return value.toInteger() != 0;
        return {};
    case PropertyKind::ChildObject:
        break;
    }
    return {};
}

ColorBytes colorBytes(const QColor &color) noexcept
{
    // QColor never writes its two bytes of tail padding: only the colour spec
    // and the five words are copied and the rest stays zero, so equal colours
    // store equal bytes.
    ColorBytes bytes{};
    const auto source = bytesOf(color);
    // 4 bytes of spec and five words of 2 bytes make 14 of the 16 bytes; the last two keep the
    // zeros from the initialisation.
    constexpr std::size_t fieldBytes = sizeof(std::int32_t) + 5 * sizeof(std::uint16_t);
    std::memcpy(bytes.data(), source.data(), fieldBytes);
    return bytes;
}

// The blob points into the argument, as do those of the overloads below, so none of them may be
// given a temporary whose blob is used later.
Sqlite::BlobView blobOf(const QPointF &point) noexcept
{
    return bytesOf(point);
}

Sqlite::BlobView blobOf(const QRectF &rect) noexcept
{
    return bytesOf(rect);
}

Sqlite::BlobView blobOf(const QSizeF &size) noexcept
{
    return bytesOf(size);
}

Sqlite::BlobView blobOf(std::span<const double> numbers) noexcept
{
    return std::as_bytes(numbers);
}

// The spec is read as a plain integer before a QColor is built, so an enumerator outside Qt's
// range never gets into one. A spec of -1 is turned down, while Invalid itself is accepted, so an
// invalid colour survives being stored and read.
std::optional<QColor> colorFromBlob(Sqlite::BlobView blob) noexcept
{
    if (blob.size() != sizeof(QColor))
        return std::nullopt;
    std::int32_t spec = 0;
    std::memcpy(&spec, blob.data(), sizeof(spec));
    // Only the specs QColor knows; anything else comes from a damaged file.
    if (spec < QColor::Invalid || spec > QColor::ExtendedRgb)
        return std::nullopt;
    return fromBytes<QColor>(blob);
}

std::optional<QPointF> pointFromBlob(Sqlite::BlobView blob) noexcept
{
    return fromBytes<QPointF>(blob);
}

std::optional<QRectF> rectFromBlob(Sqlite::BlobView blob) noexcept
{
    return fromBytes<QRectF>(blob);
}

std::optional<QSizeF> sizeFromBlob(Sqlite::BlobView blob) noexcept
{
    return fromBytes<QSizeF>(blob);
}

// The element count comes from the length alone: 24 bytes give three numbers, 20 bytes give
// nullopt. An empty blob gives an empty list, which is distinct from nullopt.
std::optional<QList<double>> numbersFromBlob(Sqlite::BlobView blob)
{
    if (blob.size() % sizeof(double) != 0)
        return std::nullopt;
    // The parentheses choose the constructor that takes a size; braces would make a list holding
    // that one number.
    QList<double> numbers(static_cast<qsizetype>(blob.size() / sizeof(double)));
    // An empty blob may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!blob.empty())
        std::memcpy(numbers.data(), blob.data(), blob.size());
    return numbers;
}

} // namespace DesignerCore
