#pragma once

#include <extensionsystem/iplugin.h>

namespace TileManagement {

class TileManagementPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "tilemanagement.json")
};

} // namespace TileManagement
