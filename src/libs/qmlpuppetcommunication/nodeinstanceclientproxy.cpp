/*
 * Runs the puppet's end of the connection: command-line arguments select the server and locate the
 * rings and the socket, received frames are dispatched to the server, and its answers leave
 * through sendMessage. Each received frame sets the echo that later answers carry. Sending also
 * updates a flag and an elapsed timer, from which the periodic timer and stillWorking decide
 * whether a PuppetAlive is due. The server is created before the channel because dispatch calls
 * straight into it; while there is no channel, sends are dropped.
 */
#include "nodeinstanceclientproxy.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <unistd.h>

using namespace QmlPuppetCommunication;

namespace ZizIdozivez {

namespace {

// Merges several lambdas into one visitor. For a type with its own lambda that overload beats the
// generic one, whatever the listing order; a message type without one still compiles and falls to
// the generic lambda.
template<typename... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

// A missing argument reads as an empty string and gives 0, just as non-numeric text does; "7"
// gives 7.
int descriptorArgument(const QStringList &arguments, int index)
{
    bool ok = false;
    const int descriptor = arguments.value(index).toInt(&ok);
    return ok ? descriptor : 0;
}

} // namespace

NodeInstanceClientProxy::NodeInstanceClientProxy(QObject *parent)
    : QObject(parent)
{
    connect(&m_aliveTimer, &QTimer::timeout, this, &NodeInstanceClientProxy::sendPuppetAliveCommand);
    m_aliveTimer.setInterval(aliveInterval);
    m_aliveTimer.start();
    m_sinceSent.start();
}

NodeInstanceClientProxy::~NodeInstanceClientProxy()
{
    // The server goes first, so a call it makes to this object while being destroyed still finds
    // the channel.
    m_server.reset();
    m_channel.reset();
}

void NodeInstanceClientProxy::setUp(const ServerFactory &createServer)
{
    // Rendering must not slow down the designer's own process.
    [[maybe_unused]] const int niceness = ::nice(19);

    const QString mode = QCoreApplication::arguments().value(2);
    std::unique_ptr<NodeInstanceServerInterface> server;
    if (mode == QLatin1String("editormode"))
        server = createServer(PuppetMode::Editor, this);
    else if (mode == QLatin1String("rendermode"))
        server = createServer(PuppetMode::Render, this);
    if (!server)
        return;
    // Whatever the server sent while createServer ran was dropped, as the channel is only made
    // below.
    m_server = std::move(server);
    setUpChannel();
}

void NodeInstanceClientProxy::setUpChannel()
{
    const QStringList arguments = QCoreApplication::arguments();
    try {
        MirroredMapping incoming = MirroredMapping::map(descriptorArgument(arguments, 3));
        MirroredMapping outgoing = MirroredMapping::map(descriptorArgument(arguments, 4));
        m_channel = std::make_unique<MessageChannel>(std::move(incoming), std::move(outgoing), this, sendTimeout);
    } catch (const std::exception &error) {
        failStart(QStringLiteral("Cannot map the shared-memory rings: %1").arg(QString::fromLocal8Bit(error.what())));
        return;
    }

    const QString serverName = arguments.value(1);
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(serverName, QIODevice::ReadWrite);
    // Blocks for up to 30000 ms; the channel is handed the socket only once it is connected.
    if (!socket->waitForConnected(connectTimeout)) {
        failStart(QStringLiteral("Cannot connect to the main program at \"%1\": %2")
                      .arg(serverName, socket->errorString()));
        return;
    }
    m_channel->attachSocket(std::move(socket));
}

// The event loop has not started yet: end it as soon as it runs.
void NodeInstanceClientProxy::failStart(const QString &message)
{
    qCritical().noquote() << message;
    // After a failed connection the channel already exists; dropping it turns later sends, the
    // alive timer's included, into no-ops.
    m_channel.reset();
    QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void NodeInstanceClientProxy::sendMessage(const PuppetMessage &message)
{
    if (!m_channel)
        return;
    m_sent = true;
    m_sinceSent.restart();
    // After a frame with echo 7, every message carries 7 until the next frame arrives; before the
    // first frame it is 0.
    m_channel->send(message, m_echo);
}

void NodeInstanceClientProxy::informationChanged(const InformationChanged &command)
{
    sendMessage(command);
}

void NodeInstanceClientProxy::valuesChanged(const ValuesChanged &command)
{
    sendMessage(command);
}

void NodeInstanceClientProxy::imageRendered(std::int32_t instanceId, const QImage &image)
{
    sendMessage(ImageRendered{instanceId, image});
}

void NodeInstanceClientProxy::imageBatchStarted()
{
    sendMessage(ImageBatchStarted{});
}

void NodeInstanceClientProxy::imageBatchFinished()
{
    sendMessage(ImageBatchFinished{});
}

void NodeInstanceClientProxy::imageBatchCancelled()
{
    sendMessage(ImageBatchCancelled{});
}

void NodeInstanceClientProxy::puppetAlive()
{
    sendMessage(PuppetAlive{});
}

void NodeInstanceClientProxy::stillWorking()
{
    // Sending restarts m_sinceSent, so frequent calls still yield at most one PuppetAlive per
    // interval.
    if (m_sinceSent.hasExpired(aliveInterval))
        puppetAlive();
}

void NodeInstanceClientProxy::sendPuppetAliveCommand()
{
    if (!m_sent)
        puppetAlive();
    // Cleared after the send because puppetAlive sets the flag too, which would silence the next
    // tick. With ticks at 2000, 4000 and 6000 ms, a message sent at 2100 makes the tick at 4000
    // only clear the flag, and PuppetAlive follows at 6000.
    m_sent = false;
}

void NodeInstanceClientProxy::messageReceived(const MessageFrame &frame)
{
    // Stored before dispatching, so answers sent while the command runs already carry this frame's
    // echo.
    m_echo = frame.echo;
    NodeInstanceServerInterface *server = m_server.get();
    // One command the server cannot carry out must not end the puppet: the
    // main program would restart it with the same scene again and again.
    try {
        dispatch(server, frame);
    } catch (const std::exception &error) {
        qWarning().nospace() << "Handling message " << frame.message.index() << " failed: " << error.what();
    }
}

void NodeInstanceClientProxy::dispatch(QmlPuppetCommunication::NodeInstanceServerInterface *server,
                                       const MessageFrame &frame)
{
    std::visit(Overloaded{
                   [&](const CreateScene &command) { server->createScene(command); },
                   [&](const AddToScene &command) { server->addToScene(command); },
                   [&](const ReparentInstances &command) { server->reparentInstances(command); },
                   [&](const ChangeValues &command) { server->changeValues(command); },
                   [&](const RemoveInstances &command) { server->removeInstances(command); },
                   [&](const RemoveProperties &command) { server->removeProperties(command); },
                   [&](const AddImage &command) { server->addImage(command); },
                   [&](const RemoveImage &command) { server->removeImage(command); },
                   [&](const Synchronize &command) {
                       server->synchronize(command);
                       // Goes out after everything synchronize itself sent, and not at all if
                       // synchronize throws.
                       puppetAlive();
                   },
                   [&](const EndPuppet &) {
                       sendMessage(EndPuppet{});
                       qDebug().nospace() << "End Process: " << QCoreApplication::applicationPid();
                       // Only asks the event loop to end; the handler still returns normally,
                       // after the EndPuppet reply was sent.
                       QCoreApplication::exit(0);
                   },
                   // Messages of the puppet's own direction change only the echo.
                   [](const auto &) {},
               },
               frame.message);
}

void NodeInstanceClientProxy::channelClosed()
{
    // A closed channel counts as a normal end, hence 0 and not the 1 of failStart.
    QCoreApplication::exit(0);
}

} // namespace ZizIdozivez
