// The back end against a capture receiver on 127.0.0.1.
#include "posthogtestsupport.h"

#include <posthog/posthogbackend.h>
#include <posthog/telemetry.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSysInfo>
#include <QThread>

#include <format>

using namespace PostHogTest;
using TestSupport::MessageCapture;
using TestSupport::Receiver;

namespace {

constexpr char Key[] = "phc_abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789";
constexpr char DistinctId[] = "6f1c2a9e-0b7d-4c55-9d0e-3a8f4b2c1d00";

// The settings come from a base class, so they exist before the receiver and outlive it. The
// consent function handed to the back ends reads them, which is how setConsent switches sending on
// and off.
class Backend : public ::testing::Test, protected WithSettings
{
protected:
    std::unique_ptr<Telemetry::PostHogBackend> makeBackend(Receiver &target, bool internal = false)
    {
        auto backend = std::make_unique<Telemetry::PostHogBackend>(
            QString("http://127.0.0.1:%1").arg(target.port()), QString::fromLatin1(Key),
            QString::fromLatin1(DistinctId), "0.6.0", internal, &Telemetry::isTrackingEnabled);
        // The counter belongs to the fixture, which outlives the back ends that the test bodies
        // hold.
        QObject::connect(backend.get(), &Telemetry::PostHogBackend::drained, [this] { ++drained; });
        return backend;
    }

    // Builds the exact body a back end must produce. The event is passed as finished JSON, quotes
    // included, and extra must bring its own leading comma because it lands right after the
    // internal member.
    std::string expectedBody(const Telemetry::PostHogBackend &backend,
                             const std::string &event,
                             const std::string &extra = {},
                             bool internal = false) const
    {
        // Doubled braces stand for single ones in the output. With extra set to ,"mode":"Grid" the
        // text ends in "internal":false,"mode":"Grid"}}. Member order matters, since the tests
        // compare whole strings.
        return std::format(R"({{"api_key":"{}","event":{},"distinct_id":"{}","properties":{{"$app_version":"0.6.0","$session_id":"{}","$os":"{}","$os_version":"{}","internal":{}{}}}}})",
                           Key, event, DistinctId, backend.sessionId().toStdString(),
                           QSysInfo::productType().toStdString(),
                           QSysInfo::productVersion().toStdString(), internal ? "true" : "false", extra);
    }

    // The pointer is process-wide, so one left behind would reach into the next test.
    ~Backend() override { Telemetry::setTelemetryInterface(nullptr); }

    Receiver receiver;
    int drained = 0;
};

TEST_F(Backend, WithoutConsentNothingLeavesUntilTheConsentIsGiven)
{
    auto backend = makeBackend(receiver);
    Telemetry::setTelemetryInterface(backend.get());

    // The key is not in the settings yet, so this covers the default; the next event covers an
    // explicit false.
    Telemetry::trackEvent(u"dropped_absent");
    setConsent(false);
    Telemetry::trackEvent(u"dropped_off");

    EXPECT_FALSE(backend->hasPendingReplies());
    // Gives a wrongly queued signal the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(drained, 0);

    // Switched on while running: the very next event goes out.
    setConsent(true);
    Telemetry::trackEvent(u"sent");
    // The reply counts as pending as soon as capture returns, before the event loop has run.
    EXPECT_TRUE(backend->hasPendingReplies());
    ASSERT_TRUE(waitUntil([&] { return drained == 1; }));
    // Exactly one request shows that the two earlier events were dropped for good and not held
    // back until consent came.
    ASSERT_EQ(receiver.requests().size(), 1u);
    const TestSupport::ReceivedRequest request = receiver.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/capture/");
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    EXPECT_EQ(request.body, expectedBody(*backend, "\"sent\""));
}

TEST_F(Backend, WithoutAnInstalledBackEndTrackingDoesNothing)
{
    // Consent is on, so the missing back end is the only reason left for nothing being sent.
    setConsent(true);
    Telemetry::trackEvent(u"nobody_listens", "{\"a\":1}");
    EXPECT_EQ(Telemetry::telemetryInterface(), nullptr);
    EXPECT_EQ(receiver.connections(), 0);
}

TEST_F(Backend, BodiesAreWrittenByteForByte)
{
    auto backend = makeBackend(receiver);
    struct Case
    {
        std::u16string_view event;
        std::string properties;
        std::string event_json;
        std::string extra;
    };
    // Only a complete JSON object adds members. An empty text, an empty object, an array, a bare
    // word and an object cut short all leave the standard properties alone. The last two rows
    // cover escaping and UTF-8 in the event name; the expected literal there is split before its
    // final e because a hex escape would otherwise take that letter as another digit.
    const Case cases[] = {
        {u"plain", "", "\"plain\"", ""},
        {u"plain", "{}", "\"plain\"", ""},
        {u"one", R"({"mode":"Grid"})", "\"one\"", R"(,"mode":"Grid")"},
        {u"two", R"({"tool_name":"get","is_error":false})", "\"two\"", R"(,"tool_name":"get","is_error":false)"},
        {u"array", R"(["a","b"])", "\"array\"", ""},
        {u"bare", "word", "\"bare\"", ""},
        {u"half", "{\"a\":1", "\"half\"", ""},
        {u"esc\"ape\\d", "", R"("esc\"ape\\d")", ""},
        {u"gr\u00fc\u00dfe", "", "\"gr\xc3\xbc\xc3\x9f" "e\"", ""},
    };
    for (const Case &c : cases) {
        const QByteArray body = backend->buildEventJson(QStringView(c.event.data(), qsizetype(c.event.size())),
                                                        c.properties);
        EXPECT_EQ(body.toStdString(), expectedBody(*backend, c.event_json, c.extra)) << c.properties;
    }
}

TEST_F(Backend, SessionIdHoldsForTheRunAndTheInternalFlagIsWritten)
{
    auto first = makeBackend(receiver, true);
    auto second = makeBackend(receiver);
    // A UUID without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(first->sessionId().size(), 36);
    // The id belongs to the back end object, so two of them in one process count as two sessions.
    EXPECT_NE(first->sessionId(), second->sessionId());
    EXPECT_EQ(first->buildEventJson(u"a", {}).toStdString(), expectedBody(*first, "\"a\"", {}, true));
    EXPECT_NE(first->buildEventJson(u"a", {}), first->buildEventJson(u"b", {}));
}

TEST_F(Backend, AnErrorAnswerIsLoggedWithStatusAndBody)
{
    // A second receiver that answers 404; the fixture's own one stays unused here.
    Receiver failing(404);
    auto backend = makeBackend(failing);
    setConsent(true);
    MessageCapture capture;

    backend->capture(u"lost", {});
    ASSERT_TRUE(waitUntil([&] { return drained == 1; }));

    // Filtered by prefix, so warnings from elsewhere don't disturb the count.
    const QStringList warnings = capture.warnings().filter("PostHog capture error:");
    ASSERT_EQ(warnings.size(), 1) << capture.messages().join('\n').toStdString();
    EXPECT_THAT(warnings.front().toStdString(),
                ::testing::MatchesRegex(R"re(PostHog capture error: ".*" HTTP 404 "\{\}")re"));
}

TEST_F(Backend, ASuccessfulAnswerLogsNothing)
{
    auto backend = makeBackend(receiver);
    setConsent(true);
    MessageCapture capture;

    backend->capture(u"fine", {});
    ASSERT_TRUE(waitUntil([&] { return drained == 1; }));

    EXPECT_TRUE(capture.warnings().isEmpty()) << capture.messages().join('\n').toStdString();
}

TEST_F(Backend, TwoEventsInFlightDrainOnceAfterTheSecond)
{
    auto backend = makeBackend(receiver);
    setConsent(true);
    // Holds the first request, so that both events are in flight together.
    receiver.stallNextRequest();
    // Records whether the pending set was already empty when the signal came. The plugin's
    // shutdown relies on drained meaning that nothing is left.
    bool emptyWhenDrained = false;
    QObject::connect(backend.get(), &Telemetry::PostHogBackend::drained,
                     [&] { emptyWhenDrained = !backend->hasPendingReplies(); });

    backend->capture(u"first", {});
    backend->capture(u"second", {});
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 1; }));
    // The first reply is still held, so no drained may come out of this round.
    QCoreApplication::processEvents();
    EXPECT_EQ(drained, 0);

    receiver.release();
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 2 && drained > 0; }));
    // One more round, so that a second, surplus signal would show in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(drained, 1);
    EXPECT_TRUE(emptyWhenDrained);
}

TEST_F(Backend, AnEventFromAnotherThreadIsDropped)
{
    auto backend = makeBackend(receiver);
    setConsent(true);
    MessageCapture capture;

    std::unique_ptr<QThread> thread(QThread::create([&] { backend->capture(u"elsewhere", {}); }));
    thread->start();
    // Blocks until the worker is done, so the checks below don't run alongside capture.
    thread->wait();

    EXPECT_EQ(capture.softAssertCount(), 1);
    // The soft assert's text names the failed condition, which ties the count of one to the thread
    // check.
    EXPECT_TRUE(capture.contains("QThread::currentThread() == thread()"));
    EXPECT_FALSE(backend->hasPendingReplies());
}

} // namespace
