/*
 * Holds start-up work back until the main window has been painted once, then releases it piece by
 * piece. An event filter on the application waits for the main window's first exposure; work
 * handed in before that queues up in the watcher, later work goes straight to the event loop. The
 * opening of the core is the second trigger, for programs without a real main window or with one
 * that is never exposed. Without a watcher everything counts as shown.
 */
#include "firstframe.h"

#include "icore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <vector>

namespace Core {

namespace {

struct Waiting
{
    QPointer<QObject> context;
    // Tells "no context was given" from "the context has died", since the pointer is null in both
    // cases; only the second drops the work.
    bool hasContext = false;
    std::function<void()> work;
};

class FirstFrameWatcher : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Expose is also sent when a window gets covered or hidden, hence the isExposed test
        // below. m_pending keeps a second exposure from queueing markShown again.
        if (event->type() == QEvent::Expose && !m_shown && !m_pending) {
            auto window = qobject_cast<QWindow *>(watched);
            QWidget *main = ICore::mainWindow();
            if (window && window->isExposed() && main && main->objectName() != QLatin1String("Core.MainWindowPlaceholder")
                && main->windowHandle() == window) {
                // The exposure is handled (painted and flushed) before this runs.
                m_pending = true;
                QTimer::singleShot(0, this, [this] { markShown(); });
            }
        }
        return false;
    }

    void markShown()
    {
        if (m_shown)
            return;
        m_shown = true;
        qApp->removeEventFilter(this);
        if (qEnvironmentVariableIsSet("ORVEX_REPORT_FIRST_FRAME")) {
            std::fprintf(stderr, "orvex: first frame of the main window\n");
            std::fflush(stderr);
        }
        runNext();
    }

    // One at a time, each in its own pass of the event loop, so that input
    // between them is not held up.
    void runNext()
    {
        if (m_waiting.empty())
            return;
        QTimer::singleShot(0, this, [this] {
            if (m_waiting.empty())
                return;
            // Taken out of the list before it runs, so the list is consistent whatever the work
            // does.
            Waiting entry = std::move(m_waiting.front());
            m_waiting.erase(m_waiting.begin());
            if (!entry.hasContext || entry.context)
                entry.work();
            runNext();
        });
    }

    bool m_shown = false;
    bool m_pending = false;
    std::vector<Waiting> m_waiting;
};

QPointer<FirstFrameWatcher> s_watcher;

} // namespace

void runAfterFirstFrame(QObject *context, std::function<void()> work)
{
    // Work that arrives after the first frame does not join the list, so it may run before entries
    // still waiting there.
    if (!s_watcher || s_watcher->m_shown) {
        QTimer::singleShot(0, context ? context : qApp, std::move(work));
        return;
    }
    s_watcher->m_waiting.push_back({context, context != nullptr, std::move(work)});
}

bool isFirstFrameShown()
{
    return !s_watcher || s_watcher->m_shown;
}

namespace Internal {

void watchFirstFrame(QObject *owner)
{
    if (s_watcher || !qApp)
        return;
    s_watcher = new FirstFrameWatcher(owner);
    qApp->installEventFilter(s_watcher);
}

void firstFrameCoreOpened()
{
    if (!s_watcher || s_watcher->m_shown || s_watcher->m_pending)
        return;
    QWidget *main = ICore::mainWindow();
    if (!main || main->objectName() == QLatin1String("Core.MainWindowPlaceholder")) {
        s_watcher->markShown();
        return;
    }
    // A main window the platform never exposes (started minimised, say) must
    // not hold the waiting work back for good.
    QTimer::singleShot(3000, s_watcher, [] { s_watcher->markShown(); });
}

} // namespace Internal

} // namespace Core
