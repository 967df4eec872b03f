/*
 * Builds the strip above a dock area and turns mouse input on it into closing, detaching or
 * dragging the whole group. Changes in the tab bar arrive as signals that mark the tabs menu as
 * stale and rebuild the buttons for the current tab's own actions. A drag runs through dragState:
 * a press arms it, enough movement makes floatArea create a preview, further moves steer that
 * preview and the release finishes it. Detaching by button, menu or double click skips these steps
 * and has floatArea create a real floating container at once. Button visibility passes through
 * TitleBarButton, which can overrule a request to show.
 */
#include "dockareatitlebar.h"

#include "componentfactory.h"
#include "autohidedockcontainer.h"
#include "dockareatabbar.h"
#include "dockareawidget.h"
#include "dockcontainerwidget.h"
#include "dockfocuscontroller.h"
#include "dockmanager.h"
#include "dockwidget.h"
#include "dockwidgettab.h"
#include "dockoverlay.h"
#include "dockelidinglabel.h"
#include "floatingdockcontainer.h"
#include "floatingdragpreview.h"

#include <utils/softassert.h>

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace ADS {

TitleBarButton::TitleBarButton(bool visibleInTitleBar, QWidget *parent)
    : QToolButton(parent)
    , m_visibleInTitleBar(visibleInTitleBar)
    , m_hidesWhenDisabled(DockManager::testConfigFlag(HideDisabledTitleBarButtons))
{
    setFocusPolicy(Qt::NoFocus);
    setVisible(visibleInTitleBar);
}

// Filters each request to show: the button must be allowed in the title bar and, if it hides when
// disabled, be enabled as well. Requests to hide pass unchanged.
void TitleBarButton::setVisible(bool visible)
{
    visible = visible && m_visibleInTitleBar;
    if (visible && m_hidesWhenDisabled)
        visible = isEnabled();
    QToolButton::setVisible(visible);
}

void TitleBarButton::setVisibleInTitleBar(bool visible)
{
    // Only stores the permission. The button changes on the next setVisible call.
    m_visibleInTitleBar = visible;
}

bool TitleBarButton::event(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && m_hidesWhenDisabled) {
        const bool enabled = isEnabled();
        // Queued, so visibility changes after the enabled change has been processed. setVisible
        // checks the permission and the enabled state again, so enabling cannot reveal a button
        // that is barred from the title bar.
        QMetaObject::invokeMethod(this, [this, enabled] { setVisible(enabled); }, Qt::QueuedConnection);
    }
    return QToolButton::event(event);
}

// Takes up the free width between the caption and the buttons. Its size hints are zero, so it can
// vanish when space is short.
SpacerWidget::SpacerWidget(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet("border: none; background: none;");
}

struct DockAreaTitleBarPrivate
{
    // The buttons are guarded pointers, so one deleted elsewhere reads as null here and in the
    // destructor.
    QPointer<TitleBarButton> tabsMenuButton;
    QPointer<TitleBarButton> autoHideButton;
    QPointer<TitleBarButton> detachButton;
    QPointer<TitleBarButton> closeButton;
    QPointer<TitleBarButton> minimizeButton;
    QBoxLayout *layout = nullptr;
    DockAreaWidget *dockArea = nullptr;
    DockAreaTabBar *tabBar = nullptr;
    ElidingLabel *captionLabel = nullptr;
    // Starts true so that the first opening fills the menu.
    bool tabsMenuStale = true;
    // Buttons for the actions of the current tab's dock widget, replaced as a set by
    // rebuildActionButtons.
    QList<TitleBarButton *> actionButtons;
    QPoint dragStartPos;
    eDragState dragState = DragInactive;
    // Used to steer the drag, but cannot tell whether the object still exists. floatingObject
    // guards the same object and must be checked before each use.
    AbstractFloatingWidget *floatingWidget = nullptr;
    QPointer<QWidget> floatingObject;
};

DockAreaTitleBar::DockAreaTitleBar(DockAreaWidget *dockArea)
    : QFrame(dockArea)
    , d(new DockAreaTitleBarPrivate)
{
    d->dockArea = dockArea;
    setObjectName("dockAreaTitleBar");
    d->layout = new QBoxLayout(QBoxLayout::LeftToRight);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    setLayout(d->layout);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Made with the dock area as parent; adding it to the layout then makes the title bar its
    // parent.
    d->tabBar = componentFactory()->createDockAreaTabBar(dockArea);
    // Maximum keeps the bar no wider than its tabs need, leaving the rest of the strip to the
    // spacer.
    d->tabBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    d->layout->addWidget(d->tabBar);
    connect(d->tabBar, &DockAreaTabBar::tabClosed, this, &DockAreaTitleBar::invalidateTabsMenu);
    connect(d->tabBar, &DockAreaTabBar::tabOpened, this, &DockAreaTitleBar::invalidateTabsMenu);
    connect(d->tabBar, &DockAreaTabBar::tabInserted, this, &DockAreaTitleBar::invalidateTabsMenu);
    // This signal comes before the tab leaves. That is enough, since the menu is only marked here
    // and read again when it opens.
    connect(d->tabBar, &DockAreaTabBar::removingTab, this, &DockAreaTitleBar::invalidateTabsMenu);
    connect(d->tabBar, &DockAreaTabBar::tabMoved, this, &DockAreaTitleBar::invalidateTabsMenu);
    connect(d->tabBar, &DockAreaTabBar::currentChanged, this, &DockAreaTitleBar::handleCurrentTabChanged);
    connect(d->tabBar, &DockAreaTabBar::tabBarClicked, this, &DockAreaTitleBar::tabBarClicked);
    connect(d->tabBar, &DockAreaTabBar::elidedChanged, this, &DockAreaTitleBar::invalidateTabsMenu);

    // Must run before the two inserts below. The buttons are appended after the tab bar, then
    // caption and spacer go in at 1 and 2 and push them right: tab bar, caption, spacer, buttons.
    buildButtons();

    d->captionLabel = new ElidingLabel(QString());
    d->captionLabel->setObjectName("autoHideTitleLabel");
    d->layout->insertWidget(1, d->captionLabel);
    d->captionLabel->hide();
    d->layout->insertWidget(2, new SpacerWidget(this));
    setFocusPolicy(Qt::NoFocus);
}

DockAreaTitleBar::~DockAreaTitleBar()
{
    // Deleting a null guarded pointer does nothing. The remaining child widgets go with the title
    // bar as their Qt parent.
    delete d->closeButton;
    delete d->tabsMenuButton;
    delete d->detachButton;
    delete d;
}

void DockAreaTitleBar::buildButtons()
{
    // Adds each button at the end of the layout, so the order of the calls below is the order on
    // screen from left to right.
    auto make = [this](bool visibleInTitleBar, const char *name, CustomIcon icon, QStyle::StandardPixmap pixmap,
                       const QString &toolTip, bool small) {
        auto button = new TitleBarButton(visibleInTitleBar);
        button->setObjectName(name);
        setButtonIcon(button, pixmap, icon);
        button->setToolTip(toolTip);
        if (small) {
            button->setIconSize(QSize(11, 11));
            button->setFixedSize(QSize(17, 17));
        }
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        d->layout->addWidget(button);
        return button;
    };

    // The flag becomes the button's lasting permission, so later calls to show it have no effect
    // when it is off.
    d->tabsMenuButton = make(DockManager::testConfigFlag(AreaHasTabsMenuButton), "tabsMenuButton", TabsMenuIcon,
                             QStyle::SP_TitleBarUnshadeButton,
                             QCoreApplication::translate("Zel::ADS", "List All Tabs"), true);
    d->tabsMenuButton->setPopupMode(QToolButton::InstantPopup);
    // The button is the menu's parent, so both go together.
    auto menu = new QMenu(d->tabsMenuButton);
    menu->setToolTipsVisible(true);
    // Fills the menu just before it opens, which spares a rebuild on each tab change.
    connect(menu, &QMenu::aboutToShow, this, &DockAreaTitleBar::rebuildTabsMenu);
    connect(menu, &QMenu::triggered, this, &DockAreaTitleBar::activateTabFromMenu);
    d->tabsMenuButton->setMenu(menu);

    d->detachButton = make(DockManager::testConfigFlag(AreaHasDetachButton), "detachGroupButton", DetachIcon,
                           QStyle::SP_TitleBarNormalButton,
                           QCoreApplication::translate("Zel::ADS", "Detach Group"), true);
    connect(d->detachButton, &QAbstractButton::clicked, this, &DockAreaTitleBar::detachGroup);

    // Created without permission to show: setVisible(true) alone does nothing until
    // setVisibleInTitleBar(true) has been called. The same holds for the minimize button.
    d->autoHideButton = make(false, "dockAreaAutoHideButton", AutoHideIcon, QStyle::SP_DialogOkButton,
                             buttonToolTip(AutoHideButtonId), false);
    d->autoHideButton->setCheckable(false);
    d->autoHideButton->setChecked(false);

    d->minimizeButton = make(false, "dockAreaMinimizeButton", AreaMinimizeIcon, QStyle::SP_TitleBarMinButton,
                             QObject::tr("Minimize"), false);
    d->minimizeButton->hide();
    connect(d->minimizeButton, &QAbstractButton::clicked, this, [this] {
        // Looked up at each click, because the area has such a container only while it is in
        // auto-hide mode.
        if (AutoHideDockContainer *panel = d->dockArea->autoHideDockContainer())
            panel->collapseView(true);
    });

    d->closeButton = make(DockManager::testConfigFlag(AreaHasCloseButton), "dockAreaCloseButton", AreaCloseIcon,
                          QStyle::SP_TitleBarCloseButton, buttonToolTip(CloseButtonId), true);
    connect(d->closeButton, &QAbstractButton::clicked, this, &DockAreaTitleBar::onCloseButtonClicked);
    d->layout->addSpacing(1);
}

DockAreaTabBar *DockAreaTitleBar::tabBar() const
{
    return d->tabBar;
}

ElidingLabel *DockAreaTitleBar::captionLabel() const
{
    return d->captionLabel;
}

QPointer<TitleBarButton> DockAreaTitleBar::tabsMenuButton() const
{
    return d->tabsMenuButton;
}

QPointer<TitleBarButton> DockAreaTitleBar::detachButton() const
{
    return d->detachButton;
}

QPointer<TitleBarButton> DockAreaTitleBar::autoHideButton() const
{
    return d->autoHideButton;
}

QPointer<TitleBarButton> DockAreaTitleBar::minimizeButton() const
{
    return d->minimizeButton;
}

QPointer<TitleBarButton> DockAreaTitleBar::closeButton() const
{
    return d->closeButton;
}

void DockAreaTitleBar::setVisible(bool visible)
{
    QFrame::setVisible(visible);
    invalidateTabsMenu();
}

// Marks the menu for a rebuild and, if configured, decides whether its button is needed at all.
void DockAreaTitleBar::invalidateTabsMenu()
{
    if (DockManager::testConfigFlag(TabsMenuButtonOnlyForManyTabs)) {
        bool show = false;
        for (int i = 0; i < d->tabBar->count(); ++i) {
            if (!d->tabBar->isTabShown(i))
                continue;
            // One shown tab with a shortened title is enough, provided there is more than one tab.
            // Two tabs with one shortened show the button; a single shortened tab does not.
            if (d->tabBar->tabAt(i)->titleLabel()->isElided()) {
                show = d->tabBar->count() > 1;
                break;
            }
        }
        // Queued, so the button is not changed in the middle of the tab bar's signal. The guarded
        // copy covers a button deleted in the meantime.
        QMetaObject::invokeMethod(this, [button = d->tabsMenuButton, show] {
            if (button)
                button->setVisible(show);
        }, Qt::QueuedConnection);
    }
    d->tabsMenuStale = true;
}

void DockAreaTitleBar::rebuildTabsMenu()
{
    if (!d->tabsMenuStale)
        return;
    QMenu *menu = d->tabsMenuButton->menu();
    menu->clear();
    for (int i = 0; i < d->tabBar->count(); ++i) {
        if (!d->tabBar->isTabShown(i))
            continue;
        DockWidgetTab *tab = d->tabBar->tabAt(i);
        QAction *action = menu->addAction(tab->dockWidget() ? tab->dockWidget()->windowIcon() : QIcon(),
                                          tab->titleLabel()->text());
        action->setToolTip(tab->toolTip());
        // Stores the index in the tab bar, not the row in the menu, since hidden tabs are skipped:
        // with tab 1 hidden, the second row carries 2. Inserts, moves and removals mark the menu
        // as stale, so an old index is replaced before the next opening.
        action->setData(i);
    }
    d->tabsMenuStale = false;
}

void DockAreaTitleBar::activateTabFromMenu(QAction *action)
{
    const int index = action->data().toInt();
    d->tabBar->setCurrentIndex(index);
    // setCurrentIndex does not report a click, so it is sent here, even if the chosen tab was
    // already current.
    emit tabBarClicked(index);
}

void DockAreaTitleBar::handleCurrentTabChanged(int index)
{
    if (index < 0)
        return;
    // When the button closes just the current tab, it must follow whether that tab can be closed.
    // Disabling it may also hide it, see TitleBarButton::event.
    if (DockManager::testConfigFlag(AreaCloseButtonClosesTab)) {
        DockWidgetTab *tab = d->tabBar->tabAt(index);
        d->closeButton->setEnabled(tab && tab->dockWidget()
                                   && tab->dockWidget()->features().testFlag(DockWidget::Closable));
    }
    rebuildActionButtons();
}

void DockAreaTitleBar::rebuildActionButtons()
{
    DockWidgetTab *tab = d->tabBar->currentTab();
    if (!tab)
        return;
    SOFT_ASSERT(tab->dockWidget(), return);

    // Deletes the old buttons before new ones are made. The list is cleared right after, so it
    // never keeps a dangling pointer for the next call.
    for (TitleBarButton *button : std::as_const(d->actionButtons)) {
        d->layout->removeWidget(button);
        delete button;
    }
    d->actionButtons.clear();

    const QList<QAction *> actions = tab->dockWidget()->titleBarActions();
    if (actions.isEmpty())
        return;
    // New buttons go directly left of the tabs menu button and keep the order of the actions. With
    // that button at 3, two actions land at 3 and 4 and it moves to 5.
    int position = d->layout->indexOf(d->tabsMenuButton);
    for (QAction *action : actions) {
        auto button = new TitleBarButton(true, this);
        // The button takes icon, text and enabled state from the action, and a click triggers it.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setObjectName(action->objectName());
        d->layout->insertWidget(position++, button);
        d->actionButtons.append(button);
    }
}

void DockAreaTitleBar::onCloseButtonClicked()
{
    ADS_PRINT_FUNCTION();
    // Depending on the flag, either asks for the current tab to be closed or closes the group.
    // requestTabClose ignores the call if there is no current tab or it is hidden.
    if (DockManager::testConfigFlag(AreaCloseButtonClosesTab))
        d->tabBar->requestTabClose(d->tabBar->currentIndex());
    else
        d->dockArea->closeGroup();
}

void DockAreaTitleBar::detachGroup()
{
    // The button may be clicked whatever the features are, so the check is made here too.
    if (!d->dockArea->combinedFeatures(BitwiseAnd).testFlag(DockWidget::Floatable))
        return;
    // The cursor position becomes the offset in title bar coordinates, as the mouse handlers also
    // pass it.
    floatArea(mapFromGlobal(QCursor::pos()), DragInactive);
}

eDragState DockAreaTitleBar::dragState() const
{
    return d->dragState;
}

// Starts floating the area in one of two ways. DragFloatingWidget makes a preview that follows the
// mouse; other states make a real floating container right away.
AbstractFloatingWidget *DockAreaTitleBar::floatArea(const QPoint &offset, eDragState state)
{
    // Read first, before a new container can take over the area and resize it.
    const QSize size = d->dockArea->size();
    d->dragState = state;
    AbstractFloatingWidget *floatingWidget = nullptr;
    QWidget *object = nullptr;
    FloatingDockContainer *container = nullptr;
    if (state == DragFloatingWidget) {
        auto preview = new FloatingDragPreview(d->dockArea);
        // After a cancel the state is inactive, so further moves with the button still down are
        // ignored and the release does not finish the drag.
        connect(preview, &FloatingDragPreview::draggingCanceled, this, [this] { d->dragState = DragInactive; });
        floatingWidget = preview;
        object = preview;
    } else {
        // The area leaves its auto-hide panel for good, so the panel is discarded before the new
        // container receives the area.
        if (AutoHideDockContainer *autoHide = d->dockArea->autoHideDockContainer())
            autoHide->discard();
        container = new FloatingDockContainer(d->dockArea);
        floatingWidget = container;
        object = container;
    }
    floatingWidget->beginFloating(offset, size, state, nullptr);
    if (container) {
        // A dock widget alone in the new container is told that it is now top level.
        if (DockWidget *sole = container->dockContainer()->soleDockWidget())
            sole->updateTopLevelState(true);
    }
    d->floatingWidget = floatingWidget;
    d->floatingObject = object;
    return floatingWidget;
}

// Chooses the text by mode and configuration. Ids other than AutoHideButtonId get the text for
// closing.
QString DockAreaTitleBar::buttonToolTip(TitleBarButtonId id) const
{
    const bool autoHide = d->dockArea && d->dockArea->isAutoHide();
    if (id == AutoHideButtonId) {
        return autoHide ? QCoreApplication::translate("Zel::ADS", "Unpin (Dock)")
                        : QCoreApplication::translate("Zel::ADS", "Pin Active Tab (Press Ctrl to Pin Group)");
    }
    if (autoHide)
        return QCoreApplication::translate("Zel::ADS", "Close");
    if (DockManager::testConfigFlag(AreaCloseButtonClosesTab))
        return QCoreApplication::translate("Zel::ADS", "Close Active Tab");
    return QCoreApplication::translate("Zel::ADS", "Close Group");
}

void DockAreaTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    d->dragStartPos = event->position().toPoint();
    // Only armed so far; mouseMoveEvent starts the drag once the mouse has gone far enough.
    d->dragState = DragMousePressed;
    if (DockManager::testConfigFlag(FocusTracking)) {
        DockManager *manager = d->dockArea->dockManager();
        if (manager && manager->dockFocusController())
            manager->dockFocusController()->setDockWidgetTabFocused(d->tabBar->currentTab());
    }
}

void DockAreaTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    ADS_PRINT_FUNCTION();
    event->accept();
    // The state is copied and reset before finishDragging runs, so code called from there finds
    // the title bar idle.
    const eDragState oldState = d->dragState;
    d->dragStartPos = {};
    d->dragState = DragInactive;
    if (oldState == DragFloatingWidget && d->floatingObject)
        d->floatingWidget->finishDragging();
}

// Runs checks in a fixed order: no drag armed, drag already running, drag pointless or not
// allowed, distance too short. Only a move that passes them all starts a drag.
void DockAreaTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || d->dragState == DragInactive) {
        d->dragState = DragInactive;
        return;
    }
    if (d->dragState == DragFloatingWidget) {
        if (d->floatingObject)
            d->floatingWidget->followCursor();
        return;
    }
    DockContainerWidget *container = d->dockArea->dockContainer();
    // The area is the only one shown in a floating window, so dragging it out would just give the
    // same window again. An auto-hide area can still be dragged out.
    if (container && container->isInFloatingWidget() && container->shownDockAreaCount() == 1
        && !d->dockArea->isAutoHide())
        return;
    const auto features = d->dockArea->combinedFeatures(BitwiseAnd);
    // One of the two features is enough to begin a drag, whereas detaching needs Floatable.
    if (!features.testFlag(DockWidget::Movable) && !features.testFlag(DockWidget::Floatable))
        return;
    const QPoint position = event->position().toPoint();
    const int distance = std::abs(d->dragStartPos.x() - position.x()) + std::abs(d->dragStartPos.y() - position.y());
    // Horizontal and vertical distance are added. With a start distance of 10 the limit is 15: a
    // move by 9 and 5 does nothing, one by 9 and 6 starts the drag. This keeps a slightly shaky
    // click from detaching the group.
    if (distance < int(1.5 * QApplication::startDragDistance()))
        return;
    qCInfo(adsLog) << "DockAreaTitlBar::startFloating";
    if (AutoHideDockContainer *autoHide = d->dockArea->autoHideDockContainer())
        autoHide->hide();
    // Uses the point of the press, not the current one, so the preview keeps the spot where it was
    // grabbed.
    floatArea(d->dragStartPos, DragFloatingWidget);
    // postEvent takes ownership of the event, so it must be on the heap and not be deleted here.
    QCoreApplication::postEvent(d->dockArea, new QEvent(dockedWidgetDragStartEvent()));
    if (DockManager *manager = d->dockArea->dockManager())
        manager->containerOverlay()->setAllowedAreas(OuterAreas);
}

void DockAreaTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    DockContainerWidget *container = d->dockArea->dockContainer();
    // Already alone in a floating window, so there is nothing to detach from.
    if (container && container->isInFloatingWidget() && container->dockAreaCount() == 1)
        return;
    if (!d->dockArea->combinedFeatures(BitwiseAnd).testFlag(DockWidget::Floatable))
        return;
    // DragInactive gives a real container at once, and the release that follows a double click has
    // no drag to finish.
    floatArea(event->position().toPoint(), DragInactive);
}

void DockAreaTitleBar::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (d->dragState == DragFloatingWidget)
        return;
    DockContainerWidget *container = d->dockArea->dockContainer();
    // With no other group in the container, detaching and closing others make no sense, so both
    // entries are left out.
    const bool sole = container && container->soleDockArea() == d->dockArea;
    const auto features = d->dockArea->combinedFeatures(BitwiseAnd);

    QMenu menu(this);
    const bool autoHide = d->dockArea->isAutoHide();
    if (!sole) {
        QAction *detach = menu.addAction(autoHide ? QCoreApplication::translate("Zel::ADS", "Detach")
                                                  : QCoreApplication::translate("Zel::ADS", "Detach Group"),
                                         this, &DockAreaTitleBar::detachGroup);
        detach->setEnabled(features.testFlag(DockWidget::Floatable));
        menu.addSeparator();
    }
    if (autoHide) {
        // The menu runs its own event loop, during which the panel may be deleted. The guarded
        // copy in the lambda notices that.
        QPointer<AutoHideDockContainer> panel = d->dockArea->autoHideDockContainer();
        menu.addAction(QCoreApplication::translate("Zel::ADS", "Minimize"), this, [panel] {
            if (panel)
                panel->collapseView(true);
        });
        QAction *close = menu.addAction(QCoreApplication::translate("Zel::ADS", "Close"), d->dockArea,
                                        &DockAreaWidget::closeGroup);
        close->setEnabled(features.testFlag(DockWidget::Closable));
        // exec blocks until the menu closes, so the local menu outlives the actions it triggers.
        menu.exec(event->globalPos());
        return;
    }
    QAction *close = menu.addAction(QCoreApplication::translate("Zel::ADS", "Close Group"), this,
                                    &DockAreaTitleBar::onCloseButtonClicked);
    close->setEnabled(features.testFlag(DockWidget::Closable));
    if (!sole)
        menu.addAction(QCoreApplication::translate("Zel::ADS", "Close Other Groups"), d->dockArea,
                       &DockAreaWidget::closeOtherGroups);
    menu.exec(event->globalPos());
}

} // namespace ADS
