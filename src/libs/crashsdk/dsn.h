#pragma once

#include <string_view>

namespace CrashSdk {

// Whether reports can reach the server a DSN names: true only for a
// well-formed DSN of a scheme the transport speaks ("https" only with a
// sender that speaks TLS, "http" only to this machine). Empty and malformed
// DSNs record reports but never send them.
bool canSendTo(std::string_view dsn, bool withTls = false);

} // namespace CrashSdk
