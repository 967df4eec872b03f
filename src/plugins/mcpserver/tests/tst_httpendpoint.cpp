// The endpoint over real HTTP on 127.0.0.1.
#include <mcpserver/testsupport/httpclient.h>
#include "mcptestsupport.h"

#include <mcpserver/mcpserver.h>
#include <mcpserver/serveractions.h>

#include <testsupport/messagecapture.h>
#include <utils/settings.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <list>

using namespace Mcp;
using TestSupport::MessageCapture;
using namespace std::chrono_literals;

namespace {

// Runs blocking client work on its own thread while this thread serves.
template<typename Work>
auto whileServing(Work &&work)
{
    auto future = std::async(std::launch::async, std::forward<Work>(work));
    const QDeadlineTimer deadline(30000);
    while (future.wait_for(0ms) != std::future_status::ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.get(); // the client's own timeouts bound this wait
}

std::optional<HttpReply> ask(quint16 port, const std::string &request)
{
    return whileServing([port, request] {
        HttpClient client;
        return client.connect(port) ? client.exchange(request) : std::nullopt;
    });
}

JsonRpcServer rpcServer()
{
    JsonRpcServer rpc;
    rpc.listTools = [](bool) { return std::string("[]"); };
    return rpc;
}

class Endpoint : public ::testing::Test, private WithApplication
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::optional<HttpReply> post(std::vector<std::string> headers, std::string_view body)
    {
        return ask(server.port(), httpRequest("POST", "/", server.port(), std::move(headers), body));
    }

    McpServer server{rpcServer()};
};

constexpr std::string_view Ping = R"({"jsonrpc":"2.0","method":"ping","id":1})";

TEST_F(Endpoint, PostAnswersJsonAndNotificationsGetAcceptedWithoutBody)
{
    auto reply = post({}, Ping);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->value("Content-Type"), "application/json");
    EXPECT_EQ(reply->body, R"({"jsonrpc":"2.0","result":{},"id":1})");
    EXPECT_EQ(reply->values("Vary"), std::vector<std::string>{"Origin"});
    EXPECT_TRUE(reply->value("Access-Control-Allow-Origin").empty());

    reply = post({"MCP-Protocol-Version: 2025-06-18"}, R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 202);
    EXPECT_TRUE(reply->body.empty());
}

TEST_F(Endpoint, GetIsNotAllowed)
{
    const auto reply = ask(server.port(), httpRequest("GET", "/", server.port(), {"Origin: http://localhost:3000"}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 405);
    EXPECT_EQ(reply->value("Allow"), "POST, OPTIONS");
    EXPECT_TRUE(reply->body.empty());
}

TEST_F(Endpoint, PreflightFromALocalPageGetsTheCrossOriginHeaders)
{
    const auto reply = ask(server.port(), httpRequest("OPTIONS", "/", server.port(), {"Origin: http://localhost:5173"}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 204);
    EXPECT_EQ(reply->value("Vary"), "Origin");
    EXPECT_EQ(reply->value("Access-Control-Allow-Origin"), "http://localhost:5173");
    EXPECT_EQ(reply->value("Access-Control-Allow-Methods"), "POST, OPTIONS");
    EXPECT_EQ(reply->value("Access-Control-Allow-Headers"), "Content-Type, MCP-Protocol-Version");
    EXPECT_TRUE(reply->body.empty());
}

TEST_F(Endpoint, OriginsAreAdmittedOnlyForTheLocalMachine)
{
    const std::pair<std::string, int> origins[] = {
        {"http://localhost:5173", 200}, {"https://127.0.0.1", 200},     {"http://[::1]:8080", 200},
        {"", 200},                      {"http://localhost.evil.example", 403}, {"http://127.0.0.2", 403},
        {"null", 403},                  {"https://evil.example", 403},
    };
    for (const auto &[origin, status] : origins) {
        MessageCapture capture;
        const auto reply = post({"Origin: " + origin}, Ping);
        ASSERT_TRUE(reply) << origin;
        EXPECT_EQ(reply->status, status) << origin;
        EXPECT_EQ(reply->value("Vary"), "Origin") << origin;
        const bool local = status == 200 && !origin.empty();
        EXPECT_EQ(reply->value("Access-Control-Allow-Origin"), local ? origin : std::string()) << origin;
        if (status == 403) {
            EXPECT_TRUE(reply->body.empty());
            EXPECT_EQ(capture.warnings(),
                      QStringList{"a POST was refused because its origin is not local: " + QString::fromStdString(origin)});
        }
    }
    MessageCapture capture;
    for (const char *method : {"GET", "OPTIONS"}) {
        const auto reply = ask(server.port(), httpRequest(method, "/", server.port(), {"Origin: https://evil.example"}));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 403) << method;
    }
    EXPECT_EQ(capture.warnings(), QStringList({"a GET was refused because its origin is not local: https://evil.example",
                                               "an OPTIONS was refused because its origin is not local: https://evil.example"}));
}

// A page that rebinds its own name to 127.0.0.1 sends its own name as Host.
TEST_F(Endpoint, RequestsForAnotherHostAreForbidden)
{
    const std::string port = std::to_string(server.port());
    const std::pair<std::string, int> hosts[] = {
        {"127.0.0.1:" + port, 200}, {"localhost:" + port, 200}, {"LOCALHOST:" + port, 200},
        {"evil.example:" + port, 403}, {"127.0.0.1", 403}, {"127.0.0.1:1" + port, 403},
    };
    for (const auto &[host, status] : hosts) {
        const auto reply = ask(server.port(), httpRequest("POST", "/", server.port(), {"Host: " + host}, Ping, false));
        ASSERT_TRUE(reply) << host;
        EXPECT_EQ(reply->status, status) << host;
    }
    const auto reply = ask(server.port(), httpRequest("OPTIONS", "/", server.port(),
                                                      {"Host: evil.example", "Origin: http://localhost"}, {}, false));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 403);
}

TEST_F(Endpoint, ProtocolVersionsOutsideTheTableAndEmptyBodiesAreBadRequests)
{
    const std::pair<std::string, int> versions[] = {
        {"2025-06-18", 200}, {"2025-03-26", 200}, {"2025-11-25", 200}, {"", 200},
        {"2024-11-05", 400}, {"2025-06-18x", 400}, {"2026-01-01", 400},
    };
    for (const auto &[version, status] : versions) {
        const auto reply = post({"MCP-Protocol-Version: " + version}, Ping);
        ASSERT_TRUE(reply) << version;
        EXPECT_EQ(reply->status, status) << version;
    }
    MessageCapture capture;
    const auto reply = post({"Origin: http://localhost"}, {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_TRUE(reply->body.empty());
    EXPECT_EQ(capture.warnings(), QStringList{"a POST was refused because it carries no body"});
}

TEST_F(Endpoint, OtherMethodsAndPathsAreNotRouted)
{
    for (const auto &[method, path] : {std::pair{"PUT", "/"}, std::pair{"POST", "/mcp"}}) {
        const auto reply = ask(server.port(), httpRequest(method, path, server.port(), {}, Ping));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404) << method << " " << path;
    }
}

// Holds every free port of the range but those it is told to leave.
struct PortHolder
{
    explicit PortHolder(quint16 from, quint16 to)
    {
        for (quint16 port = from; port <= to; ++port) {
            auto &server = servers.emplace_back();
            if (!server.listen(QHostAddress::LocalHost, port))
                servers.pop_back();
        }
    }
    std::list<QTcpServer> servers;
};

TEST(ServerPorts, ATakenPortIsSkipped)
{
    testApplication();
    PortHolder first(FirstPort, FirstPort); // or someone else holds it already
    McpServer server(rpcServer());
    ASSERT_TRUE(server.start());
    EXPECT_GT(server.port(), FirstPort);
    EXPECT_LE(server.port(), LastPort);
    EXPECT_EQ(qApp->property(HttpUrlProperty).toString(), QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    EXPECT_EQ(agentServerEntry().name, "Orvex MCP Server");
    EXPECT_EQ(agentServerEntry().url, qApp->property(HttpUrlProperty).toString());
    const auto reply = ask(server.port(), httpRequest("POST", "/", server.port(), {}, Ping));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

class ServerSwitch : public ::testing::Test, private WithApplication
{
protected:
    QTemporaryDir dir;
    Utils::Settings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    McpServer server{rpcServer()};
    ServerStatusAction status{&server, &settings};
    EnableServerAction enable{&server, &settings};
    int reportedFailures = 0;
};

TEST_F(ServerSwitch, SwitchedOffNothingListensAndOnAgainItServes)
{
    enable.m_reportStartFailure = [this] { ++reportedFailures; };
    enable.setServerEnabled(true);
    ASSERT_TRUE(server.isListening());
    const quint16 port = server.port();
    updateStatusAction(&status);
    EXPECT_EQ(status.text(), QStringLiteral("Server is running (port %1)").arg(port));

    enable.setServerEnabled(false);
    EXPECT_FALSE(settings.value("McpServer/Enabled").toBool());
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(server.port(), 0);
    EXPECT_TRUE(qApp->property(HttpUrlProperty).toString().isEmpty());
    EXPECT_EQ(agentServerEntry().url, QString());
    {
        // The port is free again (checked by taking it at once, since other
        // tests may start servers of their own at any time).
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, port));
    }
    updateStatusAction(&status);
    EXPECT_EQ(status.text(), "Server is stopped");

    // On again: the same TCP server listens once more and still speaks HTTP.
    enable.setServerEnabled(true);
    EXPECT_TRUE(settings.value("McpServer/Enabled").toBool());
    ASSERT_TRUE(server.isListening());
    const auto reply = ask(server.port(), httpRequest("POST", "/", server.port(), {}, Ping));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"jsonrpc":"2.0","result":{},"id":1})");
    EXPECT_EQ(reportedFailures, 0);
}

TEST_F(ServerSwitch, WithEveryPortTakenTheStartFailsAndIsReported)
{
    PortHolder all(FirstPort, LastPort);
    enable.m_reportStartFailure = [this] { ++reportedFailures; };
    enable.setServerEnabled(true);
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(reportedFailures, 1);
    EXPECT_TRUE(settings.value("McpServer/Enabled").toBool());
    EXPECT_TRUE(qApp->property(HttpUrlProperty).toString().isEmpty());
    updateStatusAction(&status);
    EXPECT_EQ(status.text(), "Server failed to start: no usable port was found");
    EXPECT_FALSE(server.start());
}

} // namespace
