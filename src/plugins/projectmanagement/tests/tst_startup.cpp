// orvex itself, started with a home of the test's own.
#include <projectmanagement/testsupport/projectmanagementtesthelpers.h>

#include <testsupport/processes.h>
#include <testsupport/wholeprogram.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <testsupport/programoutput.h>
#include <testsupport/treepaths.h>

using namespace ProjectManagementTest;

namespace {

class Startup : public FolderTest
{
protected:
    ~Startup() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        errors += process.readAllStandardError();
        TestSupport::expectNoQmlWarnings(errors);
    }

    void start(const QStringList &arguments, const QMap<QString, QString> &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("TMPDIR", tmp.path());
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            environment.insert(variable, home.path() + '/' + QString::fromLatin1(variable).section('_', 1, 1).toLower());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        TestSupport::checkTheCollector(environment);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        programArguments = QStringList{"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces)} + arguments;
        process.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), programArguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // True once the running program's event loop answered a second start:
    // what it had queued before has been handled.
    bool roundTrip()
    {
        return TestSupport::secondStartAnswered(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), programArguments, process.processEnvironment());
    }

    QStringList programArguments;

    // The first file below the folder with that name, waiting for it.
    QString waitForFile(const QString &root, const QString &name)
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            QDirIterator it(root, {name}, QDir::Files, QDirIterator::Subdirectories);
            if (it.hasNext())
                return it.next();
            QThread::msleep(50);
        }
        return {};
    }

    QTemporaryDir tmp;
    QProcess process;
    QByteArray errors;
};

struct Puppet
{
    qint64 pid = 0;
    QStringList arguments;
    QStringList ringMappings;
};

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray{};
}

// The running orvexstage children of the process, by mode.
std::map<QString, Puppet> puppetsOf(qint64 parent)
{
    std::map<QString, Puppet> puppets;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QByteArray stat = readProcFile("/proc/" + entry + "/stat");
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0 || !stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1).startsWith("orvexstage"))
            continue;
        // After the name: state, parent, ...
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 17 || fields[0] == "Z" || fields[1].toLongLong() != parent)
            continue;
        Puppet puppet;
        puppet.pid = pid;
        for (const QByteArray &argument : readProcFile("/proc/" + entry + "/cmdline").split('\0'))
            puppet.arguments << QString::fromUtf8(argument);
        for (const QByteArray &line : readProcFile("/proc/" + entry + "/maps").split('\n')) {
            if (line.contains("/dev/shm/"))
                puppet.ringMappings << QString::fromUtf8(line.mid(line.indexOf("/dev/shm/")));
        }
        const QString mode = puppet.arguments.size() > 2 ? puppet.arguments[2] : QString();
        puppets[mode] = puppet;
    }
    return puppets;
}

class PuppetStartup : public Startup
{
protected:
    // Both puppets running with pids other than the given ones.
    std::map<QString, Puppet> waitForPuppets(const std::set<qint64> &oldPids = {})
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            std::map<QString, Puppet> puppets = puppetsOf(process.processId());
            const bool fresh = std::ranges::none_of(puppets, [&](const auto &entry) {
                return oldPids.contains(entry.second.pid);
            });
            // Both connected: each maps its two rings.
            if (puppets.size() == 2 && fresh
                && std::ranges::all_of(puppets, [](const auto &entry) { return entry.second.ringMappings.size() >= 2; }))
                return puppets;
            QThread::msleep(50);
        }
        return {};
    }

    // Whichever comes first names a crash: the broken channel or the end of
    // the process; both may come.
    bool waitForRenderCrashAfter(qsizetype from)
    {
        static const QRegularExpression crash(R"(Process "Render(_channel_broken)?" crashed: with exitCode:)");
        return waitForErrorsAfter(from, crash);
    }

    bool waitForErrorsAfter(qsizetype from, const QRegularExpression &pattern)
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            errors += process.readAllStandardError();
            if (pattern.match(QString::fromUtf8(errors.mid(from))).hasMatch())
                return true;
            process.waitForReadyRead(100);
        }
        return false;
    }

    void killRender(const std::map<QString, Puppet> &puppets)
    {
        errors += process.readAllStandardError();
        m_killedAt = errors.size();
        ::kill(pid_t(puppets.at("rendermode").pid), SIGKILL);
    }

    qsizetype m_killedAt = 0;
};

TEST_F(PuppetStartup, RunsAnEditorAndARenderPuppetAndRestartsThemThreeTimesAMinute)
{
    start({});
    std::map<QString, Puppet> puppets = waitForPuppets();
    ASSERT_EQ(puppets.size(), 2u) << process.readAllStandardError().toStdString();
    for (const QString mode : {"editormode", "rendermode"}) {
        SCOPED_TRACE(mode.toStdString());
        ASSERT_TRUE(puppets.contains(mode));
        EXPECT_TRUE(TestSupport::runsBelowPriorityOf(puppets[mode].pid, process.processId()));
        // The rings live on only as mappings; no name is left to open them by.
        for (const QString &mapping : puppets[mode].ringMappings)
            EXPECT_TRUE(mapping.endsWith(" (deleted)")) << mapping.toStdString();
    }

    for (int kill = 1; kill <= 3; ++kill) {
        SCOPED_TRACE(kill);
        killRender(puppets);
        ASSERT_TRUE(waitForRenderCrashAfter(m_killedAt)) << errors.toStdString();
        puppets = waitForPuppets({puppets["editormode"].pid, puppets["rendermode"].pid});
        ASSERT_EQ(puppets.size(), 2u) << errors.toStdString();
    }

    // The fourth crash within the minute is not answered by a restart.
    killRender(puppets);
    ASSERT_TRUE(waitForRenderCrashAfter(m_killedAt)) << errors.toStdString();
    // The restart a crash asks for is queued: once a later request has been
    // answered, it was made or refused.
    ASSERT_TRUE(roundTrip()) << errors.toStdString();
    EXPECT_FALSE(puppetsOf(process.processId()).contains("rendermode"));
    EXPECT_EQ(process.state(), QProcess::Running);
    // The designer is told in a message box, as of every other project
    // failure, which logs its title: the canvas no longer follows.
    EXPECT_TRUE(waitForErrorsAfter(m_killedAt, QRegularExpression(R"("?Rendering Stopped"? "?The canvas is no longer updated)")))
        << errors.toStdString();
}

TEST_F(PuppetStartup, BothPuppetsEndWithinTwoSecondsOfTheProgramsKill)
{
    start({});
    const std::map<QString, Puppet> puppets = waitForPuppets();
    ASSERT_EQ(puppets.size(), 2u) << process.readAllStandardError().toStdString();

    QElapsedTimer sinceKill;
    ::kill(pid_t(process.processId()), SIGKILL);
    sinceKill.start();
    ASSERT_TRUE(process.waitForFinished());

    // Waits for the observed end with a far later deadline; the bound is
    // checked on the time it took.
    const QDeadlineTimer deadline(30000);
    auto allEnded = [&] {
        return std::ranges::all_of(puppets, [](const auto &entry) { return TestSupport::hasEnded(entry.second.pid); });
    };
    while (!allEnded() && !deadline.hasExpired())
        QThread::msleep(10);
    const qint64 elapsed = sinceKill.elapsed();
    for (const auto &[mode, puppet] : puppets) {
        if (!TestSupport::hasEnded(puppet.pid))
            ::kill(pid_t(puppet.pid), SIGKILL);
    }
    ASSERT_TRUE(allEnded());
    EXPECT_LT(elapsed, 2000);
}

TEST_F(Startup, AnEmptyDocumentsFolderGetsTheSampleProject)
{
    start({});

    const QString sample = waitForFile(home.path() + "/Documents", "Welcome to Orvex!.orvex");

    EXPECT_EQ(sample, home.path() + "/Documents/Orvex/Welcome to Orvex!.orvex") << process.readAllStandardError().toStdString();
}

TEST_F(Startup, CleanSettingsUseATemporaryProjectFolder)
{
    start({"-tcs"});

    const QString sample = waitForFile(tmp.path(), "Welcome to Orvex!.orvex");

    EXPECT_FALSE(sample.isEmpty()) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(sample.startsWith(tmp.path() + "/ZIZIdozivez-")) << sample.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents/Orvex"));
}

TEST_F(Startup, AProjectFolderOnANetworkFileSystemStopsTheStart)
{
    // The folder does not exist yet: its nearest existing ancestor counts.
    start({}, {{"LD_PRELOAD", TestSupport::buildPath(QStringLiteral(NFS_PRELOAD))}, {"ORVEX_TEST_NFS_PREFIX", home.path()}});

    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("Project repository path must not be on a network device."));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents/Orvex"));
}

} // namespace
