/*
 * Starts real puppet processes through a ConnectionManager and checks how they connect, end, crash
 * and come back, along with the environment, output and crash report folders they are given. The
 * fixture supplies the manager, settings and proxy, and the tests watch the outcome through
 * process ids, captured log messages and callback counters. Much of it arrives through the event
 * loop, so a test waits for a condition with waitFor or handles pending events before it checks
 * that something did not happen. Restart tests join a manager and a PuppetRestarter in
 * RestartedConnection; NewPuppetKiller adds a kill while the main thread is blocked in a restart.
 */
#include <designercore/testsupport/instancestesthelpers.h>

#include <designercore/instances/puppetrestarter.h>
#include <qmlpuppetcommunication/puppetconnectionerror.h>
#include <testsupport/files.h>
#include <testsupport/processes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>

#include <crashreporting/crashreporting.h>
#include <QUuid>

#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

using namespace InstancesTesting;
using Instances::ConnectionManager;
using namespace QmlPuppetCommunication;

namespace {

// Looks at the manager's two connections from outside, by index: 0 is the editor puppet, 1 the
// render puppet.
class PuppetConnections : public ManagerFixture
{
protected:
    // Gives 0 both when there is no process object and when the process has ended, so a test can
    // compare with 0 for "not running" in either case.
    static qint64 pid(const ConnectionManager &manager, int index)
    {
        const auto &process = manager.connections().at(index).process;
        return process && process->state() != QProcess::NotRunning ? process->processId() : 0;
    }


    // The socket file of the server the puppet was told to connect to.
    static QString serverSocket(const ConnectionManager &manager, int index)
    {
        // The server's name is the puppet's first argument, and QLocalServer puts a plain name
        // into the temporary folder. The process object must still exist, so this cannot be asked
        // after shutDown().
        return QDir(QDir::tempPath()).filePath(manager.connections().at(index).process->arguments().at(0));
    }

    // The shared memory a process maps; other tests may make their own
    // rings meanwhile, so the folder itself says nothing.
    static QStringList sharedMemoryMappings(qint64 pid)
    {
        QStringList mappings;
        // A line of the maps file ends with the mapped path. Cutting from "/dev/shm/" on keeps the
        // " (deleted)" that the kernel appends once the name is unlinked, which the start test
        // looks for.
        for (const QByteArray &line : TestSupport::readFile(QStringLiteral("/proc/%1/maps").arg(pid)).split('\n')) {
            if (line.contains("/dev/shm/"))
                mappings << QString::fromUtf8(line.mid(line.indexOf("/dev/shm/")));
        }
        return mappings;
    }

    // Only messages that begin with the prefix count, so a text quoted in the middle of another
    // message does not match.
    static QStringList linesWith(const TestSupport::MessageCapture &capture, const QString &prefix)
    {
        QStringList lines;
        for (const QString &message : capture.messages()) {
            if (message.startsWith(prefix))
                lines << message;
        }
        return lines;
    }
};

// Kills, from a thread of its own, the first puppet of the given mode that
// this process starts besides the one it was told of, as soon as it shows up:
// the main thread is then blocked waiting for that puppet to connect.
class NewPuppetKiller
{
public:
    // The thread starts in the initializer list and runs until it has killed one puppet or is told
    // to stop. It polls /proc because the main thread handles no events meanwhile.
    NewPuppetKiller(QByteArray mode, qint64 known)
        : m_thread([this, mode = std::move(mode), known] {
            while (!m_stop && !m_killed) {
                for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                    // Entries such as "self" are no numbers; toLongLong() turns them into 0 and
                    // they are skipped.
                    const qint64 pid = entry.toLongLong();
                    if (pid <= 0 || pid == known || !isPuppetChild(pid, mode))
                        continue;
                    ::kill(pid_t(pid), SIGKILL);
                    // A process id other than 0 ends the outer loop, so the puppet of the
                    // following restart is left alone.
                    m_killed = pid;
                    break;
                }
                std::this_thread::yield();
            }
        })
    {}

    ~NewPuppetKiller()
    {
        // The flag has to be set before the join: if no matching puppet ever showed up, the thread
        // would otherwise go on searching and the join would not return.
        m_stop = true;
        m_thread.join();
    }

    qint64 killed() const { return m_killed; }

private:
    // Accepts a process by three signs together: its command name, this test program as its
    // parent, and the mode among its arguments.
    static bool isPuppetChild(qint64 pid, const QByteArray &mode)
    {
        const QByteArray stat = TestSupport::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // The command name stands in parentheses and may contain some itself, so its end is the
        // last one. From "812 (orvexstage) S 700 1", the text after close + 2 is "S 700 1": field
        // 0 is the state, field 1 the parent 700.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0 || stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1) != "orvexstage")
            return false;
        // The fields after the command name: state, then the parent.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 2 || fields.at(1).toLongLong() != QCoreApplication::applicationPid())
            return false;
        // The arguments in cmdline are separated by zero bytes. After the split the mode has to
        // equal a whole argument, not just occur inside one.
        return TestSupport::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0').contains(mode);
    }

    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_killed = 0;
    // Declared last so that both flags are initialized before the thread starts to read them.
    std::thread m_thread;
};

// A connection whose losses go to a restarter, as in the program, started;
// what the restarter reports as stopped is kept.
struct RestartedConnection
{
    explicit RestartedConnection(std::unique_ptr<Instances::ConnectionManager> made)
        : manager(std::move(made))
        , restarter(manager.get())
    {
        // The hook captures this, so the object has to stay where it was made; tests bind its
        // members by reference.
        restarter.setStoppedHook([this](const QString &reason) { stopped << reason; });
        manager->setCrashCallback(restarter.crashCallback());
        manager->setUp();
    }

    // Has to stand before the restarter, which is built from its pointer. Members are destroyed in
    // reverse order, so the manager is still there when the restarter's destructor clears the
    // crash callback.
    std::unique_ptr<Instances::ConnectionManager> manager;
    Instances::PuppetRestarter restarter;
    QStringList stopped;
};

} // namespace

// Follows one ordinary life of both puppets: started, connected, synchronized and shut down,
// without a crash being reported.
TEST_F(PuppetConnections, StartsAnEditorAndARenderPuppetThatSynchronizeAndEndNormally)
{
    auto manager = makeManager();
    int callbacks = 0;
    manager->setCrashCallback([&] { ++callbacks; });

    manager->setUp();

    const QStringList modes{QStringLiteral("editormode"), QStringLiteral("rendermode")};
    for (int index = 0; index < 2; ++index) {
        const auto &connection = manager->connections().at(index);
        ASSERT_NE(pid(*manager, index), 0);
        EXPECT_EQ(connection.process->objectName(), modes.at(index));
        const QStringList arguments = connection.process->arguments();
        ASSERT_EQ(arguments.size(), 4);
        EXPECT_EQ(arguments.at(1), modes.at(index));
        // toInt() gives 0 for text that is no number, so these two checks also fail on a malformed
        // argument.
        EXPECT_GT(arguments.at(2).toInt(), 2);
        EXPECT_GT(arguments.at(3).toInt(), 2);
        EXPECT_TRUE(TestSupport::runsBelowPriorityOf(pid(*manager, index), QCoreApplication::applicationPid()));
        // The rings stay only as mappings, without a name to open them by.
        const QStringList mappings = sharedMemoryMappings(pid(*manager, index));
        // Without this lower bound the loop below would pass on an empty list and prove nothing.
        EXPECT_GE(mappings.size(), 2);
        for (const QString &mapping : mappings)
            EXPECT_TRUE(mapping.endsWith(QStringLiteral(" (deleted)"))) << mapping.toStdString();
        // Nor does the server the puppet connected to: a program killed
        // afterwards leaves no socket in the temporary folder.
        EXPECT_FALSE(QFileInfo::exists(serverSocket(*manager, index))) << serverSocket(*manager, index).toStdString();
    }
    EXPECT_TRUE(m_proxy.synchronize());

    manager->shutDown();
    EXPECT_EQ(manager->connections().at(0).process, nullptr);
    EXPECT_EQ(manager->connections().at(1).process, nullptr);
    // An ordered shutdown must not look like a crash, or the restarter would start the puppets
    // again while the program closes them.
    EXPECT_EQ(callbacks, 0);
    // Nothing pending after the puppets went.
    EXPECT_FALSE(manager->isEchoPending());
    // With both processes already gone, a second shutdown has to pass without harm.
    manager->shutDown();
}

// Three kills lead to three restarts and the fourth to a refusal. The restarter keeps its real
// clock here, so each kill has to come within 60 s of the restart before it; a longer gap would
// set the count back.
TEST_F(PuppetConnections, AKilledRenderPuppetRestartsBothAtMostThreeTimesWithinAMinute)
{
    RestartedConnection restarted(makeManager());
    auto &[manager, restarter, stopped] = restarted;

    for (int kill = 1; kill <= 4; ++kill) {
        TestSupport::MessageCapture capture;
        // Both ids are taken before the kill, so that the restarted processes can be told from the
        // old ones.
        const qint64 editor = pid(*manager, 0);
        const qint64 render = pid(*manager, 1);
        ASSERT_NE(render, 0);
        ::kill(pid_t(render), SIGKILL);

        if (kill <= 3) {
            ASSERT_TRUE(waitFor([&] {
                // The count belongs to the condition: just after the kill QProcess may still
                // report the old process as running, and the ids alone could then satisfy the wait
                // before a restart has happened.
                return restarter.restartCount() == kill && pid(*manager, 0) != 0 && pid(*manager, 1) != 0;
            }));
            // The editor puppet was not killed, yet it is replaced too, since a restart shuts down
            // and sets up the whole connection.
            EXPECT_NE(pid(*manager, 0), editor);
            EXPECT_NE(pid(*manager, 1), render);
            // The restarted puppets' servers go once they are connected too.
            for (int index = 0; index < 2; ++index)
                EXPECT_FALSE(QFileInfo::exists(serverSocket(*manager, index))) << serverSocket(*manager, index).toStdString();
            EXPECT_FALSE(linesWith(capture, QStringLiteral("Process \"Render")).filter("crashed: with exitCode:").isEmpty())
                << capture.messages().join(u'\n').toStdString();
            EXPECT_TRUE(m_proxy.synchronize());
            EXPECT_TRUE(stopped.isEmpty()) << stopped.join(u' ').toStdString();
        } else {
            // The manager goes down when it notices the loss, before the restarter has answered;
            // its refusal is still waiting in the event queue.
            ASSERT_TRUE(waitFor([&] { return manager->isDown() && pid(*manager, 1) == 0; }));
            // The queued restart runs and refuses.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            // A refused restart returns before it raises the count, so the count stays at 3 after
            // the fourth kill.
            EXPECT_EQ(restarter.restartCount(), 3);
            EXPECT_EQ(pid(*manager, 1), 0);
            EXPECT_TRUE(manager->isDown());
            // The canvas stops updating from here on: the user is told, once.
            EXPECT_EQ(stopped, QStringList{QStringLiteral("they stopped again after 3 restarts within a minute")});
        }
    }
}

// One kill is enough to use up the limit when the restarts themselves fail: attempts 1 and 2 each
// queue another, and attempt 3 reports that rendering has stopped.
TEST_F(PuppetConnections, AFailedRestartIsLoggedRetriedWithinTheLimitAndReportedAsStopped)
{
    RestartedConnection restarted(makeManager());
    auto &[manager, restarter, stopped] = restarted;

    // The restarted puppets can no longer be started, so they never connect.
    QTemporaryDir empty;
    // Changed only after the first setUp has succeeded, so that the failure hits the restarts and
    // not the start.
    Utils::applicationInfo().helperDirectory = empty.path().toStdString();
    TestSupport::MessageCapture capture;
    ::kill(pid_t(pid(*manager, 1)), SIGKILL);

    ASSERT_TRUE(waitFor([&] { return !stopped.isEmpty(); }));
    // The reason is the text of the exception thrown by the last attempt, unlike the fixed text
    // given when the limit refuses a restart. It comes once, not once for each attempt.
    EXPECT_EQ(stopped, QStringList{QStringLiteral("Editor puppet did not connect")});
    EXPECT_EQ(restarter.restartCount(), 3);
    // The three attempts leave one warning each, the two that are retried included.
    EXPECT_EQ(linesWith(capture, QStringLiteral("Restarting the render processes failed")).size(), 3)
        << capture.messages().join(u'\n').toStdString();
    EXPECT_TRUE(manager->isDown());
}

// The restart's own failure and the killed puppet's end report the same
// loss; only one further restart may come of them.
TEST_F(PuppetConnections, APuppetKilledWhileARestartWaitsForItIsStartedAgainOnce)
{
    RestartedConnection restarted(makeManager());
    auto &[manager, restarter, stopped] = restarted;
    const qint64 render = pid(*manager, 1);
    ASSERT_NE(render, 0);

    // Has to be watching before the kill below, as the new puppet appears while the main thread is
    // already waiting for it. The old render puppet is passed as known, so that the thread does
    // not take that one for the new one.
    NewPuppetKiller killer("rendermode", render);
    ::kill(pid_t(render), SIGKILL);

    ASSERT_TRUE(waitFor([&] {
        // Restart 1 loses its render puppet to the killer, restart 2 recovers. The new id has to
        // differ from the killed one, which the process object may still show for a moment.
        return killer.killed() != 0 && restarter.restartCount() == 2 && !manager->isDown() && pid(*manager, 0) != 0
               && pid(*manager, 1) != 0 && pid(*manager, 1) != killer.killed();
    })) << "restarts: " << restarter.restartCount() << ", killed: " << killer.killed();
    EXPECT_TRUE(m_proxy.synchronize());
    // Nothing further is queued behind the restart that recovered.
    QCoreApplication::processEvents();
    // The second pass also runs what was queued while the first was handled; a surplus restart
    // would raise the count to 3.
    QCoreApplication::processEvents();
    EXPECT_EQ(restarter.restartCount(), 2);
    EXPECT_TRUE(stopped.isEmpty()) << stopped.join(u' ').toStdString();
}

// An empty helper folder leaves nothing to start. setUp() has to report this by an exception,
// which is also what the restarter relies on to notice a failed attempt.
TEST_F(PuppetConnections, AMissingProgramNeverConnects)
{
    QTemporaryDir empty;
    Utils::applicationInfo().helperDirectory = empty.path().toStdString();
    auto manager = makeManager();
    TestSupport::MessageCapture capture;

    try {
        manager->setUp();
        FAIL() << "setUp did not throw";
    } catch (const PuppetConnectionError &error) {
        EXPECT_STREQ(error.what(), "Editor puppet did not connect");
    }
    QCoreApplication::processEvents();
    // A process that never started must not be reported as finished or crashed as well; the
    // exception is the only report.
    EXPECT_TRUE(linesWith(capture, QStringLiteral("Process")).isEmpty());
    // A send to a puppet that never connected is dropped, not waited for.
    manager->writeMessage(Synchronize{});
    EXPECT_FALSE(manager->waitForEchoes(0));
}

TEST_F(PuppetConnections, ForwardsEveryCompleteOutputLineOfTheChosenPuppets)
{
    struct Case
    {
        const char *forward;
        bool editor;
        bool render;
    };
    // The render case matters most: it shows that naming one mode leaves the other puppet's output
    // out.
    for (const Case c : {Case{"all", true, true}, Case{"rendermode", false, true}, Case{"", false, false}}) {
        setSetting("ForwardPuppetOutput", QString::fromLatin1(c.forward));
        TestSupport::MessageCapture capture;
        auto manager = makeManager();
        manager->setUp();
        // Waits only for output that is expected. That the other puppet stays silent is checked
        // further down, after a synchronization and a pass of the event loop have given its lines
        // time to arrive.
        if (c.render)
            ASSERT_TRUE(waitFor([&] { return !linesWith(capture, QStringLiteral("\"Render\" Puppet: ")).isEmpty(); }));
        if (c.editor)
            ASSERT_TRUE(waitFor([&] { return !linesWith(capture, QStringLiteral("\"Editor\" Puppet: ")).isEmpty(); }));
        EXPECT_TRUE(m_proxy.synchronize());
        QCoreApplication::processEvents();

        const QStringList editorLines = linesWith(capture, QStringLiteral("\"Editor\" Puppet: "));
        EXPECT_EQ(!editorLines.isEmpty(), c.editor) << c.forward;
        EXPECT_EQ(!linesWith(capture, QStringLiteral("\"Render\" Puppet: ")).isEmpty(), c.render) << c.forward;
        // The first captured line has to be the whole text the puppet prints at its start, neither
        // cut off nor joined with the next one.
        if (c.editor)
            EXPECT_EQ(editorLines.first(), QStringLiteral("\"Editor\" Puppet: \"Info: Starting Puppet\""));
        manager->shutDown();
    }
}

// Forwarding is on for the editor puppet alone, so of the two puppets only one environment and one
// argument list may show up in the log.
TEST_F(PuppetConnections, InitInformationIsDumpedOnlyForForwardedPuppetsWithSecretsHidden)
{
    setSetting("ForwardPuppetOutput", QStringLiteral("editormode"));
    setSetting("DumpPuppetInitInformation", true);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable's name marks it as secret. It is put into the environment passed to the
    // manager, so it takes the same way as an inherited one.
    environment.insert(QStringLiteral("ORVEX_TEST_API_TOKEN"), QStringLiteral("s3cr3t-value"));
    TestSupport::MessageCapture capture;

    auto manager = makeManager(environment);
    manager->setUp();

    const QStringList dumps = capture.messages().filter(QStringLiteral("environment:\n"));
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_TRUE(dumps.first().startsWith(QStringLiteral("editormode environment:\n")));
    // The leading line break makes sure that the name starts a line of the dump and is not the
    // tail of a longer name.
    EXPECT_TRUE(dumps.first().contains(QStringLiteral("\nORVEX_TEST_API_TOKEN=<hidden>")));
    // Searches the whole capture, not only the dump, so the value may not slip out through another
    // message either.
    EXPECT_FALSE(capture.contains(QStringLiteral("s3cr3t-value")));
    EXPECT_EQ(capture.messages().filter(QStringLiteral("editormode arguments:\n")).size(), 1);
    EXPECT_TRUE(capture.messages().filter(QStringLiteral("rendermode arguments:")).isEmpty());
}

// Compares both flags off with both on. Off, the given environment comes back without additions;
// on, the variables are added and what was there before, here PATH, is kept.
TEST(PuppetEnvironment, CarriesTheCrashReportingAndCrashTestVariables)
{
    QProcessEnvironment system;
    system.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
    const auto plain = Instances::puppetEnvironment(system, false, QStringLiteral("/r"), QStringLiteral("0.6.0"), false);
    // Compares the complete list of keys, so that a variable added without being asked for is
    // noticed.
    EXPECT_EQ(plain.keys(), QStringList{QStringLiteral("PATH")});

    const auto reporting = Instances::puppetEnvironment(system, true, QStringLiteral("/r"), QStringLiteral("0.6.0"), true);
    EXPECT_EQ(reporting.value(QStringLiteral("QML_PUPPET_CRASH_REPORTING")), QStringLiteral("1"));
    EXPECT_EQ(reporting.value(QStringLiteral("QML_PUPPET_CRASH_REPORTS_PATH")), QStringLiteral("/r"));
    EXPECT_EQ(reporting.value(QStringLiteral("SENTRY_RELEASE")), QStringLiteral("zizidozivez@0.6.0"));
    EXPECT_EQ(reporting.value(QStringLiteral("SENTRY_ENVIRONMENT")), QStringLiteral("snapshot"));
    EXPECT_EQ(reporting.value(QStringLiteral("QML_PUPPET_CRASH_IN_RANDOM_SECONDS")), QStringLiteral("5"));
    EXPECT_EQ(reporting.value(QStringLiteral("PATH")), QStringLiteral("/usr/bin"));
}

TEST(PuppetEnvironmentDump, HidesTheValuesOfSecretLookingNames)
{
    QProcessEnvironment environment;
    // The names mix upper case, lower case and camel case, and the telling word stands at
    // different places, so a match on one spelling or only at the end would not be enough.
    const QStringList secrets{"GITHUB_TOKEN", "client_secret", "DB_PASSWORD", "API_KEY", "HTTP_AUTHORIZATION",
                              "AWS_CREDENTIALS", "SessionCookie"};
    for (const QString &name : secrets)
        environment.insert(name, QStringLiteral("value"));
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));

    const QStringList dump = Instances::environmentDump(environment);

    // The seven secret names and the two plain ones make nine lines: a hidden variable keeps its
    // line and loses only its value.
    ASSERT_EQ(dump.size(), secrets.size() + 2);
    EXPECT_TRUE(std::is_sorted(dump.begin(), dump.end()));
    EXPECT_TRUE(dump.contains(QStringLiteral("PATH=/usr/bin")));
    EXPECT_TRUE(dump.contains(QStringLiteral("HOME=/home/u")));
    for (const QString &name : secrets)
        EXPECT_TRUE(dump.contains(name + QStringLiteral("=<hidden>"))) << name.toStdString();
}

// Runs once with the render puppet under debugging and once without, as the second run proves that
// the timer used here does report a timeout when nothing holds it back.
TEST_F(PuppetConnections, DebugPuppetShowsTheAttachTextForItsPuppetAndSilencesTheKillTimers)
{
    for (const bool debug : {true, false}) {
        setSetting("DebugPuppet", debug ? QStringLiteral("rendermode") : QString());
        TestSupport::MessageCapture capture;
        auto manager = makeManager();
        manager->setUp();

        const QStringList attach = capture.messages().filter(QStringLiteral("You can now attach your debugger"));
        if (debug) {
            ASSERT_EQ(attach.size(), 1);
            EXPECT_TRUE(attach.first().startsWith(QStringLiteral("Puppet is starting... ")));
            EXPECT_TRUE(attach.first().contains(QStringLiteral("the rendermode(")));
        } else {
            EXPECT_TRUE(attach.isEmpty());
        }

        // Let the editor's kill timer run out at once.
        QTimer *timer = manager->connections().at(0).killTimer.get();
        ASSERT_NE(timer, nullptr);
        // Shortened to 1 ms so that the test need not sit out the real interval.
        timer->setInterval(1);
        timer->start();
        if (!debug) {
            ASSERT_TRUE(waitFor([&] { return capture.contains(QStringLiteral("Process \"Editor_timeout\" crashed:")); }));
        } else {
            // That no timeout is reported can only be seen by letting time pass: events are
            // handled for 200 ms, far longer than the timer's 1 ms.
            QDeadlineTimer settle(200);
            while (!settle.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // The setting names the render puppet, but the timer belongs to the editor. Debugging
            // one puppet has to quiet the other's timer as well.
            EXPECT_FALSE(capture.contains(QStringLiteral("_timeout")));
            EXPECT_FALSE(manager->isDown());
        }
        manager->shutDown();
    }
}

// Reports the end of a process straight to the manager instead of killing a puppet, which allows
// an exact choice of exit status and name.
TEST_F(PuppetConnections, APuppetEndingWithoutItsEndAnswerCountsAsACrash)
{
    struct Case
    {
        // Follows QProcess::ExitStatus: 0 is a normal exit, 1 a crash. Both count as a loss,
        // because no end answer came before.
        int exitStatus;
        const char *debugPuppet;
        bool restarted;
        const char *warning;
    };
    const Case cases[] = {
        {0, "", true, "Process \"Editor\" finished: with exitCode: 0"},
        {1, "", true, "Process \"Editor\" crashed: with exitCode: 0"},
        {1, "all", false, "Process \"Editor\" crashed: with exitCode: 0"},
    };
    for (const Case &c : cases) {
        setSetting("DebugPuppet", QString::fromLatin1(c.debugPuppet));
        auto manager = makeManager();
        manager->setUp();
        int callbacks = 0;
        manager->setCrashCallback([&] { ++callbacks; });
        // The client is shared by the three cases, so its counter is compared with its value
        // before the report and not with a fixed number.
        const int cancelledBefore = m_client.batchesCancelled;
        TestSupport::MessageCapture capture;

        manager->processFinished(0, c.exitStatus, QStringLiteral("Editor"));

        EXPECT_EQ(callbacks, c.restarted ? 1 : 0) << c.exitStatus << c.debugPuppet;
        EXPECT_EQ(capture.warnings().value(0), QString::fromLatin1(c.warning));
        EXPECT_EQ(m_client.batchesCancelled, cancelledBefore + 1);
        // Only the first report after setUp counts.
        manager->processFinished(-1, 1, QStringLiteral("Render_channel_broken"));
        EXPECT_EQ(callbacks, c.restarted ? 1 : 0);
        // The counter is declared after the manager and so is destroyed before it. Clearing the
        // callback keeps the manager from reaching a counter that is gone.
        manager->setCrashCallback({});
        manager->shutDown();
    }
}

namespace {

// Fails on the first message, as a failed write would, and passes later ones on to the real proxy.
struct ThrowingProxy : Instances::NodeInstanceServerProxy
{
    using NodeInstanceServerProxy::NodeInstanceServerProxy;
    void dispatchMessage(PuppetMessage &message) override
    {
        if (++calls == 1)
            throw std::runtime_error("disk I/O error");
        NodeInstanceServerProxy::dispatchMessage(message);
    }
    int calls = 0;
};

} // namespace

// An exception from one answer must not stop the connection. No puppet is started: the connection
// is made by hand and the messages are handed in directly.
TEST_F(PuppetConnections, AFailingAnswerIsLoggedAndTheNextOneHandled)
{
    ThrowingProxy proxy(&m_client);
    ConnectionManager manager(m_settings.get(), &proxy, QProcessEnvironment());
    Instances::PuppetConnection connection(&manager, QStringLiteral("Editor"), QStringLiteral("editormode"));
    TestSupport::MessageCapture capture;

    manager.messageReceived({1, ValuesChanged{{{makePropertyKey(1, 2), std::int64_t(3)}}}}, connection);
    manager.messageReceived({2, ValuesChanged{{{makePropertyKey(1, 2), std::int64_t(4)}}}}, connection);
    manager.messageReceived({3, PuppetAlive{}}, connection);

    // Three messages come in but only two are dispatched: PuppetAlive does not reach the proxy's
    // dispatchMessage. Of the two, the first throws, which leaves one change for the client.
    EXPECT_EQ(proxy.calls, 2);
    EXPECT_EQ(m_client.values, 1);
    // The echo number follows the last message received, whether or not its handling failed;
    // otherwise a wait for an echo could hang on a failed answer.
    EXPECT_EQ(connection.receivedEcho, 3u);
    EXPECT_TRUE(capture.contains(QStringLiteral("disk I/O error")));
}

TEST_F(PuppetConnections, OnlyTheStartedPuppetBecomesTheWakeupSocket)
{
    struct Case
    {
        bool ownProcessExpected;
        bool accepted;
    };
    // Provides the id of a living process that is not the one connecting.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());

    for (const Case c : {Case{true, true}, Case{false, false}}) {
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(server.listen(QUuid::createUuid().toString()));
        // The mask leaves only the bits for group and others, and none of them may be set: the
        // socket is open to its own user alone.
        EXPECT_EQ(QFile::permissions(server.fullServerName()) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                                                                 | QFile::WriteOther),
                  QFile::Permissions());
        QLocalSocket client;
        client.connectToServer(server.serverName());
        ASSERT_TRUE(client.waitForConnected(60000));

        // The client socket lives in this test program, so its peer id is the program's own.
        // Expecting that id accepts the connection; expecting that of the sleep process refuses
        // it.
        const qint64 expected = c.ownProcessExpected ? QCoreApplication::applicationPid() : other.processId();
        const auto socket = Instances::acceptPuppetConnection(server, expected, 200);

        EXPECT_EQ(socket != nullptr, c.accepted);
        // A refused client must see its connection closed and not be left hanging.
        if (!c.accepted)
            EXPECT_TRUE(waitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    }
    other.kill();
    other.waitForFinished();
}

// Checks which run folders pruning may delete: only those with a report, whose process is gone and
// which are older than the newest hundred.
TEST_F(PuppetConnections, PruningKeepsTheNewestHundredRunsAndRunsOfLiveProcesses)
{
    const QString root = crashRunRoot();
    const qint64 gone = 2147483646; // beyond any pid_max
    // A run folder is named after the process id and a number, as in "812-5"; the number decides
    // its age here. Without a payload the folder holds nothing but an empty subfolder.
    auto makeRun = [&](qint64 pid, int number, bool payload) {
        const QString run = root + QStringLiteral("/%1-%2").arg(pid).arg(number);
        QDir().mkpath(run + QStringLiteral("/sub"));
        if (payload)
            TestSupport::writeFile(run + QStringLiteral("/sub/report.envelope"), "x");
        return run;
    };
    // Makes 150 runs, 1000 to 1149. The newest hundred are 1050 to 1149, so 1000 to 1049 have to
    // go, and the checks below look at both sides of that edge.
    for (int number = 1000; number < 1150; ++number)
        makeRun(gone, number, true);
    // Both numbers are lower than those above, so age alone would remove these two first. One is
    // kept for its living process, the other because it holds no report.
    const QString liveOld = makeRun(QCoreApplication::applicationPid(), 5, true);
    const QString noPayload = makeRun(gone, 1, false);
    TestSupport::MessageCapture capture;

    EXPECT_EQ(Instances::prunePuppetCrashRuns(root), 50);

    EXPECT_TRUE(QDir(liveOld).exists());
    EXPECT_TRUE(QDir(noPayload).exists());
    EXPECT_FALSE(QDir(root + QStringLiteral("/%1-1049").arg(gone)).exists());
    EXPECT_TRUE(QDir(root + QStringLiteral("/%1-1050").arg(gone)).exists());
    // The hundred newest runs plus the two exceptions, which therefore do not use up places among
    // the hundred.
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 102);
    EXPECT_TRUE(capture.contains(QStringLiteral("Discarded 50 old puppet crash reports, keeping the newest 100")));

    capture.clear();
    // A second call finds exactly the hundred it may keep, so it removes nothing and logs nothing.
    EXPECT_EQ(Instances::prunePuppetCrashRuns(root), 0);
    EXPECT_FALSE(capture.contains(QStringLiteral("Discarded")));
}

TEST_F(PuppetConnections, WithCrashReportingQuittingRemovesTheRunsAndAPlannedCrashKeepsItsReport)
{
    const QString reports = m_dir.filePath(QStringLiteral("crashpad_reports"));
    auto environment = Instances::puppetEnvironment(QProcessEnvironment::systemEnvironment(), true, reports,
                                                    QStringLiteral("0.6.0"), false);
    // Reads the folder anew at each call, since the puppets create and remove their runs while the
    // test goes on.
    auto runs = [&] { return QDir(crashRunRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    {
        auto manager = makeManager(environment);
        manager->setUp();
        // Taken while the puppets run, as the ids are gone after shutDown(). The "^" in the
        // pattern below keeps process 12 from matching a run of process 312.
        const QStringList expected{QStringLiteral("%1-").arg(pid(*manager, 0)), QStringLiteral("%1-").arg(pid(*manager, 1))};
        ASSERT_TRUE(waitFor([&] { return runs().size() == 2; }));
        for (const QString &prefix : expected)
            EXPECT_EQ(runs().filter(QRegularExpression(QLatin1Char('^') + prefix)).size(), 1);
        manager->shutDown();
        // A puppet that ends in the ordinary way leaves no run behind, so a folder found later
        // points to a crash.
        EXPECT_TRUE(runs().isEmpty()) << runs().join(u' ').toStdString();
    }

    // Only exactly "1" switches crash reporting on.
    {
        QProcessEnvironment wordy = environment;
        wordy.insert(QStringLiteral("QML_PUPPET_CRASH_REPORTING"), QStringLiteral("true"));
        auto manager = makeManager(wordy);
        manager->setUp();
        EXPECT_TRUE(m_proxy.synchronize());
        // The synchronization before this shows that the puppets are up, so an empty folder does
        // not just mean they had no time to make one.
        EXPECT_TRUE(runs().isEmpty());
        manager->shutDown();
    }

    environment.insert(QStringLiteral("QML_PUPPET_CRASH_IN_RANDOM_SECONDS"), QStringLiteral("0"));
    // The puppets print the message about the planned crash themselves; it reaches the capture
    // only if their output is forwarded.
    setSetting("ForwardPuppetOutput", QStringLiteral("all"));
    TestSupport::MessageCapture capture;
    auto manager = makeManager(environment);
    int callbacks = 0;
    manager->setCrashCallback([&] { ++callbacks; });
    manager->setUp();
    // Both puppets crash but the callback runs once, as only the first loss after setUp is
    // reported. Waiting for both to be gone makes sure that neither is still writing its report.
    ASSERT_TRUE(waitFor([&] { return callbacks == 1 && pid(*manager, 0) == 0 && pid(*manager, 1) == 0; }));
    EXPECT_TRUE(capture.contains(QStringLiteral("Fatal: Planned crash after 0 ms (set via QML_PUPPET_CRASH_IN_RANDOM_SECONDS)")));
    ASSERT_EQ(runs().size(), 2);
    // Both runs have to survive the crash and hold a payload that can be collected, not just an
    // empty folder.
    for (const QString &run : runs())
        EXPECT_EQ(CrashReporting::collectPuppetCrashPayloads(crashRunRoot() + u'/' + run), true);
}
