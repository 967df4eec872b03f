// orvex itself, with consent, posting to the receiver on the compiled-in port.
#include "posthogtestsupport.h"

#include <testsupport/programoutput.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QUuid>

#include <string>
#include <vector>
#include <testsupport/treepaths.h>

using namespace PostHogTest;
using TestSupport::Receiver;

namespace {

// Runs the real program as a child process on temporary folders. The process is declared last and
// so destroyed first, before the output collector and the folders it uses.
class Program : public ::testing::Test
{
protected:
    ~Program() override
    {
        // A test that stopped early may leave the program running. It has to end before its output
        // is judged as complete.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        TestSupport::expectNoQmlWarnings(output.all());
    }

    QString settingsFile() const { return settingsDir.filePath("Tarnwick/ZIZIdozivez.ini"); }

    void start()
    {
        // Points the home, temporary, data, cache and config folders at the test's own, needs no
        // display, and removes the internal marker that the calling shell may have set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("TMPDIR", tmp.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("QD_POSTHOG_INTERNAL");
        TestSupport::checkTheCollector(environment);
        process.setProcessEnvironment(environment);
        output.attach(process);
        process.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)),
                      {"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces), "-settingspath",
                       settingsDir.path()});
        // A failed ASSERT leaves only this function; the calling test carries on.
        ASSERT_TRUE(process.waitForStarted());
    }

    // Ends the program without its shutdown code, so LastSessionClean stays false as after a
    // crash.
    void killHard()
    {
        process.kill();
        process.waitForFinished();
    }

    std::vector<std::string> events() const
    {
        std::vector<std::string> names;
        for (const TestSupport::ReceivedRequest &request : receiver.requests()) {
            // Skips the 9 characters of "event":" to reach the name itself.
            const size_t begin = request.body.find("\"event\":\"") + 9;
            names.push_back(request.body.substr(begin, request.body.find('"', begin) - begin));
        }
        return names;
    }

    QTemporaryDir home;
    QTemporaryDir tmp;
    QTemporaryDir settingsDir;
    // Mutable because events() is const and still has to ask the receiver for its requests.
    mutable Receiver receiver{200, POSTHOG_TEST_PORT};
    TestSupport::ProgramOutput output;
    QProcess process;
};

TEST_F(Program, AKilledRunIsReportedByTheNextAfterItsStart)
{
    {
        // The inner scope matters: the destructor writes the file, and that must happen before the
        // program reads it.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue("Telemetry/TrackingEnabled", true);
    }
    start();
    ASSERT_TRUE(receiver.waitForRequests(1, std::chrono::seconds(60)));
    killHard();
    EXPECT_EQ(events(), std::vector<std::string>{"app_session_start"});
    QString id;
    {
        // A fresh object reads what the killed program left on disk.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        id = settings.value("PostHog/DistinctId").toString();
        EXPECT_EQ(id.size(), 36);
        EXPECT_FALSE(settings.value("PostHog/LastSessionClean", true).toBool());
    }

    start();
    // The receiver keeps the first run's request, so the total is 1 + 2 = 3.
    ASSERT_TRUE(receiver.waitForRequests(3, std::chrono::seconds(60)));
    killHard();
    const std::vector<std::string> expected{"app_session_start", "app_session_start", "app_crash_detected"};
    EXPECT_EQ(events(), expected);
    const std::vector<TestSupport::ReceivedRequest> requests = receiver.requests();
    const std::string idMember = "\"distinct_id\":\"" + id.toStdString() + "\"";
    // All three carry the id stored by the first run, so the second one took it over from the
    // settings.
    for (const TestSupport::ReceivedRequest &request : requests)
        EXPECT_NE(request.body.find(idMember), std::string::npos) << request.body;
    // A run of its own: a new session.
    const auto session = [](const std::string &body) {
        // The 15 is the length of "$session_id":" with its quotes and colon; the 36 characters
        // after it are the UUID.
        const size_t begin = body.find("\"$session_id\":\"") + 15;
        return body.substr(begin, 36);
    };
    // Request 0 comes from the first run, requests 1 and 2 from the second.
    EXPECT_NE(session(requests[0].body), session(requests[1].body));
    EXPECT_EQ(session(requests[1].body), session(requests[2].body));
}

} // namespace
