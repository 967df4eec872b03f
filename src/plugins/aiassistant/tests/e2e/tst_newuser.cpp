// A new user meets the assistant in build/bin/orvex on a real X display:
// the program's controls are found the way a screen reader finds them and
// worked with the real pointer and keys (xdotool). The agent is the
// stand-in, packed as the Claude adapter and installed by the program from
// a loopback registry.
#include "../fakeregistry.h"
#include "accessibility.h"

#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <iostream>

using namespace AiAssistantTest;

namespace {

// In milliseconds; the limit of a wait whose caller names no other.
constexpr int Timeout = 120000;

// The adapter: answers the installer's checks and the sign-in status, and
// is the stand-in agent otherwise.
QByteArray adapterScript(const QString &log, const QString &release)
{
    return QStringLiteral(R"js(#!/usr/bin/env node
const a = process.argv.slice(2);
if (a[0] === "--version")
    console.log("0.94.0");
else if (a[0] === "--cli" && a[1] === "--version")
    console.log("2.1.0 (Claude Code)");
else if (a[0] === "--cli" && a[1] === "auth")
    process.stdout.write('{"loggedIn":true}');
else {
    process.argv = [process.argv[0], process.argv[1], "--modules", "%1", "--log", "%2", "--release", "%3"];
    import("%4");
}
)js")
        .arg(QStringLiteral(ORVEX_ACP_STANDIN_MODULES), log, release,
             QUrl::fromLocalFile(QStringLiteral(ORVEX_ACP_STANDIN)).toString())
        .toUtf8();
}

// One private world for each test: a display, a bus, a folder, a registry and the program. SetUp()
// publishes the adapter and writes the settings, and the test then calls startOrvex(). From there
// the helpers work in a loop of reading the program's accessible tree, finding a control's
// rectangle in it and sending real input to that place.
class NewUser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so nothing is started
        // without a display or a bus. TearDown() still runs and finds no program to kill.
        ASSERT_TRUE(m_display.start()) << "Xvfb is needed for this test";
        ASSERT_TRUE(m_bus.isValid()) << "dbus-daemon is needed for this test";
        const QString packages = m_dir.filePath("packages");
        // The result is the lock file's bytes, so an empty one means that packing or writing the
        // manifests failed. The last argument becomes the `claude` tool, a script that does
        // nothing but exit with 0.
        ASSERT_FALSE(publishClaudeAdapter(m_registry, m_dir.filePath("registry"), packages,
                                          {{"package.json", R"({"name":"@agentclientprotocol/claude-agent-acp",)"
                                                            R"("version":"0.94.0","bin":{"claude-agent-acp":"dist/index.js"}})"},
                                           {"dist/index.js", adapterScript(logFile(), releaseFile())}},
                                          "#!/bin/sh\nexit 0\n")
                         .isEmpty());
        QDir().mkpath(m_dir.filePath("settings/Tarnwick"));
        QSettings settings(m_dir.filePath("settings/Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
        // The address is known already, since the registry listens from its construction on. The
        // settings have to be written before startOrvex(), which hands their folder to the
        // program.
        settings.setValue("AiAssistant/npmRegistry", m_registry.url());
        settings.setValue("AiAssistant/packagesFolder", packages);
        settings.setValue("CrashReportingEnabled", false);
        // The usage-data question of a first start is answered already.
        settings.setValue("WelcomePage/TelemetryPromptAnswered", true);
    }

    void TearDown() override
    {
        // An assertion that ended the test early leaves the program running. It is stopped here,
        // while the display, the bus and the folder it works with still exist.
        if (m_orvex.state() != QProcess::NotRunning) {
            m_orvex.kill();
            m_orvex.waitForFinished();
        }
    }

    // Both paths are written into the adapter script by SetUp() and used again by the test, which
    // reads the log and creates the release file.
    QString logFile() const { return m_dir.filePath("agent.log"); }
    QString releaseFile() const { return m_dir.filePath("release"); }

    void startOrvex()
    {
        QProcessEnvironment env = m_display.environment();
        m_bus.addTo(env);
        const QString home = m_dir.filePath("home");
        QDir().mkpath(home);
        // The home and the XDG folders lie in the temporary folder, which keeps the program away
        // from the real user's files. The "/home" part also serves as the mark by which the test
        // finds processes left over at the end.
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("QD_DISABLE_SEND_CRASH_REPORT_DIALOG", "1");
        env.insert("QT_LOGGING_RULES", "zizidozivez.aiassistant.setup.debug=true");
        m_orvex.setProcessEnvironment(env);
        // Merged, so that output() shows error messages in their place among the other lines.
        m_orvex.setProcessChannelMode(QProcess::MergedChannels);
        m_orvex.start(QStringLiteral(ORVEX_PROGRAM), {"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                      "-settingspath", m_dir.filePath("settings")});
        // A failed assertion leaves this method only, not the test. The next wait then fails
        // without delay, because waitFor() goes on only while the program runs.
        ASSERT_TRUE(m_orvex.waitForStarted());
    }

    QString output()
    {
        // readAll() empties the process's buffer, so the text is gathered in m_log and each call
        // returns everything since the start.
        m_log += m_orvex.readAll();
        return QString::fromUtf8(m_log);
    }

    // The program's user interface once `wanted` finds something in it.
    Accessible waitFor(const std::function<const Accessible *(const Accessible &)> &wanted, const QString &what,
                       int timeout = Timeout)
    {
        // The pointer `wanted` returns is used as a yes or no only. The caller gets the whole tree
        // and searches it again, as a pointer into the local tree would not outlive this call.
        // When time runs out the failure is not fatal: the last tree read is returned and the
        // caller has to cope with a missing control.
        const QDeadlineTimer deadline(timeout);
        Accessible ui;
        // The loop also ends when the program stops, so a crash is reported at once with its
        // output instead of after the full timeout.
        while (!deadline.hasExpired() && m_orvex.state() == QProcess::Running) {
            QElapsedTimer t;
            t.start();
            ui = m_bus.application();
            // With E2E_TRACE set to a file path, each round prints its reading time and overwrites
            // that file with the latest tree.
            if (qEnvironmentVariableIsSet("E2E_TRACE"))
            {
                std::cerr << "read " << ui.dump().count('\n') << " nodes in " << t.elapsed() << " ms for " << what.toStdString() << std::endl;
                QFile trace(qEnvironmentVariable("E2E_TRACE"));
                if (trace.open(QIODevice::WriteOnly))
                    trace.write(ui.dump().toUtf8());
            }
            if (wanted(ui))
                return ui;
            // Lets the registry's sockets be served between two reads; the program's downloads
            // depend on this process handling events while it waits.
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        ADD_FAILURE() << "not shown: " << what.toStdString() << "\n" << ui.dump().toStdString() << "\n"
                      << output().toStdString();
        return ui;
    }

    QRect waitForNamed(const QString &name, int timeout = Timeout)
    {
        // The tree is kept in a local because `found` points into it. After a timeout `found` is
        // null and the result is an empty rectangle, which click() refuses.
        const Accessible ui = waitFor([&](const Accessible &a) { return a.named(name); }, name, timeout);
        const Accessible *found = ui.named(name);
        return found ? found->extents : QRect();
    }

    QRect waitForRole(const QString &role, const QString &name)
    {
        const Accessible ui = waitFor([&](const Accessible &a) { return a.find(role, name); }, role + ' ' + name);
        const Accessible *found = ui.find(role, name);
        return found ? found->extents : QRect();
    }
    QRect waitForButton(const QString &name) { return waitForRole("push button", name); }

    // A button of the assistant's panel, scrolled into sight with the wheel
    // as a user would, first.
    QRect panelButton(const QString &name)
    {
        // Each turn reads the positions afresh, because the wheel moves them. After 20 turns it
        // gives up with a failure and an empty rectangle.
        for (int turn = 0; turn < 20; ++turn) {
            const QRect button = waitForButton(name);
            const Accessible ui = m_bus.application();
            // The prefix fits both "Assistant" and "Assistant Setup", so this works during the
            // setup and in the chat.
            const Accessible *title = ui.find([](const Accessible &a) {
                return a.role == "label" && a.name.startsWith("Assistant") && !a.extents.isEmpty();
            });
            // The title lies inside several nested containers. The width limit of 600 passes over
            // the wide ones, so that the rectangle found is that of the panel.
            const Accessible *panel = title ? ui.find([&](const Accessible &a) {
                return a.role == "filler" && a.extents.contains(title->extents) && a.extents.width() < 600;
            }) : nullptr;
            // Without a recognisable panel there is nothing to scroll, and the button counts as
            // being in sight.
            if (!panel || panel->extents.contains(button)) {
                // A flick may still carry the page: the place must hold.
                QThread::msleep(300);
                // The place is read again after 300 ms. If it differs, the page was still moving,
                // and the next turn starts over without another scroll.
                if (waitForButton(name) == button)
                    return button;
                continue;
            }
            // Wheel events go to whatever is under the pointer, so it is moved over the panel
            // first.
            xdotool({"mousemove", "--sync", QString::number(panel->extents.center().x()),
                     QString::number(panel->extents.center().y())});
            // X11 delivers the wheel as button 4 for up and button 5 for down. A button whose top
            // is at 900 while the panel ends at 700 gets three turns of 5.
            xdotool({"click", "--repeat", "3", button.top() > panel->extents.bottom() ? "5" : "4"});
        }
        ADD_FAILURE() << name.toStdString() << " stays out of sight";
        return {};
    }

    void xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_display.environment());
        tool.start("xdotool", arguments);
        // Waiting for each call to end keeps the input in order: a key cannot overtake the click
        // before it.
        ASSERT_TRUE(tool.waitForFinished(60000)) << arguments.join(' ').toStdString();
    }

    void click(const QRect &where)
    {
        // An empty rectangle is what the waits return when they found nothing; stopping here
        // avoids a click at a meaningless place.
        ASSERT_FALSE(where.isEmpty());
        // With --sync the tool returns once the pointer has moved, so the click that follows lands
        // on the target.
        xdotool({"mousemove", "--sync", QString::number(where.center().x()), QString::number(where.center().y())});
        xdotool({"click", "1"});
    }

    // The registry answers from this process's event loop.
    int m_argc = 1;
    char m_name[6] = "tests";
    char *m_argv[2] = {m_name, nullptr};
    // QCoreApplication keeps referring to argc and argv for its whole life, so they are members
    // declared before it. It in turn comes before the sockets and processes below, which rely on
    // it.
    QCoreApplication m_application{m_argc, m_argv};
    TestSupport::XvfbDisplay m_display;
    QTemporaryDir m_dir;
    // Takes the folder's path, so it has to be declared after m_dir.
    AccessibilityBus m_bus{m_dir.path()};
    StaticServer m_registry;
    QProcess m_orvex;
    QByteArray m_log;
};

TEST_F(NewUser, InstallsTheAgentSignsInAndAsks)
{
    startOrvex();

    // A project first, made with the welcome page's "New Project" button.
    click(waitForButton("New Project"));
    // The design mode shows the assistant's panel; else the "&AI" menu's
    // toggle brings it.
    const Accessible designMode = waitFor(
        [](const Accessible &a) { return a.find("push button", "Preview") ? &a : nullptr; }, "the design mode");
    // Looks in the tree that the wait returned, so the menu is opened only if the panel was not
    // there when the design mode appeared.
    if (!designMode.find("label", "Assistant Setup")) {
        xdotool({"key", "alt+a"});
        click(waitForNamed("AI Assistant"));
    }
    waitForRole("label", "Assistant Setup");
    const QRect install = panelButton("Install Claude Agent");
    // The note names the host the installer downloads from.
    waitForNamed("Downloads Claude Agent and its components from 127.0.0.1.");
    click(install);

    // The installation's progress bar (its step index draws plain text).
    waitFor([](const Accessible &a) { return a.find("progress bar", QString()) ? &a : nullptr; }, "the progress bar",
            30000);
    waitForNamed("Claude Agent Installed");
    waitForNamed("2. Continue setup in a terminal");
    QElapsedTimer signIn;
    // The time runs from the moment the second step is seen until the sign-in is seen. It includes
    // reading the tree and the pauses of 100 ms between reads, and all of that has to fit into the
    // 2000 ms below.
    signIn.start();
    waitForNamed("Signed in with Claude Agent");
    const qint64 signInMs = signIn.elapsed();
    std::cout << "sign-in shown after " << signInMs << " ms" << std::endl;
    EXPECT_LE(signInMs, 2000);

    click(panelButton("Finish"));
    waitFor([](const Accessible &a) { return a.find("label", "Assistant"); }, "the chat's title");

    // The composer: the editable text above the send button.
    const QRect send = waitForButton("Send");
    // The text field is found by its distance from the send button. With Send at left 800 and top
    // 700, the rectangle starts at 700, 660 and the click goes to its centre, 709, 669.
    click(QRect(send.left() - 100, send.top() - 40, 20, 20));
    xdotool({"type", "--delay", "20", "stream"});
    xdotool({"key", "shift+Return"});
    xdotool({"type", "--delay", "20", "now"});
    xdotool({"key", "Return"});

    // The answer streams under "Thinking…", Stop in place of send.
    const Accessible streaming = waitFor(
        [](const Accessible &a) {
            // All three have to be in the same tree, so states that merely follow one another do
            // not pass for a streaming answer.
            return a.named("Thinking") && a.find("push button", "Stop") && a.find("label", "Claude Agent") ? &a : nullptr;
        },
        "the streaming answer");
    // Checked in the tree that showed Stop, so both findings belong to the same moment.
    EXPECT_FALSE(streaming.find("push button", "Send"));
    QFile release(releaseFile());
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();
    waitFor([](const Accessible &a) { return a.find("push button", "Send") && !a.named("Thinking") ? &a : nullptr; },
            "the finished answer");

    // Shift+Return broke the line; Return sent it.
    const QByteArray received = readFile(logFile());
    // In the raw string, \n is a backslash and the letter n, which is how JSON writes a line break
    // inside a string. The log is searched as raw text.
    EXPECT_TRUE(received.contains(R"(stream\nnow)")) << received.toStdString();

    // Quit as a user does; no agent outlives the program.
    xdotool({"key", "ctrl+q"});
    // The result is not used, because waitForFinished() also returns false for a process that has
    // ended already. The state tells the two apart.
    m_orvex.waitForFinished(60000);
    ASSERT_EQ(m_orvex.state(), QProcess::NotRunning) << "ctrl+q did not quit";
    // Searches the command lines in /proc for the program's home folder, under which this test's
    // processes run what was installed. A process that ends during the search reads as empty and
    // does not match.
    const auto leftOver = [&] {
        QStringList found;
        QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
        while (processes.hasNext()) {
            const QByteArray commandLine = readFile(processes.next() + "/cmdline");
            if (commandLine.contains(m_dir.path().toUtf8() + "/home"))
                found << QString::fromUtf8(commandLine);
        }
        return found;
    };
    // Processes may take a moment to end after the program has quit, so they get up to 15 seconds.
    const QDeadlineTimer deadline(15000);
    while (!leftOver().isEmpty() && !deadline.hasExpired())
        QThread::msleep(100);
    // Comparing lists rather than testing for emptiness makes a failure print the command lines
    // that remained.
    EXPECT_EQ(leftOver(), QStringList());
}

} // namespace
