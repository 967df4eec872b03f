/*
 * Keeps the tabs of pinned dock widgets in a box layout that ends with a stretch, which is why
 * counts and insertions treat the last item apart. Pinning builds a panel and inserts its tab,
 * while adoption moves an existing panel and its tab here from this or another bar. The bar shows
 * itself when a tab goes in and hides when the last one leaves or is hidden.
 */
#include "autohidesidebar.h"

#include "autohidedockcontainer.h"
#include "autohidetab.h"
#include "dockcontainerwidget.h"
#include "dockfocuscontroller.h"
#include "dockmanager.h"
#include "dockwidget.h"

#include <QBoxLayout>
#include <QEvent>

namespace ADS {

namespace {

// The stretch is a layout item without a widget, so a layout that holds only the stretch counts as
// empty.
bool layoutHoldsWidget(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i)->widget())
            return true;
    }
    return false;
}

// Hides its side bar when the last tab leaves it.
class SideTabsContainer : public QWidget
{
public:
    explicit SideTabsContainer(AutoHideSideBar *sideBar)
        : m_sideBar(sideBar)
    {}

    // Stops the scroll area from squeezing the tabs below their preferred size; when space runs
    // out, the content overflows and scrolls instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override
    {
        // Also catches a tab that is deleted or given another parent without passing through
        // removeSideTab().
        if (event->type() == QEvent::ChildRemoved && layout() && !layoutHoldsWidget(layout()))
            m_sideBar->hide();
        return QWidget::event(event);
    }

private:
    AutoHideSideBar *m_sideBar;
};

} // namespace

struct AutoHideSideBarPrivate
{
    DockContainerWidget *container = nullptr;
    SideBarLocation location = SideBarNone;
    Qt::Orientation orientation = Qt::Vertical;
    QWidget *tabsContainer = nullptr;
    // Tabs take the indexes from 0 up, and the stretch stays last.
    QBoxLayout *tabsLayout = nullptr;
};

AutoHideSideBar::AutoHideSideBar(DockContainerWidget *parent, SideBarLocation location)
    : QScrollArea(parent)
    , d(new AutoHideSideBarPrivate)
{
    d->container = parent;
    d->location = location;
    d->orientation = location == SideBarTop || location == SideBarBottom ? Qt::Horizontal : Qt::Vertical;

    setFrameStyle(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);

    d->tabsContainer = new SideTabsContainer(this);
    d->tabsContainer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    d->tabsContainer->setObjectName("sideTabsContainerWidget");
    d->tabsLayout = new QBoxLayout(d->orientation == Qt::Vertical ? QBoxLayout::TopToBottom
                                                                  : QBoxLayout::LeftToRight);
    d->tabsLayout->setContentsMargins(0, 0, 0, 0);
    d->tabsLayout->setSpacing(12);
    // Pushes the tabs to the start of the bar. tabCount() relies on this being the only item that
    // is not a tab.
    d->tabsLayout->addStretch(1);
    d->tabsContainer->setLayout(d->tabsLayout);
    setWidget(d->tabsContainer);

    // The bar may grow along its edge but keeps its thickness.
    if (d->orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    hide();

    // The container makes no side bars itself; one made for it is its own.
    if (parent)
        parent->setSideBar(location, this);
}

AutoHideSideBar::~AutoHideSideBar()
{
    qCInfo(adsLog) << "virtual ADS::AutoHideSideBar::~AutoHideSideBar()";
    const QList<AutoHideTab *> tabs = findChildren<AutoHideTab *>(QString(), Qt::FindDirectChildrenOnly);
    for (AutoHideTab *tab : tabs)
        tab->setParent(nullptr);
    delete d;
}

DockContainerWidget *AutoHideSideBar::dockContainer() const
{
    return d->container;
}

// The panel's constructor has already taken the dock widget out of its old area and registered
// with the container, so only focus and tab remain to be handled here. The panel comes back
// collapsed, with the container as its parent.
AutoHideDockContainer *AutoHideSideBar::pinDockWidget(int index, DockWidget *dockWidget)
{
    auto panel = new AutoHideDockContainer(dockWidget, d->location, d->container);
    dockWidget->clearFocus();
    updateDockWidgetFocusStyle(dockWidget, false);
    dockWidget->setSideTabWidget(panel->sideTab());
    insertSideTab(index, panel->sideTab());
    return panel;
}

// The index names a gap between the tabs as they stand before the move.
void AutoHideSideBar::adoptAutoHideContainer(AutoHideDockContainer *container, int index)
{
    AutoHideTab *tab = container->sideTab();
    AutoHideSideBar *current = tab->sideBar();
    if (current == this) {
        const int position = sideTabIndex(tab);
        // The gaps just before and just after a tab are both its present place.
        if (index == position || index == position + 1)
            return;
        // Detaching the tab shifts those behind it down by one. With tabs A, B and C, moving A to
        // index 2 becomes index 1 after the removal and gives B, A, C.
        if (position < index)
            --index;
    }
    // The old container has to let go of the panel before the new one registers it.
    if (current) {
        tab->detachFromSideBar();
        if (DockContainerWidget *old = current->dockContainer())
            old->unregisterAutoHideContainer(container);
        container->setParent(nullptr);
    }
    // QWidget::setParent() hides the widget, so the panel is not visible after a move.
    container->setParent(d->container);
    if (container->sideBarLocation() != d->location)
        container->takeLocation(d->location);
    d->container->registerAutoHideContainer(container);
    insertSideTab(index, tab);
}

void AutoHideSideBar::insertSideTab(int index, AutoHideTab *tab)
{
    tab->setSideBar(this);
    tab->applyOrientation(d->orientation);
    // Lets the bar notice when a tab is shown or hidden on its own.
    tab->installEventFilter(this);
    // Anything out of range means the end, in front of the stretch: with three tabs, both -1 and 7
    // become 3. Passing -1 on to the layout would place the tab behind the stretch and break
    // tabCount().
    if (index < 0 || index > tabCount())
        index = tabCount();
    d->tabsLayout->insertWidget(index, tab);
    show();
}

// Neither deletes the tab nor changes its parent or its own pointer to the bar;
// AutoHideTab::detachFromSideBar() clears that pointer.
void AutoHideSideBar::removeSideTab(AutoHideTab *tab)
{
    tab->removeEventFilter(this);
    d->tabsLayout->removeWidget(tab);
    if (!layoutHoldsWidget(d->tabsLayout))
        hide();
}

int AutoHideSideBar::tabCount() const
{
    return d->tabsLayout->count() - 1;
}

AutoHideTab *AutoHideSideBar::sideTab(int index) const
{
    if (index < 0 || index >= tabCount())
        return nullptr;
    return qobject_cast<AutoHideTab *>(d->tabsLayout->itemAt(index)->widget());
}

int AutoHideSideBar::sideTabIndex(AutoHideTab *tab) const
{
    return tab ? d->tabsLayout->indexOf(tab) : -1;
}

bool AutoHideSideBar::hasVisibleSideTab() const
{
    for (int i = 0; i < tabCount(); ++i) {
        AutoHideTab *tab = sideTab(i);
        // Asks relative to the bar's parent, so tabs do not count as hidden merely because the
        // whole window is.
        if (tab && tab->isVisibleTo(parentWidget()))
            return true;
    }
    return false;
}

int AutoHideSideBar::sideBarLocation() const
{
    return d->location;
}

Qt::Orientation AutoHideSideBar::orientation() const
{
    return d->orientation;
}

int AutoHideSideBar::spacing() const
{
    return d->tabsLayout->spacing();
}

void AutoHideSideBar::setSpacing(int spacing)
{
    d->tabsLayout->setSpacing(spacing);
}

bool AutoHideSideBar::eventFilter(QObject *watched, QEvent *event)
{
    if (!qobject_cast<AutoHideTab *>(watched))
        return false;
    // These events come when the tab itself is shown or hidden, not when one of its ancestors is.
    if (event->type() == QEvent::ShowToParent)
        show();
    else if (event->type() == QEvent::HideToParent && !hasVisibleSideTab())
        hide();
    return false;
}

QSize AutoHideSideBar::sizeHint() const
{
    return d->tabsContainer->sizeHint();
}

QSize AutoHideSideBar::minimumSizeHint() const
{
    QSize hint = sizeHint();
    // Lets a row of tabs become narrower than its content while the height stays: a hint of 300 by
    // 28 becomes 10 by 28.
    hint.setWidth(10);
    return hint;
}

} // namespace ADS
