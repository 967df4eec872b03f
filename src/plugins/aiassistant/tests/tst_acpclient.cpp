// The client over a transport the test plays: framing, ids, the pending
// table, dispatch and the agent's standard error.

#include "acptestsupport.h"

#include <aiassistant/acpmessages.h>

using namespace AiAssistantTest;
using TestSupport::MessageCapture;

namespace {

// Plays the agent by hand: a test pushes bytes, standard error or a process end into the fake
// transport and then compares the lines the client wrote, the events the observer noted and the
// answers the request callbacks got. The client sits between transport and observer, and all of
// them live for the whole test, so ids, half-read lines and pending requests carry over from one
// step to the next. Expected texts are mostly compared in full, so a changed wording or key order
// in the client shows up here.
class AcpClientTest : public testing::Test
{
protected:
    AcpClientTest() { client.setObserver(&observer); }

    // A callback that records the result and the error it gets.
    AcpResponseCallback recorder(const QString &name)
    {
        // The first arg call fills %1 and %2 together, and each later one takes the lowest marker
        // left, so the calls have to keep the order of the format. A result that itself held a
        // marker such as %3 would be filled in too.
        return [this, name](QByteArrayView result, const AcpError &error) {
            answers << QStringLiteral("%1 result=%2 code=%3 message=%4 method=%5 data=%6")
                           .arg(name, toText(result))
                           .arg(error.code)
                           .arg(error.message, error.method)
                           .arg(error.dataLength);
        };
    }

    QStringList updateTexts() const
    {
        QStringList texts;
        for (const auto &[sessionId, update] : observer.updates)
            texts << update.text;
        return texts;
    }

    // The text goes into the JSON as it is, so it must hold no quote, backslash or control
    // character. The line feed belongs to the result, since the client reads nothing before it.
    static QByteArray updateLine(const QString &text)
    {
        return "{\"jsonrpc\":\"2.0\",\"method\":\"session/update\",\"params\":{\"sessionId\":\"s\",\"update\":"
               "{\"sessionUpdate\":\"agent_message_chunk\",\"content\":{\"type\":\"text\",\"text\":\""
               + text.toUtf8() + "\"}}}}\n";
    }

    FakeTransport transport;
    RecordingObserver observer;
    AcpClient client{&transport, QStringLiteral("Orvex"), QStringLiteral("0.6.0")};
    QStringList answers;
};

TEST_F(AcpClientTest, RequestsGoOutInTheEnvelopeWithRisingIdsAndMethodOnError)
{
    // qobject_cast gives null for an interface the meta-object does not know, so this checks that
    // the client declares the interface to Qt and does not merely inherit it.
    EXPECT_EQ(qobject_cast<AcpTransportObserver *>(&client), &client);

    EXPECT_EQ(client.sendRequest("session/close", R"({"sessionId":"a"})", recorder("close")), 1);
    EXPECT_EQ(client.sendRequest("session/cancel", R"({})", {}), 2);
    EXPECT_EQ(client.sendResult(QStringLiteral("\"x\""), R"({"a":1})"), true);

    ASSERT_EQ(transport.written.size(), 3);
    EXPECT_EQ(transport.written[0], R"({"jsonrpc":"2.0","id":1,"method":"session/close","params":{"sessionId":"a"}})" "\n");
    EXPECT_EQ(transport.written[1], R"({"jsonrpc":"2.0","id":2,"method":"session/cancel","params":{}})" "\n");
    EXPECT_EQ(transport.written[2], R"({"jsonrpc":"2.0","id":"x","result":{"a":1}})" "\n");

    // The answer carries just the id, so the method in the recorded error has to come from the
    // table of pending requests. Of the data only the length is kept: [1,2] is 5 bytes.
    transport.output(R"({"jsonrpc":"2.0","id":1,"error":{"code":-5,"message":"no","data":[1,2]}})" "\n");
    EXPECT_EQ(answers, QStringList{"close result= code=-5 message=no method=session/close data=5"});

    // Leading white space is skipped, and whatever follows the object ignored.
    client.sendRequest("session/new", "{}", recorder("new"));
    transport.output("  \t" R"({"jsonrpc":"2.0","id":3,"result":{"sessionId":"s"}} and more)" "\n");
    EXPECT_EQ(answers.last(), R"(new result={"sessionId":"s"} code=0 message= method= data=0)");
}

TEST_F(AcpClientTest, FramingAcrossReads)
{
    // Two in one read, in order; one over three reads, dispatched once;
    // CRLF endings and blank lines.
    transport.output(updateLine("one") + updateLine("two"));
    EXPECT_EQ(updateTexts(), (QStringList{"one", "two"}));

    const QByteArray split = updateLine("three");
    // The cuts fall after bytes 10 and 30, so the second piece still ends without a line feed and
    // the count of updates has to stay at two.
    transport.output(split.first(10));
    transport.output(split.sliced(10, 20));
    EXPECT_EQ(updateTexts().size(), 2);
    transport.output(split.sliced(30));
    EXPECT_EQ(updateTexts(), (QStringList{"one", "two", "three"}));

    QByteArray crlf = updateLine("four");
    crlf.insert(crlf.size() - 1, '\r');
    transport.output("\n   \n\t\r\n" + crlf + "\n");
    EXPECT_EQ(updateTexts(), (QStringList{"one", "two", "three", "four"}));
    // Joined first, because contains on the list would look for an entry that is exactly this
    // word.
    EXPECT_FALSE(observer.events.join('|').contains("error"));
}

TEST_F(AcpClientTest, LineLengthLimitOfMessages)
{
    const QString oversized = QStringLiteral("The agent sent an oversized protocol message.");
    // A line of exactly the limit is read: a padded answer to request 1.
    ASSERT_EQ(client.sendRequest("m", "{}", recorder("m")), 1);
    QByteArray exact = R"({"jsonrpc":"2.0","id":1,"result":{}})";
    // Spaces after the object fill the line up to 16777216 bytes and leave the answer readable.
    // The line feed is sent apart and does not count towards the limit.
    exact.append(QByteArray(AcpClient::maximumMessageLength - exact.size(), ' '));
    ASSERT_EQ(exact.size(), 16777216);
    for (qsizetype at = 0; at < exact.size(); at += 65536)
        transport.output(exact.sliced(at, std::min<qsizetype>(65536, exact.size() - at)));
    transport.output("\n");
    EXPECT_EQ(answers, QStringList{"m result={} code=0 message= method= data=0"});

    // One byte more, in one read and then in many: skipped, reported once per
    // such line, and the following line is read.
    const QByteArray tooLong(16777217, 'x');
    transport.output(tooLong + "\n" + updateLine("after one read"));
    EXPECT_EQ(observer.events.count(QStringLiteral("error ") + oversized), 1);
    EXPECT_EQ(updateTexts(), QStringList{"after one read"});

    // 16777217 is 256 pieces of 65536 and one byte more, so the last piece is the single byte that
    // passes the limit. The report comes then, before a line feed has arrived.
    for (qsizetype at = 0; at < tooLong.size(); at += 65536)
        transport.output(tooLong.sliced(at, std::min<qsizetype>(65536, tooLong.size() - at)));
    EXPECT_EQ(observer.events.count(QStringLiteral("error ") + oversized), 2);
    transport.output("still the same line\n" + updateLine("after many reads"));
    EXPECT_EQ(observer.events.count(QStringLiteral("error ") + oversized), 2);
    EXPECT_EQ(updateTexts(), (QStringList{"after one read", "after many reads"}));
}

TEST_F(AcpClientTest, AnswersThatFindNoRequest)
{
    MessageCapture capture;
    // Turns on every message type of these categories, debug included, so that the traffic line
    // checked below is not filtered out. The rules hold for the whole process until another call
    // replaces them.
    QLoggingCategory::setFilterRules(QStringLiteral("zizidozivez.aiassistant.*=true"));
    client.sendRequest("a", "{}", recorder("a"));        // id 1
    client.sendRequest("b", "{}", {});                   // id 2, nothing awaited
    // The string id "1" does not match the number 1, so request a stays pending and the fourth
    // line can still answer it. It also accounts for two of the warnings: after the first one it
    // is looked up as 0, which no request has, because ids start at 1.
    transport.output(R"({"jsonrpc":"2.0","id":"1","result":{}})" "\n"   // a string id
                     R"({"jsonrpc":"2.0","id":7,"result":{}})" "\n"     // never sent
                     R"({"jsonrpc":"2.0","id":2,"result":{}})" "\n"     // no callback kept
                     R"({"jsonrpc":"2.0","id":1})" "\n");               // neither result nor error
    // With neither member present the callback still runs, with an empty result and no error, so
    // the readers of results have to cope with empty input.
    EXPECT_EQ(answers, QStringList{"a result= code=0 message= method= data=0"});
    const QStringList warnings = capture.warnings();
    EXPECT_EQ(warnings,
              (QStringList{"an answer arrived under an id this client never used \"1\"",
                           "no request of this client is waiting for answer 0",
                           "no request of this client is waiting for answer 7",
                           "no request of this client is waiting for answer 2"}));
    EXPECT_TRUE(capture.contains("ACP <- 7 36 bytes"));
    EXPECT_TRUE(observer.events.isEmpty());
}

TEST_F(AcpClientTest, LinesThatAreNoMessages)
{
    MessageCapture capture;
    // The first four lines fail as messages, the array and the fractional error code among them;
    // the fifth is a readable object with nothing to act on. The unknown notification passes
    // without event or warning, and the two updates without usable params end as warnings in the
    // log.
    transport.output("not json\n"
                     "[1,2]\n"
                     R"({"jsonrpc":"2.0","method":5})" "\n"
                     R"({"jsonrpc":"2.0","id":1,"error":{"code":1.5,"message":"m"}})" "\n"
                     R"({"jsonrpc":"2.0"})" "\n"
                     R"({"jsonrpc":"2.0","method":"unknown/thing","id":null})" "\n"
                     R"({"jsonrpc":"2.0","method":"session/update"})" "\n"
                     R"({"jsonrpc":"2.0","method":"session/update","params":null})" "\n");
    const QString notAMessage = QStringLiteral("error The agent sent something that is not a protocol message.");
    EXPECT_EQ(observer.events,
              (QStringList{notAMessage, notAMessage, notAMessage, notAMessage,
                           "error The agent sent a protocol message without a method and without an answer."}));
    EXPECT_EQ(capture.warnings(),
              (QStringList{"dropping a session update the client cannot read",
                           "dropping a session update the client cannot read"}));
}

TEST_F(AcpClientTest, AgentRequestsTheClientDoesNotServeGetAnError)
{
    // The ids go back in the form they came, 12 as a number and "t" as a string. -32601 is the
    // JSON-RPC code for a method that is not found.
    transport.output(R"({"jsonrpc":"2.0","id":12,"method":"fs/read_text_file","params":{"path":"/x"}})" "\n"
                     R"({"jsonrpc":"2.0","id":"t","method":"terminal/create"})" "\n");
    EXPECT_EQ(transport.written,
              (QList<QByteArray>{
                  R"({"jsonrpc":"2.0","id":12,"error":{"code":-32601,"message":"Orvex cannot answer \"fs/read_text_file\" yet."}})" "\n",
                  R"({"jsonrpc":"2.0","id":"t","error":{"code":-32601,"message":"Orvex cannot answer \"terminal/create\" yet."}})" "\n"}));
    EXPECT_TRUE(observer.events.isEmpty());
}

TEST_F(AcpClientTest, PermissionRequestsReachTheObserverOrAreCancelled)
{
    MessageCapture capture;
    const QByteArray request = R"({"jsonrpc":"2.0","id":0,"method":"session/request_permission","params":{"sessionId":"s","toolCall":{"toolCallId":"c","name":"n","title":"Edit","rawInput":{}},"options":[{"optionId":"allow","name":"Allow","kind":"allow_once"}]}})" "\n";
    transport.output(request);
    ASSERT_EQ(observer.permissions.size(), 1);
    EXPECT_EQ(observer.permissions[0].first, "0");
    EXPECT_EQ(observer.permissions[0].second,
              (AcpPermissionRequest{"s", "n", "Edit", {{"allow", "Allow", "allow_once"}}}));
    // The id is given back as the text the observer received. takeLast then removes the answer, so
    // the list compared at the end holds just the three cancellations.
    client.answerPermissionSelected(QStringLiteral("0"), QStringLiteral("allow"));
    EXPECT_EQ(transport.written.takeLast(),
              R"({"jsonrpc":"2.0","id":0,"result":{"outcome":{"outcome":"selected","optionId":"allow"}}})" "\n");

    // Unreadable options, no params, and no observer: cancelled at once.
    transport.output(R"({"jsonrpc":"2.0","id":3,"method":"session/request_permission","params":{"options":"all"}})" "\n"
                     R"({"jsonrpc":"2.0","id":4,"method":"session/request_permission"})" "\n");
    client.setObserver(nullptr);
    transport.output(request);
    const QByteArray cancelled = R"(,"result":{"outcome":{"outcome":"cancelled"}}})" "\n";
    EXPECT_EQ(transport.written,
              (QList<QByteArray>{R"({"jsonrpc":"2.0","id":3)" + cancelled, R"({"jsonrpc":"2.0","id":4)" + cancelled,
                                 R"({"jsonrpc":"2.0","id":0)" + cancelled}));
    EXPECT_EQ(capture.warnings(),
              (QStringList{"cancelling a permission request that cannot be answered 3",
                           "cancelling a permission request that cannot be answered 4",
                           "cancelling a permission request that cannot be answered 0"}));
}

TEST_F(AcpClientTest, RequestsWhileTheAgentIsNotRunningOrTheWriteFails)
{
    transport.running = false;
    // Refused before an id is taken, and the callback is not run. The refused write further down
    // differs in both points, which is why the last request gets 2 and not 3.
    EXPECT_EQ(client.sendRequest("a", "{}", recorder("a")), -1);
    EXPECT_FALSE(client.writeMessage("{}"));
    EXPECT_EQ(observer.events,
              (QStringList{"error The agent is not running.", "error The agent is not connected."}));
    EXPECT_TRUE(answers.isEmpty());

    // A refused write uses its id up and fails the request's callback.
    transport.running = true;
    transport.acceptWrites = false;
    EXPECT_EQ(client.sendRequest("b", "{}", recorder("b")), -1);
    EXPECT_EQ(answers,
              QStringList{"b result= code=0 message=The request could not be sent to the agent. method=b data=0"});
    transport.acceptWrites = true;
    EXPECT_EQ(client.sendRequest("c", "{}", {}), 2);
}

TEST_F(AcpClientTest, EndOfTheProcessFailsWhatIsPendingAfterReportingTheExit)
{
    client.sendRequest("session/prompt", "{}", recorder("prompt"));
    client.sendRequest("session/set_config_option", "{}", recorder("option"));
    // The first line is reported at once and cleared from the events below. The second still waits
    // for its line feed, so the end of the process has to flush it before the exit is reported.
    transport.errorOutput("first line\nlast words without a line feed");
    observer.events.clear();
    transport.observer->onFinished(9, QProcess::CrashExit);

    ASSERT_EQ(observer.events,
              (QStringList{"output last words without a line feed", "exited 9 crash"}));
    answers.sort();
    EXPECT_EQ(answers,
              (QStringList{
                  "option result= code=0 message=The agent stopped before it answered. method=session/set_config_option data=0",
                  "prompt result= code=0 message=The agent stopped before it answered. method=session/prompt data=0"}));
    // The ids go on after an end; only stop starts them again.
    EXPECT_EQ(client.sendRequest("x", "{}", {}), 3);
}

TEST_F(AcpClientTest, StopDropsPendingCallbacksAndStartsTheIdsAgain)
{
    client.sendRequest("a", "{}", recorder("a"));
    client.sendRequest("b", "{}", recorder("b"));
    // Leaves half an answer to request 1 in the buffer. If stop kept it, the next output would
    // complete it, and as ids start again it could then answer a newer request.
    transport.output("{\"jsonrpc\":\"2.0\",\"id\":1,\"res");
    client.stop();
    EXPECT_EQ(transport.stops, QList<int>{1500});
    transport.observer->onFinished(0, QProcess::NormalExit);
    transport.output("ult\":{}}\n{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{}}\n");
    // The callbacks are not called at all, neither with the late answers nor with the error that
    // the end of the process gives in the test above.
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(client.sendRequest("c", "{}", {}), 1);

    // start stops first and starts nothing without a program.
    client.start({});
    EXPECT_EQ(transport.stops.size(), 2);
    EXPECT_TRUE(transport.started.isEmpty());
    EXPECT_EQ(observer.events.last(), "error The agent command is not configured.");
}

TEST_F(AcpClientTest, CallbacksMayStopTheClientWhileLinesAreLeft)
{
    // stop runs here from inside the dispatch of the first line. It drops what is pending, but the
    // second line of the same read must still reach the observer.
    client.sendRequest("a", "{}", [this](QByteArrayView, const AcpError &) { client.stop(); });
    transport.output(R"({"jsonrpc":"2.0","id":1,"result":{}})" "\n" + updateLine("still read"));
    EXPECT_EQ(updateTexts(), QStringList{"still read"});
}

TEST_F(AcpClientTest, StandardErrorBecomesTrimmedLines)
{
    transport.errorOutput("  one  \n\n   \ntw");
    // A line of 65536 bytes is passed on whole, one of 65537 is replaced by a notice. The notice
    // comes before the lines of its read, even before "two", whose end stood earlier in the same
    // bytes.
    transport.errorOutput("o\n" + QByteArray(65536, 'e') + "\n" + QByteArray(65537, 'f') + "\nthree\n");
    EXPECT_EQ(observer.events,
              (QStringList{"output one",
                           "output Part of the agent's output was too long and was left out.",
                           "output two",
                           "output " + QString(65536, 'e'),
                           "output three"}));
}

} // namespace
