#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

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

// Takes a colour from anywhere on the screen: the platform's picker when
// there is one, otherwise a magnifier cursor over a grabbed window until a
// click, Return or Escape.
class ScreenColorPicker : public QObject
{
    Q_OBJECT

public:
    explicit ScreenColorPicker(QObject *parent = nullptr);
    // Still active, it picks under the pointer.
    ~ScreenColorPicker() override;

    bool isActive() const { return m_active; }

    // Starts on the window, unless the one of an unfinished start is still
    // there; does nothing while active.
    void start(QWindow *window);
    void leave(const QPoint &position, EyeDropperLeaveMode mode);

signals:
    void colorPicked(const QColor &color);
    void activeChanged();

private:
    void setActive(bool active);
    void updateCursor(const QPoint &position);

    std::unique_ptr<EyeDropperEventFilter> m_eventFilter;
    QPointer<QWindow> m_window;
    QColor m_currentColor;
    bool m_active = false;
    // What the grab path took, so that leaving gives back only that.
    bool m_grabbed = false;
    bool m_cursorPushed = false;
    QPointer<QObject> m_platformPicker;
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
