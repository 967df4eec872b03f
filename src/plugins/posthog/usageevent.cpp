/*
 * Keeps the one usage-event sink in a function-local static, built on first use and therefore
 * ready for the earliest caller.
 */
#include "usageevent.h"

namespace PostHog {

namespace {

UsageEventSink &sink()
{
    static UsageEventSink registered;
    return registered;
}

} // namespace

void setUsageEventSink(UsageEventSink newSink)
{
    sink() = std::move(newSink);
}

void sendUsageEvent(const QString &event, std::string_view properties)
{
    if (const UsageEventSink &registered = sink())
        registered(event, std::string(properties));
}

} // namespace PostHog
