#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace Hierarchy {

class HierarchyPluginPrivate;

// Builds the pages and layers panel and registers it as the tile "Hierarchy".
class HierarchyPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "hierarchy.json")

public:
    HierarchyPlugin();
    ~HierarchyPlugin() override;

    void initialize() override;
    ShutdownFlag aboutToShutdown() override;

private:
    std::unique_ptr<HierarchyPluginPrivate> d;
};

} // namespace Hierarchy
