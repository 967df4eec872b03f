// The welcome page of orvex as a user meets it: the consent question on the
// first start, then projects made, opened, renamed and removed from the page,
// with the project files and the settings checked afterwards.
#include "welcomeprogram.h"

#include <QFile>
#include <QFileInfo>

using namespace WelcomeProgramTest;

namespace {

// Drives a running Orvex through snapshots of its accessible tree: a test starts the program,
// waits until a wanted button is shown, clicks where the tree places it, then checks the settings,
// the crash-session lock and the requests received. A snapshot does not follow the program, so the
// tree is read again after input. Settings are polled after an answer, because the page can change
// before the value is stored.
constexpr char DialogTitle[] = "Share Usage Data to Improve Orvex!";

// The application id in a SQLite file's header, big-endian at offset 68.
quint32 applicationId(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(72);
    if (header.size() < 72)
        return 0;
    return quint32(uchar(header[68])) << 24 | quint32(uchar(header[69])) << 16 | quint32(uchar(header[70])) << 8
           | quint32(uchar(header[71]));
}

// Cuts one name out of each request body by plain text search. The marker "event":" is nine
// characters long, so in {"event":"ab"} it is found at 1, begin is 10 and the quote at 12 ends the
// name ab. The marker must stand in the body in exactly this spelling, with no space after the
// colon.
QStringList eventNames(TestSupport::Receiver &receiver)
{
    QStringList names;
    for (const TestSupport::ReceivedRequest &request : receiver.requests()) {
        const size_t begin = request.body.find("\"event\":\"") + 9;
        names << QString::fromStdString(request.body.substr(begin, request.body.find('"', begin) - begin));
    }
    return names;
}

} // namespace

TEST_F(WelcomeProgram, FirstStartAsksOnceAndDeclineKeepsEverythingOff)
{
    start();
    Accessible page = waitFor([](const Accessible &ui) { return button(ui, "Decline"); });
    const Accessible *dialog = shown(page, "dialog", DialogTitle);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->extents.width(), 450);
    const Accessible *decline = button(page, "Decline");
    const Accessible *accept = button(page, "Accept");
    ASSERT_TRUE(decline && accept);
    EXPECT_EQ(decline->extents.width(), accept->extents.width());
    EXPECT_GT(decline->extents.width(), 100);

    // Neither Escape nor a click beside the dialog answers it.
    const QPoint beside = dialog->extents.bottomRight() + QPoint(60, 60);
    // This point lies past the bottom right corner and the later one past the top left, so both
    // clicks miss the dialog wherever it is placed.
    clickAt(beside);
    key("Escape");
    clickAt(dialog->extents.topLeft() - QPoint(40, 40));
    // Do not use dialog, decline or accept below this line: they were looked up in the tree that
    // is replaced here.
    page = ui();
    EXPECT_TRUE(button(page, "Decline")) << "the dialog stays open";
    EXPECT_FALSE(setting("WelcomePage/TelemetryPromptAnswered").toBool());
    EXPECT_FALSE(setting("Telemetry/TrackingEnabled").toBool());
    EXPECT_FALSE(QFile::exists(sessions() + '/' + QString::number(m_orvex.processId()) + ".lock"))
        << "crash reporting stays off";

    click(button(page, "Decline"));
    waitFor([](const Accessible &ui) { return !button(ui, "Decline") && button(ui, "New Project"); });
    ASSERT_TRUE(waitUntil([&] { return setting("WelcomePage/TelemetryPromptAnswered").toBool(); }));
    // An invalid QVariant also gives false from toBool(), so comparing with QVariant(false)
    // demands a stored no and not merely a missing yes.
    EXPECT_EQ(setting("Telemetry/TrackingEnabled"), QVariant(false));
    EXPECT_EQ(setting("CrashReportingEnabled"), QVariant(false));
    EXPECT_FALSE(QFile::exists(sessions() + '/' + QString::number(m_orvex.processId()) + ".lock"));
    quit();

    // Asked once: a restart shows the page without the dialog.
    start();
    // A missing dialog proves something only once the page is up, hence the wait for one of the
    // page's own buttons first.
    page = waitFor([](const Accessible &ui) { return button(ui, "New Project"); });
    EXPECT_FALSE(button(page, "Decline"));
    EXPECT_FALSE(shown(page, "dialog", DialogTitle));
    quit();
    EXPECT_TRUE(eventNames(m_receiver).isEmpty()) << "nothing is sent without consent: "
                                                  << eventNames(m_receiver).join(' ').toStdString();
}

TEST_F(WelcomeProgram, AcceptTurnsUsageDataAndCrashReportsOn)
{
    start();
    const Accessible page = waitFor([](const Accessible &ui) { return button(ui, "Accept"); });
    EXPECT_TRUE(eventNames(m_receiver).isEmpty()) << "nothing leaves before the answer";
    // The lock is named after the running process, so the path can be built only after start().
    const QString lock = sessions() + '/' + QString::number(m_orvex.processId()) + ".lock";
    EXPECT_FALSE(QFile::exists(lock));

    click(button(page, "Accept"));
    waitFor([](const Accessible &ui) { return !button(ui, "Accept") && button(ui, "New Project"); });
    ASSERT_TRUE(waitUntil([&] { return setting("Telemetry/TrackingEnabled").toBool(); }));
    EXPECT_TRUE(setting("WelcomePage/TelemetryPromptAnswered").toBool());
    EXPECT_TRUE(setting("CrashReportingEnabled").toBool());
    EXPECT_TRUE(QFile::exists(lock)) << "the crash-session lock is taken";
    // With no capture port the event is not checked, and the test ends with the settings and the
    // lock.
    if (captureTestPort() != 0) {
        ASSERT_TRUE(m_receiver.waitForRequests(1, std::chrono::seconds(60)));
        EXPECT_EQ(eventNames(m_receiver), QStringList{"app_session_start"});
    }
    quit();
}
