/*
 * Runs the stage program once to its end, for tests that judge it by its exit code and its output.
 */
#pragma once

#include <testsupport/messagecapture.h>
#include <testsupport/xvfbdisplay.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>
#include <testsupport/treepaths.h>

namespace PuppetTesting {

// In milliseconds, as QProcess takes it.
inline constexpr int Timeout = 60000;

using Display = TestSupport::XvfbDisplay;

// The defaults describe a run that did not end normally, so a result returned early cannot pass
// for a success.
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
    process.start(TestSupport::buildPath(QStringLiteral(ORVEXSTAGE_PROGRAM)), arguments);
    StageRun run;
    // Also false when the program could not be started. The second wait reaps the killed process
    // before the QProcess object is destroyed.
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
