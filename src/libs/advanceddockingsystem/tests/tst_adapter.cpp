// What the main window asks of the docking system through its adapter.
#include "adstestsupport.h"

#include <advanceddockingsystem/dockmanageradapter.h>

#include <QLineEdit>

#include <stdexcept>

using namespace ADS;

namespace {

// Puts an adapter on top of the base fixture's manager, with a lifetime inside the manager's.
class AdapterTest : public AdsTest::ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        m_adapter = std::make_unique<DockManagerAdapter>(m_manager);
    }
    void TearDown() override
    {
        // The base teardown deletes the window and the manager in it, so the adapter has to go
        // first.
        m_adapter.reset();
        ManagerTest::TearDown();
    }

    std::unique_ptr<DockManagerAdapter> m_adapter;
};

} // namespace

TEST_F(AdapterTest, SecondDockWidgetWithAnIdThrowsAndKeepsTheFirst)
{
    DockWidget *first = m_adapter->createDockWidget(new QLabel("one"), "Panel", "Panel");
    // Held by the test because the refused call must leave the widget unparented; the pointer then
    // deletes it.
    auto content = std::make_unique<QLabel>("two");
    try {
        m_adapter->createDockWidget(content.get(), "Panel", "Other");
        // Reached only if the duplicate id was accepted.
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Duplicate dock widget id: Panel");
    }
    EXPECT_EQ(m_manager->findDockWidget("Panel"), first);
    EXPECT_EQ(first->windowTitle(), "Panel");
    EXPECT_EQ(content->parent(), nullptr) << "nothing was wrapped";
}

TEST_F(AdapterTest, NewDockWidgetsAreFixedPanelsWithAMinimumContentSize)
{
    auto content = new QLabel("content");
    content->setMinimumSize(0, 200);
    DockWidget *dock = m_adapter->createDockWidget(content, "Props", "Properties");
    // Only the width of 0 is raised, to 60; the height of 200 is kept.
    EXPECT_EQ(content->minimumSize(), QSize(60, 200));
    EXPECT_EQ(content->objectName(), "Props");
    EXPECT_EQ(dock->objectName(), "Props");
    EXPECT_EQ(dock->windowTitle(), "Properties");
    EXPECT_EQ(dock->widget(), content);
    // Compares the whole set, so an extra feature such as Closable would fail as well.
    EXPECT_EQ(dock->features(), DockWidget::DockWidgetFeatures(DockWidget::Focusable | DockWidget::Pinnable
                                                               | DockWidget::WithoutTab));
    EXPECT_TRUE(m_adapter->hasDockWidget("Props"));
}

// Builds three areas with three tabs each, then makes every tab current in turn and checks all
// close buttons of that area.
TEST_F(AdapterTest, ProgramWordShowsOnlyTheCurrentTabsCloseButtonAndNoTitleBarButton)
{
    QList<DockAreaWidget *> areas;
    for (int a = 0; a < 3; ++a) {
        DockAreaWidget *area = nullptr;
        for (int i = 0; i < 3; ++i) {
            const QString id = QString("p%1%2").arg(a).arg(i);
            DockWidget *dock = m_adapter->createDockWidget(new QLineEdit(id), id, id);
            // The adapter sets WithoutTab on new dock widgets, and this test needs tabs.
            dock->setFeature(DockWidget::WithoutTab, false);
            // The third tab of each area cannot be closed, so both kinds are covered.
            dock->setFeature(DockWidget::Closable, i != 2);
            if (!area) {
                area = dock->dockAreaWidget();
                areas << area;
            } else {
                DockAreaWidget *own = dock->dockAreaWidget();
                // The second and third dock widgets leave the area they were created in and join
                // the first one's as tabs.
                own->removeDockWidget(dock);
                area->appendDockWidget(dock);
            }
        }
    }
    showWindow();
    for (DockAreaWidget *area : areas) {
        for (QToolButton *button : area->titleBar()->findChildren<QToolButton *>())
            EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
        DockAreaTabBar *bar = area->titleBar()->tabBar();
        for (int current = 0; current < bar->count(); ++current) {
            area->setCurrentIndex(current);
            for (int i = 0; i < bar->count(); ++i) {
                DockWidgetTab *tab = bar->tabAt(i);
                const bool closable = tab->dockWidget()->features().testFlag(DockWidget::Closable);
                EXPECT_EQ(tab->closeButton()->isVisible(), closable && i == current);
                // A closable tab keeps the room for its hidden button; a tab that cannot be closed
                // reserves none.
                EXPECT_EQ(tab->closeButton()->sizePolicy().retainSizeWhenHidden(), closable);
                EXPECT_EQ(tab->closeButton()->size(), QSize(17, 17));
                EXPECT_EQ(tab->closeButton()->iconSize(), QSize(11, 11));
            }
        }
    }
}
