#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace AiAssistant {

// Everything needed to start one agent process.
struct AgentLaunchSpec
{
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: the application's working directory
    QProcessEnvironment environment;
};

// Hears what the agent process does. The transport never deletes it.
class AcpTransportObserver
{
public:
    virtual void onStarted() {}
    // The views are valid only during the call.
    virtual void onStandardOutput(QByteArrayView bytes) {}
    virtual void onStandardError(QByteArrayView bytes) {}
    virtual void onFinished(int exitCode, QProcess::ExitStatus exitStatus) {}
    virtual void onError(const QString &message) {}

protected:
    ~AcpTransportObserver() = default;
};

// Carries raw bytes to and from the agent process; knows nothing of framing.
class AcpTransportInterface
{
public:
    virtual ~AcpTransportInterface() = default;
    virtual void setObserver(AcpTransportObserver *observer) {}
    // Always true: start failures arrive later through onError.
    virtual bool start(const AgentLaunchSpec &spec) { return true; }
    virtual bool isRunning() const { return false; }
    virtual bool write(const QByteArray &data) { return false; }
    virtual void stop(int graceMilliseconds) {}
};

} // namespace AiAssistant

Q_DECLARE_INTERFACE(AiAssistant::AcpTransportObserver, "AcpTransportObserver")
Q_DECLARE_INTERFACE(AiAssistant::AcpTransportInterface, "AcpTransportInterface")
