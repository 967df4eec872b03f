/*
 * Wraps each scene command in a PuppetMessage and hands it to the connection manager, and unpacks
 * incoming messages into calls on the client. Neither direction keeps state about the scene; only
 * the two pointers and a timer are held. The connection manager has to be set before the first
 * command, since nothing is queued for it.
 */
#include "nodeinstanceserverproxy.h"

#include "connectionmanagerinterface.h"

#include <QLoggingCategory>

using namespace QmlPuppetCommunication;

namespace Instances {

namespace {

// Info output is off by default, as the threshold is warning; the timing lines appear only once a
// logging rule enables them.
Q_LOGGING_CATEGORY(instancesInitLog, "zel.instances.init", QtWarningMsg)

template<typename... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

} // namespace

NodeInstanceServerProxy::NodeInstanceServerProxy(NodeInstanceClientInterface *client)
    : m_client(client)
{
    // Logged times count in milliseconds from this construction.
    if (instancesInitLog().isInfoEnabled())
        m_timer.start();
}

NodeInstanceServerProxy::~NodeInstanceServerProxy() = default;

void NodeInstanceServerProxy::send(PuppetMessage message)
{
    // With no manager set the message is dropped silently.
    if (m_connectionManager)
        m_connectionManager->writeMessage(message);
}

void NodeInstanceServerProxy::createScene(const CreateScene &command)
{
    if (instancesInitLog().isInfoEnabled()) {
        qCInfo(instancesInitLog) << "virtual void Instances::NodeInstanceServerProxy::createScene(const "
                                    "QmlPuppetCommunication::CreateScene&)"
                                 << m_timer.elapsed();
    }
    send(command);
}

void NodeInstanceServerProxy::addToScene(const AddToScene &command) { send(command); }
void NodeInstanceServerProxy::reparentInstances(const ReparentInstances &command) { send(command); }
void NodeInstanceServerProxy::changeValues(const ChangeValues &command) { send(command); }
void NodeInstanceServerProxy::removeInstances(const RemoveInstances &command) { send(command); }
void NodeInstanceServerProxy::removeProperties(const RemoveProperties &command) { send(command); }
void NodeInstanceServerProxy::addImage(const AddImage &command) { send(command); }
void NodeInstanceServerProxy::removeImage(const RemoveImage &command) { send(command); }

void NodeInstanceServerProxy::synchronize(const Synchronize &)
{
    // Picks the overload without arguments, so this does not call itself; its result is dropped
    // here.
    synchronize();
}

bool NodeInstanceServerProxy::synchronize()
{
    // False here means nothing was sent.
    if (!m_connectionManager)
        return false;
    send(Synchronize{});
    // Blocks the caller until the echoes are in or the time is up.
    return m_connectionManager->waitForEchoes(1000);
}

void NodeInstanceServerProxy::dispatchMessage(PuppetMessage &message)
{
    // For a listed type both its own handler and the generic one match equally well, and the
    // non-template wins. A type newly added to the message variant therefore still compiles, but
    // is ignored until it gets a handler here. The client is called unchecked, so it must be
    // non-null and outlive the dispatching.
    std::visit(Overloaded{
                   [&](const InformationChanged &answer) { m_client->informationChanged(answer); },
                   [&](const ValuesChanged &answer) { m_client->valuesChanged(answer); },
                   [&](const ImageRendered &answer) { m_client->imageRendered(answer.instanceId, answer.image); },
                   [&](const ImageBatchStarted &) { m_client->imageBatchStarted(); },
                   [&](const ImageBatchFinished &) { m_client->imageBatchFinished(); },
                   [&](const ImageBatchCancelled &) { m_client->imageBatchCancelled(); },
                   // Commands, PuppetAlive and EndPuppet carry nothing for the client.
                   [](const auto &) {},
               },
               message);
}

void NodeInstanceServerProxy::logTiming(const QString &text)
{
    if (instancesInitLog().isInfoEnabled())
        qCInfo(instancesInitLog) << text << m_timer.elapsed();
}

} // namespace Instances
