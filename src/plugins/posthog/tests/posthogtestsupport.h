/*
 * Gives tests a plugin manager whose settings live in a temporary folder, so that the user's own
 * settings stay out of play.
 */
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

using TestSupport::waitUntil;

// The plugin manager with settings in a folder of the test's own.
struct WithSettings
{
    WithSettings()
    {
        ExtensionSystem::PluginManager::setSettings(
            new Utils::Settings(dir.filePath("orvex.ini"), QSettings::IniFormat));
    }

    Utils::Settings &settings() const { return *ExtensionSystem::PluginManager::settings(); }
    void setConsent(bool on) const { settings().setValue("Telemetry/TrackingEnabled", on); }

    // Declared before the manager and so destroyed after it: the folder outlives the manager that
    // uses the settings file in it.
    QTemporaryDir dir;
    ExtensionSystem::PluginManager pluginManager;
};

} // namespace PostHogTest
