#pragma once

#include <testsupport/eventloop.h>
#include <testsupport/messagecapture.h>
#include <testsupport/receiver.h>

#include <extensionsystem/pluginmanager.h>
#include <utils/settings.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace PostHogTest {

inline QCoreApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "posthog_tests";
    static char *argv[] = {name, nullptr};
    static auto app = std::make_unique<QCoreApplication>(argc, argv);
    return *app;
}

struct WithApplication
{
    WithApplication() { testApplication(); }
};

using TestSupport::waitUntil;

// The plugin manager with settings in a folder of the test's own.
struct WithSettings : WithApplication
{
    WithSettings()
    {
        ExtensionSystem::PluginManager::setSettings(
            new Utils::Settings(dir.filePath("orvex.ini"), QSettings::IniFormat));
    }

    Utils::Settings &settings() const { return *ExtensionSystem::PluginManager::settings(); }
    void setConsent(bool on) const { settings().setValue("Telemetry/TrackingEnabled", on); }

    QTemporaryDir dir;
    ExtensionSystem::PluginManager pluginManager;
};

} // namespace PostHogTest
