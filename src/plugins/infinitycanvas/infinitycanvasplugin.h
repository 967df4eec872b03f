#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

class QAction;

namespace InfinityCanvas {

class CanvasToolContext;
class InfinityCanvasPluginPrivate;
class InfinityCanvasScene;
class InfinityCanvasWidget;

class InfinityCanvasPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "infinitycanvas.json")

public:
    InfinityCanvasPlugin();
    ~InfinityCanvasPlugin() override;

    void initialize(const QStringList &arguments) override;
    ShutdownFlag aboutToShutdown() override;

    // What the plugin built; null before initialize (the widget also once
    // the tile has released it).
    InfinityCanvasWidget *widget() const;
    InfinityCanvasScene *scene() const;
    CanvasToolContext *toolContext() const;
    // The context actions of two zoom commands.
    QAction *zoomLevelAction() const;
    QAction *zoomToSelectionAction() const;

private:
    std::unique_ptr<InfinityCanvasPluginPrivate> d;
};

} // namespace InfinityCanvas
