#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QJSEngine;
class QQmlEngine;
QT_END_NAMESPACE

namespace TileManagement {

// What QML panels learn of the windows: focus changes, the main window's
// close and visibility, the cursor and the screens.
class WindowManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The engine makes the one instance per engine through this.
    static WindowManager *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Q_INVOKABLE QPoint globalCursorPosition();
    Q_INVOKABLE QRect getScreenGeometry(QPoint point);

signals:
    void focusWindowChanged(QWindow *window);
    void aboutToQuit();
    void mainWindowVisibleChanged(bool value);

private:
    WindowManager() = default;
};

} // namespace TileManagement
