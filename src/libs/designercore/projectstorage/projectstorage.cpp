/*
 * Answers look-ups about modules, types and property declarations from two sources: statements
 * over the project database and the tables of SystemStorage. Ids that pass isProjectId go to the
 * database, where a page plays the module and a component the type; the others go to
 * SystemStorage. Questions about inheritance share one walk, appendPrototypes, which may start
 * among components and ends at a system type. setData has to run before a look-up that needs the
 * database, because data() throws until then.
 */
#include "projectstorage.h"

#include "nodeplacement.h"
#include "projectstoragedata.h"

#include <designercore/model/exceptions.h>
#include <sqlite/sqlitetransaction.h>
#include <systemstorage/systemstorage.h>

#include <algorithm>
#include <format>
#include <stdexcept>
#include <string>

namespace DesignerCore {

// Keeps the reference and nothing more: no statement is prepared here, so the storage becomes
// usable with setData.
ProjectStorage::ProjectStorage(Sqlite::SingleThreadedDatabase &database)
    : m_database(database)
{}

// Defined here because destroying the unique_ptr needs the complete Data, which the class header
// only declares.
ProjectStorage::~ProjectStorage() = default;

void ProjectStorage::readTogether(const std::function<void()> &reads) const
{
    Sqlite::inOneRead(&m_database, reads);
}

void ProjectStorage::setData(std::unique_ptr<Data> data)
{
    // The new block is in place before the old one is destroyed. A null pointer puts the storage
    // back to its state before set-up, where data() throws.
    m_data = std::move(data);
}

ProjectStorage::Data &ProjectStorage::data() const
{
    // Const look-ups come through here as well, so they too throw instead of following a null
    // pointer.
    if (!m_data)
        throw std::logic_error("the project storage is not set up");
    return *m_data;
}

void ProjectStorage::reserved1()
{}

void ProjectStorage::reserved2()
{}

namespace {

using Ids::isProjectId;

// SystemStorage hands out unsigned ids while the typed ids wrap an int. Zero passes through
// unchanged, so a look-up that must treat it as not found has to test it first, as moduleId does.
template<typename Id>
Id fromSystem(std::uint32_t id) noexcept
{
    return Id::create(static_cast<int>(id));
}

void appendLocalDeclarations(PropertyDeclarationIds &ids, const SystemStorage::TypeRow &row)
{
    for (std::uint32_t id : row.localPropertyDeclarationIds)
        ids.push_back(fromSystem<PropertyDeclarationId>(id));
}

Names namesOf(std::span<const std::string_view> names)
{
    Names result;
    result.reserve(names.size());
    for (std::string_view name : names)
        result.emplace_back(name);
    return result;
}

// The walk of typeAndPrototypeIds and prototypeIds: components by the type of
// their root object, then the system type's chain.
void appendPrototypes(const ProjectStorage &storage, TypeIds &ids, TypeId type)
{
    // For component A built on component B, whose root is a system type S with prototypes P and Q,
    // this appends B, S, P, Q. The type itself is not appended. It is compared separately in the
    // cycle check because ids holds it when called from typeAndPrototypeIds but not from
    // prototypeIds.
    TypeId current = type;
    // Counts the starting component too. With a limit of 3, a component on two further components
    // passes, and a third one below them throws.
    int components = 1;
    while (isProjectId(current.internalId())) {
        // A component shares its id with its root object, so the type of that object is what the
        // component is built on.
        current = storage.data().objectType(ObjectId::create(current.internalId()));
        // The model never lets a component be based on itself, or on more
        // than the deepest number of components; a file that another program
        // changed since its open must not hang the walk or slow every look-up.
        if (current == type || std::ranges::contains(ids, current))
            throw std::runtime_error(std::format("the bases of component {} form a cycle", type));
        if (isProjectId(current.internalId()) && ++components > DeepestComponentBases) {
            throw std::runtime_error(std::format("component {} is built on more than {} components, one on the next",
                                                 type, DeepestComponentBases));
        }
        ids.push_back(current);
    }
    // The first id outside the project ends the loop. Its row lists the remaining prototypes in
    // one go, so no further walk is needed.
    const SystemStorage::TypeRow &row = SystemStorage::type(current.internalId());
    for (std::uint32_t base : row.prototypeIds)
        ids.push_back(fromSystem<TypeId>(base));
}

} // namespace

std::optional<PropertyDeclarationRecord> ProjectStorage::fetchPropertyDeclaration(PropertyDeclarationId declaration) const
{
    // A project declaration without a row gives an empty optional; the system branch below returns
    // a record in each case.
    if (isProjectId(declaration.internalId()))
        return data().selectPropertyDeclarationStatement.optionalValue<PropertyDeclarationRecord>(declaration);
    const SystemStorage::PropertyDeclarationRow &row = SystemStorage::propertyDeclaration(declaration.internalId());
    return PropertyDeclarationRecord{fromSystem<TypeId>(row.ownerTypeId),
                                     Utils::ShortString(row.name),
                                     row.traits,
                                     fromSystem<TypeId>(row.propertyTypeId)};
}

ModuleId ProjectStorage::moduleId(std::string_view moduleName) const
{
    // System modules are asked first, so a page that bears the name of one is not what this
    // look-up returns. An id of 0 means that no system module has the name.
    if (std::uint32_t id = SystemStorage::moduleId(moduleName))
        return fromSystem<ModuleId>(id);
    // Every page acts as the module of the components placed on it.
    return data().selectPageIdByNameStatement.value<ModuleId>(moduleName);
}

ModuleId ProjectStorage::moduleIdOfType(TypeId type) const
{
    if (type.internalId() < 1)
        return {};
    // The parent node of a component is taken as its module, which matches typeId, where a
    // component is looked up by parent and name.
    if (isProjectId(type.internalId()))
        return data().selectParentNodeIdStatement.value<ModuleId>(type);
    return fromSystem<ModuleId>(SystemStorage::type(type.internalId()).moduleId);
}

Utils::ShortString ProjectStorage::moduleName(ModuleId module) const
{
    if (isProjectId(module.internalId()))
        return data().selectPageNameStatement.value<Utils::ShortString>(module);
    return Utils::ShortString(SystemStorage::module(module.internalId()).name);
}

TypeId ProjectStorage::typeId(ModuleId module, std::string_view typeName) const
{
    if (isProjectId(module.internalId()))
        return data().selectComponentIdByParentAndNameStatement.value<TypeId>(module, typeName);
    return fromSystem<TypeId>(SystemStorage::typeId(module.internalId(), typeName));
}

ModuleTypeIds ProjectStorage::typeIdsOfModule(ModuleId module) const
{
    if (isProjectId(module.internalId()))
        return data().selectComponentIdsOfParentStatement.values<TypeId, 256>(module);
    ModuleTypeIds ids;
    for (std::uint32_t id : SystemStorage::module(module.internalId()).typeIds)
        ids.push_back(fromSystem<TypeId>(id));
    return ids;
}

PropertyDeclarationIds ProjectStorage::allPropertyDeclarationIds(TypeId type) const
{
    PropertyDeclarationIds ids;
    for (TypeId each : typeAndPrototypeIds(type)) {
        const PropertyDeclarationIds local = localPropertyDeclarationIds(each);
        ids.append(local.constData(), local.size());
    }
    // Sorting by id gives up the order of the chain. A name declared both by a component and by
    // one of its bases stays in the list twice, under two ids; propertyDeclarationId is the
    // look-up that picks one of them.
    std::ranges::sort(ids);
    return ids;
}

PropertyDeclarationIds ProjectStorage::localPropertyDeclarationIds(TypeId type) const
{
    if (isProjectId(type.internalId()))
        return data().selectPropertyDeclarationIdsOfComponentStatement.values<PropertyDeclarationId, 128>(type);
    PropertyDeclarationIds ids;
    appendLocalDeclarations(ids, SystemStorage::type(type.internalId()));
    return ids;
}

PropertyDeclarationId ProjectStorage::propertyDeclarationId(TypeId type, std::string_view propertyName) const
{
    // Runs from the type towards its bases, so the nearest declaration wins: if A and its base B
    // both declare a name, asking for A gives the one of A.
    for (TypeId each : typeAndPrototypeIds(type)) {
        if (isProjectId(each.internalId())) {
            // No matching row yields an invalid id, which sends the loop on to the next type.
            if (auto id = data().selectPropertyDeclarationIdByNameStatement.value<PropertyDeclarationId>(each,
                                                                                                          propertyName);
                id.isValid()) {
                return id;
            }
        } else if (std::uint32_t id = SystemStorage::localPropertyDeclarationId(SystemStorage::type(each.internalId()),
                                                                                propertyName)) {
            return fromSystem<PropertyDeclarationId>(id);
        }
    }
    return {};
}

PropertyDeclarationId ProjectStorage::defaultPropertyDeclarationId(TypeId type) const
{
    // The bases are not consulted: a component gives an invalid id whatever the type it is built
    // on has as its default.
    if (isProjectId(type.internalId()))
        return {};
    return fromSystem<PropertyDeclarationId>(SystemStorage::type(type.internalId()).defaultPropertyDeclarationId);
}

std::optional<std::uint32_t> ProjectStorage::typeTraits(TypeId type) const
{
    if (isProjectId(type.internalId()))
        return std::nullopt;
    return SystemStorage::type(type.internalId()).traits;
}

Names ProjectStorage::signalNames(TypeId type) const
{
    // As with typeTraits, a component has no entry of its own, and the names of its system base
    // are found by asking with the id of that base.
    if (isProjectId(type.internalId()))
        return {};
    return namesOf(SystemStorage::type(type.internalId()).signalNames);
}

Names ProjectStorage::functionNames(TypeId type) const
{
    if (isProjectId(type.internalId()))
        return {};
    return namesOf(SystemStorage::type(type.internalId()).functionNames);
}

std::optional<Utils::ShortString> ProjectStorage::propertyName(PropertyDeclarationId declaration) const
{
    if (isProjectId(declaration.internalId()))
        return data().selectPropertyDeclarationNameStatement.optionalValue<Utils::ShortString>(declaration);
    return Utils::ShortString(SystemStorage::propertyDeclaration(declaration.internalId()).name);
}

Utils::ShortString ProjectStorage::typeName(TypeId type) const
{
    if (type.internalId() < 1)
        return {};
    if (isProjectId(type.internalId()))
        return data().selectComponentNameStatement.value<Utils::ShortString>(type);
    return Utils::ShortString(SystemStorage::type(type.internalId()).name);
}

TypeIds ProjectStorage::typeAndPrototypeIds(TypeId type) const
{
    TypeIds ids;
    // Confirms that the id belongs to a component before its root is looked up. An id of some
    // other node, or of a removed component, gives an empty list, not even holding the type
    // itself. System types skip the query.
    if (isProjectId(type.internalId()) && !data().selectComponentIdStatement.value<TypeId>(type).isValid())
        return ids;
    ids.push_back(type);
    appendPrototypes(*this, ids, type);
    return ids;
}

TypeIds ProjectStorage::prototypeIds(TypeId type) const
{
    TypeIds ids;
    if (isProjectId(type.internalId()) && !data().selectComponentIdStatement.value<TypeId>(type).isValid())
        return ids;
    appendPrototypes(*this, ids, type);
    return ids;
}

bool ProjectStorage::allBasedOn(std::span<const TypeId> types, TypeId base) const
{
    // An empty list of types yields true. An invalid type yields false without a walk.
    return std::ranges::all_of(types, [&](TypeId type) { return type.isValid() && basedOn(type, base).isValid(); });
}

TypeId ProjectStorage::basedOn(TypeId type, std::span<const TypeId> bases) const
{
    // The validity test keeps an invalid id among the bases from matching an invalid one met in
    // the chain.
    const auto matches = [&](TypeId candidate) { return candidate.isValid() && std::ranges::contains(bases, candidate); };
    const TypeIds prototypes = prototypeIds(type);
    if (matches(type))
        return type;
    // The order of the chain decides, not that of bases: with a chain of B, S, P and bases of P
    // and S, the result is S.
    for (TypeId prototype : prototypes) {
        if (matches(prototype))
            return prototype;
    }
    return {};
}

TypeId ProjectStorage::basedOnAny(TypeId type, std::span<const TypeId> bases) const
{
    // A project id that is no component has an empty chain and so gives an invalid id, whereas
    // basedOn still compares the type itself.
    for (TypeId each : typeAndPrototypeIds(type)) {
        if (each.isValid() && std::ranges::find(bases, each) != bases.end())
            return each;
    }
    return {};
}

std::string ProjectStorage::qualifiedTypeName(TypeId type) const
{
    if (type.internalId() < 1)
        return {};
    const Utils::ShortString name = typeName(type);
    const Utils::ShortString module = moduleName(moduleIdOfType(type));
    if (module.empty())
        return std::string(std::string_view(name));
    return std::format("{}.{}", std::string_view(module), std::string_view(name));
}

void ProjectStorage::checkPropertyInType(PropertyId property) const
{
    const PropertyDeclarationId declaration = property.declarationId();
    // A node and its object share one number, so the node id inside the property id also names the
    // object.
    const ObjectId object = ObjectId::create(property.nodeId().internalId());
    TypeId owner;
    if (isProjectId(declaration.internalId()))
        owner = data().selectComponentIdOfPropertyDeclarationStatement.value<TypeId>(declaration);
    else
        owner = fromSystem<TypeId>(SystemStorage::propertyDeclaration(declaration.internalId()).ownerTypeId);
    if (!owner.isValid())
        throw PropertyDeclarationDoesNotExist(declaration, object);

    // An object without a type fails the check like one of an unrelated type. A declaration of a
    // base passes: with A built on S, an object of type A accepts the properties that S declares.
    const TypeId objectType = data().objectType(object);
    if (objectType.isValid() && std::ranges::contains(typeAndPrototypeIds(objectType), owner))
        return;
    // Names are looked up for the message alone, after the check has failed, so a passing check
    // does not pay for them.
    const std::optional<Utils::ShortString> name = propertyName(declaration);
    throw PropertyDeclarationNotInType(qualifiedTypeName(owner),
                                       owner,
                                       name ? std::string_view(*name) : std::string_view("<unknown>"),
                                       declaration,
                                       object,
                                       qualifiedTypeName(objectType),
                                       objectType);
}

} // namespace DesignerCore

namespace DesignerCore {

// Despite the form of its name this gives back the type itself, or an invalid id when it is no
// enumeration, so callers have to test the result for validity.
TypeId isBuiltinEnumerationType(TypeId type) noexcept
{
    return SystemStorage::isEnumerationType(type.internalId()) ? type : TypeId{};
}

} // namespace DesignerCore
