// An agent as any program may play it: the input is what the agent writes
// on its standard output, line by line, to the program's client, agent
// engine, chat engine and conversation, with the designer's own steps in
// between. Lines starting with '#' are steps, every other line goes to the
// client as the agent's output:
//   #prepare, #ask <text>, #stop, #new, #reconnect, #project [<name>],
//   #agent <id>, #answer <question> <answer> (indexes into the open
//   questions and their answers), #choose <option> <choice> (indexes into
//   the session's settings), #timeout, #started, #exit <code>, #crash,
//   #error <text>, #stderr <text>, #part <text> (output with no line feed),
//   #result <JSON> and #fail <code> <text> (the answer to the client's
//   oldest open request), #request <method> <JSON> (a request of the agent
//   under its next id).
//
// After each step every message the client wrote is one line of a JSON-RPC
// 2.0 object, and every entry of the conversation reads, its text as the
// panel shows it holding no image.

#include <aiassistant/acpagentengine.h>
#include <aiassistant/acpclient.h>
#include <aiassistant/aichatengine.h>
#include <aiassistant/conversationmodel.h>
#include <aiassistant/sessionstore.h>
#include <utils/settings.h>

#include <fuzz/fuzzsupport.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

namespace {

using namespace AiAssistant;

// Reports a broken rule and aborts, which the fuzzer records as a crash together with the input.
// The detail is cut at 2,000 bytes to keep the log readable.
[[noreturn]] void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "fuzz_acp: %s: %.2000s\n", what, detail.constData());
    std::abort();
}

// One JSON value as compact text.
QByteArray jsonText(const QJsonValue &value)
{
    // The value is wrapped in an array to make a document of it, then the two brackets are cut
    // off: 7 becomes "[7]" and then "7", while a string keeps its quotes and escapes.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).sliced(1);
}

// Takes the place of the agent's process. What the steps give as the agent's output goes straight
// to the observer, and what the client writes is checked and, if it is a request, remembered in
// openRequests for a later #result or #fail. No process is started, so the input alone decides
// what happens and when.
class ScriptTransport final : public AcpTransportInterface
{
public:
    void setObserver(AcpTransportObserver *observer) override { m_observer = observer; }
    bool start(const AgentLaunchSpec &) override
    {
        m_running = true;
        // Only noted here; announceStart() tells the observer once the client's call is over.
        m_startPending = true;
        return true;
    }
    bool isRunning() const override { return m_running; }
    bool write(const QByteArray &data) override
    {
        // A write to a stopped agent fails, and its message is neither checked nor remembered.
        if (!m_running)
            return false;
        checkWritten(data);
        return true;
    }
    // Tells the observer nothing; the end of the agent is reported by finish(), through #exit or
    // #crash.
    void stop(int) override { m_running = false; }

    // A started process reports itself after start() has returned, as the
    // real transport's does.
    void announceStart()
    {
        if (m_startPending && m_observer) {
            // Cleared before the call, so if the observer starts the agent again from onStarted(),
            // that new start stays pending.
            m_startPending = false;
            m_observer->onStarted();
        }
    }
    void output(QByteArrayView bytes)
    {
        if (m_observer)
            m_observer->onStandardOutput(bytes);
    }
    void errorOutput(QByteArrayView bytes)
    {
        if (m_observer)
            m_observer->onStandardError(bytes);
    }
    void finish(int exitCode, QProcess::ExitStatus status)
    {
        // Both flags are set before the observer hears of the end; set afterwards, they would undo
        // a new start made from within onFinished().
        m_running = false;
        m_startPending = false;
        if (m_observer)
            m_observer->onFinished(exitCode, status);
    }
    void error(const QString &message)
    {
        if (m_observer)
            m_observer->onError(message);
    }

    // The client's requests not yet answered, oldest first, as their id texts.
    std::deque<QByteArray> openRequests;

private:
    void checkWritten(const QByteArray &data)
    {
        // One line feed, at the end, means that each write is one whole message: neither two
        // messages at once nor a raw line feed inside one passes.
        if (!data.endsWith('\n') || data.count('\n') != 1)
            fail("a message that is not one line", data);
        QJsonParseError error;
        // The line feed may stay on, as JSON allows white space after the value.
        const QJsonDocument document = QJsonDocument::fromJson(data, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            fail("a message that is no JSON object", data);
        const QJsonObject message = document.object();
        if (message.value("jsonrpc") != QJsonValue("2.0"))
            fail("a message without jsonrpc 2.0", data);
        // Only a request has both members. A notification has no id and a response no method, so
        // neither waits for an answer.
        if (message.contains("method") && message.contains("id")) {
            const QJsonValue id = message.value("id");
            openRequests.push_back(jsonText(id));
        }
    }

    AcpTransportObserver *m_observer = nullptr;
    bool m_running = false;
    bool m_startPending = false;
};

// A timer without time: the interval is ignored, and the callback runs only when a #timeout step
// calls fire(). Starting it again replaces the callback that was waiting.
class ManualTimer final : public SingleShotTimer
{
public:
    void start(int, std::function<void()> callback) override { m_callback = std::move(callback); }
    void stop() override { m_callback = nullptr; }
    void fire()
    {
        // The callback is moved out before it runs, so one that starts the timer again leaves its
        // new callback in place. Clearing the member is still needed, as a moved-from
        // std::function may hold anything.
        auto callback = std::move(m_callback);
        m_callback = nullptr;
        if (callback)
            callback();
    }

private:
    std::function<void()> m_callback;
};

// One run's program side, made anew for every input.
struct Session
{
    Session()
    {
        // The program's own store over a settings file; each input starts
        // with it empty.
        settings.clear();
        conversation.setAgentName(QStringLiteral("Agent"));
        client.setObserver(&engine);
    }
    // Runs before any member is destroyed, so the client has let go of the engine by the time the
    // engine goes.
    ~Session() { client.setObserver(nullptr); }

    // Always finds an agent ready to run. It reads agentId when it is called, so a change by
    // #agent counts from the next call on.
    AgentResolution resolve() const
    {
        AgentResolution resolution;
        resolution.status = AgentResolution::Ready;
        resolution.agentId = agentId;
        resolution.program = QStringLiteral("agent");
        resolution.nodeVersion = QStringLiteral("v24.0.0");
        return resolution;
    }
    // Runs while the engine member is being constructed, so it may use only members declared
    // before the engine, as it does with settings.
    AcpAgentEngineConfig config()
    {
        AcpAgentEngineConfig config;
        config.workingDirectory = FuzzSupport::temporaryDirectory().path();
        config.mcpServer = [] { return ownMcpServer(QStringLiteral("http://127.0.0.1:45873/mcp"), "Bearer secret"); };
        config.onSignInRequired = [] {};
        config.store = settingsSessionStore(settings);
        return config;
    }

    // The order of these members matters. Each one built from others comes after them, and
    // destruction runs the other way: the chat goes first, while the engine its destructor calls
    // is still there, then the engine, then the client.
    QString agentId = QStringLiteral("claude-code");
    // Goes up by one with each #request, so no two requests made by that step in one run share an
    // id.
    qint64 nextAgentId = 1000;
    Utils::Settings settings{FuzzSupport::temporaryDirectory().filePath(QStringLiteral("settings.ini")),
                             QSettings::IniFormat};
    ScriptTransport transport;
    ManualTimer timer;
    ConversationModel conversation;
    AcpClient client{&transport, QStringLiteral("Orvex"), QStringLiteral("1.0.0")};
    AcpAgentEngine engine{&client, &conversation, &timer, [this] { return resolve(); }, config()};
    // The clock stands still at 0, so the thinking time does not depend on how fast a run is.
    AiChatEngine chat{&conversation, &engine, [] { return qint64(0); }};
};

// Called from both entry points, so an input also runs where the driver never calls the
// initializer.
void ensureApplication()
{
    FuzzSupport::offscreenApplication<QGuiApplication>("fuzz_acp");
    (void) FuzzSupport::temporaryDirectory();
}

// Takes the first word off the front of rest. From "0 1" it returns "0" and leaves "1"; the next
// call returns "1" and leaves nothing, and one more returns an empty array, which reads as the
// number 0. So a bare #answer means question 0 and answer 0. Trimming takes blanks off both ends,
// so a step's text never ends in one.
QByteArray word(QByteArrayView &rest)
{
    rest = rest.trimmed();
    const qsizetype space = rest.indexOf(' ');
    const QByteArrayView first = space < 0 ? rest : rest.first(space);
    rest = space < 0 ? QByteArrayView() : rest.sliced(space + 1);
    return first.toByteArray();
}

// Every entry as the panel reads it.
void checkConversation(Session &session)
{
    const ConversationModel &model = session.conversation;
    // Taken from the model itself, so a role added to roleNames() is read here without a change.
    const QList<int> roles = model.roleNames().keys();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        // The value is dropped: the check is that reading it neither crashes nor trips a
        // sanitizer.
        for (const int role : roles)
            (void) model.data(index, role);
        (void) model.questionForAnswer(row);
        // Entries of all kinds go through the Markdown conversion here, so a tool title or a
        // notice is held to the same rule as an answer.
        const QString html = model.markdownAsHtmlWithoutImages(model.data(index, ConversationModel::MessageRole).toString());
        // Compared without regard to case, as HTML tag names are.
        if (html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
            fail("an entry shown with an image", html.toUtf8());
    }
    (void) session.chat.busy();
    (void) session.chat.canAsk();
    (void) session.chat.modelChoices();
    (void) session.chat.effortChoices();
    (void) session.chat.chosenSettings();
}

// Plays one line of the input. A step that is not known, or whose index or request does not exist,
// does nothing or sends an odd value on, so that any bytes make a valid run.
void step(Session &session, QByteArrayView line)
{
    if (!line.startsWith('#')) {
        // Splitting the input took the line feed off, and the client needs it to see the end of a
        // message.
        session.transport.output(line.toByteArray() + '\n');
        return;
    }
    QByteArrayView rest = line.sliced(1);
    const QByteArray command = word(rest);
    // Bytes that are not UTF-8 become replacement characters here, while steps that pass rest
    // itself on send the bytes as they are.
    const QString text = QString::fromUtf8(rest);
    if (command == "prepare") {
        session.engine.prepare();
    } else if (command == "ask") {
        session.chat.ask(text);
    } else if (command == "stop") {
        session.chat.stop();
    } else if (command == "new") {
        session.chat.startNewConversation();
    } else if (command == "reconnect") {
        session.chat.reconnectTools();
    } else if (command == "project") {
        // A bare #project passes no project at all, which differs from one with an empty name.
        session.engine.setOpenProject(rest.isEmpty() ? std::nullopt : std::optional<QString>(text));
    } else if (command == "agent") {
        // Set before the engine is told, since the engine may call resolve(), which reads it.
        session.agentId = text;
        session.engine.setActiveAgent(text);
    } else if (command == "answer") {
        const qsizetype question = word(rest).toLongLong();
        const qsizetype answer = word(rest).toLongLong();
        qsizetype seen = 0;
        for (const ConversationEntry &entry : session.conversation.entries()) {
            // The count goes up only for entries with an open question, as the left side is tested
            // first. For question 1 with two open, the first sees 0 and is passed over, the second
            // sees 1 and is taken.
            if (entry.openQuestionId.isEmpty() || seen++ != question)
                continue;
            // An index outside the answers is sent as its own text: 7 with two answers gives the
            // id "7", so the engine also meets ids that were not on offer.
            const QString answerId = answer >= 0 && answer < entry.answers.size() ? entry.answers.at(answer).answerId
                                                                                   : QString::number(answer);
            session.chat.answerOpenQuestion(entry.openQuestionId, answerId);
            // The loop has to end here, as the answer may change the list it walks over.
            break;
        }
    } else if (command == "choose") {
        const qsizetype option = word(rest).toLongLong();
        const qsizetype choice = word(rest).toLongLong();
        // A copy, so that the option referred to below stays valid even if the engine replaces its
        // list during the call.
        const QList<AcpConfigOption> options = session.engine.configOptions();
        // An option that does not exist ends the step, but a choice that does not exist is sent as
        // its number, in the way #answer does it.
        if (option >= 0 && option < options.size()) {
            const AcpConfigOption &chosen = options.at(option);
            session.chat.chooseSetting(chosen.id,
                                       choice >= 0 && choice < chosen.options.size() ? chosen.options.at(choice).value
                                                                                     : QString::number(choice));
        }
    } else if (command == "timeout") {
        session.timer.fire();
    } else if (command == "started") {
        session.transport.announceStart();
    } else if (command == "exit") {
        // Without a code, or with one that is no number, the exit code is 0.
        session.transport.finish(word(rest).toInt(), QProcess::NormalExit);
    } else if (command == "crash") {
        session.transport.finish(9, QProcess::CrashExit);
    } else if (command == "error") {
        session.transport.error(text);
    } else if (command == "stderr") {
        session.transport.errorOutput(rest.toByteArray() + '\n');
    } else if (command == "part") {
        // No line feed is added, so the client has to hold these bytes until a later line
        // completes the message.
        session.transport.output(rest);
    } else if (command == "result" || command == "fail") {
        // With no request open there is no id to answer, and the step is skipped.
        if (session.transport.openRequests.empty())
            return;
        // The id is kept as JSON text and put back unchanged, so a number stays a number and a
        // string keeps its quotes.
        const QByteArray id = session.transport.openRequests.front();
        session.transport.openRequests.pop_front();
        if (command == "result") {
            // The result is pasted in as written. Broken JSON in the input therefore reaches the
            // client as a broken line, but under an id that it waits for.
            session.transport.output("{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"result\":" + rest.toByteArray() + "}\n");
        } else {
            const QByteArray code = word(rest);
            // Unlike the result above, the message is encoded, so quotes in it cannot break the
            // line: "#fail -32000 The agent refused" gives the code -32000 and the message "The
            // agent refused". A code that is no number becomes 0.
            const QByteArray message = jsonText(QString::fromUtf8(rest));
            session.transport.output("{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"error\":{\"code\":"
                                     + QByteArray::number(code.toLongLong()) + ",\"message\":" + message + "}}\n");
        }
    } else if (command == "request") {
        const QByteArray method = word(rest);
        // The method and the parameters are pasted in unescaped, so an input can also damage the
        // frame of the request.
        session.transport.output("{\"jsonrpc\":\"2.0\",\"id\":" + QByteArray::number(session.nextAgentId++)
                                 + ",\"method\":\"" + method + "\",\"params\":" + rest.toByteArray() + "}\n");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

// Plays one input from an empty state: each line is one step, followed by the waiting events, a
// pending start and the checks. Checking after every line shows a broken rule at the step that
// caused it rather than at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ensureApplication();
    auto session = std::make_unique<Session>();
    const QByteArray input = FuzzSupport::bytesOf(data, size);
    for (const QByteArray &line : input.split('\n')) {
        step(*session, line);
        // No event loop runs here, so what the step left queued is delivered by hand, such as the
        // conversation's growth report on its zero timer.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Done after the step has returned, so the client never hears of a start from inside its
        // own call to start().
        session->transport.announceStart();
        checkConversation(*session);
    }
    // The session goes before the deferred deletions are sent, so that objects its destructors
    // hand to deleteLater() are included.
    session.reset();
    // Without a running event loop these deletions have to be asked for by type; otherwise the
    // objects would pile up from one input to the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

namespace {

// Each part gets a line feed, the last one too, so two results can be joined and still keep one
// step on each line.
QByteArray lines(std::initializer_list<const char *> parts)
{
    QByteArray bytes;
    for (const char *part : parts)
        bytes += QByteArray(part) + '\n';
    return bytes;
}

// Meant for the client's first request. It must stay on one line, since a line feed would end the
// step and send the rest as output of the agent.
const char *const initializeAnswer
    = R"(#result {"protocolVersion":1,"agentInfo":{"name":"agent","version":"1.0.0"},"agentCapabilities":{"loadSession":true,"promptCapabilities":{"image":true},"mcpCapabilities":{"http":true,"sse":false},"sessionCapabilities":{"close":{},"resume":{}}},"authMethods":[{"id":"login","name":"Log in","description":null}]})";
// The categories "model" and "thought_level" are those AiChatEngine looks for, so its model and
// effort lists are filled and the chosen settings read "Fast" and "Low". The third option is a
// boolean without choices, for which #choose can only send a number.
const char *const newSessionAnswer
    = R"(#result {"sessionId":"session-1","configOptions":[{"id":"model","name":"Model","category":"model","type":"select","currentValue":"fast","options":[{"value":"fast","name":"Fast"},{"value":"deep","name":"Deep"}]},{"id":"effort","name":"Effort","category":"thought_level","type":"select","currentValue":"low","options":[{"value":"low","name":"Low"},{"value":"high","name":"High"}]},{"id":"verbose","name":"Verbose","category":"other","type":"boolean","currentValue":false}]})";

} // namespace

// Conversations as the agents have them: a question answered in chunks with
// a thought, tool calls and usage; a permission asked and answered; settings
// chosen; a failure, a provider error, lines that are no JSON and an exit
// mid-answer; the same again for the other agent and with the session
// resumed.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    // The answers must come in the order of the client's requests, as each #result goes to the
    // oldest one open.
    const QByteArray start = lines({"#project Demo", "#prepare", initializeAnswer, newSessionAnswer});
    // A full turn with chunks of several kinds. The first holds a Markdown image and a raw image
    // tag, which is what the image check in checkConversation() is for. The tool call t1 is
    // completed, while t2 is still in progress when the turn ends.
    const QByteArray answer = start
                              + lines({
                                  "#ask hello **there**",
                                  R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"agent_message_chunk","messageId":"m1","content":{"type":"text","text":"Hello, here is a ![logo](file:///etc/hostname) and <img src=x>"}}}})",
                                  R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"agent_thought_chunk","content":{"type":"text","text":"pondering"}}}})",
                                  R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"tool_call","toolCallId":"t1","status":"pending","title":"mcp__Orvex_127_0_0_1_45873__get_pages"}}})",
                                  R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"tool_call_update","toolCallId":"t1","status":"completed"}}})",
                                  R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"tool_call","toolCallId":"t2","title":"Search","status":"in_progress"}}})",
                                  R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"usage_update","used":12000,"size":200000}}})",
                                  R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"config_option_update","configOptions":[{"id":"model","name":"Model","category":"model","type":"select","currentValue":"deep","options":[{"value":"fast","name":"Fast"},{"value":"deep","name":"Deep"}]}]}}})",
                                  R"(#result {"stopReason":"end_turn"})",
                              });
    FuzzSupport::writeSeed(directory, QStringLiteral("answer"), answer);
    // The agent is changed before anything else, so the same turn runs with an id for which
    // choicesOf() neither leaves out values nor sets groups.
    FuzzSupport::writeSeed(directory, QStringLiteral("answer-codex"), lines({"#agent codex"}) + answer);

    // Three requests for permission arrive with no answer in between, so several can wait at once,
    // and the second offers only one option. "#answer 0 1" then takes the second answer of the
    // first question still open. The agent goes on to ask for a file before the turn ends.
    FuzzSupport::writeSeed(
        directory,
        QStringLiteral("permission"),
        start
            + lines({
                "#ask change the design",
                R"(#request session/request_permission {"sessionId":"session-1","toolCall":{"toolCallId":"call-1","title":"Change the design"},"options":[{"optionId":"allow","name":"Allow","kind":"allow_once"},{"optionId":"reject","name":"Reject","kind":"reject_once"}]})",
                R"(#request session/request_permission {"sessionId":"session-1","toolCall":{"toolCallId":"call-2","title":"mcp__Orvex_127_0_0_1_45873__apply_changes","name":"mcp__Orvex_127_0_0_1_45873__apply_changes"},"options":[{"optionId":"allow","name":"Allow","kind":"allow_once"}]})",
                R"(#request session/request_permission {"sessionId":"session-1","toolCall":{"toolCallId":"call-3","title":"mcp__Other_Server__apply_changes","name":"mcp__Other_Server__apply_changes"},"options":[{"optionId":"allow","name":"Allow","kind":"allow_once"},{"optionId":"reject","name":"Reject","kind":"reject_once"}]})",
                "#answer 0 1",
                R"(#request fs/read_text_file {"sessionId":"session-1","path":"/etc/hostname"})",
                R"(#result {"stopReason":"end_turn"})",
            }));

    // "#choose 0 1" takes the second value of the first setting, so the model goes from "fast" to
    // "deep", and the result confirms it. The indexes count in the settings the engine holds at
    // that moment, not in those of the first answer. The last question is followed by a timeout in
    // place of a reply.
    FuzzSupport::writeSeed(directory,
                           QStringLiteral("settings"),
                           start
                               + lines({
                                   "#choose 0 1",
                                   R"(#result {"configOptions":[{"id":"model","name":"Model","category":"model","type":"select","currentValue":"deep","options":[{"value":"fast","name":"Fast"},{"value":"deep","name":"Deep"}]}]})",
                                   "#choose 1 1",
                                   "#fail -32000 The agent refused",
                                   "#new",
                                   "#ask hello",
                                   "#timeout",
                               }));

    // Each part ends or disturbs a turn in another way. The #part step and the line after it make
    // one message: "session/up" and "date" join to "session/update" over two reads. The crash
    // comes right after a question, and the steps behind it ask again, then report an error and an
    // exit.
    FuzzSupport::writeSeed(
        directory,
        QStringLiteral("failures"),
        start
            + lines({
                "#ask fail",
                "#fail -32000 The provider refused",
                "#ask provider-error",
                R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"session-1","update":{"sessionUpdate":"agent_message_chunk","content":{"type":"text","text":"{\"type\":\"error\",\"status\":500,\"error\":{\"message\":\"Overloaded\"}}"}}}})",
                R"(#result {"stopReason":"end_turn"})",
                "#ask raw",
                "this is not json",
                R"({"jsonrpc":"2.0","id":"x","result":{}})",
                R"({"jsonrpc":"2.0","method":"_claude/sdkMessage","params":{"sessionId":"session-1","message":{"type":"system","subtype":"init","mcp_servers":[{"name":"Orvex 127.0.0.1 45873","status":"failed"}]}}})",
                "#stderr the agent complains",
                "#part {\"jsonrpc\":\"2.0\",\"method\":\"session/up",
                R"(date","params":{"sessionId":"session-1","update":{"sessionUpdate":"agent_message_chunk","content":{"type":"text","text":"split"}}}})",
                "#stop",
                "#ask again",
                "#crash",
                "#ask after the crash",
                "#started",
                "#error the agent could not start",
                "#exit 3",
            }));

    // The agent exits with a session open, and after #reconnect and #prepare the second round of
    // answers carries settings but no new session id, as for a session taken up again. The two
    // turns end for reasons other than "end_turn", and the bare #project between them leaves no
    // project open.
    FuzzSupport::writeSeed(directory,
                           QStringLiteral("resume"),
                           lines({"#prepare", initializeAnswer, newSessionAnswer, "#exit 0", "#reconnect", "#prepare",
                                  initializeAnswer, R"(#result {"configOptions":[]})", "#ask hello",
                                  R"(#result {"stopReason":"max_tokens"})", "#project", "#ask bye",
                                  R"(#result {"stopReason":"cancelled"})"}));
    FuzzSupport::writeDamagedSeeds(directory, answer);
}
