#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace Components {

class ComponentsBackend;
class ComponentsModel;
class ComponentsPluginPrivate;
class GoToMainComponentAction;

// The components panel: the project's components as cards or rows, and
// "Go to Main Component" from their context menu.
class ComponentsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "components.json")

public:
    ComponentsPlugin();
    ~ComponentsPlugin() override;

    void initialize(const QStringList &arguments) override;
    ShutdownFlag aboutToShutdown() override;

    ComponentsBackend *backend() const;
    ComponentsModel *model() const;
    GoToMainComponentAction *goToMainComponentAction() const;
    QWidget *panelWidget() const;

private:
    std::unique_ptr<ComponentsPluginPrivate> d;
};

} // namespace Components
