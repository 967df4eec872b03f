#pragma once

// What the benchmarks of the whole program share: a page of rectangles as
// the rectangle tool draws them, and the processor time of the program with
// its render processes, to tell when it has fallen idle.

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <testsupport/processes.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <map>
#include <vector>

namespace BenchmarkSupport {

// The page of rectangles as the rectangle tool draws them; their objects in
// order.
inline std::vector<DesignerCore::ObjectId> writeRectangles(DesignerCore::ProjectModel &model, int count)
{
    DesignerCore::ProjectModelTransaction transaction{model, "Create"};
    std::vector<DesignerCore::ObjectId> objects;
    objects.reserve(std::size_t(count));
    DesignerCoreTest::writeRectanglePage(model, count, DesignerCoreTest::RectangleLooks::Hues, &objects);
    return objects;
}

// Processor seconds of a process and its children, as the scheduler counts
// each thread's time on a processor.
inline double processTreeSeconds(qint64 pid)
{
    double seconds = TestSupport::processSeconds(pid);
    for (const qint64 child : TestSupport::childProcesses(pid))
        seconds += processTreeSeconds(child);
    return seconds;
}

using TestSupport::processSeconds;

// Processor seconds of each child process by its render mode ("rendermode"
// or "editormode", from its command line), with the children's own.
inline std::map<QString, double> childSecondsByMode(qint64 pid)
{
    std::map<QString, double> seconds;
    for (const qint64 child : TestSupport::childProcesses(pid)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(child));
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = commandLine.readAll();
        const QString mode = line.contains("rendermode") ? QStringLiteral("rendermode")
                             : line.contains("editormode") ? QStringLiteral("editormode")
                                                           : QStringLiteral("other");
        seconds[mode] += processTreeSeconds(child);
    }
    return seconds;
}

// A process's resident memory in KiB, nothing when it is gone.
inline double residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble();
    }
    return 0;
}

// The orvex started with -clientid under the home: the display's only one.
inline qint64 programPid(const QString &home)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = commandLine.readAll();
        if (line.contains("-clientid") && line.contains(home.toUtf8())
            && QFileInfo(QString::fromUtf8(line.split('\0').front())).fileName() == QLatin1String("orvex"))
            return entry.toLongLong();
    }
    return 0;
}

// Waits until the program and its render processes have used no processor
// time for `quiet` seconds, `timeout` ms at most; seconds on `clock` at
// their last busy moment.
inline double waitUntilIdle(qint64 pid, double quiet, int timeout, const QElapsedTimer *clock = nullptr)
{
    QElapsedTimer waited;
    waited.start();
    double lastBusy = clock ? double(clock->nsecsElapsed()) / 1e9 : 0;
    double lastBusyWaited = 0;
    double before = processTreeSeconds(pid);
    while (waited.elapsed() < timeout) {
        QThread::msleep(50);
        const double now = processTreeSeconds(pid);
        const double at = double(waited.nsecsElapsed()) / 1e9;
        // Over 10 % of a processor in 50 ms is work, not a timer waking.
        if (now - before > 0.005) {
            lastBusyWaited = at;
            if (clock)
                lastBusy = double(clock->nsecsElapsed()) / 1e9;
        }
        before = now;
        if (at - lastBusyWaited >= quiet)
            break;
    }
    return lastBusy;
}

} // namespace BenchmarkSupport
