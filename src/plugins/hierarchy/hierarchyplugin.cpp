/*
 * Builds the hierarchy panel at startup and takes it down at shutdown. initialize makes the
 * manager, its widget, the commands and the popups in that order, hands the widget to the tile
 * manager and stores the result in d last. Until then d is null, which is why the later steps test
 * it.
 */
#include "hierarchyplugin.h"

#include "hierarchymanager.h"
#include "hierarchywidget.h"

#include <actionmanagement/actionmanagementplugin.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>

namespace Hierarchy {

class HierarchyPluginPrivate
{
public:
    std::unique_ptr<HierarchyManager> manager;
    // Declared after manager, so it is destroyed first if initialize throws before d is set.
    std::unique_ptr<TileManagement::Tile> tile;
};

HierarchyPlugin::HierarchyPlugin() = default;

HierarchyPlugin::~HierarchyPlugin()
{
    // The tile goes while the manager that made its widget still exists.
    if (d)
        d->tile.reset();
}

void HierarchyPlugin::initialize()
{
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    auto *tiles = ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec);
    auto *projects = ProjectManagement::ProjectManagementPlugin::instance(spec);
    auto *actions = ExtensionSystem::dependencyPlugin<ActionManagement::ActionManagementPlugin>(spec);
    auto data = std::make_unique<HierarchyPluginPrivate>();
    data->manager = std::make_unique<HierarchyManager>(projects->projectModel());
    HierarchyWidget *widget = data->manager->createWidget();
    data->manager->registerCommands();
    // Comes after createWidget, as the popup host sits inside the panel.
    data->manager->createPopups(actions->menuRegistry());
    data->tile = tiles->tileManager()->registerTile(QPointer<QWidget>(widget), QStringLiteral("Hierarchy"), tr("Hierarchy"), 0);
    d = std::move(data);
}

ExtensionSystem::IPlugin::ShutdownFlag HierarchyPlugin::aboutToShutdown()
{
    // Before the tile takes the panel out of its dock.
    if (d)
        d->manager->stopObserving();
    return SynchronousShutdown;
}

} // namespace Hierarchy
