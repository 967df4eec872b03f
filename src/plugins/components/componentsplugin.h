#pragma once

#include <extensionsystem/iplugin.h>

namespace Components {

class ComponentsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "components.json")
};

} // namespace Components
