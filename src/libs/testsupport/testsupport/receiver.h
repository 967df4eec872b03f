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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

struct ReceivedRequest
{
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

class Receiver
{
public:
    // A fixed port may still be held by a test of another run; binding is
    // retried for a while before giving up.
    explicit Receiver(int status = 200, int fixedPort = 0)
        : m_status(status)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(fixedPort));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            if (fixedPort == 0 || std::chrono::steady_clock::now() > giveUp)
                std::abort();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (::listen(m_listener, 16) != 0)
            std::abort();
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    ~Receiver()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        m_thread.join();
        ::close(m_listener);
    }

    int port() const { return m_port; }

    std::string dsn(const std::string &key = "0123456789abcdef0123456789abcdef") const
    {
        return "http://" + key + "@127.0.0.1:" + std::to_string(m_port) + "/42";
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
    void run()
    {
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
            }
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            serve(fd);
            ::close(fd);
        }
    }

    static std::string lower(std::string s)
    {
        for (char &c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    void serve(int fd)
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_connections;
        }
        std::string data;
        size_t headerEnd;
        char buffer[4096];
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            data.append(buffer, size_t(n));
        }
        ReceivedRequest request;
        const std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        request.method = requestLine.substr(0, requestLine.find(' '));
        const size_t pathStart = requestLine.find(' ') + 1;
        request.path = requestLine.substr(pathStart, requestLine.find(' ', pathStart) - pathStart);
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line = head.substr(lineEnd + 2, next == std::string::npos
                                                                  ? std::string::npos
                                                                  : next - lineEnd - 2);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                const size_t valueStart = line.find_first_not_of(' ', colon + 1);
                request.headers[lower(line.substr(0, colon))]
                    = valueStart == std::string::npos ? "" : line.substr(valueStart);
            }
            lineEnd = next;
        }
        const size_t length = std::strtoul(request.headers["content-length"].c_str(), nullptr, 10);
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < length) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.body.append(buffer, size_t(n));
        }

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
    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ReceivedRequest> m_requests;
    int m_connections = 0;
    bool m_stallNext = false;
    bool m_released = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace TestSupport
