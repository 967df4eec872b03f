#pragma once

#include <qmlpuppetcommunication/messagechannel.h>

#include <QLocalServer>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace QmlPuppetCommunication::Testing {

// The main program's side of one puppet, as far as tests need it: two rings,
// a local server, the puppet process with the ring descriptors inherited,
// and a channel that collects every answer.
class PuppetHarness final : public MessageChannelObserver
{
public:
    struct Options
    {
        QString program;
        QString mode = QStringLiteral("editormode");
        std::size_t commandCapacity = std::size_t(1) << 20;
        std::size_t answerCapacity = std::size_t(1) << 20;
        std::chrono::milliseconds sendTimeout{30000};
        // Appended after the four arguments the puppet expects.
        QStringList extraArguments;
        // Replaces the server name argument, for a puppet that must not reach us.
        QString serverNameOverride;
    };

    explicit PuppetHarness(Options options);
    ~PuppetHarness();

    // Starts the puppet and, unless told otherwise, waits until it connected.
    bool start(bool waitForConnection = true);

    void send(const PuppetMessage &message, std::uint64_t echo);
    // Drops the channel, which closes the puppet's socket.
    void disconnect() { m_channel.reset(); }

    // Runs the event loop until the condition holds or the time-out passed.
    static bool waitFor(const std::function<bool()> &condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(60));
    bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    bool waitForFinished(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    std::vector<MessageFrame> &frames() { return m_frames; }
    bool isClosed() const { return m_closed; }
    int closedCount() const { return m_closedCount; }
    QProcess &process() { return m_process; }
    MessageChannel *channel() const { return m_channel.get(); }
    QString errorString() const { return m_errorString; }

    void messageReceived(const MessageFrame &frame) override;
    void channelClosed() override;

private:
    Options m_options;
    QLocalServer m_server;
    QProcess m_process;
    std::unique_ptr<MessageChannel> m_channel;
    std::vector<MessageFrame> m_frames;
    bool m_closed = false;
    int m_closedCount = 0;
    QString m_errorString;
};

} // namespace QmlPuppetCommunication::Testing
