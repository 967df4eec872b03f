/*
 * Runs a project model against real puppet processes and collects what they report back. Changes
 * in the project go from the notifier through the server proxy to the connection manager; answers
 * come in through the answer handler, which is given the cache storage and the model. A Rendered
 * observer keeps the latest results once a test adds it to the observers. PuppetRoad connects
 * these parts in SetUp, leaves attaching the project to the test, and takes them apart in
 * TearDown, with reopen() in between for a second session.
 */
#pragma once

#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/instancenotifier.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/model/projectmodelobserver.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <designercore/settings/designersettings.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/xvfbdisplay.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <testsupport/treepaths.h>
#include <utils/fileutils.h>

namespace InstancesTesting {

// The declaration's id is worked out from the type's id and the property's name, so a test can
// name a property without asking the project's storage.
inline DesignerCore::PropertyDeclarationId declaration(DesignerCore::TypeId type, const char *name)
{
    return DesignerCore::PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(type.internalId(), name))};
}

// What the canvas is given: the last image of each node and the last value
// of each property the puppets reported.
struct Rendered final : DesignerCore::ProjectModelObserver
{
    // A later image replaces the earlier one for the same node. Entries are not taken out here, so
    // an image stays even when its node is removed.
    void instanceImageChanged(DesignerCore::NodeId node, const QImage &image) override
    {
        images[node.internalId()] = image;
    }
    void instanceValueChanged(DesignerCore::PropertyId property,
                              const QmlPuppetCommunication::PropertyValue &value) override
    {
        values[property.internalId()] = value;
    }

    std::map<int, QImage> images;
    // Keyed by the property's whole 64-bit id, while the images above use the node's int id.
    std::map<std::uint64_t, QmlPuppetCommunication::PropertyValue> values;
};

// A real project whose model talks to real puppets on an Xvfb display, wired
// as the program wires them. The test makes the application object first
// and attaches the project itself.
class PuppetRoad : public ::testing::Test
{
protected:
    // A kill timeout other than 0 replaces the settings' default.
    explicit PuppetRoad(int killTimeoutMs = 0)
        : m_killTimeoutMs(killTimeoutMs)
    {
        Sqlite::LibraryInitializer::initialize();
        // The application info is shared by the whole process, so the directories are set here,
        // before SetUp makes the connection manager.
        Utils::applicationInfo().helperDirectory = Utils::toPath(TestSupport::buildPath(QStringLiteral(ORVEX_PUPPET_DIRECTORY)));
        Utils::applicationInfo().crashReportDirectory = m_dir.filePath(QStringLiteral("crashes")).toStdString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_display.start()) << "Xvfb is needed for rendering";
        m_resources = std::make_unique<DesignerCore::ProjectResources>(
            m_dir.filePath(QStringLiteral("Project.orvex")).toStdString(), &m_observers, &m_notifier, m_context);
        // The model reads its storage through this pointer, so it must be set before a test
        // attaches the project.
        m_currentStorage = &m_resources->storage();
        m_notifier.setStorage(&m_resources->storage());
        m_handler.setStore(&m_resources->cacheStorage());
        m_handler.setModel(&m_model);
        // Starts from the display's environment, so the puppets draw on the Xvfb display. A
        // variable from m_puppetVariables replaces one of the same name.
        QProcessEnvironment environment = m_display.environment();
        for (const auto &[name, value] : m_puppetVariables)
            environment.insert(name, value);
        m_manager = std::make_unique<Instances::ConnectionManager>(&m_settings, &m_proxy, environment);
        // The manager takes the proxy's address when it is made and the proxy needs the manager,
        // so this half of the link can only be set afterwards, and before setUp().
        m_proxy.setConnectionManager(m_manager.get());
        m_manager->setUp();
    }

    void TearDown() override
    {
        // The puppets' connection goes first, while the store, the model and the notifier's
        // storage are still in place. The notifier keeps its storage until the model has detached.
        m_manager->shutDown();
        m_handler.setStore(nullptr);
        if (m_model.hasProject())
            m_model.detachProject();
        m_notifier.setStorage(nullptr);
    }

    // Closes the project and opens its files again, as the program does
    // between two sessions; the model is attached again when asked.
    void reopen(bool attach = true)
    {
        if (m_model.hasProject())
            m_model.detachProject();
        // The handler, the notifier and the current storage pointer refer into the resources, so
        // they are cleared before the resources go. The connection manager is left alone and keeps
        // running across the reopen.
        m_handler.setStore(nullptr);
        m_notifier.setStorage(nullptr);
        m_currentStorage = nullptr;
        // The old resources must be gone before new ones open the same files.
        m_resources.reset();
        m_resources = std::make_unique<DesignerCore::ProjectResources>(
            m_dir.filePath(QStringLiteral("Project.orvex")).toStdString(), &m_observers, &m_notifier, m_context);
        m_currentStorage = &m_resources->storage();
        m_notifier.setStorage(&m_resources->storage());
        m_handler.setStore(&m_resources->cacheStorage());
        // With attach false the storage is open and connected but the model has no project, so a
        // test can do something in between and attach it itself.
        if (attach)
            m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    }

    // Declared first, so the directory is removed last, after the resources that keep files in it
    // are gone.
    QTemporaryDir m_dir;
    TestSupport::XvfbDisplay m_display;
    // More variables of the puppets' environment, set before SetUp.
    std::vector<std::pair<QString, QString>> m_puppetVariables;
    // Has to stay above m_settingsFile, whose initializer reads it; members are initialized in the
    // order they are declared.
    int m_killTimeoutMs = 0;
    // The designer settings read the file once, when they are made.
    std::unique_ptr<Utils::Settings> m_settingsFile = [this] {
        // The timeout is written before m_settings is made from this file object; a later change
        // would not reach it.
        auto settings = std::make_unique<Utils::Settings>(m_dir.filePath(QStringLiteral("settings.ini")),
                                                          QSettings::IniFormat);
        if (m_killTimeoutMs > 0)
            settings->setValue(Utils::Key("QML/Designer/PuppetKillTimeout"), m_killTimeoutMs);
        return settings;
    }();
    ZizIdozivez::DesignerSettings m_settings{m_settingsFile.get()};
    DesignerCore::ProjectActivationContext m_context{
        std::filesystem::path(m_dir.filePath(QStringLiteral("cache")).toStdString())};
    // The handler, the proxy and the notifier are chained by address, each taking the one before
    // it, so their order here matters.
    Instances::PuppetAnswerHandler m_handler;
    Instances::NodeInstanceServerProxy m_proxy{&m_handler};
    Instances::InstanceNotifier m_notifier{&m_proxy, {"image/png"}};
    // Empty at first: a test adds its own observer, such as Rendered, to hear what the puppets
    // report.
    DesignerCore::ProjectModelObservers m_observers;
    DesignerCore::ProjectStorageInterface *m_currentStorage = nullptr;
    DesignerCore::SceneHandOver m_sceneHandOver{&m_notifier};
    DesignerCore::ProjectModel m_model{&m_currentStorage, &m_observers, &m_sceneHandOver, &m_notifier};
    std::unique_ptr<DesignerCore::ProjectResources> m_resources;
    // Declared last, so it is destroyed while the settings and the proxy it points to still exist.
    std::unique_ptr<Instances::ConnectionManager> m_manager;
};

} // namespace InstancesTesting
