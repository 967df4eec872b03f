// The plugin in this process, posting to the capture host compiled in,
// whose loopback port the receiver binds.
#include "posthogtestsupport.h"

#include <posthog/posthogplugin.h>
#include <posthog/telemetry.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdlib>
#include <string>
#include <vector>

using namespace PostHogTest;
using TestSupport::Receiver;

namespace {

// Cuts the event name out of each body. The 9 is the length of "event":" with its quotes and
// colon, so start is the name's first character, and the name runs to the next quote. That suits
// names without escaped quotes, as used here.
std::vector<std::string> eventNames(const std::vector<TestSupport::ReceivedRequest> &requests)
{
    std::vector<std::string> names;
    for (const TestSupport::ReceivedRequest &request : requests) {
        const size_t start = request.body.find("\"event\":\"") + 9;
        names.push_back(request.body.substr(start, request.body.find('"', start) - start));
    }
    return names;
}

class Plugin : public ::testing::Test, protected WithSettings
{
protected:
    Plugin() { QCoreApplication::setApplicationVersion("0.6.0"); }
    // The environment belongs to the process, so a variable set by one test would mark the events
    // of later ones as internal.
    ~Plugin() override { qunsetenv("QD_POSTHOG_INTERNAL"); }

    // Every event up to the last one expected, in the order they arrived.
    std::vector<std::string> eventsAfter(size_t count)
    {
        // The count is a lower bound and all requests so far are returned, so a surplus event that
        // has already arrived breaks the caller's comparison.
        EXPECT_TRUE(waitUntil([&] { return receiver.requests().size() >= count; }));
        return eventNames(receiver.requests());
    }

    // The receiver listens before a plugin can send. The plugin, declared after it, is destroyed
    // first, while the receiver and the settings still exist.
    Receiver receiver{200, POSTHOG_TEST_PORT};
    std::unique_ptr<PostHog::PostHogPlugin> plugin = std::make_unique<PostHog::PostHogPlugin>();
};

TEST_F(Plugin, AFirstRunReportsItsStartAndKeepsANewIdentity)
{
    setConsent(true);
    plugin->initialize({});

    EXPECT_EQ(eventsAfter(1), std::vector<std::string>{"app_session_start"});
    const QString id = settings().value("PostHog/DistinctId").toString();
    // 36 characters without a brace: the plain UUID form the plugin stores.
    EXPECT_EQ(id.size(), 36);
    EXPECT_FALSE(id.contains('{'));
    EXPECT_NE(receiver.requests().front().body.find("\"distinct_id\":\"" + id.toStdString() + "\""),
              std::string::npos);
    // The opposite default is passed on purpose: a key that was never written would read as true
    // and fail the check.
    EXPECT_FALSE(settings().value("PostHog/LastSessionClean", true).toBool());
    EXPECT_NE(receiver.requests().front().body.find("\"internal\":false"), std::string::npos);
}

TEST_F(Plugin, ARunAfterOneThatDidNotEndCleanlyReportsTheCrashSecond)
{
    setConsent(true);
    // Stands in for a previous run that had an identity and stopped before its shutdown.
    settings().setValue("PostHog/DistinctId", "kept-id");
    settings().setValue("PostHog/LastSessionClean", false);
    // Set but empty, which must already mark the run as internal.
    qputenv("QD_POSTHOG_INTERNAL", "");
    plugin->initialize({});

    const std::vector<std::string> expected{"app_session_start", "app_crash_detected"};
    // The crash belongs to the previous run, yet it is reported after the start of this one.
    EXPECT_EQ(eventsAfter(2), expected);
    EXPECT_EQ(settings().value("PostHog/DistinctId").toString(), "kept-id");
    for (const TestSupport::ReceivedRequest &request : receiver.requests())
        EXPECT_NE(request.body.find("\"internal\":true"), std::string::npos) << request.body;
}

TEST_F(Plugin, AShortSessionEndsWithZeroSecondsAndWaitsForItsLastEvent)
{
    setConsent(true);
    plugin->initialize({});
    // The start event has to arrive first, so that the end event is the second request below.
    ASSERT_EQ(eventsAfter(1).size(), 1u);
    // The spy must be in place before shutdown begins, or it could miss the signal.
    QSignalSpy finished(plugin.get(), &ExtensionSystem::IPlugin::asynchronousShutdownFinished);

    EXPECT_EQ(plugin->aboutToShutdown(), ExtensionSystem::IPlugin::AsynchronousShutdown);
    EXPECT_TRUE(settings().value("PostHog/LastSessionClean").toBool());
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));

    ASSERT_EQ(receiver.requests().size(), 2u);
    EXPECT_NE(receiver.requests().back().body.find(R"("event":"app_session_end")"), std::string::npos);
    // Less than 1000 ms divided by 1000 gives 0. The match also shows that the event's own
    // property follows the standard ones and closes the object.
    EXPECT_NE(receiver.requests().back().body.find(R"("internal":false,"duration_s":0})"), std::string::npos)
        << receiver.requests().back().body;
}

TEST_F(Plugin, AHeldReplyIsGivenUpAfterAWhile)
{
    setConsent(true);
    plugin->initialize({});
    ASSERT_EQ(eventsAfter(1).size(), 1u);
    // Holds the next request, which is the end event sent by aboutToShutdown, so drained can't
    // come.
    receiver.stallNextRequest();
    QSignalSpy finished(plugin.get(), &ExtensionSystem::IPlugin::asynchronousShutdownFinished);

    EXPECT_EQ(plugin->aboutToShutdown(), ExtensionSystem::IPlugin::AsynchronousShutdown);
    // Only the plugin's 3000 ms timer can end this wait, so waitUntil has to allow for longer than
    // that.
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));

    // The end event is still held by the receiver: the timer ended the wait.
    EXPECT_EQ(receiver.requests().size(), 2u);
    receiver.release();
}

TEST_F(Plugin, WithoutConsentTheStateIsKeptAndShutdownIsImmediate)
{
    setConsent(false);
    plugin->initialize({});
    EXPECT_EQ(settings().value("PostHog/DistinctId").toString().size(), 36);
    EXPECT_FALSE(settings().value("PostHog/LastSessionClean", true).toBool());

    // The dropped events left no reply pending, so there is nothing to wait for.
    EXPECT_EQ(plugin->aboutToShutdown(), ExtensionSystem::IPlugin::SynchronousShutdown);
    EXPECT_TRUE(settings().value("PostHog/LastSessionClean").toBool());

    // Consent now: this one event is the only request ever made.
    setConsent(true);
    // The back end is still installed after aboutToShutdown; only the plugin's destructor takes it
    // out. Had the earlier events been queued, they would arrive ahead of this one.
    Telemetry::trackEvent(u"probe");
    EXPECT_EQ(eventsAfter(1), std::vector<std::string>{"probe"});
}

TEST_F(Plugin, AnUninitializedPluginShutsDownAtOnceAndTheInterfaceGoesWithIt)
{
    // Before initialize there is no private object, and shutdown has to cope with that.
    EXPECT_EQ(plugin->aboutToShutdown(), ExtensionSystem::IPlugin::SynchronousShutdown);
    plugin->initialize({});
    EXPECT_NE(Telemetry::telemetryInterface(), nullptr);
    plugin.reset();
    EXPECT_EQ(Telemetry::telemetryInterface(), nullptr);
}

} // namespace
