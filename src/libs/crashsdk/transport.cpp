#include "transport.h"

#include "dsn.h"
#include "internal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace CrashSdk::Internal {

namespace {

constexpr const char clientName[] = "orvex-crashsdk/0.6.0";
constexpr int socketTimeoutSeconds = 30;

bool allDigits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isPublicKey(std::string_view s)
{
    return s.size() == 32 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// Nothing of a DSN may break a request line or header.
bool hasControlCharacter(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

bool isThisMachine(const std::string &host)
{
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

} // namespace

std::string Endpoint::authority() const
{
    const std::string hostPart = host.find(':') != std::string::npos ? '[' + host + ']' : host;
    return hostPart + (port.empty() ? "" : ":" + port);
}

std::string Endpoint::displayUrl() const
{
    return scheme + "://" + authority() + path;
}

std::optional<Endpoint> parseDsn(std::string_view dsn, DsnError *error, bool withTls)
{
    auto fail = [&](DsnError e) -> std::optional<Endpoint> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (error)
        *error = DsnError::None;
    if (hasControlCharacter(dsn))
        return fail(DsnError::Invalid);

    const size_t schemeEnd = dsn.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0)
        return fail(DsnError::Invalid);
    Endpoint e;
    e.scheme = std::string(dsn.substr(0, schemeEnd));
    std::string_view rest = dsn.substr(schemeEnd + 3);

    const size_t at = rest.find('@');
    const size_t slash = rest.find('/');
    if (at == std::string_view::npos || slash == std::string_view::npos || at > slash)
        return fail(DsnError::Invalid);
    std::string_view user = rest.substr(0, at);
    user = user.substr(0, user.find(':')); // a legacy secret key is not used
    if (!isPublicKey(user))
        return fail(DsnError::Invalid);
    e.publicKey = std::string(user);

    std::string_view hostPort = rest.substr(at + 1, slash - at - 1);
    if (hostPort.starts_with('[')) {
        const size_t close = hostPort.find(']');
        if (close == std::string_view::npos)
            return fail(DsnError::Invalid);
        e.host = std::string(hostPort.substr(1, close - 1));
        hostPort.remove_prefix(close + 1);
        if (!hostPort.empty()) {
            if (!hostPort.starts_with(':'))
                return fail(DsnError::Invalid);
            e.port = std::string(hostPort.substr(1));
        }
    } else {
        const size_t colon = hostPort.find(':');
        e.host = std::string(hostPort.substr(0, colon));
        if (colon != std::string_view::npos)
            e.port = std::string(hostPort.substr(colon + 1));
    }
    if (e.host.empty() || (!e.port.empty() && !allDigits(e.port))
        || e.host.find_first_of(" \t\r\n/?#") != std::string::npos)
        return fail(DsnError::Invalid);

    std::string_view path = rest.substr(slash); // "/…/project"
    path = path.substr(0, path.find_first_of("?#"));
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    const size_t lastSlash = path.rfind('/');
    std::string_view project = path.substr(lastSlash + 1);
    if (!allDigits(project) || path.find_first_of(" \t\r\n") != std::string_view::npos)
        return fail(DsnError::Invalid);
    e.path = std::string(path.substr(0, lastSlash)) + "/api/" + std::string(project) + "/envelope/";

    if (e.scheme == "https")
        return withTls ? std::optional<Endpoint>(std::move(e)) : fail(DsnError::UnsupportedScheme);
    if (e.scheme != "http")
        return fail(DsnError::Invalid);
    // Reports carry paths and stacks: in the clear only to this machine.
    if (!isThisMachine(e.host))
        return fail(DsnError::PlainHttpToOtherHost);
    return e;
}

Transport::Transport(std::optional<Endpoint> endpoint, Sender sender)
    : m_endpoint(std::move(endpoint))
    , m_sender(sender)
{
    if (m_endpoint)
        m_worker = std::thread([this] { run(); });
}

Transport::~Transport()
{
    shutdown(0);
}

void Transport::enqueue(std::string envelope, std::string fileToDelete)
{
    std::lock_guard lock(m_mutex);
    const uint64_t seq = m_nextSeq++;
    if (!m_endpoint || m_stopping) {
        m_failed.insert(seq);
        m_doneSeq = seq;
        m_changed.notify_all();
        return;
    }
    m_queue.push_back(Job{seq, std::move(envelope), std::move(fileToDelete)});
    m_changed.notify_all();
}

int Transport::flush(uint64_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const uint64_t target = m_nextSeq - 1;
    const bool drained = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                            [&] { return m_doneSeq >= target; });
    if (!drained)
        return 1;
    const bool failed = !m_failed.empty() && *m_failed.begin() <= target;
    m_failed.erase(m_failed.begin(), m_failed.upper_bound(target));
    return failed ? 1 : 0;
}

void Transport::shutdown(uint64_t timeoutMs)
{
    {
        std::unique_lock lock(m_mutex);
        if (!m_stopping) {
            const uint64_t target = m_nextSeq - 1;
            m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_doneSeq >= target; });
            m_stopping = true;
            if (!m_queue.empty())
                logDebug(std::to_string(m_queue.size()) + " envelope(s) not sent before shutdown");
            m_queue.clear();
            if (m_activeSocket >= 0)
                ::shutdown(m_activeSocket, SHUT_RDWR);
            m_changed.notify_all();
        }
    }
    if (m_worker.joinable())
        m_worker.join();
}

void Transport::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        std::string failure;
        const bool delivered = post(job.envelope, &failure);
        if (delivered && !job.fileToDelete.empty()) {
            std::error_code ec;
            std::filesystem::remove(job.fileToDelete, ec);
        }
        if (!delivered)
            logWarning("sending an envelope to " + m_endpoint->displayUrl() + " failed: " + failure);
        else
            logDebug("sent an envelope to " + m_endpoint->displayUrl());
        std::lock_guard lock(m_mutex);
        if (!delivered)
            m_failed.insert(job.seq);
        m_doneSeq = job.seq;
        m_changed.notify_all();
    }
}

int Transport::isStopping(void *transport)
{
    auto *self = static_cast<Transport *>(transport);
    std::lock_guard lock(self->m_mutex);
    return self->m_stopping ? 1 : 0;
}

bool Transport::postWithSender(const std::string &envelope, std::string *failure)
{
    const Endpoint &e = *m_endpoint;
    const std::string url = e.scheme + "://" + e.authority() + e.path;
    const std::string auth = "X-Sentry-Auth: Sentry sentry_version=7, sentry_client=" + std::string(clientName)
                             + ", sentry_key=" + e.publicKey;
    const std::string agent = std::string("User-Agent: ") + clientName;
    const char *headers[] = {agent.c_str(), auth.c_str(), "Content-Type: application/x-sentry-envelope", nullptr};
    sentry_send_request_t request{};
    request.url = url.c_str();
    request.headers = headers;
    request.body = envelope.data();
    request.body_size = envelope.size();
    request.is_cancelled = &Transport::isStopping;
    request.token = this;
    if (m_sender.function(&request, m_sender.closure) == 0)
        return true;
    request.error[sizeof request.error - 1] = '\0';
    *failure = request.error[0] ? request.error : "the send failed";
    return false;
}

bool Transport::post(const std::string &envelope, std::string *failure)
{
    if (m_sender.function)
        return postWithSender(envelope, failure);
    const Endpoint &e = *m_endpoint;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    const std::string port = e.port.empty() ? "80" : e.port;
    if (const int rc = getaddrinfo(e.host.c_str(), port.c_str(), &hints, &addresses); rc != 0) {
        *failure = std::string("cannot resolve the host: ") + gai_strerror(rc);
        return false;
    }

    int fd = -1;
    int connectErrno = 0;
    for (addrinfo *a = addresses; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        timeval timeout{socketTimeoutSeconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                ::close(fd);
                freeaddrinfo(addresses);
                *failure = "shutting down";
                return false;
            }
            m_activeSocket = fd;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        connectErrno = errno;
        {
            std::lock_guard lock(m_mutex);
            m_activeSocket = -1;
        }
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(addresses);
    if (fd < 0) {
        *failure = std::string("cannot connect: ") + std::strerror(connectErrno);
        return false;
    }

    std::string request = "POST " + e.path + " HTTP/1.1\r\n"
                          "Host: " + e.authority() + "\r\n"
                          "User-Agent: " + clientName + "\r\n"
                          "X-Sentry-Auth: Sentry sentry_version=7, sentry_client=" + clientName
                          + ", sentry_key=" + e.publicKey + "\r\n"
                          "Content-Type: application/x-sentry-envelope\r\n"
                          "Content-Length: " + std::to_string(envelope.size()) + "\r\n"
                          "Connection: close\r\n\r\n";
    request += envelope;

    bool ok = true;
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *failure = std::string("cannot send: ") + std::strerror(errno);
            ok = false;
            break;
        }
        sent += size_t(n);
    }

    std::string response;
    while (ok && response.find("\r\n") == std::string::npos && response.size() < 8192) {
        char buffer[1024];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *failure = n == 0 ? "the server closed the connection without an answer"
                              : std::string("no answer: ") + std::strerror(errno);
            ok = false;
            break;
        }
        response.append(buffer, size_t(n));
    }
    {
        std::lock_guard lock(m_mutex);
        m_activeSocket = -1;
    }
    ::close(fd);
    if (!ok)
        return false;

    // "HTTP/1.1 200 OK"
    const size_t space = response.find(' ');
    const int status = space == std::string::npos ? 0 : std::atoi(response.c_str() + space + 1);
    if (!response.starts_with("HTTP/") || status < 200 || status > 299) {
        *failure = "the server answered " + response.substr(0, response.find("\r\n"));
        return false;
    }
    return true;
}

} // namespace CrashSdk::Internal

namespace CrashSdk {

bool canSendTo(std::string_view dsn, bool withTls)
{
    return !dsn.empty() && Internal::parseDsn(dsn, nullptr, withTls).has_value();
}

} // namespace CrashSdk
