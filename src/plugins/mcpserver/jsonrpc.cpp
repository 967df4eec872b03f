#include "jsonrpc.h"

#include "serverinfo.h"

#include <unicode/utf8.h>

#include <glaze/glaze.hpp>

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <expected>
#include <utility>

namespace Mcp::JsonRpc {

// Outside the anonymous namespace: clang cannot reflect the members of a
// record of internal linkage through glaze.
inline namespace JsonRpcRecords {

// What the first, strict read of a request takes: only these four members.
struct Envelope
{
    std::optional<std::string> jsonrpc;
    std::optional<std::string> method;
    glz::raw_json_view params;
    glz::raw_json_view id;
};

struct IdOnly
{
    glz::raw_json_view id;
};

// What the notification test reads; other members are skipped.
struct Head
{
    std::optional<std::string> jsonrpc;
    std::optional<std::string> method;
    glz::raw_json_view id;
    glz::raw_json_view params;
};

struct InitializeParams
{
    std::string protocolVersion;
    glz::raw_json_view capabilities;
    glz::raw_json_view clientInfo;
    glz::raw_json_view _meta;
};

struct CallToolParams
{
    std::string name;
    std::optional<glz::raw_json_view> arguments;
    glz::raw_json_view _meta;
};

// The typed read of the whole request with the method's params record.
template<typename Params>
struct TypedRequest
{
    std::string jsonrpc = "2.0";
    std::string method;
    Params params;
    glz::raw_json_view id;
};

} // namespace JsonRpcRecords

namespace {

constexpr glz::opts Lenient{.error_on_unknown_keys = false};

constexpr std::string_view trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// An id is null, a JSON string or a whole number without leading zeros that
// fits in 64 bits; anything else makes the request unreadable.
std::expected<RequestId, std::string> parseId(std::string_view raw)
{
    raw = trimmed(raw);
    if (raw == "null")
        return RequestId{};
    if (raw.starts_with('"')) {
        std::string text;
        if (const auto ec = glz::read_json(text, raw))
            return std::unexpected(glz::format_error(ec, raw));
        return RequestId{std::move(text)};
    }
    std::string_view digits = raw.starts_with('-') ? raw.substr(1) : raw;
    const bool wellFormed = !digits.empty() && (digits.size() == 1 || digits.front() != '0')
                            && digits.find_first_not_of("0123456789") == std::string_view::npos;
    std::int64_t value = 0;
    if (wellFormed) {
        const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
        if (ec == std::errc{} && end == raw.data() + raw.size())
            return RequestId{value};
    }
    return std::unexpected("invalid_id: an id must be null, a string or an integer of 64 bits, not "
                           + std::string(raw.substr(0, 40)));
}

RequestId recoverId(std::string_view text)
{
    IdOnly head;
    if (glz::read<Lenient>(head, text) || head.id.str.empty())
        return {};
    auto id = parseId(head.id.str);
    return id ? std::move(*id) : RequestId{};
}

Response answerWith(Error error, RequestId id)
{
    Response response;
    response.error = std::move(error);
    response.id = std::move(id);
    return response;
}

Response failure(std::int32_t code, std::optional<std::string> data, RequestId id)
{
    return answerWith(errorFromCode(code, std::move(data)), std::move(id));
}

bool onlyReleaseTools()
{
    // Read once per process, at the first tools/list.
    static const bool set = std::getenv("ONLY_RELEASE_MCP_TOOLS") != nullptr;
    return set;
}

// The result text of a known method, or the error to answer with.
std::expected<std::string, Error> runMethod(const JsonRpcServer &server, std::string_view method,
                                            std::string_view request, std::string_view params)
{
    if (method == "initialize") {
        if (params.empty())
            return writeInitializeResult({});
        TypedRequest<InitializeParams> typed;
        if (const auto ec = glz::read_json(typed, request))
            return std::unexpected(errorFromCode(-32602, glz::format_error(ec, request)));
        return writeInitializeResult(typed.params.protocolVersion);
    }
    if (method == "ping" || method == "notifications/initialized")
        return std::string("{}");
    if (method == "tools/list") {
        std::string result = R"({"tools":)";
        result += server.listTools ? server.listTools(onlyReleaseTools()) : std::string("[]");
        result += '}';
        return result;
    }
    // tools/call
    TypedRequest<CallToolParams> typed;
    if (!params.empty()) {
        if (const auto ec = glz::read_json(typed, request))
            return std::unexpected(errorFromCode(-32602, glz::format_error(ec, request)));
    }
    const std::string_view arguments = typed.params.arguments ? typed.params.arguments->str
                                                              : std::string_view("{}");
    if (!server.callTool)
        throw std::runtime_error("no tool caller is installed");
    return server.callTool(typed.params.name, arguments);
}

bool isKnownMethod(std::string_view method)
{
    return method == "initialize" || method == "notifications/initialized" || method == "ping"
           || method == "tools/list" || method == "tools/call";
}

} // namespace

std::string_view messageForCode(std::int32_t code)
{
    switch (code) {
    case 0:
        return "No error";
    case -32700:
        return "Parse error";
    case -32600:
        return "Invalid request";
    case -32601:
        return "Method not found";
    case -32602:
        return "Invalid params";
    case -32603:
        return "Internal error";
    case -32000:
    case -32099:
        return "Server error";
    default:
        return "Unknown";
    }
}

Error errorFromCode(std::int32_t code, std::optional<std::string> data)
{
    return Error{code, std::string(messageForCode(code)), std::move(data)};
}

Error checkVersion(std::string_view version)
{
    return errorFromCode(-32600, "Invalid version: " + std::string(version)
                                     + " only supported version is 2.0");
}

Error requireMember(std::string_view member)
{
    return errorFromCode(-32600, "Missing '" + std::string(member) + "' member");
}

Response errorResponse(Error error)
{
    Response response;
    response.error = std::move(error);
    return response;
}

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Lows = 0x7f7f7f7f7f7f7f7full;

// The high bit of each zero byte of the eight, and of no other.
constexpr std::uint64_t zeroBytes(std::uint64_t x)
{
    return ~(((x & Lows) + Lows) | x | Lows);
}

// The high bit of each of the eight bytes that needs an escape: below 0x20,
// '"' or '\\'.
constexpr std::uint64_t escapeBytes(std::uint64_t bytes)
{
    return zeroBytes(bytes & (Ones * 0xe0)) | zeroBytes(bytes ^ (Ones * '"')) | zeroBytes(bytes ^ (Ones * '\\'));
}

// How many of the eight high bits are set.
constexpr std::size_t countBytes(std::uint64_t highBits)
{
    return static_cast<std::size_t>(((highBits >> 7) * Ones) >> 56);
}

// The bytes each input byte becomes: 1, 2 for a short escape, 6 for \u00XX.
constexpr std::array<std::uint8_t, 256> EscapedSizes = [] {
    std::array<std::uint8_t, 256> sizes{};
    sizes.fill(1);
    for (int c = 0; c < 0x20; ++c)
        sizes[c] = 6;
    for (unsigned char c : {'"', '\\', '\b', '\t', '\n', '\f', '\r'})
        sizes[c] = 2;
    return sizes;
}();

// The size of the text escaped, without the quotes. A quote or backslash
// adds one byte; control bytes are rare and looked up one by one.
std::size_t escapedSize(std::string_view text)
{
    const char *const data = text.data();
    const std::size_t size = text.size();
    std::size_t out = size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        out += countBytes(escapeBytes(word));
        for (std::uint64_t control = zeroBytes(word & (Ones * 0xe0)); control; control &= control - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(control)) / 8;
            out += EscapedSizes[static_cast<unsigned char>(data[at])] - 2;
        }
    }
    for (; i < size; ++i)
        out += EscapedSizes[static_cast<unsigned char>(data[i])] - 1;
    return out;
}

// Calls escape(i) for each byte of the text that needs an escape, in order,
// eight bytes at a time.
template<typename Escape>
void forEachEscape(std::string_view text, Escape &&escape)
{
    const char *const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        for (std::uint64_t escapes = escapeBytes(word); escapes; escapes &= escapes - 1)
            escape(i + static_cast<std::size_t>(std::countr_zero(escapes)) / 8);
    }
    for (; i < size; ++i) {
        if (EscapedSizes[static_cast<unsigned char>(data[i])] != 1)
            escape(i);
    }
}

} // namespace

// A tool's whole answer goes through here as the text of its content, a
// quote every few bytes: the size is counted first, and the text is copied
// eight bytes at a time into memory taken once (with room for the last
// copy's overshoot), the escapes written between.
void writeString(std::string &out, std::string_view text)
{
    // A JSON text is UTF-8, and what a client sent (a broken body quoted in
    // a parse error, a method or tool name, an id) may not be.
    if (!Unicode::isUtf8(text)) {
        writeString(out, Unicode::wellFormedUtf8(text));
        return;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    const std::size_t size = escapedSize(text) + 2;
    const std::size_t start = out.size();
    out.resize_and_overwrite(start + size + 8, [&](char *buffer, std::size_t) {
        char *to = buffer + start;
        *to++ = '"';
        const char *const data = text.data();
        // Copies data[from, end) in steps of eight; may write up to seven
        // bytes past the end, which the next write or the slack takes.
        const auto copy = [&](std::size_t from, std::size_t end) {
            std::size_t at = from;
            for (; at < end && at + 8 <= text.size(); at += 8)
                std::memcpy(to + (at - from), data + at, 8);
            if (at < end)
                std::memcpy(to + (at - from), data + at, end - at);
            to += end - from;
        };
        std::size_t plain = 0;
        forEachEscape(text, [&](std::size_t i) {
            copy(plain, i);
            plain = i + 1;
            const auto c = static_cast<unsigned char>(data[i]);
            *to++ = '\\';
            switch (c) {
            case '"': *to++ = '"'; break;
            case '\\': *to++ = '\\'; break;
            case '\b': *to++ = 'b'; break;
            case '\t': *to++ = 't'; break;
            case '\n': *to++ = 'n'; break;
            case '\f': *to++ = 'f'; break;
            case '\r': *to++ = 'r'; break;
            default:
                *to++ = 'u';
                *to++ = '0';
                *to++ = '0';
                *to++ = Hex[c >> 4];
                *to++ = Hex[c & 0xf];
            }
        });
        copy(plain, text.size());
        *to++ = '"';
        // The counted size, not where the writing ended: a miscount then
        // shows as a wrong text instead of hiding in the slack.
        return start + size;
    });
}

void writeId(std::string &out, const RequestId &id)
{
    if (const auto *text = std::get_if<std::string>(&id)) {
        writeString(out, *text);
    } else if (const auto *number = std::get_if<std::int64_t>(&id)) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
        out.append(buffer, result.ptr);
    } else {
        out += "null";
    }
}

void writeError(std::string &out, const Error &error)
{
    out += R"({"code":)";
    out += std::to_string(error.code);
    out += R"(,"message":)";
    writeString(out, error.message);
    if (error.data) {
        out += R"(,"data":)";
        writeString(out, *error.data);
    }
    out += '}';
}

void writeResponseMembers(std::string &out, const Response &response)
{
    out += R"({"jsonrpc":)";
    writeString(out, response.jsonrpc);
    if (response.result) {
        out += R"(,"result":)";
        out += *response.result;
    }
    if (response.error) {
        out += R"(,"error":)";
        writeError(out, *response.error);
    }
    out += R"(,"id":)";
    writeId(out, response.id);
    out += '}';
}

std::string writeResponse(const Response &response)
{
    std::string out;
    out.reserve(64 + (response.result ? response.result->size() : 0));
    writeResponseMembers(out, response);
    return out;
}

bool isNotification(std::string_view text)
{
    Head head;
    if (glz::read<Lenient>(head, text))
        return false;
    return head.id.str.empty() && head.method && head.jsonrpc == "2.0"
           && (head.params.str.empty() || head.params.str.starts_with('[')
               || head.params.str.starts_with('{'));
}

bool isInitialize(std::string_view body)
{
    Head head;
    if (trimmed(body).starts_with('[') || glz::read<Lenient>(head, body))
        return false;
    return head.method && *head.method == "initialize";
}

namespace {
thread_local std::string t_session;
} // namespace

std::string_view currentSession()
{
    return t_session;
}

SessionScope::SessionScope(std::string session)
    : m_previous(std::exchange(t_session, std::move(session)))
{}

SessionScope::~SessionScope()
{
    t_session = std::move(m_previous);
}

std::optional<Response> dispatch(const JsonRpcServer &server, std::string_view request)
{
    Envelope envelope;
    if (const auto ec = glz::read_json(envelope, request))
        return failure(-32600, glz::format_error(ec, request), recoverId(request));

    const bool hasId = !envelope.id.str.empty();
    RequestId id;
    if (hasId) {
        auto parsed = parseId(envelope.id.str);
        if (!parsed)
            return failure(-32600, std::move(parsed.error()), {});
        id = std::move(*parsed);
    }

    if (!envelope.jsonrpc)
        return answerWith(requireMember("jsonrpc"), std::move(id));
    if (*envelope.jsonrpc != "2.0")
        return answerWith(checkVersion(*envelope.jsonrpc), std::move(id));
    if (!envelope.method)
        return answerWith(requireMember("method"), std::move(id));
    const std::string &method = *envelope.method;
    if (!isKnownMethod(method))
        return failure(-32601, "Method: '" + method + "' not found", std::move(id));

    std::expected<std::string, Error> outcome;
    try {
        outcome = runMethod(server, method, request, envelope.params.str);
    } catch (const std::exception &e) {
        outcome = std::unexpected(errorFromCode(-32603, e.what()));
    } catch (...) {
        outcome = std::unexpected(errorFromCode(-32603, "the method failed"));
    }
    if (!outcome)
        return answerWith(std::move(outcome.error()), std::move(id));
    if (!hasId)
        return std::nullopt;
    Response response;
    response.result = std::move(*outcome);
    response.id = std::move(id);
    return response;
}

std::string call(const JsonRpcServer &server, std::string_view body)
{
    if (const auto ec = glz::validate_json(body))
        return writeResponse(errorResponse(errorFromCode(-32700, glz::format_error(ec, body))));

    if (!trimmed(body).starts_with('[')) {
        // A notification runs but is never answered.
        const auto response = dispatch(server, body);
        return response && !isNotification(body) ? writeResponse(*response) : std::string();
    }

    std::vector<glz::raw_json_view> elements;
    if (const auto ec = glz::read_json(elements, body))
        return writeResponse(errorResponse(errorFromCode(-32700, glz::format_error(ec, body))));
    if (elements.empty())
        return writeResponse(errorResponse(errorFromCode(-32600)));

    std::vector<Response> responses;
    responses.reserve(elements.size());
    std::uint64_t estimate = 2;
    for (const glz::raw_json_view &element : elements) {
        auto response = dispatch(server, element.str);
        if (!response || isNotification(element.str))
            continue;
        estimate += 64 + 1;
        if (const auto *text = std::get_if<std::string>(&response->id))
            estimate += text->size();
        if (response->result)
            estimate += response->result->size();
        if (response->error)
            estimate += response->error->message.size()
                        + (response->error->data ? response->error->data->size() : 0);
        if (estimate > server.max_batch_response_size) {
            responses.clear();
            responses.push_back(errorResponse(
                errorFromCode(-32000, "Batch response exceeds max_batch_response_size")));
            break;
        }
        responses.push_back(std::move(*response));
    }
    if (responses.empty())
        return {};
    std::string out = "[";
    for (const Response &response : responses) {
        if (out.size() > 1)
            out += ',';
        writeResponseMembers(out, response);
    }
    out += ']';
    return out;
}

} // namespace Mcp::JsonRpc
