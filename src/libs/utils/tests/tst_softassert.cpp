#include <utils/softassert.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>

using TestSupport::MessageCapture;

namespace {

int checked(int value)
{
    SOFT_ASSERT(value > 0, return -1);
    return value;
}

// The check reports a failure but never leaves the function.
int incrementedAfterCheck(int value)
{
    SOFT_CHECK(value > 0);
    return value + 1;
}

// Calls printBacktrace from below `depth` frames of its own.
[[gnu::noinline]] int backtraceFromDepth(int depth, unsigned int maxDepth)
{
    if (depth == 0) {
        Utils::printBacktrace(maxDepth);
        return 0;
    }
    volatile int frameLocal = depth;
    return backtraceFromDepth(depth - 1, maxDepth) + frameLocal;
}

} // namespace

TEST(SoftAssert, FailedCheckWritesOneLineAndRunsTheFallback)
{
    MessageCapture capture;
    EXPECT_EQ(checked(5), 5);
    EXPECT_TRUE(capture.messages().isEmpty());
    EXPECT_EQ(checked(0), -1);
    const QStringList captured = capture.messages();
    ASSERT_EQ(captured.size(), 1);
    static const QRegularExpression line(
        R"(^SOFT ASSERT \[\d\d:\d\d:\d\d\.\d\d\d\]: "value > 0" in .*tst_softassert\.cpp:\d+$)");
    EXPECT_TRUE(line.match(captured.first()).hasMatch()) << captured.first().toStdString();
}

TEST(SoftAssert, CheckContinues)
{
    MessageCapture capture;
    EXPECT_EQ(incrementedAfterCheck(0), 1);
    EXPECT_EQ(capture.messages().size(), 1);
    EXPECT_EQ(incrementedAfterCheck(4), 5);
    EXPECT_EQ(capture.messages().size(), 1);
}

TEST(SoftAssertDeathTest, FatalWithEmptyQdFatalAsserts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set in the child only, so the rest of a batch run stays non-fatal.
    EXPECT_DEATH(
        {
            setenv("QD_FATAL_ASSERTS", "", 1);
            checked(0);
        },
        R"(SOFT ASSERT \[[0-9:.]+\] made fatal: "value > 0" in )");
}

TEST(SoftAssert, BacktraceDepthAddsFrameLines)
{
    setenv("QD_BACKTRACE_MAXDEPTH", "5", 1);
    MessageCapture capture;
    checked(0);
    // Read once: changing the variable afterwards has no effect.
    setenv("QD_BACKTRACE_MAXDEPTH", "0", 1);
    checked(0);
    const QStringList captured = capture.messages();
    ASSERT_EQ(captured.size(), 12);
    EXPECT_TRUE(captured.at(1).startsWith("\"0x"));
}

TEST(SoftAssert, BacktraceDepthIsCappedAndIgnoresGarbage)
{
    // From 1,200 frames down the stack is deeper than the cap, so the cap
    // and nothing else decides how many lines there are.
    MessageCapture capture;
    backtraceFromDepth(1200, 5000);
    EXPECT_EQ(capture.messages().size(), 1000);
    capture.clear();
    backtraceFromDepth(1200, static_cast<unsigned int>(-1));
    EXPECT_EQ(capture.messages().size(), 1000);
    capture.clear();
    backtraceFromDepth(1200, 7);
    EXPECT_EQ(capture.messages().size(), 7);
}

TEST(SoftAssert, NonNumericDepthAddsNothing)
{
    setenv("QD_BACKTRACE_MAXDEPTH", "abc", 1);
    MessageCapture capture;
    checked(0);
    EXPECT_EQ(capture.messages().size(), 1);
}
