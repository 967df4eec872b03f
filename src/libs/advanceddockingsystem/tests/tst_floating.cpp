// Floating windows: their title bar, closing, floating from the docked
// layout, dropping back in, and their place in the layout document.
#include "adstestsupport.h"

#include <advanceddockingsystem/dockoverlay.h>
#include <advanceddockingsystem/dockelidinglabel.h>
#include <advanceddockingsystem/floatingdockcontainer.h>
#include <advanceddockingsystem/floatingwidgettitlebar.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

using namespace ADS;

namespace {

class FloatingTest : public AdsTest::ManagerTest
{
protected:
    // Keeps the default features, unlike the base fixture's add(), which sets Closable on or off.
    DockWidget *movable(const QString &name, DockWidgetArea area = RightArea)
    {
        auto dock = new DockWidget(name);
        dock->setWidget(new QLabel(name), DockWidget::ForceNoScrollArea);
        m_manager->addDockWidget(area, dock);
        return dock;
    }

    // Wraps ready-made container elements in the document root. The count is written as given and
    // not derived, so callers must pass the number of containers they supply.
    static QByteArray document(const QByteArray &containers, int count)
    {
        return "<?xml version=\"1.0\"?><QtAdvancedDockingSystem version=\"1\" userVersion=\"0\" containers=\""
               + QByteArray::number(count) + "\" displayName=\"\">" + containers + "</QtAdvancedDockingSystem>";
    }

    // Builds one container with one horizontal splitter and one area; comma-separated names become
    // its tabs, so a,b,c,d gives four widgets and a tab count of 4.
    static QByteArray container(const QByteArray &names, const QByteArray &geometry = {})
    {
        QByteArray widgets;
        int count = 0;
        for (const QByteArray &name : names.split(',')) {
            widgets += "<widget name=\"" + name + "\" closed=\"false\"/>";
            ++count;
        }
        const QByteArray area = "<area tabs=\"" + QByteArray::number(count) + "\" current=\"\">" + widgets
                                + "</area>";
        const QByteArray splitter = "<splitter orientation=\"Horizontal\" count=\"1\">" + area
                                    + "<sizes>100</sizes></splitter>";
        // Tests for null, not for empty: a geometry that is passed in but has no bytes still makes
        // a floating container.
        if (geometry.isNull())
            return "<container floating=\"false\">" + splitter + "</container>";
        return "<container floating=\"true\"><geometry>" + geometry + "</geometry>" + splitter + "</container>";
    }

    QByteArray someGeometry()
    {
        // A widget that is never shown is enough to produce a valid geometry blob, here with a
        // size of 320 by 240.
        QWidget probe;
        probe.setGeometry(40, 50, 320, 240);
        return probe.saveGeometry().toBase64();
    }
};

} // namespace

TEST_F(FloatingTest, TitleBarLaysOutLabelAndButtons)
{
    DockWidget *dock = movable("panel");
    showWindow();
    // Constructing the window takes the dock widget out of the docked layout and registers the
    // window with the manager.
    auto floating = new FloatingDockContainer(dock);
    floating->resize(300, 200);
    floating->show();
    QCoreApplication::processEvents();

    FloatingWidgetTitleBar *bar = floating->titleBar();
    EXPECT_EQ(floating->titleBarWidget(), bar);
    EXPECT_EQ(bar->titleLabel()->objectName(), "floatingTitleLabel");
    EXPECT_EQ(bar->titleLabel()->geometry().left(), 6);
    EXPECT_EQ(bar->titleLabel()->text(), "panel") << "the title follows the content";
    for (QToolButton *button : {bar->maximizeButton(), bar->closeButton()}) {
        EXPECT_EQ(button->size(), QSize(17, 17));
        EXPECT_EQ(button->iconSize(), QSize(11, 11));
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(bar->closeButton()->objectName(), "floatingTitleCloseButton");
    EXPECT_EQ(bar->maximizeButton()->objectName(), "floatingTitleMaxButton");
    // QRect's right() is the last column inside, so a bar 300 wide ends at 299 and the button at
    // 298, one free pixel from the edge.
    EXPECT_EQ(bar->closeButton()->geometry().right(), bar->width() - 2);
    EXPECT_EQ(bar->maximizeButton()->geometry().right() + 1, bar->closeButton()->geometry().left());
    EXPECT_TRUE(dock->isFloating());
    EXPECT_EQ(m_manager->floatingWidgets(), QList<FloatingDockContainer *>{floating});
    EXPECT_EQ(m_manager->dockContainers().size(), 2);

    // Double-clicking the title toggles maximised, and the icon follows.
    const qint64 normalIcon = bar->maximizeButton()->icon().cacheKey();
    const QPoint inTitle = bar->titleLabel()->geometry().center();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, inTitle);
    // The window system may maximise asynchronously, so the state is polled for up to five
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(floating->isMaximized(), 5000);
    EXPECT_TRUE(bar->isMaximizedIcon());
    EXPECT_NE(bar->maximizeButton()->icon().cacheKey(), normalIcon);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, inTitle);
    QTRY_VERIFY_WITH_TIMEOUT(!floating->isMaximized(), 5000);
    EXPECT_FALSE(bar->isMaximizedIcon());
    // An equal cache key shows that the same icon is back, not merely a similar one.
    EXPECT_EQ(bar->maximizeButton()->icon().cacheKey(), normalIcon);
    // A right-button press starts no drag.
    QTest::mousePress(bar, Qt::RightButton, {}, inTitle);
    // The bar and the window each keep a drag state, and neither may leave the inactive one.
    EXPECT_EQ(bar->dragState(), DragInactive);
    EXPECT_EQ(floating->dragState(), DragInactive);
    QTest::mouseRelease(bar, Qt::RightButton, {}, inTitle);
}

// With OwnerHandlesClose the close button only emits closeRequested and leaves the window to its
// owner. Without it the dock widget is closed and the window hidden, but kept, so it can be shown
// again.
TEST_F(FloatingTest, ClosingKeepsWindowsWhoseOwnerHandlesTheClose)
{
    DockWidget *owned = movable("owned");
    owned->setFeature(DockWidget::OwnerHandlesClose, true);
    DockWidget *plain = movable("plain");
    showWindow();

    auto first = new FloatingDockContainer(owned);
    first->show();
    QSignalSpy requested(owned, &DockWidget::closeRequested);
    first->titleBar()->closeButton()->click();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(owned->isClosed());

    auto second = new FloatingDockContainer(plain);
    second->show();
    second->titleBar()->closeButton()->click();
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(plain->isClosed());
    // Opening the dock widget again shows its window.
    plain->toggleView(true);
    EXPECT_TRUE(second->isVisible());
}

// Covers the ways to float content: a double-click on a tab, detaching a tab, and detaching a
// whole area. The last part checks the cases where the same calls make no window.
TEST_F(FloatingTest, DetachingAreasAndTabsMakesFloatingWindows)
{
    DockWidget *a = movable("a");
    DockWidget *b = movable("b");
    DockAreaWidget *shared = a->dockAreaWidget();
    // Moves b out of its own area into a's, so that one area has two tabs.
    b->dockAreaWidget()->removeDockWidget(b);
    shared->appendDockWidget(b);
    DockWidget *c = movable("c");
    showWindow();
    QSignalSpy created(m_manager, &DockManager::floatingWidgetCreated);

    // A double-click on a tab of a two-tab area floats only that dock widget.
    QTest::mouseDClick(b->tabWidget(), Qt::LeftButton);
    ASSERT_EQ(created.count(), 1);
    EXPECT_TRUE(b->isFloating());
    EXPECT_EQ(shared->dockWidgetList(), QList<DockWidget *>{a});
    // "Detach" does the same; the floating window it came from goes away.
    QPointer<FloatingDockContainer> first = created.at(0).at(0).value<FloatingDockContainer *>();
    b->dockAreaWidget()->removeDockWidget(b);
    shared->appendDockWidget(b);
    // The emptied window is deleted later, hence the polling through a guarded pointer.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 5000);
    b->tabWidget()->detachDockWidget();
    ASSERT_EQ(created.count(), 2);
    EXPECT_TRUE(b->isFloating());
    // Starts the count again, so the checks below see only the group detach and what follows.
    created.clear();

    // "Detach Group" floats the whole area.
    DockAreaWidget *cArea = c->dockAreaWidget();
    cArea->titleBar()->detachGroup();
    ASSERT_EQ(created.count(), 1);
    EXPECT_TRUE(c->isFloating());
    // The area itself moves to the new window; no new area is made for it.
    EXPECT_EQ(c->dockAreaWidget(), cArea);
    // Only the shared area, now holding just a, is left in the main container.
    EXPECT_EQ(m_manager->dockAreaCount(), 1);

    // A floating window's only area is not floated again.
    QTest::mouseDClick(cArea->titleBar(), Qt::LeftButton);
    EXPECT_EQ(created.count(), 1);

    // Without Floatable nothing floats.
    a->setFeature(DockWidget::Floatable, false);
    QTest::mouseDClick(shared->titleBar(), Qt::LeftButton);
    a->tabWidget()->detachDockWidget();
    EXPECT_EQ(created.count(), 1);
}

// Drives a drag by its parts: a press on the title bar, the overlay with the cursor on its right
// indicator, then finishDragging(). The window must first take the preview's geometry with its
// content still inside, and only then hand the content to the manager.
TEST_F(FloatingTest, TitleDragOntoAnEdgeFitsThePreviewThenMovesTheContentIn)
{
    DockWidget *left = movable("left", LeftArea);
    DockWidget *right = movable("right", RightArea);
    DockWidget *loose = movable("loose", RightArea);
    showWindow();
    auto floating = new FloatingDockContainer(loose);
    floating->resize(200, 150);
    floating->show();
    QPointer<FloatingDockContainer> guard(floating);
    QCoreApplication::processEvents();

    // The title bar press starts the drag; the cursor then rests on the
    // container's right indicator.
    FloatingWidgetTitleBar *bar = floating->titleBar();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(floating->dragState(), DragFloatingWidget);
    DockOverlay *containerOverlay = m_manager->containerOverlay();
    containerOverlay->setAllowedAreas(AllAreas);
    // The test shows the overlay itself, since the cursor has to be placed on one of its
    // indicators before the window follows it.
    containerOverlay->showOverTarget(m_manager);
    QWidget *indicator = containerOverlay->cross()->indicator(RightArea);
    QCursor::setPos(indicator->mapToGlobal(indicator->rect().center()));
    floating->followCursor();
    QCoreApplication::processEvents();
    ASSERT_TRUE(containerOverlay->isVisible());
    EXPECT_EQ(containerOverlay->areaUnderCursor(), RightArea);
    containerOverlay->repaint();
    const QRect preview(containerOverlay->mapToGlobal(containerOverlay->previewRect().topLeft()),
                        containerOverlay->previewRect().size());
    // The expected width is a third, rounded up by truncating the other two: 900 - 600 = 300,
    // while 901 would give 901 - 600 = 301.
    EXPECT_EQ(preview.width(), m_manager->width() - int(m_manager->width() * (1 - 1 / 3.0)));

    // The first resize of the window happens while its content is still in it.
    struct Watch : QObject
    {
        FloatingDockContainer *window;
        QRect geometry;
        bool contentInside = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Records only the first resize, while the stored rectangle is still null; later ones
            // must not overwrite it.
            if (event->type() == QEvent::Resize && geometry.isNull()) {
                geometry = window->geometry();
                // One area left in the window at this moment means the content has not moved yet.
                contentInside = window->dockContainer()->dockAreaCount() == 1;
            }
            return false;
        }
    } watch;
    watch.window = floating;
    // Installed just before the drop, so that earlier resizes do not count as the first one.
    floating->installEventFilter(&watch);

    QSignalSpy topLevel(loose, &DockWidget::topLevelChanged);
    floating->finishDragging();
    const int titleHeight = 0; // frameless: frame and window geometry agree
    EXPECT_EQ(watch.geometry, QRect(preview.topLeft() + QPoint(0, titleHeight),
                                    QSize(preview.width(), preview.height() - titleHeight)));
    EXPECT_TRUE(watch.contentInside);
    EXPECT_EQ(loose->dockContainer(), m_manager);
    // Dropped on the right, the area becomes the last child of the root splitter.
    EXPECT_EQ(m_manager->rootSplitter()->indexOf(loose->dockAreaWidget()), m_manager->rootSplitter()->count() - 1);
    EXPECT_FALSE(floating->isVisible());
    EXPECT_TRUE(m_manager->floatingWidgets().isEmpty());
    EXPECT_EQ(m_manager->dockContainers().size(), 1);
    EXPECT_FALSE(containerOverlay->isVisible());
    EXPECT_FALSE(m_manager->dockAreaOverlay()->isVisible());
    ASSERT_FALSE(topLevel.isEmpty());
    EXPECT_FALSE(topLevel.last().at(0).toBool());
    // The window is hidden and unregistered at once but deleted later.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
    Q_UNUSED(left)
    Q_UNUSED(right)
}

TEST_F(FloatingTest, DroppingOnAnAreaCentreInsertsTabsAtTheTabIndex)
{
    DockWidget *a = movable("a");
    DockWidget *b = movable("b");
    DockAreaWidget *target = a->dockAreaWidget();
    b->dockAreaWidget()->removeDockWidget(b);
    target->appendDockWidget(b);
    movable("other", LeftArea);
    DockWidget *loose = movable("loose");
    showWindow();
    auto floating = new FloatingDockContainer(loose);
    floating->show();

    // Over the second tab the drop inserts at index 1.
    QWidget *tab = b->tabWidget();
    // This is the centre of b's tab, which is at index 1; the drop below reads the position back
    // from the cursor.
    QCursor::setPos(tab->mapToGlobal(tab->rect().center()));
    DockOverlay *containerOverlay = m_manager->containerOverlay();
    // Leaves the container overlay out of the decision, so that the area under the cursor takes
    // the drop.
    containerOverlay->dismiss();
    m_manager->dropFloatingWidget(floating, QCursor::pos());
    EXPECT_EQ(target->dockWidgetList(), (QList<DockWidget *>{a, loose, b}));
    EXPECT_EQ(target->currentDockWidget(), loose);
    EXPECT_TRUE(m_manager->floatingWidgets().isEmpty());
}

TEST_F(FloatingTest, ADropThatFindsNoTargetKeepsTheWindow)
{
    movable("a");
    DockWidget *loose = movable("loose");
    showWindow();
    auto floating = new FloatingDockContainer(loose);
    floating->show();
    // Lies 200 pixels up and left of the window's corner, so no dock area or tab is under the
    // cursor.
    QCursor::setPos(m_window->mapToGlobal(QPoint(-200, -200)));
    m_manager->dockAreaOverlay()->dismiss();
    m_manager->containerOverlay()->dismiss();
    m_manager->dropFloatingWidget(floating, QCursor::pos());
    EXPECT_TRUE(floating->isVisible());
    EXPECT_EQ(loose->dockContainer(), floating->dockContainer());
    EXPECT_EQ(m_manager->floatingWidgets().size(), 1);
}

TEST_F(FloatingTest, LayoutDocumentsCarryFloatingContainers)
{
    movable("a");
    movable("b");
    movable("c");
    showWindow();

    const QByteArray geometry = someGeometry();
    // One docked container and two floating ones match the count of 3.
    const QByteArray three = document(container("a") + container("b", geometry) + container("c", geometry), 3);
    ASSERT_TRUE(m_manager->restoreState(three));
    ASSERT_EQ(m_manager->floatingWidgets().size(), 2);
    EXPECT_EQ(m_manager->dockContainers().size(), 3);
    FloatingDockContainer *floating = m_manager->floatingWidgets().at(0);
    EXPECT_TRUE(floating->isVisible());
    EXPECT_EQ(floating->geometry().size(), QSize(320, 240));
    EXPECT_EQ(m_manager->findDockWidget("b")->dockContainer(), floating->dockContainer());

    const QByteArray saved = m_manager->saveState();
    EXPECT_TRUE(saved.contains("containers=\"3\""));
    EXPECT_EQ(saved.count("<container floating=\"true\">"), 2);
    // Skips the 10 characters of the opening tag; the next line cuts up to the closing tag, which
    // gives the first window's geometry.
    const int start = saved.indexOf("<geometry>") + 10;
    const QByteArray written = saved.mid(start, saved.indexOf("</geometry>") - start);
    QWidget probe;
    // Feeding the text to another widget proves that it is base64 of a Qt geometry blob, not just
    // some text.
    ASSERT_TRUE(probe.restoreGeometry(QByteArray::fromBase64(written)));
    EXPECT_EQ(probe.geometry().size(), QSize(320, 240));

    // Restoring the same document reuses the windows.
    ASSERT_TRUE(m_manager->restoreState(saved));
    EXPECT_EQ(m_manager->floatingWidgets().size(), 2);
    QCoreApplication::processEvents();

    // One container while three windows float: all three go.
    movable("d");
    // Not kept in a variable because the manager lists the window as soon as it is constructed.
    new FloatingDockContainer(m_manager->findDockWidget("d"));
    ASSERT_EQ(m_manager->floatingWidgets().size(), 3);
    // Guarded pointers, because the windows are to be deleted by the restore.
    QList<QPointer<FloatingDockContainer>> windows;
    for (FloatingDockContainer *window : m_manager->floatingWidgets())
        windows << window;
    ASSERT_TRUE(m_manager->restoreState(document(container("a,b,c,d"), 1)));
    // The manager forgets the windows during the restore; the objects go when the deferred
    // deletions are delivered below.
    EXPECT_TRUE(m_manager->floatingWidgets().isEmpty());
    EXPECT_EQ(m_manager->dockContainers().size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<FloatingDockContainer> &window : windows)
        EXPECT_TRUE(window.isNull());
    EXPECT_EQ(m_manager->findDockWidget("d")->dockContainer(), m_manager);
}

// A floating container that is refused rejects the whole document. The first container in each is
// usable, yet the layout must stay exactly as it was and no window may be left behind.
TEST_F(FloatingTest, FloatingContainersNeedTheirGeometry)
{
    movable("a");
    movable("b");
    showWindow();
    const QByteArray before = m_manager->saveState();
    const QList<QByteArray> refused = {
        document(container("a") + "<container floating=\"true\">"
                     + QByteArray(R"(<splitter orientation="Horizontal" count="0"><sizes></sizes></splitter>)")
                     + "</container>",
                 2),
        document(container("a") + container("b", ""), 2),
    };
    for (const QByteArray &doc : refused) {
        EXPECT_FALSE(m_manager->restoreState(doc));
        EXPECT_EQ(m_manager->saveState(), before);
        EXPECT_TRUE(m_manager->floatingWidgets().isEmpty());
    }
}

// Compares the saved layout once after three drops, each of which has nowhere new to go. Then
// empties the main container by closing two dock widgets and floating the third, and drops that
// one back.
TEST_F(FloatingTest, DropsThatChangeNothing)
{
    DockWidget *first = movable("first", LeftArea);
    DockWidget *second = movable("second", RightArea);
    DockWidget *third = movable("third", RightArea);
    DockAreaWidget *thirdArea = third->dockAreaWidget();
    showWindow();
    const QByteArray before = m_manager->saveState();

    // A side-bar drop has no side bar to go to.
    m_manager->dropContent(second, RightAutoHideArea, nullptr, AppendTabIndex);
    // A dock widget dropped onto the centre of its own area.
    m_manager->dropContent(third, CenterArea, thirdArea, 0);
    // The first child of the horizontal root dropped at the left edge.
    m_manager->dropContent(first->dockAreaWidget(), LeftArea, nullptr, AppendTabIndex);
    EXPECT_EQ(m_manager->saveState(), before);

    // A drop into an emptied main container shows its layout again.
    for (DockWidget *dock : {first, second})
        dock->toggleView(false);
    QPointer<FloatingDockContainer> floating = new FloatingDockContainer(third);
    floating->show();
    ASSERT_TRUE(m_manager->rootSplitter()->isHidden());
    m_manager->dropContent(third, TopArea, nullptr, AppendTabIndex);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_manager->rootSplitter()->isVisible());
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->dockContainer(), m_manager);
    // The window it left is empty and goes away.
    QTRY_VERIFY_WITH_TIMEOUT(floating.isNull(), 5000);
}

// Takes the cursor route through dropFloatingWidget() and an overlay indicator, where the test
// above hands the dock widget straight to dropContent().
TEST_F(FloatingTest, AWindowDroppedIntoAnEmptiedContainerShowsItsLayoutAgain)
{
    DockWidget *docked = movable("docked");
    DockWidget *loose = movable("loose");
    showWindow();
    auto floating = new FloatingDockContainer(loose);
    floating->show();
    // Closing the only docked widget hides the root splitter, which is the state the drop has to
    // undo.
    docked->toggleView(false);
    ASSERT_TRUE(m_manager->rootSplitter()->isHidden());

    DockOverlay *containerOverlay = m_manager->containerOverlay();
    containerOverlay->setAllowedAreas(AllAreas);
    containerOverlay->showOverTarget(m_manager);
    QWidget *indicator = containerOverlay->cross()->indicator(RightArea);
    QCursor::setPos(indicator->mapToGlobal(indicator->rect().center()));
    m_manager->dropFloatingWidget(floating, QCursor::pos());
    EXPECT_FALSE(m_manager->rootSplitter()->isHidden());
    EXPECT_EQ(loose->dockContainer(), m_manager);
    EXPECT_TRUE(m_manager->floatingWidgets().isEmpty());
}
