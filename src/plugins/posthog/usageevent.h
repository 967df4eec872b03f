#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace PostHog {

// Receives usage events: the event name and its JSON properties (UTF-8, may
// be empty).
using UsageEventSink = std::function<void(const QString &event, const std::string &properties)>;

// Replaces the sink; an empty one drops the events. Main thread only.
void setUsageEventSink(UsageEventSink sink);

// Hands the event to the registered sink, or drops it without one.
void sendUsageEvent(const QString &event, std::string_view properties = {});

} // namespace PostHog
