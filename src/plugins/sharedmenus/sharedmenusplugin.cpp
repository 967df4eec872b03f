/*
 * Builds the theme model in initialize() from the plugin manager's settings; until then
 * themeModel() returns null.
 */
#include "sharedmenusplugin.h"

#include <extensionsystem/pluginmanager.h>

namespace SharedMenus {

SharedMenusPlugin::SharedMenusPlugin() = default;

SharedMenusPlugin::~SharedMenusPlugin() = default;

void SharedMenusPlugin::initialize()
{
    m_themeModel = std::make_unique<ThemeModel>(ExtensionSystem::PluginManager::settings());
}

} // namespace SharedMenus
