#pragma once

// The protocol's message bodies as this client writes and reads them. The
// JSON work stays in the .cpp file.

#include "acptypes.h"

#include <QByteArray>

#include <optional>

namespace AiAssistant {

class AcpClientObserver;

// Envelopes.
QByteArray requestEnvelope(qint64 id, QByteArrayView method, QByteArrayView params);
QByteArray notificationEnvelope(QByteArrayView method, QByteArrayView params);
QByteArray resultEnvelope(QByteArrayView idText, QByteArrayView result);
QByteArray errorEnvelope(QByteArrayView idText, qint32 code, const QString &message);

// One received message; the raw parts are views into the line.
struct AcpMessage
{
    std::optional<QByteArrayView> id;
    std::optional<QByteArrayView> method;
    std::optional<QByteArrayView> result;
    std::optional<QByteArrayView> params;
    std::optional<AcpError> error;
};

// Calls handle with the message read from line; false when it is not one.
bool readMessage(QByteArrayView line, const std::function<void(const AcpMessage &)> &handle);
std::optional<qint64> readAnswerId(QByteArrayView idText);

// Connection set-up.
QByteArray initializeParams(const QString &clientName, const QString &clientVersion);
void readInitializeResponse(const AcpInitializeCallback &callback, QByteArrayView result, const AcpError &error);
QByteArray authenticateParams(const QString &methodId);

// Session requests.
QByteArray newSessionParams(const AcpSessionSetup &setup);
QByteArray sessionReloadParams(const QString &sessionId, const AcpSessionSetup &setup);
QByteArray promptParams(const QString &sessionId, const QString &promptText);
QByteArray sessionIdParams(const QString &sessionId); // session/cancel and session/close
QByteArray setConfigOptionParams(const QString &sessionId, const QString &configId, const QString &value);
// The set-up of a session for an agent: only "claude-code" takes the system
// prompt with it.
AcpSessionSetup sessionSetup(const QString &agentId, const QString &cwd, const QList<AcpMcpServer> &mcpServers);
// What goes in front of a question: the system prompt for agents that get it
// no other way, then the project notice, if any.
QString promptInstructions(const QString &agentId, const QString &projectNotice);
QString promptText(const QString &instructions, const QString &question);

// Answer handlers.
void onNewSessionAnswer(const AcpSessionCallback &callback, QByteArrayView result, const AcpError &error);
void onReloadSessionAnswer(const AcpSessionCallback &callback,
                           const QString &requestedSessionId,
                           QByteArrayView result,
                           const AcpError &error);
void onPromptAnswer(const AcpPromptCallback &callback, QByteArrayView result, const AcpError &error);
void onSetConfigOptionAnswer(const AcpConfigOptionsCallback &callback, QByteArrayView result, const AcpError &error);

// Permission requests and their two answers.
std::optional<AcpPermissionRequest> readPermissionRequest(QByteArrayView params);
QByteArray permissionSelectedResult(const QString &optionId);
QByteArray permissionCancelledResult();

// Notifications; both report to the observer, which may be null.
void readSessionUpdate(AcpClientObserver *observer, std::optional<QByteArrayView> params);
void readSdkMessage(AcpClientObserver *observer, std::optional<QByteArrayView> params);
std::optional<AcpProviderError> detectProviderError(const QString &kind,
                                                    const std::optional<QString> &messageId,
                                                    const QString &text);

} // namespace AiAssistant
