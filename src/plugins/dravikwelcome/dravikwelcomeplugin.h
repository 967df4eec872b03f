#pragma once

#include <extensionsystem/iplugin.h>

namespace DravikWelcome {

class DravikWelcomePlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "dravikwelcome.json")
};

} // namespace DravikWelcome
