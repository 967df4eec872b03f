#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace Mcp {

class McpServerPluginPrivate;

// Serves the designer tools to AI clients over MCP on the loopback interface.
class McpServerPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "mcpserver.json")

public:
    McpServerPlugin();
    ~McpServerPlugin() override;

    void initialize() override;
    ShutdownFlag aboutToShutdown() override;

private:
    std::unique_ptr<McpServerPluginPrivate> d;
};

} // namespace Mcp
