#include "projectmanagementplugin.h"

#include "projectactivator.h"
#include "projectmanagementtr.h"
#include "projectmanager.h"
#include "projectrepository.h"
#include "standardfolder.h"
#include "startupchecks.h"

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/icore.h>
#include <crashreporting/crashreporting.h>
#include <designercore/model/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <designercore/settings/designersettings.h>
#include <extensionsystem/pluginspec.h>
#include <utils/environment.h>
#include <utils/fileutils.h>
#include <utils/proxyaction.h>
#include <utils/settings.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>

#include <stdexcept>
#include <system_error>

namespace ProjectManagement {

Q_LOGGING_CATEGORY(pluginLog, "zel.projectmanagement.plugin", QtWarningMsg)

namespace {

namespace fs = std::filesystem;

StandardFolder projectFolder()
{
    return StandardFolder(QStringLiteral("Orvex"), QStandardPaths::DocumentsLocation);
}

Utils::Environment buildPuppetEnvironment()
{
    PuppetEnvironmentOptions options;
    options.crashReporting = CrashReporting::isEnabled();
    options.crashReportsPath = CrashReporting::puppetCrashReportsDir();
    options.applicationVersion = QCoreApplication::applicationVersion();
    options.crashTestPuppet = qEnvironmentVariableIsSet("QD_SHOW_CRASHBUTTON") && Core::ICore::settings()
                              && Core::ICore::settings()->value(Utils::Key("ZizIdozivez/CrashTestPuppet"), false).toBool();
    return ProjectManagement::puppetEnvironment(Utils::Environment::systemEnvironment(), options);
}

// Copies the sample project into a folder without projects.
void provideSampleProject(const fs::path &folder)
{
    const QDir target(Utils::toQString(folder));
    if (!target.entryList({QLatin1String(projectFileNameFilter)}, QDir::Files, QDir::Unsorted).isEmpty())
        return;

    const QDir samples(QStringLiteral(":/projectmanagement"));
    for (const QString &name : samples.entryList({QLatin1String(projectFileNameFilter)}, QDir::Files, QDir::Unsorted)) {
        const QString copy = target.filePath(name);
        if (QFile::copy(samples.filePath(name), copy))
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// The enabled state the project asks for, kept on the action the command
// forwards to; that action is only known once the core has set the context.
class ReplayActionState : public QObject
{
public:
    explicit ReplayActionState(Utils::Id id)
    {
        if (Core::Command *command = Core::ActionManager::command(id))
            m_proxy = qobject_cast<Utils::ProxyAction *>(command->action());
        if (m_proxy)
            connect(m_proxy, &Utils::ProxyAction::currentActionChanged, this, [this] { apply(); });
    }

    QAction *commandAction() const { return m_proxy; }

    void setEnabled(bool enabled)
    {
        m_enabled = enabled;
        apply();
    }

private:
    void apply()
    {
        if (m_proxy && m_proxy->action())
            m_proxy->action()->setEnabled(m_enabled);
    }

    QPointer<Utils::ProxyAction> m_proxy;
    bool m_enabled = false;
};

} // namespace

class ProjectManagementPluginPrivate
{
public:
    ProjectManagementPluginPrivate()
        : settings(Core::ICore::settings())
        , projectModel(&currentStorage, &modelObservers, &sceneHandOver, nullptr)
        , folder(projectFolder())
        , repository(folder.path(), accessQuestion, [] { Core::ICore::exit(); })
    {
        // Checked before anything is created in the folder: the database's
        // locking does not work on network file systems.
        if (isOnNetworkDevice(folder.path()))
            throw std::runtime_error("Project repository path must not be on a network device.");

        environment = buildPuppetEnvironment();
        // The puppet connection is made here with the environment and the
        // puppets "Editor" (editormode) and "Render" (rendermode).

        cacheFolder.emplace(QStringLiteral("OrvexProjectsCache"), QStandardPaths::CacheLocation);
        activatorData.cacheFolder = cacheFolder->path();
        activatorData.publishedStorage = &currentStorage;
        activatorData.projectModel = &projectModel;
        activatorData.modelObservers = &modelObservers;
        activator.emplace(activatorData);
        manager.emplace(repository, *activator);

        // Puppets start here.

        std::error_code error;
        fs::create_directories(folder.path(), error);
        provideSampleProject(folder.path());
    }

    ~ProjectManagementPluginPrivate()
    {
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
        manager.reset();
    }

    std::unique_ptr<ReplayActionState> undoState;
    std::unique_ptr<ReplayActionState> redoState;
    ZizIdozivez::DesignerSettings settings;
    // The puppet-side proxy and view live here.
    DesignerCore::ProjectStorageInterface *currentStorage = nullptr;
    DesignerCore::ProjectModelObservers modelObservers;
    DesignerCore::SceneHandOver sceneHandOver{nullptr};
    DesignerCore::ProjectModel projectModel;
    StandardFolder folder;
    MessageBoxFolderAccessQuestion accessQuestion;
    ProjectRepository repository;
    Utils::Environment environment;
    std::optional<StandardFolder> cacheFolder;
    ProjectActivatorData activatorData;
    std::optional<ProjectActivator> activator;
    std::optional<ProjectManager> manager;
    std::vector<QMetaObject::Connection> connections;
};

ProjectManagementPlugin::ProjectManagementPlugin() = default;

ProjectManagementPlugin::~ProjectManagementPlugin() = default;

void ProjectManagementPlugin::initialize(const QStringList &)
{
    qRegisterMetaType<ProjectManager *>("ProjectManagement::ProjectManager*");

    d = std::make_unique<ProjectManagementPluginPrivate>();

    d->undoState = std::make_unique<ReplayActionState>(Core::Constants::UNDO);
    d->redoState = std::make_unique<ReplayActionState>(Core::Constants::REDO);
    if (QAction *undoAction = d->undoState->commandAction())
        d->connections.push_back(connect(undoAction, &QAction::triggered, this, &ProjectManagementPlugin::undo));
    if (QAction *redoAction = d->redoState->commandAction())
        d->connections.push_back(connect(redoAction, &QAction::triggered, this, &ProjectManagementPlugin::redo));
    d->activatorData.availability = [undo = d->undoState.get(), redo = d->redoState.get()](bool canUndo,
                                                                                         bool canRedo) {
        undo->setEnabled(canUndo);
        redo->setEnabled(canRedo);
    };
}

ExtensionSystem::IPlugin::ShutdownFlag ProjectManagementPlugin::aboutToShutdown()
{
    if (d)
        d->activatorData.shuttingDown = true;
    return SynchronousShutdown;
}

ProjectManagementPlugin *ProjectManagementPlugin::instance(const ExtensionSystem::PluginSpec &callerSpec)
{
    return ExtensionSystem::dependencyPlugin<ProjectManagementPlugin>(callerSpec);
}

ProjectManager &ProjectManagementPlugin::projectManager() const
{
    return *d->manager;
}

DesignerCore::ProjectModel &ProjectManagementPlugin::projectModel() const
{
    return d->projectModel;
}

ZizIdozivez::DesignerSettings &ProjectManagementPlugin::designerSettings() const
{
    return d->settings;
}

const Utils::Environment &ProjectManagementPlugin::puppetEnvironment() const
{
    return d->environment;
}

namespace {

void replay(DesignerCore::ProjectModel &model, void (DesignerCore::ProjectModel::*step)(), const QString &title)
{
    if (!model.hasProject())
        return;
    try {
        (model.*step)();
    } catch (const std::exception &error) {
        qCWarning(pluginLog).noquote() << title << error.what();
        auto box = new QMessageBox(QMessageBox::Warning, title, QString::fromUtf8(error.what()), QMessageBox::Ok,
                                   Core::ICore::parentWidgetForDialogs());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

} // namespace

void ProjectManagementPlugin::undo()
{
    replay(d->projectModel, &DesignerCore::ProjectModel::undo, Tr::tr("Undo Failed"));
}

void ProjectManagementPlugin::redo()
{
    replay(d->projectModel, &DesignerCore::ProjectModel::redo, Tr::tr("Redo Failed"));
}

} // namespace ProjectManagement
