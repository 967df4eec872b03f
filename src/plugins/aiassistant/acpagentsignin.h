#pragma once

#include "acpclient.h"
#include "acpprocesstransport.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace AiAssistant {

// A short-lived connection to the agent's adapter that asks it to sign in
// with one method (the adapter opens the provider's page in the browser).
// Outcome codes: 0 signed in, 1 method not offered, 2 error, 3 time-out.
class AcpAgentSignIn final : public QObject, public AcpClientObserver
{
    Q_OBJECT
    Q_INTERFACES(AiAssistant::AcpClientObserver)

public:
    using Completion = std::function<void(int code, const QString &message)>;

    AcpAgentSignIn(const QString &methodId, int timeoutMs, Completion completion, QObject *parent = nullptr);
    ~AcpAgentSignIn() override;

    void start(const AgentLaunchSpec &spec);

    void onAgentStarted() override;
    void onAgentError(const QString &message) override;

private:
    void finish(int code, const QString &message = {});

    AcpProcessTransport m_transport;
    AcpClient m_client;
    QTimer m_timer;
    QString m_methodId;
    Completion m_completion;
};

} // namespace AiAssistant
