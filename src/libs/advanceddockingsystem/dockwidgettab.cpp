/*
 * Shows a dock widget as a tab and turns mouse input on it into selecting, reordering or floating
 * that dock widget. A left press stores the start position, moves choose between sliding the tab
 * along its bar and starting a floating drag, and the release ends whichever is running. These
 * handlers share one drag state, so each depends on what the previous one left there. Closing and
 * reordering are only requested through signals, while floating is started here. With
 * FocusTracking on, presses and activation also go through the manager's focus controller.
 */
#include "dockwidgettab.h"

#include "dockareatabbar.h"
#include "dockareawidget.h"
#include "dockcontainerwidget.h"
#include "dockfocuscontroller.h"
#include "dockmanager.h"
#include "dockwidget.h"
#include "dockoverlay.h"
#include "dockelidinglabel.h"
#include "floatingdockcontainer.h"
#include "floatingdragpreview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

namespace ADS {

struct DockWidgetTabPrivate
{
    DockWidget *dockWidget = nullptr;
    ElidingLabel *titleLabel = nullptr;
    // Screen position of the press; the move handler measures the drag distance from it.
    QPoint globalDragStartMousePosition;
    // The same point in tab coordinates, passed to the floating widget as the offset at which the
    // cursor holds it.
    QPoint dragStartMousePosition;
    bool isActiveTab = false;
    DockAreaWidget *dockArea = nullptr;
    eDragState dragState = DragInactive;
    TabButton *closeButton = nullptr;
    // Where the tab stood in its bar when reordering began; later moves are computed from this
    // point rather than from the previous move, so rounding and clamping do not add up.
    QPoint tabDragStartPosition;
    QSize iconSize{-1, -1};
    // Usable only while floatingObject is non-null, because this plain pointer is not cleared when
    // the widget is destroyed.
    AbstractFloatingWidget *floatingWidget = nullptr;
    // The same object as floatingWidget, held as a QWidget so that QPointer resets it on
    // destruction.
    QPointer<QWidget> floatingObject;
};

namespace {

// Returns null when FocusTracking is off or the dock widget has no manager, so callers need just
// one null test before using the controller.
DockFocusController *focusControllerOf(const DockWidget *dockWidget)
{
    if (!DockManager::testConfigFlag(FocusTracking) || !dockWidget || !dockWidget->dockManager())
        return nullptr;
    return dockWidget->dockManager()->dockFocusController();
}

// Distance that separates pulling a tab out from reordering it. It is longer than the normal drag
// distance so that a slightly slanted sideways drag stays in the bar: a start distance of 10 gives
// 15 pixels.
int dockingDragDistance()
{
    return int(QApplication::startDragDistance() * 1.5);
}

} // namespace

DockWidgetTab::DockWidgetTab(DockWidget *dockWidget, QWidget *parent)
    : QFrame(parent)
    , d(new DockWidgetTabPrivate)
{
    // Mouse events that the tab leaves unaccepted stop here instead of travelling on to the tab
    // bar.
    setAttribute(Qt::WA_NoMousePropagation);
    d->dockWidget = dockWidget;
    setObjectName(dockWidget->objectName());

    d->titleLabel = new ElidingLabel;
    d->titleLabel->setElideMode(Qt::ElideRight);
    d->titleLabel->setText(dockWidget->windowTitle());
    d->titleLabel->setObjectName("dockWidgetTabLabel");
    d->titleLabel->setAlignment(Qt::AlignCenter);
    connect(d->titleLabel, &ElidingLabel::elidedChanged, this, &DockWidgetTab::elidedChanged);

    d->closeButton = new TabButton;
    d->closeButton->setObjectName("tabCloseButton");
    setButtonIcon(d->closeButton, QStyle::SP_TitleBarCloseButton, TabCloseIcon);
    d->closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d->closeButton->setIconSize(QSize(11, 11));
    d->closeButton->setFixedSize(QSize(17, 17));
    d->closeButton->setFocusPolicy(Qt::NoFocus);
    // Must follow the Fixed policy set above, since it changes one flag of the current policy and
    // writes the rest back as it was.
    updateCloseButtonSizePolicy();
    d->closeButton->setToolTip(QCoreApplication::translate("Zel::ADS", "Close Tab"));
    connect(d->closeButton, &QAbstractButton::clicked, this, &DockWidgetTab::closeRequested);

    // Margins scale with the title font: a height of 16 gives a spacing of 4, thus a left margin
    // of 8 and a gap of 5 before the close button.
    const int spacing = qRound(QFontMetrics(d->titleLabel->font()).height() / 4.0);
    auto layout = new QBoxLayout(QBoxLayout::LeftToRight);
    layout->setContentsMargins(2 * spacing, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
    layout->addWidget(d->titleLabel, 1, Qt::AlignCenter);
    layout->addSpacing(qRound(spacing * 4.0 / 3.0));
    layout->addWidget(d->closeButton, 0, Qt::AlignCenter);
    layout->addSpacing(1);
    layout->setAlignment(Qt::AlignCenter);

    if (DockManager::testConfigFlag(FocusTracking))
        d->closeButton->setCheckable(true);

    d->titleLabel->setVisible(true);
    setFocusPolicy(Qt::NoFocus);
}

DockWidgetTab::~DockWidgetTab()
{
    ADS_PRINT_FUNCTION();
    delete d;
}

DockWidget *DockWidgetTab::dockWidget() const
{
    return d->dockWidget;
}

DockAreaWidget *DockWidgetTab::dockAreaWidget() const
{
    return d->dockArea;
}

void DockWidgetTab::setDockAreaWidget(DockAreaWidget *area)
{
    d->dockArea = area;
}

bool DockWidgetTab::isActiveTab() const
{
    return d->isActiveTab;
}

// Does more than store the flag. With FocusTracking on, activating a tab that lacks keyboard focus
// also hands it to the focus controller, even if it was already active; only a real change of
// state reaches activeTabChanged.
void DockWidgetTab::setActiveTab(bool active)
{
    // Done before the early returns, so the button also follows feature or config changes when the
    // active state stays the same.
    updateCloseButtonVisibility(active);
    d->closeButton->isActiveTab = active;

    DockManager *manager = d->dockWidget->dockManager();
    // Skipped while the manager restores a state, so that tabs activated during the restore do not
    // take the focus.
    if (DockManager::testConfigFlag(FocusTracking) && !(manager && manager->isRestoringState()) && active
        && !hasFocus()) {
        if (DockFocusController *controller = focusControllerOf(d->dockWidget))
            controller->setDockWidgetTabFocused(this);
        // Focus may have moved although the active state did not, so the style is refreshed
        // without announcing a change.
        if (d->isActiveTab) {
            updateStyle();
            return;
        }
    } else if (active == d->isActiveTab) {
        return;
    }

    d->isActiveTab = active;
    updateStyle();
    update();
    updateGeometry();
    emit activeTabChanged();
}

QSize DockWidgetTab::iconSize() const
{
    return d->iconSize;
}

void DockWidgetTab::setIconSize(const QSize &size)
{
    if (size == d->iconSize)
        return;
    d->iconSize = size;
    emit iconSizeChanged();
}

ElidingLabel *DockWidgetTab::titleLabel() const
{
    return d->titleLabel;
}

TabButton *DockWidgetTab::closeButton() const
{
    return d->closeButton;
}

// A dock widget that is not Closable never shows the button. Otherwise AllTabsHaveCloseButton
// shows it on this tab regardless of state, and ActiveTabHasCloseButton only while the tab is
// active.
void DockWidgetTab::updateCloseButtonVisibility(bool active)
{
    const bool closable = d->dockWidget->features().testFlag(DockWidget::Closable);
    const bool allTabs = DockManager::testConfigFlag(AllTabsHaveCloseButton);
    const bool activeTab = DockManager::testConfigFlag(ActiveTabHasCloseButton) && active;
    d->closeButton->setVisible(closable && (allTabs || activeTab));
}

// With TabCloseButtonKeepsSpace a closable tab reserves the button's room while it is hidden, so
// the tab does not change width when activated. sizePolicy() returns a copy, which is why it has
// to be set again.
void DockWidgetTab::updateCloseButtonSizePolicy()
{
    QSizePolicy policy = d->closeButton->sizePolicy();
    policy.setRetainSizeWhenHidden(d->dockWidget->features().testFlag(DockWidget::Closable)
                                   && DockManager::testConfigFlag(TabCloseButtonKeepsSpace));
    d->closeButton->setSizePolicy(policy);
}

void DockWidgetTab::updateStyle()
{
    // The "focused" property reads as false as long as nobody has set it.
    if (DockManager::testConfigFlag(FocusTracking))
        d->closeButton->hasTabFocus = property("focused").toBool();
    QStyle *s = style();
    // Style sheet rules that select on property values are evaluated when a widget is polished, so
    // the tab and its direct child widgets are polished again after such a value changes.
    s->unpolish(this);
    s->polish(this);
    for (QObject *child : children()) {
        if (auto widget = qobject_cast<QWidget *>(child)) {
            s->unpolish(widget);
            s->polish(widget);
        }
    }
}

void DockWidgetTab::detachDockWidget()
{
    if (!d->dockWidget->features().testFlag(DockWidget::Floatable))
        return;
    // There may have been no press before this call, so the grab point is taken from the current
    // cursor position.
    d->globalDragStartMousePosition = QCursor::pos();
    d->dragStartMousePosition = mapFromGlobal(d->globalDragStartMousePosition);
    startFloating(DragInactive);
}

// Takes the dock widget out of its area. DragFloatingWidget creates a preview that follows the
// mouse, and any other state creates a real floating window at once. Returns false and changes
// nothing if there is no area or the dock widget is already alone in a floating window.
bool DockWidgetTab::startFloating(eDragState state)
{
    DockAreaWidget *area = d->dockArea;
    DockContainerWidget *container = area ? area->dockContainer() : nullptr;
    if (!area || (container && container->isInFloatingWidget() && container->shownDockAreaCount() == 1
                  && area->dockWidgetCount() == 1))
        return false;
    d->dragState = state;

    AbstractFloatingWidget *floatingWidget = nullptr;
    QWidget *object = nullptr;
    QSize size;
    // Runs when the preview cancels its drag; with the state reset, the later mouse release does
    // not call finishDragging.
    auto cancelled = [this] { d->dragState = DragInactive; };
    // With several dock widgets in the area only this one is taken, at its own size; a lone one
    // takes the whole area with it. Two tabs therefore float one dock widget, and one tab floats
    // the area.
    if (area->dockWidgetCount() > 1) {
        if (state == DragFloatingWidget) {
            auto preview = new FloatingDragPreview(d->dockWidget);
            connect(preview, &FloatingDragPreview::draggingCanceled, this, cancelled);
            floatingWidget = preview;
            object = preview;
        } else {
            auto floating = new FloatingDockContainer(d->dockWidget);
            floatingWidget = floating;
            object = floating;
        }
        size = d->dockWidget->size();
    } else {
        size = area->size();
        if (state == DragFloatingWidget) {
            auto preview = new FloatingDragPreview(area);
            connect(preview, &FloatingDragPreview::draggingCanceled, this, cancelled);
            floatingWidget = preview;
            object = preview;
        } else {
            auto floating = new FloatingDockContainer(area);
            floatingWidget = floating;
            object = floating;
        }
    }

    if (state == DragFloatingWidget) {
        // The tab passes itself as mouse handler because the button was pressed on it, so it has
        // to keep receiving the moves and the release.
        floatingWidget->beginFloating(d->dragStartMousePosition, size, DragFloatingWidget, this);
        if (DockManager *manager = d->dockWidget->dockManager())
            manager->containerOverlay()->setAllowedAreas(OuterAreas);
        d->floatingWidget = floatingWidget;
        d->floatingObject = object;
        // Posted rather than sent, so the dock widget handles it after the current mouse event has
        // finished.
        QCoreApplication::postEvent(d->dockWidget, new QEvent(dockedWidgetDragStartEvent()));
    } else {
        floatingWidget->beginFloating(d->dragStartMousePosition, size, DragInactive, nullptr);
    }
    return true;
}

// show() also ends up here, so a WithoutTab dock widget keeps its tab hidden whoever asks for it
// to be shown.
void DockWidgetTab::setVisible(bool visible)
{
    QFrame::setVisible(visible && !d->dockWidget->features().testFlag(DockWidget::WithoutTab));
}

bool DockWidgetTab::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTipChange)
        d->titleLabel->setToolTip(toolTip());
    return QFrame::event(event);
}

void DockWidgetTab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    d->globalDragStartMousePosition = event->globalPosition().toPoint();
    d->dragStartMousePosition = mapFromGlobal(d->globalDragStartMousePosition);
    // Nothing moves yet; the move handler leaves this state only after one of the drag distances
    // has been passed.
    d->dragState = DragMousePressed;
    if (DockFocusController *controller = focusControllerOf(d->dockWidget)) {
        // Paired with setTabPressed(false) in the release handler.
        controller->setTabPressed(true);
        controller->setDockWidgetTabFocused(this);
    }
    emit clicked();
}

void DockWidgetTab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The state is reset before signals go out or the drag is finished, so code called from
        // there already finds the tab idle.
        const eDragState oldState = d->dragState;
        d->globalDragStartMousePosition = {};
        d->dragStartMousePosition = {};
        d->dragState = DragInactive;
        if (oldState == DragTab && d->dockArea) {
            event->accept();
            emit moved(event->globalPosition().toPoint());
        } else if (oldState == DragFloatingWidget) {
            event->accept();
            // The floating widget can be destroyed before the button is released, hence the test
            // through the guarded pointer.
            if (d->floatingObject)
                d->floatingWidget->finishDragging();
        }
        if (DockFocusController *controller = focusControllerOf(d->dockWidget))
            controller->setTabPressed(false);
    } else if (event->button() == Qt::MiddleButton) {
        if (DockManager::testConfigFlag(MiddleClickClosesTab)
            && d->dockWidget->features().testFlag(DockWidget::Closable)
            && rect().contains(mapFromGlobal(QCursor::pos()))) {
            event->accept();
            emit closeRequested();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void DockWidgetTab::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const bool inFloating = d->dockArea && d->dockArea->dockContainer()
                                && d->dockArea->dockContainer()->isInFloatingWidget();
        // Floating is pointless for a dock widget that is alone in the area of a floating window;
        // with two tabs in that area, a double click still detaches one.
        if ((!inFloating || (d->dockArea && d->dockArea->dockWidgetCount() > 1))
            && d->dockWidget->features().testFlag(DockWidget::Floatable)) {
            event->accept();
            d->globalDragStartMousePosition = event->globalPosition().toPoint();
            d->dragStartMousePosition = mapFromGlobal(d->globalDragStartMousePosition);
            startFloating(DragInactive);
        }
    }
    // QWidget's implementation calls mousePressEvent, so a double click also runs the press
    // handling and emits clicked.
    QWidget::mouseDoubleClickEvent(event);
}

void DockWidgetTab::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->globalPosition().toPoint();
    // A move without the left button means that the release went elsewhere, so any leftover drag
    // is dropped.
    if (!(event->buttons() & Qt::LeftButton) || d->dragState == DragInactive) {
        d->dragState = DragInactive;
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (d->dragState == DragFloatingWidget) {
        if (d->floatingObject)
            d->floatingWidget->followCursor();
        QWidget::mouseMoveEvent(event);
        return;
    }
    QWidget *bar = parentWidget();
    if (d->dragState == DragTab && bar) {
        event->accept();
        // Start position plus cursor travel, kept inside the bar. A tab that began at 100 with the
        // cursor going from 500 to 350 gives -50, which becomes 0; in a bar 300 wide, a tab 80
        // wide stops at 220.
        int x = d->tabDragStartPosition.x() + position.x() - d->globalDragStartMousePosition.x();
        x = std::max(x, 0);
        x = std::min(x, bar->width() - width());
        move(x, d->tabDragStartPosition.y());
        raise();
    }
    const QPoint inParent = bar ? mapToParent(event->position().toPoint()) : QPoint();
    const bool outside = bar && (inParent.x() < 0 || inParent.x() > bar->rect().right());

    // Leaving the bar sideways counts at once, while vertical travel must reach
    // dockingDragDistance. This test precedes the reordering test, so pulling out wins when both
    // apply.
    if (std::abs(position.y() - d->globalDragStartMousePosition.y()) >= dockingDragDistance() || outside) {
        DockContainerWidget *container = d->dockArea ? d->dockArea->dockContainer() : nullptr;
        if (container && container->isInFloatingWidget() && d->dockArea->openDockWidgetCount() == 1
            && container->shownDockAreaCount() == 1)
            return;
        const auto features = d->dockWidget->features();
        // Either feature is enough to begin the drag; only a dock widget with neither stays put.
        if (!features.testFlag(DockWidget::Movable) && !features.testFlag(DockWidget::Floatable))
            return;
        // Reordering has placed the tab by hand, so the bar's layout is asked to position its tabs
        // again.
        if (d->dragState == DragTab && bar && bar->layout())
            bar->layout()->update();
        startFloating(DragFloatingWidget);
        return;
    }
    if (d->dockArea && d->dockArea->openDockWidgetCount() > 1
        && (position - d->globalDragStartMousePosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Recorded only on entering DragTab; taking it on each move would count the cursor travel
        // twice.
        if (d->dragState != DragTab)
            d->tabDragStartPosition = pos();
        d->dragState = DragTab;
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DockWidgetTab::contextMenuEvent(QContextMenuEvent *event)
{
    if (DockManager::testConfigFlag(NoTabContextMenu))
        return;
    event->accept();
    if (d->dragState == DragFloatingWidget)
        return;
    d->globalDragStartMousePosition = event->globalPos();
    d->dragStartMousePosition = mapFromGlobal(d->globalDragStartMousePosition);

    QMenu menu(this);
    DockContainerWidget *container = d->dockArea ? d->dockArea->dockContainer() : nullptr;
    const auto features = d->dockWidget->features();
    // No Detach entry if the area is the only one in its container.
    if (!container || container->soleDockArea() != d->dockArea) {
        QAction *detach = menu.addAction(QCoreApplication::translate("Zel::ADS", "Detach"),
                                         this, &DockWidgetTab::detachDockWidget);
        detach->setEnabled((!container || !container->hasSoleDockWidget())
                           && features.testFlag(DockWidget::Floatable));
    }
    menu.addSeparator();
    QAction *close = menu.addAction(QCoreApplication::translate("Zel::ADS", "Close"),
                                    this, &DockWidgetTab::closeRequested);
    close->setEnabled(features.testFlag(DockWidget::Closable));
    if (d->dockArea && d->dockArea->openDockWidgetCount() > 1)
        menu.addAction(QCoreApplication::translate("Zel::ADS", "Close Others"),
                       this, &DockWidgetTab::closeOtherTabsRequested);
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(event->globalPos());
}

} // namespace ADS
