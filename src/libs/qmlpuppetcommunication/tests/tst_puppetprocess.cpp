#include <qmlpuppetcommunication/testsupport/testvalues.h>

#include <qmlpuppetcommunication/nodeinstanceclientproxy.h>
#include <qmlpuppetcommunication/testsupport/echoserver.h>
#include <qmlpuppetcommunication/testsupport/puppetharness.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUuid>

#include <csignal>
#include <thread>
#include <testsupport/treepaths.h>

using namespace QmlPuppetCommunication;
using namespace QmlPuppetCommunication::Testing;
using namespace std::chrono_literals;

namespace {

PuppetHarness::Options puppetOptions()
{
    PuppetHarness::Options options;
    options.program = TestSupport::buildPath(QStringLiteral(ORVEX_TEST_PUPPET));
    return options;
}

// The frames the puppet sent, without the alive ticks, which may come
// whenever the puppet was quiet for a while.
std::vector<MessageFrame> answers(const std::vector<MessageFrame> &frames)
{
    std::vector<MessageFrame> result;
    for (const MessageFrame &frame : frames) {
        if (!std::holds_alternative<PuppetAlive>(frame.message))
            result.push_back(frame);
    }
    return result;
}

std::vector<MessageFrame> framesWithEcho(const std::vector<MessageFrame> &frames, std::uint64_t echo)
{
    std::vector<MessageFrame> result;
    for (const MessageFrame &frame : frames) {
        if (frame.echo == echo)
            result.push_back(frame);
    }
    return result;
}

class PuppetProcessTest : public TestValues::ApplicationTest
{
protected:
    bool waitForAnswers(PuppetHarness &puppet, std::size_t count)
    {
        return PuppetHarness::waitFor([&] { return answers(puppet.frames()).size() >= count || puppet.isClosed(); })
               && answers(puppet.frames()).size() >= count;
    }

};

} // namespace

TEST_F(PuppetProcessTest, CommandsAndAnswersTravelBothWays)
{
    PuppetHarness puppet(puppetOptions());
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();

    const auto values = TestValues::entriesOfEveryAlternative();
    const QImage image = TestValues::patternImage(31, 17);
    puppet.send(CreateScene{{{3, 612}, {4, 7}}, {}, values}, 1);
    puppet.send(ChangeValues{values}, 2);
    puppet.send(RemoveInstances{{5, 6}}, 3);
    puppet.send(RemoveImage{8}, 4);
    puppet.send(AddImage{9, TestValues::pngBytes(image)}, 5);
    puppet.send(RemoveProperties{{makePropertyKey(3, 1)}}, 6);

    ASSERT_TRUE(waitForAnswers(puppet, 10));
    const auto received = answers(puppet.frames());
    ASSERT_EQ(received.size(), 10u);
    const std::pair<std::uint64_t, std::size_t> expected[] = {
        {1, 9}, {1, 10}, {2, 10}, {3, 12}, {3, 11}, {3, 11}, {3, 13}, {4, 14}, {5, 11}, {6, 10}};
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].echo, expected[i].first) << i;
        EXPECT_EQ(received[i].message.index(), expected[i].second) << i;
    }

    const auto information = std::get<InformationChanged>(received[0].message).information;
    ASSERT_EQ(information.size(), 2u);
    EXPECT_EQ(information[1].instanceId, 4);
    EXPECT_EQ(information[1].information.position, QPointF(4, 7));
    EXPECT_TRUE(std::get<ValuesChanged>(received[1].message).values == values);
    EXPECT_TRUE(std::get<ValuesChanged>(received[2].message).values == values);
    EXPECT_TRUE(std::get<ImageRendered>(received[4].message).image.isNull());
    const auto rendered = std::get<ImageRendered>(received[8].message);
    EXPECT_EQ(rendered.instanceId, 9);
    EXPECT_TRUE(rendered.image.convertToFormat(QImage::Format_ARGB32) == image);
    EXPECT_FALSE(puppet.isClosed());
}

TEST_F(PuppetProcessTest, SenderWaitsForSpaceWhenTheCommandRingIsFull)
{
    PuppetHarness::Options options = puppetOptions();
    options.commandCapacity = 4096;
    PuppetHarness puppet(options);
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();

    // The puppet holds its receive loop until this side waits for space;
    // each following frame takes more than a third of the ring, so the third
    // cannot be written before the puppet consumed the first. They stay
    // below half the ring: a larger frame travels in a segment of its own.
    puppet.send(RemoveImage{stallImageId}, 1);
    std::vector<ChangeValues> sent;
    for (std::uint64_t echo = 2; echo <= 8; ++echo) {
        sent.push_back(ChangeValues{{PropertyEntry{std::int64_t(echo), std::string(1500, char('a' + echo))}}});
        puppet.send(sent.back(), echo);
    }
    EXPECT_FALSE(puppet.isClosed());

    ASSERT_TRUE(waitForAnswers(puppet, 1 + sent.size()));
    const auto received = answers(puppet.frames());
    EXPECT_TRUE(std::get<ValuesChanged>(received[0].message).values == (std::vector<PropertyEntry>{{0, true}}));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(received[i + 1].echo, i + 2);
        EXPECT_TRUE(std::get<ValuesChanged>(received[i + 1].message).values == sent[i].values) << i;
    }
}

TEST_F(PuppetProcessTest, PuppetWaitsForSpaceWhenTheAnswerRingIsFull)
{
    PuppetHarness::Options options = puppetOptions();
    options.answerCapacity = 4096;
    PuppetHarness puppet(options);
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();

    std::vector<ChangeValues> sent;
    for (std::uint64_t echo = 1; echo <= 20; ++echo) {
        sent.push_back(ChangeValues{{PropertyEntry{std::int64_t(echo), std::string(2600, char('a' + echo))}}});
        puppet.send(sent.back(), echo);
    }
    ASSERT_TRUE(waitForAnswers(puppet, sent.size()));
    const auto received = answers(puppet.frames());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(received[i].echo, i + 1);
        EXPECT_TRUE(std::get<ValuesChanged>(received[i].message).values == sent[i].values) << i;
    }
    EXPECT_FALSE(puppet.isClosed());
}

TEST_F(PuppetProcessTest, SixtyFourMebibyteImageTravelsBothWays)
{
    PuppetHarness::Options options = puppetOptions();
    options.commandCapacity = std::size_t(128) << 20;
    options.answerCapacity = std::size_t(128) << 20;
    PuppetHarness puppet(options);
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();

    const QImage image = TestValues::patternImage(4096, 4096);
    ASSERT_EQ(image.sizeInBytes(), 64 << 20);
    puppet.send(AddImage{21, rawImageBytes(image)}, 1);

    ASSERT_TRUE(waitForAnswers(puppet, 1));
    const auto rendered = std::get<ImageRendered>(answers(puppet.frames())[0].message);
    EXPECT_EQ(rendered.instanceId, 21);
    EXPECT_EQ(rendered.image.size(), image.size());
    EXPECT_TRUE(rendered.image == image);
}

TEST_F(PuppetProcessTest, SynchronizeIsAnsweredWithPuppetAliveAfterTheServerHandledIt)
{
    PuppetHarness puppet(puppetOptions());
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();

    puppet.send(Synchronize{}, 42);
    ASSERT_TRUE(PuppetHarness::waitFor([&] { return framesWithEcho(puppet.frames(), 42).size() >= 2; }));
    const auto received = framesWithEcho(puppet.frames(), 42);
    EXPECT_TRUE(received[0] == (MessageFrame{42, ValuesChanged{}}));
    EXPECT_TRUE(received[1] == (MessageFrame{42, PuppetAlive{}}));
}

TEST_F(PuppetProcessTest, ACommandTheServerThrowsOutOfIsLoggedAndTheNextOneHandled)
{
    PuppetHarness puppet(puppetOptions());
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();
    const qint64 pid = puppet.process().processId();

    puppet.send(RemoveImage{throwingImageId}, 5);
    puppet.send(Synchronize{}, 6);
    ASSERT_TRUE(PuppetHarness::waitFor([&] { return framesWithEcho(puppet.frames(), 6).size() >= 2; }));
    EXPECT_EQ(puppet.process().state(), QProcess::Running);
    EXPECT_EQ(puppet.process().processId(), pid);
    QByteArray errors;
    EXPECT_TRUE(PuppetHarness::waitFor([&] {
        errors += puppet.process().readAllStandardError();
        return errors.contains("Handling message 7 failed: server failure");
    })) << errors.toStdString();
}

TEST_F(PuppetProcessTest, AnswersCarryTheEchoOfTheLastFrameEvenWhenItIsSmaller)
{
    PuppetHarness puppet(puppetOptions());
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();

    puppet.send(ChangeValues{}, 10);
    ASSERT_TRUE(waitForAnswers(puppet, 1));
    puppet.send(ChangeValues{}, 3);
    ASSERT_TRUE(waitForAnswers(puppet, 2));
    const auto received = answers(puppet.frames());
    EXPECT_EQ(received[0].echo, 10u);
    EXPECT_EQ(received[1].echo, 3u);
}

TEST_F(PuppetProcessTest, PuppetsOwnMessagesOnlyChangeTheEchoAndSilenceBringsAnAliveTick)
{
    PuppetHarness puppet(puppetOptions());
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();

    puppet.send(ValuesChanged{TestValues::entriesOfEveryAlternative()}, 77);
    puppet.send(ImageRendered{1, QImage()}, 78);
    // Nothing is answered; after a quiet interval the alive tick comes,
    // carrying the last echo.
    ASSERT_TRUE(PuppetHarness::waitFor([&] {
        return !framesWithEcho(puppet.frames(), 78).empty();
    }));
    EXPECT_TRUE(framesWithEcho(puppet.frames(), 78)[0] == (MessageFrame{78, PuppetAlive{}}));
    EXPECT_TRUE(answers(puppet.frames()).empty());
}

TEST_F(PuppetProcessTest, EndPuppetIsAnsweredAndEndsTheProcess)
{
    PuppetHarness puppet(puppetOptions());
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();

    const qint64 processId = puppet.process().processId();
    puppet.send(EndPuppet{}, 7);
    ASSERT_TRUE(waitForAnswers(puppet, 1));
    EXPECT_TRUE(answers(puppet.frames())[0] == (MessageFrame{7, EndPuppet{}}));
    ASSERT_TRUE(puppet.waitForFinished());
    EXPECT_EQ(puppet.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(puppet.process().exitCode(), 0);
    const QString output = QString::fromLocal8Bit(puppet.process().readAllStandardError());
    EXPECT_TRUE(output.contains(QStringLiteral("End Process: %1").arg(processId)))
        << output.toStdString();
}

TEST_F(PuppetProcessTest, ClosedSocketEndsThePuppetWithExitCodeZero)
{
    PuppetHarness puppet(puppetOptions());
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();
    puppet.send(ChangeValues{}, 1);
    ASSERT_TRUE(waitForAnswers(puppet, 1));

    puppet.disconnect();
    ASSERT_TRUE(puppet.waitForFinished());
    EXPECT_EQ(puppet.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(puppet.process().exitCode(), 0);
}

// A puppet that dies while this side waits for room in the command ring
// ends the wait at once: the wait watches the socket's end, not only the
// wake-ups, so it does not sit out its time-out.
TEST_F(PuppetProcessTest, APuppetDyingWhileTheSenderWaitsForSpaceEndsTheWaitAndClosesOnce)
{
    PuppetHarness::Options options = puppetOptions();
    options.commandCapacity = 4096;
    options.sendTimeout = std::chrono::hours(1);
    PuppetHarness puppet(options);
    ASSERT_TRUE(puppet.start()) << puppet.errorString().toStdString();
    puppet.send(ChangeValues{}, 1);
    ASSERT_TRUE(waitForAnswers(puppet, 1));

    // The stopped puppet reads nothing; it is killed once the send waits.
    const pid_t processId = pid_t(puppet.process().processId());
    ASSERT_EQ(::kill(processId, SIGSTOP), 0);
    const RingHeader &commands = puppet.channel()->outgoingRing().header();
    std::thread killer([&] {
        while (commands.writerWaiting.load() == 0)
            std::this_thread::sleep_for(1ms);
        ::kill(processId, SIGKILL);
    });
    for (std::uint64_t echo = 2; !puppet.isClosed(); ++echo)
        puppet.send(ChangeValues{{PropertyEntry{std::int64_t(echo), std::string(1500, 'w')}}}, echo);
    killer.join();

    QCoreApplication::processEvents();
    ASSERT_TRUE(puppet.waitForFinished());
    QCoreApplication::processEvents();
    EXPECT_TRUE(puppet.isClosed());
    EXPECT_EQ(puppet.closedCount(), 1);
}

TEST_F(PuppetProcessTest, PuppetThatCannotReachTheMainProgramExitsWithAMessage)
{
    PuppetHarness::Options options = puppetOptions();
    options.serverNameOverride = QUuid::createUuid().toString();
    PuppetHarness puppet(options);
    ASSERT_TRUE(puppet.start(false)) << puppet.errorString().toStdString();

    ASSERT_TRUE(puppet.waitForFinished());
    EXPECT_EQ(puppet.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(puppet.process().exitCode(), 1);
    const QString output = QString::fromLocal8Bit(puppet.process().readAllStandardError());
    EXPECT_TRUE(output.contains(QStringLiteral("Cannot connect to the main program at \"%1\"")
                                    .arg(options.serverNameOverride)))
        << output.toStdString();
}

TEST_F(PuppetProcessTest, PuppetWhoseRingsCannotBeMappedExitsWithAMessage)
{
    struct Case
    {
        QString readDescriptor;
        QString writeDescriptor;
        QString error;
    };
    const Case cases[] = {
        {"999", "998", "mapping failed: " + QString::fromStdString(std::generic_category().message(EBADF))},
        {"not a number", "998", "mapping failed"},
    };
    for (const Case &c : cases) {
        QProcess process;
        process.start(TestSupport::buildPath(QStringLiteral(ORVEX_TEST_PUPPET)),
                      {QUuid::createUuid().toString(), "editormode", c.readDescriptor, c.writeDescriptor});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const QString output = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(output.contains("Cannot map the shared-memory rings: " + c.error)) << output.toStdString();
    }
}

namespace {

class CountingProxy final : public ZizIdozivez::NodeInstanceClientProxy
{
public:
    CountingProxy()
    {
        setUp([this](ZizIdozivez::PuppetMode, NodeInstanceClientInterface *) {
            ++serversCreated;
            return std::unique_ptr<NodeInstanceServerInterface>();
        });
    }
    int serversCreated = 0;
};

} // namespace

TEST(PuppetEndpoint, ModeWordInAnotherCaseGivesNeitherServerNorChannel)
{
    int argc = 5;
    char program[] = "puppet";
    char server[] = "server";
    char mode[] = "EditorMode";
    char in[] = "3";
    char out[] = "4";
    char *argv[] = {program, server, mode, in, out, nullptr};
    QCoreApplication application(argc, argv);

    CountingProxy proxy;
    EXPECT_EQ(proxy.serversCreated, 0);
    EXPECT_EQ(proxy.nodeInstanceServer(), nullptr);
    EXPECT_EQ(proxy.channel(), nullptr);
    // Without a channel nothing is sent and nothing fails.
    proxy.sendPuppetAliveCommand();
    proxy.valuesChanged({});
}
