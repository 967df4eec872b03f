#pragma once

#include "pluginmanager.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QEventLoop;
QT_END_NAMESPACE

namespace ExtensionSystem {

using TestObjectFactory = std::function<QObject *()>;

// Per plugin object, the factories of its extra test objects. Nothing in the
// program registers any; a lookup adds an empty entry.
QHash<QObject *, QList<TestObjectFactory>> &testObjectRegistry();

// The test functions of a class and its bases, bases first: private slots
// named "test...", without data functions and the init and cleanup slots.
QStringList testFunctionNames(const QMetaObject *metaObject);

class PluginManagerPrivate : public QObject
{
public:
    struct TestSpec
    {
        PluginSpec *pluginSpec = nullptr;
        QStringList testFunctionsOrObjects;
    };

    explicit PluginManagerPrivate(PluginManager *manager);
    ~PluginManagerPrivate() override;

    void removePendingPlugins();
    void installPendingPlugins();
    void setSearchPaths(const QList<std::filesystem::path> &paths);
    void readSettings();
    void loadPluginSpecs();
    PluginSpec *specById(const QString &id) const;
    QList<PluginSpec *> dependencyOrder() const;
    void refreshIndirectEnabling();
    bool hasError() const;
    bool containsTestSpec(PluginSpec *spec) const;

    void loadPlugins();
    void loadPlugin(PluginSpec *spec, PluginSpec::State targetState);
    bool acceptTerms(PluginSpec *spec);
    void startProfilingTimer();
    void profilingReport(const char *what, const PluginSpec *spec, qint64 *target = nullptr);
    void delayedInitialize();
    QString startupSummary() const;
    void runPluginTests();
    void startRequestedScenario();
    void asyncShutdownFinished(PluginSpec *spec);
    void shutdown();

    QHash<QString, QList<PluginSpec *>> specsByCategory;
    QList<PluginSpec *> pluginSpecs;
    std::vector<TestSpec> testRuns;
    QList<std::filesystem::path> searchPaths;
    QString requiredIid;
    QList<QObject *> objectPool;
    QStringList disabledIds;
    QStringList forceEnabledIds;
    QStringList acceptedTermsIds;
    QTimer delayedInitTimer;
    QQueue<PluginSpec *> delayedInitQueue;
    QSet<PluginSpec *> pendingAsyncShutdowns;
    QEventLoop *shutdownLoop = nullptr;
    QStringList freeArguments;
    QStringList restartArguments;
    std::unique_ptr<QElapsedTimer> profileClock;
    qint64 lastProfileMs = 0;
    qint64 totalStartupMs = 0;
    int profilingVerbosity = 0;
    Utils::Settings *settings = nullptr;
    std::function<bool(PluginSpec *)> termsCallback;
    bool initDone = false;
    bool shuttingDown = false;
    QHash<QString, std::function<bool()>> scenarios;
    QString requestedScenario;
    std::atomic<bool> scenarioRunning = false;
    bool scenarioReady = false;
    QMutex scenarioMutex;
    QWaitCondition scenarioCondition;
    PluginManager *q = nullptr;
};

// The private object of the one manager, for code inside the library.
PluginManagerPrivate *pluginManagerPrivate();

} // namespace ExtensionSystem
