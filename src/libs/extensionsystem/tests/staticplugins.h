/*
 * Declares the plugins that the tests compile into their own program. Each class passes an id to
 * TestPlugin, which records calls and looks up the wanted behaviour under that id, while
 * Q_PLUGIN_METADATA embeds the interface id and, where given, the JSON record. A new plugin needs
 * a class here and an entry in the table of staticTestPlugin. Tests use one id both for behaviours
 * and for finding specs, so the constructor's id has to agree with the one in the record.
 */
#pragma once

// Static test plugins; each names its metadata record in plugins/.

#include "testplugin.h"

// Initialized before the other plugins in the life-cycle tests, even when it is registered after
// one of them, and deleted last.
class CoreTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/core.json")

public:
    CoreTestPlugin() : TestPlugin("core") {}
};

// Appears in error texts as "Alpha(0.6.0)". It is the one plugin that answers a remote command
// with an object.
class AlphaTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/alpha.json")

public:
    AlphaTestPlugin() : TestPlugin("alpha") {}
};

// Depends on alpha: when alpha fails to initialize, this plugin gets an error that quotes alpha's.
class BetaTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/beta.json")

public:
    BetaTestPlugin() : TestPlugin("beta") {}
};

// Loaded after beta, yet it still starts when alpha and beta have failed.
class GammaTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/gamma.json")

public:
    GammaTestPlugin() : TestPlugin("gamma") {}
};

// Also starts when alpha has failed.
class SoftTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/soft.json")

public:
    SoftTestPlugin() : TestPlugin("soft") {}
};

// Started only once its terms are accepted, by the callback or by an entry in the settings.
class TermsTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/terms.json")

public:
    TermsTestPlugin() : TestPlugin("terms") {}
};

class CycleATestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/cyclea.json")

public:
    CycleATestPlugin() : TestPlugin("cyclea") {}
};

class CycleBTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/cycleb.json")

public:
    CycleBTestPlugin() : TestPlugin("cycleb") {}
};

class MissingTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/missing.json")

public:
    MissingTestPlugin() : TestPlugin("missing") {}
};

// Not enabled unless asked for, so a plain start leaves it at Resolved.
class ExperimentalTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/experimental.json")

public:
    ExperimentalTestPlugin() : TestPlugin("experimental") {}
};

class AppTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/app.json")

public:
    AppTestPlugin() : TestPlugin("app") {}
};

class ZedTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/zed.json")

public:
    ZedTestPlugin() : TestPlugin("zed") {}
};

class MidTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/mid.json")

public:
    MidTestPlugin() : TestPlugin("mid") {}
};

// Carries another interface id: the manager ignores it.
class WrongIidTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "other.Interface" FILE "plugins/wrongiid.json")

public:
    WrongIidTestPlugin() : TestPlugin("wrongiid") {}
};

// Has no metadata record at all.
class NoMetaDataTestPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin")

public:
    // Gives the object a name for the event list, although no record carries an id.
    NoMetaDataTestPlugin() : TestPlugin("nometadata") {}
};

// Valid metadata, but the object is no IPlugin.
class NotAPluginTestPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "plugins/notaplugin.json")
};
