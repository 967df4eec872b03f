#pragma once

#include "sentry.h"

#include <string_view>

namespace CrashSdk {

// Keeps the user's home directory out of reports: removes "server_name" and
// replaces every occurrence of homePath by "[home]" in the string values
// "message", "culprit" and "transaction" of the event and "formatted" and
// "message" of its "logentry". Values are only rewritten when they change;
// other types stay as they are. Returns the event.
sentry_value_t scrubEvent(sentry_value_t event, std::string_view homePath);

} // namespace CrashSdk
