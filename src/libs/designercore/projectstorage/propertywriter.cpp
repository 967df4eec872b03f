#include "propertywriter.h"

#include <designercore/model/exceptions.h>
#include <designercore/model/valueranges.h>
#include <systemstorage/builtinids.h>

#include <algorithm>
#include <format>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace DesignerCore {

namespace {

ObjectId objectOf(PropertyId property) noexcept
{
    return ObjectId{property.highPart()};
}

// Unknown and var properties take any value.
bool acceptsAnyValue(TypeId declared) noexcept
{
    return declared.internalId() <= 0 || declared == BuiltinIds::Type::Var;
}

std::string_view nameOf(const PropertyDeclarationRecord &record) noexcept
{
    if (record.name.empty())
        return "<unknown>";
    return record.name;
}

// The declaration's record, when the storage knows the declaration and its
// owner; outside both ranges the table lookup would throw its own text.
std::optional<PropertyDeclarationRecord> knownDeclaration(ProjectStorage::Data &data, PropertyDeclarationId declaration)
{
    if (!isKnownPropertyDeclarationId(declaration))
        return std::nullopt;
    std::optional<PropertyDeclarationRecord> record = data.storage.fetchPropertyDeclaration(declaration);
    if (!record || !record->ownerTypeId.isValid())
        return std::nullopt;
    return record;
}

// The writer's caller is better served by naming the declaration.
PropertyDeclarationRecord resolveDeclaration(ProjectStorage::Data &data, PropertyId property)
{
    if (std::optional<PropertyDeclarationRecord> record = knownDeclaration(data, property.declarationId()))
        return *record;
    throw PropertyDeclarationDoesNotExist(property.declarationId(), objectOf(property));
}

void checkWritable(ProjectStorage::Data &data, PropertyId property, const PropertyDeclarationRecord &record)
{
    if (record.traits & readOnlyPropertyTrait) {
        throw PropertyNotWritable(nameOf(record),
                                  property.declarationId(),
                                  data.storage.qualifiedTypeName(record.propertyTypeId),
                                  record.propertyTypeId,
                                  objectOf(property));
    }
}

[[noreturn]] void throwMismatch(ProjectStorage::Data &data,
                                PropertyId property,
                                const PropertyDeclarationRecord &record,
                                std::string_view valueDescription)
{
    throw PropertyValueTypeMismatch(valueDescription,
                                    nameOf(record),
                                    property.declarationId(),
                                    data.storage.qualifiedTypeName(record.propertyTypeId),
                                    record.propertyTypeId,
                                    objectOf(property));
}

// Object types and components take a binding to anything based on them;
// value types only one to their own type.
bool takesDerivedTypes(ProjectStorage::Data &data, TypeId type)
{
    if (Ids::isProjectId(type.internalId()))
        return true;
    if (!SystemStorage::isTypeId(type.internalId()))
        return false;
    const auto traits = data.storage.typeTraits(type);
    return traits && (*traits & BuiltinIds::TypeTrait::KindMask) == BuiltinIds::TypeTrait::Object;
}

// Whether a property of the record's type takes a binding to a property of
// the target type: var any, object types what is based on them, value types
// their own.
bool takesBindingTo(ProjectStorage::Data &data, const PropertyDeclarationRecord &record, TypeId targetType)
{
    const TypeId declared = record.propertyTypeId;
    if (!declared.isValid() || declared == BuiltinIds::Type::Var)
        return true;
    return takesDerivedTypes(data, declared) ? targetType.isValid() && data.storage.basedOn(targetType, declared).isValid()
                                             : targetType == declared;
}

// The values stored as no value, with the checks of that write.
bool isWrittenAsNoValue(const PropertyValueView &value) noexcept
{
    return std::visit(
        [](const auto &alternative) {
            using Type = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<Type, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<Type, std::string_view>)
                return alternative.empty();
            else if constexpr (std::is_same_v<Type, QColor>)
                return !alternative.isValid();
            else if constexpr (std::is_same_v<Type, AssetId>)
                return !alternative.isValid();
            else if constexpr (std::is_same_v<Type, EnumeratorId>)
                return !alternative.isValid();
            else
                return false;
        },
        value);
}

// The declared type a value needs; none for those checked otherwise.
TypeId neededType(const PropertyValueView &value) noexcept
{
    switch (value.index()) {
    case 2:
        return BuiltinIds::Type::Int;
    case 3:
        return BuiltinIds::Type::Double;
    case 4:
        return BuiltinIds::Type::String;
    case 6:
        return BuiltinIds::Type::Color;
    case 7:
        return BuiltinIds::Type::Point;
    case 8:
        return BuiltinIds::Type::Rect;
    case 9:
        return BuiltinIds::Type::Size;
    case 10:
        return BuiltinIds::Type::DoubleList;
    case 11:
        return BuiltinIds::Type::Url;
    case 12:
        return BuiltinIds::Type::Bool;
    default:
        return {};
    }
}

void checkValueType(ProjectStorage::Data &data,
                    PropertyId property,
                    const PropertyDeclarationRecord &record,
                    const PropertyValueView &value)
{
    const TypeId declared = record.propertyTypeId;
    if (acceptsAnyValue(declared))
        return;

    if (const auto *enumerator = std::get_if<EnumeratorId>(&value)) {
        if (enumerator->typeId() == declared && isBuiltinEnumerationType(declared).isValid())
            return;
        throwMismatch(data, property, record, enumeratorValueDescription());
    }

    const TypeId needed = neededType(value);
    if (declared == needed)
        return;
    if (std::holds_alternative<std::span<const double>>(value) && declared == BuiltinIds::Type::Double
        && (record.traits & listPropertyTrait)) {
        return;
    }
    throwMismatch(data, property, record, data.storage.qualifiedTypeName(needed));
}

Sqlite::ValueView kindValue(const StoredPropertyValue &stored) noexcept
{
    if (const auto kind = stored.kind())
        return Sqlite::ValueView(static_cast<long long>(*kind));
    return {};
}

// Stores the pair; the checks of the value ran before. Returns whether the
// row changed.
bool writeStored(ProjectStorage::Data &data, PropertyId property, const StoredPropertyValue &stored)
{
    const Sqlite::ValueView kind = kindValue(stored);
    const Sqlite::ValueView value = stored.value();

    bool found = false;
    bool holdsObject = false;
    bool same = false;
    data.selectPropertyWriteStateStatement.readCallback(
        [&](bool object, bool equal) {
            found = true;
            holdsObject = object;
            same = equal;
        },
        property,
        kind,
        value);
    if (same)
        return false;
    if (found && !holdsObject) {
        data.updatePropertyStatement.write(property, kind, value);
        return true;
    }

    // Only a new row is checked against the object's type.
    data.storage.checkPropertyInType(property);
    auto insert = [&] {
        return data.insertPropertyStatement
            .optionalValue<long long>(property, property.nodeId(), property.declarationId(), kind, value)
            .has_value();
    };
    if (insert())
        return true;

    // The row holds an object, which is never updated in place: the delete
    // takes the object with it.
    data.deletePropertyStatement.optionalValue<long long>(property);
    if (!insert())
        throw std::logic_error("setProperty: the property row could not be replaced");
    return true;
}

// "'width' of Object(5)"
std::string propertyText(ProjectStorage::Data &data, PropertyId property)
{
    const auto record = isKnownPropertyDeclarationId(property.declarationId())
                            ? data.storage.fetchPropertyDeclaration(property.declarationId())
                            : std::nullopt;
    return std::format("'{}' of {}", record ? nameOf(*record) : "<unknown>", objectOf(property));
}

// Why the property would not take the value written directly; none when it
// would, or when the value is no number.
std::optional<std::string> rangeRefusal(ProjectStorage::Data &data, PropertyId property, const PropertyValueView &value)
{
    if (!std::holds_alternative<double>(value) && !std::holds_alternative<long long>(value)
        && !std::holds_alternative<std::span<const double>>(value)) {
        return std::nullopt;
    }
    const PropertyDeclarationId declaration = property.declarationId();
    const auto record = isKnownPropertyDeclarationId(declaration) ? data.storage.fetchPropertyDeclaration(declaration)
                                                                  : std::nullopt;
    const bool wholeNumbers = record && record->propertyTypeId == BuiltinIds::Type::Int;
    return valueRefusal(declaration, record ? nameOf(*record) : "<unknown>", value, wholeNumbers);
}

// The value at the end of the target's chain, and the links read to reach
// it, counted no further than one past the longest chain.
PropertyValue boundValue(ProjectStorage::Data &data, PropertyId target, int &links)
{
    links = -1;
    return valueAtChainEnd(target, [&](PropertyId link) -> PropertyValue {
        if (++links > LongestBindingChain)
            return {};
        return data.fetchPropertyValue(link);
    });
}

// The most links of a chain that ends in the property, counted no further
// than the given bound.
int linksInto(ProjectStorage::Data &data, PropertyId property, int bound)
{
    std::unordered_set<std::uint64_t> met{property.packed()};
    std::vector<PropertyId> level{property};
    int links = 0;
    while (links < bound) {
        std::vector<PropertyId> above;
        for (const PropertyId target : level) {
            for (const PropertyId source : data.selectBindingsToStatement.values<PropertyId>(
                     target.nodeId(), static_cast<long long>(target.packed()))) {
                if (met.insert(source.packed()).second)
                    above.push_back(source);
            }
        }
        if (above.empty())
            break;
        ++links;
        level = std::move(above);
    }
    return links;
}

// Throws when one of the properties bound to `written` would not take the
// value; `refused` opens the message.
void checkBound(ProjectStorage::Data &data, PropertyId written, const PropertyValueView &value, std::string_view refused)
{
    if (!std::holds_alternative<double>(value) && !std::holds_alternative<long long>(value)
        && !std::holds_alternative<std::span<const double>>(value)) {
        return;
    }
    std::vector<PropertyId> waiting{written};
    std::unordered_set<std::uint64_t> met{written.packed()};
    while (!waiting.empty()) {
        const PropertyId target = waiting.back();
        waiting.pop_back();
        const auto bound = data.selectBindingsToStatement.values<PropertyId>(target.nodeId(),
                                                                             static_cast<long long>(target.packed()));
        for (const PropertyId property : bound) {
            if (!met.insert(property.packed()).second)
                continue;
            if (const auto refusal = rangeRefusal(data, property, value)) {
                throw ValueOutOfRange(
                    std::format("{}: {} is bound to it. {}", refused, propertyText(data, property), *refusal));
            }
            waiting.push_back(property);
        }
    }
}

bool writeBinding(ProjectStorage::Data &data, PropertyId property, PropertyId target)
{
    if (target.highPart() == 0 || target.lowPart() == 0) {
        throw std::invalid_argument(
            std::format("setProperty: invalid binding target on object {} with property declaration {}",
                        objectOf(target),
                        target.declarationId()));
    }
    data.storage.checkPropertyInType(target);

    const PropertyDeclarationRecord record = resolveDeclaration(data, property);
    checkWritable(data, property, record);

    // The bound property, and each bound to it, show the target's value:
    // it must be one each takes written directly.
    int linksOn = 0;
    const PropertyValue reached = boundValue(data, target, linksOn);
    const PropertyValueView reachedView = viewOf(reached);
    const std::string refused = std::format("Cannot bind {} to {}", propertyText(data, property),
                                            propertyText(data, target));
    if (const auto refusal = rangeRefusal(data, property, reachedView))
        throw ValueOutOfRange(std::format("{}. {}", refused, *refusal));
    checkBound(data, property, reachedView, refused);

    const TypeId declared = record.propertyTypeId;
    if (declared.isValid() && declared != BuiltinIds::Type::Var) {
        const TypeId targetType = resolveDeclaration(data, target).propertyTypeId;
        if (!takesBindingTo(data, record, targetType))
            throwMismatch(data, property, record, bindingValueDescription(data.storage.qualifiedTypeName(targetType)));
    }

    if (data.selectIsInBindingChainStatement.value<bool>(property, target))
        throw BindingCycle(property, target);
    // The chain through the property: those bound to it, the new link, and
    // the target's own.
    const int linksAfter = 1 + linksOn;
    if (linksAfter + linksInto(data, property, LongestBindingChain - linksAfter + 1) > LongestBindingChain)
        throw BindingChainTooLong(refused, LongestBindingChain);

    return writeStored(data, property, storedFormOf(PropertyValueView{target}));
}

} // namespace

bool writePropertyValue(ProjectStorage::Data &data, PropertyId property, const PropertyValueView &value)
{
    if (const auto *target = std::get_if<PropertyId>(&value))
        return writeBinding(data, property, *target);

    const PropertyDeclarationRecord record = resolveDeclaration(data, property);
    checkWritable(data, property, record);

    if (isWrittenAsNoValue(value))
        return writeStored(data, property, {});

    checkValueType(data, property, record, value);
    return writeStored(data, property, storedFormOf(value));
}

void checkBoundProperties(ProjectStorage::Data &data, PropertyId written, const PropertyValueView &value)
{
    if (std::holds_alternative<PropertyId>(value))
        return;
    checkBound(data, written, value, std::format("Cannot set {}", propertyText(data, written)));
}

namespace {

bool recordTakesBindingTo(ProjectStorage::Data &data, const PropertyDeclarationRecord &record, PropertyId target)
{
    // A target the file does not declare ends the chain in no value.
    const std::optional<PropertyDeclarationRecord> targetRecord = knownDeclaration(data, target.declarationId());
    return !targetRecord || takesBindingTo(data, record, targetRecord->propertyTypeId);
}

} // namespace

bool bindingFits(ProjectStorage::Data &data, PropertyId bound, PropertyId target)
{
    const std::optional<PropertyDeclarationRecord> record = knownDeclaration(data, bound.declarationId());
    return !record || recordTakesBindingTo(data, *record, target);
}

bool valueFitsDeclaration(ProjectStorage::Data &data, PropertyId property, const PropertyValueView &value)
{
    if (isWrittenAsNoValue(value))
        return true;
    const std::optional<PropertyDeclarationRecord> record = knownDeclaration(data, property.declarationId());
    if (!record)
        return true;
    // The bound property shows the value at the chain's end: a binding the
    // writer refuses would hand it one of another type.
    if (const auto *target = std::get_if<PropertyId>(&value))
        return recordTakesBindingTo(data, *record, *target);
    // A whole number stored for a number is still a number.
    if (std::holds_alternative<long long>(value) && record->propertyTypeId == BuiltinIds::Type::Double)
        return true;
    try {
        checkValueType(data, property, *record, value);
    } catch (const PropertyValueTypeMismatch &) {
        return false;
    }
    return true;
}

void writeObjectValue(ProjectStorage::Data &data, PropertyId property, ObjectId object, TypeId objectType)
{
    // Read-only list properties such as states still take objects: the
    // object is created into them, not written over them.
    const PropertyDeclarationRecord record = resolveDeclaration(data, property);
    const TypeId declared = record.propertyTypeId;
    if (!acceptsAnyValue(declared) && !data.storage.basedOn(objectType, declared).isValid())
        throwMismatch(data, property, record, objectValueDescription(data.storage.qualifiedTypeName(objectType)));

    writeStored(data,
                property,
                StoredPropertyValue(PropertyKind::ChildObject, Sqlite::ValueView(static_cast<long long>(object.internalId()))));
}

} // namespace DesignerCore
