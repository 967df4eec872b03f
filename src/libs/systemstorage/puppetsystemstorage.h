#pragma once

// The puppet's view of the built-in tables: property-name and type ids mean
// the same in both executables. The puppet resolves only built-in ids.

#include "systemstorage.h"

#include <cstdint>
#include <string_view>

namespace QmlPuppetCommunication {

enum class SystemTypeKind : std::uint8_t { Object, BasicValue, Enumeration };

class SystemStorage
{
public:
    // Both throw std::out_of_range "SystemStorage: invalid ID" for an id
    // outside the tables.
    static std::string_view nameById(std::int32_t propertyNameId);
    static const ::SystemStorage::TypeRow &typeById(std::int32_t typeId);

    static SystemTypeKind kind(const ::SystemStorage::TypeRow &type);

    // The id of the property name declared on the type or the nearest of its
    // bases, 0 when none declares it. Throws like typeById for the type.
    static std::int32_t findProperty(std::int32_t typeId, std::string_view name);
};

} // namespace QmlPuppetCommunication
