#pragma once

#include <utils/action.h>

#include <functional>

namespace Utils {
class Settings;
}

namespace Mcp {

class McpServer;

inline constexpr char EnabledSettingsKey[] = "McpServer/Enabled";

bool isServerEnabled(const Utils::Settings *settings);

// The disabled menu entry that tells whether the server runs.
class ServerStatusAction : public Utils::Action
{
    Q_OBJECT

public:
    ServerStatusAction(McpServer *server, Utils::Settings *settings);

    McpServer *const m_server;
    Utils::Settings *const m_settings;
};

// The checkable "Enable MCP Server" entry.
class EnableServerAction : public Utils::Action
{
    Q_OBJECT

public:
    EnableServerAction(McpServer *server, Utils::Settings *settings);

    // Stores the choice, then starts or stops the server; a failed start is
    // reported to the user and changes nothing else.
    void setServerEnabled(bool enabled);

    McpServer *const m_server;
    Utils::Settings *const m_settings;
    // Tells the user that no port could be used.
    std::function<void()> m_reportStartFailure;
};

QString statusText(const McpServer &server, const Utils::Settings *settings);
void updateStatusAction(ServerStatusAction *action);

} // namespace Mcp
