#include "puppetsystemstorage.h"

#include "builtinids.h"

namespace QmlPuppetCommunication {

std::string_view SystemStorage::nameById(std::int32_t propertyNameId)
{
    return ::SystemStorage::propertyDeclaration(propertyNameId).name;
}

const ::SystemStorage::TypeRow &SystemStorage::typeById(std::int32_t typeId)
{
    return ::SystemStorage::type(typeId);
}

SystemTypeKind SystemStorage::kind(const ::SystemStorage::TypeRow &type)
{
    if (type.traits & ::SystemStorage::enumerationTypeTrait)
        return SystemTypeKind::Enumeration;
    const std::uint32_t typeKind = type.traits & BuiltinIds::TypeTrait::KindMask;
    if (typeKind == BuiltinIds::TypeTrait::Value || typeKind == BuiltinIds::TypeTrait::List)
        return SystemTypeKind::BasicValue;
    return SystemTypeKind::Object;
}

std::int32_t SystemStorage::findProperty(std::int32_t typeId, std::string_view name)
{
    return std::int32_t(::SystemStorage::propertyDeclarationId(typeId, name));
}

} // namespace QmlPuppetCommunication
