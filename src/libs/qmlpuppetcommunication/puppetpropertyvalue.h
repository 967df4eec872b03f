#pragma once

// The typed ids are the project model's own; only their header is shared, so
// orvexstage links nothing of the model.
#include <ids/ids.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace QmlPuppetCommunication {

// Instance id in the high 32 bits, property name id in the low 32 bits.
using PropertyKey = std::int64_t;

constexpr PropertyKey makePropertyKey(std::int32_t instanceId, std::int32_t propertyNameId)
{
    return PropertyKey((std::uint64_t(std::uint32_t(instanceId)) << 32) | std::uint32_t(propertyNameId));
}

constexpr std::int32_t instanceIdOf(PropertyKey key)
{
    return std::int32_t(std::uint64_t(key) >> 32);
}

constexpr std::int32_t propertyNameIdOf(PropertyKey key)
{
    return std::int32_t(std::uint32_t(std::uint64_t(key)));
}

// A record of one 64-bit integer; the puppet treats it like a plain integer.
struct Int64Record
{
    std::int64_t value = 0;

    friend bool operator==(const Int64Record &, const Int64Record &) = default;
};

// The index of each alternative is its wire index.
using PropertyValue = std::variant<std::monostate,
                                   Int64Record,
                                   std::int64_t,
                                   double,
                                   std::string,
                                   Ids::EnumeratorId,
                                   QColor,
                                   QPointF,
                                   QRectF,
                                   QSizeF,
                                   QUrl,
                                   QList<double>,
                                   Ids::AssetId,
                                   Ids::ObjectId,
                                   bool>;

struct PropertyEntry
{
    PropertyKey key = 0;
    PropertyValue value;

    friend bool operator==(const PropertyEntry &, const PropertyEntry &) = default;
};

// The value as the puppet writes it into a property.
QVariant toQVariant(const PropertyValue &value);

// The value of a property as the puppet reports it. No entry for an instance
// that is not valid (id not above 0, or its object gone: pass the object
// pointer, null once it was deleted) or for a QVariant type the protocol does
// not carry. With nullIfDefault, a default-constructed value becomes the
// empty alternative. Throws std::invalid_argument "unsupported QVariant type"
// for a type that has no conversion.
std::optional<PropertyEntry> toPropertyValue(std::int32_t instanceId,
                                             const QObject *object,
                                             std::int32_t propertyNameId,
                                             const QVariant &variant,
                                             bool nullIfDefault);

// Registers the identifier types with Qt's meta-type system by their names.
void registerPropertyValueMetaTypes();

} // namespace QmlPuppetCommunication
