#pragma once

#include <extensionsystem/iplugin.h>

namespace KyraAccount {

class KyraAccountPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "kyraaccount.json")
};

} // namespace KyraAccount
