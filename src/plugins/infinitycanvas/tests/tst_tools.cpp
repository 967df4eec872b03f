// The tool framework on a real view: the scene's pre-processing, tool
// switching, the pending transaction and the exception boundary.
#include "canvasfixture.h"

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/toolbase/createtoolbase.h>

#include <testsupport/eventloop.h>
#include <testsupport/messagecapture.h>

#include <QCoreApplication>
#include <QAction>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGraphicsSceneMouseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

using namespace CanvasTesting;

namespace {

// Milliseconds the scene's move throttle sees in place of real time. It is shared by the whole
// program, so the fixture sets it back to 1000 before each test; a value left at 1092 by one test
// would otherwise leak into the next.
qint64 fakeNow = 0;

// A free function rather than a member, because the scene is handed its plain address as the
// clock.
qint64 fakeClock()
{
    return fakeNow;
}

// Writes down every call; as the move tool it writes x on each drag step
// inside the pending transaction, as a real drag does.
class RecordingTool : public CanvasTool
{
public:
    // The log is held by reference, so the list passed in has to outlive the tool.
    RecordingTool(const char *name, QStringList &log, ProjectModel *model, const ToolContextHolder *holder)
        : CanvasTool(model, holder)
        , m_name(QString::fromLatin1(name))
        , m_log(log)
    {}

    void mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event) override
    {
        // Right presses get a word of their own, so a test can tell them from the others, which
        // are all written as "press". The call to the base class keeps the real press handling
        // running after the entry is written.
        record(event->button() == Qt::RightButton ? "rightPress" : "press");
        CanvasTool::mousePress(items, event);
    }
    void mouseMove(const ToolItems &, QGraphicsSceneMouseEvent *) override
    {
        // Written before any early return or exception, so a step that fails still shows up in the
        // log.
        record("drag");
        if (!m_written.isValid())
            return;
        // Called on every step, not just the first; the later calls join the transaction already
        // open, which is why a drag of two steps ends as a single history row.
        toolContext()->beginPendingTransaction();
        // The values are 10, 20, 30 and so on, so the final x tells how many steps were written.
        // The counter is not set back between drags, and an exception from the write leaves it
        // already advanced.
        projectModel()->setProperty(m_written, double(++m_steps * 10));
    }
    void mouseRelease(const ToolItems &, QGraphicsSceneMouseEvent *) override
    {
        record("release");
        // The name differs from "Manipulate items" on purpose of telling apart: a row called "Move
        // 1 items" comes from a normal release, the other from a drag that was cut short.
        toolContext()->commitPendingTransaction("Move 1 items");
    }
    void hoverMove(const ToolItems &, QGraphicsSceneMouseEvent *) override { record("hover"); }
    void keyPress(QKeyEvent *event) override
    {
        // The key is logged as its decimal number, so a test has to build its pattern from
        // int(Qt::Key_Escape) and not from a key name.
        record(QStringLiteral("key %1").arg(event->key()));
        // Accepting Escape is what claims the key for the tool; other keys keep the acceptance
        // state they came with.
        if (event->key() == Qt::Key_Escape)
            event->accept();
    }
    void reset() override
    {
        record("reset");
        // The base class has to run too, since it clears the state that the tests read through
        // selectedItems().
        CanvasTool::reset();
    }
    void startPan() override { record("startPan"); }
    void dragEnter(QGraphicsSceneDragDropEvent *event) override
    {
        record("dragEnter");
        // The drop tool takes the drag itself through the base class; the other tools just look at
        // whether it carries an image, which is the step that leads to the switch to the drop
        // tool.
        if (m_name == "drop")
            CanvasTool::dragEnter(event);
        else
            detectImageDrag(event);
    }
    // Items that are about to be deleted must leave the tool's lists here, or it would keep
    // pointers to freed items.
    void itemsChanged(const QList<LayerItem *> &items) override { dropChangedItems(items); }
    void selectionChanged(const ToolItems &items) override { m_handed.append(items); }
    void geometryChanged(const ToolItems &items) override { m_moved.append(items); }

    // Invalid until a test sets it, which makes the drag steps log without touching the model.
    PropertyId m_written;
    // The items of every geometry change told.
    QList<ToolItems> m_moved;
    // Every selection handed over, for the overlays built from it.
    QList<ToolItems> m_handed;

private:
    // Entries read "tool what", such as "move drag" or "selection hover", the form that logged()
    // matches from the start of the line.
    void record(const QString &what) { m_log.append(m_name + ' ' + what); }

    QString m_name;
    // One list shared by all the tools of a fixture, so the entries of different tools stay in the
    // order they happened.
    QStringList &m_log;
    int m_steps = 0;
};

// Refuses model writes as an observer that throws from its notification.
class RefusingObserver : public ProjectModelObserver
{
public:
    // Throwing from inside the notification lets the exception travel back through setProperty()
    // to the tool that made the write.
    void propertyChanged(PropertyId, const QmlPuppetCommunication::PropertyValue &) override
    {
        if (m_refuse)
            throw std::runtime_error("refused by the fixture");
    }
    // Off by default, so the observer can be attached before the writes that are meant to succeed.
    bool m_refuse = false;
};

// Wires a real scene and widget to a tool context whose tools are recorders. The context is made
// first, then filled with tools, and only then shown to the scene, the widget and the observer, so
// none of them meets a context without its tools.
class CanvasTools : public CanvasSync
{
protected:
    CanvasTools()
    {
        m_widget.setScene(&m_scene);
        // The context receives the address of the holder that is about to own it. The tools get
        // the same address and find the context through it.
        m_tools = std::make_unique<CanvasToolContext>(&m_scene, &m_widget, &m_model, &m_tools);
        const std::pair<CanvasToolKind, const char *> kinds[] = {
            {CanvasToolKind::Move, "move"},     {CanvasToolKind::Selection, "selection"},
            {CanvasToolKind::Rotate, "rotate"}, {CanvasToolKind::Resize, "resize"},
            {CanvasToolKind::Drop, "drop"},     {CanvasToolKind::Pan, "pan"},
        };
        for (const auto &[kind, name] : kinds) {
            auto tool = std::make_unique<RecordingTool>(name, m_log, &m_model, &m_tools);
            // The raw pointer is taken before ownership moves into the context, and is good until
            // the destructor resets m_tools. A slot whose kind is not in the list above stays
            // null.
            m_recording[int(kind)] = tool.get();
            m_tools->setTool(kind, std::move(tool));
        }
        m_scene.setToolContext(&m_tools);
        m_widget.setToolContext(&m_tools);
        m_observer.setToolContext(&m_tools);
        m_observer.setWidget(&m_widget);
        // The clock is set on the class and not on one scene, so it would outlive this fixture if
        // the destructor did not put it back.
        InfinityCanvasScene::setMoveClock(&fakeClock);
        fakeNow = 1000;
    }

    ~CanvasTools() override
    {
        InfinityCanvasScene::setMoveClock(nullptr);
        // Runs for every test, also for those that never attached the refusing observer.
        m_model.removeObserver(&m_refusing);
        // The scene and the observer let go of the holder before the context inside it is
        // destroyed, so nothing they do during teardown reaches a tool that is gone.
        m_scene.setToolContext(nullptr);
        m_observer.setToolContext(nullptr);
        m_tools.reset();
    }

    RecordingTool *recording(CanvasToolKind kind) const { return m_recording[int(kind)]; }
    CanvasToolContext &tools() const { return *m_tools; }
    QWidget *viewport() const { return m_widget.view()->viewport(); }

    // Key and focus events reach the view as they would in use only when it has the focus, which
    // the window system may grant late; hence the wait of up to ten seconds.
    void showActive()
    {
        m_widget.resize(400, 300);
        m_widget.show();
        m_widget.activateWindow();
        m_widget.view()->setFocus();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return m_widget.view()->hasFocus(); }, 10000));
    }

    // Sends the move synchronously, so an exception that escaped the scene would surface in the
    // calling test. The held buttons decide whether the scene sees a drag or a hover; the changed
    // button of a move is always none.
    void sendMove(QPoint pos, Qt::MouseButtons buttons)
    {
        QMouseEvent move(QEvent::MouseMove, pos, viewport()->mapToGlobal(pos), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    }

    // Entries of the log that start with the prefix.
    QStringList logged(const QString &prefix) const { return m_log.filter(QRegularExpression('^' + prefix)); }

    // Declared before m_tools, so it is destroyed after the tools that hold a reference to it.
    QStringList m_log;
    InfinityCanvasWidget m_widget{nullptr, {}};
    ToolContextHolder m_tools;
    // Not owning: the tools belong to the context.
    std::array<RecordingTool *, 7> m_recording{};
    RefusingObserver m_refusing;
};

TEST_F(CanvasTools, ARightPressWithShiftIsIgnoredAndWithCtrlArmed)
{
    showActive();
    // Starting from the pan tool makes the switch visible: the ignored press must leave it active,
    // the armed one must move to the selection tool.
    tools().usePanTool();
    m_log.clear();
    QTest::mousePress(viewport(), Qt::RightButton, Qt::ShiftModifier, {50, 50});
    QTest::mouseRelease(viewport(), Qt::RightButton, Qt::ShiftModifier, {50, 50});
    // The pattern begins with any word, so no tool at all may have received the press.
    EXPECT_TRUE(logged("\\w+ rightPress").isEmpty());
    EXPECT_EQ(tools().activeTool(), tools().panTool());

    QTest::mousePress(viewport(), Qt::RightButton, Qt::ControlModifier, {50, 50});
    EXPECT_TRUE(m_scene.contextMenuArmed());
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
    // The switch happens before the press is passed on, so the selection tool gets it and the pan
    // tool does not.
    EXPECT_EQ(logged("\\w+ rightPress"), QStringList{"selection rightPress"});
    QTest::mouseRelease(viewport(), Qt::RightButton, Qt::ControlModifier, {50, 50});
    EXPECT_FALSE(m_scene.contextMenuArmed());
}

TEST_F(CanvasTools, SpacePansAndItsReleaseRestoresTheTool)
{
    showActive();
    tools().useCreateTool(FloatingToolboxItemType::Rectangle);
    ASSERT_EQ(m_widget.activeFloatingToolboxItem(), FloatingToolboxItemType::Rectangle);
    QTest::keyPress(m_widget.view(), Qt::Key_Space);
    EXPECT_EQ(tools().activeTool(), tools().panTool());
    EXPECT_EQ(m_widget.activeFloatingToolboxItem(), FloatingToolboxItemType::Pan);
    // Auto-repeats change nothing.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(" "), true);
    // If the repeat counted as a new press, the pan tool would be saved as the tool to return to,
    // and releasing Space would leave the canvas panning.
    QApplication::sendEvent(m_widget.view(), &repeat);
    EXPECT_EQ(tools().savedTool(), tools().createTool());
    QTest::keyRelease(m_widget.view(), Qt::Key_Space);
    EXPECT_EQ(tools().activeTool(), tools().createTool());
    EXPECT_EQ(m_widget.activeFloatingToolboxItem(), FloatingToolboxItemType::Rectangle);
    EXPECT_FALSE(tools().isTemporaryPan());

    // A middle press pans at once; its release restores the tool.
    QTest::mousePress(viewport(), Qt::MiddleButton, {}, {60, 60});
    EXPECT_EQ(tools().activeTool(), tools().panTool());
    // The log has not been cleared since the start, so a count of one also shows that the pan by
    // Space did not call startPan().
    EXPECT_EQ(logged("pan startPan").size(), 1);
    QTest::mouseRelease(viewport(), Qt::MiddleButton, {}, {60, 60});
    EXPECT_EQ(tools().activeTool(), tools().createTool());

    // Losing focus with Space and another key held ends the pan and forgets
    // the keys, so the next right press is armed again.
    QTest::keyPress(m_widget.view(), Qt::Key_Space);
    QTest::keyPress(m_widget.view(), Qt::Key_A);
    // Both keys must be known as held here, or the empty set checked below would prove nothing.
    ASSERT_EQ(m_scene.pressedKeys().size(), 2);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // Sent to the scene itself, so neither key gets a release event; the focus loss alone has to
    // clear them.
    QApplication::sendEvent(&m_scene, &focusOut);
    EXPECT_TRUE(m_scene.pressedKeys().isEmpty());
    EXPECT_FALSE(tools().isTemporaryPan());
    EXPECT_EQ(tools().activeTool(), tools().createTool());
}

TEST_F(CanvasTools, MovesWithin30MillisecondsReachTheToolOnce)
{
    showActive();
    m_log.clear();
    // The first move only starts the clock.
    for (const auto &[now, x] : {std::pair{1000, 10}, {1031, 20}, {1040, 30}, {1061, 40}, {1092, 50}}) {
        fakeNow = now;
        sendMove({x, 40}, Qt::NoButton);
    }
    // Measured from the last move delivered: 1031 is 31 ms after 1000 and passes, 1040 is 9 ms
    // later and is dropped, 1061 is exactly 30 ms after 1031 and is dropped too, 1092 is 61 ms
    // after and passes. Had 1061 passed, the count would be three.
    EXPECT_EQ(logged("selection hover").size(), 2);
    EXPECT_EQ(m_scene.lastMouseScenePos(), m_widget.view()->mapToScene(QPoint(50, 40)));
}

TEST_F(CanvasTools, EscapeReachesTheToolDespiteAnEscapeShortcut)
{
    QAction shortcut;
    shortcut.setShortcut(Qt::Key_Escape);
    int triggered = 0;
    QObject::connect(&shortcut, &QAction::triggered, [&] { ++triggered; });
    // Qt first offers the key to the focused widget as a shortcut override; the action fires only
    // if nobody accepts that. Adding the action to the canvas widget makes it a real rival for the
    // key.
    m_widget.addAction(&shortcut);
    showActive();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(logged(QStringLiteral("selection key %1").arg(int(Qt::Key_Escape))).isEmpty());
    EXPECT_EQ(triggered, 0);
}

TEST_F(CanvasTools, AToolSwitchMidDragLeavesOneManipulateItemsRowAndNoOpenTransaction)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    showActive();
    // Counted after the setup, which may write rows of its own.
    const std::size_t rowsBefore = history().size();
    recording(CanvasToolKind::Move)->m_written = PropertyId(m_frame, declaration("x"));
    tools().setActiveTool(tools().moveTool());

    QTest::mousePress(viewport(), Qt::LeftButton, {}, {40, 40});
    for (const auto &[now, x] : {std::pair{1000, 41}, {1040, 50}, {1080, 60}}) {
        fakeNow = now;
        sendMove({x, 40}, Qt::LeftButton);
    }
    // Three moves give two steps, because the one at 1000 just starts the clock. The steps write
    // 10 and then 20.
    ASSERT_EQ(logged("move drag").size(), 2);
    ASSERT_TRUE(m_model.isInTransaction());

    // The left button is still down, so release has not run and the switch itself must close the
    // transaction.
    m_widget.selectFloatingToolboxItem(FloatingToolboxItemType::Pan);
    EXPECT_FALSE(m_model.isInTransaction());
    EXPECT_FALSE(tools().hasPendingTransaction());
    const std::vector<std::string> rows = history();
    ASSERT_EQ(rows.size(), rowsBefore + 1);
    EXPECT_EQ(rows.back(), "Manipulate items");
    // The value of the second step: the switch keeps what the drag wrote instead of rolling it
    // back.
    EXPECT_EQ(m_model.propertyValue(PropertyId(m_frame, declaration("x"))), PropertyValue(20.0));
}

TEST_F(CanvasTools, AModelExceptionOutOfADragRollsBackAndResetsTheTool)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    showActive();
    m_model.addObserver(&m_refusing);
    const std::size_t rowsBefore = history().size();
    const PropertyId x(m_frame, declaration("x"));
    const PropertyValue before = m_model.propertyValue(x);
    recording(CanvasToolKind::Move)->m_written = x;
    tools().setActiveTool(tools().moveTool());
    // Clears what the tool switch logged, so the single reset counted below belongs to the
    // failure.
    m_log.clear();

    TestSupport::MessageCapture capture;
    m_refusing.m_refuse = true;
    QTest::mousePress(viewport(), Qt::LeftButton, {}, {40, 40});
    for (const auto &[now, pos] : {std::pair{1000, 41}, {1040, 50}}) {
        fakeNow = now;
        // The second move opens the pending transaction and writes 10, which the observer refuses.
        // The exception has to be caught before it reaches Qt's event delivery, which does not
        // support exceptions passing through it.
        EXPECT_NO_THROW(sendMove({pos, 40}, Qt::LeftButton));
    }
    // Turned off before anything else can notify the observer, such as the teardown.
    m_refusing.m_refuse = false;

    EXPECT_FALSE(m_model.isInTransaction());
    EXPECT_FALSE(tools().hasPendingTransaction());
    EXPECT_EQ(logged("move reset").size(), 1);
    EXPECT_EQ(history().size(), rowsBefore);
    EXPECT_EQ(m_model.propertyValue(x), before);
    // The swallowed exception still has to leave its text in the message output.
    EXPECT_TRUE(capture.contains(QStringLiteral("refused by the fixture")));
}

// A drag on the canvas while another writer holds the project (an agent's
// call letting events through, which a box opened inside it lets the
// designer's input reach) fails to begin its transaction. The failure is
// the drag's own: the other writer's transaction and its writes stay, and
// its commit keeps them. The canvas took back whatever transaction was
// open, the agent's call among them.
TEST_F(CanvasTools, ADragFailingWhileAnotherWriterHoldsTheProjectLeavesThatWritersChanges)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    showActive();
    const std::size_t rowsBefore = history().size();
    const PropertyId x(m_frame, declaration("x"));
    recording(CanvasToolKind::Move)->m_written = x;
    tools().setActiveTool(tools().moveTool());
    {
        TestSupport::MessageCapture capture;
        // Stays open to the end of the inner block, where its destructor commits it.
        ProjectModelTransaction agent{m_model, "Apply 1 changes"};
        m_model.setProperty(x, 77.0);
        m_log.clear();
        QTest::mousePress(viewport(), Qt::LeftButton, {}, {40, 40});
        for (const auto &[now, pos] : {std::pair{1000, 41}, {1040, 50}}) {
            fakeNow = now;
            // The move at 1040 reaches the tool, which fails in beginPendingTransaction() before
            // it comes to its own write, so x is never set to 10.
            EXPECT_NO_THROW(sendMove({pos, 40}, Qt::LeftButton));
        }
        EXPECT_EQ(logged("move reset").size(), 1);
        EXPECT_TRUE(capture.contains(QStringLiteral("another change to the project is still in progress")));
        // The cleanup after the failure must tell a transaction of its own from one it merely
        // found open, and leave the latter alone.
        ASSERT_TRUE(m_model.isInTransaction());
        EXPECT_FALSE(tools().hasPendingTransaction());
        EXPECT_EQ(m_model.propertyValue(x), PropertyValue(77.0));
    }
    EXPECT_FALSE(m_model.isInTransaction());
    // One row, named by the other writer: the failed drag adds nothing to the history.
    ASSERT_EQ(history().size(), rowsBefore + 1);
    EXPECT_EQ(history().back(), "Apply 1 changes");
    EXPECT_EQ(m_model.propertyValue(x), PropertyValue(77.0));
}

TEST_F(CanvasTools, ChoosingTheSelectionToolAgainOnlyMakesItTheDefault)
{
    int announced = 0;
    QObject::connect(&m_widget, &InfinityCanvasWidget::activeFloatingToolboxItemChanged, [&] { ++announced; });
    m_widget.selectFloatingToolboxItem(FloatingToolboxItemType::Pan);
    m_widget.selectFloatingToolboxItem(FloatingToolboxItemType::Pan);
    // The second choice of the same item is no change, so it is not announced again.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(tools().defaultTool(), tools().panTool());
    m_widget.selectFloatingToolboxItem(FloatingToolboxItemType::Frame);
    // A create tool is active for a while but does not become the default; useDefaultTool()
    // therefore goes back to panning.
    EXPECT_EQ(tools().defaultTool(), tools().panTool());
    EXPECT_EQ(m_widget.activeFloatingToolboxItem(), FloatingToolboxItemType::Frame);
    tools().useDefaultTool();
    EXPECT_EQ(tools().activeTool(), tools().panTool());

    tools().useSelectionTool();
    m_log.clear();
    tools().useSelectionTool();
    // Not even a reset is logged: choosing the active tool again leaves its state alone.
    EXPECT_TRUE(m_log.isEmpty());
    EXPECT_EQ(tools().defaultTool(), tools().selectionTool());
    // Numbers outside the enumeration are ignored.
    m_widget.selectFloatingToolboxItem(FloatingToolboxItemType(11));
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
}

TEST_F(CanvasTools, TheDropToolReadsAsPointer)
{
    tools().useCreateTool(FloatingToolboxItemType::Text);
    EXPECT_EQ(m_widget.activeFloatingToolboxItem(), FloatingToolboxItemType::Text);
    tools().setActiveTool(tools().dropTool());
    // The drop tool has no toolbox item of its own. Starting from Text shows that the previous
    // item is not just left standing.
    EXPECT_EQ(m_widget.activeFloatingToolboxItem(), FloatingToolboxItemType::Pointer);
}

TEST_F(CanvasTools, UseMoveToolNeedsAMovableSelection)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    LayerItem *item = m_scene.itemForNodeId(frame);
    ASSERT_NE(item, nullptr);
    QmlPuppetCommunication::Information movable = geometry({0, 0}, {100, 50});
    // Set by hand, so that the missing selection and then the lock are the only reasons for the
    // refusals below.
    movable.isMovable = true;
    item->setGeometry(movable);
    EXPECT_FALSE(tools().useMoveTool()); // nothing selected
    m_model.replaceSelection(m_page, std::span<const NodeId>(&frame, 1));
    ASSERT_EQ(m_scene.selectedNodeIds().size(), 1);
    item->setLocked(true);
    EXPECT_FALSE(tools().useMoveTool());
    // A refused switch leaves the active tool as it was.
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
    item->setLocked(false);
    EXPECT_TRUE(tools().useMoveTool());
    EXPECT_EQ(tools().activeTool(), tools().moveTool());
    // The new tool got the selection at once.
    EXPECT_EQ(tools().moveTool()->selectedItems(), ToolItems{item});
}

TEST_F(CanvasTools, InsertionPointOverALockedFrameIsThePage)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    LayerItem *frame = m_scene.itemForNodeId(m_frame);
    ASSERT_NE(frame, nullptr);
    frame->setGeometry(geometry({100, 100}, {200, 100}));
    const InsertionPoint inside = insertionPointAt(m_scene, {150, 120});
    EXPECT_EQ(inside.parentNodeId, frame->nodeId());
    // The position is relative to the parent: (150, 120) less the frame's corner (100, 100) gives
    // (50, 20).
    EXPECT_EQ(inside.position, QPointF(50, 20));
    const NodeId locked = m_frame;
    // Locked through the model this time, so the check that follows also covers the item taking
    // the lock over.
    m_model.lockNodes(m_page, std::span<const NodeId>(&locked, 1));
    ASSERT_TRUE(frame->locked());
    const InsertionPoint onPage = insertionPointAt(m_scene, {150, 120});
    EXPECT_EQ(onPage.parentNodeId, NodeId(m_page));
    // The same point is now given in page coordinates, with no offset taken off.
    EXPECT_EQ(onPage.position, QPointF(150, 120));
}

} // namespace

namespace {

TEST_F(CanvasTools, APageSwitchDuringADragCommitsItAsManipulateItems)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    PageId second;
    {
        // Its own block, so the page is committed before the rows are counted and before the
        // pending transaction opens.
        ProjectModelTransaction transaction{m_model, "Page"};
        second = m_model.createPage(PageCreationRequest{NodeId{}, false, "Second", {}});
    }
    const std::size_t rowsBefore = history().size();
    tools().beginPendingTransaction();
    m_model.setProperty(PropertyId(m_frame, declaration("x")), 30.0);
    // The switch rebuilds the canvas, which resets the tools.
    EXPECT_NO_THROW(m_model.setActivePage(second));
    EXPECT_FALSE(tools().hasPendingTransaction());
    // The tools forget the pending transaction at once, but the model may close it only after more
    // events have run, so the history is read after this wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !m_model.isInTransaction(); }, 10000));
    const std::vector<std::string> rows = history();
    ASSERT_EQ(rows.size(), rowsBefore + 1);
    EXPECT_EQ(rows.back(), "Manipulate items");
    EXPECT_EQ(m_scene.activePageId(), NodeId(second));
}

} // namespace

namespace {

TEST_F(CanvasTools, AnImageDragSwitchesToTheDropToolAndOtherDragsAreRefused)
{
    tools().usePanTool();
    const auto enter = [&](QMimeData &data) {
        QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDragEnter);
        event.setMimeData(&data);
        event.setProposedAction(Qt::CopyAction);
        // Accepted beforehand, so that a refusal shows as the scene actively clearing the flag.
        event.setAccepted(true);
        QApplication::sendEvent(&m_scene, &event);
        return std::pair{event.isAccepted(), event.dropAction()};
    };
    QMimeData text;
    text.setText(QStringLiteral("words"));
    EXPECT_FALSE(enter(text).first);
    EXPECT_EQ(tools().activeTool(), tools().panTool());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("picture.png")))});
    const auto [accepted, action] = enter(files);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::CopyAction);
    EXPECT_EQ(tools().activeTool(), tools().dropTool());
    EXPECT_EQ(m_widget.activeFloatingToolboxItem(), FloatingToolboxItemType::Pointer);

    // Leaving goes back to the selection tool.
    QGraphicsSceneDragDropEvent leave(QEvent::GraphicsSceneDragLeave);
    leave.setMimeData(&files);
    QApplication::sendEvent(&m_scene, &leave);
    // Panning was active before the drag came in, yet leaving does not bring it back.
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
}

TEST_F(CanvasTools, ToolsDropItemsThatAreAboutToGo)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    m_model.replaceSelection(m_page, std::span<const NodeId>(&frame, 1));
    // The tool must hold the item first, or the empty list after the removal would say nothing.
    ASSERT_EQ(tools().selectionTool()->selectedItems().size(), 1);
    m_log.clear();
    {
        ProjectModelTransaction transaction{m_model, "Remove"};
        m_model.removeNodes(std::span<const NodeId>(&frame, 1));
    }
    EXPECT_TRUE(tools().selectionTool()->selectedItems().isEmpty());
    EXPECT_FALSE(logged("selection reset").isEmpty());
}

// The name label over a selected frame or component is built from the
// selection handed to the tool: a rename hands it over again.
TEST_F(CanvasTools, RenamingASelectedLayerHandsTheSelectionToTheToolAgain)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    m_model.replaceSelection(m_page, std::span<const NodeId>(&frame, 1));
    RecordingTool *selection = recording(CanvasToolKind::Selection);
    ASSERT_FALSE(selection->m_handed.isEmpty());
    // Drops the hand-over made by the selection itself, so what is counted next comes from the
    // rename.
    selection->m_handed.clear();
    {
        ProjectModelTransaction transaction{m_model, "Rename"};
        m_model.setDisplayName(frame, "Header");
    }
    // Exactly one hand-over for one rename; the name is read from the item, which must already
    // carry the new one at that point.
    ASSERT_EQ(selection->m_handed.size(), 1);
    ASSERT_EQ(selection->m_handed.first().size(), 1);
    EXPECT_EQ(layerItemCast(selection->m_handed.first().first())->name(), "Header");

    // A layer that is not selected changes no overlay.
    selection->m_handed.clear();
    {
        ProjectModelTransaction transaction{m_model, "Rename"};
        m_model.setDisplayName(childOf(frame), "Inner");
    }
    EXPECT_TRUE(selection->m_handed.isEmpty());
}

// The information process reports a layer after every change of it, mostly
// as it was: the tool hears only of the layers whose geometry changed, so an
// overlay is not refreshed (and the canvas repainted) for nothing.
TEST_F(CanvasTools, TheToolHearsOnlyOfLayersWhoseReportedGeometryChanged)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    const NodeId inner = childOf(frame);
    m_model.instanceInformationChanged(frame, geometry({0, 0}, {100, 50}));
    m_model.instanceInformationChanged(inner, geometry({10, 10}, {20, 20}));
    RecordingTool *selection = recording(CanvasToolKind::Selection);
    // A single report is told at once, so the changes of the two baseline reports are already in
    // the list and can be cleared here.
    selection->m_moved.clear();

    m_model.instanceInformationChanged(frame, geometry({0, 0}, {100, 50}));
    const QmlPuppetCommunication::InstanceInformation same[] = {{int(frame.internalId()), geometry({0, 0}, {100, 50})},
                                                                {int(inner.internalId()), geometry({10, 10}, {20, 20})}};
    m_model.instancesInformationChanged(same);
    // Reports with several layers are gathered and told from a posted event. Without this call the
    // check below would pass before the tool could have heard anything.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(selection->m_moved.isEmpty());

    const QmlPuppetCommunication::InstanceInformation one[] = {{int(frame.internalId()), geometry({0, 0}, {100, 50})},
                                                               {int(inner.internalId()), geometry({15, 10}, {20, 20})}};
    // The frame is reported as it was and the inner layer moves from x 10 to 15, so just the inner
    // one may be told.
    m_model.instancesInformationChanged(one);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(selection->m_moved.size(), 1);
    ASSERT_EQ(selection->m_moved.first().size(), 1);
    EXPECT_EQ(layerItemCast(selection->m_moved.first().first())->nodeId(), inner);
    m_model.instanceInformationChanged(frame, geometry({5, 0}, {100, 50}));
    // No posted events are needed here: the single report of the frame moving from 0 to 5 arrives
    // directly.
    ASSERT_EQ(selection->m_moved.size(), 2);
    EXPECT_EQ(layerItemCast(selection->m_moved.last().first())->nodeId(), frame);

    // The answers of one turn, a thousand layers each, are told at once:
    // the tool's refresh spans the whole selection. A layer in two of them
    // is told once.
    const QmlPuppetCommunication::InstanceInformation frameMoved[] = {{int(frame.internalId()), geometry({8, 0}, {100, 50})}};
    const QmlPuppetCommunication::InstanceInformation bothMoved[] = {{int(inner.internalId()), geometry({18, 10}, {20, 20})},
                                                                     {int(frame.internalId()), geometry({9, 0}, {100, 50})}};
    m_model.instancesInformationChanged(frameMoved);
    m_model.instancesInformationChanged(bothMoved);
    QCoreApplication::sendPostedEvents();
    // Two reports add one entry, from two to three, because both wait for the same posted event.
    ASSERT_EQ(selection->m_moved.size(), 3);
    QList<NodeId> told;
    for (QGraphicsItem *item : std::as_const(selection->m_moved.last()))
        told.append(layerItemCast(item)->nodeId());
    // The frame is in both reports, first with x 8 and then with 9, but is listed once and in the
    // place of its first report.
    EXPECT_EQ(told, (QList<NodeId>{frame, inner}));
}

TEST_F(CanvasTools, TopLevelMovableItemsLeaveOutLockedAndNestedOnes)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    LayerItem *frame = m_scene.itemForNodeId(m_frame);
    LayerItem *child = m_scene.itemForNodeId(childOf(m_frame));
    ASSERT_TRUE(frame && child);
    for (LayerItem *item : {frame, child}) {
        QmlPuppetCommunication::Information movable = item->geometry();
        movable.isMovable = true;
        item->setGeometry(movable);
    }
    // Not a layer, so it must be passed over; it stands for the other items a scene can hand to a
    // tool.
    QGraphicsRectItem other(0, 0, 5, 5);
    // The child comes first in the list, so leaving it out cannot depend on the parent having been
    // seen before. Moving both would shift the child twice, once with its parent and once by
    // itself.
    EXPECT_EQ(topLevelMovableItems({child, frame, &other}), ToolItems{frame});
    EXPECT_EQ(topLevelMovableItems({child}), ToolItems{child});
    frame->setLocked(true);
    // Once the frame is locked, the child does not take its place as the item to move.
    EXPECT_TRUE(topLevelMovableItems({child, frame}).isEmpty());
}

} // namespace
