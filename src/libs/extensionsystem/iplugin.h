#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>

namespace ExtensionSystem {

class PluginSpec;

// Thrown by a plugin's initialize() when it cannot start; the spec records
// the message as its error.
class InitializationError : public std::exception
{
public:
    explicit InitializationError(const QString &message) : m_message(message) {}
    const char *what() const noexcept override { return "InitializationError"; }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Thrown when a plugin asks for the plugin object of a dependency that the
// spec did not resolve.
class PluginDependenciesError : public std::exception
{
public:
    const char *what() const noexcept override { return "PluginDependenciesError"; }
};

class IPluginPrivate;

class IPlugin : public QObject
{
    Q_OBJECT

public:
    enum ShutdownFlag { SynchronousShutdown = 0, AsynchronousShutdown = 1 };

    IPlugin();
    ~IPlugin() override;

    virtual void initialize(const QStringList &arguments);
    virtual void extensionsInitialized() {}
    virtual bool delayedInitialize() { return false; }
    virtual ShutdownFlag aboutToShutdown() { return SynchronousShutdown; }
    virtual QObject *remoteCommand(const QStringList &options, const QString &workingDirectory,
                                   const QStringList &arguments);
    virtual void initialize() {}

signals:
    void asynchronousShutdownFinished();

private:
    IPluginPrivate *d = nullptr;
};

namespace Internal {
QList<IPlugin *> resolvedDependencyPlugins(const PluginSpec &spec);
} // namespace Internal

// The spec the plugin manager holds for the plugin object; throws
// PluginDependenciesError for an object it does not know.
const PluginSpec &specOf(const IPlugin *plugin);

// The plugin object of one of the spec's resolved dependencies whose class is
// exactly T; throws PluginDependenciesError when there is none.
template<typename T>
T *dependencyPlugin(const PluginSpec &spec)
{
    for (IPlugin *plugin : Internal::resolvedDependencyPlugins(spec)) {
        if (plugin && plugin->metaObject() == &T::staticMetaObject)
            return static_cast<T *>(plugin);
    }
    throw PluginDependenciesError();
}

} // namespace ExtensionSystem
