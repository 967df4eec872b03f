/*
 * Wraps a ScreenColorPicker: the constructor passes its colour and active signals on as this
 * object's own, invoke starts it with the window focused at that moment, and leaveEyeDropperMode
 * forwards to it.
 */
#include "eyedropper.h"

#include <QGuiApplication>

namespace QmlComponents {

EyeDropper::EyeDropper(QObject *parent)
    : QObject(parent)
{
    connect(&m_picker, &UIComponents::ScreenColorPicker::colorPicked, this, &EyeDropper::currentColorChanged);
    connect(&m_picker, &UIComponents::ScreenColorPicker::activeChanged, this, &EyeDropper::activeChanged);
}

void EyeDropper::invoke()
{
    m_picker.start(QGuiApplication::focusWindow());
}

void EyeDropper::leaveEyeDropperMode(const QPoint &position, UIComponents::EyeDropperLeaveMode mode)
{
    m_picker.leave(position, mode);
}

} // namespace QmlComponents
