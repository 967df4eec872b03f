#pragma once

#include <string_view>

namespace CrashSdk {

// Whether reports can reach the server a DSN names with this build: true only
// for a well-formed DSN of a scheme the transport speaks. Empty, malformed and
// https DSNs (no TLS here) record reports but never send them.
bool canSendTo(std::string_view dsn);

} // namespace CrashSdk
