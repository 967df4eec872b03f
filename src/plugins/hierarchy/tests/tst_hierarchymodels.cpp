/*
 * Drives the layers model and the pages model of a fixture project through the item model
 * interface of Qt and checks rows, roles, edits, drags and the project's history. A test fills the
 * project with addLayers(), with SQL given to execute() or inside a ProjectModelTransaction, acts
 * on a model, a view or the project, and reads back the rows through rowIds() and the stored state
 * through rows() and history(). SQL written with execute() is followed by manager.refresh() before
 * the models are read, whereas several tests read the rows directly after a transaction or an
 * undo. Rows are looked up by node id with indexOfNode(), since row numbers shift when something
 * moves.
 */
#include "hierarchyfixture.h"

#include <hierarchy/nodeidpayload.h>
#include <sqlite/sqliteexception.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QIcon>
#include <QMimeData>
#include <QTreeView>

namespace {

using namespace HierarchyTest;
using Hierarchy::HiddenRole;

using HierarchyModels = HierarchyFixture;

// The two testers stay attached for the whole test and abort it at the first inconsistency,
// because they run in Fatal mode. The checks after them walk the tree by hand: c, b, a at the top
// level, child under c, and back up from child to row 0.
TEST_F(HierarchyModels, LayersShowTopmostFirstAndPassTheModelTester)
{
    addLayers();
    QAbstractItemModelTester layersTester(&manager.layersModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester pagesTester(&manager.pagesModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(rowIds(), (std::vector<int>{c, b, a}));
    EXPECT_EQ(rowIds(manager.layersModel().index(0, 0)), std::vector<int>{child});
    // The way up must give an index equal to the one the way down started from. Equality of
    // QModelIndex covers row, column, internal id and model, so a parent() that found the right
    // node but a wrong row would fail here.
    EXPECT_EQ(manager.layersModel().parent(manager.layersModel().index(0, 0, manager.layersModel().index(0, 0))),
              manager.layersModel().index(0, 0));
    EXPECT_EQ(manager.pagesModel().rowCount(), 1);
}

// A row the canvas's selection reaches before the view has walked down to
// it names its parent by the parent's own row, topmost first.
TEST_F(HierarchyModels, ARowFoundByItsNodeNamesItsParentByItsRow)
{
    addLayers();
    auto &layers = manager.layersModel();

    // Nothing has asked the model for c's rows before this line, so parent() cannot lean on an
    // index handed out earlier. It has to work out the row of c from the node itself: c is
    // topmost, hence row 0.
    const QModelIndex parent = layers.parent(layers.indexOfNode(child));

    EXPECT_EQ(parent.internalId(), quintptr(c));
    EXPECT_EQ(parent.row(), 0);
    EXPECT_EQ(parent, layers.index(0, 0));
}

// The numbers are sums of Qt::ItemFlag values. 0x29 is selectable, drop enabled and enabled (1 + 8
// + 32); 0xA1 is selectable, enabled and never has children (1 + 32 + 128). The frame c therefore
// takes drops, while a, at row 2, does not and promises the view that it has nothing to expand.
TEST_F(HierarchyModels, FlagsToolTipsAndKinds)
{
    addLayers();
    auto &layers = manager.layersModel();
    // The mask 0x06 takes out editable (2) and drag enabled (4), so the name column is checked
    // here without regard to those two flags.
    EXPECT_EQ(int(layers.flags(layers.index(0, 0)) & ~0x06), 0x29);
    EXPECT_EQ(int(layers.flags(layers.index(2, 0)) & ~0x06), 0xA1);
    // Column 1 is compared without the mask. Besides user checkable (0x10), the line thus demands
    // that the cell can be neither edited nor dragged.
    EXPECT_EQ(int(layers.flags(layers.index(2, 1))), 0xA1 | 0x10);
    // The invalid index stands for the root. Its drop flag is what lets a view offer a drop at the
    // top level, between or below the rows.
    EXPECT_EQ(int(layers.flags({})), 0x08);
    EXPECT_EQ(layers.data(layers.index(0, 0), Qt::ToolTipRole).toString(), "Frame");
    EXPECT_EQ(layers.data(layers.index(1, 0), Qt::ToolTipRole).toString(), "Rectangle");
    EXPECT_EQ(layers.data(layers.index(1, 1), Qt::ToolTipRole).toString(), "Toggle hide / show.");
    EXPECT_EQ(layers.data(layers.index(1, 2), Qt::ToolTipRole).toString(), "Toggle lock / unlock.");
}

// The name depends on the traits as well as on the type: type 76 reads Frame with traits 1 but
// Component with traits 2 or 3. A component also has a foreground colour, while the other kinds
// return an invalid variant for that role and so leave the text colour to the view.
TEST_F(HierarchyModels, KindsNameTheirRowsAndComponentsColourThem)
{
    const struct
    {
        int traits;
        int type;
        const char *name;
        bool component;
    } cases[] = {
        {1, 76, "Frame", false},          {4, 397, "Rectangle", false}, {4, 122, "Ellipse", false},
        {4, 400, "Polygon", false},       {4, 467, "Star", false},      {4, 489, "Text", false},
        {4, 511, "Text Input", false},    {4, 503, "Text Edit", false}, {4, 189, "Image", false},
        {3, 76, "Component", true},       {2, 76, "Component", true},
    };
    const int p = page.internalId();
    // addLayers() is not called in this test, so the ids from a upwards are free: the first case
    // gets a, the eleventh a + 10.
    for (std::size_t index = 0; index < std::size(cases); ++index)
        execute(insertObject(a + int(index), p, double(index + 1), cases[index].traits, cases[index].type));
    manager.refresh();
    auto &layers = manager.layersModel();
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const QModelIndex row = layers.indexOfNode(a + int(index));
        EXPECT_EQ(layers.data(row, Qt::ToolTipRole).toString().toStdString(), cases[index].name) << index;
        EXPECT_FALSE(layers.data(row, Qt::DecorationRole).value<QIcon>().isNull()) << index;
        EXPECT_EQ(layers.data(row, Hierarchy::ComponentRole).toBool(), cases[index].component) << index;
        // An invalid variant differs from a default colour here: the model must return nothing at
        // all for rows that are not components.
        EXPECT_EQ(layers.data(row, Qt::ForegroundRole).isValid(), cases[index].component) << index;
    }
}

// A name is trimmed before it is compared and stored, so " Hero " becomes Hero. A name of spaces
// alone and a name equal to the current one are turned down with false and leave no history row.
// An empty string is accepted and stores the name of the layer's kind instead.
TEST_F(HierarchyModels, RenameWritesOneHistoryRowAndKeepsNamesOfSpaces)
{
    addLayers();
    auto &layers = manager.layersModel();
    EXPECT_TRUE(layers.setData(layers.index(2, 0), QStringLiteral(" Hero "), Qt::DisplayRole));
    // A history row starts with a token and a space before its description. The substr() cuts that
    // prefix off, so the test does not depend on it.
    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1), "Rename node Node(33554433) to 'Hero'");
    EXPECT_EQ(layers.data(layers.index(2, 0)).toString(), "Hero");

    const auto before = history();
    EXPECT_FALSE(layers.setData(layers.index(2, 0), QStringLiteral("   "), Qt::DisplayRole));
    EXPECT_FALSE(layers.setData(layers.index(2, 0), QStringLiteral("Hero"), Qt::DisplayRole));
    EXPECT_EQ(history(), before);

    EXPECT_TRUE(layers.setData(layers.index(1, 0), QString(), Qt::DisplayRole));
    // The fallback is read from the table and not from the model, which shows that Rectangle was
    // really written and is not merely displayed for a nameless layer.
    EXPECT_EQ(rows("SELECT display_name FROM nodes WHERE id=33554434"), std::vector<std::string>{"Rectangle"});
}

// The value given to setData() does not decide the outcome; the current state does. Here 0 hides a
// shown frame and 2 shows it again, and in TheEyeShowsAStoredVisibleFalseAndBringsTheLayerBack 0
// shows a hidden frame and 2 hides it.
TEST_F(HierarchyModels, ToggleInvertsWhateverIsPassedAndChildrenOfHiddenReadHidden)
{
    addLayers();
    auto &layers = manager.layersModel();
    EXPECT_TRUE(layers.setData(layers.index(0, 1), 0, Qt::CheckStateRole));
    EXPECT_TRUE(layers.data(layers.index(0, 0), HiddenRole).toBool());
    const QModelIndex childIndex = layers.index(0, 1, layers.index(0, 0));
    EXPECT_TRUE(layers.data(childIndex, HiddenRole).toBool());
    // The child was never toggled itself. Its eye reads 2, Qt::Checked, because the frame above it
    // is hidden.
    EXPECT_EQ(layers.data(childIndex, Qt::CheckStateRole).toInt(), 2);

    EXPECT_TRUE(layers.setData(layers.index(0, 1), 2, Qt::CheckStateRole));
    EXPECT_FALSE(layers.data(layers.index(0, 0), HiddenRole).toBool());
}

// A `visible` of false written from elsewhere (an agent, another file)
// shows in the eye like the hidden set, for what the frame holds too; the
// eye brings such a layer back by writing it, in one step. Hide and Show of
// a layer without such a value stay with the hidden set.
TEST_F(HierarchyModels, TheEyeShowsAStoredVisibleFalseAndBringsTheLayerBack)
{
    const int p = page.internalId();
    const int frameId = 33554440, childId = 33554441;
    execute(insertObject(frameId, p, 1.0, 1, BuiltinIds::Type::Item));
    execute(insertObject(childId, frameId, 1.0, 4, BuiltinIds::Type::RectangleShape));
    manager.refresh();
    auto &layers = manager.layersModel();
    const PropertyId visible{ObjectId{frameId}, BuiltinIds::Property::Item::visible};
    // Counts the nodes in the page's stored hidden set. Comparing this count before and after a
    // toggle tells whether the eye changed the set or the visible property, which look the same in
    // the check state.
    const auto hiddenSet = [&] { return model.projectStorage()->selection(SelectionKind::HiddenNodes, NodeId{page}).size(); };
    {
        ProjectModelTransaction transaction{model, "agent"};
        model.writeProperty(visible, QVariant(false));
    }
    // The eye is column 1 of the row that indexOfNode() finds. Both indexes are used to the end of
    // the test, across writes, undo and redo.
    const QModelIndex frame = layers.indexOfNode(frameId).siblingAtColumn(1);
    const QModelIndex inside = layers.indexOfNode(childId).siblingAtColumn(1);
    EXPECT_EQ(layers.data(frame, Qt::CheckStateRole).toInt(), 2);
    EXPECT_EQ(layers.data(inside, Qt::CheckStateRole).toInt(), 2);
    EXPECT_TRUE(layers.data(inside, HiddenRole).toBool());

    const auto before = history().size();
    EXPECT_TRUE(layers.setData(frame, 0, Qt::CheckStateRole));
    // Bringing the layer back is one undo step, and the next check shows that this step wrote true
    // into the property. The undo and redo below depend on that: a single undo must hide the frame
    // and its child again.
    EXPECT_EQ(history().size(), before + 1);
    EXPECT_EQ(model.propertyValue(visible), PropertyValue{true});
    EXPECT_EQ(layers.data(frame, Qt::CheckStateRole).toInt(), 0);
    EXPECT_EQ(layers.data(inside, Qt::CheckStateRole).toInt(), 0);

    model.undo();
    EXPECT_EQ(layers.data(inside, Qt::CheckStateRole).toInt(), 2);
    model.redo();
    EXPECT_EQ(layers.data(inside, Qt::CheckStateRole).toInt(), 0);

    // Hide and Show write the hidden set only.
    const auto shownBefore = hiddenSet();
    EXPECT_TRUE(layers.setData(frame, 2, Qt::CheckStateRole));
    EXPECT_EQ(hiddenSet(), shownBefore + 1);
    EXPECT_EQ(layers.data(inside, Qt::CheckStateRole).toInt(), 2);
    EXPECT_EQ(model.propertyValue(visible), PropertyValue{true});
    EXPECT_TRUE(layers.setData(frame, 0, Qt::CheckStateRole));
    EXPECT_EQ(layers.data(frame, Qt::CheckStateRole).toInt(), 0);
    EXPECT_EQ(hiddenSet(), shownBefore);
}

// Three of the four indexes are cells of the same row. A view that selects whole rows hands over
// one index per column, so the payload has to name b once: ids b and c, two entries for four
// indexes.
TEST_F(HierarchyModels, MimeDataCountsOneRowOnce)
{
    addLayers();
    auto &layers = manager.layersModel();
    std::unique_ptr<QMimeData> data{layers.mimeData({layers.index(1, 0), layers.index(1, 1), layers.index(1, 2),
                                                     layers.index(0, 0)})};
    EXPECT_EQ(data->data("application/vnd.dravikapp.projectnode.list"), "[33554434,33554435]");
    // Text that is no JSON yields an empty result rather than an empty list, so a caller can tell
    // an unreadable payload from one without nodes.
    EXPECT_FALSE(Hierarchy::readNodeIdPayload("not json"));
}

// Both targets would make the frame its own ancestor, once directly and once through its child.
// The last check uses the same payload at the root, which shows that the target is what gets
// refused and not the drag.
TEST_F(HierarchyModels, DropsIntoItselfOrItsSubtreeAreRefused)
{
    addLayers();
    auto &layers = manager.layersModel();
    const QModelIndex frame = layers.index(0, 0);
    std::unique_ptr<QMimeData> data{layers.mimeData({frame})};
    EXPECT_FALSE(layers.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, frame));
    EXPECT_FALSE(layers.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, layers.index(0, 0, frame)));
    EXPECT_TRUE(layers.canDropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
}

// Rows with traits 3 and traits 2 both show as Component, yet a frame takes only the second kind.
// The test pins this difference down with two drags that are equal in everything else.
TEST_F(HierarchyModels, ComponentsGoIntoFramesOnlyWhenExportedOnly)
{
    addLayers();
    const int p = page.internalId();
    const int component = 33554440, exported = 33554441;
    execute(insertObject(component, p, 4.0, 3));
    execute(insertObject(exported, p, 5.0, 2));
    manager.refresh();
    auto &layers = manager.layersModel();
    const QModelIndex frame = layers.indexOfNode(c);
    std::unique_ptr<QMimeData> componentDrag{layers.mimeData({layers.indexOfNode(component)})};
    std::unique_ptr<QMimeData> exportedDrag{layers.mimeData({layers.indexOfNode(exported)})};
    EXPECT_FALSE(layers.canDropMimeData(componentDrag.get(), Qt::MoveAction, -1, 0, frame));
    EXPECT_TRUE(layers.canDropMimeData(exportedDrag.get(), Qt::MoveAction, -1, 0, frame));
}

// The drag lists b, d, a, but the layers arrive as b, a, d, the order in which they were stacked
// before; d was inserted at 0.5 and so lay beneath a. The moved layers go in front of the child
// the frame already holds.
TEST_F(HierarchyModels, ThreeNodesIntoACollapsedFrameAreOneStepThatExpandsIt)
{
    addLayers();
    const int d = 33554442;
    execute(insertObject(d, page.internalId(), 0.5));
    manager.refresh();
    auto &layers = manager.layersModel();
    std::unique_ptr<QMimeData> data{
        layers.mimeData({layers.indexOfNode(b), layers.indexOfNode(d), layers.indexOfNode(a)})};
    const auto before = history().size();

    EXPECT_TRUE(layers.dropMimeData(data.get(), Qt::MoveAction, -1, 0, layers.indexOfNode(c)));

    // The move and the expansion of the frame share this one history row, so one undo takes back
    // both. It is an assertion because the next line reads the last row as the result of the drop.
    ASSERT_EQ(history().size(), before + 1);
    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1), "Move 3 nodes");
    manager.refresh();
    EXPECT_EQ(rowIds(layers.indexOfNode(c)), (std::vector<int>{b, a, d, child}));
    // The frame's expansion is kept as a row of the selections table. Counting one row for c shows
    // that the drop stored it.
    EXPECT_EQ(rows(std::format("SELECT count(*) FROM selections WHERE node_id={}", c)), std::vector<std::string>{"1"});
}

// A drop between two rows places the layers there: Qt names the gap by a
// row number (row r lies between the rows r - 1 and r, topmost first), the
// view by the upper or lower band of the row the pointer is over.
TEST_F(HierarchyModels, LayersDroppedBetweenTwoRowsGoThere)
{
    addLayers();
    Hierarchy::HierarchyWidget &widget = *manager.createWidget();
    auto *view = widget.layersView();
    auto &layers = manager.layersModel();
    ASSERT_EQ(rowIds(), (std::vector<int>{c, b, a}));
    using View = Hierarchy::HierarchyTreeView;
    // One drop and the order expected after it. Row numbers count the dragged layer while it still
    // stands in its old place: c dropped at row 2 of c, b, a lies between b and a and gives b, c,
    // a.
    struct Case
    {
        int dragged;
        int row;    // with onto 0: the row number Qt drops at, in parent
        bool intoFrame;
        int onto;   // else the row the pointer is over, in its band
        int band;
        std::vector<int> topLevel;
        std::vector<int> inFrame;
    };
    const Case cases[] = {
        {a, 1, false, 0, View::OnItem, {c, a, b}, {child}},
        {c, 2, false, 0, View::OnItem, {b, c, a}, {child}},
        {c, 3, false, 0, View::OnItem, {b, a, c}, {child}},
        {a, 0, true, 0, View::OnItem, {c, b}, {a, child}},
        {a, 1, true, 0, View::OnItem, {c, b}, {child, a}},
        {a, -1, false, b, View::Above, {c, a, b}, {child}},
        {c, -1, false, b, View::Below, {b, c, a}, {child}},
        {a, -1, false, child, View::Below, {c, b}, {child, a}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(std::format("{} at row {} onto {} band {}", each.dragged, each.row, each.onto, each.band));
        std::unique_ptr<QMimeData> data{layers.mimeData({layers.indexOfNode(each.dragged)})};
        // Node ids are not 0, so onto can use 0 for "no row under the pointer". The invalid index
        // then stands for the top level, and intoFrame picks c instead.
        const QModelIndex parent = each.onto ? layers.indexOfNode(each.onto)
                                   : each.intoFrame ? layers.indexOfNode(c)
                                                    : QModelIndex();
        // dropMimeData() has no argument for the band, so it is set on the view before the drop.
        // With child under the pointer and the band Below, a joins child's parent and not the top
        // level: the rows become c, b and, in the frame, child, a.
        view->setDropPosition(each.band);
        ASSERT_TRUE(layers.dropMimeData(data.get(), Qt::MoveAction, each.row, 0, parent));
        manager.refresh();
        EXPECT_EQ(rowIds(), each.topLevel);
        EXPECT_EQ(rowIds(layers.indexOfNode(c)), each.inFrame);
        // Each case starts from c, b, a again, so the cases do not depend on their order. The
        // check after the loop shows that the last undo restored the rows too.
        model.undo();
        manager.refresh();
    }
    EXPECT_EQ(rowIds(), (std::vector<int>{c, b, a}));
}

// Payloads that are not ours or do not read never reach a write.
TEST_F(HierarchyModels, ForeignOrBrokenPayloadsAreRefused)
{
    addLayers();
    auto &layers = manager.layersModel();
    const QModelIndex frame = layers.indexOfNode(c);
    // The format is right and the id is that of a real layer, but the object was not made by
    // mimeData(). It is refused all the same, so a matching format and a readable list are not
    // enough. The two payloads below do come from the model and have only their list replaced.
    QMimeData foreign;
    foreign.setData("application/vnd.dravikapp.projectnode.list", "[33554433]");
    std::unique_ptr<QMimeData> broken{layers.mimeData({layers.indexOfNode(a)})};
    broken->setData("application/vnd.dravikapp.projectnode.list", "not json");
    std::unique_ptr<QMimeData> pageIds{layers.mimeData({layers.indexOfNode(a)})};
    // The list reads well but names a page, which is no layer that could move into a frame.
    pageIds->setData("application/vnd.dravikapp.projectnode.list", QByteArray::number(page.internalId()).prepend('[').append(']'));
    const auto before = history();

    for (const QMimeData *data : {static_cast<const QMimeData *>(&foreign), static_cast<const QMimeData *>(broken.get()),
                                  static_cast<const QMimeData *>(pageIds.get())}) {
        EXPECT_FALSE(layers.canDropMimeData(data, Qt::MoveAction, -1, 0, frame));
        // Dropping is tried although canDropMimeData() has said no, because dropMimeData() must
        // hold the rule on its own when it is called directly.
        EXPECT_FALSE(layers.dropMimeData(data, Qt::MoveAction, -1, 0, frame));
    }
    EXPECT_EQ(history(), before);
}

// Pages dropped between two rows go there: row r lies between the rows
// r - 1 and r.
TEST_F(HierarchyModels, PagesDroppedBetweenTwoRowsGoThere)
{
    PageId p2, p3;
    {
        ProjectModelTransaction transaction{model, "pages"};
        p2 = model.createPage(pageRequest("Page2", "Page 2"));
        p3 = model.createPage(pageRequest("Page3", "Page 3"));
    }
    manager.refresh();
    auto &pages = manager.pagesModel();
    const int p1 = page.internalId();
    // Reads the ids of the top-level rows in their shown order, as rowIds() is used for layers in
    // the other tests.
    const auto pageRows = [&] {
        std::vector<int> ids;
        for (int row = 0; row < pages.rowCount(); ++row)
            ids.push_back(int(pages.index(row, 0).internalId()));
        return ids;
    };
    ASSERT_EQ(pageRows(), (std::vector<int>{p1, p2.internalId(), p3.internalId()}));
    struct Case
    {
        int dragged;
        int row;
        std::vector<int> order;
    };
    // As with layers, the row is counted with the dragged page still in place: p1 dropped at row 2
    // of p1, p2, p3 lies between p2 and p3 and ends as the second page. Row 3 is the end of the
    // list.
    const Case cases[] = {
        {p3.internalId(), 0, {p3.internalId(), p1, p2.internalId()}},
        {p3.internalId(), 1, {p1, p3.internalId(), p2.internalId()}},
        {p1, 2, {p2.internalId(), p1, p3.internalId()}},
        {p1, 3, {p2.internalId(), p3.internalId(), p1}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(std::format("{} at row {}", each.dragged, each.row));
        std::unique_ptr<QMimeData> data{pages.mimeData({pages.indexOfNode(each.dragged)})};
        ASSERT_TRUE(pages.dropMimeData(data.get(), Qt::MoveAction, each.row, 0, {}));
        manager.refresh();
        EXPECT_EQ(pageRows(), each.order);
        model.undo();
        manager.refresh();
    }
    EXPECT_EQ(pageRows(), (std::vector<int>{p1, p2.internalId(), p3.internalId()}));
}

// A group cannot go into another group. When a drag mixes a group with pages, the pages move and
// the group is left out, so the history counts two and the target holds p2 and p3. A drag of
// groups alone has nothing left to move and is refused.
TEST_F(HierarchyModels, AGroupAndTwoPagesDroppedIntoAGroupMoveTwoPages)
{
    PageId p2, p3;
    NodeId g1, g2;
    {
        ProjectModelTransaction transaction{model, "pages"};
        p2 = model.createPage(pageRequest("Page2", "Page 2"));
        p3 = model.createPage(pageRequest("Page3", "Page 3"));
        g1 = NodeId{storage().createPageGroup(PageGroupCreationRequest{}).internalId()};
        g2 = NodeId{storage().createPageGroup(PageGroupCreationRequest{}).internalId()};
    }
    manager.refresh();
    auto &pages = manager.pagesModel();
    QAbstractItemModelTester tester(&pages, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::unique_ptr<QMimeData> data{pages.mimeData(
        {pages.indexOfNode(g1.internalId()), pages.indexOfNode(p2.internalId()), pages.indexOfNode(p3.internalId())})};
    std::unique_ptr<QMimeData> groupsOnly{pages.mimeData({pages.indexOfNode(g1.internalId())})};
    const QModelIndex target = pages.indexOfNode(g2.internalId());
    EXPECT_FALSE(pages.canDropMimeData(groupsOnly.get(), Qt::MoveAction, -1, 0, target));

    EXPECT_TRUE(pages.dropMimeData(data.get(), Qt::MoveAction, -1, 0, target));

    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1), "Move 2 pages");
    manager.refresh();
    // The target is looked up again because the index from before the drop need not survive the
    // refresh.
    const QModelIndex group = pages.indexOfNode(g2.internalId());
    ASSERT_EQ(pages.rowCount(group), 2);
    EXPECT_EQ(int(pages.index(0, 0, group).internalId()), p2.internalId());
    EXPECT_EQ(int(pages.index(1, 0, group).internalId()), p3.internalId());
    EXPECT_EQ(rows(std::format("SELECT count(*) FROM selections WHERE node_id={}", g2.internalId())),
              std::vector<std::string>{"1"});
}

// The page list has a format of its own. The first payload comes from the pages model but names
// the layer a; the second names a real page but was not made by the model. Both must fail before a
// step is written, which the unchanged history shows.
TEST_F(HierarchyModels, APageListHoldingALayerIsRefusedBeforeAnyWrite)
{
    addLayers();
    auto &pages = manager.pagesModel();
    std::unique_ptr<QMimeData> data{pages.mimeData({pages.index(0, 0)})};
    data->setData("application/vnd.dravikapp.page.list", "[33554433]");
    QMimeData foreign;
    foreign.setData("application/vnd.dravikapp.page.list", QByteArray::number(page.internalId()).prepend('[').append(']'));
    const auto before = history();
    EXPECT_FALSE(pages.dropMimeData(data.get(), Qt::MoveAction, -1, 0, {}));
    EXPECT_FALSE(pages.dropMimeData(&foreign, Qt::MoveAction, -1, 0, {}));
    EXPECT_EQ(history(), before);
}

TEST_F(HierarchyModels, SelectionsTravelBetweenTheProjectAndTheViews)
{
    addLayers();
    Hierarchy::HierarchyWidget &widget = *manager.createWidget();
    widget.resize(240, 480);
    widget.show();
    QTreeView *view = widget.layersView();
    auto &layers = manager.layersModel();
    {
        ProjectModelTransaction transaction{model, "canvas"};
        const NodeId nodes[] = {NodeId{a}, NodeId{b}};
        model.replaceSelection(NodeId{page.internalId()}, nodes);
    }
    EXPECT_TRUE(view->selectionModel()->isRowSelected(layers.indexOfNode(a).row(), {}));
    EXPECT_TRUE(view->selectionModel()->isRowSelected(layers.indexOfNode(b).row(), {}));
    EXPECT_FALSE(view->selectionModel()->isRowSelected(layers.indexOfNode(c).row(), {}));

    // Adjacent rows are one range of the view's selection; rows apart or
    // under another parent are not joined.
    const struct
    {
        std::vector<int> selected;
        qsizetype ranges;
    } cases[] = {{{a, b, c}, 1}, {{c, a, child}, 3}, {{child, b, c}, 2}};
    for (const auto &selectionCase : cases) {
        {
            ProjectModelTransaction transaction{model, "canvas"};
            std::vector<NodeId> nodes;
            for (int node : selectionCase.selected)
                nodes.push_back(NodeId{node});
            model.replaceSelection(NodeId{page.internalId()}, nodes);
        }
        // An unmerged selection would count one range per row. For a, b, c the rows 0 to 2 form
        // one range; c, a and child give three, because b lies between the first two and child has
        // another parent; child, b and c give two.
        EXPECT_EQ(view->selectionModel()->selection().size(), selectionCase.ranges);
        for (int node : {a, b, c, child}) {
            const QModelIndex index = layers.indexOfNode(node);
            EXPECT_EQ(view->selectionModel()->isRowSelected(index.row(), index.parent()),
                      std::ranges::count(selectionCase.selected, node) == 1)
                << node;
        }
    }

    // From here the selection goes the other way, from the view into the project. The second call
    // adds b to c, so the last history row must speak of both nodes and the stored selection must
    // hold b and c.
    view->selectionModel()->select(layers.indexOfNode(c), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->select(layers.indexOfNode(b), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1), "Select 2 nodes");
    EXPECT_EQ(rows(std::format("SELECT node_id FROM selections WHERE selection_id={} ORDER BY node_id",
                               packed(1, page.internalId()))),
              (std::vector<std::string>{std::to_string(b), std::to_string(c)}));
}

// A refresh rebuilds the rows and the view has to expand c again from the stored state. That must
// not be taken for an expansion by the user, or a refresh would write a step; the count taken
// before it guards this.
TEST_F(HierarchyModels, ExpandingARowIsOneStepAndSurvivesARefresh)
{
    addLayers();
    Hierarchy::HierarchyWidget &widget = *manager.createWidget();
    QTreeView *view = widget.layersView();
    view->expand(manager.layersModel().indexOfNode(c));
    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1), "Expand node Node(33554435)");
    const auto steps = history().size();
    manager.refresh();
    EXPECT_TRUE(view->isExpanded(manager.layersModel().indexOfNode(c)));
    EXPECT_EQ(history().size(), steps);
}

TEST_F(HierarchyModels, AnUndoThatRemovesTheActivePageMovesTheLayersOffIt)
{
    addLayers();
    {
        // Creating the page and activating it belong to one transaction, so a single undo removes
        // the page while it is the active one. The layers then have to return to the first page
        // instead of staying on a node that is gone.
        ProjectModelTransaction transaction{model, "Create page"};
        const PageId second = model.createPage(pageRequest("Page2", "Page 2"));
        model.setActivePage(NodeId{second.internalId()});
    }
    EXPECT_EQ(manager.pagesModel().rowCount(), 2);
    EXPECT_EQ(manager.layersModel().rowCount(), 0);

    model.undo();

    EXPECT_EQ(manager.pageManager().currentPage(), page.internalId());
    EXPECT_EQ(manager.pagesModel().rowCount(), 1);
    EXPECT_EQ(rowIds(), (std::vector<int>{c, b, a}));
}

TEST_F(HierarchyModels, ARolledBackTransactionRefreshesNothing)
{
    addLayers();
    int resets = 0;
    // Bound to the test's scope: the manager resets its models again when it goes.
    QObject scope;
    QObject::connect(&manager.layersModel(), &QAbstractItemModel::modelReset, &scope, [&] { ++resets; });
    try {
        // Leaving the scope normally commits a transaction, as other tests here rely on. The
        // exception leaves it during unwinding instead, so the rename is dropped; the models must
        // not be reset for it and the name of a stays empty.
        ProjectModelTransaction transaction{model, "Failing"};
        model.setDisplayName(NodeId{a}, "Gone");
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(manager.layersModel().data(manager.layersModel().indexOfNode(a)).toString(), "");
}

// The panel hears of an undo while it is applied, before its COMMIT; when the
// COMMIT fails the file keeps the edit, and so do the rows.
TEST_F(HierarchyModels, AnUndoWhoseCommitFailsLeavesTheLayersAsTheFileHoldsThem)
{
    addLayers();
    {
        ProjectModelTransaction transaction{model, "Edit"};
        model.setDisplayName(NodeId{a}, "Hero");
        const NodeId moved{b};
        model.moveNodesUnder(std::span<const NodeId>(&moved, 1), NodeId{c});
    }
    auto &layers = manager.layersModel();
    // Used before and after the failed undo, so that both times the same three things are
    // demanded: the top-level rows, b's parent and a's name.
    const auto shownAsEdited = [&] {
        EXPECT_EQ(rowIds(), (std::vector<int>{c, a}));
        EXPECT_EQ(layers.parent(layers.indexOfNode(b)), layers.indexOfNode(c));
        EXPECT_EQ(layers.data(layers.indexOfNode(a)).toString(), "Hero");
    };
    shownAsEdited();

    sqlite3 *handle = database().sqliteDatabaseHandle();
    sqlite3_commit_hook(handle, [](void *) { return 1; }, nullptr); // the COMMIT becomes a ROLLBACK
    EXPECT_THROW(model.undo(), Sqlite::Exception);
    // The hook must go before the second undo, which would otherwise be turned into a rollback
    // like the first.
    sqlite3_commit_hook(handle, nullptr, nullptr);

    EXPECT_EQ(rows(std::format("SELECT display_name FROM nodes WHERE id={}", a)), std::vector<std::string>{"Hero"});
    shownAsEdited();

    // The history is where the file has it: the next undo takes the edit back.
    model.undo();
    EXPECT_EQ(rowIds(), (std::vector<int>{c, b, a}));
    EXPECT_EQ(layers.data(layers.indexOfNode(a)).toString(), "");
}

// The name offered is the lowest free number: the first row is renamed to Page 1 and Page 3
// exists, so the emptied third row becomes Page 2. Naming it by the count of pages would have
// collided with Page 3.
TEST_F(HierarchyModels, PageRenameToEmptyTakesTheNextFreeName)
{
    {
        ProjectModelTransaction transaction{model, "pages"};
        model.createPage(pageRequest("Page3", "Page 3"));
        model.createPage(pageRequest("Unnamed"));
    }
    manager.refresh();
    auto &pages = manager.pagesModel();
    ASSERT_EQ(pages.rowCount(), 3);
    pages.setData(pages.index(0, 0), QStringLiteral("Page 1"), Qt::DisplayRole);
    EXPECT_TRUE(pages.setData(pages.index(2, 0), QString(), Qt::DisplayRole));
    EXPECT_EQ(pages.data(pages.index(2, 0)).toString(), "Page 2");
    EXPECT_TRUE(pages.data(pages.index(0, 0), Hierarchy::ActivePageRole).toBool());
}

} // namespace
