#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace TestSupport {

// Runs the event loop until the condition holds or the time is up; false
// when the time ran out. A ticker wakes the loop to look again.
inline bool waitUntil(const std::function<bool()> &condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const QDeadlineTimer deadline(timeout);
    QTimer ticker;
    ticker.start(20);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return waitUntil(condition, std::chrono::milliseconds(timeoutMs));
}

} // namespace TestSupport
