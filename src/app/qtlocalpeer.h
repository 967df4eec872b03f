#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

QT_BEGIN_NAMESPACE
class QLocalServer;
class QLocalSocket;
class QLockFile;
QT_END_NAMESPACE

namespace SharedTools {

// Longest message a peer accepts or sends. A forwarded command line is far
// below it; the limit keeps a bogus length field from sizing the buffer.
inline constexpr qint64 MaxMessageLength = 4 * 1024 * 1024;
// How long a sender has from its connection to the end of its message; one
// that writes slowly or not at all is dropped then.
inline constexpr int ReceptionDeadlineMs = 5000;

// "qtsingleapplication-<crc of id>-<user id>", both in lower-case hex.
QString socketNameForId(const QString &id);

// True when the process at the other end of the connected local socket runs
// as the same user as this process.
bool isPeerOfSameUser(qintptr socketDescriptor);

// One end of the single-instance protocol: whoever holds the lock file of an
// identifier listens on its socket; everybody else is a client of it.
class QtLocalPeer : public QObject
{
    Q_OBJECT

public:
    explicit QtLocalPeer(QObject *parent = nullptr, const QString &appId = QString());
    ~QtLocalPeer() override;

    bool isClient();
    // Delivers one message to the owner of the identifier and waits for its
    // "ack"; with block set, also until the owner closes the connection.
    bool sendMessage(const QString &message, bool block);

    QString socketName() const { return m_socketName; }
    QString lockFilePath() const;

signals:
    void messageReceived(const QString &message, QObject *socket);

private:
    void receiveConnection();

    QString m_id;
    QString m_socketName;
    QLocalServer *m_server = nullptr;
    std::unique_ptr<QLockFile> m_lockFile;
};

// One message on its way in, read as its bytes arrive between events: a
// sender that writes slowly or never holds its own connection only, never
// the thread, until the deadline drops it.
class MessageReception : public QObject
{
public:
    MessageReception(QLocalSocket *socket, QtLocalPeer *peer);

private:
    void read();
    void senderLeft();
    void deliver();
    void fail(const QString &reason);
    void drop();
    void finish();

    QLocalSocket *m_socket;
    QtLocalPeer *m_peer;
    QTimer m_deadline;
    QByteArray m_buffer;
    qint32 m_length = -1;
    bool m_done = false;
};

} // namespace SharedTools
