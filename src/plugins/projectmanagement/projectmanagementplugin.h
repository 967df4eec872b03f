#pragma once

#include <extensionsystem/iplugin.h>

namespace ProjectManagement {

class ProjectManagementPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "projectmanagement.json")
};

} // namespace ProjectManagement
