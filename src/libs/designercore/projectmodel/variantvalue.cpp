/*
 * Turns a loosely typed QVariant into one of the alternatives a PropertyValue can hold. A QJSValue
 * is unwrapped first, then the stored declaration of the property adjusts the number type, and
 * last the resulting meta type picks the alternative. The adjustment passes on whatever it does
 * not recognise, so a value is refused in the last step, by exception. The storage is read for the
 * declaration and not written.
 */
#include "variantvalue.h"

#include <designercore/projectstorage/projectstorageinterface.h>
#include <systemstorage/builtinids.h>

#include <QJSValue>
#include <QUrl>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace DesignerCore {

namespace {

bool isIntegerType(int typeId) noexcept
{
    return typeId == QMetaType::Int || typeId == QMetaType::UInt || typeId == QMetaType::LongLong;
}

bool isFloatingType(int typeId) noexcept
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

// A list of numbers when every element is one, else nothing.
std::optional<QList<double>> numberList(const QVariantList &list)
{
    // One element that is no number drops the whole list: [1, 2.5] gives {1.0, 2.5}, [1, true]
    // gives nothing. An empty list counts as a list of numbers.
    QList<double> numbers;
    numbers.reserve(list.size());
    for (const QVariant &element : list) {
        const int typeId = element.metaType().id();
        if (!isIntegerType(typeId) && !isFloatingType(typeId))
            return std::nullopt;
        numbers.push_back(element.toDouble());
    }
    return numbers;
}

QVariant normalized(PropertyId property, QVariant value, const ProjectStorageInterface &storage)
{
    const PropertyDeclarationId declaration = property.declarationId();
    // An unknown declaration is refused by the write; nothing to adjust here.
    if (!isKnownPropertyDeclarationId(declaration))
        return value;
    const auto record = storage.fetchPropertyDeclaration(declaration);
    if (!record)
        return value;

    const int typeId = value.metaType().id();
    const TypeId declaredType = record->propertyTypeId;
    // Without this a 3 for a declared double would leave selectAlternative as a long long; here it
    // becomes 3.0 first.
    if (declaredType == BuiltinIds::Type::Double && isIntegerType(typeId))
        return QVariant(value.toDouble());
    if (declaredType == BuiltinIds::Type::Int && isFloatingType(typeId))
        return QVariant(value.toLongLong());
    // A list of doubles can be declared in two ways: by the list type itself, or as a double with
    // the list trait.
    const bool listOfNumbers = declaredType == BuiltinIds::Type::DoubleList
                               || (declaredType == BuiltinIds::Type::Double
                                   && (record->traits & listPropertyTrait));
    // A list with other elements stays a QVariantList, for which selectAlternative has no case, so
    // it ends in the exception.
    if (listOfNumbers && typeId == QMetaType::QVariantList) {
        if (auto numbers = numberList(value.toList()))
            return QVariant::fromValue(*numbers);
    }
    return value;
}

PropertyValue selectAlternative(const QVariant &value)
{
    // These two type ids are looked up at run time and so cannot be case labels of the switch
    // below.
    const int typeId = value.metaType().id();
    if (typeId == QMetaType::fromType<QList<double>>().id())
        return value.value<QList<double>>();
    if (typeId == QMetaType::fromType<EnumeratorId>().id())
        return value.value<EnumeratorId>();

    switch (typeId) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return Utils::ShortString(value.toString());
    case QMetaType::QUrl:
        throw std::invalid_argument("a url cannot be written to a property");
    case QMetaType::QRectF:
        return value.toRectF();
    case QMetaType::QSizeF:
        return value.toSizeF();
    case QMetaType::QPointF:
        return value.toPointF();
    case QMetaType::QColor:
        return value.value<QColor>();
    default:
        break;
    }
    throw std::invalid_argument("unsupported QVariant type");
}

} // namespace

PropertyValue propertyValueFromVariant(PropertyId property, const QVariant &value, const ProjectStorageInterface &storage)
{
    QVariant plain = value;
    // Has to come before normalized, which compares meta types: a script array matches its list
    // check only once it is a QVariantList.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        plain = value.value<QJSValue>().toVariant();
    return selectAlternative(normalized(property, std::move(plain), storage));
}

} // namespace DesignerCore
