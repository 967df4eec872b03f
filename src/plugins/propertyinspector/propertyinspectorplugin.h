#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace PropertyInspector {

class PropertyInspectorBackend;
class PropertyInspectorPluginPrivate;

// Puts the property inspector into the main window: the back end, its
// observer, the QML panel and the floating variables panel.
class PropertyInspectorPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "propertyinspector.json")

public:
    PropertyInspectorPlugin();
    ~PropertyInspectorPlugin() override;

    void initialize(const QStringList &arguments) override;
    bool delayedInitialize() override { return false; }
    ShutdownFlag aboutToShutdown() override;

    PropertyInspectorBackend *backend() const;

private:
    std::unique_ptr<PropertyInspectorPluginPrivate> d;
};

} // namespace PropertyInspector
