/*
 * Takes over unwanted processes and ends them on a thread of its own. reap() cuts a process off
 * from its owner, moves it to the reaper thread and queues it; flush() there gives each queued
 * process a Reaper, which terminates it and kills it after the time-out. The Reaper's finished
 * signal leads to the deletion of both objects and wakes shutdown() once none are left. One mutex
 * guards the shared instance, another the two lists.
 */
#include "processreaper.h"

#include "softassert.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QTimer>
#include <QWaitCondition>

using namespace std::chrono_literals;

namespace Utils {

namespace {

// Reaping that takes longer than this is logged with the command line; nothing else depends on it.
constexpr std::chrono::milliseconds slowReapThreshold = 10000ms;

struct ReaperSetup
{
    QProcess *process = nullptr;
    std::chrono::milliseconds timeout;
};

QMutex s_instanceMutex;
ProcessReaper *s_instance = nullptr;

} // namespace

class ProcessReaper::Reaper : public QObject
{
    Q_OBJECT

public:
    explicit Reaper(const ReaperSetup &setup) : m_setup(setup) {}

    void reap()
    {
        m_timer.start();
        connect(m_setup.process, &QProcess::finished, this, &Reaper::handleFinished);
        // The process may have ended before this thread got to it, and then no finished signal
        // would follow.
        if (emitFinished())
            return;
        // A ProcessHelper needs nothing beyond what any QProcess gets.
        m_setup.process->terminate();
        // With this as the context object, the timer does not fire once the Reaper has been
        // deleted.
        QTimer::singleShot(m_setup.timeout, this, &Reaper::handleTerminateTimeout);
    }

signals:
    void finished();

private:
    // Answers whether the process has stopped, and emits finished() at the first such call only.
    // Later calls can still come, as the deletion of the Reaper is queued and the time-out may run
    // before it.
    bool emitFinished()
    {
        if (m_setup.process->state() != QProcess::NotRunning)
            return false;
        if (m_finished)
            return true;
        if (m_timer.elapsed() > slowReapThreshold.count()) {
            const QString command = (QStringList(m_setup.process->program()) + m_setup.process->arguments())
                                        .join(' ');
            qWarning() << "Finished parallel reaping of" << command << "in" << (m_timer.elapsed() / 1000.0)
                       << "seconds.";
        }
        m_finished = true;
        emit finished();
        return true;
    }

    void handleFinished()
    {
        const bool isFinished = emitFinished();
        SOFT_ASSERT(isFinished, QTimer::singleShot(m_setup.timeout, this, &Reaper::handleFinished));
    }

    void handleTerminateTimeout()
    {
        if (!emitFinished())
            m_setup.process->kill();
    }

    bool m_finished = false;
    QElapsedTimer m_timer;
    const ReaperSetup m_setup;
};

class ProcessReaper::ProcessReaperPrivate : public QObject
{
public:
    // Called on the process owner's thread.
    void scheduleReap(const ReaperSetup &setup)
    {
        SOFT_ASSERT(QThread::currentThread() != thread(),
                    qWarning("Can't schedule reap from the reaper internal thread."));
        // Guards the list against the reaper thread, which empties it in takeReaperSetupList().
        QMutexLocker locker(&m_mutex);
        m_reaperSetupList.append(setup);
        // The caller is on another thread, so this call is queued and returns at once.
        QMetaObject::invokeMethod(this, &ProcessReaperPrivate::flush);
    }

    // Called on the main thread at exit. Answers false when called from the
    // reaper thread, which cannot wait for itself.
    bool waitForFinished()
    {
        if (QThread::currentThread() == thread()) {
            SOFT_CHECK(QThread::currentThread() != thread());
            qWarning("Can't wait for finished from the reaper internal thread.");
            return false;
        }
        // Turns setups still waiting into Reapers first; otherwise the list below could look empty
        // while a process is pending. The mutex must not be held here, since flush() locks it.
        QMetaObject::invokeMethod(this, &ProcessReaperPrivate::flush, Qt::BlockingQueuedConnection);
        QMutexLocker locker(&m_mutex);
        // The loop tests the list again after each wake-up, as a wait condition may also wake
        // without cause.
        while (!m_reaperList.isEmpty())
            m_waitCondition.wait(&m_mutex);
        return true;
    }

private:
    // Runs on the reaper thread.
    void flush()
    {
        // Setups added while a batch is being reaped are picked up by the next round.
        while (true) {
            const QList<ReaperSetup> reaperSetupList = takeReaperSetupList();
            if (reaperSetupList.isEmpty())
                return;
            for (const ReaperSetup &setup : reaperSetupList)
                reap(setup);
        }
    }

    QList<ReaperSetup> takeReaperSetupList()
    {
        QMutexLocker locker(&m_mutex);
        // Taking the whole list at once lets the batch run without the lock, which reap() needs
        // for itself.
        return std::exchange(m_reaperSetupList, {});
    }

    void reap(const ReaperSetup &setup)
    {
        Reaper *reaper = new Reaper(setup);
        // The connection is queued because the handler deletes the Reaper and the process, both of
        // which may still be in the middle of emitting a signal.
        connect(reaper, &Reaper::finished, this, [this, reaper, process = setup.process] {
            QMutexLocker locker(&m_mutex);
            const bool isRemoved = m_reaperList.removeOne(reaper);
            SOFT_ASSERT(isRemoved, qWarning("Reaper list doesn't contain the finished process."));
            delete reaper;
            delete process;
            if (m_reaperList.isEmpty())
                m_waitCondition.wakeOne();
        }, Qt::QueuedConnection);

        {
            // The lock ends with this block, before the process is asked to terminate.
            QMutexLocker locker(&m_mutex);
            m_reaperList.append(reaper);
        }
        reaper->reap();
    }

    // Guards both lists below; the wait condition is used with it.
    QMutex m_mutex;
    QWaitCondition m_waitCondition;
    QList<ReaperSetup> m_reaperSetupList;
    QList<Reaper *> m_reaperList;
};

ProcessReaper::ProcessReaper()
    : m_private(new ProcessReaperPrivate)
{
    m_private->moveToThread(&m_thread);
    // m_private lives on the reaper thread, so it is deleted there as the thread ends and not in
    // the destructor.
    QObject::connect(&m_thread, &QThread::finished, m_private, &QObject::deleteLater);
    m_thread.start();
    // The thread object must not live in the thread it controls.
    if (QCoreApplication *application = QCoreApplication::instance())
        m_thread.moveToThread(application->thread());
}

ProcessReaper::~ProcessReaper() = default;

void ProcessReaper::reap(QProcess *process, std::chrono::milliseconds timeout)
{
    if (!process)
        return;

    SOFT_ASSERT(QThread::currentThread() == process->thread(),
                qWarning("Can't reap process from non-process's thread."); return);

    // From here on the former owner gets no more signals from the process.
    process->disconnect();
    // A process that is not running needs no reaper thread and is deleted on the spot.
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }

    // An object with a parent cannot change its thread.
    process->setParent(nullptr);

    // Held until the process is scheduled, so that shutdown() cannot delete the instance in
    // between.
    QMutexLocker locker(&s_instanceMutex);
    if (!s_instance)
        s_instance = new ProcessReaper;
    // Qt lets an object be pushed to another thread only from its current one, hence the thread
    // check above.
    process->moveToThread(&s_instance->m_thread);
    s_instance->m_private->scheduleReap({process, timeout});
}

void ProcessReaper::shutdown()
{
    QMutexLocker locker(&s_instanceMutex);
    if (!s_instance)
        return;

    SOFT_ASSERT(QThread::isMainThread(), qWarning("Destructing process reaper from non-main thread."));

    // When waiting was refused, the instance and its thread are left running.
    if (!s_instance->m_private->waitForFinished())
        return;
    // The order matters: a QThread must not be destroyed while it is still running.
    s_instance->m_thread.quit();
    s_instance->m_thread.wait();
    delete s_instance;
    s_instance = nullptr;
}

} // namespace Utils

#include "processreaper.moc"
