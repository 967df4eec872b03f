// "-test" and "-scenario" of the program, with plugin libraries from
// "-pluginpath": the exit status tells whether the tests passed.
#include <app/testsupport/programtestsupport.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <testsupport/treepaths.h>

namespace {

using Outcome = ProgramOutcome;

// Each test starts the program as a process of its own and judges it from outside, by exit status
// and printed text. The program finds the test plugins through a directory filled just before the
// start.
class PluginTestRun : public ::testing::Test, protected OffscreenProgram
{
protected:
    // The plugin libraries named go into one directory of their own.
    QString pluginDirectory(const QStringList &plugins)
    {
        // The directory belongs to the fixture object, which gtest makes anew for each test, so
        // libraries copied by one test are not there for the next.
        const QString dir = home.filePath("plugins");
        QDir().mkpath(dir);
        // QFile::copy does not overwrite, so a second run within one test goes on using the
        // library copied by the first.
        for (const QString &plugin : plugins)
            QFile::copy(plugin, dir + '/' + QFileInfo(plugin).fileName());
        return dir;
    }

    // The libraries are copied while the argument list is being built, so they are in place before
    // the process starts. An empty plugin list still gives an existing, empty directory.
    Outcome run(const QStringList &plugins, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(offscreenEnvironment());
        process.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)),
                      QStringList{"-clientid", clientId, "-pluginpath", pluginDirectory(plugins)} + arguments);
        return programOutcome(process, 120000);
    }
};

// Set during static initialisation, before main's body runs, so buildPath is called here while no
// application object exists.
const QString TestRun = TestSupport::buildPath(QStringLiteral(TESTRUN_PLUGIN));
const QString Broken = TestSupport::buildPath(QStringLiteral(BROKEN_PLUGIN));

} // namespace

TEST_F(PluginTestRun, PassingFunctionsEndWithStatusZero)
{
    // The names after the first comma choose the functions, and testAlso* has to match
    // testAlsoPasses as a wildcard.
    const Outcome result = run({TestRun}, {"-test", "testrun,testPasses,testAlso*"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString() << result.out.toStdString();
    EXPECT_TRUE(result.out.contains("PASS   : TestRunPlugin::testPasses()")) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains("PASS   : TestRunPlugin::testAlsoPasses()")) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains("testFails")) << result.out.toStdString();
    EXPECT_FALSE(result.err.contains("Test run was not successful")) << result.err.toStdString();
}

TEST_F(PluginTestRun, AFailingFunctionEndsWithStatusOneAndTheCount)
{
    // Two functions run and one fails, so the reported count must be that of failures, 1, not that
    // of functions run.
    const Outcome result = run({TestRun}, {"-test", "testrun,testPasses,testFails"});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("FAIL!  : TestRunPlugin::testFails()")) << result.out.toStdString();
    EXPECT_TRUE(result.err.contains("Test run was not successful: 1 test(s) failed.")) << result.err.toStdString();
}

TEST_F(PluginTestRun, ADataTagRunsOnlyThatRow)
{
    // The part after the colon is the data tag. The function has a failing row too, so status 0
    // shows that it was left out.
    const Outcome good = run({TestRun}, {"-test", "testrun,testRows:good"});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString() << good.out.toStdString();
    EXPECT_TRUE(good.out.contains("PASS   : TestRunPlugin::testRows(good)")) << good.out.toStdString();
    EXPECT_FALSE(good.out.contains("(bad)")) << good.out.toStdString();

    // Without the tag the bad row runs as well and turns the status to 1, which proves that the
    // tag made the difference above.
    const Outcome all = run({TestRun}, {"-test", "testrun,testRows"});
    EXPECT_EQ(all.exitCode, 1) << all.out.toStdString();
    EXPECT_TRUE(all.out.contains("FAIL!  : TestRunPlugin::testRows(bad)")) << all.out.toStdString();
}

TEST_F(PluginTestRun, AnUnmatchedNameListsTheAvailableFunctions)
{
    // A name that matches nothing counts as no failure, so the status stays 0 and the list is the
    // hint the user gets.
    const Outcome result = run({TestRun}, {"-test", "testrun,nosuch"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("No test function or class matches \"nosuch\" in plugin \"TestRunPlugin\".\n"
                                    "Available functions:\n"
                                    "  testPasses\n"
                                    "  testAlsoPasses\n"
                                    "  testFails\n"
                                    "  testRows\n\n"))
        << result.out.toStdString();
}

TEST_F(PluginTestRun, TestsWinOverAScenario)
{
    // This scenario name alone would end the program with status 1, so status 0 shows that it is
    // not looked up once tests are asked for.
    const Outcome result = run({TestRun}, {"-test", "testrun,testPasses", "-scenario", "nosuch"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("PASS   : TestRunPlugin::testPasses()")) << result.out.toStdString();
    EXPECT_FALSE(result.err.contains("scenario")) << result.err.toStdString();
}

TEST_F(PluginTestRun, AnUnregisteredScenarioEndsWithStatusOne)
{
    // The plugin directory is empty here, so the status can come from the scenario alone.
    const Outcome result = run({}, {"-scenario", "nosuch"});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Requested scenario \"nosuch\" was not registered.")) << result.err.toStdString();
}

// A run that cannot start its tests must not report success.
TEST_F(PluginTestRun, LoadErrorsSkipTheRunWithStatusOne)
{
    // The test plugin has a failing function of its own, so status 1 would not prove that the run
    // was skipped. The message and the missing PASS lines do.
    const Outcome result = run({TestRun, Broken}, {"-test", "all"});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Errors occurred while loading plugins, skipping test run.")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("broken: Could not resolve dependency 'nosuch(0.6.0)'")) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains("PASS")) << result.out.toStdString();
}
