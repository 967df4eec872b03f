/*
 * Checks the controller's reading and renaming of the current project against a real project
 * manager. Each test works in a folder of its own, drives the manager or the controller, and then
 * compares the name, the file stem and the number of nameChanged signals. The signal counts matter
 * as much as the values, because a refused rename has to stay silent.
 */
#include <projectname/projectnamecontroller.h>

#include <projectmanagement/projectactivator.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/projectrepository.h>
#include <projectmanagement/testsupport/projectmanagementtesthelpers.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <QCoreApplication>
#include <QSignalSpy>

using namespace ProjectManagement;
using namespace ProjectManagementTest;
using ProjectName::ProjectNameController;

namespace {

class ProjectNameControllerTest : public FolderTest
{
protected:
    AccessAnswers answers;
    // Built from the folder and the answers, so it must stay below the answers; the manager
    // reference below points into it.
    ProjectManagerStack stack{home.path(), answers};
    ProjectManager &manager = stack.manager;
};

TEST_F(ProjectNameControllerTest, WithoutAProjectEverythingIsEmptyAndSetNameDoesNothing)
{
    ProjectNameController controller(manager);
    QSignalSpy changed(&controller, &ProjectNameController::nameChanged);

    controller.setName("Notes");

    EXPECT_EQ(controller.name(), "");
    EXPECT_EQ(controller.projectDirectory(), "");
    EXPECT_EQ(controller.originalFileBaseName(), "");
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ProjectNameControllerTest, RenamingChangesTheNameButNotTheFileStem)
{
    ProjectNameController controller(manager);
    QSignalSpy changed(&controller, &ProjectNameController::nameChanged);
    manager.createProject("Shop");
    // Creating a project may signal more than once, so only a lower bound is checked. The spy is
    // cleared afterwards so that the later count covers the rename alone.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(controller.projectDirectory(), QString::fromStdString(folder().string()));
    changed.clear();

    controller.setName("Notes");

    EXPECT_EQ(controller.name(), "Notes");
    EXPECT_EQ(controller.originalFileBaseName(), "Shop");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ProjectNameControllerTest, AnotherProjectsNameIsTakenCaseSensitively)
{
    manager.createProject("Shop");
    manager.createProject("Other");
    // The project created last is the current one, so "Other" is the controller's own name and
    // does not count as taken, while "Shop" does.
    ProjectNameController controller(manager);
    QSignalSpy changed(&controller, &ProjectNameController::nameChanged);

    EXPECT_TRUE(controller.isNameTaken("Shop"));
    EXPECT_FALSE(controller.isNameTaken("Other"));
    controller.setName("Shop");
    EXPECT_EQ(controller.name(), "Other");
    EXPECT_EQ(changed.count(), 0);

    // Differs from "Shop" only in case and is therefore accepted. The check looks at the beginning
    // of the name, so an added suffix would pass too.
    controller.setName("shop");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(controller.name().startsWith("shop"));
}

} // namespace
