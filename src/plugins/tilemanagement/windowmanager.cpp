/*
 * Feeds QML from the application object and the main window's observer by connecting signal to
 * signal, so nothing is stored here.
 */
#include "windowmanager.h"

#include "mainwindowobserver.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace TileManagement {

WindowManager *WindowManager::create(QQmlEngine *, QJSEngine *)
{
    auto manager = new WindowManager;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, manager, &WindowManager::focusWindowChanged);
    // Without a current observer at this moment the two main window signals stay unconnected for
    // this instance.
    if (MainWindowObserver *observer = MainWindowObserver::current()) {
        connect(observer, &MainWindowObserver::aboutToQuit, manager, &WindowManager::aboutToQuit);
        connect(observer, &MainWindowObserver::mainWindowVisibleChanged, manager,
                &WindowManager::mainWindowVisibleChanged);
    }
    return manager;
}

QPoint WindowManager::globalCursorPosition()
{
    return QCursor::pos();
}

QRect WindowManager::getScreenGeometry(QPoint point)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen->geometry();
    // A point on no screen gives a null rectangle, with width and height 0.
    return {};
}

} // namespace TileManagement
