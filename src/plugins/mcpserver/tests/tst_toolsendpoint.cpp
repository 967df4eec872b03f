// The designer tools over real HTTP on 127.0.0.1, by a plain client and by
// the official MCP TypeScript SDK client, against a project file.
#include <mcpserver/testsupport/httpclient.h>
#include "projectfixture.h"

#include <mcpserver/mcpserver.h>
#include <mcpserver/tooltable.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <testsupport/treepaths.h>

using namespace McpTest;

namespace {

// Puts the tools behind a real HTTP server that lives on the test's own thread. The clients are
// node child processes, so a request is answered only while waitFor() runs the event loop. A test
// calls server.start() first, gets a session from initialize(), then sends its tool calls with
// post(). Every call reaches the same project that the fixture's direct helpers (createPage,
// apply, node) work on, which lets a test change or check it from both sides.
class ToolsEndpoint : public ProjectFixture
{
protected:
    // rpc() runs while server is still being built. It reads no member of this class and only
    // stores `this` in a handler that is called later, when a request comes in.
    ToolsEndpoint()
        : server(rpc(), TestSecret)
    {}

    Mcp::JsonRpcServer rpc()
    {
        Mcp::JsonRpcServer rpc;
        rpc.listTools = &Mcp::listTools;
        // The session is looked up at each call, not when the handler is made: one handler serves
        // every client, and the tools tell whose ids they were given by this argument alone.
        rpc.callTool = [this](std::string_view name, std::string_view arguments) {
            return Mcp::callTool(commands, name, arguments, Mcp::JsonRpc::currentSession());
        };
        return rpc;
    }

    // Runs the event loop, which serves the requests, until the process ends.
    bool waitFor(QProcess &process)
    {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // The loop is the timer's context object, so when the process ends first, the pending
        // timeout goes away with the loop. After 120 s the loop quits with the process still
        // running, and the result is false.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        // A process that has already ended sent its finished signal before the connection above
        // was made; running the loop then would wait out the whole 120 s.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        return process.state() == QProcess::NotRunning;
    }

    // Initializes a client as its own process would; the session the
    // server gave it, empty when none.
    QString initialize()
    {
        QProcess node;
        // Prints the session header's value, or an empty line when the answer has none. That line
        // trims to an empty string, which the tests check for before they use the session.
        const QString script = QStringLiteral(
            "(async () => { const r = await fetch(process.argv[1], {method: 'POST', headers: {'Content-Type': "
            "'application/json', Authorization: 'Bearer ' + process.argv[2]}, body: JSON.stringify({jsonrpc: '2.0', "
            "id: 1, method: 'initialize', params: {protocolVersion: '2025-06-18', capabilities: {}, clientInfo: "
            "{name: 'test', version: '1'}}})}); await r.json(); console.log(r.headers.get('mcp-session-id') ?? ''); "
            "})()");
        // With `node -e` the extra arguments start at process.argv[1], as there is no script path
        // among them: [1] is the address, [2] the secret.
        node.start("node", {"-e", script, QStringLiteral("http://127.0.0.1:%1/").arg(server.port()), TestSecret});
        // The helpers that return a value use EXPECT: gtest's ASSERT macros leave the function
        // with a plain return, which compiles only where the return type is void.
        EXPECT_TRUE(node.waitForStarted()) << "node is missing";
        EXPECT_TRUE(waitFor(node));
        EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
        return QString::fromUtf8(node.readAllStandardOutput()).trimmed();
    }

    // Posts each body in turn as a client of its own process would, in the
    // session given (a new one when none is), and gives back the tool
    // results, the call results' first text items.
    std::vector<CallAnswer> post(const std::vector<std::string> &calls, QString session = {})
    {
        // Two posts without a session therefore run in two different sessions, and what one has
        // read does not count for the other. A test that depends on earlier reads passes the same
        // session each time.
        if (session.isEmpty())
            session = initialize();
        QJsonArray bodies;
        int id = 0;
        for (const std::string &call : calls) {
            // A text that does not parse as a JSON object turns into empty params here without a
            // failure, so a slip in a test's call shows up only in the server's answer.
            const QJsonObject params = QJsonDocument::fromJson(QByteArray::fromStdString(call)).object();
            bodies.append(QJsonObject{{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "tools/call"}, {"params", params}});
        }
        QProcess node;
        // Each request waits for the answer before it, so a call sees what the earlier ones did.
        // An answer without a result, such as a JSON-RPC error, goes out as null and becomes an
        // empty object below; the answers keep the places of their calls.
        const QString script = QStringLiteral(
            "(async () => { const out = []; const headers = {'Content-Type': 'application/json', Authorization: "
            "'Bearer ' + process.argv[3]}; if (process.argv[4]) headers['Mcp-Session-Id'] = process.argv[4]; for "
            "(const body of JSON.parse(process.argv[2])) { const r = await fetch(process.argv[1], {method: 'POST', "
            "headers, body: JSON.stringify(body)}); out.push((await r.json()).result); } "
            "console.log(JSON.stringify(out)); })()");
        // All bodies travel in one command-line argument, so the batch has to stay within the
        // platform's limit for it. The session comes last: an empty one is false in the script,
        // which then sends no session header.
        node.start("node",
                   {"-e", script, QStringLiteral("http://127.0.0.1:%1/").arg(server.port()),
                    QString::fromUtf8(QJsonDocument(bodies).toJson(QJsonDocument::Compact)), TestSecret, session});
        EXPECT_TRUE(node.waitForStarted()) << "node is missing";
        EXPECT_TRUE(waitFor(node));
        const QByteArray out = node.readAllStandardOutput();
        EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
        std::vector<CallAnswer> answers;
        for (const QJsonValue result : QJsonDocument::fromJson(out).array())
            answers.push_back({result.toObject()});
        EXPECT_EQ(answers.size(), calls.size()) << out.toStdString();
        // After a failed count the missing answers are filled with empty ones, so that a test
        // indexing by call reports its own failures and does not read past the end.
        answers.resize(calls.size());
        return answers;
    }

    // The changes go in unescaped, as JSON objects parted by commas: `{"op":"a"},{"op":"b"}` gives
    // a call whose "changes" array has two entries. The doubled braces are std::format's way to
    // write a single one.
    static std::string applyCall(std::string_view changes)
    {
        return std::format(R"({{"name":"apply_changes","arguments":{{"changes":[{}]}}}})", changes);
    }

    // The project file's bytes once it is closed, which writes all it holds.
    QByteArray fileBytes()
    {
        close();
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Opened again so that the test can go on. The server and its sessions stay up in between.
        open();
        return bytes;
    }

    // As a member of the derived class it is destroyed before the base fixture, so the handler
    // cannot run once the fixture's project is gone.
    Mcp::McpServer server;
};

// The server answers on the main thread, so the blocking client runs beside
// it in a process of its own: curl is not assumed, node is.
TEST_F(ToolsEndpoint, AToolCallIsAnsweredOverHttp)
{
    ASSERT_TRUE(server.start());
    const int page = createPage("Home");
    const QString session = initialize();
    ASSERT_FALSE(session.isEmpty());

    QProcess node;
    // The port fills %1 first; the secret and the session then go in together, so a percent sign
    // in one of them is not taken for a placeholder.
    const QString script = QStringLiteral(
                               "fetch('http://127.0.0.1:%1/', {method: 'POST', headers: {'Content-Type': "
                               "'application/json', Authorization: 'Bearer %2', 'Mcp-Session-Id': '%3'}, body: "
                               "JSON.stringify({jsonrpc: '2.0', id: 7, method: "
                               "'tools/call', params: {name: 'get_pages'}})}).then(async r => "
                               "console.log(r.status + ' ' + await r.text()))")
                               .arg(server.port())
                               .arg(TestSecret, session);
    node.start("node", {"-e", script});
    ASSERT_TRUE(node.waitForStarted()) << "node is missing";
    ASSERT_TRUE(waitFor(node));
    const QString out = QString::fromUtf8(node.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(out.startsWith("200 ")) << out.toStdString();
    // The output reads `200 {...}`: mid(4) skips the three digits and the space.
    const QJsonObject response = QJsonDocument::fromJson(out.mid(4).toUtf8()).object();
    EXPECT_EQ(response["id"].toInt(), 7);
    const QJsonObject result = response["result"].toObject();
    const QString pages = QString(R"({"pages":[{"id":%1,"name":"Home","rootNodeIds":[]}]})").arg(page);
    // The text item is compared letter for letter, the order of its members included; the
    // structured content is compared as an object, where that order does not matter.
    EXPECT_EQ(result["content"].toArray(), QJsonArray({QJsonObject{{"type", "text"}, {"text", pages}}}));
    EXPECT_EQ(result["structuredContent"].toObject(), QJsonDocument::fromJson(pages.toUtf8()).object());
    EXPECT_FALSE(result.contains("isError"));
}

TEST_F(ToolsEndpoint, TheOfficialClientEditsTheProjectAndOneUndoTakesTheChangesBack)
{
    // Checked before node starts, so that a missing module is reported with the command that
    // installs it.
    ASSERT_TRUE(QFile::exists(TestSupport::buildPath(QStringLiteral(MCP_SDK_MODULES "/@modelcontextprotocol/sdk/package.json"))))
        << "the MCP SDK is missing: run tools/setup";
    ASSERT_TRUE(server.start());

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets node find the SDK's modules, which do not lie beside the script.
    env.insert("NODE_PATH", TestSupport::buildPath(QStringLiteral(MCP_SDK_MODULES)));
    client.setProcessEnvironment(env);
    client.start("node", {TestSupport::buildPath(QStringLiteral(SDK_TOOLS_SCRIPT)), QStringLiteral("http://127.0.0.1:%1/").arg(server.port()),
                          QStringLiteral("Bearer ") + TestSecret});
    ASSERT_TRUE(client.waitForStarted()) << "node is missing";
    ASSERT_TRUE(waitFor(client));
    const QByteArray out = client.readAllStandardOutput();
    ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString() << out.toStdString();

    const QJsonObject seen = QJsonDocument::fromJson(out).object();
    const int page = seen["pageId"].toInt();
    const QJsonArray created = seen["applied"].toObject()["created"].toArray();
    ASSERT_EQ(created.size(), 2);
    const QJsonObject card = seen["node"].toObject()["tree"].toObject();
    EXPECT_EQ(card["displayName"].toString(), "Card");
    EXPECT_EQ(card["kind"].toString(), "frame");
    EXPECT_EQ(card["properties"].toObject()["width"].toDouble(), 200);
    EXPECT_EQ(card["properties"].toObject()["fillColor"].toString(), "#ff336699");
    EXPECT_TRUE(card["properties"].toObject()["fillGradient"].toObject().contains("nodeId"));
    ASSERT_EQ(card["children"].toArray().size(), 1);
    EXPECT_EQ(card["children"].toArray()[0].toObject()["properties"].toObject()["font.pixelSize"].toInt(), 18);
    // The created ids are exactly the page's top layers. Card's child, though made by the same
    // call, is not among them.
    EXPECT_EQ(seen["pages"].toObject()["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(), created);
    EXPECT_EQ(seen["missing"].toString(), R"({"error":"Missing parameter 'nodeId': It is required."})");
    // The call's two changes share one history entry, which is why a single undo below takes both
    // back.
    EXPECT_EQ(history(), (std::vector<std::string>{"Create page 'Home'", "Apply 2 changes"}));

    // One undo takes the whole apply_changes back; the page stays.
    model.undo();
    const auto afterUndo = succeed("get_pages");
    EXPECT_EQ(afterUndo["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(), QJsonArray());
    EXPECT_EQ(call("get_node", std::format(R"({{"nodeId":{}}})", created[0].toInt())).error(),
              "Invalid parameter 'nodeId': It does not name an existing node.");

    // The file holds the same.
    close();
    open();
    EXPECT_EQ(succeed("get_pages"), afterUndo);
    EXPECT_EQ(succeed("get_pages")["pages"].toArray()[0].toObject()["id"].toInt(), page);
    // There is still a step to redo after the project was closed and opened: the undone step is
    // kept in the file. The layer comes back under its old id.
    model.redo();
    EXPECT_EQ(node(created[0].toInt())["displayName"].toString(), "Card");
}

// What an agent sends that does not say what it does, or would store what
// the design cannot show, is refused with the change's index, and the file
// stays as it was.
TEST_F(ToolsEndpoint, RefusedChangesLeaveTheFileAsItWas)
{
    ASSERT_TRUE(server.start());
    const int page = createPage("Home");
    const int shape = apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape",)"
                                        R"("displayName":"Shape","parentId":{}}})",
                                        page))
                          .front();
    const QByteArray before = fileBytes();
    // A valid first change in each refused call. Were a call applied up to its bad second change,
    // the shape would end up as "Renamed".
    const std::string rename = std::format(R"({{"op":"set_display_name","nodeId":{},"displayName":"Renamed"}})", shape);
    // The value is inserted as raw JSON, so a string has to bring its own quotes, as "banana" does
    // below.
    const auto set = [&](std::string_view name, std::string_view value) {
        return applyCall(rename + std::format(R"(,{{"op":"set_property","objectId":{},"name":"{}","value":{}}})", shape,
                                              name, value));
    };

    const std::vector<CallAnswer> answers = post({
        applyCall(rename + std::format(R"(,{{"nodeId":{}}})", shape)),
        applyCall(rename + std::format(R"(,{{"op":"delete_node","nodeId":{}}})", shape)),
        applyCall(rename + std::format(R"(,{{"op":"remove_node","nodeId":{},"displayName":"X"}})", shape)),
        set("fillColor", R"("banana")"),
        set("width", "-100"),
        set("opacity", "7"),
        set("radius", "-20"),
        set("width", R"({"a":1})"),
    });
    // Two kinds of refusal: "Invalid parameter" for a change that is malformed, "Change 2 of 2 ...
    // failed" for a well-formed one whose value the property does not take. Changes are counted
    // from 1.
    const std::vector<std::string> expected = {
        "Invalid parameter 'changes': change 2 of 2 has no \"op\"",
        "Invalid parameter 'changes': change 2 of 2 has the unknown op \"delete_node\"",
        "Invalid parameter 'changes': change 2 of 2 ('remove_node') has the member 'displayName'",
        "Change 2 of 2 ('set_property') failed: Cannot set 'fillColor' to 'banana': it takes a colour",
        "Change 2 of 2 ('set_property') failed: Cannot set 'width' to -100: it takes a number from 0 to 65535",
        "Change 2 of 2 ('set_property') failed: Cannot set 'opacity' to 7: it takes a number from 0 to 1",
        "Change 2 of 2 ('set_property') failed: Cannot set 'radius' to -20: it takes a whole number from 0 to 1000",
        "Invalid parameter 'changes': change 2 of 2 gives 'width' the value {\"a\":1}, which is no property value",
    };
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_TRUE(answers[index].isError()) << index;
        // Only the start is compared, which leaves open what else a message says after it.
        EXPECT_TRUE(answers[index].error().startsWith(QString::fromStdString(expected[index])))
            << answers[index].error().toStdString();
    }
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(node(shape)["displayName"].toString(), "Shape");
}

// Ids name objects of the project they were read from. After the designer
// opens another project, a change with the old ids would move or delete
// whatever shares their numbers there; it is refused until the agent reads
// again.
TEST_F(ToolsEndpoint, IdsReadFromAnotherProjectAreRefusedUntilTheAgentReadsAgain)
{
    ASSERT_TRUE(server.start());
    const std::string first = path;
    const std::string second = dir.filePath("Second.orvex").toStdString();
    const auto makeShape = [&](std::string_view name) {
        const int page = createPage("Home");
        return apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape",)"
                                 R"("displayName":"{}","parentId":{}}})",
                                 name,
                                 page))
            .front();
    };
    // The path changes between the two calls because open() takes the project it names. Sessions
    // outlive the switch, which is what the stale ids below depend on.
    const auto switchTo = [&](const std::string &file) {
        close();
        path = file;
        open();
    };
    switchTo(second);
    const int secondShape = makeShape("Second's");
    switchTo(first);
    const int firstShape = makeShape("First's");
    ASSERT_EQ(firstShape, secondShape); // both files number their objects alike

    const std::string move = applyCall(std::format(R"({{"op":"set_property","objectId":{},"name":"x","value":40}})", firstShape));
    const std::string remove = applyCall(std::format(R"({{"op":"remove_node","nodeId":{}}})", firstShape));
    const std::string pages = R"({"name":"get_pages"})";
    const QString agent = initialize();
    ASSERT_FALSE(agent.isEmpty());
    // The read comes first and ties the session to the first project; the move is the second
    // answer, hence at(1).
    EXPECT_FALSE(post({pages, move}, agent).at(1).isError());
    EXPECT_EQ(node(firstShape)["properties"].toObject()["x"].toDouble(), 40);

    switchTo(second);
    const QByteArray before = fileBytes();
    // Both ids exist in the second project too, so without the session check the move would shift
    // its shape and the removal delete it.
    const std::vector<CallAnswer> stale = post({move, remove}, agent);
    const QString changed = QString("The project changed: the ids of this session were read from the project 'Project' "
                                    "(%1), but the open project is now 'Second' (%2). Nothing was applied. Read the "
                                    "open project again (get_pages, get_node) and use the ids it gives.")
                                .arg(QString::fromStdString(first), QString::fromStdString(second));
    EXPECT_EQ(stale[0].error(), changed);
    EXPECT_EQ(stale[1].error(), changed);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(node(secondShape)["displayName"].toString(), "Second's");

    // Read again, the agent's calls work on what it has read.
    const std::vector<CallAnswer> fresh = post({pages, move}, agent);
    EXPECT_FALSE(fresh[1].isError()) << fresh[1].text().toStdString();
    // The same call that was refused before now acts on the second project's shape: the id's
    // number never changed, only the project this session last read.
    EXPECT_EQ(node(secondShape)["properties"].toObject()["x"].toDouble(), 40);
    switchTo(first);
}

// Each agent's ids are its own session's: another agent reading the new
// project does not make the first one's old ids fit it.
TEST_F(ToolsEndpoint, EachSessionKeepsTheProjectItReadFrom)
{
    ASSERT_TRUE(server.start());
    const std::string first = path;
    const std::string second = dir.filePath("Second.orvex").toStdString();
    const auto switchTo = [&](const std::string &file) {
        close();
        path = file;
        open();
    };
    const auto makeShape = [&] {
        const int page = createPage("Home");
        return apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape",)"
                                 R"("displayName":"Shape","parentId":{}}})",
                                 page))
            .front();
    };
    switchTo(second);
    const int shape = makeShape();
    switchTo(first);
    // Equal ids make the test count: a stale id that named nothing would be refused for that
    // reason alone.
    ASSERT_EQ(makeShape(), shape);

    const QString agent = initialize();
    const QString other = initialize();
    ASSERT_FALSE(agent.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    ASSERT_NE(agent, other);
    const std::string pages = R"({"name":"get_pages"})";
    const std::string move = applyCall(std::format(R"({{"op":"set_property","objectId":{},"name":"x","value":40}})", shape));
    EXPECT_FALSE(post({pages}, agent).at(0).isError());

    switchTo(second);
    EXPECT_FALSE(post({pages}, other).at(0).isError());
    const QByteArray before = fileBytes();
    // The other session's read of the second project came just before, yet this session still
    // belongs to the first.
    EXPECT_TRUE(post({move}, agent).at(0).error().startsWith("The project changed:"));
    EXPECT_EQ(fileBytes(), before);
    // fileBytes() has closed and opened the second project twice since this session read it, and
    // its ids still hold: opening the same file again does not make them stale.
    EXPECT_FALSE(post({move}, other).at(0).isError());
    EXPECT_EQ(node(shape)["properties"].toObject()["x"].toDouble(), 40);
    switchTo(first);
}

} // namespace
