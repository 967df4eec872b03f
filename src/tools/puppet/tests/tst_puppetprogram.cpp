/*
 * Runs the puppet as a separate process and checks what can be seen from outside: argument
 * handling, exit codes, output, crash report directories and how it ends. Short runs go through
 * runStage(), which returns the exit state and both outputs. Tests that need a live puppet use
 * PuppetHarness, whose environment is set before start(). The crash reporting tests call the path
 * helpers directly, without a process, and the last test finds the puppet through /proc, so it
 * needs Linux.
 */
#include "puppettesthelpers.h"

#include <puppetcrashreporting.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <qmlpuppetcommunication/testsupport/puppetharness.h>
#include <testsupport/processes.h>
#include <testsupport/treepaths.h>

using namespace PuppetTesting;

namespace {

// Keeps the inherited environment and replaces only the Qt platform, so the program starts without
// a display.
QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

TEST(PuppetProgram, TestModeCreatesAQtQuickItem)
{
    const StageRun run = runStage({QStringLiteral("--test")}, offscreen());

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardError.startsWith(QStringLiteral("Info: Starting Puppet\n")));
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Debug: Basic QtQuick 2.0 working...\n")))
        << run.standardError.toStdString();
}

TEST(PuppetProgram, RefusesAnythingButFourValuesWithTwoRealDescriptors)
{
    // The lists run from no values through too few to four values with one bad descriptor: 0, the
    // letter x and the hexadecimal 0x8, each beside a plain decimal one.
    const QList<QStringList> argumentLists{
        {},
        {QStringLiteral("server"), QStringLiteral("editormode")},
        {QStringLiteral("server"), QStringLiteral("editormode"), QStringLiteral("7")},
        {QStringLiteral("server"), QStringLiteral("editormode"), QStringLiteral("0"), QStringLiteral("7")},
        {QStringLiteral("server"), QStringLiteral("rendermode"), QStringLiteral("7"), QStringLiteral("x")},
        {QStringLiteral("server"), QStringLiteral("rendermode"), QStringLiteral("0x8"), QStringLiteral("9")},
    };
    for (const QStringList &arguments : argumentLists) {
        const StageRun run = runStage(arguments, offscreen());

        // The exit code means something only after a normal exit, so a crash is ruled out first.
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("Debug: Wrong ")))
            << run.standardError.toStdString();
        // The help follows.
        EXPECT_TRUE(run.standardOutput.contains(QStringLiteral("QML Runtime Provider for Orvex")));
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("Cannot map")));
    }
}

TEST(PuppetProgram, OnlyTheExactRendererOptionSelectsTheRenderer)
{
    struct Case
    {
        QStringList arguments;
        const char *firstLine;
        int exitCode;
    };
    // The option counts after another argument too, but its case must match: in capitals it starts
    // the ordinary puppet, just as an unknown option does.
    const Case cases[] = {
        {{QStringLiteral("a.qml"), QStringLiteral("--qml-renderer")}, "Info: Starting QML Renderer", 1},
        {{QStringLiteral("--QML-RENDERER")}, "Info: Starting Puppet", 1},
        {{QStringLiteral("--bogus")}, "Info: Starting Puppet", 1},
    };
    for (const Case &c : cases) {
        const StageRun run = runStage(c.arguments, offscreen());
        EXPECT_EQ(run.standardError.section(u'\n', 0, 0), QString::fromLatin1(c.firstLine));
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
    const StageRun unknown = runStage({QStringLiteral("--bogus")}, offscreen());
    EXPECT_TRUE(unknown.standardOutput.startsWith(QStringLiteral("Error: Unknown option 'bogus'.\n\n")));
}

TEST(PuppetCrashReporting, ScrubsTheHomeDirectoryOnlyWhereItOccurs)
{
    EXPECT_EQ(ZizIdozivez::scrubHomePath(QStringLiteral("/home/u/a and /home/u/b"), QStringLiteral("/home/u")),
              QStringLiteral("[home]/a and [home]/b"));
    // Text without the home directory gives an empty string, not the text unchanged, so a caller
    // can tell that nothing was replaced. The comparison minds case, as the next check shows.
    EXPECT_EQ(ZizIdozivez::scrubHomePath(QStringLiteral("/opt/x"), QStringLiteral("/home/u")), QString());
    EXPECT_EQ(ZizIdozivez::scrubHomePath(QStringLiteral("/HOME/U/x"), QStringLiteral("/home/u")), QString());
}

TEST(PuppetCrashReporting, RunDirectoriesLieBelowTheGivenOrTheDefaultRoot)
{
    qputenv("QML_PUPPET_CRASH_REPORTS_PATH", "/tmp/reports");
    // The last part joins the two numbers with a dash. The first is the process id, by which the
    // end message test recognises its run.
    EXPECT_EQ(ZizIdozivez::puppetCrashRunDirectory(42, 1700000000), QStringLiteral("/tmp/reports/puppet/42-1700000000"));

    qputenv("QML_PUPPET_CRASH_REPORTS_PATH", "");
    const QString run = ZizIdozivez::puppetCrashRunDirectory(7, 9);
    // Only the ending is compared, because what comes before it depends on the machine and the
    // user.
    EXPECT_TRUE(run.endsWith(QStringLiteral("/Tarnwick/zizidozivez/crashpad_reports/puppet/7-9"))) << run.toStdString();
}

TEST(PuppetProgram, TheEndMessageEndsThePuppetWithZeroAndRemovesItsCrashRun)
{
    // Declared before the harness, so the directory is removed only after the harness is gone.
    QTemporaryDir reports;
    QmlPuppetCommunication::Testing::PuppetHarness harness({.program = TestSupport::buildPath(QStringLiteral(ORVEXSTAGE_PROGRAM))});
    QProcessEnvironment environment = offscreen();
    environment.insert(QStringLiteral("QML_PUPPET_CRASH_REPORTING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QML_PUPPET_CRASH_REPORTS_PATH"), reports.path());
    harness.process().setProcessEnvironment(environment);
    ASSERT_TRUE(harness.start()) << harness.errorString().toStdString();
    const QString run = reports.filePath(QStringLiteral("puppet"));
    // The puppet makes its run directory some time after the start, so its appearance is waited
    // for; ending the puppet earlier would leave nothing to see removed.
    ASSERT_TRUE(harness.waitFor([&] { return QDir(run).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1; }));
    EXPECT_TRUE(QDir(run).entryList().filter(QStringLiteral("%1-").arg(harness.process().processId())).size() == 1);

    harness.send(QmlPuppetCommunication::EndPuppet{}, 1);

    ASSERT_TRUE(harness.waitForFinished());
    EXPECT_EQ(harness.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(harness.process().exitCode(), 0);
    EXPECT_TRUE(QDir(run).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_FALSE(harness.frames().empty());
    // index() is the position of the message's type in its variant, so adding a type ahead of it
    // or reordering the types changes this number.
    EXPECT_EQ(harness.frames().back().message.index(), 16u);
}

namespace {

// A process can end between being listed and being read; the result is then empty, and childOf()
// passes over it.
QByteArray procStat(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the first process whose parent is the given one, or 0 when there is none.
qint64 childOf(qint64 parent)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QByteArray stat = procStat(pid);
        // The name in parentheses may itself hold spaces and parentheses, so the fields are
        // counted from the last closing one. From "57 (a b) S 42 1", what follows is "S 42 1", and
        // field 1 is the parent, 42.
        const qsizetype close = stat.lastIndexOf(')');
        if (close >= 0 && stat.mid(close + 2).split(' ').value(1).toLongLong() == parent)
            return pid;
    }
    return 0;
}

} // namespace

// A killed main program cannot end its puppets, and a puppet busy with a long
// pass does not see its socket close: it ends by itself once its parent is
// gone, here with the socket still open.
TEST(PuppetProgram, EndsWithinTwoSecondsOfItsParentsKillWhileItsSocketStaysOpen)
{
    QTemporaryDir folder;
    const QString wrapper = folder.filePath(QStringLiteral("parent.sh"));
    {
        // The inner scope closes the script before it is run: Linux refuses to execute a file that
        // is still open for writing.
        QFile script(wrapper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The shell starts the program in the background and stays as its parent, so killing the
        // shell orphans the puppet without touching it. The harness's arguments are passed on, and
        // its end of the socket stays in this test.
        script.write("#!/bin/sh\n\"$ORVEXSTAGE_UNDER_TEST\" \"$@\" &\nwait\n");
    }
    ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QmlPuppetCommunication::Testing::PuppetHarness harness({.program = wrapper});
    QProcessEnvironment environment = offscreen();
    environment.insert(QStringLiteral("ORVEXSTAGE_UNDER_TEST"), TestSupport::buildPath(QStringLiteral(ORVEXSTAGE_PROGRAM)));
    harness.process().setProcessEnvironment(environment);
    ASSERT_TRUE(harness.start()) << harness.errorString().toStdString();
    // The harness knows only the shell, so the puppet is looked up as the shell's child.
    const qint64 puppet = childOf(harness.process().processId());
    // No child gives 0, which kill() would take as the test's own process group.
    ASSERT_GT(puppet, 0);

    QElapsedTimer sinceKill;
    ::kill(pid_t(harness.process().processId()), SIGKILL);
    sinceKill.start();
    ASSERT_TRUE(harness.waitForFinished());
    // The observed end, with a far later deadline; the bound is checked on
    // the time it took.
    const bool ended = harness.waitFor([&] { return TestSupport::hasEnded(puppet); }, std::chrono::seconds(30));
    const qint64 elapsed = sinceKill.elapsed();
    // A puppet that outlasted the wait is killed before the assertion can leave the test, so none
    // stays behind.
    if (!ended)
        ::kill(pid_t(puppet), SIGKILL);
    ASSERT_TRUE(ended);
    EXPECT_LT(elapsed, 2000);
}
