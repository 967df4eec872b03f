/*
 * Plays the main program for one puppet process. start() listens on a fresh local server name,
 * creates the two rings, launches the puppet with the ring descriptors inherited, and hands both
 * rings to a channel that reports back to this object. The channel's callbacks store frames and
 * the closed state, and the wait functions run the event loop until that state or the process
 * state satisfies them. send() uses the channel directly, so it needs a start() that got as far as
 * creating it.
 */
#include "puppetharness.h"

#include "ringobject.h"

#include <testsupport/eventloop.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace QmlPuppetCommunication::Testing {

PuppetHarness::PuppetHarness(Options options)
    : m_options(std::move(options))
{}

PuppetHarness::~PuppetHarness()
{
    // The channel holds this object as its observer. Left to member destruction, m_frames would go
    // before the channel, because members die in reverse order of declaration.
    m_channel.reset();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool PuppetHarness::start(bool waitForConnection)
{
    const QString serverName = QUuid::createUuid().toString();
    QLocalServer::removeServer(serverName);
    if (!m_server.listen(serverName)) {
        m_errorString = m_server.errorString();
        return false;
    }

    MirroredMapping commandRing = createRing(m_options.commandCapacity);
    MirroredMapping answerRing = createRing(m_options.answerCapacity);
    // The rings stay in this function until the process has started, because the child inherits
    // these descriptor numbers when it forks.
    const int commandDescriptor = commandRing.descriptor();
    const int answerDescriptor = answerRing.descriptor();

    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs in the child between fork and exec, so only the child's copies lose close-on-exec.
    m_process.setChildProcessModifier([commandDescriptor, answerDescriptor] {
        for (const int descriptor : {commandDescriptor, answerDescriptor}) {
            const int flags = ::fcntl(descriptor, F_GETFD);
            if (flags >= 0)
                ::fcntl(descriptor, F_SETFD, flags & ~FD_CLOEXEC);
        }
    });
    const QString advertisedName = m_options.serverNameOverride.isEmpty() ? serverName
                                                                          : m_options.serverNameOverride;
    m_process.start(m_options.program,
                    QStringList{advertisedName,
                                m_options.mode,
                                QString::number(commandDescriptor),
                                QString::number(answerDescriptor)}
                        + m_options.extraArguments);
    if (!m_process.waitForStarted(30000)) {
        m_errorString = m_process.errorString();
        return false;
    }

    // The answer ring comes first here, the reverse of the order in the puppet's arguments.
    m_channel = std::make_unique<MessageChannel>(std::move(answerRing), std::move(commandRing), this,
                                                 m_options.sendTimeout);
    if (!waitForConnection)
        return true;

    // A connection that is already pending must not be waited for again.
    if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(30000)) {
        m_errorString = QStringLiteral("the puppet did not connect");
        return false;
    }
    QLocalSocket *socket = m_server.nextPendingConnection();
    // The server is the parent of its sockets. Without this the socket would have two owners.
    socket->setParent(nullptr);
    m_channel->attachSocket(std::unique_ptr<QLocalSocket>(socket));
    return true;
}

void PuppetHarness::send(const PuppetMessage &message, std::uint64_t echo)
{
    m_channel->send(message, echo);
}

bool PuppetHarness::waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    return TestSupport::waitUntil(condition, timeout);
}

bool PuppetHarness::waitForFrames(std::size_t count, std::chrono::milliseconds timeout)
{
    // A closed channel ends the wait early: with two frames of three received, the result is false
    // without sitting out the time-out.
    return waitFor([&] { return m_frames.size() >= count || m_closed; }, timeout) && m_frames.size() >= count;
}

bool PuppetHarness::waitForFinished(std::chrono::milliseconds timeout)
{
    return waitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeout);
}

void PuppetHarness::messageReceived(const MessageFrame &frame)
{
    m_frames.push_back(frame);
}

void PuppetHarness::channelClosed()
{
    m_closed = true;
    ++m_closedCount;
}

} // namespace QmlPuppetCommunication::Testing
