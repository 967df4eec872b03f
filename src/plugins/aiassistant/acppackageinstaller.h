/*
 * Holds the state of an adapter installation and of the agent's sign-in, and serves it to a user
 * interface as properties. The getters derive their answers from a few members: m_step says
 * whether work is going on, m_result how the last run ended, and m_signInState and m_signIn where
 * the sign-in stands. Nearly all properties share the changed signal, so code that alters one of
 * these members has to emit it, or bindings keep old values. Installation steps have m_process,
 * while the sign-in check has a process of its own.
 */
#pragma once

#include "noderuntime.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>

class QLockFile;
class QTemporaryDir;

namespace AiAssistant {

class AcpAgentSignIn;

// Installs one agent's adapter with npm's ci command into a new generation
// folder, checks it, and only then points the agent at it. Also checks the
// agent's sign-in through its command line tool.
class AcpPackageInstaller final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString agentId READ agentId WRITE setAgentId NOTIFY changed)
    Q_PROPERTY(QString agentName READ agentName NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int installationStep READ installationStep NOTIFY changed)
    Q_PROPERTY(int installationSteps READ installationSteps CONSTANT)
    Q_PROPERTY(QString elapsedTime READ elapsedTime NOTIFY elapsedTimeChanged)
    Q_PROPERTY(bool installed READ installed NOTIFY changed)
    Q_PROPERTY(bool claudeSelected READ claudeSelected NOTIFY changed)
    Q_PROPERTY(bool installationFailed READ installationFailed NOTIFY changed)
    Q_PROPERTY(bool installationCancelled READ installationCancelled NOTIFY changed)
    Q_PROPERTY(bool signInConfirmed READ signInConfirmed NOTIFY changed)
    Q_PROPERTY(bool signInFailed READ signInFailed NOTIFY changed)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY changed)
    Q_PROPERTY(QString signInStatus READ signInStatus NOTIFY changed)
    Q_PROPERTY(QString terminalCommand READ terminalCommand NOTIFY changed)
    Q_PROPERTY(QString registryHost READ registryHost CONSTANT)

public:
    // The program's own manifests; tests point the installer elsewhere.
    static constexpr char defaultPackagesFolder[] = ":/aiassistant/packages";
    static constexpr char defaultRegistry[] = "https://registry.npmjs.org/";

    // The node program comes as a function and not as a path, so it can be asked for when it is
    // needed and the answer may differ between calls.
    AcpPackageInstaller(const QString &root,
                        std::function<QString()> nodeProgram,
                        QObject *parent = nullptr,
                        const QString &registry = QString::fromLatin1(defaultRegistry),
                        const QString &packagesFolder = QString::fromLatin1(defaultPackagesFolder));
    // Has to be defined where QLockFile and QTemporaryDir are complete types, because the
    // unique_ptr members delete them; a destructor defaulted in this header would not compile.
    ~AcpPackageInstaller() override;

    QString agentId() const { return m_agentId; }
    void setAgentId(const QString &id);
    QString agentName() const;
    QString status() const { return m_status; }
    bool busy() const { return m_step != 0; }
    // Steps outside 1 to 3 still count as busy but show no progress: with m_step 4, busy() is true
    // and this returns 0. The bound 3 has to match installationSteps().
    int installationStep() const { return m_step >= 1 && m_step <= 3 ? m_step : 0; }
    int installationSteps() const { return 3; }
    QString elapsedTime() const;
    bool installed() const { return m_installed; }
    bool claudeSelected() const { return m_agentId == QLatin1String("claude-code"); }
    // The result counts only while no step runs, so an old failure stays hidden during a new
    // attempt: m_result 1 gives false with m_step 2 and true with m_step 0.
    bool installationFailed() const { return m_result == 1 && m_step == 0; }
    bool installationCancelled() const { return m_result == 2 && m_step == 0; }
    bool signInConfirmed() const { return m_signInState == 1; }
    bool signInFailed() const { return m_signInState == 2; }
    bool signingIn() const { return m_signIn != nullptr; }
    QString signInStatus() const { return m_signInStatus; }
    QString terminalCommand() const;
    // The host the packages come from, for the download note.
    QString registryHost() const;
    QString installationFolder() const { return m_installationFolder; }
    QString claudeToolFolder() const { return m_claudeToolFolder; }
    bool signInCheckRunning() const { return m_signInCheck != nullptr; }
    int signInState() const { return m_signInState; }
    void resetSignIn();

    void install();
    void refresh();
    void refreshIfIdle();
    void stopSignInCheck();
    // Tests shorten the silence the download may keep.
    void setDownloadIdleLimit(int milliseconds) { m_downloadIdleLimit = milliseconds; }
    // QTimer starts a running timer afresh when its interval changes, so a call during the
    // countdown grants the full new limit again.
    void setSignInCheckLimit(int milliseconds) { m_signInCheckTimer.setInterval(milliseconds); }

    Q_INVOKABLE void checkSignIn();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void signInWithTheAgent();
    Q_INVOKABLE void cancelTheSignIn();

signals:
    void changed();
    // Kept apart from changed() so that a clock update re-evaluates the elapsed time alone and not
    // the other bindings.
    void elapsedTimeChanged();

private:
    QByteArray expectedMarker() const;
    void runStep(const QStringList &arguments, int limitMs, int watchdogMode);
    void readOutput(QProcess::ProcessChannel channel);
    void keepLine(const QByteArray &line);
    void onWatchdog();
    void onStepFinished(int exitCode, QProcess::ExitStatus exitStatus);
    // QProcess sends no finished signal when a program cannot be started, so that case needs a
    // handler besides onStepFinished().
    void onStartFailure(QProcess::ProcessError error);
    void commit();
    void finish(const QString &message);
    void onSignInCheckFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void dropSignIn();

    QString m_root;
    std::function<QString()> m_nodeProgram;
    QString m_registry;
    QString m_packagesFolder;
    QString m_agentId = QStringLiteral("claude-code");
    QString m_status;
    QByteArray m_expectedMarker;
    QString m_installationFolder;
    QString m_claudeToolFolder;
    AgentResolution m_runtime;
    QProcess m_process;
    // signInCheckRunning() takes any non-null value for a running check, so the pointer has to be
    // cleared when the check is over.
    QProcess *m_signInCheck = nullptr;
    QTimer m_signInCheckTimer;
    AcpAgentSignIn *m_signIn = nullptr;
    int m_signInTimeout = 300000;
    QString m_signInStatus;
    QTimer m_tick;
    QElapsedTimer m_elapsed;
    QTimer m_watchdog;
    // In milliseconds, so the default allows 90 seconds.
    int m_downloadIdleLimit = 90000;
    qint64 m_lastCacheSize = 0;
    QByteArray m_stdoutRest;
    QByteArray m_stderrRest;
    QStringList m_lastOutput;
    int m_step = 0;
    int m_watchdogMode = 0;
    bool m_stopRequested = false;
    bool m_installed = false;
    // 1 is failed and 2 is cancelled; with 0 both getters return false.
    int m_result = 0;
    int m_signInState = 0;
    // Members are destroyed in reverse order, so the two temporary folders below go first and the
    // lock is released after them.
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QTemporaryDir> m_generation;
    std::unique_ptr<QTemporaryDir> m_npmCache;
};

bool launchTerminal(const QString &command);
// "cd <working folder> && export PATH=<tool folder>:"$PATH"", both quoted
// for the shell; the terminal sign-in appends its own part.
QString terminalFolderCommand(const QString &workingFolder, const QString &toolFolder);

} // namespace AiAssistant
