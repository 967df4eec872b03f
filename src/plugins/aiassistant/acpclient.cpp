/*
 * Turns the byte streams of an agent process into observer calls and answer callbacks, and writes
 * requests, notifications and answers as one line of JSON each. An outgoing request leaves its
 * callback in a table under its number. Standard output is cut into lines, and each line is read
 * as a request, a notification or an answer, which takes its callback out of the table again.
 * Standard error is cut the same way but handed on as plain text. Stopping drops the waiting
 * callbacks unrun, while an exit of the agent runs them with an error.
 */
#include "acpclient.h"

#include "acpmessages.h"
#include "aiassistantlogging.h"

#include <utility>

namespace AiAssistant {

namespace {

constexpr int stopGraceMilliseconds = 1500;

// The cut lines own their bytes instead of pointing into the buffer, so a handler that stops the
// client, and so empties the buffer, leaves the remaining lines intact. Views made from the spans
// are good only while this value lives.
struct Lines
{
    QByteArray taken; // the bytes the lines lie in
    QList<std::pair<qsizetype, qsizetype>> spans;
    bool overflow = false;
};

// A line of white space only, such as the lone carriage return of an empty CRLF line, counts as
// blank and is skipped without an error.
bool isBlank(QByteArrayView line)
{
    for (char c : line) {
        // The white space QByteArray::trimmed() knows.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return false;
    }
    return true;
}

// Takes the complete lines off the buffer. Only bytes that arrived since the
// last call are searched for the first line feed, so a long line in many
// reads costs no more than in one.
Lines splitLines(AcpClient::LineBuffer &buffer, qsizetype maximum)
{
    Lines lines;
    QByteArray &bytes = buffer.bytes;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype position = 0;
    // With "abc" left over, scanned is 3. When "d" and a line feed and "ef" follow, the search
    // starts at 3 and finds the line feed at 4. The span is offset 0, length 4; "ef" stays behind
    // and scanned becomes 2.
    qsizetype from = buffer.scanned;
    while (true) {
        const qsizetype lineFeed = bytes.indexOf('\n', from);
        if (lineFeed < 0)
            break;
        const qsizetype length = lineFeed - position;
        // This line feed ends a line whose beginning was thrown away, so its tail is dropped too
        // and normal reading goes on behind it.
        if (buffer.discarding) {
            buffer.discarding = false;
        } else if (length > maximum) {
            lines.overflow = true;
        } else if (!isBlank(QByteArrayView(data + position, length))) {
            lines.spans.append({position, length});
        }
        position = lineFeed + 1;
        from = position;
    }

    const qsizetype rest = size - position;
    // If the read ends on a line feed, the whole array moves out without a copy. Otherwise only
    // the finished part is copied. Either way taken starts where the buffer started, so the spans
    // fit it unchanged.
    if (position == size) {
        lines.taken = std::exchange(bytes, QByteArray());
    } else if (position > 0) {
        lines.taken = bytes.first(position);
    }

    // An unfinished line beyond the maximum is dropped at once, which bounds the memory a line
    // without an end can take. The flag makes later reads drop the rest of it silently, so one
    // long line is reported once.
    if (!buffer.discarding && rest > maximum) {
        lines.overflow = true;
        buffer.discarding = true;
        bytes.clear();
    } else if (buffer.discarding) {
        bytes.clear();
    } else if (position > 0 && rest > 0) {
        bytes.remove(0, position);
    }
    buffer.scanned = bytes.size();
    return lines;
}

} // namespace

AcpClient::AcpClient(AcpTransportInterface *transport, const QString &clientName, const QString &clientVersion)
    : m_transport(transport)
    , m_clientName(clientName)
    , m_clientVersion(clientVersion)
{
    if (m_transport)
        m_transport->setObserver(this);
}

AcpClient::~AcpClient()
{
    // Detached first, so that output or an exit reported during the stop does not come back into a
    // client being destroyed.
    if (m_transport)
        m_transport->setObserver(nullptr);
    stop();
}

void AcpClient::setObserver(AcpClientObserver *observer)
{
    m_observer = observer;
}

void AcpClient::start(const AgentLaunchSpec &spec)
{
    // Ends a former run before anything else, even if the new command turns out to be empty; ids
    // begin at 1 again.
    stop();
    if (spec.program.isEmpty()) {
        if (m_observer)
            m_observer->onAgentError(tr("The agent command is not configured."));
        return;
    }
    if (m_transport)
        m_transport->start(spec);
}

void AcpClient::stop()
{
    // Whoever calls stop() gets no answer to open requests. The table is emptied before the
    // transport stops, so an exit reported from within that call finds no callback to fail.
    m_pending.clear();
    m_output = {};
    m_errorOutput = {};
    m_nextId = 1;
    if (m_transport)
        m_transport->stop(stopGraceMilliseconds);
}

// The two failures differ: without a running agent the observer is told and the callback is
// dropped, while a failed write runs the callback with an error before -1 is returned.
qint64 AcpClient::sendRequest(QByteArrayView method, QByteArrayView params, AcpResponseCallback callback)
{
    if (!m_transport || !m_transport->isRunning()) {
        if (m_observer)
            m_observer->onAgentError(tr("The agent is not running."));
        return -1;
    }
    const qint64 id = m_nextId++;
    if (callback) {
        // Stored before the line is written, so an answer or an exit reported from inside the
        // write finds it. The wrapper adds the method to an error, since the agent's error object
        // does not say which request failed.
        m_pending.insert(id,
                         [method = QString::fromLatin1(method), callback = std::move(callback)](
                             QByteArrayView result, const AcpError &error) {
                             AcpError copy = error;
                             if (copy.isError())
                                 copy.method = method;
                             callback(result, copy);
                         });
    }
    if (writeMessage(requestEnvelope(id, method, params)))
        return id;
    // Empty if the request had no callback, or if an exit during the write has already taken and
    // run it.
    if (AcpResponseCallback wrapper = m_pending.take(id))
        wrapper({}, AcpError{0, tr("The request could not be sent to the agent."), 0, {}});
    return -1;
}

bool AcpClient::writeMessage(QByteArrayView json)
{
    if (!m_transport || !m_transport->isRunning()) {
        if (m_observer)
            m_observer->onAgentError(tr("The agent is not connected."));
        return false;
    }
    // Only the size goes to the log; the text itself can hold the user's question or a server's
    // header values.
    qCDebug(acpClientLog) << "ACP ->" << json.size() << "bytes";
    QByteArray line;
    line.reserve(json.size() + 1);
    line.append(json).append('\n');
    return m_transport->write(line);
}

// The id is JSON text already and goes back as it came: 7 stays a number, and a string id keeps
// its quotes.
bool AcpClient::sendResult(const QString &requestId, QByteArrayView result)
{
    return writeMessage(resultEnvelope(requestId.toUtf8(), result));
}

qint64 AcpClient::sendInitialize(AcpInitializeCallback callback)
{
    return sendRequest("initialize",
                       initializeParams(m_clientName, m_clientVersion),
                       [callback = std::move(callback)](QByteArrayView result, const AcpError &error) {
                           readInitializeResponse(callback, result, error);
                       });
}

qint64 AcpClient::sendNewSession(const AcpSessionSetup &setup, AcpSessionCallback callback)
{
    return sendRequest("session/new",
                       newSessionParams(setup),
                       [callback = std::move(callback)](QByteArrayView result, const AcpError &error) {
                           onNewSessionAnswer(callback, result, error);
                       });
}

qint64 AcpClient::sendSessionReload(QByteArrayView method,
                                    const QString &sessionId,
                                    const AcpSessionSetup &setup,
                                    AcpSessionCallback callback)
{
    // The requested id travels with the callback, because the answer is reported under it and not
    // under an id read from the result.
    return sendRequest(method,
                       sessionReloadParams(sessionId, setup),
                       [sessionId, callback = std::move(callback)](QByteArrayView result, const AcpError &error) {
                           onReloadSessionAnswer(callback, sessionId, result, error);
                       });
}

qint64 AcpClient::sendPrompt(const QString &sessionId, const QString &promptText, AcpPromptCallback callback)
{
    return sendRequest("session/prompt",
                       promptParams(sessionId, promptText),
                       [callback = std::move(callback)](QByteArrayView result, const AcpError &error) {
                           onPromptAnswer(callback, result, error);
                       });
}

// A notification gets no answer. The prompt's own request stays in the table, and its callback
// runs once the agent answers that.
bool AcpClient::sendCancel(const QString &sessionId)
{
    return writeMessage(notificationEnvelope("session/cancel", sessionIdParams(sessionId)));
}

qint64 AcpClient::sendCloseSession(const QString &sessionId, AcpResponseCallback callback)
{
    return sendRequest("session/close", sessionIdParams(sessionId), std::move(callback));
}

qint64 AcpClient::sendSetConfigOption(const QString &sessionId,
                                      const QString &configId,
                                      const QString &value,
                                      AcpConfigOptionsCallback callback)
{
    return sendRequest("session/set_config_option",
                       setConfigOptionParams(sessionId, configId, value),
                       [callback = std::move(callback)](QByteArrayView result, const AcpError &error) {
                           onSetConfigOptionAnswer(callback, result, error);
                       });
}

void AcpClient::answerPermissionSelected(const QString &requestId, const QString &optionId)
{
    sendResult(requestId, permissionSelectedResult(optionId));
}

void AcpClient::answerPermissionCancelled(const QString &requestId)
{
    sendResult(requestId, permissionCancelledResult());
}

void AcpClient::onStarted()
{
    if (m_observer)
        m_observer->onAgentStarted();
}

void AcpClient::onStandardOutput(QByteArrayView bytes)
{
    m_output.bytes.append(bytes);
    const Lines lines = splitLines(m_output, maximumMessageLength);
    for (const auto &[offset, length] : lines.spans)
        dispatchLine(QByteArrayView(lines.taken.constData() + offset, length));
    if (lines.overflow && m_observer)
        m_observer->onAgentError(tr("The agent sent an oversized protocol message."));
}

void AcpClient::dispatchLine(QByteArrayView line)
{
    const bool readable = readMessage(line, [this, line](const AcpMessage &message) {
        if (acpClientLog().isDebugEnabled()) {
            QByteArray text = "ACP <- ";
            if (message.method)
                text.append(*message.method).append(' ');
            if (message.id)
                text.append(*message.id).append(' ');
            text.append(QByteArray::number(line.size())).append(" bytes");
            qCDebug(acpClientLog).noquote() << text;
        }

        // Both requests and answers carry an id, so the method is looked at first. An id of null
        // counts as absent: an error sent under it, without a method, ends in the last branch.
        if (message.method && message.id) {
            dispatchRequest(*message.id, *message.method, message.params.value_or(QByteArrayView()));
        } else if (message.method) {
            // Other notifications are ignored; JSON-RPC knows no answer to them.
            if (*message.method == "session/update")
                readSessionUpdate(m_observer, message.params);
            else if (*message.method == "_claude/sdkMessage")
                readSdkMessage(m_observer, message.params);
        } else if (message.id) {
            dispatchAnswer(*message.id, message.result.value_or(QByteArrayView()), message.error.value_or(AcpError()));
        } else if (m_observer) {
            m_observer->onAgentError(
                tr("The agent sent a protocol message without a method and without an answer."));
        }
    });
    if (!readable) {
        qCDebug(acpClientLog) << "ACP <-" << line.size() << "bytes that are not a protocol message";
        if (m_observer)
            m_observer->onAgentError(tr("The agent sent something that is not a protocol message."));
    }
}

void AcpClient::dispatchAnswer(QByteArrayView idText, QByteArrayView result, const AcpError &error)
{
    const std::optional<qint64> readId = readAnswerId(idText);
    if (!readId)
        qCWarning(acpClientLog).noquote() << "an answer arrived under an id this client never used" << idText;
    // Ids start at 1, so the 0 that stands for an unreadable id matches no request and the answer
    // is only logged.
    const qint64 id = readId.value_or(0);
    // Taken out before it runs, so a second answer under the same id finds nothing, and the
    // callback is free to send new requests.
    AcpResponseCallback callback = m_pending.take(id);
    if (!callback) {
        qCWarning(acpClientLog) << "no request of this client is waiting for answer" << id;
        return;
    }
    callback(result, error);
}

void AcpClient::dispatchRequest(QByteArrayView idText, QByteArrayView method, QByteArrayView params)
{
    const QString id = QString::fromUtf8(idText);
    if (method == "session/request_permission") {
        const std::optional<AcpPermissionRequest> request = m_observer && !params.isEmpty()
                                                                ? readPermissionRequest(params)
                                                                : std::nullopt;
        if (request) {
            // From here on the observer owes the answer, by answerPermissionSelected() or
            // answerPermissionCancelled() with this id.
            m_observer->onPermissionRequest(id, *request);
            return;
        }
        qCWarning(acpClientLog).noquote() << "cancelling a permission request that cannot be answered" << id;
        answerPermissionCancelled(id);
        return;
    }
    const QString methodName = QString::fromUtf8(method);
    qCDebug(acpClientLog).noquote() << "unanswerable agent request" << id << methodName;
    // -32601 is JSON-RPC's code for an unknown method. The error spares the agent waiting for an
    // answer that would not come.
    writeMessage(errorEnvelope(idText, -32601, tr("%1 cannot answer \"%2\" yet.").arg(m_clientName, methodName)));
}

void AcpClient::onStandardError(QByteArrayView bytes)
{
    m_errorOutput.bytes.append(bytes);
    const Lines lines = splitLines(m_errorOutput, maximumErrorLineLength);
    if (lines.overflow && m_observer)
        m_observer->onAgentOutput(tr("Part of the agent's output was too long and was left out."));
    for (const auto &[offset, length] : lines.spans)
        reportOutputLine(QByteArrayView(lines.taken.constData() + offset, length));
}

void AcpClient::reportOutputLine(QByteArrayView line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.isEmpty() && m_observer)
        m_observer->onAgentOutput(text);
}

void AcpClient::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // The last words of a dying agent may lack a line feed and would stay in the buffer. They are
    // reported before the exit, so the observer has them by then.
    const QByteArray tail = std::exchange(m_errorOutput.bytes, QByteArray());
    m_errorOutput.scanned = 0;
    reportOutputLine(tail);

    // Moved out before the observer is told: if it starts the agent again from onAgentExited(),
    // the new requests go into an empty table and are not failed by the loop below. The callbacks
    // run in no fixed order.
    const QHash<qint64, AcpResponseCallback> pending = std::exchange(m_pending, {});
    if (m_observer)
        m_observer->onAgentExited(exitCode, exitStatus);
    for (const AcpResponseCallback &callback : pending)
        callback({}, AcpError{0, tr("The agent stopped before it answered."), 0, {}});
}

void AcpClient::onError(const QString &message)
{
    if (m_observer)
        m_observer->onAgentError(message);
}

} // namespace AiAssistant
