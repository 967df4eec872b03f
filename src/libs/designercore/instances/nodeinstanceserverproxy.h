#pragma once

#include <qmlpuppetcommunication/nodeinstanceclientinterface.h>
#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>

#include <QElapsedTimer>

namespace Instances {

class ConnectionManagerInterface;

// The main program's stand-in for the puppets' node-instance server: every
// command becomes one message to both puppets; every answer goes to the
// client.
class NodeInstanceServerProxy : public QmlPuppetCommunication::NodeInstanceServerInterface
{
    Q_OBJECT

public:
    explicit NodeInstanceServerProxy(QmlPuppetCommunication::NodeInstanceClientInterface *client);
    ~NodeInstanceServerProxy() override;

    void setConnectionManager(ConnectionManagerInterface *connectionManager) { m_connectionManager = connectionManager; }

    void createScene(const QmlPuppetCommunication::CreateScene &command) override;
    void addToScene(const QmlPuppetCommunication::AddToScene &command) override;
    void reparentInstances(const QmlPuppetCommunication::ReparentInstances &command) override;
    void changeValues(const QmlPuppetCommunication::ChangeValues &command) override;
    void removeInstances(const QmlPuppetCommunication::RemoveInstances &command) override;
    void removeProperties(const QmlPuppetCommunication::RemoveProperties &command) override;
    void synchronize(const QmlPuppetCommunication::Synchronize &command) override;
    void addImage(const QmlPuppetCommunication::AddImage &command) override;
    void removeImage(const QmlPuppetCommunication::RemoveImage &command) override;

    // True when both puppets cleared their scenes and echoed everything
    // sent to them within 1000 ms.
    bool synchronize();
    virtual void dispatchMessage(QmlPuppetCommunication::PuppetMessage &message);
    virtual void logTiming(const QString &text);

private:
    void send(QmlPuppetCommunication::PuppetMessage message);

    QmlPuppetCommunication::NodeInstanceClientInterface *m_client;
    QElapsedTimer m_timer;
    ConnectionManagerInterface *m_connectionManager = nullptr;
};

} // namespace Instances
