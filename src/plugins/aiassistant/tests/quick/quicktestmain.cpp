// The panel's documents on the real conversation model and chat engine,
// with the stand-in agent behind them.
#include "../fakeregistry.h"

#include <testsupport/designtheme.h>
#include <testsupport/treepaths.h>

#include <aiassistant/acpagentengine.h>
#include <aiassistant/acpclient.h>
#include <aiassistant/acppackageinstaller.h>
#include <aiassistant/acpprocesstransport.h>
#include <aiassistant/agents.h>
#include <aiassistant/agentsmodel.h>
#include <aiassistant/aichatengine.h>
#include <aiassistant/conversationmodel.h>
#include <aiassistant/packageinstallation.h>
#include <aiassistant/sessionstore.h>
#include <aiassistant/singleshottimer.h>

#include <utils/processreaper.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>

#include <chrono>
#include <memory>
#include <testsupport/themedquicktest.h>

using namespace AiAssistant;

namespace {

class Backend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *conversation READ conversation CONSTANT)
    Q_PROPERTY(QObject *chat READ chat CONSTANT)
    Q_PROPERTY(QObject *noAgents READ noAgents CONSTANT)
    Q_PROPERTY(QObject *setupAgents READ setupAgents CONSTANT)
    Q_PROPERTY(QStringList openedLinks MEMBER m_openedLinks NOTIFY openedLinksChanged)
    Q_PROPERTY(QStringList servedPaths MEMBER m_servedPaths NOTIFY servedPathsChanged)

public:
    explicit Backend(QObject *parent)
        : QObject(parent)
    {
        m_conversation.setAgentName(QStringLiteral("Claude Agent"));
        // The engine is built with a pointer to the client, so the way back from client to engine
        // can be tied only now that both exist.
        m_client->setObserver(m_engine.get());
        // Links the panel opens arrive in openUrl() instead of starting a browser or file manager.
        // The slot is called by its name, so renaming it means changing the text here too.
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
    }
    ~Backend() override
    {
        // The handlers point to this object and would otherwise be called after it is gone.
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // Only setupAgents() changes PATH and fills m_oldPath. Without this condition a run that
        // never called it would set PATH to an empty value.
        if (m_setupAgents) {
            qputenv("PATH", m_oldPath);
            setPackagesFolder(QString::fromLatin1(AcpPackageInstaller::defaultPackagesFolder));
        }
        // Users go before what they use: the agents model asks m_chat whether it is busy, the chat
        // holds the engine, the engine the client and the client the transport, all by plain
        // pointers.
        m_setupAgents.reset();
        m_noAgents.reset();
        m_chat.reset();
        m_engine.reset();
        m_client.reset();
        m_transport.reset();
        Utils::ProcessReaper::shutdown();
    }

    QObject *conversation() { return &m_conversation; }
    QObject *chat() { return m_chat.get(); }
    QObject *noAgents() { return m_noAgents.get(); }
    // A new user's agents: nothing stored, an installer that installs the
    // fake adapter from a loopback registry. The program's PATH then holds
    // Node.js and a terminal only while setTerminalWorks(true).
    QObject *setupAgents()
    {
        // Built at the first read and then reused. The changes to PATH and to the packages folder
        // therefore reach only runs that ask for this property, and happen once.
        if (m_setupAgents)
            return m_setupAgents.get();
        const QString fixture = TestSupport::sourcePath(QStringLiteral(ORVEX_TEST_SOURCE_PATH "/tests/fake-adapter"));
        const QString packages = m_directory.filePath("packages");
        AiAssistantTest::publishClaudeAdapter(m_registry, m_directory.filePath("registry"), packages,
                                              {{"package.json", AiAssistantTest::readFile(fixture + "/package.json")},
                                               {"dist/index.js", AiAssistantTest::readFile(fixture + "/dist/index.js")}},
                                              "#!/bin/sh\nexit 0\n");
        setPackagesFolder(packages);
        // Looked up while PATH is still complete. The installer below gets this path through its
        // callback rather than searching for itself.
        const QString node = QStandardPaths::findExecutable("node");
        m_oldPath = qgetenv("PATH");
        QDir().mkpath(m_directory.filePath("bin"));
        // Two folders remain: the test's own `bin`, where setTerminalWorks() puts a terminal, and
        // the one that holds node.
        qputenv("PATH", (m_directory.filePath("bin") + ':' + QFileInfo(node).path()).toUtf8());
        const QString root = m_directory.filePath("ai-agents");
        m_setupAgents = std::make_unique<AgentsModel>(
            &m_settings, builtInAgents(), [this] { return m_chat->busy(); }, root, m_directory.filePath("work"),
            QStringList(), -1);
        QDir().mkpath(m_directory.filePath("work"));
        m_setupAgents->setInstaller(
            new AcpPackageInstaller(root, [node] { return node; }, nullptr, m_registry.url(), packages));
        return m_setupAgents.get();
    }
    // A terminal that writes its command down, or none at all.
    Q_INVOKABLE void setTerminalWorks(bool works)
    {
        const QString path = m_directory.filePath("bin/x-terminal-emulator");
        // Removed in either case, so the calls can come in any order and be repeated; with `works`
        // false the missing file is the whole effect.
        QFile::remove(path);
        if (!works)
            return;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The script writes its fourth argument to terminal.txt, replacing what an earlier call
        // left there. The line break that printf adds is trimmed by terminalCommand().
        file.write("#!/bin/sh\nprintf '%s\\n' \"$4\" > '" + m_directory.filePath("terminal.txt").toUtf8() + "'\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    Q_INVOKABLE QString terminalCommand() const
    {
        // Empty as long as the terminal has not been run, since readFile() gives nothing for a
        // missing file.
        return QString::fromUtf8(AiAssistantTest::readFile(m_directory.filePath("terminal.txt"))).trimmed();
    }
    // What the fake adapter's sign-in status reports.
    Q_INVOKABLE void setSignedIn(bool signedIn)
    {
        // Works through the environment that child processes inherit when they start, so an
        // adapter that is already running does not notice the change.
        if (signedIn)
            qunsetenv("FAKE_SIGN_IN");
        else
            qputenv("FAKE_SIGN_IN", R"({"loggedIn":false})");
    }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE int registryRequests() const { return m_registry.requests.size(); }

    Q_INVOKABLE void prepare() { m_engine->prepare(); }
    Q_INVOKABLE bool idle() const { return m_engine->state() == AcpAgentEngine::Idle; }
    Q_INVOKABLE void clear() { m_conversation.clear(); }
    Q_INVOKABLE void appendUser(const QString &text) { m_conversation.appendUserText(text); }
    Q_INVOKABLE void appendAssistant(const QString &text) { m_conversation.appendAssistantText(text); }
    Q_INVOKABLE void appendFailure(const QString &text, const QString &retry)
    {
        m_conversation.appendFailure(text, retry);
    }
    Q_INVOKABLE void appendEntry(int kind, const QString &text, const QString &questionId, const QVariantList &answers)
    {
        ConversationEntry entry;
        entry.kind = kind;
        entry.message = text;
        entry.openQuestionId = questionId;
        // Each answer is a map with the keys "answerId" and "name"; a missing key becomes an empty
        // text.
        for (const QVariant &answer : answers) {
            const QVariantMap map = answer.toMap();
            entry.answers.append({map.value("answerId").toString(), map.value("name").toString(), {}});
        }
        m_conversation.appendEntry(entry);
    }
    Q_INVOKABLE void setMessage(int row, const QString &text) { m_conversation.setEntryMessage(row, text); }
    Q_INVOKABLE void endStreaming() { m_conversation.endStreaming(); }
    // Restarts the stand-in in another mode; the conversation starts empty.
    Q_INVOKABLE void useStandInMode(const QString &mode, const QString &modelName)
    {
        // Set before the engine is touched, because resolution() reads both values whenever the
        // engine asks for the agent.
        m_mode = mode;
        m_modelName = modelName;
        // Passes through another id, so that the second call is a change even if "claude-code" was
        // active already.
        m_engine->setActiveAgent(QStringLiteral("none"));
        m_engine->setActiveAgent(QStringLiteral("claude-code"));
        m_engine->prepare();
    }
    // A loopback HTTP server that records the paths asked for and answers
    // 404; returns its base URL.
    Q_INVOKABLE QString startServer()
    {
        // Later calls return the address of the same server. Connecting again would handle each
        // new connection more than once.
        if (!m_server.isListening()) {
            m_server.listen(QHostAddress::LocalHost, 0);
            connect(&m_server, &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                        // "GET /docs HTTP/1.1" gives "/docs" as the second word.
                        const QList<QByteArray> words = socket->readAll().split(' ');
                        if (words.size() > 1) {
                            m_servedPaths.append(QString::fromUtf8(words.at(1)));
                            emit servedPathsChanged();
                        }
                        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    });
                    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                }
            });
        }
        // Has no slash at the end, unlike StaticServer::url(), so a test appends a path such as
        // "/docs".
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    // Where tools/screenshot aiassistant wants the panel's picture.
    Q_INVOKABLE QString shotPath() const { return qEnvironmentVariable("ORVEX_AIASSISTANT_SHOT"); }
    // Where tools/screenshot aiassistant-settings wants the settings page.
    Q_INVOKABLE QString settingsShotPath() const { return qEnvironmentVariable("ORVEX_AIASSISTANT_SETTINGS_SHOT"); }

public slots:
    void openUrl(const QUrl &url)
    {
        m_openedLinks.append(url.toString());
        emit openedLinksChanged();
    }

signals:
    void openedLinksChanged();
    void servedPathsChanged();

private:
    // Run by the engine through the callback it was built with, not once at construction, so a
    // mode set by useStandInMode() counts from the next call on.
    AgentResolution resolution() const
    {
        AgentResolution r;
        r.status = AgentResolution::Ready;
        r.agentId = "claude-code";
        // Still succeeds after setupAgents() has narrowed PATH, because node's folder stays in it.
        r.program = QStandardPaths::findExecutable("node");
        r.arguments = {TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN)), "--modules", TestSupport::buildPath(QStringLiteral(ORVEX_ACP_STANDIN_MODULES)),
                       "--log", m_directory.filePath("received.log"), "--mode", m_mode};
        if (!m_modelName.isEmpty())
            r.arguments << "--model-name" << m_modelName;
        r.nodeVersion = "v24.0.0";
        return r;
    }
    // Called while the members are still being initialised, in the initialiser of m_engine. It may
    // therefore use only members declared above that one, as m_directory and m_settings are.
    AcpAgentEngineConfig config()
    {
        AcpAgentEngineConfig c;
        c.workingDirectory = m_directory.path();
        c.mcpServer = [] { return AcpMcpServer{"Orvex MCP Server", "http://127.0.0.1:1/mcp"}; };
        c.store = settingsSessionStore(m_settings);
        return c;
    }

    // Declared first because the settings file and the agents' folders lie in it. It is so
    // destroyed last, when nothing here uses its files any more.
    QTemporaryDir m_directory;
    Utils::Settings m_settings{m_directory.filePath("settings.ini"), QSettings::IniFormat};
    ConversationModel m_conversation;
    QtSingleShotTimer m_timer;
    QStringList m_openedLinks;
    QStringList m_servedPaths;
    QString m_mode = QStringLiteral("default");
    QString m_modelName;
    QTcpServer m_server;
    AiAssistantTest::StaticServer m_registry;
    QByteArray m_oldPath;
    // Transport, client, engine and chat have to stay in this order: each initialiser takes a
    // plain pointer to the one before.
    std::unique_ptr<AcpProcessTransport> m_transport = std::make_unique<AcpProcessTransport>();
    std::unique_ptr<AcpClient> m_client = std::make_unique<AcpClient>(m_transport.get(), "Orvex", "0.6.0");
    std::unique_ptr<AcpAgentEngine> m_engine = std::make_unique<AcpAgentEngine>(
        m_client.get(), &m_conversation, &m_timer, [this] { return resolution(); }, config());
    std::unique_ptr<AiChatEngine> m_chat = std::make_unique<AiChatEngine>(
        &m_conversation, m_engine.get(), [] { return std::chrono::steady_clock::now().time_since_epoch().count(); });
    std::unique_ptr<AgentsModel> m_setupAgents;
    // A user who has not chosen an agent yet.
    std::unique_ptr<AgentsModel> m_noAgents = std::make_unique<AgentsModel>(
        &m_settings, builtInAgents(), [] { return false; }, m_directory.filePath("agents"), m_directory.path(),
        QStringList(), -1);
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::themedQuickTestMain(argc, argv, "aiassistant_quicktests", QUICK_TEST_SOURCE_DIR,
                                            ORVEX_THEMES_DIR, [](QQmlEngine *engine) {
        // The context does not take ownership of the object; the engine does, as its parent. The
        // backend is destroyed with the engine, and its destructor then puts back PATH and the
        // link handlers.
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), new Backend(engine));
    });
}

#include "quicktestmain.moc"
