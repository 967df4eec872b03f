#pragma once

#include <extensionsystem/iplugin.h>

namespace OpenProjectsChooser {

class OpenProjectsChooserPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "openprojectschooser.json")
};

} // namespace OpenProjectsChooser
