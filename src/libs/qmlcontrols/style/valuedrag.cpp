/*
 * Runs a pointer drag that the screen edges do not limit: start() notes the pointer's place, each
 * update() adds the movement since the last reading, and stop() puts the pointer back. The
 * override cursor and the application-wide event filter are held while m_active is true. The
 * filter measures nothing, so the travel grows only when the caller calls update().
 */
#include "valuedrag.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

ValueDrag::ValueDrag(QObject *parent)
    : QObject(parent)
{}

ValueDrag::~ValueDrag()
{
    // The override cursor and the filter are process-wide; leave none behind.
    if (m_active) {
        qApp->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
}

void ValueDrag::setCursorShape(Qt::CursorShape shape)
{
    if (m_cursorShape == shape)
        return;
    m_cursorShape = shape;
    if (m_active)
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    emit cursorShapeChanged();
}

void ValueDrag::start()
{
    m_startPosition = QCursor::pos();
    m_lastPosition = m_startPosition;
    m_screen = QGuiApplication::screenAt(m_startPosition);
    if (!m_screen)
        m_screen = QGuiApplication::primaryScreen();
    m_travel = {};
    // A second start() during a drag begins a new travel but must not push another override
    // cursor, since stop() pops only one.
    if (!m_active) {
        m_active = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(m_cursorShape)));
        qApp->installEventFilter(this);
        emit activeChanged();
    }
    emit travelChanged();
}

QPointF ValueDrag::update()
{
    if (!m_active)
        return {};
    const QPoint position = QCursor::pos();
    m_travel += position - m_lastPosition;
    m_lastPosition = position;

    QScreen *screen = m_screen.data();
    if (!screen)
        screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // On a screen from 0 to 1919, moving from 1900 to 1919 adds 19 and puts the pointer at 1; a
    // next reading of 5 adds 4.
    if (screen) {
        const QRect geometry = screen->geometry();
        const QPoint wrapped(wrapCoordinate(position.x(), geometry.left(), geometry.right()),
                             wrapCoordinate(position.y(), geometry.top(), geometry.bottom()));
        if (wrapped != position) {
            QCursor::setPos(screen, wrapped);
            // The jump is no travel.
            m_lastPosition = wrapped;
        }
    }
    emit travelChanged();
    return QPointF(m_travel);
}

void ValueDrag::stop()
{
    if (!m_active)
        return;
    m_active = false;
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    // Has to run before m_screen is cleared; if that screen has gone, the pointer stays where it
    // is.
    if (m_screen)
        QCursor::setPos(m_screen, m_startPosition);
    m_travel = {};
    m_screen = nullptr;
    emit activeChanged();
    emit travelChanged();
}

int ValueDrag::wrapCoordinate(int a, int lo, int hi)
{
    // The number of pixels strictly between the edges. With 0 and 1919, 1919 becomes 1, 1925
    // becomes 7 and 0 becomes 1918. At 0 the modulo below would divide by zero.
    const int d = hi - lo - 1;
    if (d <= 0)
        return a;
    if (a >= hi)
        return lo + ((a - hi) % d) + 1;
    if (a <= lo)
        return hi - ((lo - a) % d) - 1;
    return a;
}

bool ValueDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (m_active) {
        // Keeps items under the travelling pointer from reacting to hover; presses, moves and
        // releases still pass.
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
