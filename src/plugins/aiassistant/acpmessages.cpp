/*
 * Translates between the client's Qt types and the protocol's JSON, with glaze mapping plain
 * structs whose member names are the JSON keys. Builders fill a struct and serialize it;
 * parameters and results are finished JSON by the time an envelope takes them in. Reading goes in
 * two steps: a line is split into raw members, and each is parsed into its own struct once the
 * method or the waiting request tells its shape. Members the agent leaves out keep their defaults,
 * and the answer functions decide which gaps become an error for the callback.
 */
#include "acpmessages.h"

#include "acpclient.h"
#include "agents.h"
#include "aiassistantlogging.h"

#include <QCoreApplication>

#include <glaze/glaze.hpp>

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace AiAssistant {

namespace {

// Unknown members are skipped; a line is read where it lies, without a
// terminating zero.
constexpr glz::opts readOptions{.null_terminated = false, .error_on_unknown_keys = false};

// A provider error report is all of the text, with every member present.
struct WholeTextOptions : glz::opts
{
    // Text behind the closing brace fails the read, so a message that merely begins with such an
    // object is not taken for an error report.
    bool validate_trailing_whitespace = true;
};
// The inner braces fill the glz::opts base. A missing key fails the read here, whereas readOptions
// leaves the member at its default.
constexpr WholeTextOptions providerErrorOptions{
    {.null_terminated = false, .error_on_unknown_keys = false, .error_on_missing_keys = true}};

// Neither overload copies, so the bytes must outlive the view.
std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

QByteArrayView view(std::string_view text)
{
    return {text.data(), qsizetype(text.size())};
}

QString text(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Empty text counts as unreadable, which is how an absent result, passed on as an empty view,
// fails here. glaze returns an error that is true on failure, hence the negation. After a failure
// the value may be half filled and is not to be used.
template<typename T>
bool readJson(T &value, QByteArrayView json)
{
    if (json.isEmpty())
        return false;
    return !glz::read<readOptions>(value, view(json));
}

// A failure leaves as an exception, so a caller that gets bytes back has a complete JSON text.
template<typename T>
QByteArray writeJson(const T &value)
{
    std::string json;
    if (const auto error = glz::write<glz::opts{}>(value, json))
        throw std::runtime_error("write_json error: " + glz::format_error(error, json));
    return QByteArray(json.data(), qsizetype(json.size()));
}

// The context is the class name that tr() uses in AcpClient, so the messages of both files are
// looked up in one place.
QString translate(const char *source)
{
    return QCoreApplication::translate("AiAssistant::AcpClient", source);
}

// A raw member whose value is null counts as absent.
std::optional<QByteArrayView> raw(const std::optional<glz::raw_json_view> &value)
{
    if (!value || value->str == "null")
        return std::nullopt;
    return view(value->str);
}

} // namespace

// Outside the anonymous namespace: clang cannot reflect the members of a
// record of internal linkage through glaze.
inline namespace AcpWireRecords {

// --- envelopes

struct WireRequest
{
    std::string_view jsonrpc = "2.0";
    int64_t id = 0;
    std::string_view method;
    // Finished JSON, written into the envelope as it stands and not quoted as a string, so it has
    // to be one complete value.
    glz::raw_json_view params;
};

// The missing id is what makes this a notification in JSON-RPC: the agent must not answer it.
struct WireNotification
{
    std::string_view jsonrpc = "2.0";
    std::string_view method;
    glz::raw_json_view params;
};

struct WireResultAnswer
{
    std::string_view jsonrpc = "2.0";
    glz::raw_json_view id;
    glz::raw_json_view result;
};

struct WireErrorBody
{
    int32_t code = 0;
    std::string message;
};

struct WireErrorAnswer
{
    std::string_view jsonrpc = "2.0";
    glz::raw_json_view id;
    WireErrorBody error;
};

struct WireError
{
    int32_t code = 0;
    std::string message;
    std::optional<glz::raw_json_view> data;
};

// Serves requests, notifications and answers alike. The members are optional because the kind of a
// message is told from which of them are present.
struct WireMessage
{
    std::optional<glz::raw_json_view> id;
    // An owned string, since escapes in JSON text have to be decoded; views of it are good only
    // while this record lives.
    std::optional<std::string> method;
    std::optional<glz::raw_json_view> result;
    std::optional<glz::raw_json_view> params;
    std::optional<WireError> error;
};

// --- initialize

struct WireClientInfo
{
    std::string name;
    std::string version;
};

struct WireFileSystem
{
    bool readTextFile = false;
    bool writeTextFile = false;
};

// Sent with these defaults: no file access and no terminal. That fits the client, which answers
// any request other than one for permission with an error.
struct WireClientCapabilities
{
    WireFileSystem fs;
    bool terminal = false;
};

struct WireInitializeParams
{
    int32_t protocolVersion = 1;
    WireClientInfo clientInfo;
    WireClientCapabilities clientCapabilities;
};

struct WireAgentInfo
{
    std::optional<std::string> name;
    std::optional<std::string> version;
};

// Kept raw because presence alone counts: an empty object announces the capability, while an
// absent or null member does not.
struct WireSessionCapabilities
{
    std::optional<glz::raw_json_view> close;
    std::optional<glz::raw_json_view> resume;
};

struct WirePromptCapabilities
{
    std::optional<bool> image;
};

struct WireMcpCapabilities
{
    std::optional<bool> http;
    std::optional<bool> sse;
};

struct WireAgentCapabilities
{
    std::optional<bool> loadSession;
    std::optional<WireSessionCapabilities> sessionCapabilities;
    std::optional<WirePromptCapabilities> promptCapabilities;
    std::optional<WireMcpCapabilities> mcpCapabilities;
};

struct WireAuthMethod
{
    std::optional<std::string> id;
};

struct WireInitializeResult
{
    std::optional<int32_t> protocolVersion;
    std::optional<WireAgentInfo> agentInfo;
    std::optional<WireAgentCapabilities> agentCapabilities;
    std::optional<std::vector<WireAuthMethod>> authMethods;
};

struct WireAuthenticateParams
{
    std::string methodId;
};

// --- sessions

struct WireFilter
{
    std::string_view type = "system";
    std::string_view subtype = "init";
};

// Asks the agent to pass on its raw messages of type system and subtype init. readSdkMessage()
// waits for the same two words, so a change here needs one there.
struct WireClaudeCode
{
    std::array<WireFilter, 1> emitRawSDKMessages{};
};

struct WireAppend
{
    std::string append;
};

struct WireMeta
{
    WireClaudeCode claudeCode;
    std::optional<WireAppend> systemPrompt;
};

struct WireHeader
{
    std::string name;
    std::string value;
};

struct WireServer
{
    std::string_view type = "http";
    std::string name;
    std::string url;
    std::vector<WireHeader> headers;
};

struct WireNewSession
{
    std::string cwd;
    std::vector<WireServer> mcpServers;
    // The member name is the JSON key, so the leading underscore is part of the protocol.
    WireMeta _meta;
};

struct WireReloadSession
{
    std::string sessionId;
    std::string cwd;
    std::vector<WireServer> mcpServers;
    WireMeta _meta;
};

struct WireTextBlock
{
    std::string_view type = "text";
    std::string text;
};

struct WirePrompt
{
    std::string sessionId;
    // The protocol takes a list of content blocks; the question goes out as a single text block.
    std::array<WireTextBlock, 1> prompt;
};

struct WireSessionId
{
    std::string sessionId;
};

struct WireSetConfigOption
{
    std::string sessionId;
    std::string configId;
    std::string value;
};

struct WireChoice
{
    std::string value;
    std::string name;
};

struct WireConfigOption
{
    std::string id;
    std::string name;
    std::string category;
    std::string type;
    // Raw, because a value that is not a string, such as the true of an on/off option, would
    // otherwise make the whole list unreadable.
    std::optional<glz::raw_json_view> currentValue;
    std::vector<WireChoice> options;
};

// Shared by new and reloaded sessions. A missing id reads as an empty string, which only
// onNewSessionAnswer() treats as a failure.
struct WireSessionResult
{
    std::string sessionId;
    std::optional<std::vector<WireConfigOption>> configOptions;
};

struct WireConfigOptionsResult
{
    // Optional, so that an absent list can be told from an empty one.
    std::optional<std::vector<WireConfigOption>> configOptions;
};

struct WireStopResult
{
    std::string stopReason;
};

// --- permission requests

struct WireToolCall
{
    std::string toolCallId;
    std::string name;
    std::string title;
};

struct WirePermissionOption
{
    std::string optionId;
    std::string name;
    std::string kind;
};

struct WirePermissionParams
{
    std::string sessionId;
    WireToolCall toolCall;
    std::vector<WirePermissionOption> options;
};

struct WireSelectedOutcome
{
    std::string_view outcome = "selected";
    std::string optionId;
};

// The word outcome is nested twice on the wire: choosing option "a" is sent as
// {"outcome":{"outcome":"selected","optionId":"a"}}.
struct WireSelectedResult
{
    WireSelectedOutcome outcome;
};

struct WireCancelledOutcome
{
    std::string_view outcome = "cancelled";
};

struct WireCancelledResult
{
    WireCancelledOutcome outcome;
};

// --- notifications

struct WireUpdate
{
    // Names the kind of update. One record serves all kinds, and members that do not belong to the
    // kind at hand keep their defaults.
    std::string sessionUpdate;
    std::optional<std::string> messageId;
    // Raw, because the shape depends on the kind: a message chunk has one block here, a tool call
    // a list. A fixed type would make the whole update unreadable.
    std::optional<glz::raw_json_view> content;
    std::vector<WireConfigOption> configOptions;
    std::string toolCallId;
    std::string title;
    std::string status;
    std::optional<int64_t> used;
};

struct WireUpdateParams
{
    std::string sessionId;
    WireUpdate update;
};

struct WireContentBlock
{
    std::string type;
    std::string text;
};

struct WireProviderErrorBody
{
    std::string message;
};

struct WireProviderError
{
    std::string type;
    int32_t status = 0;
    WireProviderErrorBody error;
};

struct WireServerStatus
{
    std::string name;
    std::string status;
    std::string source;
};

struct WireSdkMessageBody
{
    std::string type;
    std::string subtype;
    std::vector<WireServerStatus> mcp_servers;
};

struct WireSdkMessage
{
    std::string sessionId;
    WireSdkMessageBody message;
};

} // namespace AcpWireRecords

namespace {

// Keeps the agent's order and leaves out options that are not of type select. The result is a full
// list to replace the former one, not a set of changes.
QList<AcpConfigOption> convertConfigOptions(const std::vector<WireConfigOption> &wireOptions)
{
    QList<AcpConfigOption> options;
    options.reserve(qsizetype(wireOptions.size()));
    for (const WireConfigOption &wire : wireOptions) {
        if (wire.type != "select") {
            qCWarning(acpClientLog).noquote() << "dropping a config option the client cannot show"
                                              << text(wire.id) << text(wire.category) << text(wire.type);
            continue;
        }
        AcpConfigOption option{text(wire.id), text(wire.name), text(wire.category), {}, {}};
        // A current value that is missing, null or not a string leaves currentValue empty; the
        // option itself is kept.
        if (const auto current = raw(wire.currentValue)) {
            std::string value;
            if (readJson(value, *current))
                option.currentValue = text(value);
        }
        const std::size_t kept = std::min(wire.options.size(), std::size_t(AcpConfigOption::maximumValues));
        // One place more than the limit, for a chosen value that lies beyond it.
        option.options.reserve(qsizetype(kept) + 1);
        for (const WireChoice &choice : std::span(wire.options).first(kept))
            option.options.append({text(choice.value), text(choice.name)});
        if (kept < wire.options.size()) {
            qCWarning(acpClientLog).noquote() << "keeping the first" << kept << "of" << wire.options.size()
                                              << "values of a config option and the current one";
            // The chosen value stays shown, as chosen, wherever the agent lists it.
            const std::string current = option.currentValue.toStdString();
            // Only the values that were cut off are searched, so the chosen one is not listed
            // twice. With a limit of 3 and the values a, b, c, d, e, a current value of e gives a,
            // b, c, e, while a current value of b gives a, b, c.
            const auto chosen = std::ranges::find(wire.options.begin() + std::ptrdiff_t(kept), wire.options.end(),
                                                  current, &WireChoice::value);
            if (chosen != wire.options.end())
                option.options.append({text(chosen->value), text(chosen->name)});
        }
        options.append(std::move(option));
    }
    return options;
}

WireMeta meta(const AcpSessionSetup &setup)
{
    WireMeta meta;
    // Left unset when empty, and glaze then leaves the key out. The request for the start-up
    // message in claudeCode goes out in either case.
    if (!setup.systemPrompt.isEmpty())
        meta.systemPrompt = WireAppend{utf8(setup.systemPrompt)};
    return meta;
}

// Each server is sent with the type http. Without servers the list is written as an empty array
// and not left out.
std::vector<WireServer> servers(const AcpSessionSetup &setup)
{
    std::vector<WireServer> servers;
    for (const AcpMcpServer &server : setup.mcpServers) {
        std::vector<WireHeader> headers;
        for (const AcpHttpHeader &header : server.headers)
            headers.push_back({utf8(header.name), utf8(header.value)});
        servers.push_back({"http", utf8(server.name), utf8(server.url), std::move(headers)});
    }
    return servers;
}

} // namespace

// --- envelopes

QByteArray requestEnvelope(qint64 id, QByteArrayView method, QByteArrayView params)
{
    return writeJson(WireRequest{"2.0", id, view(method), {view(params)}});
}

QByteArray notificationEnvelope(QByteArrayView method, QByteArrayView params)
{
    return writeJson(WireNotification{"2.0", view(method), {view(params)}});
}

QByteArray resultEnvelope(QByteArrayView idText, QByteArrayView result)
{
    return writeJson(WireResultAnswer{"2.0", {view(idText)}, {view(result)}});
}

QByteArray errorEnvelope(QByteArrayView idText, qint32 code, const QString &message)
{
    return writeJson(WireErrorAnswer{"2.0", {view(idText)}, {code, utf8(message)}});
}

// The message holds views into the line and into the local record, so it is handed to a function
// instead of being returned; handle() must copy what it wants to keep. False means the line could
// not be read and handle() was not called.
bool readMessage(QByteArrayView line, const std::function<void(const AcpMessage &)> &handle)
{
    WireMessage wire;
    if (!readJson(wire, line))
        return false;
    AcpMessage message;
    message.id = raw(wire.id);
    if (wire.method)
        message.method = view(std::string_view(*wire.method));
    message.result = raw(wire.result);
    message.params = raw(wire.params);
    if (wire.error) {
        const auto data = raw(wire.error->data);
        // Of the error's data only the length of its JSON text is kept, 0 if there is none. The
        // method is not known here; the wrapper made in sendRequest() fills it in.
        message.error = AcpError{wire.error->code, text(wire.error->message), data ? data->size() : 0, {}};
    }
    handle(message);
    return true;
}

// This client sends its ids as numbers, so an answer under a quoted "5" gives no value and does
// not match request 5.
std::optional<qint64> readAnswerId(QByteArrayView idText)
{
    int64_t id = 0;
    if (!readJson(id, idText))
        return std::nullopt;
    return id;
}

// --- connection set-up

QByteArray initializeParams(const QString &clientName, const QString &clientVersion)
{
    return writeJson(WireInitializeParams{1, {utf8(clientName), utf8(clientVersion)}, {}});
}

void readInitializeResponse(const AcpInitializeCallback &callback, QByteArrayView result, const AcpError &error)
{
    if (!callback)
        return;
    AcpInitializeResult record;
    WireInitializeResult wire;
    // An unreadable result is not turned into an error. The callback then gets a record with its
    // defaults, together with the error as it came, so it has to check the error before it trusts
    // the record.
    if (readJson(wire, result)) {
        record.protocolVersion = wire.protocolVersion.value_or(0);
        if (wire.agentInfo) {
            record.agentName = text(wire.agentInfo->name.value_or(std::string()));
            record.agentVersion = text(wire.agentInfo->version.value_or(std::string()));
        }
        if (const auto &capabilities = wire.agentCapabilities) {
            record.loadSession = capabilities->loadSession.value_or(false);
            // One flag for two capabilities, because closing a session is of use here only if it
            // can be resumed: close without resume gives false.
            if (const auto &session = capabilities->sessionCapabilities)
                record.closeAndResume = raw(session->close) && raw(session->resume);
            if (capabilities->promptCapabilities)
                record.promptImage = capabilities->promptCapabilities->image.value_or(false);
            if (const auto &mcp = capabilities->mcpCapabilities) {
                record.mcpHttp = mcp->http.value_or(false);
                record.mcpSse = mcp->sse.value_or(false);
            }
        }
        if (wire.authMethods) {
            for (const WireAuthMethod &method : *wire.authMethods)
                record.authMethodIds.append(text(method.id.value_or(std::string())));
        }
    }
    callback(record, error);
}

QByteArray authenticateParams(const QString &methodId)
{
    return writeJson(WireAuthenticateParams{utf8(methodId)});
}

// --- session requests

QByteArray newSessionParams(const AcpSessionSetup &setup)
{
    return writeJson(WireNewSession{utf8(setup.cwd), servers(setup), meta(setup)});
}

QByteArray sessionReloadParams(const QString &sessionId, const AcpSessionSetup &setup)
{
    return writeJson(WireReloadSession{utf8(sessionId), utf8(setup.cwd), servers(setup), meta(setup)});
}

QByteArray promptParams(const QString &sessionId, const QString &promptText)
{
    return writeJson(WirePrompt{utf8(sessionId), {WireTextBlock{"text", utf8(promptText)}}});
}

QByteArray sessionIdParams(const QString &sessionId)
{
    return writeJson(WireSessionId{utf8(sessionId)});
}

QByteArray setConfigOptionParams(const QString &sessionId, const QString &configId, const QString &value)
{
    return writeJson(WireSetConfigOption{utf8(sessionId), utf8(configId), utf8(value)});
}

// Hands the system prompt over with the session for claude-code alone. For the other agents the
// field stays empty, and promptInstructions() decides whether the prompt text carries it.
AcpSessionSetup sessionSetup(const QString &agentId, const QString &cwd, const QList<AcpMcpServer> &mcpServers)
{
    return {cwd, mcpServers, agentId == QLatin1StringView("claude-code") ? systemPrompt() : QString()};
}

QString promptInstructions(const QString &agentId, const QString &projectNotice)
{
    QStringList parts;
    // claude-code has the system prompt from its session set-up and would get it twice. For codex
    // neither function adds it. The project notice below is added whatever the agent.
    if (agentId != QLatin1StringView("claude-code") && agentId != QLatin1StringView("codex"))
        parts << systemPrompt();
    if (!projectNotice.isEmpty())
        parts << projectNotice;
    return parts.join(QStringLiteral("\n\n"));
}

QString promptText(const QString &instructions, const QString &question)
{
    // With nothing to add, the question goes out exactly as typed, without the surrounding tags.
    if (instructions.isEmpty())
        return question;
    static const QString pattern = QStringLiteral("<%1>\n%2\n</%1>");
    // Passing both texts to one arg() call fills the places in a single pass, so a "%1" or "%2"
    // inside the question stays as typed. Chained calls would replace it.
    return pattern.arg(QStringLiteral("system_instructions"), instructions) + QStringLiteral("\n\n")
           + pattern.arg(QStringLiteral("user_request"), question);
}

// --- answers

void onNewSessionAnswer(const AcpSessionCallback &callback, QByteArrayView result, const AcpError &error)
{
    if (!callback)
        return;
    if (error.isError()) {
        callback({}, {}, error);
        return;
    }
    WireSessionResult wire;
    // Later requests name the session by its id, so a readable answer without one is as useless as
    // an unreadable one, and both become an error.
    if (readJson(wire, result) && !wire.sessionId.empty()) {
        callback(text(wire.sessionId),
                 wire.configOptions ? convertConfigOptions(*wire.configOptions) : QList<AcpConfigOption>(),
                 {});
        return;
    }
    qCWarning(acpClientLog) << "the agent opened a session without naming it";
    callback({},
             {},
             AcpError{0,
                      translate("The agent opened a session but did not name it, so nothing can be asked in it."),
                      0,
                      {}});
}

// The id is known from the request, so a result without one is no failure. A result of null
// arrives here as an empty view, fails to parse, and still counts as a loaded session with the
// requested id and no options.
void onReloadSessionAnswer(const AcpSessionCallback &callback,
                           const QString &requestedSessionId,
                           QByteArrayView result,
                           const AcpError &error)
{
    if (!callback)
        return;
    if (error.isError()) {
        callback({}, {}, error);
        return;
    }
    QList<AcpConfigOption> options;
    WireSessionResult wire;
    if (readJson(wire, result)) {
        if (wire.configOptions)
            options = convertConfigOptions(*wire.configOptions);
    } else {
        qCDebug(acpClientLog) << "the agent loaded the session without a readable answer";
    }
    callback(requestedSessionId, options, {});
}

void onPromptAnswer(const AcpPromptCallback &callback, QByteArrayView result, const AcpError &error)
{
    if (!callback)
        return;
    if (error.isError()) {
        callback(AcpStopReason::Other, error);
        return;
    }
    WireStopResult wire;
    if (!readJson(wire, result)) {
        qCWarning(acpClientLog) << "the agent answered without saying why it stopped";
        // The prompt is over all the same, so this is reported as a stop for another reason and
        // not as an error; error is unset at this point.
        callback(AcpStopReason::Other, error);
        return;
    }
    static const std::pair<std::string_view, AcpStopReason> reasons[] = {
        {"end_turn", AcpStopReason::EndTurn},
        {"max_tokens", AcpStopReason::MaxTokens},
        {"max_turn_requests", AcpStopReason::MaxTurnRequests},
        {"refusal", AcpStopReason::Refusal},
        {"cancelled", AcpStopReason::Cancelled},
    };
    // A word missing from the table leaves this value in place, so a stop reason this client does
    // not know still ends the prompt.
    AcpStopReason reason = AcpStopReason::Other;
    for (const auto &[word, value] : reasons) {
        if (wire.stopReason == word)
            reason = value;
    }
    callback(reason, error);
}

void onSetConfigOptionAnswer(const AcpConfigOptionsCallback &callback, QByteArrayView result, const AcpError &error)
{
    if (!callback)
        return;
    if (error.isError()) {
        callback({}, error);
        return;
    }
    WireConfigOptionsResult wire;
    // The callback is given the complete settings as they now stand. An empty list is accepted as
    // such, but an absent one says nothing about them and becomes an error.
    if (readJson(wire, result) && wire.configOptions) {
        callback(convertConfigOptions(*wire.configOptions), {});
        return;
    }
    qCWarning(acpClientLog) << "the agent changed an option without naming the others";
    callback({},
             AcpError{0, translate("The agent changed the setting but did not say what all the settings are now."), 0, {}});
}

// --- permission requests

std::optional<AcpPermissionRequest> readPermissionRequest(QByteArrayView params)
{
    WirePermissionParams wire;
    if (!readJson(wire, params))
        return std::nullopt;
    AcpPermissionRequest request;
    request.sessionId = text(wire.sessionId);
    request.toolName = text(wire.toolCall.name);
    // The label is the first of these that is not empty: with no title and the name "Read" it is
    // "Read". toolName keeps the name even where the title is shown. If all three are empty, the
    // label is empty too.
    for (const std::string *label : {&wire.toolCall.title, &wire.toolCall.name, &wire.toolCall.toolCallId}) {
        if (!label->empty()) {
            request.label = text(*label);
            break;
        }
    }
    for (const WirePermissionOption &option : wire.options)
        request.options.append({text(option.optionId), text(option.name), text(option.kind)});
    return request;
}

QByteArray permissionSelectedResult(const QString &optionId)
{
    return writeJson(WireSelectedResult{{"selected", utf8(optionId)}});
}

// The default members already spell the whole answer; no option is named in it.
QByteArray permissionCancelledResult()
{
    return writeJson(WireCancelledResult{});
}

// --- notifications

void readSessionUpdate(AcpClientObserver *observer, std::optional<QByteArrayView> params)
{
    WireUpdateParams wire;
    if (!params || !readJson(wire, *params)) {
        qCWarning(acpClientLog) << "dropping a session update the client cannot read";
        return;
    }
    if (!observer)
        return;
    const QString sessionId = text(wire.sessionId);
    WireUpdate &update = wire.update;
    // Settings and usage have observer methods of their own and return early. The other kinds,
    // unknown ones included, go through the common record below.
    if (update.sessionUpdate == "config_option_update") {
        observer->onConfigOptionsUpdate(sessionId, convertConfigOptions(update.configOptions));
        return;
    }
    if (update.sessionUpdate == "usage_update") {
        // An update without a number is dropped, so that it is not mistaken for a usage of 0.
        if (update.used)
            observer->onUsageUpdate(sessionId, *update.used);
        return;
    }
    AcpSessionUpdate record;
    record.kind = text(update.sessionUpdate);
    // Content that is a list, or a block other than text, leaves the text empty; the update is
    // reported all the same.
    if (const auto content = raw(update.content)) {
        WireContentBlock block;
        if (readJson(block, *content) && block.type == "text")
            record.text = text(block.text);
    }
    if (update.messageId)
        record.messageId = text(*update.messageId);
    record.toolCallId = text(update.toolCallId);
    record.title = text(update.title);
    record.status = text(update.status);
    // Comes last because it judges by the kind, message id and text filled in above. The text
    // stays in the record, so the observer gets both.
    record.providerError = detectProviderError(record.kind, record.messageId, record.text);
    observer->onSessionUpdate(sessionId, record);
}

std::optional<AcpProviderError> detectProviderError(const QString &kind,
                                                    const std::optional<QString> &messageId,
                                                    const QString &text)
{
    // Only a chunk without a message id can be a provider's report. One with an id is taken for
    // the agent's own words, even if they look the same.
    if (kind != QLatin1StringView("agent_message_chunk") || messageId || text.isEmpty())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    WireProviderError wire;
    // The text {"type":"error","status":500,"error":{"message":"Busy"}} gives status 500 and
    // "Busy". With a word before or after it, or without the status, the read fails and the text
    // stays an ordinary message. Additional keys do no harm.
    if (glz::read<providerErrorOptions>(wire, view(QByteArrayView(bytes))))
        return std::nullopt;
    if (wire.type != "error")
        return std::nullopt;
    // Qualified because the parameter named text hides the function here.
    return AcpProviderError{wire.status, AiAssistant::text(wire.error.message)};
}

void readSdkMessage(AcpClientObserver *observer, std::optional<QByteArrayView> params)
{
    if (!params || !observer)
        return;
    WireSdkMessage wire;
    if (!readJson(wire, *params))
        return;
    // Matches the filter sent in the session's _meta. Other messages, like unreadable ones, are
    // passed over without a log entry.
    if (wire.message.type != "system" || wire.message.subtype != "init")
        return;
    QList<AcpServerStatus> servers;
    for (const WireServerStatus &server : wire.message.mcp_servers)
        servers.append({text(server.name), text(server.status), text(server.source)});
    // Reported even if the list is empty, so the observer learns that the session started without
    // any server.
    observer->onMcpServersReported(text(wire.sessionId), servers);
}

} // namespace AiAssistant
