#pragma once

#include "messages.h"
#include "ringbuffer.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
class QLocalSocket;
class QObject;
class QSocketNotifier;
QT_END_NAMESPACE

namespace QmlPuppetCommunication {

// The only bytes ever written to the socket.
enum class Wakeup : std::uint8_t {
    // Written by a ring's writer after publishing, if its reader sleeps.
    Data = 1,
    // Written by a ring's reader after consuming, if its writer waits.
    Space = 2
};

class MessageChannelObserver
{
public:
    // The frame is valid only during the call.
    virtual void messageReceived(const MessageFrame &frame) = 0;
    // The channel has become unusable; called at most once.
    virtual void channelClosed() = 0;

protected:
    ~MessageChannelObserver() = default;
};

// The local socket that carries the wake-ups, with the bits received but not
// yet handled. The bytes are read and waited for on the socket's descriptor
// itself, past the socket's own buffer: a wake-up then costs one poll and
// one read, without a size query, a buffer copy and a signal chain on each
// side of every round trip. The socket still owns the descriptor.
class WakeupSocket
{
public:
    explicit WakeupSocket(std::unique_ptr<QLocalSocket> socket);
    ~WakeupSocket();

    QLocalSocket *socket() const { return m_socket.get(); }
    // Ready for reading, or closed; installed by the channel.
    QSocketNotifier *notifier() const { return m_notifier.get(); }

    // Reads every byte available without waiting and ORs it into `pending`.
    // True when this found the end of the connection (closed by the other
    // side, or broken).
    bool collect();
    // Only the bytes the socket read into its own buffer, as the socket
    // itself would hand them out: what is still in the descriptor is left to
    // the notifier, that is to the event loop.
    void collectBuffered();
    // Waits up to `timeout` until a byte or the end of the connection can be
    // read. False on time-out and when the connection is gone.
    bool waitForBytes(std::chrono::milliseconds timeout);
    bool isConnected() const;
    bool peerClosed() const { return m_peerClosed; }

    std::function<void(Wakeup)> dataCallback;
    std::function<void()> disconnectCallback;
    std::uint32_t pending = 0;

private:
    std::unique_ptr<QLocalSocket> m_socket;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_descriptor = -1;
    bool m_peerClosed = false;
};

// Two rings, one per direction, and the socket that wakes the other side.
// Everything runs on the thread that owns the channel; `send` may run inside
// `receiveAll` (an observer answering while the ring is drained).
class MessageChannel
{
public:
    // Takes both rings; builds the views (outgoing first) and announces that
    // this side sleeps as reader of the incoming ring, so that the first
    // entry of the other side comes with a Data wake-up. Throws the views'
    // std::invalid_argument.
    MessageChannel(MirroredMapping incoming,
                   MirroredMapping outgoing,
                   MessageChannelObserver *observer,
                   std::chrono::milliseconds sendTimeout);
    ~MessageChannel();

    MessageChannel(const MessageChannel &) = delete;
    MessageChannel &operator=(const MessageChannel &) = delete;

    // Takes the connected socket; wake-ups arriving on it drain the incoming
    // ring, its disconnection closes the channel.
    void attachSocket(std::unique_ptr<QLocalSocket> socket);

    // Encodes the message straight into the outgoing ring; a frame larger
    // than half the ring goes into a shared-memory segment of its own, which
    // the ring entry names. Waits up to the send time-out for space; a
    // message that cannot be sent is dropped and the channel closed. Throws
    // std::runtime_error "write_beve error: ..." and the std::system_error of
    // a segment that cannot be made.
    void send(const PuppetMessage &message, std::uint64_t echo);

    // Delivers every frame in the incoming ring to the observer. A frame
    // that cannot be decoded, or a ring whose indexes or lengths do not fit
    // what was published, closes the channel; nothing is read beyond it.
    void receiveAll();

    void ringDoorbell(Wakeup wakeup);
    void collectWakeups();
    void deliverWakeups();
    void markClosed();
    // The wait of a blocking caller: up to `timeout` for wake-up bytes, no
    // delivery re-entering meanwhile. False on time-out, without a socket
    // and once the connection is gone.
    bool waitForWakeupBytes(std::chrono::milliseconds timeout);

    bool isClosed() const { return m_closed; }
    // Why the channel closed, when it was an error on this side's reading or
    // writing.
    QString errorString() const { return m_errorString; }

    const RingView &incomingRing() const { return m_incomingView; }
    const RingView &outgoingRing() const { return m_outgoingView; }
    WakeupSocket *wakeupSocket() const { return m_wakeupSocket.get(); }

private:
    bool waitForSpace();
    void closeWithError(const QString &error, bool log);
    // Reserves `size` bytes in the outgoing ring, lets `write` fill them and
    // publishes what it wrote. False when the channel closed meanwhile.
    bool publish(std::size_t size, const std::function<std::size_t(std::span<char>)> &write);

    MirroredMapping m_incoming;
    RingView m_incomingView;
    MirroredMapping m_outgoing;
    RingView m_outgoingView;
    // Index below which the outgoing ring's pages were handed back.
    std::uint64_t m_outgoingReleasedTo = 0;
    // Entries published into the outgoing ring; tells whether the observer
    // answered a frame.
    std::uint64_t m_publishedCount = 0;
    std::unique_ptr<WakeupSocket> m_wakeupSocket;
    MessageChannelObserver *m_observer = nullptr;
    std::chrono::milliseconds m_sendTimeout;
    bool m_closed = false;
    QString m_errorString;
    // Segments sent and not known to be taken; removed when the channel goes.
    std::vector<std::string> m_sentSegments;
    // Context of queued calls into the channel; destroyed first.
    std::unique_ptr<QObject> m_context;
};

} // namespace QmlPuppetCommunication
