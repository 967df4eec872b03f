#pragma once

#include "jsonrpc.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>

#include <memory>

QT_BEGIN_NAMESPACE
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class QTcpServer;
QT_END_NAMESPACE

namespace Mcp {

Q_DECLARE_LOGGING_CATEGORY(mcpHttpLog)

inline constexpr quint16 FirstPort = 26700;
inline constexpr quint16 LastPort = 26719;
inline constexpr char HttpUrlProperty[] = "McpServer.HttpUrl";

// The designer tools endpoint: JSON-RPC posted to "/" on 127.0.0.1, on the
// first free port of its range.
class McpServer : public QObject
{
    Q_OBJECT

public:
    explicit McpServer(JsonRpcServer rpc, QObject *parent = nullptr);
    ~McpServer() override;

    // True when the server listens afterwards on a port this call opened.
    bool start();
    void stop();

    bool isListening() const;
    quint16 port() const { return m_port; }
    const JsonRpcServer &rpc() const { return m_rpc; }

    QHttpServerResponse answerGet(const QHttpServerRequest &request) const;
    QHttpServerResponse answerPost(const QHttpServerRequest &request) const;
    QHttpServerResponse answerOptions(const QHttpServerRequest &request) const;

private:
    // The endpoint has no login: a page that rebinds a name of its own to
    // 127.0.0.1 must not reach it, so the Host must name this server.
    bool isHostAllowed(const QHttpServerRequest &request) const;

    JsonRpcServer m_rpc;
    std::unique_ptr<QHttpServer> m_httpServer;
    QTcpServer *m_tcpServer = nullptr;
    quint16 m_port = 0;
    bool m_bound = false;
};

// "http://127.0.0.1:<port>/" in the application property, or empty for 0.
void publishHttpUrl(quint16 port);

bool isLocalOrigin(const QByteArray &origin);
bool isOriginAllowed(const QHttpServerRequest &request);
QByteArray originHeader(const QHttpServerRequest &request);
QByteArray protocolVersionHeader(const QHttpServerRequest &request);
void addCorsHeaders(const QHttpServerRequest &request, QHttpServerResponse &response);

// The server offered to the assistant's agents; both empty while stopped.
struct AgentServerEntry
{
    QString name;
    QString url;
};
AgentServerEntry agentServerEntry();

} // namespace Mcp
