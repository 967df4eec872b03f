#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace QmlPuppetCommunication {

enum class SystemTypeKind : std::uint8_t { Object, BasicValue, Enumeration };

// One built-in QML type: its module, its name, the ids of the property names
// it declares and the ids of all its base types, nearest first.
struct SystemTypeRecord
{
    std::int32_t moduleId = 0;
    std::string_view name;
    std::span<const std::int32_t> propertyNameIds;
    std::span<const std::int32_t> baseTypeIds;
    SystemTypeKind kind = SystemTypeKind::Object;
};

// Resolves the built-in property-name and type ids, which mean the same in
// both executables. The tables are the system's built-in tables (ids count
// from 1 in table order); they are kept by reference and must outlive this.
class SystemStorage
{
public:
    SystemStorage(std::span<const std::string_view> propertyNames, std::span<const SystemTypeRecord> types);

    // Both throw std::out_of_range "SystemStorage: invalid ID" for an id
    // outside the tables.
    std::string_view nameById(std::int32_t propertyNameId) const;
    const SystemTypeRecord &typeById(std::int32_t typeId) const;

    // The id of the property name declared on the type or the nearest of its
    // bases, 0 when none declares it. Throws like typeById for the type or
    // any base met on the way.
    std::int32_t findProperty(std::int32_t typeId, std::string_view name) const;

private:
    std::span<const std::string_view> m_propertyNames;
    std::span<const SystemTypeRecord> m_types;
};

} // namespace QmlPuppetCommunication
