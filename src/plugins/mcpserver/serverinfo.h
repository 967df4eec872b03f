#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Mcp {

// Oldest first; the last one is the server's own.
inline constexpr std::array<std::string_view, 3> supportedProtocolVersions{
    "2025-03-26", "2025-06-18", "2025-11-25"};

bool isSupportedProtocolVersion(std::string_view version);

// The version both sides speak: the client's when it is supported, the
// server's own otherwise. Never refused.
std::string_view negotiateProtocolVersion(std::string_view requested);

inline constexpr std::string_view serverName = "Orvex MCP Server";
inline constexpr std::string_view serverVersion = "0.6.0";
extern const std::string_view serverInstructions;

void writeServerInfo(std::string &out);
// The initialize result object for the requested protocol version.
std::string writeInitializeResult(std::string_view requestedVersion);

} // namespace Mcp
