// Damaged and foreign project files opened from the welcome page of the
// running program, and an open file that another program cuts short: a
// message naming the file, the program goes on, the file is left as it was.
#include <projectmanagement/testsupport/projectmanagementtesthelpers.h>

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/testsupport/damagedprojects.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <testsupport/wholeprogram.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <format>
#include <string>
#include <testsupport/treepaths.h>

namespace {

// Double-clicks the only card until the "Open Project" message shows.
bool openTheOnlyCard(TestSupport::WholeProgram &program, const QDeadlineTimer &deadline)
{
    bool shown = false;
    while (!shown && !deadline.hasExpired()) {
        program.xdotool({"mousemove", "--sync", "478", "210", "click", "--repeat", "2", "1"});
        shown = program.xdotool({"search", "--onlyvisible", "--name", "^Open Project$"});
    }
    return shown;
}

// Closes the message of that title and quits normally; false when the
// program did not answer.
bool closeTheMessageAndQuit(TestSupport::WholeProgram &program,
                            const QDeadlineTimer &deadline,
                            const QString &title = QStringLiteral("^Open Project$"))
{
    // Without a window manager a window takes the keyboard by focus, not
    // activation. The key goes to the focus, not to the searched window:
    // sent there, its release would find the window gone.
    if (!program.xdotool({"search", "--onlyvisible", "--name", title, "windowfocus", "--sync"})
        || !program.xdotool({"key", "Return"})) {
        return false;
    }
    bool closed = false;
    while (!closed && !deadline.hasExpired())
        closed = !program.xdotool({"search", "--onlyvisible", "--name", title});
    // On a busy machine the main window can take a moment to show and take
    // the focus again: both the search and the focus are retried.
    bool focused = false;
    while (closed && !focused && !deadline.hasExpired())
        focused = program.xdotool({"search", "--onlyvisible", "--name", "^Orvex$", "windowfocus", "--sync"});
    return focused && program.quit(700, 400);
}

class DamagedProgram : public ::testing::TestWithParam<std::string>
{
protected:
    QTemporaryDir home;
};

TEST_P(DamagedProgram, OpeningFromTheWelcomePageShowsTheMessageAndTheProgramGoesOn)
{
    TestSupport::WholeProgram program(home.path());
    TestSupport::DamagedProjects files(std::filesystem::path(home.path().toStdString()) / "made");
    TestSupport::ProjectFileCase damaged;
    for (TestSupport::ProjectFileCase &c : files.refused()) {
        if (c.name == GetParam())
            damaged = std::move(c);
    }
    ASSERT_FALSE(damaged.refusal.empty());
    ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    const std::filesystem::path path = std::filesystem::path(program.projectsFolder().toStdString()) / "Broken.orvex";
    ASSERT_TRUE(TestSupport::DamagedProjects::write(path, damaged.bytes));

    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM))));
    // The only card: a double-click on it opens the file.
    ASSERT_TRUE(program.xdotool({"search", "--sync", "--onlyvisible", "--name", "Orvex"}));
    const QDeadlineTimer deadline(TestSupport::WholeProgramTimeout);
    ASSERT_TRUE(openTheOnlyCard(program, deadline)) << program.output().toStdString();

    EXPECT_EQ(TestSupport::DamagedProjects::read(path), damaged.bytes);

    // The message closes and the program still answers: it quits normally,
    // having logged what it showed.
    ASSERT_TRUE(closeTheMessageAndQuit(program, deadline)) << program.output().toStdString();
    const QString output = program.output();
    const std::string expected = std::format("\"{}\" cannot be opened: {}", path.string(), damaged.refusal);
    EXPECT_TRUE(output.contains(QString::fromStdString(expected))) << output.toStdString();
    EXPECT_EQ(TestSupport::DamagedProjects::read(path), damaged.bytes);
}

// The page still shows a file deleted since it was listed: opening it used
// to make an empty project of that name and show it as the work.
TEST(GoneProgram, AFileDeletedWhileThePageShowsItIsToldNotMadeAgain)
{
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    TestSupport::DamagedProjects files(std::filesystem::path(home.path().toStdString()) / "made");
    ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    const std::filesystem::path path = std::filesystem::path(program.projectsFolder().toStdString()) / "Gone.orvex";
    ASSERT_TRUE(TestSupport::DamagedProjects::write(path, files.realProject()));

    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM))));
    ASSERT_TRUE(program.xdotool({"search", "--sync", "--onlyvisible", "--name", "Orvex"}));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path.string())));
    const QDeadlineTimer deadline(TestSupport::WholeProgramTimeout);
    ASSERT_TRUE(openTheOnlyCard(program, deadline)) << program.output().toStdString();
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(closeTheMessageAndQuit(program, deadline)) << program.output().toStdString();
    const QString output = program.output();
    const std::string expected = std::format("\"{}\" cannot be opened: the file is no longer there", path.string());
    EXPECT_TRUE(output.contains(QString::fromStdString(expected))) << output.toStdString();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Another program cuts the open project's file to nothing, then the user
// draws a rectangle. The edit's read of the mapped file ended the program
// with SIGBUS; once refused, the pages tree's next paint read the cut file
// and ended it with an uncaught exception.
TEST(CutProgram, AnEditAfterTheOpenFileWasCutToNothingIsRefusedAndTheProgramGoesOn)
{
    Sqlite::LibraryInitializer::initialize();
    DesignerCore::registerIdMetaTypes();
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    const QString file = program.projectsFolder() + QStringLiteral("/Cut.orvex");
    DesignerCoreTest::editProjectFile(file.toStdString(),
                                      home.filePath(QStringLiteral("prepare-cache")).toStdString(),
                                      [](DesignerCore::ProjectModel &model, DesignerCore::ProjectStorage &) {
                                          DesignerCore::ProjectModelTransaction transaction{model, "Set up"};
                                          model.setActivePage(model.createPage(DesignerCore::PageCreationRequest{
                                              DesignerCore::NodeId{}, false, "Page1", "Page 1"}));
                                      });

    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM))));
    const QDeadlineTimer deadline(4 * TestSupport::WholeProgramTimeout);
    ASSERT_TRUE(program.openFirstProject(deadline)) << program.output().toStdString();

    QProcess cutter;
    cutter.start(QStringLiteral("truncate"), {"-s", "0", file});
    ASSERT_TRUE(cutter.waitForFinished(TestSupport::WholeProgramTimeout));
    ASSERT_EQ(cutter.exitCode(), 0);

    // R and a click on the canvas create a rectangle; both are repeated
    // until the message shows, in case the first keys came before the
    // canvas had the keyboard.
    const QString title = QStringLiteral("^Changes Not Saved$");
    bool shown = false;
    while (!shown && !deadline.hasExpired() && !program.ended(0)) {
        program.xdotool({"mousemove", "800", "550", "click", "1"});
        program.xdotool({"key", "r"});
        program.xdotool({"mousemove", "560", "300", "click", "1"});
        shown = TestSupport::pollUntil(QDeadlineTimer(10000), [&] { return !program.windows(title).isEmpty(); });
    }
    ASSERT_TRUE(shown) << program.output().toStdString();
    EXPECT_FALSE(program.windows(QStringLiteral("^Orvex$")).isEmpty());

    ASSERT_TRUE(closeTheMessageAndQuit(program, deadline, title)) << program.output().toStdString();
    const QString output = program.output();
    // Told at the refused edit, or before it, once a read of a panel found
    // the file changed.
    const auto told = [&](std::string_view how) {
        return output.contains(QString::fromStdString(
            std::format("\"{}\" {}: the file was changed by another program while it was open; nothing more is "
                        "saved into it, close the project and open it again.",
                        file.toStdString(),
                        how)));
    };
    EXPECT_TRUE(told("could not be saved") || told("is no longer saved")) << output.toStdString();
    // Nothing was written into what the other program left, at the edit or
    // at the close.
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

// The projects folder cannot be made: its Documents folder is a file. Abort
// used to bring the same question back, and an end asked for then freed
// what it did not own.
TEST(UnreachableFolderProgram, AbortInTheFolderQuestionEndsTheProgram)
{
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    ASSERT_TRUE(TestSupport::DamagedProjects::write(std::filesystem::path(home.path().toStdString()) / "Documents",
                                                    "not a folder"));
    const QString title = QStringLiteral("^Cannot access the projects folder$");
    const QStringList question{"search", "--onlyvisible", "--name", title};

    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), {}, title)) << program.output().toStdString();
    // Escape chooses Abort, the box's escape button.
    ASSERT_TRUE(program.xdotool(question + QStringList{"windowfocus", "--sync"}));
    ASSERT_TRUE(program.xdotool({"key", "Escape"}));

    EXPECT_EQ(program.exitCode(TestSupport::WholeProgramTimeout), 0) << program.output().toStdString();
}

// With a settings message queued for the opening of the main window, Abort
// closed the window and the program stayed, without a window, deaf to
// SIGTERM.
TEST(UnreachableFolderProgram, AbortWithASettingsMessageQueuedEndsTheProgram)
{
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    ASSERT_TRUE(TestSupport::DamagedProjects::write(std::filesystem::path(home.path().toStdString()) / "Documents",
                                                    "not a folder"));
    // A folder where the settings file belongs: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("settings/Tarnwick/ZIZIdozivez.ini"))));
    const QString title = QStringLiteral("^Cannot access the projects folder$");
    const QStringList question{"search", "--onlyvisible", "--name", title};

    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), {}, title)) << program.output().toStdString();
    ASSERT_TRUE(program.xdotool(question + QStringList{"windowfocus", "--sync"}));
    ASSERT_TRUE(program.xdotool({"key", "Escape"}));
    // The settings message may show first; OK answers it.
    const QString settingsTitle = QStringLiteral("^Settings File Error$");
    const QDeadlineTimer deadline(TestSupport::WholeProgramTimeout);
    while (!program.ended(1000) && !deadline.hasExpired()) {
        if (!program.windows(settingsTitle).isEmpty())
            program.xdotool({"search", "--onlyvisible", "--name", settingsTitle, "windowfocus", "--sync", "key", "Return"});
    }

    EXPECT_EQ(program.exitCode(0), 0) << program.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files,
                         DamagedProgram,
                         ::testing::Values("foreign database", "truncated to half", "png image", "components on too many bases"),
                         [](const auto &info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
