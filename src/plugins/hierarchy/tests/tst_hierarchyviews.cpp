// The panel's views as widgets, offscreen: highlight runs, their own drop
// position, clicks into empty space, the collapse-all button and the
// scrolling of the selection sync.
#include "hierarchyfixture.h"

#include <extensionsystem/pluginmanager.h>
#include <testsupport/eventloop.h>
#include <utils/settings.h>
#include <utils/stringutils.h>

#include <QLineEdit>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <format>

namespace {

using namespace HierarchyTest;
using Hierarchy::HierarchyTreeView;

// Puts a shown panel on top of the project fixture. Row rectangles, clicks and drags need a
// laid-out widget, which is why the constructor fixes its size and shows it. Tests that click
// below the last row rely on 480 pixels being more than their few rows fill.
class HierarchyViews : public HierarchyFixture
{
protected:
    HierarchyViews()
    {
        widget = manager.createWidget();
        widget->resize(240, 480);
        widget->show();
    }

    // A drag of the data moving over the view's viewport at the point.
    void dragOver(HierarchyTreeView *view, QMimeData *data, QPoint point)
    {
        // Qt sends an enter event before the moves of a drag, and the view takes up its dragging
        // state with it. sendEvent() delivers both events at once, so the drop position can be
        // read when dragOver() returns. No drop or leave event follows, so the view stays in that
        // state.
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent event(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }

    // The name editor of the node's layer row, opened, with the text typed
    // in; null when the row opens none.
    QLineEdit *typeLayerName(int node, const QString &text)
    {
        auto *view = widget->layersView();
        // The call goes through QAbstractItemView, where edit() with one index is public; an
        // overload in a derived view would hide it. The text is only put into the editor, so a
        // test still has to press Return to commit it.
        static_cast<QAbstractItemView *>(view)->edit(manager.layersModel().indexOfNode(node));
        auto *editor = view->findChild<QLineEdit *>("NameItemEditor");
        if (editor)
            editor->setText(text);
        return editor;
    }

    Hierarchy::HierarchyWidget *widget = nullptr;
};

// Both drags point one pixel below a row's top edge and both yield Above. The marker shows for the
// first row alone, whose upper edge is the edge of the view; for the next row the line lies inside
// the viewport and the marker stays hidden.
TEST_F(HierarchyViews, ADropLineAtTheViewsTopEdgeShowsItsDiamondThroughTheMarker)
{
    addLayers();
    auto *view = widget->layersView();
    auto &layers = manager.layersModel();
    std::unique_ptr<QMimeData> data{layers.mimeData({layers.indexOfNode(a)})};
    const QRect top = view->visualRect(layers.indexOfNode(c));
    const QRect next = view->visualRect(layers.indexOfNode(b));

    dragOver(view, data.get(), top.topLeft() + QPoint(30, 1));
    ASSERT_EQ(view->dropPosition(), HierarchyTreeView::Above);
    EXPECT_TRUE(widget->dropMarker()->isVisible());

    dragOver(view, data.get(), next.topLeft() + QPoint(30, 1));
    ASSERT_EQ(view->dropPosition(), HierarchyTreeView::Above);
    EXPECT_FALSE(widget->dropMarker()->isVisible());
}

// The pair tells whether the row rounds its upper and its lower corners. In a run of c, b, a the
// first row has the upper ones, the last the lower ones and the middle row neither; a lone row has
// both and an unselected row none.
TEST_F(HierarchyViews, AdjacentSelectedRowsPaintAsOneBlock)
{
    addLayers();
    auto *view = widget->layersView();
    auto &layers = manager.layersModel();
    {
        ProjectModelTransaction transaction{model, "canvas"};
        const NodeId nodes[] = {NodeId{a}, NodeId{b}, NodeId{c}};
        model.replaceSelection(NodeId{page.internalId()}, nodes);
    }
    // grab() paints the widget, so the corners are asked for after the new selection has been
    // drawn. The second selection needs a paint of its own for the same reason.
    widget->grab();
    EXPECT_EQ(view->highlightCorners(layers.indexOfNode(c)), std::make_pair(true, false));
    EXPECT_EQ(view->highlightCorners(layers.indexOfNode(b)), std::make_pair(false, false));
    EXPECT_EQ(view->highlightCorners(layers.indexOfNode(a)), std::make_pair(false, true));

    {
        ProjectModelTransaction transaction{model, "canvas"};
        const NodeId nodes[] = {NodeId{b}};
        model.replaceSelection(NodeId{page.internalId()}, nodes);
    }
    widget->grab();
    EXPECT_EQ(view->highlightCorners(layers.indexOfNode(b)), std::make_pair(true, true));
    EXPECT_EQ(view->highlightCorners(layers.indexOfNode(a)), std::make_pair(false, false));
}

// Whether a row has a middle band depends on whether it can take the dragged data. The frame c
// takes a layer, so its centre means OnItem; a rectangle takes no layer and a page takes no group,
// so those rows are split into an upper half, Above, and a lower half, Below.
TEST_F(HierarchyViews, TheViewsOwnDropPositionFollowsTheRowBands)
{
    addLayers();
    PageId second;
    {
        ProjectModelTransaction transaction{model, "group"};
        second = model.createPage(PageCreationRequest{NodeId{}, false, {}, "Page 2"});
        model.createPageGroup("G");
    }
    auto *layersView = widget->layersView();
    auto *pagesView = widget->pagesView();
    auto &layers = manager.layersModel();
    auto &pages = manager.pagesModel();
    std::unique_ptr<QMimeData> layer{layers.mimeData({layers.indexOfNode(a)})};
    // Row 2 is the group, since the two pages stand before it.
    std::unique_ptr<QMimeData> groups{pages.mimeData({pages.index(2, 0)})};
    const QRect frameRow = layersView->visualRect(layers.indexOfNode(c));
    const QRect rectangleRow = layersView->visualRect(layers.indexOfNode(b));
    const QRect pageRow = pagesView->visualRect(pages.indexOfNode(second.internalId()));

    // QRect::center() rounds up the page to the upper of two middle pixels when the height is
    // even: for rows 0 to 19 it gives 9. The offsets of one and three pixels down and two pixels
    // up therefore land clearly in one half.
    const struct
    {
        const char *name;
        HierarchyTreeView *view;
        QMimeData *data;
        QPoint point;
        int expected;
    } cases[] = {
        {"layer over the middle of a frame", layersView, layer.get(), frameRow.center(), HierarchyTreeView::OnItem},
        {"layer near a frame's top", layersView, layer.get(), frameRow.topLeft() + QPoint(20, 1), HierarchyTreeView::Above},
        {"layer over a rectangle's lower half", layersView, layer.get(), rectangleRow.center() + QPoint(0, 3),
         HierarchyTreeView::Below},
        {"groups over a page's middle", pagesView, groups.get(), pageRow.center() + QPoint(0, 1), HierarchyTreeView::Below},
        {"groups over a page's upper half", pagesView, groups.get(), pageRow.center() - QPoint(0, 2),
         HierarchyTreeView::Above},
    };
    for (const auto &entry : cases) {
        dragOver(entry.view, entry.data, entry.point);
        EXPECT_TRUE(entry.view->isDragging()) << entry.name;
        EXPECT_EQ(entry.view->dropPosition(), entry.expected) << entry.name;
    }
}

// The two views treat the same gesture differently. The click lies four pixels above the lower
// edge of the viewport, below the last row. In the layers view it is an edit of the selection and
// leaves a step for zero nodes.
TEST_F(HierarchyViews, AClickIntoEmptySpaceKeepsThePagesButClearsTheLayers)
{
    addLayers();
    {
        ProjectModelTransaction transaction{model, "select"};
        const NodeId nodes[] = {NodeId{a}};
        model.replaceSelection(NodeId{page.internalId()}, nodes);
        const NodeId pages[] = {NodeId{page.internalId()}};
        model.selectPages(pages);
    }
    auto *pagesView = widget->pagesView();
    auto *layersView = widget->layersView();
    const QPoint empty(20, pagesView->viewport()->height() - 4);
    QTest::mouseClick(pagesView->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_TRUE(pagesView->selectionModel()->hasSelection());

    QTest::mouseClick(layersView->viewport(), Qt::LeftButton, {}, QPoint(20, layersView->viewport()->height() - 4));
    EXPECT_FALSE(layersView->selectionModel()->hasSelection());
    EXPECT_EQ(lastStep(), "Select 0 nodes");
}

// A click activates the page, and the view has to keep its current index through the update that
// follows. Without it the Down key would not start from the clicked page.
TEST_F(HierarchyViews, AfterAClickOnAPageDownSelectsTheNextPage)
{
    PageId second;
    {
        ProjectModelTransaction transaction{model, "pages"};
        second = model.createPage(PageCreationRequest{NodeId{}, false, {}, "Page 2"});
        model.createPage(PageCreationRequest{NodeId{}, false, {}, "Page 3"});
    }
    auto *pagesView = widget->pagesView();
    auto &pages = manager.pagesModel();
    QTest::mouseClick(pagesView->viewport(), Qt::LeftButton, {},
                      pagesView->visualRect(pages.indexOfNode(second.internalId())).center());
    ASSERT_EQ(model.activePage().internalId(), second.internalId());
    ASSERT_EQ(pagesView->currentIndex().internalId(), quintptr(second.internalId()));
    // The id is kept instead of the index, because activating a page may rebuild the rows. An
    // invalid index has the internal id 0, so the assertion below also catches a missing row.
    const quintptr next = pagesView->indexBelow(pagesView->currentIndex()).internalId();
    ASSERT_NE(next, 0u);

    QTest::keyClick(pagesView, Qt::Key_Down);

    EXPECT_EQ(pagesView->currentIndex().internalId(), next);
    EXPECT_EQ(quintptr(model.activePage().internalId()), next);
}

// The button follows the expanded rows: disabled while nothing is open, enabled as soon as the
// frame is, disabled again after the collapse. The 0 in the history row is the number of nodes
// that remain expanded, not the number that were closed.
TEST_F(HierarchyViews, CollapseAllIsEnabledByAnExpandedTopLevelRowAndCollapsesInOneStep)
{
    addLayers();
    QToolButton *button = widget->collapseAllButton();
    EXPECT_FALSE(button->isEnabled());

    widget->layersView()->expand(manager.layersModel().indexOfNode(c));
    EXPECT_TRUE(button->isEnabled());

    button->click();
    EXPECT_EQ(lastStep(), "Change expand state of 0 nodes");
    EXPECT_FALSE(widget->layersView()->isExpanded(manager.layersModel().indexOfNode(c)));
    EXPECT_FALSE(button->isEnabled());
}

// A selection made elsewhere has to be brought into sight, whereas one made in the view must not
// move the rows under the pointer. Sixty rows do not fit into the panel, so a wrong scroll shows
// in the scroll bar.
TEST_F(HierarchyViews, ACanvasSelectionScrollsToTheHighestIdAndAViewSelectionDoesNot)
{
    std::vector<int> ids;
    for (int index = 0; index < 60; ++index) {
        ids.push_back(a + index);
        // The order value grows with the id and the highest is shown on top: a + 59 is row 0 and a
        // is row 59.
        execute(insertObject(a + index, page.internalId(), index + 1.0));
    }
    manager.refresh();
    auto *view = widget->layersView();
    auto &layers = manager.layersModel();
    ASSERT_EQ(view->verticalScrollBar()->value(), 0);
    {
        ProjectModelTransaction transaction{model, "canvas"};
        const NodeId nodes[] = {NodeId{ids.back()}, NodeId{ids.front()}};
        model.replaceSelection(NodeId{page.internalId()}, nodes);
    }
    // The lowest row holds the first id, so the highest id is the top row.
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(layers.indexOfNode(ids.back())).center()));
    // From the bottom the top row is out of sight. Selecting it through the view's own selection
    // model would change the scroll value if the panel scrolled to it.
    view->scrollToBottom();
    const int bottom = view->verticalScrollBar()->value();

    view->selectionModel()->select(layers.indexOfNode(ids.back()), QItemSelectionModel::ClearAndSelect
                                                                         | QItemSelectionModel::Rows);

    EXPECT_EQ(lastStep(), "Select 1 nodes");
    EXPECT_EQ(view->verticalScrollBar()->value(), bottom);
}

// The press of the right button sets up the actions before a menu is needed: the rename action is
// bound to the row under the pointer and is hidden over empty space. The persistent index keeps
// pointing at the row when rows are inserted or moved.
TEST_F(HierarchyViews, ARightClickPreparesTheMenuForTheRowUnderIt)
{
    addLayers();
    auto *layersView = widget->layersView();
    auto *pagesView = widget->pagesView();
    auto &layers = manager.layersModel();
    auto &pages = manager.pagesModel();
    auto &layerActions = *manager.layersActions();
    auto &pageActions = *manager.pagesActions();
    const QPoint rectangleRow = layersView->visualRect(layers.indexOfNode(b)).center();

    QTest::mouseClick(layersView->viewport(), Qt::RightButton, {}, rectangleRow);
    EXPECT_TRUE(layerActions.renameAction.isVisible());
    EXPECT_EQ(layerActions.renameAction.index, QPersistentModelIndex(layers.indexOfNode(b)));

    QTest::mouseClick(layersView->viewport(), Qt::RightButton, {}, QPoint(20, layersView->viewport()->height() - 4));
    EXPECT_FALSE(layerActions.renameAction.isVisible());

    const QPoint pageRow = pagesView->visualRect(pages.indexOfNode(page.internalId())).center();
    QTest::mouseClick(pagesView->viewport(), Qt::LeftButton, {}, pageRow);
    // The page is clicked with the left button first, so the right click meets a selected, active
    // page. The project holds just this one page, and its delete action is disabled.
    QTest::mouseClick(pagesView->viewport(), Qt::RightButton, {}, pageRow);
    EXPECT_EQ(pageActions.renameAction.index, QPersistentModelIndex(pages.indexOfNode(page.internalId())));
    EXPECT_EQ(pageActions.renameAction.text(), "Rename page");
    EXPECT_FALSE(pageActions.deleteAction.isEnabled());
}

// The strip shows an eye and a lock per row; a click on either toggles it.
TEST_F(HierarchyViews, AClickOnTheStripTogglesTheRowsVisibilityOrLock)
{
    addLayers();
    auto *strip = widget->layersView()->iconView();
    auto &layers = manager.layersModel();
    const struct
    {
        int column;
        const char *step;
        int role;
    } toggles[] = {{1, "hide", Hierarchy::HiddenRole}, {2, "lock", Hierarchy::LockedRole}};
    // Column 1 is the eye and column 2 the lock, both of the row of b. The strip is a view of its
    // own beside the tree, so the cell is measured and clicked in the strip's viewport; the
    // assertions make sure that the click cannot miss it.
    for (const auto &toggle : toggles) {
        SCOPED_TRACE(toggle.step);
        const QModelIndex index = layers.index(layers.indexOfNode(b).row(), toggle.column);
        const QRect cell = strip->visualRect(index);
        ASSERT_TRUE(cell.isValid());
        ASSERT_TRUE(strip->viewport()->rect().contains(cell));
        EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), 0);

        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, cell.center());

        EXPECT_EQ(lastStep(), std::format("invertSelection({}) node Node({})", toggle.step, b));
        // The role is read from the name column and the check state from the clicked one. Both
        // must report the new state, 2 being Qt::Checked.
        EXPECT_TRUE(layers.data(layers.indexOfNode(b), toggle.role).toBool());
        EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), 2);
    }
}

// A rename confirmed with Return leaves the keyboard in the layers view, so
// the next key (Delete, an arrow, F2) reaches the layers.
TEST_F(HierarchyViews, ARenameConfirmedWithReturnGivesTheFocusBackToTheView)
{
    addLayers();
    auto *view = widget->layersView();
    widget->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test waits for activation
    // before it moves the focus to the view and then to the editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    view->setFocus();
    QLineEdit *editor = typeLayerName(b, "Renamed");
    ASSERT_TRUE(editor);
    editor->setFocus();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return editor->hasFocus(); }));

    QTest::keyClick(editor, Qt::Key_Return);

    // The view disposes of a closed editor later, through the event loop. Only when it is gone is
    // it settled where the focus has ended up.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->findChild<QLineEdit *>("NameItemEditor"); }));
    EXPECT_EQ(QApplication::focusWidget(), view);
}

// Another actor removed the layer behind the panel's back while its name
// editor was open: the refused rename is shown, and nothing leaves through
// the key event.
TEST_F(HierarchyViews, ARenameTheProjectRefusesShowsWhyAndKeepsTheProjectAsItWas)
{
    addLayers();
    QLineEdit *editor = typeLayerName(b, "Renamed");
    ASSERT_TRUE(editor);
    // The SQL removes the layer without a refresh, so the model still shows the row and the editor
    // stays open. The history is read after the deletion and serves as the state that both refused
    // edits must leave alone.
    execute({std::format("DELETE FROM objects WHERE id={}", b), std::format("DELETE FROM nodes WHERE id={}", b)});
    const auto before = history();

    // The catcher has to exist before the key press, so that it meets the box. The box comes after
    // the key event has returned, which is why the test waits for its title.
    MessageBoxCatcher boxes;
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !boxes.titles.isEmpty(); }));
    EXPECT_EQ(boxes.titles, QStringList{"Change Not Made"});
    EXPECT_EQ(boxes.texts.value(0), std::format("The change could not be made: node Node({}) does not exist", b).c_str());
    EXPECT_EQ(history(), before);

    // The lock toggle of the same row.
    auto &layers = manager.layersModel();
    // The row is still in the model, so the strip has a cell for its lock. The catcher keeps the
    // first box, and the second refusal is read at index 1.
    auto *strip = widget->layersView()->iconView();
    const QRect cell = strip->visualRect(layers.index(layers.indexOfNode(b).row(), 2));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return boxes.titles.size() == 2; }));
    EXPECT_TRUE(boxes.texts.value(1).startsWith("The change could not be made: ")) << boxes.texts.value(1).toStdString();
    EXPECT_EQ(history(), before);
}

// A refusal of the database layer that no save-failure box has told: the
// panel's box gives its cause in words, not the exception's class.
TEST_F(HierarchyViews, ARefusalOfTheDatabaseLayerIsShownInWords)
{
    addLayers();
    QLineEdit *editor = typeLayerName(b, "Renamed");
    ASSERT_TRUE(editor);
    execute({"PRAGMA query_only=1"});
    MessageBoxCatcher boxes;
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !boxes.titles.isEmpty(); }));
    execute({"PRAGMA query_only=0"});
    EXPECT_EQ(boxes.texts.value(0), "The change could not be made: the file or its folder is read-only")
        << boxes.texts.value(0).toStdString();
}

// A rename whose step the file cannot take: the project's save-failure box,
// which names the reason, is the only box the user gets.
TEST_F(HierarchyViews, ARenameTheFileCannotTakeShowsOneBox)
{
    addLayers();
    bool reported = false;
    // The handler opens its box without blocking and leaves it to delete itself on close. It holds
    // a reference to the local variable reported, so it is cleared at the end of the test, before
    // that variable is gone.
    model.setSaveFailureHandler([&](const std::exception &error) {
        reported = true;
        auto *box = new QMessageBox(QMessageBox::Warning, "Changes Not Saved", QString::fromUtf8(error.what()),
                                    QMessageBox::Ok, widget->window());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    QLineEdit *editor = typeLayerName(b, "Renamed");
    ASSERT_TRUE(editor);
    // With the project file moved away the rename cannot be saved, and the handler is told instead
    // of the panel's own message being shown.
    std::filesystem::rename(projectPath, projectPath + ".moved");
    const auto before = history();

    MessageBoxCatcher boxes;
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reported; }));
    // A box of the panel's own is queued by now.
    bool handled = false;
    // Queued calls are delivered in the order they were posted, so when this one runs, a box the
    // panel had queued earlier would have opened. Waiting also for no modal widget to be left
    // makes the list of titles complete before it is compared.
    QMetaObject::invokeMethod(qApp, [&] { handled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return handled && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(boxes.titles, QStringList{"Changes Not Saved"});
    EXPECT_EQ(history(), before);
    model.setSaveFailureHandler({});
}

// A row clicked while the file refuses the write (moved away here, as a full
// disk refuses it too): the view shows the model's selection again.
TEST_F(HierarchyViews, ASelectionTheFileRefusesLeavesTheModelsSelectionShown)
{
    addLayers();
    auto *view = widget->layersView();
    auto &layers = manager.layersModel();
    // Reads the node ids from the view's selection rather than from the project, because the two
    // can differ for a moment after a refused write.
    const auto selectedRows = [&] {
        std::vector<int> nodes;
        for (const QModelIndex &index : view->selectionModel()->selectedRows())
            nodes.push_back(int(index.internalId()));
        return nodes;
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(layers.indexOfNode(a)).center());
    ASSERT_EQ(selectedRows(), std::vector<int>{a});
    std::filesystem::rename(projectPath, projectPath + ".moved");
    const auto before = history();

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(layers.indexOfNode(b)).center());

    EXPECT_EQ(history(), before);
    // The project still holds a alone, although b was the row clicked. The view corrects itself
    // later through the event loop, hence the wait on the next check of the rows; the row of b
    // must not stay marked as part of the selection either.
    const auto held = model.projectStorage()->selection(SelectionKind::Nodes, NodeId{page.internalId()});
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.front(), NodeId{a});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return selectedRows() == std::vector<int>{a}; }));
    EXPECT_FALSE(layers.data(layers.indexOfNode(b), Hierarchy::InSelectedSubtreeRole).toBool());
    std::filesystem::rename(projectPath + ".moved", projectPath);
}

TEST_F(HierarchyViews, TheSplitterPositionIsKeptForTheNextStart)
{
    // Locals are destroyed in reverse order, so the folder outlives the plugin manager whose
    // settings file lies in it.
    QTemporaryDir folder;
    ExtensionSystem::PluginManager plugins;
    ExtensionSystem::PluginManager::setSettings(new Utils::Settings(folder.filePath("orvex.ini"), QSettings::IniFormat));
    auto *panel = new Hierarchy::HierarchyWidget(manager);
    panel->resize(240, 600);
    panel->show();
    panel->splitter()->setSizes({150, 400});
    // The splitter fits the requested 150 and 400 to the height it has, so the real sizes are read
    // back and compared later instead of the requested ones.
    const QList<int> sizes = panel->splitter()->sizes();
    // The first panel is deleted before the setting is read, and the second is built only
    // afterwards, as on a new start. It gets the same height, since other heights would scale the
    // sizes.
    delete panel;
    EXPECT_FALSE(ExtensionSystem::PluginManager::settings()->value(Utils::Key("Hierarchy/Splitter")).toByteArray().isEmpty());

    Hierarchy::HierarchyWidget again(manager);
    again.resize(240, 600);
    again.show();
    EXPECT_EQ(again.splitter()->sizes(), sizes);
}

} // namespace

// A file from elsewhere may name a layer or a page with a megabyte: the rows
// measure and draw only the start a line can show, and the name editor
// still gets the whole name, so that a rename loses nothing.
TEST_F(HierarchyViews, ARowOfAMegabyteNameShowsItsStartAndItsEditorTheWholeName)
{
    addLayers();
    const std::string layerName(1 << 20, 'x');
    const std::string pageName(1 << 20, 'p');
    {
        ProjectModelTransaction transaction{model, "names"};
        model.setDisplayName(NodeId{a}, layerName);
        model.setDisplayName(NodeId{page.internalId()}, pageName);
    }
    manager.refresh();
    widget->grab();
    // An upper limit for the width, measured as 100 letters more than the longest line a row
    // shows. A row that measured its whole name of 1,048,576 letters would be far wider than this.
    const int longest = QFontMetrics(widget->font()).horizontalAdvance(QString(Utils::LongestShownLine + 100, 'x'));
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(widget->layersView()),
                                    static_cast<QAbstractItemView *>(widget->pagesView())}) {
        const QModelIndex row = view == widget->layersView() ? manager.layersModel().indexOfNode(a)
                                                             : view->model()->index(0, 0);
        // The model hands out the full name. The shortening thus belongs to the delegate, whose
        // size hint is checked next.
        ASSERT_EQ(row.data().toString().size(), 1 << 20);
        QStyleOptionViewItem option;
        option.initFrom(view);
        EXPECT_LT(view->itemDelegateForIndex(row)->sizeHint(option, row).width(), longest);
        view->edit(row);
        auto *editor = view->findChild<QLineEdit *>("NameItemEditor");
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text().size(), 1 << 20);
        // Escape closes the editor without committing, so the name stays as it was before the loop
        // turns to the other view.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}
