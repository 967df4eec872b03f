#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace InfinityCanvas {

// Feeds Ctrl, Shift and Alt to a callback while the pointer is over the
// watched view but the view has no keyboard focus (with focus the scene
// sees the keys itself). It watches the view's window from Enter to Leave.
class ModifierWatcher : public QObject
{
public:
    ModifierWatcher(QWidget *view, std::function<void(Qt::KeyboardModifiers)> callback, QObject *parent);
    ~ModifierWatcher() override;

    QWindow *watchedWindow() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QWindow *window);

    QPointer<QWidget> m_view;
    QPointer<QWindow> m_window;
    std::function<void(Qt::KeyboardModifiers)> m_callback;
};

} // namespace InfinityCanvas
