#pragma once

#include <extensionsystem/iplugin.h>

namespace CommonProjectModelActions {

class CommonProjectModelActionsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "commonprojectmodelactions.json")
};

} // namespace CommonProjectModelActions
