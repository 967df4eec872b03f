#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

QT_BEGIN_NAMESPACE
class QString;
class QStringView;
QT_END_NAMESPACE

namespace Utils {

// Text for file paths. Paths up to 176 bytes live inside the object, so a
// database settings record does not allocate for the usual path. Longer
// texts go to a heap buffer of the smallest power of two above
// max(n - 1, 351) bytes. The text is not NUL-terminated; make a terminated
// copy (toStdString) where a C string is needed.
class InlinePathString
{
public:
    static constexpr std::uint32_t inlineCapacity = 176;

    InlinePathString() noexcept
        : m_data(m_inline)
    {}
    InlinePathString(const char *text, std::size_t size, std::size_t capacityHint = 0);
    InlinePathString(std::string_view text)
        : InlinePathString(text.data(), text.size())
    {}
    InlinePathString(const char *text)
        : InlinePathString(std::string_view(text ? text : ""))
    {}
    InlinePathString(const std::string &text)
        : InlinePathString(text.data(), text.size())
    {}
    explicit InlinePathString(QStringView text);
    explicit InlinePathString(const QString &text);

    InlinePathString(const InlinePathString &other)
        : InlinePathString(other.data(), other.size())
    {}
    InlinePathString(InlinePathString &&other) noexcept;
    InlinePathString &operator=(const InlinePathString &other);
    InlinePathString &operator=(InlinePathString &&other) noexcept;
    ~InlinePathString();

    const char *data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_size; }
    std::size_t capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_size == 0; }
    bool isInline() const noexcept { return m_data == m_inline; }

    std::string_view toStringView() const noexcept { return {m_data, m_size}; }
    operator std::string_view() const noexcept { return toStringView(); }
    std::string toStdString() const { return std::string(toStringView()); }
    QString toQString() const;

    friend bool operator==(const InlinePathString &first, const InlinePathString &second) noexcept
    {
        return first.toStringView() == second.toStringView();
    }
    friend bool operator==(const InlinePathString &first, std::string_view second) noexcept
    {
        return first.toStringView() == second;
    }
    friend bool operator==(const InlinePathString &first, const char *second) noexcept
    {
        return first.toStringView() == std::string_view(second);
    }

private:
    void takeOver(InlinePathString &other) noexcept;
    void freeHeap() noexcept;

    char *m_data;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = inlineCapacity;
    char m_inline[inlineCapacity];
};

} // namespace Utils
