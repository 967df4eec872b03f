#pragma once

#include "pluginspec.h"

#include <QMap>
#include <QObject>
#include <QStringList>

#include <filesystem>
#include <functional>

QT_BEGIN_NAMESPACE
class QTextStream;
QT_END_NAMESPACE

namespace Utils { class Settings; }

namespace ExtensionSystem {

class PluginManagerPrivate;

// Finds the plugins, reads their metadata, decides which are enabled, orders
// them by dependency and runs their life cycle. One instance per process;
// everything works through static functions on the main thread.
class PluginManager : public QObject
{
    Q_OBJECT

public:
    PluginManager();
    ~PluginManager() override;

    static PluginManager *instance();

    static void setRequiredIid(const QString &iid);
    static QString requiredIid();

    // Takes ownership of the settings object.
    static void setSettings(Utils::Settings *settings);
    static Utils::Settings *settings();

    static void startProfilingTimer();
    static int profilingVerbosity();

    static void removePendingPlugins();
    static void installPendingPlugins();

    static void setSearchPaths(const QList<std::filesystem::path> &searchPaths);
    static QList<std::filesystem::path> searchPaths();

    static QList<PluginSpec *> plugins();
    static PluginSpec *specById(const QString &id);
    static QList<PluginSpec *> dependencyOrder();
    static void refreshIndirectEnabling();
    static bool hasError();

    static QStringList freeArguments();
    static QStringList restartArguments();
    static bool isInitializationDone();
    static bool isShuttingDown();

    static void setTermsCallback(const std::function<bool(PluginSpec *)> &callback);

    // Command line: the plugin manager's options and the plugins' declared
    // arguments. Application options map an option to whether it takes a
    // parameter; those found are stored in foundAppOptions.
    static Result parseOptions(const QStringList &arguments,
                               const QMap<QString, bool> &appOptions,
                               QMap<QString, QString> *foundAppOptions);
    static void formatOptions(QTextStream &stream);
    // One help row: the description at column 34, or on the next line at
    // column 34 when name and parameter take 30 characters or more.
    static void formatOption(QTextStream &stream, const QString &name, const QString &parameter,
                             const QString &description);

    static void loadPlugins();
    static void shutdown();

    // The command line of this process as a second start sends it to the
    // running instance, and the receiving side that hands it to the plugins.
    static QString commandLineMessage();
    static void dispatchCommandLineMessage(const QString &message, QObject *socket);

signals:
    void objectAdded(QObject *obj);
    void aboutToRemoveObject(QObject *obj);
    void pluginsChanged();
    void initializationDone();
    void testsFinished(int failedTests);
    void scenarioFinished(int exitCode);

private:
    void delayedInitialize();
    friend class PluginManagerPrivate;
};

} // namespace ExtensionSystem
