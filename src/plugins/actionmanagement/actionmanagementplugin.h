#pragma once

#include <extensionsystem/iplugin.h>

namespace ActionManagement {

class ActionManagementPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "actionmanagement.json")
};

} // namespace ActionManagement
