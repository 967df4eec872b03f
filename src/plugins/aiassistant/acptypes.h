#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace AiAssistant {

// The error of one answer, or a failure text of the client.
struct AcpError
{
    qint32 code = 0;
    QString message;
    qint64 dataLength = 0; // bytes of the answer's error data; the data is not kept
    QString method;        // the method of the request that failed

    bool isError() const { return code != 0 || !message.isEmpty(); }
};

// Invoked at most once with the raw JSON text of the answer's result (empty
// when it has none) and its error.
using AcpResponseCallback = std::function<void(QByteArrayView result, const AcpError &error)>;

struct AcpInitializeResult
{
    qint32 protocolVersion = 0;
    QString agentName;
    QString agentVersion;
    bool mcpHttp = false;
    bool mcpSse = false;
    bool promptImage = false;
    bool loadSession = false;
    bool closeAndResume = false;
    QStringList authMethodIds;
};

using AcpInitializeCallback = std::function<void(const AcpInitializeResult &result, const AcpError &error)>;

struct AcpConfigOptionValue
{
    QString value;
    QString name;

    bool operator==(const AcpConfigOptionValue &) const = default;
};

// One "select" setting of a session, such as the model or the effort.
struct AcpConfigOption
{
    QString id;
    QString name;
    QString category;
    QString currentValue;
    QList<AcpConfigOptionValue> options;

    // The values are shown as entries of a menu, which Qt builds in time
    // growing with the square of their number; an agent may offer any number.
    static constexpr qsizetype maximumValues = 1000;

    bool operator==(const AcpConfigOption &) const = default;
};

enum class AcpStopReason { EndTurn, MaxTokens, MaxTurnRequests, Refusal, Cancelled, Other };

struct AcpPermissionOption
{
    QString optionId;
    QString name;
    QString kind;

    bool operator==(const AcpPermissionOption &) const = default;
};

struct AcpPermissionRequest
{
    QString sessionId;
    QString toolName;
    QString label;
    QList<AcpPermissionOption> options;

    bool operator==(const AcpPermissionRequest &) const = default;
};

// A header the agent sends with every request to an HTTP MCP server.
struct AcpHttpHeader
{
    QString name;
    QString value;
};

struct AcpMcpServer
{
    QString name;
    QString url;
    QList<AcpHttpHeader> headers;
};

// What opening or reopening a session hands to the agent.
struct AcpSessionSetup
{
    QString cwd;
    QList<AcpMcpServer> mcpServers;
    QString systemPrompt; // appended to the agent's own; empty for most agents
};

struct AcpProviderError
{
    qint32 status = 0;
    QString message;

    bool operator==(const AcpProviderError &) const = default;
};

struct AcpSessionUpdate
{
    QString kind;
    QString text;
    std::optional<QString> messageId;
    QString toolCallId;
    QString title;
    QString status;
    std::optional<AcpProviderError> providerError;

    bool operator==(const AcpSessionUpdate &) const = default;
};

struct AcpServerStatus
{
    QString name;
    QString status;
    QString source;

    bool operator==(const AcpServerStatus &) const = default;
};

using AcpSessionCallback
    = std::function<void(const QString &sessionId, const QList<AcpConfigOption> &options, const AcpError &error)>;
using AcpPromptCallback = std::function<void(AcpStopReason stopReason, const AcpError &error)>;
using AcpConfigOptionsCallback = std::function<void(const QList<AcpConfigOption> &options, const AcpError &error)>;

} // namespace AiAssistant
