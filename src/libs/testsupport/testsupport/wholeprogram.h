#pragma once

#include "xvfbdisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QUuid>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <optional>

namespace TestSupport {

inline constexpr int WholeProgramTimeout = 60000;

// What the sqlite3 shell prints for a query on a file it opens read-only:
// one line per row.
inline QString sqliteQuery(const QString &file, const QString &sql)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {"-readonly", file, sql});
    sqlite.waitForFinished(WholeProgramTimeout);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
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
// so window and screen coordinates are the same.
class WholeProgram
{
public:
    explicit WholeProgram(const QString &home)
        : m_home(home)
    {}

    ~WholeProgram()
    {
        if (m_orvex.state() != QProcess::NotRunning) {
            m_orvex.terminate();
            if (!m_orvex.waitForFinished(WholeProgramTimeout))
                m_orvex.kill();
            m_orvex.waitForFinished(WholeProgramTimeout);
        }
    }

    // Where the welcome page looks for projects.
    QString projectsFolder() const { return m_home + QStringLiteral("/Documents/Orvex"); }

    // `extra` adds to or replaces the program's environment.
    bool start(const QString &program, const QProcessEnvironment &extra = {})
    {
        if (!m_framebuffer.isValid() || !m_display.start(m_framebuffer.path()))
            return false;
        m_environment = m_display.environment();
        m_environment.insert(QStringLiteral("HOME"), m_home);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
        m_environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), m_home + QStringLiteral("/Documents"));
        m_environment.insert(QStringLiteral("QD_DISABLE_SEND_CRASH_REPORT_DIALOG"), QStringLiteral("1"));
        m_environment.insert(extra);
        {
            // The usage-data question of a first start is answered already.
            QSettings settings(m_home + QStringLiteral("/settings/Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
            settings.setValue("WelcomePage/TelemetryPromptAnswered", true);
        }
        m_orvex.setProcessEnvironment(m_environment);
        m_orvex.setProcessChannelMode(QProcess::MergedChannels);
        // An application id of its own, so tests running at once are no second start of one another.
        m_orvex.start(program, {"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces), "-settingspath",
                                m_home + QStringLiteral("/settings")});
        return m_orvex.waitForStarted(WholeProgramTimeout)
               && xdotool({"search", "--sync", "--onlyvisible", "--name", "Orvex"});
    }

    bool xdotool(const QStringList &arguments) const { return run(arguments).has_value(); }

    // The windows mapped on the display, menus and popups among them.
    QStringList windows() const
    {
        return run({"search", "--onlyvisible", "--name", ""}).value_or(QString()).split('\n', Qt::SkipEmptyParts);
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
        const auto opened = [&] {
            const int spot = pixel(980, 640);
            const int brightness = ((spot >> 16 & 0xFF) + (spot >> 8 & 0xFF) + (spot & 0xFF)) / 3;
            return spot != -1 && brightness > 0x80 && QFileInfo::exists(rendered);
        };
        const auto cardShown = [&] {
            const int card = pixel(478, 210);
            const int page = pixel(800, 600);
            return card != -1 && page != -1 && card != page;
        };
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
        xdotool({"mousemove", QString::number(x), QString::number(y), "key", "ctrl+q"});
        return m_orvex.waitForFinished(WholeProgramTimeout) && m_orvex.exitStatus() == QProcess::NormalExit;
    }

    // The screen as an XWD file, for a look when a test fails.
    QString screenFile() const { return m_framebuffer.filePath(QStringLiteral("Xvfb_screen0")); }

    QString output() { return QString::fromUtf8(m_orvex.readAll()); }

private:
    // What xdotool printed, nothing when it failed.
    std::optional<QString> run(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral("xdotool"), arguments);
        if (!process.waitForFinished(WholeProgramTimeout) || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QString m_home;
    QTemporaryDir m_framebuffer;
    XvfbDisplay m_display;
    QProcessEnvironment m_environment;
    QProcess m_orvex;
};

} // namespace TestSupport
