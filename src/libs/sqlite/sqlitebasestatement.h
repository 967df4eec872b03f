/*
 * Wraps a compiled SQLite statement so that C++ values go in as parameters and rows come out as
 * C++ types, with the conversions chosen at compile time. An operation of StatementImplementation
 * first splits off a trailing source location, then checks the number of values, binds them from
 * parameter 1 upwards, steps, and builds results from the columns of the current row. Bindings and
 * cursor belong to the one statement handle, so two operations on the same statement must not
 * overlap. A Resetter, or the Range that range() returns, rewinds the statement at the end, also
 * when an exception passes through.
 */
#pragma once

#include "sqliteexception.h"
#include "sqliteglobal.h"
#include "sqlitevalue.h"

#include <utils/smallstring.h>

#include <QByteArray>
#include <QVarLengthArray>

#include <concepts>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Sqlite {

class BasicDatabase;

namespace Internal {

// With one argument or more a specialisation below matches, so this primary template answers only
// for the empty pack: a call without arguments has no location.
template<typename... Arguments>
struct EndsWithLocation : std::false_type
{};
template<typename Last>
struct EndsWithLocation<Last> : std::is_same<std::remove_cvref_t<Last>, SourceLocation>
{};
// Drops the first type and asks again until one is left, so a SourceLocation anywhere but at the
// end counts as an ordinary value.
template<typename First, typename Second, typename... Rest>
struct EndsWithLocation<First, Second, Rest...> : EndsWithLocation<Second, Rest...>
{};

// Calls function(location, values...) where the last argument is the location
// when it is one, else the given default.
template<typename Function, typename... Arguments>
decltype(auto) callWithLocation(const SourceLocation &defaultLocation,
                                Function &&function,
                                const Arguments &...arguments)
{
    if constexpr (EndsWithLocation<Arguments...>::value) {
        const auto tuple = std::tie(arguments...);
        // The index sequence is one shorter than the pack, which leaves the location out of the
        // values. Arguments (7, "a", here) give the indexes 0 and 1, and the call becomes
        // function(here, 7, "a"). An empty location in last place is still removed, but the
        // default is passed instead.
        return [&]<std::size_t... Index>(std::index_sequence<Index...>) -> decltype(auto) {
            const SourceLocation &location = std::get<sizeof...(Arguments) - 1>(tuple);
            return function(location.isEmpty() ? defaultLocation : location, std::get<Index>(tuple)...);
        }(std::make_index_sequence<sizeof...(Arguments) - 1>{});
    } else {
        return function(defaultLocation, arguments...);
    }
}

// Only element types that bindArray has a type code for: signed integers of 4 or 8 bytes and C
// string pointers. Unsigned and narrower integers are turned away at compile time.
template<typename Type>
concept ArrayElement = (std::signed_integral<Type> && (sizeof(Type) == 4 || sizeof(Type) == 8))
                       || std::same_as<Type, const char *>;

// The elements are handed on as a pointer and a count, hence contiguous and sized. Whatever
// converts to a string_view is text and is excluded here.
template<typename Type>
concept BindableArray = std::ranges::contiguous_range<const Type> && std::ranges::sized_range<const Type>
                        && ArrayElement<std::remove_cv_t<std::ranges::range_value_t<const Type>>>
                        && !std::convertible_to<const Type &, std::string_view>;

template<typename Type>
concept BindableBlob = std::same_as<Type, BlobView> || std::same_as<Type, std::span<std::byte>>
                       || std::same_as<Type, std::vector<std::byte>>;

} // namespace Internal

// Types a column converts to.
template<typename Type>
concept ColumnReadable = std::same_as<Type, bool> || std::is_enum_v<Type> || std::integral<Type>
                         || std::floating_point<Type> || IdType<Type>
                         || std::same_as<Type, std::string_view> || std::same_as<Type, Utils::ShortString>
                         || std::same_as<Type, std::string> || std::same_as<Type, BlobView>
                         || std::same_as<Type, QByteArray> || std::same_as<Type, ValueView>;

// One compiled SQL statement, prepared once and reused: bind, step, read,
// reset. Every operation resets the statement before it returns or throws.
class BaseStatement
{
public:
    // Without copy operations the class has no implicit moves either, so the address of a
    // statement, which Resetter, ValueGetter and Range hold on to, stays the same for its whole
    // life.
    BaseStatement(const BaseStatement &) = delete;
    BaseStatement &operator=(const BaseStatement &) = delete;

    // The reading operations take true to mean that a row is current and its columns may be
    // fetched, and they stop at the first false.
    bool next(const SourceLocation &location = {}) const;
    void step(const SourceLocation &location = {}) const;
    // Called from the destructors of Resetter and Range, possibly while an exception is unwinding,
    // so a failure cannot be reported by throwing.
    void reset() const noexcept;

    int columnCount() const noexcept;
    int bindingParameterCount() const noexcept;
    // Columns count from 0, whereas binding indexes count from 1: createValue starts at column 0,
    // bindValues at parameter 1.
    ValueType fetchType(int column) const noexcept;
    int fetchIntValue(int column) const noexcept;
    long long fetchLongLongValue(int column) const noexcept;
    double fetchDoubleValue(int column) const noexcept;
    // The view does not own its characters. SQLite keeps a column's text only until the next step
    // or reset, or a conversion of the same column, so copy what has to last longer.
    std::string_view fetchTextValue(int column) const noexcept;
    BlobView fetchBlobValue(int column) const noexcept;
    ValueView fetchValueView(int column) const noexcept;

    template<ColumnReadable Type>
    Type fetchValue(int column) const
    {
        // bool also satisfies std::integral and has to be caught first. The 64-bit read matters
        // too: 4294967296 is not zero, but its low 32 bits are.
        if constexpr (std::same_as<Type, bool>) {
            return fetchLongLongValue(column) != 0;
        } else if constexpr (std::is_enum_v<Type>) {
            return static_cast<Type>(fetchLongLongValue(column));
        } else if constexpr (IdType<Type>) {
            using Integer = decltype(std::declval<const Type &>().internalId());
            // A column that holds no integer, such as NULL, becomes the id made from zero. This is
            // the counterpart of bindId and bindLongId, which store a zero id as NULL.
            if (fetchType(column) != ValueType::Integer)
                return Type::create(Integer{});
            return Type::create(static_cast<Integer>(fetchLongLongValue(column)));
        } else if constexpr (std::integral<Type>) {
            // A 32-bit unsigned type also goes through the signed read; the cast wraps modulo
            // 2^32, so -1 becomes 4294967295.
            if constexpr (sizeof(Type) <= sizeof(int))
                return static_cast<Type>(fetchIntValue(column));
            else
                return static_cast<Type>(fetchLongLongValue(column));
        } else if constexpr (std::floating_point<Type>) {
            return static_cast<Type>(fetchDoubleValue(column));
        } else if constexpr (std::same_as<Type, std::string_view>) {
            return fetchTextValue(column);
        } else if constexpr (std::same_as<Type, Utils::ShortString> || std::same_as<Type, std::string>) {
            return Type(fetchTextValue(column));
        } else if constexpr (std::same_as<Type, BlobView>) {
            return fetchBlobValue(column);
        } else if constexpr (std::same_as<Type, QByteArray>) {
            const BlobView blob = fetchBlobValue(column);
            // This constructor copies the bytes, so the array outlives the row it was read from.
            return QByteArray(reinterpret_cast<const char *>(blob.data()), static_cast<qsizetype>(blob.size()));
        } else {
            return fetchValueView(column);
        }
    }

    void bindNull(int index, const SourceLocation &location = {}) const;
    void bindInt(int index, int value, const SourceLocation &location = {}) const;
    void bindInt64(int index, long long value, const SourceLocation &location = {}) const;
    void bindDouble(int index, double value, const SourceLocation &location = {}) const;
    void bindText(int index, std::string_view text, const SourceLocation &location = {}) const;
    void bindBlob(int index, BlobView blob, const SourceLocation &location = {}) const;
    // Binds a carray() pointer over the values without copying them.
    template<Internal::ArrayElement Element>
    void bindArray(int index, std::span<const Element> values, const SourceLocation &location = {}) const
    {
        // Pointers are tested before the size, because a const char * has 4 or 8 bytes as well and
        // would otherwise be passed as an integer array.
        constexpr int type = std::same_as<Element, const char *> ? carrayText
                             : sizeof(Element) == 4                ? carrayInt32
                                                                   : carrayInt64;
        bindCarray(index, values.data(), values.size(), type, location.orHere());
    }
    void bindValueView(int index, const ValueView &value, const SourceLocation &location = {}) const;

    template<IdType Id>
    void bindId(int index, Id id, const SourceLocation &location = {}) const
    {
        const auto value = id.internalId();
        static_assert(sizeof(value) == 4, "use bindLongId for 64-bit identifiers");
        // Zero stands for "no id" and is stored as NULL, while an id of 7 is stored as the integer
        // 7.
        if (value == 0)
            bindNull(index, location.orHere());
        else
            bindInt64(index, value, location.orHere());
    }

    template<IdType Id>
    void bindLongId(int index, Id id, const SourceLocation &location = {}) const
    {
        const auto value = id.internalId();
        if (value == 0)
            bindNull(index, location.orHere());
        else
            bindInt64(index, static_cast<long long>(value), location.orHere());
    }

    template<CompoundIdType Id>
    void bindCompoundId(int index, Id id, const SourceLocation &location = {}) const
    {
        const auto high = id.highPart();
        const auto low = id.lowPart();
        // Only two zero parts make NULL; high 0 with low 5 is a valid id and binds 5.
        if (high == 0 && low == 0) {
            bindNull(index, location.orHere());
        } else {
            // High 1 and low 2 give 4294967298. The cast of each part to 32 unsigned bits comes
            // before the widening: a low part of -1 would otherwise be sign-extended and overwrite
            // the high half with ones. With the cast, high 1 and low -1 give 8589934591.
            const auto value = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32)
                               | static_cast<std::uint32_t>(low);
            bindInt64(index, static_cast<long long>(value), location.orHere());
        }
    }

    // Binds one value by the rule of its type.
    template<typename Type>
    void bind(int index, const Type &value, const SourceLocation &location = {}) const
    {
        // The first matching branch wins, so the order of the tests is part of the behaviour:
        // special types stand before the general concepts they might also satisfy.
        if constexpr (std::same_as<Type, std::nullptr_t> || std::same_as<Type, NullValue>) {
            bindNull(index, location);
        } else if constexpr (std::same_as<Type, bool>) {
            bindInt(index, value ? 1 : 0, location);
        } else if constexpr (std::is_enum_v<Type>) {
            bindInt64(index, static_cast<long long>(value), location);
        } else if constexpr (CompoundIdType<Type>) {
            // Asked before IdType, so that a type meeting both concepts is stored in its two-part
            // form.
            bindCompoundId(index, value, location);
        } else if constexpr (IdType<Type>) {
            if constexpr (sizeof(value.internalId()) <= 4)
                bindId(index, value, location);
            else
                bindLongId(index, value, location);
        } else if constexpr (std::integral<Type>) {
            // An unsigned 32-bit value takes the 64-bit way, since 4294967295 does not fit into an
            // int. Unsigned 64-bit values above the signed maximum wrap to negative numbers, and
            // the cast in fetchValue turns them back.
            if constexpr (sizeof(Type) < sizeof(int) || (std::is_signed_v<Type> && sizeof(Type) == sizeof(int)))
                bindInt(index, value, location);
            else
                bindInt64(index, static_cast<long long>(value), location);
        } else if constexpr (std::floating_point<Type>) {
            bindDouble(index, static_cast<double>(value), location);
        } else if constexpr (std::same_as<Type, ValueView>) {
            bindValueView(index, value, location);
        } else if constexpr (std::same_as<Type, QByteArray>) {
            // Bytes are stored as a blob, in line with how fetchValue reads a QByteArray. The
            // branch has to stay ahead of the text and array tests.
            bindBlob(index, std::as_bytes(std::span(value.constData(), static_cast<std::size_t>(value.size()))), location);
        } else if constexpr (Internal::BindableBlob<Type>) {
            bindBlob(index, BlobView(value), location);
        } else if constexpr (std::same_as<std::decay_t<Type>, const char *>
                             || std::same_as<std::decay_t<Type>, char *>) {
            // The literal "hello" arrives with Type deduced as char[6], which decays to char *,
            // hence the second comparison. The text ends at the first zero byte. A null pointer
            // must be sorted out here, because building a string_view from one is undefined.
            bindText(index, value ? std::string_view(value) : std::string_view(), location);
        } else if constexpr (std::convertible_to<const Type &, std::string_view>) {
            bindText(index, std::string_view(value), location);
        } else if constexpr (Internal::BindableArray<Type>) {
            using Element = std::remove_cv_t<std::ranges::range_value_t<const Type>>;
            bindArray(index, std::span<const Element>(std::ranges::data(value), std::ranges::size(value)), location);
        } else {
            // The condition depends on Type, so the assertion fires only when a type really gets
            // this far and not when the template is parsed.
            static_assert(sizeof(Type) == 0, "this type cannot be bound to a statement parameter");
        }
    }

    // Binds the values to the parameters 1, 2, ... in order.
    template<typename... Values>
    void bindValues(const SourceLocation &location, const Values &...values) const
    {
        // The comma fold runs strictly from left to right, which ties each value to its index;
        // with no values the variable stays unused. A bind that throws leaves the later parameters
        // untouched, and the caller's cleanup resets the statement.
        [[maybe_unused]] int index = 0;
        (bind(++index, values, location), ...);
    }

    BasicDatabase &database() const noexcept { return m_database; }
    sqlite3 *sqliteDatabaseHandle() const noexcept;
    // The handle stays owned by this object; callers must not finalize it.
    sqlite3_stmt *sqliteStatementHandle() const noexcept { return m_compiledStatement.get(); }

    std::uint64_t maximumResultCount() const noexcept { return m_maximumResultCount; }

    [[noreturn]] void throwStatementError(int resultCode, const SourceLocation &location) const;

protected:
    BaseStatement(std::string_view sqlStatement, BasicDatabase &database, const SourceLocation &location);
    // Protected and not virtual: outside code cannot delete a statement through a BaseStatement
    // pointer.
    ~BaseStatement();

    void checkIsReadOnlyStatement(const SourceLocation &location) const;
    void checkIsWritableStatement(const SourceLocation &location) const;
    void checkBindingParameterCount(int expected, const SourceLocation &location) const;
    void checkColumnCount(int expected, const SourceLocation &location) const;

    // The value only grows: results of 40, 10 and 50 rows leave it at 40, 40 and 50. It is const
    // because the reading operations that call it are.
    void setMaximumResultCount(std::uint64_t count) const noexcept
    {
        if (count > m_maximumResultCount)
            m_maximumResultCount = count;
    }

    // Declared before the values are bound, so a failing bind, step or conversion resets the
    // statement too. A returned result is fully built before this destructor runs, which is why
    // the columns can still be read in the return statement.
    struct Resetter
    {
        const BaseStatement &statement;
        ~Resetter() { statement.reset(); }
    };

private:
    struct StatementDeleter
    {
        void operator()(sqlite3_stmt *statement) const noexcept;
    };

    // These codes have to agree with those of SQLite's carray extension. Its code 2 is for
    // doubles, which ArrayElement does not admit.
    static constexpr int carrayInt32 = 0;
    static constexpr int carrayInt64 = 1;
    static constexpr int carrayText = 3;

    void bindCarray(int index, const void *values, std::size_t count, int type, const SourceLocation &location) const;
    void prepare(std::string_view sqlStatement, const SourceLocation &location);
    void waitForUnlockNotify(const SourceLocation &location) const;

    std::unique_ptr<sqlite3_stmt, StatementDeleter> m_compiledStatement;
    // Not owned: the database has to outlive its statements. ~BasicDatabase accordingly drops its
    // own transaction statements before it closes the connection.
    BasicDatabase &m_database;
    // Const methods change this without synchronisation, so const does not mean that a statement
    // may be used by two threads at once.
    mutable std::uint64_t m_maximumResultCount = 0;
    mutable bool m_isRead = false;
};

// Takes the lock of a database for the scope; the database classes are
// lockable through lock() and unlock().
class DatabaseLockGuard
{
public:
    explicit DatabaseLockGuard(BasicDatabase &database);
    ~DatabaseLockGuard();
    // A second guard made by copying would release the same lock twice.
    DatabaseLockGuard(const DatabaseLockGuard &) = delete;
    DatabaseLockGuard &operator=(const DatabaseLockGuard &) = delete;

private:
    BasicDatabase &m_database;
};

// Converts the column it stands for to whatever type receives it; used to
// build records from the columns of a row.
class ValueGetter
{
public:
    // Nothing is read here. The column is fetched at the conversion, so a getter must be used
    // while its row is still current and not be kept for later.
    ValueGetter(const BaseStatement &statement, int column) noexcept
        : m_statement(statement)
        , m_column(column)
    {}

    // Type is deduced from the receiver: a constructor parameter of type int asks for
    // fetchValue<int>. A parameter declared auto asks for nothing and receives the ValueGetter
    // itself.
    template<ColumnReadable Type>
    operator Type() const
    {
        return m_statement.template fetchValue<Type>(m_column);
    }

private:
    const BaseStatement &m_statement;
    int m_column;
};

// The reading and writing operations; the statement kinds below add the
// checks of their declared shape.
template<int ResultCount, int BindingParameterCount>
class StatementImplementation : public BaseStatement
{
public:
    static constexpr int resultCount = ResultCount;
    static constexpr int parameterCount = BindingParameterCount;

    // Binds the values, steps once (a row counts as success) and resets.
    template<typename... Arguments>
    void write(const Arguments &...arguments) const
    {
        Internal::callWithLocation(
            SourceLocation{__FILE__, "write", __LINE__},
            [&](const SourceLocation &location, const auto &...values) {
                // Counted inside the lambda, where the location is already removed: write(7,
                // location) counts as one value.
                checkValueCount<sizeof...(values)>();
                // Since the reset happens before write returns, texts and arrays bound by
                // reference need to live only as long as the call.
                Resetter resetter{*this};
                bindValues(location, values...);
                step(location);
            },
            arguments...);
    }

    // The first row converted, or the value-initialised result without one.
    template<typename ResultType, typename... Arguments>
    ResultType value(const Arguments &...arguments) const
    {
        return Internal::callWithLocation(
            SourceLocation{__FILE__, "value", __LINE__},
            [&](const SourceLocation &location, const auto &...values) -> ResultType {
                checkValueCount<sizeof...(values)>();
                Resetter resetter{*this};
                bindValues(location, values...);
                if (next(location))
                    return createValue<ResultType>();
                // No row and a stored zero look alike here: value<int>() is 0 for both.
                // optionalValue tells them apart.
                return ResultType{};
            },
            arguments...);
    }

    template<typename ResultType, typename... Arguments>
    std::optional<ResultType> optionalValue(const Arguments &...arguments) const
    {
        return Internal::callWithLocation(
            SourceLocation{__FILE__, "optionalValue", __LINE__},
            [&](const SourceLocation &location, const auto &...values) -> std::optional<ResultType> {
                // ResultType should own its data, as std::string does: the statement is reset
                // before the caller sees the result.
                checkValueCount<sizeof...(values)>();
                Resetter resetter{*this};
                bindValues(location, values...);
                if (next(location))
                    return createValue<ResultType>();
                return std::nullopt;
            },
            arguments...);
    }

    // All rows; a std::vector reserved from the largest earlier result, or a
    // QVarLengthArray with the given inline capacity.
    template<typename ResultType, std::size_t inlineCapacity = 0, typename... Arguments>
    auto values(const Arguments &...arguments) const
    {
        using Container = std::conditional_t<inlineCapacity == 0,
                                             std::vector<ResultType>,
                                             QVarLengthArray<ResultType, inlineCapacity ? inlineCapacity : 1>>;
        return Internal::callWithLocation(
            SourceLocation{__FILE__, "values", __LINE__},
            [&](const SourceLocation &location, const auto &...values) -> Container {
                checkValueCount<sizeof...(values)>();
                Resetter resetter{*this};
                Container container;
                // The first call reserves 32 places. Once a call has returned 500 rows, later ones
                // reserve 500, even if they find fewer.
                if constexpr (inlineCapacity == 0)
                    container.reserve(std::max<std::size_t>(minimumReserve, maximumResultCount()));
                bindValues(location, values...);
                std::uint64_t count = 0;
                while (next(location)) {
                    container.push_back(createValue<ResultType>());
                    ++count;
                }
                // Reached only after the last row, so a read that throws halfway does not change
                // the estimate.
                setMaximumResultCount(count);
                return container;
            },
            arguments...);
    }

    // Calls the callback with the converted columns of every row.
    template<typename Callback, typename... Arguments>
    void readCallback(Callback &&callback, const Arguments &...arguments) const
    {
        Internal::callWithLocation(
            SourceLocation{__FILE__, "readCallback", __LINE__},
            [&](const SourceLocation &location, const auto &...values) {
                checkValueCount<sizeof...(values)>();
                Resetter resetter{*this};
                bindValues(location, values...);
                // The callback's return value is ignored, so only an exception ends the loop
                // early. The callback must not run this same statement, as that would rebind and
                // reset the cursor being read.
                while (next(location))
                    callWithColumns(callback);
            },
            arguments...);
    }

    // Appends every converted row to the caller's container.
    template<typename Container, typename... Arguments>
    void readTo(Container &container, const Arguments &...arguments) const
    {
        // The container is not cleared first, and rows appended before a later step throws stay in
        // it.
        Internal::callWithLocation(
            SourceLocation{__FILE__, "readTo", __LINE__},
            [&](const SourceLocation &location, const auto &...values) {
                checkValueCount<sizeof...(values)>();
                Resetter resetter{*this};
                bindValues(location, values...);
                while (next(location))
                    container.push_back(createValue<typename Container::value_type>());
            },
            arguments...);
    }

    template<typename ResultType>
    class Range;

    // A single-pass range over the rows. Values bound by reference (texts,
    // blobs, arrays) must outlive it; the statement is reset when it ends.
    template<typename ResultType, typename... Arguments>
    Range<ResultType> range(const Arguments &...arguments) const
    {
        return Internal::callWithLocation(
            SourceLocation{__FILE__, "range", __LINE__},
            [&](const SourceLocation &location, const auto &...values) {
                checkValueCount<sizeof...(values)>();
                // No Resetter here: the returned Range takes over the reset. Until it is destroyed
                // the statement is in use and must not serve another operation.
                return Range<ResultType>(*this, location, values...);
            },
            arguments...);
    }

    template<typename ResultType, typename... Arguments>
    ResultType valueWithTransaction(const Arguments &...arguments) const
    {
        // Declared first and so released last, after value() has reset the statement.
        DatabaseLockGuard lock{database()};
        // The location goes last because callWithLocation looks for it there. Without the added
        // one, errors would name "value" as their origin instead of this method.
        if constexpr (Internal::EndsWithLocation<Arguments...>::value)
            return value<ResultType>(arguments...);
        else
            return value<ResultType>(arguments..., SourceLocation{__FILE__, "valueWithTransaction", __LINE__});
    }

    template<typename ResultType, typename... Arguments>
    std::optional<ResultType> optionalValueWithTransaction(const Arguments &...arguments) const
    {
        DatabaseLockGuard lock{database()};
        if constexpr (Internal::EndsWithLocation<Arguments...>::value)
            return optionalValue<ResultType>(arguments...);
        else
            return optionalValue<ResultType>(arguments...,
                                             SourceLocation{__FILE__, "optionalValueWithTransaction", __LINE__});
    }

    template<typename ResultType>
    class Range
    {
    public:
        class iterator
        {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = ResultType;
            using difference_type = std::ptrdiff_t;

            iterator() = default;

            // Each dereference converts the columns again and returns a new object, so keep the
            // result if it is needed twice.
            ResultType operator*() const { return m_range->m_statement->template createValue<ResultType>(); }
            iterator &operator++()
            {
                m_range->advance();
                return *this;
            }
            // Returns nothing, because the previous row is gone once the statement has stepped.
            void operator++(int) { ++*this; }
            friend bool operator==(const iterator &first, std::default_sentinel_t) noexcept
            {
                // A default-constructed iterator belongs to no range and compares equal to the
                // end.
                return !first.m_range || first.m_range->m_atEnd;
            }

        private:
            friend class Range;
            explicit iterator(Range *range)
                : m_range(range)
            {}
            Range *m_range = nullptr;
        };

        template<typename... Values>
        Range(const StatementImplementation &statement, const SourceLocation &location, const Values &...values)
            : m_statement(&statement)
            , m_location(location)
        {
            try {
                statement.bindValues(location, values...);
                // Steps to the first row already, so m_atEnd is right before begin() is called and
                // an empty result is seen as such.
                advance();
            } catch (...) {
                // The destructor does not run for an object whose constructor threw, so the reset
                // has to be done by hand.
                statement.reset();
                throw;
            }
        }
        // Clearing the other pointer leaves exactly one range to reset the statement. Iterators
        // point to the range object and do not follow the move, so call begin() afterwards.
        Range(Range &&other) noexcept
            : m_statement(std::exchange(other.m_statement, nullptr))
            , m_location(other.m_location)
            , m_atEnd(other.m_atEnd)
        {}
        Range &operator=(Range &&) = delete;
        ~Range()
        {
            if (m_statement)
                m_statement->reset();
        }

        // Does not rewind: a second call gives an iterator at the row the range has reached by
        // then.
        iterator begin() { return iterator(this); }
        std::default_sentinel_t end() const noexcept { return {}; }

    private:
        // Must not be called again after the end, since SQLite starts a finished statement anew on
        // the next step.
        void advance() { m_atEnd = !m_statement->next(m_location); }

        const StatementImplementation *m_statement;
        // A copy, because the location passed to range() may be a temporary that is gone when
        // later steps need it.
        SourceLocation m_location;
        bool m_atEnd = true;
    };

protected:
    using BaseStatement::BaseStatement;

private:
    static constexpr std::size_t minimumReserve = 32;

    // Compares with the declared parameter count, not with the SQL text. It matters because SQLite
    // itself keeps bindings across a reset: a forgotten value could run with that of an earlier
    // call.
    template<std::size_t count>
    static constexpr void checkValueCount()
    {
        static_assert(count == BindingParameterCount,
                      "the number of values differs from the statement's parameter count");
    }

    template<typename ResultType>
    ResultType createValue() const
    {
        // A single readable column is fetched directly. A record type with one column fails the
        // second test and is constructed below like any other record.
        if constexpr (ResultCount == 1 && ColumnReadable<ResultType>) {
            return fetchValue<ResultType>(0);
        } else {
            return [&]<int... Column>(std::integer_sequence<int, Column...>) {
                // With three columns this is ResultType(getter 0, getter 1, getter 2), so the
                // order of the constructor parameters must follow the order of the selected
                // columns.
                return ResultType(ValueGetter(*this, Column)...);
            }(std::make_integer_sequence<int, ResultCount>{});
        }
    }

    // Taken by reference, so a callback with state keeps it from row to row.
    template<typename Callback>
    void callWithColumns(Callback &callback) const
    {
        [&]<int... Column>(std::integer_sequence<int, Column...>) {
            callback(ValueGetter(*this, Column)...);
        }(std::make_integer_sequence<int, ResultCount>{});
    }
};

} // namespace Sqlite
