#pragma once

#include <extensionsystem/iplugin.h>

namespace InfinityCanvas {

class InfinityCanvasPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "infinitycanvas.json")
};

} // namespace InfinityCanvas
