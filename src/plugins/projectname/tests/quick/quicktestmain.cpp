/*
 * Runs the Qt Quick tests of the project name field against a real project manager instead of a
 * mock. The test main creates the fixture, whose invokable methods let the QML tests create, close
 * and list projects on disk. The controller under test and those methods share one manager, so a
 * project made through the fixture reaches the controller as it would in the program.
 */
#include <testsupport/designtheme.h>
#include <projectname/projectnamecontroller.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <projectmanagement/projectactivator.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/projectrepository.h>
#include <projectmanagement/testsupport/projectmanagerstack.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <utils/fileutils.h>
#include <utils/theme/theme.h>

#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <testsupport/treepaths.h>

namespace {

using namespace ProjectManagement;
using namespace ProjectManagementTest;

// A real project manager on a project folder of its own and the field's
// controller over it.
class Fixture : public QObject
{
    Q_OBJECT

public:
    Fixture()
    {
        useOwnHome(m_home.path());
        m_controller = std::make_unique<ProjectName::ProjectNameController>(m_manager);
        // Handed to QML without a parent; the fixture keeps it.
        QQmlEngine::setObjectOwnership(m_controller.get(), QQmlEngine::CppOwnership);
    }

    // The controller holds on to the manager, so it goes first. The projects are then closed while
    // the stack and the temporary folder still exist.
    ~Fixture() override
    {
        m_controller.reset();
        m_manager.closeAllProjects();
    }

    Q_INVOKABLE QObject *controller() const { return m_controller.get(); }

    // Closes everything and removes every project file.
    Q_INVOKABLE void reset()
    {
        // Projects are closed before their files vanish, and the refresh comes last so that the
        // manager's list is read from the emptied folder.
        m_manager.closeAllProjects();
        QDir folder(folderPath());
        folder.removeRecursively();
        m_manager.refreshProjects();
    }
    Q_INVOKABLE void createProject(const QString &name) { m_manager.createProject(name.toStdString()); }
    // mkpath also creates missing parents, so this works right after reset() has removed the
    // project folder.
    Q_INVOKABLE void makeFolder(const QString &name) { QDir().mkpath(folderPath() + "/" + name); }
    Q_INVOKABLE void deactivate() { m_manager.deactivateCurrentProject(); }
    Q_INVOKABLE QStringList projectFiles() const
    {
        // Only plain files count: a directory made by makeFolder() is left out even if its name
        // ends in the same suffix. Sorting by name gives the tests a fixed order.
        return QDir(folderPath()).entryList({"*.orvex"}, QDir::Files, QDir::Name);
    }

private:
    QString folderPath() const { return m_home.path() + "/Orvex"; }

    // The declaration order matters: the stack is built from the folder and the answers, and the
    // manager reference points into the stack. Destruction runs in reverse.
    QTemporaryDir m_home;
    NoRetry m_answers;
    ProjectManagerStack m_stack{m_home.path(), m_answers};
    ProjectManager &m_manager = m_stack.manager;
    std::unique_ptr<ProjectName::ProjectNameController> m_controller;
};

} // namespace

int main(int argc, char **argv)
{
    // Passed as beforeFixture, so the theme is in place before the fixture is built.
    const auto theme = [] { TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR))); };
    return TestSupport::quickFixtureTestMain<Fixture>(argc, argv, "projectname_quicktests", QUICK_TEST_SOURCE_DIR,
                                                      {.beforeFixture = theme, .screenshotDir = true});
}

#include "quicktestmain.moc"
