// orvex -temporarycleansettings on a display of its own: the run's temporary
// settings and project folders are gone once the user has quit it.
#include <app/testsupport/programtestsupport.h>

#include <testsupport/xdotool.h>
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <functional>
#include <testsupport/programoutput.h>
#include <testsupport/treepaths.h>

namespace {

constexpr int Timeout = 90000;

bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(Timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Everything below the folder, hidden entries too.
QStringList entriesBelow(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next().mid(folder.size() + 1);
    return entries;
}

class CleanSettingsProgram : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_display.start()) << "Xvfb is needed"; }

    ~CleanSettingsProgram() override
    {
        if (m_orvex.state() != QProcess::NotRunning) {
            m_orvex.kill();
            m_orvex.waitForFinished();
        }
    }

    QString xdotool(const QStringList &arguments) const
    {
        const TestSupport::XdotoolRun run = TestSupport::runXdotool(m_display.environment(), arguments, Timeout);
        if (!run.finished)
            ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString() << " did not finish";
        return run.output;
    }

    // Starts orvex -tcs and returns its window once the run's settings are
    // in the temporary folder.
    QString startUntilWindow()
    {
        QProcessEnvironment env = isolatedEnvironment(m_tmp.path(), m_home);
        const QProcessEnvironment display = m_display.environment();
        for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM", "LIBGL_ALWAYS_SOFTWARE"})
            env.insert(name, display.value(name));
        m_orvex.setProcessEnvironment(env);
        m_orvex.setProcessChannelMode(QProcess::MergedChannels);
        const QString clientId = QString(m_appId).mid(QStringLiteral("Orvex").size());
        m_orvex.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), {"-clientid", clientId, "-tcs"});
        if (!m_orvex.waitForStarted())
            return {};

        // The run keeps its settings, projects and thumbnails in the
        // temporary folder.
        const auto settingsFolder = [&] {
            return entriesBelow(m_tmp.path()).filter(QRegularExpression("/zel-test-settings\\.[^/]*/Tarnwick$"));
        };
        EXPECT_TRUE(waitUntil([&] { return !settingsFolder().isEmpty(); }))
            << entriesBelow(m_tmp.path()).join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(m_home.filePath("config/Tarnwick"))) << "no settings of the user's";
        return xdotool({"search", "--sync", "--onlyvisible", "--name", "^Orvex$"}).section('\n', 0, 0);
    }

    // The run has ended as quitting ends it: its temporary folders are gone.
    void expectEndedAsByQuitting()
    {
        ASSERT_TRUE(m_orvex.waitForFinished(Timeout)) << "orvex did not quit";
        const QByteArray log = m_orvex.readAll();
        TestSupport::expectNoQmlWarnings(log);
        EXPECT_EQ(m_orvex.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_orvex.exitCode(), 0) << log.toStdString();
        EXPECT_EQ(entriesBelow(m_tmp.path()), QStringList()) << log.toStdString();
        EXPECT_FALSE(QFile::exists(m_home.filePath("config/Tarnwick")));
    }

    TestSupport::XvfbDisplay m_display;
    QTemporaryDir m_holder;
    QTemporaryDir m_tmp{m_holder.filePath("tmp-XXXXXX")};
    QTemporaryDir m_home;
    TestAppId m_appId;
    QProcess m_orvex;
};

TEST_F(CleanSettingsProgram, QuittingRemovesTheTemporaryFolders)
{
    const QString window = startUntilWindow();
    ASSERT_FALSE(window.isEmpty());
    xdotool({"windowfocus", "--sync", window, "key", "ctrl+q"});
    expectEndedAsByQuitting();
}

// A logout's SIGTERM and a terminal's Ctrl+C end the run as quitting does,
// so that the next start does not take it for a crash.
TEST_F(CleanSettingsProgram, ATerminationRequestEndsTheRunAsQuittingDoes)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString window = startUntilWindow();
        ASSERT_FALSE(window.isEmpty());
        ::kill(pid_t(m_orvex.processId()), signal);
        expectEndedAsByQuitting();
    }
}

} // namespace
