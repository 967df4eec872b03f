// Dragging a layer row onto a frame row with the X server's real pointer:
// xdotool drives the mouse, the file is read afterwards.
#include "../hierarchyfixture.h"

#include <QCursor>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <format>

namespace {

using namespace HierarchyTest;

// Plays whole mouse gestures through xdotool while the test's own event loop keeps running, then
// checks the drop indicator, the history and the parent stored in the database. Short pointer
// moves wait for the tool to finish, but a gesture runs as a separate process that is only polled,
// since the drag needs this process to handle events meanwhile. Both tests need an exposed window
// before they turn rows into screen positions, and the pointer must have arrived before the button
// goes down.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    // waitForFinished also returns false when the program cannot be started, so that counts as a
    // failure like a timeout, a crash or a non-zero exit code.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class DragRows : public HierarchyFixture
{
protected:
    // Returns only after Qt reports the new position too, as the end of xdotool does not prove
    // that. A failed assertion leaves this helper, not the calling test.
    void moveTo(QPoint global)
    {
        ASSERT_TRUE(xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}));
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), global, 5000);
    }
};

TEST_F(DragRows, ALayerDraggedOntoAFrameRowMovesIntoItInOneStep)
{
    addLayers();
    Hierarchy::HierarchyWidget &widget = *manager.createWidget();
    widget.resize(240, 480);
    widget.move(40, 40);
    widget.show();
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 5000));
    auto *view = widget.layersView();
    auto &layers = manager.layersModel();
    const auto globalCentre = [&](int node) {
        return view->viewport()->mapToGlobal(view->visualRect(layers.indexOfNode(node)).center());
    };
    const QPoint from = globalCentre(a);
    const QPoint onto = globalCentre(c);
    const auto steps = history().size();

    moveTo(from);
    // One xdotool run for the whole gesture: the drag's own event loop runs
    // while the pointer moves, so the test cannot step it from here.
    QStringList gesture{"mousedown", "1", "sleep", "0.3"};
    // Twelve equal steps, the last one on the target. With rows 48 pixels apart, step 1 is 4
    // pixels down and 1 to the right, step 2 is 8 down and 0 to the right; the sideways wobble
    // changes x at each step even when both centres share it.
    for (int step = 1; step <= 12; ++step) {
        const QPoint point = from + (onto - from) * step / 12;
        gesture << "mousemove" << QString::number(point.x() + (step % 2)) << QString::number(point.y()) << "sleep"
                << "0.1";
    }
    gesture << "mousemove" << QString::number(onto.x()) << QString::number(onto.y()) << "sleep" << "0.5" << "mouseup"
            << "1";
    // Watched from inside the drag's loop.
    bool sawOnItem = false;
    // The flag stays set once seen, because the view's drag state may be gone by the time the
    // gesture has ended.
    QObject::connect(view, &Hierarchy::HierarchyTreeView::dropIndicatorChanged, view, [&] {
        sawOnItem = sawOnItem || (view->isDragging() && view->dropPosition() == Hierarchy::HierarchyTreeView::OnItem);
    });
    QProcess pointer;
    pointer.start("xdotool", gesture);
    QTRY_VERIFY_WITH_TIMEOUT(pointer.state() == QProcess::NotRunning, 20000);
    EXPECT_TRUE(sawOnItem);
    // Exactly one new history entry: the whole drag is a single step.
    QTRY_COMPARE_WITH_TIMEOUT(history().size(), steps + 1, 10000);
    EXPECT_EQ(lastStep(), "Move 1 nodes");
    // The shift takes the parent's id out of the upper half of parent_id.
    EXPECT_EQ(rows(std::format("SELECT parent_id >> 32 FROM nodes WHERE id={}", a)),
              std::vector<std::string>{std::to_string(c)});
}

// Another program's drag carries another project's ids: the drop is refused
// and nothing moves.
TEST_F(DragRows, ADragFromASecondProgramIsRefused)
{
    addLayers();
    Hierarchy::HierarchyWidget &widget = *manager.createWidget();
    widget.resize(240, 480);
    widget.move(40, 40);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 5000));
    auto *view = widget.layersView();
    auto &layers = manager.layersModel();
    const QPoint onto = view->viewport()->mapToGlobal(view->visualRect(layers.indexOfNode(c)).center());
    QProcess source;
    source.start(QCoreApplication::applicationDirPath() + "/testsupport_dragsource",
                 {"400", "40", "application/vnd.dravikapp.projectnode.list", "[33554433]"});
    ASSERT_TRUE(source.waitForStarted(10000));
    // The source's window is up once xdotool finds it.
    QProcess search;
    // Each poll starts a new search, and only printed output counts as a found window.
    QTRY_VERIFY_WITH_TIMEOUT((search.start("xdotool", {"search", "--name", "^drag source$"}),
                              search.waitForFinished(5000) && !search.readAllStandardOutput().trimmed().isEmpty()),
                             20000);
    // Proves that the drag reached the view; without it the test would also pass if the pointer
    // had missed.
    bool sawDrag = false;
    QObject::connect(view, &Hierarchy::HierarchyTreeView::dropIndicatorChanged, view, [&] {
        sawDrag = sawDrag || view->isDragging() || view->dropIndex().isValid();
    });
    // 80 right of and 30 below the position 400,40 given to the source.
    const QPoint from(480, 70);
    moveTo(from);
    QStringList gesture{"mousedown", "1", "sleep", "0.3"};
    for (int step = 1; step <= 12; ++step) {
        const QPoint point = from + (onto - from) * step / 12;
        gesture << "mousemove" << QString::number(point.x() + (step % 2)) << QString::number(point.y()) << "sleep"
                << "0.1";
    }
    gesture << "mousemove" << QString::number(onto.x()) << QString::number(onto.y()) << "sleep" << "0.5" << "mouseup"
            << "1";
    QProcess pointer;
    pointer.start("xdotool", gesture);
    QTRY_VERIFY_WITH_TIMEOUT(pointer.state() == QProcess::NotRunning, 20000);
    // The source must also come to its end after the refused drop, not hang in its drag.
    QTRY_VERIFY_WITH_TIMEOUT(source.state() == QProcess::NotRunning, 20000);

    EXPECT_TRUE(sawDrag);
    // Hovering may auto-expand the frame; nothing may move.
    for (const std::string &step : history())
        EXPECT_EQ(step.find("Move"), std::string::npos) << step;
    // The layer still has the page as its parent.
    EXPECT_EQ(rows(std::format("SELECT parent_id >> 32 FROM nodes WHERE id={}", a)),
              std::vector<std::string>{std::to_string(page.internalId())});
}

} // namespace
