#include <aiassistant/agentsmodel.h>

#include <utils/settings.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace AiAssistant;

namespace {

class AgentsModelTest : public testing::Test
{
protected:
    void store(const QStringList &ids, int index)
    {
        settings.beginGroup("AiAssistant");
        settings.beginWriteArray(QStringLiteral("agents"), int(ids.size()));
        for (int i = 0; i < ids.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue("agent", ids.at(i));
        }
        settings.endArray();
        settings.setValue("activeAgentIndex", index);
        settings.endGroup();
    }
    std::unique_ptr<AgentsModel> load(std::function<bool()> answering = {})
    {
        const auto [ids, index] = AgentsModel::readStoredAgents(settings);
        auto model = std::make_unique<AgentsModel>(&settings, builtInAgents(), answering, directory.path(),
                                                   directory.path(), ids, index);
        model->removeHiddenAgents();
        return model;
    }

    QTemporaryDir directory;
    Utils::Settings settings{directory.filePath("settings.ini"), QSettings::IniFormat};
};

TEST_F(AgentsModelTest, HiddenAgentsLeaveTheStoredList)
{
    struct Case { QStringList stored; int index; QStringList ids; int active; QStringList written; int writtenIndex; };
    const Case cases[] = {
        {{"codex", "claude-code"}, 1, {"claude-code"}, 0, {"claude-code"}, 0},
        {{"codex"}, 0, {}, -1, {}, -1},
        {{"claude-code"}, 5, {"claude-code"}, 0, {"claude-code"}, 5},
        {{}, 3, {}, -1, {}, 3},
    };
    for (const Case &c : cases) {
        settings.clear();
        store(c.stored, c.index);
        const auto model = load();
        EXPECT_EQ(model->agentIds(), c.ids);
        EXPECT_EQ(model->activeIndex(), c.active);
        const auto [ids, index] = AgentsModel::readStoredAgents(settings);
        EXPECT_EQ(ids, c.written);
        EXPECT_EQ(index, c.writtenIndex);
        EXPECT_EQ(model->availableAgentNames(), QStringList{"Claude Agent"});
    }
}

TEST_F(AgentsModelTest, RemovingRowsMovesTheActiveIndex)
{
    struct Case { int removed; int active; QStringList left; bool activeSignal; };
    const Case cases[] = {{2, 0, {"a", "b"}, true}, {0, 1, {"b", "c"}, true}, {1, 1, {"a", "c"}, true}};
    for (const Case &c : cases) {
        settings.clear();
        store({"a", "b", "c"}, 2);
        const auto model = load();
        QSignalSpy active(model.get(), &AgentsModel::activeIndexChanged);
        model->removeAgent(c.removed);
        EXPECT_EQ(model->activeIndex(), c.active) << c.removed;
        EXPECT_EQ(model->agentIds(), c.left);
        EXPECT_EQ(active.count() > 0, c.activeSignal) << c.removed;
        EXPECT_EQ(AgentsModel::readStoredAgents(settings).first, c.left);
    }
    settings.clear();
    store({"a"}, 0);
    const auto model = load();
    QSignalSpy has(model.get(), &AgentsModel::hasAgentsChanged);
    model->removeAgent(0);
    EXPECT_EQ(model->activeIndex(), -1);
    EXPECT_FALSE(model->hasAgents());
    EXPECT_EQ(has.count(), 1);
    // An unknown id shows itself and is never the active agent id.
    store({"gone"}, 0);
    const auto unknown = load();
    EXPECT_EQ(unknown->data(unknown->index(0), AgentsModel::AgentNameRole).toString(), "gone");
    EXPECT_EQ(unknown->activeAgentId(), "");
}

TEST_F(AgentsModelTest, NoChangeOfAgentWhileAnswering)
{
    store({"claude-code", "x"}, 0);
    bool answering = true;
    const auto model = load([&] { return answering; });
    model->setActiveIndex(1);
    EXPECT_EQ(model->activeIndex(), 0);
    answering = false;
    model->setActiveIndex(1);
    EXPECT_EQ(model->activeIndex(), 1);
}

} // namespace

namespace {

TEST_F(AgentsModelTest, AnAgentAskingForASignInMarksItPending)
{
    store({"claude-code"}, 0);
    const auto model = load();
    QSignalSpy terminal(model.get(), &AgentsModel::terminalChanged);
    model->onAgentNeedsSignIn();
    EXPECT_TRUE(model->signInPending());
    EXPECT_FALSE(model->terminalFailed());
    model->onAgentNeedsSignIn();
    EXPECT_EQ(terminal.count(), 1);
}

} // namespace
