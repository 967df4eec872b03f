#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace TestSupport {

// What one xdotool command did.
struct XdotoolRun
{
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;

    bool succeeded() const { return finished && exitCode == 0; }
};

// Runs xdotool in `environment` until it ends or `timeoutMs` passes. A search
// walks every window of the display, and xdotool dies of X's BadWindow error
// when a window goes while it looks (a menu closing, the program making or
// dropping a window as it starts). Such a search knows nothing, least of all
// that no window matches, so it is made again until it gets through.
inline XdotoolRun runXdotool(const QProcessEnvironment &environment, const QStringList &arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        XdotoolRun run;
        run.finished = tool.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 0)));
        if (!run.finished) {
            tool.kill();
            tool.waitForFinished();
        } else if (tool.exitStatus() == QProcess::NormalExit) {
            run.exitCode = tool.exitCode();
        }
        run.output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
        run.errors = QString::fromUtf8(tool.readAllStandardError()).trimmed();
        const bool windowWentWhileSearching = run.finished && run.exitCode != 0
                                              && arguments.value(0) == QLatin1String("search")
                                              && run.errors.contains(QLatin1String("X Error of failed request"));
        if (!windowWentWhileSearching || deadline.hasExpired())
            return run;
    }
}

} // namespace TestSupport
