#include "mcpserver.h"

#include "serverinfo.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpHeaders>
#include <QHttpServer>
#include <QHttpServerRequest>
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

void logRefusedOrigin(const char *kind, const QHttpServerRequest &request)
{
    qCWarning(mcpHttpLog).noquote() << kind << "was refused because its origin is not local:"
                                    << originHeader(request);
}

void logRefusedHost(const char *kind, const QHttpServerRequest &request)
{
    qCWarning(mcpHttpLog).noquote() << kind << "was refused because its host is not this server:"
                                    << request.value("Host");
}

} // namespace

McpServer::McpServer(JsonRpcServer rpc, QObject *parent)
    : QObject(parent)
    , m_rpc(std::move(rpc))
    , m_httpServer(std::make_unique<QHttpServer>())
    , m_tcpServer(new LowDelayTcpServer)
{
    m_httpServer->route("/", QHttpServerRequest::Method::Get, m_httpServer.get(),
                        [this](const QHttpServerRequest &request) { return answerGet(request); });
    m_httpServer->route("/", QHttpServerRequest::Method::Post, m_httpServer.get(),
                        [this](const QHttpServerRequest &request) { return answerPost(request); });
    m_httpServer->route("/", QHttpServerRequest::Method::Options, m_httpServer.get(),
                        [this](const QHttpServerRequest &request) { return answerOptions(request); });
    m_httpServer->addAfterRequestHandler(m_httpServer.get(), &addCorsHeaders);
}

McpServer::~McpServer()
{
    // The TCP server goes first, while the HTTP server it feeds still exists.
    delete m_tcpServer;
    m_httpServer.reset();
}

bool McpServer::start()
{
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
        publishHttpUrl(m_port);
        return true;
    }
    publishHttpUrl(m_port);
    return false;
}

void McpServer::stop()
{
    if (m_tcpServer->isListening()) {
        m_tcpServer->close();
        qCInfo(mcpHttpLog).noquote() << "the designer tools server stopped listening on port" << m_port;
        m_port = 0;
    }
    publishHttpUrl(m_port);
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

QHttpServerResponse McpServer::answerGet(const QHttpServerRequest &request) const
{
    if (!isOriginAllowed(request)) {
        logRefusedOrigin("a GET", request);
        return QHttpServerResponse(Status::Forbidden);
    }
    if (!isHostAllowed(request)) {
        logRefusedHost("a GET", request);
        return QHttpServerResponse(Status::Forbidden);
    }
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
    if (!isOriginAllowed(request)) {
        logRefusedOrigin("an OPTIONS", request);
        return QHttpServerResponse(Status::Forbidden);
    }
    if (!isHostAllowed(request)) {
        logRefusedHost("an OPTIONS", request);
        return QHttpServerResponse(Status::Forbidden);
    }
    return QHttpServerResponse(Status::NoContent);
}

QHttpServerResponse McpServer::answerPost(const QHttpServerRequest &request) const
{
    const QByteArray body = request.body();
    qCDebug(mcpHttpLog).noquote() << "a request arrived with" << body.size() << "body bytes";
    if (!isOriginAllowed(request)) {
        logRefusedOrigin("a POST", request);
        return QHttpServerResponse(Status::Forbidden);
    }
    if (!isHostAllowed(request)) {
        logRefusedHost("a POST", request);
        return QHttpServerResponse(Status::Forbidden);
    }
    const QByteArray version = protocolVersionHeader(request);
    if (!version.isEmpty() && !isSupportedProtocolVersion(std::string_view(version))) {
        qCDebug(mcpHttpLog).noquote()
            << "a POST was refused because it names an MCP protocol version this server does not speak:"
            << version;
        return QHttpServerResponse(Status::BadRequest);
    }
    if (body.isEmpty()) {
        qCWarning(mcpHttpLog).noquote() << "a POST was refused because it carries no body";
        return QHttpServerResponse(Status::BadRequest);
    }
    const std::string answer = JsonRpc::call(m_rpc, std::string_view(body.constData(), body.size()));
    if (answer.empty())
        return QHttpServerResponse(Status::Accepted);
    return QHttpServerResponse("application/json",
                               QByteArray(answer.data(), qsizetype(answer.size())), Status::Ok);
}

void publishHttpUrl(quint16 port)
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->setProperty(HttpUrlProperty, port ? QStringLiteral("http://127.0.0.1:%1/").arg(port)
                                               : QString());
    }
}

bool isLocalOrigin(const QByteArray &origin)
{
    if (origin.isEmpty())
        return false;
    const QString host = QUrl(QString::fromUtf8(origin), QUrl::TolerantMode).host(QUrl::FullyDecoded);
    return host == "localhost" || host == "127.0.0.1" || host == "::1";
}

QByteArray originHeader(const QHttpServerRequest &request)
{
    return request.headers().value(QHttpHeaders::WellKnownHeader::Origin).toByteArray();
}

QByteArray protocolVersionHeader(const QHttpServerRequest &request)
{
    return request.headers().value("MCP-Protocol-Version").toByteArray();
}

bool isOriginAllowed(const QHttpServerRequest &request)
{
    const QByteArray origin = originHeader(request);
    return origin.isEmpty() || isLocalOrigin(origin);
}

void addCorsHeaders(const QHttpServerRequest &request, QHttpServerResponse &response)
{
    const QByteArray origin = originHeader(request);
    QHttpHeaders headers = response.headers();
    headers.append(QHttpHeaders::WellKnownHeader::Vary, "Origin");
    if (isLocalOrigin(origin)) {
        headers.append(QHttpHeaders::WellKnownHeader::AccessControlAllowOrigin, origin);
        headers.append(QHttpHeaders::WellKnownHeader::AccessControlAllowMethods, "POST, OPTIONS");
        headers.append(QHttpHeaders::WellKnownHeader::AccessControlAllowHeaders,
                       "Content-Type, MCP-Protocol-Version");
    }
    response.setHeaders(std::move(headers));
}

AgentServerEntry agentServerEntry()
{
    const QCoreApplication *app = QCoreApplication::instance();
    const QString url = app ? app->property(HttpUrlProperty).toString() : QString();
    if (url.isEmpty())
        return {};
    return {QString::fromUtf8(serverName.data(), qsizetype(serverName.size())), url};
}

} // namespace Mcp
