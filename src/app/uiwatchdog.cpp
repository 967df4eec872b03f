/*
 * Detects a stalled main thread with two timers on two threads. The UiWatchdog timer runs in the
 * main event loop and restarts a shared elapsed timer, which the worker's timer reads on the watch
 * thread. When the main loop stops, the restarts stop too and the elapsed time grows past the
 * limit.
 */
#include "uiwatchdog.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(uidelays, "uidelays", QtDebugMsg)

namespace SharedTools {

namespace {
constexpr int TickMs = 100;
constexpr qint64 BlockedAfterMs = 300;
} // namespace

UiWatchdogWorker::UiWatchdogWorker()
    : m_checkTimer(new QTimer(this))
{
    qCDebug(uidelays) << "UiWatchdogWorker created";
    connect(m_checkTimer, &QTimer::timeout, this, &UiWatchdogWorker::check);
}

UiWatchdogWorker::~UiWatchdogWorker()
{
    qCDebug(uidelays) << "UiWatchdogWorker destroyed";
    m_checkTimer->stop();
}

void UiWatchdogWorker::heartbeat()
{
    // Called directly from the main thread while check() reads on the watch thread, hence the
    // mutex.
    QMutexLocker locker(&m_mutex);
    m_sinceHeartbeat.restart();
}

void UiWatchdogWorker::start()
{
    // Runs on the watch thread through QThread::started, as a QTimer has to be started in its own
    // thread.
    m_checkTimer->start(TickMs);
    QMutexLocker locker(&m_mutex);
    m_sinceHeartbeat.start();
}

void UiWatchdogWorker::check()
{
    qint64 elapsed = 0;
    {
        // Only the reading is locked, so slow logging cannot hold up a heartbeat.
        QMutexLocker locker(&m_mutex);
        elapsed = m_sinceHeartbeat.elapsed();
    }
    // With the last heartbeat at 0 and checks at 100, 200, 300 and 400 ms, the first report comes
    // at 400, and another follows at each check until the loop runs again.
    if (elapsed > BlockedAfterMs)
        qDebug() << "UI is blocked !" << elapsed;
}

UiWatchdog::UiWatchdog(QObject *parent)
    : QObject(parent)
    , m_heartbeatTimer(new QTimer(this))
{
    // Replaces the rules of earlier setFilterRules calls in the whole process. The reports use
    // plain qDebug and are not affected.
    QLoggingCategory::setFilterRules(QStringLiteral("uidelays.debug=false"));
    qCDebug(uidelays) << "UiWatchdog created";
    connect(m_heartbeatTimer, &QTimer::timeout, this, [this] {
        if (m_worker)
            m_worker->heartbeat();
    });
    qDebug() << "QD_UI_WATCHDOG" << "env var is set. The freezes of main thread, above"
             << BlockedAfterMs << "ms, will be reported.";
    start();
}

void UiWatchdog::start()
{
    if (m_worker)
        return;
    m_heartbeatTimer->start(TickMs);
    // Has no parent, because moveToThread refuses objects with one.
    m_worker = new UiWatchdogWorker;
    m_thread = new QThread(this);
    m_worker->moveToThread(m_thread);
    // Attached before the thread starts, so the check timer always runs.
    connect(m_thread, &QThread::started, m_worker, &UiWatchdogWorker::start);
    m_thread->start(QThread::InheritPriority);
}

UiWatchdog::~UiWatchdog()
{
    if (m_worker) {
        m_heartbeatTimer->stop();
        // Posted before quit, so the worker is deleted on its own thread, where its timer may be
        // stopped.
        m_worker->deleteLater();
        m_thread->quit();
        const bool finished = m_thread->wait(QDeadlineTimer(2000, Qt::CoarseTimer));
        qCDebug(uidelays) << "watch thread quit?" << finished;
        // A running thread must not be destroyed; it only runs a timer, so
        // it ends soon after the quit request.
        if (!finished)
            m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        m_worker = nullptr;
    }
    qCDebug(uidelays) << "UiWatchdog destroyed";
}

} // namespace SharedTools
