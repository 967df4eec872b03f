#pragma once

#include "sentry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace CrashSdk::Internal {

inline void setString(sentry_value_t object, const char *key, const std::string &text)
{
    sentry_value_set_by_key(object, key, sentry_value_new_string(text.c_str()));
}

// JSON of a value; objects keep their key order.
void appendJson(std::string &out, sentry_value_t value);
std::string toJson(sentry_value_t value);
void appendJsonString(std::string &out, std::string_view text);
// A parsed document with one reference, or nothing when the text is no JSON.
std::optional<sentry_value_t> parseJson(std::string_view text);

sentry_uuid_t randomUuid();
// 32 lower-case hex digits, the form of event ids.
std::string uuidHex(const sentry_uuid_t &uuid);
// 36 characters with dashes, the form of session ids.
std::string uuidDashed(const sentry_uuid_t &uuid);

double nowSeconds();
// RFC 3339 in UTC with milliseconds.
std::string isoTimestamp(double secondsSinceEpoch);

// Logs to standard error with the SDK's prefix; debug lines only when enabled.
void logWarning(const std::string &message);
void logDebug(const std::string &message);
void setDebugLogging(bool enabled);

// The thread's stack as return addresses, innermost first.
std::size_t captureStack(void **ips, std::size_t capacity);
// A "frames" list in reporting order (outermost first), symbolised where possible.
sentry_value_t stacktraceFromAddresses(void *const *ips, std::size_t len);
// The loaded modules for server-side symbolication ("debug_meta").
sentry_value_t debugMeta();

} // namespace CrashSdk::Internal
