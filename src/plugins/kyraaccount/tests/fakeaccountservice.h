/*
 * Answers HTTP requests from canned handlers or from a small token endpoint, and records each
 * request it could read so that tests can look at it later. A test gets a code from issueCode(),
 * the program redeems it at the token path, and the tokens made there can be read back through
 * secrets() and lastAccessToken(). Requests arrive on the listener's thread while tests call in
 * from their own, so both sides share the maps, lists and handlers under one mutex. That mutex is
 * not recursive, which decides where it is taken and where it must already be held.
 */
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

#include <testsupport/httplistener.h>

namespace KyraAccountTest {

struct HttpRequest : TestSupport::ReceivedRequest
{
    QUrlQuery form() const
    {
        // Form bodies write a space as '+', which QUrlQuery leaves alone. The swap comes before
        // percent decoding so that a real plus survives: "a+b%2Bc" ends up as "a b+c".
        QString text = QString::fromUtf8(body);
        text.replace('+', ' ');
        return QUrlQuery(text);
    }
    // A field that is missing reads as an empty string, the same as one sent without a value.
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
    // Started in the constructor body, when every member that serve() uses already exists.
    FakeAccountService() { m_listener.start(); }

    ~FakeAccountService() { m_listener.stop(); }

    int port() const { return m_listener.port(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // What the browser's sign-in hands out: a code bound to the request's
    // client, redirect address and challenge.
    std::string issueCode(const QString &clientId, const QString &redirectUri, const QString &challenge,
                          const QString &nonce)
    {
        // One counter numbers codes and tokens alike: the first sign-in gets CODE-1-q8Zr, and
        // redeeming it yields REFRESH-2-Lw3x and ACCESS-3-Vb7k.
        std::lock_guard lock(m_mutex);
        const std::string code = "CODE-" + std::to_string(++m_serial) + "-q8Zr";
        m_codes[code] = Code{clientId, redirectUri, challenge, nonce.toStdString(), false};
        return code;
    }

    // Answers of the API endpoints; a handler returns the answer for a request.
    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    // Applies to requests dispatched from now on; one already dispatched finishes with the copy of
    // the handler it took.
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
    // Takes the token endpoint's answers over; an empty handler gives them back.
    void setTokenHandler(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_token = std::move(handler);
    }
    // The answer of every request that no endpoint takes (a redirect target).
    void setFallbackHandler(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_fallback = std::move(handler);
    }

    // Returns a copy, so the caller can walk it without the lock while more requests come in.
    std::vector<HttpRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Keeps the order of arrival, so back() is the latest request to that path. It takes no lock
    // itself because requests() does, and locking twice on one thread would hang.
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
    // Adds a token that tokenEndpoint() did not make, such as one invented by a handler, to the
    // list secrets() returns.
    void remember(const std::string &secret)
    {
        std::lock_guard lock(m_mutex);
        m_secrets.push_back(secret);
    }

private:
    // What a code was issued for; tokenEndpoint() compares the redeeming request with it. Entries
    // stay in the map after use, marked as used.
    struct Code
    {
        QString clientId;
        QString redirectUri;
        QString challenge;
        std::string nonce;
        bool used;
    };

    // Values are pasted in as raw JSON, without escaping, so a string has to bring its own quotes:
    // {"a", "1"} and {"b", "\"x\""} give {"a":1,"b":"x"}.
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
        // JWT parts are base64url without padding, unlike the default alphabet of toBase64().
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
        // The position size() - 1 is that of the closing brace, so the nonce lands inside the
        // object as its last member.
        if (!nonce.empty())
            claims.insert(claims.size() - 1, ",\"nonce\":\"" + nonce + "\"");
        return part(R"({"alg":"RS256","typ":"JWT"})") + "." + part(claims) + ".c2lnbmF0dXJl";
    }

    // Called with m_mutex held by serve(), so nothing in here may lock it again. Every refusal is
    // the same 400 invalid_grant, whichever check failed.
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
            // Spent before the remaining checks: a request with a wrong verifier or redirect
            // address uses the code up, and a corrected second try is refused too.
            found->second.used = true;
            // PKCE's S256 method: the challenge sent at sign-in must equal the unpadded base64url
            // form of the SHA-256 of the verifier sent now.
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
            // Refresh tokens are not rotated. The same one goes back in the answer and stays
            // valid, while the access token below is new each time.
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

    // Handles one connection: reads a request, records it, picks the answer and sends it. A
    // request that cannot be read is neither recorded nor answered.
    void serve(int fd)
    {
        HttpRequest request;
        if (!TestSupport::readHttpRequest(fd, request))
            return;

        Handler handler;
        {
            // The request is recorded before it is answered, so a client that has its answer can
            // rely on finding the request in requests(). The handler is copied here and called
            // after the lock is released.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            if (request.path == "/api/v1/tokens/legacy")
                handler = m_legacy;
            else if (request.path == "/api/v1/tokens/client-api")
                handler = m_clientApi;
            else if (request.path == "/v1/oidc/token")
                handler = m_token;
            else
                handler = m_fallback;
        }
        // Handlers may ask the service about itself.
        HttpResponse response{404, "{}", {}};
        // A handler takes precedence over the built-in token endpoint. An API path without a
        // handler keeps the 404 set above.
        if (handler) {
            response = handler(request);
        } else if (request.path == "/v1/oidc/token") {
            std::lock_guard lock(m_mutex);
            response = tokenEndpoint(request);
        }
        std::string text = "HTTP/1.1 " + std::to_string(response.status) + " Answer\r\n";
        if (!response.location.empty())
            text += "Location: " + response.location + "\r\n";
        // Content-Length counts the bytes of the UTF-8 body, as std::string::size() does.
        text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(response.body.size())
                + "\r\nConnection: close\r\n\r\n" + response.body;
        ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }

    mutable std::mutex m_mutex;
    std::vector<HttpRequest> m_requests;
    std::map<std::string, Code> m_codes;
    std::map<std::string, std::string> m_refreshTokens; // with the nonce of their sign-in
    std::vector<std::string> m_secrets;
    std::string m_lastAccess;
    Handler m_legacy;
    Handler m_clientApi;
    Handler m_fallback;
    Handler m_token;
    int m_serial = 0;
    // Last: its thread stops before the members it serves with go.
    TestSupport::LoopbackListener m_listener{[this](int fd) { serve(fd); }};
};

} // namespace KyraAccountTest
