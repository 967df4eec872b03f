#pragma once

#include <extensionsystem/iplugin.h>

namespace UiShell {

class UiShellPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "uishell.json")
};

} // namespace UiShell
