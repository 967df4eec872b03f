// The page and node commands, the move-to models and the context menu
// preparation, on real project files.
#include "hierarchyfixture.h"

#include <hierarchy/hierarchyactions.h>

#include <designercore/projectstorage/projectcachestorage.h>
#include <systemstorage/builtinids.h>

#include <QItemSelectionModel>
#include <QMimeData>

#include <format>

namespace {

using namespace HierarchyTest;

// Adds the widget and short helpers to the project fixture. The helpers that write do so in a
// transaction of their own, so each leaves a finished step before the command under test runs.
class HierarchyCommands : public HierarchyFixture
{
protected:
    // Made before any test body runs, because selectPages uses the pages model's view without
    // checking it.
    HierarchyCommands() { widget = manager.createWidget(); }

    // Gives the new page's id; the tests rely on the fixture's own page staying active afterwards.
    PageId addPage(std::string_view displayName)
    {
        ProjectModelTransaction transaction{model, "page"};
        return model.createPage(PageCreationRequest{NodeId{}, false, {}, displayName});
    }

    int addGroup(std::string_view displayName)
    {
        ProjectModelTransaction transaction{model, "group"};
        return model.createPageGroup(displayName).internalId();
    }

    // Moves the nodes under the group in one transaction, in the order given.
    void moveInto(std::vector<int> ids, int group)
    {
        std::vector<NodeId> nodes;
        for (int id : ids)
            nodes.push_back(NodeId{id});
        ProjectModelTransaction transaction{model, "into group"};
        model.moveNodesUnder(nodes, NodeId{group});
    }

    // Selects the rows in the pages view, as a user does, in this order.
    void selectPages(std::vector<int> ids)
    {
        // Parent groups are opened first, so that the rows to select are shown. For a top-level
        // page the parent is the invalid index, and expanding that does nothing.
        auto &pages = manager.pagesModel();
        for (int id : ids)
            pages.view()->expand(pages.indexOfNode(id).parent());
        // All rows go into one selection object, so the view sees a single change instead of one
        // for each row.
        QItemSelection selection;
        for (int id : ids)
            selection.select(pages.indexOfNode(id), pages.indexOfNode(id));
        pages.view()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    // Sets the selection in the project instead of in the view, as a choice made on the canvas
    // would, and for the page the manager currently shows.
    void selectLayers(std::vector<int> ids)
    {
        std::vector<NodeId> nodes;
        for (int id : ids)
            nodes.push_back(NodeId{id});
        ProjectModelTransaction transaction{model, "canvas"};
        model.replaceSelection(NodeId{manager.pageManager().currentPage()}, nodes);
    }

    // The target names in row order, so a comparison checks the sorting as well as the content.
    std::vector<std::string> names(const Hierarchy::MoveToModel &targets)
    {
        std::vector<std::string> result;
        for (int row = 0; row < targets.rowCount(); ++row)
            result.push_back(targets.index(row).data().toString().toStdString());
        return result;
    }

    // Names in row order below a group, or at the top level when group is 0.
    std::vector<std::string> pageNames(int group = 0)
    {
        std::vector<std::string> result;
        auto &pages = manager.pagesModel();
        const QModelIndex parent = group ? pages.indexOfNode(group) : QModelIndex();
        for (int row = 0; row < pages.rowCount(parent); ++row)
            result.push_back(pages.index(row, 0, parent).data().toString().toStdString());
        return result;
    }

    Hierarchy::HierarchyWidget *widget = nullptr;
};

TEST_F(HierarchyCommands, NewPageTakesTheLowestFreeNumberAndBecomesActiveAndSelected)
{
    const int second = addPage("Page 3").internalId();
    // The first case fills a gap, the second shows that "page 1" in lower case does not occupy
    // "Page 1", and the third goes on past the highest number.
    const struct
    {
        std::string_view first;
        std::string_view second;
        std::string expected;
    } cases[] = {
        {"Page 1", "Page 3", "Page 2"},
        {"page 1", "Page 2", "Page 1"},
        {"Page 1", "Page 2", "Page 3"},
    };
    for (const auto &entry : cases) {
        {
            ProjectModelTransaction transaction{model, "names"};
            model.setDisplayName(NodeId{page.internalId()}, entry.first);
            model.setDisplayName(NodeId{second}, entry.second);
        }
        EXPECT_EQ(manager.pagesModel().nextPageName().toStdString(), entry.expected);
    }

    // The last case left "Page 1" and "Page 2" in the project, so the new page has to be "Page 3".
    manager.pagesModel().createPage();

    EXPECT_EQ(lastStep(), "Create page 'Page 3'");
    const int created = model.activePage().internalId();
    EXPECT_EQ(manager.pagesModel().displayNameOf(created), "Page 3");
    // The stored selection holds the new page alone, so the earlier one was replaced and not
    // extended.
    EXPECT_EQ(rows("SELECT node_id FROM selections WHERE selection_id=" + std::to_string(packed(2, 0))), std::vector<std::string>{std::to_string(created)});
}

TEST_F(HierarchyCommands, DuplicatesAreNamedOnAndPlacedBelowTheirSourceWithTheirLayers)
{
    {
        // Three layers on the first page, counted again at the end in its copy.
        ProjectModelTransaction transaction{model, "layers"};
        for (int count = 0; count < 3; ++count)
            model.createObjects(ObjectCreationRequest{BuiltinIds::Type::RectangleShape, 0, {}, Placement::under(NodeId{page.internalId()})});
    }
    const int group = addGroup("G");
    const int nine = addPage("Page 09").internalId();
    const int last = addPage("Home").internalId();
    addPage("Home 1");
    // "Page 09" and "Home" lie in the group while "Home 1" stays at the top level, so the names
    // compared come from different parents.
    moveInto({nine, last}, group);
    manager.refresh();

    selectPages({nine});
    // The number is counted up as a number: 09 is followed by 10.
    manager.pagesModel().duplicatePage();
    EXPECT_EQ(lastStep(), "Duplicate page as 'Page 10'");
    selectPages({last});
    // "Home 1" is taken outside the group, and that is enough to make the copy "Home 2".
    manager.pagesModel().duplicatePage();
    EXPECT_EQ(lastStep(), "Duplicate page as 'Home 2'");
    // Each copy stands directly after its source, not at the end of the group.
    EXPECT_EQ(pageNames(group), (std::vector<std::string>{"Page 09", "Page 10", "Home", "Home 2"}));

    selectPages({page.internalId()});
    manager.pagesModel().duplicatePage();
    EXPECT_EQ(lastStep(), "Duplicate page as 'Page 2'");
    EXPECT_EQ(pageNames().at(1), "Page 2");
    // Row 1 is the copy of the page in row 0; its three direct children show that the layers were
    // copied with it.
    const int copy = int(manager.pagesModel().index(1, 0).internalId());
    EXPECT_EQ(rows(std::format("SELECT count(*) FROM nodes WHERE parent_id={}", packed(copy, 0))),
              std::vector<std::string>{"3"});
}

TEST_F(HierarchyCommands, DeletingTheActivePageActivatesTheNextOrThePreviousAndNeverTheLastPage)
{
    const int second = addPage("Page 2").internalId();
    const int third = addPage("Page 3").internalId();
    manager.refresh();

    // The active page is the first of three, so the one after it takes over.
    manager.pagesModel().deletePagesOrGroups({page.internalId()}, true);
    EXPECT_EQ(lastStep(), "Delete 1 pages");
    EXPECT_EQ(model.activePage().internalId(), second);

    {
        // Now the last page is made active, which leaves no following page when it goes and brings
        // back the one before it.
        ProjectModelTransaction transaction{model, "activate"};
        model.setActivePage(NodeId{third});
    }
    manager.pagesModel().deletePagesOrGroups({third}, true);
    EXPECT_EQ(model.activePage().internalId(), second);
    EXPECT_EQ(rows("SELECT node_id FROM selections WHERE selection_id=" + std::to_string(packed(2, 0))), std::vector<std::string>{std::to_string(second)});

    selectPages({second});
    const auto before = history();
    // With one page left, the check reports that nothing would remain, and the triggered action
    // then adds no history step.
    EXPECT_TRUE(manager.pagesModel().wouldRemoveAllPages({second}));
    manager.pagesActions()->deleteAction.trigger();
    EXPECT_EQ(history(), before);
    EXPECT_EQ(pageNames(), std::vector<std::string>{"Page 2"});
}

TEST_F(HierarchyCommands, ThePagesMenuCountsWhatTheClickedRowIs)
{
    const int g1 = addGroup("g one");
    const int g2 = addGroup("G two");
    const int g3 = addGroup("a three");
    const int p2 = addPage("Page 2").internalId();
    const int p3 = addPage("Page 3").internalId();
    // Both pages go into "G two", which decides further down whether that group is offered as a
    // target.
    moveInto({p2, p3}, g2);
    manager.refresh();
    auto &actions = *manager.pagesActions();
    auto &pages = manager.pagesModel();

    // Two groups and a page are selected, but the click is on a group: the groups alone are
    // counted, and the commands meant for pages are hidden.
    selectPages({g1, g3, p2});
    pages.showContextMenu(pages.indexOfNode(g1), {});
    EXPECT_EQ(actions.deleteAction.text(), "Delete 2 groups");
    EXPECT_FALSE(actions.duplicateAction.isVisible());
    EXPECT_FALSE(actions.addToNewGroupAction.isVisible());
    EXPECT_FALSE(actions.moveToGroup.isVisible());
    EXPECT_FALSE(actions.deleteAction.pages);

    // Both pages already lie in "G two", so it is not offered. The remaining names are sorted
    // without regard to case.
    selectPages({p3, p2});
    pages.showContextMenu(pages.indexOfNode(p2), {});
    EXPECT_EQ(actions.deleteAction.text(), "Delete 2 pages");
    EXPECT_EQ(actions.moveToGroup.title(), "Move 2 pages to group");
    EXPECT_EQ(names(actions.moveToGroup), (std::vector<std::string>{"a three", "g one"}));
    EXPECT_TRUE(actions.moveToGroup.isVisible());

    // "Page 1" lies outside "G two", so that group is a target again. "g one" comes before "G
    // two", which a case-sensitive order would reverse.
    selectPages({page.internalId(), p2, p3});
    pages.showContextMenu(pages.indexOfNode(p3), {});
    EXPECT_EQ(actions.addToNewGroupAction.text(), "Add 3 pages to new group");
    EXPECT_EQ(names(actions.moveToGroup), (std::vector<std::string>{"a three", "g one", "G two"}));
    // Renaming needs a single page, and deleting is disabled because the selection covers all
    // three pages of the project.
    EXPECT_FALSE(actions.renameAction.isVisible());
    EXPECT_FALSE(actions.deleteAction.isEnabled());

    // The same action objects serve each menu, so a smaller selection has to enable deleting
    // again.
    selectPages({p2});
    pages.showContextMenu(pages.indexOfNode(p2), {});
    EXPECT_TRUE(actions.deleteAction.isEnabled());
    EXPECT_EQ(actions.renameAction.index, QPersistentModelIndex(pages.indexOfNode(p2)));
    // Row 0 is "a three", the first of the sorted targets.
    actions.moveToGroup.act(0);
    EXPECT_EQ(lastStep(), "Group 1 pages");
    EXPECT_EQ(pageNames(g3), std::vector<std::string>{"Page 2"});
    const auto before = history();
    // The rows just before and just after the valid range are ignored and leave no history step.
    actions.moveToGroup.act(-1);
    actions.moveToGroup.act(actions.moveToGroup.rowCount());
    EXPECT_EQ(history(), before);
}

TEST_F(HierarchyCommands, PagesSelectedOutOfOrderGoIntoANewGroupInTreeOrder)
{
    const int p2 = addPage("Page 2").internalId();
    const int p3 = addPage("Page 3").internalId();
    manager.refresh();
    // The third page is selected before the first, the reverse of their order in the tree.
    selectPages({p3, page.internalId()});

    manager.pagesActions()->addToNewGroupAction.trigger();

    EXPECT_EQ(lastStep(), "Group 2 pages");
    // Two of the three pages moved away, so the top level holds "Page 2" in row 0 and the new
    // group in row 1.
    const int group = int(manager.pagesModel().index(1, 0).internalId());
    EXPECT_EQ(manager.pagesModel().displayNameOf(group), "Group 1");
    EXPECT_EQ(pageNames(group), (std::vector<std::string>{"Page 1", "Page 3"}));
    EXPECT_EQ(pageNames().front(), "Page 2");
    (void) p2;
}

TEST_F(HierarchyCommands, LayersMovedToAnotherPageKeepTheirFlagsAndLeaveNoSelection)
{
    addLayers();
    const int target = addPage("Other").internalId();
    {
        ProjectModelTransaction transaction{model, "flags"};
        // Each flag sits on a different node, and the hidden one is a child that moves only
        // because its frame does.
        const NodeId hidden[] = {NodeId{child}};
        const NodeId locked[] = {NodeId{a}};
        const NodeId expanded[] = {NodeId{c}};
        model.hideNodes(NodeId{page.internalId()}, hidden);
        model.lockNodes(NodeId{page.internalId()}, locked);
        model.expandNodes(NodeId{page.internalId()}, expanded);
    }
    // Selected in the reverse of their stored order, which the last check below depends on.
    selectLayers({c, a});
    auto &actions = *manager.layersActions();
    // The invalid index means that no row was clicked; the title still counts the selected layers.
    manager.layersModel().updateLayersActions({});
    EXPECT_EQ(actions.moveToPage.title(), "Move 2 layers to page");
    // The page the layers are on is not offered. The list has to be right before row 0 is used,
    // hence an assertion that stops the test.
    ASSERT_EQ(names(actions.moveToPage), std::vector<std::string>{"Other"});

    actions.moveToPage.act(0);

    EXPECT_EQ(lastStep(), std::format("Move 2 nodes to page {}", PageId{target}));
    // The old page must not keep moved nodes in its selection.
    EXPECT_EQ(rows(std::format("SELECT count(*) FROM selections WHERE selection_id={}", packed(1, page.internalId()))),
              std::vector<std::string>{"0"});
    // Three selections of the target page hold one node each, one for every flag set above; the
    // kind is printed to tell a failure apart.
    for (int kind : {6, 7, 4}) {
        EXPECT_EQ(rows(std::format("SELECT count(*) FROM selections WHERE selection_id={}", packed(kind, target))),
                  std::vector<std::string>{"1"})
            << kind;
    }
    // The layers arrive in their stored order, a before c, although c was selected first.
    EXPECT_EQ(rows(std::format("SELECT id FROM nodes WHERE parent_id={} ORDER BY order_index", packed(target, 0))),
              (std::vector<std::string>{std::to_string(a), std::to_string(c)}));
}

TEST_F(HierarchyCommands, TheLayersMenuShowsRenameOnRowsAndDeleteWithASelection)
{
    addLayers();
    auto &actions = *manager.layersActions();
    auto &layers = manager.layersModel();
    // With neither a row nor a selection, rename, delete and move are all hidden.
    layers.updateLayersActions({});
    EXPECT_FALSE(actions.renameAction.isVisible());
    EXPECT_FALSE(actions.deleteAction.isVisible());
    EXPECT_FALSE(actions.moveToPage.isVisible());
    EXPECT_FALSE(actions.moveToPage.isEnabled());
    EXPECT_EQ(actions.moveToPage.title(), "Move to page");

    // One layer is selected and clicked: rename and delete appear, and the title stays without a
    // count, unlike the one for two layers.
    selectLayers({b});
    layers.updateLayersActions(layers.indexOfNode(b));
    EXPECT_TRUE(actions.renameAction.isVisible());
    EXPECT_TRUE(actions.deleteAction.isVisible());
    EXPECT_EQ(actions.moveToPage.title(), "Move to page");

    actions.deleteAction.trigger();
    EXPECT_EQ(lastStep(), "Delete 1 nodes");
    // The tree lists the layer stored last first, so c stands above a once b is gone.
    EXPECT_EQ(rowIds(), (std::vector<int>{c, a}));
}

// Edit's Select All in the layers selects the rows the tree shows, as the
// tree's own Ctrl+A does: the collapsed frame's child stays out.
TEST_F(HierarchyCommands, SelectAllOfTheLayersSelectsTheShownRows)
{
    addLayers();
    auto &actions = *manager.layersActions();
    // An action that is not enabled ignores trigger, so the test stops here instead of failing
    // later for an unclear reason.
    ASSERT_TRUE(actions.selectAllAction.isEnabled());

    actions.selectAllAction.trigger();

    // Ordered by id because only the set of selected nodes matters, not the order in which they
    // were chosen.
    EXPECT_EQ(rows(std::format("SELECT node_id FROM selections WHERE selection_id={} ORDER BY node_id",
                               packed(1, page.internalId()))),
              (std::vector<std::string>{std::to_string(a), std::to_string(b), std::to_string(c)}));
}

TEST_F(HierarchyCommands, DeletingAReferencedLayerWarnsAndLeavesTheFileAlone)
{
    addLayers();
    // Written straight into the table: the x property of a gets a value that refers to the x
    // property of b, which makes b a layer in use.
    execute({std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                         "VALUES({}, {}, {}, 4, {})",
                         packed(a, BuiltinIds::Property::Item::x), a, BuiltinIds::Property::Item::x.internalId(),
                         packed(b, BuiltinIds::Property::Item::x))});
    selectLayers({b});
    const auto before = history();
    const auto stored = nodes();
    // Has to exist before the command runs: a modal box blocks the call until the catcher's timer
    // closes it.
    MessageBoxCatcher boxes;

    manager.layersModel().deleteNodes();

    EXPECT_EQ(boxes.titles, QStringList{"Item in Use"});
    // Neither a new history step nor a changed node may remain after the warning.
    EXPECT_EQ(history(), before);
    EXPECT_EQ(nodes(), stored);
}

// A layer on another page refers to one on the active page: deleting the
// active page must warn and keep the page, its layers and the active page.
TEST_F(HierarchyCommands, DeletingAPageWhoseLayersAreReferencedWarnsAndKeepsItActive)
{
    addLayers();
    const int other = addPage("Other").internalId();
    // Lies beyond the ids the fixture uses for its layers, which end at 33554436.
    const int user = 33554440;
    // The reference comes from a page that would stay, so deleting the first page would leave it
    // pointing at nothing.
    execute(insertObject(user, other, 1.0));
    execute({std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                         "VALUES({}, {}, {}, 4, {})",
                         packed(user, BuiltinIds::Property::Item::x), user, BuiltinIds::Property::Item::x.internalId(),
                         packed(b, BuiltinIds::Property::Item::x))});
    manager.refresh();
    selectPages({page.internalId()});
    const auto before = history();
    const auto stored = nodes();
    MessageBoxCatcher boxes;

    // Passing true deletes the selected pages; false would take the selected groups.
    manager.pagesModel().deleteSelected(true);

    EXPECT_EQ(boxes.titles, QStringList{"Page in Use"});
    EXPECT_EQ(history(), before);
    EXPECT_EQ(nodes(), stored);
    // The active page is checked in the project and in the page manager, since the two hold it
    // separately.
    EXPECT_EQ(model.activePage().internalId(), page.internalId());
    EXPECT_EQ(manager.pageManager().currentPage(), page.internalId());
    EXPECT_EQ(rowIds(), (std::vector<int>{c, b, a}));
}

// A command that fails after its rollback is logged at its handler and
// leaves the project as it was.
TEST_F(HierarchyCommands, ACommandRefusedByTheProjectIsLoggedAndChangesNothing)
{
    const int group = addGroup("G");
    selectPages({page.internalId()});
    // The menu is filled while the group still exists, so row 0 keeps naming it after it has been
    // removed.
    manager.pagesModel().showContextMenu(manager.pagesModel().indexOfNode(page.internalId()), {});
    {
        // The group goes behind the menu's back.
        ProjectModelTransaction transaction{model, "gone"};
        const NodeId removed[] = {NodeId{group}};
        model.removeNodes(removed);
    }
    selectPages({page.internalId()});
    // Taken after the removal, so that step is not mistaken for one of the failing command.
    const auto before = history();
    // Static because the message handler is a plain function pointer and its lambda can capture
    // nothing. It is cleared for the case that the test runs more than once in a process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
            warnings.append(text);
    });

    manager.pagesActions()->moveToGroup.act(0);

    // Restored before the checks, because a failing ASSERT leaves the function at once and would
    // keep the handler installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_EQ(history(), before);
    // Exactly one warning is expected: the failure is reported once and does not escape as an
    // exception.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().startsWith("Hierarchy: moving pages into a group failed")) << warnings.front().toStdString();
    EXPECT_EQ(pageNames(), std::vector<std::string>{"Page 1"});
}

TEST_F(HierarchyCommands, ALayerDroppedIntoAFrameKeepsItsPlaceOnTheCanvas)
{
    addLayers();
    // Placed as the render process reports items: their own position is the
    // parent transform.
    QmlPuppetCommunication::Information frame;
    frame.parentTransform = QTransform::fromTranslate(100, 50);
    QmlPuppetCommunication::Information moved;
    moved.position = QPointF(130, 70);
    moved.parentTransform = QTransform::fromTranslate(130, 70);
    moved.size = QSizeF(10, 10);
    {
        // The positions are put into the cache by hand, since no render process runs here to
        // report them.
        ProjectCacheTransaction cacheTransaction{resources->cacheStorage()};
        resources->cacheStorage().storeInstanceInfo(NodeId{c}, frame);
        resources->cacheStorage().storeInstanceInfo(NodeId{b}, moved);
    }
    auto &layers = manager.layersModel();
    // mimeData hands over a new object, which the test has to delete itself.
    std::unique_ptr<QMimeData> data{layers.mimeData({layers.indexOfNode(b)})};

    // Row -1 with the frame as parent is how Qt describes a drop onto the item itself and not
    // between its children.
    EXPECT_TRUE(layers.dropMimeData(data.get(), Qt::MoveAction, -1, 0, layers.indexOfNode(c)));

    EXPECT_EQ(lastStep(), "Move 1 nodes");
    // 130, 70 on the canvas is 30, 20 inside the frame at 100, 50.
    EXPECT_EQ(model.propertyValue(PropertyId(NodeId{b}, BuiltinIds::Property::Item::x)), PropertyValue{30.0});
    EXPECT_EQ(model.propertyValue(PropertyId(NodeId{b}, BuiltinIds::Property::Item::y)), PropertyValue{20.0});
}

} // namespace
