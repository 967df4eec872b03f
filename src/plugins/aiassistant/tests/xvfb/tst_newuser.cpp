// A new user meets the assistant in build/bin/orvex on a real X display:
// the program's controls are found the way a screen reader finds them and
// worked with the real pointer and keys (xdotool). The agent is the
// stand-in, packed as the Claude adapter and installed by the program from
// a loopback registry.
#include "../fakeregistry.h"
#include <testsupport/programoutput.h>
#include <testsupport/accessibilitybus.h>
#include <testsupport/xdotool.h>
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <testsupport/treepaths.h>

using namespace AiAssistantTest;
using TestSupport::Accessible;
using TestSupport::AccessibilityBus;

namespace {

constexpr int Timeout = 120000;

// The adapter: answers the installer's checks and the sign-in status, and
// is the stand-in agent otherwise. The marker goes into what the sign-in
// check prints and into what the stand-in answers and complains.
QByteArray adapterScript(const QString &folder, const QString &marker)
{
    return QStringLiteral(R"js(#!/usr/bin/env node
const a = process.argv.slice(2);
process.env.ACP_STANDIN_MARKER = "%5";
if (a[0] === "--version") {
    console.log("0.94.0");
    console.error("adapter check %5");
} else if (a[0] === "--cli" && a[1] === "--version") {
    console.log("2.1.0 (Claude Code)");
} else if (a[0] === "--cli" && a[1] === "auth") {
    console.error("sign-in check %5");
    process.stdout.write('{"loggedIn":true,"email":"%5@example.com"}');
} else {
    process.argv = [process.argv[0], process.argv[1], "--modules", "%1", "--mcp-modules", "%2",
                    "--log", "%3/agent.log", "--release", "%3/release", "--history", "%3/history.json"];
    import("%4");
}
)js")
        .arg(TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN_MODULES)), TestSupport::buildPath(QStringLiteral(MCP_SDK_MODULES)), folder,
             QUrl::fromLocalFile(TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN))).toString(), marker)
        .toUtf8();
}

bool isShown(const Accessible &a)
{
    return !a.extents.isEmpty();
}

class NewUser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_display.start()) << "Xvfb is needed for this test";
        ASSERT_TRUE(m_bus.isValid()) << "dbus-daemon is needed for this test";
        const QString packages = m_dir.filePath("packages");
        m_lock = publishClaudeAdapter(m_registry, m_dir.filePath("registry"), packages,
                                      {{"package.json", R"({"name":"@agentclientprotocol/claude-agent-acp",)"
                                                        R"("version":"0.94.0","bin":{"claude-agent-acp":"dist/index.js"}})"},
                                       {"dist/index.js", adapterScript(m_dir.path(), m_marker)}},
                                      "#!/bin/sh\nexit 0\n");
        ASSERT_FALSE(m_lock.isEmpty());
        QDir().mkpath(m_dir.filePath("settings/Tarnwick"));
        QSettings settings(m_dir.filePath("settings/Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
        settings.setValue("AiAssistant/npmRegistry", m_registry.url());
        settings.setValue("AiAssistant/packagesFolder", packages);
        settings.setValue("CrashReportingEnabled", false);
        // The usage-data question of a first start is answered already.
        settings.setValue("WelcomePage/TelemetryPromptAnswered", true);
    }

    void TearDown() override
    {
        if (m_orvex.state() != QProcess::NotRunning) {
            m_orvex.terminate();
            if (!m_orvex.waitForFinished(30000))
                m_orvex.kill();
            m_orvex.waitForFinished();
        }
        TestSupport::expectNoQmlWarnings(m_output.all());
        // What a failed run left behind of its agents.
        for (const QString &pid : leftOver().keys())
            ::kill(pid.toInt(), SIGKILL);
    }

    // The processes still running from this test's home, by process id.
    QMap<QString, QString> leftOver() const
    {
        QMap<QString, QString> found;
        QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
        while (processes.hasNext()) {
            const QString folder = processes.next();
            const QByteArray commandLine = readFile(folder + "/cmdline");
            if (commandLine.contains(home().toUtf8() + '/'))
                found.insert(processes.fileName(), QString::fromUtf8(commandLine));
        }
        return found;
    }

    QString logFile() const { return m_dir.filePath("agent.log"); }
    QString releaseFile() const { return m_dir.filePath("release"); }
    QString home() const { return m_dir.filePath("home"); }

    void startOrvex()
    {
        QProcessEnvironment env = m_display.environment();
        m_bus.addTo(env);
        QDir().mkpath(home());
        env.insert("HOME", home());
        env.insert("XDG_CONFIG_HOME", home() + "/.config");
        env.insert("XDG_CACHE_HOME", home() + "/.cache");
        env.insert("XDG_DATA_HOME", home() + "/.local/share");
        env.insert("QD_DISABLE_SEND_CRASH_REPORT_DIALOG", "1");
        TestSupport::checkTheCollector(env);
        // Everything the assistant logs, so that nothing of the agent's may
        // slip into it unseen.
        env.insert("QT_LOGGING_RULES", "zizidozivez.aiassistant.*.debug=true");
        m_orvex.setProcessEnvironment(env);
        m_output.attach(m_orvex);
        m_orvex.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), {"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                      "-settingspath", m_dir.filePath("settings")});
        ASSERT_TRUE(m_orvex.waitForStarted());
    }

    QString output()
    {
        m_log += m_output.takeNew();
        return QString::fromUtf8(m_log);
    }

    // What takes room on the screen is all these checks look for.
    Accessible readUi() { return m_bus.application(AccessibilityBus::Reading::WhatTakesRoom); }

    // The program's user interface once `wanted` finds something in it; a
    // failure when it does not within the time unless `optional`.
    Accessible waitFor(const std::function<bool(const Accessible &)> &wanted, const QString &what,
                       int timeout = Timeout, bool optional = false)
    {
        const QDeadlineTimer deadline(timeout);
        Accessible ui;
        while (!deadline.hasExpired() && m_orvex.state() == QProcess::Running) {
            ui = readUi();
            if (qEnvironmentVariableIsSet("E2E_TRACE")) {
                QFile trace(qEnvironmentVariable("E2E_TRACE"));
                if (trace.open(QIODevice::WriteOnly))
                    trace.write(ui.dump().toUtf8());
            }
            if (wanted(ui))
                return ui;
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        if (!optional) {
            ADD_FAILURE() << "not shown: " << what.toStdString() << "\n" << ui.dump().toStdString() << "\n"
                          << output().toStdString();
        }
        return {};
    }

    QRect waitForNamed(const QString &name, int timeout = Timeout)
    {
        const Accessible ui = waitFor([&](const Accessible &a) { return a.named(name); }, name, timeout);
        const Accessible *found = ui.named(name);
        return found ? found->extents : QRect();
    }

    QRect waitForRole(const QString &role, const QString &name)
    {
        const Accessible ui = waitFor([&](const Accessible &a) { return a.shown(role, name); }, role + ' ' + name);
        const Accessible *found = ui.shown(role, name);
        return found ? found->extents : QRect();
    }
    QRect waitForButton(const QString &name) { return waitForRole("push button", name); }

    // A button of the assistant's panel, scrolled into sight with the wheel
    // as a user would, first.
    QRect panelButton(const QString &name)
    {
        for (int turn = 0; turn < 20; ++turn) {
            const QRect button = waitForButton(name);
            const Accessible ui = readUi();
            const Accessible *title = ui.find([](const Accessible &a) {
                return a.role == "label" && a.name.startsWith("Assistant") && isShown(a);
            });
            const Accessible *panel = title ? ui.find([&](const Accessible &a) {
                return a.role == "filler" && a.extents.contains(title->extents) && a.extents.width() < 600;
            }) : nullptr;
            if (!panel || panel->extents.contains(button)) {
                // A flick may still carry the page: the place must hold.
                QThread::msleep(300);
                if (waitForButton(name) == button)
                    return button;
                continue;
            }
            xdotool({"mousemove", QString::number(panel->extents.center().x()),
                     QString::number(panel->extents.center().y()), "click", "--repeat", "3",
                     button.top() > panel->extents.bottom() ? "5" : "4"});
        }
        ADD_FAILURE() << name.toStdString() << " stays out of sight";
        return {};
    }

    void xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_display.environment());
        tool.start("xdotool", arguments);
        ASSERT_TRUE(tool.waitForFinished(60000)) << arguments.join(' ').toStdString();
    }

    // The windows mapped on the display, menus among them.
    QStringList shownWindows() const
    {
        return TestSupport::runXdotool(m_display.environment(), {"search", "--onlyvisible", "--name", ""}, 60000)
            .output.split('\n', Qt::SkipEmptyParts);
    }

    void click(const QRect &where)
    {
        ASSERT_FALSE(where.isEmpty());
        // One xdotool run keeps the order; "--sync" would wait forever when
        // the pointer is already there.
        xdotool({"mousemove", QString::number(where.center().x()), QString::number(where.center().y()), "click", "1"});
    }

    // The tool bar's assistant button: the checkable one left of "Preview".
    static const Accessible *assistantButton(const Accessible &ui)
    {
        const Accessible *preview = ui.shown("push button", "Preview");
        return preview ? ui.find([&](const Accessible &a) {
            return a.role == "check box" && isShown(a) && a.extents.right() < preview->extents.left()
                   && qAbs(a.extents.center().y() - preview->extents.center().y()) < 8;
        }) : nullptr;
    }

    // Gives the panel most of its column: drags the splitter's grip above
    // it up, as a user makes room for a conversation.
    void enlargePanel()
    {
        const Accessible ui = waitFor(panelShown, "the panel");
        const Accessible *title = ui.find([](const Accessible &a) {
            return a.role == "label" && a.name.startsWith("Assistant") && isShown(a);
        });
        ASSERT_TRUE(title);
        const Accessible *panel = ui.find([&](const Accessible &a) {
            return a.role == "filler" && a.extents.contains(title->extents) && a.extents.width() < 600;
        });
        ASSERT_TRUE(panel);
        const Accessible *grip = ui.find([&](const Accessible &a) {
            return a.role == "grip" && isShown(a) && qAbs(a.extents.bottom() - panel->extents.top()) <= 4
                   && a.extents.left() <= panel->extents.center().x() && a.extents.right() >= panel->extents.center().x();
        });
        if (!grip || panel->extents.height() >= 400)
            return;
        const QString x = QString::number(grip->extents.center().x());
        xdotool({"mousemove", x, QString::number(grip->extents.center().y()), "mousedown", "1", "mousemove", x,
                 QString::number(grip->extents.center().y() - 20), "mousemove", x, "160", "mouseup", "1"});
        waitFor(
            [](const Accessible &a) {
                const Accessible *t = a.find([](const Accessible &n) {
                    return n.role == "label" && n.name.startsWith("Assistant") && isShown(n);
                });
                return t && t->extents.top() < 300;
            },
            "a taller panel");
    }

    static bool panelShown(const Accessible &ui)
    {
        return ui.shown("label", "Assistant") || ui.shown("label", "Assistant Setup");
    }

    // Entries of the conversation under the label, top to bottom. The bus
    // shows a panel's items twice, under the main window and under the
    // panel's own scene; one place is one entry.
    static QList<const Accessible *> entries(const Accessible &ui, const QString &label)
    {
        QList<const Accessible *> found;
        for (const Accessible *a :
             ui.all([&](const Accessible &a) { return a.role == "label" && a.name == label && isShown(a); })) {
            if (std::ranges::none_of(found, [&](const Accessible *b) { return b->extents == a->extents; }))
                found << a;
        }
        std::ranges::sort(found, {}, [](const Accessible *a) { return a->extents.top(); });
        return found;
    }

    // The selectable text of the entry under the label.
    static QString entryText(const Accessible &ui, const Accessible *label)
    {
        const QList<const Accessible *> below = ui.all([&](const Accessible &a) {
            return a.role == "text" && isShown(a) && a.extents.top() >= label->extents.bottom()
                   && a.extents.top() <= label->extents.bottom() + 40;
        });
        if (below.isEmpty())
            return {};
        return (*std::ranges::min_element(below, {}, [](const Accessible *a) { return a->extents.top(); }))->text;
    }

    static bool mentions(const Accessible &ui, const QString &needle)
    {
        return ui.find([&](const Accessible &a) { return a.name.contains(needle) || a.text.contains(needle); });
    }

    // Types the question into the composer, the editable text just above
    // "Send", and sends it with Return; the lines go apart with Shift+Return.
    void ask(const QStringList &lines)
    {
        const Accessible ui = waitFor([](const Accessible &a) { return a.shown("push button", "Send"); }, "Send");
        const Accessible *send = ui.shown("push button", "Send");
        ASSERT_TRUE(send);
        const QList<const Accessible *> fields = ui.all([&](const Accessible &a) {
            return a.role == "text" && isShown(a) && a.extents.bottom() < send->extents.top()
                   && a.extents.right() >= send->extents.left();
        });
        ASSERT_FALSE(fields.isEmpty());
        const Accessible *composer = *std::ranges::max_element(
            fields, {}, [](const Accessible *a) { return a->extents.bottom(); });
        click(composer->extents);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                xdotool({"key", "shift+Return"});
            xdotool({"type", "--delay", "20", lines[i]});
        }
        xdotool({"key", "Return"});
    }

    // Asks and waits until the stand-in has the question and the answer is
    // in: "Send" back in place of "Stop".
    void askAndWait(const QString &question)
    {
        ask({question});
        const QDeadlineTimer deadline(Timeout);
        while (!readFile(logFile()).contains("\"text\":\"" + question.toUtf8()) && !deadline.hasExpired()
               && !readFile(logFile()).contains("<user_request>\\n" + question.toUtf8() + "\\n"))
            QThread::msleep(100);
        waitFor([](const Accessible &a) { return a.shown("push button", "Send") && !a.shown("push button", "Stop"); },
                "the answer to " + question);
    }

    // From the welcome page to the chat: a new project, the agent installed
    // from the loopback registry and signed in, the panel given room.
    void openTheChat()
    {
        // A project first, made with the welcome page's "New Project" button.
        click(waitForButton("New Project"));
        // The design mode shows the assistant's panel; else the tool bar's
        // assistant button brings it.
        Accessible ui = waitFor([](const Accessible &a) { return a.shown("push button", "Preview"); }, "the design mode");
        if (!waitFor(panelShown, "the panel", 10000, true).shown("push button", "Preview"))
            click(assistantButton(readUi()) ? assistantButton(readUi())->extents : QRect());
        waitForRole("label", "Assistant Setup");
        const QRect install = panelButton("Install Claude Agent");
        // The note names the host the installer downloads from.
        waitForNamed("Downloads Claude Agent and its components from 127.0.0.1.");

        // The registry holds its answers until the first step has been seen.
        m_registry.holding = true;
        click(install);
        ui = waitFor([](const Accessible &a) { return a.shown("label", "1 of 3") && a.shown("progress bar"); },
                     "step 1 of 3", 30000);
        m_registry.release();
        waitForNamed("Claude Agent Installed");
        waitForNamed("2. Continue setup in a terminal");

        // The page asks about the sign-in by itself, every second; how soon is
        // not held against a loaded machine here, only that no step is needed.
        QElapsedTimer signIn;
        signIn.start();
        waitForNamed("Signed in with Claude Agent");
        std::cout << "sign-in shown after " << signIn.elapsed() << " ms" << std::endl;
        // The installer's verdict on {"loggedIn":true}; the page keeps it out of
        // sight while the sign-in is confirmed.
        EXPECT_TRUE(readUi().find([](const Accessible &a) {
            return a.name == "The command line tool reports a sign-in. Account access and billing were not checked.";
        }));

        click(panelButton("Finish"));
        waitFor([](const Accessible &a) { return a.shown("label", "Assistant"); }, "the chat's title");
        enlargePanel();
    }

    // Quits as a user does; no process the program started outlives it.
    void quit()
    {
        xdotool({"key", "ctrl+q"});
        m_orvex.waitForFinished(60000);
        ASSERT_EQ(m_orvex.state(), QProcess::NotRunning) << "ctrl+q did not quit";
        output();
        const QDeadlineTimer deadline(15000);
        while (!leftOver().isEmpty() && !deadline.hasExpired())
            QThread::msleep(100);
        EXPECT_EQ(leftOver().values(), QStringList());
    }

    TestSupport::XvfbDisplay m_display;
    QTemporaryDir m_dir;
    AccessibilityBus m_bus{m_dir.path()};
    StaticServer m_registry;
    QProcess m_orvex;
    TestSupport::ProgramOutput m_output;
    QByteArray m_log;
    QByteArray m_lock;
    const QString m_marker = "MARK" + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_F(NewUser, InstallsTheAgentSignsInAsksAndComesBack)
{
    startOrvex();
    openTheChat();

    // On disk: the completion marker holds the lock's digest, the pointer
    // names that generation.
    {
        QString pointer;
        QDirIterator files(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (pointer.isEmpty() && files.hasNext()) {
            if (files.next().endsWith("/current-generation"))
                pointer = files.filePath();
        }
        ASSERT_FALSE(pointer.isEmpty()) << "no generation pointer below " << home().toStdString();
        const QString generation = QString::fromUtf8(readFile(pointer));
        ASSERT_FALSE(generation.isEmpty());
        const QString folder = QFileInfo(pointer).path() + '/' + generation;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_EQ(readFile(folder + "/installation-complete"),
                  QCryptographicHash::hash(m_lock, QCryptographicHash::Sha256).toHex());
    }

    // Shift+Return breaks the line, Return sends. The answer streams under
    // "Thinking…" into one entry, Stop in place of send.
    ask({"stream", "now"});
    Accessible ui = waitFor(
        [](const Accessible &a) {
            return a.named("Thinking") && a.shown("push button", "Stop")
                   && !entries(a, "Claude Agent").isEmpty();
        },
        "the streaming answer");
    EXPECT_FALSE(ui.shown("push button", "Send"));
    EXPECT_EQ(entries(ui, "You").size(), 1);
    ASSERT_EQ(entries(ui, "Claude Agent").size(), 1);
    EXPECT_EQ(entryText(ui, entries(ui, "Claude Agent").front()), "Streaming the first part");
    QFile release(releaseFile());
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();
    ui = waitFor([](const Accessible &a) { return a.shown("push button", "Send") && !a.named("Thinking"); },
                 "the finished answer");
    ASSERT_EQ(entries(ui, "Claude Agent").size(), 1);
    EXPECT_EQ(entryText(ui, entries(ui, "Claude Agent").front()), "Streaming the first part and the rest.");
    EXPECT_TRUE(readFile(logFile()).contains(R"(stream\nnow)")) << readFile(logFile()).toStdString();

    // Answers, complaints and errors that carry the marker.
    askAndWait("hello");
    waitFor([&](const Accessible &a) { return mentions(a, "Hello " + m_marker); }, "the greeting");
    askAndWait("stderr");
    askAndWait("provider-error");

    // The question reaches the agent with the address of the port the
    // program's MCP server holds; the agent lists its tools there.
    const QRegularExpression listening("the designer tools server listens on port (\\d+)");
    const QRegularExpressionMatch port = listening.match(output());
    ASSERT_TRUE(port.hasMatch()) << output().toStdString();
    const QString url = "http://127.0.0.1:" + port.captured(1) + "/";
    EXPECT_TRUE(readFile(logFile()).contains("\"url\":\"" + url.toUtf8() + '"')) << readFile(logFile()).toStdString();
    askAndWait("list-tools");
    ui = waitFor([&](const Accessible &a) { return mentions(a, url + " "); }, "the listed tools");
    {
        const QList<const Accessible *> you = entries(ui, "You");
        const QList<const Accessible *> agent = entries(ui, "Claude Agent");
        ASSERT_FALSE(you.isEmpty());
        ASSERT_FALSE(agent.isEmpty());
        EXPECT_LT(you.back()->extents.top(), agent.back()->extents.top());
        EXPECT_EQ(entryText(ui, you.back()), "list-tools");
        const QString tools = entryText(ui, agent.back());
        EXPECT_TRUE(tools.startsWith(url + " ")) << tools.toStdString();
        for (const char *tool : {"get_pages", "apply_changes"})
            EXPECT_TRUE(tools.contains(tool)) << tool << " in " << tools.toStdString();
    }

    // The tool bar's button runs the toggle command the "&AI" menu holds:
    // the panel goes and comes back with the conversation.
    const Accessible *toggle = assistantButton(ui);
    ASSERT_TRUE(toggle) << ui.dump().toStdString();
    const QRect toggleArea = toggle->extents;
    click(toggleArea);
    waitFor([](const Accessible &a) { return !panelShown(a) && a.shown("push button", "Preview"); }, "no panel");
    click(toggleArea);
    waitFor([&](const Accessible &a) { return mentions(a, url + " "); }, "the panel again");

    quit();

    // Again on the same project: the earlier conversation comes back.
    startOrvex();
    const QRect card = waitForRole("label", "Untitled");
    click(card.translated(0, -80));
    waitFor([](const Accessible &a) { return a.shown("push button", "Preview"); }, "the design mode again");
    if (!waitFor(panelShown, "the panel", 10000, true).shown("push button", "Preview"))
        click(assistantButton(readUi()) ? assistantButton(readUi())->extents : QRect());
    const QString restored = "Earlier conversation restored — new messages below.";
    const auto notice = [&](const Accessible &a) {
        return a.find([&](const Accessible &n) { return isShown(n) && (n.name == restored || n.text == restored); });
    };
    ui = waitFor(notice, "the restored conversation");
    enlargePanel();
    ui = waitFor(notice, "the restored conversation");
    // The earlier rows above it, scrolled back to with the wheel: the last
    // question and its answer.
    const QPoint list = notice(ui)->extents.center();
    bool found = false;
    for (int turn = 0; turn < 30 && !found; ++turn) {
        ui = readUi();
        const QList<const Accessible *> you = entries(ui, "You");
        for (const Accessible *answer : entries(ui, "Claude Agent")) {
            if (!entryText(ui, answer).startsWith(url + " "))
                continue;
            const auto question = std::ranges::find_if(you, [&](const Accessible *q) {
                return q->extents.top() < answer->extents.top() && entryText(ui, q) == "list-tools";
            });
            found = question != you.end();
        }
        if (!found) {
            // One notch up; the next look waits until the rows have moved, so
            // that a slow program is not sent notches it has not yet shown.
            const Accessible *shown = notice(ui);
            const QRect before = shown ? shown->extents : QRect();
            xdotool({"mousemove", QString::number(list.x()), QString::number(list.y()), "click", "4"});
            waitFor(
                [&](const Accessible &a) {
                    const Accessible *moved = notice(a);
                    return !moved || moved->extents != before;
                },
                "the rows moving", 5000, true);
        }
    }
    EXPECT_TRUE(found) << "no earlier rows\n" << ui.dump().toStdString();
    quit();

    // Nothing the agent said, complained or printed while signing in
    // reached the program's log.
    const QString log = output();
    EXPECT_TRUE(log.contains("the agent runs as")) << "no debug lines:\n" << log.toStdString();
    EXPECT_FALSE(log.contains(m_marker)) << log.toStdString();
}

// An agent program's lists and replies come as long as it likes: a question
// of 100,000 answers, a reply in 200,000 chunks, 20,000 tool calls and a list
// of 100,000 models leave the program answering, the question answered with
// one of them, the reply and the calls shown, the chosen model shown.
TEST_F(NewUser, AnAgentsQuestionReplyAndModelsByTheHundredThousandLeaveTheProgramAnswering)
{
    startOrvex();
    openTheChat();

    QElapsedTimer asked;
    asked.start();
    ask({"many-answers 100000"});
    // The question shows the agent's first 64 answers; the last of them is
    // taken.
    const QRect last = panelButton("Answer 63");
    std::cout << "the question shown after " << asked.elapsed() << " ms" << std::endl;
    EXPECT_FALSE(readUi().named("Answer 64"));
    click(last);
    waitFor([](const Accessible &a) { return mentions(a, R"("optionId":"answer-63")"); }, "the agent told the answer");
    waitFor([](const Accessible &a) { return a.shown("push button", "Send"); }, "Send after the question");
    std::cout << "answered after " << asked.elapsed() << " ms" << std::endl;

    // A reply of a megabyte in 200,000 chunks is read as it comes and shown
    // whole.
    asked.restart();
    askAndWait("many-chunks 200000");
    waitFor([](const Accessible &a) { return mentions(a, "word the end"); }, "the whole reply");
    std::cout << "the reply shown after " << asked.elapsed() << " ms" << std::endl;

    // 20,000 tool calls, each updated, then as many updates of calls never
    // announced: each row shown done.
    asked.restart();
    askAndWait("many-tool-calls 20000");
    waitFor([](const Accessible &a) { return mentions(a, "called 20000"); }, "the tool calls");
    std::cout << "the tool calls shown after " << asked.elapsed() << " ms" << std::endl;
    EXPECT_FALSE(mentions(readUi(), "failed"));

    // The chooser shows the agent's first thousand models and the chosen
    // one, the last; the key above it takes the thousandth.
    asked.restart();
    askAndWait("many-models 100000");
    std::cout << "the models offered after " << asked.elapsed() << " ms" << std::endl;
    asked.restart();
    click(waitForRole("combo box", "Model"));
    xdotool({"key", "Escape", "Up"});
    const QDeadlineTimer deadline(Timeout);
    while (!readFile(logFile()).contains(R"("value":"model-999")") && !deadline.hasExpired())
        QThread::msleep(100);
    EXPECT_TRUE(readFile(logFile()).contains(R"("value":"model-999")"));
    waitFor([](const Accessible &a) { return a.shown("push button", "Send"); }, "Send after the choice");
    std::cout << "the model chosen after " << asked.elapsed() << " ms" << std::endl;

    // Named as one of Claude's other models, the last makes the list a menu
    // with a submenu, which opens, answers and closes.
    askAndWait("many-models 100000 Opus 5");
    const qsizetype windows = shownWindows().size();
    asked.restart();
    click(waitForButton("Model"));
    const QDeadlineTimer menu(Timeout);
    while (shownWindows().size() == windows && !menu.hasExpired())
        QThread::msleep(100);
    EXPECT_GT(shownWindows().size(), windows) << "no menu";
    waitFor([](const Accessible &a) { return a.shown("push button", "Send"); }, "Send with the menu open");
    std::cout << "the menu open after " << asked.elapsed() << " ms" << std::endl;
    xdotool({"key", "Escape"});
    while (shownWindows().size() > windows && !menu.hasExpired())
        QThread::msleep(100);
    EXPECT_EQ(shownWindows().size(), windows) << "the menu stays";
    waitFor([](const Accessible &a) { return a.shown("push button", "Send"); }, "Send with the menu closed");
    std::cout << "the menu closed after " << asked.elapsed() << " ms" << std::endl;
    quit();
}

} // namespace
