#pragma once

// A small HTTP receiver on 127.0.0.1 at a port chosen by the system (or a
// fixed one, for addresses compiled into the program), for tests of
// uploads. Requests are served one after the other.

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "httplistener.h"

namespace TestSupport {

class Receiver
{
public:
    // A fixed port may still be held by a test of another run; binding is
    // retried for a while before giving up.
    explicit Receiver(int status = 200, int fixedPort = 0)
        : m_status(status)
        , m_listener([this](int fd) { serve(fd); }, fixedPort)
    {
        m_listener.start();
    }

    ~Receiver()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        m_listener.stop();
    }

    int port() const { return m_listener.port(); }

    std::string dsn(const std::string &key = "0123456789abcdef0123456789abcdef") const
    {
        return "http://" + key + "@127.0.0.1:" + std::to_string(port()) + "/42";
    }

    // The next request is read but never answered until release().
    void stallNextRequest()
    {
        std::lock_guard lock(m_mutex);
        m_stallNext = true;
    }

    // Closes a stalled connection without an answer.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
    }

    std::vector<ReceivedRequest> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    int connections()
    {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }

private:
    void serve(int fd)
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_connections;
        }
        ReceivedRequest request;
        if (!readHttpRequest(fd, request))
            return;

        std::unique_lock lock(m_mutex);
        m_requests.push_back(request);
        m_changed.notify_all();
        if (m_stallNext) {
            m_stallNext = false;
            m_changed.wait(lock, [&] { return m_released || m_stopping; });
            m_released = false;
            return;
        }
        lock.unlock();
        const std::string reason = m_status == 200 ? "OK" : "Error";
        const std::string answer = "HTTP/1.1 " + std::to_string(m_status) + " " + reason
                                   + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    const int m_status;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ReceivedRequest> m_requests;
    int m_connections = 0;
    bool m_stallNext = false;
    bool m_released = false;
    bool m_stopping = false;
    // Last: its thread stops before the members it serves with go.
    LoopbackListener m_listener;
};

} // namespace TestSupport
