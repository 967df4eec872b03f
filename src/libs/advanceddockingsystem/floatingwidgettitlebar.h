#pragma once

#include "ads_globals.h"

#include <QFrame>

class QToolButton;

namespace ADS {

class ElidingLabel;
class FloatingDockContainer;
struct FloatingWidgetTitleBarPrivate;

// The title bar of a floating window: its title, maximise and close buttons,
// and the handle by which the window is dragged.
class FloatingWidgetTitleBar : public QFrame
{
    Q_OBJECT

public:
    explicit FloatingWidgetTitleBar(FloatingDockContainer *parent);
    ~FloatingWidgetTitleBar() override;

    void setTitle(const QString &text);
    void enableCloseButton(bool enable);
    void setMaximizedIcon(bool maximized);
    bool isMaximizedIcon() const;

    ElidingLabel *titleLabel() const;
    QToolButton *closeButton() const;
    QToolButton *maximizeButton() const;
    eDragState dragState() const;

signals:
    void closeRequested();
    void maximizeRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    FloatingWidgetTitleBarPrivate *d;
};

} // namespace ADS
