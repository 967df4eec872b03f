/*
 * Interface of the panel that a side bar creates and its tab opens and closes. Callers change the
 * extent through setExtent(), which refits at once, and take the panel out with discard() or
 * returnToLayout(), which both end its life.
 */
#pragma once

#include "ads_globals.h"

#include <QFrame>

namespace ADS {

class AutoHideSideBar;
class AutoHideTab;
class DockAreaWidget;
class DockContainerWidget;
class DockWidget;
class ResizeHandle;
struct AutoHideDockContainerPrivate;

// The panel that opens over a dock container when the side tab of a pinned
// dock widget is pressed.
class AutoHideDockContainer : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int sideBarLocation READ sideBarLocation CONSTANT)

public:
    AutoHideDockContainer(DockWidget *dockWidget, SideBarLocation location, DockContainerWidget *parent);
    ~AutoHideDockContainer() override;

    AutoHideTab *sideTab() const;
    DockAreaWidget *autoHideArea() const;
    DockWidget *boundDockWidget() const;
    ResizeHandle *resizeHandle() const;
    int sideBarLocation() const;
    Qt::Orientation containerOrientation() const;
    QSize pinnedSize() const;

    void collapseView(bool collapse);
    void toggleCollapsed();
    void fitToContainer();
    void refreshResizeLimit();
    void setExtent(int extent);
    void restoreInitialExtent();
    // An index of -1 appends the tab after the ones already there.
    void moveToSideBar(SideBarLocation location, int index = -1);
    int sideTabIndex() const;
    // Deletion is deferred, so the panel outlives the call until the event loop runs.
    void discard();
    void returnToLayout();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class AutoHideSideBar;
    // Updates the handle, layout and stored location, but not the size.
    void takeLocation(SideBarLocation location);

    AutoHideDockContainerPrivate *d;
};

} // namespace ADS
