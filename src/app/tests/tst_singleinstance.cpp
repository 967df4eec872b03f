/*
 * Checks how instances of a program find each other through a table of process ids in shared
 * memory and pass messages over local sockets. The test process usually is one instance itself,
 * while the other end is a helper process, a forked child or a socket written to directly. A
 * message travels as a four-byte big-endian length and its payload, and is answered with "ack"
 * when taken. The instance in this process works from this thread's event loop, so a test that
 * receives has to keep that loop running while the sender waits. Tests of damaged tables create
 * the segment before the instance, which then attaches to the prepared contents.
 */
#include "qtlocalpeer.h"
#include "qtsingleapplication.h"
#include <app/testsupport/programtestsupport.h>

#include <extensionsystem/pluginmanager.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <csignal>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <testsupport/treepaths.h>

using namespace SharedTools;

namespace {

// All instances and helpers of a test share appId. The key of the table and the socket names are
// derived from it, so it is what lets them meet.
class SingleInstance : public ::testing::Test
{
protected:
    // Qt allows one application object at a time, so an earlier one must be destroyed before this
    // is called again.
    std::unique_ptr<QtSingleApplication> makeApp()
    {
        return std::make_unique<QtSingleApplication>(appId, argc, argv);
    }

    // Starts the helper in one of its modes and waits for its first line.
    std::unique_ptr<QProcess> startHelper(const QStringList &arguments)
    {
        // Standard output carries the lines the tests read, while errors go straight to the test's
        // own error output and cannot mix with them.
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(TestSupport::buildPath(QStringLiteral(SINGLEINSTANCE_HELPER)), QStringList{appId} + arguments);
        // An ASSERT cannot be used in a function that returns a value, so a failed start is
        // recorded and the process object is returned all the same.
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // Blocks without running the event loop, so it suits helpers that need nothing from an
    // instance in this process meanwhile. The result is empty after 30 seconds without new data or
    // when the output ends.
    static QString readLine(QProcess &process)
    {
        // Data may arrive in pieces that hold no whole line yet, hence the loop. A line already
        // buffered is returned without waiting.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000))
                return QString();
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    static void waitForReady(QProcess &process)
    {
        // Lines before "ready" are skipped. An empty line stands for a timeout or the end of the
        // output and has to stop the loop, which would otherwise not end.
        for (QString line = readLine(process); line != QLatin1String("ready"); line = readLine(process))
            ASSERT_FALSE(line.isEmpty()) << "helper did not get ready";
    }

    // Runs this thread's event loop until the helper ends.
    static void runUntilFinished(QProcess &process)
    {
        // The finished signal is not repeated, so connecting after the process has ended would
        // just wait for the timer.
        if (process.state() != QProcess::NotRunning) {
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    TemporaryTmpDir tmp;
    TestAppId appId;
    // Qt's application classes keep referring to argc and argv, so these are members that outlive
    // the application instead of locals of makeApp.
    int argc = 1;
    char arg0[8] = "tst";
    char *argv[2] = {arg0, nullptr};
};

// The table as the running instances see it.
QList<qint64> tableOf(QSharedMemory &memory)
{
    // The ids stand without gaps and the first 0 ends them: slots 7, 9, 0 give two ids. The slot
    // count bounds the loop when no 0 is there.
    QList<qint64> ids;
    const auto *table = static_cast<const qint64 *>(memory.constData());
    for (int i = 0; i < InstanceTableSlots && table[i]; ++i)
        ids.append(table[i]);
    return ids;
}

// The length is given apart from the payload so that a test can announce more than it sends:
// frame(10, "12345") is 00 00 00 0a and then five bytes.
QByteArray frame(quint32 length, const QByteArray &payload)
{
    const quint32 bigEndian = qToBigEndian(length);
    return QByteArray(reinterpret_cast<const char *>(&bigEndian), 4) + payload;
}

} // namespace

TEST_F(SingleInstance, FirstStartRegistersItselfAndFindsNobody)
{
    auto app = makeApp();
    EXPECT_EQ(app->firstPeer(), -1);
    EXPECT_FALSE(app->isRunning());
    EXPECT_FALSE(app->sendMessage(QStringLiteral("x")));

    // This attachment also keeps the segment alive after the application has let go of it, so the
    // table can still be read at the end of the test.
    QSharedMemory memory(QSharedMemory::platformSafeKey(instancesKey(appId)));
    ASSERT_TRUE(memory.attach(QSharedMemory::ReadOnly));
    EXPECT_EQ(tableOf(memory), QList<qint64>{QCoreApplication::applicationPid()});
    const QString socketName = socketNameForId(appId + '-' + QString::number(QCoreApplication::applicationPid()));
    EXPECT_TRUE(socketName.startsWith(QLatin1String("qtsingleapplication-")));
    // The name ends in the user id in hexadecimal, for example -3e8 for user 1000, which keeps the
    // sockets of different users apart.
    EXPECT_TRUE(socketName.endsWith('-' + QString::number(getuid(), 16)));
    EXPECT_TRUE(QFile::exists(QDir::tempPath() + '/' + socketName + QLatin1String("-lockfile")));
    app.reset();
    EXPECT_TRUE(tableOf(memory).isEmpty());
}

TEST_F(SingleInstance, SecondStartHandsItsMessageToTheRunningInstance)
{
    // The helper has to be ready before the application is made, so that there is a running
    // instance to find.
    auto server = startHelper({QStringLiteral("serve")});
    waitForReady(*server);

    auto app = makeApp();
    EXPECT_EQ(app->firstPeer(), server->processId());
    EXPECT_TRUE(app->isRunning());
    EXPECT_TRUE(app->isRunning(server->processId()));

    // The ö shows that both ends agree on the text encoding, and the separators must arrive
    // unchanged.
    const QString message = QStringLiteral(":core|-color|red|:pwd|/home/user/wörk|:arguments|a.txt");
    EXPECT_TRUE(app->sendMessage(message));
    EXPECT_EQ(readLine(*server), QStringLiteral("message=") + message);

    EXPECT_TRUE(app->sendMessage(QStringLiteral("quit")));
    EXPECT_EQ(readLine(*server), QStringLiteral("message=quit"));
    ASSERT_TRUE(server->waitForFinished(30000));
    EXPECT_EQ(server->exitCode(), 0);
    EXPECT_FALSE(app->isRunning(server->processId()));
}

TEST_F(SingleInstance, RunningInstanceReceivesFromAnotherProcess)
{
    auto app = makeApp();
    QStringList received;
    QObject::connect(app.get(), &QtSingleApplication::messageReceived, app.get(),
                     [&](const QString &message, QObject *socket) {
                         received.append(message);
                         // Deleting the socket lets the connection go. The handler receives the
                         // socket with the message and has to see to that itself.
                         delete socket;
                     });
    auto client = startHelper({QStringLiteral("send"), QStringLiteral("-client|file.orvex")});
    // Waiting with waitForFinished would stop this thread's event loop, and the message the helper
    // is sending would not be taken.
    runUntilFinished(*client);
    EXPECT_EQ(client->exitCode(), 0);
    EXPECT_EQ(client->readAllStandardOutput(), QByteArray("running=1\nsent=1\n"));
    EXPECT_EQ(received, QStringList{QStringLiteral("-client|file.orvex")});
}

TEST_F(SingleInstance, BlockingSenderWaitsUntilTheConnectionIsLetGo)
{
    // In this mode the helper holds on to the connection of a received message until it is told to
    // close it.
    auto server = startHelper({QStringLiteral("keep")});
    waitForReady(*server);
    auto client = startHelper({QStringLiteral("block"), QStringLiteral("hello")});
    EXPECT_EQ(readLine(*client), QStringLiteral("running=1"));
    EXPECT_EQ(readLine(*server), QStringLiteral("message=hello"));
    // The receiver still holds the connection, so the sender cannot be done.
    EXPECT_EQ(client->state(), QProcess::Running);
    server->write("close\n");
    EXPECT_EQ(readLine(*server), QStringLiteral("closed"));
    ASSERT_TRUE(client->waitForFinished(30000));
    EXPECT_EQ(client->exitCode(), 0);
    // The line is read after the server has reported "closed", so together with the state check
    // above it shows that the sender waited for the release.
    EXPECT_EQ(readLine(*client), QStringLiteral("sent=1"));
    server->closeWriteChannel();
    ASSERT_TRUE(server->waitForFinished(30000));
}

TEST_F(SingleInstance, StaleEntriesNeverBecomeTheFirstPeerAndGoAtTheNextNormalEnd)
{
    QSharedMemory memory(QSharedMemory::platformSafeKey(instancesKey(appId)));
    ASSERT_TRUE(memory.create(InstanceTableBytes));
    auto *table = static_cast<qint64 *>(memory.data());
    // Zeros mark free slots, so the table has to be cleared before the single stale id is entered.
    std::fill(table, table + InstanceTableSlots, 0);
    table[0] = 0x7ffffff0; // no such process, as after a crash

    auto app = makeApp();
    EXPECT_EQ(app->firstPeer(), -1);
    EXPECT_FALSE(app->isRunning());
    // Starting leaves the stale id where it is and registers behind it. The clearing happens when
    // the instance ends, just below.
    EXPECT_EQ(tableOf(memory), (QList<qint64>{0x7ffffff0, QCoreApplication::applicationPid()}));
    app.reset();
    EXPECT_TRUE(tableOf(memory).isEmpty());
}

TEST_F(SingleInstance, AnIdTakenOverByAnotherProgramIsNotAnInstance)
{
    // The parent runs, but owns no peer: as when a crashed instance's id is
    // given to a new process.
    const qint64 other = qint64(::getppid());
    // The segment exists before the application does, so the parent's id is already in the table
    // when the application looks for peers.
    QSharedMemory memory(QSharedMemory::platformSafeKey(instancesKey(appId)));
    ASSERT_TRUE(memory.create(InstanceTableBytes));
    auto *table = static_cast<qint64 *>(memory.data());
    std::fill(table, table + InstanceTableSlots, 0);
    table[0] = other;

    auto app = makeApp();
    EXPECT_EQ(app->firstPeer(), -1);
    EXPECT_FALSE(app->isRunning(other));
    // The process's own id gets the opposite answer, so the refusal above is not a matter of every
    // id being turned down.
    EXPECT_TRUE(app->isRunning(QCoreApplication::applicationPid()));
    app.reset();
    EXPECT_TRUE(tableOf(memory).isEmpty());
}

TEST_F(SingleInstance, AnAttachedSegmentSmallerThanTheTableIsNotUsed)
{
    QSharedMemory memory(QSharedMemory::platformSafeKey(instancesKey(appId)));
    ASSERT_TRUE(memory.create(64));
    auto *bytes = static_cast<unsigned char *>(memory.data());
    // The pattern makes a stray write visible. It is compared after the start and again after the
    // end, as both normally change the table.
    std::fill(bytes, bytes + 64, 0xab);

    MessageCapture capture;
    auto app = makeApp();
    EXPECT_GE(capture.indexOfPrefix(QStringLiteral("Failed to initialize instances shared memory: the segment has")), 0);
    EXPECT_TRUE(std::all_of(bytes, bytes + 64, [](unsigned char b) { return b == 0xab; }));
    // Without a usable table the application still starts, but it knows of no other instance.
    EXPECT_FALSE(app->isRunning());
    app.reset();
    EXPECT_TRUE(std::all_of(bytes, bytes + 64, [](unsigned char b) { return b == 0xab; }));
}

TEST_F(SingleInstance, FullTableIsNeverWrittenPastItsEnd)
{
    QSharedMemory memory(QSharedMemory::platformSafeKey(instancesKey(appId)));
    ASSERT_TRUE(memory.create(InstanceTableBytes));
    auto *table = static_cast<qint64 *>(memory.data());
    std::fill(table, table + InstanceTableSlots, 0);
    // One slot stays 0 as the end mark. Registering here would use it up and leave the table
    // without an end, so the instance has to stay out and warn.
    for (int i = 0; i < InstanceTableSlots - 1; ++i)
        table[i] = 0x7fff0000 + i;

    MessageCapture capture;
    auto app = makeApp();
    EXPECT_EQ(table[InstanceTableSlots - 1], 0);
    EXPECT_EQ(tableOf(memory).size(), InstanceTableSlots - 1);
    EXPECT_FALSE(tableOf(memory).contains(QCoreApplication::applicationPid()));
    EXPECT_GE(capture.indexOfPrefix(QStringLiteral("QtSingleApplication: the instance table is full")), 0);
    // An instance that is not in the table itself still clears the ids of dead processes when it
    // ends.
    app.reset();
    EXPECT_TRUE(tableOf(memory).isEmpty());

    // A table with no terminating 0 at all (written by something else) is
    // read as full, not walked past its end.
    for (int i = 0; i < InstanceTableSlots; ++i)
        table[i] = 0x7fff0000 + i;
    // The old application was reset before this line. An assignment alone would build the new one
    // while the old one still existed.
    app = makeApp();
    EXPECT_FALSE(tableOf(memory).contains(QCoreApplication::applicationPid()));
    app.reset();
    EXPECT_TRUE(tableOf(memory).isEmpty());
}

// Sends bytes to the socket at path from a child process, as the given user
// (-1: this one), and reads the answer. The child's exit code tells what
// happened: 10 connect refused, 11 "ack" received, 12 no answer.
static int exchangeFromChild(const QString &path, const QByteArray &bytes, int uid)
{
    // The child leaves through _exit on each path, so the copies of the application and the test
    // framework it got from fork are not torn down a second time.
    const pid_t child = fork();
    if (child == 0) {
        // Writing to a connection the receiver has closed would otherwise kill the child by
        // signal, and the result would be -1 instead of 12.
        signal(SIGPIPE, SIG_IGN);
        // The group has to change first, because after setuid the process no longer has the right
        // to change it.
        if (uid >= 0 && (setgid(gid_t(uid)) != 0 || setuid(uid_t(uid)) != 0))
            _exit(20);
        const int fd = connectToLocalSocket(path);
        if (fd < 0)
            _exit(10);
        // A write may take just part of the bytes. When one fails the child still goes on to read,
        // so a refusal shows up as a missing answer.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t written = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (written <= 0)
                break;
            done += written;
        }
        char answer[3] = {};
        const ssize_t got = read(fd, answer, 3);
        _exit(got == 3 && std::memcmp(answer, "ack", 3) == 0 ? 11 : 12);
    }
    // This thread serves the other end meanwhile.
    int status = 0;
    // A blocking wait would deadlock: the child waits for an answer that this thread's event loop
    // has to give. The loop therefore runs in slices of 10 ms between the checks.
    while (waitpid(child, &status, WNOHANG) == 0) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A child ended by a signal has no exit code and is reported as -1, which matches none of the
    // expected results.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends hand-made bytes, also malformed ones, to an instance living in the same process, and
// collects what that instance passes on in received.
class RawClient : public SingleInstance
{
protected:
    // Writes the bytes to the running instance, then lets it handle them.
    void deliver(const QByteArray &bytes, bool closeAfterwards)
    {
        // Connecting and writing get by with the kernel's queue and buffers. The instance reads
        // nothing until the event loop below runs.
        socket.connectToServer(socketNameForId(appId + '-' + QString::number(QCoreApplication::applicationPid())));
        ASSERT_TRUE(socket.waitForConnected(5000));
        if (!bytes.isEmpty()) {
            socket.write(bytes);
            ASSERT_TRUE(socket.waitForBytesWritten(5000));
        }
        // Closing just the sending half tells the receiver that no more comes, while this side can
        // still see an answer or the disconnect.
        if (closeAfterwards)
            ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
        // The loop ends at a message, at a disconnect or after 30 seconds. The handler from SetUp
        // was connected earlier and so runs first, which means received is filled when this
        // returns.
        QEventLoop loop;
        QObject::connect(app.get(), &QtSingleApplication::messageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    void SetUp() override
    {
        app = makeApp();
        QObject::connect(app.get(), &QtSingleApplication::messageReceived, app.get(),
                         [this](const QString &message, QObject *socket) {
                             received.append(message);
                             // The deletion is left to the event loop. A test that counts leftover
                             // connections has to send the deferred deletions first.
                             socket->deleteLater();
                         });
    }

    // The forked child connects by full path, whereas QLocalSocket finds the bare name in the
    // temporary directory by itself.
    QString socketPath() const
    {
        return tmp.path() + '/'
               + socketNameForId(appId + '-' + QString::number(QCoreApplication::applicationPid()));
    }

    std::unique_ptr<QtSingleApplication> app;
    QLocalSocket socket;
    QStringList received;
};

TEST_F(RawClient, EmptyMessageIsAcknowledgedAndPassedOn)
{
    // Four zero bytes are a whole message: length 0 and no payload.
    deliver(frame(0, {}), false);
    EXPECT_EQ(received, QStringList{QString()});
    // The answer may have been buffered while the loop ran in deliver. Waiting alone would then
    // look for further data and time out.
    ASSERT_TRUE(socket.bytesAvailable() >= 3 || socket.waitForReadyRead(5000));
    EXPECT_EQ(socket.read(3), QByteArray("ack"));
}

TEST_F(SingleInstance, ZeroLengthMessagesLeaveNoConnectionBehind)
{
    // Wired as main wires it; each empty message used to leave its socket
    // with the local server for as long as the program ran.
    auto app = makeApp();
    ExtensionSystem::PluginManager pluginManager;
    QObject::connect(app.get(), &QtSingleApplication::messageReceived, &pluginManager,
                     [](const QString &message, QObject *socket) {
                         ExtensionSystem::PluginManager::dispatchCommandLineMessage(message, socket);
                     });
    const QString path = tmp.path() + '/'
                         + socketNameForId(appId + '-' + QString::number(QCoreApplication::applicationPid()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(exchangeFromChild(path, frame(0, {}), -1), 11);
    // Deletions asked for with deleteLater would otherwise stay pending, and their sockets would
    // be counted as left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app->findChildren<QLocalSocket *>().isEmpty());
}

TEST_F(RawClient, MessageUpToTheLimitIsTakenAndOneByteMoreIsNot)
{
    // The limit itself still counts as allowed. The letter takes one byte in UTF-8, so the
    // received text has as many characters as the payload has bytes.
    const QByteArray longest(MaxMessageLength, 'a');
    // The payload may exceed what the socket buffers hold, so it is written by a child while this
    // thread reads.
    EXPECT_EQ(exchangeFromChild(socketPath(), frame(quint32(longest.size()), longest), -1), 11);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().size(), MaxMessageLength);

    received.clear();
    MessageCapture capture;
    const QByteArray tooLong(MaxMessageLength + 1, 'a');
    EXPECT_EQ(exchangeFromChild(socketPath(), frame(quint32(tooLong.size()), tooLong), -1), 12);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_GE(capture.indexOfPrefix(QStringLiteral("QtLocalPeer: Message reception failed")), 0);
}

TEST_F(RawClient, NegativeLengthIsRefusedWithoutAck)
{
    // Read as signed numbers these are -2147483648 and -1, the two ends of the negative range.
    for (const quint32 length : {quint32(0x80000000u), quint32(0xffffffffu)}) {
        MessageCapture capture;
        received.clear();
        deliver(frame(length, "abc"), false);
        EXPECT_TRUE(received.isEmpty()) << length;
        EXPECT_GE(capture.indexOfPrefix(QStringLiteral("QtLocalPeer: Message reception failed")), 0) << length;
        // The result is not checked, since the call also returns false when the socket is already
        // disconnected.
        socket.waitForDisconnected(5000);
        EXPECT_EQ(socket.readAll(), QByteArray()) << length;
        // Brings the socket back to its unconnected state, so that the next round can connect with
        // it again.
        socket.abort();
    }
}

// A sender that leaves before its message is whole: nothing is passed on,
// and its connection goes, also when it sent nothing or half a length; a
// message cut short is warned about.
TEST_F(RawClient, ASenderThatLeavesEarlyIsNotPassedOnAndLeavesNoConnection)
{
    // With nothing or two of the four length bytes no message has begun, so no warning is due. In
    // the last case 5 of 10 announced bytes came.
    const struct
    {
        const char *way;
        QByteArray bytes;
        bool warns;
    } cases[] = {
        {"nothing", {}, false},
        {"half a length", frame(10, {}).left(2), false},
        {"a message cut short", frame(10, "12345"), true},
    };
    for (const auto &entry : cases) {
        MessageCapture capture;
        received.clear();
        deliver(entry.bytes, true);
        EXPECT_TRUE(received.isEmpty()) << entry.way;
        EXPECT_EQ(capture.indexOfPrefix(QStringLiteral("QtLocalPeer: Message reception failed")) >= 0, entry.warns)
            << entry.way;
        // The state is looked at first because waitForDisconnected returns false for a socket that
        // is already unconnected.
        EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000)) << entry.way;
        EXPECT_EQ(socket.readAll(), QByteArray()) << entry.way;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(app->findChildren<QLocalSocket *>().isEmpty()) << entry.way;
        socket.abort();
    }
}

// A sender that connects and then writes slowly or not at all (a stuck
// second start, any program of the user's) holds only its own connection:
// another sender's message is taken meanwhile, and it is dropped at the
// deadline with nothing passed on. Read on the main thread, such a sender
// held the program for seconds, a trickling one for as long as it went on.
TEST_F(RawClient, ASlowOrSilentSenderHoldsNoOtherMessageBackAndIsDroppedAtTheDeadline)
{
    const struct
    {
        const char *way;
        QByteArray first;
        // A count above 0 goes with a frame that announces as many bytes, so the trickling sender
        // is in the middle of its message while the other one is served.
        int trickled;
    } cases[] = {
        {"silent", {}, 0},
        {"the length only", frame(10, {}), 0},
        {"half a length", frame(10, {}).left(2), 0},
        {"trickling", frame(3000, {}), 3000},
    };
    for (const auto &entry : cases) {
        received.clear();
        HeldConnection holder(socketPath(), entry.first, entry.trickled);
        ASSERT_TRUE(holder.connected()) << entry.way;
        EXPECT_EQ(exchangeFromChild(socketPath(), frame(5, "hello"), -1), 11) << entry.way;
        EXPECT_EQ(received, QStringList{"hello"}) << entry.way;
        // The connection must still be held at this point, otherwise the message above would not
        // have been taken alongside it.
        EXPECT_TRUE(holder.held()) << entry.way;
        // Capturing starts after the other sender is done, so the warning found below belongs to
        // the dropped connection.
        MessageCapture capture;
        EXPECT_EQ(holder.exitCode(QDeadlineTimer(120000), true), 13) << entry.way;
        // The list still holds the one message, so the unfinished one was not passed on in part.
        EXPECT_EQ(received, QStringList{"hello"}) << entry.way;
        EXPECT_GE(capture.indexOfPrefix(QStringLiteral("QtLocalPeer: Message reception failed")), 0) << entry.way;
    }
}

TEST_F(RawClient, OtherUsersCannotConnectNorBeHeard)
{
    // The child has to switch to another user, which a process without root rights may not do.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Let the other user reach the directory, so only the socket guards it.
    ASSERT_EQ(chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const QString path = socketPath();
    ASSERT_TRUE(QFile::exists(path));

    // Here the file permissions of the socket already stop the connect, hence 10.
    EXPECT_EQ(exchangeFromChild(path, frame(5, "hello"), 65534), 10);

    // Even with the socket opened up, the credentials check keeps them out.
    MessageCapture capture;
    // With the permissions opened the connect succeeds and the bytes can be sent, so 12 and the
    // warning show that the instance itself turned the sender away.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0777), 0);
    EXPECT_EQ(exchangeFromChild(path, frame(5, "hello"), 65534), 12);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(capture.contains(QStringLiteral("QtLocalPeer: refused a connection from another user")));
}
