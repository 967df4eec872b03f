#pragma once

#include "messagechannel.h"
#include "nodeinstanceclientinterface.h"
#include "nodeinstanceserverinterface.h"

#include <QObject>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

namespace ZizIdozivez {

enum class PuppetMode { Editor, Render };

// The puppet's side of the connection to the main program: hands every
// received command to the node-instance server, sends what the server
// answers stamped with the echo of the last frame received, sends
// PuppetAlive after every alive interval in which nothing else went out,
// and ends the event loop when asked to or when the channel closes.
class NodeInstanceClientProxy : public QObject,
                                public QmlPuppetCommunication::NodeInstanceClientInterface,
                                public QmlPuppetCommunication::MessageChannelObserver
{
    Q_OBJECT

public:
    using ServerFactory = std::function<std::unique_ptr<QmlPuppetCommunication::NodeInstanceServerInterface>(
        PuppetMode mode, QmlPuppetCommunication::NodeInstanceClientInterface *client)>;

    static constexpr int aliveInterval = 2000;
    static constexpr int connectTimeout = 30000;
    static constexpr std::chrono::milliseconds sendTimeout{30000};

    explicit NodeInstanceClientProxy(QObject *parent = nullptr);
    ~NodeInstanceClientProxy() override;

    void informationChanged(const QmlPuppetCommunication::InformationChanged &command) override;
    void valuesChanged(const QmlPuppetCommunication::ValuesChanged &command) override;
    void imageRendered(std::int32_t instanceId, const QImage &image) override;
    void imageBatchStarted() override;
    void imageBatchFinished() override;
    void imageBatchCancelled() override;
    void puppetAlive() override;
    // PuppetAlive once nothing went out for an alive interval: the timer
    // that sends it otherwise does not run while a command is handled.
    void stillWorking() override;

    void messageReceived(const QmlPuppetCommunication::MessageFrame &frame) override;
    void channelClosed() override;

    QmlPuppetCommunication::NodeInstanceServerInterface *nodeInstanceServer() const { return m_server.get(); }
    QmlPuppetCommunication::MessageChannel *channel() const { return m_channel.get(); }
    // Closes the channel as the proxy's end would, with the server left in
    // place: for a process that ends without taking its scene apart.
    void closeChannel() { m_channel.reset(); }
    std::uint64_t echo() const { return m_echo; }

public slots:
    void sendPuppetAliveCommand();

protected:
    // Lowers the process priority, creates the server for the mode in
    // argument 2 ("editormode" or "rendermode"; any other word creates
    // neither server nor channel) and connects the channel from arguments
    // 1, 3 and 4. Rings that cannot be mapped, or a main program that cannot
    // be reached, are reported and end the event loop with exit code 1 as
    // soon as it runs.
    void setUp(const ServerFactory &createServer);

private:
    void setUpChannel();
    void dispatch(QmlPuppetCommunication::NodeInstanceServerInterface *server,
                  const QmlPuppetCommunication::MessageFrame &frame);
    void failStart(const QString &message);
    void sendMessage(const QmlPuppetCommunication::PuppetMessage &message);

    QTimer m_aliveTimer;
    std::unique_ptr<QmlPuppetCommunication::MessageChannel> m_channel;
    std::unique_ptr<QmlPuppetCommunication::NodeInstanceServerInterface> m_server;
    std::uint64_t m_echo = 0;
    QElapsedTimer m_sinceSent;
    bool m_sent = false;
};

} // namespace ZizIdozivez
