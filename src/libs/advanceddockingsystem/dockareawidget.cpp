/*
 * Implements a tabbed group of dock widgets by keeping the tabs in the title bar and a stack of
 * contents in step, so that an index means the same dock widget in both. Dock widgets enter
 * through insertDockWidgetAt() and leave through removeDockWidget(), which also tidies up the
 * container around the area, or through releaseDockWidget(), which does not. Tab bar signals come
 * back into setCurrentIndex(), reorderDockWidget() and onTabCloseRequested(). A button refresh
 * asked for while the area is hidden is kept as pending and made up for in setVisible().
 * saveState() writes the element that DockContainerWidget::restoreDockArea() reads back.
 */
#include "dockareawidget.h"

#include "autohidedockcontainer.h"
#include "componentfactory.h"
#include "dockareatabbar.h"
#include "dockareatitlebar.h"
#include "dockcontainerwidget.h"
#include "dockmanager.h"
#include "docksplitter.h"
#include "dockwidgettab.h"
#include "dockelidinglabel.h"
#include "floatingdockcontainer.h"

#include <QBoxLayout>
#include <QLayoutItem>
#include <QPointer>
#include <QXmlStreamWriter>

namespace ADS {

namespace {

// The dock widgets of an area; only the current one is an item (item 1) of
// the area's layout.
class DockAreaContentStack
{
public:
    explicit DockAreaContentStack(QBoxLayout *parentLayout)
        : m_parentLayout(parentLayout)
    {}

    int count() const { return m_widgets.size(); }
    QWidget *widget(int index) const { return index >= 0 && index < count() ? m_widgets.at(index) : nullptr; }
    int indexOf(QWidget *widget) const { return m_widgets.indexOf(widget); }
    int currentIndex() const { return m_currentIndex; }
    QWidget *currentWidget() const { return m_currentWidget; }

    // An index out of range appends. The first widget to arrive while nothing is current becomes
    // current at once; otherwise the current widget stays the same and just its index moves: with
    // the current one at 1, an insert at 0 or 1 makes that 2.
    void insertWidget(int index, QWidget *widget)
    {
        widget->setParent(m_parentLayout->parentWidget());
        if (index < 0 || index > count())
            index = count();
        m_widgets.insert(index, widget);
        if (m_currentIndex < 0)
            setCurrentIndex(index);
        else if (m_currentIndex >= index)
            ++m_currentIndex;
    }

    // Taking out the current widget leaves no current one (index -1), even if others remain: the
    // caller has to choose the next, or the next insertWidget() makes its own widget current.
    // Taking out one in front of the current shifts the index down, for example from 2 to 1. A
    // widget that is not current keeps its parent here.
    void removeWidget(QWidget *widget)
    {
        const int index = indexOf(widget);
        if (widget == m_currentWidget) {
            if (QLayoutItem *item = m_parentLayout->takeAt(1)) {
                if (item->widget())
                    item->widget()->setParent(nullptr);
                delete item;
            }
            m_currentIndex = -1;
            m_currentWidget = nullptr;
        } else if (index >= 0 && index < m_currentIndex) {
            --m_currentIndex;
        }
        m_widgets.removeOne(widget);
    }

    void setCurrentIndex(int index)
    {
        QWidget *next = widget(index);
        if (!next)
            return;
        QWidget *parent = m_parentLayout->parentWidget();
        // Updates are switched off while item 1 is swapped and come back on only if they were on
        // before, so a caller that had turned them off itself keeps them off.
        const bool updates = parent && parent->updatesEnabled();
        if (updates)
            parent->setUpdatesEnabled(false);
        if (QLayoutItem *item = m_parentLayout->takeAt(1)) {
            if (item->widget())
                item->widget()->setParent(parent);
            delete item;
        }
        // With the old item taken out, the title bar is alone in the layout, so appending makes
        // the new content item 1 again.
        m_parentLayout->addWidget(next);
        if (m_currentWidget && m_currentWidget != next)
            m_currentWidget->hide();
        m_currentIndex = index;
        m_currentWidget = next;
        if (updates)
            parent->setUpdatesEnabled(true);
    }

private:
    QBoxLayout *m_parentLayout;
    QList<QWidget *> m_widgets;
    int m_currentIndex = -1;
    QWidget *m_currentWidget = nullptr;
};

} // namespace

struct DockAreaWidgetPrivate
{
    QBoxLayout *layout = nullptr;
    DockAreaContentStack *contentStack = nullptr;
    DockAreaTitleBar *titleBar = nullptr;
    DockManager *dockManager = nullptr;
    // Set when refreshButtonStates() is called on a hidden area; setVisible() then repeats the
    // refresh.
    bool buttonStatesPending = false;
    DockWidgetAreas allowedAreas = AllAreas;
    DockAreaFlags areaFlags;
    // A guarded pointer: once the auto-hide container is destroyed, isAutoHide() turns false by
    // itself.
    QPointer<AutoHideDockContainer> autoHideContainer;
};

DockAreaWidget::DockAreaWidget(DockManager *dockManager, DockContainerWidget *parent)
    : QFrame(parent)
    , d(new DockAreaWidgetPrivate)
{
    d->dockManager = dockManager;
    d->layout = new QBoxLayout(QBoxLayout::TopToBottom);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    setLayout(d->layout);

    // The title bar must go into the layout before any content, because DockAreaContentStack
    // counts on the content being item 1.
    d->titleBar = componentFactory()->createDockAreaTitleBar(this);
    d->layout->addWidget(d->titleBar);
    DockAreaTabBar *tabBar = d->titleBar->tabBar();
    connect(tabBar, &DockAreaTabBar::tabCloseRequested, this, &DockAreaWidget::onTabCloseRequested);
    connect(d->titleBar, &DockAreaTitleBar::tabBarClicked, this, &DockAreaWidget::setCurrentIndex);
    connect(tabBar, &DockAreaTabBar::tabMoved, this, &DockAreaWidget::reorderDockWidget);

    d->contentStack = new DockAreaContentStack(d->layout);
    // Announced last, so that a receiver finds the title bar, the connections and the content
    // stack in place.
    if (dockManager)
        emit dockManager->dockAreaCreated(this);
}

DockAreaWidget::~DockAreaWidget()
{
    ADS_PRINT_FUNCTION();
    // The content stack is no QObject and has no parent to delete it. It does not own the widgets
    // it lists; those still parented to the area are destroyed by the QWidget destructor.
    delete d->contentStack;
    delete d;
}

DockManager *DockAreaWidget::dockManager() const
{
    return d->dockManager;
}

DockAreaTitleBar *DockAreaWidget::titleBar() const
{
    return d->titleBar;
}

// Walks up the parents on each call, so the answer is null while the area has no container above
// it, as is the case after DockContainerWidget::removeDockArea() has unparented it.
DockContainerWidget *DockAreaWidget::dockContainer() const
{
    return enclosingContainer(const_cast<DockAreaWidget *>(this));
}

DockSplitter *DockAreaWidget::parentSplitter() const
{
    return enclosingSplitter(const_cast<DockAreaWidget *>(this));
}

// Puts content and tab in at the same index, with an index out of range meaning the end. With
// activate false the dock widget keeps its closed state and is not selected by setCurrentIndex();
// callers that move several at once use this and select one when all are in.
void DockAreaWidget::insertDockWidgetAt(int index, DockWidget *dockWidget, bool activate)
{
    if (index < 0 || index > d->contentStack->count())
        index = d->contentStack->count();
    d->contentStack->insertWidget(index, dockWidget);
    dockWidget->setDockArea(this);
    DockWidgetTab *tab = dockWidget->tabWidget();
    tab->setDockAreaWidget(this);

    DockAreaTabBar *tabBar = d->titleBar->tabBar();
    // The tab bar is kept silent while the tab goes in, so no slot runs on an area that is only
    // half updated.
    tabBar->blockSignals(true);
    tabBar->addTabAt(index, tab);
    tabBar->blockSignals(false);
    tab->setVisible(!dockWidget->isClosed());
    d->titleBar->captionLabel()->setText(dockWidget->windowTitle());
    dockWidget->setProperty("index", index);
    if (activate) {
        // Has to come after addTabAt(), as setCurrentIndex() checks the index against the number
        // of tabs.
        setCurrentIndex(index);
        dockWidget->setClosedState(false);
    }
    // The newcomer joins others in an area that is not visible, so its open path is run
    // explicitly. A fresh area with its first dock widget is left out by the count, and a layout
    // being restored sets the open states itself.
    if (!isVisible() && d->contentStack->count() > 1 && !(d->dockManager && d->dockManager->isRestoringState()))
        dockWidget->toggleViewInternal(true);
    refreshButtonStates();
    refreshTitleBarVisibility();
}

// Besides adding at the end, this selects the dock widget and marks it open. Code that wants it
// closed must set that state afterwards, as restoreDockArea() does.
void DockAreaWidget::appendDockWidget(DockWidget *dockWidget)
{
    insertDockWidgetAt(dockWidgetCount(), dockWidget, true);
}

// Takes one dock widget out and settles what is left: another open one is selected, an empty area
// is removed from its container, and an area with nothing but closed ones is hidden. In an
// auto-hide area the whole panel is discarded instead and none of the steps below run.
void DockAreaWidget::removeDockWidget(DockWidget *dockWidget)
{
    ADS_PRINT_FUNCTION();
    if (!dockWidget)
        return;
    if (isAutoHide()) {
        d->autoHideContainer->discard();
        return;
    }
    DockWidget *current = currentDockWidget();
    // Chosen before the removal, because pickSuccessor() looks for the neighbours of the leaving
    // dock widget and needs it still in the list.
    DockWidget *successor = dockWidget == current ? pickSuccessor(dockWidget) : nullptr;
    d->contentStack->removeWidget(dockWidget);

    DockWidgetTab *tab = dockWidget->tabWidget();
    tab->hide();
    DockAreaTabBar *tabBar = d->titleBar->tabBar();
    if (tabBar->count() > 0)
        tabBar->removeTab(tab);
    // The tab goes along with its dock widget, so it outlives this area and can be put into the
    // next one.
    tab->setParent(dockWidget);
    dockWidget->setDockArea(nullptr);

    // Fetched before the branches below: removeDockArea() unparents this area, after which
    // dockContainer() would answer null.
    DockContainerWidget *container = dockContainer();
    if (successor) {
        selectDockWidget(successor);
    } else if (d->contentStack->count() == 0 && container && container->dockAreaCount() > 0) {
        qCInfo(adsLog) << "Dock Area empty";
        container->removeDockArea(this);
        // Deleted later, since this very method is still running on the object and goes on to use
        // it below.
        deleteLater();
        // That was the last area of a floating window, so the window has no content left and goes
        // too.
        if (container->dockAreaCount() == 0 && container->isInFloatingWidget()) {
            if (FloatingDockContainer *floating = container->floatingWidget()) {
                floating->hide();
                floating->deleteLater();
            }
        }
    } else if (dockWidget == current) {
        // Dock widgets remain, but none of them is open, so there is nothing to select and the
        // area hides while keeping them.
        hideWhenNothingOpen();
    }
    refreshButtonStates();
    refreshTitleBarVisibility();
    if (container) {
        if (DockWidget *sole = container->soleDockWidget())
            sole->updateTopLevelState(true);
    }
}

// Neither a successor is selected nor an emptied area removed, and the dock widget still refers to
// this area. The caller has to give it a new place or clear that reference, and has to deal with
// the area.
void DockAreaWidget::releaseDockWidget(DockWidget *dockWidget)
{
    d->contentStack->removeWidget(dockWidget);
    DockWidgetTab *tab = dockWidget->tabWidget();
    DockAreaTabBar *tabBar = d->titleBar->tabBar();
    if (tabBar->isAncestorOf(tab)) {
        tabBar->blockSignals(true);
        tabBar->removeTab(tab);
        tabBar->blockSignals(false);
    }
}

int DockAreaWidget::dockWidgetCount() const
{
    return d->contentStack->count();
}

DockWidget *DockAreaWidget::dockWidgetAt(int index) const
{
    return qobject_cast<DockWidget *>(d->contentStack->widget(index));
}

QList<DockWidget *> DockAreaWidget::dockWidgetList() const
{
    QList<DockWidget *> result;
    for (int i = 0; i < d->contentStack->count(); ++i) {
        if (DockWidget *dockWidget = dockWidgetAt(i))
            result.append(dockWidget);
    }
    return result;
}

QList<DockWidget *> DockAreaWidget::openDockWidgetList() const
{
    QList<DockWidget *> result;
    for (DockWidget *dockWidget : dockWidgetList()) {
        if (!dockWidget->isClosed())
            result.append(dockWidget);
    }
    return result;
}

int DockAreaWidget::openDockWidgetCount() const
{
    return openDockWidgetList().size();
}

int DockAreaWidget::currentIndex() const
{
    return d->contentStack->currentIndex();
}

DockWidget *DockAreaWidget::currentDockWidget() const
{
    const int index = currentIndex();
    return index < 0 ? nullptr : dockWidgetAt(index);
}

// Switches tab and content together, with currentChanging before the switch and currentChanged
// after it. The index is checked against the tabs, so a tab must be in the bar before it can be
// selected.
void DockAreaWidget::setCurrentIndex(int index)
{
    DockAreaTabBar *tabBar = d->titleBar->tabBar();
    if (index < 0 || index >= tabBar->count()) {
        qWarning() << Q_FUNC_INFO << "Invalid index" << index;
        return;
    }
    QWidget *current = d->contentStack->currentWidget();
    // Being current is not enough to stop here. A current dock widget that is hidden, such as the
    // first one inserted or one just moved by reorderDockWidget(), still has to be shown below.
    if (current && current == d->contentStack->widget(index) && !current->isHidden())
        return;
    emit currentChanging(index);
    tabBar->setCurrentIndex(index);
    d->contentStack->setCurrentIndex(index);
    if (QWidget *now = d->contentStack->currentWidget())
        now->show();
    emit currentChanged(index);
}

// Does nothing while a layout is being restored, so that moves made on the way do not change the
// selection. selectDockWidgetNow() goes without this check.
void DockAreaWidget::selectDockWidget(DockWidget *dockWidget)
{
    if (d->dockManager && d->dockManager->isRestoringState())
        return;
    selectDockWidgetNow(dockWidget);
}

void DockAreaWidget::selectDockWidgetNow(DockWidget *dockWidget)
{
    const int index = d->contentStack->indexOf(dockWidget);
    if (index < 0)
        return;
    setCurrentIndex(index);
    dockWidget->setClosedState(false);
}

// Finds the open dock widget to show once the given one has gone, or null if no other is open.
// Those with a tab are preferred, first to the right and then to the left. With A, B, C, D open
// and B leaving, the order is C, D, A; if none has a tab, the neighbour C is taken. For D, the
// last, it is C, B, A and again C as the fallback.
DockWidget *DockAreaWidget::pickSuccessor(DockWidget *leaving) const
{
    const QList<DockWidget *> open = openDockWidgetList();
    if (!(open.size() > 1 || (open.size() == 1 && open.first() != leaving)))
        return nullptr;
    auto hasTab = [](DockWidget *dockWidget) { return !dockWidget->features().testFlag(DockWidget::WithoutTab); };
    if (open.last() == leaving) {
        for (int i = open.size() - 2; i >= 0; --i) {
            if (hasTab(open.at(i)))
                return open.at(i);
        }
        return open.at(open.size() - 2);
    }
    // If the leaving dock widget is itself closed, it is not in the list and the index is -1. The
    // search then starts at the first open one, and index + 1 is still valid.
    const int index = open.indexOf(leaving);
    DockWidget *fallback = open.at(index + 1);
    for (int i = index + 1; i < open.size(); ++i) {
        if (hasTab(open.at(i)))
            return open.at(i);
    }
    for (int i = index - 1; i >= 0; --i) {
        if (hasTab(open.at(i)))
            return open.at(i);
    }
    return fallback;
}

// Moves the content to match a moved tab and makes it current. The target index counts after the
// removal: moving 0 to 2 in A, B, C first leaves B, C and then gives B, C, A.
void DockAreaWidget::reorderDockWidget(int from, int to)
{
    ADS_PRINT_FUNCTION();
    const int count = d->contentStack->count();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) {
        qCInfo(adsLog) << "Invalid index for tab movement" << from << to;
        return;
    }
    QWidget *widget = d->contentStack->widget(from);
    d->contentStack->removeWidget(widget);
    d->contentStack->insertWidget(to, widget);
    setCurrentIndex(to);
}

void DockAreaWidget::onTabCloseRequested(int index)
{
    qCInfo(adsLog) << Q_FUNC_INFO << "index" << index;
    if (DockWidget *dockWidget = dockWidgetAt(index))
        dockWidget->requestCloseDockWidget();
}

// Closed dock widgets count as well. BitwiseAnd gives what all of them support, BitwiseOr what at
// least one supports. For an area without dock widgets the results are the starting values, all
// features and no features.
DockWidget::DockWidgetFeatures DockAreaWidget::combinedFeatures(BitwiseOperator mode) const
{
    DockWidget::DockWidgetFeatures features = mode == BitwiseAnd ? DockWidget::AllDockWidgetFeatures
                                                                 : DockWidget::NoDockWidgetFeatures;
    for (DockWidget *dockWidget : dockWidgetList()) {
        if (mode == BitwiseAnd)
            features &= dockWidget->features();
        else
            features |= dockWidget->features();
    }
    return features;
}

DockWidgetAreas DockAreaWidget::allowedAreas() const
{
    return d->allowedAreas;
}

void DockAreaWidget::setAllowedAreas(DockWidgetAreas areas)
{
    d->allowedAreas = areas;
}

DockAreaFlags DockAreaWidget::areaFlags() const
{
    return d->areaFlags;
}

void DockAreaWidget::setAreaFlags(DockAreaFlags flags)
{
    // The exclusive or leaves the bits that differ; of these, HideTitleBarForSingleWidget is the
    // one refreshTitleBarVisibility() depends on.
    const bool changed = (d->areaFlags ^ flags).testFlag(HideTitleBarForSingleWidget);
    d->areaFlags = flags;
    if (changed)
        refreshTitleBarVisibility();
}

void DockAreaWidget::setAreaFlag(DockAreaFlag flag, bool on)
{
    DockAreaFlags flags = d->areaFlags;
    flags.setFlag(flag, on);
    if (flags == d->areaFlags)
        return;
    d->areaFlags = flags;
    refreshTitleBarVisibility();
}

bool DockAreaWidget::holdsOnlyCentralWidget() const
{
    // The manager never has a central dock widget.
    return false;
}

// Use this rather than plain setVisible() when the container has to know: it listens to
// viewToggled to keep track of which area is the sole one shown.
void DockAreaWidget::setViewOpen(bool open)
{
    setVisible(open);
    emit viewToggled(open);
}

// Closes the open dock widgets, each in the way its features ask for. One with DeleteOnClose but
// without ClosesWithArea is really closed when it is the single open one of a docked area, yet
// just toggled off when others are open beside it.
void DockAreaWidget::closeGroup()
{
    const QList<DockWidget *> open = openDockWidgetList();
    if (open.size() == 1
        && (open.first()->features() & (DockWidget::DeleteOnClose | DockWidget::OwnerHandlesClose))
        && !isAutoHide()) {
        open.first()->closeDockWidgetInternal();
        return;
    }
    for (DockWidget *dockWidget : open) {
        const auto features = dockWidget->features();
        if (features.testFlag(DockWidget::OwnerHandlesClose)
            || (features.testFlag(DockWidget::DeleteOnClose) && features.testFlag(DockWidget::ClosesWithArea))
            || (features.testFlag(DockWidget::DeleteOnClose) && isAutoHide()))
            dockWidget->closeDockWidgetInternal();
        else
            dockWidget->toggleView(false);
    }
}

void DockAreaWidget::closeOtherGroups()
{
    DockContainerWidget *container = dockContainer();
    if (!container)
        return;
    for (DockAreaWidget *area : container->dockAreas()) {
        if (area == this)
            continue;
        // An area is left alone as a whole if even one of its dock widgets cannot be closed or has
        // its closing handled by its owner.
        if (area->combinedFeatures(BitwiseAnd).testFlag(DockWidget::Closable)
            && !area->combinedFeatures(BitwiseOr).testFlag(DockWidget::OwnerHandlesClose))
            area->closeGroup();
    }
}

// The title bar goes away when this area shows the single open dock widget of the container, and
// either the global flag asks for it or the area flag does inside a floating window. An auto-hide
// area keeps its title bar in any case.
void DockAreaWidget::refreshTitleBarVisibility()
{
    DockContainerWidget *container = dockContainer();
    if (!container || !d->titleBar || DockManager::testConfigFlag(AreaTitleBarAlwaysVisible))
        return;
    bool hidden = openDockWidgetCount() == 1 && container->hasSoleDockWidget()
                  && (DockManager::testConfigFlag(HideTitleBarOfSingleArea)
                      || (container->isInFloatingWidget() && d->areaFlags.testFlag(HideTitleBarForSingleWidget)));
    if (isAutoHide())
        hidden = false;
    d->titleBar->setVisible(!hidden);
}

// Called when the last open dock widget has gone but closed ones remain. The splitters above are
// hidden too if this leaves them empty, and a floating window with no shown area is hidden rather
// than deleted, as its closed dock widgets still live in it.
void DockAreaWidget::hideWhenNothingOpen()
{
    setViewOpen(false);
    hideEmptySplitterChain(parentSplitter());
    DockContainerWidget *container = dockContainer();
    if (!container)
        return;
    if (!container->isInFloatingWidget() && !DockManager::testConfigFlag(HideTitleBarOfSingleArea))
        return;
    refreshTitleBarVisibility();
    FloatingDockContainer *floating = container->isInFloatingWidget() ? container->floatingWidget() : nullptr;
    if (DockWidget *sole = container->soleDockWidget()) {
        if (floating)
            floating->refreshWindowTitle();
        emitTopLevelChanged(sole, true);
    } else if (container->shownDockAreas().isEmpty() && floating) {
        floating->hide();
    }
    if (isAutoHide())
        d->autoHideContainer->hide();
}

// A button is enabled if every dock widget of the area, closed ones included, has the feature.
void DockAreaWidget::refreshButtonStates()
{
    if (isHidden()) {
        d->buttonStatesPending = true;
        return;
    }
    const auto features = combinedFeatures(BitwiseAnd);
    if (d->titleBar->closeButton())
        d->titleBar->closeButton()->setEnabled(features.testFlag(DockWidget::Closable));
    if (d->titleBar->detachButton())
        d->titleBar->detachButton()->setEnabled(features.testFlag(DockWidget::Floatable));
    if (d->titleBar->autoHideButton())
        d->titleBar->autoHideButton()->setEnabled(features.testFlag(DockWidget::Pinnable));
    d->titleBar->rebuildActionButtons();
    d->buttonStatesPending = false;
}

// Called by the container when this area becomes the sole one shown or stops being so. In a
// floating window the sole area shows the tabs menu button alone of these four, in a docked
// container all of them, and an auto-hide area just the auto-hide button.
void DockAreaWidget::refreshButtonVisibility(bool isSoleArea)
{
    DockContainerWidget *container = dockContainer();
    if (!container)
        return;
    auto show = [](const QPointer<TitleBarButton> &button, bool visible) {
        if (button)
            button->setVisible(visible);
    };
    if (isAutoHide()) {
        show(d->titleBar->closeButton(), false);
        show(d->titleBar->detachButton(), false);
        show(d->titleBar->tabsMenuButton(), false);
        show(d->titleBar->autoHideButton(), true);
    } else if (isSoleArea) {
        const bool docked = !container->isInFloatingWidget();
        show(d->titleBar->closeButton(), docked);
        show(d->titleBar->autoHideButton(), docked);
        show(d->titleBar->detachButton(), docked);
        show(d->titleBar->tabsMenuButton(), true);
    } else {
        show(d->titleBar->closeButton(), true);
        show(d->titleBar->autoHideButton(), true);
        show(d->titleBar->detachButton(), true);
        show(d->titleBar->tabsMenuButton(), true);
    }
}

bool DockAreaWidget::isAutoHide() const
{
    return d->autoHideContainer;
}

AutoHideDockContainer *DockAreaWidget::autoHideDockContainer() const
{
    return d->autoHideContainer;
}

// Null takes the area out of auto-hide mode. The pointer is set first, so whatever asks
// isAutoHide() during the button updates gets the new answer.
void DockAreaWidget::setAutoHideDockContainer(AutoHideDockContainer *container)
{
    d->autoHideContainer = container;
    if (TitleBarButton *button = d->titleBar->autoHideButton()) {
        // Checking the button from here must not look like a click on it, so its signals are
        // blocked.
        const QSignalBlocker blocker(button);
        button->setChecked(container != nullptr);
        button->setToolTip(d->titleBar->buttonToolTip(AutoHideButtonId));
        button->setVisibleInTitleBar(true);
    }
    if (TitleBarButton *button = d->titleBar->closeButton())
        button->setToolTip(d->titleBar->buttonToolTip(CloseButtonId));
}

void DockAreaWidget::setVisible(bool visible)
{
    QFrame::setVisible(visible);
    if (d->buttonStatesPending)
        refreshButtonStates();
}

// Takes the largest hint of all contents, not just of the current one, so switching tabs does not
// change the minimum. Contents of 200x50 and 100x80 give 200x80, and a visible title bar 24 high
// makes it 200x104.
QSize DockAreaWidget::minimumSizeHint() const
{
    QSize size(0, 0);
    for (int i = 0; i < d->contentStack->count(); ++i)
        size = size.expandedTo(d->contentStack->widget(i)->minimumSizeHint());
    if (d->titleBar->isVisible())
        size.rheight() += d->titleBar->minimumSizeHint().height();
    return size;
}

// Lists the dock widgets in tab order, closed ones included. They are found again by object name,
// so the names must be non-empty and differ from each other, or restoring the layout fails.
void DockAreaWidget::saveState(QXmlStreamWriter &stream) const
{
    stream.writeStartElement("area");
    const QList<DockWidget *> dockWidgets = dockWidgetList();
    stream.writeAttribute("tabs", QString::number(dockWidgets.size()));
    DockWidget *current = currentDockWidget();
    const QString currentName = current ? current->objectName() : QString();
    stream.writeAttribute("current", currentName);
    qCInfo(adsLog) << Q_FUNC_INFO << "TabCount: " << dockWidgets.size() << " Current: " << currentName;

    // Limits still at their defaults are left out, and a missing attribute leaves the default in
    // place on restore. A minimum of 100 with no maximum writes minHeight alone; 100 for both
    // writes fixedHeight alone.
    if (minimumHeight() == maximumHeight()) {
        stream.writeAttribute("fixedHeight", QString::number(minimumHeight()));
    } else {
        if (minimumHeight() > 0)
            stream.writeAttribute("minHeight", QString::number(minimumHeight()));
        if (maximumHeight() < QWIDGETSIZE_MAX)
            stream.writeAttribute("maxHeight", QString::number(maximumHeight()));
    }
    if (minimumWidth() == maximumWidth()) {
        stream.writeAttribute("fixedWidth", QString::number(minimumWidth()));
    } else {
        if (minimumWidth() > 0)
            stream.writeAttribute("minWidth", QString::number(minimumWidth()));
        if (maximumWidth() < QWIDGETSIZE_MAX)
            stream.writeAttribute("maxWidth", QString::number(maximumWidth()));
    }
    if (property("useQuickTabBar").toBool())
        stream.writeAttribute("useQuickTabBar", "true");
    const QVariant quickTabBarHeight = property("quickTabBarHeight");
    if (quickTabBarHeight.isValid())
        stream.writeAttribute("quickTabBarHeight", quickTabBarHeight.toString());
    // Area sets and flags are written in base 16, the sizes in base 10, and restoreDockArea()
    // reads them with the same bases: a value of 26 is stored as 1a.
    if (d->allowedAreas != AllAreas)
        stream.writeAttribute("allowedAreas", QString::number(d->allowedAreas.toInt(), 16));
    if (d->areaFlags.toInt() != 0)
        stream.writeAttribute("flags", QString::number(d->areaFlags.toInt(), 16));

    for (DockWidget *dockWidget : dockWidgets) {
        stream.writeStartElement("widget");
        stream.writeAttribute("name", dockWidget->objectName());
        stream.writeAttribute("closed", dockWidget->isClosed() ? "true" : "false");
        stream.writeEndElement();
    }
    stream.writeEndElement();
}

} // namespace ADS
