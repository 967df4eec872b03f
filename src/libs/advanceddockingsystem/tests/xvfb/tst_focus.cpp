// The docking focus follows clicks into panels.
#include "../adstestsupport.h"

#include <advanceddockingsystem/dockfocuscontroller.h>
#include <advanceddockingsystem/dockmanageradapter.h>

#include <QLineEdit>

using namespace ADS;

namespace {
// Checks that clicking into a panel's editor moves the docking focus there, with one change signal
// and the "focused" property on tab and area kept in step. The panels come from the adapter, and
// the window must be active before the clicks, since keyboard focus depends on it.
class FocusTest : public AdsTest::ManagerTest
{};
} // namespace

TEST_F(FocusTest, ClickIntoAPanelMarksItOnceAndASecondClickChangesNothing)
{
    DockManagerAdapter adapter(m_manager);
    QList<DockWidget *> docks;
    QList<QLineEdit *> edits;
    for (const char *id : {"one", "two", "three"}) {
        auto edit = new QLineEdit(id);
        docks << adapter.createDockWidget(edit, id, id);
        edits << edit;
        docks.last()->setFeature(DockWidget::WithoutTab, false);
    }
    showWindow();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 60000));
    ASSERT_NE(m_manager->dockFocusController(), nullptr);

    DockWidget *before = m_manager->dockFocusController()->focusedDockWidget();
    // Which panel has the focus at the start is left open, even none. The target only has to
    // differ from it: if "two" already has it, "three" is clicked, otherwise "two".
    DockWidget *target = before == docks.at(1) ? docks.at(2) : docks.at(1);
    QLineEdit *edit = edits.at(docks.indexOf(target));
    QSignalSpy changed(m_manager, &DockManager::focusedDockWidgetChanged);

    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 60000);
    // The signal carries the previous panel first and the new one second.
    EXPECT_EQ(changed.at(0).at(0).value<DockWidget *>(), before);
    EXPECT_EQ(changed.at(0).at(1).value<DockWidget *>(), target);
    EXPECT_TRUE(target->tabWidget()->property("focused").toBool());
    EXPECT_TRUE(target->dockAreaWidget()->property("focused").toBool());
    EXPECT_TRUE(target->isFocused());
    for (DockWidget *other : docks) {
        if (other != target) {
            EXPECT_FALSE(other->tabWidget()->property("focused").toBool());
            EXPECT_FALSE(other->dockAreaWidget()->property("focused").toBool());
        }
    }

    // The second click changes nothing: a click into another panel after it
    // is the next change, from the target on.
    DockWidget *next = docks.at(0) == target ? docks.at(1) : docks.at(0);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(edits.at(docks.indexOf(next)), Qt::LeftButton);
    // Had the repeated click emitted a change, the count would go past 2 or the second entry would
    // not lead from target to next.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 60000);
    EXPECT_EQ(changed.at(1).at(0).value<DockWidget *>(), target);
    EXPECT_EQ(changed.at(1).at(1).value<DockWidget *>(), next);
}
