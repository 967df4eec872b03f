/*
 * Follows the application's focus changes and keeps one dock widget, its area and its floating
 * window marked as focused. Widget focus, window activation, tab requests and the closing of the
 * focused area all lead to updateDockWidgetFocus, which moves the marks and reports the change
 * through DockManager. The focused dock widget is also stored as a property on its native window,
 * so that activating the window later can bring it back. Focus changes are ignored while a layout
 * is being restored or a tab is pressed.
 */
#include "dockfocuscontroller.h"

#include "ads_globals.h"
#include "dockareatitlebar.h"
#include "dockareawidget.h"
#include "dockcontainerwidget.h"
#include "dockmanager.h"
#include "dockwidget.h"
#include "dockwidgettab.h"
#include "floatingdockcontainer.h"
#include "floatingwidgettitlebar.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QWindow>

Q_DECLARE_METATYPE(QPointer<ADS::DockWidget>)

namespace ADS {

namespace {

void repolish(QWidget *widget)
{
    // A style sheet does not look at a changed dynamic property by itself; the widget must be
    // unpolished and polished again before rules on "focused" apply.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Registered with its conversion to a plain object pointer.
const int focusedDockWidgetType = qRegisterMetaType<QPointer<ADS::DockWidget>>("QPointer<ADS::DockWidget>");

} // namespace

struct DockFocusControllerPrivate
{
    // These are QPointers because dock widgets, areas and windows can be destroyed while they hold
    // the focus; the pointers then read as null.
    QPointer<DockWidget> focusedDockWidget;
    QPointer<DockAreaWidget> focusedArea;
    QPointer<DockWidget> oldFocusedDockWidget;
    DockManager *dockManager = nullptr;
    bool forceFocusChangedSignal = false;
    bool tabPressed = false;
    QPointer<FloatingDockContainer> floatingWidget;
};

namespace {

void updateFloatingWidgetFocusStyle(FloatingDockContainer *floatingWidget, bool focused)
{
    // A floating window whose title bar is of another type, or that has none, gets no highlight.
    FloatingWidgetTitleBar *titleBar = qobject_cast<FloatingWidgetTitleBar *>(floatingWidget->titleBarWidget());
    if (!titleBar)
        return;
    titleBar->setProperty("focused", focused);
    repolish(titleBar);
    for (QObject *child : titleBar->children()) {
        if (auto widget = qobject_cast<QWidget *>(child))
            repolish(widget);
    }
}

} // namespace

void updateDockWidgetFocusStyle(DockWidget *dockWidget, bool focused)
{
    dockWidget->setProperty("focused", focused);
    if (DockWidgetTab *tab = dockWidget->tabWidget()) {
        tab->setProperty("focused", focused);
        tab->updateStyle();
    }
    repolish(dockWidget);
}

void updateDockAreaFocusStyle(DockAreaWidget *area, bool focused)
{
    area->setProperty("focused", focused);
    repolish(area);
    repolish(area->titleBar());
}

DockFocusController::DockFocusController(DockManager *dockManager)
    : QObject(dockManager)
    , d(new DockFocusControllerPrivate)
{
    Q_UNUSED(focusedDockWidgetType)
    d->dockManager = dockManager;
}

DockFocusController::~DockFocusController()
{
    delete d;
}

DockWidget *DockFocusController::focusedDockWidget() const
{
    return d->focusedDockWidget;
}

void DockFocusController::updateDockWidgetFocus(DockWidget *dockWidget)
{
    if (!dockWidget || !dockWidget->features().testFlag(DockWidget::Focusable))
        return;
    if (dockWidget->dockContainer()) {
        // The handle is null until the window has a native counterpart. The property set here is
        // what onFocusWindowChanged reads when that window becomes active.
        if (QWindow *handle = dockWidget->dockContainer()->window()->windowHandle())
            handle->setProperty("FocusedDockWidget", QVariant::fromValue(QPointer<DockWidget>(dockWidget)));
    }

    // This may be the same dock widget as the new one; its mark is then taken off and put back.
    DockWidget *old = d->focusedDockWidget;
    if (old)
        updateDockWidgetFocusStyle(old, false);
    d->focusedDockWidget = dockWidget;
    updateDockWidgetFocusStyle(dockWidget, true);

    DockAreaWidget *area = dockWidget->dockAreaWidget();
    // The viewToggled connection follows the focused area, so the previous area is disconnected
    // first. Without that, closing an area that lost the focus long ago would still move it.
    if (area && area != d->focusedArea) {
        if (d->focusedArea) {
            disconnect(d->focusedArea, &DockAreaWidget::viewToggled, this,
                       &DockFocusController::onFocusedDockAreaViewToggled);
            updateDockAreaFocusStyle(d->focusedArea, false);
        }
        d->focusedArea = area;
        updateDockAreaFocusStyle(area, true);
        connect(area, &DockAreaWidget::viewToggled, this, &DockFocusController::onFocusedDockAreaViewToggled);
    }
    FloatingDockContainer *floating = nullptr;
    if (DockContainerWidget *container = dockWidget->dockContainer())
        floating = container->floatingWidget();
    if (floating)
        floating->setProperty("FocusedDockWidget", QVariant::fromValue(QPointer<DockWidget>(dockWidget)));
    // Moving between two floating windows clears the old title bar before marking the new one.
    // Moving into the main window just clears, as the new pointer is null.
    if (floating != d->floatingWidget) {
        if (d->floatingWidget)
            updateFloatingWidgetFocusStyle(d->floatingWidget, false);
        d->floatingWidget = floating;
        if (floating)
            updateFloatingWidgetFocusStyle(floating, true);
    }

    // A repeated update of the same dock widget stays silent unless a relocation has set the flag.
    // The flag is used up by the next report.
    if (dockWidget == old && !d->forceFocusChangedSignal)
        return;
    d->forceFocusChangedSignal = false;
    if (dockWidget->isVisible()) {
        emit d->dockManager->focusedDockWidgetChanged(old, dockWidget);
        return;
    }
    // A hidden dock widget is reported when it becomes visible, so the previous one is kept for
    // the lambda below to read at that time.
    d->oldFocusedDockWidget = old;
    // One connection per dock widget; it stays for later returns to visible.
    if (!dockWidget->property("adsFocusSignalConnected").toBool()) {
        dockWidget->setProperty("adsFocusSignalConnected", true);
        connect(dockWidget, &DockWidget::visibilityChanged, this, [this, dockWidget](bool visible) {
            if (visible)
                emit d->dockManager->focusedDockWidgetChanged(d->oldFocusedDockWidget, dockWidget);
        });
    }
}

void DockFocusController::onApplicationFocusChanged(QWidget *old, QWidget *now)
{
    if (d->dockManager->isRestoringState() || d->tabPressed)
        return;
    qCInfo(adsLog) << Q_FUNC_INFO << "old: " << old << "new:" << now;
    if (!now)
        return;
    if (auto dockWidget = qobject_cast<DockWidget *>(now)) {
        updateDockWidgetFocus(dockWidget);
        if (QWidget *content = dockWidget->widget()) {
            // Queued, so the content gets the focus after the present change has been dealt with.
            // That second change finds the same dock widget through the content's parents. Using
            // the content as context drops the call if it is destroyed first.
            QMetaObject::invokeMethod(content, [content] { content->setFocus(Qt::OtherFocusReason); },
                                      Qt::QueuedConnection);
        }
        return;
    }
    // The nearest enclosing dock widget wins. If no parent is one, the docking focus stays where
    // it was.
    for (QWidget *parent = now->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto dockWidget = qobject_cast<DockWidget *>(parent)) {
            updateDockWidgetFocus(dockWidget);
            return;
        }
    }
}

void DockFocusController::onFocusWindowChanged(QWindow *window)
{
    if (!window)
        return;
    const QVariant value = window->property("FocusedDockWidget");
    if (!value.isValid())
        return;
    // The stored QPointer is null if the dock widget has been destroyed since, and the window
    // change then has no effect.
    if (DockWidget *dockWidget = value.value<QPointer<DockWidget>>())
        updateDockWidgetFocus(dockWidget);
}

void DockFocusController::onFocusedDockAreaViewToggled(bool open)
{
    // Opening an area needs no action; closing the focused one passes the focus to the first area
    // still shown in the same container.
    if (d->dockManager->isRestoringState() || open || !d->focusedArea)
        return;
    DockContainerWidget *container = d->focusedArea->dockContainer();
    if (!container)
        return;
    const QList<DockAreaWidget *> shown = container->shownDockAreas();
    if (!shown.isEmpty() && shown.first()->currentDockWidget())
        updateDockWidgetFocus(shown.first()->currentDockWidget());
}

void DockFocusController::onStateRestored()
{
    // Only the look is reset. The pointer is kept, so focusedDockWidget() still returns the same
    // dock widget.
    if (d->focusedDockWidget)
        updateDockWidgetFocusStyle(d->focusedDockWidget, false);
}

void DockFocusController::setDockWidgetTabFocused(DockWidgetTab *tab)
{
    if (tab && tab->dockWidget())
        updateDockWidgetFocus(tab->dockWidget());
}

void DockFocusController::setTabPressed(bool pressed)
{
    d->tabPressed = pressed;
}

void DockFocusController::notifyWidgetOrAreaRelocation(QWidget *relocated)
{
    DockWidget *dockWidget = qobject_cast<DockWidget *>(relocated);
    if (!dockWidget) {
        // An area stands for its current dock widget; an area without one, or a widget of another
        // type, is ignored.
        if (auto area = qobject_cast<DockAreaWidget *>(relocated))
            dockWidget = area->currentDockWidget();
    }
    if (!dockWidget)
        return;
    // The dock widget that moved may already be the focused one, which updateDockWidgetFocus would
    // otherwise pass over without a signal.
    d->forceFocusChangedSignal = true;
    if (DockManager::testConfigFlag(FocusTracking))
        dockWidget->setFocus(Qt::OtherFocusReason);
}

} // namespace ADS
