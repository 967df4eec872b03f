#pragma once

// A strict stand-in of the account service on 127.0.0.1 at a port chosen by
// the system: the OAuth token endpoint (authorization code with PKCE, one
// use per code, refresh tokens) and the two API token endpoints. Requests
// are served one after the other on a thread of its own.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace KyraAccountTest {

struct HttpRequest
{
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    QUrlQuery form() const
    {
        QString text = QString::fromUtf8(body);
        text.replace('+', ' ');
        return QUrlQuery(text);
    }
    QString formValue(const char *name) const
    {
        return form().queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    }
    bool hasHeader(const std::string &name) const { return headers.contains(name); }
};

struct HttpResponse
{
    int status = 200;
    std::string body;
    std::string location;
};

class FakeAccountService
{
public:
    FakeAccountService()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0)
            std::abort();
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    ~FakeAccountService()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_thread.join();
        ::close(m_listener);
    }

    int port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // What the browser's sign-in hands out: a code bound to the request's
    // client, redirect address and challenge.
    std::string issueCode(const QString &clientId, const QString &redirectUri, const QString &challenge,
                          const QString &nonce)
    {
        std::lock_guard lock(m_mutex);
        const std::string code = "CODE-" + std::to_string(++m_serial) + "-q8Zr";
        m_codes[code] = Code{clientId, redirectUri, challenge, nonce.toStdString(), false};
        return code;
    }

    // Answers of the API endpoints; a handler returns the answer for a request.
    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    void setLegacyHandler(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_legacy = std::move(handler);
    }
    void setClientApiHandler(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_clientApi = std::move(handler);
    }
    // The answer of every request that no endpoint takes (a redirect target).
    void setFallbackHandler(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_fallback = std::move(handler);
    }

    std::vector<HttpRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<HttpRequest> requestsTo(const std::string &path) const
    {
        std::vector<HttpRequest> result;
        for (const HttpRequest &request : requests()) {
            if (request.path == path)
                result.push_back(request);
        }
        return result;
    }

    // Tokens handed out so far, to look for in logs.
    std::vector<std::string> secrets() const
    {
        std::lock_guard lock(m_mutex);
        return m_secrets;
    }
    std::string lastAccessToken() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastAccess;
    }
    void remember(const std::string &secret)
    {
        std::lock_guard lock(m_mutex);
        m_secrets.push_back(secret);
    }

private:
    struct Code
    {
        QString clientId;
        QString redirectUri;
        QString challenge;
        std::string nonce;
        bool used;
    };

    static std::string json(std::initializer_list<std::pair<const char *, std::string>> members)
    {
        std::string out = "{";
        for (const auto &[name, value] : members) {
            if (out.size() > 1)
                out += ',';
            out += std::string("\"") + name + "\":" + value;
        }
        return out + "}";
    }

    // OpenID Connect's identity token; the program does not check signatures.
    std::string idToken(const std::string &nonce) const
    {
        const auto part = [](const std::string &text) {
            return QByteArray::fromStdString(text)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                .toStdString();
        };
        const long long now = QDateTime::currentSecsSinceEpoch();
        std::string claims = json({{"iss", '"' + url().toStdString() + '"'},
                                   {"sub", "\"user-1\""},
                                   {"aud", "\"dravik-app\""},
                                   {"iat", std::to_string(now)},
                                   {"exp", std::to_string(now + 3600)}});
        if (!nonce.empty())
            claims.insert(claims.size() - 1, ",\"nonce\":\"" + nonce + "\"");
        return part(R"({"alg":"RS256","typ":"JWT"})") + "." + part(claims) + ".c2lnbmF0dXJl";
    }

    HttpResponse tokenEndpoint(const HttpRequest &request)
    {
        const HttpResponse refused{400, R"({"error":"invalid_grant"})", {}};
        if (request.method != "POST" || request.formValue("client_id") != "dravik-app")
            return refused;
        const QString grant = request.formValue("grant_type");
        std::string refresh;
        std::string nonce;
        if (grant == "authorization_code") {
            const auto found = m_codes.find(request.formValue("code").toStdString());
            if (found == m_codes.end() || found->second.used)
                return refused;
            found->second.used = true;
            const QByteArray digest = QCryptographicHash::hash(request.formValue("code_verifier").toLatin1(),
                                                               QCryptographicHash::Sha256);
            const QString challenge = QString::fromLatin1(
                digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            if (request.formValue("redirect_uri") != found->second.redirectUri
                || found->second.clientId != "dravik-app" || challenge != found->second.challenge)
                return refused;
            refresh = "REFRESH-" + std::to_string(++m_serial) + "-Lw3x";
            nonce = found->second.nonce;
            m_refreshTokens[refresh] = nonce;
        } else if (grant == "refresh_token") {
            refresh = request.formValue("refresh_token").toStdString();
            if (!m_refreshTokens.contains(refresh))
                return refused;
            nonce = m_refreshTokens[refresh];
        } else {
            return refused;
        }
        m_lastAccess = "ACCESS-" + std::to_string(++m_serial) + "-Vb7k";
        m_secrets.push_back(m_lastAccess);
        m_secrets.push_back(refresh);
        return {200,
                json({{"access_token", '"' + m_lastAccess + '"'},
                      {"token_type", "\"Bearer\""},
                      {"expires_in", "3600"},
                      {"refresh_token", '"' + refresh + '"'},
                      {"id_token", '"' + idToken(nonce) + '"'}}),
                {}};
    }

    static std::string lower(std::string s)
    {
        for (char &c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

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

    void serve(int fd)
    {
        std::string data;
        size_t headerEnd;
        char buffer[4096];
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                return;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            data.append(buffer, size_t(n));
        }
        HttpRequest request;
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

        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            if (request.path == "/api/v1/tokens/legacy")
                handler = m_legacy;
            else if (request.path == "/api/v1/tokens/client-api")
                handler = m_clientApi;
            else if (request.path != "/v1/oidc/token")
                handler = m_fallback;
        }
        // Handlers may ask the service about itself.
        HttpResponse response{404, "{}", {}};
        if (handler) {
            response = handler(request);
        } else if (request.path == "/v1/oidc/token") {
            std::lock_guard lock(m_mutex);
            response = tokenEndpoint(request);
        }
        std::string text = "HTTP/1.1 " + std::to_string(response.status) + " Answer\r\n";
        if (!response.location.empty())
            text += "Location: " + response.location + "\r\n";
        text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(response.body.size())
                + "\r\nConnection: close\r\n\r\n" + response.body;
        ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }

    int m_listener = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<HttpRequest> m_requests;
    std::map<std::string, Code> m_codes;
    std::map<std::string, std::string> m_refreshTokens; // with the nonce of their sign-in
    std::vector<std::string> m_secrets;
    std::string m_lastAccess;
    Handler m_legacy;
    Handler m_clientApi;
    Handler m_fallback;
    int m_serial = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace KyraAccountTest
