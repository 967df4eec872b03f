#pragma once

#include "modelids.h"

#include <sqlite/sqlitevalue.h>
#include <utils/smallstring.h>

#include <qmlpuppetcommunication/puppetpropertyvalue.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <variant>

QT_BEGIN_NAMESPACE
class QVariant;
QT_END_NAMESPACE

namespace DesignerCore {

class ProjectStorageInterface;

// The value of one property. The alternatives keep their indices in every
// form of the value: 0 no value, 1 binding (the bound-to property), 2
// integer, 3 number, 4 text, 5 enumerator, 6 colour, 7 point, 8 rectangle,
// 9 size, 10 list of numbers, 11 asset, 12 flag.
using PropertyValue = std::variant<std::monostate,
                                   PropertyId,
                                   long long,
                                   double,
                                   Utils::ShortString,
                                   EnumeratorId,
                                   QColor,
                                   QPointF,
                                   QRectF,
                                   QSizeF,
                                   QList<double>,
                                   AssetId,
                                   bool>;

// The same with the text and the list as views into a value that outlives
// the view.
using PropertyValueView = std::variant<std::monostate,
                                       PropertyId,
                                       long long,
                                       double,
                                       std::string_view,
                                       EnumeratorId,
                                       QColor,
                                       QPointF,
                                       QRectF,
                                       QSizeF,
                                       std::span<const double>,
                                       AssetId,
                                       bool>;

PropertyValueView viewOf(const PropertyValue &value) noexcept;

// What a bound property shows: the value at the end of its chain of
// bindings, each link read with `fetch`. A chain that comes round shows
// nothing.
template<typename Fetch>
PropertyValue valueAtChainEnd(PropertyId target, Fetch &&fetch)
{
    std::unordered_set<std::uint64_t> met{target.packed()};
    PropertyValue value = fetch(target);
    while (const PropertyId *next = std::get_if<PropertyId>(&value)) {
        if (!met.insert(next->packed()).second)
            return {};
        value = fetch(*next);
    }
    return value;
}

// A declaration of the built-in table or one of the project's own; ids in
// neither range name nothing.
inline bool isKnownPropertyDeclarationId(PropertyDeclarationId declaration) noexcept
{
    const int id = declaration.internalId();
    return SystemStorage::isPropertyDeclarationId(id) || Ids::isProjectId(id);
}

using SystemStorage::listPropertyTrait;
using SystemStorage::readOnlyPropertyTrait;

// The forms the puppet and the QML side receive. The model never produces a
// url; an object value is the puppet's ObjectId alternative, made by the
// caller from the held node.
QmlPuppetCommunication::PropertyValue toPuppetValue(const PropertyValueView &value);
QVariant puppetValueToVariant(const QmlPuppetCommunication::PropertyValue &value);

// The kind column of the properties table.
enum class PropertyKind : int {
    Integer = 1,
    Number = 2,
    Text = 3,
    Binding = 4,
    Color = 5,
    Point = 6,
    Rect = 7,
    Size = 8,
    Enumerator = 9,
    NumberList = 10,
    Asset = 11,
    ChildObject = 12,
    Flag = 13,
};

using ColorBytes = std::array<std::byte, 16>;

// A value as the properties table keeps it. The value points into the view
// it was made from, or for a colour into this object.
class StoredPropertyValue
{
public:
    StoredPropertyValue() = default;
    StoredPropertyValue(PropertyKind kind, Sqlite::ValueView value) noexcept
        : m_kind(kind)
        , m_value(value)
    {}
    StoredPropertyValue(PropertyKind kind, const ColorBytes &color) noexcept
        : m_kind(kind)
        , m_color(color)
    {}

    std::optional<PropertyKind> kind() const noexcept { return m_kind; }
    Sqlite::ValueView value() const noexcept
    {
        if (m_kind == PropertyKind::Color)
            return Sqlite::BlobView(m_color);
        return m_value;
    }

private:
    std::optional<PropertyKind> m_kind;
    Sqlite::ValueView m_value;
    ColorBytes m_color{};
};

StoredPropertyValue storedFormOf(const PropertyValueView &value) noexcept;

// Reads a (kind, value) pair of the properties table. Unknown kinds, the
// child-object kind and values that do not fit their kind read as no value.
PropertyValue propertyValueFromStorage(const Sqlite::ValueView &kind, const Sqlite::ValueView &value);

// Blob forms shared by the project file and the project cache, in the
// machine's byte order: a colour as QColor keeps it (spec, then five 16-bit
// words, then two zero bytes where QColor has padding), points and sizes as two doubles, rectangles as four, lists as one
// double after the other. A blob of the wrong length reads as nothing.
ColorBytes colorBytes(const QColor &color) noexcept;
Sqlite::BlobView blobOf(const QPointF &point) noexcept;
Sqlite::BlobView blobOf(const QRectF &rect) noexcept;
Sqlite::BlobView blobOf(const QSizeF &size) noexcept;
Sqlite::BlobView blobOf(std::span<const double> numbers) noexcept;
std::optional<QColor> colorFromBlob(Sqlite::BlobView blob) noexcept;
std::optional<QPointF> pointFromBlob(Sqlite::BlobView blob) noexcept;
std::optional<QRectF> rectFromBlob(Sqlite::BlobView blob) noexcept;
std::optional<QSizeF> sizeFromBlob(Sqlite::BlobView blob) noexcept;
std::optional<QList<double>> numbersFromBlob(Sqlite::BlobView blob);

} // namespace DesignerCore
