// The shared OpenGL context made while the plugins load: on a display it is
// made off the main thread, owned by the main thread afterwards, and the
// windows shown after it, or while it is being made, render with it; the
// image format plugins are loaded with it and serve the main thread; a run
// that ends while it is being made ends cleanly. Without OpenGL nothing is
// started.
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <testsupport/treepaths.h>

namespace {

constexpr int HelperTimeout = 90000;

struct HelperRun
{
    bool finished = false;
    int exitCode = -1;
    QStringList lines;
};

HelperRun runHelper(const QProcessEnvironment &environment, const QString &mode)
{
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(TestSupport::buildPath(QStringLiteral(GRAPHICSWARMUP_HELPER)), {mode});
    HelperRun run;
    run.finished = helper.waitForFinished(HelperTimeout);
    if (!run.finished)
        helper.kill();
    run.exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    run.lines = QString::fromUtf8(helper.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

TEST(GraphicsWarmUp, OnADisplayTheSharedContextIsMadeAheadAndWindowsRenderWithIt)
{
    TestSupport::XvfbDisplay display;
    ASSERT_TRUE(display.start()) << "Xvfb is needed";
    QTemporaryDir tmp;
    QProcessEnvironment environment = display.environment();
    environment.insert(QStringLiteral("TMPDIR"), tmp.path());

    const struct
    {
        const char *mode;
        QStringList lines;
    } cases[] = {
        {"joined", {"started 1", "made 1", "formats 1 1", "jpeg red", "context 1 1", "pixel #ff0000"}},
        {"racing", {"started 1", "context 1 1", "pixel #ff0000"}},
        {"quit", {"started 1"}},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.mode);
        const HelperRun run = runHelper(environment, QString::fromLatin1(expected.mode));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.lines, expected.lines);
    }
}

TEST(GraphicsWarmUp, WithoutOpenGLNothingIsStarted)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    const HelperRun run = runHelper(environment, QStringLiteral("quit"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, QStringList{"started 0"});
}

} // namespace
