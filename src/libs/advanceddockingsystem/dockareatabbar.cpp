/*
 * Keeps a row of dock widget tabs in a scrollable strip and tracks which one is current. The
 * layout inside the scroll area is the list of tabs, so indexes shift with inserts, removals and
 * moves, and the method causing the shift also corrects the current index. Signals from a tab
 * arrive in the handle methods, which find the tab through sender() and turn it into an index,
 * while an event filter watches tabs being shown and hidden. Results leave as signals, which the
 * title bar listens to.
 */
#include "dockareatabbar.h"

#include "ads_globals.h"
#include "dockareawidget.h"
#include "dockwidget.h"
#include "dockwidgettab.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QWheelEvent>

namespace ADS {

struct DockAreaTabBarPrivate
{
    DockAreaWidget *dockArea = nullptr;
    QWidget *tabsContainer = nullptr;
    QBoxLayout *tabsLayout = nullptr;
    // Position of the current tab in tabsLayout, or -1 for none. It is a plain number, so code
    // that reorders the layout must set it anew.
    int currentIndex = -1;
};

DockAreaTabBar::DockAreaTabBar(DockAreaWidget *parent)
    : QScrollArea(parent)
    , d(new DockAreaTabBarPrivate)
{
    d->dockArea = parent;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFrameStyle(QFrame::NoFrame);
    setWidgetResizable(true);
    // With both bars off, the strip still scrolls: wheelEvent sets the hidden bar's value and
    // refreshTabStates calls ensureWidgetVisible.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    d->tabsContainer = new QWidget;
    d->tabsContainer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    d->tabsContainer->setObjectName("tabsContainerWidget");
    d->tabsLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    d->tabsLayout->setContentsMargins(0, 0, 0, 0);
    d->tabsLayout->setSpacing(0);
    // The stretch stays the last layout item and pushes the tabs to the left. count() and tabAt()
    // rely on exactly one such item.
    d->tabsLayout->addStretch(1);
    d->tabsContainer->setLayout(d->tabsLayout);
    setWidget(d->tabsContainer);
}

DockAreaTabBar::~DockAreaTabBar()
{
    delete d;
}

int DockAreaTabBar::count() const
{
    // Leaves out the stretch: three tabs make four layout items and a count of 3.
    return d->tabsLayout->count() - 1;
}

int DockAreaTabBar::currentIndex() const
{
    return d->currentIndex;
}

DockWidgetTab *DockAreaTabBar::tabAt(int index) const
{
    // Stops before the stretch and also absorbs the -1 that indexOfTab gives for an unknown tab.
    if (index < 0 || index >= count())
        return nullptr;
    return qobject_cast<DockWidgetTab *>(d->tabsLayout->itemAt(index)->widget());
}

DockWidgetTab *DockAreaTabBar::currentTab() const
{
    if (d->currentIndex < 0)
        return nullptr;
    return tabAt(d->currentIndex);
}

bool DockAreaTabBar::isTabShown(int index) const
{
    DockWidgetTab *tab = tabAt(index);
    // isHidden() reports the tab's own hidden state, so a tab counts as shown even while the whole
    // bar is not on screen.
    return tab && !tab->isHidden();
}

int DockAreaTabBar::indexOfTab(QWidget *tab) const
{
    return tab ? d->tabsLayout->indexOf(tab) : -1;
}

void DockAreaTabBar::setCurrentIndex(int index)
{
    if (index == d->currentIndex)
        return;
    // -1 is valid and clears the current tab. With three tabs, -1 to 2 pass.
    if (index < -1 || index > count() - 1) {
        qWarning() << Q_FUNC_INFO << "Invalid index" << index;
        return;
    }
    // Listeners of currentChanging still read the old currentIndex(); currentChanged follows once
    // the tabs have their new state.
    emit currentChanging(index);
    d->currentIndex = index;
    refreshTabStates();
    updateGeometry();
    emit currentChanged(index);
}

// Brings the tabs in line with currentIndex. Scrolling to the current tab waits for the next event
// loop pass, so that a tab just shown or inserted can get its geometry first.
void DockAreaTabBar::refreshTabStates()
{
    for (int i = 0; i < count(); ++i) {
        DockWidgetTab *tab = tabAt(i);
        if (!tab)
            continue;
        if (i == d->currentIndex) {
            // Becoming current also reveals a tab that was hidden.
            tab->show();
            tab->setActiveTab(true);
            // The tab may be gone when the timer fires; the guard sees that.
            QTimer::singleShot(0, this, [this, guarded = QPointer<DockWidgetTab>(tab)] {
                if (guarded)
                    ensureWidgetVisible(guarded, 50, 50);
            });
        } else {
            tab->setActiveTab(false);
        }
    }
}

void DockAreaTabBar::addTabAt(int index, DockWidgetTab *tab)
{
    // An index from 0 to count() keeps the stretch last.
    d->tabsLayout->insertWidget(index, tab);
    connect(tab, &DockWidgetTab::clicked, this, &DockAreaTabBar::handleTabClicked);
    connect(tab, &DockWidgetTab::closeRequested, this, &DockAreaTabBar::handleTabCloseRequested);
    connect(tab, &DockWidgetTab::closeOtherTabsRequested, this, &DockAreaTabBar::handleCloseOthersRequested);
    connect(tab, &DockWidgetTab::moved, this, &DockAreaTabBar::handleTabMoved);
    connect(tab, &DockWidgetTab::elidedChanged, this, &DockAreaTabBar::elidedChanged);
    tab->installEventFilter(this);
    emit tabInserted(index);
    // Inserting at or before the current tab pushes it one place right. With current 1, an insert
    // at 0 makes it 2, which is still the same tab. The first tab in an empty bar becomes current
    // by the other branch.
    if (index <= d->currentIndex)
        setCurrentIndex(d->currentIndex + 1);
    else if (d->currentIndex == -1)
        setCurrentIndex(index);
    updateGeometry();
}

// Takes the tab out without deleting it and picks the next current tab. The new index is worked
// out while the tab is still in the layout, but is meant for the layout after the removal.
void DockAreaTabBar::removeTab(DockWidgetTab *tab)
{
    ADS_PRINT_FUNCTION();
    int current = d->currentIndex;
    const int removed = indexOfTab(tab);
    // Treating the last tab as if nothing were current sends it to the first branch below, which
    // gives -1.
    if (count() == 1)
        current = -1;

    int newIndex = -1;
    if (removed > current) {
        newIndex = current;
    } else if (removed < current) {
        newIndex = current - 1;
    } else {
        // The current tab itself goes, so the nearest visible tab to the right takes over, less
        // one for the gap. Removing 1 with 2 hidden and 3 visible gives 2. Failing that, the
        // nearest on the left keeps its index, and with none visible the result stays -1.
        for (int i = removed + 1; i < count(); ++i) {
            if (tabAt(i)->isVisibleTo(this)) {
                newIndex = i - 1;
                break;
            }
        }
        if (newIndex < 0) {
            for (int i = removed - 1; i >= 0; --i) {
                if (tabAt(i)->isVisibleTo(this)) {
                    newIndex = i;
                    break;
                }
            }
        }
    }

    // Sent before the removal, so listeners can still look up the tab by this index.
    emit removingTab(removed);
    d->tabsLayout->removeWidget(tab);
    // Cuts the signals and the event filter, so that hiding the tab later no longer reaches this
    // bar.
    tab->disconnect(this);
    tab->removeEventFilter(this);
    qCInfo(adsLog) << "NewCurrentIndex" << newIndex;
    // The number can stay the same while another tab has moved into that place. setCurrentIndex
    // would return early then, so the states are refreshed directly.
    if (newIndex == d->currentIndex)
        refreshTabStates();
    else
        setCurrentIndex(newIndex);
    updateGeometry();
}

void DockAreaTabBar::requestTabClose(int index)
{
    DockWidgetTab *tab = tabAt(index);
    if (!tab || tab->isHidden())
        return;
    // Only asks: the bar itself neither hides nor removes the tab.
    emit tabCloseRequested(index);
}

QSize DockAreaTabBar::sizeHint() const
{
    return d->tabsContainer->sizeHint();
}

QSize DockAreaTabBar::minimumSizeHint() const
{
    // The small width lets the bar shrink below the width of its tabs and scroll, while the height
    // still fits them.
    return {10, sizeHint().height()};
}

void DockAreaTabBar::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Turning the wheel down scrolls right by 20 pixels, anything else left. The scroll bar clamps
    // the value to its range.
    const int step = event->angleDelta().y() < 0 ? 20 : -20;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + step);
}

bool DockAreaTabBar::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QScrollArea::eventFilter(watched, event);
    auto tab = qobject_cast<DockWidgetTab *>(watched);
    if (!tab)
        return result;
    switch (event->type()) {
    case QEvent::Hide:
        // A hidden tab stays in the layout, so its index remains valid and later tabs keep theirs.
        emit tabClosed(indexOfTab(tab));
        updateGeometry();
        break;
    case QEvent::Show:
        emit tabOpened(indexOfTab(tab));
        updateGeometry();
        break;
    case QEvent::LayoutRequest:
        updateGeometry();
        break;
    default:
        break;
    }
    return result;
}

void DockAreaTabBar::handleTabClicked()
{
    const int index = indexOfTab(qobject_cast<QWidget *>(sender()));
    if (index < 0)
        return;
    setCurrentIndex(index);
    emit tabBarClicked(index);
    DockWidgetTab *tab = currentTab();
    if (tab && tab->dockWidget() && tab->dockWidget()->widget()) {
        QWidget *content = tab->dockWidget()->widget();
        // Queued, so focus moves after the click has been handled. With content as the context
        // object, the call is dropped if content is deleted first.
        QMetaObject::invokeMethod(content, [content] { content->setFocus(Qt::OtherFocusReason); },
                                  Qt::QueuedConnection);
    }
}

void DockAreaTabBar::handleTabCloseRequested()
{
    requestTabClose(indexOfTab(qobject_cast<QWidget *>(sender())));
}

void DockAreaTabBar::handleCloseOthersRequested()
{
    QObject *keep = sender();
    for (int i = 0; i < count(); ++i) {
        DockWidgetTab *tab = tabAt(i);
        if (!tab || tab == keep || tab->isHidden())
            continue;
        DockWidget *dockWidget = tab->dockWidget();
        if (!dockWidget || !dockWidget->features().testFlag(DockWidget::Closable))
            continue;
        requestTabClose(i);
        // A dock widget that deletes itself took its tab out of the layout.
        if (tabAt(i) != tab)
            --i;
    }
}

// Reorders the tabs when the dragged one is dropped over another visible tab.
void DockAreaTabBar::handleTabMoved(const QPoint &globalPosition)
{
    auto movingTab = qobject_cast<DockWidgetTab *>(sender());
    const int from = indexOfTab(movingTab);
    if (!movingTab || count() == 0)
        return;
    QPoint p = mapFromGlobal(globalPosition);
    const int left = tabAt(0)->geometry().left();
    const int right = tabAt(count() - 1)->geometry().right();
    // Dragging past either end counts as being over the first or last tab. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    p.setX(std::clamp(p.x(), left, std::max(left, right)));

    int to = -1;
    for (int i = 0; i < count(); ++i) {
        DockWidgetTab *tab = tabAt(i);
        if (tab == movingTab || !tab->isVisibleTo(this))
            continue;
        if (tab->geometry().contains(p)) {
            to = i;
            break;
        }
    }
    if (to < 0 || to == from) {
        // No new place was found, so the layout is told to arrange the tabs again in their old
        // order.
        d->tabsLayout->update();
        return;
    }
    d->tabsLayout->removeWidget(movingTab);
    // The index needs no correction after the removal. Moving 0 to 2 lands behind the former tab
    // 2, which has slid to 1; moving 2 to 0 lands in front of tab 0.
    d->tabsLayout->insertWidget(to, movingTab);
    qCInfo(adsLog) << "tabMoved from" << from << "to" << to;
    emit tabMoved(from, to);
    setCurrentIndex(to);
}

TabButton::TabButton(QWidget *parent)
    : QToolButton(parent)
{}

void TabButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Without its icon, the style draws just the button frame; the icon follows by hand, in a mode
    // the style would not choose.
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    // Focus wins over active when both are set.
    const QIcon::Mode mode = hasTabFocus ? QIcon::Selected : isActiveTab ? QIcon::Active : QIcon::Normal;
    const QPixmap pixmap = icon().pixmap(iconSize(), devicePixelRatio(), mode, QIcon::Off);
    const QRect r = rect();
    // Size in logical pixels: a 20 pixel pixmap at ratio 2 counts as 10, which keeps the centering
    // right on scaled screens.
    const QSize logical = pixmap.deviceIndependentSize().toSize();
    const int x = (r.left() + r.right()) / 2 - int(logical.width() * 0.5);
    const int y = (r.top() + r.bottom()) / 2 - int(logical.height() * 0.5);
    painter.drawPixmap(x, y, pixmap);
}

} // namespace ADS
