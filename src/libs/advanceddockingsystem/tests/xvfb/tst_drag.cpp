// Dragging tabs out of their area with the real pointer: xdotool drives the
// X server's mouse while the manager runs with the program's configuration
// and dock widgets that keep their default features.
#include "../adstestsupport.h"

#include <advanceddockingsystem/dockoverlay.h>
#include <advanceddockingsystem/floatingdockcontainer.h>
#include <advanceddockingsystem/floatingdragpreview.h>
#include <advanceddockingsystem/floatingwidgettitlebar.h>
#include <advanceddockingsystem/dockelidinglabel.h>
#include <testsupport/eventloop.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>

using namespace ADS;

namespace {

// Moves the X server's real pointer with xdotool and checks where dragged tabs, areas and floating
// windows end up. A probe installed on the application records the pointer state that has arrived
// as Qt events, and the helpers for moving, pressing and releasing return once the probe agrees,
// so a test can read overlays and previews right after a step. The tests build a layout, start a
// drag, go to a target or indicator, release, and then wait for the resulting layout. Results are
// awaited with a generous bound because events come from another process.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    // A program that could not be started also ends here with false, since waitForFinished() fails
    // for it. The exit code means something only after a normal exit, hence the order of the
    // checks.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// Returns what the program printed without looking at its success. If it cannot start, the text is
// empty, so a caller that searches the text simply finds nothing.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A bound for waits on a loaded machine, never a pause.
constexpr int Patience = 60000;

// Waits while the program runs; a condition that never holds fails where
// gtest reports it, which Qt's own waiting checks do not.
#define WAIT_TRUE(condition) \
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bool(condition); }, Patience)) << #condition
// The operands are evaluated again at every poll, so they must be expressions that can be
// repeated. Like WAIT_TRUE, this expands to a fatal assertion, which compiles only in functions
// returning void and leaves just the function it stands in.
#define WAIT_EQ(actual, expected) \
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (actual) == (expected); }, Patience)) << #actual " == " #expected

// What of the pointer the program has taken in: the screen place of its
// last mouse event and the buttons held then.
class PointerProbe : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            place = mouse->globalPosition().toPoint();
            // For a release, Qt leaves the released button out of buttons(), which is what lets
            // release() see the left button go up.
            buttons = mouse->buttons();
            break;
        }
        default:
            break;
        }
        // False passes the event on; the probe watches and must not swallow what the docking code
        // needs for the drag.
        return false;
    }

    // Before the first mouse event this is (0, 0) with no button held.
    QPoint place;
    Qt::MouseButtons buttons;
};

class DragTest : public AdsTest::ManagerTest
{
protected:
    void SetUp() override
    {
        AdsTest::ManagerTest::SetUp();
        m_window->move(40, 40);
        // On the application object the filter sees events for every object of the main thread, so
        // windows created during a drag, such as the preview, need no filter of their own.
        qApp->installEventFilter(&m_probe);
    }

    void TearDown() override
    {
        // Taken off before the base class tears the windows down, so events sent during teardown
        // no longer reach the probe.
        qApp->removeEventFilter(&m_probe);
        AdsTest::ManagerTest::TearDown();
    }

    // With a target area the panel is first added to the manager, then moved over as the target's
    // last tab. So "two" with the area of "one" gives the tabs one, two.
    DockWidget *panel(const QString &name, DockWidgetArea area, DockAreaWidget *into = nullptr)
    {
        auto dock = new DockWidget(name);
        dock->setWidget(new QLabel(name), DockWidget::ForceNoScrollArea);
        if (into) {
            m_manager->addDockWidget(area, dock);
            dock->dockAreaWidget()->removeDockWidget(dock);
            into->appendDockWidget(dock);
        } else {
            m_manager->addDockWidget(area, dock);
        }
        return dock;
    }

    // Two areas side by side: "one" and "two" share the left one.
    void twoAreas()
    {
        m_one = panel("one", LeftArea);
        m_two = panel("two", LeftArea, m_one->dockAreaWidget());
        m_target = panel("target", RightArea);
        m_three = panel("three", RightArea, m_target->dockAreaWidget());
        showWindow();
        activate();
    }

    void activate()
    {
        m_window->raise();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), Patience));
    }

    // Each step waits until the program has taken the pointer's event in;
    // a move over none of its windows without a button held reaches none.
    void moveTo(QPoint global)
    {
        ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())}));
        // With a button held, the event for the new place has to arrive, even over empty space.
        // Without one, a spot outside all windows of the program delivers nothing, and waiting for
        // it would run into the time limit.
        WAIT_TRUE(m_probe.place == global || (m_probe.buttons == Qt::NoButton && !QApplication::topLevelAt(global)));
    }

    void press()
    {
        ASSERT_TRUE(xdotool({"mousedown", "1"}));
        WAIT_TRUE(m_probe.buttons & Qt::LeftButton);
    }

    void release()
    {
        ASSERT_TRUE(xdotool({"mouseup", "1"}));
        WAIT_TRUE(!(m_probe.buttons & Qt::LeftButton));
    }

    FloatingDragPreview *preview() const
    {
        // The preview is a window of its own, so it is searched among the top-level widgets.
        // Hidden ones are passed over: null means that no preview is on screen, not that none
        // exists.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto found = qobject_cast<FloatingDragPreview *>(widget); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    // Presses on the tab and pulls it down until the preview follows.
    void pullOut(DockWidget *dock)
    {
        QWidget *tab = dock->tabWidget();
        const QPoint start = tab->mapToGlobal(tab->rect().center());
        moveTo(start);
        press();
        // Moves in steps of 8 pixels and stops as soon as a preview shows; if it appears after the
        // third move, the pointer rests 24 pixels below the start. The wait after the loop covers
        // a preview that appears late.
        for (int dy = 8; dy <= 48 && !preview(); dy += 8)
            moveTo(start + QPoint(0, dy));
        WAIT_TRUE(preview() != nullptr);
    }

    PointerProbe m_probe;
    DockWidget *m_one = nullptr;
    DockWidget *m_two = nullptr;
    DockWidget *m_target = nullptr;
    DockWidget *m_three = nullptr;
};

} // namespace

TEST_F(DragTest, ATabReleasedOnAnAreasRightIndicatorSharesTheTargetsSpace)
{
    twoAreas();
    DockAreaWidget *target = m_target->dockAreaWidget();
    // Measured before the drop, because the target afterwards keeps only its share of this width.
    const int extent = target->width();
    DockSplitter *root = m_manager->rootSplitter();
    // The index check further down relies on this: in a horizontal root splitter, a drop on the
    // target's right puts the new area directly after it.
    ASSERT_EQ(root->orientation(), Qt::Horizontal);

    pullOut(m_two);
    EXPECT_EQ(preview()->windowOpacity(), 0.6);
    EXPECT_EQ(preview()->windowTitle(), "two");
    // The centre comes first to bring up the overlay; the indicator's position is read once the
    // overlay is visible.
    moveTo(target->mapToGlobal(target->rect().center()));
    DockOverlay *overlay = m_manager->dockAreaOverlay();
    WAIT_TRUE(overlay->isVisible());
    QWidget *indicator = overlay->cross()->indicator(RightArea);
    moveTo(indicator->mapToGlobal(indicator->rect().center()));
    WAIT_EQ(overlay->shownAreaUnderCursor(), RightArea);
    release();

    WAIT_TRUE(m_two->dockAreaWidget() != m_one->dockAreaWidget());
    DockAreaWidget *added = m_two->dockAreaWidget();
    ASSERT_EQ(root->indexOf(added), root->indexOf(target) + 1);
    const QList<int> sizes = root->sizes();
    // The two areas share the old width less one handle. With a width of 401 and a handle of 4,
    // 397 pixels remain and half is 198; one side gets the odd pixel, which the tolerance of 1
    // allows.
    const int half = (extent - root->handleWidth()) / 2;
    EXPECT_NEAR(sizes.at(root->indexOf(target)), half, 1);
    EXPECT_NEAR(sizes.at(root->indexOf(added)), half, 1);
    EXPECT_FALSE(overlay->isVisible());
    WAIT_TRUE(preview() == nullptr);
}

TEST_F(DragTest, ATabReleasedOverAnotherAreasTabsBecomesItsCurrentTab)
{
    twoAreas();
    DockAreaWidget *target = m_target->dockAreaWidget();
    pullOut(m_two);
    QWidget *tab = m_three->tabWidget();
    moveTo(target->mapToGlobal(target->rect().center()));
    moveTo(tab->mapToGlobal(tab->rect().center()));
    DockOverlay *overlay = m_manager->dockAreaOverlay();
    WAIT_EQ(overlay->shownAreaUnderCursor(), CenterArea);
    // The tabs are target at 0 and three at 1. The pointer is on three, so the dropped tab goes in
    // at 1 and pushes three to 2.
    EXPECT_EQ(overlay->tabIndexAtCursor(), 1);
    release();

    WAIT_EQ(m_two->dockAreaWidget(), target);
    EXPECT_EQ(target->dockWidgetList(), (QList<DockWidget *>{m_target, m_two, m_three}));
    EXPECT_EQ(target->currentDockWidget(), m_two);
    EXPECT_EQ(m_one->dockAreaWidget()->dockWidgetList(), QList<DockWidget *>{m_one});
}

TEST_F(DragTest, ATabReleasedOverEmptySpaceFloatsWithThePreviewsGeometry)
{
    twoAreas();
    pullOut(m_two);
    // Right of and below the window's corner, where the test has no window to dock into.
    const QPoint outside = m_window->geometry().bottomRight() + QPoint(120, 60);
    moveTo(outside);
    // Read while the button is still down, since the release ends the preview.
    const QRect previewGeometry = preview()->geometry();
    // Set up before the release so that the signal cannot slip by unrecorded.
    QSignalSpy created(m_manager, &DockManager::floatingWidgetCreated);
    release();

    WAIT_EQ(created.count(), 1);
    auto floating = created.at(0).at(0).value<FloatingDockContainer *>();
    ASSERT_NE(floating, nullptr);
    WAIT_TRUE(floating->isVisible());
    const int frameHeight = floating->frameGeometry().height() - floating->geometry().height();
    QRect expected = previewGeometry;
    // The floating window has a frame above its content, and the expected content starts below it.
    // setTop() keeps the bottom edge, so the height shrinks: a preview at top 100 with height 200
    // and a frame of 20 gives top 120 and height 180.
    expected.setTop(expected.top() + frameHeight);
    WAIT_EQ(floating->geometry(), expected);
    EXPECT_EQ(floating->titleBar()->titleLabel()->text(), "two");
    EXPECT_TRUE(m_two->isFloating());
}

TEST_F(DragTest, EscapeCancelsTheDragAndLeavesTheLayoutAlone)
{
    twoAreas();
    const QByteArray before = m_manager->saveState();
    pullOut(m_two);
    // Becomes null when the preview is deleted, which is how the test notices the end of the drag
    // without touching a dead object.
    QPointer<FloatingDragPreview> dragged = preview();
    QSignalSpy canceled(dragged.data(), &FloatingDragPreview::draggingCanceled);
    moveTo(m_target->dockAreaWidget()->mapToGlobal(QPoint(40, 60)));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    WAIT_TRUE(dragged.isNull());
    // The second Escape and the release come in order: once the release is
    // taken in, the key before it has been handled too.
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    release();

    // Still one after two key presses: the second Escape found no drag left to cancel.
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(m_manager->saveState(), before);
    EXPECT_FALSE(m_manager->dockAreaOverlay()->isVisible());
    EXPECT_FALSE(m_manager->containerOverlay()->isVisible());
    EXPECT_TRUE(m_manager->floatingWidgets().isEmpty());
}

TEST_F(DragTest, ALayoutWithThreeContainersMakesTwoTopLevelWindows)
{
    panel("a", LeftArea);
    panel("b", RightArea);
    panel("c", RightArea);
    showWindow();
    // Makes the geometry blob that Qt itself would save for a window at this place. Base64 lets
    // the binary data stand as text in the XML.
    auto geometry = [](QRect rect) {
        QWidget probe;
        probe.setGeometry(rect);
        return probe.saveGeometry().toBase64();
    };
    auto container = [](const QByteArray &name, const QByteArray &geometry) {
        const QByteArray splitter = R"(<splitter orientation="Horizontal" count="1"><area tabs="1" current="">)"
                                    R"(<widget name=")"
                                    + name + R"(" closed="false"/></area><sizes>100</sizes></splitter>)";
        // An empty geometry stands for the main container; the others are written as floating
        // windows with their own place and size.
        if (geometry.isEmpty())
            return "<container floating=\"false\">" + splitter + "</container>";
        return "<container floating=\"true\"><geometry>" + geometry + "</geometry>" + splitter + "</container>";
    };
    const QByteArray document = R"(<?xml version="1.0"?><QtAdvancedDockingSystem version="1" containers="3">)"
                                + container("a", {}) + container("b", geometry(QRect(700, 60, 321, 241)))
                                + container("c", geometry(QRect(300, 500, 333, 222)))
                                + "</QtAdvancedDockingSystem>";
    ASSERT_TRUE(m_manager->restoreState(document));
    ASSERT_EQ(m_manager->floatingWidgets().size(), 2);
    for (FloatingDockContainer *floating : m_manager->floatingWidgets())
        ASSERT_TRUE(QTest::qWaitForWindowExposed(floating, Patience));
    // The X server has the windows' places once it reports them.
    QString windows;
    // The assignment sits inside the condition so that every poll asks the X server anew. X writes
    // size before position: 321x241+700+60 is QRect(700, 60, 321, 241).
    WAIT_TRUE((windows = run("xwininfo", {"-root", "-children"})).contains("321x241+700+60") && windows.contains("333x222+300+500"));
    EXPECT_TRUE(windows.contains("321x241+700+60")) << windows.toStdString();
    EXPECT_TRUE(windows.contains("333x222+300+500")) << windows.toStdString();
    EXPECT_EQ(m_manager->findDockWidget("b")->dockContainer()->floatingWidget()->geometry(),
              QRect(700, 60, 321, 241));

    // The round trip: the state saved from the restored layout must bring back the same two
    // windows, without doubling those already open.
    const QByteArray saved = m_manager->saveState();
    EXPECT_TRUE(saved.contains("containers=\"3\""));
    ASSERT_TRUE(m_manager->restoreState(saved));
    ASSERT_EQ(m_manager->floatingWidgets().size(), 2);
    EXPECT_EQ(m_manager->findDockWidget("c")->dockContainer()->floatingWidget()->geometry(),
              QRect(300, 500, 333, 222));
}

TEST_F(DragTest, AFloatingWindowDraggedByItsTitleDocksAtTheContainerEdge)
{
    twoAreas();
    auto floating = new FloatingDockContainer(m_three);
    // Starts 20 pixels right of the main window and 200 above its bottom edge, so it lies beside
    // the window and covers none of the drop targets.
    floating->setGeometry(QRect(m_window->geometry().bottomRight() + QPoint(20, -200), QSize(240, 160)));
    floating->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating, Patience));
    // Docking its only panel ends the floating container, so later checks go through this pointer
    // instead of the raw one.
    QPointer<FloatingDockContainer> guard(floating);
    // The window is dragged once it is active: a floating window that turns
    // active during a title drag lets the drag go.
    floating->raise();
    floating->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(floating, Patience));

    QWidget *title = floating->titleBar();
    const QPoint grip = title->mapToGlobal(QPoint(30, title->height() / 2));
    moveTo(grip);
    press();
    // A first stretch with the button held, long enough to count as a drag, before the pointer
    // heads for the manager.
    moveTo(grip + QPoint(-40, 0));
    DockOverlay *containerOverlay = m_manager->containerOverlay();
    moveTo(m_manager->mapToGlobal(m_manager->rect().center()));
    WAIT_TRUE(containerOverlay->isVisible());
    QWidget *indicator = containerOverlay->cross()->indicator(RightArea);
    moveTo(indicator->mapToGlobal(indicator->rect().center()));
    WAIT_EQ(containerOverlay->shownAreaUnderCursor(), RightArea);
    release();

    WAIT_EQ(m_three->dockContainer(), static_cast<DockContainerWidget *>(m_manager));
    DockSplitter *root = m_manager->rootSplitter();
    // The last place in the root splitter is the container's right edge, as opposed to a place
    // beside the target area.
    EXPECT_EQ(root->indexOf(m_three->dockAreaWidget()), root->count() - 1);
    EXPECT_TRUE(m_manager->floatingWidgets().isEmpty());
    WAIT_TRUE(guard.isNull());
    EXPECT_FALSE(containerOverlay->isVisible());
}

TEST_F(DragTest, AnAreaPulledByItsTitleBarFloatsOverEmptySpace)
{
    twoAreas();
    DockAreaWidget *area = m_target->dockAreaWidget();
    QWidget *title = area->titleBar();
    // The empty part of the title bar, right of the tabs.
    const QPoint grip = title->mapToGlobal(QPoint(title->width() - 30, title->height() / 2));
    moveTo(grip);
    press();
    // The offset is applied to y, so the pointer leaves the title bar downwards, in steps of 10 up
    // to 40 pixels until the preview shows.
    for (int dx = 10; dx <= 40 && !preview(); dx += 10)
        moveTo(grip + QPoint(0, dx));
    WAIT_TRUE(preview() != nullptr);
    EXPECT_EQ(preview()->content(), area);
    moveTo(m_window->geometry().bottomRight() + QPoint(150, 80));
    release();

    WAIT_EQ(m_manager->floatingWidgets().size(), 1);
    // The area object itself moves into the floating window together with both its tabs, instead
    // of a new area being made. The one area left in the manager is that of "one" and "two".
    EXPECT_EQ(m_target->dockAreaWidget(), area);
    EXPECT_EQ(area->dockContainer(), m_manager->floatingWidgets().at(0)->dockContainer());
    EXPECT_EQ(m_manager->dockAreaCount(), 1);
}
