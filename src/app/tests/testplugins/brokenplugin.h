#pragma once

#include <extensionsystem/iplugin.h>

// A plugin whose metadata requires a plugin that nobody provides.
class BrokenPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "broken.json")

public:
    void initialize(const QStringList &) override {}
};
