/*
 * Forwards each usage event to the one installed back end through a plain pointer that doesn't own
 * it, so whoever installs a back end must clear the pointer before deleting it.
 */
#include "telemetry.h"

#include <extensionsystem/pluginmanager.h>
#include <utils/settings.h>

namespace Telemetry {

namespace {
TelemetryInterface *s_current = nullptr;
}

void trackEvent(QStringView event)
{
    trackEvent(event, {});
}

void trackEvent(QStringView event, std::string properties)
{
    if (!s_current)
        return;
    s_current->capture(event, std::move(properties));
}

bool isTrackingEnabled()
{
    const Utils::Settings *settings = ExtensionSystem::PluginManager::settings();
    // Missing settings or a missing value count as no consent.
    return settings && settings->value("Telemetry/TrackingEnabled", false).toBool();
}

void setTelemetryInterface(TelemetryInterface *telemetry)
{
    s_current = telemetry;
}

TelemetryInterface *telemetryInterface()
{
    return s_current;
}

} // namespace Telemetry
