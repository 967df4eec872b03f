#pragma once

#include <testsupport/messagecapture.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
