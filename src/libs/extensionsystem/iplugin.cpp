/*
 * Supplies the default plugin behaviour and the lookups between plugin objects and their specs,
 * one through the manager's list and one through a spec's resolved dependencies.
 */
#include "iplugin.h"

#include "pluginmanager.h"
#include "pluginspec.h"

namespace ExtensionSystem {

IPlugin::IPlugin() = default;

IPlugin::~IPlugin() = default;

// Drops the arguments and calls the overload without them, so a plugin that needs no arguments
// overrides only that one.
void IPlugin::initialize(const QStringList &arguments)
{
    Q_UNUSED(arguments)
    initialize();
}

QObject *IPlugin::remoteCommand(const QStringList &, const QString &, const QStringList &)
{
    return nullptr;
}

const PluginSpec &specOf(const IPlugin *plugin)
{
    for (const PluginSpec *spec : PluginManager::plugins()) {
        if (spec->plugin() == plugin)
            return *spec;
    }
    throw PluginDependenciesError();
}

namespace Internal {

QList<IPlugin *> resolvedDependencyPlugins(const PluginSpec &spec)
{
    QList<IPlugin *> plugins;
    const auto dependencies = spec.dependencySpecs();
    // A dependency whose plugin() is null is added as null; dependencyPlugin() skips such entries.
    for (auto it = dependencies.cbegin(); it != dependencies.cend(); ++it)
        plugins.append(it.value()->plugin());
    return plugins;
}

} // namespace Internal

} // namespace ExtensionSystem
