#pragma once

#include <QThread>

#include <chrono>

QT_BEGIN_NAMESPACE
class QProcess;
QT_END_NAMESPACE

namespace Utils {

// Ends child processes that their owners no longer want, without blocking
// the owner: terminate, kill after a time-out, delete once finished. The
// work runs on one reaper thread; shutdown() waits for all of it.
class ProcessReaper final
{
public:
    // Takes ownership of the process. Call it on the process's thread.
    static void reap(QProcess *process, std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    // At program exit, on the main thread: waits until every process handed
    // over has finished and been deleted, then stops the reaper thread.
    static void shutdown();

    class ProcessReaperPrivate;
    class Reaper;

private:
    ProcessReaper();
    ~ProcessReaper();

    QThread m_thread;
    ProcessReaperPrivate *m_private;
};

} // namespace Utils
