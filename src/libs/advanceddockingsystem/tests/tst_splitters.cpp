#include "adstestsupport.h"

#include <advanceddockingsystem/styledminisplitter.h>

using namespace ADS;

namespace {
class SplitterTest : public AdsTest::ManagerTest
{};
} // namespace

TEST_F(SplitterTest, ClosingTwiceTellsOnce)
{
    DockSplitter splitter(Qt::Horizontal, nullptr);
    QSignalSpy closed(&splitter, &DockSplitter::closedChanged);
    splitter.setClosed(true);
    splitter.setClosed(true);
    EXPECT_EQ(closed.count(), 1);
    splitter.reopen();
    EXPECT_FALSE(splitter.isClosed());
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(SplitterTest, MiniSplitterHasThinNonCollapsibleHandles)
{
    MiniSplitter splitter(Qt::Vertical);
    splitter.addWidget(new QLabel("a"));
    splitter.addWidget(new QLabel("b"));
    EXPECT_EQ(splitter.handleWidth(), 1);
    EXPECT_FALSE(splitter.childrenCollapsible());
    EXPECT_TRUE(splitter.property("minisplitter").toBool());
    EXPECT_TRUE(splitter.handle(1)->testAttribute(Qt::WA_MouseNoMask));

    DockSplitter plain(nullptr);
    EXPECT_TRUE(plain.property("minisplitter").toBool()) << "the parent-only form is thin too";
    DockSplitter *made = makeDockSplitter(Qt::Horizontal);
    EXPECT_FALSE(made->property("minisplitter").isValid());
    EXPECT_FALSE(made->childrenCollapsible());
    EXPECT_TRUE(made->opaqueResize()) << "the program's word resizes while dragging";
    delete made;
}
