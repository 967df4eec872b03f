/*
 * Runs the plugin manager through start, delayed initialization and shutdown with static test
 * plugins, and checks the order of calls, errors, profiling output and the handling of terms and
 * conditions. Each test sets behaviours, calls start and compares the recorded events or the
 * specs. The delayed step needs a running event loop, so tests that look at it wait for it
 * explicitly. TermsTest adds a settings file in a temporary folder.
 */
#include "extensionsystemtestsupport.h"

#include <extensionsystem/pluginmanager.h>
#include <utils/futuresynchronizer.h>
#include <utils/settings.h>
#include <utils/shutdownguard.h>

#include <QPromise>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace ExtensionSystem;

class LifeCycleTest : public ManagerTest
{
protected:
    // Registers the plugins before calling the manager, so they are there whenever it looks for
    // static plugins. The empty search path list keeps plugin libraries out. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void start(const QStringList &plugins, const QStringList &arguments = {"orvex"})
    {
        registerStaticTestPlugins(plugins);
        PluginManager::startProfilingTimer();
        PluginManager::setSearchPaths({});
        ASSERT_TRUE(PluginManager::parseOptions(arguments, {}, nullptr));
        PluginManager::loadPlugins();
    }

    void waitForDelayedInitialization()
    {
        // The spy sees only signals sent after its creation. This works because loadPlugins leaves
        // the delayed step to the event loop, which wait() runs for at most ten seconds.
        QSignalSpy done(&manager, &PluginManager::initializationDone);
        ASSERT_TRUE(done.wait(10000));
    }
};

// Registers the plugins out of order on purpose: the expected order must come from their
// dependencies.
TEST_F(LifeCycleTest, StartsInLoadOrderAndStopsDependenciesFirstButDeletesThemLast)
{
    testBehaviours()["gamma"].asynchronousShutdown = true;
    start({"gamma", "core", "beta", "alpha"});

    // initialize runs from core up to gamma, extensionsInitialized in the reverse direction, so a
    // plugin gets the second call before those it depends on.
    EXPECT_EQ(testEvents(),
              QStringList({"core:initialize", "alpha:initialize", "beta:initialize",
                           "gamma:initialize", "gamma:extensionsInitialized",
                           "beta:extensionsInitialized", "alpha:extensionsInitialized",
                           "core:extensionsInitialized"}));
    // No event loop has run since loading, so the delayed step is still pending.
    EXPECT_FALSE(PluginManager::isInitializationDone());

    testEvents().clear();
    waitForDelayedInitialization();
    EXPECT_TRUE(PluginManager::isInitializationDone());
    EXPECT_EQ(testEvents(), QStringList({"gamma:delayedInitialize", "beta:delayedInitialize",
                                         "alpha:delayedInitialize", "core:delayedInitialize"}));
    for (const PluginSpec *spec : PluginManager::plugins())
        EXPECT_EQ(spec->state(), PluginSpec::Running);

    // Background work is cancelled and awaited, and objects tied to the
    // shutdown guard go, before any plugin is deleted.
    QObject *tied = new QObject(Utils::shutdownGuard());
    // Turns the guard's destruction of its child into an entry that can be placed among the plugin
    // events.
    QObject::connect(tied, &QObject::destroyed, [] { testEvents() << "guard:triggered"; });
    QPromise<void> promise;
    promise.start();
    std::atomic<bool> cancelled = false;
    // Ends only once the future is cancelled. If shutdown stopped cancelling it, the test would
    // hang here and not report a failed check.
    std::thread worker([&] {
        while (!promise.isCanceled())
            std::this_thread::yield();
        cancelled = true;
        promise.finish();
    });
    // Has to happen before shutdown, which cancels and awaits the futures added to the
    // synchronizer.
    Utils::futureSynchronizer()->addFuture(promise.future());

    testEvents().clear();
    PluginManager::shutdown();
    // The thread uses promise and cancelled by reference, and destroying a thread that was not
    // joined ends the process.
    worker.join();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(PluginManager::isShuttingDown());
    // Plugins are told to stop in load order and deleted in reverse. Nothing is deleted until
    // gamma has sent its late signal.
    EXPECT_EQ(testEvents(),
              QStringList({"core:aboutToShutdown", "alpha:aboutToShutdown", "beta:aboutToShutdown",
                           "gamma:aboutToShutdown", "gamma:asynchronousShutdownFinished",
                           "guard:triggered", "gamma:deleted", "beta:deleted", "alpha:deleted",
                           "core:deleted"}));
    // The specs outlive their plugin objects and can still be listed.
    for (const PluginSpec *spec : PluginManager::plugins())
        EXPECT_EQ(spec->state(), PluginSpec::Deleted);
}

TEST_F(LifeCycleTest, AFailedInitializationFailsItsDependentsButNotSoftLoadableOnes)
{
    testBehaviours()["alpha"].throwInitializationError = true;
    start({"core", "alpha", "beta", "gamma", "soft"});

    EXPECT_EQ(PluginManager::specById("alpha")->errorString(),
              "Plugin initialization failed: No themes found in installation.");
    // The dependent's error names the failed plugin with its version and repeats that plugin's own
    // error as the reason.
    EXPECT_EQ(PluginManager::specById("beta")->errorString(),
              "Cannot load plugin because dependency failed to load: Alpha(0.6.0)\n"
              "Reason: Plugin initialization failed: No themes found in installation.");
    EXPECT_TRUE(PluginManager::hasError());
    // beta has no initialize entry but is deleted, so its object had been created. The failed
    // plugins are deleted during the reverse pass, at the place where their extensionsInitialized
    // call would have been: after gamma and before core.
    EXPECT_EQ(testEvents(),
              QStringList({"core:initialize", "alpha:initialize", "gamma:initialize",
                           "soft:initialize", "soft:extensionsInitialized",
                           "gamma:extensionsInitialized", "beta:deleted", "alpha:deleted",
                           "core:extensionsInitialized"}));

    testEvents().clear();
    waitForDelayedInitialization();
    // The failed plugins take no part in the delayed step.
    EXPECT_EQ(testEvents(), QStringList({"soft:delayedInitialize", "gamma:delayedInitialize",
                                         "core:delayedInitialize"}));
    PluginManager::shutdown();
}

TEST_F(LifeCycleTest, DelayedInitializationLetsPendingEventsRunAfterATrueAnswer)
{
    testBehaviours()["alpha"].delayedResult = true;
    testBehaviours()["beta"].delayedResult = false;
    start({"core", "alpha", "beta"});
    testEvents().clear();
    waitForDelayedInitialization();
    // alpha answers true, so its queued event runs before core gets its turn. beta answers false
    // and the manager goes straight on to alpha.
    EXPECT_EQ(testEvents(), QStringList({"beta:delayedInitialize", "alpha:delayedInitialize",
                                         "alpha:queuedEvent", "core:delayedInitialize"}));
    PluginManager::shutdown();
}

TEST_F(LifeCycleTest, DisabledPluginsAreNotLoaded)
{
    start({"core", "experimental"});
    // Resolved shows that the plugin was found and read but not loaded.
    EXPECT_EQ(PluginManager::specById("experimental")->state(), PluginSpec::Resolved);
    // filter() matches substrings, so any call to the plugin would show up here.
    EXPECT_EQ(testEvents().filter("experimental"), QStringList());
    PluginManager::shutdown();
}

TEST_F(LifeCycleTest, ProfilingPrintsOneLinePerStepAndASummary)
{
    start({"core", "alpha"}, {"orvex", "-profile"});
    waitForDelayedInitialization();

    const QStringList lines = capturedFrom("default");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "Profiling started");
    // Step lines have fixed columns: the marker, the plugin name, then two times in milliseconds,
    // each right-aligned to eight characters.
    static const QRegularExpression step(R"(^>loadLibrary {11}core {37}[ \d]{7}\dms \([ \d]{7}\dms\)$)");
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                            [](const QString &line) { return step.match(line).hasMatch(); }))
        << lines.join('\n').toStdString();
    for (const char *marker : {"<loadLibrary", ">initializePlugin", "<initializePlugin",
                               ">initializeExtensions", "<initializeExtensions",
                               ">delayedInitialize", "<delayedInitialize"}) {
        // Pads the marker to 22 characters and adds a blank: "<loadLibrary" has 12, so 11 blanks
        // follow before the name.
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) {
            return line.startsWith(QString(marker).leftJustified(22) + " alpha ");
        })) << marker;
    }

    // The summary is logged as one message of several lines, and it has to be the last one.
    const QString summary = lines.last();
    static const QRegularExpression row(
        R"(^core {31}[ \d]{7}\dms   \( [ \d]*\d\.\d\d% \) \(l: [ \d]{2}\dms, i: [ \d]{2}\dms, x: [ \d]{2}\dms, d: [ \d]{2}\dms\)$)");
    const QStringList summaryLines = summary.split('\n', Qt::SkipEmptyParts);
    // One row each for core and alpha, then the two totals, which are therefore at index 2 and 3.
    ASSERT_EQ(summaryLines.size(), 4) << summary.toStdString();
    EXPECT_TRUE(std::any_of(summaryLines.cbegin(), summaryLines.cend(),
                            [](const QString &line) { return row.match(line).hasMatch(); }))
        << summary.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^Total plugins: [ \d]{7}\dms$)").match(summaryLines.at(2)).hasMatch());
    EXPECT_TRUE(QRegularExpression(R"(^Total startup: [ \d]{7}\dms$)").match(summaryLines.at(3)).hasMatch());
    PluginManager::shutdown();
}

TEST_F(LifeCycleTest, NoProfilingOutputWithoutTheOption)
{
    start({"core"});
    waitForDelayedInitialization();
    // Without "-profile" nothing at all may be logged in the default category.
    EXPECT_EQ(capturedFrom("default"), QStringList());
    PluginManager::shutdown();
}

// Gives the manager a settings file of its own, so accepted terms can be prepared before a start
// and checked after it.
class TermsTest : public LifeCycleTest
{
protected:
    TermsTest()
    {
        EXPECT_TRUE(dir.isValid());
        settings = new Utils::Settings(dir.path() + "/s.ini", QSettings::IniFormat);
        PluginManager::setSettings(settings);
    }
    // The manager writes its settings when it lets them go: before the
    // folder goes, which they would make again otherwise.
    ~TermsTest() override { PluginManager::setSettings(nullptr); }

    // Goes before the manager, because members of a derived class are destroyed ahead of the base
    // class.
    QTemporaryDir dir;
    Utils::Settings *settings = nullptr;
};

TEST_F(TermsTest, WithoutCallbackThePluginIsNotLoaded)
{
    start({"core", "terms"});
    EXPECT_EQ(PluginManager::specById("terms")->errorString(),
              "No callback set to accept terms and conditions");
    // The missing callback counts as an error, and the plugin gets no further than Resolved.
    EXPECT_EQ(PluginManager::specById("terms")->state(), PluginSpec::Resolved);
}

TEST_F(TermsTest, RefusedTermsKeepThePluginUnloaded)
{
    int asked = 0;
    PluginManager::setTermsCallback([&](PluginSpec *) { ++asked; return false; });
    start({"core", "terms"});
    // One refusal is enough: the user is not asked a second time during the same start.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PluginManager::specById("terms")->errorString(),
              "You did not accept the terms and conditions");
    // A refusal leaves no trace in the settings.
    EXPECT_FALSE(settings->contains("Plugins/TermsAndConditionsAccepted"));
}

TEST_F(TermsTest, AcceptedTermsAreRememberedInTheSettings)
{
    QStringList asked;
    PluginManager::setTermsCallback([&](PluginSpec *spec) {
        asked << spec->id();
        return true;
    });
    start({"core", "terms"});
    EXPECT_EQ(asked, QStringList{"terms"});
    // Checked without waiting, so Running is reached within loadPlugins, ahead of the delayed
    // step.
    EXPECT_EQ(PluginManager::specById("terms")->state(), PluginSpec::Running);
    EXPECT_EQ(settings->value("Plugins/TermsAndConditionsAccepted").toStringList(),
              QStringList{"terms"});
    PluginManager::shutdown();
}

TEST_F(TermsTest, TermsAcceptedInAnEarlierRunAreNotAskedAgain)
{
    // The id is stored twice to show that a duplicate entry does no harm.
    settings->setValue("Plugins/TermsAndConditionsAccepted", QStringList{"terms", "terms"});
    bool asked = false;
    // The assignment is also the answer: an unwanted question is recorded and accepted, so it
    // shows up in the check of asked below.
    PluginManager::setTermsCallback([&](PluginSpec *) { return asked = true; });
    start({"core", "terms"});
    EXPECT_FALSE(asked);
    EXPECT_EQ(PluginManager::specById("terms")->state(), PluginSpec::Running);
    PluginManager::shutdown();
}
