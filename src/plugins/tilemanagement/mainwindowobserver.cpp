/*
 * Watches one main window through an event filter and a connection to its native window, and turns
 * closing and visibility changes into signals. setWindow() lets go of the previous window before
 * it takes the next. When the native window id changes, the filter connects to the handle again,
 * so visibility is still reported after the native window is made late or replaced.
 */
#include "mainwindowobserver.h"

#include <QEvent>
#include <QWindow>

namespace TileManagement {

namespace {
QPointer<MainWindowObserver> s_current;
} // namespace

MainWindowObserver::MainWindowObserver() = default;

MainWindowObserver::~MainWindowObserver()
{
    detach();
}

MainWindowObserver *MainWindowObserver::current()
{
    return s_current;
}

void MainWindowObserver::setCurrent(MainWindowObserver *observer)
{
    s_current = observer;
}

void MainWindowObserver::setWindow(QWidget *window)
{
    detach();
    m_window = window;
    if (!m_window)
        return;
    attachToWindowHandle();
    m_window->installEventFilter(this);
}

bool MainWindowObserver::attachToWindowHandle()
{
    if (!m_window)
        return false;
    QWindow *handle = m_window->windowHandle();
    if (!handle)
        return false;
    // The same handle can be attached more than once, and UniqueConnection then keeps one
    // visibility change from being signalled twice.
    connect(handle, &QWindow::visibleChanged, this, &MainWindowObserver::mainWindowVisibleChanged,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    return true;
}

void MainWindowObserver::detach()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    if (QWindow *handle = m_window->windowHandle())
        disconnect(handle, &QWindow::visibleChanged, this, &MainWindowObserver::mainWindowVisibleChanged);
    m_window = nullptr;
}

bool MainWindowObserver::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on in either case, so observing a close neither accepts nor refuses it.
    if (m_window && watched == m_window) {
        if (event->type() == QEvent::WinIdChange)
            attachToWindowHandle();
        else if (event->type() == QEvent::Close)
            emit aboutToQuit();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace TileManagement
