/*
 * Runs orvex on a test display and acts on it as a user would. start() launches the process with
 * temporary folders, waitFor() polls the accessibility tree until a condition holds, and clicks
 * and keys go out through xdotool. Where the tree cannot tell whether something is painted,
 * openedWindow() and markPixels() judge the pixels of the framebuffer. Output is gathered from the
 * launch on; quit() and a failed waitFor() move it to m_log, and checkOutput() looks through it
 * for QML warnings. Settings the program shall find at launch, as from answerConsentQuestion(),
 * have to be written before start().
 */
#include "welcomeprogram.h"

#include <testsupport/screenimage.h>
#include <testsupport/xdotool.h>

#include <posthogconfig.h>

#include <qtsingleapplication.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <QUrl>
#include <QNativeIpcKey>
#include <QSharedMemory>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <testsupport/programoutput.h>
#include <testsupport/treepaths.h>

namespace WelcomeProgramTest {

int captureTestPort()
{
    const QUrl host(QStringLiteral(ORVEX_POSTHOG_HOST));
    return host.host() == "127.0.0.1" ? host.port(0) : 0;
}

// Also cleans up after a test that left early through a failed ASSERT and so did not reach quit().
WelcomeProgram::~WelcomeProgram()
{
    if (m_orvex.state() != QProcess::NotRunning) {
        m_orvex.kill();
        m_orvex.waitForFinished();
    }
    // After the process has ended, so that its last lines are checked too.
    if (!m_outputChecked)
        checkOutput();
    // The instance table of the id outlives the processes.
    const QNativeIpcKey key = QSharedMemory::platformSafeKey(SharedTools::instancesKey("Orvex" + m_clientId));
    const QByteArray name = QFile::encodeName(key.nativeKey());
    // One name serves both the memory and the semaphore. Unlinking a name that does not exist just
    // returns an error, so a test that did not start the program gets through here as well.
    shm_unlink(name.constData());
    sem_unlink(name.constData());
}

// A failed ASSERT leaves only this function; the calling test goes on with the failure recorded.
void WelcomeProgram::start()
{
    ASSERT_TRUE(m_bus.isValid());
    QProcessEnvironment env = m_display.environment();
    // These replace the values taken over from the surrounding environment, so that the run
    // neither reads nor changes the real user's files.
    env.insert("TMPDIR", m_tmp.path());
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
    env.insert("XDG_DATA_HOME", m_home.filePath("data"));
    // A user's data folder exists, unless the test plays a new account.
    if (m_makeDataFolder)
        QDir().mkpath(m_home.filePath("data"));
    // Set in the shell that runs the tests, these would otherwise be passed on to the program.
    env.remove("QD_FREEZE_DETECTOR");
    env.remove("QD_UI_WATCHDOG");
    env.remove("QD_POSTHOG_INTERNAL");
    m_bus.addTo(env);
    TestSupport::checkTheCollector(env);
    // Programs in m_pathFront are found before the system's: "/tmp/a" in front of "/usr/bin" gives
    // "/tmp/a:/usr/bin".
    if (!m_pathFront.isEmpty())
        env.insert("PATH", m_pathFront + ':' + env.value("PATH"));
    m_log.clear();
    m_orvex.setProcessEnvironment(env);
    // Attached before the launch, so that the first lines are not missed.
    m_output.attach(m_orvex);
    m_orvex.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), {"-clientid", m_clientId, "-settingspath", m_settings.path()});
    ASSERT_TRUE(m_orvex.waitForStarted());
}

// The flag keeps the destructor from checking again when a test has already called this.
void WelcomeProgram::checkOutput()
{
    m_outputChecked = true;
    TestSupport::expectNoQmlWarnings(m_output.all());
}

// Any visible window with "Orvex" somewhere in its title will do, and the first one found gets the
// keys. A program that stays is a failure but not a fatal one, so it is still killed and its
// output still reaches the log.
void WelcomeProgram::quit()
{
    const QString window = xdotool({"search", "--sync", "--onlyvisible", "--name", "Orvex"}).section('\n', 0, 0);
    ASSERT_FALSE(window.isEmpty());
    xdotool({"windowfocus", "--sync", window, "key", "ctrl+q"});
    if (!m_orvex.waitForFinished(Timeout)) {
        ADD_FAILURE() << "orvex did not quit";
        m_orvex.kill();
        m_orvex.waitForFinished();
    }
    m_log += m_output.takeNew();
}

// The condition is tried before the deadline is looked at, so it runs at least once. A program
// that has exited ends the wait at once. After a failure the caller gets an empty tree and carries
// on; searches in it find nothing.
Accessible WelcomeProgram::waitFor(const std::function<bool(const Accessible &)> &condition, int timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        const Accessible application = m_bus.application();
        if (condition(application))
            return application;
        if (deadline.hasExpired() || m_orvex.state() == QProcess::NotRunning) {
            m_log += m_output.takeNew();
            ADD_FAILURE() << "the user interface did not come as expected; log:\n" << m_log.toStdString();
            return {};
        }
        QThread::msleep(100);
    }
}

// Depth first, an item before its children. An item without extents does not count itself, but its
// children are still searched. The result points into ui, so the caller has to keep that tree
// alive while using it.
const Accessible *WelcomeProgram::shown(const Accessible &ui, const QString &role, const QString &name)
{
    if (ui.role == role && ui.name == name && !ui.extents.isEmpty())
        return &ui;
    for (const Accessible &child : ui.children) {
        if (const Accessible *found = shown(child, role, name))
            return found;
    }
    return nullptr;
}

QStringList WelcomeProgram::shownLabels(const Accessible &ui)
{
    QStringList labels;
    if (ui.role == "label" && !ui.extents.isEmpty())
        labels << ui.name;
    for (const Accessible &child : ui.children)
        labels << shownLabels(child);
    return labels;
}

// A run that times out adds a failure and still returns what output there is, so callers that need
// a result check it for being empty.
QString WelcomeProgram::xdotool(const QStringList &arguments) const
{
    const TestSupport::XdotoolRun run = TestSupport::runXdotool(m_display.environment(), arguments, Timeout);
    if (!run.finished)
        ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString() << " did not finish";
    return run.output;
}

// One xdotool call moves and clicks, and --sync holds the click back until the pointer has moved.
// With repeat 2 the clicks come 60 ms apart, as a double click.
void WelcomeProgram::clickAt(QPoint point, int button, int repeat) const
{
    QStringList arguments{"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click"};
    if (repeat > 1)
        arguments << "--repeat" << QString::number(repeat) << "--delay" << "60";
    arguments << QString::number(button);
    xdotool(arguments);
}

void WelcomeProgram::click(const Accessible *item, int button, int repeat) const
{
    ASSERT_TRUE(item);
    ASSERT_FALSE(item->extents.isEmpty()) << item->name.toStdString();
    clickAt(item->extents.center(), button, repeat);
}

QStringList WelcomeProgram::windows() const
{
    // The output ends in a line break, which would otherwise count as a window with an empty id.
    return xdotool({"search", "--onlyvisible", "--name", ""}).split('\n', Qt::SkipEmptyParts);
}

// "Position: 100,40 (screen: 0)" gives x 100 and y 40. For a window that has gone in the meantime
// the texts stay empty and the rectangle is 0 by 0.
QRect WelcomeProgram::windowGeometry(const QString &window) const
{
    // "Position: X,Y (screen: 0)" and "Geometry: WxH".
    QString x, y, width, height;
    for (const QString &line : xdotool({"getwindowgeometry", window}).split('\n')) {
        const QString text = line.trimmed();
        if (text.startsWith("Position:")) {
            x = text.section(' ', 1, 1).section(',', 0, 0);
            y = text.section(' ', 1, 1).section(',', 1, 1);
        } else if (text.startsWith("Geometry:")) {
            width = text.section(' ', 1, 1).section('x', 0, 0);
            height = text.section(' ', 1, 1).section('x', 1, 1);
        }
    }
    return QRect(x.toInt(), y.toInt(), width.toInt(), height.toInt());
}

// The menu button has no accessible name, so it is found by its place: the leftmost unnamed push
// button whose top lies between 1 and 79.
void WelcomeProgram::backToProjects(const Accessible &design) const
{
    const Accessible *menuButton = nullptr;
    for (const Accessible *candidate : design.all("push button")) {
        const QRect place = candidate->extents;
        if (candidate->name.isEmpty() && !place.isEmpty() && place.y() > 0 && place.y() < 80
            && (!menuButton || place.x() < menuButton->extents.x()))
            menuButton = candidate;
    }
    ASSERT_TRUE(menuButton);
    const QRect menu = openedWindow([&] { click(menuButton); });
    ASSERT_FALSE(menu.isEmpty());
    // Past the padding of 8 and 16 into the first entry: a menu at y 40 is clicked at y 64.
    clickAt(QPoint(menu.center().x(), menu.y() + 8 + 16));
}

// Finds the new window by comparing the window lists from before and after the action, so the
// first list must be taken before the action runs. With no new window the result is empty; with
// one that was not drawn in time it is the last geometry seen, along with a failure.
QRect WelcomeProgram::openedWindow(const std::function<void()> &action, int minimumHeight) const
{
    const QStringList before = windows();
    action();
    QString menu;
    if (!waitUntil([&] {
            for (const QString &window : windows()) {
                if (!before.contains(window))
                    menu = window;
            }
            return !menu.isEmpty();
        })) {
        ADD_FAILURE() << "no window opened";
        return {};
    }
    // Drawn: black at its corner pixels, next to no black inside the rounded
    // corners (the pointer's outline may lie on it), and some light text.
    // A menu's window is translucent, and without a compositor its clear
    // corners show black once it has drawn itself. Qt maps it at the
    // screen's top-left and then moves it to its place, and until it draws
    // it shows the picture of that corner, icons and all, carried along.
    // The pointer may rest on one corner, as where a right tap opens a menu.
    // A popup window can also be mapped small first and show another
    // window's pixels until it takes its size, so it counts only once it is
    // as tall as the caller needs.
    QRect geometry;
    const bool drawn = waitUntil([&] {
        // Asked anew in each round because the window may still move or grow. The value returned
        // thus belongs to the picture that passed.
        geometry = windowGeometry(menu);
        if (geometry.height() < minimumHeight)
            return false;
        const QImage shot = screen();
        int clearCorners = 0;
        for (const QPoint corner : {geometry.topLeft(), geometry.topRight(), geometry.bottomLeft(),
                                    geometry.bottomRight()})
            clearCorners += shot.rect().contains(corner) && (shot.pixel(corner) & 0xffffff) == 0;
        // Three of four, which leaves one corner for the pointer. A corner off the screen counts
        // as not clear.
        if (clearCorners < 3)
            return false;
        // The inset keeps the rounded corners out of the count: 200 by 100 becomes 188 by 88.
        const QImage image = shot.copy(geometry.adjusted(6, 6, -6, -6));
        if (image.isNull() || image.width() < 20 || image.height() < 20)
            return false;
        int light = 0;
        int black = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                black += (pixel & 0xffffff) == 0;
                light += qGray(pixel) > 150;
            }
        }
        // A window still all black fails on the first test, as 188 by 88 is 16544 black pixels;
        // one without any text fails on the second.
        return black < 200 && light > 20;
    }, 15000);
    if (!drawn) {
        saveScreen("window-not-drawn");
        ADD_FAILURE() << "the window opened was not drawn: " << geometry.x() << ',' << geometry.y() << ' '
                      << geometry.width() << 'x' << geometry.height();
    }
    return geometry;
}

// fromBottom is 0 for the last entry. The height asked for just holds the entries up to the wanted
// one: fromBottom 2 with entries of 32 needs 16 + 3 * 32 = 112.
void WelcomeProgram::clickMenuEntry(QPoint at, int button, int fromBottom, int entryHeight) const
{
    // Padding of 8 above and below, and the entry counted from the bottom.
    const QRect menu = openedWindow([&] { clickAt(at, button); }, 16 + (fromBottom + 1) * entryHeight);
    ASSERT_FALSE(menu.isEmpty());
    // Entries touch; the menu's padding is 8 above and below.
    const int bottom = menu.y() + menu.height() - 8;
    // The middle of the entry: with a menu at y 100, 112 high, bottom is 204, and fromBottom 2
    // with entries of 32 gives 204 - 64 - 16 = 124.
    clickAt(QPoint(menu.center().x(), bottom - fromBottom * entryHeight - entryHeight / 2));
}

// Writes below the folder that start() passes as -settingspath. The value reaches the file at the
// latest when the QSettings object goes out of scope.
void WelcomeProgram::answerConsentQuestion()
{
    QSettings settings(m_settings.filePath("Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
    settings.setValue("WelcomePage/TelemetryPromptAnswered", true);
}

// The title has to be exactly "Orvex" here, unlike in quit(). key() and type() name no window, so
// their input goes to the one with the focus.
void WelcomeProgram::focusMainWindow() const
{
    const QString window = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Orvex$"}).section('\n', 0, 0);
    ASSERT_FALSE(window.isEmpty());
    xdotool({"windowfocus", "--sync", window});
}

void WelcomeProgram::key(const QString &keys) const
{
    xdotool({"key", "--delay", "60", keys});
}

void WelcomeProgram::type(const QString &text) const
{
    xdotool({"type", "--delay", "40", text});
}

QImage WelcomeProgram::screen() const
{
    return TestSupport::screenImage(m_framebuffer.filePath("Xvfb_screen0"));
}

// Does nothing unless ORVEX_SCREENSHOT_DIR is set. The folder must exist, as saving does not
// create it.
void WelcomeProgram::saveScreen(const QString &name) const
{
    if (const QString folder = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !folder.isEmpty())
        screen().save(folder + '/' + name + ".png");
}

// Takes the most frequent colour as the background and counts the pixels that clearly differ from
// it. On white, 100 pixels of (40,40,40) differ by 645 and count, while 40 of (240,240,240) differ
// by 45 and do not, so the result is 100.
int WelcomeProgram::markPixels(const QImage &screen, const QRect &area)
{
    // Keeps pixel() within the image; an area wholly off the screen gives 0.
    const QRect inside = area & screen.rect();
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[screen.pixel(x, y)];
    }
    if (counts.isEmpty())
        return 0;
    QRgb common = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(common))
            common = it.key();
    }
    // Antialiasing leaves a faint fringe; marks differ clearly.
    int marks = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const QRgb colour = it.key();
        if (std::abs(qRed(colour) - qRed(common)) + std::abs(qGreen(colour) - qGreen(common))
                + std::abs(qBlue(colour) - qBlue(common))
            > 60)
            marks += it.value();
    }
    return marks;
}

// Opens the file anew in each call, to see what the program has written since. A missing key gives
// an invalid QVariant.
QVariant WelcomeProgram::setting(const QString &key) const
{
    QSettings settings(m_settings.filePath("Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
    return settings.value(key);
}

// Sorted by name; empty when the folder does not exist.
QStringList WelcomeProgram::projectFiles() const
{
    return QDir(projectFolder()).entryList({"*.orvex"}, QDir::Files, QDir::Name);
}

// Unlike waitFor() it reports no failure and does not notice that the program has exited, so the
// caller has to check the result. The condition gets one more try after the last pause, even if
// the time ran out during it.
bool WelcomeProgram::waitUntil(const std::function<bool()> &condition, int timeout) const
{
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace WelcomeProgramTest
