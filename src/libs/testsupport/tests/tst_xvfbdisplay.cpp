#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// Xvfb prints the keymap compiler's warnings for each xdotool key (about
// 700 bytes), and whole-program tests send hundreds of keys while they poll
// and read nothing: the display must keep answering past a pipe's 64 KiB.
TEST(XvfbDisplay, KeepsAnsweringAfterMoreKeysThanAPipeHoldsMessagesOf)
{
    TestSupport::XvfbDisplay display;
    ASSERT_TRUE(display.start());
    for (int round = 0; round < 150; ++round) {
        QProcess xdotool;
        xdotool.setProcessEnvironment(display.environment());
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(xdotool.waitForFinished(30000)) << "the display stopped answering at key " << round;
        ASSERT_EQ(xdotool.exitCode(), 0) << "key " << round;
    }
}

} // namespace
