// "Export to QML..." and "Preview QML" tried in build/bin/orvex as a user
// would, on a display of its own. The export's folder dialog opens in the
// remembered folder, also after a restart; cancel writes nothing; a folder
// that cannot be written warns "Export to QML". The preview of an empty page
// shows nothing and leaves no folder; with content drawn by the canvas
// tools, "Preview QML" on a frame's child shows the whole frame at its size,
// with nothing selected the page's first object, a root of no height opens
// at 800 x 600, and closing the preview deletes its folder.

#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include <unistd.h>
#include <testsupport/treepaths.h>

namespace {

using TestSupport::pollUntil;
using TestSupport::WholeProgram;
using TestSupport::WholeProgramTimeout;

// Canvas places in the main window made 1260 x 1060 at the screen's corner,
// at 100 %: the canvas spans about x 262-988 and y 75-1017 and its floating
// toolbox sits at its top left. Scene pixels are screen pixels there.
constexpr QSize Tall{1260, 1060};
constexpr QPoint EmptySpot{400, 980};
// A rectangle, the page's first object.
constexpr std::pair<QPoint, QPoint> First{{300, 300}, {540, 420}};
// A 375 x 812 frame.
constexpr std::pair<QPoint, QPoint> Frame{{570, 100}, {945, 912}};
// A rectangle inside it, at 40, 100.
constexpr std::pair<QPoint, QPoint> Child{{610, 200}, {730, 280}};
// A rectangle of no height.
constexpr std::pair<QPoint, QPoint> Flat{{400, 400}, {520, 400}};
constexpr QPoint NewPage{232, 177};
constexpr QRgb Cyan = 0x55ffff;
constexpr QRgb White = 0xffffff;

const QString ExportTitle = QStringLiteral("Export to QML \u2014 Select Output Directory");
// "Export to QML..." is the main menu's sixth entry.
constexpr int ExportLine = 5;

bool near(QRgb colour, QRgb expected, int tolerance = 8)
{
    return std::abs(qRed(colour) - qRed(expected)) <= tolerance && std::abs(qGreen(colour) - qGreen(expected)) <= tolerance
           && std::abs(qBlue(colour) - qBlue(expected)) <= tolerance;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

bool holdsQml(const QString &folder)
{
    const QStringList files = filesUnder(folder);
    return std::any_of(files.begin(), files.end(), [](const QString &file) { return file.endsWith(".qml"); });
}

void clear(const QString &folder)
{
    QDir dir(folder);
    dir.removeRecursively();
    dir.mkpath(".");
}

struct Preview
{
    QString window;
    QRect geometry;
    QList<QRgb> colours;
};

class QmlExportProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &folder : {target, pictures, temporary})
            ASSERT_TRUE(QDir().mkpath(folder));
        QImage picture(37, 81, QImage::Format_RGB32);
        picture.fill(QColor(0x33, 0x66, 0xcc));
        ASSERT_TRUE(picture.save(pictures + "/screen.png"));
    }

    void TearDown() override
    {
        // The folder a test made unwritable, so that it can go.
        QFile(work.filePath("locked")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Starts orvex with its temporary folder in the test's, once its main
    // window and the welcome page show.
    void start()
    {
        QProcessEnvironment extra;
        extra.insert("TMPDIR", temporary);
        ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), extra));
        ASSERT_FALSE(program.mainWindow(QDeadlineTimer(WholeProgramTimeout)).isEmpty()) << "the main window maps";
        ASSERT_TRUE(program.waitWelcome(QDeadlineTimer(WholeProgramTimeout))) << "the welcome page shows";
    }

    // Ctrl+Q once the main window holds the keyboard: pressed while the
    // dialog that just closed still held it, the key was lost and the
    // program never asked to quit.
    std::optional<int> quit()
    {
        program.click({600, 300});
        if (!program.pressQuit())
            return std::nullopt;
        return program.exitCode();
    }

    void newProject()
    {
        const QStringList before = program.projects();
        program.clickInWindow(WholeProgram::AddProjectButton);
        ASSERT_TRUE(pollUntil(QDeadlineTimer(30000), [&] {
            const QStringList now = program.projects();
            return std::any_of(now.begin(), now.end(), [&](const QString &file) { return !before.contains(file); });
        })) << "a new project";
        ASSERT_TRUE(program.waitDesign(QDeadlineTimer(WholeProgramTimeout))) << "the new project shows";
    }

    // A round trip through the program's input: the main menu opens and
    // closes again, so every tap and key before it has been handled.
    bool handled()
    {
        // Under load a tap right after a dialog closes can reach the window
        // before it takes input again: tap again until the menu opens.
        WholeProgram::Popup menu;
        for (int attempt = 0; attempt < 3 && menu.window.isEmpty(); ++attempt)
            menu = program.openPopup(program.origin() + WholeProgram::MainMenuButton, false, 1, 20000);
        if (menu.window.isEmpty())
            return false;
        program.key({"Escape"});
        return pollUntil(QDeadlineTimer(30000), [&] { return !program.windows().contains(menu.window); });
    }

    // The temporary folders holding a preview.
    QStringList previews() const
    {
        QStringList found;
        for (const QString &folder : QDir(temporary).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (QFile::exists(temporary + '/' + folder + "/Preview.qml"))
                found << folder;
        }
        return found;
    }

    int creations() const
    {
        const QString project = program.projectsFolder() + '/' + program.projects().value(0);
        const QStringList rows
            = TestSupport::sqliteQuery(project, "SELECT description FROM history ORDER BY id").split('\n');
        return int(std::count_if(rows.begin(), rows.end(), [](const QString &row) { return row.startsWith("Create '"); }));
    }

    // Creates an object with the canvas tool of the key by a drag between
    // the corners; true once the creation is in the history.
    bool draw(const QString &key, std::pair<QPoint, QPoint> corners)
    {
        const auto [from, to] = corners;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int created = creations();
            // The tool's key needs the canvas's focus; the program takes the
            // click, the key and the drag in order. The drag is made of
            // moves that xdotool waits for and paces, as a hand makes them.
            program.click(EmptySpot);
            program.key({key});
            QStringList moves{"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()),
                              "mousedown", "1"};
            for (int step = 1; step <= 5; ++step) {
                moves << "sleep" << "0.05" << "mousemove" << "--sync"
                      << QString::number(from.x() + (to.x() - from.x()) * step / 5)
                      << QString::number(from.y() + (to.y() - from.y()) * step / 5);
            }
            program.xdotool(moves + QStringList{"sleep", "0.1", "mouseup", "1"});
            if (pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return creations() > created; }))
                return true;
            program.key({"Escape"});
        }
        return false;
    }

    // Preview QML from the tool bar: the dialog's window, its geometry and
    // the colours at the expected points (relative to the dialog), read with
    // the pointer away once they show or the time is up; no window when no
    // dialog opened.
    Preview preview(const QString &name, const QList<std::pair<QPoint, QRgb>> &expected)
    {
        const QStringList known = program.windows("^QML Preview$");
        program.clickInWindow(WholeProgram::PreviewButton);
        Preview shown;
        pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] {
            for (const QString &window : program.windows("^QML Preview$")) {
                if (!known.contains(window))
                    shown.window = window;
            }
            return !shown.window.isEmpty();
        });
        if (shown.window.isEmpty())
            return shown;
        program.xdotool({"mousemove", "1900", "1070"});
        shown.geometry = program.geometry(shown.window);
        // Under load the view may map before it is drawn.
        pollUntil(QDeadlineTimer(30000), [&] {
            const QImage screen = program.screen();
            shown.colours.clear();
            bool all = true;
            for (const auto &[place, colour] : expected) {
                const QPoint point = shown.geometry.topLeft() + place;
                const QRgb seen = screen.valid(point) ? screen.pixel(point) & 0xFFFFFF : 0;
                shown.colours << seen;
                all = all && near(seen, colour);
            }
            return all;
        });
        program.saveScreen(name, shown.geometry);
        return shown;
    }

    bool closePreview(const QString &window)
    {
        const QRect area = program.geometry(window);
        program.click(area.topLeft() + QPoint(5, 5));
        program.key({"Escape"});
        return pollUntil(QDeadlineTimer(30000), [&] { return !program.windows("^QML Preview$").contains(window); })
               && pollUntil(QDeadlineTimer(30000), [&] { return previews().isEmpty(); });
    }

    bool exportDialog() { return program.openFromMainMenu(ExportTitle, ExportLine); }

    bool exportDialogDrawn() const
    {
        return program.waitDrawn(program.windows(ExportTitle).value(0, "0"), QDeadlineTimer(WholeProgramTimeout))
            .has_value();
    }

    QTemporaryDir work;
    const QString target = work.filePath("export");
    const QString pictures = work.filePath("pictures");
    const QString temporary = work.filePath("tmp");
    QTemporaryDir home;
    WholeProgram program{home.path(), {1920, 1080}};
};

TEST_F(QmlExportProgram, TheFolderIsRememberedCancelWritesNothingAndAnUnwritableFolderWarns)
{
    start();
    newProject();

    // Something to export: a picture.
    ASSERT_TRUE(program.importAssets(pictures, {"screen.png"})) << "File > Import Assets takes screen.png";

    // Export into a chosen folder, which is remembered.
    ASSERT_TRUE(exportDialog()) << "\"Export to QML...\" opens the folder dialog";
    program.saveScreen("export-dialog.png");
    EXPECT_TRUE(program.chooseInFileDialog(ExportTitle, target)) << "the dialog takes the folder";
    EXPECT_TRUE(pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return holdsQml(target); }))
        << "the export writes QML: " << filesUnder(target).join(", ").toStdString();
    EXPECT_EQ(quit(), 0) << "Ctrl+Q quits with 0";

    // After a restart the dialog opens in that folder: Return takes it as is.
    clear(target);
    start();
    // The first card's preview is the project last edited; a tap opens it.
    program.clickInWindow({478, 210});
    ASSERT_TRUE(program.waitDesign(QDeadlineTimer(WholeProgramTimeout))) << "the project opens";
    program.saveScreen("restarted.png");
    ASSERT_TRUE(exportDialog()) << "the folder dialog opens after a restart";
    EXPECT_TRUE(exportDialogDrawn()) << "the folder dialog shows";
    program.keyTo(program.windows(ExportTitle).value(0), {"Return"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return program.windows(ExportTitle).isEmpty(); }))
        << "Return closes it";
    EXPECT_TRUE(pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return holdsQml(target); }))
        << "the remembered folder gets the export: " << filesUnder(target).join(", ").toStdString();

    // Cancel writes nothing.
    clear(target);
    ASSERT_TRUE(exportDialog()) << "the folder dialog opens again";
    EXPECT_TRUE(exportDialogDrawn()) << "the folder dialog shows";
    program.keyTo(program.windows(ExportTitle).value(0), {"Escape"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return program.windows(ExportTitle).isEmpty(); }))
        << "Escape cancels it";
    EXPECT_TRUE(handled()) << "the main menu opens and closes after the cancel";
    EXPECT_EQ(filesUnder(target), QStringList()) << "cancel writes nothing";

    // A folder nothing can be made in (even root cannot make folders in /proc).
    QString locked = QStringLiteral("/proc");
    if (::geteuid() != 0) {
        locked = work.filePath("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        QFile(locked).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                     | QFile::ReadOther | QFile::ExeOther);
    }
    ASSERT_TRUE(exportDialog()) << "the folder dialog opens for " << locked.toStdString();
    EXPECT_TRUE(program.chooseInFileDialog(ExportTitle, locked)) << "the dialog takes " << locked.toStdString();
    QStringList warning;
    ASSERT_TRUE(pollUntil(QDeadlineTimer(WholeProgramTimeout),
                          [&] { return !(warning = program.windows("^Export to QML$")).isEmpty(); }))
        << "a warning titled \"Export to QML\"";
    const QRect area = program.waitDrawn(warning.first(), QDeadlineTimer(WholeProgramTimeout))
                           .value_or(program.geometry(warning.first()));
    // Under load the box can be drawn before its text.
    QList<int> lines;
    pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] {
        lines = TestSupport::textLines(program.screen(), QRect(QPoint(area.left() + 50, area.top() + 10),
                                                               QPoint(area.right() - 10, area.bottom() - 40)));
        return !lines.isEmpty();
    });
    program.saveScreen("export-warning.png", area);
    EXPECT_TRUE(area.width() >= 200 && !lines.isEmpty()) << "the warning shows its text (" << area.width() << " x "
                                                         << area.height() << ')';
    program.keyTo(warning.first(), {"Return"});
    EXPECT_TRUE(
        pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return program.windows("^Export to QML$").isEmpty(); }))
        << "Return closes the warning";
    EXPECT_EQ(quit(), 0) << "Ctrl+Q quits with 0";
}

TEST_F(QmlExportProgram, PreviewShowsTheSelectionsRootAtItsSizeAndDeletesItsFolder)
{
    start();
    newProject();

    // An empty page has nothing to preview.
    QStringList known = program.windows();
    program.clickInWindow(WholeProgram::PreviewButton);
    EXPECT_TRUE(handled()) << "the main menu opens and closes after the tap on Preview";
    QStringList after = program.windows();
    known.sort();
    after.sort();
    EXPECT_EQ(after, known) << "Preview of an empty page opens nothing";
    EXPECT_EQ(previews(), QStringList()) << "and leaves no temporary folder";

    // Content for the preview, drawn with the canvas tools in a taller
    // window: a rectangle, then a frame of 375 x 812 holding a rectangle.
    const QString window = program.mainWindow(QDeadlineTimer(WholeProgramTimeout));
    program.xdotool({"windowmove", window, "0", "0"});
    program.xdotool({"windowsize", window, QString::number(Tall.width()), QString::number(Tall.height())});
    ASSERT_TRUE(pollUntil(QDeadlineTimer(30000), [&] { return program.geometry(window) == QRect({0, 0}, Tall); }))
        << "the main window is made taller";
    program.setOrigin({0, 0});
    ASSERT_TRUE(draw("r", First)) << "R and a drag create a rectangle";
    // The canvas places a drawn child and the preview sizes its root by what
    // the render process told of them: each is drawn once the canvas shows it.
    const auto shows = [&](QPoint point, QRgb colour) {
        return pollUntil(QDeadlineTimer(WholeProgramTimeout),
                         [&] { return near(program.screen().pixel(point) & 0xFFFFFF, colour); });
    };
    ASSERT_TRUE(draw("f", Frame)) << "F and a drag create a frame";
    ASSERT_TRUE(shows(Frame.second - QPoint(6, 6), White)) << "the canvas shows the rendered frame";
    ASSERT_TRUE(draw("r", Child)) << "R and a drag inside the frame create its child";
    ASSERT_TRUE(shows((Child.first + Child.second) / 2, Cyan)) << "the canvas shows the rendered child";
    program.saveScreen("content.png");

    // The child is selected: the preview shows the whole frame at its size.
    Preview shown = preview("preview-frame.png", {{{100, 140}, Cyan}, {{300, 600}, White}});
    ASSERT_FALSE(shown.window.isEmpty()) << "Preview QML with the child selected opens \"QML Preview\"";
    EXPECT_EQ(shown.geometry.size(), QSize(375, 812)) << "the frame's size";
    EXPECT_TRUE(near(shown.colours.value(0), Cyan) && near(shown.colours.value(1), White))
        << "the frame's child and its fill: " << std::hex << shown.colours.value(0) << ", " << shown.colours.value(1);
    EXPECT_TRUE(closePreview(shown.window)) << "Escape closes the preview and deletes its folder: "
                                            << previews().join(", ").toStdString();

    // Nothing selected: the page's first object.
    program.click(EmptySpot);
    shown = preview("preview-first.png", {{{120, 60}, Cyan}});
    ASSERT_FALSE(shown.window.isEmpty()) << "Preview QML with nothing selected opens \"QML Preview\"";
    EXPECT_TRUE(shown.geometry.size() == QSize(240, 120) && near(shown.colours.value(0), Cyan))
        << "the first rectangle, 240 x 120: " << shown.geometry.width() << " x " << shown.geometry.height() << ", "
        << std::hex << shown.colours.value(0);
    EXPECT_TRUE(closePreview(shown.window)) << "the preview closes and its folder goes: "
                                            << previews().join(", ").toStdString();

    // A root of no height on a new page opens at 800 x 600.
    program.clickInWindow(NewPage);
    ASSERT_TRUE(draw("r", Flat)) << "a drag along a line creates a rectangle of no height on a new page";
    shown = preview("preview-flat.png", {});
    ASSERT_FALSE(shown.window.isEmpty()) << "Preview QML of it opens \"QML Preview\"";
    EXPECT_EQ(shown.geometry.size(), QSize(800, 600));
    EXPECT_TRUE(closePreview(shown.window)) << "the preview closes and its folder goes: "
                                            << previews().join(", ").toStdString();

    EXPECT_EQ(quit(), 0) << "Ctrl+Q quits with 0";
}

} // namespace
