#pragma once

#include <QMetaType>

#include <compare>
#include <cstdint>

// The typed identifiers that property values carry between the main program
// and the puppet. Both executables register them with Qt's meta-type system
// under these exact names, so a QVariant holding one means the same thing on
// either side.
namespace Ids {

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
    Module
};

template<Kind IdKind>
class BasicId
{
public:
    using DatabaseType = std::int32_t;
    static constexpr Kind kind = IdKind;

    constexpr BasicId() = default;
    constexpr explicit BasicId(std::int32_t id)
        : m_id(id)
    {}

    static constexpr BasicId create(std::int32_t id) { return BasicId{id}; }

    constexpr std::int32_t internalId() const { return m_id; }
    constexpr bool isValid() const { return m_id > 0; }
    constexpr explicit operator bool() const { return isValid(); }

    friend constexpr bool operator==(BasicId, BasicId) = default;
    friend constexpr auto operator<=>(BasicId, BasicId) = default;

private:
    std::int32_t m_id = 0;
};

// An id of its own kind that also stands for each of the listed base ids.
template<Kind IdKind, typename... Bases>
class ConvertableBasicId : public BasicId<IdKind>
{
public:
    using BasicId<IdKind>::BasicId;

    static constexpr ConvertableBasicId create(std::int32_t id) { return ConvertableBasicId{id}; }

    template<typename Base>
        requires(std::is_same_v<Base, Bases> || ...)
    constexpr operator Base() const
    {
        return Base{this->internalId()};
    }

    friend constexpr bool operator==(ConvertableBasicId, ConvertableBasicId) = default;
    friend constexpr auto operator<=>(ConvertableBasicId, ConvertableBasicId) = default;
};

// Type id of the enumeration in the high 32 bits, enumerator number in the low.
class EnumeratorId
{
public:
    constexpr EnumeratorId() = default;
    constexpr explicit EnumeratorId(std::uint64_t id)
        : m_id(id)
    {}
    constexpr EnumeratorId(BasicId<Kind::Type> typeId, std::int32_t enumerator)
        : m_id((std::uint64_t(std::uint32_t(typeId.internalId())) << 32) | std::uint32_t(enumerator))
    {}

    constexpr std::uint64_t internalId() const { return m_id; }
    constexpr BasicId<Kind::Type> typeId() const { return BasicId<Kind::Type>{std::int32_t(m_id >> 32)}; }
    constexpr std::int32_t enumerator() const { return std::int32_t(std::uint32_t(m_id)); }
    constexpr bool isValid() const { return typeId().internalId() != 0 && enumerator() != 0; }

    friend constexpr bool operator==(EnumeratorId, EnumeratorId) = default;
    friend constexpr auto operator<=>(EnumeratorId, EnumeratorId) = default;

private:
    std::uint64_t m_id = 0;
};

using AssetId = BasicId<Kind::Asset>;
using NodeId = BasicId<Kind::Node>;
using ObjectId = ConvertableBasicId<Kind::Object, NodeId>;

} // namespace Ids
