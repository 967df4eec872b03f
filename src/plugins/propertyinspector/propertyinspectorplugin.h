#pragma once

#include <extensionsystem/iplugin.h>

namespace PropertyInspector {

class PropertyInspectorPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "propertyinspector.json")
};

} // namespace PropertyInspector
