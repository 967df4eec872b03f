#include "mcpserver.h"

#include "serverinfo.h"
#include "serversecret.h"
#include "toolcallqueue.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpHeaders>
#include <QHttpServer>
#include <QDeadlineTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>

namespace Mcp {

// With QtInfoMsg as the threshold, the qCDebug lines below stay silent until a logging rule turns
// them on.
Q_LOGGING_CATEGORY(mcpHttpLog, "zizidozivez.mcpserver.http", QtInfoMsg)

namespace {

using Status = QHttpServerResponse::StatusCode;

// Answers go out in more than one write; without this the last part of a
// large answer waits for the client's delayed acknowledgement. Keeps its
// connections, so that answers still on their way go out before it closes.
class LowDelayTcpServer : public QTcpServer
{
public:
    // Until what was written to each connection has left, or the deadline.
    void writeOut(const QDeadlineTimer &deadline)
    {
        // The deadline is shared by all connections, so a client that reads slowly uses up time
        // the later ones would have had. The QPointer is tested again on each turn because a
        // socket can be deleted while its signals are handled during the wait.
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets)) {
            while (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0
                   && !deadline.hasExpired()) {
                // The floor of 1 ms covers a deadline that runs out between the loop test and this
                // call.
                if (!socket->waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
                    break;
            }
        }
    }

protected:
    // Replaces the default, which would make the socket itself, so this override also has to queue
    // it with addPendingConnection(); otherwise the HTTP server would never be handed the
    // connection.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Has to follow setSocketDescriptor(): before that there is no native socket to set the
        // option on.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Entries of deleted sockets are dropped at each new connection, so the list does not grow
        // with every connection ever accepted.
        m_sockets.removeIf([](const QPointer<QTcpSocket> &known) { return known.isNull(); });
        m_sockets.append(socket);
        addPendingConnection(socket);
    }

private:
    QList<QPointer<QTcpSocket>> m_sockets;
};

constexpr QByteArrayView SessionHeader = "Mcp-Session-Id";

// How long the last answers may take to leave when the server goes.
constexpr int WriteOutMs = 2000;

// A refusal of the session rules, with a JSON-RPC error an agent can read.
QHttpServerResponse sessionRefusal(QHttpServerResponse::StatusCode status, int code, std::string_view message)
{
    // Only the message needs escaping, so it alone goes through writeString(). The id is null
    // because the request has not been parsed for one at this point. Code -32000 gives
    // {"jsonrpc":"2.0","error":{"code":-32000,"message":"..."},"id":null}.
    std::string body = R"({"jsonrpc":"2.0","error":{"code":)" + std::to_string(code) + R"(,"message":)";
    JsonRpc::writeString(body, message);
    body += R"(},"id":null})";
    return QHttpServerResponse("application/json", QByteArray::fromStdString(body), status);
}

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
{
    if (m_rpc.callTool) {
        // The given function is moved into the closure before the closure replaces it in m_rpc, so
        // the wrapper calls the original and not itself. The raw queue pointer stays valid because
        // m_calls is declared before m_rpc and is therefore destroyed after it.
        m_rpc.callTool = [calls = m_calls.get(), call = std::move(m_rpc.callTool)](std::string_view name,
                                                                                  std::string_view arguments) {
            // Read here, on the worker, since the session belongs to the thread; inside the lambda
            // it would be that of the thread running the tool. The SessionScope there sets it
            // again for the length of the call.
            std::string session(JsonRpc::currentSession());
            return calls->run([&] {
                const JsonRpc::SessionScope scope(std::move(session));
                return call(name, arguments);
            });
        };
    }
    // Each waiting tool call holds a worker; the rest answer the others.
    m_workers.setMaxThreadCount(16);
    // A long tool call keeps this thread busy; requests and answers must not
    // wait for it. The servers are made on their thread, timers and all.
    m_httpThread.setObjectName(QStringLiteral("McpHttp"));
    m_httpContext.moveToThread(&m_httpThread);
    m_httpThread.start();
    // Blocks until both servers exist, so start() and stop() can use m_tcpServer without a null
    // check.
    QMetaObject::invokeMethod(&m_httpContext, [this] { makeServers(); }, Qt::BlockingQueuedConnection);
}

void McpServer::makeServers()
{
    m_httpServer = std::make_unique<QHttpServer>();
    m_tcpServer = new LowDelayTcpServer;
    m_httpServer->route("/", QHttpServerRequest::Method::Get, m_httpServer.get(),
                        [this](const QHttpServerRequest &request) { return answerGet(request); });
    m_httpServer->route("/", QHttpServerRequest::Method::Post, m_httpServer.get(),
                        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                            answerPost(request, std::move(responder));
                        });
    m_httpServer->route("/", QHttpServerRequest::Method::Options, m_httpServer.get(),
                        [this](const QHttpServerRequest &request) { return answerOptions(request); });
    // Covers GET and OPTIONS, whose routes return a response. The POST route writes through its
    // responder instead, so answerPost() adds these headers itself.
    m_httpServer->addAfterRequestHandler(m_httpServer.get(),
                                         [this](const QHttpServerRequest &request, QHttpServerResponse &response) {
                                             addCorsHeaders(request, response, m_port);
                                         });
}

McpServer::~McpServer()
{
    // Workers waiting for a tool call get the closing answer and end.
    m_calls->close();
    // The worker tasks use this object and post to m_httpServer, so they have to end before either
    // goes. Tool calls run on this object's thread, which is blocked here: without the close()
    // above, a worker waiting for its turn would never finish.
    m_workers.waitForDone();
    // Their answers are queued on the HTTP thread before this: they are sent
    // first, then the servers go there.
    QMetaObject::invokeMethod(m_httpServer.get(), [this] { finishAnswers(); }, Qt::BlockingQueuedConnection);
    // The thread must have ended before the members are destroyed, because Qt aborts the program
    // when a running QThread is deleted.
    m_httpThread.quit();
    m_httpThread.wait();
}

void McpServer::finishAnswers()
{
    // Sending an answer may only fill the socket's buffer, and the event loop that would empty it
    // gets no turn during this function. The cast holds because makeServers() creates m_tcpServer
    // as this type.
    static_cast<LowDelayTcpServer *>(m_tcpServer)->writeOut(QDeadlineTimer(WriteOutMs));
    // The TCP server goes first, while the HTTP server it feeds still exists.
    delete m_tcpServer;
    m_tcpServer = nullptr;
    m_httpServer.reset();
}

bool McpServer::start()
{
    if (m_secret.isEmpty()) {
        qCWarning(mcpHttpLog).noquote() << "the designer tools server has no credential to ask for and stays off";
        // Published here too, so that both properties are empty and no agent is offered a server
        // that is off.
        publishHttpUrl(m_port, m_secret);
        return false;
    }
    // Stays false when the server was listening already. The properties are still published again
    // below, then with the port in use; when no port could be opened, m_port is 0 and they become
    // empty.
    bool listening = false;
    QMetaObject::invokeMethod(
        m_tcpServer, [this] { return listenOnFreePort(); }, Qt::BlockingQueuedConnection, qReturnArg(listening));
    publishHttpUrl(m_port, m_secret);
    return listening;
}

bool McpServer::listenOnFreePort()
{
    if (m_tcpServer->isListening())
        return false;
    // Ports are tried in rising order: with 26700 taken by another program, 26701 is next. A
    // failed port is logged and passed over, and false is returned only after 26719 has failed
    // too.
    for (quint16 port = FirstPort; port <= LastPort; ++port) {
        if (!m_tcpServer->listen(QHostAddress::LocalHost, port)) {
            qCInfo(mcpHttpLog).noquote() << "the designer tools server cannot listen on port" << port
                                         << "-" << m_tcpServer->errorString();
            continue;
        }
        // QHttpServer::bind() needs a server that is already listening, hence listen() first. The
        // binding outlasts close(), so after a stop() the next start only listens again.
        if (!m_bound) {
            m_bound = m_httpServer->bind(m_tcpServer);
            if (!m_bound) {
                // Read before close(), after which serverPort() is 0.
                const quint16 failed = m_tcpServer->serverPort();
                m_tcpServer->close();
                qCWarning(mcpHttpLog).noquote()
                    << "the designer tools server cannot serve HTTP on port" << failed;
                continue;
            }
        }
        // No request can be handled between listen() and this line, because this function occupies
        // the HTTP thread. The host and origin checks therefore see the new port from the first
        // request on.
        m_port = m_tcpServer->serverPort();
        m_listening = true;
        qCInfo(mcpHttpLog).noquote() << "the designer tools server listens on port" << m_port.load();
        return true;
    }
    return false;
}

void McpServer::stop()
{
    QMetaObject::invokeMethod(
        m_tcpServer,
        [this] {
            if (!m_tcpServer->isListening())
                return;
            // Ends the accepting of new connections; those already open stay. The known sessions
            // are kept as well, so they are still valid after another start().
            m_tcpServer->close();
            m_listening = false;
            qCInfo(mcpHttpLog).noquote() << "the designer tools server stopped listening on port" << m_port.load();
            m_port = 0;
        },
        Qt::BlockingQueuedConnection);
    publishHttpUrl(m_port, m_secret);
}

bool McpServer::isHostAllowed(const QHttpServerRequest &request) const
{
    // Host names ignore case, so the header is lowered first. With port 26700, "LocalHost:26700"
    // passes, while "localhost" without a port, "[::1]:26700" and a missing header do not.
    const QByteArray host = request.value("Host").toLower();
    const QByteArray port = QByteArray::number(m_port.load());
    return host == "127.0.0.1:" + port || host == "localhost:" + port;
}

std::optional<QHttpServerResponse> McpServer::refusal(const char *kind, const QHttpServerRequest &request) const
{
    // The order decides the status: a request with a foreign origin and a wrong credential gets
    // 403, not 401. An empty result means that the caller may go on.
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
        // HTTP requires a 401 to name the scheme the client should use.
        headers.append(QHttpHeaders::WellKnownHeader::WWWAuthenticate, "Bearer");
        response.setHeaders(std::move(headers));
        return response;
    }
    return std::nullopt;
}

QHttpServerResponse McpServer::answerGet(const QHttpServerRequest &request) const
{
    // The shared checks come first, so only a client with the credential learns which methods are
    // served.
    if (auto refused = refusal("a GET", request))
        return std::move(*refused);
    qCDebug(mcpHttpLog).noquote()
        << "a GET was turned down because this endpoint only answers POST and OPTIONS";
    // In MCP's HTTP transport a GET asks for an event stream, and 405 tells the client that none
    // is offered. HTTP requires the Allow header with this status.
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
    // Body, origin and port are copied because the worker and the final send run after this
    // function has returned. The copied port also keeps the CORS headers right if stop() sets
    // m_port to 0 in the meantime.
    const QByteArray body = request.body();
    const QByteArray origin = originHeader(request);
    const quint16 port = m_port;
    // Only for answers given before the worker starts: it refers to the responder, which is moved
    // away further down and must not be used through this lambda after that.
    const auto answer = [&responder, &origin, port](QHttpServerResponse response) {
        addCorsHeaders(origin, response, port);
        responder.sendResponse(response);
    };
    qCDebug(mcpHttpLog).noquote() << "a request arrived with" << body.size() << "body bytes";
    if (auto refused = refusal("a POST", request))
        return answer(std::move(*refused));
    const QByteArray version = protocolVersionHeader(request);
    // A client that sends no version header is let through; only a version that is named and not
    // supported is refused.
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

    // Every client gets a session at its initialize and names it in every
    // later request; the ids it read belong to its session alone. A session
    // this run did not hand out (a made-up one, or one from before a restart)
    // is not found, so the client starts again.
    QByteArray session = request.headers().value(SessionHeader).toByteArray();
    // Stays empty except for an initialize, and so tells the sending step whether there is a
    // session to open.
    QByteArray newSession;
    // Tested before the header is looked at, so an initialize that still carries an old session id
    // gets a fresh one instead of a refusal. Both variables are set: the call already runs under
    // the new id, although m_sessions learns of it only on success.
    if (JsonRpc::isInitialize(std::string_view(body.constData(), body.size()))) {
        session = newSession = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    } else if (session.isEmpty()) {
        qCDebug(mcpHttpLog).noquote() << "a POST was refused because it names no session";
        return answer(sessionRefusal(Status::BadRequest, -32000,
                                     "Bad Request: the Mcp-Session-Id header is required; send initialize first"));
    } else if (!m_sessions.contains(session)) {
        // Answered with 404 rather than 400, which MCP clients take as the sign to initialize
        // anew. A session pushed out by rememberSession() ends here as well.
        qCDebug(mcpHttpLog).noquote() << "a POST was refused because its session is not known";
        return answer(sessionRefusal(Status::NotFound, -32001,
                                     "Session not found: send initialize again without Mcp-Session-Id"));
    }

    // The answer is sent from this thread once the worker has it.
    auto pending = std::make_shared<QHttpServerResponder>(std::move(responder));
    // The lambda is mutable so that it can move its share of the responder into the closure posted
    // back; a share left behind could make the responder end on the worker.
    m_workers.start([this, body, origin, port, pending, session, newSession]() mutable {
        std::string text;
        bool failed = false;
        // An exception must not leave a pool task, so it becomes a 500 for this one client.
        try {
            const JsonRpc::SessionScope scope(session.toStdString());
            text = JsonRpc::call(m_rpc, std::string_view(body.constData(), body.size()));
        } catch (const std::exception &error) {
            qCWarning(mcpHttpLog).noquote() << "a POST could not be answered:" << error.what();
            failed = true;
        }
        QMetaObject::invokeMethod(
            m_httpServer.get(),
            // The responder goes with the answer: it must end on the HTTP
            // thread, not on this one.
            [this, pending = std::move(pending), origin, port, failed, newSession,
             answer = QByteArray::fromStdString(text)] {
                // The failure flag is tested first because the text is empty then too and would go
                // out as 202. Empty text without a failure means the body asked for no answer, as
                // with a notification.
                QHttpServerResponse response = failed ? QHttpServerResponse(Status::InternalServerError)
                                               : answer.isEmpty()
                                                   ? QHttpServerResponse(Status::Accepted)
                                                   : QHttpServerResponse("application/json", answer, Status::Ok);
                // Only an initialize that succeeded opens a session.
                if (!failed && !newSession.isEmpty() && answer.startsWith(R"({"jsonrpc":"2.0","result":)")) {
                    // The prefix tested above depends on the answer text having "result" directly
                    // after "jsonrpc" and no spaces; if that layout changes, no session is opened.
                    // An error answer does not match, so its id is never stored or sent.
                    rememberSession(newSession);
                    QHttpHeaders headers = response.headers();
                    headers.append(SessionHeader, newSession);
                    response.setHeaders(std::move(headers));
                }
                addCorsHeaders(origin, response, port);
                pending->sendResponse(response);
                qCDebug(mcpHttpLog).noquote() << "a request was answered with" << answer.size() << "body bytes";
            },
            Qt::QueuedConnection);
    });
}

void McpServer::rememberSession(const QByteArray &session)
{
    // The set answers lookups and the deque keeps the order of handing out, so both have to change
    // together. Each id is a new UUID, so it is not expected in either.
    m_sessions.insert(session);
    m_sessionOrder.push_back(session);
    // Age counts from initialize, not from the last use: the 1025th session removes the first,
    // even if that one is still busy.
    while (m_sessionOrder.size() > MaxSessions) {
        m_sessions.remove(m_sessionOrder.front());
        m_sessionOrder.pop_front();
    }
}

void McpServer::letEventsThrough()
{
    m_calls->letEventsThrough();
}

void McpServer::cancelCalls()
{
    // The destructor closes the queue again, so close() has to bear a second call. The HTTP side
    // is left running.
    m_calls->close();
}

void McpServer::setClosingRequested(std::function<bool()> requested)
{
    m_calls->setClosingRequested(std::move(requested));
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
    // Port 0 means the server is not listening, and then no origin counts as its own.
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
    // Clients that are not browsers usually send no Origin, so its absence is accepted here;
    // refusal() still checks their host and credential.
    return origin.isEmpty() || isOwnOrigin(origin, port);
}

void addCorsHeaders(const QHttpServerRequest &request, QHttpServerResponse &response, quint16 port)
{
    addCorsHeaders(originHeader(request), response, port);
}

void addCorsHeaders(const QByteArray &origin, QHttpServerResponse &response, quint16 port)
{
    // setHeaders() replaces the whole set, so the present headers are taken first; otherwise
    // Allow, WWW-Authenticate or the session id would be lost.
    QHttpHeaders headers = response.headers();
    // Added even for a foreign or missing origin: the answer differs by Origin, and a cache must
    // not give one page the answer made for another.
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
    // Reads what publishHttpUrl() stored last, so callers need no McpServer at hand. An empty URL
    // stands for a stopped server and for a missing application alike.
    const QString url = app ? app->property(HttpUrlProperty).toString() : QString();
    if (url.isEmpty())
        return {};
    return {QString::fromUtf8(serverName.data(), qsizetype(serverName.size())), url,
            app->property(AuthorizationProperty).toString()};
}

} // namespace Mcp
