/*
 * Follows the view's Enter and Leave events to move an event filter on and off the view's window,
 * and reports modifier keys seen there; it consumes no event.
 */
#include "toolbase/modifierwatcher.h"

#include <QKeyEvent>

namespace InfinityCanvas {

ModifierWatcher::ModifierWatcher(QWidget *view, std::function<void(Qt::KeyboardModifiers)> callback, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_callback(std::move(callback))
{
    if (view)
        view->installEventFilter(this);
}

ModifierWatcher::~ModifierWatcher()
{
    watchWindow(nullptr);
    if (m_view)
        m_view->removeEventFilter(this);
}

void ModifierWatcher::watchWindow(QWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

bool ModifierWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && m_view) {
        // The window is looked up at each Enter, because the view may sit in another one by then;
        // a null handle watches nothing.
        if (event->type() == QEvent::Enter)
            watchWindow(m_view->window()->windowHandle());
        else if (event->type() == QEvent::Leave)
            watchWindow(nullptr);
        return false;
    }
    if (watched != m_window || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    if (keyEvent->isAutoRepeat() || (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt))
        return false;
    // modifiers() gives the state after the event: pressing Ctrl alone reports Ctrl, releasing it
    // reports none.
    if (m_view && m_view->testAttribute(Qt::WA_UnderMouse) && !m_view->hasFocus() && m_callback)
        m_callback(keyEvent->modifiers());
    return false;
}

} // namespace InfinityCanvas
