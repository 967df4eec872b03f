// Runs the tests against an X server of their own, started before the
// application object and stopped after the last test.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>

#include <cstdio>

// Lets Xvfb choose the display number and print it to its standard output, then points DISPLAY and
// the Qt platform at that server before the tests run. Listing the tests returns before any server
// is started.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    QProcess xvfb;
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
    if (!xvfb.waitForStarted(10000)) {
        std::fprintf(stderr, "Xvfb is needed for these tests\n");
        return 1;
    }
    QByteArray number;
    const QDeadlineTimer deadline(20000);
    // The number may arrive in pieces, so only its newline marks it complete: "99\n" becomes
    // DISPLAY ":99". Xvfb exiting or 20 seconds passing also ends the wait.
    while (!number.contains('\n') && !deadline.hasExpired() && xvfb.state() == QProcess::Running) {
        xvfb.waitForReadyRead(100);
        number += xvfb.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", xvfb.readAllStandardError().constData());
        return 1;
    }
    qputenv("DISPLAY", ":" + number.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");

    const int result = RUN_ALL_TESTS();
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return result;
}
