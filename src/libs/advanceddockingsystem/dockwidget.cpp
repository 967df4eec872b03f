/*
 * Implements a dockable panel that wraps one content widget and owns the open or closed state
 * shown by its tab, toggle action and dock area. Requests to open or close pass through
 * toggleView, which hands real state changes to toggleViewInternal and otherwise just raises the
 * panel. That function updates the flag first, then the area, enclosing splitters and floating
 * window, and emits its signals last. Closing with DeleteOnClose takes a separate path that
 * removes the panel from its manager. The container is looked up through the dock area each time,
 * so a panel without an area has none.
 */
#include "dockwidget.h"

#include "ads_globals.h"
#include "autohidetab.h"
#include "componentfactory.h"
#include "dockareatitlebar.h"
#include "dockareawidget.h"
#include "dockcontainerwidget.h"
#include "dockmanager.h"
#include "docksplitter.h"
#include "dockwidgettab.h"
#include "dockelidinglabel.h"
#include "floatingdockcontainer.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QBoxLayout>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScrollArea>

namespace ADS {

struct DockWidgetPrivate
{
    QBoxLayout *layout = nullptr;
    QPointer<QWidget> widget;
    QPointer<DockWidgetTab> tabWidget;
    DockWidget::DockWidgetFeatures features = DockWidget::DefaultDockWidgetFeatures;
    DockManager *dockManager = nullptr;
    QPointer<DockAreaWidget> dockArea;
    QAction *toggleViewAction = nullptr;
    bool closed = false;
    bool focused = false;
    // Set only while setWidget has wrapped the content; null means the content sits directly in
    // the layout.
    QScrollArea *scrollArea = nullptr;
    // The value last announced through topLevelChanged, kept to suppress repeats.
    bool isFloatingTopLevel = false;
    int minimumSizeHintMode = DockWidget::MinimumSizeHintFixed;
    QList<QAction *> titleBarActions;
    QPointer<AutoHideTab> sideTab;
};

namespace {

void connectToggleAction(DockWidget *dockWidget, QAction *action)
{
    // Listens to triggered, not toggled, because setChecked does not emit triggered. The code can
    // therefore sync the check mark without starting another toggle. An action that is not
    // checkable always asks to open.
    QObject::connect(action, &QAction::triggered, dockWidget, [dockWidget, action](bool checked) {
        dockWidget->toggleView(action->isCheckable() ? checked : true);
    });
}

} // namespace

DockWidget::DockWidget(const QString &title, QWidget *parent)
    : QFrame(parent)
    , d(new DockWidgetPrivate)
{
    d->layout = new QBoxLayout(QBoxLayout::TopToBottom);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    setLayout(d->layout);
    // Changing the title sends WindowTitleChange to event() before the tab and action exist, which
    // is why that handler checks both for null.
    setWindowTitle(title);
    setObjectName(title);

    d->tabWidget = componentFactory()->createDockWidgetTab(this);
    d->toggleViewAction = new QAction(title, this);
    d->toggleViewAction->setCheckable(true);
    connectToggleAction(this, d->toggleViewAction);

    if (DockManager::testConfigFlag(FocusTracking))
        setFocusPolicy(Qt::ClickFocus);
}

DockWidget::~DockWidget()
{
    ADS_PRINT_FUNCTION();
    // A tab that is not shown in a bar lives with its dock widget.
    if (d->tabWidget && d->tabWidget->parent() != this)
        delete d->tabWidget.data();
    delete d;
}

// Replaces the content. The previous widget is detached, not deleted, so whoever holds it becomes
// responsible for it. Null just clears the content.
void DockWidget::setWidget(QWidget *widget, int insertMode)
{
    if (d->widget) {
        if (d->scrollArea) {
            d->layout->removeWidget(d->scrollArea);
            // A scroll area owns its widget, so the content must be taken out before the scroll
            // area is deleted.
            d->scrollArea->takeWidget();
            delete d->scrollArea;
            d->scrollArea = nullptr;
        } else {
            d->layout->removeWidget(d->widget);
        }
        d->widget->setParent(nullptr);
        d->widget = nullptr;
    }
    if (!widget)
        return;

    auto scrollAreaWidget = qobject_cast<QAbstractScrollArea *>(widget);
    // Content that scrolls by itself goes straight into the layout, which avoids nested scroll
    // bars; other content is wrapped unless the caller forbids it.
    if (scrollAreaWidget || insertMode == ForceNoScrollArea) {
        d->layout->addWidget(widget);
        if (scrollAreaWidget) {
            if (QWidget *viewport = scrollAreaWidget->viewport())
                viewport->setProperty("dockWidgetContent", true);
            scrollAreaWidget->setProperty("focused", d->focused);
        }
    } else {
        d->scrollArea = new QScrollArea(this);
        d->scrollArea->setObjectName("dockWidgetScrollArea");
        d->scrollArea->setWidgetResizable(true);
        d->scrollArea->setProperty("focused", d->focused);
        d->layout->addWidget(d->scrollArea);
        d->scrollArea->setWidget(widget);
    }
    d->widget = widget;
    widget->setProperty("dockWidgetContent", true);
}

QWidget *DockWidget::widget() const
{
    return d->widget;
}

DockWidgetTab *DockWidget::tabWidget() const
{
    return d->tabWidget;
}

DockWidget::DockWidgetFeatures DockWidget::features() const
{
    return d->features;
}

void DockWidget::setFeatures(DockWidgetFeatures features)
{
    if (d->features == features)
        return;
    d->features = features;
    emit featuresChanged(features);
    d->tabWidget->updateCloseButtonSizePolicy();
    d->tabWidget->updateCloseButtonVisibility(d->tabWidget->isActiveTab());
    if (d->dockArea && d->dockArea->titleBar())
        d->dockArea->refreshButtonStates();
}

void DockWidget::setFeature(DockWidgetFeature flag, bool on)
{
    DockWidgetFeatures features = d->features;
    features.setFlag(flag, on);
    setFeatures(features);
}

QAction *DockWidget::toggleViewAction() const
{
    return d->toggleViewAction;
}

// Takes ownership of the action and deletes the previous one, so pointers obtained earlier from
// toggleViewAction() become invalid.
void DockWidget::setToggleViewAction(QAction *action)
{
    if (!action)
        return;
    if (d->toggleViewAction) {
        d->toggleViewAction->disconnect(this);
        delete d->toggleViewAction;
    }
    d->toggleViewAction = action;
    action->setParent(this);
    connectToggleAction(this, action);
}

void DockWidget::toggleView(bool open)
{
    // Equal values mean a real change: open true with closed true opens, and open false with
    // closed false closes. Unequal values mean the panel is already in the requested state.
    if (open == d->closed) {
        toggleViewInternal(open);
        return;
    }
    if (!open)
        return;
    // Already open: bring it forward.
    if (!d->dockArea)
        return;
    d->dockArea->selectDockWidget(this);
    if (DockContainerWidget *container = dockContainer(); container && container->isInFloatingWidget()) {
        if (FloatingDockContainer *floating = container->floatingWidget()) {
            floating->raise();
            floating->activateWindow();
        }
    }
}

// Performs the state change without checking whether one is needed; toggleView does that.
void DockWidget::toggleViewInternal(bool open)
{
    DockContainerWidget *container = dockContainer();
    // Read before the change, because opening this panel may end another one's status as the only
    // open panel in its container.
    DockWidget *oldSole = container ? container->soleDockWidget() : nullptr;

    // The successor is chosen while this one still counts as open, so that
    // the next open dock widget follows it rather than the first one.
    DockWidget *successor = nullptr;
    const bool wasCurrent = !open && d->dockArea && d->dockArea->currentDockWidget() == this;
    if (wasCurrent)
        successor = d->dockArea->pickSuccessor(this);

    d->closed = !open;
    d->toggleViewAction->setChecked(open);

    if (!open) {
        d->tabWidget->hide();
        if (wasCurrent) {
            if (successor)
                d->dockArea->selectDockWidget(successor);
            else
                d->dockArea->hideWhenNothingOpen();
        }
        if (d->features.testFlag(DeleteContentOnClose) && d->widget) {
            if (d->scrollArea) {
                // Taking the content out first keeps the immediate delete of the scroll area from
                // destroying it too; the content itself goes through deleteLater.
                d->scrollArea->takeWidget();
                delete d->scrollArea;
                d->scrollArea = nullptr;
            }
            d->widget->deleteLater();
            // The QPointer would clear only once the deferred delete runs. Clearing it now makes
            // an immediate reopen see that there is no content.
            d->widget = nullptr;
        }
    } else if (!d->widget) {
        // Marked open, but there is nothing to show: no empty floating window.
    } else if (!d->dockArea) {
        // Without a dock area there is no place to return to, so the panel gets a floating window
        // of its own.
        auto floating = new FloatingDockContainer(this);
        floating->resize(d->widget ? d->widget->sizeHint() : sizeHint());
        d->tabWidget->show();
        floating->show();
    } else {
        d->dockArea->selectDockWidget(this);
        d->dockArea->setViewOpen(true);
        d->tabWidget->show();
        const bool restoring = d->dockManager && d->dockManager->isRestoringState();
        // Hidden splitters around the area would keep it invisible, so they are reopened outward
        // until one is not hidden. During a state restore, a splitter marked closed stops the
        // climb, since reopen() would erase the closed state being restored.
        for (DockSplitter *splitter = enclosingSplitter(d->dockArea); splitter && splitter->isHidden();
             splitter = enclosingSplitter(splitter)) {
            if (restoring && splitter->isClosed())
                break;
            splitter->reopen();
        }
        if (DockContainerWidget *container = dockContainer(); container && container->isInFloatingWidget()) {
            if (FloatingDockContainer *floating = container->floatingWidget())
                floating->show();
        }
    }

    if (d->dockArea)
        d->dockArea->refreshTitleBarVisibility();
    if (oldSole && open)
        emitTopLevelChanged(oldSole, false);
    if (DockContainerWidget *now = dockContainer()) {
        // Asked again after the change, because closing this panel may leave another as the only
        // open one. A null result is ignored by emitTopLevelChanged.
        emitTopLevelChanged(now->soleDockWidget(), true);
        if (FloatingDockContainer *floating = now->isInFloatingWidget() ? now->floatingWidget() : nullptr)
            floating->refreshWindowTitle();
    }

    if (!open)
        emit closed();
    emit viewToggled(open);
}

// Returns false only when the owner handles the close, in which case nothing here has changed. A
// forced close skips both closeRequested and that veto.
bool DockWidget::closeDockWidgetInternal(bool forceClose)
{
    if (!forceClose) {
        emit closeRequested();
        if (d->features.testFlag(OwnerHandlesClose))
            return false;
    }
    if (d->features.testFlag(DeleteOnClose)) {
        if (isFloating()) {
            FloatingDockContainer *floating = dockContainer()->floatingWidget();
            // The window goes with its last dock widget; if it holds others, it is only hidden so
            // that they survive.
            if (floating && dockContainer()->allDockWidgets().size() == 1)
                floating->deleteLater();
            else if (floating)
                floating->hide();
        }
        deleteDockWidget();
        // This path bypasses toggleView, so closed is emitted here and viewToggled is not.
        emit closed();
    } else {
        toggleView(false);
    }
    return true;
}

// Panels with neither flag are toggled directly, so closeRequested is not emitted for them.
void DockWidget::requestCloseDockWidget()
{
    if (d->features.testFlag(DeleteOnClose) || d->features.testFlag(OwnerHandlesClose))
        closeDockWidgetInternal(false);
    else
        toggleView(false);
}

void DockWidget::deleteDockWidget()
{
    if (d->dockManager)
        d->dockManager->removeDockWidget(this);
    // Deletion waits for the event loop, so the object outlives this call and must already report
    // itself as closed.
    deleteLater();
    d->closed = true;
}

bool DockWidget::isClosed() const
{
    return d->closed;
}

// Sets the flag alone: no signal, no change to the action, no showing or hiding.
void DockWidget::setClosedState(bool closed)
{
    d->closed = closed;
}

// True only for the sole dock widget of a floating window; panels sharing one with other open
// panels do not count.
bool DockWidget::isFloating() const
{
    DockContainerWidget *container = dockContainer();
    return container && container->isInFloatingWidget() && container->soleDockWidget() == this;
}

DockAreaWidget *DockWidget::dockAreaWidget() const
{
    return d->dockArea;
}

DockContainerWidget *DockWidget::dockContainer() const
{
    return d->dockArea ? enclosingContainer(d->dockArea) : nullptr;
}

DockManager *DockWidget::dockManager() const
{
    return d->dockManager;
}

void DockWidget::setDockManager(DockManager *dockManager)
{
    d->dockManager = dockManager;
}

// The area becomes the Qt parent and thus the owner. With null, the panel is detached, left
// without a parent and its action unchecked.
void DockWidget::setDockArea(DockAreaWidget *area)
{
    d->dockArea = area;
    d->toggleViewAction->setChecked(area && !d->closed);
    setParent(area);
}

bool DockWidget::isFocused() const
{
    return d->focused;
}

void DockWidget::setFocused(bool focused)
{
    if (d->focused == focused)
        return;
    d->focused = focused;
    if (d->scrollArea)
        d->scrollArea->setProperty("focused", focused);
    if (!d->widget) {
        emit focusedChanged();
        return;
    }
    // Looks at direct children only, whereas the search for Quick widgets below covers every
    // depth.
    for (QObject *child : d->widget->children()) {
        if (qobject_cast<QAbstractScrollArea *>(child))
            child->setProperty("focused", focused);
    }
    for (QQuickWidget *quick : d->widget->findChildren<QQuickWidget *>()) {
        QQuickItem *root = quick->rootObject();
        if (!root)
            continue;
        if (root->objectName() == QLatin1String("__mainSrollView"))
            root->setProperty("adsFocus", focused);
        else if (auto item = root->findChild<QQuickItem *>("__mainSrollView"))
            item->setProperty("adsFocus", focused);
    }
    emit focusedChanged();
}

int DockWidget::minimumSizeHintMode() const
{
    return d->minimumSizeHintMode;
}

void DockWidget::setMinimumSizeHintMode(int mode)
{
    d->minimumSizeHintMode = mode;
}

// Without content the fixed 60 by 40 applies in every mode, which also covers content deleted on
// close.
QSize DockWidget::minimumSizeHint() const
{
    if (!d->widget)
        return {60, 40};
    switch (d->minimumSizeHintMode) {
    case MinimumSizeHintFixed:
        return {60, 40};
    case MinimumSizeHintFromDockWidget:
        return minimumSize();
    case MinimumSizeHintFromContentMinimumSize:
        return d->widget->minimumSize();
    default:
        return d->widget->minimumSizeHint();
    }
}

void DockWidget::updateTopLevelState(bool floating)
{
    if (d->isFloatingTopLevel == floating)
        return;
    d->isFloatingTopLevel = floating;
    emit topLevelChanged(floating);
}

QList<QAction *> DockWidget::titleBarActions() const
{
    return d->titleBarActions;
}

AutoHideTab *DockWidget::sideTabWidget() const
{
    return d->sideTab;
}

void DockWidget::setSideTabWidget(AutoHideTab *tab)
{
    d->sideTab = tab;
}

AutoHideDockContainer *DockWidget::autoHideDockContainer() const
{
    return d->dockArea ? d->dockArea->autoHideDockContainer() : nullptr;
}

bool DockWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        emit visibilityChanged(false);
        break;
    case QEvent::Show:
        // A panel lying wholly left of or above its parent's origin is reported as not visible.
        // For example, x -500 with width 400 gives a right edge of -101, so false is sent.
        emit visibilityChanged(geometry().right() >= 0 && geometry().bottom() >= 0);
        break;
    case QEvent::WindowTitleChange: {
        const QString title = windowTitle();
        if (d->tabWidget)
            d->tabWidget->titleLabel()->setText(title);
        if (d->toggleViewAction)
            d->toggleViewAction->setText(title);
        if (d->dockArea && d->dockArea->titleBar())
            d->dockArea->titleBar()->invalidateTabsMenu();
        if (DockContainerWidget *container = dockContainer(); container && container->isInFloatingWidget()) {
            if (FloatingDockContainer *floating = container->floatingWidget())
                floating->refreshWindowTitle();
        }
        emit titleChanged(title);
        break;
    }
    default:
        break;
    }
    return QFrame::event(event);
}

// Refreshes the area's title bar even if the floating state is unchanged; updateTopLevelState
// filters out the repeated signal.
void emitTopLevelChanged(DockWidget *dockWidget, bool floating)
{
    if (!dockWidget)
        return;
    if (DockAreaWidget *area = dockWidget->dockAreaWidget())
        area->refreshTitleBarVisibility();
    dockWidget->updateTopLevelState(floating);
}

} // namespace ADS
