/*
 * Runs crash reporting on top of the sentry SDK, from the consent question at start-up to uploads
 * and error messages. setUpAtStartup calls startWithConsent, which completes an earlier discard,
 * looks for stale session locks, asks through askToSendReports, locks this session and enables the
 * reporter. The answer travels as a code: 0 nothing to ask, 1 send, 2 decline, 3 no server. The
 * DSN must be set beforehand, since both the question and initialize read it. A lock file whose
 * process no longer runs is taken as a crashed session.
 */
#include "crashreporting.h"

#include "builddsn.h"
#include "networksender.h"
#include "paths.h"

#include <crashsdk/dsn.h>
#include <crashsdk/scrubber.h>
#include <crashsdk/sentry.h>

#include <utils/settings.h>
#include <utils/softassert.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <mutex>

#include <signal.h>

namespace fs = std::filesystem;

namespace CrashReporting {

Q_LOGGING_CATEGORY(sentryLog, "zel.sentry", QtWarningMsg)

namespace {

QString s_dsn;
// Non-null exactly while reporting is enabled; destroying it closes the SDK.
std::unique_ptr<Reporter> s_reporter;
std::unique_ptr<QLockFile> s_sessionLock;
std::function<void(QMessageBox &)> s_consentBoxRunner;
// The handler that was active before ours; terminateHandler passes control on to it.
std::terminate_handler s_previousTerminateHandler = nullptr;

ErrorReporter s_errorReporter;
// Null while reporting is off. It is read and changed only under s_errorReporterMutex, so a report
// cannot run while the SDK is being closed.
ErrorReporter *s_publishedErrorReporter = nullptr;
std::mutex s_errorReporterMutex;

using Internal::crashReportDirectory;
using Internal::userResourceDirectory;

// One byte more than this is read, so 2049 bytes reveal a cut text while exactly 2048 count as
// complete.
constexpr qsizetype maxExceptionDetailBytes = 2048;

QString sessionsDirectory()
{
    return Internal::inUserResourceDirectory("crash-sessions");
}

// The presence of this file records a decline whose reports could not all be deleted; its content
// does not matter.
QString discardMarkerPath()
{
    return Internal::inUserResourceDirectory("crash-report-discard-pending");
}

sentry_value_t keepCrashEvent(const sentry_ucontext_t *, sentry_value_t event, void *)
{
    return event;
}

// The hook owns the event, so it releases it; the null value tells the SDK to send nothing.
sentry_value_t dropCrashEvent(const sentry_ucontext_t *, sentry_value_t event, void *)
{
    sentry_value_decref(event);
    return sentry_value_new_null();
}

sentry_value_t scrubBeforeSend(sentry_value_t event, void *, void *)
{
    return CrashSdk::scrubEvent(event, QDir::homePath().toUtf8().toStdString());
}

// Deletes every entry of a directory but the one named keep; false on any
// error except a directory that does not exist.
bool removeEntriesExcept(const fs::path &directory, const fs::path &keep)
{
    bool ok = true;
    std::error_code ec;
    // A failed open or increment ends the loop and leaves its reason in ec for the return below.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == keep)
            continue;
        // Kept apart from ec, so an entry that cannot be removed does not end the loop; the others
        // are still deleted.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        ok = ok && !removeError;
    }
    return ok && (!ec || ec == std::errc::no_such_file_or_directory);
}

} // namespace

QString dsnFromSettings(const Utils::Settings &settings)
{
    // Whitespace alone trims to empty and falls back to the built-in value.
    const QString configured = settings.value(Utils::Key(dsnSettingsKey), QString()).toString().trimmed();
    return configured.isEmpty() ? QString::fromUtf8(buildTimeDsn).trimmed() : configured;
}

void setDsn(const QString &dsn)
{
    s_dsn = dsn;
}

QString dsn()
{
    return s_dsn;
}

bool canSendReports()
{
    return CrashSdk::canSendTo(s_dsn.toStdString(), true);
}

// Ties the SDK's lifetime to this object, which initialize creates only after sentry_init has
// succeeded.
Reporter::~Reporter()
{
    sentry_close();
}

std::unique_ptr<Reporter> initialize()
{
    const Utils::ApplicationInfo &info = Utils::applicationInfo();
    // Without a crash directory there is no place for the database, so reporting stays off.
    SOFT_ASSERT(!info.crashReportDirectory.empty(), return nullptr);
    const QByteArray dsn = s_dsn.toUtf8();
    const QByteArray database = QFile::encodeName(crashReportDirectory());
    const QByteArray release = "zizidozivez@" + QCoreApplication::applicationVersion().toUtf8();
    const QByteArray dist = info.sourceRevision.toUtf8();
    const bool debug = sentryLog().isDebugEnabled();

    sentry_options_t *options = sentry_options_new();
    sentry_options_set_dsn(options, dsn.constData());
    if (dsn.isEmpty()) {
        // Nothing can be sent; keep crash events only for debugging.
        sentry_options_set_auto_session_tracking(options, 0);
        sentry_options_set_on_crash(options, debug ? keepCrashEvent : dropCrashEvent, nullptr);
    } else {
        sentry_options_set_on_crash(options, keepCrashEvent, nullptr);
    }
    sentry_options_set_before_send(options, scrubBeforeSend, nullptr);
    // Uploads run at start-up, outside any crash handler: Qt Network can take
    // them, with TLS and its certificate checks.
    sentry_options_set_send_function(options, Internal::sendWithQtNetwork, nullptr);
    sentry_options_set_database_path(options, database.constData());
    sentry_options_set_release(options, release.constData());
    sentry_options_set_environment(options, "snapshot");
    if (!dist.isEmpty())
        sentry_options_set_dist(options, dist.constData());
    sentry_options_set_debug(options, debug ? 1 : 0);
    // sentry_init takes over the options even when it fails, so they must not be freed or used
    // after this call.
    if (sentry_init(options) != 0) {
        qCWarning(sentryLog) << "Failed to initialize Sentry";
        return nullptr;
    }

    sentry_set_tag("process", "designer");
    if (!info.versionText.isEmpty())
        sentry_set_tag("app-version", info.versionText.toUtf8().constData());
    sentry_set_tag("qt-version", QT_VERSION_STR);
    if (!info.sourceRevision.isEmpty())
        sentry_set_tag("sha1", info.sourceRevision.toUtf8().constData());
    if (!info.buildNumber.isEmpty())
        sentry_set_tag("build-number", info.buildNumber.toUtf8().constData());
    return std::make_unique<Reporter>();
}

// Asking for the current state changes nothing and succeeds. The error reporter is published after
// the SDK is up and withdrawn before it closes, so reportError never reaches a closed SDK; keep
// that order.
bool setEnabled(bool enable)
{
    if (enable == (s_reporter != nullptr))
        return true;
    if (enable) {
        s_reporter = initialize();
        if (!s_reporter)
            return false;
        std::lock_guard lock(s_errorReporterMutex);
        // Each enabling starts with a full allowance of error reports.
        s_errorReporter.resetCount();
        s_publishedErrorReporter = &s_errorReporter;
        return true;
    }
    {
        // Waits for a report in progress; the block ends the lock before the SDK is closed.
        std::lock_guard lock(s_errorReporterMutex);
        s_publishedErrorReporter = nullptr;
    }
    s_reporter.reset();
    return true;
}

bool isEnabled()
{
    return s_reporter != nullptr;
}

// True only when this session is locked and the reporter is running. Each false return leaves the
// reporter unstarted.
bool startWithConsent(const std::function<int(bool)> &ask)
{
    if (QFileInfo::exists(discardMarkerPath())) {
        // Reports declined earlier must be gone before the SDK starts, as it uploads pending ones.
        // While deletion fails, the marker stays and the next start tries again.
        if (!discardPendingReports())
            return false;
        QFile::remove(discardMarkerPath());
    }

    bool previousSessionCrashed = false;
    // One stale lock is enough. This runs before lockSession adds the file of this process.
    for (const QString &lock : sessionLocks()) {
        if (isStaleSession(lock)) {
            previousSessionCrashed = true;
            break;
        }
    }

    switch (ask(previousSessionCrashed)) {
    // 3: no server to send to; the stale locks are the crash's evidence and
    // stay until the user can send or decline.
    case 3:
        break;
    case 0:
    case 1:
        // The question is settled, so the same crash must not raise it again at the next start.
        removeStaleSessionLocks();
        break;
    case 2: {
        // With 2 nothing was recorded, so the stale locks stay and the question returns next time.
        // With 1 the marker carries the decline: the locks go, but the reporter is not started
        // while reports remain.
        const int declined = declinePendingReports();
        if (declined == 2)
            return false;
        removeStaleSessionLocks();
        if (declined == 1)
            return false;
        break;
    }
    default:
        return false;
    }

    // Locked before enabling, so a crash from here on leaves a lock behind for the next start to
    // find.
    if (!lockSession())
        return false;
    return setEnabled(true);
}

void setConsentBoxRunner(std::function<void(QMessageBox &)> runner)
{
    s_consentBoxRunner = std::move(runner);
}

// Stores the code in answer as well as returning it: startWithConsent consumes the return value
// and yields only a bool, while setUpAtStartup still needs the code afterwards.
int askToSendReports(bool previousSessionCrashed, int pendingPuppetRuns, int &answer)
{
    const QString exceptionFile = lastExceptionMessageFile();
    const bool exists = QFileInfo::exists(exceptionFile);
    if (!previousSessionCrashed && !exists && pendingPuppetRuns <= 0)
        return answer = 0;

    QString details;
    if (QFile file(exceptionFile); file.open(QIODevice::ReadOnly)) {
        // The file may be anything left from before: a box with megabytes
        // of text never comes up, so only its start is shown.
        const QByteArray start = file.read(maxExceptionDetailBytes + 1);
        // A character cut at the end is held back by the decoder, not shown.
        QStringDecoder decoder(QStringDecoder::Utf8);
        details = decoder(start.left(maxExceptionDetailBytes));
        // The ellipsis marks a text that was cut.
        if (start.size() > maxExceptionDetailBytes)
            details += QChar(0x2026);
    }
    // Pending helper runs alone leave details empty, and the text below then omits the part about
    // a stopped program.
    if ((previousSessionCrashed || exists) && details.isEmpty())
        details = QObject::tr("No further details were recorded.");

    // Without a server to send to, asking would only repeat at every start:
    // the reports stay on disk and are offered once a server is set.
    if (!canSendReports()) {
        qCDebug(sentryLog) << "No crash-report server is set; pending reports are kept";
        return answer = 3;
    }

    // Being set is enough, even to an empty value, and means consent without a box. It is tested
    // after the server check, so without a server the answer is still 3.
    if (qEnvironmentVariableIsSet("QD_DISABLE_SEND_CRASH_REPORT_DIALOG"))
        return answer = 1;

    QString text;
    if (!details.isEmpty()) {
        // Both values are filled in by one call, so a "%1" inside the exception text is not
        // replaced.
        text = QObject::tr("%1 stopped unexpectedly the last time it ran:\n\n%2\n\n")
                   .arg(QStringLiteral("Orvex"), details);
    }
    if (pendingPuppetRuns > 0)
        text += QObject::tr("%n crash report(s) from helper processes are pending.\n\n", nullptr,
                            pendingPuppetRuns);
    text += QObject::tr("Send a crash report?");

    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Orvex"));
    // Exception text may contain characters such as "<" that would otherwise be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::NoButton);
    QPushButton *send = box.addButton(QObject::tr("Send report and start"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Don't send and start"), QMessageBox::RejectRole);
    // A runner replaces the modal loop and can click a button itself; the result is read from the
    // box either way.
    if (s_consentBoxRunner)
        s_consentBoxRunner(box);
    else
        box.exec();
    // Everything but the send button, closing the box included, counts as declining.
    return answer = box.clickedButton() == send ? 1 : 2;
}

// Empties the crash directory but spares runs of helper processes that are still alive. A failed
// deletion makes the result false without stopping the rest, and the reporter is switched back on
// if it was running.
bool discardPendingReports()
{
    const bool wasEnabled = isEnabled();
    setEnabled(false); // the reporter lets go of its database

    const QString directory = crashReportDirectory();
    if (directory.isEmpty()) {
        if (wasEnabled)
            setEnabled(true);
        return false;
    }
    const fs::path root = Internal::toFsPath(directory);
    // "puppet" is left out here because its runs have to be judged one by one below.
    bool ok = removeEntriesExcept(root, "puppet");

    std::error_code ec;
    for (fs::directory_iterator it(root / "puppet", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const bool isDirectory = it->is_directory(typeError);
        if (typeError) {
            ok = false;
            continue;
        }
        // Plain files and runs of live processes are left alone and do not count as failures.
        if (!isDirectory || isProcessRunning(puppetCrashRunPid(Internal::fromFsPath(it->path()))))
            continue;
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        ok = ok && !removeError;
    }
    ok = ok && (!ec || ec == std::errc::no_such_file_or_directory);

    if (wasEnabled)
        setEnabled(true);
    return ok;
}

// 0 when the reports are gone, 1 when the marker stands for a deletion still to be done, 2 when
// neither worked.
int declinePendingReports()
{
    if (discardPendingReports())
        return 0;
    // The marker's directory may not exist yet. The result is not checked, because opening the
    // marker shows whether it worked.
    if (const QString directory = userResourceDirectory(); !directory.isEmpty())
        QDir().mkpath(directory);
    QFile marker(discardMarkerPath());
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    qCWarning(sentryLog) << "Failed to record the declined crash report" << marker.fileName();
    return 2;
}

bool lockSession()
{
    // Taken already: the file is ours and stays.
    if (s_sessionLock && s_sessionLock->isLocked())
        return true;
    const QString directory = sessionsDirectory();
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return false;
    // Named after the process, such as "1234.lock", so several running sessions each have their
    // own file.
    auto lock = std::make_unique<QLockFile>(
        directory + '/' + QString::number(QCoreApplication::applicationPid()) + ".lock");
    // Zero turns off staleness by age; otherwise a long session could lose its lock to another
    // process while still running.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    s_sessionLock = std::move(lock);
    return true;
}

// Unlocking deletes the file, so the next start does not mistake this session for a crashed one.
void unlockSession()
{
    if (!s_sessionLock)
        return;
    s_sessionLock->unlock();
    s_sessionLock.reset();
}

// Tests a copy of the lock, since taking over the original would destroy the evidence that has to
// remain when there is no server.
bool isStaleSession(const QString &lockFilePath)
{
    // Next to the lock, which lives in "crash-sessions".
    const QString probe = QFileInfo(lockFilePath).absolutePath() + '/'
                          + QString::number(QCoreApplication::applicationPid()) + ".probe";
    // QFile::copy does not overwrite, so a probe left by an earlier process with the same id would
    // make it fail.
    QFile::remove(probe);
    if (!QFile::copy(lockFilePath, probe)) {
        qCWarning(sentryLog) << "Failed to copy the session lock for the staleness probe"
                             << lockFilePath;
        // Without a copy, the process id recorded in the lock decides; a lock whose content cannot
        // be read counts as stale.
        qint64 pid = 0;
        QString hostName;
        QString appName;
        if (!QLockFile(lockFilePath).getLockInfo(&pid, &hostName, &appName))
            return true;
        return !isProcessRunning(pid);
    }
    // Qt takes a lock over when the process recorded in it no longer runs.
    QLockFile probeLock(probe);
    probeLock.setStaleLockTime(0);
    const bool stale = probeLock.tryLock(0);
    if (stale)
        probeLock.unlock();
    // A failed tryLock leaves the copy on disk, so it is removed in either case.
    QFile::remove(probe);
    return stale;
}

QStringList sessionLocks()
{
    QStringList locks;
    // QDir with an empty path means the current directory, whose files must not be taken for
    // locks.
    if (sessionsDirectory().isEmpty())
        return locks;
    const QFileInfoList entries = QDir(sessionsDirectory()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Skips the ".probe" copies that isStaleSession makes in the same directory.
        if (entry.suffix() == "lock")
            locks.append(entry.absoluteFilePath());
    }
    return locks;
}

void removeStaleSessionLocks()
{
    for (const QString &path : sessionLocks()) {
        QLockFile lock(path);
        lock.setStaleLockTime(0);
        lock.removeStaleLockFile(); // only when no running process holds it
    }
}

QString lastExceptionMessageFile()
{
    return Internal::inCrashReportDirectory("last-exception-message.txt");
}

// Saves the text of the uncaught exception for askToSendReports to show at the next start, then
// hands over to the previous handler.
void terminateHandler()
{
    // Null when terminate was called without an active exception; nothing is written then.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrowing is the way to get at the type behind the pointer; exceptions not derived
            // from std::exception leave no text.
            std::rethrow_exception(current);
        } catch (const std::exception &exception) {
            // Failures while saving are swallowed so that the previous handler still gets its
            // turn.
            try {
                if (const QString directory = crashReportDirectory(); !directory.isEmpty())
                    QDir().mkpath(directory);
                QFile file(lastExceptionMessageFile());
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(QString::fromLocal8Bit(exception.what()).toUtf8());
            } catch (...) {
            }
        } catch (...) {
        }
    }
    if (s_previousTerminateHandler)
        s_previousTerminateHandler();
    // A terminate handler must not return, so this covers a previous handler that is absent or
    // comes back.
    std::abort();
}

void installTerminateHandler()
{
    const std::terminate_handler previous = std::set_terminate(terminateHandler);
    // On a second call the previous handler is our own; storing it would make terminateHandler
    // call itself without end.
    if (previous != terminateHandler)
        s_previousTerminateHandler = previous;
}

void ErrorReporter::report(const QByteArray &logger, const QByteArray &message)
{
    // Up to 25 events go out per enabling; the 26th and later are dropped.
    if (m_sent >= 25)
        return;
    ++m_sent;
    sentry_value_t event = sentry_value_new_message_event(SENTRY_LEVEL_ERROR, logger.constData(),
                                                          message.constData());
    sentry_value_t thread = sentry_value_new_thread(0, "current");
    // The null pointer and zero length let the SDK walk the current stack itself, so the trace
    // shows who reported the error.
    sentry_value_set_by_key(thread, "stacktrace", sentry_value_new_stacktrace(nullptr, 0));
    sentry_event_add_thread(event, thread);
    // Takes over the event and the thread attached to it, so neither is released here.
    sentry_capture_event(event);
}

void reportError(const QByteArray &logger, const QByteArray &message)
{
    // Held through the whole report, which makes setEnabled wait before it closes the SDK. While
    // reporting is off the message is dropped.
    std::lock_guard lock(s_errorReporterMutex);
    if (s_publishedErrorReporter)
        s_publishedErrorReporter->report(logger, message);
}

bool isProcessRunning(qint64 pid)
{
    // kill treats zero and negative ids as process groups, and a value above the 32-bit range
    // would change when cast to pid_t.
    if (pid < 1 || pid > 2147483647)
        return false;
    // Signal 0 delivers nothing and only checks for existence; EPERM means the process exists but
    // belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool setUpAtStartup()
{
    // Counted before the question, whose text states the number and whose refusal may delete these
    // runs.
    const int pending = pendingPuppetCrashRunCount();
    int answer = 0;
    const bool started = startWithConsent([&](bool previousSessionCrashed) {
        return askToSendReports(previousSessionCrashed, pending, answer);
    });
    if (started) {
        // Helper reports are uploaded only with consent and once the reporter is running.
        if (answer == 1)
            uploadPuppetCrashReports();
        // Kept reports keep their exception text for the question asked later.
        if (answer != 3)
            QFile::remove(lastExceptionMessageFile());
        // Comes after the old exception text is dealt with, so the removal cannot hit a text
        // written by this session.
        installTerminateHandler();
    } else if (answer == 1) {
        // Reached when the user agreed but the session lock or the SDK start failed.
        qWarning("Crash reporting was accepted but could not be enabled");
    }
    return started;
}

} // namespace CrashReporting
