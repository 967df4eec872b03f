/*
 * Runs two puppet processes, Editor and Render, and exchanges messages with them over
 * shared-memory rings, with a local socket for wake-ups. setUp starts both and then connects them;
 * writeMessage numbers what it sends per connection, and answers carry such a number back as their
 * echo. Answers pass from the channel through PuppetConnection::messageReceived to the manager and
 * on to the proxy. Broken channels, time-outs and ended processes meet in processFinished. The
 * shared flag m_down, cleared by setUp and set by a shutdown or an unexpected end, stops answers
 * from being dispatched.
 */
#include "connectionmanager.h"

#include "nodeinstanceserverproxy.h"
#include "puppetanswerhandler.h"

#include <designercore/settings/designersettings.h>
#include <qmlpuppetcommunication/puppetconnectionerror.h>
#include <qmlpuppetcommunication/sharedmemoryring.h>
#include <utils/applicationinfo.h>

#include <crashreporting/crashreporting.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <QUuid>

#include <sys/socket.h>
#include <sys/types.h>
#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

using namespace QmlPuppetCommunication;
using namespace std::chrono;

namespace Instances {

namespace {

// Leaves out what the answer tells of instances removed by a message the
// puppet had not read when it sent the answer; false when nothing is left.
bool leaveOutRemoved(PuppetMessage &message,
                     const std::unordered_map<std::int32_t, std::uint64_t> &removedAt,
                     std::uint64_t echo)
{
    // An instance counts as removed only for answers older than its removal. If the removal went
    // out as echo 7, an answer with echo 6 was sent before the puppet read it and loses that
    // record; an answer with echo 7 keeps it, because the id may belong to a new instance by then.
    const auto removed = [&](std::int32_t instanceId) {
        const auto found = removedAt.find(instanceId);
        return found != removedAt.end() && found->second > echo;
    };
    if (auto *information = std::get_if<InformationChanged>(&message)) {
        std::erase_if(information->information, [&](const InstanceInformation &record) {
            return removed(record.instanceId);
        });
        return !information->information.empty();
    }
    if (auto *values = std::get_if<ValuesChanged>(&message)) {
        std::erase_if(values->values, [&](const PropertyEntry &entry) { return removed(instanceIdOf(entry.key)); });
        return !values->values.empty();
    }
    // An image belongs to one instance, so it is kept or dropped whole. Message kinds not tested
    // in this function pass unchanged.
    if (auto *image = std::get_if<ImageRendered>(&message))
        return !removed(image->instanceId);
    return true;
}

// Shifting by 20 multiplies by 1,048,576: 33,554,432 for the first two rings and 268,435,456 for
// the render answers. startProcess chooses between the answer sizes by the connection's name.
constexpr std::size_t commandRingCapacity = std::size_t(32) << 20;
constexpr std::size_t editorAnswerRingCapacity = std::size_t(32) << 20;
constexpr std::size_t renderAnswerRingCapacity = std::size_t(256) << 20;
constexpr int connectTimeoutMs = 5000;
constexpr int keptCrashRuns = 100;

constexpr std::uint32_t dataBit = std::uint32_t(Wakeup::Data);

// The wake-up wait of a blocking caller: collects bytes until every bit of
// the mask is pending, without letting the socket's signals re-enter.
std::uint32_t waitForWakeup(MessageChannel &channel, std::uint32_t mask, milliseconds timeout,
                            const ConnectionManager::Clock &clock)
{
    // Taken once, outside the loop, so that wake-ups lacking a wanted bit use up one common
    // time-out instead of restarting it.
    const auto start = clock();
    for (;;) {
        channel.collectWakeups();
        WakeupSocket *wakeupSocket = channel.wakeupSocket();
        if (!wakeupSocket)
            return 0;
        // Returns and clears every pending bit, not just the ones asked for: with mask 1 and
        // pending 3 the caller gets 3 and nothing stays behind. Until the mask is complete, the
        // bits are left in place so that they can add up over several turns.
        if ((wakeupSocket->pending & mask) == mask)
            return std::exchange(wakeupSocket->pending, 0);
        // The cast cuts off fractions, so 0.9 ms left becomes 0 and ends the wait. Running out of
        // time, a lost connection and a missing socket all return 0, which callers tell from
        // success by testing their bit.
        const auto remaining = duration_cast<milliseconds>(start + timeout - clock());
        if (remaining < 1ms || !wakeupSocket->isConnected())
            return 0;
        if (!channel.waitForWakeupBytes(remaining))
            return 0;
    }
}

// A channel whose puppet never connected has no wake-up socket; it is
// treated as closed.
bool isUsable(const PuppetConnection &connection)
{
    return connection.channel && !connection.channel->isClosed() && connection.channel->wakeupSocket();
}

void endProcess(std::unique_ptr<QProcess> process)
{
    if (!process)
        return;
    // Cut off first, so that this intended end does not reach processFinished as a crash. The
    // process then gets up to a second to leave by itself, and up to another one after the kill.
    QObject::disconnect(process.get(), nullptr, nullptr, nullptr);
    process->waitForFinished(1000);
    process->kill();
    process->waitForFinished(1000);
}

bool isSecretName(const QString &name)
{
    // Matching is by substring and ignores case, so it hides more than strictly needed:
    // KEYBOARD_LAYOUT contains KEY and is hidden too. A marker added here takes effect in
    // environmentDump.
    static const char *const markers[] = {"TOKEN", "SECRET", "PASSWORD", "KEY", "AUTH", "CREDENTIAL", "COOKIE"};
    return std::any_of(std::begin(markers), std::end(markers), [&](const char *marker) {
        return name.contains(QLatin1String(marker), Qt::CaseInsensitive);
    });
}

// The process id of the peer of a local socket, -1 when unknown.
qint64 peerProcessId(QLocalSocket *socket)
{
    // The kernel supplies these credentials for the connected peer, so the id does not depend on
    // anything the peer sends over the socket.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return credentials.pid;
}

// The number behind the first "-" directly followed by digits.
std::optional<qint64> crashRunKey(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    // Tries one dash after the other. In "a-b-12" the first dash is followed by a letter and
    // skipped, and the second gives 12; "run-5-9" gives 5. Digits too large for qint64 make
    // from_chars report an error, and the search goes on with the next dash.
    for (qsizetype dash = bytes.indexOf('-'); dash >= 0; dash = bytes.indexOf('-', dash + 1)) {
        const char *first = bytes.constData() + dash + 1;
        const char *last = bytes.constData() + bytes.size();
        if (first == last || *first < '0' || *first > '9')
            continue;
        qint64 key = 0;
        const auto [end, error] = std::from_chars(first, last, key);
        if (error == std::errc())
            return key;
    }
    return std::nullopt;
}

} // namespace

// --- PuppetConnection

PuppetConnection::PuppetConnection(ConnectionManagerInterface *manager, QString name, QString mode)
    : manager(manager)
    , name(std::move(name))
    , mode(std::move(mode))
{}

// Defined here and not in the header because the unique_ptr members point to Qt classes that are
// only forward-declared there; destroying or moving them needs the complete types.
PuppetConnection::~PuppetConnection() = default;
PuppetConnection::PuppetConnection(PuppetConnection &&) noexcept = default;
PuppetConnection &PuppetConnection::operator=(PuppetConnection &&) noexcept = default;

void PuppetConnection::messageReceived(const MessageFrame &frame)
{
    manager->messageReceived(frame, *this);
}

void PuppetConnection::channelClosed()
{
    // The suffixed name is meant for the log: connectionNamed would not find it. That does no
    // harm, because CrashExit already counts as a crash without a lookup.
    manager->processFinished(-1, QProcess::CrashExit, name + QStringLiteral("_channel_broken"));
}

// --- ConnectionManager

ConnectionManager::ConnectionManager(ZizIdozivez::DesignerSettings *settings,
                                     NodeInstanceServerProxy *proxy,
                                     QProcessEnvironment environment)
    : m_proxy(proxy)
    , m_settings(settings)
    , m_environment(std::move(environment))
    , m_clock([] { return steady_clock::now(); })
    , m_frameEchoSynchronizer(this, 6)
{
    // connectPuppet passes the address of an element to its channel as the observer. The vector
    // must therefore not grow, shrink or be reordered while channels exist.
    m_connections.reserve(2);
    m_connections.emplace_back(this, QStringLiteral("Editor"), QStringLiteral("editormode"));
    m_connections.emplace_back(this, QStringLiteral("Render"), QStringLiteral("rendermode"));
    // The filter is a member, so it lives as long as the manager, and Qt drops an event filter
    // when its object is destroyed. Without an application object no filter is installed.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(&m_frameEchoSynchronizer);
}

ConnectionManager::~ConnectionManager()
{
    shutDown();
}

QString ConnectionManager::puppetDirectory()
{
    return QDir::cleanPath(QFile::decodeName(Utils::applicationInfo().helperDirectory.c_str()));
}

QVariant ConnectionManager::setting(const char *key) const
{
    // The default passed along is an invalid QVariant, which the callers' conversions turn into 0,
    // false or an empty string.
    return m_settings->value(Utils::Key(key), QVariant());
}

void ConnectionManager::setCrashCallback(std::function<void()> callback)
{
    // The same lock is held while processFinished runs the callback, so the callback must not call
    // setCrashCallback itself: std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(m_mutex);
    m_crashCallback = std::move(callback);
}

void ConnectionManager::setUp()
{
    // Cleared before anything starts, because messageReceived drops answers and processFinished
    // skips its crash handling while the flag is set.
    m_down = false;
    // Both processes are started before either is waited for, so they load side by side and the
    // second is already under way while the first connects.
    for (PuppetConnection &connection : m_connections)
        startProcess(connection);

    const int killTimeout = setting(ZizIdozivez::DesignerSettingsKey::PuppetKillTimeout).toInt();
    // Throws PuppetConnectionError when a puppet does not connect in time; the remaining
    // connections and the kill timers are then not set up.
    for (PuppetConnection &connection : m_connections)
        connectPuppet(connection, killTimeout);
    createKillTimers();
}

void ConnectionManager::startProcess(PuppetConnection &connection)
{
    // A fresh name for each start keeps two runs or two programs from meeting on one socket. The
    // puppet learns it as its first argument.
    const QString serverName = QUuid::createUuid().toString(QUuid::WithBraces);
    auto server = std::make_unique<QLocalServer>();
    // Only this user may connect; the peer check below narrows it to the puppet.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName);
    server->listen(serverName);
    connection.server = std::move(server);

    // The rings must exist before the process starts, since their descriptor numbers are part of
    // its command line.
    connection.commandRing = SharedMemoryRing::create(commandRingCapacity);
    connection.answerRing = SharedMemoryRing::create(connection.name == QLatin1String("Render")
                                                         ? renderAnswerRingCapacity
                                                         : editorAnswerRingCapacity);

    auto process = std::make_unique<QProcess>();
    process->setObjectName(connection.mode);
    process->setProcessEnvironment(m_environment);
    // The handlers capture the name by value and look the connection up when they run, so they
    // hold no reference to it.
    const QString name = connection.name;
    connect(process.get(), &QProcess::finished, this, [this, name](int exitCode, QProcess::ExitStatus exitStatus) {
        processFinished(exitCode, exitStatus, name);
    });
    const QString directory = puppetDirectory();
    process->setWorkingDirectory(directory);
    const int commandDescriptor = connection.commandRing.descriptor();
    const int answerDescriptor = connection.answerRing.descriptor();
    const QStringList arguments{serverName, connection.mode, QString::number(commandDescriptor),
                                QString::number(answerDescriptor)};

    // Matches the mode, such as "editormode", and not the connection's name "Editor"; "all" covers
    // both puppets. The start information is dumped only for a puppet whose output is forwarded.
    const QString forward = setting(ZizIdozivez::DesignerSettingsKey::ForwardPuppetOutput).toString();
    if (forward == connection.mode || forward == QLatin1String("all")) {
        if (setting(ZizIdozivez::DesignerSettingsKey::DumpPuppetInitInformation).toBool())
            dumpInitInformation(connection.mode, arguments);
        process->setProcessChannelMode(QProcess::MergedChannels);
        QProcess *rawProcess = process.get();
        connect(rawProcess, &QProcess::readyRead, this, [this, name] {
            if (PuppetConnection *forwarded = connectionNamed(name))
                forwardOutput(*forwarded);
        });
    }

    const QString program = directory + QStringLiteral("/orvexstage");
    // Runs in the child between fork and exec. Clearing FD_CLOEXEC there keeps both rings open in
    // the puppet under the numbers given as arguments, while the flags in this program stay as
    // they are, so other child processes do not inherit the rings through this change. Only
    // async-signal-safe calls such as fcntl belong in here.
    process->setChildProcessModifier([commandDescriptor, answerDescriptor] {
        for (const int descriptor : {commandDescriptor, answerDescriptor}) {
            const int flags = ::fcntl(descriptor, F_GETFD);
            if (flags >= 0)
                ::fcntl(descriptor, F_SETFD, flags & ~FD_CLOEXEC);
        }
    });
    process->start(program, arguments, QIODevice::ReadWrite);

    const QString debug = setting(ZizIdozivez::DesignerSettingsKey::DebugPuppet).toString();
    if (debug == connection.mode || debug == QLatin1String("all")) {
        qInfo().noquote() << QCoreApplication::translate("Zel::ZizIdozivez", "Puppet is starting...")
                          << QCoreApplication::translate(
                                 "Zel::ZizIdozivez",
                                 "You can now attach your debugger to the %1(%2) puppet with process id: %3.")
                                 .arg(connection.mode, program)
                                 .arg(process->processId());
    }

    // The new process takes its place first; a process left from an earlier start is then ended,
    // which can block for about two seconds. On a first start there is none and endProcess returns
    // at once.
    endProcess(std::exchange(connection.process, std::move(process)));
}

void ConnectionManager::connectPuppet(PuppetConnection &connection, int killTimeout)
{
    // The channel takes over both rings, the answer ring first and the command ring second, the
    // reverse of their order in the puppet's arguments.
    connection.channel = std::make_unique<MessageChannel>(std::move(connection.answerRing),
                                                          std::move(connection.commandRing), &connection,
                                                          milliseconds(killTimeout));
    connection.answerRing = {};
    connection.commandRing = {};

    // Stays 0 when there is no running process. acceptPuppetConnection accepts nobody for 0, so a
    // puppet that failed to start ends in the exception below once the time-out has passed.
    const qint64 puppetId = connection.process ? connection.process->processId() : 0;
    std::unique_ptr<QLocalSocket> accepted = acceptPuppetConnection(*connection.server, puppetId, connectTimeoutMs);
    if (!accepted)
        throw PuppetConnectionError(connection.name);
    connection.channel->attachSocket(std::move(accepted));
    // Its one connection is made: the server and its socket file go, so that
    // a program killed later leaves nothing in the temporary folder.
    connection.server.reset();
}

// Creates the timers without starting them: messageReceived starts a timer with the first answer
// after this and restarts it with every later one. A time-out thus means that a puppet which had
// been answering has been silent for the whole interval.
void ConnectionManager::createKillTimers()
{
    const int killTimeout = setting(ZizIdozivez::DesignerSettingsKey::PuppetKillTimeout).toInt();
    for (PuppetConnection &connection : m_connections) {
        connection.killTimer = std::make_unique<QTimer>();
        connection.killTimer->setInterval(killTimeout);
    }
    // With a debugger setting present the timers stay unconnected, so a puppet halted at a
    // breakpoint is not reported as timed out.
    if (!setting(ZizIdozivez::DesignerSettingsKey::DebugPuppet).toString().isEmpty())
        return;
    for (PuppetConnection &connection : m_connections) {
        const QString name = connection.name + QStringLiteral("_timeout");
        connect(connection.killTimer.get(), &QTimer::timeout, this,
                [this, name] { processFinished(-1, QProcess::CrashExit, name); });
    }
}

void ConnectionManager::dumpInitInformation(const QString &mode, const QStringList &arguments) const
{
    qDebug().noquote() << QStringLiteral("%1 arguments:\n%2").arg(mode, arguments.join(u' '));
    qDebug().noquote() << QStringLiteral("%1 environment:\n%2").arg(mode, environmentDump(m_environment).join(u'\n'));
}

void ConnectionManager::forwardOutput(PuppetConnection &connection)
{
    QProcess *process = connection.process.get();
    if (!process)
        return;
    // Only complete lines are taken; the start of an unfinished line stays buffered until a later
    // readyRead. The chop removes the line's newline.
    while (process->canReadLine()) {
        QByteArray line = process->readLine();
        line.chop(1);
        qDebug().nospace() << connection.name << " Puppet: " << line;
    }
    qDebug() << "\n";
}

PuppetConnection *ConnectionManager::connectionNamed(const QString &name)
{
    for (PuppetConnection &connection : m_connections) {
        if (connection.name == name)
            return &connection;
    }
    return nullptr;
}

void ConnectionManager::writeMessage(const PuppetMessage &message)
{
    for (PuppetConnection &connection : m_connections) {
        if (!connection.channel)
            continue;
        m_lastSendTime = m_clock();
        // Each connection counts for itself, and the count rises even if the channel turns out to
        // be unusable below. Such a connection then stays behind, and waitForEchoes reports false
        // for it.
        ++connection.sentEcho;
        if (const auto *removal = std::get_if<RemoveInstances>(&message)) {
            // A later removal of the same id overwrites the earlier echo, so the filter always
            // goes by the latest one.
            for (const std::int32_t instanceId : removal->instanceIds)
                connection.removedAt[instanceId] = connection.sentEcho;
            connection.lastRemovalEcho = connection.sentEcho;
        }
        if (isUsable(connection))
            connection.channel->send(message, connection.sentEcho);
    }
}

void ConnectionManager::processIncoming()
{
    // Handling an answer can lead back into this function; the nested call returns at once and
    // leaves the rest to the outer loop. The guard object resets the flag even when receiveAll
    // throws.
    if (m_processingIncoming)
        return;
    m_processingIncoming = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_processingIncoming};
    for (PuppetConnection &connection : m_connections) {
        if (connection.channel)
            connection.channel->receiveAll();
    }
}

bool ConnectionManager::isEchoPending()
{
    const bool behind = std::any_of(m_connections.begin(), m_connections.end(), [](const PuppetConnection &c) {
        return c.receivedEcho < c.sentEcho;
    });
    // Gives up on late echoes, so a stuck puppet cannot hold things back for good. With the
    // default of 20 ms, a missing echo still counts as pending 19 ms after the last send and no
    // longer at 20 ms.
    return behind && m_clock() - m_lastSendTime < milliseconds(m_echoTimeoutMs);
}

bool ConnectionManager::waitForEchoes(std::int64_t timeoutMs)
{
    const auto start = m_clock();
    // One deadline serves all connections in turn: if 100 ms are given and the first needs 70, the
    // second has 30 left. Even with no time left, each channel is still drained once.
    const auto end = start + milliseconds(timeoutMs);
    std::size_t echoed = 0;
    for (PuppetConnection &connection : m_connections) {
        if (!connection.channel)
            continue;
        for (;;) {
            // Drained before the first wait, because the echo may already be in the ring with no
            // further wake-up to come.
            connection.channel->receiveAll();
            if (connection.receivedEcho >= connection.sentEcho) {
                ++echoed;
                break;
            }
            const auto remaining = duration_cast<milliseconds>(end - m_clock());
            if (remaining < 1ms)
                break;
            if (!(waitForWakeup(*connection.channel, dataBit, remaining, m_clock) & dataBit))
                break;
        }
    }
    // A connection without a channel is never counted, so the result is true only when every
    // connection exists and has caught up.
    return echoed == m_connections.size();
}

void ConnectionManager::messageReceived(const MessageFrame &frame, PuppetConnection &connection)
{
    // Any frame counts as a sign of life, including those that are not dispatched. Before
    // createKillTimers has run there is no timer to restart.
    if (connection.killTimer) {
        connection.killTimer->stop();
        connection.killTimer->start();
    }
    // The maximum keeps the count from going back: after 9, a frame with echo 8 leaves it at 9.
    connection.receivedEcho = std::max(connection.receivedEcho, frame.echo);
    switch (frame.message.index()) {
    case 15:
        return;
    case 16:
        // This is what shutDownWithin waits for, and what lets processFinished tell a requested
        // end from an unexpected one.
        connection.finished = true;
        return;
    default:
        break;
    }
    // During a shutdown frames are still drained for their echo and the finished flag, but their
    // content no longer reaches the proxy.
    if (m_down || !m_proxy)
        return;
    // A failing answer must not stop the answers behind this one; the cause
    // is told once, until an answer is handled again.
    try {
        // Copied because leaveOutRemoved erases records in place and the frame is const.
        PuppetMessage message = frame.message;
        // With removals sent at echoes 7 and 9, an answer with echo 8 loses only records of the
        // instances removed at 9. An answer with echo 9 clears the whole map and passes
        // unfiltered.
        if (!connection.removedAt.empty()) {
            // Answers come in the order they were sent: none after this one
            // was sent before the puppet read the last removal.
            if (frame.echo >= connection.lastRemovalEcho)
                connection.removedAt.clear();
            else if (!leaveOutRemoved(message, connection.removedAt, frame.echo))
                return;
        }
        m_proxy->dispatchMessage(message);
    } catch (const std::exception &error) {
        std::string text = cacheFailureText(error);
        if (text != m_answerFailure)
            qWarning().noquote() << "Handling a puppet answer failed:" << QString::fromStdString(text);
        m_answerFailure = std::move(text);
        return;
    }
    m_answerFailure.clear();
}

void ConnectionManager::shutDown()
{
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("ZIZIDOZIVEZ_PUPPET_SHUTDOWN_TIMEOUT", &ok);
    // Reached when the variable is unset or not a whole number; a valid 0 is kept and means no
    // waiting for the answer.
    if (!ok)
        seconds = 3;
    shutDownWithin(std::chrono::seconds(seconds));
}

void ConnectionManager::shutDownForExit()
{
    // A process busy with a large scene answers the end message only once
    // it is through: at exit it is not waited for.
    shutDownWithin(500ms);
}

// The answer to the end message and the processes' own ends share the time;
// whatever is still running after it is killed.
void ConnectionManager::shutDownWithin(std::chrono::milliseconds time)
{
    const auto deadline = m_clock() + time;
    const auto left = [&] { return duration_cast<milliseconds>(deadline - m_clock()); };
    // After an unexpected end or an earlier shutdown the flag is already set: no end message is
    // sent and only the cleanup below runs. Setting it before the message keeps ends that happen
    // from here on from being treated as crashes.
    if (!m_down) {
        m_down = true;
        writeMessage(EndPuppet{});
        for (PuppetConnection &connection : m_connections) {
            if (!connection.channel)
                continue;
            for (;;) {
                connection.channel->receiveAll();
                if (connection.finished)
                    break;
                if (left() < 1ms)
                    break;
                if (!(waitForWakeup(*connection.channel, dataBit, left(), m_clock) & dataBit))
                    break;
            }
        }
    }

    for (PuppetConnection &connection : m_connections) {
        if (connection.process) {
            // Without this, the end of a process during the wait or after the kill would still
            // call processFinished.
            QObject::disconnect(connection.process.get(), nullptr, nullptr, nullptr);
            if (left() >= 1ms)
                connection.process->waitForFinished(int(left().count()));
        }
    }
    // All are killed before any is waited for: a large scene takes a while
    // to leave memory.
    for (PuppetConnection &connection : m_connections) {
        if (connection.process && connection.process->state() != QProcess::NotRunning)
            connection.process->kill();
    }
    // The channels go only after the processes have been waited for. The counters and the removal
    // map return to zero together, so that a later setUp does not compare new echoes with old
    // ones. Calling this again finds nothing left to end.
    for (PuppetConnection &connection : m_connections) {
        if (connection.process) {
            connection.process->waitForFinished(1000);
            connection.process.reset();
        }
        connection.channel.reset();
        connection.server.reset();
        connection.killTimer.reset();
        connection.commandRing = {};
        connection.answerRing = {};
        connection.finished = false;
        connection.sentEcho = 0;
        connection.receivedEcho = 0;
        connection.removedAt.clear();
        connection.lastRemovalEcho = 0;
    }
}

void ConnectionManager::processFinished(int exitCode, int exitStatus, const QString &connectionName)
{
    qWarning() << "Process" << connectionName << (exitStatus == QProcess::CrashExit ? "crashed:" : "finished:")
               << "with exitCode:" << exitCode;

    // Sent before any of the early returns, so a running image batch is cancelled for every
    // reported end, even a second one or one under a debugger.
    if (m_proxy) {
        PuppetMessage cancelled = ImageBatchCancelled{};
        m_proxy->dispatchMessage(cancelled);
    }

    // While debugging, an end is only logged and the batch cancelled: m_down stays unset and the
    // crash callback is not called.
    if (!setting(ZizIdozivez::DesignerSettingsKey::DebugPuppet).toString().isEmpty())
        return;
    // Lets only the first report through. A crash may show up as a closed channel and again as a
    // finished process, yet the callback runs once until setUp clears the flag.
    if (m_down)
        return;
    m_down = true;

    // A puppet only ends normally after answering the end message; ending
    // by itself (socket closed, ring broken) leaves the program without it.
    bool crashed = exitStatus == QProcess::CrashExit;
    if (!crashed) {
        const PuppetConnection *connection = connectionNamed(connectionName);
        crashed = connection && !connection->finished;
    }
    if (!crashed)
        return;

    prunePuppetCrashRuns(CrashReporting::puppetCrashReportsDir());

    std::lock_guard lock(m_mutex);
    if (m_crashCallback)
        m_crashCallback();
}

// Any process of this user can reach the server; only the started puppet
// becomes the wake-up socket.
std::unique_ptr<QLocalSocket> acceptPuppetConnection(QLocalServer &server, qint64 puppetId, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // waitForNewConnection takes -1 as waiting without limit, so the remaining time is kept at
        // 0 or above.
        if (!server.hasPendingConnections()
            && !server.waitForNewConnection(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
            return {};
        }
        while (server.hasPendingConnections()) {
            std::unique_ptr<QLocalSocket> socket(server.nextPendingConnection());
            // The socket comes as a child of the server. connectPuppet destroys the server right
            // after this, which would delete the socket along with it while a unique_ptr still
            // owns it.
            socket->setParent(nullptr);
            // An unknown peer gives -1 and cannot match, since only a positive puppetId is
            // compared. After a refusal the loop goes on, so a foreign connection does not use up
            // the puppet's chance.
            if (puppetId > 0 && peerProcessId(socket.get()) == puppetId)
                return socket;
            qWarning() << "Refused a puppet connection from process" << peerProcessId(socket.get());
            socket->abort();
        }
        if (deadline.hasExpired())
            return {};
    }
}

// --- Crash runs

int prunePuppetCrashRuns(const QString &directory)
{
    namespace fs = std::filesystem;
    if (directory.isEmpty())
        return 0;

    struct Run
    {
        qint64 key;
        QString path;
    };
    std::vector<Run> runs;
    std::error_code ec;
    // Errors go to the error code instead of being thrown: a directory that cannot be opened gives
    // no runs and a result of 0, and an error midway ends the listing with the runs found so far.
    for (fs::directory_iterator it(fs::path(QFile::encodeName(directory).toStdString()), ec), end; !ec && it != end;
         it.increment(ec)) {
        const QString path = QFile::decodeName(it->path().c_str());
        if (!CrashReporting::inspectPuppetCrashRun(path))
            continue;
        if (CrashReporting::collectPuppetCrashPayloads(path) != true)
            continue;
        // A run whose name yields no key is neither counted nor removed, as it has no place in the
        // order.
        if (const auto key = crashRunKey(QFile::decodeName(it->path().filename().c_str())))
            runs.push_back({*key, path});
    }
    // Also protects the loop below, where begin() + keptCrashRuns is a valid position only if
    // there are at least that many runs.
    if (runs.size() <= std::size_t(keptCrashRuns))
        return 0;

    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.key > b.key; });
    int removed = 0;
    // The highest keys come first, so with 103 runs the last three are candidates. If the process
    // of one is still running, it is skipped without a replacement: two are removed and 101 stay.
    for (auto run = runs.begin() + keptCrashRuns; run != runs.end(); ++run) {
        if (CrashReporting::isProcessRunning(CrashReporting::puppetCrashRunPid(run->path)))
            continue;
        std::error_code removeError;
        fs::remove_all(fs::path(QFile::encodeName(run->path).toStdString()), removeError);
        if (removeError)
            qCWarning(CrashReporting::sentryLog) << "Failed to discard an old puppet crash report" << run->path;
        else
            ++removed;
    }
    if (removed > 0) {
        qCWarning(CrashReporting::sentryLog) << "Discarded" << removed << "old puppet crash reports, keeping the newest"
                                             << keptCrashRuns;
    }
    return removed;
}

// --- Environment

QProcessEnvironment puppetEnvironment(const QProcessEnvironment &system,
                                      bool crashReportingEnabled,
                                      const QString &crashReportsPath,
                                      const QString &applicationVersion,
                                      bool crashTestPuppet)
{
    // Starts from a copy of the system environment. insert replaces variables of the same name,
    // but with crash reporting off, values already present are handed on unchanged.
    QProcessEnvironment environment = system;
    if (crashReportingEnabled) {
        environment.insert(QStringLiteral("QML_PUPPET_CRASH_REPORTING"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QML_PUPPET_CRASH_REPORTS_PATH"), crashReportsPath);
        environment.insert(QStringLiteral("SENTRY_RELEASE"), QStringLiteral("zizidozivez@") + applicationVersion);
        environment.insert(QStringLiteral("SENTRY_ENVIRONMENT"), QStringLiteral("snapshot"));
    }
    if (crashTestPuppet)
        environment.insert(QStringLiteral("QML_PUPPET_CRASH_IN_RANDOM_SECONDS"), QStringLiteral("5"));
    return environment;
}

QProcessEnvironment programPuppetEnvironment(bool crashTestPuppetSetting)
{
    return puppetEnvironment(QProcessEnvironment::systemEnvironment(),
                             CrashReporting::isEnabled(),
                             QFile::decodeName(Utils::applicationInfo().crashReportDirectory.c_str()),
                             QCoreApplication::applicationVersion(),
                             qEnvironmentVariableIsSet("QD_SHOW_CRASHBUTTON") && crashTestPuppetSetting);
}

QStringList environmentDump(const QProcessEnvironment &environment)
{
    // Sorted by name, because keys() promises no order; two dumps can then be compared line by
    // line.
    QStringList names = environment.keys();
    std::sort(names.begin(), names.end());
    QStringList lines;
    for (const QString &name : std::as_const(names))
        lines << name + u'=' + (isSecretName(name) ? QStringLiteral("<hidden>") : environment.value(name));
    return lines;
}

} // namespace Instances
