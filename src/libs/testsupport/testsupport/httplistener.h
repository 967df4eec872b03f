#pragma once

// A listening socket on 127.0.0.1 whose connections are served one after the
// other on a thread of its own, and the reading of one HTTP request, for the
// small HTTP servers of the tests.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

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

// Reads one request from the connection: false when the peer sends no whole
// header within the timeout or closes first. A short body is kept as read.
inline bool readHttpRequest(int fd, ReceivedRequest &request, int headerTimeoutMs = 10000)
{
    const auto lower = [](std::string s) {
        for (char &c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string data;
    size_t headerEnd;
    char buffer[4096];
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, headerTimeoutMs) <= 0)
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        data.append(buffer, size_t(n));
    }
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    request.method = requestLine.substr(0, requestLine.find(' '));
    const size_t pathStart = requestLine.find(' ') + 1;
    request.path = requestLine.substr(pathStart, requestLine.find(' ', pathStart) - pathStart);
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos
                                                                                    : next - lineEnd - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers[lower(line.substr(0, colon))] = valueStart == std::string::npos
                                                                ? ""
                                                                : line.substr(valueStart);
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
    return true;
}

class LoopbackListener
{
public:
    // serve gets each accepted connection and returns before the next is
    // taken; the listener closes it afterwards. A fixed port may still be
    // held by a test of another run: binding it is retried for a while.
    explicit LoopbackListener(std::function<void(int fd)> serve, int fixedPort = 0)
        : m_serve(std::move(serve))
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
    }

    ~LoopbackListener() { stop(); }

    // Separate from construction, so the owner is complete before serve runs.
    void start()
    {
        m_thread = std::thread([this] { run(); });
    }

    // Waits for the connection being served; owners whose serve may wait on
    // them call this first in their destructor, after waking it.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }

    int port() const { return m_port; }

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
            m_serve(fd);
            ::close(fd);
        }
    }

    std::function<void(int fd)> m_serve;
    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace TestSupport
