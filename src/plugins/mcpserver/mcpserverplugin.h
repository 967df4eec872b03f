#pragma once

#include <extensionsystem/iplugin.h>

namespace Mcp {

class McpServerPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "mcpserver.json")
};

} // namespace Mcp
