// The strip of open projects and the project name field tried in
// build/bin/orvex as a user would, on a display of its own: the screen is
// read at named points in the design theme's colours, and the project files
// are checked afterwards. With ORVEX_SCREENSHOT_DIR set the screens are
// saved there as well.

#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <testsupport/treepaths.h>

namespace {

using TestSupport::pollUntil;
using TestSupport::WholeProgram;
using TestSupport::WholeProgramTimeout;

// Design theme tokens.
constexpr QRgb BackgroundDefault = 0x262626;
constexpr QRgb ForegroundMuted = 0x363636;
constexpr QRgb StrokeStrong = 0x666666;
constexpr QRgb DangerDefault = 0xdf4949;
constexpr QRgb TextDefault = 0xf2f2f2;

// Below the strip (32) and its handle (1), the tool bar (40).
constexpr int ToolBarBottom = 32 + 1 + 40;

QRgb at(const QImage &screen, int x, int y)
{
    return screen.valid(x, y) ? screen.pixel(x, y) & 0xFFFFFF : 0;
}

// Columns of the strip (rows 4 to 27) from x0 up to x1 that are not the
// strip's background.
QList<int> stripPixels(const QImage &screen, int x0, int x1)
{
    QList<int> columns;
    for (int x = x0; x < x1; ++x) {
        for (int y = 4; y < 28; ++y) {
            if (at(screen, x, y) != BackgroundDefault) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

struct ColourRun
{
    int x;
    int y;
    int length;
};

// The runs of one colour down each column of the area x0 <= x < x1,
// y0 <= y < y1.
QList<ColourRun> verticalRuns(const QImage &screen, QRgb colour, int x0, int x1, int y0, int y1)
{
    QList<ColourRun> runs;
    for (int x = x0; x < x1; ++x) {
        int length = 0;
        for (int y = y0; y <= y1; ++y) {
            if (y < y1 && at(screen, x, y) == colour) {
                ++length;
            } else if (length) {
                runs.append({x, y - length, length});
                length = 0;
            }
        }
    }
    return runs;
}

// The name field's area, left of the inspector.
QList<ColourRun> fieldRuns(const QImage &screen, QRgb colour)
{
    return verticalRuns(screen, colour, 0, 260, ToolBarBottom, ToolBarBottom + 60);
}

bool hasBorder(const QImage &screen, QRgb colour)
{
    const QList<ColourRun> runs = fieldRuns(screen, colour);
    return std::any_of(runs.begin(), runs.end(), [](const ColourRun &run) { return run.length >= 10; });
}

class ProjectUiProgram : public ::testing::Test
{
protected:
    QTemporaryDir home;
    WholeProgram program{home.path(), {1920, 1080}};
};

TEST_F(ProjectUiProgram, TheStripAndTheNameFieldMakeOpenRenameAndKeepProjects)
{
    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)))) << "the main window maps";
    const QString window = program.windows(".").value(0);
    const QRect geometry = program.geometry(window);
    const int width = geometry.width();
    const int height = geometry.height();
    const QRect windowArea(0, 0, width, height);
    const auto wait = [](auto condition) { return pollUntil(QDeadlineTimer(30000), condition); };

    // Welcome mode: the strip across the top, home checked, add at the left.
    ASSERT_TRUE(program.waitWelcome(QDeadlineTimer(WholeProgramTimeout))) << "the welcome page shows";
    QImage screen = program.screen();
    program.saveScreen("strip-welcome.png", windowArea);
    int background = 0;
    for (int x = 0; x < width; ++x)
        background += at(screen, x, 2) == BackgroundDefault;
    EXPECT_TRUE(width >= 640 && background > width * 0.95) << "strip across the window (" << width
                                                             << " px) in background_default";
    bool stripHigh = true;
    for (int y = 0; y < 32; ++y)
        stripHigh = stripHigh && at(screen, width - 20, y) == BackgroundDefault;
    EXPECT_TRUE(stripHigh) << "strip at least 32 px high";
    EXPECT_TRUE(at(screen, 14, 16) == ForegroundMuted && at(screen, 34, 16) == ForegroundMuted)
        << "home button (12..36) checked in foreground_muted";
    QList<int> used = stripPixels(screen, 0, width);
    EXPECT_TRUE(!used.isEmpty() && used.last() < 80
                && std::any_of(used.begin(), used.end(), [](int x) { return 52 <= x && x < 76; }))
        << "add button at 52..76, nothing to its right (last at " << used.value(used.size() - 1, -1) << ')';
    const QStringList before = program.projects();

    // The add button makes "Untitled", opens it and shows its tab.
    program.xdotool({"mousemove", "64", "16", "click", "1"});
    EXPECT_TRUE(wait([&] { return program.projects().contains("Untitled.orvex"); })) << "add button wrote Untitled.orvex";
    EXPECT_TRUE(wait([&] { return at(program.screen(), 14, 16) == BackgroundDefault; }))
        << "home button unchecked in design mode";
    // The pointer off the strip: its hover look goes.
    const QString middleX = QString::number(width / 2);
    const QString middleY = QString::number(height / 2);
    const auto oneTab = [](const QList<int> &columns) {
        return !columns.isEmpty() && 44 <= columns.first() && columns.first() < 60 && columns.last() < 250;
    };
    program.xdotool({"mousemove", middleX, middleY});
    wait([&] { return oneTab(stripPixels(program.screen(), 40, width)); });
    screen = program.screen();
    program.saveScreen("strip-design.png", windowArea);
    // The tool bar below it has a handle of its own in between.
    stripHigh = at(screen, width - 20, 32) != BackgroundDefault;
    for (int y = 0; y < 32; ++y)
        stripHigh = stripHigh && at(screen, width - 20, y) == BackgroundDefault;
    EXPECT_TRUE(stripHigh) << "strip 32 px high above the tool bar";
    used = stripPixels(screen, 40, width);
    EXPECT_TRUE(oneTab(used)) << "one tab and the add button at the left (" << used.value(0, -1) << ".."
                              << used.value(used.size() - 1, -1) << ')';

    // The name field: the topmost text of the left panel below the tool bar.
    int nameY = ToolBarBottom + 20;
    bool textShown = false;
    for (int y = ToolBarBottom; y < ToolBarBottom + 60 && !textShown; ++y) {
        for (int x = 0; x < 250 && !textShown; ++x) {
            if (at(screen, x, y) == TextDefault) {
                textShown = true;
                nameY = y + 6;
            }
        }
    }
    EXPECT_TRUE(textShown) << "project name shown below the tool bar";
    const QString name = QString::number(nameY);
    program.xdotool({"mousemove", "150", name, "click", "1"});

    // Focused: a stroke_strong border and a blinking 17 px cursor.
    QList<ColourRun> border;
    QList<ColourRun> cursor;
    const auto focused = [&] {
        const QImage now = program.screen();
        border.clear();
        cursor.clear();
        for (const ColourRun &run : fieldRuns(now, StrokeStrong)) {
            if (run.length >= 10)
                border << run;
        }
        for (const ColourRun &run : fieldRuns(now, TextDefault)) {
            if (run.length == 17)
                cursor << run;
        }
        return !border.isEmpty() && !cursor.isEmpty();
    };
    EXPECT_TRUE(wait(focused)) << "focused field: stroke_strong border (" << border.size() << " runs), 17 px cursor ("
                               << cursor.size() << " runs)";
    if (!cursor.isEmpty()) {
        const int cursorX = cursor.first().x;
        bool neighbours = false;
        for (const ColourRun &run : verticalRuns(program.screen(), TextDefault, cursorX - 1, cursorX + 2, ToolBarBottom,
                                           ToolBarBottom + 60))
            neighbours = neighbours || (run.x != cursorX && run.length >= 17);
        EXPECT_FALSE(neighbours) << "cursor 1 px wide at x " << cursorX;
    }
    program.saveScreen("name-focused.png", windowArea);

    // Another file's stem: the border turns notification_danger_default and
    // Return keeps editing; Escape brings the name back.
    program.key({"ctrl+a"});
    const QString taken = before.isEmpty() ? QStringLiteral("x") : before.first().chopped(QStringLiteral(".orvex").size());
    program.type(taken);
    EXPECT_TRUE(wait([&] { return hasBorder(program.screen(), DangerDefault); }))
        << "another file's stem turns the border notification_danger_default";
    program.saveScreen("name-taken.png", windowArea);
    // A letter typed after Return still lands in the field: the name is free
    // then, and the border of a field in edit comes back.
    program.key({"Return"});
    program.xdotool({"type", "x"});
    EXPECT_TRUE(wait([&] { return hasBorder(program.screen(), StrokeStrong); })) << "Return keeps editing";
    program.key({"Escape"});
    EXPECT_TRUE(wait([&] {
        const QImage now = program.screen();
        return !hasBorder(now, StrokeStrong) && !hasBorder(now, DangerDefault);
    })) << "Escape leaves the field without a border";

    // A new name, then home: the file is renamed once the project is left.
    program.xdotool({"mousemove", "150", name, "click", "1"});
    EXPECT_TRUE(wait(focused)) << "the field takes a new name";
    program.key({"ctrl+a"});
    program.type("Renamed");
    program.key({"Return"});
    // Return ends the edit: the field's border goes.
    EXPECT_TRUE(wait([&] { return !hasBorder(program.screen(), StrokeStrong); })) << "Return ends the edit";
    EXPECT_TRUE(program.projects().contains("Untitled.orvex")) << "renaming the open project keeps its file for now";
    program.xdotool({"mousemove", "24", "16", "click", "1"});
    EXPECT_TRUE(wait([&] {
        const QStringList projects = program.projects();
        return projects.contains("Renamed.orvex") && !projects.contains("Untitled.orvex");
    })) << "home renames the file: "
        << program.projects().join(", ").toStdString();
    EXPECT_TRUE(wait([&] { return at(program.screen(), 14, 16) == ForegroundMuted; })) << "home checked again";
    const auto tabStays = [](const QList<int> &columns) {
        return !columns.isEmpty() && columns.first() < 60 && columns.last() > 90;
    };
    program.xdotool({"mousemove", middleX, middleY});
    wait([&] { return tabStays(stripPixels(program.screen(), 40, width)); });
    screen = program.screen();
    program.saveScreen("strip-home.png", windowArea);
    EXPECT_TRUE(tabStays(stripPixels(screen, 40, width))) << "the tab stays after home";

    // A second project opens beside the first, in a tab of its own, and
    // the strip prints no warning doing so. The add button follows the tab.
    const QList<int> homeStrip = stripPixels(screen, 40, width);
    ASSERT_FALSE(homeStrip.isEmpty());
    program.xdotool({"mousemove", QString::number(homeStrip.last() - 12), "16", "click", "1"});
    EXPECT_TRUE(wait([&] { return program.projects().contains("Untitled.orvex"); })) << "add button wrote Untitled.orvex";
    EXPECT_TRUE(wait([&] { return at(program.screen(), 14, 16) == BackgroundDefault; }))
        << "home button unchecked for the second project";
    program.xdotool({"mousemove", middleX, middleY});
    const auto twoTabs = [&](const QList<int> &columns) {
        return !columns.isEmpty() && columns.last() > homeStrip.last() + 60;
    };
    EXPECT_TRUE(wait([&] { return twoTabs(stripPixels(program.screen(), 40, width)); })) << "a second tab";
    program.saveScreen("strip-two-tabs.png", windowArea);

    QStringList expected = before + QStringList{"Renamed.orvex", "Untitled.orvex"};
    expected.sort();
    EXPECT_EQ(program.projects(), expected) << "project files afterwards";

    program.key({"ctrl+q"});
    EXPECT_EQ(program.exitCode(), 0) << "Ctrl+Q quits with 0" << program.output().toStdString();
}

} // namespace
