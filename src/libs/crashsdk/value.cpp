#include "internal.h"

#include <unicode/utf8.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct Node
{
    std::atomic<int> refs{1};
    sentry_value_type_t type = SENTRY_VALUE_TYPE_NULL;
    bool boolean = false;
    int32_t int32 = 0;
    double number = 0;
    std::string string;
    std::vector<sentry_value_t> list;
    std::vector<std::pair<std::string, sentry_value_t>> object;
};

Node *node(sentry_value_t value)
{
    return reinterpret_cast<Node *>(static_cast<uintptr_t>(value._bits));
}

sentry_value_t wrap(Node *n)
{
    return sentry_value_t{static_cast<uint64_t>(reinterpret_cast<uintptr_t>(n))};
}

sentry_value_t make(sentry_value_type_t type)
{
    auto n = new Node;
    n->type = type;
    return wrap(n);
}

// Recursive descent over one JSON document.
class Parser
{
public:
    explicit Parser(std::string_view text)
        : m_text(text)
    {}

    std::optional<sentry_value_t> document()
    {
        auto v = value(0);
        if (!v)
            return std::nullopt;
        skipSpace();
        if (m_pos != m_text.size()) {
            sentry_value_decref(*v);
            return std::nullopt;
        }
        return v;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size()
               && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n'
                   || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    bool literal(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    std::optional<sentry_value_t> value(int depth)
    {
        if (depth > 64)
            return std::nullopt;
        skipSpace();
        if (m_pos >= m_text.size())
            return std::nullopt;
        const char c = m_text[m_pos];
        if (c == '{')
            return object(depth);
        if (c == '[')
            return array(depth);
        if (c == '"') {
            auto s = string();
            if (!s)
                return std::nullopt;
            return sentry_value_new_string(s->c_str());
        }
        if (literal("true"))
            return sentry_value_new_bool(1);
        if (literal("false"))
            return sentry_value_new_bool(0);
        if (literal("null"))
            return sentry_value_new_null();
        return numberValue();
    }

    std::optional<sentry_value_t> object(int depth)
    {
        ++m_pos;
        sentry_value_t result = sentry_value_new_object();
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return result;
        }
        for (;;) {
            skipSpace();
            auto key = m_pos < m_text.size() && m_text[m_pos] == '"' ? string() : std::nullopt;
            skipSpace();
            if (!key || m_pos >= m_text.size() || m_text[m_pos] != ':')
                break;
            ++m_pos;
            auto v = value(depth + 1);
            if (!v)
                break;
            sentry_value_set_by_key(result, key->c_str(), *v);
            skipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return result;
            }
            break;
        }
        sentry_value_decref(result);
        return std::nullopt;
    }

    std::optional<sentry_value_t> array(int depth)
    {
        ++m_pos;
        sentry_value_t result = sentry_value_new_list();
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return result;
        }
        for (;;) {
            auto v = value(depth + 1);
            if (!v)
                break;
            sentry_value_append(result, *v);
            skipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return result;
            }
            break;
        }
        sentry_value_decref(result);
        return std::nullopt;
    }

    static void appendUtf8(std::string &out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    std::optional<uint32_t> hex4()
    {
        if (m_pos + 4 > m_text.size())
            return std::nullopt;
        uint32_t v = 0;
        auto [end, ec] = std::from_chars(m_text.data() + m_pos, m_text.data() + m_pos + 4, v, 16);
        if (ec != std::errc() || end != m_text.data() + m_pos + 4)
            return std::nullopt;
        m_pos += 4;
        return v;
    }

    std::optional<std::string> string()
    {
        ++m_pos;
        std::string out;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return std::nullopt;
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto cp = hex4();
                if (!cp)
                    return std::nullopt;
                if (*cp >= 0xD800 && *cp < 0xDC00 && literal("\\u")) {
                    auto low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF)
                        return std::nullopt;
                    *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                }
                appendUtf8(out, *cp);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::optional<sentry_value_t> numberValue()
    {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && std::strchr("+-0123456789.eE", m_text[m_pos]))
            ++m_pos;
        const char *first = m_text.data() + start;
        const char *last = m_text.data() + m_pos;
        if (first == last)
            return std::nullopt;
        int64_t integer = 0;
        auto [iend, iec] = std::from_chars(first, last, integer);
        if (iec == std::errc() && iend == last && integer >= INT32_MIN && integer <= INT32_MAX)
            return sentry_value_new_int32(int32_t(integer));
        double d = 0;
        auto [dend, dec] = std::from_chars(first, last, d);
        if (dec != std::errc() || dend != last)
            return std::nullopt;
        return sentry_value_new_double(d);
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

} // namespace

extern "C" {

sentry_value_t sentry_value_new_null(void)
{
    return sentry_value_t{0};
}

sentry_value_t sentry_value_new_bool(int value)
{
    sentry_value_t v = make(SENTRY_VALUE_TYPE_BOOL);
    node(v)->boolean = value != 0;
    return v;
}

sentry_value_t sentry_value_new_int32(int32_t value)
{
    sentry_value_t v = make(SENTRY_VALUE_TYPE_INT32);
    node(v)->int32 = value;
    return v;
}

sentry_value_t sentry_value_new_double(double value)
{
    sentry_value_t v = make(SENTRY_VALUE_TYPE_DOUBLE);
    node(v)->number = value;
    return v;
}

sentry_value_t sentry_value_new_string(const char *value)
{
    if (!value)
        return sentry_value_new_null();
    sentry_value_t v = make(SENTRY_VALUE_TYPE_STRING);
    node(v)->string = value;
    return v;
}

sentry_value_t sentry_value_new_list(void)
{
    return make(SENTRY_VALUE_TYPE_LIST);
}

sentry_value_t sentry_value_new_object(void)
{
    return make(SENTRY_VALUE_TYPE_OBJECT);
}

void sentry_value_incref(sentry_value_t value)
{
    if (Node *n = node(value))
        n->refs.fetch_add(1, std::memory_order_relaxed);
}

void sentry_value_decref(sentry_value_t value)
{
    Node *n = node(value);
    if (!n || n->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    for (sentry_value_t child : n->list)
        sentry_value_decref(child);
    for (auto &entry : n->object)
        sentry_value_decref(entry.second);
    delete n;
}

sentry_value_type_t sentry_value_get_type(sentry_value_t value)
{
    const Node *n = node(value);
    return n ? n->type : SENTRY_VALUE_TYPE_NULL;
}

int sentry_value_is_null(sentry_value_t value)
{
    return node(value) == nullptr;
}

const char *sentry_value_as_string(sentry_value_t value)
{
    const Node *n = node(value);
    return n && n->type == SENTRY_VALUE_TYPE_STRING ? n->string.c_str() : "";
}

int32_t sentry_value_as_int32(sentry_value_t value)
{
    const Node *n = node(value);
    if (!n)
        return 0;
    if (n->type == SENTRY_VALUE_TYPE_INT32)
        return n->int32;
    if (n->type == SENTRY_VALUE_TYPE_DOUBLE && std::isfinite(n->number)
        && n->number >= INT32_MIN && n->number <= INT32_MAX)
        return int32_t(n->number);
    return 0;
}

int sentry_value_set_by_key(sentry_value_t object, const char *key, sentry_value_t v)
{
    Node *n = node(object);
    if (!n || n->type != SENTRY_VALUE_TYPE_OBJECT || !key) {
        sentry_value_decref(v);
        return 1;
    }
    for (auto &entry : n->object) {
        if (entry.first == key) {
            sentry_value_decref(entry.second);
            entry.second = v;
            return 0;
        }
    }
    n->object.emplace_back(key, v);
    return 0;
}

sentry_value_t sentry_value_get_by_key(sentry_value_t object, const char *key)
{
    const Node *n = node(object);
    if (n && n->type == SENTRY_VALUE_TYPE_OBJECT && key) {
        for (const auto &entry : n->object) {
            if (entry.first == key)
                return entry.second;
        }
    }
    return sentry_value_new_null();
}

int sentry_value_remove_by_key(sentry_value_t object, const char *key)
{
    Node *n = node(object);
    if (!n || n->type != SENTRY_VALUE_TYPE_OBJECT || !key)
        return 1;
    for (auto it = n->object.begin(); it != n->object.end(); ++it) {
        if (it->first == key) {
            sentry_value_decref(it->second);
            n->object.erase(it);
            return 0;
        }
    }
    return 1;
}

int sentry_value_append(sentry_value_t list, sentry_value_t v)
{
    Node *n = node(list);
    if (!n || n->type != SENTRY_VALUE_TYPE_LIST) {
        sentry_value_decref(v);
        return 1;
    }
    n->list.push_back(v);
    return 0;
}

size_t sentry_value_get_length(sentry_value_t value)
{
    const Node *n = node(value);
    if (!n)
        return 0;
    if (n->type == SENTRY_VALUE_TYPE_LIST)
        return n->list.size();
    if (n->type == SENTRY_VALUE_TYPE_OBJECT)
        return n->object.size();
    if (n->type == SENTRY_VALUE_TYPE_STRING)
        return n->string.size();
    return 0;
}

sentry_value_t sentry_value_get_by_index(sentry_value_t list, size_t index)
{
    const Node *n = node(list);
    if (n && n->type == SENTRY_VALUE_TYPE_LIST && index < n->list.size())
        return n->list[index];
    return sentry_value_new_null();
}

} // extern "C"

namespace CrashSdk::Internal {

void appendJsonString(std::string &out, std::string_view text)
{
    // A JSON text is UTF-8; a path of a loaded module, say, may not be.
    if (!Unicode::isUtf8(text)) {
        appendJsonString(out, Unicode::wellFormedUtf8(text));
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJson(std::string &out, sentry_value_t value)
{
    const Node *n = node(value);
    if (!n) {
        out += "null";
        return;
    }
    switch (n->type) {
    case SENTRY_VALUE_TYPE_NULL:
        out += "null";
        break;
    case SENTRY_VALUE_TYPE_BOOL:
        out += n->boolean ? "true" : "false";
        break;
    case SENTRY_VALUE_TYPE_INT32:
        out += std::to_string(n->int32);
        break;
    case SENTRY_VALUE_TYPE_DOUBLE: {
        if (!std::isfinite(n->number)) {
            out += "null";
            break;
        }
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n->number);
        out.append(buffer, ec == std::errc() ? end : buffer);
        break;
    }
    case SENTRY_VALUE_TYPE_STRING:
        appendJsonString(out, n->string);
        break;
    case SENTRY_VALUE_TYPE_LIST: {
        out += '[';
        bool first = true;
        for (sentry_value_t child : n->list) {
            if (!first)
                out += ',';
            first = false;
            appendJson(out, child);
        }
        out += ']';
        break;
    }
    case SENTRY_VALUE_TYPE_OBJECT: {
        out += '{';
        bool first = true;
        for (const auto &entry : n->object) {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, entry.first);
            out += ':';
            appendJson(out, entry.second);
        }
        out += '}';
        break;
    }
    }
}

std::string toJson(sentry_value_t value)
{
    std::string out;
    appendJson(out, value);
    return out;
}

std::optional<sentry_value_t> parseJson(std::string_view text)
{
    return Parser(text).document();
}

} // namespace CrashSdk::Internal
