// build/bin/orvex as a user meets the canvas: on Xvfb, a project holding one
// page is opened from the welcome page with the mouse; R, a click, a drag of
// the new rectangle by 100 pixels with the real pointer and Ctrl+Z leave
// the creation and the move in the file's history, and the undo puts x back.
#include <designercore/model/projectstoragetypes.h>
#include <designercore/testsupport/programtest.h>
#include <mcpserver/testsupport/programagent.h>
#include <systemstorage/builtinids.h>
#include <testsupport/fulldisk.h>
#include <testsupport/processes.h>
#include <testsupport/screenimage.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QDeadlineTimer>
#include <QMap>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
{
protected:
    // The file's history and the program's output, for a failure's message.
    std::string failure()
    {
        return QString("history %1\n%2")
            .arg(sqliteQuery(file, "SELECT id, description FROM history"), program.output())
            .toStdString();
    }

    // A rectangle drawn with R and a click at (560, 300) of the 1260 x 700
    // main window at 100 %: R needs the canvas's keyboard focus, so an empty
    // spot of it (right of the floating toolbox) is clicked first; both are
    // repeated until the creation is stored, in case the first keys came
    // before the canvas took them. The match of its history row, holding
    // the object's id.
    QRegularExpressionMatch drawRectangle(const QDeadlineTimer &deadline)
    {
        const QRegularExpression created(R"(^Create 'Rectangle' \(Object\((\d+)\)\)$)");
        while (!created.match(lastHistoryRow(file)).hasMatch() && !deadline.hasExpired()) {
            program.xdotool({"mousemove", "800", "550", "click", "1"});
            program.xdotool({"key", "r"});
            program.xdotool({"mousemove", "560", "300", "click", "1"});
            pollUntil(QDeadlineTimer(20000), [&] { return created.match(lastHistoryRow(file)).hasMatch(); });
        }
        return created.match(lastHistoryRow(file));
    }
};

// Render processes stopped for as long as it lives, as on a machine too
// busy to give them time.
class StoppedRenderProcesses
{
public:
    explicit StoppedRenderProcesses(QList<qint64> processes)
        : m_processes(std::move(processes))
    {
        for (qint64 process : std::as_const(m_processes))
            ::kill(pid_t(process), SIGSTOP);
    }
    ~StoppedRenderProcesses() { resume(); }
    void resume()
    {
        for (qint64 process : std::as_const(m_processes))
            ::kill(pid_t(process), SIGCONT);
        m_processes.clear();
    }

private:
    QList<qint64> m_processes;
};

TEST_F(WholeProgram, RectangleCreatedDraggedAndUndoneLeavesCreateThenMoveAndXBack)
{
    writeProject("Canvas");
    const int preparedRows = sqliteQuery(file, "SELECT MAX(id) FROM history").toInt();

    const QDeadlineTimer deadline(4 * Timeout);
    ASSERT_TRUE(startAndOpen(deadline));

    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };
    const QRegularExpressionMatch match = drawRectangle(deadline);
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

// Everything the user does while the render process has not answered yet
// lands where the model puts it: a frame drawn, a rectangle drawn inside
// it, an arrow on the rectangle, and an arrow on a pasted copy.
TEST_F(WholeProgram, InputLandsWhileTheRenderProcessHasNotAnswered)
{
    writeProject("Stopped");
    const QDeadlineTimer deadline(4 * Timeout);
    // The program would end a render process that long without an answer.
    QProcessEnvironment patient;
    patient.insert("ZIZIDOZIVEZ_PUPPET_KILL_TIMEOUT", QString::number(30 * Timeout));
    ASSERT_TRUE(startAndOpen(deadline, patient));
    const QList<qint64> renderers = program.renderProcesses();
    ASSERT_FALSE(renderers.isEmpty()) << program.output().toStdString();
    StoppedRenderProcesses stopped(renderers);

    const auto objects = [&] { return sqliteQuery(file, "SELECT COUNT(*) FROM objects").toInt(); };
    const auto newest = [&] { return sqliteQuery(file, "SELECT MAX(id) FROM objects"); };
    const auto x = [&](const QString &node) {
        return sqliteQuery(file, QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                     .arg(node)
                                     .arg(int(BuiltinIds::Property::Item::x)))
            .toDouble();
    };
    const auto parent = [&](const QString &node) {
        return sqliteQuery(file, QString("SELECT parent_id >> 32 FROM nodes WHERE id=%1").arg(node));
    };
    // A tool's key and its gesture, again when the key came before the
    // canvas took the keyboard.
    const auto create = [&](const QString &key, const QStringList &gesture) {
        const int before = objects();
        for (int attempt = 0; attempt < 3 && objects() == before; ++attempt) {
            program.click({800, 550});
            program.key({key});
            program.xdotool(gesture);
            if (!pollUntil(QDeadlineTimer(Timeout / 3), [&] { return objects() > before; }))
                program.key({"Escape"});
        }
        return objects() == before + 1;
    };

    ASSERT_TRUE(create("f", {"mousemove", "--sync", "450", "200", "mousedown", "1", "mousemove", "--sync", "600",
                             "320", "sleep", "0.1", "mousemove", "--sync", "750", "450", "sleep", "0.1", "mouseup", "1"}))
        << failure();
    const QString frame = newest();
    ASSERT_TRUE(create("r", {"mousemove", "--sync", "600", "330", "click", "1"})) << failure();
    const QString inside = newest();
    EXPECT_EQ(parent(inside), frame) << failure();

    const double drawnX = x(inside);
    program.key({"Right"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return x(inside) == drawnX + 1; }))
        << drawnX << " " << x(inside) << failure();

    program.key({"ctrl+c"});
    program.key({"ctrl+v"});
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return lastHistoryRow(file) == "Select pasted nodes"; }))
        << failure();
    const QString copy = newest();
    ASSERT_NE(copy, inside);
    const double pastedX = x(copy);
    program.key({"Right"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return x(copy) == pastedX + 1; }))
        << pastedX << " " << x(copy) << failure();
    EXPECT_FALSE(program.reported(frame) || program.reported(inside) || program.reported(copy))
        << "the render process told of none of them";
    program.saveScreen("unreported-layers.png");

    stopped.resume();
    ASSERT_TRUE(program.quit(800, 550)) << failure();
}

// Processor seconds the processes have used, as the scheduler counts each
// thread's time on a processor.
double processorSeconds(const QList<qint64> &processes)
{
    double seconds = 0;
    for (const qint64 process : processes)
        seconds += TestSupport::processSeconds(process);
    return seconds;
}

// Whether render processes worked since the last time they were seen to:
// used more than a trace of processor time since then, or have a thread
// waiting to run. A loaded machine gives render processes, which lower
// their priority, so little time that their use alone looks idle while
// they still have work to do.
class RenderWork
{
public:
    explicit RenderWork(const QList<qint64> &processes)
        : m_since(processorSeconds(processes))
    {}

    bool seen(const QList<qint64> &processes)
    {
        const double now = processorSeconds(processes);
        if (now - m_since <= 0.01 && std::ranges::none_of(processes, TestSupport::hasRunnableThread))
            return false;
        m_since = now;
        return true;
    }

private:
    double m_since;
};

// A layer's colour, which the grids' rectangles all have and the canvas and
// its frame do not.
bool layerFill(QRgb pixel)
{
    return QColor(pixel).hsvSaturation() > 100;
}

// Whether a part of the screen shows a layer's colour.
bool showsLayers(const QImage &area)
{
    for (int y = 0; y < area.height(); y += 3) {
        for (int x = 0; x < area.width(); x += 3) {
            if (layerFill(area.pixel(x, y)))
                return true;
        }
    }
    return false;
}

// Whether two pictures of the canvas look alike: a render process's image
// drawn in a frame it shares with other layers may differ from one drawn
// with others by one in a channel of a pixel, and the layers that share a
// frame depend on which of them the canvas showed first.
bool looksAlike(const QImage &first, const QImage &second)
{
    if (first.size() != second.size())
        return false;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (!TestSupport::sameColourOnScreen(first.pixel(x, y), second.pixel(x, y)))
                return false;
        }
    }
    return true;
}

// A page of the rectangle grid opened again from its card, watched frame by
// frame on the canvas right of the floating toolbox, the grid's top left in
// it.
class Reopen : public WholeProgram
{
protected:
    static constexpr QRect canvas{QPoint(320, 110), QPoint(940, 680)};
    // Xvfb draws the pointer into the screen, which the double click on the
    // project's card leaves over the canvas: its box is left out.
    static constexpr QPoint pointer{478, 210};

    QImage canvasOf(const QImage &screen) const
    {
        QImage area = screen.copy(canvas);
        const QRect pointerBox(pointer - canvas.topLeft() - QPoint(4, 4), QSize(32, 40));
        QPainter(&area).fillRect(pointerBox, Qt::black);
        return area;
    }

    // Once for a second the render processes have not worked and the canvas
    // has not changed, the canvas they leave.
    QImage settle(const QDeadlineTimer &deadline, const std::function<void(const QImage &)> &eachFrame = {})
    {
        QImage last;
        QImage previousCanvas;
        RenderWork work(program.renderProcesses());
        QDeadlineTimer quiet(1000);
        while (!deadline.hasExpired()) {
            last = program.screen();
            if (eachFrame)
                eachFrame(last);
            QImage nowCanvas = canvasOf(last);
            if (work.seen(program.renderProcesses()) || nowCanvas != previousCanvas)
                quiet.setRemainingTime(1000);
            previousCanvas = std::move(nowCanvas);
            if (quiet.hasExpired())
                break;
            QThread::msleep(20);
        }
        return canvasOf(last);
    }

    // Once the canvas shows what `shows` looks for: a loaded machine may
    // leave it empty for a while after the open.
    ::testing::AssertionResult shownBy(const QDeadlineTimer &deadline, const std::function<bool(const QImage &)> &shows)
    {
        while (!shows(canvasOf(program.screen())) && !deadline.hasExpired())
            QThread::msleep(20);
        if (deadline.hasExpired())
            return ::testing::AssertionFailure() << "the page never showed";
        return ::testing::AssertionSuccess();
    }

    // The project's card double-clicked on the welcome page.
    void openFromItsCard()
    {
        program.xdotool({"mousemove", "--sync", QString::number(pointer.x()), QString::number(pointer.y()), "click",
                         "--repeat", "2", "1"});
    }
};

// A page opened again shows the images its cache holds, each in the bounds
// it was drawn for, until the render process's fresh one replaces it: the
// information process's first report of a layer's bounds (a shape's before
// its stroke is measured) must not stretch the cached image into a softened
// picture. Every frame from the first that shows the page until the render
// processes have done their work shows it as it looked once the first open
// had settled.
TEST_F(Reopen, AReopenedPageShowsItsCachedImagesUntilFreshOnesReplaceThemNeverStretched)
{
    constexpr int rectangles = 8000;
    writeProject("Reopen", [](ProjectModel &model, ProjectStorage &) {
        DesignerCoreTest::writeRectanglePage(model, rectangles);
    });
    const QDeadlineTimer deadline(6 * Timeout);
    ASSERT_TRUE(startAndOpen(deadline));
    ASSERT_TRUE(shownBy(deadline, showsLayers));
    const QImage settled = settle(deadline);
    ASSERT_FALSE(deadline.hasExpired());

    program.clickInWindow(TestSupport::WholeProgram::HomeButton);
    ASSERT_TRUE(program.waitWelcome(deadline));
    const QRect footRow(0, canvas.height() - 20, canvas.width(), 1);
    bool shown = false;
    int framesShown = 0;
    QImage softened;
    const auto watch = [&](const QImage &screen) {
        const QImage now = canvasOf(screen);
        if (!shown) {
            shown = looksAlike(now, settled);
            return;
        }
        // While the main window lays its panels out the canvas may stand
        // elsewhere for a frame: only frames of the settled layout (the
        // status bar along the canvas's foot where it was) are compared.
        if (now.copy(footRow) != settled.copy(footRow))
            return;
        ++framesShown;
        // A frame without any layer drawn is no picture of the page.
        if (softened.isNull() && !looksAlike(now, settled) && showsLayers(now))
            softened = now;
    };
    openFromItsCard();
    // Until the page shows, then until the fresh render processes are done.
    while (!shown && !deadline.hasExpired())
        watch(program.screen());
    settle(deadline, watch);
    ASSERT_TRUE(shown) << "the reopened page never looked as it did";
    EXPECT_GT(framesShown, 0);
    if (!softened.isNull()) {
        TestSupport::WholeProgram::saveImage(QStringLiteral("reopen-differing.png"), softened);
        TestSupport::WholeProgram::saveImage(QStringLiteral("reopen-settled.png"), settled);
    }
    EXPECT_TRUE(softened.isNull()) << "a frame of the reopened page differed from the settled page";
    ASSERT_TRUE(program.quit(800, 550));
}

// Whether the area holds a block of `size` x `size` pixels that all pass
// `test`: a layer's fill, not a line such as the outline of a layer under the
// pointer, nor the coloured fringes of text drawn for a screen's subpixels.
bool showsBlock(const QImage &area, int size, const std::function<bool(QRgb)> &test)
{
    const auto block = [&](int left, int top) {
        for (int y = top; y < top + size; y += 2) {
            for (int x = left; x < left + size; x += 2) {
                if (!test(area.pixel(x, y)))
                    return false;
            }
        }
        return true;
    };
    for (int y = 0; y + size < area.height(); y += 2) {
        for (int x = 0; x + size < area.width(); x += 2) {
            if (block(x, y))
                return true;
        }
    }
    return false;
}

// The grid in hues, its rectangles 20 pixels wide, and the one in grey, 10.
bool showsColouredBlock(const QImage &area)
{
    return showsBlock(area, 7, layerFill);
}

bool showsGreyBlock(const QImage &area)
{
    return showsBlock(area, 5, [](QRgb pixel) { return TestSupport::sameColourOnScreen(pixel, qRgb(128, 128, 128)); });
}

// The cache of a closed project's drawings is the program's, but its file
// is the user's: another program may put another project in its place (a
// sync, a restore, a copy), with the same ids for its layers. Opened again,
// the canvas shows nothing of the old drawings, not even for a frame: every
// frame until the render processes are done shows only the new file's grey
// layers, which it then shows.
TEST_F(Reopen, AProjectAnotherProgramReplacedShowsNoneOfTheOldDrawings)
{
    constexpr int rectangles = 2000;
    const QString replacement = home.filePath(QStringLiteral("Replacement.orvex"));
    DesignerCoreTest::editProjectFile(replacement.toStdString(), prepareCache().toStdString(),
                                      [](ProjectModel &model, ProjectStorage &) {
        DesignerCore::ProjectModelTransaction transaction{model, "Set up"};
        DesignerCoreTest::writeRectanglePage(model, rectangles, DesignerCoreTest::RectangleLooks::Grey);
    });
    writeProject("Reopen", [](ProjectModel &model, ProjectStorage &) {
        DesignerCoreTest::writeRectanglePage(model, rectangles);
    });
    const QDeadlineTimer deadline(6 * Timeout);
    ASSERT_TRUE(startAndOpen(deadline));
    ASSERT_TRUE(shownBy(deadline, showsColouredBlock));
    settle(deadline);
    program.clickInWindow(TestSupport::WholeProgram::HomeButton);
    ASSERT_TRUE(program.waitWelcome(deadline));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(replacement, file));

    QImage old;
    bool grey = false;
    const auto watch = [&](const QImage &screen) {
        const QImage now = canvasOf(screen);
        if (old.isNull() && showsColouredBlock(now))
            old = now;
        grey = grey || showsGreyBlock(now);
    };
    openFromItsCard();
    // Until the new file's layers show, then until the render processes are done.
    while (!grey && !deadline.hasExpired())
        watch(program.screen());
    settle(deadline, watch);
    if (!old.isNull())
        TestSupport::WholeProgram::saveImage(QStringLiteral("replaced-old-drawings.png"), old);
    EXPECT_TRUE(old.isNull()) << "a frame showed the drawings of the file that was there before";
    EXPECT_TRUE(grey) << "the new file's layers were not shown";
    ASSERT_TRUE(program.quit(800, 550));
}

// The longest run along a row of the area of pixels that all pass `test`.
int longestRun(const QImage &area, const std::function<bool(QRgb)> &test)
{
    int longest = 0;
    for (int y = 0; y < area.height(); ++y) {
        int run = 0;
        for (int x = 0; x < area.width(); ++x) {
            run = test(area.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// How thick the thickest line of pixels passing `test` is: the side of the
// largest square of them.
int thickestLine(const QImage &area, const std::function<bool(QRgb)> &test)
{
    // The side of the largest such square ending at each pixel of the row
    // above and of this one.
    std::vector<int> above(size_t(area.width()) + 1), row(size_t(area.width()) + 1);
    int thickest = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const size_t at = size_t(x) + 1;
            row[at] = test(area.pixel(x, y)) ? 1 + std::min({above[at], above[at - 1], row[at - 1]}) : 0;
            thickest = std::max(thickest, row[at]);
        }
        std::swap(above, row);
    }
    return thickest;
}

bool black(QRgb pixel)
{
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

// The project cache's information rows, node by node.
QMap<QString, QString> cachedInformation(const TestSupport::WholeProgram &program)
{
    QMap<QString, QString> rows;
    for (const QString &cache : program.cacheFiles()) {
        const QString found = sqliteQuery(cache, "SELECT node_id || ' ' || hex(info) FROM instance_infos");
        for (const QString &line : found.split('\n', Qt::SkipEmptyParts))
            rows.insert(line.section(' ', 0, 0), line.section(' ', 1));
    }
    return rows;
}

// The program's render process that draws the layers' images.
qint64 imageProcess(const QList<qint64> &processes)
{
    for (const qint64 process : processes) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').contains("rendermode"))
            return process;
    }
    return 0;
}

// An agent widens every layer while the render process that draws their
// images has no time to (it is stopped), and the designer goes back to the
// projects: the cache then holds the layers' new bounds beside images drawn
// for the old ones. Opened again, the canvas shows each old image at the size
// it was drawn, never stretched into the new bounds (a softened picture, its
// 2-pixel black outline smeared wide), until the fresh image replaces it.
TEST_F(Reopen, ImagesCachedForOtherBoundsAreShownAtTheirOwnSizeUntilTheFreshOnesCome)
{
    constexpr int rectangles = 96;
    std::vector<ObjectId> objects;
    writeProject("Reopen", [&](ProjectModel &model, ProjectStorage &storage) {
        DesignerCoreTest::PageSetUp page(model, storage);
        for (int index = 0; index < rectangles; ++index) {
            objects.push_back(page.rectangle("Rectangle", {{"x", index % 8 * 80.0},
                                                           {"y", index / 8 * 40.0},
                                                           {"width", 20.0},
                                                           {"height", 20.0},
                                                           {"radius", 0LL},
                                                           {"fillColor", QColor::fromHsv(index * 37 % 360, 200, 220)},
                                                           {"strokeColor", QColor(Qt::black)},
                                                           {"strokeWidth", 2.0}}));
        }
        model.setActivePage(page.page);
    });
    const QDeadlineTimer deadline(6 * Timeout);
    // The stopped process is not ended as one that stopped answering.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("ZIZIDOZIVEZ_PUPPET_KILL_TIMEOUT"), QStringLiteral("3600000"));
    ASSERT_TRUE(startAndOpen(deadline, environment));
    ASSERT_TRUE(shownBy(deadline, showsLayers));
    const QImage settled = settle(deadline);
    // The grid's part of the canvas: right of the box the pointer's place is
    // blacked out in, above the canvas's foot.
    const QRect grid(200, 0, canvas.width() - 200, canvas.height() - 40);
    const QImage first = settled.copy(grid);
    // The outline and the fill as drawn for their bounds.
    const int outline = thickestLine(first, black);
    const int fill = longestRun(first, layerFill);
    ASSERT_GE(outline, 1);
    ASSERT_LE(outline, 3);
    ASSERT_LT(fill, 25);

    McpProgramTest::Agent agent;
    ASSERT_TRUE(agent.connect(program, home, deadline));
    const qint64 drawing = imageProcess(program.renderProcesses());
    ASSERT_NE(drawing, 0);
    StoppedRenderProcesses stopped({drawing});
    const QMap<QString, QString> before = cachedInformation(program);
    QStringList changes;
    for (const ObjectId object : objects)
        changes << QString(R"({"op":"set_property","objectId":%1,"name":"width","value":50})").arg(object.internalId());
    agent.call("apply_changes", ("{\"changes\":[" + changes.join(',') + "]}").toStdString());
    ASSERT_EQ(agent.lastStatus(), 200);
    // The information process has told the new bounds, which the cache keeps.
    ASSERT_TRUE(pollUntil(deadline, [&] {
        const QMap<QString, QString> now = cachedInformation(program);
        return std::ranges::all_of(objects, [&](ObjectId object) {
            const QString node = QString::number(object.internalId());
            return now.contains(node) && now.value(node) != before.value(node);
        });
    }));

    program.clickInWindow(TestSupport::WholeProgram::HomeButton);
    ASSERT_TRUE(program.waitWelcome(deadline));
    // The program ends the project's render processes with it and starts
    // the next ones: the new one that draws is held too, once it has started
    // and waits for a project (it has not worked for half a second).
    qint64 next = 0;
    ASSERT_TRUE(pollUntil(deadline, [&] {
        next = imageProcess(program.renderProcesses());
        return next != 0 && next != drawing;
    }));
    RenderWork starting({next});
    QDeadlineTimer idle(500);
    while (!idle.hasExpired() && !deadline.hasExpired()) {
        if (starting.seen({next}))
            idle.setRemainingTime(500);
        QThread::msleep(50);
    }
    StoppedRenderProcesses stoppedNext({next});
    // While the main window lays its panels out the canvas may stand
    // elsewhere for a frame, the dark panels where the grid was: only frames
    // of the settled layout (the empty top row of the canvas as it was) are
    // looked at.
    const QRect topRow(0, 0, canvas.width(), 1);
    int oldImages = 0;
    QImage stretched;
    // Whether the frame shows the page.
    const auto watch = [&](const QImage &screen) {
        const QImage now = canvasOf(screen);
        const QImage layers = now.copy(grid);
        if (now.copy(topRow) != settled.copy(topRow) || !showsLayers(layers))
            return false;
        if (stretched.isNull() && thickestLine(layers, black) > outline + 1)
            stretched = now;
        oldImages += longestRun(layers, layerFill) <= fill + 2;
        return true;
    };
    openFromItsCard();
    // Frames of the page while its render process is held, then until the
    // render process, let go, has drawn the fresh images.
    int heldFrames = 0;
    const QDeadlineTimer held(Timeout);
    while (heldFrames < 25 && !held.hasExpired())
        heldFrames += watch(program.screen());
    const int oldWhileHeld = oldImages;
    stoppedNext.resume();
    const QImage fresh = settle(deadline, watch).copy(grid);
    if (!stretched.isNull())
        TestSupport::WholeProgram::saveImage(QStringLiteral("reopen-stretched.png"), stretched);
    EXPECT_TRUE(stretched.isNull()) << "an image was shown stretched into bounds it was not drawn for";
    EXPECT_EQ(heldFrames, 25) << "the page was not shown while its render process was held";
    EXPECT_EQ(oldWhileHeld, heldFrames) << "the cached images were not shown";
    EXPECT_GE(longestRun(fresh, layerFill), 40) << "the fresh images never came";
    EXPECT_LE(thickestLine(fresh, black), outline + 1);
    ASSERT_TRUE(program.quit(800, 550));
}

// The disk that holds the projects' caches filled by another program, the
// project on another one. Full at the open, the project opens with its
// cache in memory; full once the cache is written, each change shows on
// the canvas, and the cache holds it once the disk has room again. The
// project did not open ("the disk is full"), and every answer whose write
// failed was lost: the canvas showed no change.
TEST_F(Reopen, ACacheDiskWithoutRoomHoldsNothingBackFromTheCanvas)
{
    constexpr int rectangles = 200;
    std::vector<ObjectId> objects;
    writeProject("Full", [&](ProjectModel &model, ProjectStorage &) {
        DesignerCoreTest::writeRectanglePage(model, rectangles, DesignerCoreTest::RectangleLooks::Hues, &objects);
    });
    const QString cacheFolder = home.filePath(QStringLiteral(".cache/Tarnwick/ZIZIdozivez/OrvexProjectsCache"));
    TestSupport::FullDisk disk(TestSupport::FullDisk::Kind::SmallFileSystem, cacheFolder.toStdString());
    if (!disk.isAvailable())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    const QDeadlineTimer deadline(8 * Timeout);
    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM))));
    disk.fill();
    ASSERT_TRUE(program.openFirstProject(QDeadlineTimer(2 * Timeout))) << program.output().toStdString();
    EXPECT_TRUE(program.output().contains("it is kept in memory for this run")) << program.output().toStdString();
    ASSERT_TRUE(shownBy(deadline, showsColouredBlock));
    const QImage drawnWithoutRoom = settle(deadline);
    ASSERT_TRUE(program.quit(800, 550));

    disk.makeRoom();
    ASSERT_TRUE(startAndOpen(deadline));
    ASSERT_TRUE(shownBy(deadline, showsColouredBlock));
    EXPECT_TRUE(looksAlike(settle(deadline), drawnWithoutRoom)) << "the page was not drawn whole without room";
    const QString cache = program.cacheOf(file);
    ASSERT_FALSE(cache.isEmpty());
    const auto cachedImages = [&](int width) {
        return sqliteQuery(cache, QString("SELECT count(*) FROM instance_images WHERE width >= %1 * device_pixel_ratio")
                                      .arg(width))
            .toInt();
    };
    ASSERT_TRUE(pollUntil(deadline, [&] { return cachedImages(20) >= rectangles; }));
    disk.fill();
    const QMap<QString, QString> before = cachedInformation(program);
    // Larger pictures, which need room the cache no longer has.
    McpProgramTest::Agent agent;
    ASSERT_TRUE(agent.connect(program, home, deadline));
    QStringList changes;
    for (const ObjectId object : objects) {
        changes << QString(R"({"op":"set_property","objectId":%1,"name":"width","value":28},)"
                           R"({"op":"set_property","objectId":%1,"name":"fillColor","value":"#808080"})")
                       .arg(object.internalId());
    }
    agent.call("apply_changes", ("{\"changes\":[" + changes.join(',') + "]}").toStdString());
    ASSERT_EQ(agent.lastStatus(), 200);
    EXPECT_TRUE(shownBy(deadline, [](const QImage &area) { return showsGreyBlock(area) && !showsColouredBlock(area); }))
        << program.output().toStdString();
    disk.makeRoom();
    // The cache holds the new bounds and pictures.
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
        const QMap<QString, QString> now = cachedInformation(program);
        return cachedImages(28) >= rectangles && std::ranges::all_of(objects, [&](ObjectId object) {
                   const QString node = QString::number(object.internalId());
                   return now.contains(node) && now.value(node) != before.value(node);
               });
    }));
    ASSERT_TRUE(program.quit(800, 550));
}

// A page opened while another program holds the project's cache
// exclusively (its commit, a VACUUM) shows its layers' pictures once it
// lets go. The reads found nothing, and the layers stayed without their
// pictures until the render processes drew them again.
TEST_F(Reopen, APageOpenedWhileAnotherProgramHoldsTheCacheShowsItsPicturesOnceItLetsGo)
{
    writeProject("Pages", [&](ProjectModel &model, ProjectStorage &storage) {
        DesignerCoreTest::PageSetUp first(model, storage);
        first.rectangle("Red", {{"width", 200.0}, {"height", 200.0}, {"radius", 0LL}, {"strokeWidth", 0.0},
                                {"fillColor", QColor(Qt::red)}});
        const PageId second = model.createPage(PageCreationRequest{NodeId{}, false, "Page2", "Page 2"});
        ObjectCreationRequest request;
        request.typeId = TypeId{BuiltinIds::Type::RectangleShape};
        request.placement = Placement::under(second);
        request.displayName = Utils::ShortString("Blue");
        request.properties = {{BuiltinIds::Property::Item::width, 200.0},
                              {BuiltinIds::Property::Item::height, 200.0},
                              {BuiltinIds::Property::RectangleShape::radius, 0LL},
                              {BuiltinIds::Property::RectangleShape::fillColor, QColor(Qt::blue)}};
        model.createObjects(request);
        model.setActivePage(first.page);
    });
    const QDeadlineTimer deadline(6 * Timeout);
    ASSERT_TRUE(startAndOpen(deadline));
    const auto shows = [&](QRgb colour) {
        return [colour](const QImage &area) {
            return showsBlock(area, 20, [&](QRgb pixel) { return TestSupport::sameColourOnScreen(pixel, colour); });
        };
    };
    const auto red = shows(qRgb(255, 0, 0));
    const auto blue = shows(qRgb(0, 0, 255));
    // The rows of the pages panel.
    const auto openPage = [&](int row) {
        program.xdotool({"mousemove", "--sync", "60", QString::number(176 + 24 * row), "click", "1"});
    };
    ASSERT_TRUE(shownBy(deadline, red));
    // Both pages drawn and in the cache.
    openPage(1);
    ASSERT_TRUE(shownBy(deadline, blue));
    settle(deadline);
    openPage(0);
    ASSERT_TRUE(shownBy(deadline, red));

    QProcess other;
    ASSERT_TRUE(TestSupport::sqliteHold(other, program.cacheOf(file), "BEGIN EXCLUSIVE"));
    openPage(1);
    // The page is built: its red square is gone.
    ASSERT_TRUE(shownBy(deadline, [&](const QImage &area) { return !red(area); }));
    ASSERT_TRUE(TestSupport::sqliteLetGo(other));
    EXPECT_TRUE(shownBy(QDeadlineTimer(Timeout), blue)) << "the page's picture never came";
    program.saveScreen("page-held-cache.png");
    ASSERT_TRUE(program.quit(800, 550));
}

} // namespace

// The blue outline of the layer under the pointer goes when the pointer
// leaves the canvas in one jump, with no move over the empty canvas first:
// onto the layers panel, and out of the window.
TEST_F(WholeProgram, TheHoverOutlineGoesWhenThePointerLeavesTheCanvasInOneJump)
{
    writeProject("Hover");
    const QDeadlineTimer deadline(4 * Timeout);
    ASSERT_TRUE(startAndOpen(deadline));
    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };
    ASSERT_TRUE(drawRectangle(deadline).hasMatch()) << failure();
    ASSERT_TRUE(pollUntil(deadline, [&] { return program.pixel(530, 275) == RectangleColor; })) << failure();

    // A row across the rectangle and its edges, away from the pointer.
    const auto strip = [&] {
        QList<int> row;
        for (int x = 400; x < 900; ++x)
            row << program.pixel(x, 275);
        return row;
    };
    // Neither selected nor hovered: the canvas's own look of the row.
    xdotool({"mousemove", "800", "550", "click", "1"});
    ASSERT_TRUE(pollUntil(deadline, [&] { return lastHistoryRow(file) == "Select 0 items"; })) << failure();
    QList<int> plain;
    ASSERT_TRUE(pollUntil(deadline, [&] {
        const QList<int> before = std::exchange(plain, strip());
        return before == plain;
    }));

    const struct
    {
        const char *name;
        QStringList outside;
    } leaves[] = {{"onto the layers panel", {"100", "400"}}, {"out of the window", {"1275", "1015"}}};
    for (const auto &leave : leaves) {
        SCOPED_TRACE(leave.name);
        // Hovered, the rectangle gets its outline; the pointer moves by a
        // pixel until the canvas has taken a move apart from the one before.
        ASSERT_TRUE(pollUntil(deadline, [&] {
            xdotool({"mousemove", "540", "325"});
            xdotool({"mousemove", "541", "325"});
            return pollUntil(QDeadlineTimer(1000), [&] { return strip() != plain; });
        })) << failure();
        xdotool(QStringList{"mousemove"} + leave.outside);
        EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return strip() == plain; })) << failure();
    }
    ASSERT_TRUE(program.quit(800, 550)) << failure();
}

// Busy processes, one per core asked for, for as long as it lives: a
// machine too loaded to read the display's events as they come.
class BusyCores
{
public:
    explicit BusyCores(int count)
    {
        for (int core = 0; core < count; ++core) {
            auto &process = m_processes.emplace_back(std::make_unique<QProcess>());
            process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            process->waitForStarted();
        }
    }
    ~BusyCores()
    {
        for (auto &process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// An arrow key held down repeats as releases and presses of one time; on a
// busy machine Qt sees some of them apart. However they come, the hold is
// one step of the history, and one Ctrl+Z takes the whole move back.
TEST_F(WholeProgram, AHeldArrowKeyIsOneUndoStepOnABusyMachine)
{
    writeProject("Held");
    const QDeadlineTimer deadline(4 * Timeout);
    ASSERT_TRUE(startAndOpen(deadline));
    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };
    const QRegularExpressionMatch match = drawRectangle(deadline);
    ASSERT_TRUE(match.hasMatch()) << failure();
    const int createdRow = sqliteQuery(file, "SELECT MAX(id) FROM history").toInt();
    const QString storedX = QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                .arg(match.captured(1))
                                .arg(int(BuiltinIds::Property::Item::x));
    const double createdX = sqliteQuery(file, storedX).toDouble();
    ASSERT_TRUE(pollUntil(deadline, [&] { return program.pixel(530, 275) == RectangleColor; })) << failure();
    const auto leftEdge = [&] {
        for (int x = 400; x < 1000; ++x) {
            if (program.pixel(x, 275) == RectangleColor)
                return x;
        }
        return -1;
    };
    const int startEdge = leftEdge();
    ASSERT_NE(startEdge, -1) << failure();

    {
        BusyCores busy(4);
        // Held until the rectangle has gone a good way: the key repeats.
        xdotool({"mousemove", "800", "550", "keydown", "Right"});
        const bool moved = pollUntil(deadline, [&] { return leftEdge() >= startEdge + 25; });
        xdotool({"keyup", "Right"});
        ASSERT_TRUE(moved) << failure();
    }
    // The release is handled once the file holds where the screen shows it.
    double movedX = 0;
    ASSERT_TRUE(pollUntil(deadline, [&] {
        const int edge = leftEdge();
        movedX = sqliteQuery(file, storedX).toDouble();
        return edge > startEdge && movedX == createdX + (edge - startEdge) && lastHistoryRow(file) == "Move 1 items";
    })) << failure();
    EXPECT_GE(movedX - createdX, 25);
    EXPECT_EQ(
        sqliteQuery(file, QString("SELECT description FROM history WHERE id > %1 ORDER BY id").arg(createdRow)).toStdString(),
        "Move 1 items")
        << failure();

    xdotool({"key", "ctrl+z"});
    EXPECT_TRUE(pollUntil(deadline, [&] { return sqliteQuery(file, storedX).toDouble() == createdX; })) << failure();
    ASSERT_TRUE(program.quit(800, 550)) << failure();
    EXPECT_EQ(sqliteQuery(file, storedX).toDouble(), createdX);
}
