// The welcome page of orvex as a user meets it: the consent question on the
// first start, then projects made, opened, renamed and removed from the page,
// with the project files and the settings checked afterwards.
#include "welcomeprogram.h"

#include <gtest/gtest-spi.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <testsupport/treepaths.h>

using namespace WelcomeProgramTest;

namespace {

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

// The product icon above "All"; hidden panels keep stale places on the bus.
const Accessible *mainMenuButton(const Accessible &page)
{
    const Accessible *all = WelcomeProgram::button(page, "All");
    if (!all)
        return nullptr;
    const Accessible *found = nullptr;
    for (const Accessible *candidate : page.all("push button")) {
        const QRect place = candidate->extents;
        // The nearest above it: stale places lie at the window's top.
        if (candidate->name.isEmpty() && place.x() == all->extents.x() && place.y() > 0
            && place.bottom() < all->extents.y() && (!found || place.y() > found->extents.y()))
            found = candidate;
    }
    return found;
}

// Opens "Analytics" of the main menu; its window's geometry.
QRect openAnalyticsMenu(WelcomeProgram &program, const Accessible &page)
{
    const Accessible *menuButton = mainMenuButton(page);
    if (!menuButton) {
        ADD_FAILURE() << "no main menu button";
        return {};
    }
    const QRect menu = program.openedWindow([&] { program.click(menuButton); });
    if (menu.isEmpty())
        return {};
    // Entries are 32 high, the separator 9, the padding 8; "Analytics" is the
    // sixth entry, after one separator.
    return program.openedWindow(
        [&] { program.clickAt(QPoint(menu.center().x(), menu.y() + 8 + 5 * 32 + 9 + 16)); });
}

// Where "Share Usage Data", the first entry of "Analytics", draws its tick:
// past the menu's and the entry's padding of 8, a 16-pixel glyph.
QRect shareUsageDataTick(const QRect &analytics)
{
    return QRect(analytics.x() + 14, analytics.y() + 8 + 4, 20, 24);
}

// The tick's marks of the drawn menu once its place shows the same in two
// readings; the screen read is saved as `shot` for a look.
int settledTickMarks(WelcomeProgram &program, const QRect &analytics, const QString &shot)
{
    const QRect tick = shareUsageDataTick(analytics);
    QImage screen;
    QImage last;
    program.waitUntil([&] {
        screen = program.screen();
        const QImage now = screen.copy(tick);
        const bool steady = !last.isNull() && now == last;
        last = now;
        return steady;
    });
    if (const QString folder = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !folder.isEmpty())
        screen.save(folder + '/' + shot + ".png");
    // The tick is drawn light; the menu, its borders and the current item's
    // highlight are all dark, and the highlight may still be moving in.
    int marks = 0;
    for (int y = 0; y < last.height(); ++y) {
        for (int x = 0; x < last.width(); ++x) {
            const QRgb pixel = last.pixel(x, y);
            if (std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 128)
                ++marks;
        }
    }
    return marks;
}

// Closes the menus opened since `windowsBefore`, one level per Escape, and
// waits until their windows are gone. Without a window manager nothing
// hands a menu the keyboard, so it is given to the last menu opened first,
// as a window manager would; each Escape waits until its menu has gone.
void closeMenus(WelcomeProgram &program, const QStringList &windowsBefore)
{
    const auto opened = [&] {
        QStringList open;
        for (const QString &window : program.windows()) {
            if (!windowsBefore.contains(window))
                open << window;
        }
        return open;
    };
    for (int level = 0; level < 6; ++level) {
        const QStringList open = opened();
        if (open.isEmpty())
            break;
        program.xdotool({"windowfocus", "--sync", open.last(), "key", "--delay", "60", "Escape"});
        program.waitUntil([&] { return opened().size() < open.size(); });
    }
    EXPECT_EQ(opened(), QStringList()) << "the menus closed";
    // And back to the main window, as the window manager gives it back.
    program.focusMainWindow();
}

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

    // Neither Escape nor a click beside the dialog answers it. The pointer
    // then rests on "Decline": once its look changed (hovered, or gone with
    // the dialog) the program has handled the taps and the key before it.
    const QPoint beside = dialog->extents.bottomRight() + QPoint(60, 60);
    const QRect declineArea = decline->extents;
    clickAt(beside);
    key("Escape");
    clickAt(dialog->extents.topLeft() - QPoint(40, 40));
    const QImage unhovered = screen().copy(declineArea);
    xdotool({"mousemove", "--sync", QString::number(declineArea.center().x()),
             QString::number(declineArea.center().y())});
    EXPECT_TRUE(waitUntil([&] { return screen().copy(declineArea) != unhovered; })) << "the hover shows";
    page = ui();
    EXPECT_TRUE(button(page, "Decline")) << "the dialog stays open";
    EXPECT_FALSE(setting("WelcomePage/TelemetryPromptAnswered").toBool());
    EXPECT_FALSE(setting("Telemetry/TrackingEnabled").toBool());
    EXPECT_FALSE(QFile::exists(sessions() + '/' + QString::number(m_orvex.processId()) + ".lock"))
        << "crash reporting stays off";

    click(button(page, "Decline"));
    waitFor([](const Accessible &ui) { return !button(ui, "Decline") && button(ui, "New Project"); });
    ASSERT_TRUE(waitUntil([&] { return setting("WelcomePage/TelemetryPromptAnswered").toBool(); }));
    EXPECT_EQ(setting("Telemetry/TrackingEnabled"), QVariant(false));
    EXPECT_EQ(setting("CrashReportingEnabled"), QVariant(false));
    EXPECT_FALSE(QFile::exists(sessions() + '/' + QString::number(m_orvex.processId()) + ".lock"));
    quit();

    // Asked once: a restart shows the page without the dialog.
    start();
    page = waitFor([](const Accessible &ui) { return button(ui, "New Project"); });
    EXPECT_FALSE(button(page, "Decline"));
    EXPECT_FALSE(shown(page, "dialog", DialogTitle));

    // "Share Usage Data" in the main menu's "Analytics" shows no tick (the
    // accepting test sees one at the same place), asks again when clicked,
    // and "Decline" keeps everything off.
    const QStringList windowsBefore = windows();
    QRect analytics = openAnalyticsMenu(*this, page);
    ASSERT_FALSE(analytics.isEmpty());
    EXPECT_EQ(settledTickMarks(*this, analytics, "welcome-analytics-declined"), 0) << "unchecked after declining";
    clickAt(QPoint(analytics.center().x(), analytics.y() + 8 + 16));
    page = waitFor([](const Accessible &ui) { return button(ui, "Decline"); });
    EXPECT_FALSE(setting("Telemetry/TrackingEnabled").toBool()) << "opening the dialog changes nothing";
    click(button(page, "Decline"));
    page = waitFor([](const Accessible &ui) { return !button(ui, "Decline") && button(ui, "New Project"); });
    EXPECT_TRUE(setting("WelcomePage/TelemetryPromptAnswered").toBool());
    EXPECT_FALSE(setting("Telemetry/TrackingEnabled").toBool());
    EXPECT_FALSE(setting("CrashReportingEnabled").toBool());
    ASSERT_TRUE(waitUntil([&] { return windows().size() == windowsBefore.size(); })) << "the menus closed";
    analytics = openAnalyticsMenu(*this, page);
    ASSERT_FALSE(analytics.isEmpty());
    EXPECT_EQ(settledTickMarks(*this, analytics, "welcome-analytics-declined-again"), 0)
        << "still unchecked after declining again";
    closeMenus(*this, windowsBefore);
    quit();
    EXPECT_FALSE(setting("Telemetry/TrackingEnabled").toBool());
    // Usage events reach the receiver only from a capture host on this machine.
    if (captureTestPort() == 0)
        GTEST_SKIP() << "the capture host compiled in is not on this machine: what is sent is not seen";
    EXPECT_TRUE(eventNames(m_receiver).isEmpty()) << "nothing is sent without consent: "
                                                  << eventNames(m_receiver).join(' ').toStdString();
}

TEST_F(WelcomeProgram, AcceptTurnsUsageDataAndCrashReportsOn)
{
    start();
    const Accessible page = waitFor([](const Accessible &ui) { return button(ui, "Accept"); });
    EXPECT_TRUE(eventNames(m_receiver).isEmpty()) << "nothing leaves before the answer";
    const QString lock = sessions() + '/' + QString::number(m_orvex.processId()) + ".lock";
    EXPECT_FALSE(QFile::exists(lock));

    click(button(page, "Accept"));
    waitFor([](const Accessible &ui) { return !button(ui, "Accept") && button(ui, "New Project"); });
    ASSERT_TRUE(waitUntil([&] { return setting("Telemetry/TrackingEnabled").toBool(); }));
    EXPECT_TRUE(setting("WelcomePage/TelemetryPromptAnswered").toBool());
    EXPECT_TRUE(setting("CrashReportingEnabled").toBool());
    EXPECT_TRUE(QFile::exists(lock)) << "the crash-session lock is taken";
    // The receiver sees the usage events only from a capture host on this machine.
    const bool seen = captureTestPort() != 0;
    if (seen) {
        ASSERT_TRUE(m_receiver.waitForRequests(1, std::chrono::seconds(60)));
        // Also nothing that left before the answer.
        EXPECT_EQ(eventNames(m_receiver), QStringList{"app_session_start"});
    }

    // The checked look of "Share Usage Data": its tick.
    const QStringList windowsBefore = windows();
    const QRect analytics = openAnalyticsMenu(*this, ui());
    ASSERT_FALSE(analytics.isEmpty());
    EXPECT_GT(settledTickMarks(*this, analytics, "welcome-analytics-accepted"), 10) << "checked after accepting";
    closeMenus(*this, windowsBefore);
    quit();
    if (!seen)
        GTEST_SKIP() << "the capture host compiled in is not on this machine: what is sent is not seen";
}

TEST_F(WelcomeProgram, EachLinkAsksOnceWithItsAddress)
{
    // Without a desktop Qt hands addresses to xdg-open; this one notes them.
    const QString bin = m_holder.filePath("bin");
    const QString asked = m_holder.filePath("asked");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile browser(bin + "/xdg-open");
    ASSERT_TRUE(browser.open(QIODevice::WriteOnly));
    browser.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + asked.toUtf8() + "'\n");
    browser.close();
    browser.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_pathFront = bin;
    const auto addresses = [&] {
        QFile file(asked);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };

    answerConsentQuestion();
    start();
    const Accessible page = waitFor([](const Accessible &ui) { return button(ui, "Share feedback"); });
    const QList<std::pair<QString, QString>> links{
        {"Release note", "https://tarnwick.com/orvex/releases/0.6"},
        {"Documentation", "https://tarnwick.com/orvex/documentation"},
        {"Share feedback", "https://tarnwick.com/orvex/feedback"},
    };
    QStringList expected;
    for (const auto &[name, address] : links) {
        click(button(page, name));
        expected << address;
        EXPECT_TRUE(waitUntil([&] { return addresses().size() >= expected.size(); })) << name.toStdString();
    }
    quit();
    EXPECT_EQ(addresses(), expected) << "each once, with its address";
}

// The count the sidebar shows beside "All".
QString projectCount(const Accessible &page)
{
    const Accessible *all = WelcomeProgram::button(page, "All");
    if (!all)
        return {};
    for (const Accessible *label : page.all("label")) {
        if (!label->extents.isEmpty() && label->extents.x() > all->extents.x()
            && all->extents.contains(label->extents.center()) && label->name != "All")
            return label->name;
    }
    return {};
}

// Every test of the program fails on a QML warning it printed, through the
// one check the program tests share: a warning planted in what a clean
// start printed is one failure, naming it.
TEST_F(WelcomeProgram, AQmlWarningInTheProgramsOutputFailsTheTest)
{
    answerConsentQuestion();
    start();
    waitFor([](const Accessible &ui) { return button(ui, "New Project"); });
    quit();
    m_output.append("qrc:/qt/qml/ZizIdozivez/DravikWelcome/Planted.qml:1:1: QML Item: a planted warning\n");
    EXPECT_NONFATAL_FAILURE(checkOutput(), "Planted.qml:1:1: QML Item: a planted warning");
}

TEST_F(WelcomeProgram, WithoutProjectsTheCountIsNoughtAndOpenProjectIsOff)
{
    // The brightest text of a main menu entry: a disabled entry's is dimmer.
    const auto entryText = [&](const QRect &menu, int entry) {
        const QImage image = screen().copy(menu.x() + 16, menu.y() + 8 + entry * 32 + 4, 120, 24);
        int brightest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                brightest = std::max(brightest, qGray(image.pixel(x, y)));
        }
        return brightest;
    };
    const auto openProjectLooks = [&](const Accessible &page) {
        const QStringList before = windows();
        const QRect menu = openedWindow([&] { click(mainMenuButton(page)); });
        // "Import Project" and "Open Project...", the second and third entries.
        const std::pair<int, int> brightness{entryText(menu, 1), entryText(menu, 2)};
        closeMenus(*this, before);
        return brightness;
    };

    ASSERT_TRUE(QDir().mkpath(projectFolder()));
    ASSERT_TRUE(QFile::copy(TestSupport::buildPath(QStringLiteral(ORVEX_SAMPLE_PROJECT)), projectPath("Beta")));
    answerConsentQuestion();
    start();
    Accessible page = waitFor(
        [](const Accessible &ui) { return shown(ui, "label", "Beta") && !projectCount(ui).isEmpty(); });
    EXPECT_EQ(projectCount(page), "1");
    const auto [importBefore, openBefore] = openProjectLooks(page);
    EXPECT_NEAR(openBefore, importBefore, 20) << "enabled with a project";

    // "Remove", the context menu's last entry.
    clickMenuEntry(shown(page, "label", "Beta")->extents.center(), 3, 0, 32);
    ASSERT_TRUE(waitUntil([&] { return projectFiles().isEmpty(); }));
    page = waitFor([](const Accessible &ui) { return !shown(ui, "label", "Beta") && projectCount(ui) == "0"; });
    const auto [importAfter, openAfter] = openProjectLooks(page);
    EXPECT_NEAR(importAfter, importBefore, 20);
    EXPECT_LT(openAfter, importAfter * 3 / 4) << "disabled without projects";
    quit();
}

// A text field covers the point: the name field has taken the name's place.
bool editorAt(const Accessible &ui, QPoint point)
{
    if (ui.role == "text" && ui.extents.contains(point))
        return true;
    return std::ranges::any_of(ui.children, [&](const Accessible &child) { return editorAt(child, point); });
}

// The design layout is on the screen: its layer panel shows.
bool designLayout(const Accessible &ui)
{
    return WelcomeProgramTest::WelcomeProgram::shownLabels(ui).contains("Layers");
}

// The unnamed button left of "New Project" that switches cards and rows.
const Accessible *viewModeButton(const Accessible &page)
{
    const Accessible *newProject = WelcomeProgram::button(page, "New Project");
    if (!newProject)
        return nullptr;
    const Accessible *found = nullptr;
    for (const Accessible *candidate : page.all("push button")) {
        if (candidate->name.isEmpty() && !candidate->extents.isEmpty()
            && candidate->extents.center().y() == newProject->extents.center().y()
            && candidate->extents.x() < newProject->extents.x()
            && (!found || candidate->extents.x() < found->extents.x()))
            found = candidate;
    }
    return found;
}

TEST_F(WelcomeProgram, ProjectsAreMadeOpenedRenamedAndRemovedFromThePage)
{
    // As a hand does: onto the name first, until its card shows the menu
    // button of the hovered card, then the taps.
    const auto pointAtName = [&](const QRect &name) {
        xdotool({"mousemove", "--sync", QString::number(name.x() + 12), QString::number(name.center().y())});
        waitFor([&](const Accessible &ui) {
            for (const Accessible *candidate : ui.all("push button")) {
                const QRect place = candidate->extents;
                if (candidate->name.isEmpty() && !place.isEmpty() && place.x() > name.x()
                    && place.left() <= name.right() + 40 && std::abs(place.center().y() - name.center().y()) < 12)
                    return true;
            }
            return false;
        });
    };

    answerConsentQuestion();
    start();
    Accessible page = waitFor([](const Accessible &ui) { return button(ui, "New Project"); });
    EXPECT_FALSE(designLayout(page));
    click(button(page, "New Project"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(projectPath("Untitled")); }));
    waitFor(designLayout);
    quit();
    EXPECT_EQ(applicationId(projectPath("Untitled")), 4031994u) << "a project database";

    // Two real neighbours, and times that fix the order of the page.
    ASSERT_TRUE(QFile::copy(projectPath("Untitled"), projectPath("Alpha")));
    ASSERT_TRUE(QFile::copy(projectPath("Untitled"), projectPath("Beta")));
    const auto age = [&](const QString &name, int hours) {
        QFile file(projectPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hours),
                                     QFileDevice::FileModificationTime));
    };
    const auto ageAll = [&](const QString &third) {
        age("Beta", 1);
        age("Alpha", 2);
        age(third, 3);
        age("Welcome to Orvex!", 4);
    };

    // The card opens it: a tap on its preview.
    ageAll("Untitled");
    start();
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Untitled"); });
    clickAt(shown(page, "label", "Untitled")->extents.center() - QPoint(0, 80));
    waitFor(designLayout);
    EXPECT_TRUE(waitUntil([&] { return isOpen("Untitled"); })) << "Untitled was opened";
    quit();

    // A single tap on the name opens it too, once no second tap followed.
    ageAll("Untitled");
    start();
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Untitled"); });
    const QRect untitled = shown(page, "label", "Untitled")->extents;
    pointAtName(untitled);
    clickAt(QPoint(untitled.x() + 12, untitled.center().y()));
    waitFor(designLayout);
    EXPECT_TRUE(waitUntil([&] { return isOpen("Untitled"); })) << "Untitled was opened";
    quit();

    // "Open Project..." of the main menu: entries in the order of the page.
    ageAll("Untitled");
    start();
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Untitled"); });
    const Accessible *menuButton = mainMenuButton(page);
    ASSERT_TRUE(menuButton);
    const QRect menu = openedWindow([&] { click(menuButton); });
    ASSERT_FALSE(menu.isEmpty());
    const QRect projects = openedWindow([&] { clickAt(QPoint(menu.center().x(), menu.y() + 8 + 2 * 32 + 16)); });
    ASSERT_FALSE(projects.isEmpty());
    clickAt(QPoint(projects.center().x(), projects.y() + 8 + 2 * 32 + 16)); // Beta, Alpha, Untitled
    waitFor(designLayout);
    EXPECT_TRUE(waitUntil([&] { return isOpen("Untitled"); })) << "Untitled was opened";
    quit();

    // Its row opens it: a tap on the row's date.
    ageAll("Untitled");
    start();
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Untitled"); });
    click(viewModeButton(page));
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Created date"); });
    const Accessible *rowName = shown(page, "label", "Untitled");
    ASSERT_TRUE(rowName);
    const Accessible *lastEdited = nullptr;
    for (const Accessible *label : page.all("label")) {
        if (!label->extents.isEmpty() && label->name.startsWith("Edited")
            && label->extents.center().y() == rowName->extents.center().y())
            lastEdited = label;
    }
    ASSERT_TRUE(lastEdited) << shownLabels(page).join(" | ").toStdString();
    click(lastEdited);
    waitFor(designLayout);
    EXPECT_TRUE(waitUntil([&] { return isOpen("Untitled"); })) << "Untitled was opened";
    quit();

    // A double tap on the name renames the file, and so does the menu's Rename.
    ageAll("Untitled");
    start();
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Untitled"); });
    focusMainWindow();
    // On the name's text: a tap right of a short name opens the project.
    const QRect name = shown(page, "label", "Untitled")->extents;
    pointAtName(name);
    clickAt(QPoint(name.x() + 12, name.center().y()), 1, 2);
    // The name field takes the name's place.
    waitFor([&](const Accessible &ui) { return editorAt(ui, name.center()); });
    key("ctrl+a");
    type("Draft");
    key("Return");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(projectPath("Draft")); }, 20000))
        << projectFiles().join(',').toStdString() << "\n" << m_orvex.readAll().toStdString();
    EXPECT_FALSE(QFile::exists(projectPath("Untitled")));
    // "Rename", the menu's second entry below its padding of 8; the keyboard
    // reaches the field the menu opened, with no tap on it.
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Draft"); });
    const QRect cardMenu = openedWindow([&] { clickAt(shown(page, "label", "Draft")->extents.center(), 3); });
    ASSERT_FALSE(cardMenu.isEmpty());
    clickAt(QPoint(cardMenu.center().x(), cardMenu.y() + 8 + 32 + 16));
    waitFor([&](const Accessible &ui) { return editorAt(ui, name.center()); });
    key("ctrl+a");
    type("Renamed");
    key("Return");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(projectPath("Renamed")); }, 20000))
        << projectFiles().join(',').toStdString() << "\n" << m_orvex.readAll().toStdString();
    EXPECT_FALSE(QFile::exists(projectPath("Draft")));
    EXPECT_EQ(applicationId(projectPath("Renamed")), 4031994u);
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Renamed"); });
    EXPECT_FALSE(designLayout(page)) << "a rename opens nothing";
    quit();

    // "Remove" on the first card moves Alpha into its place, and that card opens Alpha.
    ageAll("Renamed");
    start();
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Beta"); });
    // Names and ages as the files give them, newest first.
    QStringList cards = shownLabels(page);
    cards = cards.mid(cards.indexOf("Beta"), 8);
    EXPECT_EQ(cards, QStringList({"Beta", "Edited 1h ago", "Alpha", "Edited 2h ago", "Renamed", "Edited 3h ago",
                                  "Welcome to Orvex!", "Edited 4h ago"}));
    const Accessible *beta = shown(page, "label", "Beta");
    ASSERT_TRUE(beta);
    const QPoint firstCard = beta->extents.center();
    ASSERT_LT(beta->extents.x(), shown(page, "label", "Alpha")->extents.x()) << "Beta comes first";
    clickMenuEntry(firstCard, 3, 0, 32);
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(projectPath("Beta")); }));
    EXPECT_TRUE(QFile::exists(m_home.filePath("data/Trash/files/Beta.orvex"))) << "removed to the trash";
    page = waitFor([&](const Accessible &ui) {
        const Accessible *alpha = shown(ui, "label", "Alpha");
        return alpha && alpha->extents.center() == firstCard;
    });
    ASSERT_FALSE(isOpen("Alpha"));
    clickAt(firstCard - QPoint(0, 80));
    waitFor(designLayout);
    EXPECT_TRUE(waitUntil([&] { return isOpen("Alpha"); })) << "Alpha was opened";
    quit();
    EXPECT_EQ(projectFiles(), QStringList({"Alpha.orvex", "Renamed.orvex", "Welcome to Orvex!.orvex"}));
}

// A new account has no data folder, where the desktop trash lives: "Remove"
// makes it. Where no trash can be made the page says so and the project
// stays, listed and on disk.
TEST_F(WelcomeProgram, RemoveOnANewAccountMakesTheTrashAndSaysWhenThereIsNone)
{
    answerConsentQuestion();
    m_makeDataFolder = false;
    const QString data = m_home.filePath("data");
    // The first start makes the sample project; a second one sits behind it.
    start();
    waitFor([](const Accessible &ui) { return shown(ui, "label", "Welcome to Orvex!"); });
    quit();
    {
        QFile beta(projectPath("Beta"));
        ASSERT_TRUE(beta.open(QIODevice::WriteOnly));
        ASSERT_TRUE(beta.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    start();
    Accessible page = waitFor([](const Accessible &ui) {
        return shown(ui, "label", "Welcome to Orvex!") && shown(ui, "label", "Beta");
    });
    ASSERT_TRUE(shown(page, "label", "Beta"));
    ASSERT_FALSE(QFileInfo::exists(data)) << "a new account";
    const QPoint firstCard = shown(page, "label", "Welcome to Orvex!")->extents.center();
    ASSERT_LT(firstCard.x(), shown(page, "label", "Beta")->extents.x()) << "the newest comes first";

    clickMenuEntry(firstCard, 3, 0, 32); // "Remove", the last entry
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(projectPath("Welcome to Orvex!")); }));
    EXPECT_TRUE(QFile::exists(data + "/Trash/files/Welcome to Orvex!.orvex")) << "removed to the trash";
    EXPECT_EQ(QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
        << "the data folder is the user's alone";
    page = waitFor([&](const Accessible &ui) {
        const Accessible *beta = shown(ui, "label", "Beta");
        return beta && beta->extents.center() == firstCard;
    });

    // No trash can be made where a file takes the data folder's place.
    ASSERT_TRUE(QDir(data).removeRecursively());
    {
        QFile blocker(data);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    clickMenuEntry(firstCard, 3, 0, 32);
    page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Remove Project"); });
    ASSERT_TRUE(button(page, "OK"));
    EXPECT_TRUE(shown(page, "label", "\"Beta\" could not be removed: Unable to move file to trash"))
        << shownLabels(page).join(" | ").toStdString();
    EXPECT_TRUE(QFile::exists(projectPath("Beta")));
    click(button(page, "OK"));
    page = waitFor([](const Accessible &ui) { return !shown(ui, "label", "Remove Project"); });
    EXPECT_TRUE(shown(page, "label", "Beta")) << "still listed";
    quit();
    EXPECT_EQ(projectFiles(), QStringList({"Beta.orvex"}));
}

// Cards and rows, tapped with the real pointer: where menus open, what ends
// an edit, which taps open a project.
class WelcomeProjectTaps : public WelcomeProgram, public ::testing::WithParamInterface<bool>
{
public:
    // The date line of the project whose name is shown at `name`: below it on
    // a card, beside it in a row.
    static const Accessible *dateOf(const Accessible &page, const QRect &name)
    {
        for (const Accessible *label : page.all("label")) {
            const QRect place = label->extents;
            if (!label->name.startsWith("Edited") || place.isEmpty())
                continue;
            if (place.center().y() == name.center().y() && place.x() > name.right())
                return label;
            if (place.x() == name.x() && place.y() > name.bottom() && place.y() < name.bottom() + 40)
                return label;
        }
        return nullptr;
    }

    // The top-left corner of the card or row, from its name and date line:
    // a card's content is inset by 12 and the card is 254 high; a row's name
    // follows its padding of 24, the thumbnail of 82 and a gap of 16, and
    // sits 8 below the row's top.
    QPoint origin(const Accessible &page, const QRect &name) const
    {
        if (GetParam())
            return QPoint(name.x() - 24 - 82 - 16, name.y() - 8);
        const Accessible *date = dateOf(page, name);
        if (!date)
            return {};
        return QPoint(name.x() - 12, date->extents.y() + date->extents.height() + 12 - 254);
    }

    // The menu button shown for the project named at `name`, left of `bound`
    // (where a neighbour begins).
    static const Accessible *menuButtonOf(const Accessible &page, const QRect &name, int bound)
    {
        const Accessible *found = nullptr;
        for (const Accessible *candidate : page.all("push button")) {
            const QRect place = candidate->extents;
            if (candidate->name.isEmpty() && !place.isEmpty() && place.x() > name.x() && place.right() < bound
                && std::abs(place.center().y() - name.center().y()) < 12
                && (!found || place.x() < found->extents.x()))
                found = candidate;
        }
        return found;
    }

    // The x of the last column in which text is drawn, left of the area when none is.
    static int textRight(const QImage &screen, const QRect &area)
    {
        for (int x = area.right(); x >= area.left(); --x) {
            if (markPixels(screen, QRect(x, area.y(), 1, area.height())) > 0)
                return x;
        }
        return area.left() - 1;
    }

    void hover(QPoint point) const
    {
        xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())});
    }

    bool anyOpen() const
    {
        return std::ranges::any_of(projectFiles(), [&](const QString &file) {
            return QFile::exists(projectFolder() + '/' + file + "-shm");
        });
    }
};

INSTANTIATE_TEST_SUITE_P(Views, WelcomeProjectTaps, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Rows" : "Cards"; });

TEST_P(WelcomeProjectTaps, MenusEditsAndOpeningFollowThePointer)
{
    const bool listMode = GetParam();
    ASSERT_TRUE(QDir().mkpath(projectFolder()));
    for (const int hours : {1, 2}) {
        const QString name = hours == 1 ? "Beta" : "Alpha";
        ASSERT_TRUE(QFile::copy(TestSupport::buildPath(QStringLiteral(ORVEX_SAMPLE_PROJECT)), projectPath(name)));
        QFile file(projectPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hours),
                                     QFileDevice::FileModificationTime));
    }
    answerConsentQuestion();
    start();
    Accessible page = waitFor(
        [](const Accessible &ui) { return shown(ui, "label", "Beta") && shown(ui, "label", "Alpha"); });
    if (listMode) {
        click(viewModeButton(page));
        page = waitFor([](const Accessible &ui) { return shown(ui, "label", "Created date"); });
    }
    page = waitFor([](const Accessible &ui) {
        const Accessible *beta = shown(ui, "label", "Beta");
        return beta && dateOf(ui, beta->extents) && shown(ui, "label", "Alpha");
    });
    // Beta, the newer, comes first.
    const QRect name = shown(page, "label", "Beta")->extents;
    const QPoint item = origin(page, name);
    const QRect alpha = shown(page, "label", "Alpha")->extents;
    const QPoint elsewhere = origin(page, alpha) + QPoint(60, 30);
    const int bound = listMode ? std::numeric_limits<int>::max() : alpha.x();
    const QPoint date = dateOf(page, name)->extents.center();
    ASSERT_FALSE(item.isNull());
    const QStringList windowsBefore = windows();
    const QStringList bothFiles{"Alpha.orvex", "Beta.orvex"};

    // The menu button shows only under the pointer.
    hover(item + QPoint(60, 30));
    page = waitFor([&](const Accessible &ui) { return menuButtonOf(ui, name, bound); });
    const QRect menuButton = menuButtonOf(page, name, bound)->extents;
    EXPECT_TRUE(waitUntil([&] { return markPixels(screen(), menuButton) > 6; }))
        << "the button shows under the pointer";
    saveScreen(QString("welcome-taps-hovered-%1").arg(listMode ? "rows" : "cards"));
    hover(elsewhere);
    EXPECT_TRUE(waitUntil([&] { return markPixels(screen(), menuButton) == 0; })) << "and hides when it leaves";

    // The corner found is the item's: a card's border and a row's top line
    // begin there.
    const QImage shot = screen();
    EXPECT_NE(shot.pixel(item + QPoint(100, 0)), shot.pixel(item + QPoint(100, -1)));
    const QPoint side = listMode ? item : item + QPoint(0, 100);
    EXPECT_NE(shot.pixel(side), shot.pixel(side - QPoint(1, 0)));
    EXPECT_EQ(shot.pixel(side), shot.pixel(item + QPoint(100, 0))) << "one line colour";

    // The menu button opens the menu at its bottom-left corner, a right tap
    // where it was made; neither opens a project.
    hover(item + QPoint(60, 30));
    page = waitFor([&](const Accessible &ui) { return menuButtonOf(ui, name, bound); });
    const QRect fromButton = openedWindow([&] { click(menuButtonOf(page, name, bound)); });
    // Moved left only as far as the screen's edge asks.
    const int screenWidth = screen().width();
    EXPECT_EQ(fromButton.topLeft(),
              QPoint(std::min(menuButton.x(), screenWidth - fromButton.width()), menuButton.y() + menuButton.height()));
    closeMenus(*this, windowsBefore);
    const QRect fromRightTap = openedWindow([&] { clickAt(item + QPoint(120, 30), 3); });
    EXPECT_EQ(fromRightTap.topLeft(), item + QPoint(120, 30));
    closeMenus(*this, windowsBefore);
    EXPECT_EQ(projectFiles(), bothFiles);
    EXPECT_FALSE(anyOpen());

    // A tap beside the editor ends the edit: a left one opens nothing, a right
    // one opens the menu where it was made; acceptable text is committed,
    // refused text (another project's name) dropped.
    struct Edit
    {
        int button;
        QString typed;
        QString after;
    };
    QString current = "Beta";
    for (const Edit &edit : {Edit{1, "Gamma", "Gamma"}, Edit{3, "Alpha", "Gamma"}, Edit{3, "Delta", "Delta"}}) {
        SCOPED_TRACE(QString("button %1, typed %2").arg(edit.button).arg(edit.typed).toStdString());
        page = waitFor([&](const Accessible &ui) {
            const Accessible *label = shown(ui, "label", current);
            return label && label->extents.topLeft() == name.topLeft();
        });
        clickAt(QPoint(name.x() + 12, name.center().y()), 1, 2);
        page = waitFor(
            [&](const Accessible &ui) { return editorAt(ui, QPoint(name.x() + 12, name.center().y())); });
        if (!listMode)
            EXPECT_FALSE(menuButtonOf(page, name, bound)) << "no menu button on a card while editing";
        key("ctrl+a");
        type(edit.typed);
        if (edit.button == 3) {
            const QRect menu = openedWindow([&] { clickAt(date, 3); });
            EXPECT_EQ(menu.topLeft(), date);
            closeMenus(*this, windowsBefore);
        } else {
            clickAt(date);
        }
        page = waitFor([&](const Accessible &ui) {
            const Accessible *label = shown(ui, "label", edit.after);
            return label && label->extents.topLeft() == name.topLeft();
        });
        QStringList files{"Alpha.orvex", edit.after + ".orvex"};
        files.sort();
        EXPECT_TRUE(waitUntil([&] { return projectFiles() == files; }, 20000))
            << projectFiles().join(',').toStdString();
        EXPECT_FALSE(designLayout(page)) << "ending an edit opens nothing";
        EXPECT_FALSE(anyOpen());
        current = edit.after;
    }

    // A double tap right of the short name is no rename: the first tap opens
    // the project at once.
    hover(item + QPoint(60, 30));
    page = waitFor([&](const Accessible &ui) { return menuButtonOf(ui, name, bound); });
    const QRect shownName = shown(page, "label", current)->extents;
    ASSERT_TRUE(waitUntil([&] { return textRight(screen(), shownName) > shownName.x(); }));
    const int past = textRight(screen(), shownName) + 30;
    ASSERT_LT(past, shownName.right()) << "a short name";
    clickAt(QPoint(past, shownName.center().y()), 1, 2);
    waitFor(designLayout);
    EXPECT_TRUE(waitUntil([&] { return isOpen(current); })) << current.toStdString() << " was opened";
    EXPECT_EQ(projectFiles(), QStringList({"Alpha.orvex", "Delta.orvex"})) << "nothing renamed";
    quit();
}
