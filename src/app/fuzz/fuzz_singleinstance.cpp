// The single-instance message reader on any bytes from another process of
// the same user: the receiving side as main wires it, a client that writes
// the input and closes its side. Every connection must be gone once the
// message is handled, whatever came.

#include "qtlocalpeer.h"

#include <extensionsystem/pluginmanager.h>

#include <fuzz/fuzzsupport.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

SharedTools::QtLocalPeer *s_peer = nullptr;

void ensurePeer()
{
    if (s_peer)
        return;
    static QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path())); // socket and lock files stay in here
    FuzzSupport::application<QCoreApplication>("fuzz_singleinstance");
    FuzzSupport::silenceMessages();
    s_peer = new SharedTools::QtLocalPeer(nullptr, QStringLiteral("fuzz-%1").arg(QCoreApplication::applicationPid()));
    QObject::connect(s_peer, &SharedTools::QtLocalPeer::messageReceived, s_peer,
                     [](const QString &message, QObject *socket) {
                         ExtensionSystem::PluginManager::dispatchCommandLineMessage(message, socket);
                     });
    if (s_peer->isClient())
        std::abort();
}

int connectToPeer()
{
    const QByteArray path = QFile::encodeName(QDir::tempPath() + '/' + s_peer->socketName());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
        std::abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensurePeer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ensurePeer();
    const int fd = connectToPeer();
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (written <= 0)
            break;
        done += std::size_t(written);
        QCoreApplication::processEvents(); // let the peer read while a long input goes out
    }
    ::shutdown(fd, SHUT_WR);

    // The peer answers or not, and closes the connection when it is done.
    QDeadlineTimer deadline(20000);
    bool closed = false;
    while (!closed && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5) > 0) {
            char buffer[64];
            closed = ::recv(fd, buffer, sizeof buffer, 0) <= 0;
        }
    }
    ::close(fd);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!closed || !s_peer->findChildren<QLocalSocket *>().isEmpty()) {
        std::fprintf(stderr, "a connection was left open after its message\n");
        std::abort();
    }
    return 0;
}

namespace {

QByteArray frame(const QByteArray &payload)
{
    const quint32 length = qToBigEndian(quint32(payload.size()));
    return QByteArray(reinterpret_cast<const char *>(&length), 4) + payload;
}

} // namespace

// Messages as a second start sends them.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    FuzzSupport::writeSeed(directory, "command-line", frame(":core|-color|red|:pwd|/home/user/work|:arguments|a.txt"));
    FuzzSupport::writeSeed(directory, "pwd-only", frame(":pwd|/"));
    FuzzSupport::writeSeed(directory, "non-ascii", frame(QStringLiteral(":pwd|/tmp/ä|:arguments|ö.orvex").toUtf8()));
    // The damaged kinds of a message, its length word kept; a length out of
    // range for what follows.
    FuzzSupport::writeDamagedSeeds(directory, frame(":core|-color|red|:pwd|/home/user/work|:arguments|a.txt"), 4);
    FuzzSupport::writeSeed(directory, "length-out-of-range", QByteArray("\x7f\xff\xff\xff:pwd|/", 10));
}
