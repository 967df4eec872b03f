/*
 * Sends request text over a loopback socket and parses the bytes that come back into a status,
 * headers and a body. A caller connects, builds the text with httpRequest and hands it to
 * exchange, which sends all of it before it reads. openMcpSession makes one such exchange to
 * obtain the header line that the session's later requests carry. Received bytes gather in a
 * buffer that outlives a single reply, so replies on one connection are taken in order. Socket
 * failures come back as false, nullopt or an empty string.
 */
#pragma once

// A small blocking HTTP/1.1 client over one keep-alive connection, so that
// tests and benchmarks control every header byte (Host and Origin included).

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// Owns copies of the text, so it stays valid when the client's buffer changes. Headers keep their
// order of arrival, repeated ones included.
struct HttpReply
{
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Values of a header, matched without regard to case.
    std::vector<std::string> values(std::string_view name) const
    {
        std::vector<std::string> found;
        for (const auto &[key, value] : headers) {
            // std::tolower is defined only for unsigned char values and EOF, hence the casts for
            // bytes above 127.
            if (std::ranges::equal(key, name, [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                found.push_back(value);
        }
        return found;
    }
    std::string value(std::string_view name) const
    {
        // The first of repeated headers wins; an absent header and an empty one both give an empty
        // string.
        const auto found = values(name);
        return found.empty() ? std::string() : found.front();
    }
};

class HttpClient
{
public:
    HttpClient() = default;
    // The object owns its descriptor: a copy would close the same socket a second time.
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;
    ~HttpClient() { close(); }

    // Connects to 127.0.0.1; every read and write gives up after the time.
    bool connect(std::uint16_t port, int timeoutSeconds = 10)
    {
        // Drops an earlier connection and its unread bytes, which would otherwise be parsed as the
        // start of the new one's first reply.
        close();
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_socket < 0)
            return false;
        // The limit holds for each socket call, not for a whole reply: one that trickles in may
        // take longer in total.
        timeval timeout{timeoutSeconds, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // Small requests go out at once instead of waiting for earlier data to be acknowledged.
        int one = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close();
            return false;
        }
        return true;
    }

    void close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        // Marks the socket as closed, so a second close, such as the destructor's, does nothing.
        m_socket = -1;
        m_buffer.clear();
    }

    // Sends the request bytes as they are and reads one reply.
    std::optional<HttpReply> exchange(std::string_view request)
    {
        while (!request.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE
            // would end the whole test program.
            const ssize_t sent = ::send(m_socket, request.data(), request.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return std::nullopt;
            // send may take only part of the bytes, so the loop goes on with the rest.
            request.remove_prefix(std::size_t(sent));
        }
        return readReply();
    }

private:
    bool fill()
    {
        char chunk[16384];
        ssize_t received;
        // A child process that ends (a test's sqlite3) interrupts the wait.
        do {
            received = ::recv(m_socket, chunk, sizeof chunk, 0);
        } while (received < 0 && errno == EINTR);
        // Zero means the server closed the connection, a negative value an error or the timeout;
        // callers see no difference.
        if (received <= 0)
            return false;
        m_buffer.append(chunk, std::size_t(received));
        return true;
    }

    std::optional<HttpReply> readReply()
    {
        std::size_t end;
        // The head may arrive in several pieces, so the search repeats after each until the blank
        // line is there.
        while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!fill())
                return std::nullopt;
        }
        HttpReply reply;
        std::string_view head(m_buffer.data(), end);
        const std::size_t lineEnd = head.find("\r\n");
        const std::string_view statusLine = head.substr(0, lineEnd);
        // The code sits at offset 9: "HTTP/1.1 200" has 12 characters, and substr(9, 3) gives
        // "200".
        if (statusLine.size() < 12)
            return std::nullopt;
        reply.status = std::stoi(std::string(statusLine.substr(9, 3)));
        std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
        std::optional<std::size_t> length;
        while (!rest.empty()) {
            const std::size_t next = rest.find("\r\n");
            const std::string_view line = rest.substr(0, next);
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 2);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                continue;
            std::string value(line.substr(colon + 1));
            // For a value of spaces only, find_first_not_of gives npos and the erase leaves it
            // empty.
            value.erase(0, value.find_first_not_of(' '));
            reply.headers.emplace_back(std::string(line.substr(0, colon)), value);
        }
        // Without a stated length, replies of these statuses have no body; waiting for one would
        // block until the timeout.
        if (const std::string contentLength = reply.value("Content-Length"); !contentLength.empty())
            length = std::stoul(contentLength);
        else if (reply.status == 204 || reply.status == 304 || reply.status < 200)
            length = 0;
        // Only now may the buffer change: head, statusLine, rest and line are views into it. The 4
        // is the blank line's "\r\n\r\n".
        m_buffer.erase(0, end + 4);
        if (length) {
            while (m_buffer.size() < *length) {
                if (!fill())
                    return std::nullopt;
            }
            // Takes exactly the stated length; bytes beyond it stay buffered for the next
            // readReply.
            reply.body = m_buffer.substr(0, *length);
            m_buffer.erase(0, *length);
        } else {
            // With no length known, the body is all that arrives until the server closes or a read
            // fails.
            while (fill()) {}
            reply.body = std::move(m_buffer);
            m_buffer.clear();
        }
        return reply;
    }

    int m_socket = -1;
    std::string m_buffer;
};

// A request with the given headers (each "Name: value") and body.
inline std::string httpRequest(std::string_view method, std::string_view path, std::uint16_t port,
                               std::vector<std::string> headers = {}, std::string_view body = {},
                               bool withHost = true)
{
    std::string request = std::string(method) + " " + std::string(path) + " HTTP/1.1\r\n";
    if (withHost)
        request += "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    for (const std::string &header : headers)
        request += header + "\r\n";
    // A POST states its length even when the body is empty, as "Content-Length: 0".
    if (method == "POST" || !body.empty())
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n";
    request += body;
    return request;
}

// The body of an initialize request, as a client opens its session.
inline constexpr std::string_view McpInitialize
    = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},)"
      R"("clientInfo":{"name":"test","version":"1"}}})";

// Opens a session with initialize over the client's connection; the header
// ("Mcp-Session-Id: <id>") that the session's later requests carry, empty
// when the server gave none.
inline std::string openMcpSession(HttpClient &client, std::uint16_t port, std::vector<std::string> headers)
{
    const auto reply = client.exchange(httpRequest("POST", "/", port, std::move(headers), McpInitialize));
    const std::string session = reply ? reply->value("Mcp-Session-Id") : std::string();
    return session.empty() ? std::string() : "Mcp-Session-Id: " + session;
}
