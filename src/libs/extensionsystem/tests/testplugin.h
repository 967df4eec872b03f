#pragma once

#include <extensionsystem/iplugin.h>

#include <QHash>
#include <QStringList>

// What a test plugin does when the manager calls it, by plugin id.
struct TestBehaviour
{
    bool throwInitializationError = false;
    bool throwDependenciesError = false;
    bool delayedResult = false;
    bool asynchronousShutdown = false;
};

QHash<QString, TestBehaviour> &testBehaviours();
// Every call the test plugins receive, as "id:call".
QStringList &testEvents();
QHash<QString, QStringList> &testArguments();
QHash<QString, QStringList> &testRemoteCommands();

QT_BEGIN_NAMESPACE
class QStaticPlugin;
QT_END_NAMESPACE

// The static test plugin with that plugin id.
QStaticPlugin staticTestPlugin(const QString &id);
// Registers the named static test plugins (by plugin id) with Qt, in order.
void registerStaticTestPlugins(const QStringList &ids);

class TestPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT

public:
    explicit TestPlugin(const QString &id);
    ~TestPlugin() override;

    void initialize(const QStringList &arguments) override;
    void extensionsInitialized() override;
    bool delayedInitialize() override;
    ShutdownFlag aboutToShutdown() override;
    QObject *remoteCommand(const QStringList &options, const QString &workingDirectory,
                           const QStringList &arguments) override;

private:
    QString m_id;
};
