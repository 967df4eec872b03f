#pragma once

// An agent on a running program's MCP endpoint, with the bearer secret the
// program keeps in its settings: what whole-program tests that let an agent
// work beside the designer share.

#include <mcpserver/testsupport/httpclient.h>

#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <format>
#include <string>

namespace McpProgramTest {

class Agent
{
public:
    // The port the program logged it listens on, 0 while it has not.
    static quint16 listeningPort(const QString &log)
    {
        static const QRegularExpression listening("the designer tools server listens on port (\\d+)");
        return quint16(listening.match(log).captured(1).toUInt());
    }

    // Finds the port in what the program prints, which it reads.
    ::testing::AssertionResult connect(TestSupport::WholeProgram &program, const QTemporaryDir &home,
                                       const QDeadlineTimer &deadline)
    {
        QString log;
        quint16 port = 0;
        if (!TestSupport::pollUntil(deadline, [&] {
                log += program.output();
                port = listeningPort(log);
                return port != 0;
            }))
            return ::testing::AssertionFailure() << "no port in " << log.toStdString();
        return connect(port, home);
    }

    ::testing::AssertionResult connect(quint16 port, const QTemporaryDir &home)
    {
        m_port = port;
        QFile secret(home.filePath("settings/Tarnwick/mcp-server-secret"));
        if (!secret.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << "no secret";
        m_authorization = "Authorization: Bearer " + secret.readAll().trimmed().toStdString();
        if (!m_client.connect(m_port, 120))
            return ::testing::AssertionFailure() << "no connection";
        m_session = openMcpSession(m_client, m_port, {m_authorization});
        if (m_session.empty())
            return ::testing::AssertionFailure() << "no session";
        return ::testing::AssertionSuccess();
    }

    // A tool's answer's body, empty without one.
    std::string call(std::string_view tool, std::string_view arguments)
    {
        const std::string body = std::format(
            R"({{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{{"name":"{}","arguments":{}}}}})", tool,
            arguments);
        // A connection of its own per call: the server closes one that idles.
        HttpClient client;
        if (!client.connect(m_port, 120))
            return {};
        const auto reply = client.exchange(httpRequest("POST", "/", m_port, {m_authorization, m_session}, body));
        m_lastStatus = reply ? reply->status : 0;
        return reply && reply->status == 200 ? reply->body : std::string();
    }

    // The last call's HTTP status, 0 without an answer.
    int lastStatus() const { return m_lastStatus; }

    // apply_changes with one change.
    std::string apply(const std::string &change) { return call("apply_changes", "{\"changes\":[" + change + "]}"); }

private:
    HttpClient m_client;
    quint16 m_port = 0;
    std::string m_authorization;
    std::string m_session;
    int m_lastStatus = 0;
};

} // namespace McpProgramTest
