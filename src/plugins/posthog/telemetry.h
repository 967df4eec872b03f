#pragma once

#include <QObject>
#include <QStringView>

#include <string>

// What every usage-event back end implements. Owners delete an
// implementation through its concrete type.
class TelemetryInterface
{
public:
    // The properties are a flat JSON object as UTF-8 text, or empty.
    virtual void capture(QStringView event, std::string properties) = 0;

protected:
    ~TelemetryInterface() = default;
};

Q_DECLARE_INTERFACE(TelemetryInterface, "TelemetryInterface")

namespace Telemetry {

// Reports one usage event to the installed back end; does nothing without
// one. Main thread only. Properties: a flat JSON object (UTF-8) or empty.
void trackEvent(QStringView event);
void trackEvent(QStringView event, std::string properties);

// The user's consent, "Telemetry/TrackingEnabled" in the application
// settings, read anew on every call. The welcome page's consent dialog is
// the one writer of this key; the back end asks this before each send.
bool isTrackingEnabled();

// The process-wide back end, null when none is installed. Written only at
// plugin start and destruction.
void setTelemetryInterface(TelemetryInterface *telemetry);
TelemetryInterface *telemetryInterface();

} // namespace Telemetry
