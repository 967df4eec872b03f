/*
 * Runs one sign-in: it starts the agent, sends initialize, checks that the wanted method is among
 * those offered, and then sends authenticate. Success, a refusal, an agent error and the timer all
 * end in finish(), which reports the first outcome and drops later ones.
 */
#include "acpagentsignin.h"

#include "acpmessages.h"

#include <QCoreApplication>
#include <QPointer>

namespace AiAssistant {

AcpAgentSignIn::AcpAgentSignIn(const QString &methodId, int timeoutMs, Completion completion, QObject *parent)
    : QObject(parent)
    , m_client(&m_transport, QCoreApplication::applicationName(), QCoreApplication::applicationVersion())
    , m_methodId(methodId)
    , m_completion(std::move(completion))
{
    m_client.setObserver(this);
    m_timer.setSingleShot(true);
    m_timer.setInterval(timeoutMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(3); });
}

AcpAgentSignIn::~AcpAgentSignIn()
{
    m_client.setObserver(nullptr);
    m_client.stop();
    m_transport.stop(1500);
}

void AcpAgentSignIn::start(const AgentLaunchSpec &spec)
{
    m_timer.start();
    m_client.start(spec);
}

void AcpAgentSignIn::onAgentStarted()
{
    // The callbacks go through a guarded pointer, so an answer that arrives after this object is
    // gone touches nothing.
    QPointer<AcpAgentSignIn> self(this);
    m_client.sendInitialize([self](const AcpInitializeResult &result, const AcpError &error) {
        if (!self)
            return;
        if (error.isError()) {
            self->finish(2, error.message);
            return;
        }
        if (!result.authMethodIds.contains(self->m_methodId)) {
            self->finish(1);
            return;
        }
        self->m_client.sendRequest("authenticate", authenticateParams(self->m_methodId),
                                   [self](QByteArrayView, const AcpError &error) {
                                       if (!self)
                                           return;
                                       if (error.isError())
                                           self->finish(2, error.message);
                                       else
                                           self->finish(0);
                                   });
    });
}

void AcpAgentSignIn::onAgentError(const QString &message)
{
    if (!message.isEmpty())
        finish(2, message);
}

void AcpAgentSignIn::finish(int code, const QString &message)
{
    m_timer.stop();
    // The member is emptied before the call, so the outcome is reported at most once: after a
    // time-out has reported 3, a late error finds no completion.
    if (auto completion = std::exchange(m_completion, nullptr))
        completion(code, message);
}

} // namespace AiAssistant
