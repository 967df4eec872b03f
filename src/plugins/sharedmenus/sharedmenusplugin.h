#pragma once

#include <extensionsystem/iplugin.h>

namespace SharedMenus {

class SharedMenusPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "sharedmenus.json")
};

} // namespace SharedMenus
