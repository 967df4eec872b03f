// The crash-report question of build/bin/orvex as a user meets it: on a real
// X display (Xvfb), found by its window title, read through the accessibility
// bus a screen reader uses, and answered with the mouse.
#include <app/testsupport/programtestsupport.h>

#include <testsupport/accessibilitybus.h>
#include <testsupport/envelope.h>
#include <testsupport/files.h>
#include <testsupport/programoutput.h>
#include <testsupport/receiver.h>
#include <testsupport/xdotool.h>
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRect>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <csignal>

#include <unistd.h>
#include <testsupport/treepaths.h>

using namespace TestSupport;

namespace {

constexpr int Timeout = 60000;
// Logged once the plugin manager exists, which is after the consent step.
constexpr char PastConsent[] = "Required IID:";
constexpr char Key[] = "0123456789abcdef0123456789abcdef";

QStringList entries(const QString &directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The runs of puppets the process started; it keeps them while they live.
QStringList runsOfChildren(const QString &directory, qint64 parent)
{
    QStringList runs;
    for (const QString &run : entries(directory)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(run.section('-', 0, 0)));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray fields = stat.readAll();
        if (fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong() == parent)
            runs << run;
    }
    return runs;
}

// orvex with its standard error collected as it comes.
struct Orvex
{
    QProcess process;
    QByteArray err;

    // What the run printed goes through the check every program test shares.
    ~Orvex()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        err += process.readAllStandardError();
        TestSupport::expectNoQmlWarnings(err + process.readAllStandardOutput());
    }

    // Until the text was logged, the process ended or the time is up.
    bool waitForLog(const char *text, int timeout = Timeout)
    {
        const QDeadlineTimer deadline(timeout);
        while (!err.contains(text)) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                break;
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
        err += process.readAllStandardError();
        return err.contains(text);
    }

    QString lockFile(const QString &sessions) const
    {
        return sessions + '/' + QString::number(process.processId()) + ".lock";
    }
};

class CrashConsent : public ::testing::Test
{
protected:
    // A display of our own: Xvfb picks a free number and tells it when ready.
    void startDisplay()
    {
        ASSERT_TRUE(m_xvfb.start({}, {1024, 768})) << "Xvfb is needed for this test";
        m_display = m_xvfb.name();
    }

    // Consent given; reports go to the receiver unless dsn says otherwise.
    void writeSettings(const std::optional<QString> &dsn = std::nullopt)
    {
        QSettings settings(m_settings.filePath("Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
        settings.setValue("CrashReportingEnabled", true);
        settings.setValue("CrashReporting/Dsn", dsn.value_or(QString::fromStdString(m_receiver.dsn(Key))));
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = isolatedEnvironment(m_tmp.path(), m_home);
        env.insert("QT_QPA_PLATFORM", m_display.isEmpty() ? "offscreen" : "xcb");
        env.insert("DISPLAY", m_display);
        env.insert("QT_LOGGING_RULES", "zel.extensionsystem.debug=true;zel.sentry.debug=true");
        env.remove("QD_DISABLE_SEND_CRASH_REPORT_DIALOG");
        m_accessibility.addTo(env);
        for (auto it = m_extraEnvironment.cbegin(); it != m_extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    void start(Orvex &orvex, const QStringList &arguments = {}) const
    {
        orvex.process.setProcessEnvironment(environment());
        orvex.process.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)),
                            QStringList{"-clientid", m_clientId, "-settingspath", m_settings.path()} + arguments);
        ASSERT_TRUE(orvex.process.waitForStarted());
    }

    // The runs of the process's two puppets, once both started.
    QStringList waitForPuppetRuns(qint64 parent) const
    {
        const QDeadlineTimer deadline(Timeout);
        while (runsOfChildren(m_puppetRuns, parent).size() < 2 && !deadline.hasExpired())
            QThread::msleep(50);
        const QStringList runs = runsOfChildren(m_puppetRuns, parent);
        EXPECT_EQ(runs.size(), 2);
        return runs;
    }

    // An instance that ran with crash reporting on and ended by the signal.
    QString crashedInstance(int signal)
    {
        Orvex first;
        start(first);
        EXPECT_TRUE(first.waitForLog(PastConsent)) << first.err.toStdString();
        const QString lock = first.lockFile(m_sessions);
        // Held: nobody else can take it, and it names the instance.
        QLockFile other(lock);
        EXPECT_FALSE(other.tryLock(0));
        qint64 owner = 0;
        QString host;
        QString application;
        EXPECT_TRUE(other.getLockInfo(&owner, &host, &application));
        EXPECT_EQ(owner, first.process.processId());
        // Killed with both puppets running, as a crash meets them.
        const QStringList puppets = waitForPuppetRuns(first.process.processId());
        ::kill(pid_t(first.process.processId()), signal);
        first.process.waitForFinished(Timeout);
        EXPECT_EQ(first.process.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(QFile::exists(lock));
        // Orphaned, they end by themselves once they notice, and a normal end
        // takes their runs along; until then a run is theirs, not the next
        // instance's to discard.
        const QDeadlineTimer deadline(Timeout);
        auto alive = [&] {
            return std::any_of(puppets.cbegin(), puppets.cend(),
                               [&](const QString &run) { return QFileInfo::exists(m_puppetRuns + '/' + run); });
        };
        while (alive() && !deadline.hasExpired())
            QThread::msleep(50);
        EXPECT_FALSE(alive()) << entries(m_puppetRuns).join(' ').toStdString();
        return lock;
    }

    // The run directory a crashed puppet left behind.
    QString crashedPuppetRun() const
    {
        QProcess puppet;
        puppet.start(TestSupport::buildPath(QStringLiteral(CRASHREPORTING_TESTHELPER)), {"puppet", m_crashReports});
        EXPECT_TRUE(puppet.waitForFinished(Timeout));
        EXPECT_EQ(puppet.exitStatus(), QProcess::CrashExit);
        return QString::fromUtf8(puppet.readAllStandardOutput().trimmed());
    }

    static QString envelopeIn(const QString &directory)
    {
        const QStringList files = QDir(directory).entryList({"*.envelope"}, QDir::Files);
        return files.size() == 1 ? directory + '/' + files.first() : QString();
    }

    QString xdotool(const QStringList &arguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        const TestSupport::XdotoolRun run = TestSupport::runXdotool(env, arguments, Timeout);
        if (!run.finished)
            ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString() << " did not finish";
        return run.output;
    }

    // The box as the accessibility bus shows it, once its window is on the screen.
    Accessible waitForBox()
    {
        const QString window = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Orvex$"});
        EXPECT_FALSE(window.isEmpty());
        const QDeadlineTimer deadline(Timeout);
        for (;;) {
            const Accessible application = m_accessibility.application();
            if (const Accessible *box = application.find("alert message", "Orvex");
                box && box->all("push button").size() == 2) {
                return *box;
            }
            if (deadline.hasExpired())
                return {};
            QThread::msleep(50);
        }
    }

    // A click in the middle of the button, as a user's mouse makes it.
    void click(const Accessible *button) const
    {
        ASSERT_TRUE(button);
        ASSERT_FALSE(button->extents.isEmpty());
        const QPoint centre = button->extents.center();
        xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
    }

    QTemporaryDir m_tmpHolder;
    QTemporaryDir m_tmp{m_tmpHolder.filePath("tmp-XXXXXX")};
    AccessibilityBus m_accessibility{m_tmpHolder.path()};
    QTemporaryDir m_home;
    QTemporaryDir m_settings;
    const QString m_userResources = m_settings.filePath("Tarnwick/zizidozivez");
    const QString m_sessions = m_userResources + "/crash-sessions";
    const QString m_crashReports = m_userResources + "/crashpad_reports";
    const QString m_puppetRuns = m_crashReports + "/puppet";
    QMap<QString, QString> m_extraEnvironment;
    Receiver m_receiver;
    TestSupport::XvfbDisplay m_xvfb;
    QString m_display;
    const QString m_clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TestAppId m_table{QStringLiteral("Orvex") + m_clientId};
};

} // namespace

TEST_F(CrashConsent, AKilledInstanceIsAskedAboutAndDontSendDiscardsTheReports)
{
    startDisplay();
    ASSERT_TRUE(m_accessibility.isValid());
    writeSettings();

    // A running instance holds its session lock; kill -9 leaves it behind.
    const QString staleLock = crashedInstance(SIGKILL);
    const QString run = crashedPuppetRun();
    ASSERT_FALSE(envelopeIn(run).isEmpty());

    Orvex second;
    start(second);
    const Accessible box = waitForBox();
    const Accessible *text = box.find("label");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, "Orvex stopped unexpectedly the last time it ran:\n\n"
                          "No further details were recorded.\n\n"
                          "1 crash report(s) from helper processes are pending.\n\n"
                          "Send a crash report?");
    QStringList buttons;
    for (const Accessible *button : box.all("push button"))
        buttons << button->name;
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Don't send and start", "Send report and start"}));
    // Nothing goes on while the box waits for its answer: it still answers
    // on the accessibility bus, a round trip through the waiting program,
    // and what the program wrote by then does not go past it.
    EXPECT_EQ(entries(m_sessions), QStringList{QFileInfo(staleLock).fileName()});
    ASSERT_TRUE(waitForBox().find("push button", "Don't send and start"));
    second.process.waitForReadyRead(0);
    second.err += second.process.readAllStandardError();
    EXPECT_FALSE(second.err.contains(PastConsent)) << second.err.toStdString();

    click(box.find("push button", "Don't send and start"));
    ASSERT_TRUE(second.waitForLog(PastConsent)) << second.err.toStdString();
    EXPECT_EQ(entries(m_sessions), QStringList{QFileInfo(second.lockFile(m_sessions)).fileName()});
    EXPECT_EQ(entries(m_crashReports), QStringList{"puppet"});
    // Only the new instance's own puppets have runs now; listed second, so
    // a run a puppet makes meanwhile is among them.
    const QStringList runs = entries(m_puppetRuns);
    const QStringList ofChildren = runsOfChildren(m_puppetRuns, second.process.processId());
    for (const QString &run : runs)
        EXPECT_TRUE(ofChildren.contains(run)) << run.toStdString();
    EXPECT_TRUE(m_receiver.requests().empty());
}

TEST_F(CrashConsent, QuittingEndsBothPuppetsCleanlySoTheirRunsGo)
{
    startDisplay();
    writeSettings();
    Orvex orvex;
    start(orvex);
    ASSERT_TRUE(orvex.waitForLog(PastConsent)) << orvex.err.toStdString();

    // With crash reporting on each puppet keeps a run while it lives.
    const QStringList runs = waitForPuppetRuns(orvex.process.processId());
    ASSERT_EQ(runs.size(), 2) << orvex.err.toStdString();

    const QString window = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Orvex$"});
    ASSERT_FALSE(window.isEmpty());
    xdotool({"windowfocus", "--sync", window, "key", "ctrl+q"});
    ASSERT_TRUE(orvex.process.waitForFinished(Timeout)) << orvex.err.toStdString();
    EXPECT_EQ(orvex.process.exitCode(), 0);

    // A puppet removes its run only when it ends normally.
    for (const QString &run : runs)
        EXPECT_FALSE(QFileInfo::exists(m_puppetRuns + '/' + run)) << run.toStdString();
    orvex.err += orvex.process.readAllStandardError();
    EXPECT_FALSE(orvex.err.contains("crashed:")) << orvex.err.toStdString();
}

TEST_F(CrashConsent, SendReportPostsTheEnvelopesAndDeletesThemAfterTheFlush)
{
    startDisplay();
    writeSettings();

    // A crash signal leaves orvex's own envelope with the signal and the stack.
    const QString staleLock = crashedInstance(SIGSEGV);
    const QString ownEnvelope = envelopeIn(m_crashReports);
    ASSERT_FALSE(ownEnvelope.isEmpty()) << entries(m_crashReports).join(' ').toStdString();
    const QByteArray ownBytes = readFile(ownEnvelope);
    const auto parsed = parseEnvelope(ownBytes);
    ASSERT_TRUE(parsed && parsed->item("event"));
    const QJsonObject event = parsed->item("event")->json();
    const QJsonObject exception = event.value("exception").toObject().value("values").toArray().at(0).toObject();
    EXPECT_EQ(exception.value("type").toString(), "SIGSEGV");
    EXPECT_EQ(exception.value("mechanism").toObject().value("meta").toObject().value("signal").toObject()
                  .value("number").toInt(), SIGSEGV);
    EXPECT_FALSE(exception.value("stacktrace").toObject().value("frames").toArray().isEmpty());
    EXPECT_EQ(event.value("tags").toObject().value("process").toString(), "designer");
    EXPECT_EQ(event.value("release").toString(), "zizidozivez@0.6.0");

    const QString run = crashedPuppetRun();
    const QByteArray puppetBytes = readFile(envelopeIn(run));
    ASSERT_FALSE(puppetBytes.isEmpty());

    Orvex second;
    start(second);
    click(waitForBox().find("push button", "Send report and start"));
    ASSERT_TRUE(second.waitForLog(PastConsent)) << second.err.toStdString();

    QList<QByteArray> bodies;
    for (const ReceivedRequest &request : m_receiver.requests()) {
        EXPECT_EQ(request.path, "/api/42/envelope/");
        bodies << QByteArray::fromStdString(request.body);
    }
    EXPECT_EQ(bodies.size(), 2);
    EXPECT_TRUE(bodies.contains(ownBytes));
    EXPECT_TRUE(bodies.contains(puppetBytes));
    EXPECT_FALSE(QFile::exists(ownEnvelope));
    EXPECT_FALSE(QFile::exists(run));
    EXPECT_FALSE(QFile::exists(staleLock));
    EXPECT_TRUE(QFile::exists(second.lockFile(m_sessions)));
    // The key of the DSN is never logged, not even with debug output on.
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(m_receiver.port()) + "/api/42/envelope/";
    EXPECT_TRUE(second.err.contains("crashsdk: sending to " + address)) << second.err.toStdString();
    EXPECT_FALSE(second.err.contains(Key));
}

TEST_F(CrashConsent, AReceiverThatStallsPastTheFlushLeavesEverythingInPlace)
{
    startDisplay();
    writeSettings();
    m_receiver.stallNextRequest();
    const QString staleLock = crashedInstance(SIGKILL);
    const QString run = crashedPuppetRun();
    const QString envelope = envelopeIn(run);
    ASSERT_FALSE(envelope.isEmpty());

    // Sending without a question: nothing blocks the start.
    m_extraEnvironment.insert("QD_DISABLE_SEND_CRASH_REPORT_DIALOG", "1");
    Orvex second;
    start(second);
    ASSERT_TRUE(second.waitForLog(PastConsent)) << second.err.toStdString();
    EXPECT_EQ(m_receiver.requests().size(), 1u);
    EXPECT_TRUE(QFile::exists(envelope));
    EXPECT_FALSE(QFile::exists(staleLock));
    EXPECT_TRUE(QFile::exists(second.lockFile(m_sessions)));
    second.process.kill();
    second.process.waitForFinished();
    m_receiver.release();
    EXPECT_TRUE(QFile::exists(envelope));
}

// Starts that must not ask although the last run crashed and a helper report
// waits. A box would block the start before the plugin manager logs anything.
TEST_F(CrashConsent, NoQuestionForTestClientPidBlockOrWithoutAServer)
{
    startDisplay();
    const QString staleLock = m_sessions + "/2147483000.lock";
    ASSERT_TRUE(writeFile(staleLock, "2147483000\norvex\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
    const QString run = crashedPuppetRun();
    const QString envelope = envelopeIn(run);
    ASSERT_FALSE(envelope.isEmpty());

    const struct
    {
        QStringList arguments;
        QString dsn; // null: the receiver
        bool consentAsked;
    } cases[] = {
        {{"-test", "core"}, {}, false},
        {{"-client"}, {}, false},
        {{"-pid", "2147483001"}, {}, false},
        {{"-block"}, {}, false},
        // Consent runs, but with nowhere to send to there is nothing to ask:
        // the crashed run's lock and the helper's report stay for a configured server.
        {{}, "", true},
        {{}, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + " dsn " + c.dsn.toStdString());
        writeSettings(c.dsn.isNull() ? std::nullopt : std::optional<QString>(c.dsn));
        Orvex orvex;
        start(orvex, c.arguments);
        EXPECT_TRUE(orvex.waitForLog(PastConsent)) << orvex.err.toStdString();
        EXPECT_TRUE(QFile::exists(staleLock));
        EXPECT_EQ(QFile::exists(orvex.lockFile(m_sessions)), c.consentAsked);
        EXPECT_TRUE(QFile::exists(envelope));
    }
    EXPECT_TRUE(m_receiver.requests().empty());
}

TEST_F(CrashConsent, EmptyPuppetRunsGoAtAnyStartRunsWithPayloadsStay)
{
    const QString emptyRun = m_puppetRuns + "/2147483000-1";
    const QString notesOnly = m_puppetRuns + "/2147483000-2";
    const QString withPayload = m_puppetRuns + "/2147483000-3";
    const QString stillRunning = m_puppetRuns + '/' + QString::number(getpid()) + "-4";
    ASSERT_TRUE(QDir().mkpath(emptyRun));
    ASSERT_TRUE(writeFile(notesOnly + "/notes.txt", "x"));
    ASSERT_TRUE(writeFile(withPayload + "/deep/crash.dmp", "MDMP"));
    ASSERT_TRUE(QDir().mkpath(stillRunning));

    // Crash reporting never switched on, and a start that only prints.
    Orvex orvex;
    start(orvex, {"-version"});
    ASSERT_TRUE(orvex.process.waitForFinished(Timeout));
    EXPECT_EQ(orvex.process.exitCode(), 0);
    QStringList kept{QFileInfo(stillRunning).fileName(), QFileInfo(withPayload).fileName()};
    kept.sort();
    EXPECT_EQ(entries(m_puppetRuns), kept);
    EXPECT_TRUE(QFile::exists(withPayload + "/deep/crash.dmp"));
}
