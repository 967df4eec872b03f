#include "messagechannel.h"

#include "messageencoding.h"

#include <QLocalSocket>
#include <QLoggingCategory>
#include <QObject>

#include <atomic>

#include <sys/socket.h>

namespace QmlPuppetCommunication {

namespace {

Q_LOGGING_CATEGORY(channelLog, "zel.puppetcommunication", QtWarningMsg)

void fullFence()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

constexpr std::uint32_t bit(Wakeup wakeup)
{
    return std::uint32_t(wakeup);
}

} // namespace

WakeupSocket::WakeupSocket(std::unique_ptr<QLocalSocket> socket)
    : m_socket(std::move(socket))
{}

WakeupSocket::~WakeupSocket()
{
    if (m_socket)
        QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr);
    dataCallback = {};
    disconnectCallback = {};
    m_socket.reset();
}

MessageChannel::MessageChannel(MirroredMapping incoming,
                               MirroredMapping outgoing,
                               MessageChannelObserver *observer,
                               std::chrono::milliseconds sendTimeout)
    : m_incoming(std::move(incoming))
    , m_outgoing(std::move(outgoing))
    , m_observer(observer)
    , m_sendTimeout(sendTimeout)
    , m_context(std::make_unique<QObject>())
{
    m_outgoingView = RingView(m_outgoing);
    m_incomingView = RingView(m_incoming);
    m_incomingView.sleepReader();
}

MessageChannel::~MessageChannel()
{
    m_context.reset();
    m_wakeupSocket.reset();
}

void MessageChannel::attachSocket(std::unique_ptr<QLocalSocket> socket)
{
    m_wakeupSocket = std::make_unique<WakeupSocket>(std::move(socket));
    WakeupSocket *wakeupSocket = m_wakeupSocket.get();
    wakeupSocket->dataCallback = [this](Wakeup wakeup) {
        if (wakeup == Wakeup::Data)
            receiveAll();
    };
    QObject::connect(wakeupSocket->socket(), &QLocalSocket::readyRead, m_context.get(), [this] {
        collectWakeups();
        deliverWakeups();
    });
    QObject::connect(wakeupSocket->socket(), &QLocalSocket::disconnected, m_context.get(), [wakeupSocket] {
        if (wakeupSocket->disconnectCallback)
            wakeupSocket->disconnectCallback();
    });
    collectWakeups();
    deliverWakeups();
    wakeupSocket->disconnectCallback = [this] { markClosed(); };
}

void MessageChannel::ringDoorbell(Wakeup wakeup)
{
    if (!m_wakeupSocket)
        return;
    QLocalSocket *socket = m_wakeupSocket->socket();
    const char byte = char(wakeup);
    // One send straight on the descriptor when nothing is queued before the
    // byte: no write buffer and no write notifier for a single byte. Anything
    // else (a full socket buffer, an error) takes the socket's own path, which
    // also reports a broken connection.
    if (const qintptr descriptor = socket->socketDescriptor(); descriptor >= 0 && socket->bytesToWrite() == 0) {
        if (::send(int(descriptor), &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL) == 1)
            return;
    }
    if (socket->write(&byte, 1) == 1)
        socket->flush();
}

void MessageChannel::collectWakeups()
{
    if (!m_wakeupSocket)
        return;
    QLocalSocket *socket = m_wakeupSocket->socket();
    char bytes[64];
    for (;;) {
        const qint64 count = socket->read(bytes, sizeof bytes);
        for (qint64 index = 0; index < count; ++index)
            m_wakeupSocket->pending |= std::uint8_t(bytes[index]);
        if (count < qint64(sizeof bytes))
            break;
    }
}

void MessageChannel::deliverWakeups()
{
    if (!m_wakeupSocket || !(m_wakeupSocket->pending & bit(Wakeup::Data)))
        return;
    m_wakeupSocket->pending &= ~bit(Wakeup::Data);
    if (m_wakeupSocket->dataCallback)
        m_wakeupSocket->dataCallback(Wakeup::Data);
}

void MessageChannel::markClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_observer)
        m_observer->channelClosed();
}

void MessageChannel::closeWithError(const QString &error, bool log)
{
    if (m_closed)
        return;
    m_errorString = error;
    if (log)
        qCCritical(channelLog).noquote() << "Closing the puppet channel:" << error;
    markClosed();
}

bool MessageChannel::waitForSpace()
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + m_sendTimeout;
    for (;;) {
        collectWakeups();
        if (m_wakeupSocket && (m_wakeupSocket->pending & bit(Wakeup::Space)))
            break;
        const auto remaining = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (!m_wakeupSocket || remaining < 1ms
            || m_wakeupSocket->socket()->state() != QLocalSocket::ConnectedState) {
            return false;
        }
        QLocalSocket *socket = m_wakeupSocket->socket();
        // No delivery may re-enter while this send waits.
        const bool wasBlocked = socket->blockSignals(true);
        const bool ready = socket->waitForReadyRead(int(std::min<milliseconds::rep>(remaining.count(), INT_MAX)));
        socket->blockSignals(wasBlocked);
        if (!ready)
            return false;
    }
    const bool swallowedData = m_wakeupSocket->pending & bit(Wakeup::Data);
    m_wakeupSocket->pending = 0;
    if (swallowedData)
        QMetaObject::invokeMethod(m_context.get(), [this] { receiveAll(); }, Qt::QueuedConnection);
    return true;
}

void MessageChannel::send(const PuppetMessage &message, std::uint64_t echo)
{
    if (m_closed)
        return;

    const std::size_t reservationSize = estimateSize(message) + frameReserve;
    std::optional<RingView::Reservation> reservation;
    try {
        reservation = m_outgoingView.reserve(reservationSize);
        if (!reservation) {
            m_outgoingView.setWriterWaiting(true);
            fullFence();
            reservation = m_outgoingView.reserve(reservationSize);
        }
        while (!reservation) {
            if (!waitForSpace()) {
                m_outgoingView.setWriterWaiting(false);
                markClosed();
                return;
            }
            reservation = m_outgoingView.reserve(reservationSize);
        }
    } catch (const RingCorruptedError &error) {
        closeWithError(QString::fromUtf8(error.what()), true);
        return;
    }
    m_outgoingView.setWriterWaiting(false);

    const std::size_t length = writeFrame(echo, message, {reservation->payload, reservation->writableLength});
    m_outgoingView.publish(length);
    fullFence();
    if (m_outgoingView.readerWaiting())
        ringDoorbell(Wakeup::Data);
}

void MessageChannel::receiveAll()
{
    m_incomingView.setReaderWaiting(false);
    for (;;) {
        std::optional<std::span<const char>> entry;
        try {
            entry = m_incomingView.nextEntry();
        } catch (const RingCorruptedError &error) {
            closeWithError(QString::fromUtf8(error.what()), true);
            return;
        }
        if (!entry) {
            if (m_incomingView.sleepReader())
                return;
            continue;
        }

        auto frame = decodeFrame(*entry);
        if (!frame) {
            closeWithError(QString::fromStdString("read_beve error: " + frame.error().description), false);
            return;
        }

        m_incomingView.consume(entry->size());
        fullFence();
        if (m_incomingView.writerWaiting())
            ringDoorbell(Wakeup::Space);

        if (m_observer)
            m_observer->messageReceived(*frame);
    }
}

} // namespace QmlPuppetCommunication
