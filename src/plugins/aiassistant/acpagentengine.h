#pragma once

#include "acpclient.h"
#include "noderuntime.h"
#include "sessionstore.h"
#include "singleshottimer.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace AiAssistant {

class ConversationModel;

class AcpAgentEngineObserver
{
public:
    virtual ~AcpAgentEngineObserver() = default;
    virtual void onStateChanged() {}
    virtual void onSettingsChanged() {}
};

} // namespace AiAssistant

Q_DECLARE_INTERFACE(AiAssistant::AcpAgentEngineObserver, "AcpAgentEngineObserver")

namespace AiAssistant {

// The program's own MCP server as the agent is to know it. The agent names a
// server's tools after the server, and the engine allows the tools of this
// name without asking: the name carries the server's address and port, so a
// server of the agent's own configuration named like ours is asked about.
// The agent sends the server's credential as the Authorization header.
AcpMcpServer ownMcpServer(const QString &url, const QString &authorization = {});

struct AcpAgentEngineConfig
{
    QString workingDirectory;
    int timeoutMs = 30000;
    std::function<AcpMcpServer()> mcpServer;
    std::function<void()> onSignInRequired;
    SessionStore store;
};

// Owns the conversation with one agent: starts it, opens its session, runs
// the questions and keeps the session's settings.
class AcpAgentEngine final : public QObject, public AcpClientObserver
{
    Q_OBJECT
    Q_INTERFACES(AiAssistant::AcpClientObserver)

public:
    enum State { Idle, Connecting, Answering, ChoosingSetting };
    // A question shows one button per answer; an agent may offer any number.
    static constexpr qsizetype maximumShownAnswers = 64;

    AcpAgentEngine(AcpClient *client,
                   ConversationModel *conversation,
                   SingleShotTimer *timer,
                   std::function<AgentResolution()> resolver,
                   AcpAgentEngineConfig config);
    ~AcpAgentEngine() override;

    void setObserver(AcpAgentEngineObserver *observer) { m_observer = observer; }

    State state() const { return m_state; }
    QString sessionId() const { return m_sessionId; }
    QString agentId() const { return m_agentId; }
    QList<AcpConfigOption> configOptions() const { return m_configOptions; }
    QHash<QString, QString> savedChoices() const { return m_savedChoices; }
    bool refreshPending() const { return m_refreshPending; }
    QList<AcpConfigOption> savedConfigOptions() const { return m_savedConfigOptions; }
    bool warmUp() const { return m_warmUp; }
    bool hasOpenQuestions() const { return !m_openQuestions.isEmpty(); }

    void prepare();
    void ask(const QString &question);
    void stop();
    void answerOpenQuestion(const QString &questionId, const QString &answerId);
    void chooseSetting(const QString &configId, const QString &value);
    bool canReconnectTools() const;
    void reconnectTools();
    void startNewConversation();
    void setOpenProject(const std::optional<QString> &name);
    void setActiveAgent(const QString &agentId);

    // AcpClientObserver
    void onAgentStarted() override;
    void onAgentExited(int exitCode, QProcess::ExitStatus exitStatus) override;
    void onAgentError(const QString &message) override;
    void onAgentOutput(const QString &line) override;
    void onSessionUpdate(const QString &sessionId, const AcpSessionUpdate &update) override;
    void onConfigOptionsUpdate(const QString &sessionId, const QList<AcpConfigOption> &options) override;
    void onUsageUpdate(const QString &sessionId, qint64 used) override;
    void onPermissionRequest(const QString &requestId, const AcpPermissionRequest &request) override;
    void onMcpServersReported(const QString &sessionId, const QList<AcpServerStatus> &servers) override;

private:
    struct ReplayEntry
    {
        QString kind;
        QString text;
        QString messageId;
        bool closed = false;
    };
    struct OpenQuestion
    {
        QString requestId;
        QString label;
        QList<AcpPermissionOption> options;
    };

    void setState(State state);
    void reportState();
    void reportSettings();
    void startTimeout();
    void armTimer();
    void disarm();
    bool answerIsCurrent(quint64 generation) const;
    bool olderPromptAwaited() const;

    void startAgent(const AgentResolution &resolution);
    void proceed();
    std::optional<AcpSessionSetup> sessionSetup();
    void openSession();
    void onSessionOpened(const QString &sessionId, const QList<AcpConfigOption> &options);
    void resumeSession();
    void closeForReconnect();
    void onConnectionTimeout();
    bool handleError(const AcpError &error);
    void fail(const QString &message);
    void finish();
    void closeConnection();
    void forgetResumeSession();
    void checkServerReport(const QString &sessionId);

    void sendPrompt();
    void setConfigOptions(const QList<AcpConfigOption> &options);
    void sendSetting(const QString &configId, const QString &value);
    void restoreSettings();
    void continueRestore();
    void onSettingsTimeout();
    void finishRefresh();
    QString readableToolTitle(const QString &title) const;
    QString ownToolName(const QString &name) const;

    AcpClient *m_client;
    ConversationModel *m_conversation;
    SingleShotTimer *m_timer;
    std::function<AgentResolution()> m_resolver;
    AcpAgentEngineConfig m_config;
    AcpAgentEngineObserver *m_observer = nullptr;

    State m_state = Idle;
    bool m_warmUp = false;
    bool m_reconnectDeferred = false;

    quint64 m_generation = 0;
    bool m_pending = false;
    bool m_pendingIsPrompt = false;
    quint64 m_pendingGeneration = 0;

    AgentResolution::Status m_launchStatus = AgentResolution::Unavailable;
    QString m_agentId;
    QString m_program;
    QStringList m_arguments;
    QList<std::pair<QString, QString>> m_environment;
    QString m_nodeVersion;
    QString m_launchError;

    bool m_initialized = false;
    bool m_mcpHttp = false;
    bool m_mcpSse = false;
    bool m_canLoadSession = false;
    bool m_canCloseAndResume = false;

    QString m_sessionId;
    QString m_resumeSessionId;
    QString m_loadingSessionId;
    bool m_loadTried = false;
    bool m_signInFailedDuringLoad = false;
    QString m_ownServerName;

    std::optional<QString> m_openProject;
    QSet<QString> m_informedSessions;

    QString m_pendingQuestion;
    bool m_answerHadText = false;
    QStringList m_lastOutput;

    QList<AcpConfigOption> m_configOptions;
    bool m_refreshPending = false;
    QList<AcpConfigOption> m_savedConfigOptions;
    QHash<QString, QString> m_savedChoices;
    bool m_conversationWasEmpty = false;
    QStringList m_restoreQueue;
    bool m_restoreQueueFilled = false;
    bool m_restoring = false;
    bool m_announceResume = false;

    QList<ReplayEntry> m_replay;
    QHash<QString, OpenQuestion> m_openQuestions;
    quint64 m_questionCounter = 0;

    // Start-up reports of the sessions' tool servers, kept until the
    // session they name is open; each session is judged once. Only the
    // latest few are kept: an agent may name sessions that never open.
    static constexpr qsizetype keptServerReports = 8;
    QList<std::pair<QString, QList<AcpServerStatus>>> m_serverReports;
    QSet<QString> m_judgedServerReports;
};

} // namespace AiAssistant
