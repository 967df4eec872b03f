#pragma once

#include "jsonrpc.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QHttpServerResponse;
class QTcpServer;
QT_END_NAMESPACE

namespace Mcp {

Q_DECLARE_LOGGING_CATEGORY(mcpHttpLog)

class ToolCallQueue;

inline constexpr quint16 FirstPort = 26700;
inline constexpr quint16 LastPort = 26719;
inline constexpr char HttpUrlProperty[] = "McpServer.HttpUrl";
// "Bearer <secret>" while the server listens, for the agents the program
// starts; empty otherwise.
inline constexpr char AuthorizationProperty[] = "McpServer.Authorization";

// The designer tools endpoint: JSON-RPC posted to "/" on 127.0.0.1, on the
// first free port of its range, for clients that send the secret. HTTP is
// served on a thread of its own and a posted body is answered on a worker
// thread, so what needs no model is answered while a tool call runs; tool
// calls run on this object's thread, one at a time (see ToolCallQueue).
class McpServer : public QObject
{
    Q_OBJECT

public:
    // Without a secret the server does not start.
    McpServer(JsonRpcServer rpc, QByteArray secret, QObject *parent = nullptr);
    ~McpServer() override;

    // True when the server listens afterwards on a port this call opened.
    bool start();
    void stop();

    bool isListening() const { return m_listening; }
    quint16 port() const { return m_port; }
    const JsonRpcServer &rpc() const { return m_rpc; }

    QHttpServerResponse answerGet(const QHttpServerRequest &request) const;
    void answerPost(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    QHttpServerResponse answerOptions(const QHttpServerRequest &request) const;

    // For a running tool call: lets the event loop take a turn now and then;
    // throws once the program is closing.
    void letEventsThrough();
    // The program is closing: a running call stops and is taken back, the
    // waiting and later ones are refused.
    void cancelCalls();
    // Asked at every step of a running call: true once the program has been
    // told to end, before its event loop has taken the request in.
    void setClosingRequested(std::function<bool()> requested);

    // Sessions handed out at initialize; older ones are forgotten past this.
    static constexpr std::size_t MaxSessions = 1024;

private:
    // A page that rebinds a name of its own to 127.0.0.1 must not reach it,
    // so the Host must name this server.
    bool isHostAllowed(const QHttpServerRequest &request) const;
    // The first refusal of the checks every method shares, as a status.
    std::optional<QHttpServerResponse> refusal(const char *kind, const QHttpServerRequest &request) const;
    // On the HTTP thread.
    void makeServers();
    bool listenOnFreePort();
    void rememberSession(const QByteArray &session);
    void finishAnswers();

    std::unique_ptr<ToolCallQueue> m_calls;
    JsonRpcServer m_rpc;
    QByteArray m_secret;
    QThreadPool m_workers;
    QThread m_httpThread;
    QObject m_httpContext; // on the HTTP thread
    std::unique_ptr<QHttpServer> m_httpServer;
    QTcpServer *m_tcpServer = nullptr;
    std::atomic<quint16> m_port = 0;
    std::atomic<bool> m_listening = false;
    bool m_bound = false;
    // Only the HTTP thread reads and writes these.
    QSet<QByteArray> m_sessions;
    std::deque<QByteArray> m_sessionOrder;
};

// "http://127.0.0.1:<port>/" and "Bearer <secret>" in the application
// properties, or both empty for port 0.
void publishHttpUrl(quint16 port, const QByteArray &secret);

// The server's own origin: http on 127.0.0.1 or localhost at its port. A
// page served from anywhere else, another local port included, is foreign.
bool isOwnOrigin(const QByteArray &origin, quint16 port);
bool isOriginAllowed(const QHttpServerRequest &request, quint16 port);
QByteArray originHeader(const QHttpServerRequest &request);
QByteArray protocolVersionHeader(const QHttpServerRequest &request);
void addCorsHeaders(const QHttpServerRequest &request, QHttpServerResponse &response, quint16 port);
void addCorsHeaders(const QByteArray &origin, QHttpServerResponse &response, quint16 port);

// The server offered to the assistant's agents; all empty while stopped.
struct AgentServerEntry
{
    QString name;
    QString url;
    QString authorization; // the value of the Authorization header
};
AgentServerEntry agentServerEntry();

} // namespace Mcp
