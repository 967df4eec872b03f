// Finding and judging Node.js with small shell programs standing in for it.
#include <aiassistant/noderuntime.h>
#include <aiassistant/packageinstallation.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace AiAssistant;
namespace Registry = AiAssistant::AcpAgentRegistry;

namespace {

class NodeRuntimeTest : public testing::Test
{
protected:
    void TearDown() override
    {
        Registry::versionCache().clear();
        qputenv("PATH", oldPath);
    }
    // A program named node in its own folder that prints the text.
    QString fakeNode(const QString &folderName, const QString &body)
    {
        QDir().mkpath(directory.filePath(folderName));
        const QString path = directory.filePath(folderName + "/node");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString printing(const QString &folderName, const QString &version)
    {
        return fakeNode(folderName, "echo '" + version + "'");
    }

    QTemporaryDir directory;
    QByteArray oldPath = qgetenv("PATH");
};

TEST_F(NodeRuntimeTest, MajorVersions)
{
    const std::pair<const char *, int> cases[] = {
        {"v22.3.1", 22}, {"22", 22}, {"node22", 0}, {"", 0}, {"v", 0}, {"v18", 18}, {"vv22", 0}};
    for (const auto &[text, major] : cases)
        EXPECT_EQ(Registry::majorVersion(text), major) << text;

    const std::pair<const char *, int> printed[] = {{"v22.3.1", 22}, {"22", 22}, {"node22", 0}};
    int i = 0;
    for (const auto &[text, major] : printed)
        EXPECT_EQ(Registry::majorVersion(Registry::nodeVersion(printing(QString::number(++i), text))), major) << text;
}

TEST_F(NodeRuntimeTest, TooOldNodeIsRejectedAndForgotten)
{
    const QString node = printing("old", "v20.1.0");
    const auto agent = findBuiltInAgent("claude-code").value();
    TestSupport::MessageCapture capture;
    const AgentResolution resolution = Registry::resolveWithNode(agent, node);
    EXPECT_EQ(resolution.status, AgentResolution::NodeTooOld);
    EXPECT_EQ(resolution.errorText,
              QString("The Node.js at %1 is too old; the agent needs version 22 or newer.").arg(node));
    EXPECT_FALSE(Registry::versionCache().contains(node));

    const QString fresh = printing("new", "v22.0.0");
    const AgentResolution ready = Registry::resolveWithNode(agent, fresh);
    EXPECT_EQ(ready.status, AgentResolution::Ready);
    EXPECT_EQ(ready.nodeVersion, "v22.0.0");
    EXPECT_EQ(Registry::versionCache().value(fresh), "v22.0.0");

    EXPECT_EQ(Registry::resolveWithNode(agent, "").status, AgentResolution::NodeMissing);
    EXPECT_EQ(Registry::checkNode(findBuiltInAgent("codex").value(), NodeRuntime{fresh, ""}).status,
              AgentResolution::Ready);
}

TEST_F(NodeRuntimeTest, FirstNewEnoughCandidateOnPathWinsAndDuplicatesAreProbedOnce)
{
    const QString counter = directory.filePath("count");
    fakeNode("a", "echo v18.0.0");
    const QString second = fakeNode("b", "echo x >> '" + counter + "'; echo v22.1.0");
    qputenv("PATH", QString(directory.filePath("a") + ":" + directory.filePath("b") + ":" + directory.filePath("b")).toUtf8());
    EXPECT_EQ(Registry::findNode(), second);
    QFile count(counter);
    ASSERT_TRUE(count.open(QIODevice::ReadOnly));
    EXPECT_EQ(count.readAll().count('x'), 1);
}

TEST_F(NodeRuntimeTest, HangingCandidatesShareOneDeadline)
{
    // Three programs that never answer: probed one after the other they
    // would hold the thread for three times the probe limit.
    QStringList folders;
    for (const char *folder : {"h1", "h2", "h3"}) {
        fakeNode(folder, "exec /bin/sleep 60");
        folders << directory.filePath(folder);
    }
    qputenv("PATH", folders.join(':').toUtf8());
    QElapsedTimer timer;
    timer.start();
    const QString found = Registry::findNode();
    EXPECT_LT(timer.elapsed(), 14000);
    EXPECT_GE(timer.elapsed(), 4000) << found.toStdString();
    EXPECT_FALSE(folders.contains(QFileInfo(found).path()));
}

TEST_F(NodeRuntimeTest, ResolutionNeedsAChosenAgentAndAnExactMarker)
{
    Registry::AgentChoice choice{{}, -1, builtInAgents()};
    EXPECT_EQ(Registry::resolve(choice, directory.path()).errorText, "Choose an AI agent in the settings of the panel.");
    choice = {{"gone-agent"}, 0, builtInAgents()};
    EXPECT_EQ(Registry::resolve(choice, directory.path()).errorText, "Choose an AI agent in the settings of the panel.");

    const QString root = directory.filePath("ai-agents");
    const QString generation = root + "/claude-code/Ab12Cd";
    QDir().mkpath(generation + "/node_modules/@agentclientprotocol/claude-agent-acp/dist");
    QFile(generation + "/node_modules/@agentclientprotocol/claude-agent-acp/dist/index.js").open(QIODevice::WriteOnly);
    QFile pointer(root + "/claude-code/current-generation");
    pointer.open(QIODevice::WriteOnly);
    pointer.write("Ab12Cd\n");
    pointer.close();
    EXPECT_EQ(currentInstallationFolder("claude-code", root), generation);
    EXPECT_EQ(currentInstallationFolder("claude-code", "relative/root"), "");

    const QByteArray marker = QCryptographicHash::hash("lock", QCryptographicHash::Sha256).toHex();
    QFile complete(generation + "/installation-complete");
    complete.open(QIODevice::WriteOnly);
    complete.write(marker);
    complete.close();
    EXPECT_TRUE(installedTest("claude-code", marker, generation));
    EXPECT_FALSE(installedTest("claude-code", marker.toUpper(), generation));
    EXPECT_FALSE(installedTest("claude-code", marker + "\n", generation));
    EXPECT_FALSE(installedTest("codex", marker, generation));

    const QString node = printing("n", "v22.3.1");
    qputenv("PATH", QFileInfo(node).path().toUtf8());
    choice = {{"claude-code"}, 0, builtInAgents()};
    const AgentResolution resolution = Registry::resolve(choice, root);
    // The marker above is not the one of the program's own lock file.
    EXPECT_TRUE(QFile::exists(":/aiassistant/packages/claude-code/package.json"));
    EXPECT_EQ(resolution.status, AgentResolution::NotInstalled);
    EXPECT_EQ(resolution.errorText, "Install Claude Agent in Assistant settings before asking a question.");
}

TEST_F(NodeRuntimeTest, ChildEnvironmentPutsNodeFirst)
{
    qputenv("PATH", "/usr/bin");
    const auto environment = childEnvironment("/opt/node/bin/node", {{"A", "1"}, {"A", "2"}});
    EXPECT_EQ(environment.value("PATH"), "/opt/node/bin:/usr/bin");
    EXPECT_EQ(environment.value("A"), "2");
}

} // namespace
