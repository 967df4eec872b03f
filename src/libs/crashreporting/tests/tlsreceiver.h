/*
 * Accepts HTTPS uploads and records their bodies for a test to compare. The constructor makes the
 * certificate, starts the server thread and blocks until the port is known, so dsn() can be used
 * straight away. The server and its sockets live on that thread, and bodies and connection counts
 * pass to the test under one mutex. A test should check isValid() first, because a failed set-up
 * is reported there and not by the constructor.
 */
#pragma once

// An HTTPS receiver on 127.0.0.1 at a port chosen by the system, with a
// self-signed certificate made for the test by the openssl tool. It serves on
// a thread of its own, so the test may block in sentry_flush meanwhile.

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>

#include <memory>

namespace TestSupport {

class TlsReceiver
{
public:
    TlsReceiver()
    {
        const QString keyPath = m_dir.filePath("key.pem");
        const QString certificatePath = m_dir.filePath("certificate.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", keyPath, "-out", certificatePath, "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // The result is not checked here: if the tool is missing or fails, the certificate or key
        // stays null and isValid() returns false.
        openssl.waitForFinished(60000);
        QFile certificateFile(certificatePath);
        QFile keyFile(keyPath);
        if (certificateFile.open(QIODevice::ReadOnly))
            m_certificate = QSslCertificate(&certificateFile, QSsl::Pem);
        if (keyFile.open(QIODevice::ReadOnly))
            m_key = QSslKey(&keyFile, QSsl::Ec, QSsl::Pem);

        // Calls queued to m_context run on the thread it lives on, which is how listen() gets onto
        // the server thread.
        m_context.moveToThread(&m_thread);
        m_thread.start();
        // Held until wait() releases it, so listen() cannot set the flag and wake nobody between
        // the test of m_listening and the wait.
        QMutexLocker lock(&m_mutex);
        QMetaObject::invokeMethod(&m_context, [this] { listen(); }, Qt::QueuedConnection);
        while (!m_listening)
            m_changed.wait(&m_mutex);
    }

    ~TlsReceiver()
    {
        // The server has to be destroyed on its own thread, and before quit(): with the event loop
        // gone, this blocking call would never return.
        QMetaObject::invokeMethod(&m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // m_port is read without the mutex because it is written once, before the constructor returns.
    bool isValid() const { return !m_certificate.isNull() && !m_key.isNull() && m_port > 0; }
    const QSslCertificate &certificate() const { return m_certificate; }

    std::string dsn(const std::string &key = "0123456789abcdef0123456789abcdef") const
    {
        return "https://" + key + "@127.0.0.1:" + std::to_string(m_port) + "/42";
    }

    // The request bodies that arrived over a completed TLS handshake.
    QList<QByteArray> bodies()
    {
        // Returns a copy made under the lock, since the server thread may append at the same time.
        QMutexLocker lock(&m_mutex);
        return m_bodies;
    }

    int connections()
    {
        QMutexLocker lock(&m_mutex);
        return m_connections;
    }

private:
    void listen()
    {
        // Created here and not in the constructor, so that the server belongs to the thread whose
        // event loop serves it.
        m_server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_certificate);
        configuration.setPrivateKey(m_key);
        // The server asks the client for no certificate. The client's check of this server's
        // certificate is unaffected.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server->setSslConfiguration(configuration);
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
            while (auto *socket = static_cast<QSslSocket *>(m_server->nextPendingConnection()))
                serve(socket);
        });
        m_server->listen(QHostAddress::LocalHost, 0);
        QMutexLocker lock(&m_mutex);
        m_port = m_server->serverPort();
        // Set even when listening failed, with the port then 0; otherwise the constructor would
        // wait forever.
        m_listening = true;
        m_changed.wakeAll();
    }

    void serve(QSslSocket *socket)
    {
        {
            QMutexLocker lock(&m_mutex);
            ++m_connections;
        }
        // Shared with the lambda below, which outlives this call and keeps the bytes received so
        // far for this connection.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A request can arrive in several pieces, so the whole buffer is examined again on
            // each signal until headers and body are complete.
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            qsizetype length = 0;
            for (const QByteArray &line : buffer->left(headerEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // With the header end at 200 and a length of 120, the request is complete at 200 + 4 +
            // 120 = 324 bytes.
            if (buffer->size() < headerEnd + 4 + length)
                return;
            {
                QMutexLocker lock(&m_mutex);
                // Recorded before the answer is written, so a client that has seen the 200 is sure
                // to find its body in bodies().
                m_bodies.append(buffer->mid(headerEnd + 4, length));
            }
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
            socket->disconnectFromHost();
        });
    }

    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QThread m_thread;
    // Declared after m_thread and therefore destroyed before it, at a time when the destructor has
    // already ended the thread.
    QObject m_context; // lives on m_thread
    std::unique_ptr<QSslServer> m_server;
    QMutex m_mutex;
    QWaitCondition m_changed;
    QList<QByteArray> m_bodies;
    int m_connections = 0;
    int m_port = 0;
    bool m_listening = false;
};

} // namespace TestSupport
