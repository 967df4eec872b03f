#include "adstestsupport.h"

#include <advanceddockingsystem/minisplitter.h>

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
