// Placing dock widgets into a container and collapsing its splitters again.
#include "adstestsupport.h"

using namespace ADS;

namespace {

class ContainerTest : public AdsTest::ManagerTest
{};

// The layout as nested text: H[...] and V[...] for splitters, names for areas.
QString shape(QWidget *widget)
{
    // Recurses into splitters: a horizontal splitter holding a vertical one and an area d2 reads
    // H[V[d1,d0],d2].
    if (auto splitter = qobject_cast<DockSplitter *>(widget)) {
        QStringList children;
        for (int i = 0; i < splitter->count(); ++i)
            children << shape(splitter->widget(i));
        return QString(splitter->orientation() == Qt::Horizontal ? "H" : "V") + "[" + children.join(",") + "]";
    }
    if (auto area = qobject_cast<DockAreaWidget *>(widget)) {
        QStringList names;
        for (DockWidget *dock : area->dockWidgetList())
            names << dock->objectName();
        // Tabs of one area are joined with a plus sign.
        return names.join("+");
    }
    // Anything else, a null pointer included, since qobject_cast passes null through.
    return "?";
}

} // namespace

// Places d0, d1 and so on in the listed order and compares the resulting tree. In the first case
// d1 goes above d0 in a vertical splitter, and d2 then goes to the right of both, which needs a
// horizontal root around it.
TEST_F(ContainerTest, PlacementFollowsTheSplitRule)
{
    struct Case
    {
        QList<DockWidgetArea> areas;
        QString expected;
    };
    const QList<Case> cases = {
        {{RightArea, TopArea, RightArea}, "H[V[d1,d0],d2]"},
        {{RightArea, LeftArea}, "H[d1,d0]"},
        {{RightArea, RightArea, LeftArea}, "H[d2,d0,d1]"},
        {{TopArea, NoArea}, "V[d1,d0]"},
        {{TopArea, CenterArea}, "V[d0,d1]"},
        {{TopArea, BottomArea}, "V[d0,d1]"},
        {{LeftArea, TopArea, TopArea}, "V[d2,d1,d0]"},
    };
    for (const Case &c : cases) {
        // Each case starts with a new manager. The framework's own SetUp() and TearDown() still
        // run around the loop, and the last reset then finds no window.
        SetUp();
        for (int i = 0; i < c.areas.size(); ++i)
            add(QString("d%1").arg(i), c.areas.at(i));
        EXPECT_EQ(shape(m_manager->rootSplitter()), c.expected) << c.expected.toStdString();
        EXPECT_EQ(m_manager->dockAreaCount(), c.areas.size());
        TearDown();
    }
}

TEST_F(ContainerTest, RemovalsCollapseSuperfluousSplitters)
{
    // The window is shown first so that the splitters have real sizes to compare.
    showWindow();
    DockWidget *d0 = add("d0", RightArea);
    DockWidget *d1 = add("d1", TopArea);
    DockWidget *d2 = add("d2", RightArea);
    ASSERT_EQ(shape(m_manager->rootSplitter()), "H[V[d1,d0],d2]");
    QCoreApplication::processEvents();
    DockSplitter *root = m_manager->rootSplitter();
    DockSplitter *inner = qobject_cast<DockSplitter *>(root->widget(0));
    // Taken before the removal: the remaining area must inherit the size its splitter had.
    const QList<int> rootSizes = root->sizes();

    // One of two areas of the inner splitter goes: the other takes its place.
    QPointer<DockSplitter> guardedInner = inner;
    m_manager->removeDockWidget(d1);
    // Delivers a deferred deletion of the inner splitter before the guarded pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shape(m_manager->rootSplitter()), "H[d0,d2]");
    EXPECT_EQ(m_manager->rootSplitter(), root);
    EXPECT_TRUE(guardedInner.isNull());
    EXPECT_EQ(root->sizes(), rootSizes);

    // The root left with one splitter child is replaced by it.
    m_manager->removeDockWidget(d0);
    m_manager->removeDockWidget(d2);
    EXPECT_EQ(shape(m_manager->rootSplitter()), "H[]");
    EXPECT_TRUE(m_manager->rootSplitter()->isHidden()) << "the emptied root stays, hidden";

    // The next placement reopens it.
    add("d3", RightArea);
    EXPECT_FALSE(m_manager->rootSplitter()->isHidden());
    EXPECT_EQ(shape(m_manager->rootSplitter()), "H[d3]");
    // Removal leaves the dock widgets alive, and the test deletes them.
    delete d0;
    delete d1;
    delete d2;
}

TEST_F(ContainerTest, RootWithOnlyASplitterLeftIsReplacedByIt)
{
    add("d0", TopArea);
    add("d1", TopArea);
    DockWidget *d2 = add("d2", RightArea);
    ASSERT_EQ(shape(m_manager->rootSplitter()), "H[V[d1,d0],d2]");
    QPointer<DockSplitter> oldRoot = m_manager->rootSplitter();
    DockSplitter *inner = qobject_cast<DockSplitter *>(oldRoot->widget(0));
    m_manager->removeDockWidget(d2);
    EXPECT_EQ(m_manager->rootSplitter(), inner);
    // No events are processed after the removal, so the old root must already be deleted when the
    // call returns.
    EXPECT_TRUE(oldRoot.isNull());
    EXPECT_EQ(shape(m_manager->rootSplitter()), "V[d1,d0]");
    delete d2;
}

TEST_F(ContainerTest, SoleDockWidgetNeedsOneShownAreaWithOneOpenWidget)
{
    EXPECT_EQ(m_manager->commonFeatures(), DockWidget::DockWidgetFeatures(0x23F));
    DockWidget *d0 = add("d0", RightArea);
    EXPECT_EQ(m_manager->soleDockWidget(), d0);
    DockWidget *d1 = dockWidget("d1");
    d0->dockAreaWidget()->appendDockWidget(d1);
    EXPECT_EQ(m_manager->soleDockWidget(), nullptr) << "one area, two open dock widgets";
    // Goes back to one dock widget in the area, so that the next check depends only on the second
    // area.
    d0->dockAreaWidget()->removeDockWidget(d1);
    add("d2", RightArea);
    EXPECT_EQ(m_manager->soleDockWidget(), nullptr) << "two areas with one each";
    delete d1;
}
