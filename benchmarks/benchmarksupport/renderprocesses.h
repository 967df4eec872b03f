#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <map>
#include <string>

#include <unistd.h>

namespace BenchmarkSupport {

// A render process this process started, as /proc tells of it.
struct RenderProcess
{
    std::string mode; // "rendermode" or "editormode"
    double cpuSeconds = 0; // user and system time as the kernel counts it in ticks
    double runSeconds = 0; // time on a processor as the scheduler counts it
    double residentKiB = 0;
    // Of the resident memory: the process's own, the shared-memory rings'
    // touched pages, and the mapped files'.
    double anonymousKiB = 0;
    double sharedKiB = 0;
    double fileKiB = 0;
};

inline std::map<qint64, RenderProcess> renderProcesses()
{
    std::map<qint64, RenderProcess> found;
    const qint64 self = QCoreApplication::applicationPid();
    const double ticks = double(sysconf(_SC_CLK_TCK));
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open || !text.mid(open + 1, close - open - 1).startsWith("orvexstage"))
            continue;
        // After the name: state, parent, ...; user time is the 12th, system time the 13th.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() < 13 || fields[1].toLongLong() != self)
            continue;
        RenderProcess &process = found[pid];
        process.cpuSeconds = (fields[11].toDouble() + fields[12].toDouble()) / ticks;
        // A process that wakes on the timer interrupt is running when the tick
        // is counted and is charged the whole tick: the scheduler's own sum
        // of each thread's time on a processor says what it really took.
        const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(entry)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            QFile schedstat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(entry, task));
            if (schedstat.open(QIODevice::ReadOnly))
                process.runSeconds += schedstat.readAll().split(' ').front().toDouble() / 1e9;
        }
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (commandLine.open(QIODevice::ReadOnly))
            process.mode = commandLine.readAll().contains("rendermode") ? "rendermode" : "editormode";
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                const auto figure = [&](const char *field) {
                    return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toDouble();
                };
                if (line.startsWith("VmRSS:"))
                    process.residentKiB = figure("VmRSS:");
                else if (line.startsWith("RssAnon:"))
                    process.anonymousKiB = figure("RssAnon:");
                else if (line.startsWith("RssShmem:"))
                    process.sharedKiB = figure("RssShmem:");
                else if (line.startsWith("RssFile:"))
                    process.fileKiB = figure("RssFile:");
            }
        }
    }
    return found;
}

} // namespace BenchmarkSupport
