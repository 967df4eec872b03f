// The welcome page over the real project manager and transfer dialog, with
// project files in a folder of the test's own.
#include <extensionsystem/pluginmanager.h>
#include <projectcommands/projectcommandsplugin.h>
#include <projectcommands/projecttransferdialog.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <testsupport/designtheme.h>
#include <testsupport/files.h>
#include <extensionsystem/testsupport/pluginhost.h>
#include <testsupport/treepaths.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtQuickTest>

#include <memory>

#include <sqlite3.h>
#include <testsupport/quicktestsetup.h>

// Runs QML tests over started plugins and gives them one C++ object, projectsFixture, through the
// engine's root context. Setup prepares the home folder and the plugins, then takes the project
// manager and the transfer dialog out of the running plugins and builds the fixture over them. A
// test calls reset() to lay out the project files, acts through the manager or the dialog, and
// reads back what the files hold. The manager and the dialog are shared by the tests of a run, so
// reset() also clears what an earlier test left.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_PLUGIN(ProjectManagementPlugin)
Q_IMPORT_PLUGIN(ProjectCommandsPlugin)

namespace {

// Each project file is a database holding its own name, so a copy tells
// which project it came from.
class ProjectsFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant projectManager READ projectManager CONSTANT)
    Q_PROPERTY(QVariant transferDialog READ transferDialog CONSTANT)

public:
    // Manager and dialog are kept by reference and stay the property of their plugins, so they
    // must outlive the fixture. The parent deletes the fixture.
    ProjectsFixture(ProjectManagement::ProjectManager &manager, ProjectCommands::ProjectTransferDialog &dialog,
                    QString folder, QString exportFolder, QString dataHome, QObject *parent)
        : QObject(parent)
        , m_manager(manager)
        , m_dialog(dialog)
        , m_folder(std::move(folder))
        , m_exportFolder(std::move(exportFolder))
        , m_dataHome(std::move(dataHome))
    {
        // Answers the dialog's question for a file without opening a window: the proposed file
        // name is kept and its folder swapped, so /x/A.orvex becomes A.orvex in the export folder.
        // The lambda uses the fixture, which must therefore live as long as the dialog may ask.
        m_dialog.setFileChooser([this](ProjectCommands::ProjectTransferDialog::FileMode, const QString &,
                                       const QString &proposed, const QString &) {
            return QDir(m_exportFolder).filePath(QFileInfo(proposed).fileName());
        });
    }

    // The variant holds a pointer, so QML works on the program's own manager and not on a copy.
    QVariant projectManager() const { return QVariant::fromValue(&m_manager); }
    QVariant transferDialog() const { return QVariant::fromValue(&m_dialog); }

    // The named projects, the first the least recently edited.
    Q_INVOKABLE void reset(const QStringList &names)
    {
        // Projects are closed before their files and folder are removed below.
        m_manager.closeAllProjects();
        setTrashBroken(false);
        for (const QString &folder : {m_folder, m_exportFolder}) {
            QDir dir(folder);
            dir.removeRecursively();
            QDir().mkpath(folder);
        }
        // Files are dated one minute apart from a day ago: three names get start, start + 60 s and
        // start + 120 s, the last being the newest. Fewer than 1440 names keep all times in the
        // past.
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path = QDir(m_folder).filePath(names[i] + ".orvex");
            sqlite3 *connection = nullptr;
            if (sqlite3_open(QFile::encodeName(path).constData(), &connection) == SQLITE_OK) {
                const QByteArray sql = "CREATE TABLE project(name); INSERT INTO project VALUES('" + names[i].toUtf8()
                                       + "')";
                sqlite3_exec(connection, sql.constData(), nullptr, nullptr, nullptr);
            }
            // sqlite3_open hands out a handle even when it fails, so the close runs in both cases.
            // It comes before the dating below, so that SQLite cannot touch the file afterwards.
            sqlite3_close(connection);
            QFile file(path);
            // ReadWrite keeps the database, where WriteOnly alone would truncate it; setFileTime()
            // needs an open file.
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime);
        }
        // Comes last, so that the manager sees the files complete and already dated.
        m_manager.refreshProjects();
    }

    // name -> what the file holds, for every project file in the folder.
    Q_INVOKABLE QVariantMap projectFiles() const { return contents(m_folder); }
    Q_INVOKABLE QVariantMap exportedFiles() const { return contents(m_exportFolder); }

    // Whether the item's window is the one keys go to.
    Q_INVOKABLE static bool holdsKeyboard(QQuickItem *item)
    {
        return item && item->window() && QGuiApplication::focusWindow() == item->window();
    }

    // The desktop trash cannot be reached: removing a project fails.
    Q_INVOKABLE void setTrashBroken(bool broken)
    {
        if (broken) {
            // With a plain file named blocker in the way, the folder blocker/data below it cannot
            // be made.
            QFile blocker(m_dataHome + "/blocker");
            if (blocker.open(QIODevice::WriteOnly))
                blocker.write("x");
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome + "/blocker/data"));
        } else {
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome));
        }
    }

private:
    // A copy of A saved as B shows up as B -> A. A file that cannot be opened or read as such a
    // database still gets an entry, with an empty value, so a test can tell it from a missing
    // file. completeBaseName() cuts just the last suffix: my.project.orvex is listed as
    // my.project.
    static QVariantMap contents(const QString &folder)
    {
        QVariantMap result;
        const QDir dir(folder);
        for (const QString &name : dir.entryList({"*.orvex"}, QDir::Files)) {
            sqlite3 *connection = nullptr;
            sqlite3_stmt *statement = nullptr;
            QString held;
            if (sqlite3_open_v2(QFile::encodeName(dir.filePath(name)).constData(), &connection, SQLITE_OPEN_READONLY,
                                nullptr)
                    == SQLITE_OK
                && sqlite3_prepare_v2(connection, "SELECT name FROM project", -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW) {
                // SQLite owns this text and frees it with the statement, so it is copied into a
                // QString first.
                held = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            }
            // The statement goes before the connection, since sqlite3_close refuses a connection
            // with open statements. Both calls accept null, which covers a failed open or prepare.
            sqlite3_finalize(statement);
            sqlite3_close(connection);
            result.insert(QFileInfo(name).completeBaseName(), held);
        }
        return result;
    }

    ProjectManagement::ProjectManager &m_manager;
    ProjectCommands::ProjectTransferDialog &m_dialog;
    QString m_folder;
    QString m_exportFolder;
    QString m_dataHome;
};

// Qt Quick Test finds these slots by name: applicationAvailable() once the application exists,
// qmlEngineAvailable() when an engine is ready, cleanupTestCase() after the tests. A renamed slot
// would simply not be called.
class Setup : public QObject
{
    Q_OBJECT

public:
    Setup() { Sqlite::LibraryInitializer::initialize(); }

public slots:
    void applicationAvailable()
    {
        const QString home = m_home.path();
        // The home is switched before the plugins start, so that they already find the temporary
        // folder.
        TestSupport::useHome(home);
        // Project management starts the built render processes.
        Utils::applicationInfo().helperDirectory = TestSupport::buildPath(QStringLiteral("libexec/zizidozivez")).toStdString();
        m_pluginManager = TestSupport::startProgramPlugins(home + "/program", TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
    }

    // Ends the plugins while the application still exists, without waiting for the destructor.
    void cleanupTestCase() { m_pluginManager.reset(); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        auto *management = qobject_cast<ProjectManagement::ProjectManagementPlugin *>(
            ExtensionSystem::PluginManager::specById(QStringLiteral("projectmanagement"))->plugin());
        auto *commands = qobject_cast<ProjectCommands::ProjectCommandsPlugin *>(
            ExtensionSystem::PluginManager::specById(QStringLiteral("projectcommands"))->plugin());
        const QString home = m_home.path();
        // The engine is the parent, so the fixture lives exactly as long as the QML that can reach
        // it.
        auto *fixture = new ProjectsFixture(management->projectManager(), commands->transferDialog(),
                                            home + "/Documents/Orvex", home + "/exports", home + "/data", engine);
        engine->rootContext()->setContextProperty(QStringLiteral("projectsFixture"), fixture);
    }

private:
    // Declared before the plugin manager and so destroyed after it: the folder outlasts the
    // plugins that use it.
    QTemporaryDir m_home;
    std::unique_ptr<ExtensionSystem::PluginManager> m_pluginManager;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickTestMain<Setup>(argc, argv, "dravikwelcome_actiontests", QUICK_TEST_SOURCE_DIR);
}

#include "actionsmain.moc"
