// The endpoint over real HTTP on 127.0.0.1.
#include <mcpserver/testsupport/httpclient.h>
#include "mcptestsupport.h"

#include <mcpserver/mcpserver.h>
#include <mcpserver/serveractions.h>
#include <mcpserver/serversecret.h>

#include <testsupport/eventloop.h>
#include <testsupport/messagecapture.h>
#include <utils/settings.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <list>
#include <optional>

using namespace Mcp;
using TestSupport::MessageCapture;
using namespace std::chrono_literals;

namespace {

// Runs blocking client work on its own thread while this thread serves.
template<typename Work>
auto whileServing(Work &&work)
{
    // The server under test lives in this thread and answers only while its event loop turns. A
    // blocking client call made here would wait for a reply that this same thread has to produce,
    // so the client gets a thread of its own.
    auto future = std::async(std::launch::async, std::forward<Work>(work));
    const QDeadlineTimer deadline(30000);
    // The zero wait only polls, so control goes straight back to the event loop. Each turn handles
    // events for about 20 ms at most before the client is looked at again. Once the 30 seconds are
    // over the server gets no more turns, and what is left is a plain wait for the client to give
    // up.
    while (future.wait_for(0ms) != std::future_status::ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.get(); // the client's own timeouts bound this wait
}

// One request on a connection of its own. An empty result means that the connection or the
// exchange failed, which callers check with ASSERT_TRUE before they look at the status.
std::optional<HttpReply> ask(quint16 port, const std::string &request)
{
    return whileServing([port, request] {
        HttpClient client;
        return client.connect(port) ? client.exchange(request) : std::nullopt;
    });
}

// The header of a new session, opened as a client opens it.
std::string openSession(quint16 port)
{
    // The result is a whole header line, name and value, that goes into a request's header list as
    // it is. It is empty when no connection could be made.
    return whileServing([port] {
        HttpClient client;
        return client.connect(port) ? openMcpSession(client, port, {TestAuthorization}) : std::string();
    });
}

JsonRpcServer rpcServer()
{
    JsonRpcServer rpc;
    // An empty tool list is enough, since the tests here look at the HTTP side and at ping and
    // initialize, not at tools.
    rpc.listTools = [](bool) { return std::string("[]"); };
    return rpc;
}

// Each test gets a server of its own with one session already open. post() sends the credential
// and that session, send() the credential alone. A test that needs a missing or wrong credential,
// session or host builds its request with httpRequest() and ask() instead.
class Endpoint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // listening server and a session header that is not empty.
        ASSERT_TRUE(server.start());
        session = openSession(server.port());
        ASSERT_FALSE(session.empty());
    }

    // In the session the test opened.
    std::optional<HttpReply> post(std::vector<std::string> headers, std::string_view body)
    {
        headers.push_back(TestAuthorization);
        headers.push_back(session);
        return ask(server.port(), httpRequest("POST", "/", server.port(), std::move(headers), body));
    }

    // Has neither body nor session: it serves GET and OPTIONS, whose expected answers do not
    // depend on a session.
    std::optional<HttpReply> send(std::string_view method, std::vector<std::string> headers)
    {
        headers.push_back(TestAuthorization);
        return ask(server.port(), httpRequest(method, "/", server.port(), std::move(headers)));
    }

    // Can only be formed once the server listens, because the port is chosen at start.
    std::string ownOrigin() const { return "http://127.0.0.1:" + std::to_string(server.port()); }

    McpServer server{rpcServer(), TestSecret};
    std::string session;
};

// The smallest request with a result: in a known session it gives an empty result object under the
// same id.
constexpr std::string_view Ping = R"({"jsonrpc":"2.0","method":"ping","id":1})";

TEST_F(Endpoint, PostAnswersJsonAndNotificationsGetAcceptedWithoutBody)
{
    auto reply = post({}, Ping);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->value("Content-Type"), "application/json");
    EXPECT_EQ(reply->body, R"({"jsonrpc":"2.0","result":{},"id":1})");
    // Comparing the whole list also shows that the header is sent exactly once. It is expected
    // even though this request names no origin, because the answer to the same URL depends on that
    // header.
    EXPECT_EQ(reply->values("Vary"), std::vector<std::string>{"Origin"});
    EXPECT_TRUE(reply->value("Access-Control-Allow-Origin").empty());

    reply = post({"MCP-Protocol-Version: 2025-06-18"}, R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 202);
    EXPECT_TRUE(reply->body.empty());
}

// A session is handed out at initialize, and only that session is known:
// without one a request is a bad request, with one this server did not
// hand out (made up, or from before a restart) it is not found.
TEST_F(Endpoint, EveryRequestButInitializeNamesASessionTheServerHandedOut)
{
    const std::string other = openSession(server.port());
    ASSERT_FALSE(other.empty());
    EXPECT_NE(other, session);
    // A second server with the same secret plays the one from before a restart. Its session must
    // be unknown to the first server, which shows that a session belongs to one server object and
    // does not follow from the secret.
    McpServer restarted{rpcServer(), TestSecret};
    ASSERT_TRUE(restarted.start());
    const std::string earlier = openSession(restarted.port());
    constexpr std::string_view Initialized = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";
    constexpr std::string_view Batch = R"([{"jsonrpc":"2.0","method":"ping","id":1}])";
    // A missing session gives 400 and an unknown one 404, for single messages, notifications and
    // batches alike. The shortened session is cut from the header line: in "Mcp-Session-Id: " the
    // space is at index 15, so the eight characters from index 16 are the start of a real id.
    // Matching by prefix would let it through.
    const struct
    {
        std::string session;
        std::string_view body;
        int status;
    } cases[] = {
        {session, Ping, 200},
        {other, Ping, 200},
        {session, Initialized, 202},
        {{}, Ping, 400},
        {{}, Initialized, 400},
        {{}, Batch, 400},
        {"Mcp-Session-Id: not-a-session", Ping, 404},
        {"Mcp-Session-Id: not-a-session", Batch, 404},
        {"Mcp-Session-Id: " + session.substr(session.find(' ') + 1, 8), Ping, 404},
        {earlier, Ping, 404},
    };
    for (const auto &c : cases) {
        std::vector<std::string> headers{TestAuthorization};
        if (!c.session.empty())
            headers.push_back(c.session);
        const auto reply = ask(server.port(), httpRequest("POST", "/", server.port(), headers, c.body));
        ASSERT_TRUE(reply) << c.session << " " << c.body;
        EXPECT_EQ(reply->status, c.status) << c.session << " " << c.body;
        if (c.status >= 400) {
            EXPECT_EQ(reply->value("Content-Type"), "application/json");
            // The text "id":null with its quotes is 9 characters long and the closing brace is one
            // more, so a position of size minus 10 means that it is the last member of the object.
            // The id is null even for Ping, which carries id 1.
            EXPECT_EQ(reply->body.find(R"("id":null)"), reply->body.size() - 10) << reply->body;
            EXPECT_NE(reply->body.find(c.status == 400 ? "Mcp-Session-Id header is required" : "Session not found"),
                      std::string::npos)
                << reply->body;
        }
    }

    // An initialize opens a new session whatever it names, and only one that
    // succeeded hands one out.
    const auto again = ask(server.port(), httpRequest("POST", "/", server.port(),
                                                      {TestAuthorization, "Mcp-Session-Id: not-a-session"}, McpInitialize));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_FALSE(again->value("Mcp-Session-Id").empty());
    EXPECT_NE(again->value("Mcp-Session-Id"), "not-a-session");
    // The failure is reported inside JSON-RPC, so the HTTP status is still 200. A client has to
    // look at the body, or at the missing session header, to see that no session was opened.
    const auto refused = ask(server.port(), httpRequest("POST", "/", server.port(), {TestAuthorization},
                                                        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":null})"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 200);
    EXPECT_NE(refused->body.find(R"("error":)"), std::string::npos) << refused->body;
    EXPECT_TRUE(refused->value("Mcp-Session-Id").empty());
}

// The oldest sessions are forgotten once there are more than the bound.
TEST_F(Endpoint, SessionsPastTheBoundForgetTheOldest)
{
    // This session is the oldest one. The loop below opens MaxSessions more, which makes one too
    // many, so exactly this one has to go. With a bound of 3, for example, the fourth session
    // would push out the first.
    const std::string first = session;
    std::string last;
    // The worker thread writes last and this thread reads it afterwards. That is in order because
    // whileServing() returns only after it has taken the worker's result.
    whileServing([&] {
        HttpClient client;
        if (!client.connect(server.port()))
            return;
        for (std::size_t i = 0; i < McpServer::MaxSessions; ++i)
            last = openMcpSession(client, server.port(), {TestAuthorization});
    });
    ASSERT_FALSE(last.empty());
    // Gives 0 when there was no reply at all, which matches neither of the expected statuses.
    const auto status = [&](const std::string &header) {
        const auto reply = ask(server.port(), httpRequest("POST", "/", server.port(), {TestAuthorization, header}, Ping));
        return reply ? reply->status : 0;
    };
    EXPECT_EQ(status(first), 404);
    EXPECT_EQ(status(last), 200);
}

TEST_F(Endpoint, GetIsNotAllowed)
{
    // The server's own origin is sent so that the refusal can only be about the method: a GET from
    // a foreign origin gets 403 instead of 405.
    const auto reply = send("GET", {"Origin: " + ownOrigin()});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 405);
    EXPECT_EQ(reply->value("Allow"), "POST, OPTIONS");
    EXPECT_TRUE(reply->body.empty());
}

TEST_F(Endpoint, PreflightFromTheServersOwnOriginGetsTheCrossOriginHeaders)
{
    const auto reply = send("OPTIONS", {"Origin: " + ownOrigin()});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 204);
    EXPECT_EQ(reply->value("Vary"), "Origin");
    EXPECT_EQ(reply->value("Access-Control-Allow-Origin"), ownOrigin());
    EXPECT_EQ(reply->value("Access-Control-Allow-Methods"), "POST, OPTIONS");
    EXPECT_EQ(reply->value("Access-Control-Allow-Headers"), "Content-Type, MCP-Protocol-Version, Authorization");
    EXPECT_TRUE(reply->body.empty());
}

// A page served by any other local web server must not drive the design.
TEST_F(Endpoint, OnlyTheServersOwnOriginIsAdmitted)
{
    const std::string port = std::to_string(server.port());
    // Has to differ from the server's port, or the rows meant to be refused would name the server
    // itself. It is 8080, or 8081 when the server happens to listen on 8080.
    const std::string otherPort = std::to_string(server.port() == 8080 ? 8081 : 8080);
    const std::pair<std::string, int> origins[] = {
        {"http://127.0.0.1:" + port, 200},
        {"http://localhost:" + port, 200},
        {"", 200},
        {"http://localhost:" + otherPort, 403},
        {"http://127.0.0.1:" + otherPort, 403},
        {"http://localhost", 403},
        {"https://127.0.0.1:" + port, 403},
        {"http://[::1]:" + port, 403},
        {"http://127.0.0.2:" + port, 403},
        {"http://localhost." + port, 403},
        {"http://evil.example:" + port, 403},
        {"null", 403},
        // An origin is a scheme, a host and a port, nothing more.
        {"http://user@127.0.0.1:" + port, 403},
        {"http://127.0.0.1:" + port + "/", 403},
        {"http://127.0.0.1:" + port + "?a", 403},
        {"http://127.0.0.1:" + port + "#a", 403},
    };
    for (const auto &[origin, status] : origins) {
        // Made anew for each origin, so that the warnings compared below come from this request
        // alone.
        MessageCapture capture;
        const auto reply = post({"Origin: " + origin}, Ping);
        ASSERT_TRUE(reply) << origin;
        EXPECT_EQ(reply->status, status) << origin;
        EXPECT_EQ(reply->value("Vary"), "Origin") << origin;
        // An admitted origin is sent back exactly as it came, not as a wildcard. A refused request
        // gets no such header, so a browser keeps the answer from the page.
        const bool echoed = status == 200 && !origin.empty();
        EXPECT_EQ(reply->value("Access-Control-Allow-Origin"), echoed ? origin : std::string()) << origin;
        if (status == 403) {
            EXPECT_TRUE(reply->body.empty());
            EXPECT_EQ(capture.warnings(), QStringList{"a POST was refused because its origin is not this server: "
                                                      + QString::fromStdString(origin)});
        }
    }
    MessageCapture capture;
    for (const char *method : {"GET", "OPTIONS"}) {
        // The status is 403 for GET too, where the server's own origin would get 405: the origin
        // is looked at before the method.
        const auto reply = send(method, {"Origin: http://localhost:" + otherPort});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 403) << method;
        EXPECT_TRUE(reply->value("Access-Control-Allow-Origin").empty()) << method;
    }
    const QString other = QString::fromStdString("http://localhost:" + otherPort);
    EXPECT_EQ(capture.warnings(), QStringList({"a GET was refused because its origin is not this server: " + other,
                                               "an OPTIONS was refused because its origin is not this server: " + other}));
}

// Any local process, another user's among them, could reach the port.
TEST_F(Endpoint, EveryRequestMustCarryTheSecret)
{
    // Has the right length and differs in the first character only. This relies on TestSecret not
    // beginning with "f".
    const std::string wrongSecret = std::string(TestSecret).replace(0, 1, "f");
    // The secret has to match in full: one character too many, one too few and the first character
    // alone are all refused. The shortened ones would pass a comparison that stops at the end of
    // what was sent. The scheme has to be Bearer, but its case does not matter.
    const struct
    {
        std::vector<std::string> headers;
        int status;
        QString warning;
    } cases[] = {
        {{}, 401, "a POST was refused because it carries no credential"},
        {{"Authorization: Bearer " + wrongSecret}, 401, "a POST was refused because it carries a wrong credential"},
        {{"Authorization: Bearer " + std::string(TestSecret) + "0"}, 401,
         "a POST was refused because it carries a wrong credential"},
        {{"Authorization: Bearer " + std::string(TestSecret).substr(0, std::string(TestSecret).size() - 1)}, 401,
         "a POST was refused because it carries a wrong credential"},
        {{"Authorization: Bearer " + std::string(TestSecret).substr(0, 1)}, 401,
         "a POST was refused because it carries a wrong credential"},
        {{"Authorization: Basic " + std::string(TestSecret)}, 401,
         "a POST was refused because it carries a wrong credential"},
        {{"Authorization: Bearer " + std::string(TestSecret)}, 200, {}},
        {{"Authorization: bearer " + std::string(TestSecret)}, 200, {}},
    };
    for (const auto &c : cases) {
        const std::string sent = c.headers.empty() ? std::string("none") : c.headers.front();
        MessageCapture capture;
        std::vector<std::string> headers = c.headers;
        headers.push_back(session);
        // A valid session goes along each time, so the credential is the only thing that differs
        // between the cases and a refusal cannot come from the session.
        const auto reply = ask(server.port(), httpRequest("POST", "/", server.port(), headers, Ping));
        ASSERT_TRUE(reply) << sent;
        EXPECT_EQ(reply->status, c.status) << sent;
        if (c.status == 401) {
            EXPECT_EQ(reply->value("WWW-Authenticate"), "Bearer") << sent;
            EXPECT_TRUE(reply->body.empty()) << sent;
            EXPECT_EQ(capture.warnings(), QStringList{c.warning}) << sent;
        } else {
            EXPECT_EQ(reply->body, R"({"jsonrpc":"2.0","result":{},"id":1})");
            EXPECT_TRUE(capture.warnings().isEmpty());
        }
        // What was sent never reaches the log.
        for (const QString &line : capture.warnings())
            EXPECT_FALSE(line.contains(QString::fromStdString(wrongSecret).left(16))) << line.toStdString();
    }
    // Without a credential GET gives 401 rather than 405 and OPTIONS 401 rather than 204, so the
    // credential is checked before the method is answered.
    for (const char *method : {"GET", "OPTIONS"}) {
        const auto reply = ask(server.port(), httpRequest(method, "/", server.port()));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 401) << method;
    }
    // Without a secret of its own no credential is the right one, not even none.
    for (const char *authorization : {"Bearer ", "Bearer  ", "Bearer x"})
        EXPECT_FALSE(isAuthorizationFor(authorization, QByteArray())) << authorization;
}

TEST(ServerCredential, TheSecretIsMadeOnceAndOnlyTheUserCanReadIt)
{
    QTemporaryDir dir;
    // The folders of this path do not exist yet in the new temporary directory, so the first call
    // has to make them as well.
    const QString path = dir.filePath("config/Tarnwick/mcp-server-secret");
    // Builds a new QFileInfo on each call, because one that is kept may answer from its cache
    // after the permissions have changed.
    const auto mode = [&] { return QFileInfo(path).permissions(); };
    // Qt reports the owner's rights and the current user's rights as separate flags, and for a
    // file of one's own both are set. The comparison is for equality, so any right for the group
    // or for others fails it.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser;

    const QByteArray secret = readOrCreateServerSecret(path);
    EXPECT_EQ(secret.size(), 64);
    EXPECT_EQ(mode(), ownerOnly);
    EXPECT_EQ(readOrCreateServerSecret(path), secret);

    // One others could read may be known already; one that is no secret is
    // no use: both are replaced, privately.
    MessageCapture capture;
    // The content is still a valid secret here. Being readable by others is by itself enough to
    // have it replaced.
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray replaced = readOrCreateServerSecret(path);
    EXPECT_EQ(replaced.size(), 64);
    EXPECT_NE(replaced, secret);
    EXPECT_EQ(mode(), ownerOnly);
    {
        // The inner block closes the file, and so writes it out, before it is read again.
        // Truncating leaves the permissions as they were, so the five bytes are the only reason
        // for the replacement.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("short");
    }
    const QByteArray fromShort = readOrCreateServerSecret(path);
    EXPECT_EQ(fromShort.size(), 64);
    EXPECT_NE(fromShort, replaced);
    // One warning for each replacement. The capture began after the first creation and the plain
    // second read, so it says nothing about those.
    EXPECT_EQ(capture.warnings().size(), 2);

    // A file where the folder must be: no secret, and a reason.
    QString error;
    // The path goes through a regular file as if it were a folder. That fails whatever rights the
    // user running the tests has.
    EXPECT_TRUE(readOrCreateServerSecret(path + "/inside", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ServerCredential, AServerWithoutASecretDoesNotStart)
{
    McpServer server(rpcServer(), {});
    MessageCapture capture;
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(server.isListening());
    // A start that is refused must not publish an address either, since clients would be pointed
    // to a server that does not listen.
    EXPECT_TRUE(qApp->property(HttpUrlProperty).toString().isEmpty());
}

// A page that rebinds its own name to 127.0.0.1 sends its own name as Host.
TEST_F(Endpoint, RequestsForAnotherHostAreForbidden)
{
    const std::string port = std::to_string(server.port());
    // The Host has to name the loopback address or localhost, in any case, together with the exact
    // port. Putting a 1 before the port turns 8080 into 18080, which only ends like the right one;
    // a Host without a port is refused too.
    const std::pair<std::string, int> hosts[] = {
        {"127.0.0.1:" + port, 200}, {"localhost:" + port, 200}, {"LOCALHOST:" + port, 200},
        {"evil.example:" + port, 403}, {"127.0.0.1", 403}, {"127.0.0.1:1" + port, 403},
    };
    for (const auto &[host, status] : hosts) {
        const auto reply
            = ask(server.port(),
                  httpRequest("POST", "/", server.port(), {"Host: " + host, TestAuthorization, session}, Ping, false));
        ASSERT_TRUE(reply) << host;
        EXPECT_EQ(reply->status, status) << host;
    }
    const auto reply = ask(server.port(), httpRequest("OPTIONS", "/", server.port(),
                                                      {"Host: evil.example", TestAuthorization}, {}, false));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 403);
}

// A JSON text is UTF-8: bytes of a body that are not, wherever the answer
// quotes them, come back as U+FFFD.
TEST_F(Endpoint, AnswersAreUtf8WhateverTheBodyHeld)
{
    // The expected count of U+FFFD follows the bytes. 0xFF can start nothing and gives one. 0xC3
    // waits for a second byte that does not come and gives one, without swallowing the closing
    // quote. ED A0 80 would be the surrogate U+D800 and gives three. F4 90 80 80 would be
    // U+110000, past the last code point U+10FFFF, and gives four. The bytes sit in the method,
    // the id, the version and outside any string.
    const struct
    {
        std::string body;
        std::string quoted;
    } cases[] = {
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"pi\xffng\"}", "pi\ufffdng"},
        {"{\"jsonrpc\":\"2.0\",\"id\":\"a\xc3\",\"method\":\"nothing\"}", "a\ufffd"},
        {"{\"jsonrpc\":\"2.\xed\xa0\x80\",\"id\":2,\"method\":\"ping\"}", "2.\ufffd\ufffd\ufffd"},
        {"{\"jsonrpc\":\"2.0\" \xf4\x90\x80\x80 }", "\ufffd\ufffd\ufffd\ufffd"},
    };
    for (const auto &[body, quoted] : cases) {
        const auto reply = post({}, body);
        ASSERT_TRUE(reply);
        QJsonParseError error;
        // Qt's parser reports an error for text that is not valid UTF-8, so parsing without one is
        // already part of the check.
        const QJsonDocument answer = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << reply->body;
        EXPECT_TRUE(answer.object().contains("error")) << reply->body;
        // The answer is compared after parsing and writing it again, so it does not matter whether
        // the server wrote the replacement character as UTF-8 or as an escape.
        EXPECT_TRUE(answer.toJson(QJsonDocument::Compact).contains(QString::fromUtf8(quoted).toUtf8()))
            << reply->body;
    }
}

TEST_F(Endpoint, ProtocolVersionsOutsideTheTableAndEmptyBodiesAreBadRequests)
{
    // The version is looked up as a whole string, not compared as a date: a later date that is not
    // in the table is refused just like an older one, and so is a known version with one character
    // added.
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
    // The origin is admitted and the session is known, so the missing body is the only reason left
    // for the refusal.
    const auto reply = post({"Origin: " + ownOrigin()}, {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_TRUE(reply->body.empty());
    EXPECT_EQ(capture.warnings(), QStringList{"a POST was refused because it carries no body"});
}

TEST_F(Endpoint, OtherMethodsAndPathsAreNotRouted)
{
    // No session is sent, so the 404 cannot be the one for an unknown session; a POST that reached
    // the endpoint without one would get 400.
    for (const auto &[method, path] : {std::pair{"PUT", "/"}, std::pair{"POST", "/mcp"}}) {
        const auto reply = ask(server.port(), httpRequest(method, path, server.port(), {TestAuthorization}, Ping));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404) << method << " " << path;
    }
}

// Takes each port of the range that is free. Programs started by other
// tests listen in the same range, one port each, for as long as they run: a
// port one of them holds is as taken for the server under test. Waiting for
// them to let go could outlast the test. A port one lets go between the
// hold and the server's start may be taken by the server, so each scenario
// runs again until the server's choice shows it ran as meant.
struct PortHolder
{
    // Both ends belong to the range, so equal ends hold a single port. The ports are released when
    // the holder is destroyed.
    explicit PortHolder(quint16 from, quint16 to)
    {
        for (quint16 port = from; port <= to; ++port) {
            // A QTcpServer can be neither copied nor moved. The list builds each one in place, and
            // one that could not listen is taken out again.
            auto &server = servers.emplace_back();
            if (!server.listen(QHostAddress::LocalHost, port)) {
                // A port in use is as good as held, since the server under test cannot have it
                // either. After any other error the port may still be free, so the range does not
                // count as blocked.
                if (server.serverError() != QAbstractSocket::AddressInUseError)
                    complete = false;
                servers.pop_back();
            }
        }
    }
    bool holds(quint16 port) const
    {
        // Tells only of ports this holder took itself; one that another program has gives false.
        return std::ranges::any_of(servers, [port](const QTcpServer &server) { return server.serverPort() == port; });
    }
    std::list<QTcpServer> servers;
    bool complete = true;
};

TEST(ServerPorts, TheLastPortOfTheRangeIsTakenWhenOnlyItIsFree)
{
    std::optional<quint16> taken;
    // The scenario runs again until it returns true or a minute has passed. The holder and the
    // server are local to the lambda, so each turn begins with their ports released.
    const bool ran = TestSupport::waitUntil([&] {
        PortHolder others(FirstPort, LastPort - 1);
        if (!others.complete)
            return false;
        // Free now, unless another program holds it.
        if (!PortHolder(LastPort, LastPort).holds(LastPort))
            return false;
        // The holder that tried LastPort was a temporary and was gone at the end of its condition,
        // so the port is free again here, while the lower ones stay held by others.
        McpServer server(rpcServer(), TestSecret);
        taken = server.start() ? std::optional(server.port()) : std::nullopt;
        return taken == LastPort;
    }, std::chrono::minutes(1));
    // A 0 means that the server did not start in its last attempt, or that no turn got as far as
    // starting it.
    EXPECT_TRUE(ran) << "the server took " << taken.value_or(0);
}

TEST(ServerPorts, ATakenPortIsSkipped)
{
    // Kept outside the lambda, because the holder and the server of the successful turn have to
    // live on for the checks below.
    std::optional<PortHolder> first;
    std::optional<McpServer> server;
    const bool ran = TestSupport::waitUntil([&] {
        // The server goes first: after a failed turn it may sit on FirstPort itself and would keep
        // the new holder from taking it. emplace() then destroys the old holder before it builds
        // the new one, so the two do not compete for the port.
        server.reset();
        first.emplace(FirstPort, FirstPort);
        server.emplace(rpcServer(), TestSecret);
        // A server that did get FirstPort shows that the port was let go between the hold and the
        // start, so the turn does not count and is repeated.
        return first->complete && server->start() && server->port() != FirstPort;
    }, std::chrono::minutes(1));
    ASSERT_TRUE(ran);
    EXPECT_GT(server->port(), FirstPort);
    EXPECT_LE(server->port(), LastPort);
    EXPECT_EQ(qApp->property(HttpUrlProperty).toString(), QStringLiteral("http://127.0.0.1:%1/").arg(server->port()));
    EXPECT_EQ(agentServerEntry().name, "Orvex MCP Server");
    EXPECT_EQ(agentServerEntry().url, qApp->property(HttpUrlProperty).toString());
    EXPECT_EQ(agentServerEntry().authorization, QString("Bearer ") + TestSecret);
    const auto reply = ask(server->port(),
                           httpRequest("POST", "/", server->port(), {TestAuthorization, openSession(server->port())}, Ping));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

// The order of the members matters. Both actions hold pointers to the server and the settings, so
// they are declared after them and destroyed before them. The directory comes first and outlives
// the settings file inside it.
class ServerSwitch : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    Utils::Settings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    McpServer server{rpcServer(), TestSecret};
    ServerStatusAction status{&server, &settings};
    EnableServerAction enable{&server, &settings};
    int reportedFailures = 0;
};

TEST_F(ServerSwitch, SwitchedOffNothingListensAndOnAgainItServes)
{
    // Set before the switch is used, so that a failure during the start is already counted.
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
    EXPECT_TRUE(qApp->property(AuthorizationProperty).toString().isEmpty());
    {
        // The port is free again (checked by taking it at once, since other
        // tests may start servers of their own at any time).
        QTcpServer probe;
        // The probe is closed at the end of this block, before the server is switched on again and
        // looks for a port.
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, port));
    }
    updateStatusAction(&status);
    EXPECT_EQ(status.text(), "Server is stopped");

    // On again: the same TCP server listens once more and still speaks HTTP.
    enable.setServerEnabled(true);
    EXPECT_TRUE(settings.value("McpServer/Enabled").toBool());
    ASSERT_TRUE(server.isListening());
    // The port is asked for again, as the second start may have chosen another one, and a new
    // session is opened for the request.
    const auto reply
        = ask(server.port(), httpRequest("POST", "/", server.port(), {TestAuthorization, openSession(server.port())}, Ping));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"jsonrpc":"2.0","result":{},"id":1})");
    EXPECT_EQ(reportedFailures, 0);
}

TEST_F(ServerSwitch, WithEveryPortTakenTheStartFailsAndIsReported)
{
    PortHolder all(FirstPort, LastPort);
    // Were one port left free, the server could start on it and the test would show nothing.
    ASSERT_TRUE(all.complete) << "a port of the range could not be held";
    enable.m_reportStartFailure = [this] { ++reportedFailures; };
    enable.setServerEnabled(true);
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(reportedFailures, 1);
    // The setting keeps what the user chose, not what came of it: it stays on although the server
    // could not start.
    EXPECT_TRUE(settings.value("McpServer/Enabled").toBool());
    EXPECT_TRUE(qApp->property(HttpUrlProperty).toString().isEmpty());
    updateStatusAction(&status);
    EXPECT_EQ(status.text(), "Server failed to start: no usable port was found");
    // The ports are still held at this point, so a direct start has to fail as well and say so in
    // its result.
    EXPECT_FALSE(server.start());
}

} // namespace
