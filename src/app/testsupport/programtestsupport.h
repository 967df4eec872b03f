#pragma once

#include <testsupport/messagecapture.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <sys/types.h>

using TestSupport::MessageCapture;

// The environment of an orvex that a test starts: everything it writes goes
// below tmp and home, and the diagnostic switches are off.
QProcessEnvironment isolatedEnvironment(const QString &tmp, const QTemporaryDir &home);

// Qt's temporary directory points into a fresh directory for the test's
// lifetime (helpers started by the test inherit it), so lock files and
// sockets of a test never meet those of another.
class TemporaryTmpDir
{
public:
    TemporaryTmpDir();
    ~TemporaryTmpDir();

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// An application id no other test run uses. The instance table of an id
// outlives its processes, so it is removed when the id goes.
class TestAppId
{
public:
    TestAppId();
    explicit TestAppId(const QString &id);
    ~TestAppId();
    TestAppId(const TestAppId &) = delete;
    TestAppId &operator=(const TestAppId &) = delete;

    operator QString() const { return m_id; }
    QString operator+(const QString &suffix) const { return m_id + suffix; }

private:
    QString m_id;
};

// What a run of the program left: its exit code (-2 when it did not end in
// time, -3 when it crashed) and what it printed.
struct ProgramOutcome
{
    int exitCode = -2;
    QString out;
    QString err;
};

// Waits until the started program has ended; one that runs longer than
// `timeout` is killed.
ProgramOutcome programOutcome(QProcess &process, int timeout);

// What a test's offscreen runs of orvex share: everything they write goes
// below folders of the test, and they have an application id of the test's
// own ("-clientid"), so their instance table is the test's too and goes
// with it.
class OffscreenProgram
{
protected:
    QProcessEnvironment offscreenEnvironment() const;

    QTemporaryDir tmpHolder;
    QTemporaryDir tmp{tmpHolder.filePath("tmp-XXXXXX")};
    QTemporaryDir home;
    const QString clientId;
    TestAppId table;

public:
    OffscreenProgram();
};

// A socket connected to the local server at the path, -1 when that fails;
// for a forked child, which speaks to the server as another program does.
int connectToLocalSocket(const QString &socketPath);

// A program of the same user connected to a running instance's local
// socket, holding its connection as a slow or stuck sender does: it writes
// its first bytes, then nothing more or one byte of the rest every 20 ms,
// and stays until the instance closes the connection or the holder goes.
// Its exit code: 10 the connection refused, 11 an "ack" read, 13 the
// connection closed by the instance, 14 every byte written.
class HeldConnection
{
public:
    HeldConnection(const QString &socketPath, const QByteArray &first, int trickled = 0);
    ~HeldConnection();
    HeldConnection(const HeldConnection &) = delete;
    HeldConnection &operator=(const HeldConnection &) = delete;

    bool connected() const { return m_connected; }
    // Still connected and writing or waiting: not closed by the instance.
    bool held();
    // Its exit code once it has ended, running this thread's events
    // meanwhile when asked; nothing if it still runs at the deadline.
    std::optional<int> exitCode(const QDeadlineTimer &deadline, bool runEvents);

private:
    pid_t m_pid = -1;
    bool m_connected = false;
    std::optional<int> m_exitCode;
};

// The start of "orvex -help", before the plugin manager's rows.
inline constexpr char ExpectedHelpHead[] =
    "Usage: orvex [OPTION]... [FILE]...\n"
    "Options:\n"
    "    -help                         Display this help\n"
    "    -version                      Display program version\n"
    "    -client                       Attempt to connect to already running first instance\n"
    "    -clientid                     A postfix for the ID used by -client\n"
    "    -settingspath <path>          Override the default path where user settings are stored\n"
    "    -temporarycleansettings, -tcs Use clean settings for debug or testing reasons\n"
    "    -pid <pid>                    Attempt to connect to instance given by pid\n"
    "    -block                        Block until editor is closed\n"
    "    -pluginpath <path>            Add a custom search path for plugins\n";
