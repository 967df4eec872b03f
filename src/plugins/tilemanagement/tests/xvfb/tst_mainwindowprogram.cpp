// build/bin/orvex started as a new user would, on a display of its own: one
// main window titled with the display name, 1260 x 700 at first and never
// smaller than 800 x 600; moved and resized, Ctrl+Q saves its geometry and
// the next start reopens it so, also when it was left at the screen's
// corner.

#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>

#include <optional>
#include <testsupport/treepaths.h>

namespace {

using TestSupport::pollUntil;
using TestSupport::WholeProgram;
using TestSupport::WholeProgramTimeout;

class MainWindowProgram : public ::testing::Test
{
protected:
    // Starts orvex and waits until its window maps drawn at the size it
    // should open with, so the checks read it settled; the windows mapped
    // with a name then.
    QStringList start(QSize size)
    {
        if (!program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM))))
            return {};
        QStringList found;
        if (!pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return !(found = program.windows(".")).isEmpty(); }))
            return {};
        pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] {
            return program.waitDrawn(found.first(), QDeadlineTimer(WholeProgramTimeout))
                   && program.geometry(found.first()).size() == size;
        });
        return program.windows(".");
    }

    // A click into the window, then Ctrl+Q once the window holds the
    // keyboard: a key pressed before goes to the root window and is lost,
    // since with no window manager the focus follows only once the program
    // has handled the click. The exit code, nothing when it did not end.
    std::optional<int> quit(const QString &window)
    {
        program.xdotool({"mousemove", "--window", window, "600", "400", "click", "1"});
        program.xdotool({"windowfocus", window});
        pollUntil(QDeadlineTimer(30000), [&] { return program.xdotoolOutput({"getwindowfocus", "-f"}) == window; });
        program.key({"ctrl+q"});
        return program.exitCode();
    }

    // Whether a settings file below home holds the main window's geometry.
    bool geometryStored() const
    {
        QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains("WindowGeometry"))
                return true;
        }
        return false;
    }

    QTemporaryDir home;
    WholeProgram program{home.path(), {1920, 1080}};
};

TEST_F(MainWindowProgram, OpensAt1260By700NeverBelow800By600AndReopensWhereItWasLeft)
{
    const QStringList found = start({1260, 700});
    ASSERT_EQ(found.size(), 1) << "one window maps" << program.output().toStdString();
    const QString window = found.first();
    EXPECT_EQ(program.xdotoolOutput({"getwindowname", window}), "Orvex") << "titled with the display name";
    EXPECT_EQ(program.geometry(window).size(), QSize(1260, 700)) << "first size";
    QProcess xprop;
    xprop.setProcessEnvironment(program.environment());
    xprop.start("xprop", {"-id", window, "WM_NORMAL_HINTS"});
    ASSERT_TRUE(xprop.waitForFinished(WholeProgramTimeout));
    EXPECT_TRUE(xprop.readAllStandardOutput().contains("program specified minimum size: 800 by 600"))
        << "never below 800 x 600 (size hints)";

    program.xdotool({"windowmove", "--sync", window, "150", "120"});
    program.xdotool({"windowsize", "--sync", window, "1000", "650"});
    pollUntil(QDeadlineTimer(30000), [&] { return program.geometry(window) == QRect(150, 120, 1000, 650); });
    const QRect moved = program.geometry(window);
    EXPECT_EQ(moved.size(), QSize(1000, 650)) << "resized";
    EXPECT_EQ(quit(window), 0) << "Ctrl+Q quits with 0";
    EXPECT_TRUE(geometryStored()) << "Tiles/MainWindow/WindowGeometry saved";

    const QStringList again = start(moved.size());
    ASSERT_FALSE(again.isEmpty()) << program.output().toStdString();
    EXPECT_EQ(program.geometry(again.first()), moved) << "reopens where it was left";
    EXPECT_EQ(quit(again.first()), 0) << "second Ctrl+Q quits with 0";
}

// Without a window manager the window has no frame: left where it opened,
// at the screen's corner, it comes back there and not a title bar lower.
TEST_F(MainWindowProgram, ReopensAtTheScreensCornerWhenLeftThere)
{
    const QStringList found = start({1260, 700});
    ASSERT_EQ(found.size(), 1) << program.output().toStdString();
    ASSERT_EQ(program.geometry(found.first()), QRect(0, 0, 1260, 700));
    EXPECT_EQ(quit(found.first()), 0);

    const QStringList again = start({1260, 700});
    ASSERT_FALSE(again.isEmpty()) << program.output().toStdString();
    EXPECT_EQ(program.geometry(again.first()), QRect(0, 0, 1260, 700)) << "reopens where it was left";
    EXPECT_EQ(quit(again.first()), 0);
}

} // namespace
