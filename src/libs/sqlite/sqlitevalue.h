#pragma once

#include "sqliteglobal.h"

#include <utils/smallstring.h>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Sqlite {

struct NullValue
{
    friend bool operator==(NullValue, NullValue) noexcept { return true; }
};

enum class ValueType : std::uint8_t { Null, Integer, Float, Text, Blob };

// A column value whose storage class is known only at run time. Text and blob
// alternatives point into the statement and are valid until it steps again or
// is reset.
class ValueView : public std::variant<NullValue, long long, double, std::string_view, BlobView>
{
public:
    using Variant = std::variant<NullValue, long long, double, std::string_view, BlobView>;

    ValueView() = default;
    ValueView(NullValue) {}
    ValueView(long long value)
        : Variant(std::in_place_index<1>, value)
    {}
    ValueView(double value)
        : Variant(std::in_place_index<2>, value)
    {}
    ValueView(std::string_view value)
        : Variant(std::in_place_index<3>, value)
    {}
    ValueView(BlobView value)
        : Variant(std::in_place_index<4>, value)
    {}

    ValueType type() const noexcept { return static_cast<ValueType>(index()); }
    bool isNull() const noexcept { return index() == 0; }
    long long toInteger() const { return std::get<1>(*this); }
    double toFloat() const { return std::get<2>(*this); }
    std::string_view toStringView() const { return std::get<3>(*this); }
    BlobView toBlobView() const { return std::get<4>(*this); }

    friend bool operator==(const ValueView &first, const ValueView &second) noexcept
    {
        if (first.index() != second.index())
            return false;
        switch (first.type()) {
        case ValueType::Null:
            return true;
        case ValueType::Integer:
            return first.toInteger() == second.toInteger();
        case ValueType::Float:
            return first.toFloat() == second.toFloat();
        case ValueType::Text:
            return first.toStringView() == second.toStringView();
        case ValueType::Blob:
            return std::ranges::equal(first.toBlobView(), second.toBlobView());
        }
        return false;
    }
};

// An owned value: null, 64-bit integer, double, text or blob.
class Value : public std::variant<NullValue, long long, double, Utils::ShortString, std::vector<std::byte>>
{
public:
    using Variant = std::variant<NullValue, long long, double, Utils::ShortString, std::vector<std::byte>>;

    Value() = default;
    Value(NullValue) {}
    template<std::integral Integer>
    Value(Integer value)
        : Variant(std::in_place_index<1>, static_cast<long long>(value))
    {}
    Value(double value)
        : Variant(std::in_place_index<2>, value)
    {}
    Value(std::string_view value)
        : Variant(std::in_place_index<3>, value)
    {}
    Value(const char *value)
        : Variant(std::in_place_index<3>, value)
    {}
    Value(Utils::ShortString value)
        : Variant(std::in_place_index<3>, std::move(value))
    {}
    Value(BlobView value)
        : Variant(std::in_place_index<4>, value.begin(), value.end())
    {}
    explicit Value(const ValueView &value)
    {
        switch (value.type()) {
        case ValueType::Null:
            break;
        case ValueType::Integer:
            emplace<1>(value.toInteger());
            break;
        case ValueType::Float:
            emplace<2>(value.toFloat());
            break;
        case ValueType::Text:
            emplace<3>(value.toStringView());
            break;
        case ValueType::Blob:
            emplace<4>(value.toBlobView().begin(), value.toBlobView().end());
            break;
        }
    }

    ValueType type() const noexcept { return static_cast<ValueType>(index()); }
    bool isNull() const noexcept { return index() == 0; }

    // A view of the value; valid while the value lives unchanged.
    ValueView view() const noexcept
    {
        switch (type()) {
        case ValueType::Null:
            break;
        case ValueType::Integer:
            return ValueView(std::get<1>(*this));
        case ValueType::Float:
            return ValueView(std::get<2>(*this));
        case ValueType::Text:
            return ValueView(std::string_view(std::get<3>(*this)));
        case ValueType::Blob:
            return ValueView(BlobView(std::get<4>(*this)));
        }
        return ValueView(NullValue{});
    }
};

// Identifier types of the model bind as integers, the null identifier 0 as
// NULL, and read back as the null identifier from anything but an INTEGER
// column. A type takes part by offering
//     internalId() -> its integer (32 or 64 bit), and
//     static create(integer) -> the identifier.
template<typename Type>
concept IdType = requires(const Type id) {
    { id.internalId() } -> std::integral;
    { Type::create(id.internalId()) } -> std::same_as<Type>;
};

// An identifier made of two 32-bit parts binds as one 64-bit integer, the
// high part in the upper half, and as NULL when both parts are 0. A type
// takes part by offering highPart() and lowPart().
template<typename Type>
concept CompoundIdType = requires(const Type id) {
    { id.highPart() } -> std::integral;
    { id.lowPart() } -> std::integral;
} && sizeof(std::declval<Type>().highPart()) == 4 && sizeof(std::declval<Type>().lowPart()) == 4;

} // namespace Sqlite
