// build/bin/orvex as a new user meets the design workspace, in the window
// the program first opens and in one filling a 1920 x 1080 screen: a project
// with a rectangle selected is opened from the welcome page, and the screen
// is read the way a screen reader reads it. The inspector has the right
// column and shows its Position and Layout sections whole, without
// scrolling; the assistant waits behind its tool bar button, and opened, every
// button of its set-up lies inside its panel. With ORVEX_SCREENSHOT_DIR set
// (tools/screenshot workspace) the screens are saved there as well.

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectstorage.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>
#include <testsupport/programoutput.h>
#include <testsupport/accessibilitybus.h>
#include <testsupport/screenimage.h>
#include <testsupport/xdotool.h>
#include <testsupport/xvfbdisplay.h>

#include <propertyinspector/testsupport/inspectorscreen.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <string>
#include <functional>
#include <testsupport/treepaths.h>

namespace {

using namespace DesignerCore;
using TestSupport::Accessible;
using TestSupport::AccessibilityBus;

constexpr int Timeout = 120000;

struct WindowCase
{
    const char *name;
    QSize screen;
    // Empty: the size the program opens its window at.
    QSize window;
};

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

using InspectorScreen::shownOf;

bool isShown(const Accessible &a)
{
    return !a.extents.isEmpty();
}

class DefaultWorkspace : public ::testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override
    {
        Sqlite::LibraryInitializer::initialize();
        registerIdMetaTypes();
    }

    void TearDown() override
    {
        if (m_orvex.state() != QProcess::NotRunning) {
            m_orvex.terminate();
            if (!m_orvex.waitForFinished(30000))
                m_orvex.kill();
            m_orvex.waitForFinished();
        }
        TestSupport::expectNoQmlWarnings(m_output.all());
    }

    QString home() const { return m_dir.filePath("home"); }

    // A project with one page and a rectangle on it, selected.
    void prepareProject()
    {
        const QString folder = home() + "/Documents/Orvex";
        ASSERT_TRUE(QDir().mkpath(folder));
        DesignerCoreTest::editProjectFile(
            (folder + "/Workspace.orvex").toStdString(), m_dir.filePath("prepare-cache").toStdString(),
            [&](ProjectModel &model, ProjectStorage &) {
                ProjectModelTransaction transaction{model, "Set up"};
                const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
                ObjectCreationRequest request;
                request.typeId = BuiltinIds::Type::RectangleShape;
                request.placement = Placement::under(page);
                request.displayName = "Box";
                const ObjectId box = model.createObjects(request);
                model.setActivePage(page);
                const NodeId selected[] = {box};
                model.replaceSelection(page, selected);
            });
    }

    void startOrvex(QSize screen)
    {
        ASSERT_TRUE(m_display.start(m_framebuffer.path(), screen)) << "Xvfb is needed for this test";
        ASSERT_TRUE(m_bus.isValid()) << "dbus-daemon is needed for this test";
        QDir().mkpath(m_dir.filePath("settings/Tarnwick"));
        {
            QSettings settings(m_dir.filePath("settings/Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
            settings.setValue("CrashReportingEnabled", false);
            // The usage-data question of a first start is answered already.
            settings.setValue("WelcomePage/TelemetryPromptAnswered", true);
        }
        m_environment = m_display.environment();
        m_bus.addTo(m_environment);
        m_environment.insert("HOME", home());
        m_environment.insert("XDG_CONFIG_HOME", home() + "/.config");
        m_environment.insert("XDG_CACHE_HOME", home() + "/.cache");
        m_environment.insert("XDG_DATA_HOME", home() + "/.local/share");
        m_environment.insert("XDG_DOCUMENTS_DIR", home() + "/Documents");
        m_environment.insert("QD_DISABLE_SEND_CRASH_REPORT_DIALOG", "1");
        TestSupport::checkTheCollector(m_environment);
        m_orvex.setProcessEnvironment(m_environment);
        m_output.attach(m_orvex);
        m_orvex.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), {"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                      "-settingspath", m_dir.filePath("settings")});
        ASSERT_TRUE(m_orvex.waitForStarted(Timeout));
    }

    bool xdotool(const QStringList &arguments)
    {
        return TestSupport::runXdotool(m_environment, arguments, Timeout).succeeded();
    }

    Accessible readUi() { return m_bus.application(AccessibilityBus::Reading::WhatTakesRoom); }

    // The user interface once `wanted` holds for it; a failure naming `what`
    // when it does not in time.
    Accessible waitFor(const std::function<bool(const Accessible &)> &wanted, const char *what)
    {
        const QDeadlineTimer deadline(Timeout);
        Accessible ui;
        while (!deadline.hasExpired() && m_orvex.state() == QProcess::Running) {
            ui = readUi();
            if (wanted(ui))
                return ui;
            QThread::msleep(100);
        }
        ADD_FAILURE() << "not shown: " << what << "\n" << ui.dump().toStdString() << "\n" << output().toStdString();
        return {};
    }

    QString output() { return QString::fromUtf8(m_output.takeNew()); }

    void saveScreen(const char *name)
    {
        const QString folder = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            TestSupport::screenImage(m_framebuffer.filePath("Xvfb_screen0"))
                .save(folder + QStringLiteral("/workspace-%1.png").arg(QString::fromLatin1(name)));
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_framebuffer;
    TestSupport::XvfbDisplay m_display;
    AccessibilityBus m_bus{m_dir.path()};
    QProcessEnvironment m_environment;
    QProcess m_orvex;
    TestSupport::ProgramOutput m_output;
};

// The inspector's section titles run across the column.
const Accessible *sectionTitle(const Accessible &ui, const QString &title)
{
    for (const Accessible *a : shownOf(ui, "label", title)) {
        if (a->extents.width() > 150)
            return a;
    }
    return nullptr;
}

bool sectionShown(const Accessible &ui, const QString &title)
{
    return sectionTitle(ui, title);
}

// The tool bar's assistant button: the checkable one left of "Preview".
const Accessible *assistantButton(const Accessible &ui)
{
    const Accessible *preview = ui.shown("push button", "Preview");
    return preview ? ui.find([&](const Accessible &a) {
        return a.role == "check box" && isShown(a) && a.extents.right() < preview->extents.left()
               && qAbs(a.extents.center().y() - preview->extents.center().y()) < 8;
    }) : nullptr;
}

TEST_P(DefaultWorkspace, InspectorSectionsAndAssistantButtonsAreWhole)
{
    const WindowCase c = GetParam();
    prepareProject();
    ASSERT_FALSE(HasFatalFailure());
    startOrvex(c.screen);
    ASSERT_FALSE(HasFatalFailure());

    // The project's card on the welcome page (its picture above its name)
    // is clicked until the design workspace shows the selection in the
    // inspector.
    const QDeadlineTimer deadline(Timeout);
    Accessible ui;
    while (!deadline.hasExpired() && m_orvex.state() == QProcess::Running) {
        ui = readUi();
        if (sectionShown(ui, "Position"))
            break;
        if (const Accessible *card = ui.shown("label", "Workspace")) {
            xdotool({"mousemove", QString::number(card->extents.center().x()),
                     QString::number(card->extents.center().y() - 80), "click", "1"});
            waitFor([](const Accessible &a) { return sectionShown(a, "Position") || !a.shown("label", "Workspace"); },
                    "the project opening");
        } else {
            QThread::msleep(100);
        }
    }
    ASSERT_TRUE(sectionShown(ui, "Position")) << ui.dump().toStdString() << output().toStdString();

    if (!c.window.isEmpty()) {
        ASSERT_TRUE(xdotool({"search", "--onlyvisible", "--name", "Orvex", "windowsize", QString::number(c.window.width()),
                             QString::number(c.window.height())}));
        waitFor(
            [&](const Accessible &a) {
                // The main window, by its title: the bus gives it the role
                // of a frame or of a filler.
                return a.find([&](const Accessible &n) { return n.name == "Orvex" && n.extents.size() == c.window; });
            },
            "the resized window");
    }

    // The inspector has the column: every spin box of the Position and
    // Layout sections lies inside the inspector's view.
    ui = waitFor([](const Accessible &a) { return sectionShown(a, "Layout"); }, "the Layout section");
    ASSERT_FALSE(HasFailure());
    saveScreen(c.name);
    const Accessible *position = sectionTitle(ui, "Position");
    const Accessible *layout = sectionTitle(ui, "Layout");
    ASSERT_TRUE(position && layout) << ui.dump().toStdString();
    const QRect inspector = InspectorScreen::viewOf(ui, position);
    ASSERT_FALSE(inspector.isEmpty()) << ui.dump().toStdString();
    // The Layout section ends where the next title across the column begins.
    int layoutEnd = INT_MAX;
    for (const Accessible *a : shownOf(ui, "label")) {
        if (a->extents.width() > 150 && a->extents.top() > layout->extents.bottom()
            && a->extents.left() < inspector.right() && a->extents.right() > inspector.left())
            layoutEnd = std::min(layoutEnd, a->extents.top());
    }
    // A spin box scrolled out of the view has no place on the screen, so
    // each section counts its own: x and y above the Layout title, width
    // and height below it.
    int positionControls = 0;
    int layoutControls = 0;
    for (const Accessible *box : shownOf(ui, "spin box")) {
        if (box->extents.right() < inspector.left() || box->extents.left() > inspector.right()
            || box->extents.top() < position->extents.top() || box->extents.top() >= layoutEnd)
            continue;
        ++(box->extents.top() > layout->extents.bottom() ? layoutControls : positionControls);
        EXPECT_TRUE(inspector.contains(box->extents))
            << box->name.toStdString() << " at " << box->extents.top() << ".." << box->extents.bottom()
            << " in an inspector reaching " << inspector.top() << ".." << inspector.bottom();
    }
    EXPECT_GE(positionControls, 2) << "x and y at least\n" << ui.dump().toStdString();
    EXPECT_GE(layoutControls, 2) << "width and height\n" << ui.dump().toStdString();

    // The assistant waits behind its tool bar button; opened, its set-up
    // shows every button whole inside the panel.
    const Accessible *toggle = assistantButton(ui);
    ASSERT_TRUE(toggle) << ui.dump().toStdString();
    xdotool({"mousemove", QString::number(toggle->extents.center().x()), QString::number(toggle->extents.center().y()),
             "click", "1"});
    ui = waitFor([](const Accessible &a) { return a.shown("label", "Assistant Setup") && a.shown("push button", "Finish"); },
                 "the assistant's set-up");
    ASSERT_FALSE(HasFailure());
    saveScreen((std::string(c.name) + "-assistant").c_str());
    const Accessible *title = ui.shown("label", "Assistant Setup");
    const Accessible *panel = ui.find([&](const Accessible &a) {
        return a.role == "filler" && a.extents.contains(title->extents) && a.extents.width() < 600
               && a.extents.height() > 100;
    });
    ASSERT_TRUE(panel) << ui.dump().toStdString();
    const Accessible *cancel = ui.shown("push button", "Cancel");
    const Accessible *finish = ui.shown("push button", "Finish");
    ASSERT_TRUE(cancel && finish) << ui.dump().toStdString();
    // The steps scroll above Cancel and Finish: their buttons that reach
    // below the top of that row are clipped by the steps' view and are
    // reached by scrolling, the bus still tells where they would be.
    const int closingRow = std::min(cancel->extents.top(), finish->extents.top());
    int buttons = 0;
    for (const Accessible *button : shownOf(ui, "push button")) {
        if (button->extents.top() <= title->extents.bottom() || button->extents.right() < panel->extents.left()
            || button->extents.left() > panel->extents.right())
            continue;
        if (button != cancel && button != finish && button->extents.bottom() > closingRow)
            continue;
        ++buttons;
        EXPECT_TRUE(panel->extents.contains(button->extents))
            << button->name.toStdString() << " at " << button->extents.top() << ".." << button->extents.bottom()
            << " in a panel reaching " << panel->extents.top() << ".." << panel->extents.bottom();
    }
    EXPECT_GE(buttons, 3) << "Install, Cancel and Finish\n" << ui.dump().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DefaultWorkspace,
                         ::testing::Values(WindowCase{"first-start", {1280, 1024}, {}},
                                           WindowCase{"full-hd", {1920, 1080}, {1920, 1080}}),
                         [](const ::testing::TestParamInfo<WindowCase> &info) {
                             return std::string(info.param.name) == "first-start" ? "FirstStart" : "FullHd";
                         });

} // namespace
