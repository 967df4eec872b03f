/*
 * Test doubles for the two sides of the agent client: one takes the place of the process
 * transport, the other that of whoever listens to the client. What the client writes lands in a
 * list, and bytes a test passes to output() or errorOutput() reach the observer registered on the
 * transport within the same call, so that observer has to be set first. What the recording
 * observer is told becomes short texts in a single list, which lets a test compare the order of
 * unlike events, while most of the records behind them are kept in lists of their own.
 */
#pragma once

#include <testsupport/eventloop.h>
#include <aiassistant/acpclient.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>

#include <chrono>
#include <functional>

namespace AiAssistantTest {

using namespace AiAssistant;

// A transport that keeps what is written and lets the test play the agent.
class FakeTransport final : public AcpTransportInterface
{
public:
    void setObserver(AcpTransportObserver *observer) override { this->observer = observer; }
    bool start(const AgentLaunchSpec &spec) override
    {
        // Starting succeeds every time and leaves `running` as the test set it.
        started.append(spec);
        return true;
    }
    bool isRunning() const override { return running; }
    bool write(const QByteArray &data) override
    {
        // A refused write is not recorded, so `written` holds just the data that was reported as
        // accepted.
        if (!acceptWrites)
            return false;
        written.append(data);
        return true;
    }
    // Only the grace period is noted: `running` does not change and no exit is reported unless the
    // test does so itself.
    void stop(int graceMilliseconds) override { stops.append(graceMilliseconds); }

    void output(QByteArrayView bytes) { observer->onStandardOutput(bytes); }
    void errorOutput(QByteArrayView bytes) { observer->onStandardError(bytes); }

    AcpTransportObserver *observer = nullptr;
    bool running = true;
    bool acceptWrites = true;
    QList<QByteArray> written;
    QList<AgentLaunchSpec> started;
    QList<int> stops;
};

// Writes down every report in arrival order, as short texts, and keeps the
// records that came with them.
class RecordingObserver : public AcpClientObserver
{
public:
    void onAgentStarted() override { events << QStringLiteral("started"); }
    void onAgentExited(int exitCode, QProcess::ExitStatus exitStatus) override
    {
        // Exit code 1 with a crash reads "exited 1 crash".
        events << QStringLiteral("exited %1 %2").arg(exitCode).arg(exitStatus == QProcess::CrashExit ? "crash" : "normal");
    }
    void onAgentError(const QString &message) override { events << QStringLiteral("error ") + message; }
    void onAgentOutput(const QString &line) override { events << QStringLiteral("output ") + line; }
    void onSessionUpdate(const QString &sessionId, const AcpSessionUpdate &update) override
    {
        events << QStringLiteral("update ") + update.kind;
        updates.append({sessionId, update});
    }
    void onConfigOptionsUpdate(const QString &sessionId, const QList<AcpConfigOption> &options) override
    {
        events << QStringLiteral("config options %1").arg(options.size());
        configOptions.append(options);
    }
    void onUsageUpdate(const QString &sessionId, qint64 used) override
    {
        events << QStringLiteral("usage %1").arg(used);
    }
    void onPermissionRequest(const QString &requestId, const AcpPermissionRequest &request) override
    {
        events << QStringLiteral("permission ") + requestId;
        permissions.append({requestId, request});
        // The request is recorded before the callback runs, so a callback that answers at once
        // finds it in `permissions`, and events its answer causes come later in `events`.
        if (onPermission)
            onPermission(requestId, request);
    }
    void onMcpServersReported(const QString &sessionId, const QList<AcpServerStatus> &servers) override
    {
        events << QStringLiteral("servers %1").arg(servers.size());
        // Replaced rather than appended: only the latest report is kept, while `events` still
        // shows how many came.
        reportedServers = servers;
    }

    QStringList events;
    QList<std::pair<QString, AcpSessionUpdate>> updates;
    QList<QList<AcpConfigOption>> configOptions;
    QList<std::pair<QString, AcpPermissionRequest>> permissions;
    QList<AcpServerStatus> reportedServers;
    std::function<void(const QString &, const AcpPermissionRequest &)> onPermission;
};

using TestSupport::waitUntil;

inline QString toText(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace AiAssistantTest
