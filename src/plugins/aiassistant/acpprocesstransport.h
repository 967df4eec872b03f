/*
 * Declares a transport that holds one QProcess at a time, routes its signals through private
 * handlers and passes them to an observer it does not own.
 */
#pragma once

#include "acptransport.h"

#include <QPointer>

namespace AiAssistant {

// Runs the agent as a child process and passes its bytes and its life on to
// one observer.
class AcpProcessTransport final : public QObject, public AcpTransportInterface
{
    Q_OBJECT
    Q_INTERFACES(AiAssistant::AcpTransportInterface)

public:
    explicit AcpProcessTransport(QObject *parent = nullptr);
    ~AcpProcessTransport() override;

    void setObserver(AcpTransportObserver *observer) override;
    bool start(const AgentLaunchSpec &spec) override;
    bool isRunning() const override;
    bool write(const QByteArray &data) override;
    void stop(int graceMilliseconds) override;

private:
    void readStandardOutput();
    void readStandardError();
    void handleStarted();
    void handleFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void handleError(QProcess::ProcessError error);
    void reportError(const QString &message);

    AcpTransportObserver *m_observer = nullptr;
    // Null before start(), after stop() and after a failed start. A process that ended by itself
    // is still held, so non-null does not mean running.
    QPointer<QProcess> m_process;
    QString m_program;
    QStringList m_arguments;
    QString m_workingDirectory;
    // start() overwrites this with the environment of the spec before it launches anything.
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

} // namespace AiAssistant
