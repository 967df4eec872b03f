// The agent reaches the program's own MCP server at the address the server
// publishes, with the credential it publishes, and lists its tools with the
// official MCP client.
#include "acptestsupport.h"

#include <aiassistant/acpagentengine.h>
#include <aiassistant/acpprocesstransport.h>
#include <aiassistant/aichatengine.h>
#include <aiassistant/conversationmodel.h>

#include <mcpserver/jsonrpc.h>
#include <mcpserver/mcpserver.h>
#include <mcpserver/tooltable.h>

#include <utils/processreaper.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <testsupport/treepaths.h>

using namespace AiAssistantTest;

namespace {

TEST(OwnMcpServer, AQuestionCarriesTheServersAddressAndTheAgentListsItsTools)
{
    QCoreApplication &app = *QCoreApplication::instance();
    QTemporaryDir directory;

    Mcp::JsonRpcServer rpc;
    rpc.listTools = &Mcp::listTools;
    rpc.callTool = [](std::string_view, std::string_view) { return std::string("{\"content\":[],\"isError\":true}"); };
    Mcp::McpServer server(std::move(rpc), "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    ASSERT_TRUE(server.start());
    const QString url = app.property(Mcp::HttpUrlProperty).toString();
    ASSERT_FALSE(url.isEmpty());

    ConversationModel conversation;
    conversation.setAgentName("Claude Agent");
    QtSingleShotTimer timer;
    auto transport = std::make_unique<AcpProcessTransport>();
    auto client = std::make_unique<AcpClient>(transport.get(), "Orvex", "0.6.0");
    AcpAgentEngineConfig config;
    config.workingDirectory = directory.path();
    // As the assistant's plugin offers it.
    config.mcpServer = [&app] {
        const QString address = app.property(Mcp::HttpUrlProperty).toString();
        return address.isEmpty() ? AcpMcpServer{}
                                 : ownMcpServer(address, app.property(Mcp::AuthorizationProperty).toString());
    };
    const auto resolver = [&] {
        AgentResolution r;
        r.status = AgentResolution::Ready;
        r.agentId = "claude-code";
        r.program = QStandardPaths::findExecutable("node");
        r.arguments = {TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN)), "--modules", TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN_MODULES)),
                       "--mcp-modules", TestSupport::buildPath(QStringLiteral(MCP_SDK_MODULES)), "--log", directory.filePath("received.log")};
        return r;
    };
    auto engine = std::make_unique<AcpAgentEngine>(client.get(), &conversation, &timer, resolver, config);
    client->setObserver(engine.get());
    AiChatEngine chat(&conversation, engine.get(), [] { return qint64(0); });

    ASSERT_TRUE(chat.ask("list-tools"));
    ASSERT_TRUE(waitUntil([&] { return engine->state() == AcpAgentEngine::Idle; }, std::chrono::seconds(60)));
    ASSERT_EQ(conversation.rowCount(), 2);
    EXPECT_EQ(conversation.data(conversation.index(0), ConversationModel::KindLabelRole).toString(), "You");
    EXPECT_EQ(conversation.data(conversation.index(1), ConversationModel::KindLabelRole).toString(), "Claude Agent");
    const QString answer = conversation.entries().at(1).message;
    EXPECT_TRUE(answer.startsWith(url + " ")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("get_pages")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("apply_changes")) << answer.toStdString();

    engine.reset();
    client.reset();
    transport.reset();
    server.stop();
    Utils::ProcessReaper::shutdown();
}

} // namespace
