#pragma once

#include <extensionsystem/iplugin.h>

namespace ProjectCommands {

class ProjectCommandsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "projectcommands.json")
};

} // namespace ProjectCommands
