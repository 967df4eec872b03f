/*
 * Holds the welcome page's consent state and opens its links. A context object copies both stored
 * consents when it is made, and the property setters change only that copy. setTelemetryEnabled()
 * instead records a choice for later starts: crash reporting goes to the settings at once, usage
 * statistics wait in a file-wide variable until storeUsageStatisticChoice() runs.
 */
#include "usagestatisticcontext.h"

#include <coreplugin/icore.h>
#include <extensionsystem/pluginmanager.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace DravikWelcome {

namespace {

// Shared by all context objects and empty until a choice is made, so "not asked" stays distinct
// from "no".
std::optional<bool> g_usageStatisticChoice;

} // namespace

WelcomeBackend::WelcomeBackend(QObject *parent)
    : QObject(parent)
{}

void WelcomeBackend::showLink(const QString &link)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(link, QString()));
}

UsageStatisticContext::UsageStatisticContext(QObject *parent)
    : QObject(parent)
    , m_version(Utils::applicationInfo().versionText)
{
    // Without settings both consents keep their default of false.
    if (const Utils::Settings *settings = ExtensionSystem::PluginManager::settings()) {
        m_usageStatisticEnabled = settings->value("UsageStatistic/TrackingEnabled", false).toBool();
        m_crashReporterEnabled = settings->value("CrashReportingEnabled", false).toBool();
    }
    emit usageStatisticChanged();
    emit crashReporterEnabledChanged();
}

void UsageStatisticContext::setUsageStatisticEnabled(bool enabled)
{
    // An unchanged value emits nothing, which keeps two-way QML bindings from looping.
    if (enabled == m_usageStatisticEnabled)
        return;
    m_usageStatisticEnabled = enabled;
    emit usageStatisticChanged();
}

void UsageStatisticContext::setCrashReporterEnabled(bool enabled)
{
    if (enabled == m_crashReporterEnabled)
        return;
    m_crashReporterEnabled = enabled;
    emit crashReporterEnabledChanged();
}

void UsageStatisticContext::setTelemetryEnabled(bool enabled)
{
    // Returns only if both consents already match: with crash reports on and statistics off, true
    // still goes through.
    if (enabled == m_crashReporterEnabled && enabled == m_usageStatisticEnabled)
        return;
    Core::ICore::promptRestart(
        QCoreApplication::translate("DravikWelcome::UsageStatisticContext", "The change will take effect after restart."));
    // The members stay as they are, since they describe the running session.
    g_usageStatisticChoice = enabled;
    if (Utils::Settings *settings = ExtensionSystem::PluginManager::settings())
        settings->setValue("CrashReportingEnabled", enabled);
}

std::optional<bool> UsageStatisticContext::usageStatisticChoice()
{
    return g_usageStatisticChoice;
}

void UsageStatisticContext::storeUsageStatisticChoice()
{
    // A "no" is stored as well as a "yes": an earlier "yes" must not outlive it.
    if (!g_usageStatisticChoice)
        return;
    if (Utils::Settings *settings = ExtensionSystem::PluginManager::settings())
        settings->setValue("UsageStatistic/TrackingEnabled", *g_usageStatisticChoice);
}

} // namespace DravikWelcome
