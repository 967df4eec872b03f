/*
 * Interface of a bar that owns the order of its tabs and decides its own visibility. New dock
 * widgets come in through pinDockWidget(), existing panels through adoptAutoHideContainer().
 */
#pragma once

#include "ads_globals.h"

#include <QScrollArea>

namespace ADS {

class AutoHideDockContainer;
class AutoHideTab;
class DockContainerWidget;
class DockWidget;
struct AutoHideSideBarPrivate;

// The strip along one edge of a dock container that holds the tabs of the
// dock widgets pinned to that edge.
class AutoHideSideBar : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int sideBarLocation READ sideBarLocation)
    Q_PROPERTY(Qt::Orientation orientation READ orientation)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)

public:
    // Starts hidden and registers itself with the parent container, if there is one.
    AutoHideSideBar(DockContainerWidget *parent, SideBarLocation location);
    ~AutoHideSideBar() override;

    AutoHideDockContainer *pinDockWidget(int index, DockWidget *dockWidget);
    // Accepts a panel from this bar too, which then only changes its place; a negative index means
    // the end.
    void adoptAutoHideContainer(AutoHideDockContainer *container, int index = -1);
    void insertSideTab(int index, AutoHideTab *tab);
    // The tab lives on and keeps its parent.
    void removeSideTab(AutoHideTab *tab);

    int tabCount() const;
    AutoHideTab *sideTab(int index) const;
    int sideTabIndex(AutoHideTab *tab) const;
    bool hasVisibleSideTab() const;

    int sideBarLocation() const;
    Qt::Orientation orientation() const;
    int spacing() const;
    void setSpacing(int spacing);
    DockContainerWidget *dockContainer() const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    AutoHideSideBarPrivate *d;
};

} // namespace ADS
