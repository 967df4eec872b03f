#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Mcp {

// The JSON-RPC side of the designer tools server: five methods, answered
// from the body of one POST at a time. Nothing is kept between bodies.
struct JsonRpcServer
{
    // Returns the JSON array text of the tool descriptors.
    std::function<std::string(bool onlyReleaseTools)> listTools;
    // Returns the JSON text of the tool call result object.
    std::function<std::string(std::string_view name, std::string_view arguments)> callTool;
    // Bound on the estimated size of a batch answer.
    std::uint64_t max_batch_response_size = 16777216;
};

namespace JsonRpc {

// null, a text or a signed 64-bit integer.
using RequestId = std::variant<std::monostate, std::string, std::int64_t>;

struct Error
{
    std::int32_t code = 0;
    std::string message;
    std::optional<std::string> data;
};

struct Response
{
    std::string jsonrpc = "2.0";
    std::optional<std::string> result; // already JSON, written verbatim
    std::optional<Error> error;
    RequestId id;
};

std::string_view messageForCode(std::int32_t code);
Error errorFromCode(std::int32_t code, std::optional<std::string> data = {});
Error checkVersion(std::string_view version);
Error requireMember(std::string_view member);
Response errorResponse(Error error);

// Appends text as a JSON string.
void writeString(std::string &out, std::string_view text);
void writeId(std::string &out, const RequestId &id);
void writeError(std::string &out, const Error &error);
void writeResponseMembers(std::string &out, const Response &response);
std::string writeResponse(const Response &response);

// A request object with jsonrpc "2.0", a method text, no id and params that
// are absent, an array or an object. Unknown members are skipped.
bool isNotification(std::string_view text);
// A single request (not a batch) whose method is "initialize".
bool isInitialize(std::string_view body);

// The client session of the call this thread answers, as its Mcp-Session-Id
// named it; empty for a client that keeps none. A tool call is answered on
// another thread than its request: the server carries the session along
// with a SessionScope there.
std::string_view currentSession();
class SessionScope
{
public:
    explicit SessionScope(std::string session);
    SessionScope(const SessionScope &) = delete;
    SessionScope &operator=(const SessionScope &) = delete;
    ~SessionScope();

private:
    std::string m_previous;
};

// One request text (a whole body or one batch element) to its response, or
// nothing when a request without id succeeded.
std::optional<Response> dispatch(const JsonRpcServer &server, std::string_view request);

// A whole POST body to the answer text; empty when nothing is to be sent.
std::string call(const JsonRpcServer &server, std::string_view body);

} // namespace JsonRpc
} // namespace Mcp
