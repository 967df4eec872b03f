#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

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
    // The floating variables panel (a Variables::VariablesWidget) the set-up
    // made; the main tool bar's "Variables" button toggles it.
    QWidget *variablesWidget() const;

private:
    std::unique_ptr<PropertyInspectorPluginPrivate> d;
};

} // namespace PropertyInspector
