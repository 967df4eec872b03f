#pragma once

#include <extensionsystem/iplugin.h>

namespace Hierarchy {

class HierarchyPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "hierarchy.json")
};

} // namespace Hierarchy
