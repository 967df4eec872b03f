/*
 * Starts the agent in a QProcess and hands its output, start, end and errors to the observer, if
 * one is set. QProcess signals drive the handlers, so start() returns before the outcome is known.
 * m_process marks the current process: stop() clears it and cuts the connections before it lets
 * the process go, so a replaced process can no longer reach the observer.
 */
#include "acpprocesstransport.h"

#include "aiassistantlogging.h"

#include <utils/processreaper.h>

#include <chrono>

namespace AiAssistant {

namespace {
constexpr int defaultGraceMilliseconds = 1500;
}

AcpProcessTransport::AcpProcessTransport(QObject *parent)
    : QObject(parent)
{}

AcpProcessTransport::~AcpProcessTransport()
{
    // The process is a child of this object; deleted while running, it would be killed and
    // QProcess would block until it ended.
    stop(defaultGraceMilliseconds);
}

void AcpProcessTransport::setObserver(AcpTransportObserver *observer)
{
    // Not owned, so an observer that dies first has to be replaced by null here; null merely
    // silences the reports.
    m_observer = observer;
}

bool AcpProcessTransport::start(const AgentLaunchSpec &spec)
{
    stop(defaultGraceMilliseconds);

    m_program = spec.program;
    m_arguments = spec.arguments;
    m_workingDirectory = spec.workingDirectory;
    m_environment = spec.environment;

    auto *process = new QProcess(this);
    m_process = process;
    process->setProcessEnvironment(m_environment);
    if (!m_workingDirectory.isEmpty())
        process->setWorkingDirectory(m_workingDirectory);

    // Connected before the start, because QProcess may report a failure from within start().
    connect(process, &QProcess::readyReadStandardOutput, this, &AcpProcessTransport::readStandardOutput);
    connect(process, &QProcess::readyReadStandardError, this, &AcpProcessTransport::readStandardError);
    connect(process, &QProcess::started, this, &AcpProcessTransport::handleStarted);
    connect(process, &QProcess::finished, this, &AcpProcessTransport::handleFinished);
    connect(process, &QProcess::errorOccurred, this, &AcpProcessTransport::handleError);

    process->start(m_program, m_arguments, QIODevice::ReadWrite | QIODevice::Unbuffered);
    return true;
}

bool AcpProcessTransport::isRunning() const
{
    // False while the process is still starting, although write() already tries to send then.
    return m_process && m_process->state() == QProcess::Running;
}

bool AcpProcessTransport::write(const QByteArray &data)
{
    if (!m_process)
        return false;
    // A partial write counts as a failure too: 40 of 100 bytes taken reports an error and returns
    // false.
    if (m_process->write(data) == data.size())
        return true;
    reportError(tr("Writing to the agent failed."));
    return false;
}

void AcpProcessTransport::stop(int graceMilliseconds)
{
    QProcess *process = m_process.data();
    m_process.clear();
    if (!process)
        return;
    // From here on the observer hears nothing more, not even onFinished for the end caused by this
    // call.
    process->disconnect(this);

    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }
    // Closing the input lets the agent see the end of its stream. The reaper then owns the
    // process, so it must not be touched afterwards.
    process->closeWriteChannel();
    Utils::ProcessReaper::reap(process, std::chrono::milliseconds(graceMilliseconds));
}

void AcpProcessTransport::readStandardOutput()
{
    if (!m_process)
        return;
    // The observer gets a view into this local copy, which stays valid even if it calls stop()
    // meanwhile. A chunk can end in the middle of a message.
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (m_observer)
        m_observer->onStandardOutput(bytes);
}

void AcpProcessTransport::readStandardError()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardError();
    if (m_observer)
        m_observer->onStandardError(bytes);
}

void AcpProcessTransport::handleStarted()
{
    if (acpTransportLog().isDebugEnabled() && m_process) {
        qCDebug(acpTransportLog).noquote() << "the agent runs as" << m_program << m_arguments.join(u' ') << "in"
                                 << m_workingDirectory << "with process id" << m_process->processId();
    }
    if (m_observer)
        m_observer->onStarted();
}

void AcpProcessTransport::handleFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // m_process is kept, so the ended process stays until stop() or the next start() removes it.
    if (m_observer)
        m_observer->onFinished(exitCode, exitStatus);
}

void AcpProcessTransport::handleError(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart: {
        QString errorText;
        // No finished signal follows a failed start, so the process is dropped here. The pointer
        // is cleared before the report, so an observer may call start() again from onError.
        // deleteLater() is needed because the process is still emitting this signal.
        if (QProcess *process = m_process.data()) {
            errorText = process->errorString();
            m_process.clear();
            process->disconnect(this);
            process->deleteLater();
        }
        reportError(tr("The agent could not be started: %1").arg(errorText));
        return;
    }
    case QProcess::Crashed:
        // The end of the process follows with the crash status and says it
        // all; an error first would have owners fail before they hear why.
        return;
    // The process is kept, since it may still be running after such an error.
    default:
        reportError(tr("The agent process reported an error."));
        return;
    }
}

void AcpProcessTransport::reportError(const QString &message)
{
    if (m_observer)
        m_observer->onError(message);
}

} // namespace AiAssistant
