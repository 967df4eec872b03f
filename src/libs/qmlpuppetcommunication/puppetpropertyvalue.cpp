/*
 * Converts property values between QVariant and the variant type that messages carry.
 * toPropertyValue filters and keys a QVariant for sending, using isCarriedType as the gate in
 * front of convert; toQVariant goes the other way. The round trip keeps the value but not always
 * the type, since integers widen to 64 bits and floats to double.
 */
#include "puppetpropertyvalue.h"

#include <QObject>

#include <stdexcept>

namespace QmlPuppetCommunication {

void registerPropertyValueMetaTypes()
{
    // The static's initialiser runs once, even with several threads, so both conversions can call
    // this every time at little cost.
    static const bool registered = [] {
        qRegisterMetaType<Ids::EnumeratorId>();
        qRegisterMetaType<Ids::AssetId>();
        qRegisterMetaType<Ids::ObjectId>();
        return true;
    }();
    Q_UNUSED(registered)
}

QVariant toQVariant(const PropertyValue &value)
{
    registerPropertyValueMetaTypes();

    return std::visit(
        [](const auto &alternative) -> QVariant {
            using T = std::decay_t<decltype(alternative)>;
            // An empty value becomes an invalid QVariant, so the property's type is not
            // recoverable from it. Both integer alternatives come back as LongLong: an Int 5 that
            // was sent returns as a qlonglong 5.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, Int64Record>)
                return QVariant::fromValue(qlonglong(alternative.value));
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QVariant::fromValue(qlonglong(alternative));
            else if constexpr (std::is_same_v<T, std::string>)
                return QString::fromUtf8(alternative);
            else
                return QVariant::fromValue(alternative);
        },
        value);
}

namespace {

// Takes the value out of the QVariant; a QVariant of another meta-type is
// converted into a target that starts as the type's default.
template<typename T>
T valueOf(const QVariant &variant, T target = T{})
{
    const QMetaType targetType = QMetaType::fromType<T>();
    // Equal meta-types guarantee that the storage holds a T, which is what makes the cast valid.
    if (variant.metaType() == targetType)
        return *static_cast<const T *>(variant.constData());
    QMetaType::convert(variant.metaType(), variant.constData(), targetType, &target);
    return target;
}

// Must stay in step with convert: a type listed only here makes convert throw, and one handled
// only there is turned away by toPropertyValue. EnumeratorId is absent because toPropertyValue
// deals with it earlier.
bool isCarriedType(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QUrl:
    case QMetaType::QRectF:
    case QMetaType::QSizeF:
    case QMetaType::QPointF:
    case QMetaType::QColor:
        return true;
    default:
        // The list's id is assigned at run time, so it cannot be a case label.
        return typeId == QMetaType::fromType<QList<double>>().id();
    }
}

PropertyValue convert(const QVariant &variant)
{
    const int typeId = variant.metaType().id();
    if (typeId == QMetaType::fromType<QList<double>>().id())
        return valueOf<QList<double>>(variant);
    if (typeId == QMetaType::fromType<Ids::EnumeratorId>().id())
        return valueOf<Ids::EnumeratorId>(variant);

    switch (typeId) {
    case QMetaType::Bool:
        return variant.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // All three types fit into 64 signed bits, even the largest UInt, 4294967295.
        return std::int64_t(variant.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return variant.toDouble();
    case QMetaType::QString:
        return variant.toString().toStdString();
    case QMetaType::QUrl:
        return valueOf<QUrl>(variant);
    case QMetaType::QRectF:
        return valueOf<QRectF>(variant);
    case QMetaType::QSizeF:
        return valueOf<QSizeF>(variant, QSizeF(-1, -1));
    case QMetaType::QPointF:
        return valueOf<QPointF>(variant);
    case QMetaType::QColor:
        return valueOf<QColor>(variant);
    default:
        throw std::invalid_argument("unsupported QVariant type");
    }
}

} // namespace

std::optional<PropertyEntry> toPropertyValue(std::int32_t instanceId,
                                             const QObject *object,
                                             std::int32_t propertyNameId,
                                             const QVariant &variant,
                                             bool nullIfDefault)
{
    registerPropertyValueMetaTypes();

    // The object is only tested for null; its properties are not read.
    if (instanceId <= 0 || !object)
        return std::nullopt;

    const PropertyKey key = makePropertyKey(instanceId, propertyNameId);

    // Handled ahead of the default check, so an enumerator keeps its value even when nullIfDefault
    // is set.
    if (variant.metaType() == QMetaType::fromType<Ids::EnumeratorId>())
        return PropertyEntry{key, convert(variant)};

    // Also catches an invalid QVariant, so such input gives no entry instead of the exception from
    // convert.
    if (!isCarriedType(variant.metaType().id()))
        return std::nullopt;

    // Compares with a default-constructed value of the same type. With the flag set, an Int 0,
    // false or an empty string becomes monostate, while an Int 5 travels as 5; without it, the 0
    // travels as an integer too.
    if (nullIfDefault && variant == QVariant(variant.metaType()))
        return PropertyEntry{key, std::monostate{}};

    return PropertyEntry{key, convert(variant)};
}

} // namespace QmlPuppetCommunication
