#include "eyedropper.h"

#include <uicomponents/screencolorpicking.h>

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtGui/qpa/qplatformservices.h>

using UIComponents::EyeDropperEventFilter;
using UIComponents::EyeDropperLeaveMode;

namespace QmlComponents {

EyeDropper::EyeDropper(QObject *parent)
    : QObject(parent)
{}

EyeDropper::~EyeDropper()
{
    if (m_active)
        leaveEyeDropperMode(QCursor::pos(), EyeDropperLeaveMode::Accept);
    if (m_platformPicker)
        m_platformPicker->deleteLater();
}

void EyeDropper::invoke()
{
    if (m_active)
        return;

    if (!m_window) {
        m_window = QGuiApplication::focusWindow();
        if (!m_window) {
            qWarning("No window found, cannot enter eyeDropperMode.");
            return;
        }
    }

    if (QPlatformServices *services = QGuiApplicationPrivate::platformIntegration()->services();
        services && services->hasCapability(QPlatformServices::Capability::ColorPicking)) {
        if (QPlatformServiceColorPicker *picker = services->colorPicker(m_window)) {
            m_platformPicker = picker;
            connect(picker, &QPlatformServiceColorPicker::colorPicked, this, [this, picker](const QColor &color) {
                picker->deleteLater();
                if (!(color.isValid() && color.alpha() == 0))
                    emit currentColorChanged(color);
                m_active = false;
                emit activeChanged();
            });
            m_active = true;
            emit activeChanged();
            picker->pickColor();
            return;
        }
    }

    if (!m_eventFilter) {
        m_eventFilter = std::make_unique<EyeDropperEventFilter>(
            [this](const QPoint &position, EyeDropperLeaveMode mode) { leaveEyeDropperMode(position, mode); },
            [this](const QPoint &position) {
                m_currentColor = UIComponents::grabScreenColor(position);
                updateCursor(position);
            });
    }

    if (!m_window->setMouseGrabEnabled(true))
        return;
    if (!m_window->setKeyboardGrabEnabled(true)) {
        // Half a grab would leave the pointer captured with no way out.
        m_window->setMouseGrabEnabled(false);
        return;
    }
    m_grabbed = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    m_cursorPushed = true;
    updateCursor(QCursor::pos());
    m_window->installEventFilter(m_eventFilter.get());
    m_active = true;
    emit activeChanged();
}

void EyeDropper::leaveEyeDropperMode(const QPoint &position, EyeDropperLeaveMode mode)
{
    if (!m_active)
        return;
    if (!m_window) {
        qWarning("Window not set, cannot leave eyeDropperMode.");
        // The grabs went with the window; give back the cursor so that the
        // magnifier does not stay and the eye dropper can start again.
        if (m_cursorPushed) {
            QGuiApplication::restoreOverrideCursor();
            m_cursorPushed = false;
        }
        m_grabbed = false;
        m_active = false;
        emit activeChanged();
        return;
    }
    if (mode == EyeDropperLeaveMode::Accept) {
        m_currentColor = UIComponents::grabScreenColor(position);
        emit currentColorChanged(m_currentColor);
    }
    if (m_eventFilter)
        m_window->removeEventFilter(m_eventFilter.get());
    if (m_grabbed) {
        m_window->setMouseGrabEnabled(false);
        m_window->setKeyboardGrabEnabled(false);
        m_grabbed = false;
    }
    if (m_cursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorPushed = false;
    }
    m_active = false;
    emit activeChanged();
    m_window = nullptr;
}

void EyeDropper::updateCursor(const QPoint &position)
{
    if (!m_window) {
        UIComponents::grabScreenRect(QRect(position - QPoint(32, 32), QSize(64, 64)));
        return;
    }
    UIComponents::setMagnifierCursor(position, m_currentColor);
}

} // namespace QmlComponents
