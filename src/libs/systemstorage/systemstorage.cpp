#include "systemstorage.h"

#include <bit>
#include <span>
#include <stdexcept>

namespace SystemStorage {

void throwInvalidId()
{
    throw std::out_of_range("SystemStorage: invalid ID");
}

namespace {

// Search of a breadth-first laid out sorted index: the descent goes to 2i+1
// or 2i+2 by the comparison alone; the last step that went left marks the
// first entry not less than the name.
std::uint32_t findInIndex(std::span<const NameIndexEntry> index, std::string_view name)
{
    std::size_t i = 0;
    while (i < index.size())
        i = 2 * i + 1 + std::size_t(index[i].name < name);
    std::size_t candidate = (i + 1) >> (std::countr_one(i + 1) + 1);
    if (candidate == 0)
        return 0;
    const NameIndexEntry &entry = index[candidate - 1];
    return entry.name == name ? entry.id : 0;
}

} // namespace

std::string_view enumeratorName(std::uint64_t enumeratorId)
{
    if ((enumeratorId >> 32) == 0 || (enumeratorId & 0xFFFFFFFFu) == 0)
        return {};
    return enumeratorNameByNumber(enumeratorId & 0xFFFFFFFFu);
}

std::string_view enumeratorNameByNumber(std::int64_t number)
{
    if (number < 1 || number > enumeratorNameCount)
        throwInvalidId();
    return Tables::enumeratorNames[number];
}

std::uint32_t moduleId(std::string_view name)
{
    return findInIndex(Tables::moduleNameIndex, name);
}

std::uint32_t typeId(std::int64_t moduleId, std::string_view name)
{
    return findInIndex(module(moduleId).typeNameIndex, name);
}

std::uint32_t localPropertyDeclarationId(const TypeRow &type, std::string_view name)
{
    for (std::uint32_t id : type.localPropertyDeclarationIds) {
        if (Tables::propertyDeclarations[id].name == name)
            return id;
    }
    return 0;
}

std::uint32_t propertyDeclarationId(std::int64_t typeId, std::string_view name)
{
    const TypeRow &row = type(typeId);
    if (std::uint32_t id = localPropertyDeclarationId(row, name))
        return id;
    for (std::uint32_t baseId : row.prototypeIds) {
        if (std::uint32_t id = localPropertyDeclarationId(type(baseId), name))
            return id;
    }
    return 0;
}

} // namespace SystemStorage
