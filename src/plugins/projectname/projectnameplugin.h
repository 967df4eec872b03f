#pragma once

#include <extensionsystem/iplugin.h>

namespace ProjectName {

class ProjectNamePlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "projectname.json")
};

} // namespace ProjectName
