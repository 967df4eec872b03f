/*
 * Checks what the project model's write calls store, whom they notify and in which order. The
 * tests share a fixture that seeds one page and four objects, run model calls inside a transaction
 * or through methods that open their own, and then compare the recorded log, the history and rows
 * read back. Observer entries stand in the log under a plain name, those of the rendering side
 * behind a "notifier." prefix. A transaction logs its end when its scope closes, so tests that
 * expect that entry use an inner block and compare after it, while others clear the log after
 * opening and compare inside.
 */
#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <sqlite/sqliteexception.h>
#include <systemstorage/builtinids.h>

#include <stdexcept>

using namespace ProjectModelTest;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Log entries and query results show these ids in decimal: home is 2097153, and frame, child,
// rectangle and label are 33554433 to 33554436. The SQL below uses home as a parent, so it must
// equal the id that the fixture's first createPage call hands out.
constexpr int home = 0x200001;
constexpr int frame = 0x2000001;
constexpr int child = 0x2000002;
constexpr int rectangle = 0x2000003;
constexpr int label = 0x2000004;
constexpr int x = BuiltinIds::Property::Item::x;
constexpr int data = BuiltinIds::Property::Item::data;

// A page with a frame holding a child, and two plain objects beside it.
class ModelWrites : public ModelTest
{
protected:
    // Leaves two history entries behind, "1 Create page" and "2 Setup", which the history checks
    // below count from.
    ModelWrites()
    {
        createPage("Home");
        commitSql({insertObject(frame, home, 10, 1),
                   insertObject(child, frame, 11),
                   insertObject(rectangle, home, 12),
                   insertObject(label, home, 13)});
        // Drops the entries made by the seeding, so that a test's expected log starts with its own
        // first call.
        log.clear();
    }

    // Runs raw SQL past the model's own checks, which lets tests build states the model's methods
    // would refuse. The transaction commits when the function returns and adds one history entry
    // under the description.
    void commitSql(const std::vector<std::vector<std::string>> &statements, std::string_view description = "Setup")
    {
        ProjectModelTransaction transaction{model, description};
        for (const auto &group : statements)
            execute(group);
    }

    // The label binds its x to the rectangle's x.
    void bindLabelToRectangle()
    {
        // The value column holds the packed id of the rectangle's x, and this reference from
        // outside its subtree is what makes the database refuse to delete the rectangle. Without
        // the row it can be removed like any other object.
        commitSql({{std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                                "VALUES({}, {}, {}, 4, {})",
                                packed(label, x),
                                label,
                                x,
                                packed(rectangle, x))}});
        log.clear();
    }

    // 33554432 is 0x2000000, one below frame, so the page with id 2097153 is filtered out and only
    // object ids remain. Called inside an open transaction, it also shows that transaction's
    // uncommitted deletions.
    std::vector<std::string> objectNodes() { return rows("SELECT id FROM nodes WHERE id >= 33554432 ORDER BY id"); }
};

TEST_F(ModelWrites, PageAndDisplayNameWritesNotifyAfterTheStorage)
{
    PageId page;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        page = model.createPage(pageRequest("Second"));
        model.setDisplayName(NodeId{frame}, "Header");
        model.setDisplayName(NodeId{}, "Ignored");
        // EXPECT_THROW catches the exception within the transaction's scope, so nothing unwinds
        // through the transaction and the earlier writes are still committed.
        EXPECT_THROW(model.setDisplayName(NodeId{0x2000009}, "Nobody"), NodeDoesNotExist);
    }

    // The null node's name is dropped without an entry or an exception, unlike the unknown id,
    // which throws.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            std::format("pageCreated {}", page),
                            "displayNameChanged Node(33554433) Header",
                            "transactionEnded"));
}

TEST_F(ModelWrites, MovesTellTheObserversThenTheRenderingSideAboutObjectsOnly)
{
    {
        ProjectModelTransaction transaction{model, "Move"};
        const NodeId moved[] = {NodeId{rectangle}, NodeId{label}};
        model.moveNodesUnder(moved, NodeId{frame});
        // An empty list is accepted and leaves no entry in the log.
        model.moveNodesUnder({}, NodeId{frame});
        const NodeId back[] = {NodeId{child}};
        model.moveNodesBefore(back, NodeId{label});
    }

    // Each move lists the node, its old parent, its new parent and the sibling it now precedes.
    // The batch is handled from its last node back: label goes to the end (null sibling), then
    // rectangle goes before label, which keeps the given order. The rendering side sees the old
    // parent 2097153 as null because it is a page and not an object.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            "nodesMoved [Node(33554436) Node(2097153) Node(33554433) Node(null), Node(33554435) "
                            "Node(2097153) Node(33554433) Node(33554436)]",
                            "notifier.nodeMoved Node(33554436) Node(null) Node(33554433) Node(null)",
                            "notifier.nodeMoved Node(33554435) Node(null) Node(33554433) Node(33554436)",
                            "nodesMoved [Node(33554434) Node(33554433) Node(33554433) Node(33554436)]",
                            "notifier.nodeMoved Node(33554434) Node(33554433) Node(33554433) Node(33554436)",
                            "transactionEnded"));
}

TEST_F(ModelWrites, RemovingReportsEachSubtreeOnceAroundTheDeletion)
{
    NodeRemoval removal;
    {
        ProjectModelTransaction transaction{model, "Remove"};
        // The child lies inside the frame and the frame is given twice. The child must end up
        // under others instead of becoming a root, and the duplicate must vanish, leaving frame
        // and rectangle as roots.
        const NodeId removed[] = {NodeId{child}, NodeId{frame}, NodeId{frame}, NodeId{rectangle}};
        removal = model.removeNodes(removed);
    }

    EXPECT_THAT(removal.roots, ElementsAre(NodeId{frame}, NodeId{rectangle}));
    EXPECT_THAT(removal.others, ElementsAre(NodeId{child}));
    const std::string record = "roots [Node(33554433), Node(33554435)] others [Node(33554434)]";
    // Observers hear of the removal before and after the deletion, the rendering side once, after
    // it. All three get the same record.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            "nodesAboutToBeRemoved " + record,
                            "nodesRemoved " + record,
                            "notifier.nodesRemoved " + record,
                            "transactionEnded"));
    EXPECT_THAT(objectNodes(), ElementsAre(std::to_string(label)));
}

TEST_F(ModelWrites, RemovingNothingThatExistsNotifiesNobody)
{
    ProjectModelTransaction transaction{model, "Remove"};
    // Clears the entry for the transaction's start, so an empty log proves that the removal itself
    // told nobody.
    log.clear();
    const NodeId unknown[] = {NodeId{0x2000009}};

    EXPECT_TRUE(model.removeNodes(unknown).isEmpty());
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(ModelWrites, APropertyObjectIsRefusedBeforeTheObserversHearOfItsRemoval)
{
    constexpr int held = 0x2000005;
    // The new node's parent_id is the packed id of the frame's data property instead of a node id,
    // which is what makes it a property object.
    commitSql({{std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                            "VALUES({}, {}, {}, 12, {})",
                            packed(frame, data),
                            frame,
                            data,
                            held),
                std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, 14, 4)",
                            held,
                            packed(frame, data))}});
    ProjectModelTransaction transaction{model, "Remove"};
    log.clear();
    // The rectangle could be removed on its own and comes first, yet it must survive: the whole
    // list is checked before the first announcement or deletion.
    const NodeId removed[] = {NodeId{rectangle}, NodeId{held}};

    EXPECT_THROW(model.removeNodes(removed), InvalidParentKind);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(objectNodes(), ElementsAre("33554433", "33554434", "33554435", "33554436", "33554437"));
}

TEST_F(ModelWrites, RemoveNodeExplainsWhatItCannotRemove)
{
    bindLabelToRectangle();
    ProjectModelTransaction transaction{model, "Remove"};
    // Turns the outcome into text, so a removal that wrongly succeeds shows up as "no error" in
    // the comparison.
    auto messageOf = [&](int node) -> std::string {
        try {
            model.removeNode(NodeId{node});
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return "no error";
    };

    EXPECT_EQ(messageOf(0), "Cannot remove Node(null): it is not a valid node");
    EXPECT_EQ(messageOf(0x2000009), "Cannot remove node Node(33554441): it does not exist");
    EXPECT_EQ(messageOf(rectangle),
              "Cannot remove node Node(33554435): it is still referenced from outside its subtree (for example by a "
              "binding, a property type, or an instance). Remove those references first.");
    // The three refusals above leave the transaction usable. The returned ids start with the
    // removed node, followed by its descendants.
    EXPECT_THAT(model.removeNode(NodeId{frame}), ElementsAre(NodeId{frame}, NodeId{child}));
}

// The foreign key refuses the removal only after the observers were told
// the nodes would go; they must end up agreeing with the database.
TEST_F(ModelWrites, ARefusedRemovalLeavesTheObserversInStepWithTheDatabase)
{
    bindLabelToRectangle();

    // The try block encloses the transaction, so the exception unwinds through it and rolls it
    // back before the handler runs.
    try {
        ProjectModelTransaction transaction{model, "Remove"};
        model.removeNode(NodeId{rectangle});
    } catch (const std::runtime_error &error) {
        EXPECT_THAT(error.what(), HasSubstr("still referenced"));
    }

    // The announced rectangle is handed back to the observers through nodesCreated. The rendering
    // side gets no entry, since it is told only after a deletion has succeeded.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            "nodesAboutToBeRemoved roots [Node(33554435)] others []",
                            "nodesCreated [Node(33554435)]",
                            "transactionRolledBack"));
    EXPECT_THAT(objectNodes(), ElementsAre("33554433", "33554434", "33554435", "33554436"));
    // The second "Setup" comes from the binding; the rolled-back "Remove" leaves no entry.
    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Setup", "3 Setup"));
}

TEST_F(ModelWrites, ARemovalRefusedHalfWayReportsWhatWentAndWhatStayed)
{
    bindLabelToRectangle();
    ProjectModelTransaction transaction{model, "Remove"};
    log.clear();
    const NodeId removed[] = {NodeId{frame}, NodeId{rectangle}};

    EXPECT_THROW(model.removeNodes(removed), Sqlite::ForeignKeyConstraintPreventsModification);

    // Roots are deleted one after another. The frame and its child are gone when the rectangle is
    // refused, so nodesRemoved names just those two and nodesCreated restores the rectangle alone.
    EXPECT_THAT(log,
                ElementsAre("nodesAboutToBeRemoved roots [Node(33554433), Node(33554435)] others [Node(33554434)]",
                            "nodesRemoved roots [Node(33554433)] others [Node(33554434)]",
                            "notifier.nodesRemoved roots [Node(33554433)] others [Node(33554434)]",
                            "nodesCreated [Node(33554435)]"));
    // The exception was caught inside the transaction's scope, so the frame's deletion is still in
    // effect here. A caller that wants all or nothing has to let the exception leave the
    // transaction.
    EXPECT_THAT(objectNodes(), ElementsAre("33554435", "33554436"));
}

TEST_F(ModelWrites, AKindChangeIsAnnouncedByWhoeverHoldsTheWriteFlag)
{
    // The write lock alone is enough to notify. It opens no transaction, hence no begin or end
    // entry in the log.
    auto lock = model.lockForWriting();

    model.notifyNodeKindChanged(NodeId{rectangle}, NodeKind::Frame);

    EXPECT_THAT(log, ElementsAre("nodeKindChanged Node(33554435) 1"));
}

TEST_F(ModelWrites, SelectionsNotifyOnlyWhatChanged)
{
    {
        ProjectModelTransaction transaction{model, "Select"};
        model.selectNode(NodeId{home}, NodeId{frame});
        // Selecting the already selected frame again changes nothing and must stay silent.
        model.selectNode(NodeId{home}, NodeId{frame});
        const NodeId nodes[] = {NodeId{rectangle}, NodeId{label}};
        model.replaceSelection(NodeId{home}, nodes);
        // Neither node was expanded, so collapsing them leaves no entry either.
        model.collapseNodes(NodeId{home}, nodes);
        model.hideNodes(NodeId{home}, nodes);
    }

    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            "selectionChanged 1 Node(2097153) [Node(33554433)] added [Node(33554433)] removed []",
                            "selectionChanged 1 Node(2097153) [Node(33554435), Node(33554436)] added "
                            "[Node(33554435), Node(33554436)] removed [Node(33554433)]",
                            "selectionChanged 6 Node(2097153) [Node(33554435), Node(33554436)] added "
                            "[Node(33554435), Node(33554436)] removed []",
                            "transactionEnded"));
}

TEST_F(ModelWrites, SelectionArgumentsAreCheckedBeforeAnythingChanges)
{
    ProjectModelTransaction transaction{model, "Select"};
    log.clear();
    const NodeId page[] = {NodeId{home}};
    const NodeId object[] = {NodeId{frame}};

    EXPECT_THROW(model.replaceSelection(NodeId{}, object), Ids::InvalidSelectionScope);
    EXPECT_THROW(model.replaceSelection(NodeId{home}, page), Ids::NodeNotSelectable);
    EXPECT_THROW(model.selectPages(object), Ids::NodeNotSelectable);
    EXPECT_THROW(model.setActivePage(NodeId{0x100001}), Ids::NodeNotSelectable);
    EXPECT_THROW(model.lockNodes(NodeId{home}, page), Ids::NodeNotSelectable);
    // Taking a page out of the locked nodes is not refused as locking it is; it simply does
    // nothing.
    model.unlockNodes(NodeId{home}, page);

    EXPECT_THAT(log, IsEmpty());
}

TEST_F(ModelWrites, TheActivePageIsTheFirstPageOfItsSelection)
{
    EXPECT_EQ(model.activePage(), PageId{});

    {
        ProjectModelTransaction transaction{model, "Activate"};
        model.activateAndSelectPage(NodeId{home});
    }
    EXPECT_EQ(model.activePage(), PageId{home});
    // Activating writes two selections, 2 and 3, each holding the page. Number 3 is the one
    // activePage reads, as the direct write below shows.
    EXPECT_THAT(rows("SELECT (selection_id >> 32) || ' ' || node_id FROM selections ORDER BY selection_id"),
                ElementsAre("2 2097153", "3 2097153"));

    // Written past the model's checks: an object in the active-page selection.
    commitSql({{std::format("DELETE FROM selections WHERE selection_id={}", packed(3, 0)),
                std::format("INSERT INTO selections(selection_id, node_id) VALUES({}, {})", packed(3, 0), frame)}});
    // An id that is not a page is skipped on reading, so the result is the null page instead of
    // the frame's id.
    EXPECT_EQ(model.activePage(), PageId{});

    {
        ProjectModelTransaction transaction{model, "Deactivate"};
        model.setActivePage(NodeId{});
    }
    // Clearing the active page empties the selection completely, including the stray object row.
    EXPECT_THAT(rows(std::format("SELECT node_id FROM selections WHERE selection_id={}", packed(3, 0))), IsEmpty());
}

TEST_F(ModelWrites, ThePageListSelectionIsOneUndoStepNamedByItsSize)
{
    const PageId second = createPage("Second");
    // The null row is skipped and not counted, which gives "Select 1 pages" for a list of two.
    const NodeId oneRow[] = {NodeId{}, second};
    const NodeId twoRows[] = {NodeId{home}, second};

    model.selectPagesInView(oneRow);
    EXPECT_EQ(model.activePage(), second);
    model.selectPagesInView(twoRows);

    EXPECT_EQ(model.activePage(), second);
    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Setup", "3 Create page", "4 Select 1 pages", "5 Select 2 pages"));
}

TEST_F(ModelWrites, TheLayerTreeWritesExpansionAndFlagsInTransactionsOfTheirOwn)
{
    const NodeId expanded[] = {NodeId{frame}, NodeId{rectangle}};

    model.setExpandedNodes(NodeId{home}, expanded);
    EXPECT_TRUE(model.toggleHidden(NodeId{home}, NodeId{frame}));
    // The second call makes the frame visible again and still returns true: the result says that a
    // toggle took place, not the new state. A null node gives false and no history entry.
    EXPECT_TRUE(model.toggleHidden(NodeId{home}, NodeId{frame}));
    EXPECT_TRUE(model.toggleLocked(NodeId{home}, NodeId{label}));
    EXPECT_FALSE(model.toggleLocked(NodeId{home}, NodeId{}));

    EXPECT_THAT(history(),
                ElementsAre("1 Create page",
                            "2 Setup",
                            "3 Change expand state of 2 nodes",
                            "4 invertSelection(hide) node Node(33554433)",
                            "5 invertSelection(hide) node Node(33554433)",
                            "6 invertSelection(lock) node Node(33554436)"));
    // There is no row for selection 6, the hidden nodes, because the two toggles of the frame
    // cancel out.
    EXPECT_THAT(rows("SELECT (selection_id >> 32) || ' ' || node_id FROM selections ORDER BY selection_id, node_id"),
                ElementsAre("4 33554433", "4 33554435", "7 33554436"));
}

TEST_F(ModelWrites, HidingAPageOrWithoutACurrentPageIsRefusedWithoutAHistoryEntry)
{
    EXPECT_THROW(model.toggleHidden(NodeId{home}, NodeId{home}), Ids::NodeNotSelectable);
    EXPECT_THROW(model.toggleLocked(NodeId{}, NodeId{frame}), Ids::InvalidSelectionScope);

    // The arguments are checked after the method has opened its own transaction, so each refusal
    // logs a begin and a rollback.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan", "transactionRolledBack", "transactionBegan", "transactionRolledBack"));
    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Setup"));
    EXPECT_THAT(rows("SELECT node_id FROM selections"), IsEmpty());
}

TEST_F(ModelWrites, AssetWritesTellTheRenderingSideFirst)
{
    const std::string first = "first image";
    const std::string second = "second image";
    AssetId asset;
    AssetContentId content;
    {
        ProjectModelTransaction transaction{model, "Assets"};
        asset = model.addAsset({"image", "png", std::as_bytes(std::span(first)), "Logo"});
        content = model.updateAssetContent(asset, std::as_bytes(std::span(second)));
        model.setAssetDisplayName(asset, "Brand");
        // Setting the same name again is not reported.
        model.setAssetDisplayName(asset, "Brand");
        EXPECT_TRUE(model.removeAsset(asset));
        EXPECT_FALSE(model.removeAsset(asset));
        EXPECT_THROW(model.updateAssetContent(asset, std::as_bytes(std::span(first))), AssetDoesNotExist);
    }

    // For assets the rendering side hears of each addition, content change and removal before the
    // observers, the reverse of the order for nodes. A display name change goes to the observers
    // alone, and the new content id appears just in their entry.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            std::format("notifier.assetAdded {}", asset),
                            std::format("assetsAdded [{}]", asset),
                            std::format("notifier.assetContentChanged {}", asset),
                            std::format("assetContentsChanged [{} {}]", asset, content),
                            std::format("assetDisplayNamesChanged [{} Brand]", asset),
                            std::format("notifier.assetRemoved {}", asset),
                            std::format("assetsRemoved [{}]", asset),
                            "transactionEnded"));
}

} // namespace
