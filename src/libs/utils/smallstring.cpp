/*
 * Switches text storage between the inline buffer and a malloc'ed one. The constructors that take
 * text mark the object as empty and inline and then call assign(), which, like append(), writes in
 * place where the text fits and otherwise calls replaceWithHeap(). A heap text is longer than 31
 * bytes: assign() puts shorter ones inline, and append() just grows. freeHeap() leaves a valid
 * empty text behind, whichever storage was in use.
 */
#include "smallstring.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>

namespace Utils {

namespace {

// A size of 63 gives 64; a size of 64 needs 65 bytes and gives 128.
std::size_t heapCapacityFor(std::size_t size)
{
    // Room for the terminating NUL; never below 64 bytes.
    return std::bit_ceil(std::max<std::size_t>(size + 1, 64));
}

char *allocate(std::size_t capacity)
{
    // Size and capacity are kept in 32 bits; as capacities are powers of two, 2^31 is the largest
    // that passes.
    if (capacity > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    auto pointer = static_cast<char *>(std::malloc(capacity));
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}

} // namespace

ShortString::ShortString(const char *text, std::size_t size)
{
    // assign() reads the control byte to decide whether there is a heap buffer to free, so it must
    // be set first.
    m_inline.control = 0;
    assign(text, size);
}

ShortString::ShortString(QStringView text)
{
    m_inline.control = 0;
    const QByteArray utf8 = text.toUtf8();
    assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

ShortString::ShortString(const QString &text)
    : ShortString(QStringView(text))
{}

ShortString::ShortString(ShortString &&other) noexcept
{
    // Takes over a heap pointer bytewise; resetting the other's control byte leaves one owner, so
    // the buffer is freed once.
    std::memcpy(static_cast<void *>(this), static_cast<const void *>(&other), sizeof(ShortString));
    other.m_inline.control = 0;
}

ShortString &ShortString::operator=(const ShortString &other)
{
    if (this != &other)
        assign(other.data(), other.size());
    return *this;
}

ShortString &ShortString::operator=(ShortString &&other) noexcept
{
    if (this != &other) {
        freeHeap();
        std::memcpy(static_cast<void *>(this), static_cast<const void *>(&other), sizeof(ShortString));
        other.m_inline.control = 0;
    }
    return *this;
}

ShortString::~ShortString()
{
    freeHeap();
}

void ShortString::freeHeap() noexcept
{
    if (!isInline())
        std::free(m_heap.pointer);
    m_inline.control = 0;
}

void ShortString::assign(const char *text, std::size_t size)
{
    if (size <= inlineCapacity) {
        // The text may live inside this object's own heap buffer.
        char copy[inlineCapacity];
        if (size)
            std::memcpy(copy, text, size);
        freeHeap();
        if (size)
            std::memcpy(m_inline.buffer, copy, size);
        m_inline.control = static_cast<std::uint8_t>(size);
        return;
    }

    // Strictly less, as the NUL needs a byte: a capacity of 64 holds up to 63. The text may
    // overlap the buffer, hence memmove.
    if (!isInline() && size < m_heap.capacity) {
        std::memmove(m_heap.pointer, text, size);
        m_heap.pointer[size] = '\0';
        m_heap.size = static_cast<std::uint32_t>(size);
        return;
    }

    replaceWithHeap(std::string_view(text, size), {});
}

void ShortString::replaceWithHeap(std::string_view first, std::string_view second)
{
    // Both parts may point into the buffer that is replaced here.
    const std::size_t size = first.size() + second.size();
    const std::size_t capacity = heapCapacityFor(size);
    // Allocation comes before any change, so a bad_alloc leaves the old text intact.
    char *pointer = allocate(capacity);
    if (!first.empty())
        std::memcpy(pointer, first.data(), first.size());
    if (!second.empty())
        std::memcpy(pointer + first.size(), second.data(), second.size());
    pointer[size] = '\0';
    freeHeap();
    m_heap.control = heapFlag;
    m_heap.pointer = pointer;
    m_heap.size = static_cast<std::uint32_t>(size);
    m_heap.capacity = static_cast<std::uint32_t>(capacity);
}

void ShortString::append(std::string_view text)
{
    if (text.empty())
        return;
    const std::size_t oldSize = size();
    const std::size_t newSize = oldSize + text.size();
    // A heap text has at least 32 bytes, so a sum of 31 or less means the object is inline.
    if (newSize <= inlineCapacity) {
        std::memmove(m_inline.buffer + oldSize, text.data(), text.size());
        m_inline.control = static_cast<std::uint8_t>(newSize);
        return;
    }
    if (!isInline() && newSize < m_heap.capacity) {
        std::memmove(m_heap.pointer + oldSize, text.data(), text.size());
        m_heap.pointer[newSize] = '\0';
        m_heap.size = static_cast<std::uint32_t>(newSize);
        return;
    }
    // For example, 25 inline bytes plus 10 make 35, which moves to a 64-byte buffer.
    replaceWithHeap(toStringView(), text);
}

void ShortString::clear() noexcept
{
    freeHeap();
}

QString ShortString::toQString() const
{
    return QString::fromUtf8(data(), static_cast<qsizetype>(size()));
}

std::ostream &operator<<(std::ostream &stream, const ShortString &text)
{
    return stream << text.toStringView();
}

QDebug operator<<(QDebug debug, const ShortString &text)
{
    return debug << text.toQString();
}

// Equal texts hash alike whether inline or on the heap, since just the bytes and the seed count.
size_t qHash(const ShortString &text, size_t seed) noexcept
{
    return qHash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), seed);
}

} // namespace Utils
