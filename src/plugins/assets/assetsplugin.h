#pragma once

#include <extensionsystem/iplugin.h>

namespace Assets {

class AssetsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "assets.json")
};

} // namespace Assets
