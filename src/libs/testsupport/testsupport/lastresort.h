// For a test that checks a call never waits on something another program
// holds: unless the test says it is done first, the action (letting go of
// what is held) runs after a minute, so that a call that waits returns and
// the test fails instead of hanging.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace TestSupport {

class LastResort
{
public:
    explicit LastResort(std::function<void()> action)
        : m_thread([this, action = std::move(action), done = m_done.get_future()] {
            if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready)
                return;
            m_ran = true;
            action();
        })
    {}
    LastResort(const LastResort &) = delete;
    LastResort &operator=(const LastResort &) = delete;
    ~LastResort() { done(); }

    // Whether the action had to run.
    bool done()
    {
        if (m_thread.joinable()) {
            m_done.set_value();
            m_thread.join();
        }
        return m_ran;
    }

private:
    std::promise<void> m_done;
    std::atomic<bool> m_ran = false;
    std::thread m_thread;
};

} // namespace TestSupport
