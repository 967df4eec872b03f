// The first-frame line of the start-up benchmark's widgets windows: printed
// once the window's first exposure is painted, when ORVEX_REPORT_FIRST_FRAME
// is set.
#pragma once

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

class FirstFrame : public QObject
{
public:
    FirstFrame(QWidget *window, const char *line)
        : m_window(window)
        , m_line(line)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_pending && watched == m_window->windowHandle()
            && m_window->windowHandle()->isExposed()) {
            // The exposure is painted and flushed before the timer fires.
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                if (qEnvironmentVariableIsSet("ORVEX_REPORT_FIRST_FRAME")) {
                    std::fprintf(stderr, "%s\n", m_line);
                    std::fflush(stderr);
                }
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    const char *m_line;
    bool m_pending = false;
};
