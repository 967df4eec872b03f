/*
 * Implements the button that stands for a pinned dock widget, including its mouse drag and context
 * menu. A left press starts in DragMousePressed, and a move that goes far enough creates a
 * floating preview of the dock area and switches to DragFloatingWidget. Further moves let the
 * preview follow the cursor, and the release finishes the drag and returns to DragInactive.
 * Opening the panel is not done here: the panel listens to the button's pressed signal.
 */
#include "autohidetab.h"

#include "autohidedockcontainer.h"
#include "autohidesidebar.h"
#include "dockareatitlebar.h"
#include "dockareawidget.h"
#include "dockcontainerwidget.h"
#include "dockmanager.h"
#include "dockoverlay.h"
#include "dockwidget.h"
#include "dockwidgettab.h"
#include "floatingdragpreview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

namespace ADS {

// Unpolishing and polishing again makes the style evaluate its rules anew, which a changed
// property alone does not trigger. Grandchildren are not reached.
void repolishStyle(QWidget *widget, bool withChildren)
{
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    if (!withChildren)
        return;
    for (QObject *child : widget->children()) {
        if (auto childWidget = qobject_cast<QWidget *>(child)) {
            style->unpolish(childWidget);
            style->polish(childWidget);
        }
    }
}

struct AutoHideTabPrivate
{
    QPointer<DockWidget> dockWidget;
    QPointer<AutoHideSideBar> sideBar;
    Qt::Orientation orientation = Qt::Vertical;
    bool mousePressed = false;
    eDragState dragState = DragInactive;
    QPoint globalDragStart;
    // The press position in the tab's own coordinates; globalDragStart holds the same point on the
    // screen.
    QPoint dragStart;
    AbstractFloatingWidget *floatingWidget = nullptr;
    // Refers to the same preview as floatingWidget but turns null when the preview is deleted, so
    // it is checked before floatingWidget is used.
    QPointer<QWidget> floatingObject;
    // The panel's orientation when the drag began, compared on release to see whether the drop
    // turned it.
    Qt::Orientation dragStartOrientation = Qt::Vertical;
};

AutoHideTab::AutoHideTab(QWidget *parent)
    : PushButton(parent)
    , d(new AutoHideTabPrivate)
{
    // Mouse events that the tab does not accept stop here and do not travel on to the side bar.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
}

AutoHideTab::~AutoHideTab()
{
    qCInfo(adsLog) << "virtual ADS::AutoHideTab::~AutoHideTab()";
    delete d;
}

// Title and icon are copied at this moment. A null dock widget clears the binding but leaves the
// text as it was.
void AutoHideTab::bindDockWidget(DockWidget *dockWidget)
{
    d->dockWidget = dockWidget;
    if (!dockWidget)
        return;
    setText(dockWidget->windowTitle());
    setToolTip(dockWidget->windowTitle());
    setIcon(dockWidget->tabWidget() ? dockWidget->tabWidget()->windowIcon() : QIcon());
}

DockWidget *AutoHideTab::boundDockWidget() const
{
    return d->dockWidget;
}

AutoHideSideBar *AutoHideTab::sideBar() const
{
    return d->sideBar;
}

void AutoHideTab::setSideBar(AutoHideSideBar *sideBar)
{
    d->sideBar = sideBar;
}

// A tab that is in no bar reports SideBarLeft.
int AutoHideTab::sideBarLocation() const
{
    return d->sideBar ? d->sideBar->sideBarLocation() : SideBarLeft;
}

Qt::Orientation AutoHideTab::orientation() const
{
    return d->orientation;
}

// The 100 pixel minimum applies along the bar: to the width in a horizontal bar and to the height
// in a vertical one, where the text is rotated.
void AutoHideTab::applyOrientation(Qt::Orientation orientation)
{
    d->orientation = orientation;
    if (orientation == Qt::Horizontal) {
        setMinimumWidth(100);
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        setTextRotation(NoRotation);
    } else {
        setMinimumHeight(100);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
        // Left and right bars read the same way.
        setTextRotation(RotatedClockwise);
    }
    updateGeometry();
    repolishStyle(this, true);
    update();
}

bool AutoHideTab::isActiveTab() const
{
    AutoHideDockContainer *panel = d->dockWidget ? d->dockWidget->autoHideDockContainer() : nullptr;
    return panel && panel->isVisible();
}

bool AutoHideTab::iconOnly() const
{
    return false;
}

eDragState AutoHideTab::dragState() const
{
    return d->dragState;
}

// The bar must release the tab before the pointer is cleared. The parent widget is unchanged, so a
// caller that keeps the tab has to move it. A second call does nothing.
void AutoHideTab::detachFromSideBar()
{
    if (!d->sideBar)
        return;
    d->sideBar->removeSideTab(this);
    d->sideBar = nullptr;
}

bool AutoHideTab::event(QEvent *event)
{
    return QPushButton::event(event);
}

void AutoHideTab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        d->mousePressed = true;
        d->globalDragStart = event->globalPosition().toPoint();
        d->dragStart = mapFromGlobal(d->globalDragStart);
        d->dragState = DragMousePressed;
    }
    // The base class emits the pressed signal, so the panel is toggled before any drag can begin.
    QAbstractButton::mousePressEvent(event);
}

void AutoHideTab::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without the left button, or after a cancelled drag, must not start a new drag.
    if (!(event->buttons() & Qt::LeftButton) || d->dragState == DragInactive) {
        d->dragState = DragInactive;
        QPushButton::mouseMoveEvent(event);
        return;
    }
    if (d->dragState == DragFloatingWidget) {
        if (d->floatingObject)
            d->floatingWidget->followCursor();
        QPushButton::mouseMoveEvent(event);
        return;
    }
    QWidget *parent = parentWidget();
    const QPoint inParent = mapToParent(event->position().toPoint());
    // Leaving the parent sideways starts a drag at once, whatever the vertical distance.
    const bool outside = parent && (inParent.x() < 0 || inParent.x() > parent->rect().right());
    const int distance = std::abs(d->globalDragStart.y() - event->globalPosition().toPoint().y());
    // Only vertical travel counts towards the distance. With a startDragDistance() of 10, the drag
    // starts at 15 pixels.
    if (distance >= int(QApplication::startDragDistance() * 1.5) || outside) {
        const auto features = d->dockWidget ? d->dockWidget->features() : DockWidget::DockWidgetFeatures();
        // Either feature is enough. Without both, the tab stays where it is and the move is
        // dropped.
        if (features.testFlag(DockWidget::Movable) || features.testFlag(DockWidget::Floatable))
            startFloating(DragFloatingWidget);
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

// Returns false without touching the drag state if there is no dock area, so the next move can try
// again.
bool AutoHideTab::startFloating(eDragState state)
{
    DockAreaWidget *area = d->dockWidget ? d->dockWidget->dockAreaWidget() : nullptr;
    if (!area)
        return false;
    DockContainerWidget *container = d->dockWidget->dockContainer();
    qCInfo(adsLog) << "bool ADS::AutoHideTabPrivate::startFloating(ADS::eDragState)"
                   << "isFloating " << (container && container->isInFloatingWidget());
    d->dragState = state;
    auto preview = new FloatingDragPreview(area);
    // Once cancelled, later moves no longer steer the preview and the release does not finish a
    // drop.
    connect(preview, &FloatingDragPreview::draggingCanceled, this, [this] { d->dragState = DragInactive; });

    const QSize size = area->size();
    QPoint start = d->dragStart;
    // Moves the grab point to 10 pixels inside the panel's outer edge and keeps the other
    // coordinate of the press. On the left, x becomes 10; on the right, a panel 300 wide has its
    // right() at 299, so x becomes 289.
    if (AutoHideDockContainer *panel = d->dockWidget->autoHideDockContainer()) {
        d->dragStartOrientation = panel->containerOrientation();
        const QRect r = panel->rect();
        switch (sideBarLocation()) {
        case SideBarTop:
            start.setY(r.top() + 10);
            break;
        case SideBarLeft:
            start.setX(r.left() + 10);
            break;
        case SideBarRight:
            start.setX(r.right() - 10);
            break;
        case SideBarBottom:
            start.setY(r.bottom() - 10);
            break;
        default:
            break;
        }
    }
    preview->beginFloating(start, size, DragFloatingWidget, this);
    if (DockManager *manager = d->dockWidget->dockManager())
        manager->containerOverlay()->setAllowedAreas(OuterAreas);
    d->floatingWidget = preview;
    d->floatingObject = preview;
    // Posted, not sent, so it arrives after this mouse handler has returned. The open panel's
    // application filter sees it and collapses the panel. Qt deletes posted events, so it must
    // come from the heap.
    QCoreApplication::postEvent(d->dockWidget, new QEvent(dockedWidgetDragStartEvent()));
    return true;
}

void AutoHideTab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Saved first because the state is reset before the drop is carried out.
        const eDragState oldState = d->dragState;
        d->mousePressed = false;
        d->dragState = DragInactive;
        d->globalDragStart = {};
        d->dragStart = {};
        if (oldState == DragFloatingWidget) {
            event->accept();
            if (d->floatingObject)
                d->floatingWidget->finishDragging();
            // Asked for after the drop, which may have changed the dock widget's panel.
            AutoHideDockContainer *panel = d->dockWidget ? d->dockWidget->autoHideDockContainer() : nullptr;
            // A drop on a bar of the other orientation has changed the tab's orientation, and the
            // panel then needs the extent remembered for that direction.
            if (panel && d->orientation != d->dragStartOrientation)
                panel->restoreInitialExtent();
        }
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void AutoHideTab::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // detachDockWidget() uses this point later to place the floating area.
    d->globalDragStart = event->globalPos();
    d->dragStart = mapFromGlobal(d->globalDragStart);
    const auto features = d->dockWidget ? d->dockWidget->features() : DockWidget::DockWidgetFeatures();
    auto tr = [](const char *text) { return QCoreApplication::translate("Zel::ADS", text); };

    QMenu menu(this);
    QAction *detach = menu.addAction(tr("Detach"), this, &AutoHideTab::detachDockWidget);
    detach->setEnabled(features.testFlag(DockWidget::Pinnable));
    QMenu *pinTo = menu.addMenu(tr("Pin To..."));
    pinTo->setEnabled(features.testFlag(DockWidget::Pinnable));
    const std::pair<const char *, SideBarLocation> entries[] = {{"Top", SideBarTop},
                                                                {"Left", SideBarLeft},
                                                                {"Right", SideBarRight},
                                                                {"Bottom", SideBarBottom}};
    // Pinning is switched off here: the entries are shown but do nothing.
    for (const auto &[text, location] : entries) {
        QAction *action = pinTo->addAction(tr(text));
        // The bar that already holds the tab is greyed out.
        action->setEnabled(location != sideBarLocation());
    }
    menu.addAction(tr("Unpin (Dock)"));
    menu.addSeparator();
    QAction *close = menu.addAction(tr("Close"), this, [this] {
        // Checked when the action runs, because the dock widget may have gone while the menu was
        // open.
        if (d->dockWidget)
            d->dockWidget->requestCloseDockWidget();
    });
    close->setEnabled(features.testFlag(DockWidget::Closable));
    menu.exec(event->globalPos());
}

void AutoHideTab::detachDockWidget()
{
    DockWidget *dockWidget = d->dockWidget;
    if (!dockWidget || dockWidget->isClosed())
        return;
    // A dock widget that has no side tab is detached through its ordinary tab instead.
    if (!dockWidget->sideTabWidget()) {
        dockWidget->tabWidget()->detachDockWidget();
        return;
    }
    DockAreaWidget *area = dockWidget->dockAreaWidget();
    if (!area)
        return;
    DockContainerWidget *container = area->dockContainer();
    // An area that is alone in a floating window is already detached. An auto-hide area goes on,
    // since it can still leave that window.
    if (container && container->isInFloatingWidget() && container->dockAreaCount() == 1 && !area->isAutoHide())
        return;
    if (!area->combinedFeatures(BitwiseAnd).testFlag(DockWidget::Floatable))
        return;
    // The menu's screen position is converted to title bar coordinates. DragInactive floats the
    // area without a drag, as no button is held at this point.
    area->titleBar()->floatArea(area->titleBar()->mapFromGlobal(d->globalDragStart), DragInactive);
}

} // namespace ADS
