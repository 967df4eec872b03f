#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace CommonProjectModelActions {

class PluginData;

// Copy, Paste, Lock, Hide, Send to Back and Bring to Front on the selection
// of the active page, shared by the canvas and the layers tree.
class CommonProjectModelActionsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "commonprojectmodelactions.json")

public:
    CommonProjectModelActionsPlugin();
    ~CommonProjectModelActionsPlugin() override;

    void initialize(const QStringList &arguments) override;
    ShutdownFlag aboutToShutdown() override;

private:
    std::unique_ptr<PluginData> d;
};

} // namespace CommonProjectModelActions
