/*
 * Starts the quick tests of the open-projects strip with a Fixture as their C++ side. Through its
 * invokable methods the tests can reach both managers, create projects, change the mode and read
 * back names and files. What they read comes from the project manager or straight from the disk,
 * so a test can compare the two. reset() closes and deletes the projects and returns to mode 0,
 * which lets one fixture serve several tests.
 */
#include <testsupport/designtheme.h>
#include <advanceddockingsystem/dockmanager.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <projectmanagement/projectactivator.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/projectrepository.h>
#include <projectmanagement/testsupport/projectmanagerstack.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <tilemanagement/tilebackend.h>
#include <tilemanagement/tilemanager.h>
#include <utils/fileutils.h>
#include <utils/theme/theme.h>

#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <testsupport/treepaths.h>

namespace {

using namespace ProjectManagement;
using namespace ProjectManagementTest;

// The tile's name goes in twice, as the area's current tab and as its only widget. It has to be an
// id the Fixture registers, here Welcome or Canvas, for the layout to find its tile.
QByteArray layout(const char *tile)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<QtAdvancedDockingSystem version="1" userVersion="0" containers="1">
  <container floating="false">
    <splitter orientation="Horizontal" count="1">
      <area tabs="1" current=")") + tile + R"("><widget name=")" + tile + R"(" closed="false"/></area>
      <sizes>400</sizes>
    </splitter>
  </container>
</QtAdvancedDockingSystem>
)";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A real project manager on a project folder of its own, and a real tile
// manager over a dock manager with a welcome and a design layout.
class Fixture : public QObject
{
    Q_OBJECT

public:
    Fixture()
    {
        useOwnHome(m_home.path());

        const QString presets = m_home.path() + "/presets";
        QDir().mkpath(presets);
        // The preset files are written before setUpWorkspaceSession is given their folder.
        writeFile(presets + "/WelcomeMode.wrk", layout("Welcome"));
        writeFile(presets + "/DesignMode.wrk", layout("Canvas"));
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        m_tileBackend = std::make_unique<TileManagement::TileBackend>(new ADS::DockManager(m_window.get()));
        m_tileBackend->setUpWorkspaceSession(presets);
        m_tileManager = std::make_unique<TileManagement::TileManager>(m_tileBackend.get());
        for (const char *id : {"Welcome", "Canvas"})
            m_tiles.push_back(m_tileManager->registerTile(QPointer<QWidget>(new QLabel(id)), id, id, 0));
        // Both tiles are registered by now, so the layouts can refer to them by name.
        m_tileManager->initializeWorkspaces();
    }

    ~Fixture() override
    {
        // Projects close while the tile manager still exists. Then the tiles, their manager and
        // the backend go, each before the object it was made from; the window follows with the
        // remaining members.
        m_manager.closeAllProjects();
        m_tiles.clear();
        m_tileManager.reset();
        m_tileBackend.reset();
    }

    // The variants carry pointers to the fixture's own objects, so they are valid only as long as
    // the fixture lives.
    Q_INVOKABLE QVariant projectManager() { return QVariant::fromValue(&m_manager); }
    Q_INVOKABLE QVariant tileManager() { return QVariant::fromValue(m_tileManager.get()); }

    Q_INVOKABLE void createProject(const QString &name) { m_manager.createProject(name.toStdString()); }
    Q_INVOKABLE void setMode(int mode) { m_tileManager->setMode(mode); }
    Q_INVOKABLE void deactivate() { m_manager.deactivateCurrentProject(); }
    // Closes every project, removes the project files and goes home.
    Q_INVOKABLE void reset()
    {
        // The projects are closed before their files are deleted, and the refresh comes after the
        // deletion so that the manager does not go on with the old list.
        m_manager.closeAllProjects();
        QDir(m_home.path() + "/Orvex").removeRecursively();
        m_manager.refreshProjects();
        m_tileManager->setMode(0);
    }

    Q_INVOKABLE QString currentName() const
    {
        const OptionalProjectEntry current = m_manager.currentProject();
        // No project is current after deactivate(), even with projects still open; the name is
        // empty then.
        return current ? QString::fromStdString(current->name) : QString();
    }
    Q_INVOKABLE QStringList openNames() const
    {
        QStringList names;
        for (const ProjectEntry &entry : m_manager.openProjects())
            names.append(QString::fromStdString(entry.name));
        return names;
    }
    // The project files on disk, sorted.
    Q_INVOKABLE QStringList projectFiles() const
    {
        // These are bare file names without the folder, and the list is empty once reset() has
        // removed the folder.
        return QDir(m_home.path() + "/Orvex").entryList({"*.orvex"}, QDir::Files, QDir::Name);
    }

private:
    // The order of these members matters. m_stack is built from the home path and m_answers, and
    // m_manager refers into m_stack, so each must come after what it uses. Being first, m_home is
    // destroyed last and its folder outlives everything that works in it.
    QTemporaryDir m_home;
    NoRetry m_answers;
    ProjectManagerStack m_stack{m_home.path(), m_answers};
    ProjectManager &m_manager = m_stack.manager;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TileManagement::TileBackend> m_tileBackend;
    std::unique_ptr<TileManagement::TileManager> m_tileManager;
    std::vector<std::unique_ptr<TileManagement::Tile>> m_tiles;
};

} // namespace

int main(int argc, char **argv)
{
    // Handed on as a callable rather than run here, where main has not yet created an application
    // object.
    const auto theme = [] { TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR))); };
    return TestSupport::quickFixtureTestMain<Fixture>(argc, argv, "openprojectschooser_quicktests", QUICK_TEST_SOURCE_DIR,
                                                      {.beforeFixture = theme, .screenshotDir = true});
}

#include "quicktestmain.moc"
