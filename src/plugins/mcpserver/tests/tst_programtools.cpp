// The program's plugins as the plugin manager runs them, with a project file
// opened by the project manager: the official MCP SDK client edits it over
// the served port, the program's own undo takes the edit back, and the file
// reopened shows the same.
#include <coreplugin/testsupport/coretestsupport.h>
#include <zizidozivez/testsupport/frameplugins.h>

#include <coreplugin/actionmanager/actioncontainer.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/actionmanager/command.h>
#include <designercore/projectmodel/projectmodel.h>
#include <mcpserver/commands.h>
#include <mcpserver/mcpserver.h>
#include <mcpserver/testsupport/httpclient.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/testsupport/inprocessprogram.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>
#include <utils/fileutils.h>
#include <utils/theme/theme.h>

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <format>
#include <future>
#include <QtPlugin>
#include <testsupport/treepaths.h>

// The plugins are linked statically, so without these macros nothing would refer to them: the
// linker could drop them, and Qt's list of static plugins would lack them. The macro declares the
// plugin's registration function, which has to be found at global scope, so both stand outside the
// anonymous namespace.
Q_IMPORT_PLUGIN(McpServerPlugin)
Q_IMPORT_PLUGIN(AiAssistantPlugin)

using namespace ProjectManagement;

namespace {

// The started program plus clients for its server. The tool calls run on the test's own thread, so
// a client waiting for its reply has to live elsewhere, in the node process of runClient or in the
// threads of post and session, while events are processed here. post and session read the address
// or the authorization from application properties, so start() comes first.
class Program : public ProjectManagementTest::InProcessProgram<>
{
protected:
    // Runs the event loop, which serves the requests, until the client ends.
    QJsonObject runClient(const QString &url, const QString &authorization)
    {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NODE_PATH", TestSupport::buildPath(QStringLiteral(MCP_SDK_MODULES)));
        client.setProcessEnvironment(env);
        client.start("node", {TestSupport::buildPath(QStringLiteral(SDK_TOOLS_SCRIPT)), url, authorization});
        EXPECT_TRUE(client.waitForStarted()) << "node is missing";
        QEventLoop loop;
        // Connected before the state is looked at, so that the client's end cannot slip in between
        // unnoticed. The timer is the second way out: a client that hangs is given up after 120000
        // ms, two minutes.
        QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        // A client that failed to start or has already ended sends no further finished signal;
        // entering the loop for it would wait out the whole two minutes.
        if (client.state() != QProcess::NotRunning)
            loop.exec();
        EXPECT_EQ(client.state(), QProcess::NotRunning);
        // Reading drains the buffer, so the output is kept for both the failure text and the
        // parsing. Output that is no JSON object becomes an empty object, from which the caller
        // reads 0 and empty strings.
        const QByteArray out = client.readAllStandardOutput();
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString() << out.toStdString();
        return QJsonDocument::fromJson(out).object();
    }

    // Looked up anew on each call, because a project closed and opened again may come with another
    // storage; don't keep the reference across that. The pointer is dereferenced, so it must not
    // be null: the tests call this while a project is open.
    DesignerCore::ProjectStorageInterface &storage() const { return *m_management->projectModel().projectStorage(); }

    // Posts over the served port from a thread of its own while this thread
    // runs the tool calls; the reply's body.
    std::string post(const std::vector<std::string> &headers, const std::string &body)
    {
        // Read on this thread before the other one starts. An empty address, as after the server
        // stopped, has port() -1, which the cast turns into 65535.
        const quint16 port = quint16(QUrl(qApp->property(Mcp::HttpUrlProperty).toString()).port());
        // The lambda holds the port, the headers and the body by reference. They outlive it
        // because the function returns only after the future is ready.
        auto reply = std::async(std::launch::async, [&] {
            HttpClient client;
            std::optional<HttpReply> answer;
            if (client.connect(port, 60))
                answer = client.exchange(httpRequest("POST", "/", port, headers, body));
            return answer;
        });
        // A plain wait on the future would block the thread that has to run the tool call, and the
        // client would never get its reply. So the future is polled without waiting, with up to 20
        // ms of events processed in between.
        while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const std::optional<HttpReply> answer = reply.get();
        return answer ? answer->body : std::string();
    }

    // The headers of a new session, initialized as a client does.
    std::vector<std::string> session()
    {
        const std::string authorization
            = "Authorization: " + qApp->property(Mcp::AuthorizationProperty).toString().toStdString();
        const quint16 port = quint16(QUrl(qApp->property(Mcp::HttpUrlProperty).toString()).port());
        auto opened = std::async(std::launch::async, [&] {
            HttpClient client;
            return client.connect(port) ? openMcpSession(client, port, {authorization}) : std::string();
        });
        while (opened.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The session header is the last element, and it is empty when no connection was made;
        // callers check back() before they use the list.
        return {authorization, opened.get()};
    }

    // The structured result of a tool call, or the whole answer when the
    // call failed.
    QJsonObject callTool(const std::vector<std::string> &headers, std::string_view name, std::string_view arguments)
    {
        // Doubled braces are literal ones for std::format. With get_pages and {} the text ends in
        // "params":{"name":"get_pages","arguments":{}}}. Both parts are inserted unescaped, so the
        // arguments have to be valid JSON already.
        const std::string body = std::format(
            R"({{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{{"name":"{}","arguments":{}}}}})", name, arguments);
        // An empty or unreadable reply passes through the chain as empty objects and ends as an
        // empty result without isError, so a caller that expects data has to look for a member of
        // it.
        const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(post(headers, body)))
                                       .object()["result"]
                                       .toObject();
        return result["isError"].toBool() ? result : result["structuredContent"].toObject();
    }
};

TEST_F(Program, AnAgentsEditIsOneUndoStepOfTheProgramAndIsKeptInTheFile)
{
    ASSERT_TRUE(QFile::exists(TestSupport::buildPath(QStringLiteral(MCP_SDK_MODULES "/@modelcontextprotocol/sdk/package.json"))))
        << "the MCP SDK is missing: run tools/setup";
    start();
    const QString url = qApp->property(Mcp::HttpUrlProperty).toString();
    ASSERT_TRUE(url.startsWith("http://127.0.0.1:")) << url.toStdString();

    ProjectManager &manager = m_management->projectManager();
    const ProjectEntry entry = manager.createProject("Tools");
    ASSERT_EQ(manager.currentProject(), entry);

    const QString authorization = qApp->property(Mcp::AuthorizationProperty).toString();
    ASSERT_TRUE(authorization.startsWith("Bearer "));
    // The script prints one JSON object; the page's id, the ids made by apply_changes and the node
    // read back are taken from it.
    const QJsonObject seen = runClient(url, authorization);
    const int page = seen["pageId"].toInt();
    const QJsonArray created = seen["applied"].toObject()["created"].toArray();
    // The card and its one child. The card comes first, which the name read from the storage
    // confirms below; the asserted size also covers the use of created[1].
    ASSERT_EQ(created.size(), 2);
    const QJsonObject card = seen["node"].toObject()["tree"].toObject();
    EXPECT_EQ(card["displayName"].toString(), "Card");
    EXPECT_EQ(card["kind"].toString(), "frame");
    EXPECT_EQ(card["children"].toArray().size(), 1);
    const DesignerCore::NodeId cardId{created[0].toInt()};
    EXPECT_EQ(storage().displayName(cardId), "Card");

    // The program's undo action takes the whole apply_changes back.
    Core::Command *undo = Core::ActionManager::command(Utils::Id::fromName("Core.Undo"));
    ASSERT_TRUE(undo);
    // Triggered once: both created objects have to be gone after this single step, while the page,
    // which the step does not include, keeps its name.
    undo->action()->trigger();
    EXPECT_EQ(storage().nodeKind(cardId), DesignerCore::NodeKind::None);
    EXPECT_EQ(storage().nodeKind(DesignerCore::NodeId{created[1].toInt()}), DesignerCore::NodeKind::None);
    EXPECT_EQ(storage().displayName(DesignerCore::NodeId{page}), "Home");
    EXPECT_TRUE(storage().childNodes(DesignerCore::NodeId{page}).isEmpty());

    // Closing and opening again makes the checks below read what the file holds rather than what
    // was in memory. The page still answers to the id it had before, and the undone card must not
    // come back.
    manager.closeProject(entry);
    EXPECT_FALSE(manager.currentProject());
    manager.openProject(entry);
    ASSERT_EQ(manager.currentProject(), entry);
    EXPECT_EQ(storage().nodeKind(cardId), DesignerCore::NodeKind::None);
    EXPECT_EQ(storage().displayName(DesignerCore::NodeId{page}), "Home");
    EXPECT_TRUE(storage().childNodes(DesignerCore::NodeId{page}).isEmpty());
}

// Two agents in sessions of their own: once the designer has opened another
// project, the first agent's ids, read from the first project, stay refused
// although the second agent has read the new one; the file keeps its value.
TEST_F(Program, ASecondSessionsReadsNeverLetTheFirstSessionsStaleIdsThrough)
{
    start();
    ProjectManager &manager = m_management->projectManager();
    // Needs an open project, as the page and the shape go into the current one. If a call fails,
    // created is missing, at(0) is undefined and the result is 0, which the check for an id above
    // 0 catches.
    const auto makeShape = [&](const std::vector<std::string> &agent) {
        const int page = callTool(agent, "create_page", R"({"displayName":"Home"})")["pageId"].toInt();
        const QJsonObject applied = callTool(
            agent, "apply_changes",
            std::format(R"({{"changes":[{{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape",)"
                        R"("displayName":"Shape","parentId":{}}}]}})",
                        page));
        return applied["created"].toArray().at(0).toInt();
    };
    // Both sessions are opened before any project, so the first one lives through the change from
    // one project to the other. Were the two session headers equal, there would be one agent and
    // nothing to keep apart.
    const std::vector<std::string> first = session();
    const std::vector<std::string> second = session();
    ASSERT_FALSE(first.back().empty());
    ASSERT_FALSE(second.back().empty());
    ASSERT_NE(first.back(), second.back());

    manager.createProject("First");
    const int shape = makeShape(first);
    ASSERT_GT(shape, 0);
    manager.createProject("Second");
    // The equal id is the point of the test: the first agent's old id names a real object in the
    // second project, so without the refusal the write would land there instead of failing on an
    // unknown id.
    ASSERT_EQ(makeShape(second), shape); // both files number their objects alike
    EXPECT_TRUE(callTool(second, "get_pages", "{}").contains("pages"));

    // 777 serves as a mark: the shape is created without an x, so finding this value means that
    // the write went through.
    const std::string move = std::format(
        R"({{"changes":[{{"op":"set_property","objectId":{},"name":"x","value":777}}]}})", shape);
    // A failed call hands back the whole result, so the message is found in its content and not in
    // a structured part.
    const QJsonObject refused = callTool(first, "apply_changes", move);
    ASSERT_TRUE(refused["isError"].toBool());
    EXPECT_TRUE(refused["content"].toArray().at(0).toObject()["text"].toString().contains("The project changed:"));
    const auto x = [&] {
        return callTool(second, "get_node", std::format(R"({{"nodeId":{}}})", shape))["tree"]
            .toObject()["properties"]
            .toObject()["x"]
            .toDouble();
    };
    EXPECT_NE(x(), 777);

    // Read again, the first agent's ids are the new project's.
    EXPECT_TRUE(callTool(first, "get_pages", "{}").contains("pages"));
    // An empty reply would pass this check as well; the value read back in the next line is what
    // proves the write.
    EXPECT_FALSE(callTool(first, "apply_changes", move)["isError"].toBool());
    EXPECT_EQ(x(), 777);
}

} // namespace

// The server and the assistant each add to "&AI", whichever comes first
// makes it: the menu bar holds it once, with both plugins' entries.
TEST_F(Program, TheServerAndTheAssistantShareOneAiMenu)
{
    start();
    Core::ActionContainer *menuBar = Core::ActionManager::actionContainer(Core::Constants::MENU_BAR);
    ASSERT_TRUE(menuBar && menuBar->menuBar());
    QStringList titles;
    for (const QAction *action : menuBar->menuBar()->actions())
        titles << action->text();
    // A plugin that made a menu of its own instead of adding to the present one would bring the
    // count to 2.
    EXPECT_EQ(titles.count("&AI"), 1) << titles.join(", ").toStdString();

    Core::ActionContainer *ai = Core::ActionManager::actionContainer("Ai.Menu");
    ASSERT_TRUE(ai && ai->menu());
    // Nothing opens the menu in the test, so the signal is sent by hand; whatever fills or updates
    // the menu on aboutToShow has then run before the entries are read.
    emit ai->menu()->aboutToShow();
    QStringList entries;
    for (const QAction *action : ai->menu()->actions()) {
        if (!action->isSeparator())
            entries << action->text();
    }
    const Core::Command *toggle = Core::ActionManager::command(Utils::Id::fromName("AiAssistant.ToggleView"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(entries.contains("MCP Server")) << entries.join(", ").toStdString();
    EXPECT_TRUE(entries.contains(toggle->action()->text())) << entries.join(", ").toStdString();
}

// The entries in menu order: the switch at 0, the status line at 1. The container is dereferenced
// unchecked, so call this only after start() has registered the menu.
QList<QAction *> mcpMenuActions()
{
    return Core::ActionManager::actionContainer("McpServer.Menu")->menu()->actions();
}

TEST_F(Program, TheServerServesAndItsSwitchStopsAndStartsIt)
{
    start();
    const auto url = [] { return qApp->property(Mcp::HttpUrlProperty).toString(); };
    // Only the first digits of the port are compared, so the rest may vary between runs: 26701
    // passes as well as 26742.
    EXPECT_TRUE(url().startsWith("http://127.0.0.1:267")) << url().toStdString();

    const QList<QAction *> actions = mcpMenuActions();
    ASSERT_EQ(actions.size(), 2);
    QAction *enable = actions[0];
    QAction *status = actions[1];
    EXPECT_EQ(enable->text(), "Enable MCP Server");
    EXPECT_TRUE(enable->isCheckable() && enable->isChecked());
    EXPECT_FALSE(status->isEnabled());
    EXPECT_TRUE(status->text().startsWith("Server is running (port 267"));
    EXPECT_NE(Core::ActionManager::command("McpServer.EnableServer"), nullptr);
    EXPECT_NE(Core::ActionManager::command("McpServer.Status"), nullptr);

    // setChecked emits toggled but not triggered, so the server has to follow the checked state.
    // No events are processed before the checks: address, status text and stored setting must have
    // changed by the time the call returns.
    enable->setChecked(false);
    EXPECT_TRUE(url().isEmpty());
    EXPECT_EQ(status->text(), "Server is stopped");
    EXPECT_FALSE(ExtensionSystem::PluginManager::settings()->value("McpServer/Enabled").toBool());

    enable->setChecked(true);
    EXPECT_FALSE(url().isEmpty());
    EXPECT_TRUE(status->text().startsWith("Server is running"));
}

// The status dot: half the small icon size, centred, in the theme's colour
// for a running or a stopped server. With ORVEX_SHOT_DIR set, the menu is
// also saved there as an image to look at.
TEST_F(Program, TheStatusDotTakesTheThemesColour)
{
    start();
    const Utils::Theme *theme = Utils::mavrenTheme();
    ASSERT_TRUE(theme);
    QAction *enable = mcpMenuActions().at(0);
    QAction *status = mcpMenuActions().at(1);
    // The status entry is disabled, so the icon is fetched in that mode; the theme's colour has to
    // survive there and not be greyed.
    const auto dot = [&] {
        const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
        return status->icon().pixmap(QSize(size, size), QIcon::Disabled).toImage();
    };
    QImage image = dot();
    ASSERT_FALSE(image.isNull());
    const QPoint centre(image.width() / 2, image.height() / 2);
    EXPECT_EQ(image.pixelColor(centre).rgb(), theme->color(Utils::Theme::Token_Notification_Success_Default).rgb());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // In an image 16 pixels wide the dot spans about 4 to 12 around the centre at 8. The pixel at
    // x = 2 is therefore clear, while a dot of full width would cover it.
    EXPECT_EQ(image.pixelColor(image.width() / 8, image.height() / 2).alpha(), 0) << "the dot is half as wide";

    const auto shoot = [](const char *name) {
        if (const QByteArray shots = qgetenv("ORVEX_SHOT_DIR"); !shots.isEmpty()) {
            QMenu *menu = Core::ActionManager::actionContainer("McpServer.Menu")->menu();
            // The menu was never shown, so it gets its size here before it is drawn into the
            // image.
            menu->adjustSize();
            menu->grab().save(QString::fromLocal8Bit(shots) + "/" + name);
        }
    };
    shoot("mcp-menu-running.png");
    enable->setChecked(false);
    image = dot();
    EXPECT_EQ(image.pixelColor(centre).rgb(), theme->color(Utils::Theme::Token_Text_Muted).rgb());
    shoot("mcp-menu-stopped.png");
}

TEST_F(Program, SwitchedOffInTheSettingsItDoesNotListen)
{
    // Set before start(), because the plugin is to find the value when it starts; set later, it
    // would come after the server had begun to listen.
    ExtensionSystem::PluginManager::settings()->setValue("McpServer/Enabled", false);
    start();
    EXPECT_TRUE(qApp->property(Mcp::HttpUrlProperty).toString().isEmpty());
    EXPECT_FALSE(mcpMenuActions().at(0)->isChecked());
    EXPECT_EQ(mcpMenuActions().at(1)->text(), "Server is stopped");
}

// The workspace switch reads and sets the window shell's mode: 1 is the
// design workspace, any other value the welcome workspace.
TEST_F(Program, TheWorkspaceModeSwitchFollowsTheShell)
{
    start();
    auto *tilesPlugin = startedPlugin<TileManagement::TileManagementPlugin>("tilemanagement");
    ASSERT_TRUE(tilesPlugin && tilesPlugin->tileManager());
    TileManagement::TileManager &tiles = *tilesPlugin->tileManager();
    Mcp::TileWorkspaceModeSwitch workspace(tiles);
    const struct
    {
        int mode;
        int shellMode;
    } cases[] = {{1, TileManagement::DesignMode}, {0, TileManagement::WelcomeMode},
                 {1, TileManagement::DesignMode}, {7, TileManagement::WelcomeMode}};
    // The cases run in order on one shell and alternate between the modes, so each call after the
    // first has to change something. The value 7 shows that not only 0 leads to the welcome
    // workspace.
    for (const auto &c : cases) {
        workspace.setWorkspaceMode(c.mode);
        EXPECT_EQ(tiles.mode(), c.shellMode) << c.mode;
        EXPECT_EQ(workspace.isDesignMode(), c.shellMode == TileManagement::DesignMode) << c.mode;
    }
}
