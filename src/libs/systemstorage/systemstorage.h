#pragma once

// The built-in modules, types, property declarations and enumerator names:
// constant tables compiled into both executables. Ids are 1-based; an id
// outside its table throws std::out_of_range "SystemStorage: invalid ID".

#include "systemtables.h"

#include <cstdint>
#include <string_view>

namespace SystemStorage {

[[noreturn]] void throwInvalidId();

inline bool isModuleId(std::int64_t id)
{
    return id >= 1 && id <= moduleCount;
}

inline bool isTypeId(std::int64_t id)
{
    return id >= 1 && id <= typeCount;
}

inline bool isPropertyDeclarationId(std::int64_t id)
{
    return id >= 1 && id <= propertyDeclarationCount;
}

inline const ModuleRow &module(std::int64_t id)
{
    if (!isModuleId(id))
        throwInvalidId();
    return Tables::modules[id];
}

inline const TypeRow &type(std::int64_t id)
{
    if (!isTypeId(id))
        throwInvalidId();
    return Tables::types[id];
}

inline const PropertyDeclarationRow &propertyDeclaration(std::int64_t id)
{
    if (!isPropertyDeclarationId(id))
        throwInvalidId();
    return Tables::propertyDeclarations[id];
}

// The name of an enumerator id (enumeration type in the high half, name
// number in the low half): empty when either half is 0.
std::string_view enumeratorName(std::uint64_t enumeratorId);

// The name of an enumerator number 1..3121.
std::string_view enumeratorNameByNumber(std::int64_t number);

// The module of that exact name, 0 when there is none.
std::uint32_t moduleId(std::string_view name);

// The type of that exact name in a module, 0 when there is none; throws for
// a module id outside the table.
std::uint32_t typeId(std::int64_t moduleId, std::string_view name);

// The declaration of that name on the type or the nearest of its bases, 0
// when none declares it; throws for a type id outside the table.
std::uint32_t propertyDeclarationId(std::int64_t typeId, std::string_view name);

// The declaration of that name among the type's own declarations, 0 when
// there is none.
std::uint32_t localPropertyDeclarationId(const TypeRow &type, std::string_view name);

inline bool isEnumerationType(std::int64_t typeId)
{
    return isTypeId(typeId) && (Tables::types[typeId].traits & enumerationTypeTrait);
}

} // namespace SystemStorage
