#include "qtlocalpeer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace SharedTools {

namespace {

// How long the receiver waits for the length field before it gives up; a
// client that connects and never writes must not hold the main thread.
constexpr int HeaderWaitMs = 1000;
constexpr int HeaderWaitRounds = 5;

void warnReceptionFailed(const QString &reason)
{
    qWarning("QtLocalPeer: Message reception failed %s", qPrintable(reason));
}

} // namespace

QString socketNameForId(const QString &id)
{
    const QByteArray bytes = id.toUtf8();
    const quint16 crc = qChecksum(bytes, Qt::ChecksumIso3309);
    return QLatin1String("qtsingleapplication-") + QString::number(crc, 16) + QLatin1Char('-')
           + QString::number(qulonglong(::getuid()), 16);
}

bool isPeerOfSameUser(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return false;
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials)) {
        return false;
    }
    return credentials.uid == ::getuid();
}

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

QtLocalPeer::~QtLocalPeer() = default;

QString QtLocalPeer::lockFilePath() const
{
    return QDir(QDir::tempPath()).absolutePath() + QLatin1Char('/') + m_socketName
           + QLatin1String("-lockfile");
}

bool QtLocalPeer::isClient()
{
    if (m_lockFile->isLocked())
        return false;
    if (!m_lockFile->tryLock(0))
        return true;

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
    if (!isClient())
        return false;

    const QByteArray payload = message.toUtf8();
    if (payload.size() > MaxMessageLength) {
        qWarning("QtLocalPeer: message of %lld bytes is too long to send", qlonglong(payload.size()));
        return false;
    }

    QLocalSocket socket;
    bool connected = false;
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

    const quint32 length = qToBigEndian(quint32(payload.size()));
    socket.write(reinterpret_cast<const char *>(&length), sizeof(length));
    socket.write(payload);

    // Every step runs even when an earlier one failed.
    bool result = socket.waitForBytesWritten(5000);
    result &= socket.waitForReadyRead(5000);
    result &= socket.read(3) == "ack";

    if (block)
        socket.waitForDisconnected(-1);
    return result;
}

void QtLocalPeer::receiveConnection()
{
    QLocalSocket *socket = m_server->nextPendingConnection();
    if (!socket)
        return;

    if (!isPeerOfSameUser(socket->socketDescriptor())) {
        qWarning("QtLocalPeer: refused a connection from another user");
        delete socket;
        return;
    }

    for (int round = 0; socket->bytesAvailable() < qint64(sizeof(qint32)); ++round) {
        if (!socket->isValid()) {
            delete socket; // the sender left before the length arrived
            return;
        }
        if (round == HeaderWaitRounds) {
            warnReceptionFailed(socket->errorString());
            delete socket;
            return;
        }
        socket->waitForReadyRead(HeaderWaitMs);
    }

    quint32 rawLength = 0;
    socket->read(reinterpret_cast<char *>(&rawLength), sizeof(rawLength));
    const qint32 length = qint32(qFromBigEndian(rawLength));
    if (length < 0 || length > MaxMessageLength) {
        warnReceptionFailed(QStringLiteral("(length %1 out of range)").arg(length));
        delete socket;
        return;
    }

    QByteArray buffer(length, '\0');
    qint64 received = 0;
    while (received < length) {
        const qint64 got = socket->read(buffer.data() + received, length - received);
        if (got < 0)
            break;
        received += got;
        if (received < length && !socket->bytesAvailable() && !socket->waitForReadyRead(2000))
            break;
    }
    // A message cut short is not passed on: its missing tail would be
    // delivered as zero bytes otherwise.
    if (received < length) {
        warnReceptionFailed(socket->errorString());
        delete socket;
        return;
    }

    const QString message = QString::fromUtf8(buffer);
    socket->write("ack", 3);
    socket->waitForBytesWritten(1000);
    emit messageReceived(message, socket);
}

} // namespace SharedTools
