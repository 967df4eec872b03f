#pragma once

#include "menuregistry.h"

#include <extensionsystem/iplugin.h>

namespace ActionManagement {

// Makes the core's commands usable from QML and lets native views open
// QML menus by id.
class ActionManagementPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "actionmanagement.json")

public:
    ActionManagementPlugin();
    ~ActionManagementPlugin() override;

    void initialize() override;

    MenuRegistry *menuRegistry() { return &m_menuRegistry; }

private:
    MenuRegistry m_menuRegistry;
};

} // namespace ActionManagement
