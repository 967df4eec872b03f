/*
 * Lets the user take a colour from the screen, through the platform's own picker if it offers one
 * and otherwise by grabbing mouse and keyboard on a window. On the grab path the event filter
 * turns input into two callbacks: moves sample a pixel and repaint the magnifier cursor, and a
 * release or key ends the session in leave(). The grab and cursor flags record what start() took,
 * so leave() undoes just that. The free functions at the end do the screen grabbing and painting.
 */
#include "screencolorpicking.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtGui/qpa/qplatformservices.h>

namespace UIComponents {

EyeDropperEventFilter::EyeDropperEventFilter(LeaveCallback leave, MoveCallback move, QObject *parent)
    : QObject(parent)
    , m_leave(std::move(leave))
    , m_move(std::move(move))
{}

bool EyeDropperEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Swallowed so that the window does not react to the click; the pick itself waits for the
        // release.
        return true;
    case QEvent::MouseButtonRelease:
        // Remembered because key events carry no position: Return picks at the point stored here.
        m_lastPosition = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // This ends in leave(), which takes the filter off the window while eventFilter() is still
        // running. The filter object itself stays in m_eventFilter for the next start.
        m_leave(m_lastPosition, EyeDropperLeaveMode::Accept);
        return true;
    case QEvent::MouseMove:
        m_lastPosition = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        m_move(m_lastPosition);
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel) || key->key() == Qt::Key_Escape)
            m_leave(m_lastPosition, EyeDropperLeaveMode::Cancel);
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            m_leave(m_lastPosition, EyeDropperLeaveMode::Accept);
        // Keys that neither pick nor cancel are swallowed too, so typing does not reach the window
        // during a pick.
        key->accept();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

ScreenColorPicker::ScreenColorPicker(QObject *parent)
    : QObject(parent)
{}

ScreenColorPicker::~ScreenColorPicker()
{
    // Must happen here, while the members and signal connections that leave() uses still exist.
    if (m_active)
        leave(QCursor::pos(), EyeDropperLeaveMode::Accept);
    if (m_platformPicker)
        m_platformPicker->deleteLater();
}

void ScreenColorPicker::start(QWindow *window)
{
    if (m_active)
        return;

    if (!m_window) {
        m_window = window;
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
                // A valid colour with alpha 0, such as QColor(0, 0, 0, 0), is not reported, but
                // the session still ends below.
                if (!(color.isValid() && color.alpha() == 0))
                    emit colorPicked(color);
                setActive(false);
            });
            // Set before pickColor(), so that an answer arriving during that call ends with
            // inactive. In the other order the picker would stay active for good.
            setActive(true);
            picker->pickColor();
            return;
        }
    }

    if (!m_eventFilter) {
        // Built once and reused by later starts. Capturing this is fine because the picker owns
        // the filter.
        m_eventFilter = std::make_unique<EyeDropperEventFilter>(
            [this](const QPoint &position, EyeDropperLeaveMode mode) { leave(position, mode); },
            [this](const QPoint &position) {
                // Sampled first, since updateCursor() paints m_currentColor into the magnifier's
                // centre square.
                m_currentColor = grabScreenColor(position);
                updateCursor(position);
            });
    }

    // Both failure returns come before setActive(true), so a refused grab emits no activeChanged
    // and start() can be called again.
    if (!m_window->setMouseGrabEnabled(true))
        return;
    if (!m_window->setKeyboardGrabEnabled(true)) {
        // Half a grab would leave the pointer captured with no way out.
        m_window->setMouseGrabEnabled(false);
        return;
    }
    m_grabbed = true;
    // Pushes an entry for the magnifier to replace: changeOverrideCursor() has no effect while no
    // override cursor is set.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    m_cursorPushed = true;
    updateCursor(QCursor::pos());
    m_window->installEventFilter(m_eventFilter.get());
    setActive(true);
}

void ScreenColorPicker::leave(const QPoint &position, EyeDropperLeaveMode mode)
{
    if (!m_active)
        return;
    // The QPointer clears itself when the window is destroyed. Nothing is picked on this path,
    // even for Accept.
    if (!m_window) {
        qWarning("Window not set, cannot leave eyeDropperMode.");
        // The grabs went with the window; give back the cursor so that the
        // magnifier does not stay and the eye dropper can start again.
        if (m_cursorPushed) {
            QGuiApplication::restoreOverrideCursor();
            m_cursorPushed = false;
        }
        m_grabbed = false;
        setActive(false);
        return;
    }
    if (mode == EyeDropperLeaveMode::Accept) {
        m_currentColor = grabScreenColor(position);
        // Emitted while m_active is still true, so a connected slot that calls start() gets
        // nothing.
        emit colorPicked(m_currentColor);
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
    setActive(false);
    m_window = nullptr;
}

void ScreenColorPicker::setActive(bool active)
{
    m_active = active;
    emit activeChanged();
}

void ScreenColorPicker::updateCursor(const QPoint &position)
{
    // Gone with its window, it has no cursor left to change.
    if (m_window)
        setMagnifierCursor(position, m_currentColor);
}

QImage grabScreenRect(const QRect &rect)
{
    QScreen *screen = QGuiApplication::screenAt(rect.topLeft());
    // The corner can lie off every screen: on a single screen at (0, 0), a magnifier around (10,
    // 10) starts at (-22, -22). The primary screen then serves.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // grabWindow() counts from the screen's own corner. With a screen at (1920, 0), a rectangle at
    // (2000, 50) becomes (80, 50).
    const QPoint origin = rect.topLeft() - screen->geometry().topLeft();
    return screen->grabWindow(0, origin.x(), origin.y(), rect.width(), rect.height()).toImage();
}

QColor grabScreenColor(const QPoint &point)
{
    const QImage pixel = grabScreenRect(QRect(point, QSize(1, 1)));
    if (pixel.isNull())
        return QColor(0, 0, 0);
    return QColor(QColor::fromRgb(pixel.pixel(0, 0)).rgb());
}

void setMagnifierCursor(const QPoint &point, const QColor &color)
{
    // Starting 32 to the left and above puts the pointed-at pixel at (32, 32) of the grab.
    const QImage grabbed = grabScreenRect(QRect(point - QPoint(32, 32), QSize(64, 64)));
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(QRect(1, 1, 62, 62));
        painter.setClipPath(clip);
        // Source pixels 27 to 37 are centred on 32. Stretching 11 of them over 64 enlarges each
        // about 5.8 times.
        if (!grabbed.isNull())
            painter.drawImage(QRect(0, 0, 64, 64), grabbed, QRect(27, 27, 11, 11));
        painter.setClipping(false);

        int sum = 0;
        // The samples reach index 63, so a smaller or null grab is not read; the sum stays 0 and
        // the outline is white.
        if (grabbed.width() >= 64 && grabbed.height() >= 64) {
            for (const QPoint &sample : {QPoint(32, 0), QPoint(32, 63), QPoint(0, 32), QPoint(63, 32)})
                sum += qGray(grabbed.pixel(sample));
        }
        // Four greys of 0 to 255 are compared with 4 * 128. Four samples of 100 give 400 and a
        // white outline, four of 200 give 800 and a black one.
        const QColor outline = sum < 512 ? Qt::white : Qt::black;
        painter.setPen(QPen(outline, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawEllipse(QRect(1, 1, 62, 62));
        QPen square = painter.pen();
        square.setWidth(1);
        painter.setPen(square);
        painter.setBrush(color);
        painter.drawRect(QRect(26, 26, 11, 11));
    }
    QGuiApplication::changeOverrideCursor(QCursor(pixmap, 32, 32));
}

} // namespace UIComponents
