/*
 * Tests how an application-wide event filter passes on or holds a window's update requests,
 * depending on whether the transport reports a pending echo. The fixture installs the filter, the
 * tests send requests through it, and each window counts those that get through. Held requests
 * arrive later from the event loop, so the second test runs the loop before it counts again.
 */
#include <qmlpuppetcommunication/frameechosynchronizer.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using QmlPuppetCommunication::EchoTransport;
using QmlPuppetCommunication::FrameEchoSynchronizer;

namespace {

struct FakeTransport final : EchoTransport
{
    bool isEchoPending() override { return pending; }
    void processIncoming() override { ++drains; }
    bool pending = false;
    int drains = 0;
};

// Counts the update requests that reach it.
class Window : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++updates;
        return QObject::event(event);
    }
    int updates = 0;
};

class EchoSynchronizer : public ::testing::Test
{
protected:
    EchoSynchronizer() { QCoreApplication::instance()->installEventFilter(&synchronizer); }

    static void request(QObject *window)
    {
        // Delivery is synchronous, so the event can live on the stack and the window's count can
        // be read right after the call.
        QEvent event(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &event);
    }

    // Runs the event loop until the deliveries arrived, and a while longer
    // so that a second delivery would show.
    template<typename Condition>
    void settle(Condition delivered)
    {
        const QDeadlineTimer deadline(60000);
        QTimer ticker;
        // The ticker wakes the waiting event loop about every millisecond. Without it, a delivery
        // that never comes would leave the loop blocked and the deadline unchecked.
        ticker.start(1);
        while (!delivered() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        for (int round = 0; round < 30; ++round)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // QCoreApplication keeps references to these, so they are declared before it and destroyed
    // after it. The transport likewise precedes the synchronizer that is given its address.
    int m_argc = 1;
    char m_arg0[8] = "tests";
    char *m_argv[2] = {m_arg0, nullptr};
    QCoreApplication m_application{m_argc, m_argv};
    FakeTransport transport;
    FrameEchoSynchronizer synchronizer{&transport, 6};
};

} // namespace

TEST_F(EchoSynchronizer, WithoutAPendingEchoARequestPassesAfterTheAnswersWereDrained)
{
    Window window;
    request(&window);
    EXPECT_EQ(window.updates, 1);
    EXPECT_EQ(transport.drains, 1);

    // Other events pass without a drain.
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(&window, &other);
    EXPECT_EQ(transport.drains, 1);
}

TEST_F(EchoSynchronizer, HeldRequestsAreDeliveredOncePerWindowAndSkipDestroyedWindows)
{
    struct Case
    {
        const char *name;
        int requestsToFirst;
        int requestsToSecond;
        bool destroySecond;
        int expectedFirst;
        int expectedSecond;
    };
    const Case cases[] = {
        {"two requests of one window", 2, 0, false, 1, 0},
        {"two windows", 1, 1, false, 1, 1},
        {"a window destroyed meanwhile", 1, 1, true, 1, -1},
    };
    for (const Case &c : cases) {
        // Stays true for the whole case, so the deliveries awaited below cannot depend on the echo
        // arriving.
        transport.pending = true;
        Window first;
        auto second = std::make_unique<Window>();
        for (int i = 0; i < c.requestsToFirst; ++i)
            request(&first);
        for (int i = 0; i < c.requestsToSecond; ++i)
            request(second.get());
        EXPECT_EQ(first.updates, 0) << c.name;
        EXPECT_EQ(second->updates, 0) << c.name;
        if (c.destroySecond)
            second.reset();

        // The echo need not have arrived: the held requests go all the same.
        settle([&] { return first.updates >= c.expectedFirst && (!second || second->updates >= c.expectedSecond); });

        EXPECT_EQ(first.updates, c.expectedFirst) << c.name;
        if (second) {
            EXPECT_EQ(second->updates, c.expectedSecond) << c.name;
        }
    }
}
