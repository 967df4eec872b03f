#pragma once

#include "connectionmanagerinterface.h"

#include <qmlpuppetcommunication/frameechosynchronizer.h>
#include <qmlpuppetcommunication/messagechannel.h>
#include <qmlpuppetcommunication/ringbuffer.h>

#include <QObject>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <unordered_map>
#include <mutex>
#include <vector>

QT_BEGIN_NAMESPACE
class QLocalServer;
class QLocalSocket;
class QProcess;
class QTimer;
QT_END_NAMESPACE

namespace ZizIdozivez { class DesignerSettings; }

namespace Instances {

class NodeInstanceServerProxy;

// One puppet process with its rings, its local server and its channel.
class PuppetConnection final : public QmlPuppetCommunication::MessageChannelObserver
{
public:
    PuppetConnection(ConnectionManagerInterface *manager, QString name, QString mode);
    ~PuppetConnection();
    PuppetConnection(PuppetConnection &&) noexcept;
    PuppetConnection &operator=(PuppetConnection &&) noexcept;

    void messageReceived(const QmlPuppetCommunication::MessageFrame &frame) override;
    void channelClosed() override;

    std::uint64_t sentEcho = 0;
    std::uint64_t receivedEcho = 0;
    // The echo of the message that removed each instance, until the puppet
    // has answered past the last such message: what it sent of an instance
    // before it read the removal is about the instance removed, not about a
    // later one with its id (a rolled-back layer's id is handed out again).
    std::unordered_map<std::int32_t, std::uint64_t> removedAt;
    std::uint64_t lastRemovalEcho = 0;
    ConnectionManagerInterface *manager = nullptr;
    QString name;
    QString mode;
    std::unique_ptr<QProcess> process;
    QmlPuppetCommunication::MirroredMapping commandRing;
    QmlPuppetCommunication::MirroredMapping answerRing;
    std::unique_ptr<QLocalServer> server;
    std::unique_ptr<QmlPuppetCommunication::MessageChannel> channel;
    std::unique_ptr<QTimer> killTimer;
    bool finished = false;
};

// Owns the two puppet processes of the main program: starts them, sends
// them framed messages, drains their answers and reports their ends.
class ConnectionManager : public QObject,
                          public ConnectionManagerInterface,
                          public QmlPuppetCommunication::EchoTransport
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ConnectionManager(ZizIdozivez::DesignerSettings *settings,
                      NodeInstanceServerProxy *proxy,
                      QProcessEnvironment environment);
    ~ConnectionManager() override;

    void setCrashCallback(std::function<void()> callback) override;
    void writeMessage(const QmlPuppetCommunication::PuppetMessage &message) override;
    bool waitForEchoes(std::int64_t milliseconds) override;
    void setUp() override;
    void shutDown() override;
    void shutDownForExit() override;
    void processIncoming() override;
    bool isEchoPending() override;
    void messageReceived(const QmlPuppetCommunication::MessageFrame &frame, PuppetConnection &connection) override;
    void processFinished(int exitCode, int exitStatus, const QString &connectionName) override;

    QmlPuppetCommunication::FrameEchoSynchronizer *frameEchoSynchronizer() { return &m_frameEchoSynchronizer; }
    const std::vector<PuppetConnection> &connections() const { return m_connections; }
    bool isDown() const { return m_down; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The directory of the puppet program and its working directory.
    static QString puppetDirectory();

private:
    void shutDownWithin(std::chrono::milliseconds time);
    void startProcess(PuppetConnection &connection);
    void connectPuppet(PuppetConnection &connection, int killTimeout);
    void createKillTimers();
    void forwardOutput(PuppetConnection &connection);
    void dumpInitInformation(const QString &mode, const QStringList &arguments) const;
    PuppetConnection *connectionNamed(const QString &name);
    QVariant setting(const char *key) const;

    std::mutex m_mutex;
    std::function<void()> m_crashCallback;
    NodeInstanceServerProxy *m_proxy;
    std::vector<PuppetConnection> m_connections;
    ZizIdozivez::DesignerSettings *m_settings;
    QProcessEnvironment m_environment;
    Clock m_clock;
    std::int64_t m_echoTimeoutMs = 20;
    std::chrono::steady_clock::time_point m_lastSendTime;
    bool m_processingIncoming = false;
    bool m_down = false;
    // The last failure of the answers, told once while it repeats.
    std::string m_answerFailure;
    QmlPuppetCommunication::FrameEchoSynchronizer m_frameEchoSynchronizer;
};

// Waits up to the time-out for the process `puppetId` to connect to the
// server; connections of any other process are closed. Null when the
// puppet did not connect.
std::unique_ptr<QLocalSocket> acceptPuppetConnection(QLocalServer &server, qint64 puppetId, int timeoutMs);

// Removes the oldest puppet crash runs of finished puppets so that at most
// 100 runs with crash payloads stay; returns how many were removed.
int prunePuppetCrashRuns(const QString &directory);

// The environment the owner gives every puppet. Values of secret-looking
// names never reach a log through it; see hideSecrets.
QProcessEnvironment puppetEnvironment(const QProcessEnvironment &system,
                                      bool crashReportingEnabled,
                                      const QString &crashReportsPath,
                                      const QString &applicationVersion,
                                      bool crashTestPuppet);

// The same for this program: crash reporting as it is switched on now, the
// crash-report directory and version of the application, and the crash test
// puppet when QD_SHOW_CRASHBUTTON is set and the owner's setting asks for it.
QProcessEnvironment programPuppetEnvironment(bool crashTestPuppetSetting);

// "NAME=value" lines, sorted; the values of names that look like secrets
// print as "<hidden>".
QStringList environmentDump(const QProcessEnvironment &environment);

} // namespace Instances
