#pragma once

#include <extensionsystem/iplugin.h>

namespace ZizIdozivezBase {

class ZizIdozivezBasePlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "zizidozivezbase.json")
};

} // namespace ZizIdozivezBase
