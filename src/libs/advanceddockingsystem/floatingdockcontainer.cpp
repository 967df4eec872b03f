/*
 * Provides the floating window that holds a dock container of its own and can be dropped back into
 * another container. A drag starts in beginFloating or from window moves made by the system;
 * cursor updates pick the container underneath and set up the two overlays, and releasing the drag
 * drops the window where an overlay reports an area. Drag state and drop target are shared by
 * these steps. Closing, hiding and retiring after a drop are kept apart, because they treat the
 * contained dock widgets differently.
 */
#include "floatingdockcontainer.h"

#include "dockareawidget.h"
#include "dockcontainerwidget.h"
#include "dockfocuscontroller.h"
#include "dockingstatereader_p.h"
#include "dockmanager.h"
#include "dockoverlay.h"
#include "dockwidget.h"
#include "floatingwidgettitlebar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QPointer>
#include <QWindow>

namespace ADS {

AbstractFloatingWidget::~AbstractFloatingWidget() = default;

struct FloatingDockContainerPrivate
{
    DockContainerWidget *container = nullptr;
    QPointer<DockManager> dockManager;
    eDragState dragState = DragInactive;
    // Cursor offset inside the window, subtracted from the cursor position on each move.
    QPoint dragStartPos;
    // Container under the cursor, chosen by updateDropOverlays and used by releaseTitleDrag. It is
    // guarded because it may be destroyed between the two.
    QPointer<DockContainerWidget> dropContainer;
    // Set while the container has exactly one dock area to take the title from;
    // singleAreaConnection belongs to this area.
    QPointer<DockAreaWidget> singleDockArea;
    QMetaObject::Connection singleAreaConnection;
    // True while hideEvent closes the contents, so refreshWindowTitle does not react to each dock
    // widget going away.
    bool hiding = false;
    // Cleared by retireAfterDrop so that hiding the emptied window leaves the dock widgets open.
    bool hidesChildren = true;
    QPointer<QWidget> mouseEventHandler;
    FloatingWidgetTitleBar *titleBar = nullptr;
    // Set by a resize and cleared by the next move, because dragging the left or top edge also
    // moves the window.
    bool resizing = false;
    bool inactive = false;
};

// The other two constructors delegate to this one and add their content afterwards, so receivers
// of floatingWidgetCreated still see an empty container.
FloatingDockContainer::FloatingDockContainer(DockManager *dockManager)
    : QDockWidget(dockManager)
    , d(new FloatingDockContainerPrivate)
{
    d->dockManager = dockManager;
    d->container = new DockContainerWidget(dockManager, this);
    connect(d->container, &DockContainerWidget::dockAreasAdded, this,
            &FloatingDockContainer::onDockAreasAddedOrRemoved);
    connect(d->container, &DockContainerWidget::dockAreasRemoved, this,
            &FloatingDockContainer::onDockAreasAddedOrRemoved);

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setWidget(d->container);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                | QDockWidget::DockWidgetFloatable);

    d->titleBar = new FloatingWidgetTitleBar(this);
    setTitleBarWidget(d->titleBar);
    d->titleBar->enableCloseButton(isClosable());
    d->titleBar->setMaximizedIcon(windowState() == Qt::WindowMaximized);
    connect(d->titleBar, &FloatingWidgetTitleBar::closeRequested, this, &FloatingDockContainer::close);
    connect(d->titleBar, &FloatingWidgetTitleBar::maximizeRequested, this,
            &FloatingDockContainer::toggleMaximized);

    if (dockManager) {
        dockManager->registerFloatingWidget(this);
        emit dockManager->floatingWidgetCreated(this);
        qCInfo(adsLog) << "d->FloatingWidgets.count() " << dockManager->floatingWidgets().count();
    }
}

FloatingDockContainer::FloatingDockContainer(DockAreaWidget *dockArea)
    : FloatingDockContainer(dockArea->dockManager())
{
    DockContainerWidget *old = dockArea->dockContainer();
    // The area has to leave its old container before it is placed in the new one.
    if (old && old != d->container)
        old->removeDockArea(dockArea);
    d->container->placeDockArea(dockArea, CenterArea);
    // Only a dock widget that is alone in the window counts as top level; with several, none is
    // told so.
    if (DockWidget *sole = d->container->soleDockWidget())
        sole->updateTopLevelState(true);
    if (d->dockManager)
        d->dockManager->notifyWidgetOrAreaRelocation(dockArea);
}

FloatingDockContainer::FloatingDockContainer(DockWidget *dockWidget)
    : FloatingDockContainer(dockWidget->dockManager())
{
    d->container->placeDockWidget(CenterArea, dockWidget);
    if (DockWidget *sole = d->container->soleDockWidget())
        sole->updateTopLevelState(true);
    if (d->dockManager)
        d->dockManager->notifyWidgetOrAreaRelocation(dockWidget);
}

FloatingDockContainer::~FloatingDockContainer()
{
    qCInfo(adsLog) << "virtual ADS::FloatingDockContainer::~FloatingDockContainer()";
    // The manager may already be gone, in which case its guarded pointer is null. The container
    // and title bar are child widgets and are deleted later by the base class.
    if (d->dockManager)
        d->dockManager->removeFloatingWidget(this);
    delete d;
    d = nullptr;
}

DockContainerWidget *FloatingDockContainer::dockContainer() const
{
    return d->container;
}

FloatingWidgetTitleBar *FloatingDockContainer::titleBar() const
{
    return d->titleBar;
}

eDragState FloatingDockContainer::dragState() const
{
    return d->dragState;
}

bool FloatingDockContainer::isClosable() const
{
    return d->container->commonFeatures().testFlag(DockWidget::Closable);
}

void FloatingDockContainer::onDockAreasAddedOrRemoved()
{
    qCInfo(adsLog) << "void ADS::FloatingDockContainer::onDockAreasAddedOrRemoved()";
    if (DockAreaWidget *area = d->container->soleDockArea()) {
        // Reconnects only when the area changes, so repeated calls for the same area do not pile
        // up connections that would each update the title.
        if (d->singleDockArea != area) {
            disconnect(d->singleAreaConnection);
            d->singleDockArea = area;
            d->singleAreaConnection = connect(area, &DockAreaWidget::currentChanged, this, [this] {
                if (d->singleDockArea)
                    showTitleOf(d->singleDockArea->currentDockWidget());
            });
        }
        showTitleOf(area->currentDockWidget());
        return;
    }
    if (d->singleDockArea) {
        disconnect(d->singleAreaConnection);
        d->singleDockArea = nullptr;
    }
    d->titleBar->setTitle(DockManager::floatingContainersTitle());
    setWindowIcon(QApplication::windowIcon());
}

void FloatingDockContainer::showTitleOf(DockWidget *dockWidget)
{
    if (!dockWidget)
        return;
    d->titleBar->setTitle(DockManager::testConfigFlag(FloatingTitleFollowsContent)
                              ? dockWidget->windowTitle()
                              : DockManager::floatingContainersTitle());
    // A dock widget without an icon falls back to the application's icon even when
    // FloatingIconFollowsContent is on.
    const QIcon icon = dockWidget->windowIcon();
    setWindowIcon(DockManager::testConfigFlag(FloatingIconFollowsContent) && !icon.isNull()
                      ? icon
                      : QApplication::windowIcon());
}

void FloatingDockContainer::refreshWindowTitle()
{
    if (d->hiding)
        return;
    DockAreaWidget *area = d->container->soleDockArea();
    if (!area) {
        d->titleBar->setTitle(QGuiApplication::applicationDisplayName());
        setWindowIcon(QApplication::windowIcon());
        return;
    }
    if (DockWidget *current = area->currentDockWidget())
        showTitleOf(current);
}

bool FloatingDockContainer::restoreState(DockingStateReader &stream, bool testing)
{
    if (!d->container->restoreState(stream, testing))
        return false;
    onDockAreasAddedOrRemoved();
    d->titleBar->setMaximizedIcon(windowState() == Qt::WindowMaximized);
    return true;
}

void FloatingDockContainer::toggleMaximized()
{
    if (windowState() == Qt::WindowMaximized)
        restoreFromMaximized();
    else
        maximizeWindow();
}

void FloatingDockContainer::maximizeWindow()
{
    showMaximized();
    d->titleBar->setMaximizedIcon(true);
}

void FloatingDockContainer::restoreFromMaximized()
{
    if (windowState() == Qt::WindowMaximized)
        showNormal();
    // Also reached when the window was not maximized, which brings the title bar icon back in
    // line.
    d->titleBar->setMaximizedIcon(false);
}

void FloatingDockContainer::retireAfterDrop()
{
    // Must come before hide(), whose hideEvent would otherwise close the dock widgets still listed
    // in this container.
    d->hidesChildren = false;
    hide();
    // Deletion is deferred because this can run while one of the window's own methods is still on
    // the call stack. The manager's lists are updated right away, so the retired window is no
    // longer found there.
    deleteLater();
    if (d->dockManager) {
        d->dockManager->removeFloatingWidget(this);
        d->dockManager->removeDockContainer(d->container);
    }
}

void FloatingDockContainer::setDragState(eDragState state)
{
    // Thanks to this test the drag start event is posted once per drag, even though each system
    // move sets the state again.
    if (d->dragState == state)
        return;
    d->dragState = state;
    if (state == DragFloatingWidget)
        QCoreApplication::postEvent(this, new QEvent(floatingWidgetDragStartEvent()));
}

// Sizes and places the window before showing it, so that it appears under the cursor instead of
// jumping there. A maximized window keeps its geometry.
void FloatingDockContainer::beginFloating(const QPoint &dragStartMousePos, const QSize &size,
                                          eDragState dragState, QWidget *mouseEventHandler)
{
    const bool maximized = isMaximized();
    if (!maximized) {
        resize(size);
        d->dragStartPos = dragStartMousePos;
    }
    setDragState(dragState);
    if (dragState == DragFloatingWidget) {
        // The widget that received the press grabs the mouse, because moves would otherwise go to
        // the new window under the cursor; finishDragging releases it.
        d->mouseEventHandler = mouseEventHandler;
        if (mouseEventHandler)
            mouseEventHandler->grabMouse();
    }
    if (!maximized)
        followCursor();
    show();
}

void FloatingDockContainer::followCursor()
{
    const QPoint cursor = QCursor::pos();
    const int border = (frameSize().width() - size().width()) / 2;
    // Puts the grabbed point back under the cursor. With the cursor at (500, 300), a start offset
    // of (40, 10), a frame 816 wide and a content width of 800, the border is 8 and the window
    // goes to (452, 290).
    move(cursor - d->dragStartPos - QPoint(border, 0));
    switch (d->dragState) {
    // The first move after a press turns it into a drag; in the inactive state the window is only
    // positioned.
    case DragMousePressed:
        setDragState(DragFloatingWidget);
        updateDropOverlays(cursor);
        break;
    case DragFloatingWidget:
        updateDropOverlays(cursor);
        break;
    default:
        break;
    }
}

// Chooses the drop target for a cursor position and decides which overlay may show its preview. It
// does nothing while the window is hidden or a modal dialog is open, and then the previous target
// stays as it was.
void FloatingDockContainer::updateDropOverlays(const QPoint &globalPos)
{
    if (!isVisible() || !d->dockManager || QApplication::activeModalWidget())
        return;

    DockContainerWidget *top = nullptr;
    // Containers can overlap on screen, so the one stacked highest under the cursor wins. The
    // window's own container is skipped, since it always lies beneath the dragged window's cursor.
    for (DockContainerWidget *container : d->dockManager->dockContainers()) {
        if (!container->isVisible() || container == d->container)
            continue;
        if (!container->rect().contains(container->mapFromGlobal(globalPos)))
            continue;
        if (!top || container->isStackedAbove(top))
            top = container;
    }
    // Stored even when null, so a release over empty space drops nothing.
    d->dropContainer = top;

    DockOverlay *containerOverlay = d->dockManager->containerOverlay();
    DockOverlay *areaOverlay = d->dockManager->dockAreaOverlay();
    if (!top) {
        containerOverlay->dismiss();
        areaOverlay->dismiss();
        return;
    }

    const int shown = top->shownDockAreaCount();
    // An empty container offers all areas. With one visible area under the cursor, the centre is
    // offered only if that area allows it; with two or more, only the outer areas remain, because
    // the centre then belongs to the individual dock areas.
    DockWidgetAreas containerAreas = shown <= 1 ? DockWidgetAreas(AllAreas) : DockWidgetAreas(OuterAreas);
    DockAreaWidget *area = top->dockAreaAtGlobalPos(globalPos);
    if (shown == 1 && area)
        containerAreas = area->allowedAreas().testFlag(CenterArea) ? DockWidgetAreas(AllAreas)
                                                                    : DockWidgetAreas(OuterAreas);
    if (d->container->commonFeatures().testFlag(DockWidget::Pinnable))
        containerAreas |= AutoHideAreas;

    containerOverlay->setAllowedAreas(containerAreas);
    const DockWidgetArea containerArea = containerOverlay->showOverTarget(top);
    containerOverlay->setPreviewEnabled(containerArea != NoArea);

    if (area && area->isVisible() && shown > 0) {
        areaOverlay->setPreviewEnabled(true);
        // With a single visible area the container overlay already covers the choices, so the area
        // overlay offers none.
        areaOverlay->setAllowedAreas(shown == 1 ? DockWidgetAreas(NoArea) : area->allowedAreas());
        const DockWidgetArea dockArea = areaOverlay->showOverTarget(area);
        // At most one overlay shows a preview. If the cursor hits the area's centre and a
        // container position together, the container wins; otherwise the container preview appears
        // only when no dock area position is hit.
        if (dockArea == CenterArea && containerArea != NoArea) {
            areaOverlay->setPreviewEnabled(false);
            containerOverlay->setPreviewEnabled(true);
        } else {
            containerOverlay->setPreviewEnabled(dockArea == NoArea);
        }
    } else {
        areaOverlay->dismiss();
    }
}

// Ends the drag and performs the drop if the cursor is over a drop position; otherwise the window
// stays where it is.
void FloatingDockContainer::releaseTitleDrag()
{
    setDragState(DragInactive);
    if (!d->dropContainer || !d->dockManager)
        return;
    DockOverlay *containerOverlay = d->dockManager->containerOverlay();
    DockOverlay *areaOverlay = d->dockManager->dockAreaOverlay();
    if (areaOverlay->areaUnderCursor() != NoArea || containerOverlay->areaUnderCursor() != NoArea) {
        DockOverlay *overlay = containerOverlay;
        // The container overlay takes precedence, and the area overlay is used only if the first
        // has no valid preview.
        if (!overlay->previewRect().isValid())
            overlay = areaOverlay;
        const QRect preview = overlay->previewRect();
        if (preview.isValid()) {
            const int frameWidth = (frameSize().width() - size().width()) / 2;
            // Makes the window fill the preview including its title. For a frame of 816 by 638
            // around 800 by 600, the border is 8 and the title 30; a 400 by 300 preview then gives
            // contents of 400 by 270, placed 30 lower.
            const int titleHeight = frameSize().height() - size().height() - frameWidth;
            const QPoint topLeft = overlay->mapToGlobal(preview.topLeft()) + QPoint(0, titleHeight);
            setGeometry(QRect(topLeft, QSize(preview.width(), preview.height() - titleHeight)));
            QCoreApplication::processEvents();
        }
        // Tested again because processEvents can run code that destroys the target.
        if (d->dropContainer)
            d->dropContainer->dropFloatingWidget(this, QCursor::pos());
    }
    // Dismissed last, since their cursor area and preview are read above.
    containerOverlay->dismiss();
    areaOverlay->dismiss();
}

void FloatingDockContainer::finishDragging()
{
    qCInfo(adsLog) << "virtual void ADS::FloatingDockContainer::finishDragging()";
    setWindowOpacity(1);
    activateWindow();
    if (d->mouseEventHandler) {
        d->mouseEventHandler->releaseMouse();
        d->mouseEventHandler = nullptr;
    }
    releaseTitleDrag();
}

QSize FloatingDockContainer::minimumSizeHint() const
{
    return d->container->minimumSizeHint();
}

bool FloatingDockContainer::event(QEvent *event)
{
    const bool result = QDockWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        d->inactive = false;
    else if (event->type() == QEvent::WindowDeactivate)
        d->inactive = true;
    return result;
}

void FloatingDockContainer::moveEvent(QMoveEvent *event)
{
    QDockWidget::moveEvent(event);
    // Catches drags done by the window system, which reach the window only as moves. Calls to
    // move() from the program are not meant here, nor is a move that belongs to a resize.
    if (!d->resizing && event->spontaneous() && d->inactive) {
        setDragState(DragFloatingWidget);
        updateDropOverlays(QCursor::pos());
    }
    d->resizing = false;
}

void FloatingDockContainer::resizeEvent(QResizeEvent *event)
{
    d->resizing = true;
    QDockWidget::resizeEvent(event);
}

void FloatingDockContainer::closeEvent(QCloseEvent *event)
{
    qCInfo(adsLog) << "virtual void ADS::FloatingDockContainer::closeEvent(QCloseEvent*)"
                   << "closable" << isClosable();
    setDragState(DragInactive);
    // The event is refused in every case; the window is hidden below instead, so closing it does
    // not by itself delete its contents.
    event->ignore();
    if (!isClosable())
        return;
    bool refused = false;
    for (DockWidget *dockWidget : d->container->shownDockWidgets()) {
        const auto features = dockWidget->features();
        if (features.testFlag(DockWidget::DeleteOnClose) || features.testFlag(DockWidget::OwnerHandlesClose)) {
            // Such a dock widget can refuse. If one of three does, the other two are still closed
            // and the window stays open with the one that remains.
            if (!dockWidget->closeDockWidgetInternal())
                refused = true;
        } else {
            dockWidget->toggleView(false);
        }
    }
    if (!refused)
        hide();
}

void FloatingDockContainer::hideEvent(QHideEvent *event)
{
    qCInfo(adsLog) << "virtual void ADS::FloatingDockContainer::hideEvent(QHideEvent*)";
    QDockWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimizing, and must not
    // close anything. During a restore the open or closed states are set by the restore itself.
    if (event->spontaneous() || (d->dockManager && d->dockManager->isRestoringState()))
        return;
    if (!d->hidesChildren)
        return;
    d->hiding = true;
    for (DockAreaWidget *area : d->container->shownDockAreas()) {
        for (DockWidget *dockWidget : area->openDockWidgetList())
            dockWidget->toggleView(false);
    }
    d->hiding = false;
}

void FloatingDockContainer::showEvent(QShowEvent *event)
{
    qCInfo(adsLog) << "virtual void ADS::FloatingDockContainer::showEvent(QShowEvent*)";
    QDockWidget::showEvent(event);
    if (DockManager::testConfigFlag(FocusTracking))
        window()->activateWindow();
}

void FloatingDockContainer::changeEvent(QEvent *event)
{
    QDockWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        qCInfo(adsLog) << "virtual void ADS::FloatingDockContainer::changeEvent(QEvent*)"
                       << "Event::ActivationChange";
        // A drag done by the window system sends no mouse release to this class, so the window
        // becoming active again is taken as its end.
        if (d->dragState == DragFloatingWidget) {
            releaseTitleDrag();
            setDragState(DragInactive);
        }
    }
}

// The search starts at the parent, so passing a floating container itself does not return that
// container. Null is returned for null input and for widgets outside any floating window.
FloatingDockContainer *enclosingFloatingWidget(QWidget *widget)
{
    if (!widget)
        return nullptr;
    for (QObject *parent = widget->parent(); parent; parent = parent->parent()) {
        if (auto floating = qobject_cast<FloatingDockContainer *>(parent))
            return floating;
    }
    return nullptr;
}

} // namespace ADS
