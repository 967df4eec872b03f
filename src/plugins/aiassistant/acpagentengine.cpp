/*
 * Runs conversations with an external agent process over its session protocol. A question or a
 * warm-up goes through a chain: start the process, initialize, open, load or resume a session,
 * restore the settings, send the prompt. The answer callbacks trigger the next step, and proceed()
 * picks the step to enter at. finish() ends whatever is going on, returns to Idle and raises
 * m_generation, by which late answers are told from current ones. One timer guards the steps
 * before the prompt and setting changes. Streamed updates go into the conversation model, and the
 * observer hears of state and settings changes.
 */
#include "acpagentengine.h"

#include "acpmessages.h"
#include "agents.h"
#include "aiassistantlogging.h"
#include "conversationmodel.h"
#include "packageinstallation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace AiAssistant {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AiAssistant::AcpAgentEngine", text);
}

QString claudeId()
{
    return QStringLiteral("claude-code");
}

bool isModelOption(const AcpConfigOption &option)
{
    return option.category == QLatin1String("model") || option.id == QLatin1String("model");
}

bool isEffortOption(const AcpConfigOption &option)
{
    return option.category == QLatin1String("thought_level") || option.id == QLatin1String("effort");
}

// Values that are not taken over from the store or from the user for the agent of claudeId():
// "default" for the model or effort, and "max" for the effort alone. So "max" as a model value is
// not special, and neither is "default" of some other option.
bool isSpecialClaudeValue(const AcpConfigOption &option, const QString &value)
{
    if (value == QLatin1String("default"))
        return isModelOption(option) || isEffortOption(option);
    return value == QLatin1String("max") && isEffortOption(option);
}

const AcpConfigOption *findOption(const QList<AcpConfigOption> &options, const QString &id)
{
    for (const AcpConfigOption &option : options) {
        if (option.id == id)
            return &option;
    }
    return nullptr;
}

bool offersValue(const AcpConfigOption &option, const QString &value)
{
    for (const AcpConfigOptionValue &choice : option.options) {
        if (choice.value == value)
            return true;
    }
    return false;
}

int toolCallState(const QString &status, bool *known = nullptr)
{
    // Without the out parameter an unknown or empty status simply counts as started, which suits a
    // new tool call. An update passes the parameter, so that a status it does not carry leaves the
    // state alone.
    if (known)
        *known = true;
    if (status == QLatin1String("pending") || status == QLatin1String("in_progress"))
        return ConversationEntry::Started;
    if (status == QLatin1String("completed"))
        return ConversationEntry::Done;
    if (status == QLatin1String("failed"))
        return ConversationEntry::Failed;
    if (known)
        *known = false;
    return ConversationEntry::Started;
}

// The user's words inside a prompt that carried instructions.
QString userPart(const QString &text)
{
    // Takes the question out of a prompt that was wrapped in instructions, for history that the
    // agent replays. Text that does not begin with the instructions tag is taken whole. The
    // request tag is looked for after the end of the instructions, so a mention of it inside them
    // does not count, and the closing tag is searched from the back, so one typed by the user
    // stays in the text. A missing tag gives an empty result, which the caller leaves out of the
    // conversation.
    if (!text.startsWith(QLatin1String("<system_instructions>")))
        return text.trimmed();
    const qsizetype instructionsEnd = text.indexOf(QLatin1String("</system_instructions>"));
    if (instructionsEnd < 0)
        return {};
    const qsizetype open = text.indexOf(QLatin1String("<user_request>"), instructionsEnd);
    if (open < 0)
        return {};
    const qsizetype start = open + qsizetype(strlen("<user_request>"));
    const qsizetype close = text.lastIndexOf(QLatin1String("</user_request>"));
    if (close < start)
        return {};
    return text.mid(start, close - start).trimmed();
}

} // namespace

// The client, conversation and timer are borrowed: they must outlive the engine, whose destructor
// still uses the timer and the client. The constructor does not make the engine the client's
// observer; that has to be done separately before client reports can arrive.
AcpAgentEngine::AcpAgentEngine(AcpClient *client,
                               ConversationModel *conversation,
                               SingleShotTimer *timer,
                               std::function<AgentResolution()> resolver,
                               AcpAgentEngineConfig config)
    : m_client(client)
    , m_conversation(conversation)
    , m_timer(timer)
    , m_resolver(std::move(resolver))
    , m_config(std::move(config))
{}

AcpAgentEngine::~AcpAgentEngine()
{
    // The timer's callback holds a bare this, so it has to be stopped here. Answers still under
    // way are covered by the guarded pointer in their callbacks.
    m_timer->stop();
    if (m_client->observer() == this)
        m_client->setObserver(nullptr);
}

void AcpAgentEngine::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    reportState();
}

// Called directly as well, when the state stays the same but something that goes with it changed,
// such as an open question or an older prompt that got its answer.
void AcpAgentEngine::reportState()
{
    if (m_observer)
        m_observer->onStateChanged();
}

void AcpAgentEngine::reportSettings()
{
    if (m_observer)
        m_observer->onSettingsChanged();
}

void AcpAgentEngine::startTimeout()
{
    m_timer->start(m_config.timeoutMs, [this] { onConnectionTimeout(); });
}

// Marks a handshake request as awaited, tied to the current generation, and starts its time limit.
// It is called before the request is sent, so an answer delivered at once would already find the
// mark. sendPrompt() sets the same fields itself, with the prompt flag on.
void AcpAgentEngine::armTimer()
{
    startTimeout();
    m_pending = true;
    m_pendingGeneration = m_generation;
    m_pendingIsPrompt = false;
}

void AcpAgentEngine::disarm()
{
    m_pending = false;
    m_timer->stop();
}

// Compares with the generation of the awaited request, not with m_generation: a handshake begun
// for a stopped question still counts, and its answer can serve the next question.
bool AcpAgentEngine::answerIsCurrent(quint64 generation) const
{
    return m_pending && generation == m_pendingGeneration;
}

// True after a prompt was stopped and before the agent has answered it. Say a prompt went out in
// generation 4 and stop() raised the count to 5: the pending generation is still 4, so the agent
// is taken to be busy with the old question.
bool AcpAgentEngine::olderPromptAwaited() const
{
    return m_pending && m_pendingIsPrompt && m_pendingGeneration != m_generation;
}

// Gets a session ready before the user asks. Without a session it starts the whole chain as a
// warm-up; with one it closes and resumes the session so that the agent reports fresh options. The
// old options are kept in m_savedConfigOptions meanwhile, and finishRefresh() drops them.
void AcpAgentEngine::prepare()
{
    if (m_state != Idle)
        return;
    if (m_sessionId.isEmpty()) {
        const AgentResolution resolution = m_resolver();
        if (resolution.status != AgentResolution::Ready)
            return;
        m_warmUp = true;
        setState(Connecting);
        startAgent(resolution);
        return;
    }
    if (canReconnectTools() && !m_configOptions.isEmpty()) {
        m_savedConfigOptions = m_configOptions;
        m_savedChoices.clear();
        m_conversationWasEmpty = m_conversation->rowCount() == 0;
        m_refreshPending = true;
        m_warmUp = true;
        closeForReconnect();
    }
}

void AcpAgentEngine::startAgent(const AgentResolution &resolution)
{
    const auto previousStatus = m_launchStatus;
    const bool differs = resolution.status != AgentResolution::Ready || resolution.agentId != m_agentId
                         || resolution.program != m_program || resolution.arguments != m_arguments
                         || resolution.environment != m_environment || resolution.nodeVersion != m_nodeVersion
                         || resolution.errorText != m_launchError;
    m_launchStatus = resolution.status;
    m_agentId = resolution.agentId;
    m_program = resolution.program;
    m_arguments = resolution.arguments;
    m_environment = resolution.environment;
    m_nodeVersion = resolution.nodeVersion;
    m_launchError = resolution.errorText;

    // The client's transport tells whether the process runs.
    const bool running = m_client->isRunning();
    // A running process was started with the old launch data, so a difference ends it and a new
    // one is started below. An unchanged one is kept, along with its session.
    if (running && previousStatus == AgentResolution::Ready && differs)
        closeConnection();
    if (m_client->isRunning()) {
        proceed();
        return;
    }
    startTimeout();
    if (resolution.status != AgentResolution::Ready) {
        fail(resolution.errorText.isEmpty() ? tr("There is no agent to ask.") : resolution.errorText);
        return;
    }
    qCDebug(acpEngineLog).noquote() << "starting the agent from" << m_program << "with node version" << m_nodeVersion;
    AgentLaunchSpec spec;
    spec.program = m_program;
    spec.arguments = m_arguments;
    spec.workingDirectory = m_config.workingDirectory;
    spec.environment = childEnvironment(m_program, m_environment);
    m_client->start(spec);
}

void AcpAgentEngine::proceed()
{
    // Enters the chain at the first step still missing: settings or prompt with a session, resume
    // or open once initialized, else initialize. m_restoring is still set when a restore was cut
    // short, by a settings timeout for instance, and then the restore is run again before the
    // prompt.
    if (!m_sessionId.isEmpty()) {
        if (m_restoring)
            restoreSettings();
        else
            sendPrompt();
        return;
    }
    // A handshake request from a turn that has ended is still unanswered. Its callback carries the
    // chain on for the present question, so a second request is not sent and just the time limit
    // starts afresh.
    if (m_pending && !m_pendingIsPrompt && m_pendingGeneration != m_generation) {
        startTimeout();
        return;
    }
    if (m_initialized) {
        if (!m_resumeSessionId.isEmpty())
            resumeSession();
        else
            openSession();
        return;
    }
    armTimer();
    QPointer<AcpAgentEngine> self(this);
    const quint64 generation = m_generation;
    const qint64 id = m_client->sendInitialize([self, generation](const AcpInitializeResult &result, const AcpError &error) {
        if (!self || !self->answerIsCurrent(generation))
            return;
        self->disarm();
        if (self->handleError(error))
            return;
        qCDebug(acpEngineLog).noquote() << "the agent calls itself" << result.agentName << result.agentVersion
                                        << "and speaks protocol version" << result.protocolVersion
                                        << "- it offers MCP over HTTP:" << result.mcpHttp << "and over SSE:" << result.mcpSse;
        if (result.protocolVersion != 1) {
            self->fail(tr("The agent speaks version %1 of the agent protocol, but %2 speaks version %3.")
                           .arg(result.protocolVersion)
                           .arg(self->m_client->clientName())
                           .arg(1));
            return;
        }
        self->m_initialized = true;
        self->m_mcpHttp = result.mcpHttp;
        self->m_mcpSse = result.mcpSse;
        self->m_canLoadSession = result.loadSession;
        self->m_canCloseAndResume = result.closeAndResume;
        if (!self->m_resumeSessionId.isEmpty())
            self->resumeSession();
        else
            self->openSession();
    });
    if (id == -1)
        disarm();
}

std::optional<AcpSessionSetup> AcpAgentEngine::sessionSetup()
{
    // Without a server configured, or with an empty address, the session opens without tools. A
    // server needs HTTP support, which the agent declares while initializing. When no setup is
    // returned, fail() has already run, so callers just return.
    const AcpMcpServer server = m_config.mcpServer ? m_config.mcpServer() : AcpMcpServer{};
    QList<AcpMcpServer> servers;
    if (!server.url.isEmpty()) {
        if (!m_mcpHttp) {
            qCWarning(acpEngineLog) << "the agent declared no HTTP transport for MCP servers";
            fail(tr("This agent does not support the HTTP transport the design tools need, so it would answer "
                    "without seeing your project. Choose another agent."));
            return std::nullopt;
        }
        m_ownServerName = server.name;
        servers.append(server);
    } else {
        m_ownServerName.clear();
    }
    return AiAssistant::sessionSetup(m_agentId, m_config.workingDirectory, servers);
}

void AcpAgentEngine::openSession()
{
    if (m_config.workingDirectory.isEmpty()) {
        fail(tr("The agent has no working directory, so it cannot open a session."));
        return;
    }
    QString stored;
    // The stored session is loaded when the chain began as a warm-up, also if a question has
    // joined it since. A question that starts the chain itself opens a new session, unless an
    // earlier load failed at the sign-in; then the load is tried again. m_loadTried limits this to
    // one completed attempt until the agent is changed.
    if ((m_warmUp || m_signInFailedDuringLoad) && !m_loadTried && m_canLoadSession && m_config.store.sessionId)
        stored = m_config.store.sessionId(m_agentId);
    const std::optional<AcpSessionSetup> setup = sessionSetup();
    if (!setup)
        return;
    armTimer();
    QPointer<AcpAgentEngine> self(this);
    const quint64 generation = m_generation;
    qint64 id = -1;
    if (!stored.isEmpty()) {
        m_loadingSessionId = stored;
        id = m_client->sendSessionReload(
            "session/load", stored, *setup,
            [self, generation](const QString &sessionId, const QList<AcpConfigOption> &options, const AcpError &error) {
                if (!self || !self->answerIsCurrent(generation))
                    return;
                AcpAgentEngine &e = *self;
                e.disarm();
                e.m_loadingSessionId.clear();
                const QList<ReplayEntry> replay = std::exchange(e.m_replay, {});
                // Error -32000 asks for a sign-in, so the stored session may still be good and is
                // kept. After another error it is forgotten, and with m_loadTried set the call of
                // openSession() below takes the new-session branch and cannot loop.
                if (error.isError() && error.code != -32000) {
                    qCDebug(acpEngineLog).noquote() << "the agent refused" << error.method << "with error code" << error.code
                                                    << "a message of" << error.message.size() << "characters, data of"
                                                    << error.dataLength << "characters, initialized" << e.m_initialized;
                    qCDebug(acpEngineLog) << "the earlier session could not be loaded";
                    e.m_loadTried = true;
                    e.m_conversation->appendNotice(
                        tr("The earlier conversation could not be restored, so this one starts over."));
                    if (e.m_config.store.removeSession)
                        e.m_config.store.removeSession(e.m_agentId);
                    e.openSession();
                    return;
                }
                if (e.handleError(error)) {
                    // Lets the next question load the stored session even though it does not start
                    // as a warm-up.
                    e.m_signInFailedDuringLoad = true;
                    return;
                }
                // While a question is being answered, the last row is taken to be that question.
                // The history is appended behind it, so the question is moved to the end
                // afterwards: with the question in row 0, two replayed messages in rows 1 and 2
                // and the notice in row 3, it ends up last.
                const int questionRow = e.m_conversation->rowCount() - 1;
                int replayed = 0;
                for (const ReplayEntry &entry : replay) {
                    if (entry.kind == QLatin1String("user_message_chunk")) {
                        const QString part = userPart(entry.text);
                        if (!part.isEmpty()) {
                            e.m_conversation->appendUserText(part);
                            ++replayed;
                        }
                    } else {
                        e.m_conversation->appendAssistantText(entry.text.trimmed());
                        ++replayed;
                    }
                }
                if (replayed > 0) {
                    e.m_conversation->appendNotice(tr("Earlier conversation restored — new messages below."));
                    if (e.m_state == Answering)
                        e.m_conversation->moveRowToEnd(questionRow);
                }
                e.onSessionOpened(sessionId, options);
            });
    } else {
        id = m_client->sendNewSession(
            *setup, [self, generation](const QString &sessionId, const QList<AcpConfigOption> &options, const AcpError &error) {
                if (!self || !self->answerIsCurrent(generation))
                    return;
                self->disarm();
                if (self->handleError(error))
                    return;
                self->onSessionOpened(sessionId, options);
            });
    }
    if (id == -1)
        disarm();
}

void AcpAgentEngine::onSessionOpened(const QString &sessionId, const QList<AcpConfigOption> &options)
{
    m_sessionId = sessionId;
    m_loadTried = true;
    setConfigOptions(options);
    checkServerReport(sessionId);
    restoreSettings();
}

void AcpAgentEngine::resumeSession()
{
    const std::optional<AcpSessionSetup> setup = sessionSetup();
    if (!setup)
        return;
    armTimer();
    QPointer<AcpAgentEngine> self(this);
    const quint64 generation = m_generation;
    const qint64 id = m_client->sendSessionReload(
        "session/resume", m_resumeSessionId, *setup,
        [self, generation](const QString &, const QList<AcpConfigOption> &options, const AcpError &error) {
            if (!self || !self->answerIsCurrent(generation))
                return;
            AcpAgentEngine &e = *self;
            e.disarm();
            // The turn has ended meanwhile. m_resumeSessionId stays, so the next question resumes
            // the session through proceed().
            if (e.m_state == Idle)
                return;
            if (!error.isError()) {
                e.m_sessionId = std::exchange(e.m_resumeSessionId, {});
                e.setConfigOptions(options);
                // The notice is given when no question waits and no refresh is running.
                // continueRestore() shows it after the settings are back.
                e.m_announceResume = e.m_state == Connecting && !e.m_refreshPending;
                e.checkServerReport(e.m_sessionId);
                e.restoreSettings();
                return;
            }
            // A failed warm-up stays out of the conversation. The resume id is kept, so the next
            // question tries again and reports a failure then.
            if (e.m_state == Connecting && e.m_warmUp) {
                qCWarning(acpEngineLog).noquote() << "could not refresh the session options:" << error.message.size()
                                                  << "characters";
                e.finish();
                return;
            }
            e.fail(tr("The tools could not be reconnected.\n%1").arg(error.message));
        });
    if (id == -1)
        disarm();
}

bool AcpAgentEngine::canReconnectTools() const
{
    return m_state == Idle && !m_sessionId.isEmpty() && m_canCloseAndResume && !olderPromptAwaited();
}

void AcpAgentEngine::reconnectTools()
{
    // The reconnect is put off while a turn runs or the agent still owes the answer to a stopped
    // prompt. finish() or that late answer makes up for it.
    if (m_state != Idle || olderPromptAwaited()) {
        m_reconnectDeferred = true;
        return;
    }
    if (canReconnectTools())
        closeForReconnect();
}

void AcpAgentEngine::closeForReconnect()
{
    setState(m_state == Connecting ? m_state : Connecting);
    armTimer();
    m_resumeSessionId = std::exchange(m_sessionId, {});
    QPointer<AcpAgentEngine> self(this);
    const quint64 generation = m_generation;
    const qint64 id = m_client->sendCloseSession(m_resumeSessionId, [self, generation](QByteArrayView, const AcpError &error) {
        if (!self || !self->answerIsCurrent(generation))
            return;
        AcpAgentEngine &e = *self;
        if (!(e.m_state == Connecting || (e.m_state == Answering && e.m_refreshPending)))
            return;
        if (!error.isError()) {
            // In a refresh of an empty conversation there is no history to resume, so a new
            // session takes the place of the closed one.
            if (!e.m_refreshPending || !e.m_conversationWasEmpty) {
                e.resumeSession();
            } else {
                e.forgetResumeSession();
                e.openSession();
            }
            return;
        }
        e.disarm();
        // The close was refused, so the session is taken as still open. In a refresh that is
        // enough to go on: a question asked meanwhile is sent to it, and otherwise the refresh
        // ends without a word to the user. Outside a refresh the failure is shown.
        e.m_sessionId = std::exchange(e.m_resumeSessionId, {});
        if (e.m_refreshPending) {
            qCWarning(acpEngineLog).noquote() << "could not refresh the session options:" << error.message.size()
                                              << "characters";
            if (e.m_state == Answering) {
                e.finishRefresh();
                e.sendPrompt();
            } else {
                e.finish();
            }
            return;
        }
        e.fail(tr("The tools could not be reconnected.\n%1").arg(error.message));
    });
    if (id == -1)
        disarm();
}

void AcpAgentEngine::forgetResumeSession()
{
    if (m_resumeSessionId.isEmpty())
        return;
    disarm();
    m_resumeSessionId.clear();
    if (m_config.store.removeSession)
        m_config.store.removeSession(m_agentId);
}

void AcpAgentEngine::onConnectionTimeout()
{
    if (m_state == Idle)
        return;
    if (m_refreshPending) {
        // Copied first because closeConnection() clears the ids and the options. Putting the old
        // options back directly, without setConfigOptions(), leaves the observer with the list it
        // already has, and the kept id lets the next question resume a conversation that was not
        // empty.
        const QString keep = m_sessionId.isEmpty() ? m_resumeSessionId : m_sessionId;
        const QList<AcpConfigOption> saved = m_savedConfigOptions;
        const bool wasEmpty = m_conversationWasEmpty;
        const bool warmUp = m_state == Connecting && m_warmUp;
        closeConnection();
        if (!wasEmpty)
            m_resumeSessionId = keep;
        m_configOptions = saved;
        if (warmUp) {
            qCWarning(acpEngineLog) << "timed out refreshing the session options";
            finish();
        } else {
            fail(tr("The agent did not answer while the connection was being set up."));
        }
        return;
    }
    // The agent did not answer the stopped prompt within the time limit. The process is given up,
    // because the new prompt was held back for that answer.
    if (olderPromptAwaited()) {
        closeConnection();
        fail(tr("The agent never answered the question you stopped, so this question was not sent. Ask again."));
        return;
    }
    disarm();
    if (!m_lastOutput.isEmpty())
        fail(tr("The agent did not answer while the connection was being set up. Its last output was:\n%1")
                 .arg(m_lastOutput.join(QLatin1Char('\n'))));
    else
        fail(tr("The agent did not answer while the connection was being set up."));
}

bool AcpAgentEngine::handleError(const AcpError &error)
{
    // With no turn left there is nobody to report to. Returning true even without an error makes
    // the callers stop, so a late answer does not go on with the chain.
    if (m_state == Idle)
        return true;
    if (!error.isError())
        return false;
    qCDebug(acpEngineLog).noquote() << "the agent refused" << error.method << "with error code" << error.code
                                    << "a message of" << error.message.size() << "characters, data of" << error.dataLength
                                    << "characters, initialized" << m_initialized;
    if (error.code == -32000) {
        if (m_config.onSignInRequired)
            m_config.onSignInRequired();
        fail(QStringLiteral("%1\n\n%2").arg(error.message,
                                             tr("Open Assistant settings and follow the sign-in steps there, then ask again.")));
    } else {
        fail(error.message);
    }
    return true;
}

void AcpAgentEngine::fail(const QString &message)
{
    // m_warmUp alone is not enough: once ask() has joined the warm-up the state is Answering, and
    // the failure has to be shown with the question.
    if (m_state == Connecting && m_warmUp)
        qCDebug(acpEngineLog) << "the session opened ahead of a question failed, the first question tries again";
    else
        m_conversation->appendFailure(message, m_pendingQuestion);
    finish();
}

// Common end of a turn, a warm-up and a setting change, whether it went well or not. Raising the
// generation makes outstanding answers and updates stale, but m_pending is left alone, so an
// unanswered request stays known to proceed() and olderPromptAwaited(). The state changes to Idle
// near the end, after the open questions and running tool calls in the conversation have been
// closed.
void AcpAgentEngine::finish()
{
    m_timer->stop();
    ++m_generation;
    m_warmUp = false;
    m_announceResume = false;
    m_restoreQueue.clear();
    m_pendingQuestion.clear();
    m_conversation->endStreaming();
    m_loadingSessionId.clear();
    m_replay.clear();

    const auto questions = std::exchange(m_openQuestions, {});
    // An agent that is gone or being given up waits for no answer; writing
    // one would only fail the turn again with "not connected".
    const bool agentListens = m_client->isRunning();
    for (auto it = questions.cbegin(); it != questions.cend(); ++it) {
        if (agentListens)
            m_client->answerPermissionCancelled(it->requestId);
        m_conversation->answerQuestion(it.key(), tr("%1 was never answered.").arg(it->label));
    }
    const auto &entries = m_conversation->entries();
    for (int row = 0; row < entries.size(); ++row) {
        if (entries.at(row).kind == ConversationEntry::Tool && entries.at(row).toolCallState == ConversationEntry::Started)
            m_conversation->setToolCallState(row, ConversationEntry::NeverFinished);
    }
    setState(Idle);
    finishRefresh();
    if (m_reconnectDeferred) {
        // Cleared before the call, because reconnectTools() sets it again if the agent still owes
        // an answer to a stopped prompt.
        m_reconnectDeferred = false;
        reconnectTools();
    }
}

// Stops the process and forgets its sessions and options, but leaves m_state as it is. Callers
// that end the turn call finish() or fail() afterwards, while startAgent() goes on and starts a
// new process.
void AcpAgentEngine::closeConnection()
{
    m_client->stop();
    disarm();
    m_reconnectDeferred = false;
    m_sessionId.clear();
    m_resumeSessionId.clear();
    m_initialized = false;
    setConfigOptions({});
}

void AcpAgentEngine::startNewConversation()
{
    if (m_state != Idle) {
        qCWarning(acpEngineLog) << "dropped a new conversation while a question was in flight";
        return;
    }
    if (m_sessionId.isEmpty()) {
        forgetResumeSession();
        m_conversation->clear();
        return;
    }
    setState(Connecting);
    const std::optional<AcpSessionSetup> setup = sessionSetup();
    if (!setup)
        return;
    armTimer();
    QPointer<AcpAgentEngine> self(this);
    const quint64 generation = m_generation;
    const qint64 id = m_client->sendNewSession(
        *setup, [self, generation](const QString &sessionId, const QList<AcpConfigOption> &options, const AcpError &error) {
            if (!self || !self->answerIsCurrent(generation) || self->m_state != Connecting)
                return;
            AcpAgentEngine &e = *self;
            e.disarm();
            if (error.isError()) {
                e.fail(tr("The conversation stayed as it was, because the agent opened no new one. It said:\n%1")
                           .arg(error.message));
                return;
            }
            // Cleared only now that the new session exists, so a refusal leaves the old
            // conversation as it was. The stored id belongs to the old session; sendPrompt()
            // stores the new one.
            e.m_conversation->clear();
            if (e.m_config.store.removeSession)
                e.m_config.store.removeSession(e.m_agentId);
            e.onSessionOpened(sessionId, options);
        });
    if (id == -1)
        disarm();
}

void AcpAgentEngine::setActiveAgent(const QString &agentId)
{
    if (agentId == m_agentId)
        return;
    const bool wasAnswering = m_state == Answering;
    closeConnection();
    finish();
    m_conversation->clear();
    m_informedSessions.clear();
    m_loadTried = false;
    m_signInFailedDuringLoad = false;
    // The next resolution names the new agent; until then nothing runs.
    m_agentId = agentId;
    m_launchStatus = AgentResolution::Unavailable;
    if (wasAnswering)
        m_conversation->appendNotice(tr("The answer stopped because the chosen agent changed."));
}

void AcpAgentEngine::setOpenProject(const std::optional<QString> &name)
{
    // An empty name stands for no open project, while m_openProject without a value means this was
    // never called and prompts carry no notice. Clearing the informed sessions makes the next
    // prompt tell the agent again.
    m_openProject = name.value_or(QString());
    m_informedSessions.clear();
    if (m_state == Answering) {
        closeConnection();
        finish();
        m_conversation->appendNotice(tr("The answer stopped because the open project changed."));
    }
}

// Client reports.

void AcpAgentEngine::onAgentStarted()
{
    m_lastOutput.clear();
    if (m_state != Idle)
        proceed();
}

void AcpAgentEngine::onAgentExited(int exitCode, QProcess::ExitStatus exitStatus)
{
    qCDebug(acpEngineLog) << "the agent exited with" << exitCode;
    m_sessionId.clear();
    m_resumeSessionId.clear();
    m_initialized = false;
    setConfigOptions({});
    if (m_state == Idle)
        return;
    const QString reason = exitStatus == QProcess::CrashExit ? tr("The process crashed.")
                                                             : tr("The process ended with code %1.").arg(exitCode);
    const QString origin = m_nodeVersion.isEmpty()
                               ? tr("The process was started from \"%1\".").arg(m_program)
                               : tr("The process was started from \"%1\" with Node %2.").arg(m_program, m_nodeVersion);
    QString message = tr("The agent stopped before it answered. %1 %2").arg(reason, origin);
    if (!m_lastOutput.isEmpty())
        message += tr(" Its last output was:\n%1").arg(m_lastOutput.join(QLatin1Char('\n')));
    fail(message);
}

void AcpAgentEngine::onAgentError(const QString &message)
{
    if (m_state != Idle)
        fail(message);
}

void AcpAgentEngine::onAgentOutput(const QString &line)
{
    m_lastOutput.append(line);
    while (m_lastOutput.size() > 20)
        m_lastOutput.removeFirst();
}

void AcpAgentEngine::onSessionUpdate(const QString &sessionId, const AcpSessionUpdate &update)
{
    // Updates of a session being loaded are history: they are gathered in m_replay and written to
    // the conversation once the load succeeds. finish() discards them if the load is given up.
    if (!m_loadingSessionId.isEmpty() && m_loadingSessionId == sessionId) {
        const bool isChunk = update.kind == QLatin1String("user_message_chunk")
                             || update.kind == QLatin1String("agent_message_chunk");
        if (isChunk) {
            if (update.text.isEmpty())
                return;
            const QString messageId = update.messageId.value_or(QString());
            if (!m_replay.isEmpty()) {
                ReplayEntry &last = m_replay.last();
                // Chunks are joined by message id if either side has one. Without ids they belong
                // together until another kind of update closes the entry: "Hel" and "lo" become
                // "Hello", but with a tool call in between they stay two messages.
                const bool sameMessage = (!last.messageId.isEmpty() || !messageId.isEmpty())
                                             ? last.messageId == messageId
                                             : !last.closed;
                if (last.kind == update.kind && sameMessage) {
                    last.text += update.text;
                    return;
                }
            }
            m_replay.append({update.kind, update.text, messageId, false});
        } else if (!m_replay.isEmpty()) {
            m_replay.last().closed = true;
        }
        return;
    }
    // Text of a stopped turn can keep arriving until the agent reacts to the cancel; its
    // generation is past, so it is dropped here.
    if (!m_pending || m_pendingGeneration != m_generation || sessionId != m_sessionId)
        return;
    if (update.providerError) {
        fail(tr("%1 (status %2)").arg(update.providerError->message).arg(update.providerError->status));
        return;
    }
    if (update.kind == QLatin1String("agent_message_chunk")) {
        if (!m_answerHadText && !update.text.trimmed().isEmpty())
            m_answerHadText = true;
        m_conversation->appendChunk(ConversationEntry::Assistant, update.text);
    } else if (update.kind == QLatin1String("agent_thought_chunk")) {
        m_conversation->appendChunk(ConversationEntry::Thought, update.text);
    } else if (update.kind == QLatin1String("tool_call")) {
        ConversationEntry entry{ConversationEntry::Tool, readableToolTitle(update.title)};
        entry.toolCallId = update.toolCallId;
        entry.toolCallState = toolCallState(update.status);
        m_conversation->appendEntry(std::move(entry));
    } else if (update.kind == QLatin1String("tool_call_update")) {
        if (update.toolCallId.isEmpty())
            return;
        const int row = m_conversation->toolCallRow(update.toolCallId);
        if (row < 0)
            return;
        const QString title = readableToolTitle(update.title);
        // An update may carry just a part of the fields; an empty title or unknown status leaves
        // the entry as it is.
        if (!title.isEmpty())
            m_conversation->setEntryMessage(row, title);
        bool known = false;
        const int state = toolCallState(update.status, &known);
        if (known)
            m_conversation->setToolCallState(row, state);
    }
}

void AcpAgentEngine::onConfigOptionsUpdate(const QString &sessionId, const QList<AcpConfigOption> &options)
{
    if (sessionId == m_sessionId)
        setConfigOptions(options);
}

void AcpAgentEngine::onUsageUpdate(const QString &sessionId, qint64 used)
{
    if (!m_sessionId.isEmpty() && sessionId == m_sessionId && m_config.store.saveContextTokens)
        m_config.store.saveContextTokens(m_agentId, used);
}

void AcpAgentEngine::onPermissionRequest(const QString &requestId, const AcpPermissionRequest &request)
{
    if (!m_pending || m_pendingGeneration != m_generation || request.sessionId != m_sessionId) {
        qCDebug(acpEngineLog).noquote() << "cancelling a permission request no open question waits for"
                                        << request.sessionId;
        m_client->answerPermissionCancelled(requestId);
        return;
    }
    const QString own = ownToolName(request.toolName);
    // A tool of the engine's own server is allowed once without asking, if the agent offers such
    // an answer. If it does not, the user is asked as for other tools.
    if (!own.isEmpty() && own != request.toolName) {
        for (const AcpPermissionOption &option : request.options) {
            if (option.kind == QLatin1String("allow_once")) {
                qCDebug(acpEngineLog).noquote() << "a tool of our own server is allowed without asking" << own;
                m_client->answerPermissionSelected(requestId, option.optionId);
                return;
            }
        }
    }
    const QString questionId = QString::number(++m_questionCounter);
    m_openQuestions.insert(questionId, {requestId, request.label, request.options});
    ConversationEntry entry{ConversationEntry::Question, tr("May the agent use %1?").arg(request.label)};
    entry.openQuestionId = questionId;
    // Limits what the entry shows. m_openQuestions keeps the full list, in which
    // answerOpenQuestion() looks the answer up.
    const qsizetype shown = std::min(request.options.size(), maximumShownAnswers);
    if (shown < request.options.size())
        qCWarning(acpEngineLog).noquote() << "the agent offers" << request.options.size()
                                          << "answers to one question; it shows the first" << shown;
    for (const AcpPermissionOption &option : request.options.first(shown))
        entry.answers.append({option.optionId, option.name, option.kind});
    m_conversation->appendEntry(std::move(entry));
    reportState();
}

void AcpAgentEngine::onMcpServersReported(const QString &sessionId, const QList<AcpServerStatus> &servers)
{
    // The report usually comes before the session's own answer.
    const auto sameSession = [&](const auto &report) { return report.first == sessionId; };
    m_serverReports.removeIf(sameSession);
    if (m_serverReports.size() >= keptServerReports)
        m_serverReports.removeFirst();
    m_serverReports.append({sessionId, servers});
    if (!sessionId.isEmpty() && sessionId == m_sessionId)
        checkServerReport(sessionId);
}

void AcpAgentEngine::checkServerReport(const QString &sessionId)
{
    const auto sameSession = [&](const auto &report) { return report.first == sessionId; };
    const auto report = std::ranges::find_if(m_serverReports, sameSession);
    if (report == m_serverReports.cend() || m_ownServerName.isEmpty() || m_judgedServerReports.contains(sessionId))
        return;
    for (const AcpServerStatus &server : report->second) {
        if (server.name != m_ownServerName)
            continue;
        // Judged once per session, so a repeated report adds no second notice. A report that does
        // not name the own server leaves the session unjudged, and a later one can still decide.
        m_judgedServerReports.insert(sessionId);
        if (server.status == QLatin1String("connected") || server.status == QLatin1String("pending"))
            break;
        m_conversation->appendEntry(
            {ConversationEntry::Connection,
             tr("The design tools of %1 did not connect (status \"%2\"), so the agent cannot see your project. "
                "Reconnect the tools or start a new conversation.")
                 .arg(server.name, server.status)});
        break;
    }
    m_serverReports.removeIf(sameSession);
}

// Turns.

void AcpAgentEngine::ask(const QString &question)
{
    // A question may join a running warm-up: it takes over the state, and the chain sees Answering
    // at its end and sends the prompt. That is why nothing is started below in that case.
    if (!(m_state == Idle || (m_state == Connecting && m_warmUp))) {
        m_conversation->appendFailure(tr("The agent is still working on the question before this one."), QString());
        return;
    }
    m_pendingQuestion = question;
    m_answerHadText = false;
    setState(Answering);
    if (m_warmUp)
        return;
    startAgent(m_resolver());
}

void AcpAgentEngine::sendPrompt()
{
    // No time limit runs while the agent answers a prompt. The timer starts again just for waiting
    // on an older prompt, whose answer calls this method once more.
    m_timer->stop();
    if (olderPromptAwaited()) {
        startTimeout();
        return;
    }
    m_pending = true;
    m_pendingGeneration = m_generation;
    m_pendingIsPrompt = true;
    if (m_config.store.saveSessionId)
        m_config.store.saveSessionId(m_agentId, m_sessionId);
    QString notice;
    // The notice is repeated until a prompt of this session has been answered without an error;
    // the callback then adds the session to m_informedSessions.
    if (m_openProject && !m_informedSessions.contains(m_sessionId)) {
        notice = m_openProject->isEmpty()
                     ? QStringLiteral("No project is open now.")
                     : QStringLiteral("The open project is now %1; ids from earlier turns belong to the previous project.")
                           .arg(*m_openProject);
    }
    const QString text = promptText(promptInstructions(m_agentId, notice), m_pendingQuestion);
    QPointer<AcpAgentEngine> self(this);
    const quint64 generation = m_generation;
    const qint64 id = m_client->sendPrompt(m_sessionId, text, [self, generation](AcpStopReason reason, const AcpError &error) {
        if (!self)
            return;
        AcpAgentEngine &e = *self;
        // The answer to a stopped prompt. For example, the prompt of generation 4 was stopped, the
        // count is 5 and a new question waits: the mark for 4 is cleared and the waiting question
        // is sent now. With no question waiting, the observer is told and a reconnect put off for
        // this answer is run.
        if (generation != e.m_generation) {
            if (!e.m_pending || e.m_pendingGeneration != generation)
                return;
            e.disarm();
            if (e.m_state == Answering) {
                e.sendPrompt();
                return;
            }
            if (e.m_state != Idle)
                return;
            e.reportState();
            if (e.m_reconnectDeferred) {
                e.m_reconnectDeferred = false;
                e.reconnectTools();
            }
            return;
        }
        e.disarm();
        if (e.handleError(error))
            return;
        e.m_informedSessions.insert(e.m_sessionId);
        QString note;
        switch (reason) {
        case AcpStopReason::MaxTokens: note = tr("The answer got too long, so the agent stopped early."); break;
        case AcpStopReason::MaxTurnRequests: note = tr("The agent took too many steps, so it stopped early."); break;
        case AcpStopReason::Refusal: note = tr("The agent declined to answer this."); break;
        case AcpStopReason::Cancelled: note = tr("The answer stopped before it was finished."); break;
        default: break;
        }
        if (e.m_answerHadText) {
            // The note goes below the answer text, after its trailing blanks are cut, if an
            // assistant row is still being streamed. Otherwise the note gets an entry of its own.
            const int row = e.m_conversation->streamingRow();
            if (row >= 0 && e.m_conversation->entries().at(row).kind == ConversationEntry::Assistant) {
                QString message = e.m_conversation->entries().at(row).message;
                while (!message.isEmpty() && message.back().isSpace())
                    message.chop(1);
                if (!note.isEmpty())
                    message += QStringLiteral("\n\n") + note;
                e.m_conversation->endStreaming();
                e.m_conversation->setEntryMessage(row, message);
            } else if (!note.isEmpty()) {
                e.m_conversation->appendEntry({ConversationEntry::Assistant, note});
            }
        } else {
            e.m_conversation->appendAssistantText(note.isEmpty() ? tr("The agent answered without any text.") : note);
        }
        e.finish();
    });
    if (id == -1)
        disarm();
}

void AcpAgentEngine::stop()
{
    if (m_state != Answering) {
        qCWarning(chatLog) << "stop requested while no answer was pending";
        return;
    }
    // The cancel does not complete the prompt: its answer still has to come, and until then
    // olderPromptAwaited() holds and a new prompt waits. The id is read before finish(), which may
    // start a reconnect and move it.
    if (!m_sessionId.isEmpty())
        m_client->sendCancel(m_sessionId);
    finish();
    m_conversation->appendNotice(QCoreApplication::translate("AiAssistant::AiChatEngine", "You stopped this question."));
}

void AcpAgentEngine::answerOpenQuestion(const QString &questionId, const QString &answerId)
{
    const auto it = m_openQuestions.find(questionId);
    if (it == m_openQuestions.end())
        return;
    // Copied out and erased before anything is called, so a second answer to the same question
    // finds nothing and is ignored.
    const OpenQuestion question = *it;
    m_openQuestions.erase(it);
    reportState();
    for (const AcpPermissionOption &option : question.options) {
        if (option.optionId == answerId) {
            m_conversation->answerQuestion(questionId, tr("%1 was answered with %2.").arg(question.label, option.name));
            m_client->answerPermissionSelected(question.requestId, option.optionId);
            return;
        }
    }
    m_conversation->answerQuestion(questionId, tr("%1 could not be answered.").arg(question.label));
    m_client->answerPermissionCancelled(question.requestId);
}

void AcpAgentEngine::setConfigOptions(const QList<AcpConfigOption> &options)
{
    if (acpEngineLog().isDebugEnabled()) {
        const AcpConfigOption *model = nullptr;
        bool effort = false;
        QStringList described;
        for (const AcpConfigOption &option : options) {
            if (!model && isModelOption(option))
                model = &option;
            effort = effort || isEffortOption(option);
            described << QStringLiteral("%1 (%2, %3 values)").arg(option.id, option.category).arg(option.options.size());
        }
        qCDebug(acpEngineLog).noquote() << "the agent" << m_agentId << "reports" << options.size()
                                        << "config options, current model"
                                        << (model ? model->currentValue : QStringLiteral("(none)")) << "effort option"
                                        << (effort ? "found" : "missing") << "[" + described.join(", ") + "]";
    }
    if (options == m_configOptions)
        return;
    m_configOptions = options;
    // During a refresh the list can change several times; the observer is not told until
    // finishRefresh() compares the outcome with the saved list.
    if (!m_refreshPending)
        reportSettings();
}

void AcpAgentEngine::chooseSetting(const QString &configId, const QString &value)
{
    const bool refreshing = m_state == Connecting && m_refreshPending;
    // In a refresh the choice is checked against the saved options. It is put aside in
    // m_savedChoices, and continueRestore() sends it once the session is back.
    const AcpConfigOption *option = findOption(refreshing ? m_savedConfigOptions : m_configOptions, configId);
    if (m_agentId == claudeId() && option && isSpecialClaudeValue(*option, value))
        return;
    if (refreshing) {
        m_savedChoices.insert(configId, value);
        reportSettings();
        return;
    }
    if (m_state == Idle && !m_sessionId.isEmpty()) {
        setState(ChoosingSetting);
        sendSetting(configId, value);
        return;
    }
    qCDebug(acpEngineLog).noquote() << "dropped a setting change without an idle session" << configId;
}

void AcpAgentEngine::sendSetting(const QString &configId, const QString &value)
{
    // Setting changes use the generation alone and not the pending mark, so an answer after a
    // timeout is dropped. m_state tells the two uses apart: a choice of the user ends with
    // finish(), a restored one goes on with the next option.
    m_timer->start(m_config.timeoutMs, [this] { onSettingsTimeout(); });
    QPointer<AcpAgentEngine> self(this);
    const quint64 generation = m_generation;
    m_client->sendSetConfigOption(
        m_sessionId, configId, value,
        [self, generation, configId](const QList<AcpConfigOption> &options, const AcpError &error) {
            if (!self || generation != self->m_generation)
                return;
            AcpAgentEngine &e = *self;
            if (error.isError()) {
                e.m_conversation->appendFailure(e.m_state == ChoosingSetting
                                                    ? tr("The setting could not be confirmed.\n%1").arg(error.message)
                                                    : tr("The saved setting could not be restored.\n%1").arg(error.message),
                                                QString());
                e.finish();
                return;
            }
            e.setConfigOptions(options);
            if (e.m_config.store.saveConfigOption) {
                // The value the agent reports is stored, not the one asked for; the two may
                // differ.
                if (const AcpConfigOption *option = findOption(e.m_configOptions, configId))
                    e.m_config.store.saveConfigOption(e.m_agentId, configId, option->currentValue);
            }
            if (e.m_state == ChoosingSetting)
                e.finish();
            else
                e.continueRestore();
        });
}

void AcpAgentEngine::onSettingsTimeout()
{
    m_conversation->appendFailure(m_state == ChoosingSetting ? tr("The agent did not confirm the setting in time.")
                                                             : tr("The agent did not confirm the saved setting in time."),
                                  QString());
    finish();
}

void AcpAgentEngine::restoreSettings()
{
    // Models come first, because a new model can change which other options and values there are.
    // The rest is queued by continueRestore() from the list the agent reported after the model was
    // set. With effort, model and mode reported in this order, model is handled first, then
    // effort, then mode.
    m_restoring = true;
    m_restoreQueueFilled = false;
    m_restoreQueue.clear();
    for (const AcpConfigOption &option : std::as_const(m_configOptions)) {
        if (isModelOption(option))
            m_restoreQueue.append(option.id);
    }
    continueRestore();
}

void AcpAgentEngine::continueRestore()
{
    const bool claude = m_agentId == claudeId();
    // Works through the queue until a value has to be sent, then returns; the answer in
    // sendSetting() calls it again for the rest. Options that need no change are passed without a
    // request. The flag lets the second filling happen once, so the loop ends.
    for (;;) {
        if (m_restoreQueue.isEmpty()) {
            if (m_restoreQueueFilled)
                break;
            m_restoreQueueFilled = true;
            for (const AcpConfigOption &option : std::as_const(m_configOptions)) {
                if (!isModelOption(option))
                    m_restoreQueue.append(option.id);
            }
            if (m_restoreQueue.isEmpty())
                break;
        }
        const QString id = m_restoreQueue.takeFirst();
        const AcpConfigOption *option = findOption(m_configOptions, id);
        if (!option)
            continue;
        std::optional<QString> wanted;
        if (m_refreshPending) {
            // A choice made during the refresh wins over the value from before it, and both win
            // over the store.
            if (!m_savedChoices.value(id).isEmpty()) {
                wanted = m_savedChoices.value(id);
            } else if (const AcpConfigOption *saved = findOption(m_savedConfigOptions, id)) {
                if (!(claude && isSpecialClaudeValue(*saved, saved->currentValue)))
                    wanted = saved->currentValue;
            }
        }
        if (!wanted) {
            const QString stored = m_config.store.configOption ? m_config.store.configOption(m_agentId, id) : QString();
            if (claude) {
                // For this agent a stored value is used if it is not special and still on offer.
                // Otherwise the default is found by its shown name and its value is taken; options
                // other than model and effort have no default and keep what the agent set.
                if (!stored.isEmpty() && !isSpecialClaudeValue(*option, stored) && offersValue(*option, stored)) {
                    wanted = stored;
                } else {
                    const QString defaultName = isModelOption(*option)    ? QStringLiteral("Sonnet 5.5")
                                                : isEffortOption(*option) ? QStringLiteral("Medium")
                                                                          : QString();
                    for (const AcpConfigOptionValue &choice : option->options) {
                        if (!defaultName.isEmpty() && choice.name == defaultName) {
                            wanted = choice.value;
                            break;
                        }
                    }
                }
            } else {
                wanted = stored;
            }
        }
        const QString value = wanted.value_or(QString());
        if (!value.isEmpty() && value != option->currentValue && offersValue(*option, value)) {
            sendSetting(id, value);
            return;
        }
        // A choice that equals the current value needs no request, so sendSetting() does not store
        // it; that is done here.
        if (m_refreshPending && m_savedChoices.contains(id) && m_savedChoices.value(id) == option->currentValue
            && m_config.store.saveConfigOption)
            m_config.store.saveConfigOption(m_agentId, id, option->currentValue);
    }
    m_restoring = false;
    finishRefresh();
    if (m_state == Answering) {
        sendPrompt();
        return;
    }
    const bool announce = m_announceResume;
    finish();
    if (announce)
        m_conversation->appendNotice(tr("The agent session resumed."));
}

void AcpAgentEngine::finishRefresh()
{
    if (!m_refreshPending)
        return;
    // Clears the flag and the saved data before reporting, so an observer that reads the settings
    // gets the new list. One report stands for the whole refresh, and none is made if the options
    // are the same and nothing was chosen.
    m_refreshPending = false;
    const auto savedOptions = std::exchange(m_savedConfigOptions, {});
    const auto savedChoices = std::exchange(m_savedChoices, {});
    if (!savedChoices.isEmpty() || savedOptions != m_configOptions)
        reportSettings();
}

AcpMcpServer ownMcpServer(const QString &url, const QString &authorization)
{
    const QUrl address(url);
    QString host = address.host();
    for (QChar &c : host) {
        // A host my-host with port 8080 gives a name that ends in my_host_8080.
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = QLatin1Char('_');
    }
    // Letters, digits, blanks and underscores only: every agent forms the
    // same tool names from it.
    QList<AcpHttpHeader> headers;
    if (!authorization.isEmpty())
        headers.append({QStringLiteral("Authorization"), authorization});
    return {QStringLiteral("Orvex MCP Server %1_%2").arg(host).arg(address.port()), url, headers};
}

QString AcpAgentEngine::ownToolName(const QString &name) const
{
    // Tool names carry their server as a prefix, in one of two forms. With a server named "Tools
    // host_80", both mcp__Tools_host_80__list_items and mcp.Tools_host_80.list_items give
    // list_items. The last separator has to follow the server name directly, so a tool name that
    // contains the separator itself does not match. An empty result means the tool is not the
    // engine's own.
    if (m_ownServerName.isEmpty())
        return {};
    QString server = m_ownServerName;
    server.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString underscored = QStringLiteral("mcp__") + server;
    if (name.startsWith(QLatin1String("mcp__")) && name.lastIndexOf(QLatin1String("__")) == underscored.size()
        && name.startsWith(underscored))
        return name.mid(underscored.size() + 2);
    const QString dotted = QStringLiteral("mcp.") + server;
    if (name.startsWith(QLatin1String("mcp.")) && name.lastIndexOf(QLatin1Char('.')) == dotted.size()
        && name.startsWith(dotted))
        return name.mid(dotted.size() + 1);
    return {};
}

QString AcpAgentEngine::readableToolTitle(const QString &title) const
{
    QString tool = ownToolName(title);
    if (tool.isEmpty())
        return title;
    tool.replace(QLatin1Char('_'), QLatin1Char(' '));
    // The name is not empty here, so the first character exists: list_items becomes "List items".
    tool[0] = tool.at(0).toUpper();
    return tool;
}

} // namespace AiAssistant
