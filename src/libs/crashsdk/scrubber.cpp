#include "scrubber.h"

#include <string>

namespace CrashSdk {

namespace {

void scrubKey(sentry_value_t object, const char *key, std::string_view home)
{
    const sentry_value_t value = sentry_value_get_by_key(object, key);
    if (sentry_value_get_type(value) != SENTRY_VALUE_TYPE_STRING)
        return;
    std::string text = sentry_value_as_string(value);
    bool changed = false;
    for (size_t pos = text.find(home); pos != std::string::npos; pos = text.find(home, pos)) {
        text.replace(pos, home.size(), "[home]");
        pos += 6;
        changed = true;
    }
    if (changed)
        sentry_value_set_by_key(object, key, sentry_value_new_string(text.c_str()));
}

} // namespace

sentry_value_t scrubEvent(sentry_value_t event, std::string_view homePath)
{
    sentry_value_remove_by_key(event, "server_name");
    // A home of "/" would turn every path separator into "[home]".
    if (homePath.empty() || homePath == "/")
        return event;
    for (const char *key : {"message", "culprit", "transaction"})
        scrubKey(event, key, homePath);
    const sentry_value_t logentry = sentry_value_get_by_key(event, "logentry");
    scrubKey(logentry, "formatted", homePath);
    scrubKey(logentry, "message", homePath);
    return event;
}

} // namespace CrashSdk
