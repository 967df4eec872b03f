#pragma once

#include <extensionsystem/iplugin.h>

namespace Core {

class CorePlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "core.json")
};

} // namespace Core
