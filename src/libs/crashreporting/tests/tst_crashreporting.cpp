/*
 * Runs the crash-reporting library against real files, real helper processes and local receivers.
 * The fixture gives each test its own directories and a DSN of a local receiver, and switches
 * reporting off afterwards, because the library keeps its state per process and not per object.
 * Most tests lay out what a crashed session or puppet leaves behind, answer the consent box
 * through an injected runner, call the start-up step and then compare the files left on disk with
 * the requests received. Crashes happen in a child process, so the test process itself survives.
 */
#include <crashreporting/crashreporting.h>
#include <crashsdk/sentry.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <testsupport/envelope.h>
#include <testsupport/files.h>
#include <testsupport/receiver.h>

#include "tlsreceiver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>
#include <testsupport/treepaths.h>

using namespace TestSupport;

namespace {

// Both texts must equal the button texts of the consent box exactly, since the tests find the
// buttons by them.
constexpr char sendText[] = "Send report and start";
constexpr char dontSendText[] = "Don't send and start";

// Returns null when no button has exactly this text.
QAbstractButton *buttonWithText(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Answers the consent box like a user who clicks the named button.
std::function<void(QMessageBox &)> clicking(const QString &text, QString *shownText = nullptr)
{
    return [text, shownText](QMessageBox &box) {
        // Read before the click, while the box is still open. shownText is kept as a pointer, so
        // the string must outlive the runner.
        if (shownText)
            *shownText = box.text();
        QAbstractButton *button = buttonWithText(box, text);
        // A failed ASSERT returns from this lambda, not from the test, and works here because the
        // lambda returns nothing.
        ASSERT_TRUE(button);
        button->click();
    };
}

// Keeps the order of arrival, so back() is the latest event. Requests that do not parse or hold no
// event item are skipped.
std::vector<QJsonObject> postedEvents(Receiver &receiver)
{
    std::vector<QJsonObject> events;
    for (const ReceivedRequest &request : receiver.requests()) {
        const auto envelope = parseEnvelope(QByteArray::fromStdString(request.body));
        if (envelope && envelope->item("event"))
            events.push_back(envelope->item("event")->json());
    }
    return events;
}

// Points the process-wide application information at a fresh temporary directory for each test and
// undoes the library's process-wide state afterwards.
class CrashReportingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Just a path: the directory is not created here, so tests also cover a start where
        // nothing exists yet.
        m_userDir = m_dir.filePath("zizidozivez");
        m_crashDir = m_userDir + "/crashpad_reports";
        Utils::ApplicationInfo &info = Utils::applicationInfo();
        info.userResourceDirectory = QFile::encodeName(m_userDir).toStdString();
        info.crashReportDirectory = QFile::encodeName(m_crashDir).toStdString();
        info.versionText = "0.6.0";
        configureWithDsn(m_receiver.dsn());
        QCoreApplication::setApplicationVersion("0.6.0");
    }

    void TearDown() override
    {
        // Reporting is switched off before the session lock is released. The runner is cleared
        // because it may refer to local variables of the test body, which are gone by now.
        CrashReporting::setEnabled(false);
        CrashReporting::unlockSession();
        CrashReporting::setConsentBoxRunner({});
    }

    void configureWithDsn(const std::string &dsn)
    {
        CrashReporting::setDsn(QString::fromStdString(dsn));
    }

    // A second orvex that holds its session lock until it is killed.
    std::unique_ptr<QProcess> startLockHolder()
    {
        // Waiting for the helper's "locked" line guarantees that the lock is held when this
        // returns. Destroying the returned QProcess kills the helper if it still runs.
        auto process = std::make_unique<QProcess>();
        process->start(TestSupport::buildPath(QStringLiteral(CRASHREPORTING_TESTHELPER)), {"lock", m_userDir});
        EXPECT_TRUE(process->waitForReadyRead(20000));
        EXPECT_EQ(process->readAllStandardOutput().trimmed(), "locked");
        return process;
    }

    // The lock file a killed orvex left behind.
    QString killedLockHolder()
    {
        auto process = startLockHolder();
        // The path is built before the kill, because processId() returns 0 once the process has
        // ended.
        const QString lock = m_userDir + "/crash-sessions/" + QString::number(process->processId()) + ".lock";
        // This signal cannot be handled, so the helper has no chance to remove its lock file.
        process->kill(); // SIGKILL
        process->waitForFinished(20000);
        EXPECT_TRUE(QFile::exists(lock));
        return lock;
    }

    // The run directory a crashed puppet left behind.
    QString crashedPuppetRun()
    {
        QProcess process;
        process.start(TestSupport::buildPath(QStringLiteral(CRASHREPORTING_TESTHELPER)), {"puppet", m_crashDir});
        EXPECT_TRUE(process.waitForFinished(20000));
        // A normal exit would mean that the helper returned one of its error codes and left no
        // crash behind.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        // The helper prints its run directory just before it crashes, and the output stays
        // readable after the process has ended.
        return QString::fromUtf8(process.readAllStandardOutput().trimmed());
    }

    QString envelopeIn(const QString &run)
    {
        const QStringList files = QDir(run).entryList({"*.envelope"}, QDir::Files);
        // Empty unless the run holds exactly one envelope at its top level; callers assert on that
        // before using the path.
        return files.size() == 1 ? run + '/' + files.first() : QString();
    }

    Receiver m_receiver; // where reports go unless a test sets another server
    QTemporaryDir m_dir;
    QString m_userDir;
    QString m_crashDir;
};

} // namespace

// Two live sessions share one lock directory; then one is killed. Its lock must turn stale while
// this process's own lock stays live throughout.
TEST_F(CrashReportingTest, SessionLockOfARunningProcessIsLiveAndStaleAfterKill)
{
    auto holder = startLockHolder();
    const QString lock = m_userDir + "/crash-sessions/" + QString::number(holder->processId()) + ".lock";
    ASSERT_TRUE(CrashReporting::lockSession());
    const QString own = m_userDir + "/crash-sessions/" + QString::number(getpid()) + ".lock";
    EXPECT_TRUE(CrashReporting::sessionLocks().contains(lock));
    EXPECT_TRUE(CrashReporting::sessionLocks().contains(own));
    EXPECT_FALSE(CrashReporting::isStaleSession(lock));
    EXPECT_FALSE(CrashReporting::isStaleSession(own));

    // With both sessions running, the sweep must not remove anything.
    CrashReporting::removeStaleSessionLocks();
    EXPECT_TRUE(QFile::exists(lock));

    holder->kill();
    holder->waitForFinished(20000);
    EXPECT_TRUE(CrashReporting::isStaleSession(lock));
    EXPECT_TRUE(QFile::exists(lock)); // the probe leaves the lock itself alone
    // The answer for the own lock has to hold when the process that owns it asks, not just when
    // another one does.
    EXPECT_FALSE(CrashReporting::isStaleSession(own));
    // Testing a lock must not leave probe files next to it.
    EXPECT_EQ(QDir(m_userDir + "/crash-sessions").entryList({"*.probe"}, QDir::Files), QStringList());

    CrashReporting::removeStaleSessionLocks();
    // The sweep now takes the killed helper's lock and leaves this process's own.
    EXPECT_EQ(CrashReporting::sessionLocks(), QStringList{own});
    CrashReporting::unlockSession();
    EXPECT_FALSE(QFile::exists(own));
}

// Declining deletes old reports of every kind, but must not touch the run of a puppet that is
// still working, and reporting for the new session starts all the same.
TEST_F(CrashReportingTest, DontSendRemovesTheReportsAndReplacesTheStaleLock)
{
    const QString staleLock = killedLockHolder();
    ASSERT_TRUE(writeFile(m_crashDir + "/pending.envelope", "{}\n{\"type\":\"event\"}\n{}\n"));
    ASSERT_TRUE(writeFile(m_crashDir + "/reports/attachment.bin", "x"));
    // The tests use pids of this size for finished puppets, because isProcessRunning() finds no
    // process with such a number.
    ASSERT_TRUE(writeFile(m_crashDir + "/puppet/999999991-1/run.envelope", "{}\n{\"type\":\"event\"}\n{}\n"));
    // Carrying this process's own pid makes the run count as running, so it is neither counted in
    // the box nor deleted.
    const QString liveRun = m_crashDir + "/puppet/" + QString::number(getpid()) + "-2";
    ASSERT_TRUE(writeFile(liveRun + "/run.dmp", "MDMP"));

    QString shown;
    CrashReporting::setConsentBoxRunner(clicking(dontSendText, &shown));
    EXPECT_TRUE(CrashReporting::setUpAtStartup());

    // One report, although three payload files exist: the box counts finished puppet runs, which
    // leaves out the designer's own envelope and the live run.
    EXPECT_EQ(shown, "Orvex stopped unexpectedly the last time it ran:\n\n"
                     "No further details were recorded.\n\n"
                     "1 crash report(s) from helper processes are pending.\n\n"
                     "Send a crash report?");
    // The puppet directory survives only because the live run is still inside it.
    EXPECT_EQ(QDir(m_crashDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"puppet"});
    EXPECT_EQ(QDir(m_crashDir + "/puppet").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(liveRun).fileName()});
    EXPECT_FALSE(QFile::exists(staleLock));
    EXPECT_EQ(CrashReporting::sessionLocks(),
              QStringList{m_userDir + "/crash-sessions/" + QString::number(getpid()) + ".lock"});
    EXPECT_TRUE(CrashReporting::isEnabled());
    // The marker is for declined reports that could not be deleted; here the deletion succeeded.
    EXPECT_FALSE(QFile::exists(m_userDir + "/crash-report-discard-pending"));
}

// Covers both ways a puppet run is sent: as the envelope the puppet wrote, and as a bare minidump
// that the SDK wraps into an event.
TEST_F(CrashReportingTest, SendPostsThePuppetReportsAndDeletesTheRunsAfterTheFlush)
{
    Receiver receiver;
    configureWithDsn(receiver.dsn());
    killedLockHolder();
    const QString crashedRun = crashedPuppetRun();
    const QString envelopeFile = envelopeIn(crashedRun);
    ASSERT_FALSE(envelopeFile.isEmpty());
    // Read now, because the run is deleted once it has been delivered.
    const QByteArray envelopeBytes = readFile(envelopeFile);
    // This minidump lies beside an envelope that gets captured, so it is not sent, yet it
    // disappears with its run.
    ASSERT_TRUE(writeFile(crashedRun + "/extra/core.dmp", "MDMP-not-sent"));
    const QString dumpRun = m_crashDir + "/puppet/999999992-7";
    ASSERT_TRUE(writeFile(dumpRun + "/only.dmp", "MDMP-sent"));
    ASSERT_TRUE(writeFile(CrashReporting::lastExceptionMessageFile(), "std::bad_alloc"));

    QString shown;
    CrashReporting::setConsentBoxRunner(clicking(sendText, &shown));
    ASSERT_TRUE(CrashReporting::setUpAtStartup());
    // Two runs are pending, not three files: the envelope and the extra minidump belong to the
    // same run.
    EXPECT_EQ(shown, "Orvex stopped unexpectedly the last time it ran:\n\nstd::bad_alloc\n\n"
                     "2 crash report(s) from helper processes are pending.\n\nSend a crash report?");

    // The crash envelope as the puppet wrote it, and the lone minidump as a puppet event.
    const auto requests = receiver.requests();
    // One request for the envelope and one for the lone minidump. A third would mean that the
    // extra minidump went out too.
    ASSERT_EQ(requests.size(), 2u);
    bool envelopeSent = false;
    bool dumpSent = false;
    for (const ReceivedRequest &request : requests) {
        const QByteArray body = QByteArray::fromStdString(request.body);
        // The stored envelope must arrive byte for byte, without being scrubbed or rebuilt on the
        // way.
        envelopeSent |= body == envelopeBytes;
        const auto envelope = parseEnvelope(body);
        ASSERT_TRUE(envelope);
        if (const auto attachment = envelope->item("attachment")) {
            dumpSent = attachment->payload == "MDMP-sent";
            EXPECT_EQ(envelope->item("event")->json().value("tags").toObject().value("process").toString(), "puppet");
        }
    }
    EXPECT_TRUE(envelopeSent);
    EXPECT_TRUE(dumpSent);
    EXPECT_FALSE(QFile::exists(crashedRun));
    EXPECT_FALSE(QFile::exists(dumpRun));
    EXPECT_FALSE(QFile::exists(CrashReporting::lastExceptionMessageFile()));
    EXPECT_EQ(std::get_terminate(), &CrashReporting::terminateHandler);
    EXPECT_EQ(CrashReporting::sessionLocks().size(), 1);

    // Later events are the designer's again.
    CrashReporting::reportError("crash-menu-test", "Test error sent from Help > Crash Report");
    EXPECT_EQ(sentry_flush(20000), 0);
    const auto events = postedEvents(receiver);
    ASSERT_FALSE(events.empty());
    // Capturing the minidump switched the process tag to "puppet" for a moment; this shows that it
    // was set back.
    EXPECT_EQ(events.back().value("tags").toObject().value("process").toString(), "designer");
    EXPECT_EQ(events.back().value("logger").toString(), "crash-menu-test");
}

// Runs two start-ups against the same server, first with its certificate unknown and then
// accepted, and follows one report through both.
TEST_F(CrashReportingTest, ReportsReachAnHttpsServerOnlyWhenItsCertificateIsTrusted)
{
    TlsReceiver receiver;
    ASSERT_TRUE(receiver.isValid()) << "the openssl tool made no certificate";
    configureWithDsn(receiver.dsn());
    const QString run = crashedPuppetRun();
    const QString envelopeFile = envelopeIn(run);
    ASSERT_FALSE(envelopeFile.isEmpty());
    const QByteArray envelopeBytes = readFile(envelopeFile);
    // With this variable set no box is shown and pending reports are sent, as if the user had
    // agreed.
    qputenv("QD_DISABLE_SEND_CRASH_REPORT_DIALOG", "1");
    CrashReporting::setConsentBoxRunner([](QMessageBox &) { ADD_FAILURE() << "no box expected"; });

    // A certificate nobody vouches for: the handshake fails, nothing arrives,
    // and the report stays for the next run.
    EXPECT_TRUE(CrashReporting::setUpAtStartup());
    EXPECT_TRUE(receiver.bodies().isEmpty());
    EXPECT_TRUE(QFile::exists(envelopeFile));
    CrashReporting::setEnabled(false);
    // Together with switching off, this ends the simulated run, so that the next call starts like
    // a new process without a crashed predecessor.
    CrashReporting::unlockSession();

    // The next run trusts the certificate and delivers the report.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(receiver.certificate());
    // sendWithQtNetwork() sets no TLS configuration of its own, so its next request picks up this
    // default.
    QSslConfiguration::setDefaultConfiguration(configuration);
    EXPECT_TRUE(CrashReporting::setUpAtStartup());
    // Exactly one body: the failed first attempt must not lead to a second copy.
    EXPECT_EQ(receiver.bodies(), QList<QByteArray>{envelopeBytes});
    EXPECT_FALSE(QFile::exists(run));
}

// The request reaches the server but is not answered before the flush gives up. Without an answer
// the report counts as undelivered, so nothing may be deleted.
TEST_F(CrashReportingTest, AReceiverThatStallsPastTheFlushLeavesEverythingInPlace)
{
    Receiver receiver;
    receiver.stallNextRequest();
    configureWithDsn(receiver.dsn());
    const QString run = crashedPuppetRun();
    const QString envelopeFile = envelopeIn(run);
    ASSERT_FALSE(envelopeFile.isEmpty());

    qputenv("QD_DISABLE_SEND_CRASH_REPORT_DIALOG", "1");
    CrashReporting::setConsentBoxRunner([](QMessageBox &) { ADD_FAILURE() << "no box expected"; });
    EXPECT_TRUE(CrashReporting::setUpAtStartup()); // waits out the 5000 ms flush

    EXPECT_EQ(receiver.requests().size(), 1u);
    EXPECT_TRUE(QFile::exists(envelopeFile));
    EXPECT_TRUE(QFile::exists(run));
    // Lets the held request go before the receiver leaves scope.
    receiver.release();
}

// Lays out one run of each kind and follows them through inspection, removal, counting and an
// upload attempt with reporting off.
TEST_F(CrashReportingTest, PuppetRunsAtStartUp)
{
    const QString root = CrashReporting::puppetCrashReportsDir();
    EXPECT_EQ(root, m_crashDir + "/puppet");
    // A missing directory counts as no runs and not as an error.
    EXPECT_EQ(CrashReporting::pendingPuppetCrashRunCount(), 0); // no root yet

    const QString own = QString::number(getpid());
    QDir().mkpath(root + "/999999981-1");                           // empty: removed
    writeFile(root + "/999999982-2/notes.txt", "x");                // no payload: removed
    writeFile(root + "/999999983-3/deep/er/x.envelope", "e");       // pending
    writeFile(root + "/abc-4/x.dmp", "d");                          // pid 0: pending
    writeFile(root + "/-5/x.dmp", "d");                             // pid 0: pending
    QDir().mkpath(root + '/' + own + "-6");                         // running: kept
    writeFile(root + '/' + own + "-7/x.dmp", "d");                  // running: not pending
    writeFile(root + "/999999984-8.envelope", "e");                 // a file, not a run

    EXPECT_EQ(CrashReporting::collectPuppetCrashPayloads(root + "/999999983-3"), std::optional<bool>(true));
    EXPECT_EQ(CrashReporting::collectPuppetCrashPayloads(root + "/999999982-2"), std::optional<bool>(false));
    // A missing directory gives nullopt and not false, because false would allow the caller to
    // delete it.
    EXPECT_EQ(CrashReporting::collectPuppetCrashPayloads(root + "/missing"), std::nullopt);
    EXPECT_FALSE(CrashReporting::inspectPuppetCrashRun(root + "/999999984-8.envelope"));
    EXPECT_FALSE(CrashReporting::inspectPuppetCrashRun(root + "/missing"));

    CrashReporting::removeStalePuppetCrashRuns();
    QStringList left = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"-5", own + "-6", own + "-7", "999999983-3", "999999984-8.envelope",
                                 "abc-4"}));
    // The three are 999999983-3, abc-4 and -5. The two runs with this process's pid are still in
    // use, and the loose envelope file is not a run.
    EXPECT_EQ(CrashReporting::pendingPuppetCrashRunCount(), 3);

    // Crash reporting off: nothing is uploaded or deleted.
    CrashReporting::uploadPuppetCrashReports();
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), left);

    const struct
    {
        const char *name;
        // Digits are read up to the dash or the first other character, so "12ab-3" gives 12. A
        // name without a dash, without leading digits, or with a number beyond qint64 gives 0.
        qint64 pid;
    } pids[] = {{"123-4", 123},  {"12ab-3", 12},  {"ab-3", 0},  {"-3", 0},
                {"123", 0},      {"/x/42-7/", 42}, {"99999999999999999999-1", 0}};
    for (const auto &row : pids)
        EXPECT_EQ(CrashReporting::puppetCrashRunPid(row.name), row.pid) << row.name;

    EXPECT_TRUE(CrashReporting::isProcessRunning(getpid()));
    // Process 1 normally belongs to another user, so a process that this one may not signal must
    // still count as running.
    EXPECT_TRUE(CrashReporting::isProcessRunning(1));
    // 0 is also what puppetCrashRunPid() returns for a name without a pid, so it has to read as
    // not running.
    EXPECT_FALSE(CrashReporting::isProcessRunning(0));
    EXPECT_FALSE(CrashReporting::isProcessRunning(-1));
    // One more than a 32-bit signed integer holds; narrowed to such a pid it would wrap to a
    // negative number.
    EXPECT_FALSE(CrashReporting::isProcessRunning(2147483648LL));
    EXPECT_FALSE(CrashReporting::isProcessRunning(999999999));
}

// Each row sets up one combination of crash, exception file and pending runs, and checks the text
// shown and the answer returned.
TEST_F(CrashReportingTest, ConsentQuestionFromTheInjectedAnswer)
{
    struct Row
    {
        const char *name;
        bool crashed;
        QByteArray exceptionFile; // null: no file
        // Passed in directly, so no puppet runs need to exist on disk.
        int pending;
        const char *click;        // null: the box is closed
        int answer;
        // Empty means that no box may appear. The text for the huge file keeps 1 + 1023 * 2 = 2047
        // bytes: the one-byte letter and 1023 two-byte characters, none of them split.
        QString text;
    } rows[] = {
        {"nothing to ask", false, {}, 0, sendText, 0, {}},
        {"crash without details", true, {}, 0, sendText, 1,
         "Orvex stopped unexpectedly the last time it ran:\n\nNo further details were recorded.\n\n"
         "Send a crash report?"},
        {"exception message", false, "what() %1 text", 0, dontSendText, 2,
         "Orvex stopped unexpectedly the last time it ran:\n\nwhat() %1 text\n\nSend a crash report?"},
        {"empty exception file", false, "", 0, sendText, 1,
         "Orvex stopped unexpectedly the last time it ran:\n\nNo further details were recorded.\n\n"
         "Send a crash report?"},
        {"helper reports only", false, {}, 3, nullptr, 2,
         "3 crash report(s) from helper processes are pending.\n\nSend a crash report?"},
        // A huge file left from before shows its start, cut between
        // characters, instead of a box that never comes up.
        {"huge exception file", false, "a" + QByteArray("\xc3\xa9").repeated(4 * 1024 * 1024), 0, sendText, 1,
         "Orvex stopped unexpectedly the last time it ran:\n\na" + QString(u'\u00e9').repeated(1023)
             + QString(u'\u2026') + "\n\nSend a crash report?"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A file left by the previous row would otherwise count as evidence of a crash in this
        // one.
        QFile::remove(CrashReporting::lastExceptionMessageFile());
        // Null and empty differ: {} writes no file, while "" writes an empty one, which still
        // makes the box appear, without details.
        if (!row.exceptionFile.isNull()) {
            ASSERT_TRUE(writeFile(CrashReporting::lastExceptionMessageFile(), row.exceptionFile));
        }
        QString shown;
        bool asked = false;
        CrashReporting::setConsentBoxRunner([&](QMessageBox &box) {
            asked = true;
            shown = box.text();
            if (row.click)
                buttonWithText(box, row.click)->click();
            else
                box.close();
        });
        // Not one of the possible answers, so the check below fails if the function leaves the
        // variable alone.
        int answer = -1;
        EXPECT_EQ(CrashReporting::askToSendReports(row.crashed, row.pending, answer), row.answer);
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(asked, !row.text.isEmpty());
        // The row with "%1" passes only if the exception message is shown literally and not filled
        // in as a QString::arg() placeholder.
        EXPECT_EQ(shown, row.text);
    }

    qputenv("QD_DISABLE_SEND_CRASH_REPORT_DIALOG", "1");
    bool asked = false;
    CrashReporting::setConsentBoxRunner([&](QMessageBox &) { asked = true; });
    int answer = -1;
    // A crash that would otherwise bring up the box is answered with 1, send, without asking.
    EXPECT_EQ(CrashReporting::askToSendReports(true, 0, answer), 1);
    EXPECT_FALSE(asked);
    qunsetenv("QD_DISABLE_SEND_CRASH_REPORT_DIALOG");
}

// Uses the default runner, so the box really opens and blocks in exec(). A timer that fires inside
// that nested event loop inspects the box and closes it.
TEST_F(CrashReportingTest, TheRealConsentBoxShowsItsTextsAndButtons)
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Ticks before the box is on screen do nothing, and the timer simply tries again.
        if (!box || !box->isVisible())
            return;
        // Stopped before the click, so that a later tick cannot handle the box a second time.
        poll.stop();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textFormat();
        for (QAbstractButton *button : box->buttons()) {
            buttons << button->text() + (box->buttonRole(button) == QMessageBox::AcceptRole ? " (accept)"
                                         : box->buttonRole(button) == QMessageBox::RejectRole ? " (reject)"
                                                                                               : " (other)");
        }
        // This click ends exec(); without it the call below would not return.
        buttonWithText(*box, sendText)->click();
    });
    poll.start(20);

    int answer = -1;
    EXPECT_EQ(CrashReporting::askToSendReports(true, 1, answer), 1);
    EXPECT_EQ(title, "Orvex");
    EXPECT_EQ(text, "Orvex stopped unexpectedly the last time it ran:\n\nNo further details were recorded.\n\n"
                    "1 crash report(s) from helper processes are pending.\n\nSend a crash report?");
    EXPECT_EQ(icon, QMessageBox::Warning);
    // Plain text keeps markup in an exception message from being rendered.
    EXPECT_EQ(format, Qt::PlainText);
    // The order of buttons in a message box depends on the platform's style, so the list is sorted
    // before comparing.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Don't send and start (reject)", "Send report and start (accept)"}));
}

// Follows a refusal that cannot be carried out at once: the marker remembers it, blocks crash
// reporting while the deletion keeps failing, and is removed when it succeeds.
TEST_F(CrashReportingTest, DeclinedReportsThatCannotBeDeletedLeaveAMarker)
{
    // A file where the report directory should be: nothing below it can be deleted.
    ASSERT_TRUE(writeFile(m_crashDir, "in the way"));
    const QString marker = m_userDir + "/crash-report-discard-pending";
    // 1 means that the deletion failed but the marker was written.
    EXPECT_EQ(CrashReporting::declinePendingReports(), 1);
    EXPECT_TRUE(QFile::exists(marker));

    bool asked = false;
    auto ask = [&](bool) {
        asked = true;
        return 0;
    };
    // The marker exists and the deletion fails again, so start-up gives up before asking. Starting
    // anyway could send reports that the user has refused.
    EXPECT_FALSE(CrashReporting::startWithConsent(ask));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(CrashReporting::isEnabled());

    // The next start deletes the declined reports before anything else.
    QFile::remove(m_crashDir);
    ASSERT_TRUE(writeFile(m_crashDir + "/declined.envelope", "x"));
    // Returns true even though ask answers 0: having nothing to ask about does not keep reporting
    // from starting.
    EXPECT_TRUE(CrashReporting::startWithConsent(ask));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(m_crashDir + "/declined.envelope"));
    EXPECT_TRUE(CrashReporting::isEnabled());
}

TEST_F(CrashReportingTest, ErrorReportsAreScrubbedAndLimitedPerSwitchOn)
{
    Receiver receiver;
    configureWithDsn(receiver.dsn());
    // A known home directory makes the scrubbed text predictable. The path occurs twice in the
    // message, to show that each occurrence is replaced.
    const QString home = m_dir.filePath("home/ann");
    qputenv("HOME", home.toUtf8());
    ASSERT_TRUE(CrashReporting::setEnabled(true));

    const QByteArray message = "could not open " + home.toUtf8() + "/a.orvex, " + home.toUtf8() + "/b";
    // One more than the limit of 25, so exactly one report has to be dropped.
    for (int i = 0; i < 26; ++i)
        CrashReporting::reportError("tests", message);
    EXPECT_EQ(sentry_flush(20000), 0);
    auto events = postedEvents(receiver);
    ASSERT_EQ(events.size(), 25u);
    const QJsonObject event = events.front();
    EXPECT_EQ(event.value("logentry").toObject().value("formatted").toString(),
              "could not open [home]/a.orvex, [home]/b");
    // The SDK's field for the host name must not go out with the report.
    EXPECT_FALSE(event.contains("server_name"));
    EXPECT_EQ(event.value("level").toString(), "error");
    EXPECT_EQ(event.value("logger").toString(), "tests");
    EXPECT_EQ(event.value("release").toString(), "zizidozivez@0.6.0");
    EXPECT_EQ(event.value("environment").toString(), "snapshot");
    const QJsonObject tags = event.value("tags").toObject();
    EXPECT_EQ(tags.value("process").toString(), "designer");
    EXPECT_EQ(tags.value("app-version").toString(), "0.6.0");
    EXPECT_EQ(tags.value("qt-version").toString(), QT_VERSION_STR);
    const QJsonObject thread = event.value("threads").toObject().value("values").toArray().at(0).toObject();
    EXPECT_EQ(thread.value("name").toString(), "current");
    EXPECT_FALSE(thread.value("stacktrace").toObject().value("frames").toArray().isEmpty());

    ASSERT_TRUE(CrashReporting::setEnabled(false));
    CrashReporting::reportError("tests", "while off");
    // Switching on again resets the count. The report made while off is lost and not queued, so
    // the total becomes 25 + 1 = 26.
    ASSERT_TRUE(CrashReporting::setEnabled(true));
    CrashReporting::reportError("tests", "again");
    EXPECT_EQ(sentry_flush(20000), 0);
    events = postedEvents(receiver);
    ASSERT_EQ(events.size(), 26u);
    EXPECT_EQ(events.back().value("logentry").toObject().value("formatted").toString(), "again");
}

// Each row throws in a forked child, because terminating ends the process. The parent then reads
// what the handler left on disk.
TEST_F(CrashReportingTest, TerminateHandlerKeepsTheExceptionMessage)
{
    struct Row
    {
        const char *name;
        void (*thrower)();
        // An exception not derived from std::exception has no message to store, so no file is
        // expected for the thrown int.
        QByteArray expected; // null: no file
    } rows[] = {
        {"std::exception", [] { throw std::runtime_error("ran out of \xc3\xbc"); }, "ran out of \xc3\xbc"},
        {"other type", [] { throw 42; }, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the second row would find the file that the first one wrote.
        QFile::remove(CrashReporting::lastExceptionMessageFile());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed in the child alone, so the test process keeps its own handler.
            CrashReporting::installTerminateHandler();
            // Leaving a noexcept function terminates with the exception in flight.
            [thrower = row.thrower]() noexcept { thrower(); }();
            // Reached only if nothing terminated the child. _exit() skips the exit handlers
            // inherited from the test process, and the parent then fails on the missing signal.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The handler must not swallow the termination: after storing the message, the process
        // still has to end by abort.
        EXPECT_EQ(WTERMSIG(status), SIGABRT);
        EXPECT_EQ(QFile::exists(CrashReporting::lastExceptionMessageFile()), !row.expected.isNull());
        EXPECT_EQ(readFile(CrashReporting::lastExceptionMessageFile()), row.expected);
    }
}

TEST_F(CrashReportingTest, TheDsnIsAnEmptySettingUnlessTheUserSetsOne)
{
    // An INI file in the temporary directory keeps the user's real settings out of the test.
    Utils::Settings settings(m_dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(CrashReporting::dsnFromSettings(settings), QString());
    settings.setValue(Utils::Key(CrashReporting::dsnSettingsKey), " http://key@127.0.0.1:9/1 ");
    // The spaces around the stored value are removed, as a pasted DSN may carry them.
    EXPECT_EQ(CrashReporting::dsnFromSettings(settings), "http://key@127.0.0.1:9/1");
}

// With a DSN that cannot be used, start-up must neither ask nor discard anything. Once a usable
// one is set, the same evidence is offered and sent.
TEST_F(CrashReportingTest, WithoutAServerToSendToNobodyIsAskedAndTheReportsStay)
{
    const QString run = crashedPuppetRun();
    const QString envelopeFile = envelopeIn(run);
    ASSERT_FALSE(envelopeFile.isEmpty());
    CrashReporting::setConsentBoxRunner([](QMessageBox &) { ADD_FAILURE() << "no box expected"; });
    for (const char *dsn : {"", "http://0123456789abcdef0123456789abcdef@example.org/42",
                            "https://0123456789abcdef0123456789abcde@127.0.0.1/42", "http://127.0.0.1/42"}) {
        // Among the refused forms are plain HTTP to a remote host, a key of 31 instead of 32
        // characters, and a DSN without a key.
        SCOPED_TRACE(dsn);
        configureWithDsn(dsn);
        // Each round adds another stale lock, so start-up sees a crashed session every time and
        // would have a reason to ask.
        const QString staleLock = killedLockHolder();
        ASSERT_TRUE(writeFile(CrashReporting::lastExceptionMessageFile(), "std::bad_alloc"));

        // Two starts in a row: neither asks.
        for (int start = 0; start < 2; ++start) {
            EXPECT_TRUE(CrashReporting::setUpAtStartup());
            // Reporting still runs without a server; what is missing is just the sending.
            EXPECT_TRUE(CrashReporting::isEnabled());
            CrashReporting::setEnabled(false);
            // Ends the simulated run in order, so the second start does not take the first one for
            // a crash.
            CrashReporting::unlockSession();
        }
        // The crashed run's evidence and the helper's report wait for a server.
        EXPECT_TRUE(QFile::exists(staleLock));
        EXPECT_EQ(readFile(CrashReporting::lastExceptionMessageFile()), "std::bad_alloc");
        EXPECT_TRUE(QFile::exists(envelopeFile));
    }
    EXPECT_TRUE(m_receiver.requests().empty());

    // Once a server is set, the kept report is offered and sent.
    configureWithDsn(m_receiver.dsn());
    QString shown;
    CrashReporting::setConsentBoxRunner(clicking(sendText, &shown));
    ASSERT_TRUE(CrashReporting::setUpAtStartup());
    EXPECT_EQ(shown, "Orvex stopped unexpectedly the last time it ran:\n\nstd::bad_alloc\n\n"
                     "1 crash report(s) from helper processes are pending.\n\nSend a crash report?");
    // A single request, for the puppet's envelope: neither the exception message nor the stale
    // locks produce an upload of their own.
    EXPECT_EQ(m_receiver.requests().size(), 1u);
    EXPECT_FALSE(QFile::exists(run));
    EXPECT_FALSE(QFile::exists(CrashReporting::lastExceptionMessageFile()));
    // The stale locks kept through all four rounds are gone now that the question has been
    // answered.
    EXPECT_EQ(CrashReporting::sessionLocks(),
              QStringList{m_userDir + "/crash-sessions/" + QString::number(getpid()) + ".lock"});
}
