// The Core, project-management and project-commands plugins as the plugin
// manager runs them, over real project files in a home of the test's own.
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/icore.h>
#include <designercore/projectmodel/projectmodel.h>
#include <projectcommands/projectcommandsplugin.h>
#include <projectcommands/projecttransferdialog.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/testsupport/inprocessprogram.h>
#include <projectmanagement/testsupport/projectmanagementtesthelpers.h>
#include <utils/proxyaction.h>

#include <QCryptographicHash>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtPlugin>

// Static plugins have to be imported by class name, without the namespace, or the linker may drop
// them and the plugin manager finds nothing to start.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ProjectManagementPlugin)
Q_IMPORT_PLUGIN(ProjectCommandsPlugin)

using namespace ProjectManagement;
using ProjectCommands::ProjectTransferDialog;
using ProjectManagementTest::queryText;

namespace {

namespace fs = std::filesystem;

// Fixture for a started program. Starting is a separate step, not part of the setup, so that a
// test can first put files into the projects folder.
class Program : public ProjectManagementTest::InProcessProgram<>
{
protected:
    void start()
    {
        InProcessProgram::start();
        m_commands = startedPlugin<ProjectCommands::ProjectCommandsPlugin>("projectcommands");
        // An ASSERT leaves the function it stands in, here start(), not the test that called it.
        ASSERT_TRUE(m_commands);
    }

    fs::path folder() const { return Utils::toPath(m_home.path()) / "Documents" / "Orvex"; }
    fs::path sample() const { return folder() / "Welcome to Orvex!.orvex"; }

    // Both accessors go through m_management, so they may be used after start(), not before.
    ProjectManager &manager() const { return m_management->projectManager(); }
    DesignerCore::ProjectModel &model() const { return m_management->projectModel(); }

    // Gives the action behind the command's proxy, whose enabled and visible state the tests read.
    // An unknown id gives null, which callers check or rely on not happening.
    static QAction *action(const char *id)
    {
        Core::Command *command = Core::ActionManager::command(Utils::Id::fromName(id));
        return command ? static_cast<Utils::ProxyAction *>(command->action())->action() : nullptr;
    }

    // Triggers the proxy itself, the way a menu entry or shortcut would, so the routing to the
    // real action is tested too.
    static void trigger(const char *id)
    {
        Core::Command *command = Core::ActionManager::command(Utils::Id::fromName(id));
        ASSERT_TRUE(command) << id;
        command->action()->trigger();
    }

    std::size_t pageCount() const { return model().projectStorage()->topLevelPagesAndGroups().size(); }

    // The page is made in one committed transaction and so becomes one undo step: a single undo
    // takes the count from 2 back to 1.
    void addPage()
    {
        model().beginTransaction();
        model().createPage({.anchor = {}, .beforeSibling = false, .pageName = "Second", .displayName = "Page 2"});
        model().commitTransaction("Add page");
    }

    // Searches the manager's list as it stands. The sample is missing from it until
    // refreshProjects() has run, while projects made by the New Project command are found without
    // a refresh.
    ProjectEntry entryNamed(const std::string &name) const
    {
        for (const ProjectEntry &entry : manager().projects()) {
            if (entry.name == name)
                return entry;
        }
        // ASSERT needs a function returning void, so the failure is recorded here and an empty
        // entry returned.
        ADD_FAILURE() << name;
        return {};
    }

    ProjectCommands::ProjectCommandsPlugin *m_commands = nullptr;
};

TEST_F(Program, AFolderWithoutProjectsGetsTheSample)
{
    // The folder exists and is not empty, but holds no project file: that is what decides about
    // the sample.
    ASSERT_TRUE(TestSupport::writeFile(Utils::toQString(folder() / "notes.txt"), "x"));

    start();

    ASSERT_TRUE(fs::exists(sample()));
    // The mask drops the set-id and sticky bits, so what is compared are the nine access bits:
    // 0600, read and write for the owner alone.
    EXPECT_EQ(fs::status(sample()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(queryText(sample(), "PRAGMA application_id"), "4031994");
    // group_concat joins the names of the rows, so the bare "Page 1" also shows that no second
    // named node exists.
    EXPECT_EQ(queryText(sample(), "SELECT group_concat(display_name) FROM nodes"), "Page 1");
    EXPECT_TRUE(manager().projects().empty()) << "the folder is not read before the first refresh";
}

TEST_F(Program, AFolderWithAnyProjectGetsNoSample)
{
    // An empty file is enough: the name's extension counts here, not whether the content could be
    // opened.
    ASSERT_TRUE(TestSupport::writeFile(Utils::toQString(folder() / "mine.orvex"), ""));

    start();

    EXPECT_FALSE(fs::exists(sample()));
}

TEST_F(Program, ProjectCommandsFollowTheCurrentProject)
{
    start();
    // These four need an open project in front; they are expected disabled and hidden without one,
    // and back again once a project is current.
    const char *projectBound[] = {"ProjectCommands.CloseProject", "ProjectCommands.DuplicateProject",
                                  "ProjectCommands.SaveLocalCopy", "ProjectCommands.BackToProjects"};
    for (const char *id : projectBound) {
        ASSERT_TRUE(action(id)) << id;
        EXPECT_FALSE(action(id)->isEnabled()) << id;
        EXPECT_FALSE(action(id)->isVisible()) << id;
    }
    EXPECT_TRUE(action("ProjectCommands.ImportProject")->isEnabled());
    EXPECT_TRUE(action("ProjectCommands.NewProject")->isEnabled());
    EXPECT_EQ(action("ProjectCommands.CloseProject")->text(), "Close Tab");

    trigger("ProjectCommands.NewProject");
    // The second run finds "Untitled" taken and makes "Untitled 1", which becomes the current
    // project while the first stays open.
    trigger("ProjectCommands.NewProject");

    ASSERT_TRUE(manager().currentProject());
    EXPECT_EQ(manager().currentProject()->name, "Untitled 1");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/OrvexProjectsCache/";
    for (const char *name : {"Untitled", "Untitled 1"}) {
        const fs::path path = folder() / (std::string(name) + ".orvex");
        EXPECT_EQ(queryText(path, "PRAGMA application_id"), "4031994") << name;
        EXPECT_EQ(queryText(path, "SELECT group_concat(display_name) FROM nodes"), "Page 1") << name;
        // The page is the active page: selection kind 3 without a scope.
        EXPECT_EQ(queryText(path, "SELECT count(*) FROM selections JOIN pages ON pages.id = selections.node_id "
                                  "WHERE selection_id = 3 << 32"),
                  "1")
            << name;
        // The cache file is named after the MD5 of the project's full path, as 32 hex digits, so a
        // project at another path gets another cache file.
        const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(path.string()),
                                                           QCryptographicHash::Md5)
                                      .toHex();
        EXPECT_TRUE(QFile::exists(cache + digest + ".orvexCache")) << name;
    }
    EXPECT_EQ(model().projectStorage()->fetchNode(model().activePage()).displayName, "Page 1");
    for (const char *id : projectBound)
        EXPECT_TRUE(action(id)->isEnabled() && action(id)->isVisible()) << id;

    trigger("ProjectCommands.BackToProjects");
    EXPECT_FALSE(manager().currentProject());
    // Going back to the list closes nothing: both projects stay open, there is just no current
    // one.
    EXPECT_EQ(manager().openProjects().size(), 2u);
    EXPECT_FALSE(action("ProjectCommands.CloseProject")->isVisible());
}

TEST_F(Program, UndoAndRedoSurviveClosingAndReopening)
{
    start();
    trigger("ProjectCommands.NewProject");
    QAction *undo = action("Core.Undo");
    QAction *redo = action("Core.Redo");
    // Creating the project with its first page is not an undoable step.
    EXPECT_FALSE(undo->isEnabled());

    addPage();
    EXPECT_EQ(pageCount(), 2u);
    EXPECT_TRUE(undo->isEnabled());
    trigger("Core.Undo");
    EXPECT_EQ(pageCount(), 1u);
    EXPECT_TRUE(redo->isEnabled());

    // Copied before the close, because currentProject() is empty afterwards and the entry is
    // needed to open the project again.
    const ProjectEntry entry = *manager().currentProject();
    trigger("ProjectCommands.CloseProject");
    EXPECT_FALSE(manager().currentProject());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    manager().openProject(entry);
    // The undone step is still there to redo after the reopening, so the history outlives the open
    // project.
    EXPECT_TRUE(redo->isEnabled());
    trigger("Core.Redo");
    EXPECT_EQ(pageCount(), 2u);
    trigger("Core.Undo");
    EXPECT_EQ(pageCount(), 1u);
}

// An error of undo or redo used to leave the action's slot and end the
// program.
TEST_F(Program, AFailingUndoIsShownNotThrown)
{
    start();
    EXPECT_NO_THROW(m_management->undo()) << "no project: nothing to reach";

    trigger("ProjectCommands.NewProject");
    addPage();
    // The transaction left open here makes the following undo and redo fail.
    model().beginTransaction();

    EXPECT_NO_THROW(m_management->undo());
    EXPECT_NO_THROW(m_management->redo());

    // Ends the open transaction before the page count is read; the committed second page is not
    // touched by it.
    model().rollbackTransaction();
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            texts << box->windowTitle() + ": " + box->text();
    }
    // The order of the top-level widgets is not fixed. Sorted, "Redo Failed" comes before "Undo
    // Failed", which the index checks below rely on.
    texts.sort();
    ASSERT_EQ(texts.size(), 2) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith("Redo Failed: ")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("Undo Failed: ")) << texts[1].toStdString();
    EXPECT_EQ(pageCount(), 2u);
}

// A stored step whose bytes were damaged used to be told as "could not be
// read or written"; nothing of it is applied.
TEST_F(Program, UndoOverADamagedStepSaysTheFileIsDamagedAndChangesNothing)
{
    start();
    trigger("ProjectCommands.NewProject");
    addPage();
    const fs::path path = manager().currentProject()->path;
    // Overwrites the stored bytes of the step made by addPage(). RETURNING yields the id of the
    // changed row, so the expected "1" proves that there was a step to damage.
    EXPECT_EQ(ProjectManagementTest::queryText(path, "UPDATE history SET changeset = x'54545454545454545454' "
                                                     "WHERE id = 1 RETURNING id"),
              "1");

    trigger("Core.Undo");

    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
            texts << box->windowTitle() + ": " + box->text();
            box->close();
        }
    }
    // Comparing the whole list also checks that one box was shown, not several.
    EXPECT_EQ(texts, QStringList{"Undo Failed: The file is damaged"});
    EXPECT_EQ(pageCount(), 2u);
    // The model and the file are checked separately: neither may have lost the second page.
    EXPECT_EQ(ProjectManagementTest::queryText(path, "SELECT count(*) FROM pages"), "2");
}

TEST_F(Program, DuplicateAddsACopyWithoutOpeningIt)
{
    start();
    // The sample was written at start but is not in the list yet, so entryNamed() would not find
    // it without this.
    manager().refreshProjects();
    manager().openProject(entryNamed("Welcome to Orvex!"));

    trigger("ProjectCommands.DuplicateProject");

    // The copy takes the name with the first free number, like a new project does.
    EXPECT_TRUE(fs::exists(folder() / "Welcome to Orvex! 1.orvex"));
    EXPECT_EQ(entryNamed("Welcome to Orvex! 1").path, folder() / "Welcome to Orvex! 1.orvex");
    EXPECT_EQ(manager().openProjects().size(), 1u);
    EXPECT_EQ(manager().currentProject()->name, "Welcome to Orvex!");
}

TEST_F(Program, TransferDialogRemembersFoldersAndShowsFailures)
{
    start();
    manager().refreshProjects();
    manager().openProject(entryNamed("Welcome to Orvex!"));
    ProjectTransferDialog &dialog = m_commands->transferDialog();
    QStringList proposals;
    QString answer;
    QStringList warnings;
    // The lambda captures by reference, so assigning to answer before a command decides which file
    // the next "dialog" returns. It starts empty, which stands for a cancelled dialog.
    dialog.setFileChooser([&](ProjectTransferDialog::FileMode, const QString &title, const QString &start,
                              const QString &filter) {
        proposals << title + "|" + start + "|" + filter;
        return answer;
    });
    dialog.setWarning([&](const QString &title, const QString &text) { warnings << title + "|" + text; });
    Utils::Settings &settings = *Core::ICore::settings();
    const QString exports = m_home.path() + "/exports";
    QDir().mkpath(exports);

    // Cancelled: nothing stored.
    trigger("ProjectCommands.SaveLocalCopy");
    EXPECT_FALSE(settings.contains("DravikWelcome/exportPath"));

    answer = exports + "/copy.orvex";
    trigger("ProjectCommands.SaveLocalCopy");
    EXPECT_TRUE(QFile::exists(answer));
    // What is stored is the folder of the chosen file, not the file.
    EXPECT_EQ(settings.value("DravikWelcome/exportPath").toString(), exports);

    // A copy that fails is reported, not passed as success.
    answer = m_home.path() + "/missing/copy.orvex";
    trigger("ProjectCommands.SaveLocalCopy");
    // One warning after three runs: neither the cancelled nor the successful export gave one.
    ASSERT_EQ(warnings.size(), 1);
    // In words, as every message: never the database layer's class.
    EXPECT_EQ(warnings[0], "Export error|Could not export project,\n\nFailed to export project file: the file "
                           "cannot be opened; check that its folder exists and may be written to");

    // The proposals are indexed by run. Run 0 had no stored folder and offers the bare file name;
    // run 2 offers the folder that run 1 stored.
    EXPECT_EQ(proposals.value(0), "Export Project|Welcome to Orvex!.orvex|Orvex project files (*.orvex)");
    EXPECT_EQ(proposals.value(2), "Export Project|" + exports + "/Welcome to Orvex!.orvex|Orvex project files (*.orvex)");

    // Import: a copy under a unique name, not opened.
    answer = exports + "/copy.orvex";
    proposals.clear();
    trigger("ProjectCommands.ImportProject");
    // The start folder is empty although exports have stored one: import has a key of its own.
    EXPECT_EQ(proposals.value(0), "Import Project||Orvex project files (*.orvex)");
    EXPECT_EQ(settings.value("DravikWelcome/importPath").toString(), exports);
    // No project named "copy" was in the folder, so the import keeps the name without a number.
    EXPECT_EQ(entryNamed("copy").path, folder() / "copy.orvex");
    EXPECT_EQ(manager().openProjects().size(), 1u);

    answer = exports + "/none.orvex";
    trigger("ProjectCommands.ImportProject");
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[1], "Import error|Could not import project,\n\nThe project file does not exist: " + answer);
}

} // namespace

namespace {

// Answers the next message box with the button, after saving a picture of
// it when ORVEX_SCREENSHOT_DIR names a folder.
void answerNextBox(QMessageBox::StandardButton button, QString *text)
{
    // Must be called before the box is opened, since showing it blocks the caller; the timer then
    // fires in the box's own event loop. While no box is active it arms itself again. The string
    // behind text has to live until the box is answered.
    QTimer::singleShot(0, [button, text] {
        auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(button, text);
            return;
        }
        *text = box->windowTitle() + "|" + box->text();
        if (const QString folder = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !folder.isEmpty())
            box->grab().save(folder + "/folderaccessquestion.png");
        // The click ends the box, which lets the blocked askRetry() return. The box must have the
        // button asked for.
        box->button(button)->click();
    });
}

TEST_F(Program, TheFolderAccessQuestionOffersRetryAndAbort)
{
    start();
    MessageBoxFolderAccessQuestion question;
    QString shown;

    answerNextBox(QMessageBox::Retry, &shown);
    EXPECT_TRUE(question.askRetry("Cannot access the projects folder", "Denied:\n/home/<me>/Documents/Orvex"));
    // The box text is markup, so the message has to be escaped: "<me>" arrives as "&lt;me&gt;" and
    // the line break as "<br>".
    EXPECT_TRUE(shown.startsWith("Cannot access the projects folder|Denied:<br>/home/&lt;me&gt;/Documents/Orvex<p>Make "
                                 "sure your user may read and write the folder above"))
        << shown.toStdString();

    answerNextBox(QMessageBox::Abort, &shown);
    EXPECT_FALSE(question.askRetry("Title", "Text"));
}

} // namespace

namespace {

// "title|text" of each message box on screen.
QStringList shownBoxes()
{
    // Boxes that were closed but not yet deleted are still top-level widgets, hence the test for
    // visibility.
    QStringList shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            shown << box->windowTitle() + "|" + box->text();
    }
    return shown;
}

// Closing the tab moves to the next project; a broken one used to throw out
// of the action's slot and end the program. The close does not happen: the
// user stays on the project, told once which file failed.
TEST_F(Program, ClosingBesideABrokenProjectShowsWhyAndKeepsTheTab)
{
    start();
    trigger("ProjectCommands.NewProject");
    trigger("ProjectCommands.NewProject");
    trigger("ProjectCommands.BackToProjects");
    const fs::path broken = folder() / "Untitled 1.orvex";
    // The file is overwritten while its project is still among the open ones, so the close of the
    // other tab will try to move to it. 4096 bytes of "x" carry no SQLite header.
    ASSERT_TRUE(TestSupport::writeFile(Utils::toQString(broken), QByteArray(4096, 'x')));
    const ProjectEntry kept = entryNamed("Untitled");
    manager().openProject(kept);

    EXPECT_NO_THROW(trigger("ProjectCommands.CloseProject"));

    const QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.front().contains(Utils::toQString(broken) + "\" cannot be opened")) << shown.front().toStdString();
    // Both are still open: the failed move removed neither the kept project nor the broken one.
    EXPECT_EQ(manager().openProjects().size(), 2u);
    EXPECT_EQ(manager().currentProject(), kept);
}

// A new project the folder cannot take is shown with its reason, as on the
// welcome page, not only logged.
TEST_F(Program, ANewProjectThatCannotBeMadeIsShown)
{
    start();
    // A file where the projects folder belongs.
    std::error_code error;
    // The sample goes with the folder. The error_code overload reports failure without throwing;
    // if the folder stayed, writing the file below would fail the test.
    fs::remove_all(folder(), error);
    ASSERT_TRUE(TestSupport::writeFile(Utils::toQString(folder()), QByteArray("x")));
    const std::size_t before = manager().projects().size();

    EXPECT_NO_THROW(trigger("ProjectCommands.NewProject"));

    const QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.front().startsWith("New Project|The project could not be created: ")) << shown.front().toStdString();
    // The class names of the database layer must not reach the user.
    EXPECT_FALSE(shown.front().contains("Sqlite::")) << shown.front().toStdString();
    EXPECT_FALSE(manager().currentProject());
    // The failed project must not leave an entry in the list.
    EXPECT_EQ(manager().projects().size(), before);
}

// A duplicate that fails is shown with its reason too: here the open
// project's file was moved away, so there is nothing to copy.
TEST_F(Program, ADuplicateThatCannotBeMadeIsShown)
{
    start();
    trigger("ProjectCommands.NewProject");
    const ProjectEntry current = entryNamed("Untitled");
    ASSERT_EQ(manager().currentProject(), current);
    const fs::path moved = folder().parent_path() / "moved.orvex";
    // The project stays open and listed while its file is gone from the path that the duplicate
    // reads.
    fs::rename(current.path, moved);
    const std::size_t before = manager().projects().size();

    EXPECT_NO_THROW(trigger("ProjectCommands.DuplicateProject"));

    const QStringList shown = shownBoxes();
    // Moved back before the first ASSERT, which could leave the test early and the file in the
    // wrong place.
    fs::rename(moved, current.path);
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.front().startsWith("Duplicate Project|\"Untitled\" could not be duplicated: "))
        << shown.front().toStdString();
    EXPECT_EQ(manager().projects().size(), before);
}

} // namespace
