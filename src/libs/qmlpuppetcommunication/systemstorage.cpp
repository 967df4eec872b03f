/*
 * Resolves 1-based ids against two tables the caller owns and searches a type, then its bases, for
 * a property name. Base and property ids read from the records pass the same range checks as the
 * caller's, so a bad entry throws instead of reading outside a table.
 */
#include "systemstorage.h"

#include <stdexcept>

namespace QmlPuppetCommunication {

namespace {

[[noreturn]] void throwInvalidId()
{
    throw std::out_of_range("SystemStorage: invalid ID");
}

} // namespace

SystemStorage::SystemStorage(std::span<const std::string_view> propertyNames, std::span<const SystemTypeRecord> types)
    : m_propertyNames(propertyNames)
    , m_types(types)
{}

std::string_view SystemStorage::nameById(std::int32_t propertyNameId) const
{
    // Id 0 would pass the size test and wrap to a huge index, hence the lower bound. With 3 names,
    // ids 1 to 3 reach indexes 0 to 2.
    if (propertyNameId < 1 || std::size_t(propertyNameId) > m_propertyNames.size())
        throwInvalidId();
    return m_propertyNames[std::size_t(propertyNameId) - 1];
}

const SystemTypeRecord &SystemStorage::typeById(std::int32_t typeId) const
{
    if (typeId < 1 || std::size_t(typeId) > m_types.size())
        throwInvalidId();
    return m_types[std::size_t(typeId) - 1];
}

std::int32_t SystemStorage::findProperty(std::int32_t typeId, std::string_view name) const
{
    const SystemTypeRecord &type = typeById(typeId);
    auto declared = [&](const SystemTypeRecord &record) -> std::int32_t {
        for (const std::int32_t propertyNameId : record.propertyNameIds) {
            if (nameById(propertyNameId) == name)
                return propertyNameId;
        }
        // No valid id is 0, so the callers can test the result as a condition.
        return 0;
    };
    if (const std::int32_t id = declared(type))
        return id;
    for (const std::int32_t baseId : type.baseTypeIds) {
        if (const std::int32_t id = declared(typeById(baseId)))
            return id;
    }
    return 0;
}

} // namespace QmlPuppetCommunication
