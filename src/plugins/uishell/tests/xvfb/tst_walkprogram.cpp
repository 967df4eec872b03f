// build/bin/orvex walked through long random sequences of what a designer
// does, on Xvfb with the real pointer and keyboard: layers drawn, selected
// on the canvas and in the layers panel, given new names, copied, pasted,
// deleted, undone and redone; the inspector typed into, the paint popup
// opened and closed (Escape, Ctrl+Z, the undo of its object's creation),
// the main menu, the layer menu and the asset import dialog opened and
// closed, Back to Projects, the project opened again with a double-click,
// and a second project tab, switched to and from; beside the designer an
// agent moves and removes layers through the MCP endpoint. After every step
// the commands the menus and
// keys reach (Edit's Cut, Copy, Delete and Select All, which the layer
// menu and the Delete key of the layers panel share) must match the
// selection and the focus. The program tells every change of a command's
// state on its debug channel; the test keeps the last word of each. And
// every value the file gives a layer must come to be the one the render
// processes report of it, as the canvas and the inspector show it.
//
// A run takes a new seed from the clock, or ORVEX_WALK_SEED; ORVEX_WALK_STEPS
// sets the number of steps. The seed is printed, and again with the steps on
// a failure. ORVEX_WALK_PLAN replays steps by name (comma-separated), going
// on past a mismatch; ORVEX_WALK_LOGGING replaces the program's logging
// rules (say with zel.core.debug=true added, for its contexts) and prints
// what it told after each replayed step.
#include <designercore/testsupport/programtest.h>
#include <designercore/testsupport/reportedvalues.h>
#include <mcpserver/testsupport/programagent.h>
#include <systemstorage/builtinids.h>
#include <testsupport/imagebytes.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

#include <format>
#include <functional>
#include <iostream>
#include <optional>
#include <random>

namespace {

using namespace DesignerCore;
using TestSupport::sqliteQuery;
using TestSupport::WholeProgram;

constexpr int Timeout = 60000;

// Where things are in the 1260 x 700 main window of a new start.
constexpr QPoint EmptyCanvas{900, 640};
constexpr QPoint AddProjectBesideTab{152, 16};
// The tabs of two open projects, and the current one's colour.
constexpr QPoint FirstTab{90, 16};
constexpr QPoint SecondTab{184, 16};
constexpr int CurrentTabColour = 0x363636;
constexpr QRect DrawArea{QPoint(380, 160), QPoint(760, 420)};
// The layers panel: its first row and the height of a row.
constexpr QPoint FirstLayerRow{90, 363};
constexpr int LayerRowHeight = 24;
constexpr int ShownLayerRows = 2;
constexpr QRect LayerRows{QPoint(50, 352), QPoint(160, 398)};
// The inspector's x field of a shape, the header that folds the section
// above the fill, and the fill of a new rectangle.
constexpr QPoint InspectorX{1066, 258};
constexpr QPoint PositionHeader{1100, 146};
constexpr QRgb RectangleFill = 0x55FFFF;
// The image layer's place on the page.
constexpr QPointF ImageAt{255, 74};
// Where the canvas shows the page's origin, its middle, which the walk
// never pans; and where it shows layers clear of the tool box.
constexpr QPointF SceneToScreen{625, 366};
constexpr QRect CanvasArea{QPoint(330, 90), QPoint(960, 620)};

enum class Focus { Canvas, Layers, Elsewhere };

// Polls fast: most steps land within a few milliseconds.
template<typename Condition>
bool waitFor(Condition condition, int timeout = Timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(15);
    }
    return true;
}

class WalkProgram : public DesignerCoreTest::ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        seed = qEnvironmentVariableIsSet("ORVEX_WALK_SEED")
                   ? qEnvironmentVariable("ORVEX_WALK_SEED").toULongLong()
                   : quint64(QDateTime::currentMSecsSinceEpoch());
        steps = qEnvironmentVariableIntValue("ORVEX_WALK_STEPS");
        if (steps <= 0)
            steps = 500;
        std::cout << "walk seed: " << seed << " (ORVEX_WALK_SEED), " << steps << " steps" << std::endl;
        random.seed(seed);
        // One image, right of where rectangles are drawn and above where
        // the empty canvas is clicked, for the image popup.
        writeProject("Walk", [](ProjectModel &model, ProjectStorage &storage) {
            DesignerCoreTest::PageSetUp page(model, storage);
            model.setActivePage(page.page);
            const ObjectId image = page.add(BuiltinIds::Type::Image, "Photo",
                                            {{"x", ImageAt.x()}, {"y", ImageAt.y()}, {"width", 60.0}, {"height", 60.0}});
            const QByteArray png = TestSupport::imageFileBytes(QSize(32, 32), Qt::green);
            const AssetId asset = model.addAsset(
                NewAsset{"image", "png", std::as_bytes(std::span(png.constData(), std::size_t(png.size()))), "Green"});
            model.setProperty(PropertyId{image, page.declaration(image, "source")}, asset);
        });
        QProcessEnvironment extra;
        extra.insert("QT_LOGGING_RULES", qEnvironmentVariableIsSet("ORVEX_WALK_LOGGING") ? qEnvironmentVariable("ORVEX_WALK_LOGGING") : QStringLiteral("zel.actionmanager.command.debug=true"));
        ASSERT_TRUE(startAndOpen(QDeadlineTimer(3 * Timeout), extra)) << "the project did not open";
        shown = file;
        mainWindow = program.mainWindow(QDeadlineTimer(Timeout));
        program.saveScreen("walk-start.png");
    }

    // The random number in [from, to].
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

    QString query(const QString &sql) const { return sqliteQuery(shown, sql); }

    int count(const QString &sql) const { return query(sql).toInt(); }

    // The layers on the page and the selected ones, as the file has them.
    int layers() const { return count("SELECT COUNT(*) FROM objects"); }
    int selected() const { return count("SELECT COUNT(*) FROM selections WHERE selection_id >> 32 = 1"); }
    int topLayers() const
    {
        return count("SELECT COUNT(*) FROM nodes n JOIN objects o ON o.id = n.id WHERE n.parent_id >> 32 NOT IN "
                     "(SELECT id FROM objects)");
    }
    // The last history row and the undo cursor.
    QString historyMark() const { return DesignerCoreTest::historyMark(shown); }
    QString state() const
    {
        return query(QString("SELECT (SELECT COUNT(*) FROM objects) || '/' || (SELECT COUNT(*) FROM selections "
                             "WHERE selection_id >> 32 = 1) || '/' || IFNULL((SELECT MAX(id) FROM history), 0) || '/' "
                             "|| IFNULL((SELECT value FROM annotations WHERE scope_kind=0 AND scope_id=0 AND "
                             "key_id=%1), 0) || '/' || IFNULL((SELECT group_concat(display_name) FROM nodes), '')")
                         .arg(historyCursorKey.internalId()));
    }

    // Reads what the program told since the last look.
    void readCommands()
    {
        static const QRegularExpression line(R"(zel\.actionmanager\.command: (\S+) (active|inactive))");
        const QString printed = program.output();
        log += printed;
        for (const QRegularExpressionMatch &match : line.globalMatch(printed))
            commands[match.captured(1)] = match.captured(2) == "active";
    }

    bool active(const QString &command) const { return commands.value(command, false); }

    // What the commands should be now; empty when the focus is not known.
    std::optional<QHash<QString, bool>> expected() const
    {
        if (!design || focus == Focus::Elsewhere)
            return std::nullopt;
        const bool any = selected() > 0;
        QHash<QString, bool> wanted{{"Core.Cut", any}, {"Core.Copy", any}, {"Core.Delete", any}};
        if (any)
            wanted.insert("Core.SelectAll", true);
        return wanted;
    }

    // The commands against the selection and the focus; true when they
    // match, waiting a little for the state the step's last event makes.
    bool commandsMatch(QString *mismatch)
    {
        std::optional<QHash<QString, bool>> wanted;
        QString differs;
        const bool matched = waitFor(
            [&] {
                readCommands();
                wanted = expected();
                if (!wanted)
                    return true;
                differs.clear();
                for (auto it = wanted->cbegin(); it != wanted->cend(); ++it) {
                    if (active(it.key()) != it.value())
                        differs += QString(" %1 is %2").arg(it.key(), active(it.key()) ? "active" : "inactive");
                }
                return differs.isEmpty();
            },
            20000);
        *mismatch = differs;
        return matched;
    }

    std::string failure()
    {
        program.saveScreen("walk-failure.png");
        readCommands();
        QString text = QString("walk seed %1, step %2 of %3; the steps:\n").arg(seed).arg(done.size()).arg(steps);
        for (qsizetype i = 0; i < done.size(); ++i)
            text += QString("  %1 %2\n").arg(i + 1).arg(done[i]);
        text += "file: " + state() + "\n";
        return (text + "program:\n" + log.right(20000)).toStdString();
    }

    // Steps. Each waits for what it changes and returns false when that
    // never came (a program that stopped answering).

    // A click where the canvas shows no layer, never twice at one place.
    void clickCanvasAside()
    {
        lastCanvasX = lastCanvasX == EmptyCanvas.x() ? EmptyCanvas.x() - 20 : EmptyCanvas.x();
        program.click({lastCanvasX, EmptyCanvas.y()});
    }

    bool clickEmptyCanvas()
    {
        clickCanvasAside();
        focus = Focus::Canvas;
        return waitFor([&] { return selected() == 0; });
    }

    bool drawRectangle()
    {
        const int before = layers();
        const QPoint at(pick(DrawArea.left(), DrawArea.right()), pick(DrawArea.top(), DrawArea.bottom()));
        clickCanvasAside();
        keyboardInMainWindow();
        program.key({"r"});
        program.xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        focus = Focus::Canvas;
        return waitFor([&] { return layers() == before + 1 && selected() == 1; });
    }

    // The canvas or the layers panel holds the keyboard.
    bool keysReachLayers() const { return design && focus != Focus::Elsewhere; }

    // Keys go where the display's focus is: after a dialog the main window
    // has it only once the program has handled the click that gave it back.
    bool keyboardInMainWindow() const
    {
        return waitFor([&] { return program.xdotoolOutput({"getwindowfocus", "-f"}) == mainWindow; }, 10000);
    }

    // A point of a layer row, never where the last click was: two clicks
    // there make a double-click, which opens the name editor.
    QPoint layerRow(int row)
    {
        lastRowX = lastRowX == 70 ? 170 : 70;
        return QPoint(lastRowX, FirstLayerRow.y() + row * LayerRowHeight);
    }

    // A click on one of the top rows of the layers panel.
    bool clickLayerRow()
    {
        const int rows = qMin(topLayers(), ShownLayerRows);
        if (rows == 0)
            return true;
        const int row = pick(0, rows - 1);
        program.click(layerRow(row));
        focus = Focus::Layers;
        return waitFor([&] { return selected() == 1; });
    }

    bool copyPaste()
    {
        if (!keysReachLayers())
            return true;
        keyboardInMainWindow();
        if (selected() == 0)
            return true;
        const QString before = historyMark();
        const int layersBefore = layers();
        program.key({"ctrl+c"});
        program.key({"ctrl+v"});
        return waitFor([&] { return historyMark() != before && layers() > layersBefore; });
    }

    bool deleteKey()
    {
        if (!keysReachLayers())
            return true;
        keyboardInMainWindow();
        if (selected() == 0)
            return true;
        const int before = layers();
        program.key({"Delete"});
        return waitFor([&] { return layers() < before; });
    }

    bool selectAll()
    {
        if (!keysReachLayers())
            return true;
        keyboardInMainWindow();
        if (layers() == 0)
            return true;
        program.key({"ctrl+a"});
        return waitFor([&] { return selected() == topLayers(); });
    }

    // The undo cursor; the walk never undoes what the project was made with.
    int cursor() const
    {
        return count(QString("SELECT value FROM annotations WHERE scope_kind=0 AND scope_id=0 AND key_id=%1")
                         .arg(historyCursorKey.internalId()));
    }

    bool undoOrRedo(bool undo)
    {
        if (!keysReachLayers())
            return true;
        // Nothing to undo or redo would change nothing to wait for. The last
        // entry and the cursor are read together, as one commit left them.
        const QString before = historyMark();
        const qint64 last = before.section('/', 0, 0).toLongLong();
        const qint64 at = before.section('/', 1, 1).toLongLong();
        if (undo ? at <= 1 : at >= last)
            return true;
        keyboardInMainWindow();
        program.key({undo ? "ctrl+z" : "ctrl+shift+z"});
        return waitFor([&] { return historyMark() != before; });
    }

    bool rename()
    {
        const int rows = qMin(topLayers(), ShownLayerRows);
        if (rows == 0)
            return true;
        const QPoint row = layerRow(pick(0, rows - 1));
        const QString name = QString("n%1").arg(pick(100, 999));
        program.xdotool({"mousemove", QString::number(row.x()), QString::number(row.y()), "click", "--repeat", "2",
                         "--delay", "80", "1"});
        focus = Focus::Layers;
        if (!waitFor([&] { return selected() == 1; }))
            return false;
        keyboardInMainWindow();
        program.key({"ctrl+a"});
        program.type(name);
        program.key({"Return"});
        // A double-click that came as two clicks selects only; the name is
        // then typed into the tree, which searches.
        waitFor([&] { return count(QString("SELECT COUNT(*) FROM nodes WHERE display_name='%1'").arg(name)) > 0; },
                5000);
        return true;
    }

    bool typeInInspector()
    {
        if (selected() != 1)
            return true;
        const QString before = historyMark();
        program.click(InspectorX);
        keyboardInMainWindow();
        program.key({"ctrl+a"});
        program.type(QString::number(pick(0, 400)));
        program.key({"Return"});
        focus = Focus::Elsewhere;
        waitFor([&] { return historyMark() != before; }, 5000);
        return true;
    }

    // Where the inspector shows a colour (the fill of a new rectangle, the
    // thumbnail of the image), once scrolled to it; nothing before it shows.
    std::optional<QPoint> inspectorPoint(QRgb colour) const
    {
        const QImage screen = program.screen();
        for (int y = 90; y < 660; y += 2) {
            for (int x = 1010; x < 1250; x += 2) {
                if (screen.valid(x, y) && (screen.pixel(x, y) & 0xFFFFFF) == colour)
                    return QPoint(x + 3, y + 3);
            }
        }
        return std::nullopt;
    }

    // Folds or unfolds the inspector's Position section, which brings the
    // fill into view. A scrolled view would take a click only once its
    // motion has ended, which nothing on the screen tells.
    void foldPosition() const { program.click(PositionHeader); }

    // The paint popup of the selected rectangle, closed one of three ways.
    bool paintPopup()
    {
        if (selected() != 1)
            return true;
        focus = Focus::Elsewhere;
        std::optional<QPoint> swatch;
        foldPosition();
        // The swatch is clicked once it stands still.
        waitFor(
            [&] {
                const std::optional<QPoint> before = swatch;
                swatch = inspectorPoint(RectangleFill);
                return swatch && swatch == before;
            },
            10000);
        bool closed = true;
        if (swatch) {
            const WholeProgram::Popup popup = program.openPopup(*swatch, false, 0, 10000);
            if (!popup.window.isEmpty()) {
                const int way = pick(0, 2);
                done.last() += QStringList{" closed with Escape", " closed with Ctrl+Z",
                                           " closed by undoing the creation"}[way];
                switch (way) {
                case 0:
                    program.key({"Escape"});
                    break;
                case 1:
                    program.key({"ctrl+z"});
                    break;
                default: {
                    // Undone until the popup's rectangle is gone.
                    const int before = layers();
                    for (int i = 0; i < 20 && layers() >= before && cursor() > 1; ++i) {
                        const QString mark = historyMark();
                        program.key({"ctrl+z"});
                        waitFor([&] { return historyMark() != mark; }, 5000);
                    }
                    break;
                }
                }
                closed = popupClosed(popup.window);
            }
        }
        foldPosition();
        return closed;
    }

    // Waits until a popup window has gone, with one more Escape if it stays.
    bool popupClosed(const QString &window)
    {
        waitFor([&] { return !program.windows().contains(window); }, 10000);
        if (program.windows().contains(window))
            program.key({"Escape"});
        return waitFor([&] { return !program.windows().contains(window); });
    }

    // An image layer's place on the screen, from its place in the file.
    std::optional<QPoint> imageOnScreen()
    {
        const QString found = query(
            QString("SELECT n.id || '/' || IFNULL((SELECT value FROM properties WHERE node_id = n.id AND "
                    "property_declaration_id = 786), 0) || '/' || IFNULL((SELECT value FROM properties WHERE "
                    "node_id = n.id AND property_declaration_id = 787), 0) FROM nodes n JOIN objects o ON o.id = n.id "
                    "WHERE o.type_id = %1 AND n.parent_id >> 32 NOT IN (SELECT id FROM objects) ORDER BY n.id DESC "
                    "LIMIT 1")
                .arg(BuiltinIds::Type::Image.internalId()));
        if (found.isEmpty())
            return std::nullopt;
        const QPointF at(found.section('/', 1, 1).toDouble(), found.section('/', 2, 2).toDouble());
        return (at + SceneToScreen + QPointF(20, 20)).toPoint();
    }

    // The image popup of the image clicked on the canvas, and its Flip
    // menu, each closed with Escape.
    bool imagePopup()
    {
        if (!design)
            return true;
        const std::optional<QPoint> image = imageOnScreen();
        if (!image || !CanvasArea.contains(*image))
            return true;
        waitFor([&] { return (program.pixel(image->x(), image->y()) & 0xFFFFFF) == 0x00FF00; }, 10000);
        program.click(*image);
        focus = Focus::Elsewhere;
        // Another layer over it may have taken the click.
        const QString imageSelected = QString("SELECT COUNT(*) FROM selections s JOIN objects o ON o.id = s.node_id "
                                              "WHERE s.selection_id >> 32 = 1 AND o.type_id = %1")
                                          .arg(BuiltinIds::Type::Image.internalId());
        if (!waitFor([&] { return selected() == 1; }, 5000) || count(imageSelected) != 1)
            return true;
        // The inspector's thumbnail of the image, below the folded Position
        // section once the section has stood still for a while.
        foldPosition();
        std::optional<QPoint> thumbnail;
        QElapsedTimer still;
        waitFor(
            [&] {
                const std::optional<QPoint> now = inspectorPoint(0x00FF00);
                if (now != thumbnail) {
                    thumbnail = now;
                    still.start();
                }
                return thumbnail && still.elapsed() > 300;
            },
            10000);
        bool closed = true;
        if (thumbnail) {
            const WholeProgram::Popup popup = program.openPopup(*thumbnail, false, 0, 10000);
            if (!popup.window.isEmpty()) {
                // The Flip button, right of the fill mode, once the editor
                // shows the image.
                const QRect at = popup.geometry;
                waitFor([&] { return (program.pixel(at.left() + 130, at.top() + 170) & 0xFFFFFF) == 0x00FF00; },
                        10000);
                if (!menuAndEscape(QPoint(at.right() - 53, at.top() + 64), 1))
                    return false;
                done.last() += " and its Flip menu";
                program.key({"Escape"});
                closed = popupClosed(popup.window);
            }
        }
        foldPosition();
        return closed;
    }

    // A menu opened and closed with Escape: the keyboard goes back.
    bool menuAndEscape(QPoint at, int button)
    {
        const QStringList known = program.windows();
        program.click(at, button);
        QString opened;
        waitFor(
            [&] {
                for (const QString &window : program.windows()) {
                    if (!known.contains(window))
                        opened = window;
                }
                return !opened.isEmpty();
            },
            10000);
        program.key({"Escape"});
        if (!opened.isEmpty() && program.windows().contains(opened))
            waitFor([&] { return !program.windows().contains(opened); }, 5000);
        if (!opened.isEmpty() && program.windows().contains(opened)) {
            program.key({"Escape"});
            return waitFor([&] { return !program.windows().contains(opened); });
        }
        return true;
    }

    bool mainMenu() { return menuAndEscape(program.origin() + WholeProgram::MainMenuButton, 1); }

    bool layerMenu()
    {
        const int rows = qMin(topLayers(), ShownLayerRows);
        if (rows == 0)
            return true;
        const bool done = menuAndEscape(layerRow(pick(0, rows - 1)), 3);
        focus = Focus::Layers;
        return done;
    }

    bool importDialog()
    {
        if (!program.openFromMainMenu("Add Assets", 6, 1))
            return false;
        const QStringList dialog = program.windows("Add Assets");
        if (dialog.isEmpty() || !program.focus(dialog.first()))
            return false;
        program.key({"Escape"});
        focus = Focus::Elsewhere;
        return waitFor([&] { return program.windows("Add Assets").isEmpty(); });
    }

    // Back to Projects, then the first card opened again with a double-click.
    bool backAndOpen()
    {
        program.clickInWindow(WholeProgram::HomeButton);
        design = false;
        if (!program.waitWelcome(QDeadlineTimer(Timeout)))
            return false;
        if (!program.openFirstProject(QDeadlineTimer(Timeout)))
            return false;
        // The first card is the project last edited, which need not be the
        // one just left: a project's file is written when its tab is left.
        // With two open, its tab tells which it was.
        if (!second.isEmpty()) {
            bool untitled = false;
            if (!waitFor([&] {
                    untitled = untitledNamed();
                    return tabCurrent(untitled ? SecondTab : FirstTab) && untitledNamed() == untitled;
                }))
                return false;
            shown = untitled ? second : file;
        }
        // Its layers take clicks once the panel shows their rows.
        design = true;
        focus = Focus::Elsewhere;
        return topLayers() == 0 || waitFor([&] {
                   return !TestSupport::textLines(program.screen(), LayerRows, 150).isEmpty();
               });
    }

    // Whether the tab strip shows the tab at that place as the current one.
    bool tabCurrent(QPoint tab) const { return program.pixel(tab.x(), 4) == CurrentTabColour; }

    // Whether the project name above the pages reads the longer "Untitled".
    bool untitledNamed() const
    {
        return !TestSupport::textLines(program.screen(), QRect(QPoint(60, 86), QPoint(84, 102)), 150).isEmpty();
    }

    // The other project's tab, once there are two.
    bool switchTab()
    {
        if (!design || second.isEmpty())
            return true;
        const bool toFirst = shown == second;
        const QPoint tab = toFirst ? FirstTab : SecondTab;
        program.click(tab);
        focus = Focus::Elsewhere;
        if (!waitFor([&] { return tabCurrent(tab) && untitledNamed() != toFirst; }))
            return false;
        shown = toFirst ? file : second;
        return topLayers() == 0 || waitFor([&] {
                   return !TestSupport::textLines(program.screen(), LayerRows, 150).isEmpty();
               });
    }

    // A new project in a tab of its own, once.
    bool newProject()
    {
        if (program.projects().size() > 1 || !design)
            return true;
        // The tab strip's add button, right of the one project's tab.
        program.clickInWindow(AddProjectBesideTab);
        if (!waitFor([&] { return program.projects().size() > 1; }))
            return false;
        if (!program.waitDesign(QDeadlineTimer(Timeout)))
            return false;
        shown = second = program.projectsFolder() + "/Untitled.orvex";
        design = true;
        focus = Focus::Elsewhere;
        return waitFor([&] { return program.pixel(980, 640) != -1; });
    }

    // An agent's call, in a session it opens on the first; the step's change
    // is awaited in the file. The agent works on the project shown.
    bool agentApply(const std::string &change, const std::function<bool()> &landed)
    {
        if (!agentConnected) {
            readCommands();
            const quint16 port = McpProgramTest::Agent::listeningPort(log);
            if (port == 0 || !agent.connect(port, home))
                return false;
            agentConnected = true;
        }
        std::string answer = agent.apply(change);
        // Another project shown since the session last read one: the agent
        // reads the open project again, as it is told to, and tries again.
        if (answer.find("The project changed") != std::string::npos) {
            agent.call("get_pages", "{}");
            answer = agent.apply(change);
        }
        if (answer.empty() || answer.find("\"isError\":true") != std::string::npos) {
            std::cout << "the agent's call was refused (HTTP " << agent.lastStatus() << "): " << answer << std::endl;
            return false;
        }
        return waitFor(landed);
    }

    // The id of a top layer, or of the selected one.
    qint64 someLayer(bool selectedOne)
    {
        if (selectedOne && selected() > 0)
            return query("SELECT MIN(n.id) FROM selections s JOIN nodes n ON n.id = s.node_id "
                         "WHERE s.selection_id >> 32 = 1")
                .toLongLong();
        const int rows = topLayers();
        if (rows == 0)
            return 0;
        return query(QString("SELECT n.id FROM nodes n JOIN objects o ON o.id = n.id WHERE n.parent_id >> 32 NOT IN "
                             "(SELECT id FROM objects) ORDER BY n.id LIMIT 1 OFFSET %1")
                         .arg(pick(0, rows - 1)))
            .toLongLong();
    }

    bool agentMoves()
    {
        const qint64 layer = design ? someLayer(pick(0, 1) == 1) : 0;
        if (layer == 0)
            return true;
        // A move to where the layer is already writes nothing, so the
        // file's value is what is awaited.
        // Not 0, which a write could keep as no row at all.
        int x = pick(-200, 199);
        if (x >= 0)
            ++x;
        return agentApply(std::format(R"({{"op":"set_property","objectId":{},"name":"x","value":{}}})", layer, x),
                          [&] {
                              return count(QString("SELECT COUNT(*) FROM properties WHERE node_id = %1 AND "
                                                   "property_declaration_id = 786 AND value = %2")
                                               .arg(layer)
                                               .arg(x))
                                     == 1;
                          });
    }

    bool agentRemoves()
    {
        const qint64 layer = design ? someLayer(pick(0, 1) == 1) : 0;
        if (layer == 0)
            return true;
        return agentApply(std::format(R"({{"op":"remove_node","nodeId":{}}})", layer), [&] {
            return count(QString("SELECT COUNT(*) FROM nodes WHERE id = %1").arg(layer)) == 0;
        });
    }

    McpProgramTest::Agent agent;
    bool agentConnected = false;
    quint64 seed = 0;
    int steps = 500;
    std::mt19937_64 random;
    QString shown;
    // The new project's file, in the second tab.
    QString second;
    QString mainWindow;
    bool design = true;
    Focus focus = Focus::Elsewhere;
    QHash<QString, bool> commands;
    QString log;
    QStringList done;
    int lastRowX = 70;
    int lastCanvasX = 0;
};

TEST_F(WalkProgram, CommandsFollowTheSelectionAndTheFocusThroughALongRandomWalk)
{
    struct Kind
    {
        const char *name;
        int weight;
        std::function<bool()> run;
    };
    const std::vector<Kind> kinds{
        {"draw a rectangle", 12, [this] { return drawRectangle(); }},
        {"click a layer row", 14, [this] { return clickLayerRow(); }},
        {"click the empty canvas", 6, [this] { return clickEmptyCanvas(); }},
        {"Ctrl+C Ctrl+V", 8, [this] { return copyPaste(); }},
        {"Delete", 6, [this] { return deleteKey(); }},
        {"Ctrl+A", 4, [this] { return selectAll(); }},
        {"Ctrl+Z", 8, [this] { return undoOrRedo(true); }},
        {"Ctrl+Shift+Z", 4, [this] { return undoOrRedo(false); }},
        {"rename a layer", 4, [this] { return rename(); }},
        {"type into the inspector", 4, [this] { return typeInInspector(); }},
        {"the paint popup", 3, [this] { return paintPopup(); }},
        {"the main menu", 4, [this] { return mainMenu(); }},
        {"the layer menu", 4, [this] { return layerMenu(); }},
        {"the import dialog", 1, [this] { return importDialog(); }},
        {"Back to Projects and open", 1, [this] { return backAndOpen(); }},
        {"New Project", 1, [this] { return newProject(); }},
        {"switch the project tab", 2, [this] { return switchTab(); }},
        {"the image popup", 3, [this] { return imagePopup(); }},
        {"an agent moves a layer", 2, [this] { return agentMoves(); }},
        {"an agent removes a layer", 2, [this] { return agentRemoves(); }},
    };
    int total = 0;
    for (const Kind &kind : kinds)
        total += kind.weight;

    // ORVEX_WALK_PLAN replays steps by their names, comma-separated.
    const QStringList plan = qEnvironmentVariable("ORVEX_WALK_PLAN").split(',', Qt::SkipEmptyParts);
    if (!plan.isEmpty())
        steps = int(plan.size());
    QElapsedTimer clock;
    clock.start();
    QMap<QString, qint64> spent;
    QMap<QString, int> taken;
    for (int step = 0; step < steps; ++step) {
        int roll = pick(0, total - 1);
        const Kind *kind = &kinds.front();
        for (const Kind &candidate : kinds) {
            if (plan.isEmpty() ? roll < candidate.weight : plan[step].trimmed() == QLatin1String(candidate.name)) {
                kind = &candidate;
                break;
            }
            roll -= candidate.weight;
        }
        done << QString::fromLatin1(kind->name);
        const qint64 started = clock.elapsed();
        const qsizetype printedBefore = log.size();
        ASSERT_TRUE(kind->run()) << "the step did not land\n" << failure();
        QString mismatch;
        // A QML warning is told at the step that printed it.
        const auto warned = [&] {
            readCommands();
            const QList<QByteArray> warnings = TestSupport::qmlWarnings(log.mid(printedBefore).toUtf8());
            return warnings.isEmpty() ? std::string() : warnings.first().toStdString();
        };
        if (!plan.isEmpty()) {
            // A replay goes on after a mismatch, to show what follows it.
            EXPECT_TRUE(commandsMatch(&mismatch)) << "after step " << step + 1 << " the commands do not match:"
                                                  << mismatch.toStdString();
            EXPECT_EQ(warned(), "") << "after step " << step + 1;
            if (qEnvironmentVariableIsSet("ORVEX_WALK_LOGGING"))
                std::cout << "== after step " << step + 1 << "\n" << log.toStdString() << std::endl;
            log.clear();
            continue;
        }
        ASSERT_TRUE(commandsMatch(&mismatch)) << "the commands do not match:" << mismatch.toStdString() << "\n"
                                              << failure();
        QString apart;
        ASSERT_TRUE(waitFor([&] {
            apart = DesignerCoreTest::reportedValuesApartFromTheFile(shown, program.cacheOf(shown));
            return apart.isEmpty();
        })) << "the render processes report values the file does not hold:\n"
            << apart.toStdString() << "\n"
            << failure();
        const std::string warning = warned();
        ASSERT_EQ(warning, "") << "a QML warning\n" << failure();
        spent[kind->name] += clock.elapsed() - started;
        ++taken[kind->name];
    }
    program.saveScreen("walk-end.png");
    if (!plan.isEmpty())
        std::cout << "replayed: " << done.join(", ").toStdString() << std::endl;
    std::cout << "walked " << steps << " steps in " << clock.elapsed() << " ms:";
    for (auto it = spent.cbegin(); it != spent.cend(); ++it)
        std::cout << "\n  " << it.key().toStdString() << ": " << taken[it.key()] << " in " << it.value() << " ms";
    std::cout << std::endl;
}

// The fault the walk found: the import dialog closes, and the layer menu
// opens on the click that should give the main window the keyboard back
// (with no window manager the program gives it back itself). The system
// then called the main window active, the widgets did not: no widget took
// the focus again, so the commands stayed with neither the canvas nor the
// layers, greyed, and the Delete key did nothing, until a restart. Once
// the menu has closed, the layers hold the keyboard.
TEST_F(WalkProgram, TheCommandsLiveOnAfterTheImportDialogAndTheLayerMenu)
{
    ASSERT_TRUE(drawRectangle()) << failure();
    ASSERT_TRUE(drawRectangle()) << failure();
    ASSERT_TRUE(importDialog()) << failure();
    ASSERT_TRUE(layerMenu()) << failure();
    QString mismatch;
    EXPECT_TRUE(commandsMatch(&mismatch)) << mismatch.toStdString() << failure();
    // The Delete key of the layers panel removes the selected layer.
    const int before = layers();
    ASSERT_TRUE(deleteKey()) << failure();
    EXPECT_EQ(layers(), before - 1) << failure();
}

} // namespace
