#pragma once

#include "acptransport.h"
#include "acptypes.h"

#include <QHash>

namespace AiAssistant {

// The one owner of a client hears everything through this.
class AcpClientObserver
{
public:
    virtual ~AcpClientObserver() = default;
    virtual void onAgentStarted() {}
    virtual void onAgentExited(int exitCode, QProcess::ExitStatus exitStatus) {}
    virtual void onAgentError(const QString &message) {}
    virtual void onAgentOutput(const QString &line) {}
    virtual void onSessionUpdate(const QString &sessionId, const AcpSessionUpdate &update) {}
    virtual void onConfigOptionsUpdate(const QString &sessionId, const QList<AcpConfigOption> &options) {}
    virtual void onUsageUpdate(const QString &sessionId, qint64 used) {}
    // requestId is the JSON text of the request's id, kept for the answer.
    virtual void onPermissionRequest(const QString &requestId, const AcpPermissionRequest &request) {}
    virtual void onMcpServersReported(const QString &sessionId, const QList<AcpServerStatus> &servers) {}
};

// The program's side of one Agent Client Protocol connection: JSON-RPC 2.0,
// one message a line, over the agent's standard streams.
class AcpClient final : public QObject, public AcpTransportObserver
{
    Q_OBJECT
    Q_INTERFACES(AiAssistant::AcpTransportObserver)

public:
    static constexpr qsizetype maximumMessageLength = 16 * 1024 * 1024;
    static constexpr qsizetype maximumErrorLineLength = 64 * 1024;

    AcpClient(AcpTransportInterface *transport, const QString &clientName, const QString &clientVersion);
    ~AcpClient() override;

    void setObserver(AcpClientObserver *observer);
    AcpClientObserver *observer() const { return m_observer; }
    QString clientName() const { return m_clientName; }
    bool isRunning() const { return m_transport && m_transport->isRunning(); }

    void start(const AgentLaunchSpec &spec);
    void stop();

    // Returns the id the request went out under, or -1.
    qint64 sendRequest(QByteArrayView method, QByteArrayView params, AcpResponseCallback callback);
    bool writeMessage(QByteArrayView json);
    bool sendResult(const QString &requestId, QByteArrayView result);

    qint64 sendInitialize(AcpInitializeCallback callback);

    qint64 sendNewSession(const AcpSessionSetup &setup, AcpSessionCallback callback);
    // "session/load" or "session/resume".
    qint64 sendSessionReload(QByteArrayView method,
                             const QString &sessionId,
                             const AcpSessionSetup &setup,
                             AcpSessionCallback callback);
    qint64 sendPrompt(const QString &sessionId, const QString &promptText, AcpPromptCallback callback);
    bool sendCancel(const QString &sessionId);
    qint64 sendCloseSession(const QString &sessionId, AcpResponseCallback callback);
    qint64 sendSetConfigOption(const QString &sessionId,
                               const QString &configId,
                               const QString &value,
                               AcpConfigOptionsCallback callback);

    void answerPermissionSelected(const QString &requestId, const QString &optionId);
    void answerPermissionCancelled(const QString &requestId);

    // AcpTransportObserver
    void onStarted() override;
    void onStandardOutput(QByteArrayView bytes) override;
    void onStandardError(QByteArrayView bytes) override;
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus) override;
    void onError(const QString &message) override;

    // Bytes that arrive without a line feed; kept apart per stream so that a
    // read only looks at the bytes it brought.
    struct LineBuffer
    {
        QByteArray bytes;
        qsizetype scanned = 0; // leading bytes known to hold no line feed
        bool discarding = false;
    };

private:
    void dispatchLine(QByteArrayView line);
    void dispatchAnswer(QByteArrayView idText, QByteArrayView result, const AcpError &error);
    void dispatchRequest(QByteArrayView idText, QByteArrayView method, QByteArrayView params);
    void reportOutputLine(QByteArrayView line);

    AcpTransportInterface *m_transport = nullptr;
    AcpClientObserver *m_observer = nullptr;
    QString m_clientName;
    QString m_clientVersion;
    qint64 m_nextId = 1;
    QHash<qint64, AcpResponseCallback> m_pending;
    LineBuffer m_output;
    LineBuffer m_errorOutput;
};

} // namespace AiAssistant

Q_DECLARE_INTERFACE(AiAssistant::AcpClientObserver, "AcpClientObserver")
