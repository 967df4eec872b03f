/*
 * Reads and writes the consent flags in the application settings and switches crash reporting to
 * match. The setters compare with the stored value, so a change signal is sent only when the
 * answer really differs.
 */
#include "telemetrybackend.h"

#include <crashreporting/crashreporting.h>
#include <extensionsystem/pluginmanager.h>
#include <posthog/telemetry.h>
#include <utils/settings.h>

#include <QLoggingCategory>

namespace DravikWelcome {

namespace {

// Only critical messages show by default; the warnings below appear once a logging rule enables
// them for this category.
Q_LOGGING_CATEGORY(telemetryLog, "zel.dravikwelcome.telemetry", QtCriticalMsg)

constexpr char answeredKey[] = "WelcomePage/TelemetryPromptAnswered";
constexpr char trackingKey[] = "Telemetry/TrackingEnabled";
constexpr char crashReportingKey[] = "CrashReportingEnabled";

bool storedFlag(const char *key)
{
    const Utils::Settings *settings = ExtensionSystem::PluginManager::settings();
    // Without settings, or before the user has answered, a flag counts as false, so consent is
    // never assumed.
    return settings && settings->value(Utils::Key(QByteArray(key)), false).toBool();
}

void storeFlag(const char *key, bool value)
{
    if (Utils::Settings *settings = ExtensionSystem::PluginManager::settings())
        settings->setValue(Utils::Key(QByteArray(key)), value);
}

} // namespace

TelemetryBackend::TelemetryBackend(QObject *parent)
    : QObject(parent)
{}

bool TelemetryBackend::telemetryPromptAnswered() const
{
    return storedFlag(answeredKey);
}

void TelemetryBackend::setTelemetryPromptAnswered(bool answered)
{
    if (answered == storedFlag(answeredKey))
        return;
    storeFlag(answeredKey, answered);
    emit telemetryPromptAnsweredChanged();
}

bool TelemetryBackend::telemetryEnabled() const
{
    return storedFlag(trackingKey);
}

void TelemetryBackend::setTelemetryEnabled(bool enabled)
{
    // Read before the new value is stored; afterwards the two could not be told apart.
    const bool old = storedFlag(trackingKey);
    storeFlag(trackingKey, enabled);
    storeFlag(crashReportingKey, enabled);
    if (!enabled) {
        const bool switched = CrashReporting::setEnabled(false);
        CrashReporting::unlockSession();
        if (!switched)
            qCWarning(telemetryLog) << "Crash reporting could not be" << "disabled";
    } else {
        // Sent only on the change from off to on, so setting true again does not count another
        // start.
        if (!old)
            Telemetry::trackEvent(u"app_session_start");
        if (!CrashReporting::isEnabled()) {
            // The session lock is taken before reporting is switched on, and given back if the
            // switch fails.
            if (!CrashReporting::lockSession()) {
                qCWarning(telemetryLog) << "Crash reporting could not be" << "enabled";
            } else if (!CrashReporting::setEnabled(true)) {
                CrashReporting::unlockSession();
                qCWarning(telemetryLog) << "Crash reporting could not be" << "enabled";
            }
        }
    }
    if (enabled != old)
        emit telemetryEnabledChanged();
}

} // namespace DravikWelcome
