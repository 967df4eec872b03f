#pragma once

#include <qmlpuppetcommunication/messages.h>

#include <QString>

#include <cstdint>
#include <functional>

namespace Instances {

class PuppetConnection;

// What the node-instance server proxy and the owner call on the connection
// manager.
class ConnectionManagerInterface
{
public:
    virtual ~ConnectionManagerInterface() = default;

    virtual void setCrashCallback(std::function<void()> callback) = 0;
    virtual void writeMessage(const QmlPuppetCommunication::PuppetMessage &message) = 0;
    virtual bool waitForEchoes(std::int64_t milliseconds) = 0;
    virtual void setUp() = 0;
    virtual void shutDown() = 0;
    // The program ends: nothing the render processes still do is needed, so
    // they get a moment to end and are killed after it.
    virtual void shutDownForExit() { shutDown(); }
    virtual bool isCapturing() const { return false; }
    virtual void messageReceived(const QmlPuppetCommunication::MessageFrame &frame, PuppetConnection &connection) = 0;
    virtual void processFinished(int exitCode, int exitStatus, const QString &connectionName) = 0;
};

} // namespace Instances
