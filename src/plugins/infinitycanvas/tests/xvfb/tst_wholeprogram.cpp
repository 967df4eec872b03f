// build/bin/orvex as a user meets the canvas: on Xvfb, a project holding one
// page is opened from the welcome page with the mouse; R, a click, a drag of
// the new rectangle by 100 pixels with the real pointer and Ctrl+Z leave
// the creation and the move in the file's history, and the undo puts x back.
#include <designercore/model/projectstoragetypes.h>
#include <designercore/testsupport/programtest.h>
#include <systemstorage/builtinids.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace DesignerCore;
using TestSupport::pollUntil;
using TestSupport::sqliteQuery;

constexpr int Timeout = 60000;
// The fill of a new rectangle.
constexpr int RectangleColor = 0x55FFFF;

QString lastHistoryRow(const QString &file)
{
    return sqliteQuery(file, "SELECT description FROM history ORDER BY id DESC LIMIT 1");
}

class WholeProgram : public DesignerCoreTest::ProgramTest
{};

TEST_F(WholeProgram, RectangleCreatedDraggedAndUndoneLeavesCreateThenMoveAndXBack)
{
    writeProject("Canvas");
    const int preparedRows = sqliteQuery(file, "SELECT MAX(id) FROM history").toInt();

    const QDeadlineTimer deadline(4 * Timeout);
    ASSERT_TRUE(startAndOpen(deadline));

    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };
    const auto failure = [&] {
        return QString("history %1\n%2")
            .arg(sqliteQuery(file, "SELECT id, description FROM history"), program.output())
            .toStdString();
    };

    // Places in the 1260 x 700 main window at 100 %: an empty spot of the
    // canvas (right of the floating toolbox) and the point the rectangle
    // is created around. R needs the canvas's keyboard focus, so the canvas
    // is clicked first; R and the click are repeated until the creation is
    // stored, in case the first keys came before the canvas took them.
    const QStringList emptySpot{"800", "550"};
    const QStringList createAt{"560", "300"};
    const QRegularExpression created(R"(^Create 'Rectangle' \(Object\((\d+)\)\)$)");
    while (!created.match(lastHistoryRow(file)).hasMatch() && !deadline.hasExpired()) {
        xdotool(QStringList{"mousemove"} + emptySpot + QStringList{"click", "1"});
        xdotool({"key", "r"});
        xdotool(QStringList{"mousemove"} + createAt + QStringList{"click", "1"});
        pollUntil(QDeadlineTimer(20000), [&] { return created.match(lastHistoryRow(file)).hasMatch(); });
    }
    const QRegularExpressionMatch match = created.match(lastHistoryRow(file));
    ASSERT_TRUE(match.hasMatch()) << failure();
    const QString createdRow = sqliteQuery(file, "SELECT MAX(id) FROM history");
    const QString storedX = QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                .arg(match.captured(1))
                                .arg(int(BuiltinIds::Property::Item::x));
    ASSERT_FALSE(sqliteQuery(file, storedX).isEmpty()) << failure();
    const double createdX = sqliteQuery(file, storedX).toDouble();

    // The render process draws the rectangle before it can be grabbed. Its
    // colour is looked at away from the pointer, which Xvfb draws into the
    // screen too.
    ASSERT_TRUE(pollUntil(deadline, [&] { return program.pixel(530, 275) == RectangleColor; }))
        << QString::number(program.pixel(530, 275), 16).toStdString() << failure();

    // The rectangle's first pixel of fill along a row away from the pointer.
    const auto leftEdge = [&] {
        for (int x = 400; x < 900; ++x) {
            if (program.pixel(x, 275) == RectangleColor)
                return x;
        }
        return -1;
    };
    const int startEdge = leftEdge();
    ASSERT_NE(startEdge, -1) << failure();

    // The real pointer drags it 100 pixels right. It grabs the rectangle
    // away from the creating click, so a quick press is no double click.
    // The canvas takes at most one move every 30 ms and drops the others,
    // the first taken only starts the drag: the pointer goes back and forth
    // by a pixel, each time until the screen shows the rectangle followed,
    // so that the last move comes apart from the one before it.
    xdotool({"mousemove", "540", "325", "mousedown", "1"});
    for (int step = 1; step <= 10; ++step)
        xdotool({"mousemove", QString::number(540 + 10 * step), "325"});
    while (!deadline.hasExpired()
           && !pollUntil(QDeadlineTimer(1000), [&] { return leftEdge() == startEdge + 100; })) {
        xdotool({"mousemove", "639", "325"});
        pollUntil(QDeadlineTimer(1000), [&] { return leftEdge() == startEdge + 99; });
        xdotool({"mousemove", "640", "325"});
    }
    ASSERT_EQ(leftEdge(), startEdge + 100) << failure();
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(pollUntil(deadline, [&] { return lastHistoryRow(file) == "Move 1 items"; })) << failure();
    EXPECT_EQ(sqliteQuery(file, storedX).toDouble(), createdX + 100) << failure();

    xdotool({"key", "ctrl+z"});
    EXPECT_TRUE(pollUntil(deadline, [&] { return sqliteQuery(file, storedX).toDouble() == createdX; })) << failure();

    ASSERT_TRUE(program.quit(800, 550)) << failure();

    // Read back once the program has closed the file.
    EXPECT_EQ(sqliteQuery(file, QString("SELECT description FROM history WHERE id > %1 ORDER BY id").arg(preparedRows)),
              match.captured(0) + "\nMove 1 items");
    EXPECT_EQ(sqliteQuery(file,
                          QString("SELECT value FROM annotations WHERE scope_kind=0 AND scope_id=0 AND key_id=%1")
                              .arg(historyCursorKey.internalId())),
              createdRow);
    EXPECT_EQ(sqliteQuery(file, storedX).toDouble(), createdX);
}

} // namespace
