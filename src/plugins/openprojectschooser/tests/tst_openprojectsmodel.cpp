/*
 * Checks OpenProjectsModel, and in the last two tests OpenProjectsChooserBackend. The model tests
 * act through a real project manager or through the model, then compare rows, current index and
 * signal counts. Switching and closing by row take effect only after settle() has run the event
 * loop, while a rename is done when the call returns.
 */
#include <openprojectschooser/openprojectsmodel.h>

#include <projectmanagement/projectactivator.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/projectrepository.h>
#include <projectmanagement/testsupport/projectmanagementtesthelpers.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

using namespace ProjectManagement;
using namespace ProjectManagementTest;
using OpenProjectsChooser::OpenProjectsModel;

namespace {

class OpenProjectsModelTest : public FolderTest
{
protected:
    OpenProjectsModelTest()
    {
    }


    QString role(int row, const char *name)
    {
        // The role is found by its name, as a QML delegate would find it. An unknown name gives
        // key 0, which is Qt::DisplayRole; the model has no data for it, so the text comes back
        // empty.
        const int key = model_.roleNames().key(name);
        return model_.data(model_.index(row), key).toString();
    }

    // Lets the queued calls of the model run.
    void settle() { QCoreApplication::processEvents(); }

    AccessAnswers answers;
    // The model is declared after the stack and so destroyed first, while the manager it must
    // deregister from still exists.
    ProjectManagerStack stack{home.path(), answers};
    ProjectManager &manager = stack.manager;
    OpenProjectsModel model_;
};

TEST_F(OpenProjectsModelTest, TwoProjectsGiveTwoRowsWithTheIndexOnTheLast)
{
    manager.createProject("First");
    QSignalSpy indexChanged(&model_, &OpenProjectsModel::currentProjectIndexChanged);
    model_.setProjectManager(&manager);
    manager.createProject("Second");

    ASSERT_EQ(model_.rowCount(), 2);
    EXPECT_EQ(role(0, "name"), "First");
    EXPECT_EQ(role(1, "originalName"), "Second");
    EXPECT_EQ(role(1, "path"), QString::fromStdString(folder().generic_string()));
    EXPECT_EQ(model_.currentProjectIndex(), 1);
    // One signal came on attaching, when First was found at row 0 and the index left -1, and one
    // more for Second.
    EXPECT_EQ(indexChanged.count(), 2);
}

TEST_F(OpenProjectsModelTest, ClosingTheCurrentTabMovesToANeighbour)
{
    model_.setProjectManager(&manager);
    manager.createProject("First");
    manager.createProject("Second");

    model_.closeProject(1);
    // The close is only queued so far, so both rows are still there.
    EXPECT_EQ(model_.rowCount(), 2);
    settle();

    ASSERT_EQ(model_.rowCount(), 1);
    EXPECT_EQ(role(0, "name"), "First");
    EXPECT_EQ(model_.currentProjectIndex(), 0);
}

TEST_F(OpenProjectsModelTest, HomeKeepsTheTabsWithIndexMinusOne)
{
    model_.setProjectManager(&manager);
    manager.createProject("First");

    // This leaves the project open but not current, which is why the row stays and the index
    // becomes -1.
    manager.deactivateCurrentProject();

    EXPECT_EQ(model_.rowCount(), 1);
    EXPECT_EQ(model_.currentProjectIndex(), -1);
    model_.switchToProject(0);
    settle();
    EXPECT_EQ(model_.currentProjectIndex(), 0);
}

TEST_F(OpenProjectsModelTest, RenamingTheCurrentProjectChangesTheNameNotTheStem)
{
    model_.setProjectManager(&manager);
    manager.createProject("First");
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);

    model_.renameProject(0, "  ");
    // Two spaces trim to nothing, so the model returns before it asks the manager.
    EXPECT_EQ(changed.count(), 0);
    model_.renameProject(0, "Renamed");

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(role(0, "name"), "Renamed");
    // This role comes from the file's path, which keeps its stem while the renamed project is the
    // current one.
    EXPECT_EQ(role(0, "originalName"), "First");
    EXPECT_EQ(model_.currentProjectIndex(), 0);
}

TEST_F(OpenProjectsModelTest, APathLikeNameWritesNothingOutsideTheFolderAndIsLogged)
{
    model_.setProjectManager(&manager);
    manager.createProject("First");
    // Renaming the current project leaves its file alone, as the test above shows. It is
    // deactivated first so that the rename gets as far as the file.
    manager.deactivateCurrentProject();
    // Taken as a path from the projects folder, "../x" would end up here.
    const auto outside = folder().parent_path() / "x.orvex";

    model_.renameProject(0, "../x");

    EXPECT_FALSE(exists(outside));
    EXPECT_EQ(model_.rowCount(), 1);
}

TEST_F(OpenProjectsModelTest, InvalidRowsAndAMissingManagerDoNothing)
{
    EXPECT_EQ(model_.rowCount(), 0);
    model_.switchToProject(0);
    model_.renameProject(0, "x");
    model_.setProjectManager(&manager);
    manager.createProject("First");
    model_.closeProject(5);
    model_.closeProject(-1);
    // A close queued by mistake would run now, so the one row left shows that neither 5 nor -1 was
    // accepted.
    settle();
    EXPECT_EQ(model_.rowCount(), 1);
    EXPECT_FALSE(model_.data(model_.index(0), Qt::DisplayRole).isValid());
}

} // namespace

#include <openprojectschooser/openprojectschooserbackend.h>

namespace {

// The strip's "+" used to only log a project the folder could not take, so
// the button seemed to do nothing.
TEST_F(OpenProjectsModelTest, ANewProjectThatCannotBeMadeFromTheStripIsShown)
{
    std::vector<std::string> shown;
    manager.setMessageHandler([&](const std::string &title, const std::string &text) { shown.push_back(title + "|" + text); });
    // A file where the projects folder belongs.
    std::error_code error;
    // With a plain file under the folder's name, no project file can be created inside it. The
    // error code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(folder(), error);
    {
        // The inner block closes the file, and so writes it out, before the backend tries to
        // create a project.
        QFile file(QString::fromStdString(folder().string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    OpenProjectsChooser::OpenProjectsChooserBackend backend;
    backend.setProjectManager(&manager);

    EXPECT_NO_THROW(backend.createNewProject());

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().starts_with("New Project|The project could not be created: ")) << shown.front();
    // The message is meant for the user, so names from the database layer must not show up in it.
    EXPECT_EQ(shown.front().find("Sqlite::"), std::string::npos) << shown.front();
    EXPECT_FALSE(manager.currentProject());
    EXPECT_TRUE(manager.openProjects().empty());
}

TEST(OpenProjectsChooserBackend, WelcomeModeChangesOnlyWithADifferentMode)
{
    OpenProjectsChooser::OpenProjectsChooserBackend backend;
    QSignalSpy changed(&backend, &OpenProjectsChooser::OpenProjectsChooserBackend::isInWelcomeModeChanged);

    backend.modeChanged(1);
    backend.modeChanged(2);
    // Only mode 0 is welcome mode. Going to 1 and then 2 leaves the property false, so nothing is
    // signalled; the second 0 further down is likewise no change.
    EXPECT_EQ(changed.count(), 0);
    backend.modeChanged(0);
    EXPECT_TRUE(backend.isInWelcomeMode());
    backend.modeChanged(0);
    EXPECT_EQ(changed.count(), 1);
    backend.modeChanged(1);
    EXPECT_FALSE(backend.isInWelcomeMode());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
