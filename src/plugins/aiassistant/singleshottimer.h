/*
 * Runs one callback after a delay, behind an interface whose base versions do nothing. Starting
 * again replaces the pending callback and restarts the delay.
 */
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace AiAssistant {

// The engine's one delay; tests drive it by hand.
class SingleShotTimer
{
public:
    virtual ~SingleShotTimer() = default;
    virtual void start(int milliseconds, std::function<void()> callback) {}
    virtual void stop() {}
};

class QtSingleShotTimer final : public QObject, public SingleShotTimer
{
public:
    QtSingleShotTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // The callback is moved out and the member cleared before the call, so a callback that
            // calls start again keeps its new one.
            auto callback = std::move(m_callback);
            m_callback = nullptr;
            if (callback)
                callback();
        });
    }
    void start(int milliseconds, std::function<void()> callback) override
    {
        m_callback = std::move(callback);
        m_timer.start(milliseconds);
    }
    void stop() override
    {
        m_timer.stop();
        // Also releases whatever the callback captured.
        m_callback = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};

} // namespace AiAssistant
