// build/bin/orvex on Xvfb with a project open, driven over its MCP endpoint
// as an agent drives it: during a long apply_changes the window keeps
// painting and another client is answered, and SIGTERM during one ends the
// program at once with the call answered and wholly applied or wholly absent
// in the file, which is read with sqlite3 afterwards.

#include "agentprogramtest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <format>
#include <future>

namespace {

using namespace DesignerCore;
using TestSupport::pollUntil;
using Clock = std::chrono::steady_clock;

using McpProgramTest::Timeout;

struct Answer
{
    std::optional<HttpReply> reply;
    Clock::time_point at;
};

class AgentProgram : public McpProgramTest::AgentProgramTest
{
protected:
    // Posts in the test's session on a connection of its own, from a thread
    // of its own.
    std::future<Answer> post(std::string body)
    {
        return std::async(std::launch::async, [this, body = std::move(body)] {
            HttpClient client;
            Answer answer;
            if (client.connect(port, 120))
                answer.reply = client.exchange(httpRequest("POST", "/", port, {authorization, session}, body));
            answer.at = Clock::now();
            return answer;
        });
    }

    // `count` rectangles on the page, the first a large red one.
    std::string createMany(int count) const
    {
        std::string changes;
        for (int i = 0; i < count; ++i) {
            changes += std::format(
                R"({}{{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape",)"
                R"("displayName":"R{}","parentId":{},"properties":{{"x":{},"y":{},"width":{},"height":{},)"
                R"("fillColor":"{}"}}}})",
                i ? "," : "", i, page.internalId(), i ? 400 + i % 100 * 3 : 0, i ? i / 100 * 3 : 0, i ? 2 : 300,
                i ? 2 : 200, i ? "#ff336699" : "#ffff0000");
        }
        return std::format(
            R"({{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{{"name":"apply_changes","arguments":{{"changes":[{}]}}}}}})",
            changes);
    }

    // Until the endpoint has logged the arrival of a body of that size.
    bool arrived(std::size_t bytes)
    {
        const QString line = QString("a request arrived with %1 body bytes").arg(bytes);
        return pollUntil(QDeadlineTimer(Timeout), [&] {
            log += program.output();
            return log.contains(line);
        });
    }

    // The screen once it has stayed the same for a while; null if it never does.
    QImage restingScreen() const
    {
        QImage before = program.screen();
        const bool rests = pollUntil(QDeadlineTimer(Timeout), [&] {
            QThread::msleep(300);
            const QImage now = program.screen();
            return std::exchange(before, now) == now;
        });
        return rests ? before : QImage();
    }

    QString objectsOnPage() const
    {
        return TestSupport::sqliteQuery(
            file, QString("SELECT COUNT(*) FROM nodes WHERE parent_id >> 32 = %1").arg(page.internalId()));
    }

};

constexpr std::string_view ToolsList = R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})";

TEST_F(AgentProgram, DuringALongCallTheWindowPaintsAndAnotherClientIsAnswered)
{
    const QImage before = restingScreen();
    ASSERT_FALSE(before.isNull());

    constexpr int count = 10000;
    const std::string body = createMany(count);
    QElapsedTimer timer;
    timer.start();
    std::future<Answer> longCall = post(body);
    ASSERT_TRUE(arrived(body.size()));
    std::future<Answer> list = post(std::string(ToolsList));
    bool painted = false;
    while (longCall.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        painted = painted || program.screen() != before;
    const Answer applied = longCall.get();
    const qint64 elapsed = timer.elapsed();
    const Answer listed = list.get();

    ASSERT_TRUE(applied.reply);
    EXPECT_EQ(applied.reply->status, 200);
    EXPECT_EQ(applied.reply->body.find("isError"), std::string::npos) << applied.reply->body.substr(0, 400);
    ASSERT_TRUE(listed.reply);
    EXPECT_EQ(listed.reply->status, 200);
    EXPECT_NE(listed.reply->body.find("apply_changes"), std::string::npos);
    EXPECT_LT(listed.at, applied.at) << "tools/list was answered only after the long call";
    EXPECT_TRUE(painted) << "the screen did not change while the call ran";
    EXPECT_EQ(objectsOnPage(), QString::number(count));
    std::printf("a call of %d creations answered after %lld ms\n", count, elapsed);
    program.saveScreen("agent-long-call.png");
}

// A SIGTERM while the call changes the file, and one once the file holds all
// of it: either way the client gets an answer, the file agrees with it, and
// the program is gone at once.
class SigtermDuringALongCall : public AgentProgram, public ::testing::WithParamInterface<bool>
{};

TEST_P(SigtermDuringALongCall, IsAnsweredAndTheFileAgreesWithTheAnswer)
{
    const bool committed = GetParam();
    const QImage before = restingScreen();
    ASSERT_FALSE(before.isNull());

    constexpr int count = 10000;
    const std::string body = createMany(count);
    std::future<Answer> longCall = post(body);
    ASSERT_TRUE(arrived(body.size()));
    const auto answered = [&] { return longCall.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; };
    // The call runs once its first objects show; its commit is in the file
    // once the file holds them all.
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
        return answered() || (committed ? objectsOnPage() == QString::number(count) : program.screen() != before);
    }));
    QElapsedTimer timer;
    timer.start();
    program.terminate();
    EXPECT_TRUE(program.ended(10000));
    const qint64 ending = timer.elapsed();
    std::printf("the program ended %lld ms after SIGTERM\n", ending);
    EXPECT_LE(ending, 5000);

    const Answer answer = longCall.get();
    ASSERT_TRUE(answer.reply) << "the call was not answered";
    ASSERT_EQ(answer.reply->status, 200);
    const bool acknowledged = answer.reply->body.find("isError") == std::string::npos;
    if (!acknowledged)
        EXPECT_NE(answer.reply->body.find("The program is closing"), std::string::npos) << answer.reply->body;
    EXPECT_EQ(objectsOnPage(), acknowledged ? QString::number(count) : QString("0"));
    EXPECT_EQ(TestSupport::sqliteQuery(file, QString("SELECT COUNT(*) FROM nodes WHERE display_name = 'R%1'")
                                                 .arg(count - 1)),
              acknowledged ? "1" : "0");
    EXPECT_FALSE(TestSupport::sqliteQuery(file, "SELECT COUNT(*) FROM history").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(AgentProgram, SigtermDuringALongCall, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "OnceTheFileHoldsIt" : "WhileItRuns";
                         });

} // namespace
