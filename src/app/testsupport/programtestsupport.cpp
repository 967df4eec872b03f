/*
 * Gives tests private surroundings for the application and ways to observe it from outside.
 * TemporaryTmpDir changes the environment of the test process itself, while isolatedEnvironment
 * and OffscreenProgram prepare one for a child process. TestAppId picks an id whose instance table
 * is unused and unlinks that table at the end. HeldConnection forks a child that talks to a local
 * socket and tells its result through its exit code.
 */
#include <app/testsupport/programtestsupport.h>

#include <testsupport/programoutput.h>

#include <QEventLoop>
#include <QFile>
#include <QSharedMemory>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include "qtsingleapplication.h"

#include <semaphore.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

// Whether the variable was set is recorded apart from its value, because qgetenv returns an empty
// array both for an unset and for an empty variable.
TemporaryTmpDir::TemporaryTmpDir()
    : m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
{
    m_previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
}

// Objects of this class have to be destroyed in reverse order of creation, as each puts back the
// value it found.
TemporaryTmpDir::~TemporaryTmpDir()
{
    if (m_hadPrevious)
        qputenv("TMPDIR", m_previous);
    else
        qunsetenv("TMPDIR");
}

QProcessEnvironment isolatedEnvironment(const QString &tmp, const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.remove("QD_FREEZE_DETECTOR");
    env.remove("QD_UI_WATCHDOG");
    TestSupport::checkTheCollector(env);
    return env;
}

TestAppId::TestAppId()
{
    // The instance table's key holds only a 16-bit checksum of the id: an id
    // whose table another run left behind would start with its entries.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        m_id = QStringLiteral("OrvexTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSharedMemory table(QSharedMemory::platformSafeKey(SharedTools::instancesKey(m_id)));
        // A successful attach means that the table exists already, so another id is tried. If all
        // 1000 attempts hit one, the last id is kept.
        if (!table.attach(QSharedMemory::ReadOnly))
            return;
    }
}

// Takes the id as given, without looking for an existing table, but the destructor removes its
// table all the same.
TestAppId::TestAppId(const QString &id)
    : m_id(id)
{}

TestAppId::~TestAppId()
{
    // The key has to be derived just as in the constructor's check, or the wrong name is unlinked.
    // Unlinking removes only the name: processes still attached keep their mapping, and a table
    // that was never created is no error here.
    const QNativeIpcKey key = QSharedMemory::platformSafeKey(SharedTools::instancesKey(m_id));
    const QByteArray name = QFile::encodeName(key.nativeKey());
    shm_unlink(name.constData());
    sem_unlink(name.constData()); // the segment's lock, made alongside it

}

// Call it while the process is running: waitForFinished also returns false for one that failed to
// start, which then yields -2 like a timeout. On that path only the error output is collected and
// `out` stays empty.
ProgramOutcome programOutcome(QProcess &process, int timeout)
{
    ProgramOutcome outcome;
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
        TestSupport::expectNoQmlWarnings(outcome.err.toUtf8());
        return outcome;
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -3 first.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    TestSupport::expectNoQmlWarnings((outcome.out + outcome.err).toUtf8());
    return outcome;
}

// Relies on the declaration order of the members: clientId is initialized before table, which is
// built from it.
OffscreenProgram::OffscreenProgram()
    : clientId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , table(QStringLiteral("Orvex") + clientId)
{}

QProcessEnvironment OffscreenProgram::offscreenEnvironment() const
{
    QProcessEnvironment env = isolatedEnvironment(tmp.path(), home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Logging rules inherited from the caller would change what the program prints.
    env.remove("QT_LOGGING_RULES");
    return env;
}

int connectToLocalSocket(const QString &socketPath)
{
    const QByteArray native = QFile::encodeName(socketPath);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the last byte is left alone, so the path is always terminated. It
    // has to fit into sun_path less one byte.
    std::strncpy(address.sun_path, native.constData(), sizeof(address.sun_path) - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
        return -1;
    return fd;
}

HeldConnection::HeldConnection(const QString &socketPath, const QByteArray &first, int trickled)
{
    int ready[2];
    // Without a pipe no child is forked and m_pid stays -1, which the other methods take as no
    // holder.
    if (pipe(ready) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        close(ready[0]);
        // Writing to a closed connection then fails with an error and leads to exit code 13,
        // instead of killing the child by a signal.
        signal(SIGPIPE, SIG_IGN);
        const int fd = connectToLocalSocket(socketPath);
        // The child leaves by _exit, so that it does not run the exit handlers or flush the output
        // buffers it inherited from the test.
        if (fd < 0)
            _exit(10);
        if (!first.isEmpty() && write(fd, first.constData(), size_t(first.size())) != first.size())
            _exit(13);
        // Sent only after the first bytes are written, so connected() implies that they went out
        // too.
        const char connectedMark = 'c';
        (void) !write(ready[1], &connectedMark, 1);
        close(ready[1]);
        for (int byte = 0; byte < trickled; ++byte) {
            if (write(fd, "a", 1) != 1)
                _exit(13);
            usleep(20000);
        }
        if (trickled > 0)
            _exit(14);
        char answer[3] = {};
        // Blocks until the instance answers or closes; a close reads 0 bytes and gives 13.
        const ssize_t got = read(fd, answer, 3);
        _exit(got == 3 && std::memcmp(answer, "ack", 3) == 0 ? 11 : 13);
    }
    // The parent has to drop its own write end. Otherwise the read below would wait forever when
    // the child exits without sending the mark.
    close(ready[1]);
    char mark = 0;
    m_connected = m_pid > 0 && read(ready[0], &mark, 1) == 1;
    close(ready[0]);
}

HeldConnection::~HeldConnection()
{
    // Once an exit code is stored the child has been reaped and its pid may belong to another
    // process, so it must not be signalled.
    if (m_pid > 0 && !m_exitCode) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool HeldConnection::held()
{
    // A deadline of 0 makes this a single poll without waiting. The negation tests for a missing
    // value, so an exit code of 0 counts as ended.
    return m_pid > 0 && !exitCode(QDeadlineTimer(0), false);
}

std::optional<int> HeldConnection::exitCode(const QDeadlineTimer &deadline, bool runEvents)
{
    while (m_pid > 0 && !m_exitCode) {
        int status = 0;
        // Polled before the deadline is checked, so even an expired deadline notices a child that
        // has ended. The result is stored because a child can be reaped only once; -1 stands for
        // death by a signal.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (deadline.hasExpired())
            break;
        // Needed when the instance under test lives in this thread, since it can only answer while
        // events run.
        if (runEvents) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            QThread::msleep(10);
        }
    }
    return m_exitCode;
}
