#pragma once

#include <extensionsystem/iplugin.h>

namespace ZizIdozivez {

class ZizIdozivezPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "zizidozivez.json")
};

} // namespace ZizIdozivez
