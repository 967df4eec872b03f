/*
 * Declares a string value type that keeps short texts free of allocation and has a fixed size of
 * 32 bytes. Both layouts of the union begin with a control byte, which data(), size() and
 * capacity() check before they use the rest. Comparison and hashing depend on the text's bytes and
 * not on where they are stored. Pointers and views handed out may no longer hold after the object
 * is changed, moved from or destroyed.
 */
#pragma once

#include <QtGlobal>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

QT_BEGIN_NAMESPACE
class QString;
class QStringView;
class QDebug;
QT_END_NAMESPACE

namespace Utils {

// Owned UTF-8 text in 32 bytes. Up to 31 bytes live inside the object; longer
// texts go to a heap buffer of a power of two of at least 64 bytes. The first
// byte tells the two apart: bit 7 set means heap, otherwise its low six bits
// hold the inline length. Heap buffers keep a terminating NUL, inline texts
// do not.
class ShortString
{
public:
    static constexpr std::size_t inlineCapacity = 31;

    ShortString() noexcept { m_inline.control = 0; }
    ShortString(const char *text, std::size_t size);
    ShortString(std::string_view text) : ShortString(text.data(), text.size()) {}
    // A null pointer gives an empty text; std::string_view must not be built from null.
    ShortString(const char *text) : ShortString(std::string_view(text ? text : "")) {}
    ShortString(const std::string &text) : ShortString(text.data(), text.size()) {}
    explicit ShortString(QStringView text);
    explicit ShortString(const QString &text);

    ShortString(const ShortString &other) : ShortString(other.data(), other.size()) {}
    ShortString(ShortString &&other) noexcept;
    ShortString &operator=(const ShortString &other);
    ShortString &operator=(ShortString &&other) noexcept;
    ~ShortString();

    // Inline text has no terminating NUL, so read the result together with size(), not as a C
    // string.
    const char *data() const noexcept { return isInline() ? m_inline.buffer : m_heap.pointer; }
    std::size_t size() const noexcept { return isInline() ? (m_inline.control & sizeMask) : m_heap.size; }
    // On the heap this counts the NUL byte as well: 64 means up to 63 bytes of text.
    std::size_t capacity() const noexcept { return isInline() ? inlineCapacity : m_heap.capacity; }
    bool empty() const noexcept { return size() == 0; }
    bool isEmpty() const noexcept { return empty(); }
    bool isInline() const noexcept { return (m_inline.control & heapFlag) == 0; }

    const char *begin() const noexcept { return data(); }
    const char *end() const noexcept { return data() + size(); }

    std::string_view toStringView() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return toStringView(); }
    std::string toStdString() const { return std::string(toStringView()); }
    QString toQString() const;
    static ShortString fromQString(const QString &text) { return ShortString(text); }

    void append(std::string_view text);
    void clear() noexcept;

    friend bool operator==(const ShortString &first, const ShortString &second) noexcept
    {
        return first.toStringView() == second.toStringView();
    }
    friend bool operator==(const ShortString &first, std::string_view second) noexcept
    {
        return first.toStringView() == second;
    }
    // This overload and the one for std::string match exactly; without them, the conversions to
    // ShortString and to std::string_view would compete and the comparison would be ambiguous.
    friend bool operator==(const ShortString &first, const char *second) noexcept
    {
        return first.toStringView() == std::string_view(second);
    }
    friend bool operator==(const ShortString &first, const std::string &second) noexcept
    {
        return first.toStringView() == std::string_view(second);
    }
    // Orders by unsigned bytes, which for valid UTF-8 is code point order; the language derives <,
    // <=, > and >= from it.
    friend std::strong_ordering operator<=>(const ShortString &first, const ShortString &second) noexcept
    {
        return first.toStringView() <=> second.toStringView();
    }
    friend std::strong_ordering operator<=>(const ShortString &first, std::string_view second) noexcept
    {
        return first.toStringView() <=> second;
    }

private:
    // Bit 7 cannot clash with an inline length, which is at most 31.
    static constexpr std::uint8_t heapFlag = 0x80;
    static constexpr std::uint8_t sizeMask = 0x3f;

    void assign(const char *text, std::size_t size);
    void replaceWithHeap(std::string_view first, std::string_view second);
    void freeHeap() noexcept;

    struct Inline
    {
        std::uint8_t control;
        char buffer[inlineCapacity];
    };
    // With 64-bit pointers the pointer lies at offset 8, the size at 16 and the capacity at 20;
    // reserved2 fills up to 32.
    struct Heap
    {
        std::uint8_t control;
        char reserved[7];
        char *pointer;
        std::uint32_t size;
        std::uint32_t capacity;
        char reserved2[8];
    };
    // Reading m_inline.control is allowed while m_heap is in use, as both structs start with a
    // member of the same type.
    union {
        Inline m_inline;
        Heap m_heap;
    };
};

static_assert(sizeof(ShortString) == 32);

std::ostream &operator<<(std::ostream &stream, const ShortString &text);
QDebug operator<<(QDebug debug, const ShortString &text);
size_t qHash(const ShortString &text, size_t seed = 0) noexcept;

} // namespace Utils

// Lets standard unordered containers use ShortString as a key; qHash() does the same for Qt's.
template<>
struct std::hash<Utils::ShortString>
{
    size_t operator()(const Utils::ShortString &text) const noexcept
    {
        return std::hash<std::string_view>()(text.toStringView());
    }
};
