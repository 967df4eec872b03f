#include "screencolorpicking.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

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
        return true;
    case QEvent::MouseButtonRelease:
        m_lastPosition = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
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
        key->accept();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

QImage grabScreenRect(const QRect &rect)
{
    QScreen *screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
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
    const QImage grabbed = grabScreenRect(QRect(point - QPoint(32, 32), QSize(64, 64)));
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(QRect(1, 1, 62, 62));
        painter.setClipPath(clip);
        if (!grabbed.isNull())
            painter.drawImage(QRect(0, 0, 64, 64), grabbed, QRect(27, 27, 11, 11));
        painter.setClipping(false);

        int sum = 0;
        if (grabbed.width() >= 64 && grabbed.height() >= 64) {
            for (const QPoint &sample : {QPoint(32, 0), QPoint(32, 63), QPoint(0, 32), QPoint(63, 32)})
                sum += qGray(grabbed.pixel(sample));
        }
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
