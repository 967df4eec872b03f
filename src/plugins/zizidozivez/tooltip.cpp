/*
 * Turns a point in a QML item into a global position and hands it to QToolTip, which keeps the one
 * tip that showText and hideText share.
 */
#include "tooltip.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QToolTip>

Tooltip::Tooltip(QObject *parent)
    : QObject(parent)
{}

void Tooltip::showText(QQuickItem *item, const QPointF &pos, const QString &text)
{
    if (!item || !item->window())
        return;
    // QToolTip belongs to Qt Widgets and needs a QApplication, not just a QGuiApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QPoint offset;
    // Inside a quick widget the item's own window is off screen; this gives the real one and the
    // offset in it. Otherwise it is null and the offset stays (0, 0).
    QWindow *window = QQuickRenderControl::renderWindowFor(item->window(), &offset);
    if (!window)
        window = item->window();
    const QPoint scenePoint = item->mapToScene(pos).toPoint() + offset;
    QToolTip::showText(window->mapToGlobal(scenePoint), text);
}

void Tooltip::hideText()
{
    // An empty text hides the tip.
    QToolTip::showText({}, {});
}
