/*
 * Builds the objects that live once per run around projects and wires them together. The project
 * manager drives the activator, which puts the active storage into the slot the project model was
 * given and switches the render processes through the puppet connection. Undo availability flows
 * back from the storage through a callback to the two core actions. The processes start after the
 * first frame or on the first activation, whichever comes first. On the way out shuttingDown is
 * set before the manager closes its projects, so nothing is started again.
 */
#include "projectmanagementplugin.h"

#include "failurereason.h"
#include "projectactivator.h"
#include "projectmanagementtr.h"
#include "projectmanager.h"
#include "projectrepository.h"
#include "standardfolder.h"
#include "startupchecks.h"

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/firstframe.h>
#include <coreplugin/icore.h>
#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/instancenotifier.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/instances/puppetrestarter.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachepath.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <designercore/settings/designersettings.h>
#include <extensionsystem/pluginspec.h>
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

bool crashTestPuppetSetting()
{
    return Core::ICore::settings()
           && Core::ICore::settings()->value(Utils::Key("ZizIdozivez/CrashTestPuppet"), false).toBool();
}

// Copies the sample project into a folder without projects.
void provideSampleProject(const fs::path &folder)
{
    const QDir target(Utils::toQString(folder));
    // One project of any name is enough to leave the folder alone, so a deleted sample does not
    // come back while another project remains.
    if (!target.entryList({QLatin1String(projectFileNameFilter)}, QDir::Files, QDir::Unsorted).isEmpty())
        return;

    const QDir samples(QStringLiteral(":/projectmanagement"));
    for (const QString &name : samples.entryList({QLatin1String(projectFileNameFilter)}, QDir::Files, QDir::Unsorted)) {
        const QString copy = target.filePath(name);
        // Copying does not overwrite an existing file, and a file copied out of Qt's resources is
        // read-only, so the owner needs write permission before the project can be edited.
        if (QFile::copy(samples.filePath(name), copy))
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace

// The enabled state the project asks for, kept on the action the command
// forwards to; that action is only known once the core has set the context.
class ReplayActionState : public QObject
{
public:
    // Without a registered command the proxy stays null; setEnabled then just remembers the state.
    explicit ReplayActionState(Utils::Id id)
    {
        if (Core::Command *command = Core::ActionManager::command(id))
            m_proxy = qobject_cast<Utils::ProxyAction *>(command->action());
        // The proxy forwards to another action when the context changes, and that action has not
        // seen the last setEnabled.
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

// Many members are built from pointers or references to earlier ones, for example repository from
// accessQuestion and projectModel from currentStorage, so reordering the declarations would hand
// out objects not yet constructed.
class ProjectManagementPluginPrivate
{
public:
    ProjectManagementPluginPrivate()
        : settings(Core::ICore::settings())
        , puppetProxy(&puppetView)
        , instanceNotifier(&puppetProxy)
        , sceneHandOver(&instanceNotifier)
        , projectModel(&currentStorage, &modelObservers, &sceneHandOver, &instanceNotifier)
        , folder(projectFolder())
        , repository(folder.path(), accessQuestion, [] { Core::ICore::exit(); })
    {
        // Checked before anything is created in the folder: the database's
        // locking does not work on network file systems.
        if (isOnNetworkDevice(folder.path()))
            throw std::runtime_error("Project repository path must not be on a network device.");

        puppetConnection.emplace(&settings, &puppetProxy, Instances::programPuppetEnvironment(crashTestPuppetSetting()));
        // The connection was built with the proxy, so the link back can only be set now.
        puppetProxy.setConnectionManager(&*puppetConnection);
        restarter.emplace(&*puppetConnection);
        // Restarted puppets start empty: they need the open project again.
        restarter->setAfterRestart([this] { projectModel.handOverSceneAgain(); });
        // The core info bar is never on screen: the designer must see that
        // the canvas stopped following the design.
        restarter->setStoppedHook([this](const QString &reason) {
            // The next deactivation starts them again.
            activatorData.puppetsFresh = false;
            // The restarter is built before the manager and outlives it.
            if (manager)
                manager->report("Rendering Stopped",
                                "The canvas is no longer updated: the render processes could not be restarted ("
                                    + reason.toStdString() + "). Reopen the project to start them again.");
        });
        puppetConnection->setCrashCallback(restarter->crashCallback());

        cacheFolder.emplace(QStringLiteral("OrvexProjectsCache"), QStandardPaths::CacheLocation);
        DesignerCore::makeProjectCachesPrivate(cacheFolder->path());
        activatorData.cacheFolder = cacheFolder->path();
        // The same slot the project model was given: the activator fills it on activation and sets
        // it to null on deactivation.
        activatorData.publishedStorage = &currentStorage;
        activatorData.projectModel = &projectModel;
        activatorData.modelObservers = &modelObservers;
        activatorData.instanceNotifier = &instanceNotifier;
        activatorData.puppetView = &puppetView;
        activatorData.puppetConnection = &*puppetConnection;
        activator.emplace(activatorData);
        manager.emplace(repository, *activator);
        manager->setMessageHandler([this](const std::string &title, const std::string &text) {
            const QString boxTitle = QString::fromStdString(title);
            const QString boxText = QString::fromStdString(text);
            // Each step of a drag on a full disk fails the same way: one box
            // says it for all of them.
            std::erase_if(messageBoxes, [](const QPointer<QMessageBox> &box) { return box.isNull(); });
            // Null boxes are erased above, so each one can be dereferenced here. A box the user
            // closed no longer matches, and the same warning later opens a new one.
            for (const QPointer<QMessageBox> &box : messageBoxes) {
                if (box->isVisible() && box->windowTitle() == boxTitle && box->text() == boxText)
                    return;
            }
            messageBoxes.emplace_back(Core::ICore::openWarning(boxTitle, boxText));
        });

        // The puppets start after the main window's first frame (see
        // initialize), or before a project is activated, if that comes first.
        activatorData.startPuppets = [this] { startPuppets(); };
        activatorData.puppetStartFailed = [this](const std::exception &error) { retryPuppetStart(error); };

        std::error_code error;
        fs::create_directories(folder.path(), error);
        provideSampleProject(folder.path());
    }

    ~ProjectManagementPluginPrivate()
    {
        // The actions may outlive this object, and undo and redo reach the model through it.
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
        // Closing the projects must not start puppets that nobody needs.
        activatorData.shuttingDown = true;
        // Explicitly before the members go: closing the projects still runs the activator, the
        // puppet connection and the availability callback, which points at undoState and
        // redoState.
        manager.reset();
    }

    void startPuppets()
    {
        if (puppetsStarted || activatorData.shuttingDown)
            return;
        // Set before the attempt, so a failed start is not repeated by the next activation;
        // retryPuppetStart takes over from there.
        puppetsStarted = true;
        try {
            puppetConnection->setUp();
        } catch (const std::exception &error) {
            retryPuppetStart(error);
        }
    }

    // Too late to stop the start: tried again as after a crash, and reported
    // as stopped rendering when that fails too. The half-started puppets end
    // first, so that the exit of one that never connected is not taken for
    // a crash and restarted a second time.
    void retryPuppetStart(const std::exception &error)
    {
        qCWarning(pluginLog).noquote() << "Starting the render processes failed:" << error.what();
        puppetConnection->shutDown();
        // Queued, so the restart runs from the event loop after the activation or deactivation in
        // progress has returned, and is dropped if the restarter is destroyed before that.
        QMetaObject::invokeMethod(&*restarter, &Instances::PuppetRestarter::restart, Qt::QueuedConnection);
    }

    bool puppetsStarted = false;
    std::unique_ptr<ReplayActionState> undoState;
    std::unique_ptr<ReplayActionState> redoState;
    ZizIdozivez::DesignerSettings settings;
    Instances::PuppetAnswerHandler puppetView;
    Instances::NodeInstanceServerProxy puppetProxy;
    Instances::InstanceNotifier instanceNotifier;
    DesignerCore::ProjectStorageInterface *currentStorage = nullptr;
    DesignerCore::ProjectModelObservers modelObservers;
    DesignerCore::SceneHandOver sceneHandOver;
    DesignerCore::ProjectModel projectModel;
    StandardFolder folder;
    MessageBoxFolderAccessQuestion accessQuestion;
    ProjectRepository repository;
    // Empty until the constructor's body has passed the network check; the same goes for the other
    // optionals here.
    std::optional<Instances::ConnectionManager> puppetConnection;
    std::optional<Instances::PuppetRestarter> restarter;
    std::optional<StandardFolder> cacheFolder;
    // The activator keeps a reference to this, so later changes such as availability and
    // shuttingDown reach it at once.
    ProjectActivatorData activatorData;
    std::optional<ProjectActivator> activator;
    // The warnings the manager shows that are still open; the manager may
    // report while it is destroyed.
    std::vector<QPointer<QMessageBox>> messageBoxes;
    std::optional<ProjectManager> manager;
    std::vector<QMetaObject::Connection> connections;
};

ProjectManagementPlugin::ProjectManagementPlugin() = default;

ProjectManagementPlugin::~ProjectManagementPlugin() = default;

void ProjectManagementPlugin::initialize(const QStringList &)
{
    qRegisterMetaType<ProjectManager *>("ProjectManagement::ProjectManager*");

    // The constructor may throw, and d then stays empty, which the checks on d below and in
    // aboutToShutdown allow for.
    d = std::make_unique<ProjectManagementPluginPrivate>();
    Core::runAfterFirstFrame(this, [this] {
        if (d)
            d->startPuppets();
    });

    d->undoState = std::make_unique<ReplayActionState>(Core::Constants::UNDO);
    d->redoState = std::make_unique<ReplayActionState>(Core::Constants::REDO);
    if (QAction *undoAction = d->undoState->commandAction())
        d->connections.push_back(connect(undoAction, &QAction::triggered, this, &ProjectManagementPlugin::undo));
    if (QAction *redoAction = d->redoState->commandAction())
        d->connections.push_back(connect(redoAction, &QAction::triggered, this, &ProjectManagementPlugin::redo));
    // Activation hands a copy of this callback to the storage, so it has to be in place before the
    // first project opens. The raw pointers hold because d owns both states and the manager is
    // gone before they are.
    d->activatorData.availability = [undo = d->undoState.get(), redo = d->redoState.get()](bool canUndo,
                                                                                         bool canRedo) {
        undo->setEnabled(canUndo);
        redo->setEnabled(canRedo);
    };
}

ExtensionSystem::IPlugin::ShutdownFlag ProjectManagementPlugin::aboutToShutdown()
{
    // Raised already here and not just in the destructor: a project closed between the two would
    // otherwise start new render processes.
    if (d)
        d->activatorData.shuttingDown = true;
    return SynchronousShutdown;
}

ProjectManagementPlugin *ProjectManagementPlugin::instance(const ExtensionSystem::PluginSpec &callerSpec)
{
    return ExtensionSystem::dependencyPlugin<ProjectManagementPlugin>(callerSpec);
}

// Like the accessors below, this dereferences d and so needs an initialize that succeeded.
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

Instances::ConnectionManager &ProjectManagementPlugin::puppetConnection() const
{
    return *d->puppetConnection;
}

namespace {

// Runs one history step, passed as a member pointer so that undo and redo share the error path. A
// standard exception ends here as a log line and a warning box.
void replay(DesignerCore::ProjectModel &model, void (DesignerCore::ProjectModel::*step)(), const QString &title)
{
    if (!model.hasProject())
        return;
    try {
        (model.*step)();
    } catch (const std::exception &error) {
        qCWarning(pluginLog).noquote() << title << error.what();
        QString reason = QString::fromStdString(failureReason(error));
        // The reason is worded to follow a colon, so it gets a capital to stand alone: "disk full"
        // becomes "Disk full". An empty one has no first character to change.
        if (!reason.isEmpty())
            reason[0] = reason[0].toUpper();
        Core::ICore::openWarning(title, reason);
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
