#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace Instances {

class ConnectionManagerInterface;

// Restarts both puppets after a crash report, at most three times within
// 60 s; the crash callback only posts the restart here. A restart that fails
// is logged and tried again within the same limit.
class PuppetRestarter : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit PuppetRestarter(ConnectionManagerInterface *connectionManager, QObject *parent = nullptr);
    ~PuppetRestarter() override;

    // The callback to hand to ConnectionManager::setCrashCallback.
    std::function<void()> crashCallback();

    void setNotificationHook(std::function<void(int restartCount)> hook) { m_hook = std::move(hook); }
    void setAfterRestart(std::function<void()> afterRestart) { m_afterRestart = std::move(afterRestart); }
    // Told when a restart failed, or the limit refused one, and no further
    // one will be tried: rendering has stopped.
    void setStoppedHook(std::function<void(const QString &reason)> stopped) { m_stopped = std::move(stopped); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    int restartCount() const { return m_restartCount; }

    void restart();

private:
    ConnectionManagerInterface *m_connectionManager;
    std::function<void(int)> m_hook;
    std::function<void()> m_afterRestart;
    std::function<void(const QString &)> m_stopped;
    Clock m_clock;
    int m_restartCount = 0;
    std::chrono::steady_clock::time_point m_lastRestart;
};

} // namespace Instances
