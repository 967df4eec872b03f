// The installer runs the build root's npm against a small npm-like server on
// 127.0.0.1 that serves a fake adapter package.
#include <testsupport/eventloop.h>
#include <aiassistant/acppackageinstaller.h>
#include <aiassistant/noderuntime.h>

#include "fakeregistry.h"

#include <utils/processreaper.h>

#include <testsupport/messagecapture.h>
#include <testsupport/treepaths.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <format>
#include <QTemporaryDir>

#include <memory>

using namespace AiAssistant;

namespace {

// Installs run npm: they get two minutes.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 120000)
{
    return TestSupport::waitUntil(condition, milliseconds);
}

using AiAssistantTest::StaticServer;

class PackageInstallerTest : public testing::Test
{
protected:
    PackageInstallerTest()
    {
        qputenv("npm_config_update_notifier", "false");
        qunsetenv("FAKE_ADAPTER_HANG");
        qunsetenv("npm_config_fetch_retries");
        qunsetenv("FAKE_SIGN_IN");
        qunsetenv("FAKE_SIGN_IN_EXIT");
        packFakeAdapter();
        installer = makeInstaller();
    }
    void TearDown() override
    {
        installer.reset();
        Utils::ProcessReaper::shutdown();
    }
    void packFakeAdapter()
    {
        const QString fixture = TestSupport::sourcePath(QStringLiteral(ORVEX_TEST_SOURCE_PATH "/tests/fake-adapter"));
        lockBytes = AiAssistantTest::publishClaudeAdapter(
            server, directory.path(), packages,
            {{"package.json", AiAssistantTest::readFile(fixture + "/package.json")},
             {"dist/index.js", AiAssistantTest::readFile(fixture + "/dist/index.js")}});
        ASSERT_FALSE(lockBytes.isEmpty());
    }
    std::unique_ptr<AcpPackageInstaller> makeInstaller()
    {
        auto made = std::make_unique<AcpPackageInstaller>(root, [] { return QStandardPaths::findExecutable("node"); },
                                                          nullptr, server.url(), packages);
        made->setDownloadIdleLimit(90000);
        return made;
    }
    bool runToTheEnd()
    {
        installer->install();
        return waitUntil([&] { return !installer->busy(); });
    }
    QString pointer() const
    {
        QFile file(root + "/claude-code/current-generation");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList generations() const
    {
        return QDir(root + "/claude-code").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir directory;
    QString root = directory.filePath("ai-agents");
    QString packages = directory.filePath("packages");
    QByteArray lockBytes;
    StaticServer server;
    std::unique_ptr<AcpPackageInstaller> installer;
};

TEST_F(PackageInstallerTest, InstallsChecksCommitsAndConfirmsTheSignIn)
{
    EXPECT_FALSE(installer->installed());
    EXPECT_EQ(installer->elapsedTime(), "Elapsed 0:00");
    ASSERT_TRUE(runToTheEnd());
    EXPECT_EQ(installer->status(), "") << installer->status().toStdString();
    EXPECT_TRUE(installer->installed());
    EXPECT_FALSE(installer->installationFailed());
    EXPECT_FALSE(server.requests.isEmpty());
    const QString first = pointer();
    ASSERT_FALSE(first.isEmpty());
    QFile marker(root + "/claude-code/" + first + "/installation-complete");
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), QCryptographicHash::hash(lockBytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(installer->installationFolder(), root + "/claude-code/" + first);

    ASSERT_TRUE(waitUntil([&] { return !installer->signInCheckRunning(); }));
    EXPECT_TRUE(installer->signInConfirmed());
    EXPECT_EQ(installer->signInStatus(),
              "The command line tool reports a sign-in. Account access and billing were not checked.");

    // A second run installs beside the first and only then moves the pointer.
    ASSERT_TRUE(runToTheEnd());
    EXPECT_NE(pointer(), first);
    EXPECT_TRUE(generations().contains(first));
    EXPECT_EQ(generations().size(), 2);
}

// A downloaded package's install scripts are code from the network: none of
// them runs, even where the lock says the package has them and the manifest
// allows them, as a newer npm that blocks them by default would take it.
TEST_F(PackageInstallerTest, ADownloadedPackagesInstallScriptsNeverRun)
{
    const QString fixture = TestSupport::sourcePath(QStringLiteral(ORVEX_TEST_SOURCE_PATH "/tests/fake-adapter"));
    QByteArray manifest = AiAssistantTest::readFile(fixture + "/package.json");
    const QByteArray marker = directory.filePath("ran-").toUtf8();
    QByteArray scripts = "\"scripts\":{";
    for (const char *step : {"preinstall", "install", "postinstall"})
        scripts += std::format(R"("{}":"echo ran > {}{}",)", step, marker.constData(), step).c_str();
    scripts.chop(1);
    manifest.replace("\"bin\":", scripts + "},\"bin\":");
    lockBytes = AiAssistantTest::publishClaudeAdapter(server, directory.path(), packages,
                                                      {{"package.json", manifest},
                                                       {"dist/index.js", AiAssistantTest::readFile(fixture + "/dist/index.js")}});
    ASSERT_FALSE(lockBytes.isEmpty());
    QFile lock(packages + "/claude-code/package-lock.json");
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    lockBytes.replace(",\"bin\":{\"claude-agent-acp\"", ",\"hasInstallScript\":true,\"bin\":{\"claude-agent-acp\"");
    lock.resize(0);
    lock.write(lockBytes);
    lock.close();
    QFile project(packages + "/claude-code/package.json");
    ASSERT_TRUE(project.open(QIODevice::ReadWrite));
    QByteArray projectBytes = project.readAll();
    projectBytes.chop(1);
    projectBytes += R"(,"allowScripts":{"@agentclientprotocol/claude-agent-acp":true,)"
                    R"("@agentclientprotocol/claude-agent-acp@0.94.0":true}})";
    project.resize(0);
    project.write(projectBytes);
    project.close();
    installer = makeInstaller();

    ASSERT_TRUE(runToTheEnd());
    EXPECT_TRUE(installer->installed()) << installer->status().toStdString();
    for (const char *step : {"preinstall", "install", "postinstall"})
        EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(marker) + step)) << step;
}

TEST_F(PackageInstallerTest, CancellingTheAdapterCheckKeepsThePointer)
{
    ASSERT_TRUE(runToTheEnd());
    const QString first = pointer();
    qputenv("FAKE_ADAPTER_HANG", "1");
    installer->install();
    ASSERT_TRUE(waitUntil([&] { return installer->installationStep() == 2; }));
    installer->cancel();
    ASSERT_TRUE(waitUntil([&] { return !installer->busy(); }));
    EXPECT_EQ(installer->status(), "Installation cancelled. You can try again.");
    EXPECT_TRUE(installer->installationCancelled());
    EXPECT_EQ(pointer(), first);
    EXPECT_EQ(generations(), QStringList{first});
    EXPECT_TRUE(installer->installed());
}

TEST_F(PackageInstallerTest, AStalledServerEndsTheDownload)
{
    server.stalled = true;
    installer->setDownloadIdleLimit(1500);
    ASSERT_TRUE(runToTheEnd());
    EXPECT_EQ(installer->status(),
              "The installation stopped sending any output. Check your connection and try Install again.");
    EXPECT_TRUE(installer->installationFailed());
    EXPECT_TRUE(generations().isEmpty());
    EXPECT_FALSE(QFile::exists(root + "/claude-code.lock"));
}

TEST_F(PackageInstallerTest, AnotherInstanceHoldsTheLock)
{
    QDir().mkpath(root);
    QLockFile other(root + "/claude-code.lock");
    ASSERT_TRUE(other.tryLock(0));
    installer->install();
    EXPECT_FALSE(installer->busy());
    EXPECT_EQ(installer->status(), "Another application instance is installing this agent. Try again when it finishes.");
    EXPECT_TRUE(installer->installationFailed());
}

TEST_F(PackageInstallerTest, SignInCheckAnswers)
{
    ASSERT_TRUE(runToTheEnd());
    ASSERT_TRUE(waitUntil([&] { return !installer->signInCheckRunning(); }));
    struct Case { const char *output; const char *exitCode; int state; };
    const Case cases[] = {
        {R"({"loggedIn":true,"other":[1]})", "0", 1},
        {R"({"loggedIn":true})", "1", 0},
        {R"({"email":"x"})", "0", 0},
        {"not json Zq7marker", "0", 2},
        {R"({"loggedIn":"yes"})", "0", 2},
    };
    QLoggingCategory::setFilterRules("zizidozivez.aiassistant.*=true");
    TestSupport::MessageCapture capture;
    for (const Case &c : cases) {
        qputenv("FAKE_SIGN_IN", c.output);
        qputenv("FAKE_SIGN_IN_EXIT", c.exitCode);
        installer->checkSignIn();
        ASSERT_TRUE(waitUntil([&] { return !installer->signInCheckRunning(); }));
        EXPECT_EQ(installer->signInState(), c.state) << c.output;
    }
    EXPECT_TRUE(capture.contains("gave no readable answer"));
    for (const QString &message : capture.messages())
        EXPECT_FALSE(message.contains("Zq7marker")) << message.toStdString();
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(PackageInstallerTest, TheRecordedTerminalCommandReachesTheToolInAnOddFolder)
{
    // A terminal that writes down its arguments, and a claude that says where
    // it ran.
    const QString bin = directory.filePath("bin");
    const QString tools = directory.filePath("tool folder");
    const QString work = directory.filePath("work it's here");
    QDir().mkpath(bin);
    QDir().mkpath(tools);
    QDir().mkpath(work);
    const auto script = [](const QString &path, const QByteArray &body) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QString recorded = directory.filePath("terminal.txt");
    script(bin + "/x-terminal-emulator", "printf '%s\\n' \"$4\" > '" + recorded.toUtf8() + "'\n");
    script(tools + "/claude", "pwd > '" + directory.filePath("claude.txt").toUtf8() + "'\n");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);
    ASSERT_TRUE(launchTerminal(terminalFolderCommand(work, tools) + " && claude /login"));
    qputenv("PATH", oldPath);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(recorded).size() > 0; }, 30000));
    QFile file(recorded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString command = QString::fromUtf8(file.readAll()).trimmed();
    // Leave the user's shell out of the run here.
    command.replace("; exec \"${SHELL:-/bin/sh}\"", "");
    QProcess sh;
    sh.start("/bin/sh", {"-c", command});
    ASSERT_TRUE(sh.waitForFinished(30000));
    QFile where(directory.filePath("claude.txt"));
    ASSERT_TRUE(where.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(where.readAll()).trimmed(), work);
}

} // namespace

namespace {

// What the registry serves is checked against the lock before anything of it
// is kept: a tarball that differs from its pinned digest is refused, and a
// pinned one whose members climb out of their folder stays inside it.
TEST_F(PackageInstallerTest, ServedPackagesStayWithinTheLockAndTheirFolder)
{
    // npm would try a refused tarball again after growing pauses.
    qputenv("npm_config_fetch_retries", "0");
    const QByteArray path = "/@agentclientprotocol/claude-agent-acp/-/claude-agent-acp-0.94.0.tgz";
    const QByteArray pinned = server.files.value(path);

    QByteArray tampered = pinned;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x55);
    server.files.insert(path, tampered);
    ASSERT_TRUE(runToTheEnd());
    EXPECT_TRUE(installer->installationFailed());
    EXPECT_TRUE(installer->status().startsWith("Downloading and installing the components failed."))
        << installer->status().toStdString();
    EXPECT_TRUE(installer->status().contains("EINTEGRITY")) << installer->status().toStdString();
    EXPECT_FALSE(installer->installed());
    EXPECT_TRUE(pointer().isEmpty());
    EXPECT_TRUE(generations().isEmpty());

    // Six levels up from the package's folder is the test's own folder.
    const QString work = directory.filePath("climbing");
    QDir().mkpath(work);
    QProcess python;
    python.start("python3", {"-c", R"(
import io, sys, tarfile
work, fixture, outside = sys.argv[1:4]
with tarfile.open(work + '/package.tgz', 'w:gz') as tar:
    def add(name, data):
        info = tarfile.TarInfo(name)
        info.size, info.mode = len(data), 0o755
        tar.addfile(info, io.BytesIO(data))
    add('package/package.json', open(fixture + '/package.json', 'rb').read())
    add('package/dist/index.js', open(fixture + '/dist/index.js', 'rb').read())
    add('package/../../../../../../climbed.txt', b'out')
    add(outside + '/absolute.txt', b'out')
    link = tarfile.TarInfo('package/outside')
    link.type, link.linkname = tarfile.SYMTYPE, outside
    tar.addfile(link)
    add('package/outside/through-link.txt', b'out')
)",
                            work, TestSupport::sourcePath(QStringLiteral(ORVEX_TEST_SOURCE_PATH "/tests/fake-adapter")), directory.path()});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QByteArray climbing = AiAssistantTest::readFile(work + "/package.tgz");
    const auto integrity = [](const QByteArray &bytes) {
        return "sha512-" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toBase64();
    };
    QFile lock(packages + "/claude-code/package-lock.json");
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    const QByteArray lockBytes = lock.readAll().replace(integrity(pinned), integrity(climbing));
    lock.resize(0);
    lock.write(lockBytes);
    lock.close();
    server.files.insert(path, climbing);
    installer = makeInstaller();
    ASSERT_TRUE(runToTheEnd());
    EXPECT_TRUE(installer->installed()) << installer->status().toStdString();
    for (const char *name : {"climbed.txt", "absolute.txt", "through-link.txt"})
        EXPECT_FALSE(QFileInfo::exists(directory.filePath(name))) << name;
}

} // namespace
