#pragma once

#include "files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

namespace TestSupport {

// The process ids of a process's children.
inline QList<qint64> childProcesses(qint64 pid)
{
    QList<qint64> children;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &id : list.readAll().simplified().split(' ')) {
            if (!id.isEmpty())
                children << id.toLongLong();
        }
    }
    return children;
}

// A process has ended once nothing runs under its pid: gone, or a zombie
// whoever adopted it has not reaped yet.
inline bool hasEnded(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    const QByteArray stat = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) == "Z";
}

// Whether a thread of the process waits for a processor or runs: work it
// has not done yet, however little time a loaded machine gives it.
inline bool hasRunnableThread(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/stat")));
        const QByteArray stat = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const qsizetype close = stat.lastIndexOf(')');
        if (close >= 0 && stat.mid(close + 2, 1) == "R")
            return true;
    }
    return false;
}

// Processor seconds of the process's own threads, without its children.
inline double processSeconds(qint64 pid)
{
    double seconds = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            seconds += schedstat.readAll().split(' ').front().toDouble() / 1e9;
    }
    return seconds;
}

// A running process's niceness, from /proc; nothing once it has gone.
inline std::optional<int> niceness(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The fields after the command name, which sits in parentheses and may
    // hold spaces; the niceness is the 17th of them.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    bool isNumber = false;
    const int value = fields.size() > 16 ? fields.at(16).toInt(&isNumber) : 0;
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

// Whether the child runs at a lower priority than the parent, or at the
// lowest there is when the parent is there already: what a process that
// lowers its own priority can promise, whatever niceness it was started
// with.
inline bool runsBelowPriorityOf(qint64 child, qint64 parent)
{
    constexpr int lowest = 19;
    const std::optional<int> childNiceness = niceness(child);
    const std::optional<int> parentNiceness = niceness(parent);
    return childNiceness && parentNiceness
           && (*childNiceness > *parentNiceness || (*childNiceness == lowest && *parentNiceness == lowest));
}

} // namespace TestSupport
