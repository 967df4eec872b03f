#pragma once

#include "programoutput.h"
#include "qtprinters.h"
#include "screenimage.h"
#include "xdotool.h"
#include "xvfbdisplay.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QSettings>
#include <QSize>
#include <QUuid>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace TestSupport {

inline constexpr int WholeProgramTimeout = 60000;

// Polls until the condition holds; false when the deadline passed first.
template<typename Condition>
bool pollUntil(const QDeadlineTimer &deadline, Condition condition)
{
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The rows at the middle of each line of light text in an area of the
// screen, top to bottom: rows holding a pixel at least `brightness` bright
// on average over its channels, run together.
inline QList<int> textLines(const QImage &screen, const QRect &area, int brightness = 160)
{
    QList<int> lines;
    int start = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool lit = false;
        for (int x = area.left(); y <= area.bottom() && x <= area.right() && !lit; ++x) {
            if (screen.valid(x, y)) {
                const QRgb pixel = screen.pixel(x, y);
                lit = qRed(pixel) + qGreen(pixel) + qBlue(pixel) >= 3 * brightness;
            }
        }
        if (lit && start < 0) {
            start = y;
        } else if (!lit && start >= 0) {
            lines << (start + y - 1) / 2;
            start = -1;
        }
    }
    return lines;
}

// What the sqlite3 shell prints for a query on a file it opens read-only:
// one line per row.
inline QString sqliteQuery(const QString &file, const QString &sql)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {"-readonly", file, sql});
    sqlite.waitForFinished(WholeProgramTimeout);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

// Another program (the sqlite3 shell) holding a transaction of the
// database file, begun with `begin` ("BEGIN", "BEGIN IMMEDIATE", "BEGIN
// EXCLUSIVE"), until sqliteLetGo: once it returns true the lock is held.
inline bool sqliteHold(QProcess &other, const QString &file, const char *begin)
{
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QStringLiteral("sqlite3"), {file});
    other.write(QByteArray(begin) + "; SELECT 'held', count(*) FROM sqlite_schema;\n");
    if (!other.waitForStarted())
        return false;
    const QDeadlineTimer deadline(WholeProgramTimeout);
    while (!other.peek(4096).contains("held") && !deadline.hasExpired())
        other.waitForReadyRead(100);
    return other.peek(4096).contains("held");
}

inline bool sqliteLetGo(QProcess &other)
{
    other.write("COMMIT;\n");
    other.closeWriteChannel();
    return other.waitForFinished(WholeProgramTimeout);
}

// A second start of `program` with the running one's arguments (its
// -clientid among them) and -client hands its command line over and ends
// once the running program acknowledged it from its event loop: proof that
// the loop has taken its turns since, and that what they report is written.
inline bool secondStartAnswered(const QString &program,
                                const QStringList &arguments,
                                const QProcessEnvironment &environment)
{
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, arguments + QStringList{QStringLiteral("-client")});
    if (!second.waitForFinished(WholeProgramTimeout)) {
        second.kill();
        second.waitForFinished();
        return false;
    }
    return second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

// The program as a user meets it: build/bin/orvex on a display of its own,
// under a HOME the test owns, driven with the real pointer and keyboard
// through xdotool. Without a window manager the main window sits at (0, 0),
// so window and screen coordinates are the same. The program may be quit
// and started again on the same display and home.
class WholeProgram
{
public:
    // Orvex's own controls, as they sit in a new 1260 x 700 main window.
    static constexpr QPoint HomeButton{14, 16};
    static constexpr QPoint AddProjectButton{64, 16};
    static constexpr QPoint MainMenuButton{28, 53};
    static constexpr QPoint PreviewButton{1200, 53};
    static constexpr int MenuEntryHeight = 32;
    static constexpr int MenuPadding = 8;
    // The welcome page's logo, white on the dark side bar.
    static constexpr QRect WelcomeLogo{QPoint(12, 58), QPoint(32, 72)};

    explicit WholeProgram(const QString &home, QSize screen = {1280, 1024})
        : m_home(home)
        , m_screen(screen)
    {}

    // A test whose program printed a QML warning fails, through the check
    // every program test shares.
    ~WholeProgram()
    {
        if (m_orvex.state() != QProcess::NotRunning) {
            m_orvex.terminate();
            if (!m_orvex.waitForFinished(WholeProgramTimeout))
                m_orvex.kill();
            m_orvex.waitForFinished(WholeProgramTimeout);
        }
        expectNoQmlWarnings(m_output.all());
    }

    // Where the welcome page looks for projects.
    QString projectsFolder() const { return m_home + QStringLiteral("/Documents/Orvex"); }

    QString home() const { return m_home; }

    // The environment the program runs in, for other tools on its display.
    QProcessEnvironment environment() const { return m_environment; }

    // The project files of the projects folder, by name.
    QStringList projects() const
    {
        return QDir(projectsFolder()).entryList({QStringLiteral("*.orvex")}, QDir::Files, QDir::Name);
    }

    // For timings: the collector's check (see checkTheCollector()) marks
    // every object again at each of its runs.
    void leaveTheCollectorUnchecked() { m_checksCollector = false; }

    // `extra` adds to or replaces the program's environment. The display
    // starts with the first start; a later one starts the program again
    // once it has ended. Returns once a window named `firstWindow` shows.
    bool start(const QString &program,
               const QProcessEnvironment &extra = {},
               const QString &firstWindow = QStringLiteral("Orvex"))
    {
        if (!m_displayStarted) {
            if (!m_framebuffer.isValid() || !m_display.start(m_framebuffer.path(), m_screen))
                return false;
            m_displayStarted = true;
        }
        m_environment = m_display.environment();
        m_environment.insert(QStringLiteral("HOME"), m_home);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
        m_environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), m_home + QStringLiteral("/Documents"));
        m_environment.insert(QStringLiteral("QD_DISABLE_SEND_CRASH_REPORT_DIALOG"), QStringLiteral("1"));
        if (m_checksCollector)
            checkTheCollector(m_environment);
        m_environment.insert(extra);
        {
            // The usage-data question of a first start is answered already.
            QSettings settings(m_home + QStringLiteral("/settings/Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
            settings.setValue("WelcomePage/TelemetryPromptAnswered", true);
        }
        m_orvex.setProcessEnvironment(m_environment);
        m_output.attach(m_orvex);
        // An application id of its own, so tests running at once are no second start of one another.
        m_orvex.start(program, {"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces), "-settingspath",
                                m_home + QStringLiteral("/settings")});
        return m_orvex.waitForStarted(WholeProgramTimeout)
               && xdotool({"search", "--sync", "--onlyvisible", "--name", firstWindow});
    }

    bool xdotool(const QStringList &arguments) const { return run(arguments).has_value(); }

    // What xdotool printed, empty when it failed.
    QString xdotoolOutput(const QStringList &arguments) const { return run(arguments).value_or(QString()); }

    // The windows mapped on the display whose names match the pattern, the
    // root window, menus and popups among them when it is empty.
    QStringList windows(const QString &name = QString()) const
    {
        return run({"search", "--onlyvisible", "--name", name}).value_or(QString()).split('\n', Qt::SkipEmptyParts);
    }

    // Each mapped window on a line of its own, with its name and place:
    // what a failure shows of the screen.
    QString describeWindows() const
    {
        QStringList lines;
        for (const QString &window : windows()) {
            const QRect area = geometry(window);
            lines << QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
                         .arg(window, xdotoolOutput({"getwindowname", window}))
                         .arg(area.x())
                         .arg(area.y())
                         .arg(area.width())
                         .arg(area.height());
        }
        return lines.join('\n');
    }

    // Where a window stands on the screen, empty when it is gone.
    QRect geometry(const QString &window) const
    {
        const std::optional<QString> info = run({"-id", window}, QStringLiteral("xwininfo"));
        if (!info)
            return {};
        const auto field = [&](const QString &key) {
            for (const QString &line : info->split('\n')) {
                const QString trimmed = line.trimmed();
                if (trimmed.startsWith(key + ':'))
                    return trimmed.mid(key.size() + 1).trimmed().toInt();
            }
            return 0;
        };
        return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
    }

    void click(QPoint at, int button = 1) const
    {
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", QString::number(button)});
    }

    // A click at a place of the main window.
    void clickInWindow(QPoint at) const { click(m_origin + at); }

    void key(const QStringList &keys) const { xdotool(QStringList{"key"} + keys); }

    // Gives the window the keyboard and waits until it holds it. With no
    // window manager a new or clicked window takes the focus only once the
    // program has handled it, and a key pressed before goes to the root
    // window and is lost.
    bool focus(const QString &window) const
    {
        if (window.isEmpty())
            return false;
        xdotool({"windowfocus", window});
        return pollUntil(QDeadlineTimer(WholeProgramTimeout),
                         [&] { return xdotoolOutput({"getwindowfocus", "-f"}) == window; });
    }

    // The keys, pressed once the window holds the keyboard; false when it
    // never did.
    bool keyTo(const QString &window, const QStringList &keys) const
    {
        if (!focus(window))
            return false;
        key(keys);
        return true;
    }

    // A key sent to the window itself, whichever holds the keyboard, then
    // let go of: a press that closes the window ends xdotool before its
    // release, and the key would stay down.
    void keyToWindow(const QString &window, const QString &key) const
    {
        xdotool({"key", "--window", window, key});
        xdotool({"keyup", key});
    }

    // Ctrl+Q once the main window holds the keyboard.
    bool pressQuit() const { return keyTo(m_mainWindow, {"ctrl+q"}); }

    void type(const QString &text) const { xdotool({"type", "--delay", "30", text}); }

    // The screen as Xvfb keeps it.
    QImage screen() const { return screenImage(screenFile()); }

    // Whether an area shows a drawn window: next to no black (a new window
    // is black until its first frame) and more than two colours.
    bool drawn(const QRect &area) const
    {
        const QImage image = screen();
        int points = 0;
        int black = 0;
        QSet<QRgb> colours;
        for (int y = area.top() + 4; y < area.bottom() + 1 - 4; y += 7) {
            for (int x = area.left() + 4; x < area.right() + 1 - 4; x += 7) {
                if (!image.valid(x, y))
                    continue;
                const QRgb colour = image.pixel(x, y) & 0xFFFFFF;
                ++points;
                black += colour == 0;
                colours.insert(colour);
            }
        }
        return points > 0 && black < points / 20 && colours.size() > 2;
    }

    // Waits until the window is drawn; its geometry, or nothing.
    std::optional<QRect> waitDrawn(const QString &window, const QDeadlineTimer &deadline) const
    {
        QRect area;
        if (!pollUntil(deadline, [&] {
                area = geometry(window);
                return !area.isEmpty() && drawn(area);
            }))
            return std::nullopt;
        return area;
    }

    // Waits for the program's main window, the largest one mapped, and
    // takes its corner as the origin of clickInWindow() and of the helpers
    // below.
    QString mainWindow(const QDeadlineTimer &deadline)
    {
        QString window;
        pollUntil(deadline, [&] {
            qint64 largest = 0;
            for (const QString &candidate : windows(QStringLiteral("."))) {
                const QRect area = geometry(candidate);
                if (area.width() >= 640 && qint64(area.width()) * area.height() > largest) {
                    largest = qint64(area.width()) * area.height();
                    window = candidate;
                }
            }
            return !window.isEmpty();
        });
        if (!window.isEmpty())
            m_origin = geometry(window).topLeft();
        m_mainWindow = window;
        return window;
    }

    QPoint origin() const { return m_origin; }
    void setOrigin(QPoint origin) { m_origin = origin; }

    // The home button of the window's tab strip: true while checked (the
    // welcome page shows), false while not (a project shows), nothing while
    // the strip is not drawn yet. The pointer over the button reads as
    // checked too.
    std::optional<bool> homeChecked() const { return homeChecked(screen()); }

    // Whether the welcome page shows: the home button checked and the page's
    // logo drawn at the top of its side bar. The button alone cannot tell:
    // after a click on it, the pointer over it lights it while the program
    // is still leaving the project and shows it.
    bool welcomeShown() const
    {
        const QImage image = screen();
        if (homeChecked(image) != true)
            return false;
        const QRect logo = WelcomeLogo.translated(m_origin);
        if (!image.rect().contains(logo))
            return false;
        int bright = 0;
        for (int y = logo.top(); y <= logo.bottom(); ++y) {
            for (int x = logo.left(); x <= logo.right(); ++x)
                bright += qGray(image.pixel(x, y)) > 200;
        }
        return 3 * bright >= logo.width() * logo.height();
    }

    // Waits until the welcome page shows, with the strip drawn.
    bool waitWelcome(const QDeadlineTimer &deadline) const
    {
        return pollUntil(deadline, [&] { return welcomeShown(); });
    }

    // Waits until a project shows (home unchecked).
    bool waitDesign(const QDeadlineTimer &deadline) const
    {
        return pollUntil(deadline, [&] { return homeChecked() == false; });
    }

    struct Popup
    {
        QString window;
        QRect geometry;
        QList<int> lines;
    };

    // Clicks (or hovers) at a place and waits for a new window showing at
    // least `minimumLines` lines of text, read with the pointer out of the
    // way; no window when none opened.
    Popup openPopup(QPoint at, bool hover = false, int minimumLines = 0, int timeout = 30000) const
    {
        return openPopupWhen(at, hover, minimumLines, timeout, [](const Popup &) { return true; });
    }

    // As openPopup(), for a menu whose lines are then clicked: a window maps
    // before it is drawn and shows what was there until then, text lines
    // too, so its lines are taken once two readings agree and the first
    // sits where a menu's entry does (a greyed first entry reads unlit).
    // A right click (button 3) opens a context menu.
    Popup openMenu(QPoint at, bool hover = false, int minimumLines = 0, int timeout = 30000, int button = 1) const
    {
        QList<int> last;
        return openPopupWhen(at, hover, minimumLines, timeout, [&](const Popup &popup) {
            const bool steady = popup.lines == last;
            last = popup.lines;
            if (!steady || popup.lines.isEmpty())
                return false;
            const int offset = popup.lines.first() - (popup.geometry.top() + MenuPadding + MenuEntryHeight / 2);
            return offset >= -4 && (offset + 4) % MenuEntryHeight <= 8;
        }, button);
    }

    template<typename Taken>
    Popup openPopupWhen(QPoint at, bool hover, int minimumLines, int timeout, Taken &&taken, int button = 1) const
    {
        const QStringList known = windows();
        if (hover)
            xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        else
            click(at, button);
        Popup popup;
        const QDeadlineTimer deadline(timeout);
        pollUntil(deadline, [&] {
            for (const QString &window : windows()) {
                if (known.contains(window))
                    continue;
                // A popup has no title of its own, so it shows the program's
                // name; a window titled otherwise that opened meanwhile is a
                // dialog or a message, never taken for the popup.
                const QString name = xdotoolOutput({"getwindowname", window});
                if (!name.isEmpty() && name != QLatin1String("Orvex"))
                    continue;
                popup.window = window;
                return true;
            }
            return false;
        });
        if (popup.window.isEmpty())
            return popup;
        const QRect first = geometry(popup.window);
        xdotool({"mousemove", QString::number(first.right() + 1 + 200), QString::number(first.bottom() + 1 + 100)});
        // Under load the popup may map before it is drawn, and grow after
        // its first frame: its place is taken once two readings agree and
        // its text shows.
        pollUntil(QDeadlineTimer(timeout), [&] {
            const QRect area = geometry(popup.window);
            const bool steady = !popup.geometry.isNull() && popup.geometry == area;
            popup.geometry = area;
            popup.lines = textLines(screen(), QRect(QPoint(area.left() + 8, area.top() + 4),
                                                    QPoint(area.left() + 119, area.bottom() - 4)));
            return steady && popup.lines.size() >= minimumLines && taken(popup);
        });
        return popup;
    }

    // Triggers the main menu's entry on its given text line, or the given
    // entry of the submenu that line opens. False when a menu did not open.
    bool mainMenu(int line, std::optional<int> submenuEntry = std::nullopt) const
    {
        const Popup menu = openMenu(m_origin + MainMenuButton, false, line + 1);
        if (menu.window.isEmpty() || menu.lines.size() <= line)
            return false;
        const QPoint entry(menu.geometry.left() + 40, menu.lines[line]);
        if (!submenuEntry) {
            click(entry);
            return true;
        }
        const Popup submenu = openMenu(entry, true, 1);
        if (submenu.window.isEmpty())
            return false;
        // Entries touch, so blank ones count too.
        click({submenu.geometry.left() + 40,
               submenu.geometry.top() + MenuPadding + MenuEntryHeight * *submenuEntry + MenuEntryHeight / 2});
        return true;
    }

    // Triggers a main menu entry (see mainMenu()) until a window of that
    // title shows. Under load a menu may miss the click that should trigger
    // its entry: what is open closes and the menu is tried again, three
    // times at most.
    bool openFromMainMenu(const QString &title, int line, std::optional<int> submenuEntry = std::nullopt) const
    {
        const qsizetype known = windows().size();
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (mainMenu(line, submenuEntry)
                && pollUntil(QDeadlineTimer(30000), [&] { return !windows(title).isEmpty(); }))
                return true;
            key({"Escape"});
            key({"Escape"});
            pollUntil(QDeadlineTimer(30000), [&] { return windows().size() <= known; });
        }
        return false;
    }

    // Types the folder (and the quoted names) into the open file dialog of
    // that title, once it shows: mapped, given the keyboard and drawn. The
    // program takes the keys in order, so the names reach the folder's
    // listing. True once the dialog has closed.
    bool chooseInFileDialog(const QString &title, const QString &folder, const QStringList &names = {}) const
    {
        QStringList dialog;
        if (!pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return !(dialog = windows(title)).isEmpty(); })
            || !waitDrawn(dialog.first(), QDeadlineTimer(WholeProgramTimeout)))
            return false;
        if (!focus(dialog.first()))
            return false;
        type(folder);
        key({"Return"});
        if (!names.isEmpty()) {
            QStringList quoted;
            for (const QString &name : names)
                quoted << '"' + name + '"';
            type(quoted.join(' '));
            key({"Return"});
        }
        return pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return windows(title).isEmpty(); });
    }

    // File > Import Assets, given the files: File is the main menu's seventh
    // entry, "Import Assets" the second of File.
    bool importAssets(const QString &folder, const QStringList &names) const
    {
        return openFromMainMenu(QStringLiteral("Add Assets"), 6, 1)
               && chooseInFileDialog(QStringLiteral("Add Assets"), folder, names);
    }

    // Saves the screen, or an area of it, into ORVEX_SCREENSHOT_DIR when
    // that is set, for a look by eye.
    void saveScreen(const QString &name, const QRect &area = {}) const
    {
        const QImage image = screen();
        saveImage(name, area.isEmpty() ? image : image.copy(area));
    }

    // A picture a test took, such as the frame a check failed on.
    static void saveImage(const QString &name, const QImage &image)
    {
        const QString folder = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        image.save(folder + '/' + name);
    }

    // Double-clicks the preview of the first project card on the welcome
    // page (below the tab bar and the page header) once the card shows,
    // then waits until the project shows: the render process has drawn it
    // (it keeps a pipeline cache only once it has a scene) and the canvas's
    // light background has replaced the dark welcome page at the canvas's
    // lower right. The card shows once its preview differs from the empty
    // page beside it. One double-click only: a second one could land on the
    // opened canvas.
    bool openFirstProject(const QDeadlineTimer &deadline) const
    {
        const QString rendered = m_home + QStringLiteral("/.cache/orvexstage");
        const auto canvasLight = [&] {
            const int spot = pixel(980, 640);
            const int brightness = ((spot >> 16 & 0xFF) + (spot >> 8 & 0xFF) + (spot & 0xFF)) / 3;
            return spot != -1 && brightness > 0x80;
        };
        const auto opened = [&] { return canvasLight() && QFileInfo::exists(rendered); };
        const auto cardShown = [&] {
            const int card = pixel(478, 210);
            const int page = pixel(800, 600);
            return card != -1 && page != -1 && card != page;
        };
        // Back from a project, the screen can still show its canvas for a
        // while after the home button is checked; a card is looked for, and
        // the open told, only once the welcome page is drawn.
        while (canvasLight() && !deadline.hasExpired())
            QThread::msleep(50);
        while (!cardShown() && !deadline.hasExpired())
            QThread::msleep(100);
        xdotool({"mousemove", "--sync", "478", "210", "click", "--repeat", "2", "1"});
        while (!opened() && !deadline.hasExpired())
            QThread::msleep(100);
        return opened();
    }

    // The colour on screen as 0xRRGGBB, -1 where the screen cannot be read.
    // Xvfb keeps its framebuffer as an XWD file: a header of big-endian
    // words, a colour map, then rows of 32-bit BGRX pixels.
    int pixel(int x, int y) const
    {
        QFile screen(screenFile());
        if (!screen.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray header = screen.read(100);
        if (header.size() < 100)
            return -1;
        const auto word = [&](int index) { return qFromBigEndian<quint32>(header.constData() + 4 * index); };
        if (x < 0 || y < 0 || quint32(x) >= word(4) || quint32(y) >= word(5))
            return -1;
        const qint64 offset = qint64(word(0)) + qint64(word(19)) * 12 + qint64(y) * word(12) + qint64(x) * 4;
        if (!screen.seek(offset))
            return -1;
        const QByteArray bgr = screen.read(3);
        if (bgr.size() < 3)
            return -1;
        return (uchar(bgr[2]) << 16) | (uchar(bgr[1]) << 8) | uchar(bgr[0]);
    }

    // Ctrl+Q with the pointer at (x, y), then the program ends on its own.
    bool quit(int x, int y)
    {
        xdotool({"mousemove", QString::number(x), QString::number(y)});
        // Without the main window known, the key goes where the focus is.
        if (m_mainWindow.isEmpty())
            key({"ctrl+q"});
        else if (!pressQuit())
            return false;
        return m_orvex.waitForFinished(WholeProgramTimeout) && m_orvex.exitStatus() == QProcess::NormalExit;
    }

    // SIGTERM, as a logout or a system shutdown sends it.
    void terminate() { m_orvex.terminate(); }

    // The project caches the program keeps below its home.
    QStringList cacheFiles() const
    {
        QStringList files;
        QDirIterator caches(m_home, {QStringLiteral("*.orvexCache")}, QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
        while (caches.hasNext())
            files << caches.next();
        return files;
    }

    // The cache the program keeps for a project file, named by the digest of
    // its path; empty while there is none.
    QString cacheOf(const QString &projectFile) const
    {
        const QString name = QString::fromLatin1(
            QCryptographicHash::hash(projectFile.toUtf8(), QCryptographicHash::Md5).toHex());
        const QStringList files = cacheFiles();
        const auto found = std::ranges::find_if(files, [&](const QString &file) {
            return QFileInfo(file).completeBaseName() == name;
        });
        return found != files.end() ? *found : QString();
    }

    // Whether the render process has told the program about a node: its
    // information is in the project's cache.
    bool reported(const QString &node) const
    {
        return std::ranges::any_of(cacheFiles(), [&](const QString &cache) {
            return sqliteQuery(cache, "SELECT COUNT(*) FROM instance_infos WHERE node_id=" + node).toInt() > 0;
        });
    }

    // The program's render processes (its orvexstage children) now.
    QList<qint64> renderProcesses() const
    {
        QList<qint64> found;
        const qint64 parent = m_orvex.processId();
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!number || !stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold spaces.
            const QByteArray line = stat.readAll();
            const qsizetype open = line.indexOf('(');
            const qsizetype close = line.lastIndexOf(')');
            if (open < 0 || close < open || line.mid(open + 1, close - open - 1) != "orvexstage")
                continue;
            const QList<QByteArray> fields = line.mid(close + 2).split(' ');
            if (fields.size() > 1 && fields.at(1).toLongLong() == parent)
                found.append(pid);
        }
        return found;
    }

    // Whether the program has ended within the time, waiting for it.
    bool ended(int timeout)
    {
        return m_orvex.state() == QProcess::NotRunning || m_orvex.waitForFinished(timeout);
    }

    // The program's exit code once it has ended on its own in time.
    std::optional<int> exitCode(int timeout = 30000)
    {
        if (m_orvex.state() != QProcess::NotRunning && !m_orvex.waitForFinished(timeout))
            return std::nullopt;
        if (m_orvex.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_orvex.exitCode();
    }

    // The screen as an XWD file, for a look when a test fails.
    QString screenFile() const { return m_framebuffer.filePath(QStringLiteral("Xvfb_screen0")); }

    // What the program printed since the last call.
    QString output() { return QString::fromUtf8(m_output.takeNew()); }

private:
    std::optional<bool> homeChecked(const QImage &image) const
    {
        const QPoint home = m_origin + HomeButton;
        // The strip's own colour, right of its last tab.
        const QPoint stripSpot = m_origin + QPoint(600, 2);
        if (!image.valid(home) || !image.valid(stripSpot))
            return std::nullopt;
        const QRgb strip = image.pixel(stripSpot) & 0xFFFFFF;
        const QRgb button = image.pixel(home) & 0xFFFFFF;
        if (strip == 0 || button == 0)
            return std::nullopt;
        return button != strip;
    }

    // What the tool printed, nothing when it failed.
    std::optional<QString> run(const QStringList &arguments, const QString &tool = QStringLiteral("xdotool")) const
    {
        if (tool == QLatin1String("xdotool")) {
            const XdotoolRun xdotool = runXdotool(m_environment, arguments, WholeProgramTimeout);
            return xdotool.succeeded() ? std::optional<QString>(xdotool.output) : std::nullopt;
        }
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(tool, arguments);
        if (!process.waitForFinished(WholeProgramTimeout) || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QString m_home;
    QSize m_screen;
    QPoint m_origin;
    QString m_mainWindow;
    QTemporaryDir m_framebuffer;
    XvfbDisplay m_display;
    bool m_displayStarted = false;
    bool m_checksCollector = true;
    QProcessEnvironment m_environment;
    QProcess m_orvex;
    ProgramOutput m_output;
};

// How profiledStart() ends the program once it has started: SIGTERM lets
// it write what it keeps at quit, SIGKILL does not.
enum class ProgramEnd { Terminate, Kill };

// Starts `program` offscreen with every file it writes below `dir` (home,
// temporary files, settings) and "-profile", waits until the plugin
// manager's profile has ended and the event loop has answered a second
// start, then ends it; everything it wrote to standard error.
inline QString profiledStart(const QString &program,
                             const QString &dir,
                             const QStringList &arguments = {},
                             ProgramEnd end = ProgramEnd::Kill)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", dir + QStringLiteral("/home"));
    env.insert("TMPDIR", dir + QStringLiteral("/tmp"));
    env.insert("XDG_CONFIG_HOME", dir + QStringLiteral("/home/config"));
    env.insert("XDG_CACHE_HOME", dir + QStringLiteral("/home/cache"));
    env.insert("XDG_DATA_HOME", dir + QStringLiteral("/home/data"));
    env.remove("QT_LOGGING_RULES");
    env.remove("ZIZIDOZIVEZ_QML_HOT_RELOAD");
    checkTheCollector(env);
    QDir().mkpath(dir + QStringLiteral("/tmp"));
    const QStringList programArguments = QStringList{"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                     "-settingspath", dir + QStringLiteral("/settings"), "-profile"}
                                         + arguments;
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, programArguments);
    EXPECT_TRUE(process.waitForStarted());
    QByteArray errors;
    const QDeadlineTimer deadline(WholeProgramTimeout);
    while (!errors.contains("Total startup:") && process.state() == QProcess::Running && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
    }
    // What the first turns of the event loop report is written once the
    // loop has answered a second start.
    if (errors.contains("Total startup:")) {
        EXPECT_TRUE(secondStartAnswered(program, programArguments, env));
    }
    if (end == ProgramEnd::Terminate) {
        process.terminate();
        if (!process.waitForFinished(30000))
            process.kill();
    } else {
        process.kill();
    }
    process.waitForFinished();
    errors += process.readAllStandardError();
    expectNoQmlWarnings(errors);
    return QString::fromUtf8(errors);
}

} // namespace TestSupport
