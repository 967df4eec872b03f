#include "mcpserver.h"

#include "serverinfo.h"
#include "serversecret.h"
#include "toolcallqueue.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpHeaders>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QUuid>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace Mcp {

Q_LOGGING_CATEGORY(mcpHttpLog, "zizidozivez.mcpserver.http", QtInfoMsg)

namespace {

using Status = QHttpServerResponse::StatusCode;

// Answers go out in more than one write; without this the last part of a
// large answer waits for the client's delayed acknowledgement.
class LowDelayTcpServer : public QTcpServer
{
protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        addPendingConnection(socket);
    }
};

constexpr QByteArrayView SessionHeader = "Mcp-Session-Id";

void logRefusedOrigin(const char *kind, const QHttpServerRequest &request)
{
    qCWarning(mcpHttpLog).noquote() << kind << "was refused because its origin is not this server:"
                                    << originHeader(request);
}

void logRefusedHost(const char *kind, const QHttpServerRequest &request)
{
    qCWarning(mcpHttpLog).noquote() << kind << "was refused because its host is not this server:"
                                    << request.value("Host");
}

} // namespace

McpServer::McpServer(JsonRpcServer rpc, QByteArray secret, QObject *parent)
    : QObject(parent)
    , m_calls(std::make_unique<ToolCallQueue>())
    , m_rpc(std::move(rpc))
    , m_secret(std::move(secret))
    , m_httpServer(std::make_unique<QHttpServer>())
    , m_tcpServer(new LowDelayTcpServer)
{
    if (m_rpc.callTool) {
        m_rpc.callTool = [calls = m_calls.get(), call = std::move(m_rpc.callTool)](std::string_view name,
                                                                                  std::string_view arguments) {
            std::string session(JsonRpc::currentSession());
            return calls->run([&] {
                const JsonRpc::SessionScope scope(std::move(session));
                return call(name, arguments);
            });
        };
    }
    // Each waiting tool call holds a worker; the rest answer the others.
    m_workers.setMaxThreadCount(16);
    m_httpServer->route("/", QHttpServerRequest::Method::Get, m_httpServer.get(),
                        [this](const QHttpServerRequest &request) { return answerGet(request); });
    m_httpServer->route("/", QHttpServerRequest::Method::Post, m_httpServer.get(),
                        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                            answerPost(request, std::move(responder));
                        });
    m_httpServer->route("/", QHttpServerRequest::Method::Options, m_httpServer.get(),
                        [this](const QHttpServerRequest &request) { return answerOptions(request); });
    m_httpServer->addAfterRequestHandler(m_httpServer.get(),
                                         [this](const QHttpServerRequest &request, QHttpServerResponse &response) {
                                             addCorsHeaders(request, response, m_port);
                                         });
}

McpServer::~McpServer()
{
    // Workers waiting for a tool call get the closing answer and end.
    m_calls->close();
    m_workers.waitForDone();
    // Their answers wait as queued calls that own the responders. Left for
    // the HTTP server's destruction, a responder would end inside Qt's
    // removal of posted events and post from there, which deadlocks.
    QCoreApplication::sendPostedEvents(m_httpServer.get(), QEvent::MetaCall);
    // The TCP server goes first, while the HTTP server it feeds still exists.
    delete m_tcpServer;
    m_httpServer.reset();
}

bool McpServer::start()
{
    if (m_secret.isEmpty()) {
        qCWarning(mcpHttpLog).noquote() << "the designer tools server has no credential to ask for and stays off";
        publishHttpUrl(m_port, m_secret);
        return false;
    }
    for (quint16 port = FirstPort; port <= LastPort; ++port) {
        if (!m_tcpServer->listen(QHostAddress::LocalHost, port)) {
            qCInfo(mcpHttpLog).noquote() << "the designer tools server cannot listen on port" << port
                                         << "-" << m_tcpServer->errorString();
            continue;
        }
        if (!m_bound) {
            m_bound = m_httpServer->bind(m_tcpServer);
            if (!m_bound) {
                const quint16 failed = m_tcpServer->serverPort();
                m_tcpServer->close();
                qCWarning(mcpHttpLog).noquote()
                    << "the designer tools server cannot serve HTTP on port" << failed;
                continue;
            }
        }
        m_port = m_tcpServer->serverPort();
        qCInfo(mcpHttpLog).noquote() << "the designer tools server listens on port" << m_port;
        publishHttpUrl(m_port, m_secret);
        return true;
    }
    publishHttpUrl(m_port, m_secret);
    return false;
}

void McpServer::stop()
{
    if (m_tcpServer->isListening()) {
        m_tcpServer->close();
        qCInfo(mcpHttpLog).noquote() << "the designer tools server stopped listening on port" << m_port;
        m_port = 0;
    }
    publishHttpUrl(m_port, m_secret);
}

bool McpServer::isListening() const
{
    return m_tcpServer->isListening();
}

bool McpServer::isHostAllowed(const QHttpServerRequest &request) const
{
    const QByteArray host = request.value("Host").toLower();
    const QByteArray port = QByteArray::number(m_tcpServer->serverPort());
    return host == "127.0.0.1:" + port || host == "localhost:" + port;
}

std::optional<QHttpServerResponse> McpServer::refusal(const char *kind, const QHttpServerRequest &request) const
{
    if (!isOriginAllowed(request, m_port)) {
        logRefusedOrigin(kind, request);
        return QHttpServerResponse(Status::Forbidden);
    }
    if (!isHostAllowed(request)) {
        logRefusedHost(kind, request);
        return QHttpServerResponse(Status::Forbidden);
    }
    const QByteArray authorization = request.headers().value(QHttpHeaders::WellKnownHeader::Authorization).toByteArray();
    if (!isAuthorizationFor(authorization, m_secret)) {
        // The value sent stays out of the log: it may be a real secret sent
        // to the wrong server.
        qCWarning(mcpHttpLog).noquote() << kind << "was refused because it carries"
                                        << (authorization.isEmpty() ? "no credential" : "a wrong credential");
        QHttpServerResponse response(Status::Unauthorized);
        QHttpHeaders headers;
        headers.append(QHttpHeaders::WellKnownHeader::WWWAuthenticate, "Bearer");
        response.setHeaders(std::move(headers));
        return response;
    }
    return std::nullopt;
}

QHttpServerResponse McpServer::answerGet(const QHttpServerRequest &request) const
{
    if (auto refused = refusal("a GET", request))
        return std::move(*refused);
    qCDebug(mcpHttpLog).noquote()
        << "a GET was turned down because this endpoint only answers POST and OPTIONS";
    QHttpServerResponse response(Status::MethodNotAllowed);
    QHttpHeaders headers;
    headers.append(QHttpHeaders::WellKnownHeader::Allow, "POST, OPTIONS");
    response.setHeaders(std::move(headers));
    return response;
}

QHttpServerResponse McpServer::answerOptions(const QHttpServerRequest &request) const
{
    if (auto refused = refusal("an OPTIONS", request))
        return std::move(*refused);
    return QHttpServerResponse(Status::NoContent);
}

void McpServer::answerPost(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const QByteArray body = request.body();
    const QByteArray origin = originHeader(request);
    const quint16 port = m_port;
    const auto answer = [&responder, &origin, port](QHttpServerResponse response) {
        addCorsHeaders(origin, response, port);
        responder.sendResponse(response);
    };
    qCDebug(mcpHttpLog).noquote() << "a request arrived with" << body.size() << "body bytes";
    if (auto refused = refusal("a POST", request))
        return answer(std::move(*refused));
    const QByteArray version = protocolVersionHeader(request);
    if (!version.isEmpty() && !isSupportedProtocolVersion(std::string_view(version))) {
        qCDebug(mcpHttpLog).noquote()
            << "a POST was refused because it names an MCP protocol version this server does not speak:"
            << version;
        return answer(QHttpServerResponse(Status::BadRequest));
    }
    if (body.isEmpty()) {
        qCWarning(mcpHttpLog).noquote() << "a POST was refused because it carries no body";
        return answer(QHttpServerResponse(Status::BadRequest));
    }

    // A client that keeps a session gets one at its initialize and names it
    // in every later request; the ids it read belong to its session alone.
    QByteArray session = request.headers().value(SessionHeader).toByteArray();
    QByteArray newSession;
    if (session.isEmpty() && JsonRpc::isInitialize(std::string_view(body.constData(), body.size())))
        session = newSession = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);

    // The answer is sent from this thread once the worker has it.
    auto pending = std::make_shared<QHttpServerResponder>(std::move(responder));
    m_workers.start([this, body, origin, port, pending, session, newSession] {
        std::string text;
        bool failed = false;
        try {
            const JsonRpc::SessionScope scope(session.toStdString());
            text = JsonRpc::call(m_rpc, std::string_view(body.constData(), body.size()));
        } catch (const std::exception &error) {
            qCWarning(mcpHttpLog).noquote() << "a POST could not be answered:" << error.what();
            failed = true;
        }
        QMetaObject::invokeMethod(
            m_httpServer.get(),
            [pending, origin, port, failed, newSession, answer = QByteArray::fromStdString(text)] {
                QHttpServerResponse response = failed ? QHttpServerResponse(Status::InternalServerError)
                                               : answer.isEmpty()
                                                   ? QHttpServerResponse(Status::Accepted)
                                                   : QHttpServerResponse("application/json", answer, Status::Ok);
                if (!failed && !newSession.isEmpty()) {
                    QHttpHeaders headers = response.headers();
                    headers.append(SessionHeader, newSession);
                    response.setHeaders(std::move(headers));
                }
                addCorsHeaders(origin, response, port);
                pending->sendResponse(response);
            },
            Qt::QueuedConnection);
    });
}

void McpServer::letEventsThrough()
{
    m_calls->letEventsThrough();
}

void McpServer::cancelCalls()
{
    m_calls->close();
}

void publishHttpUrl(quint16 port, const QByteArray &secret)
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const bool serving = port && !secret.isEmpty();
        app->setProperty(HttpUrlProperty, serving ? QStringLiteral("http://127.0.0.1:%1/").arg(port) : QString());
        app->setProperty(AuthorizationProperty, serving ? QString::fromLatin1("Bearer " + secret) : QString());
    }
}

bool isOwnOrigin(const QByteArray &origin, quint16 port)
{
    if (origin.isEmpty() || port == 0)
        return false;
    const QUrl url(QString::fromUtf8(origin), QUrl::StrictMode);
    const QString host = url.host(QUrl::FullyDecoded);
    return url.isValid() && url.scheme() == QLatin1String("http") && (host == "127.0.0.1" || host == "localhost")
           && url.port() == port && url.userInfo().isEmpty() && url.path().isEmpty() && !url.hasQuery()
           && !url.hasFragment();
}

QByteArray originHeader(const QHttpServerRequest &request)
{
    return request.headers().value(QHttpHeaders::WellKnownHeader::Origin).toByteArray();
}

QByteArray protocolVersionHeader(const QHttpServerRequest &request)
{
    return request.headers().value("MCP-Protocol-Version").toByteArray();
}

bool isOriginAllowed(const QHttpServerRequest &request, quint16 port)
{
    const QByteArray origin = originHeader(request);
    return origin.isEmpty() || isOwnOrigin(origin, port);
}

void addCorsHeaders(const QHttpServerRequest &request, QHttpServerResponse &response, quint16 port)
{
    addCorsHeaders(originHeader(request), response, port);
}

void addCorsHeaders(const QByteArray &origin, QHttpServerResponse &response, quint16 port)
{
    QHttpHeaders headers = response.headers();
    headers.append(QHttpHeaders::WellKnownHeader::Vary, "Origin");
    if (isOwnOrigin(origin, port)) {
        headers.append(QHttpHeaders::WellKnownHeader::AccessControlAllowOrigin, origin);
        headers.append(QHttpHeaders::WellKnownHeader::AccessControlAllowMethods, "POST, OPTIONS");
        headers.append(QHttpHeaders::WellKnownHeader::AccessControlAllowHeaders,
                       "Content-Type, MCP-Protocol-Version, Authorization");
    }
    response.setHeaders(std::move(headers));
}

AgentServerEntry agentServerEntry()
{
    const QCoreApplication *app = QCoreApplication::instance();
    const QString url = app ? app->property(HttpUrlProperty).toString() : QString();
    if (url.isEmpty())
        return {};
    return {QString::fromUtf8(serverName.data(), qsizetype(serverName.size())), url,
            app->property(AuthorizationProperty).toString()};
}

} // namespace Mcp
