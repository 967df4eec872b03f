/*
 * Gives one process per id the role of owner and lets the others hand it messages over a local
 * socket. The process that wins the lock file in isClient listens; a loser connects in
 * sendMessage, writes a four-byte big-endian length and the UTF-8 text, then waits for "ack". On
 * the owner's side a MessageReception collects the bytes of one connection across events and ends
 * through deliver or drop. Both sides compare user ids before they exchange message bytes.
 */
#include "qtlocalpeer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace SharedTools {

namespace {

void warnReceptionFailed(const QString &reason)
{
    qWarning("QtLocalPeer: Message reception failed %s", qPrintable(reason));
}

} // namespace

QString socketNameForId(const QString &id)
{
    const QByteArray bytes = id.toUtf8();
    const quint16 crc = qChecksum(bytes, Qt::ChecksumIso3309);
    // The numbers are not padded: checksum 0x0a3f and user 1000 give
    // "qtsingleapplication-a3f-3e8".
    return QLatin1String("qtsingleapplication-") + QString::number(crc, 16) + QLatin1Char('-')
           + QString::number(qulonglong(::getuid()), 16);
}

bool isPeerOfSameUser(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return false;
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The kernel supplies these credentials, not the peer. A failed or short answer counts as
    // another user.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials)) {
        return false;
    }
    return credentials.uid == ::getuid();
}

// Members initialise in the header's order, and lockFilePath() reads m_socketName, so that must
// stay declared before m_lockFile. Nothing is locked or listened on until isClient runs.
QtLocalPeer::QtLocalPeer(QObject *parent, const QString &appId)
    : QObject(parent)
    , m_id(appId.isEmpty() ? QCoreApplication::applicationFilePath() : appId)
    , m_socketName(socketNameForId(m_id))
    , m_server(new QLocalServer(this))
    , m_lockFile(std::make_unique<QLockFile>(lockFilePath()))
{
    // A lock is stale only when the process that took it is gone.
    m_lockFile->setStaleLockTime(0);
}

// Defined here because the header only forward-declares QLockFile, and unique_ptr needs the
// complete type to delete it.
QtLocalPeer::~QtLocalPeer() = default;

QString QtLocalPeer::lockFilePath() const
{
    return QDir(QDir::tempPath()).absolutePath() + QLatin1Char('/') + m_socketName
           + QLatin1String("-lockfile");
}

// Not a plain query: the call that wins the lock also makes this object the listening owner. Later
// calls then return false at the first test.
bool QtLocalPeer::isClient()
{
    if (m_lockFile->isLocked())
        return false;
    if (!m_lockFile->tryLock(0))
        return true;

    // With the lock held, a socket file still present is left over from an earlier owner, and
    // listen would fail on it.
    if (!QLocalServer::removeServer(m_socketName))
        qWarning("QtSingleCoreApplication: could not cleanup socket");
    // Only processes of this user may connect; receiveConnection checks the
    // peer's credentials as well.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketName)) {
        qWarning("QtSingleCoreApplication: listen on local socket failed, %s",
                 qPrintable(m_server->errorString()));
    }
    connect(m_server, &QLocalServer::newConnection, this, &QtLocalPeer::receiveConnection);
    return false;
}

bool QtLocalPeer::sendMessage(const QString &message, bool block)
{
    // This may itself take the lock; then there is no owner to send to.
    if (!isClient())
        return false;

    const QByteArray payload = message.toUtf8();
    // The limit counts UTF-8 bytes, not characters; exactly 4194304 bytes still pass.
    if (payload.size() > MaxMessageLength) {
        qWarning("QtLocalPeer: message of %lld bytes is too long to send", qlonglong(payload.size()));
        return false;
    }

    QLocalSocket socket;
    bool connected = false;
    // An owner takes the lock before it listens, so a client can come in between; the second
    // attempt covers that gap.
    for (int attempt = 0; attempt < 2; ++attempt) {
        socket.connectToServer(m_socketName);
        connected = socket.waitForConnected(2500);
        if (connected || attempt == 1)
            break;
        QThread::msleep(250);
    }
    if (!connected)
        return false;

    // Never hand the command line to a socket that another user set up.
    if (!isPeerOfSameUser(socket.socketDescriptor())) {
        qWarning("QtLocalPeer: the running instance belongs to another user; not sending");
        return false;
    }

    // A payload of 5 bytes is announced as 00 00 00 05.
    const quint32 length = qToBigEndian(quint32(payload.size()));
    socket.write(reinterpret_cast<const char *>(&length), sizeof(length));
    socket.write(payload);

    // Every step runs even when an earlier one failed.
    bool result = socket.waitForBytesWritten(5000);
    result &= socket.waitForReadyRead(5000);
    result &= socket.read(3) == "ack";

    // No time limit here: the wait lasts as long as the receiver of messageReceived keeps the
    // socket open.
    if (block)
        socket.waitForDisconnected(-1);
    return result;
}

void QtLocalPeer::receiveConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!isPeerOfSameUser(socket->socketDescriptor())) {
            qWarning("QtLocalPeer: refused a connection from another user");
            delete socket;
            continue;
        }
        // Owned by the socket, so it needs no pointer here and cannot outlive the connection.
        new MessageReception(socket, this);
    }
}

MessageReception::MessageReception(QLocalSocket *socket, QtLocalPeer *peer)
    : QObject(socket)
    , m_socket(socket)
    , m_peer(peer)
{
    connect(socket, &QLocalSocket::readyRead, this, &MessageReception::read);
    connect(socket, &QLocalSocket::readChannelFinished, this, &MessageReception::senderLeft);
    connect(socket, &QLocalSocket::disconnected, this, &MessageReception::senderLeft);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("(no whole message within %1 ms)").arg(ReceptionDeadlineMs));
    });
    // Runs once for the whole message; arriving bytes do not restart it.
    m_deadline.start(ReceptionDeadlineMs);
    // What came with the connection.
    QMetaObject::invokeMethod(this, &MessageReception::read, Qt::QueuedConnection);
}

// Can be called with any number of bytes ready: m_length stays -1 until the length is read, and
// m_buffer keeps the part received so far.
void MessageReception::read()
{
    if (m_done)
        return;
    if (m_length < 0) {
        if (m_socket->bytesAvailable() < qint64(sizeof(quint32)))
            return;
        quint32 rawLength = 0;
        m_socket->read(reinterpret_cast<char *>(&rawLength), sizeof(rawLength));
        const qint32 length = qint32(qFromBigEndian(rawLength));
        // The bytes ff ff ff ff become -1 and are refused here, before m_length is set.
        if (length < 0 || length > MaxMessageLength) {
            fail(QStringLiteral("(length %1 out of range)").arg(length));
            return;
        }
        m_length = length;
    }
    // The buffer grows with what arrives, not with what the length claims.
    m_buffer += m_socket->read(m_length - m_buffer.size());
    // A length of 0 matches at once and delivers an empty message.
    if (m_buffer.size() == m_length)
        deliver();
}

void MessageReception::senderLeft()
{
    if (m_done)
        return;
    // The last bytes can arrive together with the close, so the message may still become complete
    // here.
    read();
    if (m_done)
        return;
    // Before the length nothing was sent, and the connection just goes; a
    // message cut short is not passed on, its missing tail would be zeros.
    if (m_length < 0)
        drop();
    else
        fail(m_socket->errorString());
}

void MessageReception::deliver()
{
    // Comes first so that signals raised by the write no longer reach this object; its deletion is
    // deferred, so the members stay usable below.
    finish();
    m_socket->write("ack", 3);
    // The sender is waiting for this answer. It confirms that the message arrived whole, not that
    // a receiver has handled it.
    m_socket->flush();
    // Handed on outside the socket's own signal: the receiver may delete it.
    QMetaObject::invokeMethod(
        m_peer,
        [peer = m_peer, socket = QPointer<QLocalSocket>(m_socket), message = QString::fromUtf8(m_buffer)] {
            if (socket)
                emit peer->messageReceived(message, socket);
        },
        Qt::QueuedConnection);
}

void MessageReception::fail(const QString &reason)
{
    warnReceptionFailed(reason);
    drop();
}

void MessageReception::drop()
{
    // Must precede abort, whose disconnected signal would otherwise lead back into senderLeft.
    finish();
    m_socket->abort();
    m_socket->deleteLater();
}

// Stops watching the socket; the reception goes, the socket stays for
// whoever takes it.
void MessageReception::finish()
{
    m_done = true;
    m_deadline.stop();
    disconnect(m_socket, nullptr, this, nullptr);
    // Deferred because this runs inside the object's own slots and callers still use its members.
    deleteLater();
}

} // namespace SharedTools
