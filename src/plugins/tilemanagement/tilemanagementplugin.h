#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace TileManagement {

class MainWindow;
class TileManager;
class TileManagementPluginPrivate;

// Builds the program's main window around the dock manager and hands out the
// tile manager to the panel plugins.
class TileManagementPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "tilemanagement.json")

public:
    TileManagementPlugin();
    ~TileManagementPlugin() override;

    void initialize() override;
    void extensionsInitialized() override;
    ShutdownFlag aboutToShutdown() override;

    MainWindow *mainWindow() const;
    TileManager *tileManager() const;

private:
    std::unique_ptr<TileManagementPluginPrivate> d;
};

} // namespace TileManagement
