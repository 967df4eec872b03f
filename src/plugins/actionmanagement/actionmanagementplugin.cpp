/*
 * Publishes the registry that the plugin holds as a member, so other code reaches it statically.
 */
#include "actionmanagementplugin.h"

namespace ActionManagement {

ActionManagementPlugin::ActionManagementPlugin() = default;

ActionManagementPlugin::~ActionManagementPlugin() = default;

void ActionManagementPlugin::initialize()
{
    MenuRegistry::publish(&m_menuRegistry);
}

} // namespace ActionManagement
