/*
 * Runs the tools server inside the application and ties its life to the plugin's. Start-up looks
 * up the plugins it depends on, wraps the project and tile managers in small adapters, gives these
 * to Commands, and hands the server a handler that passes each tool call to them. A stored setting
 * decides whether the server starts at once; a checkable menu entry switches it later, next to a
 * status entry. Bare pointers link these objects, so they are built from the adapters upwards and
 * destroyed in reverse.
 */
#include "mcpserverplugin.h"

#include "commands.h"
#include "mcpserver.h"
#include "serveractions.h"
#include "serversecret.h"
#include "tooltable.h"

#include <coreplugin/actionmanager/actioncontainer.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/commandbuilder.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/coreplugin.h>
#include <coreplugin/icore.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>
#include <utils/fileutils.h>
#include <zizidozivez/zizidozivezplugin.h>

#include <QCoreApplication>
#include <QMenu>

namespace Mcp {

namespace {

// Looks the text up in one fixed context; translate() hands back the source text when no
// translation is loaded.
QString mcpTr(const char *text)
{
    return QCoreApplication::translate("Zel::Mcp", text);
}

// The project manager as the tools see it.
class ManagerAccess final : public ProjectAccess
{
public:
    explicit ManagerAccess(ProjectManagement::ProjectManager &manager)
        : m_manager(manager)
    {}

    QStringList projects() const override
    {
        QStringList paths;
        for (const ProjectManagement::ProjectEntry &entry : m_manager.projects())
            paths.push_back(Utils::toQString(entry.path));
        return paths;
    }

    // Opens only a project the manager already lists: the text is turned into a path and compared
    // with each entry. A match returns the given text; otherwise nothing is opened and the result
    // is empty.
    QString openProject(const QString &path) override
    {
        for (const ProjectManagement::ProjectEntry &entry : m_manager.projects()) {
            if (entry.path == Utils::toPath(path)) {
                m_manager.openProject(entry);
                return path;
            }
        }
        return {};
    }

    bool isProjectOpen() const override { return m_manager.currentProject().has_value(); }

    ProjectIdentity currentProject() const override
    {
        const auto entry = m_manager.currentProject();
        // With no project open the answer is a default ProjectIdentity; the optional may be read
        // only past this check.
        if (!entry)
            return {};
        return {entry->path.string(), entry->name};
    }

private:
    ProjectManagement::ProjectManager &m_manager;
};

} // namespace

TileWorkspaceModeSwitch::TileWorkspaceModeSwitch(TileManagement::TileManager &tiles)
    : m_tiles(tiles)
{}

bool TileWorkspaceModeSwitch::isDesignMode() const
{
    return m_tiles.mode() == TileManagement::DesignMode;
}

// Any number other than DesignMode, even one that names no mode, ends up as WelcomeMode.
void TileWorkspaceModeSwitch::setWorkspaceMode(int mode)
{
    m_tiles.setMode(mode == TileManagement::DesignMode ? TileManagement::DesignMode : TileManagement::WelcomeMode);
}

namespace {

struct Actions
{
    // QMenu::addAction() takes no ownership, so the actions are deleted here; a QAction leaves its
    // menus as it is destroyed. The enabling action goes first, as its toggled signal is connected
    // to the status action.
    ~Actions()
    {
        delete m_enableAction;
        delete m_statusAction;
    }

    ServerStatusAction *m_statusAction = nullptr;
    EnableServerAction *m_enableAction = nullptr;
};

} // namespace

class McpServerPluginPrivate
{
public:
    // The order matters because the links are bare pointers: the actions point at the server, and
    // the server's call handler at the commands. The commands point at the two access objects,
    // which go afterwards as plain members.
    ~McpServerPluginPrivate()
    {
        m_actions.reset();
        m_server.reset();
        m_commands.reset();
    }

    Core::CorePlugin *m_corePlugin = nullptr;
    ProjectManagement::ProjectManagementPlugin *m_projectManagementPlugin = nullptr;
    ZizIdozivez::ZizIdozivezPlugin *m_zizIdozivezPlugin = nullptr;
    TileManagement::TileManagementPlugin *m_tileManagementPlugin = nullptr;
    std::unique_ptr<ProjectAccess> m_projectAccess;
    std::unique_ptr<WorkspaceModeSwitch> m_workspaceAccess;
    std::unique_ptr<Commands> m_commands;
    std::unique_ptr<McpServer> m_server;
    std::unique_ptr<Actions> m_actions;
};

McpServerPlugin::McpServerPlugin() = default;

// Defaulted here and not in the header, where McpServerPluginPrivate is incomplete and
// std::unique_ptr could not delete it.
McpServerPlugin::~McpServerPlugin() = default;

void McpServerPlugin::initialize()
{
    // Soft loading runs this even when the Core failed; without its action
    // manager there is nothing to hang the switch on, so nothing starts.
    if (!Core::ActionManager::instance())
        throw ExtensionSystem::PluginDependenciesError();

    // Each lookup throws PluginDependenciesError for a missing plugin, which
    // ends the start: the tools have nothing to work on without them.
    auto priv = std::make_unique<McpServerPluginPrivate>();
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    priv->m_corePlugin = ExtensionSystem::dependencyPlugin<Core::CorePlugin>(spec);
    priv->m_projectManagementPlugin = ExtensionSystem::dependencyPlugin<ProjectManagement::ProjectManagementPlugin>(spec);
    priv->m_zizIdozivezPlugin = ExtensionSystem::dependencyPlugin<ZizIdozivez::ZizIdozivezPlugin>(spec);
    priv->m_tileManagementPlugin = ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec);
    TileManagement::TileManager *tiles = priv->m_tileManagementPlugin->tileManager();
    if (!tiles)
        throw ExtensionSystem::PluginDependenciesError();
    priv->m_projectAccess = std::make_unique<ManagerAccess>(priv->m_projectManagementPlugin->projectManager());
    priv->m_workspaceAccess = std::make_unique<TileWorkspaceModeSwitch>(*tiles);
    // Commands receives bare pointers, so both access objects must exist before it and outlive it.
    priv->m_commands = std::make_unique<Commands>(priv->m_projectAccess.get(),
                                               &priv->m_projectManagementPlugin->projectModel(),
                                               priv->m_workspaceAccess.get());
    // Stored only now: when something above throws, priv frees what was built and d stays null,
    // which aboutToShutdown() checks for.
    d = std::move(priv);

    Commands *commands = d->m_commands.get();
    JsonRpcServer rpc;
    rpc.listTools = &listTools;
    // The captured pointer stays valid because d owns the commands and drops the server before
    // them. The session is read anew at each call, not captured.
    rpc.callTool = [commands](std::string_view name, std::string_view arguments) {
        return callTool(*commands, name, arguments, JsonRpc::currentSession());
    };
    Utils::Settings *settings = ExtensionSystem::PluginManager::settings();
    const QString secretPath = serverSecretPath(settings);
    QString secretError;
    QByteArray secret = readOrCreateServerSecret(secretPath, &secretError);
    if (secret.isEmpty()) {
        qCWarning(mcpHttpLog).noquote() << "the designer tools server cannot keep its credential in" << secretPath
                                        << "-" << secretError;
    }
    // Moves the handlers and the secret away, so rpc must be complete by now and neither may be
    // read afterwards.
    d->m_server = std::make_unique<McpServer>(std::move(rpc), std::move(secret));
    McpServer *server = d->m_server.get();
    commands->setBetweenSteps([server] { server->letEventsThrough(); });
    // A call still running when the window closes is taken back, so the
    // program ends at once and the file holds all of a call or nothing.
    QObject::connect(Core::ICore::instance(), &Core::ICore::coreAboutToClose, server, &McpServer::cancelCalls);
    // A SIGTERM reaches the window only at the loop's next turn, which a long
    // call on a large page takes seconds to give: the call stops at its next
    // step instead.
    server->setClosingRequested([] { return Core::ICore::isTerminationRequested(); });

    // Read once and used twice, so the server's start and the check mark below agree.
    const bool enabled = isServerEnabled(settings);
    if (enabled)
        server->start();

    // Until the move at the end, this local owner deletes the actions if a later step throws.
    auto actions = std::make_unique<Actions>();
    actions->m_statusAction = new ServerStatusAction(server, settings);
    {
        Core::CommandBuilder builder(nullptr, "McpServer.Status");
        builder.adoptContextAction(actions->m_statusAction);
        builder.setCommandAttribute(Core::Command::UpdateText);
        builder.setCommandDescription(mcpTr("MCP Server Status"));
        builder.setEnabled(false);
    }
    updateStatusAction(actions->m_statusAction);

    actions->m_enableAction = new EnableServerAction(server, settings);
    EnableServerAction *enableAction = actions->m_enableAction;
    {
        Core::CommandBuilder builder(nullptr, "McpServer.EnableServer");
        builder.adoptContextAction(enableAction);
        builder.setCommandAttribute(Core::Command::UpdateText);
        builder.setCommandDescription(mcpTr("Enable MCP Server"));
        builder.setText(mcpTr("Enable MCP Server"));
        enableAction->setCheckable(true);
        enableAction->setChecked(enabled);
    }
    // Connected after the initial state is set, so that starts nothing.
    QObject::connect(enableAction, &QAction::toggled, enableAction,
                     [enableAction](bool checked) { enableAction->setServerEnabled(checked); });

    Core::ActionContainer *mcpMenu = Core::ActionManager::createMenu("McpServer.Menu");
    mcpMenu->menu()->setTitle(mcpTr("MCP Server"));
    Core::ActionContainer *aiMenu = Core::ActionManager::createMenu("Ai.Menu");
    // A menu that already has a title under this id is neither renamed nor added to the menu bar a
    // second time; it only gains the submenu.
    if (aiMenu->menu()->title().isEmpty()) {
        aiMenu->menu()->setTitle(mcpTr("&AI"));
        if (Core::ActionContainer *menuBar = Core::ActionManager::actionContainer(Core::Constants::MENU_BAR))
            menuBar->addMenu(aiMenu, Core::Constants::G_TOOLS);
    }
    aiMenu->addMenu(mcpMenu);
    mcpMenu->menu()->addAction(enableAction);
    mcpMenu->menu()->addAction(actions->m_statusAction);

    ServerStatusAction *statusAction = actions->m_statusAction;
    // Qt calls slots in the order they were connected, so the status is refreshed after the
    // connection above has switched the server.
    QObject::connect(enableAction, &QAction::toggled, statusAction,
                     [statusAction] { updateStatusAction(statusAction); });
    // Refreshed again just before the menu shows, so a change that came without a toggle is picked
    // up too.
    QObject::connect(mcpMenu->menu(), &QMenu::aboutToShow, statusAction,
                     [statusAction] { updateStatusAction(statusAction); });

    d->m_actions = std::move(actions);
}

ExtensionSystem::IPlugin::ShutdownFlag McpServerPlugin::aboutToShutdown()
{
    if (d) {
        // Cancelling comes before stopping, so calls still running are told to end before the
        // server goes down.
        d->m_server->cancelCalls();
        d->m_server->stop();
    }
    return SynchronousShutdown;
}

} // namespace Mcp
