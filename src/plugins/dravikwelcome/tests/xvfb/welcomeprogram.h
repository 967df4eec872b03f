#pragma once

// orvex itself on an Xvfb display of its own, with a fresh home and
// settings, read through the accessibility bus and driven with xdotool.

#include <testsupport/accessibilitybus.h>
#include <testsupport/programoutput.h>
#include <testsupport/qtprinters.h>
#include <testsupport/receiver.h>
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QRect>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <functional>
#include <ostream>

namespace WelcomeProgramTest {

using TestSupport::Accessible;

inline constexpr int Timeout = 90000;

// The port of the capture host compiled into orvex when it is a loopback
// address, else 0.
int captureTestPort();

class WelcomeProgram : public ::testing::Test
{
public:
    ~WelcomeProgram() override;

    void SetUp() override { ASSERT_TRUE(m_display.start(m_framebuffer.path())) << "Xvfb is needed"; }

    void start();
    // What the program printed through the shared check of every program
    // test; the test's end runs it unless the test has.
    void checkOutput();
    // Quits through the menu's shortcut and waits for the end.
    void quit();

    // The program's user interface once the condition holds, or an empty one.
    Accessible waitFor(const std::function<bool(const Accessible &)> &condition, int timeout = Timeout);
    Accessible ui() { return m_bus.application(); }
    // The first item of the role and name that is on the screen.
    static const Accessible *shown(const Accessible &ui, const QString &role, const QString &name);
    static const Accessible *button(const Accessible &ui, const QString &name) { return shown(ui, "push button", name); }
    static QStringList shownLabels(const Accessible &ui);

    QString xdotool(const QStringList &arguments) const;
    void click(const Accessible *item, int button = 1, int repeat = 1) const;
    void clickAt(QPoint point, int button = 1, int repeat = 1) const;
    void key(const QString &keys) const;
    // Gives the main window the keyboard, as a window manager would on a click.
    void focusMainWindow() const;
    // Opens a menu with the click and clicks its entry `fromBottom` (0 the
    // last); menus open as windows of their own, which the accessibility bus
    // does not show, so the entry is found from the window's geometry.
    void clickMenuEntry(QPoint at, int button, int fromBottom, int entryHeight) const;
    // "Back to Projects", the first entry of the design layout's main menu,
    // which the tool bar's unnamed button nearest the top left opens.
    void backToProjects(const Accessible &design) const;
    // The geometry of the window that the action opens, once it is drawn: a
    // new window is black or shows stale pixels until its first frame, and
    // may grow after it. It counts once it is minimumHeight tall; the
    // default is the smallest menu, one entry of 32 and the padding of 8
    // above and below.
    QRect openedWindow(const std::function<void()> &action, int minimumHeight = 48) const;
    QRect windowGeometry(const QString &window) const;
    QStringList windows() const;
    void type(const QString &text) const;

    // The screen as Xvfb keeps it in its frame buffer file.
    QImage screen() const;
    // Saves the screen into ORVEX_SCREENSHOT_DIR when that is set, for a look.
    void saveScreen(const QString &name) const;
    // Pixels of the area that stand out from its most common colour: drawn
    // marks such as glyphs, 0 where the area is plain.
    static int markPixels(const QImage &screen, const QRect &area);

    QVariant setting(const QString &key) const;
    QString projectFolder() const { return m_home.filePath("Documents/Orvex"); }
    QString sessions() const { return m_settings.filePath("Tarnwick/zizidozivez/crash-sessions"); }
    QStringList projectFiles() const;
    QString projectPath(const QString &name) const { return projectFolder() + '/' + name + ".orvex"; }
    // A project open in the running program: its database in write-ahead
    // mode keeps its shared-memory file beside it while open.
    bool isOpen(const QString &name) const { return QFile::exists(projectPath(name) + "-shm"); }
    void answerConsentQuestion();
    bool waitUntil(const std::function<bool()> &condition, int timeout = Timeout) const;

    QTemporaryDir m_holder;
    QTemporaryDir m_tmp{m_holder.filePath("tmp-XXXXXX")};
    TestSupport::AccessibilityBus m_bus{m_holder.path()};
    QTemporaryDir m_home;
    QTemporaryDir m_settings;
    QTemporaryDir m_framebuffer;
    TestSupport::XvfbDisplay m_display;
    // Usage events of orvex, when its capture host is on this machine.
    TestSupport::Receiver m_receiver{200, captureTestPort()};
    // False: orvex starts without the user's data folder, as on a new account.
    bool m_makeDataFolder = true;
    // Put before PATH for orvex, for programs of the test's own.
    QString m_pathFront;
    QProcess m_orvex;
    QByteArray m_log;
    TestSupport::ProgramOutput m_output;
    bool m_outputChecked = false;
    const QString m_clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
};

} // namespace WelcomeProgramTest
