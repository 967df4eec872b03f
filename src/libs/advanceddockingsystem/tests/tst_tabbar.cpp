// Tabs in a dock area: insertion, the current tab and its successors,
// closing others, and invalid indices.
#include "adstestsupport.h"

using namespace ADS;

namespace {

class TabBarTest : public AdsTest::ManagerTest
{
protected:
    // One area holding the named dock widgets, in order.
    DockAreaWidget *area(const QStringList &names, bool closable = true)
    {
        DockAreaWidget *result = nullptr;
        for (const QString &name : names) {
            DockWidget *dock = dockWidget(name, closable);
            dock->setFeature(DockWidget::WithoutTab, false);
            DockAreaWidget *own = m_manager->addDockWidget(RightArea, dock);
            if (!result) {
                result = own;
            } else {
                own->removeDockWidget(dock);
                result->appendDockWidget(dock);
            }
            m_docks.insert(name, dock);
        }
        return result;
    }

    QStringList names(DockAreaWidget *area) const
    {
        QStringList result;
        for (DockWidget *dock : area->dockWidgetList())
            result << dock->objectName();
        return result;
    }

    QMap<QString, DockWidget *> m_docks;
};

} // namespace

TEST_F(TabBarTest, InsertingOutsideTheRangeAppends)
{
    DockAreaWidget *a = area({"a", "b"});
    a->insertDockWidgetAt(-5, dockWidget("c"));
    a->insertDockWidgetAt(99, dockWidget("d"));
    EXPECT_EQ(names(a), (QStringList{"a", "b", "c", "d"}));
    DockAreaTabBar *bar = a->titleBar()->tabBar();
    ASSERT_EQ(bar->count(), 4);
    EXPECT_EQ(bar->tabAt(2)->dockWidget()->objectName(), "c");
    EXPECT_EQ(bar->tabAt(3)->dockWidget()->objectName(), "d");
}

TEST_F(TabBarTest, RemovedCurrentTabPassesToTheNextShownOneElseTheNearestBefore)
{
    struct Case
    {
        QString current;
        QStringList hidden;
        QString remove;
        QString expected; // empty: no tab current
    };
    const QList<Case> cases = {
        {"b", {}, "b", "c"},
        {"b", {"c"}, "b", "d"},
        {"d", {}, "d", "c"},
        {"d", {"c"}, "d", "b"},
        {"c", {}, "a", "c"},
        {"b", {}, "d", "b"},
    };
    for (const Case &c : cases) {
        SetUp();
        m_docks.clear();
        DockAreaWidget *a = area({"a", "b", "c", "d"});
        showWindow();
        DockAreaTabBar *bar = a->titleBar()->tabBar();
        for (const QString &name : c.hidden)
            m_docks.value(name)->tabWidget()->hide();
        bar->setCurrentIndex(names(a).indexOf(c.current));
        QSignalSpy changed(bar, &DockAreaTabBar::currentChanged);
        bar->removeTab(m_docks.value(c.remove)->tabWidget());
        const QString label = c.current + " remove " + c.remove;
        ASSERT_NE(bar->currentTab(), nullptr) << label.toStdString();
        EXPECT_EQ(bar->currentTab()->dockWidget()->objectName(), c.expected) << label.toStdString();
        TearDown();
    }
}

TEST_F(TabBarTest, RemovingTheOnlyTabLeavesNoneCurrentWithoutWarning)
{
    DockAreaWidget *a = area({"a"});
    DockAreaTabBar *bar = a->titleBar()->tabBar();
    TestSupport::MessageCapture messages;
    bar->removeTab(m_docks.value("a")->tabWidget());
    EXPECT_EQ(bar->currentIndex(), -1);
    EXPECT_TRUE(messages.warnings().isEmpty()) << messages.warnings().join("\n").toStdString();
}

TEST_F(TabBarTest, InvalidIndexIsReportedAndChangesNothing)
{
    DockAreaWidget *a = area({"a", "b"});
    DockAreaTabBar *bar = a->titleBar()->tabBar();
    bar->setCurrentIndex(1);
    QSignalSpy changed(bar, &DockAreaTabBar::currentChanged);
    TestSupport::MessageCapture messages;
    bar->setCurrentIndex(bar->count());
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(messages.warnings().contains("void ADS::DockAreaTabBar::setCurrentIndex(int) Invalid index 2"))
        << messages.warnings().join("\n").toStdString();

    bar->setCurrentIndex(-1);
    EXPECT_EQ(bar->currentTab(), nullptr);
    EXPECT_FALSE(bar->tabAt(0)->isActiveTab());
    EXPECT_FALSE(bar->tabAt(1)->isActiveTab());
}

TEST_F(TabBarTest, CloseOthersClosesEachOtherClosableTabOnceThoughTheyDeleteThemselves)
{
    DockAreaWidget *a = area({"a", "b", "c", "d", "e"});
    m_docks.value("b")->setFeature(DockWidget::DeleteOnClose, true);
    m_docks.value("c")->setFeature(DockWidget::DeleteOnClose, true);
    m_docks.value("e")->setFeature(DockWidget::Closable, false);
    QMap<QString, int> closedCount;
    for (DockWidget *dock : m_docks)
        QObject::connect(dock, &DockWidget::closeRequested, [&closedCount, dock] {
            ++closedCount[dock->objectName()];
        });
    QMap<QString, int> viewClosed;
    for (DockWidget *dock : m_docks)
        QObject::connect(dock, &DockWidget::viewToggled, [&viewClosed, dock](bool open) {
            if (!open)
                ++viewClosed[dock->objectName()];
        });

    emit m_docks.value("a")->tabWidget()->closeOtherTabsRequested();

    EXPECT_EQ(closedCount.value("b"), 1);
    EXPECT_EQ(closedCount.value("c"), 1);
    EXPECT_EQ(viewClosed.value("d"), 1);
    EXPECT_EQ(closedCount.value("a") + viewClosed.value("a"), 0);
    EXPECT_EQ(closedCount.value("e") + viewClosed.value("e"), 0);
    EXPECT_EQ(names(a), (QStringList{"a", "d", "e"}));
    EXPECT_EQ(m_manager->findDockWidget("b"), nullptr);
}

TEST_F(TabBarTest, TabDeletedBeforeItsDeferredScrollIsNotTouched)
{
    DockAreaWidget *a = area({"a", "b"});
    showWindow();
    DockAreaTabBar *bar = a->titleBar()->tabBar();
    bar->setCurrentIndex(0);
    DockWidget *b = m_docks.value("b");
    a->removeDockWidget(b);
    bar->setCurrentIndex(-1);
    a->insertDockWidgetAt(1, b, false);
    bar->setCurrentIndex(1); // schedules the scroll to b's tab
    a->removeDockWidget(b);
    delete b; // takes its tab with it
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->count(), 1);
}

TEST_F(TabBarTest, TabDraggedPastTheLastOneMovesToTheEnd)
{
    DockAreaWidget *a = area({"a", "b", "c"});
    showWindow();
    DockAreaTabBar *bar = a->titleBar()->tabBar();
    DockWidgetTab *last = bar->tabAt(2);
    const QPoint farRight = last->mapToGlobal(QPoint(last->width() * 5, last->height() / 2));
    QSignalSpy moved(bar, &DockAreaTabBar::tabMoved);
    emit bar->tabAt(0)->moved(farRight);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 2);
    EXPECT_EQ(names(a), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(bar->tabAt(2)->dockWidget()->objectName(), "a");
    EXPECT_EQ(a->currentDockWidget()->objectName(), "a");
}

TEST_F(TabBarTest, InsertingWithoutActivatingIntoAnEmptyAreaStillMakesItCurrentQuietly)
{
    DockAreaWidget *a = area({"a"});
    DockWidget *first = m_docks.value("a");
    a->removeDockWidget(first); // the area is gone from the container now
    DockAreaWidget loose(m_manager, m_manager);
    QSignalSpy changing(&loose, &DockAreaWidget::currentChanging);
    QSignalSpy changed(&loose, &DockAreaWidget::currentChanged);
    loose.insertDockWidgetAt(0, first, false);
    EXPECT_EQ(loose.currentIndex(), 0);
    EXPECT_EQ(loose.titleBar()->tabBar()->currentIndex(), 0);
    EXPECT_EQ(changing.count() + changed.count(), 0);
}
