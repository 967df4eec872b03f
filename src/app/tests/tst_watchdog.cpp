/*
 * Checks the two freeze reporters by putting the main thread to sleep on purpose and reading the
 * log lines through a MessageCapture. The watchdog test sleeps outside the event loop and waits
 * for the second thread to complain, while the detector tests send events to objects whose
 * handlers take too long. In each test the temporary directory, the application id and the
 * arguments are declared before the application, so they are destroyed after it.
 */
#include "applicationwithfreezerdetector.h"
#include "qtsingleapplication.h"
#include <app/testsupport/programtestsupport.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEvent>
#include <QRegularExpression>
#include <QThread>

#include <memory>

using namespace SharedTools;

namespace {

// QCoreApplication takes argc by reference and keeps using argv, so this object has to outlive the
// application built from it. A copy would be wrong too, as its argv[0] would still point into the
// source's arg0.
struct AppArgs
{
    int argc = 1;
    char arg0[8] = "tst";
    char *argv[2] = {arg0, nullptr};
};

// Sleeps in its own event handler, optionally deleting itself on the way out.
class Sleeper : public QObject
{
public:
    explicit Sleeper(int sleepMs, bool selfDestruct = false)
        : m_sleepMs(sleepMs)
        , m_selfDestruct(selfDestruct)
    {}

    bool event(QEvent *event) override
    {
        // Only User events sleep; others get the normal QObject handling and cost no extra time.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        QThread::msleep(m_sleepMs);
        // Nothing may touch a member after this delete, and an object with selfDestruct set has to
        // come from new.
        if (m_selfDestruct)
            delete this;
        return true;
    }

private:
    int m_sleepMs;
    bool m_selfDestruct;
};

} // namespace

TEST(UiWatchdog, ReportsAMainThreadThatStopsRunningItsEventLoop)
{
    TemporaryTmpDir tmp;
    TestAppId appId;
    // Set before the application is constructed, because the announcement is expected as soon as
    // the constructor returns. The capture also has to exist by then to record it.
    qputenv("QD_UI_WATCHDOG", "");
    MessageCapture capture;
    AppArgs args;
    auto app = std::make_unique<QtSingleApplication>(appId, args.argc, args.argv);
    EXPECT_TRUE(capture.contains(QStringLiteral(
        "QD_UI_WATCHDOG env var is set. The freezes of main thread, above 300 ms, will be reported.")));
    // The watchdog's own bookkeeping lines stay silent by default.
    EXPECT_FALSE(capture.contains(QStringLiteral("UiWatchdog created")));

    // Block the main thread until the watch thread has noticed; the deadline
    // only guards against a hang.
    const QDeadlineTimer deadline(60000);
    qsizetype index = -1;
    // The loop sleeps without processing events, so no heartbeat timer can fire here and the
    // message has to come from the watch thread.
    while (index < 0 && !deadline.hasExpired()) {
        QThread::msleep(50);
        index = capture.indexOfPrefix(QStringLiteral("UI is blocked ! "));
    }
    // Fatal on failure, since an index of -1 must not reach at() below.
    ASSERT_GE(index, 0);
    const QString line = capture.messages().at(index);
    // The prefix ends with a space, so "UI is blocked ! 312" leaves "312". Text that is not a
    // number would convert to 0 and fail the comparison as well.
    EXPECT_GT(line.mid(QStringLiteral("UI is blocked ! ").size()).toLongLong(), 300) << line.toStdString();

    app.reset(); // stops and joins the watch thread
    qunsetenv("QD_UI_WATCHDOG");
}

TEST(FreezeDetector, ReportsSlowDeliveriesWithTheirReceiver)
{
    TemporaryTmpDir tmp;
    TestAppId appId;
    AppArgs args;
    ApplicationWithFreezerDetector app(appId, args.argc, args.argv, 50);
    // Created after the application, so that messages from its construction do not count in the
    // exact line numbers below.
    MessageCapture capture;

    Sleeper fast(0);
    QEvent quick(QEvent::User);
    QCoreApplication::sendEvent(&fast, &quick);
    EXPECT_TRUE(capture.messages().isEmpty());

    Sleeper named(120);
    named.setObjectName(QStringLiteral("napper"));
    QEvent first(QEvent::User);
    QCoreApplication::sendEvent(&named, &first);

    auto *doomed = new Sleeper(120, true);
    QEvent second(QEvent::User);
    QCoreApplication::sendEvent(doomed, &second);

    const QStringList lines = capture.messages();
    // The fast delivery adds no line, the named receiver adds two and the deleted one three, which
    // makes five.
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    // "FREEZE " has 7 characters and the bracketed time 14, so 21 spaces put the detail lines
    // right below the text after the time.
    const QString align(21, ' ');
    static const QRegularExpression freeze(
        QStringLiteral(R"(^FREEZE \[\d\d:\d\d:\d\d\.\d\d\d\] of (\d+) ms, total (\d+) ms, on: QEvent\(User)"));
    const auto firstMatch = freeze.match(lines.at(0));
    ASSERT_TRUE(firstMatch.hasMatch()) << lines.at(0).toStdString();
    const qint64 firstMs = firstMatch.captured(1).toLongLong();
    EXPECT_GE(firstMs, 120);
    // The total adds up all freezes so far, so it equals the duration for the first one. With 120
    // ms and then 121 ms, the second report has to say 241.
    EXPECT_EQ(firstMatch.captured(2).toLongLong(), firstMs);
    // Sleeper has no Q_OBJECT macro, so its meta-object gives the class name of its base, QObject.
    EXPECT_EQ(lines.at(1), align + QStringLiteral(" receiver class: QObject, object name: napper"));

    const auto secondMatch = freeze.match(lines.at(2));
    ASSERT_TRUE(secondMatch.hasMatch()) << lines.at(2).toStdString();
    EXPECT_EQ(secondMatch.captured(2).toLongLong(), firstMs + secondMatch.captured(1).toLongLong());
    EXPECT_EQ(lines.at(3), align + QStringLiteral(" receiver class: QObject"));
    EXPECT_EQ(lines.at(4), align + QStringLiteral(" THE RECEIVER GOT DELETED inside the event filter!"));
}

TEST(FreezeDetector, NestedDeliveriesCountOnlyForTheOuterOne)
{
    TemporaryTmpDir tmp;
    TestAppId appId;
    AppArgs args;
    ApplicationWithFreezerDetector app(appId, args.argc, args.argv, 50);
    MessageCapture capture;

    class Outer : public QObject
    {
    public:
        bool event(QEvent *event) override
        {
            if (event->type() != QEvent::User)
                return QObject::event(event);
            // The inner delivery takes 120 ms and so does the outer one around it. Both exceed the
            // limit of 50 ms, but the two lines expected below are those of a single report.
            Sleeper inner(120);
            QEvent nested(QEvent::User);
            QCoreApplication::sendEvent(&inner, &nested);
            return true;
        }
    } outer;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&outer, &event);
    const QStringList lines = capture.messages();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" receiver class: QObject")));
}
