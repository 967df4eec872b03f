/*
 * Creates the PostHog back end at start-up, installs it as the program-wide event sink and sends
 * the session events through Telemetry::trackEvent. A flag in the settings goes to false at start
 * and back to true in aboutToShutdown, so a run that finds it false knows that the previous one
 * did not get that far. Shutdown waits for replies still in flight, but only for a limited time.
 */
#include "posthogplugin.h"

#include "posthogbackend.h"
#include "posthogconfig.h"
#include "telemetry.h"

#include <extensionsystem/pluginmanager.h>
#include <utils/settings.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

#include <format>

namespace PostHog {

class PostHogPluginPrivate
{
public:
    QElapsedTimer sessionTimer;
    std::unique_ptr<Telemetry::PostHogBackend> backend;
};

PostHogPlugin::PostHogPlugin() = default;

// The body runs before d is destroyed, so the sink is cleared while the back end still exists.
PostHogPlugin::~PostHogPlugin()
{
    // No event may reach the back end while it goes.
    Telemetry::setTelemetryInterface(nullptr);
}

void PostHogPlugin::initialize(const QStringList &)
{
    d = std::make_unique<PostHogPluginPrivate>();
    d->sessionTimer.start();

    // Only presence counts: the variable set to an empty text also marks the run as internal.
    const bool internal = qEnvironmentVariableIsSet("QD_POSTHOG_INTERNAL");
    const QString version = QCoreApplication::applicationVersion();

    Utils::Settings *settings = ExtensionSystem::PluginManager::settings();
    // Without settings the id made below can't be stored and lasts for this run only.
    QString distinctId = settings ? settings->value("PostHog/DistinctId").toString() : QString();
    if (distinctId.isEmpty()) {
        distinctId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (settings)
            settings->setValue("PostHog/DistinctId", distinctId);
    }

    d->backend = std::make_unique<Telemetry::PostHogBackend>(QStringLiteral(ORVEX_POSTHOG_HOST),
                                                             QStringLiteral(ORVEX_POSTHOG_API_KEY),
                                                             distinctId,
                                                             version,
                                                             internal,
                                                             &Telemetry::isTrackingEnabled);
    // Has to precede the first trackEvent, which is dropped while no sink is installed. Ownership
    // stays with d.
    Telemetry::setTelemetryInterface(d->backend.get());

    Telemetry::trackEvent(u"app_session_start");
    // Read before it is overwritten below. The default true keeps a first run from reporting a
    // crash.
    const bool lastSessionClean = settings ? settings->value("PostHog/LastSessionClean", true).toBool() : true;
    if (settings) {
        settings->setValue("PostHog/LastSessionClean", false);
        // On disk at once: a run that dies during start-up still counts.
        settings->sync();
    }
    if (!lastSessionClean)
        Telemetry::trackEvent(u"app_crash_detected");
}

ExtensionSystem::IPlugin::ShutdownFlag PostHogPlugin::aboutToShutdown()
{
    if (!d)
        return SynchronousShutdown;

    // Whole seconds, rounded down: 2999 ms gives 2 and the text {"duration_s":2}.
    const auto seconds = static_cast<qint32>(d->sessionTimer.elapsed() / 1000);
    Telemetry::trackEvent(u"app_session_end", std::format("{{\"duration_s\":{}}}", seconds));
    if (Utils::Settings *settings = ExtensionSystem::PluginManager::settings())
        settings->setValue("PostHog/LastSessionClean", true);

    if (!d->backend || !d->backend->hasPendingReplies())
        return SynchronousShutdown;

    // The last events get a short while to leave; whichever comes first ends
    // the wait, and the later signal is ignored by the plugin manager.
    connect(d->backend.get(), &Telemetry::PostHogBackend::drained, this,
            &ExtensionSystem::IPlugin::asynchronousShutdownFinished);
    QTimer::singleShot(3000, Qt::CoarseTimer, this, &ExtensionSystem::IPlugin::asynchronousShutdownFinished);
    return AsynchronousShutdown;
}

} // namespace PostHog
