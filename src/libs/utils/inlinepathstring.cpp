/*
 * Manages the buffer behind InlinePathString: m_data points either to the object's own array or to
 * a malloc'ed block that the object alone owns. Copies build a new buffer, while moves go through
 * takeOver(), which hands over the heap block or copies the inline bytes and leaves the source
 * empty and inline.
 */
#include "inlinepathstring.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Utils {

InlinePathString::InlinePathString(const char *text, std::size_t size, std::size_t capacityHint)
    : m_data(m_inline)
{
    const std::size_t wanted = std::max(size, capacityHint);
    if (wanted > inlineCapacity) {
        // 177 bytes are raised to 352 and rounded up to 512; 600 bytes give 1024.
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(wanted, 352));
        // Size and capacity are stored in 32 bits, so a larger buffer cannot be described.
        if (capacity > std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc();
        m_data = static_cast<char *>(std::malloc(capacity));
        if (!m_data)
            throw std::bad_alloc();
        m_capacity = static_cast<std::uint32_t>(capacity);
    }
    // Allows a null text with size 0, which memcpy must not be given.
    if (size)
        std::memcpy(m_data, text, size);
    m_size = static_cast<std::uint32_t>(size);
}

InlinePathString::InlinePathString(QStringView text)
    : InlinePathString(text.toUtf8().toStdString())
{}

InlinePathString::InlinePathString(const QString &text)
    : InlinePathString(QStringView(text))
{}

InlinePathString::InlinePathString(InlinePathString &&other) noexcept
    : m_data(m_inline)
{
    takeOver(other);
}

InlinePathString &InlinePathString::operator=(const InlinePathString &other)
{
    // The copy is made first, so a failed allocation leaves this object unchanged.
    if (this != &other)
        *this = InlinePathString(other);
    return *this;
}

InlinePathString &InlinePathString::operator=(InlinePathString &&other) noexcept
{
    if (this != &other) {
        // Must precede takeOver(), which overwrites the pointer to the old block.
        freeHeap();
        takeOver(other);
    }
    return *this;
}

InlinePathString::~InlinePathString()
{
    freeHeap();
}

void InlinePathString::takeOver(InlinePathString &other) noexcept
{
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    // An inline buffer cannot be handed over: the pointer would refer into the other object.
    if (other.isInline()) {
        m_data = m_inline;
        std::memcpy(m_inline, other.m_inline, other.m_size);
    } else {
        m_data = other.m_data;
    }
    // The source must not free the buffer it handed over.
    other.m_data = other.m_inline;
    other.m_size = 0;
    other.m_capacity = inlineCapacity;
}

void InlinePathString::freeHeap() noexcept
{
    if (m_data != m_inline && m_capacity != 0)
        std::free(m_data);
    m_data = m_inline;
    m_size = 0;
    m_capacity = inlineCapacity;
}

QString InlinePathString::toQString() const
{
    return QString::fromUtf8(m_data, static_cast<qsizetype>(m_size));
}

} // namespace Utils
