#pragma once

#include "testplugin.h"

// Built as a plugin library; the tests copy it into search paths.
class DiskTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "disk.json")

public:
    DiskTestPlugin() : TestPlugin("disk") {}
};
