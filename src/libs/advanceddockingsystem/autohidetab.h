#pragma once

#include "ads_globals.h"
#include "pushbutton.h"

namespace ADS {

class AutoHideSideBar;
class DockWidget;
struct AutoHideTabPrivate;

// The tab of a pinned dock widget in an auto-hide side bar.
class AutoHideTab : public PushButton
{
    Q_OBJECT
    Q_PROPERTY(int sideBarLocation READ sideBarLocation CONSTANT)
    Q_PROPERTY(Qt::Orientation orientation READ orientation CONSTANT)
    Q_PROPERTY(bool activeTab READ isActiveTab CONSTANT)
    Q_PROPERTY(bool iconOnly READ iconOnly CONSTANT)

public:
    explicit AutoHideTab(QWidget *parent = nullptr);
    ~AutoHideTab() override;

    void bindDockWidget(DockWidget *dockWidget);
    DockWidget *boundDockWidget() const;
    AutoHideSideBar *sideBar() const;
    int sideBarLocation() const;
    Qt::Orientation orientation() const;
    void applyOrientation(Qt::Orientation orientation);
    bool isActiveTab() const;
    bool iconOnly() const;
    eDragState dragState() const;
    void detachFromSideBar();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend class AutoHideSideBar;
    void setSideBar(AutoHideSideBar *sideBar);
    bool startFloating(eDragState state);
    void detachDockWidget();

    AutoHideTabPrivate *d;
};

// Restyles the widget after a property its style reads has changed; with
// children, its direct child widgets as well.
void repolishStyle(QWidget *widget, bool withChildren = false);

} // namespace ADS
