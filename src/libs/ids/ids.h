#pragma once

// The typed 32-bit ids of the project model and their packed compound keys,
// shared by the model and the puppet protocol; header only.

#include <QHashFunctions>

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <format>
#include <functional>
#include <string>
#include <string_view>

namespace Ids {

// The deepest level a node of a page's tree may sit at: a page is at level 1
// (2 in a page group), its layers below it. Every reader of a tree pays for
// its depth: the storage places nothing deeper, and the render processes
// copy no component's layers deeper into an instance.
inline constexpr int DeepestNestingLevel = 100;

// Only a compile-time tag: the names appear in the text form, the numbers
// never leave the program.
enum class Kind {
    Node,
    Page,
    PageGroup,
    Object,
    Component,
    LocalObject,
    PropertyDeclaration,
    Asset,
    AssetContent,
    Type,
    Module,
};

// The spelling of an enumerator as the compiler knows it, without its scope.
template<auto value>
consteval std::string_view enumeratorName()
{
    std::string_view text = __PRETTY_FUNCTION__;
    const auto start = text.find("value = ");
    text = text.substr(start + 8);
    text = text.substr(0, text.find_first_of(";]"));
    const auto scope = text.rfind("::");
    return scope == std::string_view::npos ? text : text.substr(scope + 2);
}

// A 32-bit id of one kind of entity. 0 is the null id; an id is valid when
// it is greater than 0. Binds as an integer (the null id as NULL) and reads
// back as the null id from NULL.
template<Kind kind_>
class BasicId
{
public:
    static constexpr Kind kind = kind_;

    constexpr BasicId() noexcept = default;
    constexpr explicit BasicId(int id) noexcept
        : m_id(id)
    {}

    static constexpr BasicId create(int id) noexcept { return BasicId{id}; }

    constexpr int internalId() const noexcept { return m_id; }
    constexpr bool isValid() const noexcept { return m_id > 0; }
    constexpr bool isNull() const noexcept { return m_id == 0; }

    friend constexpr bool operator==(BasicId, BasicId) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(BasicId, BasicId) noexcept = default;

    friend std::size_t qHash(BasicId id, std::size_t seed = 0) noexcept { return ::qHash(id.m_id, seed); }

protected:
    int m_id = 0;
};

// An id that is at once an id of each of the base kinds: it converts to them
// implicitly, keeping its value; they do not convert back.
template<Kind kind_, typename... Bases>
class ConvertableBasicId : public BasicId<kind_>
{
public:
    using BasicId<kind_>::BasicId;

    static constexpr ConvertableBasicId create(int id) noexcept { return ConvertableBasicId{id}; }

    template<typename Base>
        requires(std::same_as<Base, Bases> || ...)
    constexpr operator Base() const noexcept
    {
        return Base::create(this->m_id);
    }
};

using NodeId = BasicId<Kind::Node>;
using ModuleId = BasicId<Kind::Module>;
using TypeId = BasicId<Kind::Type>;
using PageGroupId = ConvertableBasicId<Kind::PageGroup, NodeId>;
using PageId = ConvertableBasicId<Kind::Page, ModuleId, NodeId>;
using ObjectId = ConvertableBasicId<Kind::Object, NodeId>;
using ComponentId = ConvertableBasicId<Kind::Component, TypeId, ObjectId, NodeId>;
using LocalObjectId = BasicId<Kind::LocalObject>;
using PropertyDeclarationId = BasicId<Kind::PropertyDeclaration>;
using AssetId = BasicId<Kind::Asset>;
using AssetContentId = BasicId<Kind::AssetContent>;

// Compound keys: two 32-bit halves packed into an unsigned 64-bit integer,
// the high half first. They bind as that integer (NULL when both halves are
// 0) and read back from it.
template<typename Derived>
class PackedKey
{
public:
    static constexpr Derived create(long long packed) noexcept
    {
        Derived key;
        static_cast<PackedKey &>(key).m_value = static_cast<std::uint64_t>(packed);
        return key;
    }

    constexpr long long internalId() const noexcept { return static_cast<long long>(m_value); }
    constexpr std::uint64_t packed() const noexcept { return m_value; }
    constexpr int highPart() const noexcept { return static_cast<int>(static_cast<std::uint32_t>(m_value >> 32)); }
    constexpr int lowPart() const noexcept { return static_cast<int>(static_cast<std::uint32_t>(m_value)); }

    friend constexpr bool operator==(PackedKey, PackedKey) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(PackedKey, PackedKey) noexcept = default;
    friend std::size_t qHash(PackedKey key, std::size_t seed = 0) noexcept { return ::qHash(key.m_value, seed); }

protected:
    constexpr PackedKey() noexcept = default;
    constexpr PackedKey(std::uint32_t high, std::uint32_t low) noexcept
        : m_value((std::uint64_t{high} << 32) | low)
    {}

private:
    std::uint64_t m_value = 0;
};

// The property of a node: the node id in the high half, the declaration in
// the low half. The key of the property's row.
class PropertyId : public PackedKey<PropertyId>
{
public:
    constexpr PropertyId() noexcept = default;
    constexpr PropertyId(NodeId node, PropertyDeclarationId declaration) noexcept
        : PackedKey(static_cast<std::uint32_t>(node.internalId()), static_cast<std::uint32_t>(declaration.internalId()))
    {}

    constexpr NodeId nodeId() const noexcept { return NodeId{highPart()}; }
    constexpr PropertyDeclarationId declarationId() const noexcept { return PropertyDeclarationId{lowPart()}; }

    constexpr bool isValid() const noexcept { return highPart() != 0 && lowPart() != 0; }
};

// An enumerator of an enumeration type: the type id in the high half, the
// enumerator number in the low half.
class EnumeratorId : public PackedKey<EnumeratorId>
{
public:
    constexpr EnumeratorId() noexcept = default;
    constexpr EnumeratorId(TypeId type, std::uint32_t number) noexcept
        : PackedKey(static_cast<std::uint32_t>(type.internalId()), number)
    {}

    constexpr TypeId typeId() const noexcept { return TypeId{highPart()}; }
    constexpr std::uint32_t number() const noexcept { return static_cast<std::uint32_t>(lowPart()); }

    constexpr bool isValid() const noexcept { return highPart() != 0 && lowPart() != 0; }
};

// Highest set bit of an id, -1 for 0; the id ranges are told apart by it.
constexpr int highestSetBit(int id) noexcept
{
    return static_cast<int>(std::bit_width(static_cast<std::uint32_t>(id))) - 1;
}

inline constexpr int pageGroupIdBit = 20;
inline constexpr int pageIdBit = 21;
inline constexpr int objectIdBit = 25;
// Type and declaration ids from here on are the project's own.
inline constexpr int firstProjectId = 0x100000;

// A type or declaration id of the project's own, kept in its database; the
// ones below name rows of the built-in tables.
constexpr bool isProjectId(int id) noexcept
{
    return id >= firstProjectId;
}

constexpr bool isObjectRange(int id) noexcept
{
    return highestSetBit(id) == objectIdBit;
}
constexpr bool isPageRange(int id) noexcept
{
    return highestSetBit(id) == pageIdBit;
}
constexpr bool isPageGroupRange(int id) noexcept
{
    return highestSetBit(id) == pageGroupIdBit;
}

// The text form: Node(33554433), Page(null).
struct IdFormatter
{
    constexpr auto parse(std::format_parse_context &context) { return context.begin(); }

    template<Kind kind>
    auto format(BasicId<kind> id, std::format_context &context) const
    {
        if (id.isNull())
            return std::format_to(context.out(), "{}(null)", enumeratorName<kind>());
        return std::format_to(context.out(), "{}({})", enumeratorName<kind>(), id.internalId());
    }

    // A property prints as its two halves.
    auto format(PropertyId id, std::format_context &context) const
    {
        auto out = format(id.declarationId(), context);
        out = std::format_to(out, " of ");
        context.advance_to(out);
        return format(ObjectId{id.highPart()}, context);
    }

    auto format(EnumeratorId id, std::format_context &context) const
    {
        auto out = std::format_to(context.out(), "Enumerator({}) of ", id.number());
        context.advance_to(out);
        return format(id.typeId(), context);
    }
};

} // namespace Ids

template<Ids::Kind kind>
struct std::formatter<Ids::BasicId<kind>, char> : Ids::IdFormatter
{};

template<Ids::Kind kind, typename... Bases>
struct std::formatter<Ids::ConvertableBasicId<kind, Bases...>, char> : Ids::IdFormatter
{};

template<>
struct std::formatter<Ids::PropertyId, char> : Ids::IdFormatter
{};

template<>
struct std::formatter<Ids::EnumeratorId, char> : Ids::IdFormatter
{};

template<Ids::Kind kind>
struct std::hash<Ids::BasicId<kind>>
{
    std::size_t operator()(Ids::BasicId<kind> id) const noexcept { return std::hash<int>()(id.internalId()); }
};

template<Ids::Kind kind, typename... Bases>
struct std::hash<Ids::ConvertableBasicId<kind, Bases...>>
{
    std::size_t operator()(Ids::ConvertableBasicId<kind, Bases...> id) const noexcept
    {
        return std::hash<int>()(id.internalId());
    }
};

template<typename Key>
    requires std::derived_from<Key, Ids::PackedKey<Key>>
struct std::hash<Key>
{
    std::size_t operator()(const Key &key) const noexcept { return std::hash<std::uint64_t>()(key.packed()); }
};
