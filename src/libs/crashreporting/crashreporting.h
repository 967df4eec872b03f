#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QMessageBox;
QT_END_NAMESPACE

namespace Utils { class Settings; }

// Crash reports of orvex and its puppet processes, sent only with the
// user's consent. Everything runs on the main thread unless noted.
namespace CrashReporting {

Q_DECLARE_LOGGING_CATEGORY(sentryLog) // "zel.sentry", warnings and above

// The directories (the user resource directory with "crash-sessions" and the
// discard marker, the crash-report directory with "puppet") and the release
// values reports carry come from Utils::applicationInfo(), which main fills
// before any call here.

// Where reports go: the user's setting, read by main before the consent
// step, or else the DSN given at build time (ORVEX_CRASH_REPORT_DSN, empty
// by default: no key is in the repository). Never logged.
inline constexpr char dsnSettingsKey[] = "CrashReporting/Dsn";
QString dsnFromSettings(const Utils::Settings &settings);
void setDsn(const QString &dsn);
QString dsn();
// Whether the DSN names a server this build can send to. Without one the
// user is not asked about reports that cannot be sent.
bool canSendReports();

// Owns the initialised reporter; destroying it closes the reporter.
class Reporter
{
public:
    Reporter() = default;
    ~Reporter();
    Reporter(const Reporter &) = delete;
    Reporter &operator=(const Reporter &) = delete;
};

std::unique_ptr<Reporter> initialize();
bool setEnabled(bool enable);
bool isEnabled();

// ask(previousSessionCrashed) answers 0 (nothing asked), 1 (send), 2 (do not send) or
// 3 (kept: there are reports but nothing can send them yet).
bool startWithConsent(const std::function<int(bool previousSessionCrashed)> &ask);
int askToSendReports(bool previousSessionCrashed, int pendingPuppetRuns, int &answer);
// Shows the consent box and returns when it is answered; the default runs
// QMessageBox::exec(). Tests put their own in place.
void setConsentBoxRunner(std::function<void(QMessageBox &box)> runner);

bool discardPendingReports();
int declinePendingReports(); // 0 discarded, 1 marker written, 2 neither

bool lockSession();
void unlockSession();
bool isStaleSession(const QString &lockFilePath);
QStringList sessionLocks();
void removeStaleSessionLocks();

QString lastExceptionMessageFile();
void terminateHandler();
// std::set_terminate(terminateHandler), keeping the replaced handler for it to call.
void installTerminateHandler();

// Sends message events, at most 25 each time crash reporting is switched on.
class ErrorReporter
{
public:
    void report(const QByteArray &logger, const QByteArray &message);
    void resetCount() { m_sent = 0; }

private:
    int m_sent = 0;
};
// Any thread: reports through the published reporter, if crash reporting is on.
void reportError(const QByteArray &logger, const QByteArray &message);

bool isProcessRunning(qint64 pid);

// Puppet crash runs: "<pid>-<n>" directories below puppetCrashReportsDir().
QString puppetCrashReportsDir();
bool inspectPuppetCrashRun(const QString &path);
std::optional<bool> collectPuppetCrashPayloads(const QString &runDirectory);
qint64 puppetCrashRunPid(const QString &runDirectory);

struct CaptureResult
{
    QStringList captured;
    bool allCaptured = true;
};
CaptureResult capturePuppetPayloads(const QStringList &files);
void uploadPuppetCrashReports();

// Start-up: removes runs of finished puppets that hold no payload.
void removeStalePuppetCrashRuns();
// Runs of finished puppets that hold a payload or could not be examined.
int pendingPuppetCrashRunCount();
// The consent step of start-up: counts pending puppet runs, asks, starts
// crash reporting, uploads the puppet reports when the user chose to send,
// deletes the last exception message and installs the terminate handler.
bool setUpAtStartup();

} // namespace CrashReporting
