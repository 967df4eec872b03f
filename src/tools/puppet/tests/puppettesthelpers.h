#pragma once

#include <testsupport/messagecapture.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace PuppetTesting {

inline constexpr int Timeout = 60000;

// A display of its own for programs that render: Xvfb with Mesa's software
// OpenGL. Xvfb picks a free display number and tells it when ready.
class Display
{
public:
    ~Display()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(Timeout);
        }
    }

    bool start()
    {
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!m_xvfb.waitForStarted(Timeout))
            return false;
        QByteArray number;
        const QDeadlineTimer deadline(Timeout);
        while (!number.contains('\n') && !deadline.hasExpired() && m_xvfb.state() == QProcess::Running) {
            m_xvfb.waitForReadyRead(100);
            number += m_xvfb.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return false;
        m_name = ':' + QString::fromLatin1(number.trimmed());
        return true;
    }

    // An environment that renders on this display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        return environment;
    }

private:
    QProcess m_xvfb;
    QString m_name;
};

struct StageRun
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString standardError;
    QString standardOutput;
};

inline StageRun runStage(const QStringList &arguments, const QProcessEnvironment &environment,
                    const QString &workingDirectory = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(ORVEXSTAGE_PROGRAM), arguments);
    StageRun run;
    if (!process.waitForFinished(Timeout)) {
        process.kill();
        process.waitForFinished();
        run.standardError = QStringLiteral("<did not finish>");
        return run;
    }
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

} // namespace PuppetTesting
