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

using namespace McpTest;

namespace {

class ToolsEndpoint : public ProjectFixture
{
protected:
    ToolsEndpoint()
        : server(rpc(), TestSecret)
    {}

    Mcp::JsonRpcServer rpc()
    {
        Mcp::JsonRpcServer rpc;
        rpc.listTools = &Mcp::listTools;
        rpc.callTool = [this](std::string_view name, std::string_view arguments) {
            return Mcp::callTool(commands, name, arguments);
        };
        return rpc;
    }

    // Runs the event loop, which serves the requests, until the process ends.
    bool waitFor(QProcess &process)
    {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        return process.state() == QProcess::NotRunning;
    }

    Mcp::McpServer server;
};

// The server answers on the main thread, so the blocking client runs beside
// it in a process of its own: curl is not assumed, node is.
TEST_F(ToolsEndpoint, AToolCallIsAnsweredOverHttp)
{
    ASSERT_TRUE(server.start());
    const int page = createPage("Home");

    QProcess node;
    const QString script = QStringLiteral(
                               "fetch('http://127.0.0.1:%1/', {method: 'POST', headers: {'Content-Type': "
                               "'application/json', Authorization: 'Bearer %2'}, body: JSON.stringify({jsonrpc: '2.0', id: 7, method: "
                               "'tools/call', params: {name: 'get_pages'}})}).then(async r => "
                               "console.log(r.status + ' ' + await r.text()))")
                               .arg(server.port())
                               .arg(TestSecret);
    node.start("node", {"-e", script});
    ASSERT_TRUE(node.waitForStarted()) << "node is missing";
    ASSERT_TRUE(waitFor(node));
    const QString out = QString::fromUtf8(node.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(out.startsWith("200 ")) << out.toStdString();
    const QJsonObject response = QJsonDocument::fromJson(out.mid(4).toUtf8()).object();
    EXPECT_EQ(response["id"].toInt(), 7);
    const QJsonObject result = response["result"].toObject();
    const QString pages = QString(R"({"pages":[{"id":%1,"name":"Home","rootNodeIds":[]}]})").arg(page);
    EXPECT_EQ(result["content"].toArray(), QJsonArray({QJsonObject{{"type", "text"}, {"text", pages}}}));
    EXPECT_EQ(result["structuredContent"].toObject(), QJsonDocument::fromJson(pages.toUtf8()).object());
    EXPECT_FALSE(result.contains("isError"));
}

TEST_F(ToolsEndpoint, TheOfficialClientEditsTheProjectAndOneUndoTakesTheChangesBack)
{
    ASSERT_TRUE(QFile::exists(MCP_SDK_MODULES "/@modelcontextprotocol/sdk/package.json"))
        << "the MCP SDK is missing: run tools/setup";
    ASSERT_TRUE(server.start());

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NODE_PATH", MCP_SDK_MODULES);
    client.setProcessEnvironment(env);
    client.start("node", {SDK_TOOLS_SCRIPT, QStringLiteral("http://127.0.0.1:%1/").arg(server.port()),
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
    EXPECT_EQ(seen["pages"].toObject()["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(), created);
    EXPECT_EQ(seen["missing"].toString(), R"({"error":"Missing parameter 'nodeId': It is required."})");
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
    model.redo();
    EXPECT_EQ(node(created[0].toInt())["displayName"].toString(), "Card");
}

} // namespace
