// build/bin/orvex as a user starts it, without a display.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <testsupport/programoutput.h>
#include <testsupport/treepaths.h>

namespace {

// Runs the built program as a child process and judges it by its standard error, its state and its
// exit code. start() redirects the home, temporary, XDG and settings paths into m_dir, then
// launches the program; the tests wait for a message or for the exit and call stop() before their
// last checks. What the process looked like on its own has to be recorded before stop(), which
// kills it.
class Program : public ::testing::Test
{
protected:
    // Everything the program writes stays below the temporary directory.
    void start(QProcess &process, const QString &program, const QStringList &arguments,
               const QString &loggingRules = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", m_dir.filePath("home"));
        env.insert("TMPDIR", m_dir.filePath("tmp"));
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("home/config"));
        env.insert("XDG_CACHE_HOME", m_dir.filePath("home/cache"));
        env.insert("XDG_DATA_HOME", m_dir.filePath("home/data"));
        env.remove("QD_FREEZE_DETECTOR");
        env.remove("QD_UI_WATCHDOG");
        TestSupport::checkTheCollector(env);
        // Rules inherited from the caller's shell are dropped as well, so the logged output
        // depends on the test alone.
        if (loggingRules.isEmpty())
            env.remove("QT_LOGGING_RULES");
        else
            env.insert("QT_LOGGING_RULES", loggingRules);
        QDir().mkpath(m_dir.filePath("tmp"));
        process.setProcessEnvironment(env);
        // A new client id for each start keeps two runs from sharing one.
        process.start(program, QStringList{"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces),
                                           "-settingspath", m_dir.filePath("settings")}
                                   + arguments);
        // A fatal assertion returns from start() only, so the calling test goes on with a process
        // that is not running.
        ASSERT_TRUE(process.waitForStarted());
    }

    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    QTemporaryDir m_dir;
};

} // namespace

// The first context is published at the end of the Core plugin's start.
TEST_F(Program, StartsWithTheCorePluginInitialized)
{
    QProcess process;
    start(process, TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), {}, QStringLiteral("zel.core.debug=true"));
    QByteArray errors;
    const QDeadlineTimer deadline(60000);
    // Ends on the message, on an early exit of the program or after 60 seconds. Output is
    // collected in slices of up to 100 ms, since the message can arrive split over several reads.
    while (!errors.contains("Context changed:") && process.state() == QProcess::Running && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
    }
    // The main window's own context stays active ahead of the global one.
    EXPECT_TRUE(errors.contains("zel.core: Context changed:\n"
                                "zel.core:     QList(\"TileManagement.MainWindow\", \"Global Context\")\n"))
        << errors.toStdString();
    // Has to come before stop(), after which the state is NotRunning in any case.
    EXPECT_EQ(process.state(), QProcess::Running);
    stop(process);
    TestSupport::expectNoQmlWarnings(errors + process.readAllStandardError());
}

TEST_F(Program, StopsWithoutInstalledThemes)
{
    // A copy of the installation whose data directory has no themes.
    const QString bin = m_dir.filePath("install/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("install/share/zizidozivez")));
    const QString program = bin + "/orvex";
    // The program is copied, not started in place, so that the directories it finds relative to
    // itself are those below install: install/bin/orvex looks in install/share/zizidozivez/themes.
    ASSERT_TRUE(QFile::copy(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), program));

    QProcess process;
    start(process, program, {});
    // The result is kept before stop() kills a hanging program, as a killed process would look
    // finished too. The assertion waits until after stop(), so a timeout leaves no child behind.
    const bool finished = process.waitForFinished(60000);
    stop(process);
    ASSERT_TRUE(finished);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(
        "Warning: No themes found in installation: " + m_dir.filePath("install/share/zizidozivez/themes")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains("Failed to load core: Plugin initialization failed: No themes found in installation."))
        << errors.toStdString();
}
