#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace ProjectCommands {

class ProjectCommandsPluginPrivate;
class ProjectTransferDialog;

// The commands on whole projects: close, duplicate, save a local copy,
// import, new project and back to the project list.
class ProjectCommandsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "projectcommands.json")

public:
    ProjectCommandsPlugin();
    ~ProjectCommandsPlugin() override;

    void initialize(const QStringList &arguments) override;

    ProjectTransferDialog &transferDialog() const;

private:
    std::unique_ptr<ProjectCommandsPluginPrivate> d;
};

} // namespace ProjectCommands
