/*
 * Declares a plugin that adds Qt plugin metadata to IPlugin and overrides no methods.
 */
#pragma once

#include <extensionsystem/iplugin.h>

namespace QmlBackendIntegration {

class QmlBackendIntegrationPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "qmlbackendintegration.json")
};

} // namespace QmlBackendIntegration
