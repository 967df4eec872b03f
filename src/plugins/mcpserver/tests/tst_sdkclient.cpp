// A started orvex, reached by the official MCP client as an agent would.
#include <app/testsupport/programtestsupport.h>
#include <mcpserver/testsupport/httpclient.h>

#include <mcpserver/serverinfo.h>
#include <mcpserver/tooltable.h>

#include <testsupport/programoutput.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <testsupport/treepaths.h>

namespace {

// The names of the server's tool table, in its order.
QJsonArray tableToolNames()
{
    // The names are read from the table itself, so a tool added, dropped or moved there changes
    // the expected list without an edit here. Each name is converted with its explicit size,
    // because a string view need not end in a NUL.
    QJsonArray names;
    for (const Mcp::ToolDefinition &tool : Mcp::toolDefinitions())
        names.append(QString::fromUtf8(tool.name.data(), qsizetype(tool.name.size())));
    return names;
}

// Runs the real program as a child process with settings, temporary folder and home of its own. A
// test sets the environment, starts `orvex` and calls waitForPort; the destructor then stops what
// still runs and checks the collected output.
class RunningOrvex : public ::testing::Test
{
protected:
    // The process is stopped before its last output is read, so nothing can be printed after the
    // check. This body runs before the members are destroyed, so the process is gone before its
    // temporary folders are removed.
    ~RunningOrvex() override
    {
        if (orvex.state() != QProcess::NotRunning) {
            orvex.kill();
            orvex.waitForFinished();
        }
        printed += orvex.readAllStandardError();
        TestSupport::expectNoQmlWarnings(printed);
    }

    // The port orvex logs once it listens, or 0.
    int waitForPort()
    {
        // The wording must match the program's log line, since the captured digits are how the
        // tests learn the port. If either changes alone, waitForPort ends with 0 and the tests
        // stop at their port assertion.
        const QRegularExpression listening("the designer tools server listens on port (\\d+)");
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && orvex.state() != QProcess::NotRunning) {
            orvex.waitForReadyRead(200);
            // Reading drains the process's buffer, so the bytes go to both places at once: `log`
            // is what the pattern searches and what a failed start shows, `printed` is what the
            // destructor checks.
            const QByteArray read = orvex.readAllStandardError();
            printed += read;
            log += QString::fromLocal8Bit(read);
            const QRegularExpressionMatch match = listening.match(log);
            if (match.hasMatch())
                return match.captured(1).toInt();
        }
        return 0;
    }

    QTemporaryDir tmpHolder;
    // The template lies inside `tmpHolder`, so that member must be declared first. Members are
    // destroyed in reverse, so the inner folder goes before the one around it.
    QTemporaryDir tmp{tmpHolder.filePath("tmp-XXXXXX")};
    QTemporaryDir home;
    const QString clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TestAppId table{QStringLiteral("Orvex") + clientId};
    QProcess orvex;
    QString log;
    // All that every start printed, for the shared check at the end.
    QByteArray printed;
};

TEST_F(RunningOrvex, OfficialClientConnectsAndListsTheNineTools)
{
    ASSERT_TRUE(QFile::exists(TestSupport::buildPath(QStringLiteral(MCP_SDK_MODULES "/@modelcontextprotocol/sdk/package.json"))))
        << "the MCP SDK is missing: run tools/setup";
    QProcessEnvironment env = isolatedEnvironment(tmp.path(), home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Logging rules taken over from the caller's environment could silence the line waitForPort
    // looks for.
    env.remove("QT_LOGGING_RULES");
    orvex.setProcessEnvironment(env);
    // Settings of its own, so the test finds the credential the server made.
    orvex.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), {"-clientid", clientId, "-tcs", "-settingspath", home.filePath("settings")});
    ASSERT_TRUE(orvex.waitForStarted());
    const int port = waitForPort();
    ASSERT_GT(port, 0) << log.toStdString();

    QProcess node;
    env.insert("NODE_PATH", TestSupport::buildPath(QStringLiteral(MCP_SDK_MODULES)));
    node.setProcessEnvironment(env);
    // This can be read only after the port is known, because the server creates the file during
    // its start. Qt reports the owner's rights twice when the owner is the current user, hence
    // both the Owner and the User flags for a plain read and write.
    QFile secretFile(home.filePath("settings/Tarnwick/mcp-server-secret"));
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(secretFile.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                            | QFileDevice::WriteUser);
    const QByteArray secret = secretFile.readAll().trimmed();

    // Without the credential a request is refused; with it, answered.
    for (const auto &[headers, status] : {std::pair{std::vector<std::string>{}, 401},
                                          std::pair{std::vector<std::string>{"Authorization: Bearer " + secret.toStdString()}, 200}}) {
        // Each round opens a connection of its own, so what the server does with the refused one
        // cannot influence the answered one.
        HttpClient http;
        ASSERT_TRUE(http.connect(quint16(port)));
        const auto reply = http.exchange(httpRequest("POST", "/", quint16(port), headers, McpInitialize));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, status);
    }

    node.start("node", {TestSupport::buildPath(QStringLiteral(SDK_CLIENT_SCRIPT)), QStringLiteral("http://127.0.0.1:%1/").arg(port),
                        QString::fromLatin1("Bearer " + secret)});
    ASSERT_TRUE(node.waitForStarted()) << "node is missing";
    const bool finished = node.waitForFinished(60000);
    // The kill stands before the assertion because a failed assertion leaves the test at once,
    // with the client still running.
    if (!finished)
        node.kill();
    ASSERT_TRUE(finished);
    const QByteArray out = node.readAllStandardOutput();
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString() << out.toStdString();

    // Output that is no JSON object gives an empty object here, and the comparisons below then
    // fail on missing members instead of crashing.
    const QJsonObject seen = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(seen["name"].toString(), "Orvex MCP Server");
    EXPECT_EQ(seen["version"].toString(), "0.6.0");
    EXPECT_EQ(seen["protocolVersion"].toString(), "2025-11-25");
    // The whole text, as the server sends it, reached the agent.
    EXPECT_EQ(seen["instructions"].toString().toStdString(), Mcp::serverInstructions);
    EXPECT_EQ(seen["tools"].toArray(), tableToolNames());
    EXPECT_TRUE(seen["outputSchemasCompiled"].toBool());
    EXPECT_TRUE(seen["selectionValid"].toBool());
    // The default is true, so a missing member fails this check too. The checks for true need no
    // such care, since a missing member reads as false.
    EXPECT_FALSE(seen["selectionInvalid"].toBool(true));
    EXPECT_TRUE(seen["callIsError"].toBool()) << "no project is open";
}

// Caches an earlier version left readable to all, of projects this start
// does not open among them, and the thumbnail database: after one start none
// is more readable than its owner's.
TEST_F(RunningOrvex, AfterOneStartEveryCacheAndThumbnailDatabaseIsTheUsersAlone)
{
    const QString caches = home.filePath("cache/Tarnwick/ZIZIdozivez/OrvexProjectsCache");
    const QString thumbnails = home.filePath("cache/Tarnwick/ZIZIdozivez/OrvexProjectThumbnails");
    ASSERT_TRUE(QDir().mkpath(caches));
    ASSERT_TRUE(QDir().mkpath(thumbnails));
    QStringList files;
    // Two projects with a cache file, its log and its shared memory file each, plus the thumbnail
    // database below, make seven files. None belongs to a project this start is asked to open.
    for (const char *name : {"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"}) {
        for (const char *suffix : {"", "-wal", "-shm"})
            files << caches + '/' + name + ".orvexCache" + suffix;
    }
    files << thumbnails + "/projectThumbnails.db";
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                              | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // The rights are set explicitly after creation, because the umask of the test run could
        // already have taken the group's and others' rights away and the test would then prove
        // nothing.
        ASSERT_TRUE(file.setPermissions(everyone));
    }

    QProcessEnvironment env = isolatedEnvironment(tmp.path(), home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("QT_LOGGING_RULES");
    orvex.setProcessEnvironment(env);
    // A child inherits the umask at its creation. With 022 a file the program makes with default
    // rights would be readable by others, so the check covers new files as well as the seven old
    // ones. The test's own umask is put back right after the start.
    const mode_t umaskBefore = ::umask(022);
    // Without -tcs: the program's own cache folder, not a temporary one.
    orvex.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)),
                {"-clientid", clientId, "-settingspath", home.filePath("settings")});
    ::umask(umaskBefore);
    ASSERT_TRUE(orvex.waitForStarted());
    // Listening comes after every plugin has set up its folders.
    ASSERT_GT(waitForPort(), 0) << log.toStdString();

    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                           | QFileDevice::WriteUser;
    QDirIterator found(home.path(), {"*.orvexCache*", "*.db*"}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    // The paths are collected so that the loop below can tell that the seeded files still exist;
    // had the start deleted them, the permission check alone would pass.
    QStringList seen;
    while (found.hasNext()) {
        const QString path = found.next();
        seen << path;
        EXPECT_EQ(QFile::permissions(path), owner) << path.toStdString();
    }
    for (const QString &path : std::as_const(files))
        EXPECT_TRUE(seen.contains(path)) << path.toStdString();
}

// The program hands out sessions and knows only its own: a request
// without one is a bad request, a made-up one and one from before a restart
// are not found.
TEST_F(RunningOrvex, OnlySessionsThisRunHandedOutAreServed)
{
    QProcessEnvironment env = isolatedEnvironment(tmp.path(), home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("QT_LOGGING_RULES");
    orvex.setProcessEnvironment(env);
    const QStringList arguments{"-clientid", clientId, "-tcs", "-settingspath", home.filePath("settings")};
    // The log is emptied so that a second start cannot match the first run's port. What the
    // earlier run still had to say is moved to `printed` before the process object is used again.
    const auto startOrvex = [&] {
        log.clear();
        printed += orvex.readAllStandardError();
        orvex.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), arguments);
        EXPECT_TRUE(orvex.waitForStarted());
        return quint16(waitForPort());
    };
    quint16 port = startOrvex();
    ASSERT_GT(port, 0) << log.toStdString();
    QFile secretFile(home.filePath("settings/Tarnwick/mcp-server-secret"));
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    // Read once and used for both runs. The 404 after the restart, where a bad credential would
    // give 401, therefore also shows that the credential outlives the process.
    const std::string authorization = "Authorization: Bearer " + secretFile.readAll().trimmed().toStdString();
    constexpr std::string_view ping = R"({"jsonrpc":"2.0","method":"ping","id":1})";
    // The port is captured by reference, so the same function reaches the second run after `port`
    // is assigned anew. A failed connection or a missing reply gives 0, which is no HTTP status
    // and fails each comparison.
    const auto status = [&](std::vector<std::string> headers) {
        HttpClient http;
        if (!http.connect(port))
            return 0;
        headers.push_back(authorization);
        const auto reply = http.exchange(httpRequest("POST", "/", port, headers, ping));
        return reply ? reply->status : 0;
    };

    HttpClient http;
    ASSERT_TRUE(http.connect(port));
    const std::string session = openMcpSession(http, port, {authorization});
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(status({session}), 200);
    EXPECT_EQ(status({}), 400);
    EXPECT_EQ(status({"Mcp-Session-Id: not-a-session"}), 404);

    // Terminate asks the program to quit in its own way, and the wait is needed because the same
    // process object can start again only when the first run has ended.
    orvex.terminate();
    ASSERT_TRUE(orvex.waitForFinished(30000));
    port = startOrvex();
    ASSERT_GT(port, 0) << log.toStdString();
    EXPECT_EQ(status({session}), 404);
    HttpClient again;
    ASSERT_TRUE(again.connect(port));
    const std::string fresh = openMcpSession(again, port, {authorization});
    ASSERT_FALSE(fresh.empty());
    EXPECT_NE(fresh, session);
    EXPECT_EQ(status({fresh}), 200);
}

} // namespace
