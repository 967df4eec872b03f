/*
 * Runs a panel that opens over a dock container from one of its edges and shows a single dock
 * widget in its own dock area, with a resize handle beside it. The panel starts hidden, and a
 * press on its side tab toggles it through collapseView(). While it is open, an application-wide
 * event filter refits it when something resizes and closes it on a press elsewhere in the
 * container or on certain drags. The wanted size lives in pinnedSize: fitToContainer() turns it
 * into geometry, and a drag of the handle writes it back through resizeEvent().
 */
#include "autohidedockcontainer.h"

#include "autohidesidebar.h"
#include "autohidetab.h"
#include "componentfactory.h"
#include "dockareawidget.h"
#include "dockcontainerwidget.h"
#include "dockfocuscontroller.h"
#include "dockmanager.h"
#include "dockwidget.h"
#include "floatingdockcontainer.h"
#include "resizehandle.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>

namespace ADS {

namespace {

struct LocationTraits
{
    Qt::Edge edge;
    int handlePosition;
    DockWidgetArea area;
};

// The handle sits on the edge that faces the middle of the container. A left panel has it on its
// right edge at layout index 1, after the dock area; a right panel has it on its left edge at
// index 0, before the area. Values without a bar of their own, such as SideBarNone, fall back to
// LeftArea.
LocationTraits traitsOf(SideBarLocation location)
{
    switch (location) {
    case SideBarTop:
        return {Qt::BottomEdge, 1, TopArea};
    case SideBarLeft:
        return {Qt::RightEdge, 1, LeftArea};
    case SideBarRight:
        return {Qt::LeftEdge, 0, RightArea};
    case SideBarBottom:
        return {Qt::TopEdge, 0, BottomArea};
    default:
        return {Qt::LeftEdge, 0, LeftArea};
    }
}

QBoxLayout::Direction directionOf(SideBarLocation location)
{
    return location == SideBarLeft || location == SideBarRight ? QBoxLayout::LeftToRight
                                                                : QBoxLayout::TopToBottom;
}

} // namespace

struct AutoHideDockContainerPrivate
{
    DockAreaWidget *area = nullptr;
    QPointer<DockWidget> dockWidget;
    SideBarLocation location = SideBarNone;
    QBoxLayout *layout = nullptr;
    ResizeHandle *resizeHandle = nullptr;
    // Holds the wanted extent before clamping. Only one dimension counts at a time: the width for
    // left and right bars, the height for top and bottom ones.
    QSize pinnedSize{-1, -1};
    QPointer<AutoHideTab> sideTab;
    // Keeps one extent per orientation. fitToContainer() updates only the dimension in use, so the
    // other still holds its older value when the panel moves to a bar of the other orientation.
    QSize rememberedSize{-1, -1};
};

AutoHideDockContainer::AutoHideDockContainer(DockWidget *dockWidget, SideBarLocation location,
                                             DockContainerWidget *parent)
    : QFrame(parent)
    , d(new AutoHideDockContainerPrivate)
{
    hide();
    d->location = location;
    d->sideTab = componentFactory()->createAutoHideTab(nullptr);
    // Reacts to the press and not the click, so the panel opens as soon as the button goes down.
    connect(d->sideTab, &QAbstractButton::pressed, this, &AutoHideDockContainer::toggleCollapsed);

    DockManager *manager = dockWidget->dockManager();
    d->area = new DockAreaWidget(manager, parent);
    d->area->setObjectName("autoHideDockArea");
    d->area->setAutoHideDockContainer(this);

    setObjectName("autoHideDockContainer");
    d->layout = new QBoxLayout(directionOf(location));
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    setLayout(d->layout);

    const LocationTraits traits = traitsOf(location);
    d->resizeHandle = new ResizeHandle(traits.edge, this);
    d->resizeHandle->setMinimumExtent(64);
    d->resizeHandle->setOpaqueResize(DockManager::testConfigFlag(OpaqueSplitterResize));

    // Fallback for a dock widget without an old area, or while a state is being restored;
    // otherwise the size is replaced below.
    d->pinnedSize = d->area->size();
    d->rememberedSize = dockWidget->size();

    d->dockWidget = dockWidget;
    d->sideTab->bindDockWidget(dockWidget);
    DockAreaWidget *oldArea = dockWidget->dockAreaWidget();
    if (oldArea && !(manager && manager->isRestoringState())) {
        // The old area is measured before the dock widget leaves it. An area of 300 by 400 gives a
        // pinned size of 316 by 416.
        d->pinnedSize = oldArea->size() + QSize(16, 16);
        oldArea->removeDockWidget(dockWidget);
    }
    d->area->appendDockWidget(dockWidget);
    fitToContainer();
    d->area->resize(size());

    if (parent)
        parent->registerAutoHideContainer(this);
    // The dock area has to go in first: the handle's index, 0 or 1, is relative to it.
    d->layout->addWidget(d->area);
    d->layout->insertWidget(traits.handlePosition, d->resizeHandle);
}

AutoHideDockContainer::~AutoHideDockContainer()
{
    qCInfo(adsLog) << "virtual ADS::AutoHideDockContainer::~AutoHideDockContainer()";
    // Qt ignores the removal of a filter that is not installed, so it does not matter whether the
    // panel is open or collapsed here.
    qApp->removeEventFilter(this);
    if (DockContainerWidget *container = enclosingContainer(this))
        container->unregisterAutoHideContainer(this);
    // The pointer is null if the tab has already been deleted, and deleting null does nothing.
    delete d->sideTab.data();
    delete d;
}

AutoHideTab *AutoHideDockContainer::sideTab() const
{
    return d->sideTab;
}

DockAreaWidget *AutoHideDockContainer::autoHideArea() const
{
    return d->area;
}

DockWidget *AutoHideDockContainer::boundDockWidget() const
{
    return d->dockWidget;
}

ResizeHandle *AutoHideDockContainer::resizeHandle() const
{
    return d->resizeHandle;
}

int AutoHideDockContainer::sideBarLocation() const
{
    return d->location;
}

Qt::Orientation AutoHideDockContainer::containerOrientation() const
{
    return d->location == SideBarTop || d->location == SideBarBottom ? Qt::Horizontal : Qt::Vertical;
}

QSize AutoHideDockContainer::pinnedSize() const
{
    return d->pinnedSize;
}

// Stretches the panel along its whole edge and limits the other dimension so that 30 pixels of the
// content stay uncovered. With a content rectangle of 800 by 600 and a pinned width of 900, a left
// panel becomes 770 by 600. The pinned size itself is not clamped, so the panel grows again when
// the container does. Does nothing without an enclosing container.
void AutoHideDockContainer::fitToContainer()
{
    DockContainerWidget *container = enclosingContainer(this);
    if (!container)
        return;
    const QRect r = container->layoutContentRect();
    switch (d->location) {
    case SideBarTop:
        resize(r.width(), std::min(r.height() - 30, d->pinnedSize.height()));
        move(r.topLeft());
        break;
    case SideBarLeft:
        resize(std::min(r.width() - 30, d->pinnedSize.width()), r.height());
        move(r.topLeft());
        break;
    case SideBarRight: {
        const int width = std::min(r.width() - 30, d->pinnedSize.width());
        resize(width, r.height());
        // QRect::right() is left plus width minus 1, hence the added 1. For a rectangle from 0
        // with width 800 and a panel 300 wide, this is 799 - 300 + 1 = 500, flush with the right
        // side.
        move(r.right() - width + 1, r.top());
        break;
    }
    case SideBarBottom: {
        const int height = std::min(r.height() - 30, d->pinnedSize.height());
        resize(r.width(), height);
        move(r.left(), r.bottom() - height + 1);
        break;
    }
    default:
        break;
    }
    if (containerOrientation() == Qt::Horizontal)
        d->rememberedSize.setHeight(height());
    else
        d->rememberedSize.setWidth(width());
}

// Gives the handle the same 30 pixel margin that fitToContainer() applies, so a drag cannot pull
// the panel further than a refit would allow.
void AutoHideDockContainer::refreshResizeLimit()
{
    DockContainerWidget *container = enclosingContainer(this);
    if (!container)
        return;
    const QRect r = container->layoutContentRect();
    const Qt::Edge edge = d->resizeHandle->edge();
    d->resizeHandle->setMaximumExtent(edge == Qt::TopEdge || edge == Qt::BottomEdge ? r.height() - 30
                                                                                    : r.width() - 30);
}

// The extent is a width for left and right bars and a height for top and bottom ones. It is stored
// as given; the refit does the clamping.
void AutoHideDockContainer::setExtent(int extent)
{
    if (containerOrientation() == Qt::Vertical)
        d->pinnedSize.setWidth(extent);
    else
        d->pinnedSize.setHeight(extent);
    fitToContainer();
}

// Reads the dimension that belongs to the current orientation, so after a move it must run once
// the new location has been taken. A 300 by 200 dock widget pinned on the left and then moved to
// the top gets a height of 200.
void AutoHideDockContainer::restoreInitialExtent()
{
    setExtent(containerOrientation() == Qt::Horizontal ? d->rememberedSize.height() : d->rememberedSize.width());
}

void AutoHideDockContainer::collapseView(bool collapse)
{
    if (collapse) {
        hide();
        qApp->removeEventFilter(this);
    } else {
        // The filter is off while the panel is collapsed, so resizes of the container went
        // unnoticed; size and limit are brought up to date before the panel is shown.
        fitToContainer();
        refreshResizeLimit();
        raise();
        show();
        DockManager *manager = d->dockWidget ? d->dockWidget->dockManager() : nullptr;
        if (manager && manager->dockFocusController())
            manager->dockFocusController()->updateDockWidgetFocus(d->dockWidget);
        // Installed on the application because presses and drags that close the panel happen in
        // other widgets.
        qApp->installEventFilter(this);
    }
    qCInfo(adsLog) << "void ADS::AutoHideDockContainer::collapseView(bool)" << collapse;
    if (d->sideTab) {
        // The tab's activeTab property reads the visibility of this panel, so the restyling has to
        // follow the hide or show above.
        repolishStyle(d->sideTab, true);
        d->sideTab->update();
    }
}

void AutoHideDockContainer::toggleCollapsed()
{
    collapseView(isVisible());
}

// An index of -1 puts the tab last, even when the panel stays on the same bar. Nothing happens if
// the container has no bar at that location.
void AutoHideDockContainer::moveToSideBar(SideBarLocation location, int index)
{
    if (location == d->location && index == sideTabIndex())
        return;
    // Read before the adoption, which changes the location and with it the orientation.
    const Qt::Orientation before = containerOrientation();
    DockContainerWidget *container = enclosingContainer(this);
    AutoHideSideBar *sideBar = container ? container->sideBarAt(location) : nullptr;
    if (!sideBar)
        return;
    sideBar->adoptAutoHideContainer(this, index);
    if (sideBar->orientation() != before)
        restoreInitialExtent();
}

// Called by the side bar that adopts the panel. The handle is taken out and put back because both
// its index and the layout direction may differ; the size is left for the caller to adjust.
void AutoHideDockContainer::takeLocation(SideBarLocation location)
{
    const LocationTraits traits = traitsOf(location);
    d->layout->removeWidget(d->resizeHandle);
    d->layout->setDirection(directionOf(location));
    d->layout->insertWidget(traits.handlePosition, d->resizeHandle);
    d->resizeHandle->setEdge(traits.edge);
    d->location = location;
    repolishStyle(this, true);
}

int AutoHideDockContainer::sideTabIndex() const
{
    AutoHideSideBar *sideBar = d->sideTab ? d->sideTab->sideBar() : nullptr;
    return sideBar ? sideBar->sideTabIndex(d->sideTab) : -1;
}

void AutoHideDockContainer::discard()
{
    if (d->dockWidget && d->sideTab) {
        d->sideTab->detachFromSideBar();
        d->sideTab->setParent(nullptr);
        d->sideTab->hide();
    }
    hide();
    // Deletion waits for the event loop, so the members stay usable for the rest of the calling
    // code. The destructor then deletes the tab as well.
    deleteLater();
}

void AutoHideDockContainer::returnToLayout()
{
    DockWidget *dockWidget = d->dockWidget;
    // Looked up before the panel is discarded, while it is still in use.
    DockContainerWidget *container = enclosingContainer(this);
    discard();
    if (!dockWidget)
        return;
    dockWidget->setDockArea(nullptr);
    // The private data can still be read after discard() because the deletion is deferred. A panel
    // from the top bar puts its dock widget into TopArea.
    if (container)
        container->placeDockWidget(traitsOf(d->location).area, dockWidget);
}

bool AutoHideDockContainer::event(QEvent *event)
{
    // Presses inside the panel must not reach the container beneath.
    if (event->type() == QEvent::MouseButtonPress)
        return true;
    return QFrame::event(event);
}

// Only observes: it returns false on every path, so the watched objects still get their events.
bool AutoHideDockContainer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize) {
        // The filter sees the panel's own resize before resizeEvent() has stored the new size. A
        // refit during a drag would go back to the old pinned size and undo the drag.
        if (!d->resizeHandle->isDragging())
            fitToContainer();
    } else if (type == QEvent::MouseButtonPress) {
        auto widget = qobject_cast<QWidget *>(watched);
        // A press on the side tab must be left alone. Collapsing here would hide the panel, and
        // the pressed signal that follows would toggle it open again.
        if (!widget || widget == d->sideTab || widget == this || isAncestorOf(widget))
            return false;
        DockContainerWidget *container = enclosingContainer(this);
        // A press in a different window or container leaves the panel open.
        if (container && (widget == container || container->isAncestorOf(widget)))
            collapseView(true);
    } else if (type == floatingWidgetDragStartEvent()) {
        DockContainerWidget *container = enclosingContainer(this);
        FloatingDockContainer *own = container ? container->floatingWidget() : nullptr;
        // When the floating window that holds this container is dragged, the panel travels with it
        // and stays open.
        if (watched != own)
            collapseView(true);
    } else if (type == dockedWidgetDragStartEvent()) {
        collapseView(true);
    }
    return false;
}

void AutoHideDockContainer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

void AutoHideDockContainer::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Only a drag of the handle changes the wanted size. Storing every resize would turn a
    // temporary clamp in a small window into the lasting size.
    if (d->resizeHandle->isDragging()) {
        d->pinnedSize = size();
        refreshResizeLimit();
    }
}

} // namespace ADS
