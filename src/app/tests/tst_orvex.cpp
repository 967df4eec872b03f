// The program as a user starts it: build/bin/orvex without a display.
#include "qtlocalpeer.h"
#include <app/testsupport/programtestsupport.h>
#include <testsupport/programoutput.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <QtEndian>
#include <testsupport/treepaths.h>

namespace {

using Outcome = ProgramOutcome;

class Program : public ::testing::Test, protected OffscreenProgram
{
protected:
    // Everything the program writes goes below one temporary directory.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = offscreenEnvironment();
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        for (const QString &name : removedEnvironment)
            env.remove(name);
        return env;
    }

    void start(QProcess &process, const QStringList &arguments) const
    {
        process.setProcessEnvironment(environment());
        process.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), QStringList{"-clientid", clientId} + arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    Outcome run(const QStringList &arguments) const
    {
        QProcess process;
        start(process, arguments);
        return programOutcome(process, 60000);
    }

    QMap<QString, QString> extraEnvironment;
    QStringList removedEnvironment;
};

const QList<std::pair<QString, QString>> PluginDescriptions = {
    {"actionmanagement", "Action management for Orvex."},
    {"aiassistant", "AI Assistant."},
    {"assets", "Assets"},
    {"commonprojectmodelactions", "Provides project model actions shared between Canvas and Hierarchy."},
    {"components", "Components"},
    {"core", "The core plugin."},
    {"dravikwelcome", "Welcome Page."},
    {"hierarchy", "Navigates pages and layers hierarchy."},
    {"infinitycanvas", "Infinity canvas to edit 2D interfaces"},
    {"kyraaccount", "Kyra Account management"},
    {"mcpserver", "Provides MCP Support"},
    {"openprojectschooser", "Open Projects Chooser."},
    {"posthog", "Collects anonymous usage statistics"},
    {"projectcommands", "Project commands."},
    {"projectmanagement", "Manage projects."},
    {"projectname", "Project name UI."},
    {"projectthumbnails", "Persist a preview image per project."},
    {"propertyinspector", "Property Inspector"},
    {"qmlbackendintegration", "Hot-reloadable QML backend integration (dedicated engine + ZizIdozivezQuickWidget)."},
    {"qmlexport", "Exports the project model to QML files."},
    {"sharedmenus", "Menus shared between the tool bar and the welcome page."},
    {"tilemanagement", "Tile management."},
    {"uishell", "Ui Shell."},
    {"zizidozivez", "Visual Designer for QML files."},
    {"zizidozivezbase", "Provides settings, styling and paths used by the ZizIdozivez plugin and others."},
};

} // namespace

TEST_F(Program, VersionNamesTheQtRuntimeAndEveryPlugin)
{
    const Outcome result = run({"-version"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QStringList lines = result.out.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QString());
    // The Qt the program runs on, which is the one this test runs on.
    EXPECT_EQ(lines.at(1), QStringLiteral("Orvex 0.6.0 based on Qt ") + QString::fromLatin1(qVersion()));
    qsizetype index = 2;
    if (lines.at(index).startsWith("From revision ")) {
        EXPECT_EQ(lines.at(index).size(), QStringLiteral("From revision ").size() + 10);
        ++index;
    }
    if (lines.at(index).startsWith("Build "))
        ++index;
    EXPECT_EQ(lines.at(index++), QString());
    for (const auto &[id, description] : PluginDescriptions)
        EXPECT_EQ(lines.value(index++), "  " + id + " 0.6.0 " + description);
    EXPECT_EQ(lines.mid(index), (QStringList{"", "Copyright (C) 2025 Tarnwick", ""}));
}

// As in a terminal with no display at all: no platform chosen, no X or Wayland server.
TEST_F(Program, HelpAndVersionPrintWithoutADisplay)
{
    removedEnvironment = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    const struct
    {
        const char *option;
        QString start;
    } cases[] = {
        {"-version", QStringLiteral("\nOrvex 0.6.0 based on Qt ")},
        {"-help", QStringLiteral("Usage: orvex [OPTION]... [FILE]...\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        const Outcome result = run({c.option});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(c.start)) << result.out.toStdString();
    }
}

TEST_F(Program, HelpListsStartupManagerAndPluginOptions)
{
    const Outcome result = run({"-help"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString head = QLatin1String(ExpectedHelpHead) + QStringLiteral(
        "    -load <plugin>                Load <plugin> and all plugins that it requires\n"
        "    -load all                     Load all available plugins\n");
    EXPECT_TRUE(result.out.startsWith(head)) << result.out.toStdString();
    const QString indent(34, ' ');
    const QString plugins = QStringLiteral(
        "    -scenario <scenarioname>      Run given scenario\n"
        "\n"
        "Plugin: core\n"
        "    -color <color>                Override selected UI color\n"
        "    -theme <default|dark>         Choose a built-in theme or pass a .theme file\n"
        "    -presentationMode             Enable presentation mode with pop-ups for key combos\n"
        "    -lastsession                  Restore the last session\n"
        "    <session>                     Restore a saved session\n"
        "\n"
        "Plugin: zizidozivez\n"
        "    -capture-puppet-stream <capture file>\n") + indent + QStringLiteral("Captures the puppet stream\n"
        "\n"
        "Plugin: zizidozivezbase\n"
        "    -qml-lite-designer            Enable lite designer mode\n");
    EXPECT_TRUE(result.out.endsWith(plugins)) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains("    -test <plugin>[,testfunction[:testdata]]...\n" + indent
                                    + "Run plugin's tests (by default a separate settings path is used)\n"));
    EXPECT_EQ(result.out.count("Plugin: "), 3);
}

TEST_F(Program, RejectedCommandLinesAndCoreFailures)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        QString error;
        bool printsHelp;
    };
    const QList<Case> cases = {
        {{"-frobnicate"}, 255, "Unknown option -frobnicate", true},
        {{"-load", "nosuch"}, 255, "The plugin \"nosuch\" does not exist.", true},
        {{"-settingspath"}, 255, "Unknown option -settingspath", true},
        {{"-noload", "core", "-version"}, 1, "Failed to load core: Core plugin is disabled.", false},
    };
    for (const Case &c : cases) {
        const Outcome result = run(c.arguments);
        const std::string label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << label << "\n" << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.error)) << label << "\n" << result.err.toStdString();
        EXPECT_EQ(result.out.startsWith("Usage: orvex [OPTION]... [FILE]...\n"), c.printsHelp) << label;
    }
}

TEST_F(Program, SettingsPathPlacesTheSettings)
{
    QTemporaryDir settingsDir;
    const QString ini = settingsDir.filePath("Tarnwick/ZIZIdozivez.ini");
    // Pending removals inside the user's plugin folder; one outside it stays.
    const QString pluginFolder = home.filePath("data/data/Tarnwick/zizidozivez/plugins/0.6.0");
    ASSERT_TRUE(QDir().mkpath(pluginFolder));
    const QStringList pending = {pluginFolder + "/gone1", pluginFolder + "/gone2"};
    const QString outside = settingsDir.filePath("kept");
    for (const QString &path : pending + QStringList{outside}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QSettings(ini, QSettings::IniFormat).setValue("PluginsToRemove", pending + QStringList{outside});

    const Outcome result = run({"-settingspath", settingsDir.path(), "-version"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The settings under the given path are the ones the run used...
    for (const QString &path : pending)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).contains("PluginsToRemove"));
    // ...the user's resources live next to them, and nothing went elsewhere.
    EXPECT_TRUE(QFileInfo(settingsDir.filePath("Tarnwick/zizidozivez")).isDir());
    EXPECT_FALSE(QFileInfo::exists(home.filePath("config/Tarnwick")));

    // Without the option the user's configuration directory is used.
    EXPECT_EQ(run({"-version"}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(home.filePath("config/Tarnwick/zizidozivez")).isDir());
}

TEST_F(Program, CleanSettingsAreThrownAwayAtExit)
{
    for (const QString &option : {QStringLiteral("-tcs"), QStringLiteral("-temporarycleansettings")}) {
        const Outcome result = run({option, "-version"});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
            << option.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath("config/Tarnwick/zizidozivez")));
}

TEST_F(Program, DiagnosticSwitchesAnnounceThemselves)
{
    extraEnvironment.insert("QD_FREEZE_DETECTOR", "not a number");
    Outcome result = run({"-version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("QD_FREEZE_DETECTOR evn var is set. The freezes of main thread, above 100 ms, "
                                    "will be reported.\n"
                                    "Change the freeze detection threshold by setting the QD_FREEZE_DETECTOR env "
                                    "var to a different numeric value (in ms).\n"))
        << result.err.toStdString();

    extraEnvironment.insert("QD_FREEZE_DETECTOR", "250");
    result = run({"-version"});
    EXPECT_TRUE(result.err.contains("above 250 ms, will be reported.")) << result.err.toStdString();

    extraEnvironment.remove("QD_FREEZE_DETECTOR");
    extraEnvironment.insert("QD_UI_WATCHDOG", "");
    result = run({"-version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(
        "QD_UI_WATCHDOG env var is set. The freezes of main thread, above 300 ms, will be reported.\n"))
        << result.err.toStdString();
}

class RunningProgram : public Program
{
protected:
    ~RunningProgram() override
    {
        for (QProcess *process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
            TestSupport::expectNoQmlWarnings(process->readAllStandardError());
        }
    }

    // The local socket the instance of that process takes command lines on.
    QString socketOf(const QProcess &process) const
    {
        return tmp.path() + '/'
               + SharedTools::socketNameForId(QStringLiteral("Orvex") + clientId + '-'
                                              + QString::number(process.processId()));
    }

    // Waits until the instance of that process has its peer (it then takes
    // command lines: they wait in its socket until its event loop runs).
    bool waitForPeer(QProcess &process) const
    {
        const QString lockFile = socketOf(process) + "-lockfile";
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(lockFile)) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    QProcess first;
    QProcess second;
};

TEST_F(RunningProgram, ClientHandsItsCommandLineToTheRunningInstance)
{
    start(first, {});
    ASSERT_TRUE(waitForPeer(first)) << first.readAllStandardError().toStdString();

    const Outcome client = run({"-client", "file.orvex"});
    EXPECT_EQ(client.exitCode, 0) << client.err.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // Without -client a second start runs on its own.
    start(second, {});
    EXPECT_TRUE(waitForPeer(second)) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);
}

// A program of the user's connected to the running instance that writes
// slowly or not at all holds no command line back: a client's is taken
// while it holds on (until the instance drops it, which a start of the
// client on a loaded machine may take longer than).
TEST_F(RunningProgram, ASlowOrSilentSenderHoldsNoClientBack)
{
    start(first, {});
    ASSERT_TRUE(waitForPeer(first)) << first.readAllStandardError().toStdString();
    const quint32 length = qToBigEndian(quint32(3000));
    const QByteArray lengthField(reinterpret_cast<const char *>(&length), sizeof(length));
    const struct
    {
        const char *way;
        QByteArray first;
        int trickled;
    } cases[] = {{"silent", {}, 0}, {"trickling", lengthField, 3000}};
    for (const auto &entry : cases) {
        HeldConnection holder(socketOf(first), entry.first, entry.trickled);
        ASSERT_TRUE(holder.connected()) << entry.way;
        const Outcome client = run({"-client", "file.orvex"});
        EXPECT_EQ(client.exitCode, 0) << entry.way << ": " << client.err.toStdString();
    }
    EXPECT_EQ(first.state(), QProcess::Running);
}

// The master temporary folders in tmp.
QStringList masterFolders(const QString &tmp)
{
    return QDir(tmp).entryList({"ZIZIdozivez-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Each start that did not end cleanly left its temporary folder behind for
// good; a start removes those of programs that are gone, and only those.
TEST_F(RunningProgram, AStartRemovesTheTemporaryFoldersOfKilledProgramsOnly)
{
    start(first, {});
    ASSERT_TRUE(waitForPeer(first)) << first.readAllStandardError().toStdString();
    const QStringList ofFirst = masterFolders(tmp.path());
    ASSERT_EQ(ofFirst.size(), 1);

    EXPECT_EQ(run({"-version"}).exitCode, 0);
    EXPECT_EQ(masterFolders(tmp.path()), ofFirst);

    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    ASSERT_EQ(masterFolders(tmp.path()), ofFirst);
    EXPECT_EQ(run({"-version"}).exitCode, 0);
    EXPECT_EQ(masterFolders(tmp.path()), QStringList());
}

// main read the file with a settings object of its own first; the one the
// run then kept saw no error, so the copy was never made.
TEST_F(Program, AnUnreadableSettingsFileIsKeptBesideAsInvalid)
{
    QTemporaryDir settingsDir;
    const QString ini = settingsDir.filePath("Tarnwick/ZIZIdozivez.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).absolutePath()));
    const QByteArray garbage("[General\nkey=\"1\n\xff\xfe\x00\x01[[[\n=\n", 26);
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(garbage), garbage.size());
    }

    const Outcome result = run({"-settingspath", settingsDir.path(), "-version"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();

    QFile kept(ini + ".invalid");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
}

// With consent given and the last run crashed, a normal start asks about the
// reports first. Asking for help or the version must not: no box, no upload.
TEST_F(Program, HelpAndVersionNeverAskAboutCrashReports)
{
    QTemporaryDir settingsDir;
    QSettings(settingsDir.filePath("Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat)
        .setValue("CrashReportingEnabled", true);
    const QString sessions = settingsDir.filePath("Tarnwick/zizidozivez/crash-sessions");
    ASSERT_TRUE(QDir().mkpath(sessions));
    {
        // The lock of a session whose process is gone: that run crashed.
        QFile lock(sessions + "/2147483000.lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\norvex\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    QProcessEnvironment env = environment();
    env.remove("QD_DISABLE_SEND_CRASH_REPORT_DIALOG");
    for (const QString &option : {QStringLiteral("-version"), QStringLiteral("-help")}) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)),
                      {"-clientid", clientId, "-settingspath", settingsDir.path(), option});
        ASSERT_TRUE(process.waitForStarted());
        const ProgramOutcome outcome = programOutcome(process, 60000);
        EXPECT_NE(outcome.exitCode, -2) << option.toStdString() << " waited for an answer";
        EXPECT_EQ(outcome.exitCode, 0) << option.toStdString();
    }
    // The crashed session is still there for the next normal start to ask about.
    EXPECT_TRUE(QFile::exists(sessions + "/2147483000.lock"));
}
