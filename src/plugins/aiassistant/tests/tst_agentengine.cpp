// The agent engine and the chat engine over the real transport and client,
// against the stand-in agent.
#include "acptestsupport.h"

#include <aiassistant/acpagentengine.h>
#include <aiassistant/acpagentsignin.h>
#include <aiassistant/acpprocesstransport.h>
#include <aiassistant/aichatengine.h>
#include <aiassistant/conversationmodel.h>

#include <utils/processreaper.h>
#include <utils/settings.h>

#include <QFile>
#include <QProcess>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <memory>
#include <testsupport/treepaths.h>

using namespace AiAssistantTest;
using TestSupport::MessageCapture;

namespace {

const QString marker = QStringLiteral("Zq7marker");
// The address and port become part of the name under which the server is given to the agent, so
// changing them changes the name expected in OwnToolsPassOtherToolsAreAsked.
const QString serverUrl = QStringLiteral("http://127.0.0.1:45873/mcp");

// A question passes from the chat engine to the agent engine, the client, the transport and the
// agent process; what comes back ends up as rows of the conversation. The tests mostly compare
// these rows, and read the agent's log where it matters what was sent.
class AgentEngineTest : public testing::Test
{
protected:
    AgentEngineTest()
    {
        // The resolution below sets no environment, so the marker is put into the test process
        // itself and the agent inherits it. This has to happen before the first agent starts.
        qputenv("ACP_STANDIN_MARKER", marker.toUtf8());
        conversation.setAgentName("Claude Agent");
        // The engine is built with the client, and the client reports back to the engine, so this
        // link can only be made once both exist.
        client->setObserver(engine.get());
    }
    void TearDown() override
    {
        // Taken down from the top: each object was given a plain pointer to the next one. The
        // reaper then finishes the processes that are left.
        chat.reset();
        engine.reset();
        client.reset();
        transport.reset();
        Utils::ProcessReaper::shutdown();
    }
    // Called by the engine through a lambda, not when the fixture is built. A test can therefore
    // set mode in its first lines and the agent will start with it.
    AgentResolution resolution() const
    {
        AgentResolution r;
        r.status = AgentResolution::Ready;
        r.agentId = "claude-code";
        r.program = node;
        r.arguments = {TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN)), "--modules", TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN_MODULES)),
                       "--log", logFile, "--mode", mode};
        // A fixed text, not the version of the node program found. The crash test expects it in
        // the failure message.
        r.nodeVersion = "v24.0.0";
        return r;
    }
    // Runs while the members are being initialised, so it may only use members declared before the
    // engine. The server and the sign-in handler are callbacks, run when the engine needs them.
    AcpAgentEngineConfig config()
    {
        AcpAgentEngineConfig c;
        c.workingDirectory = directory.path();
        c.mcpServer = [] { return ownMcpServer(serverUrl); };
        c.onSignInRequired = [this] { ++signInRequests; };
        c.store = settingsSessionStore(settings);
        return c;
    }
    // Idle means that the engine has finished, not that it succeeded: a failed connection or a
    // crashed agent ends there too. Callers check the rows or the log for the result.
    bool idle() { return waitUntil([&] { return engine->state() == AcpAgentEngine::Idle; }); }
    // Asks and waits for the whole turn. It does not suit questions that stay open for the user,
    // such as "permission"; those tests call chat->ask() themselves and wait for the open
    // question.
    void ask(const QString &question)
    {
        ASSERT_TRUE(chat->ask(question));
        ASSERT_TRUE(idle()) << rows().join('|').toStdString();
    }
    // One text per row, made of the label of its kind and its message, such as "You: hello there".
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < conversation.rowCount(); ++row)
            texts << conversation.data(conversation.index(row), ConversationModel::KindLabelRole).toString() + ": "
                         + conversation.data(conversation.index(row), ConversationModel::MessageRole).toString();
        return texts;
    }
    // Everything the agent has logged so far as raw bytes, or nothing if the log cannot be opened.
    // Tests search it for fragments and do not split it into messages.
    QByteArray received() const
    {
        QFile file(logFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order is needed: the log path and the settings file lie in the directory, and config()
    // reads the directory and the settings while the engine is being built. The conversation,
    // timer and client are passed to the engine as pointers and must exist before it.
    QTemporaryDir directory;
    QString logFile = directory.filePath("received.log");
    QString node = QStandardPaths::findExecutable("node");
    QString mode = "default";
    int signInRequests = 0;
    Utils::Settings settings{directory.filePath("settings.ini"), QSettings::IniFormat};
    ConversationModel conversation;
    QtSingleShotTimer timer;
    std::unique_ptr<AcpProcessTransport> transport = std::make_unique<AcpProcessTransport>();
    std::unique_ptr<AcpClient> client = std::make_unique<AcpClient>(transport.get(), "Orvex", "0.6.0");
    std::unique_ptr<AcpAgentEngine> engine
        = std::make_unique<AcpAgentEngine>(client.get(), &conversation, &timer, [this] { return resolution(); }, config());
    std::unique_ptr<AiChatEngine> chat = std::make_unique<AiChatEngine>(
        &conversation, engine.get(), [] { return std::chrono::steady_clock::now().time_since_epoch().count(); });
};

TEST_F(AgentEngineTest, WarmUpThenAQuestionCarriesTheServerAndTheProjectNotice)
{
    engine->setOpenProject(QString("Demo"));
    // Connects and opens a session before anything is asked. The state changes within the call, so
    // the wait below cannot end on the Idle from before it. No row may appear.
    engine->prepare();
    EXPECT_EQ(engine->state(), AcpAgentEngine::Connecting);
    ASSERT_TRUE(idle());
    ASSERT_FALSE(engine->sessionId().isEmpty());
    EXPECT_EQ(conversation.rowCount(), 0);
    EXPECT_TRUE(received().contains(serverUrl.toUtf8()));

    ask("hello there");
    EXPECT_EQ(rows(), QStringList({"You: hello there", "Claude Agent: Hello " + marker}));
    // The project notice is sent to the agent with the question, while the rows above show only
    // what the user typed.
    EXPECT_TRUE(received().contains("The open project is now Demo"));
    // The session id and the token count are stored under the agent's id, here "claude-code". The
    // 12000 comes from the usage the agent reports during its answer.
    EXPECT_EQ(settings.value(Utils::Key("AiAssistant/sessions/claude-code")).toString(), engine->sessionId());
    EXPECT_EQ(settings.value(Utils::Key("AiAssistant/contextTokens/claude-code")).toLongLong(), 12000);

    // Told once: the next prompt carries no notice.
    ask("hello again");
    // The log covers both questions, so a count of one shows that the second prompt did not repeat
    // the notice.
    EXPECT_EQ(received().count("The open project is now Demo"), 1);
    EXPECT_FALSE(chat->busy());
    EXPECT_EQ(chat->chosenSettings(), "Fast");
}

TEST_F(AgentEngineTest, WrongProtocolVersionFailsOnlyWhenAsked)
{
    mode = "version2";
    // The mismatch is already found here, but a warm-up the user did not ask for must stay silent.
    // The failure row appears with the first question.
    engine->prepare();
    ASSERT_TRUE(idle());
    EXPECT_EQ(conversation.rowCount(), 0);
    ask("hello");
    EXPECT_EQ(rows().last(),
              "Failure, shown to you only: The agent speaks version 2 of the agent protocol, but Orvex speaks version 1.");
    // The failed row keeps the question, so that it can be asked again from there.
    EXPECT_EQ(conversation.entries().last().retryQuestion, "hello");
    // The engine must stop at the version check and not open a session with such an agent.
    EXPECT_FALSE(received().contains("session/new"));
}

TEST_F(AgentEngineTest, SignInErrorAsksForTheSettings)
{
    mode = "auth-error";
    ask("hello");
    // The settings are requested once for the failed question, and the agent's own message is
    // shown with the hint added below it.
    EXPECT_EQ(signInRequests, 1);
    EXPECT_EQ(rows().last(), "Failure, shown to you only: Sign in first " + marker
                                 + "\n\nOpen Assistant settings and follow the sign-in steps there, then ask again.");
}

TEST_F(AgentEngineTest, ChunksThoughtsAndToolCalls)
{
    ask("think");
    // Text chunks that follow each other are joined into one row, "Part one part two". A thought
    // ends that row, so the text after it starts a new one.
    EXPECT_EQ(rows(), QStringList({"You: think", "Claude Agent: Part one part two", "Claude Agent, thinking: pondering",
                                   "Claude Agent: after the thought", "Assistant, using a tool: Get pages",
                                   "Assistant, using a tool: Search"}));
    const auto state = [&](int row) {
        return conversation.data(conversation.index(row), ConversationModel::ToolCallStateLabelRole).toString();
    };
    // Rows 4 and 5 are the two tool calls. The second had no result when the turn ended, and it
    // must not go on looking as if it were running.
    EXPECT_EQ(state(4), "done");
    EXPECT_EQ(state(5), "never finished");
}

TEST_F(AgentEngineTest, OwnToolsPassOtherToolsAreAsked)
{
    EXPECT_EQ(ownMcpServer(serverUrl).name, "Orvex MCP Server 127_0_0_1_45873");
    // The turn stops at each question until it is answered, so idle() can only be awaited after
    // the second answer.
    ASSERT_TRUE(chat->ask("tools"));
    // Only our server at its address and port passes: a server merely named
    // like ours is asked about, as is any other.
    const auto nextQuestion = [&] {
        // Waits until the last row is an open question. EXPECT is used because a lambda that
        // returns a value cannot contain an ASSERT.
        EXPECT_TRUE(waitUntil([&] {
            return !conversation.entries().isEmpty() && !conversation.entries().last().openQuestionId.isEmpty();
        }));
        return conversation.entries().last();
    };
    const ConversationEntry namedLikeOurs = nextQuestion();
    EXPECT_EQ(namedLikeOurs.message, "May the agent use mcp__Orvex_MCP_Server__apply_changes?");
    chat->answerOpenQuestion(namedLikeOurs.openQuestionId, "reject");
    const ConversationEntry other = nextQuestion();
    EXPECT_EQ(other.message, "May the agent use mcp__Other_Server__apply_changes?");
    ASSERT_EQ(other.answers.size(), 2);
    chat->answerOpenQuestion(other.openQuestionId, "allow");
    ASSERT_TRUE(idle());
    // An answer rewrites the question's own row and adds none.
    EXPECT_EQ(rows().at(1), "Question, shown to you only: mcp__Orvex_MCP_Server__apply_changes was answered with Reject.");
    EXPECT_EQ(rows().at(2), "Question, shown to you only: mcp__Other_Server__apply_changes was answered with Allow.");
    // The agent reports three outcomes in the order of its calls. The first was allowed without
    // asking, as it belongs to our server; the others are the answers given above.
    EXPECT_TRUE(rows().last().endsWith(R"(outcomes {"outcome":"selected","optionId":"allow"} )"
                                       R"({"outcome":"selected","optionId":"reject"} {"outcome":"selected","optionId":"allow"})"))
        << rows().last().toStdString();
    // Your question, two answered questions and the agent's text make four rows, so the call that
    // passed left no row.
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(AgentEngineTest, ACrashShowsTheProgramTheVersionAndTheLastOutput)
{
    // The output comes from an earlier turn than the crash, so the engine has to keep it across
    // turns to show it in the failure.
    ask("stderr");
    ask("crash");
    const QString failure = rows().last();
    EXPECT_TRUE(failure.contains("The agent stopped before it answered. The process crashed. The process was started from \""
                                 + node + "\" with Node v24.0.0."))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains("Its last output was:\nthe agent complains " + marker));
    // The next question starts a new agent.
    ask("hello");
    EXPECT_EQ(rows().last(), "Claude Agent: Hello " + marker);
}

// An agent that is gone takes its open question with it: the question reads
// as never answered, and no failure to reach the agent follows the reason
// the turn ended.
TEST_F(AgentEngineTest, AnOpenQuestionEndsQuietlyWithItsAgent)
{
    const auto openQuestion = [&] {
        return waitUntil([&] {
            return !conversation.entries().isEmpty() && !conversation.entries().last().openQuestionId.isEmpty();
        });
    };
    const QString neverAnswered = "Question, shown to you only: Change the design " + marker + " was never answered.";

    ASSERT_TRUE(chat->ask("permission"));
    ASSERT_TRUE(openQuestion());
    // The process is found as a child object of the transport, so that the test can kill it from
    // outside while its question is open.
    QProcess *agent = transport->findChild<QProcess *>();
    ASSERT_TRUE(agent);
    ::kill(pid_t(agent->processId()), SIGKILL);
    ASSERT_TRUE(idle());
    QStringList texts = rows();
    // Exactly three rows: the question, the unanswered permission and the reason. A further
    // failure from trying to answer the dead agent would be a fourth.
    ASSERT_EQ(texts.size(), 3) << texts.join('|').toStdString();
    EXPECT_EQ(texts.at(1), neverAnswered);
    EXPECT_TRUE(texts.at(2).startsWith("Failure, shown to you only: The agent stopped before it answered."))
        << texts.at(2).toStdString();

    ASSERT_TRUE(chat->ask("permission"));
    ASSERT_TRUE(openQuestion());
    engine->setOpenProject(QStringLiteral("Other"));
    // No wait here: changing the project must end the turn within the call itself.
    EXPECT_EQ(engine->state(), AcpAgentEngine::Idle);
    // Skips the three rows of the first half, so that only the second turn is compared.
    texts = rows().mid(3);
    EXPECT_EQ(texts, QStringList({"You: permission", neverAnswered,
                                  "Notice, shown to you only: The answer stopped because the open project changed."}));
}

TEST_F(AgentEngineTest, StopCancelsAndTheNextQuestionWaitsForTheLateAnswer)
{
    ASSERT_TRUE(chat->ask("wait"));
    // Waits until the prompt is in the agent's log, so that stop() meets a turn the agent is
    // working on and not one still to be sent.
    ASSERT_TRUE(waitUntil([&] { return received().contains("\"wait"); }));
    EXPECT_TRUE(chat->canStop());
    chat->stop();
    // The notice must be there as soon as stop() returns, without waiting for the agent.
    EXPECT_EQ(rows().last(), "Notice, shown to you only: You stopped this question.");
    ask("hello");
    EXPECT_EQ(rows().last(), "Claude Agent: Hello " + marker);
    const QByteArray log = received();
    EXPECT_LT(log.indexOf("session/cancel"), log.lastIndexOf("session/prompt"));
    // The stopped turn's answer added nothing.
    EXPECT_FALSE(rows().join('\n').contains("stopped before it was finished"));
}

TEST_F(AgentEngineTest, AStoredSessionIsRestoredAheadOfTheQuestion)
{
    // Stored under the key the engine itself writes, so this stands for a session left by an
    // earlier run.
    settings.setValue(Utils::Key("AiAssistant/sessions/claude-code"), "session-earlier");
    engine->prepare();
    // Asked straight after prepare(), without waiting for the session. The restored rows must
    // still come before the question, as the comparison below shows.
    ASSERT_TRUE(chat->ask("hello"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(rows(), QStringList({"You: earlier question", "Claude Agent: earlier answer",
                                   "Notice, shown to you only: Earlier conversation restored — new messages below.",
                                   "You: hello", "Claude Agent: Hello " + marker}));
    EXPECT_TRUE(received().contains("session/load"));
}

// Also when the agent first reported tool servers of many sessions it never
// opens, of which the engine keeps only the latest few.
class FailedDesignTools : public AgentEngineTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(FailedDesignTools, AddOneConnectionRow)
{
    // The parameter is the mode of the agent, so the same checks run for a plain failure and for
    // one reported after other sessions.
    mode = GetParam();
    engine->prepare();
    ASSERT_TRUE(idle());
    // The question is asked after the warm-up so that a failure noted while connecting and one
    // noted during the turn would both be counted. Together they may give only one row.
    ask("hello");
    QStringList connections;
    for (const ConversationEntry &entry : conversation.entries()) {
        if (entry.kind == ConversationEntry::Connection)
            connections << entry.message;
    }
    ASSERT_EQ(connections.size(), 1);
    EXPECT_TRUE(connections.first().contains("Orvex MCP Server"));
    EXPECT_TRUE(connections.first().contains("failed"));
}

INSTANTIATE_TEST_SUITE_P(AgentEngineTest, FailedDesignTools, ::testing::Values("mcp-failed", "mcp-failed-after-others"));

TEST_F(AgentEngineTest, NoAgentProcessOutlivesTheAssistant)
{
    ask("pid");
    // The agent answers with its own process id, which becomes the message of the last row.
    const QString pid = conversation.entries().last().message;
    ASSERT_FALSE(pid.isEmpty());
    ASSERT_TRUE(QFile::exists("/proc/" + pid));
    // Takes the objects down in the order used by TearDown(), but within the test, so that the
    // process can be checked afterwards. TearDown() then finds empty pointers, and resetting those
    // does nothing.
    chat.reset();
    engine.reset();
    client.reset();
    transport.reset();
    Utils::ProcessReaper::shutdown();
    // The entry under /proc disappears once the process has ended and been collected, so this also
    // rules out a process that ended but was not waited for.
    EXPECT_FALSE(QFile::exists("/proc/" + pid));
}

// A question shows at most 64 answers whatever the agent offers; each shown
// one answers as offered.
TEST_F(AgentEngineTest, AQuestionShowsTheAgentsFirstAnswersAndTakesThem)
{
    // Exactly at the limit, one above it, and far above it.
    for (const int offered : {64, 65, 100000}) {
        SCOPED_TRACE(offered);
        // A new capture for each pass keeps the warnings of one question out of the count for the
        // next.
        MessageCapture capture;
        ASSERT_TRUE(chat->ask("many-answers " + QString::number(offered)));
        ASSERT_TRUE(waitUntil([&] { return !conversation.entries().last().openQuestionId.isEmpty(); }));
        const ConversationEntry question = conversation.entries().last();
        ASSERT_EQ(question.answers.size(), 64);
        // The answers are numbered from 0, so the 64th and last one shown is "answer-63".
        EXPECT_EQ(question.answers.last().answerId, "answer-63");
        // Cutting the list gives one warning however many answers are dropped: none for 64, one
        // for 65 and one for 100000.
        EXPECT_EQ(capture.warnings().filter("answers to one question").size(), offered > 64 ? 1 : 0);
        chat->answerOpenQuestion(question.openQuestionId, "answer-63");
        ASSERT_TRUE(idle());
        EXPECT_TRUE(rows().last().endsWith(R"(outcome {"outcome":"selected","optionId":"answer-63"})"))
            << rows().last().toStdString();
    }
}

// Each of many tool calls takes its own update, the first announced first;
// updates of calls never announced change no row.
TEST_F(AgentEngineTest, ManyToolCallsTakeTheirUpdatesAndUnknownOnesNone)
{
    ask("many-tool-calls 2000");
    const QStringList shown = rows();
    // Row 0 is the question, rows 1 to 2000 are the tool calls and row 2001 is the agent's text,
    // which makes 2002.
    ASSERT_EQ(shown.size(), 2002);
    EXPECT_EQ(shown[1], "Assistant, using a tool: Tool 0");
    EXPECT_EQ(shown[2000], "Assistant, using a tool: Tool 1999");
    EXPECT_EQ(shown.last(), "Claude Agent: called 2000");
    QStringList states;
    for (int row = 1; row <= 2000; ++row)
        states << conversation.data(conversation.index(row), ConversationModel::ToolCallStateLabelRole).toString();
    // With duplicates removed, a single "done" remains only if all 2000 calls reached that state;
    // one call without its update would add a second entry.
    states.removeDuplicates();
    EXPECT_EQ(states, QStringList{"done"});
}

TEST_F(AgentEngineTest, NothingTheAgentSaysReachesTheLog)
{
    // Enables the debug messages of the plugin, so that they are searched as well.
    QLoggingCategory::setFilterRules("zizidozivez.aiassistant.*=true");
    MessageCapture capture;
    ask("hello");
    ASSERT_TRUE(chat->ask("permission"));
    ASSERT_TRUE(waitUntil([&] { return !conversation.entries().last().openQuestionId.isEmpty(); }));
    chat->answerOpenQuestion(conversation.entries().last().openQuestionId, "reject");
    ASSERT_TRUE(idle());
    ask("stderr");
    ask("fail");
    ask("provider-error");
    ask("crash");
    // The rules apply to the whole process, so they are cleared for the tests that follow.
    QLoggingCategory::setFilterRules(QString());
    // Shows that debug messages were captured at all; otherwise the loop below could pass with
    // nothing to look at.
    EXPECT_FALSE(capture.debugMessages().isEmpty());
    for (const QString &message : capture.messages())
        EXPECT_FALSE(message.contains(marker)) << message.toStdString();
}

} // namespace

namespace {

class AgentSignInTest : public testing::Test
{
protected:
    // Returns the code and message the sign-in reports, or an empty optional if nothing came in
    // time. The empty optional equals no pair, so a timeout fails the comparison in the test.
    std::optional<std::pair<int, QString>> signIn(const QString &method, const QString &mode = "default")
    {
        std::optional<std::pair<int, QString>> outcome;
        // The callback writes to outcome, which is declared first and so outlives the sign-in
        // object.
        AcpAgentSignIn signIn(method, 60000, [&](int code, const QString &message) { outcome = {code, message}; });
        AgentLaunchSpec spec;
        spec.program = QStandardPaths::findExecutable("node");
        spec.arguments = {TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN)), "--modules", TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN_MODULES)),
                          "--log", directory.filePath("received.log"), "--mode", mode};
        spec.environment = QProcessEnvironment::systemEnvironment();
        signIn.start(spec);
        waitUntil([&] { return outcome.has_value(); });
        return outcome;
    }

    QTemporaryDir directory;
};

TEST_F(AgentSignInTest, OutcomesOfTheBrowserSignIn)
{
    EXPECT_EQ(signIn("standin-login"), std::make_pair(0, QString()));
    EXPECT_EQ(signIn("chat-gpt"), std::make_pair(1, QString()));
    // This fixture has no TearDown(), so the test finishes the leftover agents itself.
    Utils::ProcessReaper::shutdown();
}

} // namespace
