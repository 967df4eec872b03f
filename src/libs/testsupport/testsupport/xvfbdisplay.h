#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

namespace TestSupport {

// A display of its own for programs that render: Xvfb with Mesa's software
// OpenGL. Xvfb picks a free display number and tells it when ready.
class XvfbDisplay
{
public:
    ~XvfbDisplay()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(60000);
        }
    }

    // With a framebuffer directory, Xvfb keeps the screen there as an XWD
    // file ("Xvfb_screen0") that tests can read pixels from.
    bool start(const QString &framebufferDirectory = {}, QSize screen = {1280, 1024})
    {
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        // Its messages (the keymap compiler's warnings for each new key among
        // them) would fill a pipe nobody reads while a test polls, and a full
        // pipe stops the whole display.
        m_xvfb.setStandardErrorFile(QProcess::nullDevice());
        // Without -noreset Xvfb resets itself whenever its last client leaves,
        // and a client that connects during the reset is refused: a test that
        // starts one short-lived xdotool after another met that now and then.
        QStringList arguments{"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0",
                              QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())};
        if (!framebufferDirectory.isEmpty())
            arguments << "-fbdir" << framebufferDirectory;
        m_xvfb.start(QStringLiteral("Xvfb"), arguments);
        if (!m_xvfb.waitForStarted(60000))
            return false;
        QByteArray number;
        const QDeadlineTimer deadline(60000);
        while (!number.contains('\n') && !deadline.hasExpired() && m_xvfb.state() == QProcess::Running) {
            m_xvfb.waitForReadyRead(100);
            number += m_xvfb.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return false;
        m_name = ':' + QString::fromLatin1(number.trimmed());
        return true;
    }

    // The display's name, ":N".
    QString name() const { return m_name; }

    // An environment that renders on this display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        return environment;
    }

private:
    QProcess m_xvfb;
    QString m_name;
};

} // namespace TestSupport
