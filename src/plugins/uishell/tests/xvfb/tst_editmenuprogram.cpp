// build/bin/orvex as a user meets the main menu: on Xvfb, a rectangle made
// on the canvas is copied, pasted, deleted, cut and selected through Edit of
// the tool bar's menu button, and after the menu opened and closed the
// canvas still takes the keyboard: Ctrl+C, Ctrl+V, Ctrl+X and an arrow key
// act on the selection. Every step is read back from the file.
#include <designercore/testsupport/programtest.h>
#include <systemstorage/builtinids.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace {

using namespace DesignerCore;
using TestSupport::pollUntil;
using TestSupport::sqliteQuery;

constexpr int Timeout = 60000;

// The entries of the main menu's Edit submenu, by their text lines.
enum EditEntry { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll, EditEntries };
// Edit is the eighth text line of the main menu.
constexpr int EditLine = 7;

class EditMenuProgram : public DesignerCoreTest::ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeProject("Menu");
        ASSERT_TRUE(startAndOpen(deadline));
    }

    QString lastHistoryRow() const
    {
        return sqliteQuery(file, "SELECT description FROM history ORDER BY id DESC LIMIT 1");
    }

    // The nodes selected on the page.
    int selected() const
    {
        return sqliteQuery(file, "SELECT COUNT(*) FROM selections WHERE selection_id >> 32 = 1").toInt();
    }

    int rectangles() const
    {
        return sqliteQuery(file, QString("SELECT COUNT(*) FROM objects WHERE type_id=%1")
                                     .arg(int(BuiltinIds::Type::RectangleShape)))
            .toInt();
    }

    std::string failure()
    {
        return QString("history:\n%1\n%2")
            .arg(sqliteQuery(file, "SELECT id, description FROM history"), program.output())
            .toStdString();
    }

    // R and a click on the canvas make a rectangle, selected, with the
    // canvas holding the keyboard; repeated in case the first keys came
    // before the canvas took them.
    bool createRectangle()
    {
        const QRegularExpression created(R"(^Create 'Rectangle' \(Object\(\d+\)\)$)");
        while (!created.match(lastHistoryRow()).hasMatch() && !deadline.hasExpired()) {
            program.click({800, 550});
            program.key({"r"});
            program.click({560, 300});
            pollUntil(QDeadlineTimer(20000), [&] { return created.match(lastHistoryRow()).hasMatch(); });
        }
        return created.match(lastHistoryRow()).hasMatch();
    }

    // Opens Edit of the main menu and clicks one of its entries, greyed or
    // not: the lines are read at a brightness that disabled text reaches.
    bool editMenu(EditEntry entry)
    {
        const TestSupport::WholeProgram::Popup menu = program.openMenu(
            program.origin() + TestSupport::WholeProgram::MainMenuButton, false, EditLine + 1);
        if (menu.window.isEmpty() || menu.lines.size() <= EditLine)
            return false;
        const TestSupport::WholeProgram::Popup submenu = program.openMenu(
            {menu.geometry.left() + 40, menu.lines[EditLine]}, true, 1);
        if (submenu.window.isEmpty())
            return false;
        QList<int> lines;
        pollUntil(QDeadlineTimer(Timeout), [&] {
            const QRect area = submenu.geometry;
            lines = TestSupport::textLines(program.screen(),
                                           QRect(QPoint(area.left() + 8, area.top() + 4),
                                                 QPoint(area.left() + 119, area.bottom() - 4)),
                                           90);
            return lines.size() == EditEntries;
        });
        if (lines.size() != EditEntries)
            return false;
        program.saveScreen(QString("editmenu-%1.png").arg(int(entry)));
        program.click({submenu.geometry.left() + 40, lines[entry]});
        return true;
    }

    // The history row that an Edit entry should write, tried again while
    // the menus miss the click under load. An entry that writes nothing of
    // its own, such as Copy before Paste, goes first in every attempt: a
    // missed click on it shows only as the row that does not come.
    bool editMenuWrites(EditEntry entry, const QString &row, std::optional<EditEntry> first = {})
    {
        const int before = sqliteQuery(file, "SELECT MAX(id) FROM history").toInt();
        const auto written = [&] {
            return sqliteQuery(file, QString("SELECT COUNT(*) FROM history WHERE id > %1 AND description = '%2'")
                                         .arg(before)
                                         .arg(row))
                       .toInt()
                   > 0;
        };
        for (int attempt = 0; attempt < 3 && !written(); ++attempt) {
            if ((!first || editMenu(*first)) && editMenu(entry) && pollUntil(QDeadlineTimer(20000), written))
                return true;
            closeMenus();
        }
        return written();
    }

    // Escape closes the menus; their windows go.
    void closeMenus()
    {
        const qsizetype known = program.windows().size();
        program.key({"Escape"});
        program.key({"Escape"});
        pollUntil(QDeadlineTimer(Timeout), [&] { return program.windows().size() < known || known <= 1; });
    }

    QDeadlineTimer deadline{6 * Timeout};
};

TEST_F(EditMenuProgram, CopyPasteAndDeleteOfTheMainMenuActOnTheCanvasSelection)
{
    ASSERT_TRUE(createRectangle()) << failure();
    ASSERT_EQ(rectangles(), 1) << failure();

    // Copy writes nothing to the file; the paste that follows shows it.
    ASSERT_TRUE(editMenuWrites(Paste, "Select pasted nodes", Copy)) << failure();
    EXPECT_EQ(rectangles(), 2) << failure();

    ASSERT_TRUE(editMenuWrites(Delete, "Remove 1 items")) << failure();
    EXPECT_EQ(rectangles(), 1) << failure();
}

TEST_F(EditMenuProgram, CutAndSelectAllOfTheMainMenuActOnTheCanvas)
{
    ASSERT_TRUE(createRectangle()) << failure();

    ASSERT_TRUE(editMenuWrites(Cut, "Cut 1 nodes")) << failure();
    EXPECT_EQ(rectangles(), 0) << failure();
    EXPECT_EQ(selected(), 0) << failure();
    ASSERT_TRUE(editMenuWrites(Paste, "Select pasted nodes")) << failure();
    EXPECT_EQ(rectangles(), 1) << failure();

    ASSERT_TRUE(createRectangle()) << failure();
    ASSERT_EQ(selected(), 1) << failure();
    const QString page = sqliteQuery(file, "SELECT MIN(id) FROM nodes WHERE id > 0 AND id >> 21 = 1");
    ASSERT_TRUE(editMenuWrites(SelectAll, "Select all items on Page " + page)) << failure();
    EXPECT_EQ(selected(), 2) << failure();

    // The key of Cut, with the keyboard back on the canvas.
    program.key({"ctrl+x"});
    EXPECT_TRUE(pollUntil(deadline, [&] { return lastHistoryRow() == "Cut 2 nodes"; })) << failure();
    EXPECT_EQ(rectangles(), 0) << failure();
}

TEST_F(EditMenuProgram, TheKeyboardGoesBackToTheCanvasWhenTheMainMenuCloses)
{
    ASSERT_TRUE(createRectangle()) << failure();
    const QString x = QString("SELECT value FROM properties WHERE node_id=(SELECT MAX(id) FROM objects WHERE type_id=%1) "
                              "AND property_declaration_id=%2")
                          .arg(int(BuiltinIds::Type::RectangleShape))
                          .arg(int(BuiltinIds::Property::Item::x));
    const double createdX = sqliteQuery(file, x).toDouble();

    const TestSupport::WholeProgram::Popup menu = program.openPopup(
        program.origin() + TestSupport::WholeProgram::MainMenuButton, false, EditLine + 1);
    ASSERT_FALSE(menu.window.isEmpty()) << failure();
    program.key({"Escape"});
    ASSERT_TRUE(pollUntil(deadline, [&] { return !program.windows().contains(menu.window); })) << failure();

    program.key({"ctrl+c"});
    program.key({"ctrl+v"});
    ASSERT_TRUE(pollUntil(deadline, [&] { return lastHistoryRow() == "Select pasted nodes"; })) << failure();
    EXPECT_EQ(rectangles(), 2) << failure();

    // A key the canvas handles itself: the pasted copy moves one pixel.
    const double pastedX = sqliteQuery(file, x).toDouble();
    program.key({"Right"});
    EXPECT_TRUE(pollUntil(deadline, [&] { return sqliteQuery(file, x).toDouble() == pastedX + 1; }))
        << createdX << " " << pastedX << failure();
}

} // namespace
