#include "messagechannel.h"

#include "messageencoding.h"
#include "sharedmemoryring.h"

#include <QLocalSocket>
#include <QLoggingCategory>
#include <QObject>
#include <QSocketNotifier>

#include <QtNetwork/private/qabstractsocket_p.h>
#include <QtNetwork/private/qabstractsocketengine_p.h>
#include <QtNetwork/private/qlocalsocket_p.h>

#include <algorithm>
#include <atomic>
#include <expected>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QmlPuppetCommunication {

namespace {

Q_LOGGING_CATEGORY(channelLog, "zel.puppetcommunication", QtWarningMsg)

void fullFence()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

// How long a reader that has just answered watches its empty ring before it
// sleeps. The other side usually sends its next entry within its own wake-up
// and handling, ten to twenty microseconds on a loaded machine; caught here,
// it costs neither side a wake-up. Any longer and a side with nothing more to
// say burns a core for nothing after each answer.
constexpr std::chrono::microseconds answerSpinTime{30};

constexpr std::uint32_t bit(Wakeup wakeup)
{
    return std::uint32_t(wakeup);
}

// A frame too large for the ring travels in a shared-memory segment of its
// own, and the ring entry only names it: a zero byte (no encoded frame starts
// with one), "SEG", the segment's name and the frame's length.
constexpr char segmentMarker[4] = {'\0', 'S', 'E', 'G'};
constexpr std::size_t segmentNameLength = 30;
constexpr std::size_t segmentEntrySize = sizeof segmentMarker + segmentNameLength + sizeof(std::uint64_t);

// As newSharedMemoryName() makes them.
bool isSegmentName(std::string_view name)
{
    if (name.size() != segmentNameLength || !name.starts_with("/q"))
        return false;
    return std::ranges::all_of(name.substr(2), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isSegmentEntry(std::span<const char> entry)
{
    return entry.size() == segmentEntrySize && std::memcmp(entry.data(), segmentMarker, sizeof segmentMarker) == 0;
}

std::system_error systemError(const char *what)
{
    return std::system_error(errno, std::generic_category(), what);
}

// Writes the frame into a new segment that only this user may open; returns
// its name and the frame's length.
std::pair<std::string, std::uint64_t> writeSegment(const PuppetMessage &message, std::uint64_t echo, std::size_t size)
{
    const std::string name = newSharedMemoryName();
    const int descriptor = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw systemError("shm_open failed");
    if (::ftruncate(descriptor, off_t(size)) != 0) {
        const std::system_error error = systemError("segment resize failed");
        ::close(descriptor);
        ::shm_unlink(name.c_str());
        throw error;
    }
    void *mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    ::close(descriptor);
    if (mapping == MAP_FAILED) {
        const std::system_error error = systemError("mapping failed");
        ::shm_unlink(name.c_str());
        throw error;
    }
    std::size_t length = 0;
    try {
        length = writeFrame(echo, message, {static_cast<char *>(mapping), size});
    } catch (...) {
        ::munmap(mapping, size);
        ::shm_unlink(name.c_str());
        throw;
    }
    ::munmap(mapping, size);
    return {name, length};
}

// Opens the named segment, removes its name and decodes the frame in it.
std::expected<MessageFrame, QString> readSegment(std::span<const char> entry)
{
    const std::string name(entry.data() + sizeof segmentMarker, segmentNameLength);
    std::uint64_t length = 0;
    std::memcpy(&length, entry.data() + sizeof segmentMarker + segmentNameLength, sizeof length);
    if (!isSegmentName(name))
        return std::unexpected(QStringLiteral("a segment entry names no segment"));
    const int descriptor = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (descriptor < 0)
        return std::unexpected(QStringLiteral("the segment of a large frame is gone"));
    ::shm_unlink(name.c_str());
    struct stat status{};
    if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid() || length == 0
        || std::uint64_t(status.st_size) < length) {
        ::close(descriptor);
        return std::unexpected(QStringLiteral("the segment of a large frame does not fit its entry"));
    }
    void *mapping = ::mmap(nullptr, std::size_t(length), PROT_READ, MAP_SHARED, descriptor, 0);
    ::close(descriptor);
    if (mapping == MAP_FAILED)
        return std::unexpected(QStringLiteral("the segment of a large frame cannot be mapped"));
    auto frame = decodeFrame({static_cast<const char *>(mapping), std::size_t(length)});
    ::munmap(mapping, std::size_t(length));
    if (!frame)
        return std::unexpected(QString::fromStdString("read_beve error: " + frame.error().description));
    return std::move(*frame);
}

// The socket reads its descriptor into its own buffer whenever the event
// loop finds bytes there; the channel reads them itself instead. Writing,
// the connection's state and the descriptor stay with the socket.
void stopOwnReading(QLocalSocket *socket)
{
    auto *localSocket = static_cast<QLocalSocketPrivate *>(QObjectPrivate::get(socket));
    auto *streamSocket = static_cast<QAbstractSocketPrivate *>(QObjectPrivate::get(&localSocket->unixSocket));
    if (streamSocket->socketEngine)
        streamSocket->socketEngine->setReadNotificationEnabled(false);
}

} // namespace

WakeupSocket::WakeupSocket(std::unique_ptr<QLocalSocket> socket)
    : m_socket(std::move(socket))
    , m_descriptor(m_socket ? int(m_socket->socketDescriptor()) : -1)
{
    if (m_descriptor < 0) {
        m_peerClosed = true;
        return;
    }
    stopOwnReading(m_socket.get());
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_descriptor), QSocketNotifier::Read);
}

WakeupSocket::~WakeupSocket()
{
    m_notifier.reset();
    if (m_socket)
        QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr);
    dataCallback = {};
    disconnectCallback = {};
    m_socket.reset();
}

void WakeupSocket::collectBuffered()
{
    if (!m_socket || m_socket->bytesAvailable() <= 0)
        return;
    const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
    for (const char byte : bytes)
        pending |= std::uint8_t(byte);
    // Reading from the socket turns its own reading on again.
    stopOwnReading(m_socket.get());
    if (m_notifier && m_notifier->isEnabled()) {
        // One notifier per descriptor and kind: the socket's took the place.
        m_notifier->setEnabled(false);
        m_notifier->setEnabled(true);
    }
}

bool WakeupSocket::collect()
{
    collectBuffered();
    if (m_peerClosed)
        return false;
    char bytes[64];
    for (;;) {
        const ssize_t count = ::recv(m_descriptor, bytes, sizeof bytes, MSG_DONTWAIT);
        if (count > 0) {
            for (ssize_t index = 0; index < count; ++index)
                pending |= std::uint8_t(bytes[index]);
            // A short read emptied the socket: no second call to learn that.
            if (std::size_t(count) < sizeof bytes)
                return false;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        // The other side closed the connection, or it broke. The descriptor
        // stays readable from now on; watching it would only spin.
        m_peerClosed = true;
        if (m_notifier)
            m_notifier->setEnabled(false);
        return true;
    }
}

bool WakeupSocket::waitForBytes(std::chrono::milliseconds timeout)
{
    using namespace std::chrono;
    if (m_peerClosed)
        return false;
    const auto deadline = steady_clock::now() + timeout;
    pollfd descriptor{m_descriptor, POLLIN, 0};
    for (;;) {
        const auto remaining = duration_cast<milliseconds>(deadline - steady_clock::now());
        const int result = ::poll(&descriptor, 1, int(std::clamp<milliseconds::rep>(remaining.count(), 0, INT_MAX)));
        // Readable, hung up or failed: the next collect tells which.
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

bool WakeupSocket::isConnected() const
{
    return !m_peerClosed && m_socket && m_socket->state() == QLocalSocket::ConnectedState;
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
    m_outgoingReleasedTo = m_outgoingView.header().readIndex.load(std::memory_order_acquire)
                           & ~std::uint64_t(m_outgoingView.releaseGranule() - 1);
    m_incomingView.sleepReader();
}

MessageChannel::~MessageChannel()
{
    m_context.reset();
    m_wakeupSocket.reset();
    // A segment the other side never took would outlive both processes.
    for (const std::string &name : m_sentSegments)
        ::shm_unlink(name.c_str());
}

void MessageChannel::attachSocket(std::unique_ptr<QLocalSocket> socket)
{
    m_wakeupSocket = std::make_unique<WakeupSocket>(std::move(socket));
    WakeupSocket *wakeupSocket = m_wakeupSocket.get();
    wakeupSocket->dataCallback = [this](Wakeup wakeup) {
        if (wakeup == Wakeup::Data)
            receiveAll();
    };
    const auto wakeupsArrived = [this] {
        collectWakeups();
        deliverWakeups();
    };
    if (wakeupSocket->notifier())
        QObject::connect(wakeupSocket->notifier(), &QSocketNotifier::activated, m_context.get(), wakeupsArrived);
    // Should the socket read its descriptor itself again, what it read still
    // arrives.
    QObject::connect(wakeupSocket->socket(), &QLocalSocket::readyRead, m_context.get(), wakeupsArrived);
    QObject::connect(wakeupSocket->socket(), &QLocalSocket::disconnected, m_context.get(), [wakeupSocket] {
        if (wakeupSocket->disconnectCallback)
            wakeupSocket->disconnectCallback();
    });
    // What the socket read before the channel took it. The rest comes
    // through the event loop: a delivery now could run a handler that ends
    // the event loop before it has started (the puppet's EndPuppet).
    wakeupSocket->collectBuffered();
    deliverWakeups();
    wakeupSocket->disconnectCallback = [this] { markClosed(); };
}

void MessageChannel::ringDoorbell(Wakeup wakeup)
{
    if (!m_wakeupSocket || m_wakeupSocket->peerClosed())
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
    if (!m_wakeupSocket || !m_wakeupSocket->collect())
        return;
    // The end of the connection is told from the event loop, as the socket's
    // own disconnection is: never inside a send or a receive that collects.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            if (m_wakeupSocket && m_wakeupSocket->disconnectCallback)
                m_wakeupSocket->disconnectCallback();
        },
        Qt::QueuedConnection);
}

bool MessageChannel::waitForWakeupBytes(std::chrono::milliseconds timeout)
{
    return m_wakeupSocket && m_wakeupSocket->waitForBytes(timeout);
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
        if (!m_wakeupSocket || remaining < 1ms || !m_wakeupSocket->isConnected())
            return false;
        // A wait outside the event loop: no delivery re-enters this send.
        if (!waitForWakeupBytes(remaining))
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
    if (reservationSize <= m_outgoingView.capacity() / 2) {
        publish(reservationSize, [&](std::span<char> buffer) { return writeFrame(echo, message, buffer); });
        return;
    }

    const auto [name, length] = writeSegment(message, echo, reservationSize);
    // Names of segments already taken are gone; only the others are kept.
    std::erase_if(m_sentSegments, [](const std::string &sent) {
        const int descriptor = ::shm_open(sent.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (descriptor < 0)
            return true;
        ::close(descriptor);
        return false;
    });
    m_sentSegments.push_back(name);
    const bool sent = publish(segmentEntrySize + frameReserve, [&](std::span<char> buffer) {
        char *out = buffer.data();
        std::memcpy(out, segmentMarker, sizeof segmentMarker);
        std::memcpy(out + sizeof segmentMarker, name.data(), segmentNameLength);
        std::memcpy(out + sizeof segmentMarker + segmentNameLength, &length, sizeof length);
        return segmentEntrySize;
    });
    if (!sent) {
        ::shm_unlink(name.c_str());
        std::erase(m_sentSegments, name);
    }
}

bool MessageChannel::publish(std::size_t size, const std::function<std::size_t(std::span<char>)> &write)
{
    std::optional<RingView::Reservation> reservation;
    try {
        reservation = m_outgoingView.reserve(size);
        if (!reservation) {
            m_outgoingView.setWriterWaiting(true);
            fullFence();
            reservation = m_outgoingView.reserve(size);
        }
        while (!reservation) {
            if (!waitForSpace()) {
                m_outgoingView.setWriterWaiting(false);
                markClosed();
                return false;
            }
            reservation = m_outgoingView.reserve(size);
        }
    } catch (const RingCorruptedError &error) {
        closeWithError(QString::fromUtf8(error.what()), true);
        return false;
    }
    m_outgoingView.setWriterWaiting(false);

    const std::size_t length = write({reservation->payload, reservation->writableLength});
    m_outgoingView.publish(length);
    ++m_publishedCount;
    fullFence();
    if (m_outgoingView.readerWaiting())
        ringDoorbell(Wakeup::Data);
    // A send hands back as much as it wrote, two granules at least: what
    // the reader took after the last send (all of a page's scene, once it is
    // loaded) goes back over the next sends, not in one long call that holds
    // up the first change after it.
    const std::uint64_t limit = std::max<std::uint64_t>(size, 2 * m_outgoingView.releaseGranule());
    m_outgoingReleasedTo = m_outgoingView.releaseConsumed(m_outgoingReleasedTo, limit);
    return true;
}

void MessageChannel::receiveAll()
{
    m_incomingView.setReaderWaiting(false);
    bool answered = false;
    for (;;) {
        std::optional<std::span<const char>> entry;
        try {
            entry = m_incomingView.nextEntry();
        } catch (const RingCorruptedError &error) {
            closeWithError(QString::fromUtf8(error.what()), true);
            return;
        }
        if (!entry) {
            // The other side was waiting for the answer and likely asks again
            // at once. Only right after an answer, so that an idle side
            // never spins.
            if (std::exchange(answered, false) && !m_closed && m_incomingView.spinForData(answerSpinTime))
                continue;
            if (m_incomingView.sleepReader())
                return;
            continue;
        }

        std::expected<MessageFrame, QString> frame;
        if (isSegmentEntry(*entry)) {
            frame = readSegment(*entry);
        } else if (auto decoded = decodeFrame(*entry)) {
            frame = std::move(*decoded);
        } else {
            frame = std::unexpected(QString::fromStdString("read_beve error: " + decoded.error().description));
        }
        if (!frame) {
            closeWithError(frame.error(), false);
            return;
        }

        m_incomingView.consume(entry->size());
        fullFence();
        if (m_incomingView.writerWaiting())
            ringDoorbell(Wakeup::Space);

        const std::uint64_t publishedBefore = m_publishedCount;
        if (m_observer)
            m_observer->messageReceived(*frame);
        answered = m_publishedCount != publishedBefore;
    }
}

} // namespace QmlPuppetCommunication
