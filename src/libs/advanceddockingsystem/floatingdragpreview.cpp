/*
 * Shows a see-through window in place of the dragged content, which stays where it is until the
 * drag ends. beginFloating() places and shows that window; followCursor() moves it, picks the
 * container under the mouse and sets up the dock manager's area and container overlays for it.
 * finishDragging() reads the choice back from those overlays and hands the content to the
 * container or to a new floating window. Escape, or the application ceasing to be active, goes
 * through cancelDragging() instead, which leaves the content alone. Both endings call close(),
 * which also deletes the preview.
 */
#include "floatingdragpreview.h"

#include "dockareawidget.h"
#include "dockcontainerwidget.h"
#include "dockmanager.h"
#include "dockoverlay.h"
#include "dockwidget.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace ADS {

// The guarded pointers turn null if their object is destroyed during the drag, which is why
// dockManager and dropContainer are tested before use.
struct FloatingDragPreviewPrivate
{
    QPointer<QWidget> content;
    DockWidget::DockWidgetFeatures contentFeatures;
    QPointer<DockAreaWidget> sourceArea;
    QPoint dragStartPos;
    QPointer<DockManager> dockManager;
    QPointer<DockContainerWidget> dropContainer;
    // Set under DragPreviewHidesOverTarget: paintEvent() then draws nothing, but the window stays
    // shown and keeps following the mouse.
    bool hidden = false;
    QPixmap contentPixmap;
    bool canceled = false;
    QMetaObject::Connection stateConnection;
};

// Used alone, this constructor leaves dockManager null, so no overlays are driven and
// finishDragging() just closes. The two constructors below delegate to it and then fill in the
// manager.
FloatingDragPreview::FloatingDragPreview(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , d(new FloatingDragPreviewPrivate)
{
    d->content = content;
    if (auto dockWidget = qobject_cast<DockWidget *>(content))
        d->contentFeatures = dockWidget->features();
    else if (auto area = qobject_cast<DockAreaWidget *>(content))
        d->contentFeatures = area->combinedFeatures(BitwiseAnd);

    setAttribute(Qt::WA_DeleteOnClose);
    if (DockManager::testConfigFlag(DragPreviewHasNativeFrame)) {
        setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    } else {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    setWindowOpacity(0.6);

    if (DockManager::testConfigFlag(DragPreviewShowsContent) && content) {
        d->contentPixmap = QPixmap(content->size());
        // A new pixmap starts with undefined contents, so it is cleared before the content is
        // rendered. The picture is taken once and does not follow later changes of the content.
        d->contentPixmap.fill(Qt::transparent);
        content->render(&d->contentPixmap);
    }
    d->stateConnection = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                 &FloatingDragPreview::onApplicationStateChanged);
    // Filtering on the application lets Escape cancel the drag whichever widget has the keyboard
    // focus.
    qApp->installEventFilter(this);
}

FloatingDragPreview::FloatingDragPreview(DockWidget *content)
    : FloatingDragPreview(content, content->dockManager())
{
    d->dockManager = content->dockManager();
    DockAreaWidget *area = content->dockAreaWidget();
    // Only a tab that is alone in its area counts as the whole area. With several open tabs
    // sourceArea stays null, so the tab can be dropped on the area it came from, for example to
    // split it.
    if (area && area->openDockWidgetCount() == 1)
        d->sourceArea = area;
    setWindowTitle(content->windowTitle());
}

FloatingDragPreview::FloatingDragPreview(DockAreaWidget *content)
    : FloatingDragPreview(content, content->dockManager())
{
    d->dockManager = content->dockManager();
    d->sourceArea = content;
    if (DockWidget *current = content->currentDockWidget())
        setWindowTitle(current->windowTitle());
}

FloatingDragPreview::~FloatingDragPreview()
{
    delete d;
}

QWidget *FloatingDragPreview::content() const
{
    return d->content;
}

DockAreaWidget *FloatingDragPreview::sourceArea() const
{
    return d->sourceArea;
}

bool FloatingDragPreview::isHiddenOverTarget() const
{
    return d->hidden;
}

void FloatingDragPreview::beginFloating(const QPoint &dragStartMousePos, const QSize &size,
                                        eDragState dragState, QWidget *mouseEventHandler)
{
    Q_UNUSED(dragState)
    Q_UNUSED(mouseEventHandler)
    resize(size);
    d->dragStartPos = dragStartMousePos;
    // The window is placed before it is shown, so it does not flash up elsewhere. As it is not
    // visible yet, this call leaves the overlays untouched.
    followCursor();
    show();
}

void FloatingDragPreview::followCursor()
{
    const QPoint cursor = QCursor::pos();
    // move() places the outer frame, while the drag start is measured inside it. With a frame 416
    // wide around a content of 400, the border is 8, and the window goes 8 further left to keep
    // the grabbed point under the mouse.
    const int border = (frameSize().width() - size().width()) / 2;
    move(cursor - QPoint(border, 0) - d->dragStartPos);
    if (isVisible())
        updateDropOverlays(cursor);
}

void FloatingDragPreview::updateDropOverlays(const QPoint &globalPos)
{
    if (!d->dockManager)
        return;
    DockContainerWidget *top = nullptr;
    for (DockContainerWidget *container : d->dockManager->dockContainers()) {
        if (!container->isVisible())
            continue;
        if (!container->rect().contains(container->mapFromGlobal(globalPos)))
            continue;
        // Containers can overlap on screen, such as a floating window over the main one; the
        // topmost under the mouse wins.
        if (!top || container->isStackedAbove(top))
            top = container;
    }
    d->dropContainer = top;

    DockOverlay *areaOverlay = d->dockManager->dockAreaOverlay();
    DockOverlay *containerOverlay = d->dockManager->containerOverlay();
    // Read before the overlays are changed below: these are the areas pointed at as of the
    // previous update, and both the precedence and the hiding further down depend on them.
    const DockWidgetArea areaBefore = areaOverlay->areaUnderCursor();
    const DockWidgetArea containerBefore = containerOverlay->areaUnderCursor();

    if (!top) {
        containerOverlay->dismiss();
        areaOverlay->dismiss();
        if (DockManager::testConfigFlag(DragPreviewHidesOverTarget)) {
            d->hidden = false;
            update();
        }
        return;
    }

    const int shown = top->shownDockAreaCount();
    // With two or more areas shown, the container offers just its outer areas and the centre is
    // left to the area overlay. A single area gives up its own overlay, so the container's one
    // offers the centre too if that area allows it.
    DockWidgetAreas containerAreas = shown <= 1 ? DockWidgetAreas(AllAreas) : DockWidgetAreas(OuterAreas);
    DockAreaWidget *area = top->dockAreaAtGlobalPos(globalPos);
    if (shown == 1 && area)
        containerAreas = area->allowedAreas().testFlag(CenterArea) ? DockWidgetAreas(AllAreas)
                                                                    : DockWidgetAreas(OuterAreas);
    if (d->contentFeatures.testFlag(DockWidget::Pinnable))
        containerAreas |= AutoHideAreas;
    containerOverlay->setAllowedAreas(containerAreas);
    containerOverlay->setPreviewEnabled(containerBefore != NoArea);

    if (area && area->isVisible() && area != d->sourceArea) {
        areaOverlay->setPreviewEnabled(true);
        areaOverlay->setAllowedAreas(shown == 1 ? DockWidgetAreas(NoArea) : area->allowedAreas());
        const DockWidgetArea dockArea = areaOverlay->showOverTarget(area);
        // Where the area's centre and a container area are both pointed at, the container's
        // preview wins. Otherwise the container shows a preview only while the area overlay has no
        // hit.
        if (dockArea == CenterArea && containerBefore != NoArea) {
            areaOverlay->setPreviewEnabled(false);
            containerOverlay->setPreviewEnabled(true);
        } else {
            containerOverlay->setPreviewEnabled(dockArea == NoArea);
        }
        containerOverlay->showOverTarget(top);
    } else {
        areaOverlay->dismiss();
        if (shown == 1)
            containerOverlay->setAllowedAreas(AutoHideAreas);
        containerOverlay->showOverTarget(top);
        // Over its own source area, with no container area pointed at, the content has nowhere new
        // to go. Clearing the target makes finishDragging() float it.
        if (area == d->sourceArea && area && containerBefore == NoArea)
            d->dropContainer = nullptr;
    }

    if (DockManager::testConfigFlag(DragPreviewHidesOverTarget)) {
        d->hidden = areaBefore != NoArea || containerBefore != NoArea;
        update();
    }
}

void FloatingDragPreview::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (d->hidden)
        return;
    QPainter painter(this);
    painter.setOpacity(0.6);
    if (DockManager::testConfigFlag(DragPreviewShowsContent))
        painter.drawPixmap(QPoint(0, 0), d->contentPixmap);
    if (!DockManager::testConfigFlag(DragPreviewHasNativeFrame)) {
        const QColor color = palette().color(QPalette::Active, QPalette::Highlight);
        QPen pen(color.darker(120), 1, Qt::SolidLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        // The fill is faint because the opacities multiply: alpha 64 of 255 is about 0.25, times
        // the painter's 0.6 gives 0.15, and the window opacity, where supported, brings it to
        // about 0.09.
        QColor fill = color.lighter(130);
        fill.setAlpha(64);
        painter.setBrush(fill);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so
        // without the adjustment the right and bottom edges would be clipped.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void FloatingDragPreview::finishDragging()
{
    qCInfo(adsLog) << "virtual void ADS::FloatingDragPreview::finishDragging()";
    if (!d->dockManager) {
        close();
        return;
    }
    DockOverlay *areaOverlay = d->dockManager->dockAreaOverlay();
    DockOverlay *containerOverlay = d->dockManager->containerOverlay();
    const DockWidgetArea area = areaOverlay->shownAreaUnderCursor();
    const DockWidgetArea containerArea = containerOverlay->shownAreaUnderCursor();

    if (!d->dropContainer) {
        createFloatingWidget();
    } else if (area != NoArea) {
        // A hit on the area overlay goes before one on the container overlay.
        d->dropContainer->dropContent(d->content, area, d->dropContainer->dockAreaAtGlobalPos(QCursor::pos()),
                                      areaOverlay->tabIndexAtCursor());
    } else if (containerArea == NoArea) {
        createFloatingWidget();
    } else if (d->dropContainer->shownDockAreaCount() > 1 || containerArea != CenterArea) {
        // No target area is passed here: the content docks at the container as a whole. The last
        // branch is the centre of a container with at most one area, where the content joins the
        // area under the mouse.
        d->dropContainer->dropContent(d->content, containerArea, nullptr, AppendTabIndex);
    } else {
        d->dropContainer->dropContent(d->content, CenterArea,
                                      d->dropContainer->dockAreaAtGlobalPos(QCursor::pos()),
                                      containerOverlay->tabIndexAtCursor());
    }
    close();
    containerOverlay->dismiss();
    areaOverlay->dismiss();
}

void FloatingDragPreview::createFloatingWidget()
{
    FloatingDockContainer *floating = nullptr;
    if (auto dockWidget = qobject_cast<DockWidget *>(d->content)) {
        if (dockWidget->features().testFlag(DockWidget::Floatable))
            floating = new FloatingDockContainer(dockWidget);
    } else if (auto area = qobject_cast<DockAreaWidget *>(d->content)) {
        if (area->combinedFeatures(BitwiseAnd).testFlag(DockWidget::Floatable))
            floating = new FloatingDockContainer(area);
    }
    // Content that may not float gets no window and stays where it was docked.
    if (!floating)
        return;
    floating->setGeometry(geometry());
    floating->show();
    if (!DockManager::testConfigFlag(DragPreviewHasNativeFrame)) {
        // The native frame's size is known only after the window system has handled the show. If
        // it adds 30 pixels, the top moves down by 30 and the bottom stays, so a height of 400
        // becomes 370 and the frame starts where the preview did.
        QCoreApplication::processEvents();
        const int frameHeight = floating->frameGeometry().height() - floating->geometry().height();
        QRect fixed = geometry();
        fixed.setTop(fixed.top() + frameHeight);
        floating->setGeometry(fixed);
    }
}

void FloatingDragPreview::cancelDragging()
{
    d->canceled = true;
    emit draggingCanceled();
    if (d->dockManager) {
        d->dockManager->containerOverlay()->dismiss();
        d->dockManager->dockAreaOverlay()->dismiss();
    }
    close();
}

void FloatingDragPreview::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        return;
    // Disconnected first, so a further state change cannot cancel the drag a second time.
    disconnect(d->stateConnection);
    cancelDragging();
}

bool FloatingDragPreview::eventFilter(QObject *watched, QEvent *event)
{
    // One key press can pass the application's filter several times on its way to a widget; the
    // canceled flag lets just the first one act.
    if (!d->canceled && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        watched->removeEventFilter(this);
        cancelDragging();
    }
    return false;
}

} // namespace ADS
