/*
 * Sorts gesture and wheel events into zoom and pan signals and leaves the rest to the watched
 * widget. A handler returns true only after emitting a signal, which stops the event there; false
 * lets the widget have it. The outcome of a Control wheel depends on which signals are connected,
 * with zoomChanged() taking precedence over the pair zoomIn() and zoomOut().
 */
#include "navigation2dfilter.h"

#include <designercore/settings/designersettings.h>

#include <QGestureEvent>
#include <QMetaMethod>
#include <QPinchGesture>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace UIComponents {

Navigation2dFilter::Navigation2dFilter(QWidget *parent, ZizIdozivez::DesignerSettings *settings)
    : QObject(parent)
    , m_settings(settings)
{
    // Qt sends pinch gestures only to widgets that have grabbed them, so without this
    // gestureEvent() would not be reached for the parent.
    if (parent)
        parent->grabGesture(Qt::PinchGesture);
}

bool Navigation2dFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Gesture)
        return gestureEvent(event);
    if (event->type() == QEvent::Wheel)
        return wheelEvent(watched, event);
    return QObject::eventFilter(watched, event);
}

bool Navigation2dFilter::gestureEvent(QEvent *event)
{
    auto *gestures = static_cast<QGestureEvent *>(event);
    auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture));
    if (!pinch || !pinch->changeFlags().testFlag(QPinchGesture::ScaleFactorChanged))
        return false;
    // The signal carries the change and not the factor: 1.1 gives about 0.1 and 0.9 about -0.1.
    emit zoomChanged(-(1.0 - pinch->scaleFactor()), pinch->startCenterPoint());
    event->accept();
    return true;
}

bool Navigation2dFilter::wheelEvent(QObject *watched, QEvent *event)
{
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!wheel->modifiers().testFlag(Qt::ControlModifier)) {
        // Touchpad scrolling pans; an ordinary wheel scrolls the view.
        if (wheel->source() != Qt::MouseEventSynthesizedBySystem)
            return false;
        emit panChanged(QPointF(wheel->pixelDelta()));
        event->accept();
        return true;
    }

    const QPoint angle = wheel->angleDelta();
    const int dx = angle.x();
    const int dy = angle.y();
    if (isSignalConnected(QMetaMethod::fromSignal(&Navigation2dFilter::zoomChanged))) {
        if (dx == 0 && dy == 0)
            return false;
        double factor = 1.0;
        if (m_settings)
            factor = m_settings->value(ZizIdozivez::DesignerSettingsKey::EditorZoomFactor, 1.0).toDouble();
        // One wheel notch is 120, so with the default factor 1.0 it zooms by 0.05; a purely
        // horizontal notch of 120 gives -0.05.
        const double step = factor / 20.0;
        // A horizontal wheel zooms with the opposite sign.
        const int delta = std::abs(dx) > std::abs(dy) ? -dx : dy;
        // The event reaches the filter on its way to the watched widget, so
        // its position is already in that widget's coordinates.
        emit zoomChanged(delta / 120.0 * step, wheel->position());
        event->accept();
        return true;
    }
    // Both must be connected, or the event is left to the widget.
    if (isSignalConnected(QMetaMethod::fromSignal(&Navigation2dFilter::zoomIn))
        && isSignalConnected(QMetaMethod::fromSignal(&Navigation2dFilter::zoomOut))) {
        if (dx == 0 && dy == 0)
            return false;
        // The larger movement decides, the vertical one on a tie. It can't be 0 here, so the else
        // branch means a negative value.
        const int delta = std::abs(dy) >= std::abs(dx) ? dy : dx;
        if (delta > 0)
            emit zoomIn();
        else
            emit zoomOut();
        event->accept();
        return true;
    }
    return false;
}

} // namespace UIComponents
