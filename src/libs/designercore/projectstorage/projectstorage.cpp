#include "projectstorage.h"

#include "projectstoragedata.h"

#include <format>
#include <stdexcept>
#include <string>

namespace DesignerCore {

[[noreturn]] void notAvailable(const char *operation)
{
    throw std::logic_error(std::format("ProjectStorage::{} is not available yet", operation));
}

ProjectStorage::ProjectStorage(Sqlite::SingleThreadedDatabase &database)
    : m_database(database)
{}

ProjectStorage::~ProjectStorage() = default;

void ProjectStorage::setData(std::unique_ptr<Data> data)
{
    m_data = std::move(data);
}

ProjectStorage::Data &ProjectStorage::data() const
{
    if (!m_data)
        throw std::logic_error("the project storage is not set up");
    return *m_data;
}

void ProjectStorage::reserved1()
{}

void ProjectStorage::reserved2()
{}

std::optional<PropertyDeclarationRecord> ProjectStorage::fetchPropertyDeclaration(PropertyDeclarationId declaration) const
{
    notAvailable("fetchPropertyDeclaration");
}

ModuleId ProjectStorage::moduleId(std::string_view moduleName) const
{
    notAvailable("moduleId");
}

ModuleId ProjectStorage::moduleIdOfType(TypeId type) const
{
    notAvailable("moduleIdOfType");
}

Utils::ShortString ProjectStorage::moduleName(ModuleId module) const
{
    notAvailable("moduleName");
}

TypeId ProjectStorage::typeId(ModuleId module, std::string_view typeName) const
{
    notAvailable("typeId");
}

ModuleTypeIds ProjectStorage::typeIdsOfModule(ModuleId module) const
{
    notAvailable("typeIdsOfModule");
}

PropertyDeclarationIds ProjectStorage::allPropertyDeclarationIds(TypeId type) const
{
    notAvailable("allPropertyDeclarationIds");
}

PropertyDeclarationIds ProjectStorage::localPropertyDeclarationIds(TypeId type) const
{
    notAvailable("localPropertyDeclarationIds");
}

PropertyDeclarationId ProjectStorage::propertyDeclarationId(TypeId type, std::string_view propertyName) const
{
    notAvailable("propertyDeclarationId");
}

PropertyDeclarationId ProjectStorage::defaultPropertyDeclarationId(TypeId type) const
{
    notAvailable("defaultPropertyDeclarationId");
}

std::optional<std::uint32_t> ProjectStorage::typeTraits(TypeId type) const
{
    notAvailable("typeTraits");
}

Names ProjectStorage::signalNames(TypeId type) const
{
    notAvailable("signalNames");
}

Names ProjectStorage::functionNames(TypeId type) const
{
    notAvailable("functionNames");
}

std::optional<Utils::ShortString> ProjectStorage::propertyName(PropertyDeclarationId declaration) const
{
    notAvailable("propertyName");
}

Utils::ShortString ProjectStorage::typeName(TypeId type) const
{
    notAvailable("typeName");
}

TypeIds ProjectStorage::typeAndPrototypeIds(TypeId type) const
{
    notAvailable("typeAndPrototypeIds");
}

TypeIds ProjectStorage::prototypeIds(TypeId type) const
{
    notAvailable("prototypeIds");
}

bool ProjectStorage::allBasedOn(std::span<const TypeId> types, TypeId base) const
{
    notAvailable("allBasedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base1, TypeId base2) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base1, TypeId base2, TypeId base3) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base1, TypeId base2, TypeId base3, TypeId base4) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type, TypeId base1, TypeId base2, TypeId base3, TypeId base4, TypeId base5) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8,
                               TypeId base9) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8,
                               TypeId base9,
                               TypeId base10) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8,
                               TypeId base9,
                               TypeId base10,
                               TypeId base11) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOn(TypeId type,
                               TypeId base1,
                               TypeId base2,
                               TypeId base3,
                               TypeId base4,
                               TypeId base5,
                               TypeId base6,
                               TypeId base7,
                               TypeId base8,
                               TypeId base9,
                               TypeId base10,
                               TypeId base11,
                               TypeId base12) const
{
    notAvailable("basedOn");
}

TypeId ProjectStorage::basedOnAny(TypeId type, std::span<const TypeId> bases) const
{
    notAvailable("basedOnAny");
}

} // namespace DesignerCore
