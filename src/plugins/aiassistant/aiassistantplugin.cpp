#include "aiassistantplugin.h"

#include "acpagentengine.h"
#include "acppackageinstaller.h"
#include "acpprocesstransport.h"
#include "agentsmodel.h"
#include "aiassistantlogging.h"
#include "aichatengine.h"
#include "conversationmodel.h"
#include "packageinstallation.h"
#include "paneltile.h"

#include <coreplugin/actionmanager/actioncontainer.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/coreplugin.h>
#include <extensionsystem/pluginmanager.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>
#include <projectmanagement/projectmanager.h>
#include <utils/settings.h>
#include <zizidozivezbase/cachelocation.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>

namespace AiAssistant {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AiAssistant::AiAssistantPlugin", text);
}

// The MCP server publishes its address on the application object while it serves.
constexpr char httpUrlProperty[] = "McpServer.HttpUrl";
// ... and the Authorization value its requests must carry.
constexpr char authorizationProperty[] = "McpServer.Authorization";
// Where the agent packages come from; a setting so that a mirror can be used.
constexpr char registryKey[] = "AiAssistant/npmRegistry";
// The agents' npm manifests; a setting beside the registry, so that a mirror
// with other locked versions can be used.
constexpr char packagesKey[] = "AiAssistant/packagesFolder";

// Probes the Node.js version off the GUI thread's critical path and runs
// what waits for it once the version is known.
class VersionProbe
{
public:
    explicit VersionProbe(std::function<QString()> resolver)
        : m_resolver(std::move(resolver))
    {
        QObject::connect(&m_process, &QProcess::finished, [this](int exitCode, QProcess::ExitStatus status) {
            QString version;
            if (status == QProcess::NormalExit && exitCode == 0)
                version = QString::fromLocal8Bit(m_process.readAllStandardOutput()).trimmed();
            auto waiting = std::exchange(m_waiting, {});
            if (version.isEmpty())
                return;
            AcpAgentRegistry::versionCache().insert(m_process.program(), version);
            for (const auto &callback : waiting)
                callback();
        });
        QObject::connect(&m_process, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                m_waiting.clear();
        });
    }
    ~VersionProbe()
    {
        m_process.disconnect();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    QString program() const { return m_resolver(); }
    void whenKnown(const QString &program, std::function<void()> callback)
    {
        m_waiting.append(std::move(callback));
        if (m_process.state() == QProcess::NotRunning)
            m_process.start(program, {QStringLiteral("--version")}, QIODevice::ReadWrite);
    }

private:
    std::function<QString()> m_resolver;
    QProcess m_process;
    QList<std::function<void()>> m_waiting;
};

class ProjectActionEnabler final : public ProjectManagement::ProjectManagerObserver
{
public:
    ProjectActionEnabler(ProjectManagement::ProjectManager &manager, QList<QPointer<QAction>> actions)
        : m_manager(manager)
        , m_actions(std::move(actions))
    {}
    void currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry) override
    {
        for (const auto &action : std::as_const(m_actions)) {
            if (action)
                action->setEnabled(entry.has_value());
        }
    }

    ProjectManagement::ProjectManager &m_manager;
    QList<QPointer<QAction>> m_actions;
    bool registered = false;
};

class ProjectChangeForwarder final : public ProjectManagement::ProjectManagerObserver
{
public:
    ProjectChangeForwarder(ProjectManagement::ProjectManager &manager, AcpAgentEngine &engine, std::function<void()> refresh)
        : m_manager(manager)
        , m_engine(engine)
        , m_refresh(std::move(refresh))
    {}
    void currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry) override
    {
        m_engine.setOpenProject(entry ? QString::fromStdString(entry->name) : QString());
        m_refresh();
    }

    ProjectManagement::ProjectManager &m_manager;
    AcpAgentEngine &m_engine;
    std::function<void()> m_refresh;
    bool registered = false;
};

} // namespace

PanelRegistration &panelRegistration()
{
    static PanelRegistration registration = [](QWidget *panel, const QString &uniqueId, const QString &title) {
        auto action = new QAction(title, panel);
        action->setObjectName(uniqueId);
        action->setCheckable(true);
        panel->setWindowTitle(title);
        QObject::connect(action, &QAction::toggled, panel, &QWidget::setVisible);
        return action;
    };
    return registration;
}

// Every part of the assistant, built in this order and taken down in the
// reverse one.
struct AiAssistantRecord
{
    std::unique_ptr<AgentsModel> agents;
    std::unique_ptr<ConversationModel> conversation;
    std::unique_ptr<AcpProcessTransport> transport;
    std::unique_ptr<AcpClient> client;
    std::unique_ptr<QtSingleShotTimer> delayTimer;
    std::unique_ptr<AcpAgentEngine> engine;
    std::unique_ptr<AiChatEngine> chat;
    std::unique_ptr<VersionProbe> probe;
    std::unique_ptr<ZizIdozivez::ZizIdozivezQuickWidget> panel;
    // The panel's place in the main window, when there is one.
    std::unique_ptr<TileManagement::Tile> tile;
    QPointer<QAction> toggle;
    std::unique_ptr<ProjectActionEnabler> enabler;
    std::unique_ptr<ProjectChangeForwarder> forwarder;

    ~AiAssistantRecord()
    {
        if (forwarder && forwarder->registered)
            forwarder->m_manager.removeObserver(forwarder.get());
        if (enabler && enabler->registered)
            enabler->m_manager.removeObserver(enabler.get());
        // The panel is ours, not the dock widget's.
        if (tile && panel)
            panel->setParent(nullptr);
        tile.reset();
        panel.reset();
        probe.reset();
        chat.reset();
        engine.reset();
        delayTimer.reset();
        client.reset();
        transport.reset();
        conversation.reset();
        agents.reset();
    }
};

AiAssistantPlugin::AiAssistantPlugin() = default;

AiAssistantPlugin::~AiAssistantPlugin() = default;

void AiAssistantPlugin::initialize(const QStringList &)
{
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    ExtensionSystem::dependencyPlugin<Core::CorePlugin>(spec);
    ProjectManagement::ProjectManager &projects
        = ProjectManagement::ProjectManagementPlugin::instance(spec)->projectManager();
    Utils::Settings *settings = ExtensionSystem::PluginManager::settings();

    AcpAgentEngineConfig config;
    config.timeoutMs = 30000;
    const QString workingPath = ZizIdozivez::cacheLocationPath(QStringLiteral("aiassistant"));
    if (QDir().mkpath(workingPath))
        config.workingDirectory = workingPath;
    else
        qCWarning(pluginLog).noquote() << "the working directory of the agent cannot be created:" << workingPath;
    config.mcpServer = [] {
        const QString url = qApp ? qApp->property(httpUrlProperty).toString() : QString();
        return url.isEmpty() ? AcpMcpServer{}
                             : ownMcpServer(url, qApp->property(authorizationProperty).toString());
    };

    QString dataFolder;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (appData.isEmpty())
        qCWarning(pluginLog) << "there is no application data location to install agents in";
    else
        dataFolder = appData + QStringLiteral("/ai-agents");

    auto record = std::make_unique<AiAssistantRecord>();
    AiAssistantRecord *r = record.get();
    const auto [storedIds, storedIndex] = AgentsModel::readStoredAgents(*settings);
    r->agents = std::make_unique<AgentsModel>(
        settings, builtInAgents(), [r] { return r->chat && r->chat->busy(); }, dataFolder, config.workingDirectory,
        storedIds, storedIndex);
    const QString registry
        = settings->value(Utils::Key(registryKey), QString::fromLatin1(AcpPackageInstaller::defaultRegistry)).toString();
    const QString packages = settings
                                 ->value(Utils::Key(packagesKey),
                                         QString::fromLatin1(AcpPackageInstaller::defaultPackagesFolder))
                                 .toString();
    setPackagesFolder(packages);
    auto installer = new AcpPackageInstaller(dataFolder, &AcpAgentRegistry::findNode, nullptr, registry, packages);
    r->agents->removeHiddenAgents();
    r->agents->setInstaller(installer);
    AgentsModel *agents = r->agents.get();
    installer->checkSignIn();

    r->conversation = std::make_unique<ConversationModel>();
    r->transport = std::make_unique<AcpProcessTransport>();
    r->client = std::make_unique<AcpClient>(r->transport.get(), QStringLiteral("Orvex"), QStringLiteral("0.6.0"));
    r->delayTimer = std::make_unique<QtSingleShotTimer>();
    config.onSignInRequired = [agents] { agents->onAgentNeedsSignIn(); };
    config.store = settingsSessionStore(*settings);
    r->engine = std::make_unique<AcpAgentEngine>(
        r->client.get(), r->conversation.get(), r->delayTimer.get(),
        [agents, dataFolder] {
            return AcpAgentRegistry::resolve({agents->agentIds(), agents->activeIndex(), agents->availableAgents()},
                                             dataFolder);
        },
        config);
    r->client->setObserver(r->engine.get());
    r->chat = std::make_unique<AiChatEngine>(r->conversation.get(), r->engine.get(), [] {
        return qint64(std::chrono::steady_clock::now().time_since_epoch().count());
    });
    r->probe = std::make_unique<VersionProbe>(&AcpAgentRegistry::findNode);

    const auto activeName = [agents] {
        const auto agent = findBuiltInAgent(agents->activeAgentId());
        return agent ? agent->displayName : QString();
    };
    QObject::connect(agents, &AgentsModel::activeIndexChanged, r->engine.get(), [r, agents, activeName] {
        r->engine->setActiveAgent(agents->activeAgentId());
        r->conversation->setAgentName(activeName());
    });
    r->conversation->setAgentName(activeName());
    d = std::move(record);

    r->panel = std::make_unique<ZizIdozivez::ZizIdozivezQuickWidget>();
    r->panel->setResizeMode(QQuickWidget::SizeRootObjectToView);
    r->panel->setMinimumWidth(240);
    r->panel->setInitialProperties({{"productName", QStringLiteral("Orvex")},
                                    {"agents", QVariant::fromValue<QObject *>(r->agents.get())},
                                    {"conversation", QVariant::fromValue<QObject *>(r->conversation.get())},
                                    {"chat", QVariant::fromValue<QObject *>(r->chat.get())}});
    r->panel->loadFromModuleWhenNeeded(QStringLiteral("ZizIdozivez.AiAssistant"), QStringLiteral("Main"));
    auto *tiles = ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec);
    if (TileManagement::TileManager *tileManager = tiles->tileManager()) {
        // The window may take its dock widgets down first; then the panel
        // goes with them.
        QObject::connect(r->panel.get(), &QObject::destroyed, [r] { (void) r->panel.release(); });
        r->tile = tileManager->registerTile(QPointer<QWidget>(r->panel.get()), QStringLiteral("AiAssistant"),
                                            tr("AI Assistant"), 0);
        r->toggle = r->tile->toggleViewAction();
    } else {
        r->toggle = panelRegistration()(r->panel.get(), QStringLiteral("AiAssistant"), tr("AI Assistant"));
    }

    r->enabler = std::make_unique<ProjectActionEnabler>(projects, QList<QPointer<QAction>>{r->toggle});
    projects.addObserver(r->enabler.get());
    r->enabler->registered = true;
    r->toggle->setEnabled(projects.currentProject().has_value());

    Core::ActionManager::registerAction(r->toggle, "AiAssistant.ToggleView", Core::Context(Core::Constants::C_GLOBAL));
    Core::ActionContainer *aiMenu = Core::ActionManager::createMenu("Ai.Menu");
    if (aiMenu->menu()->title().isEmpty()) {
        aiMenu->menu()->setTitle(tr("&AI"));
        if (Core::ActionContainer *menuBar = Core::ActionManager::actionContainer(Core::Constants::MENU_BAR))
            menuBar->addMenu(aiMenu, Core::Constants::G_TOOLS);
    }
    aiMenu->addAction(Core::ActionManager::command("AiAssistant.ToggleView"), Core::Constants::G_DEFAULT_ONE);

    const auto refresh = [r] {
        if (!r->toggle || !r->toggle->isChecked() || !r->toggle->isEnabled())
            return;
        const auto prepare = [r] {
            if (r->toggle && r->toggle->isChecked() && r->toggle->isEnabled())
                r->engine->prepare();
        };
        const QString program = r->probe->program();
        if (!QFileInfo::exists(program) || AcpAgentRegistry::versionCache().contains(program))
            prepare();
        else
            r->probe->whenKnown(program, prepare);
    };
    QObject::connect(r->toggle, &QAction::toggled, r->engine.get(), refresh);
    QObject::connect(r->toggle, &QAction::enabledChanged, r->engine.get(), refresh);
    QObject::connect(agents, &AgentsModel::activeIndexChanged, r->engine.get(), refresh);
    refresh();

    r->forwarder = std::make_unique<ProjectChangeForwarder>(projects, *r->engine, refresh);
    projects.addObserver(r->forwarder.get());
    r->forwarder->registered = true;
}

} // namespace AiAssistant
