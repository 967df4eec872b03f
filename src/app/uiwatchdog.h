#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QObject>

QT_BEGIN_NAMESPACE
class QThread;
class QTimer;
QT_END_NAMESPACE

Q_DECLARE_LOGGING_CATEGORY(uidelays)

namespace SharedTools {

// Lives on the watch thread and reports when the main thread's heartbeat is
// overdue.
class UiWatchdogWorker : public QObject
{
public:
    UiWatchdogWorker();
    ~UiWatchdogWorker() override;

    void heartbeat();
    void start();

private:
    void check();

    QTimer *m_checkTimer = nullptr;
    QElapsedTimer m_sinceHeartbeat;
    QMutex m_mutex;
};

// QD_UI_WATCHDOG: a second thread logs "UI is blocked !" while the main
// thread has not run its event loop for more than 300 ms.
class UiWatchdog : public QObject
{
public:
    explicit UiWatchdog(QObject *parent);
    ~UiWatchdog() override;

private:
    void start();

    QTimer *m_heartbeatTimer = nullptr;
    QThread *m_thread = nullptr;
    UiWatchdogWorker *m_worker = nullptr;
};

} // namespace SharedTools
