#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

QT_BEGIN_NAMESPACE
class QWindow;
QT_END_NAMESPACE

namespace UIComponents {

enum class EyeDropperLeaveMode { Accept, Cancel };

// Watches the window whose mouse and keyboard the eye dropper grabbed: moves
// update the magnifier, a click or Return picks, Escape cancels.
class EyeDropperEventFilter : public QObject
{
    Q_OBJECT

public:
    using LeaveCallback = std::function<void(const QPoint &, EyeDropperLeaveMode)>;
    using MoveCallback = std::function<void(const QPoint &)>;

    EyeDropperEventFilter(LeaveCallback leave, MoveCallback move, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LeaveCallback m_leave;
    MoveCallback m_move;
    QPoint m_lastPosition;
};

// The screen under the rectangle's top-left corner, grabbed from the root
// window at the rectangle.
QImage grabScreenRect(const QRect &rect);
// The opaque colour of the screen pixel at the global point.
QColor grabScreenColor(const QPoint &point);
// Draws the 64 by 64 magnifier around the point, with the colour in its
// centre square, and makes it the override cursor (replacing the top one).
void setMagnifierCursor(const QPoint &point, const QColor &color);

} // namespace UIComponents
