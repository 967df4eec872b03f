/*
 * Checks runXdotool() on a private display where another program keeps making and dropping
 * windows. The test first shows that plain xdotool really fails there, then that the wrapper
 * succeeds under the same conditions. A last search matches nothing and must come back as an
 * ordinary failure.
 */
#include <testsupport/xdotool.h>
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QScopeGuard>
#include <testsupport/treepaths.h>

namespace {

constexpr int Timeout = 60000;

// xdotool alone dies of BadWindow when a window goes while it searches; a
// search through runXdotool answers every time, and one that finds nothing
// still says so at once.
TEST(Xdotool, SearchesAnswerWhileWindowsComeAndGo)
{
    TestSupport::XvfbDisplay display;
    ASSERT_TRUE(display.start());
    const QProcessEnvironment environment = display.environment();
    QProcess churn;
    churn.setProcessEnvironment(environment);
    churn.start(TestSupport::buildPath(QStringLiteral(WINDOW_CHURN_PROGRAM)));
    ASSERT_TRUE(churn.waitForStarted(Timeout));
    // A failed ASSERT returns from the test early, so the guard ends the churn on every path.
    // Declared after the process and the display, it runs while both still exist.
    const auto endChurn = qScopeGuard([&] {
        churn.kill();
        churn.waitForFinished(Timeout);
    });
    // With --sync the search waits for a churn window, so the rounds below do not start on an
    // empty display.
    ASSERT_TRUE(TestSupport::runXdotool(environment, {"search", "--sync", "--name", "churn"}, Timeout).succeeded());

    bool plainSearchFailed = false;
    // Repeats until one plain search hits the race; without that proof the forty good rounds below
    // could pass on a quiet display.
    for (const QDeadlineTimer deadline(Timeout); !plainSearchFailed && !deadline.hasExpired();) {
        QProcess xdotool;
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", ""});
        ASSERT_TRUE(xdotool.waitForFinished(Timeout));
        plainSearchFailed = xdotool.exitCode() != 0 && xdotool.readAllStandardError().contains("BadWindow");
    }
    ASSERT_TRUE(plainSearchFailed) << "the churn never made a plain search fail";

    for (int round = 0; round < 40; ++round) {
        const TestSupport::XdotoolRun run = TestSupport::runXdotool(environment, {"search", "--onlyvisible", "--name", ""},
                                                                    Timeout);
        ASSERT_TRUE(run.succeeded()) << "round " << round << ": " << run.errors.toStdString();
        EXPECT_FALSE(run.output.isEmpty());
    }

    const TestSupport::XdotoolRun none = TestSupport::runXdotool(environment,
                                                                 {"search", "--name", "^no such window$"}, Timeout);
    // Finished but not succeeded tells "nothing found" from a search that ran into the timeout.
    EXPECT_TRUE(none.finished);
    EXPECT_FALSE(none.succeeded());
    EXPECT_TRUE(none.output.isEmpty());
}

} // namespace
