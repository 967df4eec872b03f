#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace UiShell {

class PanelsToggleAction;
class UiShellPluginPrivate;

// Fills the main window's strips with the tool bar and the status bar and
// owns the side-panel commands.
class UiShellPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "uishell.json")

public:
    UiShellPlugin();
    ~UiShellPlugin() override;

    void initialize() override;
    void extensionsInitialized() override;

    PanelsToggleAction *panelsToggleAction() const;
    QWidget *toolBarWidget() const;
    QWidget *statusBarWidget() const;

private:
    std::unique_ptr<UiShellPluginPrivate> d;
};

} // namespace UiShell
