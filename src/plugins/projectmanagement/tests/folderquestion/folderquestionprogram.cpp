// The start of orvex with a projects folder it cannot make, up to the folder
// question and the end it asks for: the core and project management plugins
// as the program loads them, and a shell plugin that does what the main
// window's and the welcome page's plugins do there (a main window shown
// from the event loop, the projects read while the plugins start and when
// the page shows). The real
// question box is answered in one of two ways:
//   abort    its Abort button
//   sigterm  SIGTERM to the process while it shows
// Either way the program must ask once, end with exit code 0 and shut down
// what it started. tools/fuzz builds it with the sanitizers, which report
// any memory freed twice or used after its end on the way.
//   folderquestion abort|sigterm <render process folder>

#include <coreplugin/icore.h>
#include <extensionsystem/iplugin.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/testsupport/projectmanagerstack.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtPlugin>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>
#include <testsupport/treepaths.h>
#include <utils/fileutils.h>

namespace {

void refreshProjects()
{
    const ExtensionSystem::PluginSpec *spec = ExtensionSystem::PluginManager::specById(
        QStringLiteral("projectmanagement"));
    if (auto management = spec ? qobject_cast<ProjectManagement::ProjectManagementPlugin *>(spec->plugin()) : nullptr)
        management->projectManager().refreshProjects();
}

// The main window with the welcome page, which reads the projects again
// whenever it shows.
class ShellWindow : public QWidget
{
protected:
    void showEvent(QShowEvent *) override { refreshProjects(); }
};

} // namespace

class FolderQuestionShellPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "shell.json")

public:
    void initialize() override { m_window = std::make_unique<ShellWindow>(); }

    void extensionsInitialized() override
    {
        Core::ICore::setMainWindow(m_window.get());
        QMetaObject::invokeMethod(
            m_window.get(),
            [window = m_window.get()] {
                window->resize(640, 480);
                window->show();
            },
            Qt::QueuedConnection);
        refreshProjects();
    }

private:
    std::unique_ptr<ShellWindow> m_window;
};

Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ProjectManagementPlugin)
Q_IMPORT_PLUGIN(FolderQuestionShellPlugin)

namespace {

const QString questionTitle = QStringLiteral("Cannot access the projects folder");

// Answers each folder question once it shows, from its own event loop.
class Answerer : public QObject
{
public:
    explicit Answerer(bool terminate)
        : m_terminate(terminate)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto box = qobject_cast<QMessageBox *>(watched);
        if (event->type() != QEvent::Show || !box || box->windowTitle() != questionTitle)
            return false;
        ++asked;
        QTimer::singleShot(0, box, [this, box = QPointer<QMessageBox>(box)] {
            if (m_terminate) {
                ::kill(::getpid(), SIGTERM);
            } else if (QAbstractButton *abort = box->button(QMessageBox::Abort)) {
                abort->click();
            }
        });
        return false;
    }

    int asked = 0;

private:
    bool m_terminate;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "abort") != 0 && std::strcmp(argv[1], "sigterm") != 0)) {
        std::fprintf(stderr, "usage: %s abort|sigterm <render process folder>\n", argv[0]);
        return 2;
    }
    const bool terminate = std::strcmp(argv[1], "sigterm") == 0;

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    ProjectManagementTest::useOwnHome(home.path());
    {
        // The projects folder would be Documents/Orvex: Documents is a file.
        QFile documents(home.filePath(QStringLiteral("Documents")));
        if (!documents.open(QIODevice::WriteOnly) || documents.write("not a folder") < 0)
            return 2;
    }

    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZIZIdozivez"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvex"));
    Sqlite::LibraryInitializer::initialize();

    Utils::ApplicationInfo &info = Utils::applicationInfo();
    info.resourceDirectory = Utils::toPath(TestSupport::buildPath(QStringLiteral(ORVEX_SOURCE_SHARE_DIR)));
    info.userResourceDirectory = home.filePath(QStringLiteral("user")).toStdString();
    info.crashReportDirectory = home.filePath(QStringLiteral("crashes")).toStdString();
    info.helperDirectory = argv[2];

    Answerer answerer(terminate);
    application.installEventFilter(&answerer);

    int exitCode = -1;
    {
        ExtensionSystem::PluginManager pluginManager;
        ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
        ExtensionSystem::PluginManager::setSettings(
            new Utils::Settings(home.filePath(QStringLiteral("settings/orvex.ini")), QSettings::IniFormat));
        ExtensionSystem::PluginManager::setSearchPaths({});
        ExtensionSystem::PluginManager::loadPlugins();
        for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins()) {
            if (spec->hasError()) {
                std::fprintf(stderr, "folderquestion: plugin %s: %s\n", qPrintable(spec->id()),
                             qPrintable(spec->errorString()));
                return 1;
            }
        }
        QObject::connect(&application, &QCoreApplication::aboutToQuit, &pluginManager,
                         &ExtensionSystem::PluginManager::shutdown);
        exitCode = QApplication::exec();
    }
    application.removeEventFilter(&answerer);

    std::fprintf(stderr, "folderquestion: asked %d time(s), exit code %d\n", answerer.asked, exitCode);
    return answerer.asked == 1 && exitCode == 0 ? 0 : 1;
}

#include "folderquestionprogram.moc"
