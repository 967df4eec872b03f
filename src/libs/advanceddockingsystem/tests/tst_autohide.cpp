// Side bars, side tabs and auto-hide panels, made directly: the program's
// configuration never makes a side bar itself.
#include "adstestsupport.h"

#include <advanceddockingsystem/autohidedockcontainer.h>
#include <advanceddockingsystem/autohidesidebar.h>
#include <advanceddockingsystem/autohidetab.h>
#include <advanceddockingsystem/resizehandle.h>

#include <QLayout>
#include <QMenu>
#include <QRubberBand>
#include <QTimer>

using namespace ADS;

namespace {

class AutoHideTest : public AdsTest::ManagerTest
{
protected:
    // Unlike the base fixture's add(), this leaves the dock widget's features at their defaults
    // instead of setting Closable.
    DockWidget *panel(const QString &name, DockWidgetArea area = RightArea)
    {
        auto dock = new DockWidget(name);
        dock->setWidget(new QLabel(name), DockWidget::ForceNoScrollArea);
        m_manager->addDockWidget(area, dock);
        return dock;
    }
};

} // namespace

TEST_F(AutoHideTest, TheProgramsWordMakesNoSideBars)
{
    panel("a");
    showWindow();
    for (SideBarLocation location : {SideBarTop, SideBarLeft, SideBarRight, SideBarBottom})
        EXPECT_EQ(m_manager->sideBarAt(location), nullptr);
    EXPECT_FALSE(m_manager->saveState().contains("sideBar"));
    EXPECT_TRUE(m_manager->autoHideWidgets().isEmpty());
}

// Runs the same sequence for each side: an empty bar, two inserted tabs, hidden tabs, removed
// tabs. Left and right bars turn their tabs clockwise, top and bottom bars leave them upright.
TEST_F(AutoHideTest, SideBarsLayOutTheirTabsByLocation)
{
    showWindow();
    struct Case
    {
        SideBarLocation location;
        Qt::Orientation orientation;
        PushButton::TextRotation rotation;
    };
    const QList<Case> cases = {
        {SideBarLeft, Qt::Vertical, PushButton::RotatedClockwise},
        {SideBarRight, Qt::Vertical, PushButton::RotatedClockwise},
        {SideBarTop, Qt::Horizontal, PushButton::NoRotation},
        {SideBarBottom, Qt::Horizontal, PushButton::NoRotation},
    };
    for (const Case &c : cases) {
        auto bar = new AutoHideSideBar(m_manager, c.location);
        EXPECT_EQ(m_manager->sideBarAt(c.location), bar);
        EXPECT_EQ(bar->orientation(), c.orientation);
        EXPECT_EQ(bar->property("sideBarLocation").toInt(), int(c.location));
        // isVisibleTo() asks whether the bar would show along with the manager, so an explicit
        // hide is told apart from a hidden window.
        EXPECT_FALSE(bar->isVisibleTo(m_manager)) << "a side bar shows only through its tabs";
        auto first = new AutoHideTab;
        auto second = new AutoHideTab;
        first->setText("first");
        second->setText("second tab");
        second->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
        // An index of -1 appends, which puts the second tab at index 1.
        bar->insertSideTab(-1, first);
        bar->insertSideTab(-1, second);
        QCoreApplication::processEvents();
        EXPECT_TRUE(bar->isVisibleTo(m_manager));
        EXPECT_EQ(bar->tabCount(), 2);
        EXPECT_EQ(bar->sideTab(1), second);
        EXPECT_EQ(bar->sideTabIndex(second), 1);
        EXPECT_EQ(bar->sideTab(2), nullptr);
        // Being a child of the bar is not enough: a tab that was never inserted has no index.
        EXPECT_EQ(bar->sideTabIndex(new AutoHideTab(bar)), -1);
        EXPECT_EQ(first->textRotation(), c.rotation);
        EXPECT_EQ(first->orientation(), c.orientation);
        EXPECT_EQ(first->property("sideBarLocation").toInt(), int(c.location));
        EXPECT_FALSE(second->property("iconOnly").toBool());
        EXPECT_EQ(bar->spacing(), 12);
        EXPECT_EQ(bar->minimumSizeHint().width(), 10);
        // The qualified call skips PushButton's override and gives the upright size to compare
        // against.
        const QSize plain = first->QPushButton::sizeHint();
        EXPECT_EQ(first->sizeHint(), c.rotation == PushButton::NoRotation ? plain : plain.transposed());
        // Forces the layout to place the tabs now, since the gap below is read from their
        // geometry.
        bar->widget()->layout()->activate();
        // QRect's bottom() and right() are the last pixel inside, hence the extra 1: a tab ending
        // at 29 and one starting at 42 are 42 - 29 - 1 = 12 apart.
        if (c.orientation == Qt::Vertical)
            EXPECT_EQ(second->geometry().top() - first->geometry().bottom() - 1, 12);
        else
            EXPECT_EQ(second->geometry().left() - first->geometry().right() - 1, 12);

        // Hiding one of two tabs keeps the bar; hiding both hides it.
        first->hide();
        EXPECT_TRUE(bar->isVisibleTo(m_manager));
        second->hide();
        EXPECT_FALSE(bar->isVisibleTo(m_manager));
        second->show();
        EXPECT_TRUE(bar->isVisibleTo(m_manager));
        bar->removeSideTab(first);
        bar->removeSideTab(second);
        EXPECT_FALSE(bar->isVisibleTo(m_manager));
        // Removal does not delete the tabs, so the test does.
        delete first;
        delete second;
    }
}

TEST_F(AutoHideTest, PinningMakesAPanelOfTheAreaSizeAndAdoptingMovesIt)
{
    DockWidget *a = panel("a", LeftArea);
    DockWidget *b = panel("b", RightArea);
    DockWidget *c = panel("c", RightArea);
    showWindow();
    // Gives the area a known size; the panel is then expected 16 larger in each direction, 266 by
    // 316.
    a->dockAreaWidget()->resize(250, 300);
    auto left = new AutoHideSideBar(m_manager, SideBarLeft);
    auto top = new AutoHideSideBar(m_manager, SideBarTop);
    QSignalSpy created(m_manager, &DockContainerWidget::autoHideWidgetCreated);

    AutoHideDockContainer *pa = left->pinDockWidget(-1, a);
    EXPECT_EQ(pa->pinnedSize(), QSize(266, 316));
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(pa->objectName(), "autoHideDockContainer");
    EXPECT_EQ(pa->autoHideArea()->objectName(), "autoHideDockArea");
    EXPECT_TRUE(pa->autoHideArea()->isAutoHide());
    EXPECT_EQ(a->autoHideDockContainer(), pa);
    EXPECT_EQ(a->sideTabWidget(), pa->sideTab());
    EXPECT_EQ(pa->sideTab()->text(), "a");
    // Only the areas of b and c are still counted; a now sits in the panel's own area.
    EXPECT_EQ(m_manager->dockAreaCount(), 2);
    EXPECT_FALSE(pa->isVisible());
    EXPECT_EQ(pa->resizeHandle()->edge(), Qt::RightEdge);

    AutoHideDockContainer *pb = left->pinDockWidget(-1, b);
    // Read while c is still docked; the move to the top bar below has to bring this height back.
    const int rememberedHeight = c->height();
    AutoHideDockContainer *pc = left->pinDockWidget(-1, c);
    // The order is now a, b, c, which the index checks below rely on.
    ASSERT_EQ(left->tabCount(), 3);

    // Adopting at the tab's own index or the next changes nothing.
    left->adoptAutoHideContainer(pb, 1);
    left->adoptAutoHideContainer(pb, 2);
    EXPECT_EQ(left->sideTabIndex(pb->sideTab()), 1);
    // Further down, the index is lowered by one before the tab leaves.
    left->adoptAutoHideContainer(pa, 3);
    // The requested 3 becomes 2 once a has left index 0, so the order is b, c, a.
    EXPECT_EQ(left->sideTab(2), pa->sideTab());
    EXPECT_EQ(left->sideTab(0), pb->sideTab());

    // The layout document now lists the side bar.
    const QByteArray saved = m_manager->saveState();
    EXPECT_TRUE(saved.contains("<sideBar area=\"1\" tabs=\"3\">")) << saved.toStdString();

    // Moving to a top bar applies the remembered height, not the width.
    pc->moveToSideBar(SideBarTop, -1);
    EXPECT_EQ(pc->sideBarLocation(), int(SideBarTop));
    EXPECT_EQ(top->tabCount(), 1);
    EXPECT_EQ(pc->resizeHandle()->edge(), Qt::BottomEdge);
    EXPECT_EQ(pc->pinnedSize().height(), rememberedHeight);
    EXPECT_EQ(pc->sideTab()->textRotation(), PushButton::NoRotation);

    // Unpinning returns the dock widget to the layout at its edge.
    pb->returnToLayout();
    // Runs pending deferred deletions now rather than in a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(b->dockContainer(), m_manager);
    EXPECT_FALSE(b->dockAreaWidget()->isAutoHide());
    EXPECT_EQ(m_manager->rootSplitter()->indexOf(b->dockAreaWidget()), 0);
    // c moved to the top bar and b returned to the layout, so only a's tab remains.
    EXPECT_EQ(left->tabCount(), 1);
}

TEST_F(AutoHideTest, PanelsFitTheContentRectangle)
{
    DockWidget *a = panel("a");
    panel("b", LeftArea);
    showWindow();
    auto right = new AutoHideSideBar(m_manager, SideBarRight);
    AutoHideDockContainer *pa = right->pinDockWidget(-1, a);

    struct Case
    {
        int width;
        int expectedWidth;
    };
    // Asks for 400 in both cases: a content width of 1000 grants it, one of 300 limits the panel
    // to 270.
    for (const Case &c : {Case{1000, 400}, Case{300, 270}}) {
        // Adds what the manager needs beyond its content rectangle, so the content ends up exactly
        // as wide as the case says.
        m_manager->resize(c.width + m_manager->width() - m_manager->layoutContentRect().width(), 500);
        QCoreApplication::processEvents();
        const QRect content = m_manager->layoutContentRect();
        ASSERT_EQ(content.width(), c.width);
        pa->setExtent(400);
        EXPECT_EQ(pa->width(), c.expectedWidth);
        // The panel ends at the content's right edge: with a right edge at 999, a width of 400
        // starts at 600.
        EXPECT_EQ(pa->geometry().left(), content.right() - c.expectedWidth + 1);
        EXPECT_EQ(pa->geometry().top(), content.top());
        EXPECT_EQ(pa->height(), content.height());
    }
}

// Opens the panel from its tab and then clicks in three places: in the panel, in another top-level
// window and in a docked widget. Only the last of these collapses it.
TEST_F(AutoHideTest, ClicksCollapseThePanelOnlyInsideItsContainer)
{
    DockWidget *a = panel("a");
    DockWidget *b = panel("b", LeftArea);
    showWindow();
    auto left = new AutoHideSideBar(m_manager, SideBarLeft);
    AutoHideDockContainer *pa = left->pinDockWidget(-1, a);
    AutoHideTab *tab = pa->sideTab();
    QCoreApplication::processEvents();

    QTest::mousePress(tab, Qt::LeftButton);
    EXPECT_TRUE(pa->isVisible()) << "the tab's press opens the panel at once";
    EXPECT_TRUE(tab->property("activeTab").toBool());
    QTest::mouseRelease(tab, Qt::LeftButton);

    QTest::mouseClick(pa->autoHideArea(), Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_TRUE(pa->isVisible());

    QWidget elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    EXPECT_TRUE(pa->isVisible());

    QTest::mouseClick(b->widget(), Qt::LeftButton);
    EXPECT_FALSE(pa->isVisible());

    // A second press toggles it closed again.
    QTest::mousePress(tab, Qt::LeftButton);
    EXPECT_TRUE(pa->isVisible());
    QTest::mouseRelease(tab, Qt::LeftButton);
    QTest::mousePress(tab, Qt::LeftButton);
    EXPECT_FALSE(pa->isVisible());
    QTest::mouseRelease(tab, Qt::LeftButton);

    // Starting to drag a docked widget collapses it.
    pa->collapseView(false);
    QEvent dragStart(dockedWidgetDragStartEvent());
    QCoreApplication::sendEvent(b, &dragStart);
    EXPECT_FALSE(pa->isVisible());
}

TEST_F(AutoHideTest, ResizeHandleMovesOnlyTheLineUntilRelease)
{
    // Needs no manager: a plain parent, a target and the handle are enough, and the parent deletes
    // both.
    QWidget parent;
    parent.resize(600, 400);
    auto target = new QFrame(&parent);
    target->setGeometry(100, 0, 200, 400);
    auto handle = new ResizeHandle(Qt::LeftEdge, target);
    handle->setGeometry(0, 0, 4, 400);
    // Set after construction, since choosing the edge there writes its own maximum.
    handle->setMinimumExtent(64);
    handle->setMaximumExtent(500);
    EXPECT_FALSE(handle->opaqueResize());
    parent.show();
    QCoreApplication::processEvents();

    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 100));
    EXPECT_TRUE(handle->isDragging());
    // Built by hand so that the left button counts as held, which the handle requires before it
    // reacts to a move.
    QMouseEvent move(QEvent::MouseMove, QPointF(-48, 100), handle->mapToGlobal(QPointF(-48, 100)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    EXPECT_EQ(target->geometry(), QRect(100, 0, 200, 400));
    auto band = parent.findChild<QRubberBand *>();
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->isVisible());
    // Grabbed at 2 and moved to -48 gives -50; the handle sat at the target's left of 100.
    EXPECT_EQ(band->geometry().left(), 100 - 50);

    // Another button's release changes nothing.
    QTest::mouseRelease(handle, Qt::RightButton, {}, QPoint(-48, 100));
    EXPECT_EQ(target->geometry(), QRect(100, 0, 200, 400));
    // The left release applies the clamped size; the right edge stays.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-48, 100));
    // 200 + 50 = 250 lies between 64 and 500; the right edge stays at 299, so the left becomes 50.
    EXPECT_EQ(target->geometry(), QRect(50, 0, 250, 400));
    EXPECT_FALSE(handle->isDragging());

    // Clamped at the minimum; the top edge keeps the bottom fixed.
    handle->setEdge(Qt::TopEdge);
    handle->setMinimumExtent(64);
    target->setGeometry(0, 100, 200, 300);
    handle->setOpaqueResize(true);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(10, 1));
    QMouseEvent down(QEvent::MouseMove, QPointF(10, 281), handle->mapToGlobal(QPointF(10, 281)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &down);
    // Grabbed at 1 and moved to 281 gives 280, which would leave 300 - 280 = 20. The minimum
    // raises that to 64, and with the bottom at 399 the top becomes 336.
    EXPECT_EQ(target->geometry(), QRect(0, 336, 200, 64));
}

// Triggers the entries of the submenu and the unpin entry, then checks that the panel, the tab
// count and the saved layout are as before.
TEST_F(AutoHideTest, PinToEntriesDoNothing)
{
    DockWidget *a = panel("a");
    panel("b", LeftArea);
    showWindow();
    auto left = new AutoHideSideBar(m_manager, SideBarLeft);
    AutoHideDockContainer *pa = left->pinDockWidget(-1, a);
    AutoHideTab *tab = pa->sideTab();
    const QByteArray before = m_manager->saveState();

    QStringList seen;
    // Sending the event below does not return until the menu closes, so the inspection is queued
    // first and runs inside the menu's own event loop.
    QTimer::singleShot(0, tab, [&] {
        auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            seen << action->text();
            if (action->menu()) {
                EXPECT_TRUE(action->menu()->isEnabled());
                for (QAction *entry : action->menu()->actions()) {
                    // The side the panel is already on is expected to be disabled, which shows as
                    // Left(off).
                    seen << entry->text() + (entry->isEnabled() ? "" : "(off)");
                    entry->trigger();
                }
            } else if (action->text() == "Unpin (Dock)") {
                action->trigger();
            }
        }
        // Ends the menu's event loop and lets the test continue.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tab->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(tab, &event);
    EXPECT_EQ(seen, (QStringList{"Detach", "Pin To...", "Top", "Left(off)", "Right", "Bottom", "Unpin (Dock)", "",
                                 "Close"}));
    EXPECT_EQ(a->autoHideDockContainer(), pa);
    EXPECT_EQ(left->tabCount(), 1);
    EXPECT_EQ(m_manager->saveState(), before);
}
