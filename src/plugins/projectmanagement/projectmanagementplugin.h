#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace DesignerCore {
class ProjectModel;
}

namespace ExtensionSystem {
class PluginSpec;
}

namespace Instances {
class ConnectionManager;
}

namespace ZizIdozivez {
class DesignerSettings;
}

namespace ProjectManagement {

class ProjectManager;
class ProjectManagementPluginPrivate;

// Owns what exists once per run around projects: the project folder and the
// projects cache folder, the repository, the activator, the one project
// model, the designer settings and the project manager. Binds "Core.Undo"
// and "Core.Redo" to the project model.
class ProjectManagementPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "projectmanagement.json")

public:
    ProjectManagementPlugin();
    ~ProjectManagementPlugin() override;

    // Throws std::runtime_error when the project folder cannot be used.
    void initialize(const QStringList &arguments) override;
    ShutdownFlag aboutToShutdown() override;

    // Only for plugins that name projectmanagement among their dependencies;
    // throws ExtensionSystem::PluginDependenciesError otherwise.
    static ProjectManagementPlugin *instance(const ExtensionSystem::PluginSpec &callerSpec);

    ProjectManager &projectManager() const;
    DesignerCore::ProjectModel &projectModel() const;
    ZizIdozivez::DesignerSettings &designerSettings() const;
    // The two puppet processes that render the open project.
    Instances::ConnectionManager &puppetConnection() const;

    // Show what went wrong instead of letting it leave the action.
    void undo();
    void redo();

private:
    std::unique_ptr<ProjectManagementPluginPrivate> d;
};

} // namespace ProjectManagement
