#pragma once

// The rows of the built-in type tables. The arrays are generated (see
// tools/generate/typetable); row 0 of each is the empty row, so an id indexes its row.

#include <cstdint>
#include <span>
#include <string_view>

namespace SystemStorage {

inline constexpr std::uint32_t moduleCount = 17;
inline constexpr std::uint32_t typeCount = 613;
inline constexpr std::uint32_t propertyDeclarationCount = 2454;
inline constexpr std::uint32_t enumeratorNameCount = 3121;

// Traits of a type.
inline constexpr std::uint32_t enumerationTypeTrait = 0x10;

// Traits of a property declaration.
inline constexpr std::uint32_t readOnlyPropertyTrait = 0x1;
inline constexpr std::uint32_t pointerPropertyTrait = 0x2;
inline constexpr std::uint32_t listPropertyTrait = 0x4;

struct NameIndexEntry
{
    std::string_view name;
    std::uint32_t id = 0;
};

struct ModuleRow
{
    std::string_view name;
    std::span<const std::uint32_t> typeIds;
    // The type names sorted and laid out breadth first for the name search.
    std::span<const NameIndexEntry> typeNameIndex;
};

struct TypeRow
{
    std::uint32_t moduleId = 0;
    std::string_view name;
    std::uint32_t prototypeId = 0;
    std::uint32_t defaultPropertyDeclarationId = 0;
    std::span<const std::uint32_t> localPropertyDeclarationIds;
    // All bases, nearest first.
    std::span<const std::uint32_t> prototypeIds;
    std::span<const std::string_view> signalNames;
    std::span<const std::string_view> functionNames;
    std::span<const std::uint64_t> enumeratorIds;
    std::uint32_t traits = 0;
};

struct PropertyDeclarationRow
{
    std::string_view name;
    std::uint32_t ownerTypeId = 0;
    std::uint32_t propertyTypeId = 0;
    std::uint32_t traits = 0;
};

namespace Tables {

extern const ModuleRow modules[moduleCount + 1];
extern const NameIndexEntry moduleNameIndex[moduleCount];
extern const TypeRow types[typeCount + 1];
extern const PropertyDeclarationRow propertyDeclarations[propertyDeclarationCount + 1];
extern const std::string_view enumeratorNames[enumeratorNameCount + 1];

} // namespace Tables

} // namespace SystemStorage
