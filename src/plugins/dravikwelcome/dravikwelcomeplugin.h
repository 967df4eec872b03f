#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace DravikWelcome {

class DravikWelcomePluginPrivate;

// Puts the welcome page into the main window as the tile "Welcome" and keeps
// the window's mode in step with the current project.
class DravikWelcomePlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "dravikwelcome.json")

public:
    DravikWelcomePlugin();
    ~DravikWelcomePlugin() override;

    void initialize() override;
    void extensionsInitialized() override;
    bool delayedInitialize() override { return true; }

    QWidget *page() const;

private:
    std::unique_ptr<DravikWelcomePluginPrivate> d;
};

} // namespace DravikWelcome
