#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace InfinityCanvas {

class InfinityCanvasPluginPrivate;

class InfinityCanvasPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "infinitycanvas.json")

public:
    InfinityCanvasPlugin();
    ~InfinityCanvasPlugin() override;

    void initialize(const QStringList &arguments) override;
    ShutdownFlag aboutToShutdown() override;

private:
    std::unique_ptr<InfinityCanvasPluginPrivate> d;
};

} // namespace InfinityCanvas
