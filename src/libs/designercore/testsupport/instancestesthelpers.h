/*
 * Gives tests of the connection manager a fixture with a settings file in a temporary directory, a
 * proxy and a client that counts the proxy's answers. A test writes its settings first, then makes
 * the manager, starts some work and waits until the client's counters reach the number it expects.
 */
#pragma once

#include <testsupport/eventloop.h>
#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/settings/designersettings.h>
#include <testsupport/messagecapture.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <testsupport/treepaths.h>
#include <utils/fileutils.h>

namespace InstancesTesting {

// Runs the event loop until the condition holds or a minute passed.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    return TestSupport::waitUntil(condition, timeoutMs);
}

// An answer side that only counts.
struct CountingClient : QmlPuppetCommunication::NodeInstanceClientInterface
{
    // The counters only go up, so a test that expects something further compares with a value read
    // earlier: 2 before, 3 after one more. A cancelled batch has a counter apart from a finished
    // one, and signs of life are not counted.
    void informationChanged(const QmlPuppetCommunication::InformationChanged &) override { ++information; }
    void valuesChanged(const QmlPuppetCommunication::ValuesChanged &) override { ++values; }
    void imageRendered(std::int32_t, const QImage &) override { ++images; }
    void imageBatchStarted() override { ++batchesStarted; }
    void imageBatchFinished() override { ++batchesFinished; }
    void imageBatchCancelled() override { ++batchesCancelled; }
    void puppetAlive() override {}

    int information = 0;
    int values = 0;
    int images = 0;
    int batchesStarted = 0;
    int batchesFinished = 0;
    int batchesCancelled = 0;
};

// A settings file, the puppet directory of the build and a crash-report
// directory of its own.
class ManagerFixture : public ::testing::Test
{
protected:
    ManagerFixture()
    {
        Utils::applicationInfo().helperDirectory = Utils::toPath(TestSupport::buildPath(QStringLiteral(ORVEX_PUPPET_DIRECTORY)));
        Utils::applicationInfo().crashReportDirectory = m_dir.filePath(QStringLiteral("crashpad_reports")).toStdString();
    }

    void setSetting(const char *key, const QVariant &value)
    {
        // A key "Example" is stored as "QML/Designer/Example". The settings object is then built
        // anew from the file, which destroys the earlier one; a manager made before holds a raw
        // pointer to that one, so settings are written before makeManager.
        m_settingsFile->setValue(Utils::Key(QByteArray("QML/Designer/") + key), value);
        m_settings = std::make_unique<ZizIdozivez::DesignerSettings>(m_settingsFile.get());
    }

    std::unique_ptr<Instances::ConnectionManager> makeManager(
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        auto manager = std::make_unique<Instances::ConnectionManager>(m_settings.get(), &m_proxy, environment);
        // The caller owns the manager and the proxy gets only a raw pointer to it; a second call
        // points the proxy at the newer manager.
        m_proxy.setConnectionManager(manager.get());
        return manager;
    }

    QString crashRunRoot() const { return m_dir.filePath(QStringLiteral("crashpad_reports/puppet")); }

    // Members are built in this order and destroyed in reverse: the settings file needs the
    // directory's path, the settings object the file, and the proxy the client.
    QTemporaryDir m_dir;
    std::unique_ptr<Utils::Settings> m_settingsFile = std::make_unique<Utils::Settings>(
        m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    std::unique_ptr<ZizIdozivez::DesignerSettings> m_settings = std::make_unique<ZizIdozivez::DesignerSettings>(
        m_settingsFile.get());
    CountingClient m_client;
    Instances::NodeInstanceServerProxy m_proxy{&m_client};
};

} // namespace InstancesTesting
