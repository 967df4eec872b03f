// The canvas tools on a real view: QTest mouse and key events, moves spaced
// beyond the scene's 30 ms throttle, results read back from the project file.
#include "canvasfixture.h"

#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/items/createpreviewitem.h>
#include <infinitycanvas/items/guidelayer.h>
#include <infinitycanvas/items/handleitems.h>
#include <infinitycanvas/tools/createtool.h>
#include <infinitycanvas/tools/droptool.h>
#include <infinitycanvas/tools/movetool.h>
#include <infinitycanvas/tools/resizetool.h>
#include <infinitycanvas/tools/selectiontool.h>

#include <assets/assetdragdata.h>
#include <systemstorage/builtinids.h>
#include <designercore/testsupport/damagedprojects.h>
#include <testsupport/eventloop.h>
#include <testsupport/messagecapture.h>
#include <testsupport/treepaths.h>
#include <testsupport/imagebytes.h>
#include <utils/applicationinfo.h>
#include <utils/stringutils.h>
#include <utils/theme/theme.h>

#include <QCoreApplication>
#include <QAction>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <utils/fileutils.h>

using namespace CanvasTesting;

namespace {

qint64 clockNow = 0;

qint64 testClock()
{
    return clockNow;
}

// Throws from selection and property notifications while asked to, as a
// model rule violation would.
class FailingObserver : public ProjectModelObserver
{
public:
    void propertyChanged(PropertyId, const QmlPuppetCommunication::PropertyValue &) override
    {
        if (m_fail)
            throw std::runtime_error("write refused by the fixture");
    }
    void selectionChanged(SelectionKind kind, NodeId, std::span<const NodeId>, std::span<const NodeId>,
                          std::span<const NodeId>) override
    {
        if (m_failSelection && kind == SelectionKind::Nodes)
            throw std::runtime_error("selection refused by the fixture");
    }
    bool m_fail = false;
    bool m_failSelection = false;
};

class ToolsOnAView : public CanvasSync
{
protected:
    ToolsOnAView()
    {
        m_widget.setScene(&m_scene);
        m_tools = std::make_unique<CanvasToolContext>(&m_scene, &m_widget, &m_model, &m_tools);
        installCanvasTools(*m_tools, &m_scene, &m_widget, &m_model, &m_tools);
        m_scene.setToolContext(&m_tools);
        m_widget.setToolContext(&m_tools);
        m_observer.setToolContext(&m_tools);
        m_observer.setWidget(&m_widget);
        InfinityCanvasScene::setMoveClock(&testClock);
        clockNow = 1000;
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    }

    ~ToolsOnAView() override
    {
        InfinityCanvasScene::setMoveClock(nullptr);
        m_model.removeObserver(&m_failing);
        m_scene.setToolContext(nullptr);
        m_observer.setToolContext(nullptr);
        m_widget.setToolContext(nullptr);
        m_tools.reset();
    }

    CanvasToolContext &tools() const { return *m_tools; }
    SelectionTool &selection() const { return *dynamic_cast<SelectionTool *>(m_tools->selectionTool()); }
    InfinityCanvasGraphicsView *view() const { return m_widget.view(); }
    QWidget *viewport() const { return view()->viewport(); }

    void createPage()
    {
        ProjectModelTransaction transaction{m_model, "Create page"};
        m_page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        m_model.setActivePage(m_page);
    }

    ObjectId createRectangle(NodeId parent, QRectF rect, bool frame = false)
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        ObjectCreationRequest request;
        request.typeId = rectangleType();
        request.kind = frame ? 1 : 0;
        request.placement = Placement::under(parent);
        request.properties = {{declaration("x"), rect.x()},
                              {declaration("y"), rect.y()},
                              {declaration("width"), rect.width()},
                              {declaration("height"), rect.height()}};
        return m_model.createObjects(request);
    }

    double value(NodeId node, const char *name) const
    {
        const PropertyValue stored = m_model.propertyValue(PropertyId(node, declaration(name)));
        if (const double *number = std::get_if<double>(&stored))
            return *number;
        if (const long long *integer = std::get_if<long long>(&stored))
            return double(*integer);
        return std::numeric_limits<double>::quiet_NaN();
    }

    // What the puppet would report after the model changed.
    // A press on `node` with the move tool, let go at once: the tool's snap
    // indexes are filled for it.
    LayerItem *pressAndLetGo(MoveTool &tool, ObjectId node)
    {
        LayerItem *item = m_scene.itemForNodeId(node);
        tool.setSelectedItems({item});
        tool.beginMoveFrom({0, 0});
        tools().commitPendingTransaction("Move");
        tool.clearMoveState();
        return item;
    }

    void setNumber(ObjectId node, const char *name, double value)
    {
        ProjectModelTransaction transaction{m_model, "Change"};
        m_model.setProperty(PropertyId(node, declaration(name)), value);
    }

    void removeLayer(NodeId node)
    {
        ProjectModelTransaction transaction{m_model, "Remove"};
        m_model.removeNode(node);
    }

    void moveUnder(NodeId node, NodeId parent)
    {
        ProjectModelTransaction transaction{m_model, "Move under"};
        m_model.moveNodesUnder(std::array<NodeId, 1>{node}, parent);
    }

    void syncGeometry(ObjectId node, double rotation = 0)
    {
        const double x = value(node, "x");
        const double y = value(node, "y");
        const QSizeF size(value(node, "width"), value(node, "height"));
        QmlPuppetCommunication::Information information = geometry({std::isnan(x) ? 0 : x, std::isnan(y) ? 0 : y},
                                                                   size);
        if (rotation != 0) {
            QTransform transform;
            transform.translate(information.position.x() + size.width() / 2, information.position.y() + size.height() / 2)
                .rotate(rotation)
                .translate(-size.width() / 2, -size.height() / 2);
            information.parentTransform = transform;
        }
        information.isMovable = true;
        m_model.instanceInformationChanged(node, information);
        if (LayerItem *item = m_scene.itemForNodeId(node))
            item->setInstanceProperty("rotation", QmlPuppetCommunication::PropertyValue{rotation});
    }

    // Frame F (0, 0, 300, 200) holding R and S, G apart; K far right.
    void createScene()
    {
        createPage();
        m_f = createRectangle(m_page, {0, 0, 300, 200}, true);
        m_r = createRectangle(m_f, {20, 20, 50, 50});
        m_s = createRectangle(m_f, {120, 20, 50, 50});
        m_g = createRectangle(m_page, {400, 0, 100, 100});
        m_k = createRectangle(m_page, {700, 0, 50, 50});
        for (ObjectId node : {m_f, m_r, m_s, m_g, m_k})
            syncGeometry(node);
    }

    void show(double zoom = 1.0, QPointF centre = {350, 100})
    {
        m_widget.resize(900, 600);
        m_widget.show();
        m_widget.activateWindow();
        view()->setZoom(zoom);
        view()->centerOn(centre);
        view()->setFocus();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view()->hasFocus(); }, 10000));
    }

    // The scene shown with snapping to edges alone and G dragged once, to
    // where the render process then reports it.
    void showAfterDraggingGOnce()
    {
        createScene();
        show();
        m_widget.snapWithoutAnchorsAction()->trigger();
        click({450, 50});
        drag({450, 50}, {{470, 50}, {480, 50}});
        ASSERT_EQ(value(m_g, "x"), 430);
        syncGeometry(m_g);
    }

    QPoint at(QPointF scenePos) const { return view()->mapFromScene(scenePos); }

    void move(QPointF scenePos, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers modifiers = {})
    {
        clockNow += 40;
        const QPoint pos = at(scenePos);
        QMouseEvent event(QEvent::MouseMove, pos, viewport()->mapToGlobal(pos), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }

    void click(QPointF scenePos, Qt::KeyboardModifiers modifiers = {})
    {
        move(scenePos, Qt::NoButton, modifiers);
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, at(scenePos));
    }

    // A press held past the selection tool's drag delay. The delay runs on a
    // real clock, so real time has to pass here; a longer hold, as on a
    // loaded machine, changes nothing.
    void pressAndHold(QPointF scenePos, Qt::KeyboardModifiers modifiers = {})
    {
        move(scenePos, Qt::NoButton, modifiers);
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, at(scenePos));
        QTest::qWait(60);
    }

    // A press held past the drag delay, moves along the way, a release.
    void drag(QPointF from, QList<QPointF> path, Qt::KeyboardModifiers modifiers = {})
    {
        pressAndHold(from, modifiers);
        for (QPointF point : path)
            move(point, Qt::LeftButton, modifiers);
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, at(path.last()));
    }

    // The rectangle tool's click at (250, 250) over a frame at (100, 100): a
    // child of the frame at (100, 100) of its content.
    void expectClickedRectangleInside(ObjectId frame)
    {
        tools().useCreateTool(FloatingToolboxItemType::Rectangle);
        click({250, 250});
        ASSERT_EQ(selected().size(), 1);
        const ObjectId created{selected().first().internalId()};
        EXPECT_EQ(m_resources->storage().parentNode(created), NodeId(frame));
        EXPECT_EQ(QPointF(value(created, "x"), value(created, "y")), QPointF(100, 100));
    }

    QList<NodeId> selected() const { return m_scene.selectedNodeIds(); }
    QList<NodeId> sortedSelection() const
    {
        QList<NodeId> ids = selected();
        std::ranges::sort(ids);
        return ids;
    }
    NodeId id(ObjectId node) const { return node; }

    InfinityCanvasWidget m_widget{nullptr, {}};
    ToolContextHolder m_tools;
    FailingObserver m_failing;
    ObjectId m_f, m_r, m_s, m_g, m_k;
};

TEST_F(ToolsOnAView, ClicksSelectAlongNodePathsOneRowPerChange)
{
    createScene();
    show();
    const std::size_t before = history().size();

    click({40, 40}); // R, nothing selected: the frame
    EXPECT_EQ(selected(), QList<NodeId>{id(m_f)});
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at({40, 40}));
    EXPECT_EQ(selected(), QList<NodeId>{id(m_r)});
    click({140, 40}); // S: the sibling at the same depth
    EXPECT_EQ(selected(), QList<NodeId>{id(m_s)});
    click({250, 150}); // F's own area
    EXPECT_EQ(selected(), QList<NodeId>{id(m_f)});
    click({40, 40}, Qt::ControlModifier);
    EXPECT_EQ(selected(), QList<NodeId>{id(m_r)});
    click({450, 50}, Qt::ShiftModifier); // adds G
    EXPECT_EQ(selected(), (QList<NodeId>{id(m_r), id(m_g)}));
    click({250, 150}, Qt::ShiftModifier); // adds F, dropping its descendant R
    EXPECT_EQ(sortedSelection(), (QList<NodeId>{id(m_f), id(m_g)}));
    click({450, 50}, Qt::ShiftModifier); // removes G
    EXPECT_EQ(selected(), QList<NodeId>{id(m_f)});
    click({600, 300}, Qt::ShiftModifier); // empty canvas: nothing changes
    EXPECT_EQ(selected(), QList<NodeId>{id(m_f)});

    const std::vector<std::string> rows = history();
    ASSERT_EQ(rows.size(), before + 8);
    EXPECT_EQ(rows[before], "Select 1 items");
    EXPECT_EQ(rows[before + 5], "Select 2 items");
}

TEST_F(ToolsOnAView, RightClicksSelectAndControlPicksTheInnermost)
{
    createScene();
    show();
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at({40, 40}));
    EXPECT_EQ(selected(), QList<NodeId>{id(m_f)});
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::ControlModifier, at({40, 40}));
    EXPECT_EQ(selected(), QList<NodeId>{id(m_r)});
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at({600, 300}));
    EXPECT_TRUE(selected().isEmpty());
}

TEST_F(ToolsOnAView, AMarqueeTakesOutermostItemsOrWithControlContainedFramesAndTouchedLeaves)
{
    createScene();
    show();
    // Starting outside the rotation zones of a selected frame.
    drag({-40, -40}, {{0, 0}, {45, 45}});
    EXPECT_EQ(selected(), QList<NodeId>{id(m_f)});
    drag({-40, -40}, {{0, 0}, {45, 45}}, Qt::ControlModifier);
    EXPECT_EQ(selected(), QList<NodeId>{id(m_r)});
    drag({-40, -40}, {{0, 0}, {320, 220}}, Qt::ControlModifier);
    EXPECT_EQ(selected(), QList<NodeId>{id(m_f)});
    EXPECT_EQ(history().back(), "Select items");
}

TEST_F(ToolsOnAView, AMarqueeSkipsTheCoveredPartsOfItemsBelow)
{
    createPage();
    const ObjectId below = createRectangle(m_page, {0, 0, 100, 100});
    const ObjectId above = createRectangle(m_page, {0, 0, 100, 100});
    const ObjectId beside = createRectangle(m_page, {200, 0, 100, 100});
    for (ObjectId node : {below, above, beside})
        syncGeometry(node);
    show(1.0, {100, 50});
    drag({-40, 150}, {{0, 120}, {50, 50}});
    EXPECT_EQ(selected(), QList<NodeId>{id(above)});
    drag({-40, 150}, {{0, 120}, {250, 50}});
    EXPECT_EQ(sortedSelection(), (QList<NodeId>{id(above), id(beside)}));
}

TEST_F(ToolsOnAView, EscapeDuringAMarqueeLeavesAnEmptySelectionAndOneRow)
{
    createScene();
    show();
    click({450, 50});
    const std::size_t before = history().size();
    pressAndHold({600, 300});
    move({620, 320}, Qt::LeftButton);
    move({380, 20}, Qt::LeftButton);
    ASSERT_TRUE(selection().marqueeShown());
    QTest::keyClick(viewport(), Qt::Key_Escape);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({380, 20}));
    EXPECT_TRUE(selected().isEmpty());
    const std::vector<std::string> rows = history();
    ASSERT_EQ(rows.size(), before + 1);
    EXPECT_EQ(rows.back(), "Select items");
    EXPECT_FALSE(m_model.isInTransaction());
}

TEST_F(ToolsOnAView, ADragMovesTheTopLevelSelectionAsOneRow)
{
    createScene();
    show();
    selection().selectAllOnPage();
    ASSERT_EQ(selected().size(), 5);
    drag({450, 50}, {{470, 50}, {500, 60}, {550, 75}});
    EXPECT_EQ(history().back(), "Move 3 items");
    EXPECT_EQ(value(m_g, "x"), 500);
    EXPECT_EQ(value(m_f, "x"), 100);
    EXPECT_EQ(value(m_k, "y"), 25);
    // The child moves with its frame, not by itself.
    EXPECT_EQ(value(m_r, "x"), 20);
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
}

// Between drags the page's lines follow the render process: an item it
// moved snaps where it is now, and one drawn since snaps at all.
TEST_F(ToolsOnAView, ADragSnapsToWhereTheOtherItemsAreNow)
{
    ASSERT_NO_FATAL_FAILURE(showAfterDraggingGOnce());
    {
        ProjectModelTransaction transaction{m_model, "Move K"};
        m_model.setProperty(PropertyId(m_k, declaration("x")), 550.0);
    }
    syncGeometry(m_k);
    // G's right edge 547 lands on K's left edge 550.
    drag({450, 50}, {{480, 50}, {467, 50}});
    EXPECT_EQ(value(m_g, "x"), 450);

    syncGeometry(m_g);
    const ObjectId drawn = createRectangle(m_page, {800, 0, 50, 50});
    syncGeometry(drawn);
    // G's right edge 797 lands on the new item's left edge 800.
    drag({470, 50}, {{500, 50}, {717, 50}});
    EXPECT_EQ(value(m_g, "x"), 700);
}

// A press takes its items out of the page's lines and the next press gives
// them back: the item held last is snapped to by the next drag of another.
TEST_F(ToolsOnAView, TheItemTheLastPressHeldIsSnappedToByTheNextDrag)
{
    ASSERT_NO_FATAL_FAILURE(showAfterDraggingGOnce());
    auto &tool = *static_cast<MoveTool *>(tools().moveTool());
    tools().setActiveTool(&tool);
    pressAndLetGo(tool, m_k);
    tools().useSelectionTool();
    // G's right edge 697 lands on K's left edge 700.
    drag({480, 50}, {{500, 50}, {647, 50}});
    EXPECT_EQ(value(m_g, "x"), 600);
}

// Every map of the index, each entry as text, sorted: equal keys may stand
// in another order.
std::vector<std::vector<std::string>> sortedContents(const SnapIndex &index)
{
    std::vector<std::vector<std::string>> maps;
    for (const SnapMap *map : {&index.m_tops, &index.m_bottoms, &index.m_lefts, &index.m_rights, &index.m_centreYs,
                               &index.m_centreXs, &index.m_itemTops, &index.m_itemBottoms, &index.m_itemLefts,
                               &index.m_itemRights}) {
        std::vector<std::string> entries;
        for (const auto &[key, target] : *map) {
            const QRectF &r = target.rect;
            entries.push_back(
                std::format("{} {} {} {} {} {}", key, r.x(), r.y(), r.width(), r.height(), target.nodeId.internalId()));
        }
        std::ranges::sort(entries);
        maps.push_back(entries);
    }
    return maps;
}

// Between two presses layers are drawn, removed, put into a frame, taken
// out of it, brought back by an undo and moved; at each press the index of
// the page's top level holds what a fill from the top level as it now is
// would. Equal keys may stand in another order: the page's items have none.
TEST_F(ToolsOnAView, TheTopLevelSnapIndexFollowsLayersThatComeGoAndMove)
{
    createScene();
    auto &tool = *static_cast<MoveTool *>(tools().moveTool());
    tools().setActiveTool(&tool);
    // Presses `node` and lets go: the index against a fill of the top level.
    const auto press = [&](ObjectId node, const char *what) {
        const LayerItem *item = pressAndLetGo(tool, node);
        std::vector<SnapIndex::Entry> others;
        for (const LayerItem *other : m_scene.topLevelLayerItems())
            others.push_back({other->nodeId(), other->itemToSceneTransform().mapRect(other->boundingRect())});
        SnapIndex fresh;
        fresh.rebuild({}, others, {item->nodeId()});
        EXPECT_EQ(sortedContents(tool.topLevelSnapIndex()), sortedContents(fresh)) << what;
    };
    press(m_k, "the first press");
    const ObjectId drawn = createRectangle(m_page, {800, 0, 50, 50});
    press(m_k, "drawn");
    syncGeometry(drawn);
    press(m_k, "drawn and reported");
    removeLayer(m_g);
    press(m_k, "removed");
    moveUnder(m_k, m_f);
    press(drawn, "put into a frame");
    moveUnder(m_r, m_page);
    setNumber(m_r, "x", 350);
    syncGeometry(m_r);
    press(drawn, "taken out of a frame and moved");
    for (int undone = 0; undone < 4; ++undone)
        m_model.undo();
    ASSERT_TRUE(m_scene.itemForNodeId(m_g));
    syncGeometry(m_g);
    press(drawn, "undone back to before the removal");
    setNumber(m_f, "x", -400);
    syncGeometry(m_f);
    press(drawn, "a frame moved");
    // Closed, the project's lines go with its layers; opened again, its
    // first press finds them as a fresh fill would.
    m_model.detachProject();
    EXPECT_EQ(sortedContents(tool.topLevelSnapIndex()), sortedContents(SnapIndex{}));
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    {
        ProjectModelTransaction transaction{m_model, "Show page"};
        m_model.setActivePage(m_page);
    }
    press(m_k, "the project opened again");
}

// The same inside a frame: between two presses of one of its children,
// children are drawn into it, moved, removed, put in from the page, taken
// out, brought back by undos, and the frame itself moves and grows; at each
// press the frame's index holds what a fill from its children as they now
// are would.
TEST_F(ToolsOnAView, AFramesSnapIndexFollowsChildrenThatComeGoAndMove)
{
    createScene();
    auto &tool = *static_cast<MoveTool *>(tools().moveTool());
    tools().setActiveTool(&tool);
    const auto press = [&](ObjectId node, const char *what) {
        ASSERT_TRUE(m_scene.itemForNodeId(node)) << what;
        const LayerItem *frame = m_scene.itemForNodeId(node)->parentLayerItem();
        ASSERT_TRUE(frame) << what;
        const LayerItem *item = pressAndLetGo(tool, node);
        const auto relative = [&](const LayerItem *layer) {
            return (layer->itemToSceneTransform() * frame->itemToSceneTransform().inverted())
                .mapRect(layer->boundingRect());
        };
        std::vector<SnapIndex::Entry> others;
        for (const LayerItem *child : frame->childLayerItems())
            others.push_back({child->nodeId(), relative(child)});
        SnapIndex fresh;
        const QRectF content = frame->contentRect();
        const QRectF bounds = frame->boundingRect();
        if (content.width() > 0 && content.height() > 0) {
            fresh.setPaddings(content.y() - bounds.y(), bounds.bottom() - content.bottom(), content.x() - bounds.x(),
                              bounds.right() - content.right());
        } else {
            const double padding = m_scene.containerPadding();
            fresh.setPaddings(padding, padding, padding, padding);
        }
        fresh.rebuild({frame->nodeId(), relative(frame)}, others, {item->nodeId()});
        EXPECT_EQ(sortedContents(frame->snapIndex()), sortedContents(fresh)) << what;
    };
    const auto set = [&](ObjectId node, const char *name, double value) {
        setNumber(node, name, value);
        syncGeometry(node);
    };
    press(m_r, "the first press");
    const ObjectId drawn = createRectangle(m_f, {200, 120, 40, 40});
    press(m_r, "drawn");
    syncGeometry(drawn);
    press(m_r, "drawn and reported");
    set(m_s, "y", 90);
    press(m_r, "a sibling moved");
    removeLayer(m_s);
    press(m_r, "a sibling removed");
    moveUnder(m_k, m_f);
    syncGeometry(m_k);
    press(m_r, "put in from the page");
    moveUnder(drawn, m_page);
    syncGeometry(drawn);
    press(m_r, "taken out");
    for (int undone = 0; undone < 3; ++undone)
        m_model.undo();
    syncGeometry(drawn);
    ASSERT_TRUE(m_scene.itemForNodeId(m_s));
    syncGeometry(m_s);
    press(m_r, "undone back to before the removal");
    set(m_f, "x", -400);
    press(m_r, "the frame moved");
    set(m_f, "width", 500);
    press(m_r, "the frame grew");
    press(drawn, "a press of another child");
}

// Each step shows the guides and labels of where the items are now: a step
// that meets no line leaves none shown, and the next one that does shows
// them again.
TEST_F(ToolsOnAView, EachDragStepShowsOnlyItsOwnGuides)
{
    createScene();
    show();
    m_widget.snapWithoutAnchorsAction()->trigger();
    click({450, 50});
    const GuideLayer *layer = m_scene.upperGuideLayer();
    const auto shownLines = [&] {
        return std::ranges::count_if(layer->guideLines(), [](const QGraphicsLineItem *line) { return line->isVisible(); });
    };
    const auto shownLabels = [&] {
        QStringList texts;
        for (const GuideLabelItem *label : layer->labels()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    };
    pressAndHold({450, 50});
    // The first move hands the drag to the move tool.
    move({465, 50}, Qt::LeftButton);
    ASSERT_EQ(tools().activeTool(), tools().moveTool());
    // G's top on F's and K's tops; K 180 to the right.
    move({470, 50}, Qt::LeftButton);
    EXPECT_GT(shownLines(), 0);
    EXPECT_TRUE(shownLabels().contains(QStringLiteral("180")));
    // Nothing within reach: top 33, bottom 133, centre 83; left 413.
    move({463, 83}, Qt::LeftButton);
    EXPECT_EQ(shownLines(), 0);
    EXPECT_EQ(shownLabels(), QStringList());
    move({480, 50}, Qt::LeftButton);
    EXPECT_GT(shownLines(), 0);
    EXPECT_TRUE(shownLabels().contains(QStringLiteral("170")));
    EXPECT_FALSE(shownLabels().contains(QStringLiteral("180")));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({480, 50}));
    EXPECT_EQ(shownLines(), 0);
    EXPECT_EQ(shownLabels(), QStringList());
    EXPECT_EQ(value(m_g, "x"), 430);
}

TEST_F(ToolsOnAView, DragsRoundToWholeUnits)
{
    createScene();
    show(5.0, {450, 50});
    click({450, 50});
    // At 500 % two pixels are 0.4 units, three are 0.6.
    drag({450, 50}, {{460, 50}, {450.4, 50}});
    EXPECT_EQ(value(m_g, "x"), 400);
    drag({450, 50}, {{460, 50}, {450.6, 50}});
    EXPECT_EQ(value(m_g, "x"), 401);
}

// What the canvas writes, the agents' tools read and write back: a drag far
// past the range ends at its edge, and a drop as far back too.
TEST_F(ToolsOnAView, ADragKeepsTheLayerWithinTheRangeEveryReaderWritesBack)
{
    createPage();
    const ObjectId large = createRectangle(m_page, {0, 0, 5000, 5000});
    syncGeometry(large);
    show(0.01, {45000, 2500});
    click({2500, 2500});
    ASSERT_EQ(selected(), QList<NodeId>{large});
    drag({2500, 2500}, {{10000, 2500}, {60000, 2500}, {102500, 2500}});
    EXPECT_EQ(value(large, "x"), 65535);
    syncGeometry(large);
    view()->centerOn(QPointF(0, 2500));
    drag({68000, 2500}, {{40000, 2500}, {-20000, 2500}, {-32000, 2500}});
    EXPECT_EQ(value(large, "x"), -34465);
    syncGeometry(large);
    drag({-32000, 2500}, {{-60000, 2500}, {-100000, 2500}});
    EXPECT_EQ(value(large, "x"), -65535);
}

TEST_F(ToolsOnAView, LockedItemsNeverMove)
{
    createScene();
    show();
    click({450, 50});
    {
        ProjectModelTransaction transaction{m_model, "Lock"};
        const NodeId node = m_g;
        m_model.lockNodes(m_page, std::span<const NodeId>(&node, 1));
    }
    drag({450, 50}, {{480, 50}, {520, 50}});
    EXPECT_EQ(value(m_g, "x"), 400);
}

TEST_F(ToolsOnAView, ALockedFrameIsNoDropTarget)
{
    createScene();
    show();
    {
        ProjectModelTransaction transaction{m_model, "Lock"};
        const NodeId frame = m_f;
        m_model.lockNodes(m_page, std::span<const NodeId>(&frame, 1));
    }
    click({450, 50});
    drag({450, 50}, {{400, 80}, {250, 150}});
    EXPECT_EQ(m_resources->storage().parentNode(m_g), NodeId(m_page));
    EXPECT_EQ(value(m_g, "x"), 200);
}

TEST_F(ToolsOnAView, ArrowKeysNudgeAndAHeldKeyIsOneRow)
{
    createScene();
    show();
    click({450, 50});
    const std::size_t before = history().size();
    // Each key moves along its own axis only, ten times as far with Shift.
    struct Nudge
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int x;
        int y;
    };
    const Nudge nudges[] = {
        {Qt::Key_Right, Qt::NoModifier, 401, 0},
        {Qt::Key_Down, Qt::ShiftModifier, 401, 10},
        {Qt::Key_Up, Qt::NoModifier, 401, 9},
    };
    for (const Nudge &nudge : nudges) {
        QTest::keyClick(viewport(), nudge.key, nudge.modifiers);
        EXPECT_EQ(value(m_g, "x"), nudge.x) << nudge.key;
        EXPECT_EQ(value(m_g, "y"), nudge.y) << nudge.key;
        syncGeometry(m_g);
    }

    // Held: a press, auto-repeats with the puppet's reports between, a release.
    QTest::keyPress(viewport(), Qt::Key_Left);
    for (int repeat = 0; repeat < 2; ++repeat) {
        syncGeometry(m_g);
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(viewport(), &again);
    }
    QTest::keyRelease(viewport(), Qt::Key_Left);
    EXPECT_EQ(value(m_g, "x"), 398);
    const std::vector<std::string> rows = history();
    ASSERT_EQ(rows.size(), before + 4);
    EXPECT_EQ(rows.back(), "Move 1 items");
}

// A frame in the page's hidden set is drawn and hit as hidden with its
// children, without a `visible` value written for it.
TEST_F(ToolsOnAView, AHiddenNestedFrameAndItsChildrenAreNotDrawnNorHit)
{
    createScene();
    const ObjectId nested = createRectangle(m_f, {150, 100, 100, 60}, true);
    const ObjectId inner = createRectangle(nested, {10, 10, 30, 30});
    syncGeometry(nested);
    syncGeometry(inner);
    m_model.instanceImageChanged(m_f, filled({300, 200}, Qt::red));
    m_model.instanceImageChanged(nested, filled({100, 60}, Qt::blue));
    m_model.instanceImageChanged(inner, filled({30, 30}, Qt::green));
    show();
    const QPointF onNested(230, 150);
    const QPointF onInner(170, 120);
    const auto colourAt = [&](QPointF scenePos) { return viewport()->grab().toImage().pixelColor(at(scenePos)); };
    // A sibling selected first: a click on the nested frame selects it, on
    // the frame's own area the frame.
    const auto clickFromSibling = [&](QPointF scenePos) {
        click({40, 40});
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at({40, 40}));
        EXPECT_EQ(selected(), QList<NodeId>{id(m_r)});
        click(scenePos);
        return selected();
    };
    ASSERT_EQ(colourAt(onNested), QColor(Qt::blue));
    ASSERT_EQ(colourAt(onInner), QColor(Qt::green));
    ASSERT_EQ(clickFromSibling(onNested), QList<NodeId>{id(nested)});

    ASSERT_TRUE(m_model.toggleHidden(m_page, nested));
    EXPECT_EQ(colourAt(onNested), QColor(Qt::red));
    EXPECT_EQ(colourAt(onInner), QColor(Qt::red));
    EXPECT_EQ(clickFromSibling(onNested), QList<NodeId>{id(m_f)});
    EXPECT_EQ(clickFromSibling(onInner), QList<NodeId>{id(m_f)});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(m_model.propertyValue(PropertyId(nested, declaration("visible")))));

    ASSERT_TRUE(m_model.toggleHidden(m_page, nested));
    EXPECT_EQ(colourAt(onNested), QColor(Qt::blue));
    EXPECT_EQ(colourAt(onInner), QColor(Qt::green));
    EXPECT_EQ(clickFromSibling(onNested), QList<NodeId>{id(nested)});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(m_model.propertyValue(PropertyId(nested, declaration("visible")))));

    // A page built again reads the hidden set.
    ASSERT_TRUE(m_model.toggleHidden(m_page, nested));
    m_observer.projectAttached();
    ASSERT_NE(m_scene.itemForNodeId(inner), nullptr);
    EXPECT_TRUE(m_scene.itemForNodeId(inner)->hiddenOnPageInTree());
    EXPECT_FALSE(m_scene.itemForNodeId(m_r)->hiddenOnPageInTree());
}

// A selection the file does not take (here the file moved away, as a full
// disk refuses it too): the canvas and its tool show the model's selection.
TEST_F(ToolsOnAView, ASelectionTheFileRefusesLeavesTheModelsSelectionShown)
{
    createScene();
    show();
    click({450, 50});
    ASSERT_EQ(selected(), QList<NodeId>{id(m_g)});
    const std::string path = m_dir.filePath(QStringLiteral("Project.orvex")).toStdString();
    std::filesystem::rename(path, path + ".moved");
    const std::size_t before = history().size();

    click({720, 20});

    EXPECT_FALSE(m_model.isInTransaction());
    EXPECT_EQ(history().size(), before);
    const SelectionNodeIds held = m_resources->storage().selection(SelectionKind::Nodes, m_page);
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.front(), NodeId(m_g));
    EXPECT_EQ(selected(), QList<NodeId>{id(m_g)});
    EXPECT_EQ(tools().activeTool()->selectedItems(), ToolItems{m_scene.itemForNodeId(m_g)});

    std::filesystem::rename(path + ".moved", path);
    click({720, 20});
    EXPECT_EQ(selected(), QList<NodeId>{id(m_k)});
}

// Handles, the size badge and the creation preview show only what is there:
// a paste taken back and made again, and the rectangle tool left with
// Escape while the keyboard was elsewhere.
TEST_F(ToolsOnAView, OverlaysShowOnlyWhatIsThere)
{
    createScene();
    show();
    // Visible resize handles not on the rectangle's outline.
    const auto strayHandles = [&](QRectF rect) {
        int stray = 0;
        for (QGraphicsItem *item : m_scene.items()) {
            if (item->type() != ResizeHandleItem::Type || !item->isVisible())
                continue;
            const QPointF p = item->scenePos();
            const bool onOutline = rect.adjusted(-1, -1, 1, 1).contains(p)
                                   && !rect.adjusted(1, 1, -1, -1).contains(p);
            stray += !onOutline;
        }
        return stray;
    };
    const auto visibleHandles = [&] {
        return std::ranges::count_if(m_scene.items(), [](QGraphicsItem *item) {
            return item->type() == ResizeHandleItem::Type && item->isVisible();
        });
    };

    const NodeId copied[] = {NodeId(m_k)};
    std::vector<ObjectCreationRequest> records = m_model.instantiateNodes(copied);
    for (ObjectCreationRequest &record : records)
        record.placement = Placement::under(m_page);
    ObjectIds pasted;
    {
        ProjectModelTransaction transaction{m_model, "Paste 1 nodes"};
        pasted = m_model.createObjectsFromClipboard(records);
    }
    ASSERT_EQ(pasted.size(), 1u);
    const ObjectId star = pasted.front();
    syncGeometry(star);
    {
        ProjectModelTransaction transaction{m_model, "Select pasted nodes"};
        const NodeId nodes[] = {NodeId(star)};
        m_model.replaceSelection(m_page, nodes);
    }
    ASSERT_GT(visibleHandles(), 0);
    drag({720, 20}, {{740, 120}, {760, 220}});
    ASSERT_EQ(value(star, "y"), 200);
    syncGeometry(star);

    for (int step = 0; step < 3; ++step) {
        m_model.undo();
        if (m_scene.itemForNodeId(star))
            syncGeometry(star);
    }
    ASSERT_EQ(m_scene.itemForNodeId(star), nullptr);
    EXPECT_EQ(visibleHandles(), 0);
    for (int step = 0; step < 3; ++step) {
        m_model.redo();
        syncGeometry(star);
    }
    ASSERT_EQ(selected(), QList<NodeId>{NodeId(star)});
    const QRectF shown = m_scene.itemForNodeId(star)->sceneBoundingRect();
    EXPECT_EQ(shown, QRectF(value(star, "x"), 200, 50, 50));
    EXPECT_GT(visibleHandles(), 0);
    EXPECT_EQ(strayHandles(shown), 0);
    const GuideLabelItem *badge = selection().sizeLabel().label();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_LT(std::abs(badge->sceneBoundingRect().center().x() - shown.center().x()), 1.0);

    // The rectangle tool from the keyboard while another widget holds it.
    QLineEdit elsewhere(&m_widget);
    elsewhere.show();
    elsewhere.setFocus();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return elsewhere.hasFocus(); }));
    const auto previewShown = [&] {
        return std::ranges::any_of(m_scene.items(), [](QGraphicsItem *item) {
            return dynamic_cast<CreatePreviewItem *>(item) && item->isVisible();
        });
    };
    tools().useCreateTool(FloatingToolboxItemType::Rectangle);
    ASSERT_TRUE(previewShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(previewShown());
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
}

// Presses faster than the puppet answers: no report reaches the item
// between them, and each still moves one step.
TEST_F(ToolsOnAView, EveryNudgeFasterThanThePuppetMovesOneStep)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool held;
        double distance;
        std::size_t rows;
    };
    const Case cases[] = {{"separate presses", {}, false, 20, 20},
                          {"held", {}, true, 20, 1},
                          {"separate presses with Shift", Qt::ShiftModifier, false, 200, 20}};
    createScene();
    show();
    click({450, 50});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double x = value(m_g, "x");
        const std::size_t before = history().size();
        for (int press = 0; press < 20; ++press) {
            if (!c.held) {
                QTest::keyClick(viewport(), Qt::Key_Right, c.modifiers);
                continue;
            }
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, c.modifiers, QString(), press > 0);
            QApplication::sendEvent(viewport(), &down);
            if (press < 19) {
                // X11 repeats a held key as release and press pairs.
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, c.modifiers, QString(), true);
                QApplication::sendEvent(viewport(), &up);
            }
        }
        if (c.held)
            QTest::keyRelease(viewport(), Qt::Key_Right, c.modifiers);
        EXPECT_EQ(value(m_g, "x"), x + c.distance);
        EXPECT_EQ(history().size(), before + c.rows);
        EXPECT_FALSE(m_model.isInTransaction());
    }
}

// A nudge ends with its key's release; the keys that follow, with the
// pointer left where it was, act on the selection as before the nudge.
TEST_F(ToolsOnAView, KeysAfterANudgeActOnTheSelection)
{
    createScene();
    show();
    click({450, 50});
    QTest::keyClick(viewport(), Qt::Key_Right);
    ASSERT_EQ(value(m_g, "x"), 401);
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
    QTest::keyClick(viewport(), Qt::Key_Escape);
    EXPECT_TRUE(selected().isEmpty());

    click({450, 50});
    QTest::keyClick(viewport(), Qt::Key_Down);
    ASSERT_EQ(value(m_g, "y"), 1);
    QTest::keyClick(viewport(), Qt::Key_Delete);
    EXPECT_EQ(history().back(), "Remove 1 items");
    EXPECT_EQ(m_scene.itemForNodeId(m_g), nullptr);
    EXPECT_FALSE(m_model.isInTransaction());
}

// Delete of a component whose instance stays on the page: the project
// refuses, and the user is told once, as in the layers panel.
TEST_F(ToolsOnAView, DeletingAReferencedComponentTellsTheUserAndKeepsIt)
{
    createScene();
    {
        ProjectModelTransaction transaction{m_model, "Make component"};
        m_model.changeToComponent(m_g, "Card");
    }
    ObjectId instance;
    {
        ProjectModelTransaction transaction{m_model, "Add instance"};
        ObjectCreationRequest request;
        request.typeId = TypeId(m_g.internalId());
        request.placement = Placement::under(m_page);
        request.properties = {{declaration("x"), 700.0},
                              {declaration("y"), 300.0},
                              {declaration("width"), 50.0},
                              {declaration("height"), 50.0}};
        instance = m_model.createObjects(request);
    }
    syncGeometry(m_g);
    syncGeometry(instance);
    show();
    click({450, 50});
    ASSERT_EQ(selected(), QList<NodeId>{id(m_g)});
    const std::size_t before = history().size();
    QStringList titles;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            titles.append(box->windowTitle());
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(5);
    TestSupport::MessageCapture capture;

    QTest::keyClick(viewport(), Qt::Key_Delete);

    EXPECT_EQ(titles, QStringList{QStringLiteral("Item in Use")});
    EXPECT_FALSE(capture.contains(QStringLiteral("failed")));
    EXPECT_EQ(history().size(), before);
    EXPECT_FALSE(m_model.isInTransaction());
    EXPECT_NE(m_scene.itemForNodeId(m_g), nullptr);
    EXPECT_NE(m_scene.itemForNodeId(instance), nullptr);
    EXPECT_EQ(selected(), QList<NodeId>{id(m_g)});
    // Together with its instance it goes.
    click({720, 320}, Qt::ShiftModifier);
    ASSERT_EQ(selected().size(), 2);
    QTest::keyClick(viewport(), Qt::Key_Delete);
    EXPECT_EQ(titles.size(), 1);
    EXPECT_EQ(history().back(), "Remove 2 items");
    EXPECT_EQ(m_scene.itemForNodeId(m_g), nullptr);
}

TEST_F(ToolsOnAView, SnapWithAnchorsWritesTheAnchorInTheMoveRow)
{
    createScene();
    show();
    m_widget.snapWithAnchorsAction()->trigger();
    click({40, 40}, Qt::ControlModifier);
    ASSERT_EQ(selected(), QList<NodeId>{id(m_r)});
    const std::size_t before = history().size();
    // The left edge lands 8 inside the frame, on its padding line; the
    // puppet reports it before the release.
    pressAndHold({40, 60});
    move({60, 60}, Qt::LeftButton);
    move({29, 60}, Qt::LeftButton);
    syncGeometry(m_r);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({29, 60}));
    EXPECT_EQ(value(m_r, "x"), 8);
    const PropertyValue anchor = m_model.propertyValue(PropertyId(m_r, declaration("anchors.left")));
    ASSERT_TRUE(std::holds_alternative<PropertyId>(anchor));
    EXPECT_EQ(std::get<PropertyId>(anchor).nodeId(), NodeId(m_f));
    // Bound to the frame's anchor line "left", as QML anchors are.
    EXPECT_EQ(std::get<PropertyId>(anchor).declarationId(), declaration("left"));
    EXPECT_EQ(value(m_r, "anchors.leftMargin"), 8);
    const std::vector<std::string> rows = history();
    ASSERT_EQ(rows.size(), before + 1);
    EXPECT_EQ(rows.back(), "Move 1 items");
}

// Two layers can be anchored to each other's left line (a file another
// program wrote, or an agent's writes: each anchor binds to a line, not to
// the other anchor, so no binding chain comes round): a snap that meets
// such a ring of anchors on its way still ends and writes its anchor.
TEST_F(ToolsOnAView, SnapWithAnchorsEndsAtARingOfAnchors)
{
    createScene();
    {
        ProjectModelTransaction transaction{m_model, "Anchor"};
        m_model.setProperty(PropertyId(m_s, declaration("anchors.left")), PropertyId(m_g, declaration("left")));
        m_model.setProperty(PropertyId(m_g, declaration("anchors.left")), PropertyId(m_s, declaration("left")));
    }
    // The left anchor is the third line a layer keeps.
    ASSERT_TRUE(m_scene.itemForNodeId(m_s) && m_scene.itemForNodeId(m_s)->anchors()[2].anchored);
    show();
    m_widget.snapWithAnchorsAction()->trigger();
    click({40, 40}, Qt::ControlModifier);
    ASSERT_EQ(selected(), QList<NodeId>{id(m_r)});
    // R's left edge lands on S's, which is anchored round to itself.
    pressAndHold({40, 60});
    move({80, 60}, Qt::LeftButton);
    move({140, 60}, Qt::LeftButton);
    syncGeometry(m_r);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({140, 60}));
    EXPECT_EQ(value(m_r, "x"), 120);
    const PropertyValue anchor = m_model.propertyValue(PropertyId(m_r, declaration("anchors.left")));
    ASSERT_TRUE(std::holds_alternative<PropertyId>(anchor));
    EXPECT_EQ(std::get<PropertyId>(anchor).nodeId(), NodeId(m_s));
}

TEST(CanvasWidget, ShowBoundsCarriesTheInstalledDesignerIcon)
{
    const std::filesystem::path before = Utils::applicationInfo().resourceDirectory;
    Utils::applicationInfo().resourceDirectory = Utils::toPath(TestSupport::buildPath(QStringLiteral(ORVEX_SOURCE_SHARE_DIR)));
    const InfinityCanvasWidget widget(nullptr, {});
    Utils::applicationInfo().resourceDirectory = before;
    const QIcon icon = widget.showBoundsAction()->icon();
    // The context-menu entries of the installed descriptions: 12 by 12.
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes(QIcon::Normal, QIcon::Off).contains(QSize(12, 12)));
    EXPECT_TRUE(icon.availableSizes(QIcon::Disabled, QIcon::Off).contains(QSize(12, 12)));
}

TEST_F(ToolsOnAView, AChildSnapsToTheContainerPaddingOfTheSettings)
{
    m_designerSettings.insert(ZizIdozivez::DesignerSettingsKey::ContainerPadding, 20);
    createScene();
    show();
    m_widget.snapWithoutAnchorsAction()->trigger();
    click({40, 40}, Qt::ControlModifier);
    ASSERT_EQ(selected(), QList<NodeId>{id(m_r)});
    // Let go 21 inside the frame: one unit off the inner line of a padding
    // of 20, thirteen off that of the default 8.
    drag({40, 60}, {{60, 60}, {41, 60}});
    EXPECT_EQ(value(m_r, "x"), 20);
}

TEST_F(ToolsOnAView, DroppingIntoARotatedFrameKeepsTheSceneplace)
{
    createPage();
    const ObjectId frame = createRectangle(m_page, {0, 0, 300, 300}, true);
    const ObjectId item = createRectangle(m_page, {500, 0, 40, 40});
    syncGeometry(frame, 30);
    syncGeometry(item);
    show(1.0, {300, 150});
    click({520, 20});
    pressAndHold({520, 20});
    move({500, 40}, Qt::LeftButton);
    move({150, 150}, Qt::LeftButton);
    // The puppet reports where the drag put it before the release.
    syncGeometry(item);
    const QPointF corner = m_scene.itemForNodeId(id(item))->itemToSceneTransform().map(QPointF(0, 0));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({150, 150}));
    EXPECT_EQ(m_resources->storage().parentNode(item), NodeId(frame));
    EXPECT_NEAR(value(item, "rotation"), -30, 1e-9);
    // Back on the canvas through the frame, the corner is where the drag put it.
    const QTransform frameContent = m_scene.itemForNodeId(id(frame))->itemToSceneTransform();
    QTransform local;
    local.translate(value(item, "x") + 20, value(item, "y") + 20).rotate(-30).translate(-20, -20);
    const QPointF placed = (local * frameContent).map(QPointF(0, 0));
    EXPECT_NEAR(placed.x(), corner.x(), 1e-6);
    EXPECT_NEAR(placed.y(), corner.y(), 1e-6);
}

TEST_F(ToolsOnAView, ResizeByTheRightHandleAndArrowKeys)
{
    createScene();
    show();
    click({450, 50});
    move({500, 50});
    ASSERT_EQ(tools().activeTool(), tools().resizeTool());
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at({500, 50}));
    move({510, 50}, Qt::LeftButton);
    move({520, 50}, Qt::LeftButton);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({520, 50}));
    EXPECT_EQ(value(m_g, "width"), 120);
    EXPECT_EQ(history().back(), "Resize item");
    syncGeometry(m_g);

    // Each key resizes along its own axis only, ten times as far with
    // Shift, one step each.
    const std::size_t before = history().size();
    const double height = value(m_g, "height");
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double width;
        double height;
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 121, height},
        {Qt::Key_Down, Qt::ShiftModifier, 121, height + 10},
        {Qt::Key_Up, Qt::NoModifier, 121, height + 9},
        {Qt::Key_Left, Qt::ShiftModifier, 111, height + 9},
    };
    for (std::size_t index = 0; index < std::size(steps); ++index) {
        const Step &step = steps[index];
        QTest::keyPress(viewport(), step.key, step.modifiers);
        QTest::keyRelease(viewport(), step.key, step.modifiers);
        EXPECT_EQ(value(m_g, "width"), step.width) << step.key;
        EXPECT_EQ(value(m_g, "height"), step.height) << step.key;
        ASSERT_EQ(history().size(), before + index + 1);
        EXPECT_EQ(history().back(), "Resize item");
        syncGeometry(m_g);
    }
}

TEST_F(ToolsOnAView, AQuarterTurnAddsNinetyKeepingTheCentre)
{
    createScene();
    show();
    click({450, 50});
    move({385, -15});
    ASSERT_EQ(tools().activeTool(), tools().rotateTool());
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at({385, -15}));
    move({450, -42}, Qt::LeftButton);
    move({515, -15}, Qt::LeftButton);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({515, -15}));
    EXPECT_NEAR(value(m_g, "rotation"), 90, 1e-9);
    EXPECT_EQ(value(m_g, "x"), 400);
    EXPECT_EQ(value(m_g, "y"), 0);
    EXPECT_EQ(history().back(), "Rotate item");
}

TEST_F(ToolsOnAView, RotateAndGroupResizeSkipAnItemThatWentMidDrag)
{
    createScene();
    show();
    click({450, 50});
    click({725, 25}, Qt::ShiftModifier);
    ASSERT_EQ(selected().size(), 2);

    // The group's top-left rotation zone, then K goes while the drag runs.
    move({385, -15});
    ASSERT_EQ(tools().activeTool(), tools().rotateTool());
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at({385, -15}));
    move({390, -40}, Qt::LeftButton);
    delete m_scene.itemForNodeId(id(m_k));
    move({400, -60}, Qt::LeftButton);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({400, -60}));
    EXPECT_NE(value(m_g, "rotation"), 0);
    EXPECT_EQ(history().back(), "Rotate item");

    // The same for a group resize by the right handle of G and S's box.
    click({450, 50});
    click({250, 150}, Qt::ShiftModifier);
    ASSERT_EQ(selected().size(), 2);
    const QRectF box = m_scene.itemForNodeId(id(m_f))->sceneBoundingRect()
                       | m_scene.itemForNodeId(id(m_g))->sceneBoundingRect();
    const QPointF right(box.right(), box.center().y());
    move(right);
    ASSERT_EQ(tools().activeTool(), tools().resizeTool());
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at(right));
    move(right + QPointF(10, 0), Qt::LeftButton);
    delete m_scene.itemForNodeId(id(m_f));
    move(right + QPointF(50, 0), Qt::LeftButton);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(right + QPointF(50, 0)));
    EXPECT_EQ(history().back(), "Resize item");
}

// K paints past its own rectangle, as a centred text wider than its item
// does. The group's handles sit on the items' rectangles; a drag that goes
// out and comes back to where the handle was leaves every item as it was,
// and one that doubles the box doubles what the handles framed.
TEST_F(ToolsOnAView, AGroupResizeScalesTheBoxItsHandlesFrame)
{
    createScene();
    QmlPuppetCommunication::Information painted = geometry({700, 0}, {50, 50});
    painted.boundingRect = QRectF(-20, -3, 90, 56);
    painted.isMovable = true;
    m_model.instanceInformationChanged(m_k, painted);
    show();
    click({450, 50});
    click({725, 25}, Qt::ShiftModifier);
    ASSERT_EQ(selected().size(), 2);

    const auto resizeByRightHandle = [&](QList<QPointF> path) {
        const QPointF handle(750, 50);
        move(handle);
        ASSERT_EQ(tools().activeTool(), tools().resizeTool());
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at(handle));
        for (QPointF point : path)
            move(point, Qt::LeftButton);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(path.last()));
    };
    resizeByRightHandle({{760, 50}, {750, 50}});
    EXPECT_EQ(value(m_g, "x"), 400);
    EXPECT_EQ(value(m_g, "width"), 100);
    EXPECT_EQ(value(m_k, "x"), 700);
    EXPECT_EQ(value(m_k, "width"), 50);

    resizeByRightHandle({{900, 50}, {1100, 50}});
    EXPECT_EQ(value(m_g, "x"), 400);
    EXPECT_EQ(value(m_g, "width"), 200);
    EXPECT_EQ(value(m_k, "x"), 1000);
    EXPECT_EQ(value(m_k, "width"), 100);
    EXPECT_EQ(value(m_k, "height"), 50);
}

// Another actor moves the dragged node to another page mid-drag: its item
// goes, and the move tool lets go of it first, so the rest of the drag and
// the release touch no deleted item.
TEST_F(ToolsOnAView, ADraggedNodeMovedToAnotherPageMidDragIsLetGoOf)
{
    createScene();
    PageId other;
    {
        ProjectModelTransaction transaction{m_model, "Page"};
        other = m_model.createPage(PageCreationRequest{NodeId{}, false, "Other", {}});
    }
    show();
    click({450, 50});
    ASSERT_EQ(selected(), QList<NodeId>{id(m_g)});
    tools().setActiveTool(tools().moveTool());
    auto &moveTool = dynamic_cast<MoveTool &>(*tools().moveTool());
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at({450, 50}));
    move({470, 50}, Qt::LeftButton);
    ASSERT_EQ(moveTool.movedItems().size(), 1);
    ASSERT_TRUE(m_model.isInTransaction());

    // Written into the drag's open transaction, as the assistant's tools do.
    const NodeId g = m_g;
    m_model.moveNodesUnder(std::span<const NodeId>(&g, 1), NodeId{other.internalId()});
    EXPECT_EQ(m_scene.itemForNodeId(id(m_g)), nullptr);
    EXPECT_TRUE(moveTool.movedItems().isEmpty());
    EXPECT_TRUE(moveTool.selectedItems().isEmpty());

    // Over the frame, a drop target for a dragged item.
    move({150, 150}, Qt::LeftButton);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({150, 150}));
    EXPECT_FALSE(m_model.isInTransaction());
    EXPECT_FALSE(tools().hasPendingTransaction());
    EXPECT_EQ(m_resources->storage().parentNode(g), NodeId{other.internalId()});
    EXPECT_EQ(m_resources->storage().childNodes(m_f).size(), 2u);
}

TEST_F(ToolsOnAView, AClickCreatesARectangleAroundIt)
{
    createPage();
    show(1.0, {200, 100});
    tools().useCreateTool(FloatingToolboxItemType::Rectangle);
    click({200, 100});
    ASSERT_EQ(selected().size(), 1);
    const ObjectId created{selected().first().internalId()};
    EXPECT_EQ(QRectF(value(created, "x"), value(created, "y"), value(created, "width"), value(created, "height")),
              QRectF(150, 50, 100, 100));
    EXPECT_EQ(m_model.propertyValue(PropertyId(created, BuiltinIds::Property::RectangleShape::fillColor)),
              PropertyValue(QColor(QStringLiteral("#55FFFF"))));
    EXPECT_EQ(m_model.propertyValue(PropertyId(created, BuiltinIds::Property::RectangleShape::radius)), PropertyValue(0LL));
    EXPECT_EQ(m_resources->storage().displayName(created), "Rectangle");
    EXPECT_EQ(history().back(), std::format("Create 'Rectangle' (Object({}))", created.internalId()));
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
}

TEST_F(ToolsOnAView, CreateSizesClicksDragsFramesAndEscape)
{
    createPage();
    show(1.0, {200, 100});
    struct Case
    {
        FloatingToolboxItemType type;
        QPointF release;
        QSizeF size;
    };
    for (const Case &c : {Case{FloatingToolboxItemType::Frame, {0, 0}, {650, 450}},
                          Case{FloatingToolboxItemType::Rectangle, {3, 4}, {100, 100}},
                          Case{FloatingToolboxItemType::Rectangle, {4, 4}, {4, 4}}}) {
        tools().useCreateTool(c.type);
        move({-200, -200});
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at({-200, -200}));
        move(QPointF(-200, -200) + c.release, Qt::LeftButton);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(QPointF(-200, -200) + c.release));
        ASSERT_EQ(selected().size(), 1);
        const ObjectId created{selected().first().internalId()};
        EXPECT_EQ(QSizeF(value(created, "width"), value(created, "height")), c.size);
    }
    const std::size_t before = history().size();
    tools().useCreateTool(FloatingToolboxItemType::Rectangle);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at({0, 0}));
    move({30, 30}, Qt::LeftButton);
    QTest::keyClick(viewport(), Qt::Key_Escape);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at({30, 30}));
    const std::vector<std::string> rows = history();
    EXPECT_TRUE(std::none_of(rows.begin() + before, rows.end(), [](const std::string &row) {
        return row.starts_with("Create");
    }));
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
}

TEST_F(ToolsOnAView, AClickedTextIsCentredTextInTheDefaultColour)
{
    createPage();
    show(1.0, {200, 100});
    tools().useCreateTool(FloatingToolboxItemType::Text);
    click({200, 100});
    ASSERT_EQ(selected().size(), 1);
    const ObjectId created{selected().first().internalId()};
    EXPECT_EQ(QRectF(value(created, "x"), value(created, "y"), value(created, "width"), value(created, "height")),
              QRectF(170, 93, 60, 15));
    const PropertyValue text = m_model.propertyValue(PropertyId(created, BuiltinIds::Property::Text::text));
    ASSERT_TRUE(std::holds_alternative<Utils::ShortString>(text));
    EXPECT_EQ(std::string_view(std::get<Utils::ShortString>(text)), "Text");
    const PropertyValue alignment = m_model.propertyValue(PropertyId(created, BuiltinIds::Property::Text::horizontalAlignment));
    ASSERT_TRUE(std::holds_alternative<EnumeratorId>(alignment));
    EXPECT_EQ(SystemStorage::enumeratorName(std::get<EnumeratorId>(alignment).packed()), "AlignHCenter");
}

TEST_F(ToolsOnAView, NewTextIsDarkInEveryInterfaceTheme)
{
    createPage();
    show(1.0, {200, 100});
    // The text kinds and their colour properties.
    const std::pair<FloatingToolboxItemType, int> kinds[] = {{FloatingToolboxItemType::Text, BuiltinIds::Property::Text::color},
                                                             {FloatingToolboxItemType::TextInput, BuiltinIds::Property::TextInput::color},
                                                             {FloatingToolboxItemType::TextEdit, BuiltinIds::Property::TextEdit::color}};
    for (const char *themeFile : {"design", "dark", "default"}) {
        auto *theme = new Utils::Theme(QString::fromLatin1(themeFile));
        QSettings settings(TestSupport::sourcePath(QStringLiteral("share/zizidozivez/themes/%1.theme").arg(themeFile)), QSettings::IniFormat);
        theme->readSettings(settings);
        Utils::setMavrenTheme(theme);
        for (const auto &[kind, colourProperty] : kinds) {
            tools().useCreateTool(kind);
            click({200, 100});
            ASSERT_EQ(selected().size(), 1);
            const PropertyValue colour = m_model.propertyValue(
                PropertyId(selected().first(), PropertyDeclarationId{colourProperty}));
            ASSERT_TRUE(std::holds_alternative<QColor>(colour)) << themeFile;
            EXPECT_EQ(std::get<QColor>(colour), QColor(0x1f1f1f)) << themeFile << " " << colourProperty;
        }
    }
    Utils::setMavrenTheme(nullptr);
}

TEST_F(ToolsOnAView, CreatedInsideAFrameItIsAChildInContentCoordinates)
{
    createPage();
    const ObjectId frame = createRectangle(m_page, {100, 100, 300, 300}, true);
    syncGeometry(frame);
    show(1.0, {250, 250});
    expectClickedRectangleInside(frame);
}

// A layer beyond the canvas rectangle, as the inspector can place one
// (x up to 65535, the rectangle ends at 20000), is brought into view by
// both fit commands, on either side.
// Layers the render process has not reported yet (just pasted or drawn, on
// a loaded machine) stand where the model puts them: keys and drags move
// them, and a shape drawn inside a new frame goes into it. The report,
// once there, has the last word.
TEST_F(ToolsOnAView, LayersWithoutAReportYetStandWhereTheModelPutsThem)
{
    createPage();
    const ObjectId frame = createRectangle(m_page, {100, 100, 300, 300}, true);
    const ObjectId shape = createRectangle(m_page, {600, 100, 100, 100});
    const ObjectId follower = createRectangle(m_page, {0, 500, 50, 50});
    {
        ProjectModelTransaction transaction{m_model, "Bind"};
        m_model.setProperty(PropertyId(follower, declaration("x")), PropertyId(frame, declaration("width")));
    }
    show(1.0, {400, 250});

    // Where a bound position is, only the render process knows: no guess
    // is written over the binding.
    const NodeId selectedFollower = follower;
    m_model.replaceSelection(m_page, std::span<const NodeId>(&selectedFollower, 1));
    const std::size_t beforeFollower = history().size();
    QTest::keyClick(viewport(), Qt::Key_Right);
    EXPECT_TRUE(std::holds_alternative<PropertyId>(m_model.propertyValue(PropertyId(follower, declaration("x")))));
    EXPECT_EQ(history().size(), beforeFollower);
    // Nor does a child of a Row (a frame here), which the Row places.
    ObjectId row;
    {
        ProjectModelTransaction transaction{m_model, "Create row"};
        ObjectCreationRequest request;
        request.typeId = TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Row"))};
        request.kind = 1;
        request.placement = Placement::under(m_page);
        row = m_model.createObjects(request);
    }
    const NodeId inRow = createRectangle(row, {0, 0, 20, 20});
    m_model.replaceSelection(m_page, std::span<const NodeId>(&inRow, 1));
    QTest::keyClick(viewport(), Qt::Key_Right);
    EXPECT_EQ(value(ObjectId{inRow.internalId()}, "x"), 0);
    EXPECT_EQ(history().size(), beforeFollower + 2);

    const NodeId selectedShape = shape;
    m_model.replaceSelection(m_page, std::span<const NodeId>(&selectedShape, 1));
    QTest::keyClick(viewport(), Qt::Key_Right);
    EXPECT_EQ(value(shape, "x"), 601);
    EXPECT_EQ(history().back(), "Move 1 items");

    drag({650, 150}, {{660, 150}, {670, 150}, {681, 150}});
    EXPECT_EQ(value(shape, "x"), 632);
    EXPECT_EQ(value(shape, "y"), 100);

    // Moved by another hand (the inspector, an undo): the handles follow.
    {
        ProjectModelTransaction transaction{m_model, "Set x"};
        m_model.setProperty(PropertyId(shape, declaration("x")), 800.0);
    }
    const QRectF moved(800, 100, 100, 100);
    int handles = 0;
    for (QGraphicsItem *item : m_scene.items()) {
        if (item->type() != ResizeHandleItem::Type || !item->isVisible())
            continue;
        ++handles;
        const QPointF p = item->scenePos();
        EXPECT_TRUE(moved.adjusted(-1, -1, 1, 1).contains(p) && !moved.adjusted(1, 1, -1, -1).contains(p)) << p.x();
    }
    EXPECT_GT(handles, 0);

    expectClickedRectangleInside(frame);

    // A report that the layer is laid out by its parent takes the keys away.
    m_model.replaceSelection(m_page, std::span<const NodeId>(&selectedShape, 1));
    QmlPuppetCommunication::Information laidOut = geometry({800, 100}, {100, 100});
    laidOut.isMovable = true;
    laidOut.isInLayoutable = true;
    m_model.instanceInformationChanged(shape, laidOut);
    const std::size_t before = history().size();
    QTest::keyClick(viewport(), Qt::Key_Right);
    EXPECT_EQ(value(shape, "x"), 800);
    EXPECT_EQ(history().size(), before);
}

// The pointer leaves a handle faster than the scene hands moves on, a late
// report comes in, and the click lands where the pointer is now: it
// selects what is there, it does not resize what the handle was for.
TEST_F(ToolsOnAView, AClickRightAfterLeavingAHandleActsWhereThePointerIs)
{
    createScene();
    show();
    viewport()->setAttribute(Qt::WA_UnderMouse);
    click({450, 50});
    move({500, 50});
    ASSERT_EQ(tools().activeTool(), tools().resizeTool());

    clockNow += 5;
    const QPoint onK = at({725, 25});
    QMouseEvent away(QEvent::MouseMove, onK, viewport()->mapToGlobal(onK), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport(), &away);
    syncGeometry(m_g);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onK);
    EXPECT_EQ(selected(), QList<NodeId>{id(m_k)});
    EXPECT_EQ(value(m_g, "width"), 100);
    EXPECT_NE(history().back(), "Resize item");
}

TEST_F(ToolsOnAView, FittingShowsALayerBeyondTheCanvasRectangle)
{
    createPage();
    const ObjectId far = createRectangle(m_page, {60000, -66, 100, 80});
    syncGeometry(far);
    show(1.0, {0, 0});
    const auto centreShown = [&](ObjectId node) {
        const QRectF rect = m_scene.itemForNodeId(node)->sceneBoundingRect();
        return viewport()->rect().contains(at(rect.center()));
    };
    // The pointer rests on the canvas, as when the shortcut is pressed.
    move({0, 0});
    ASSERT_FALSE(centreShown(far));
    view()->zoomToFit();
    EXPECT_TRUE(centreShown(far));
    EXPECT_EQ(view()->zoom(), 6.0);

    const ObjectId left = createRectangle(m_page, {-65000, -50000, 100, 80});
    syncGeometry(left);
    {
        ProjectModelTransaction transaction{m_model, "Select"};
        const NodeId ids[]{left};
        m_model.replaceSelection(m_page, ids);
    }
    ASSERT_EQ(selected(), QList<NodeId>{left});
    view()->setZoom(1.0);
    view()->centerOn(0, 0);
    move({0, 0});
    view()->zoomToSelection();
    EXPECT_TRUE(centreShown(left));
}

TEST_F(ToolsOnAView, PanningScrollsAgainstThePointerAtAnyZoom)
{
    createPage();
    for (double zoom : {1.0, 4.0}) {
        show(zoom, {0, 0});
        tools().usePanTool();
        const int h = view()->horizontalScrollBar()->value();
        const int v = view()->verticalScrollBar()->value();
        const QPoint start(300, 300);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
        // The throttle's clock starts with the first move; the pan's first step only records.
        for (QPoint pos : {start, start, start + QPoint(30, 10)}) {
            clockNow += 40;
            QMouseEvent event(QEvent::MouseMove, pos, viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(viewport(), &event);
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, start + QPoint(30, 10));
        EXPECT_EQ(view()->horizontalScrollBar()->value(), h - 30) << zoom;
        EXPECT_EQ(view()->verticalScrollBar()->value(), v - 10) << zoom;
    }
}

QByteArray pngBytes(QSize size)
{
    return TestSupport::imageFileBytes(size, Qt::red);
}

TEST_F(ToolsOnAView, DroppedAssetsCascadeInOneRowAndCorruptDataChangesNothing)
{
    createPage();
    show(1.0, {100, 100});
    std::vector<AssetId> assets;
    {
        ProjectModelTransaction transaction{m_model, "Assets"};
        for (int i = 0; i < 3; ++i) {
            const QByteArray bytes = pngBytes(QSize(30 + i, 20));
            const std::string name = std::format("picture {}", i); // outlives the view the asset keeps
            NewAsset asset;
            asset.mimeType = "image";
            asset.mimeSubtype = "png";
            asset.displayName = name;
            asset.content = std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size())));
            assets.push_back(m_model.addAsset(asset));
        }
    }
    auto *drop = dynamic_cast<DropTool *>(tools().dropTool());
    ASSERT_NE(drop, nullptr);
    drop->placeImages([&] { return drop->readDraggedAssets(Assets::encodeAssetIds(assets)); }, {100, 50});
    ASSERT_EQ(selected().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const NodeId image = selected().at(i);
        EXPECT_EQ(QPointF(value(image, "x"), value(image, "y")), QPointF(100 + 20 * i, 50 + 20 * i));
        EXPECT_EQ(value(image, "width"), 30 + i);
    }
    EXPECT_EQ(history().back(), "Drop images");

    const std::size_t before = history().size();
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->close();
        }
    });
    closer.start(20);
    TestSupport::MessageCapture capture;
    drop->placeImages([&] { return drop->readDraggedAssets(QByteArray("\x01\x02", 2)); }, {100, 50});
    EXPECT_EQ(shown, QStringLiteral("The assets could not be added to the project."));
    EXPECT_TRUE(capture.contains(QStringLiteral("Failed to import dropped images:")));
    EXPECT_EQ(history().size(), before);
    EXPECT_EQ(selected().size(), 3);
}

// Qt read a dragged SVG's size by following everything it draws: one that
// draws a billion squares held the program at the drop. It is placed at the
// size of a picture without one.
TEST_F(ToolsOnAView, ADroppedSvgDrawingPastTheLimitIsPlacedWithoutReadingItsSize)
{
    createPage();
    show(1.0, {100, 100});
    const QByteArray bytes = TestSupport::multiplyingSvg(9, 10);
    // Plain, and compressed as another program may store it.
    for (const auto &[subtype, content] :
         {std::pair{"svg+xml", bytes}, {"svg+xml-compressed", TestSupport::gzipped(bytes)}}) {
        std::vector<AssetId> assets;
        {
            ProjectModelTransaction transaction{m_model, "Assets"};
            NewAsset asset;
            asset.mimeType = "image";
            asset.mimeSubtype = subtype;
            asset.displayName = "Many";
            asset.content = std::as_bytes(std::span(content.constData(), std::size_t(content.size())));
            assets.push_back(m_model.addAsset(asset));
        }
        auto *drop = dynamic_cast<DropTool *>(tools().dropTool());
        ASSERT_NE(drop, nullptr);
        drop->placeImages([&] { return drop->readDraggedAssets(Assets::encodeAssetIds(assets)); }, {100, 50});
        ASSERT_EQ(selected().size(), 1) << subtype;
        EXPECT_EQ(value(selected().front(), "width"), 100) << subtype;
        EXPECT_EQ(value(selected().front(), "height"), 100) << subtype;
    }
}

// A frame a file from elsewhere names with a megabyte: its label on the
// canvas shows the start of the name, as wide as that start.
TEST_F(ToolsOnAView, TheLabelOfAFrameWithAMegabyteNameShowsItsStart)
{
    createScene();
    {
        ProjectModelTransaction transaction{m_model, "Name"};
        m_model.setDisplayName(NodeId{m_f.internalId()}, std::string(1 << 20, 'x'));
    }
    show();
    click({250, 150});
    ASSERT_EQ(selected(), QList<NodeId>{id(m_f)});
    const SelectionOverlay &overlay = selection().overlay();
    ASSERT_NE(overlay.m_labelItem, nullptr);
    const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(overlay.m_labelItem->childItems().value(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QString(Utils::LongestShownLine, 'x') + QChar(0x2026));
    EXPECT_LT(overlay.m_labelItem->boundingRect().width(),
              QFontMetrics(text->font()).horizontalAdvance(QString(Utils::LongestShownLine + 100, 'x')));
}

// The render process answers for many items at once; the feedback follows
// all of them, and the frame's name label follows the frame among them.
TEST_F(ToolsOnAView, OneAnswerForManyItemsMovesTheWholeSelectionFeedback)
{
    createScene();
    show();
    click({250, 150});
    ASSERT_EQ(selected(), QList<NodeId>{id(m_f)});
    const SelectionOverlay &overlay = selection().overlay();
    ASSERT_NE(overlay.m_labelItem, nullptr);
    const QPointF labelBefore = overlay.m_labelItem->pos();

    const auto answer = [&](double dx) {
        QmlPuppetCommunication::Information frame = geometry({dx, 0}, {300, 200});
        QmlPuppetCommunication::Information child = geometry({20, 20}, {50, 50});
        QmlPuppetCommunication::Information apart = geometry({400 + dx, 0}, {100, 100});
        frame.isMovable = child.isMovable = apart.isMovable = true;
        const QmlPuppetCommunication::InstanceInformation records[] = {
            {std::int32_t(m_f.internalId()), frame}, {std::int32_t(m_r.internalId()), child}, {std::int32_t(m_g.internalId()), apart}};
        m_model.instancesInformationChanged(records);
        // The tools hear of a turn's answers once the turn's messages are in.
        QCoreApplication::sendPostedEvents();
    };
    answer(50);
    EXPECT_EQ(overlay.m_labelItem->pos(), labelBefore + QPointF(50, 0));
    EXPECT_EQ(overlay.m_boundsItem->rect(), QRectF(50, 0, 300, 200));

    click({500, 50}, Qt::ShiftModifier); // adds G
    ASSERT_EQ(sortedSelection(), (QList<NodeId>{id(m_f), id(m_g)}));
    answer(80);
    EXPECT_EQ(selection().overlay().m_boundsItem->rect(), QRectF(80, 0, 500, 200));
    const GuideLabelItem *size = selection().sizeLabel().label();
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text(), QStringLiteral("100 \u00d7 100")); // frames are not measured
}

// The outlines of selected layers follow them where they go without a
// report of their own: a frame's report moves the layers it holds, and a
// layer moved into a frame keeps its place in its new parent.
TEST_F(ToolsOnAView, TheSelectionFollowsLayersThatTheirFramesPlace)
{
    createScene();
    show();
    click({40, 40}, Qt::ControlModifier); // R, inside F
    click({450, 50}, Qt::ShiftModifier);  // and G
    ASSERT_EQ(sortedSelection(), (QList<NodeId>{id(m_r), id(m_g)}));
    const SelectionOverlay &overlay = selection().overlay();
    const auto outlineOf = [&](ObjectId node) {
        const QGraphicsPolygonItem *outline = overlay.m_outlines.value(m_scene.itemForNodeId(node));
        return outline ? outline->polygon().boundingRect() : QRectF();
    };
    ASSERT_EQ(outlineOf(m_r), QRectF(20, 20, 50, 50));

    QmlPuppetCommunication::Information frame = geometry({50, 0}, {300, 200});
    frame.isMovable = true;
    const QmlPuppetCommunication::InstanceInformation records[] = {{std::int32_t(m_f.internalId()), frame}};
    m_model.instancesInformationChanged(records);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(outlineOf(m_r), QRectF(70, 20, 50, 50));
    EXPECT_EQ(overlay.m_boundsItem->rect(), QRectF(70, 0, 430, 100));

    // G into F, where it stands at (400, 0) of F's own place.
    {
        ProjectModelTransaction transaction{m_model, "Move 1 nodes"};
        const NodeId moved = id(m_g);
        m_model.moveNodesUnder(std::span<const NodeId>(&moved, 1), id(m_f));
    }
    ASSERT_EQ(m_scene.itemForNodeId(m_g)->parentLayerItem(), m_scene.itemForNodeId(m_f));
    EXPECT_EQ(outlineOf(m_g), QRectF(450, 0, 100, 100));
    EXPECT_EQ(overlay.m_boundsItem->rect(), QRectF(70, 0, 480, 100));
    const GuideLabelItem *size = selection().sizeLabel().label();
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->pos(), QPointF(310, 100));
}

TEST_F(ToolsOnAView, TheSizeLabelAndAltMeasurement)
{
    createScene();
    show();
    click({450, 50});
    const GuideLabelItem *label = selection().sizeLabel().label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("100 \u00d7 100"));

    // Alt over K: the gap between G and K, 200 units.
    DistanceMeasurement measurement(&m_scene);
    measurement.setAltActive(true);
    measurement.update(m_scene.itemsAt({720, 20}));
    const GuideLayer *layer = m_scene.upperGuideLayer();
    ASSERT_TRUE(layer->labels().first()->isVisible());
    EXPECT_EQ(layer->labels().first()->text(), QStringLiteral("200"));
    // Touching within half a unit: nothing.
    {
        ProjectModelTransaction transaction{m_model, "Touch"};
        m_model.setProperty(PropertyId(m_k, declaration("x")), 500.5);
    }
    syncGeometry(m_k);
    measurement.update(m_scene.itemsAt({520, 20}));
    EXPECT_FALSE(layer->labels().first()->isVisible());
}

TEST_F(ToolsOnAView, AModelExceptionInADragEndsAtTheSceneWithNothingOpen)
{
    createScene();
    show();
    click({450, 50});
    const std::size_t before = history().size();
    m_model.addObserver(&m_failing);
    m_failing.m_fail = true;
    TestSupport::MessageCapture capture;
    EXPECT_NO_THROW(drag({450, 50}, {{480, 50}, {520, 50}}));
    m_failing.m_fail = false;
    EXPECT_FALSE(m_model.isInTransaction());
    EXPECT_FALSE(tools().hasPendingTransaction());
    EXPECT_EQ(value(m_g, "x"), 400);
    EXPECT_EQ(history().size(), before);
    EXPECT_TRUE(capture.contains(QStringLiteral("write refused by the fixture")));
}

TEST_F(ToolsOnAView, AFailedSelectionRollsBackItsOwnStepAndEndsAtTheScene)
{
    createScene();
    show();
    const std::size_t before = history().size();
    m_model.addObserver(&m_failing);
    m_failing.m_failSelection = true;
    TestSupport::MessageCapture capture;
    EXPECT_NO_THROW(click({450, 50}));
    EXPECT_NO_THROW(QTest::keyClick(viewport(), Qt::Key_Escape));
    m_failing.m_failSelection = false;
    EXPECT_FALSE(m_model.isInTransaction());
    EXPECT_EQ(history().size(), before);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(capture.contains(QStringLiteral("selection refused by the fixture")));
    // The canvas goes on working.
    click({450, 50});
    EXPECT_EQ(selected(), QList<NodeId>{id(m_g)});
}

TEST_F(ToolsOnAView, AGestureThatWroteNothingLeavesNoRowAndUndoRevertsTheEditBefore)
{
    createScene();
    show();
    click({450, 50});
    drag({450, 50}, {{470, 50}, {480, 50}});
    ASSERT_EQ(value(m_g, "x"), 430);
    syncGeometry(m_g);
    const std::size_t before = history().size();

    // A press and release on the selection: the move tool, nothing moved.
    tools().setActiveTool(tools().moveTool());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at({480, 50}));
    // The same on a resize handle.
    move({530, 50});
    ASSERT_EQ(tools().activeTool(), tools().resizeTool());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at({530, 50}));
    EXPECT_EQ(history().size(), before);

    m_model.undo();
    EXPECT_EQ(value(m_g, "x"), 400);
}

// Two layers that are each other's parent in a hand-edited file: the page
// opened into freed items. The smaller one is shown at the top of the page,
// the other below it, each once.
TEST_F(CanvasSync, AParentCycleInTheFileOpensWithTheCycleBroken)
{
    TestSupport::DamagedProjects files(std::filesystem::path(m_dir.filePath(QStringLiteral("made")).toStdString()));
    std::vector<TestSupport::ProjectFileCase> opening = files.opening();
    const auto cycle = std::ranges::find(opening, std::string("parent cycle"), &TestSupport::ProjectFileCase::name);
    ASSERT_NE(cycle, opening.end());
    const std::string path = m_dir.filePath(QStringLiteral("Cycle.orvex")).toStdString();
    ASSERT_TRUE(TestSupport::DamagedProjects::write(path, cycle->bytes));
    m_resources.reset();
    m_resources = std::make_unique<ProjectResources>(path, &m_observers, &m_notifier, m_context);
    m_currentStorage = &m_resources->storage();
    ASSERT_EQ(m_resources->openingNotes().size(), 1u);
    EXPECT_TRUE(m_resources->openingNotes().front().find("parent cycle") != std::string::npos);

    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    {
        ProjectModelTransaction transaction{m_model, "Show page"};
        m_model.setActivePage(files.ids().page);
    }

    ASSERT_EQ(m_scene.activePageId(), NodeId(files.ids().page));
    LayerItem *card = m_scene.itemForNodeId(files.ids().card);
    LayerItem *title = m_scene.itemForNodeId(files.ids().title);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(card->parentLayerItem(), nullptr);
    EXPECT_EQ(title->parentLayerItem(), card);
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 2);
    qsizetype layerItems = 0;
    for (QGraphicsItem *item : m_scene.items())
        layerItems += layerItemCast(item) != nullptr;
    EXPECT_EQ(layerItems, 2);
    // The canvas keeps working on it.
    m_observer.nodesCreated(std::array{NodeId(files.ids().card)});
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 2);
    m_model.detachProject();
    EXPECT_TRUE(m_scene.nodeIdItemHash().isEmpty());
}

} // namespace
