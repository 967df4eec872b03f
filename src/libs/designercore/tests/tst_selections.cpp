/*
 * Exercises stored selections and annotations through a ProjectStorage opened on a project
 * database: what a change reports, what ends up in the tables, and what undo, redo and the removal
 * of a page do to both. The fixture creates one page with four child nodes, and writes that are
 * meant to succeed go through edit, which commits them under a description kept in the history
 * table. A SelectionLog hangs on the observer list given to the resources, so notifications can be
 * compared with the stored state. Selections are kept apart by kind and scope.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/projectmodelobserver.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>

#include <sqlite/sqliteexception.h>

#include <gmock/gmock.h>

#include <format>
#include <memory>
#include <string>
#include <vector>

using namespace DesignerCore;
using DesignerCoreTest::queryTexts;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

namespace {

// Equals 2097153 in decimal, the form in which SelectionLog prints it as a scope.
constexpr int page = 0x200001;
constexpr AnnotationKey noteKey{5, 1};

// Keeps the order in which storage returned the ids, so comparing with plain numbers checks order
// as well as content.
std::vector<int> ids(const SelectionNodeIds &nodes)
{
    std::vector<int> result;
    for (NodeId node : nodes)
        result.push_back(node.internalId());
    return result;
}

// The storage calls take a span, which owns nothing, so this vector must outlive the call. A
// temporary passed directly as an argument does, since it lives until the end of the full
// expression.
std::vector<NodeId> nodeIds(std::initializer_list<int> numbers)
{
    std::vector<NodeId> nodes;
    for (int number : numbers)
        nodes.push_back(NodeId{number});
    return nodes;
}

// Turns notifications into lines of text, so one list can check the order of mixed selection and
// annotation events. Only the sizes of the spans are kept, so nothing refers to the caller's
// memory after the callback.
class SelectionLog final : public ProjectModelObserver
{
public:
    void selectionChanged(SelectionKind kind,
                          NodeId scope,
                          std::span<const NodeId> selection,
                          std::span<const NodeId> added,
                          std::span<const NodeId> removed) override
    {
        // Kind, scope, size afterwards, then the counts added and removed. A redo that turns 3, 4
        // into 3, 5 gives "1 2097153 2 +1 -1".
        entries.push_back(std::format("{} {} {} +{} -{}",
                                      static_cast<int>(kind),
                                      scope.internalId(),
                                      selection.size(),
                                      added.size(),
                                      removed.size()));
    }
    void annotationChanged(const AnnotationKeyRecord &key, const AnnotationValueView &value) override
    {
        // Values other than text become "?", so only text annotations can be told apart in the
        // log.
        entries.push_back(std::format("annotation {}", value.type() == Sqlite::ValueType::Text
                                                            ? std::string(value.toStringView())
                                                            : std::string("?")));
    }
    void annotationRemoved(const AnnotationKeyRecord &key) override { entries.push_back("annotation removed"); }

    std::vector<std::string> entries;
};

class SelectionsTest : public DesignerCoreTest::DatabaseTest
{
protected:
    // Hands the function's result back by value, so a test can commit and still look at the
    // SelectionChange or bool that storage returned.
    template<typename Function>
    auto edit(std::string_view description, Function &&function)
    {
        return DesignerCoreTest::commitEdit(storage(), description, std::forward<Function>(function));
    }

    SelectionsTest()
    {
        resources = std::make_unique<ProjectResources>(filePath("Project.orvex"), &observers, nullptr, context);
        // The nodes have to exist before anything is selected, as a selection row without its node
        // breaks a foreign key. This edit also leaves the history row "Set up".
        edit("Set up", [&] {
            database().execute(std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 1, 5)", page));
            for (int node : {3, 4, 5, 9}) {
                // The parent_id carries the parent's id in its upper 32 bits. The id is widened to
                // long long first, because shifting a 32-bit int by 32 is undefined.
                database().execute(std::format(
                    "INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, {}, 4)",
                    node,
                    static_cast<long long>(page) << 32,
                    node));
            }
        });
    }

    // Replaces the page's whole Nodes selection, whatever it held before, in an edit of its own.
    void select(std::initializer_list<int> numbers)
    {
        const std::vector<NodeId> nodes = nodeIds(numbers);
        edit("Select", [&] { storage().setSelection(SelectionKind::Nodes, NodeId{page}, nodes); });
    }

    std::vector<int> selected() { return ids(storage().selection(SelectionKind::Nodes, NodeId{page})); }

    ProjectStorage &storage() { return resources->storage(); }
    Sqlite::SingleThreadedDatabase &database() { return resources->projectDatabase(); }
    std::vector<std::string> history() { return queryTexts(database(), "SELECT description FROM history"); }

    // Declaration order matters: observers takes the address of log, and resources is built with
    // observers and context. Destruction runs in reverse, so resources goes first.
    SelectionLog log;
    ProjectModelObservers observers{&log};
    ProjectActivationContext context{std::filesystem::path(filePath("cache"))};
    std::unique_ptr<ProjectResources> resources;
};

TEST_F(SelectionsTest, ChangesReportTheSelectionAfterwardsWithWhatTheyAddedAndRemoved)
{
    struct Case
    {
        const char *name;
        SelectionChange (ProjectStorage::*operation)(SelectionKind, NodeId, std::span<const NodeId>);
        // The braced lists stay valid because initializing the cases array in place extends the
        // life of their backing arrays. Copying a Case does not copy the elements.
        std::initializer_list<int> before;
        std::initializer_list<int> given;
        std::vector<int> selection;
        std::vector<int> added;
        std::vector<int> removed;
    };
    // The selection comes back in ascending id order, while added and removed follow the order of
    // the given ids: adding 9, 3, 4 to 3 yields 3, 4, 9 and reports 9, 4. Ids whose state does not
    // change are left out of the report. Duplicates count once, so toggling 4, 3, 4 on 3 selects 4
    // instead of switching it on and off again.
    const Case cases[] = {
        {"set", &ProjectStorage::setSelection, {3, 9}, {5, 3, 5}, {3, 5}, {5}, {9}},
        {"set nothing", &ProjectStorage::setSelection, {3, 9}, {}, {}, {}, {3, 9}},
        {"add", &ProjectStorage::addToSelection, {3}, {9, 3, 4}, {3, 4, 9}, {9, 4}, {}},
        {"remove", &ProjectStorage::removeFromSelection, {3, 4, 9}, {9, 5, 3}, {4}, {}, {9, 3}},
        {"toggle", &ProjectStorage::toggleSelection, {3}, {4, 3, 4}, {4}, {4}, {3}},
    };

    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // This discards what the previous case left behind, so the cases can share a database.
        select(testCase.before);
        const std::vector<NodeId> given = nodeIds(testCase.given);

        const SelectionChange change = edit("Change", [&] {
            return (storage().*testCase.operation)(SelectionKind::Nodes, NodeId{page}, given);
        });

        EXPECT_EQ(ids(change.selection), testCase.selection);
        EXPECT_EQ(ids(change.added), testCase.added);
        EXPECT_EQ(ids(change.removed), testCase.removed);
        // A fresh read must agree with the report, or the change would describe a state that was
        // not stored.
        EXPECT_EQ(selected(), testCase.selection);
    }
}

TEST_F(SelectionsTest, SelectionsOfOtherKindsAndScopesStayApart)
{
    select({3});
    edit("Select pages", [&] {
        const std::vector<NodeId> pages = nodeIds({page});
        storage().addToSelection(SelectionKind::Pages, NodeId{}, pages);
        storage().addToSelection(SelectionKind::HiddenNodes, NodeId{page}, nodeIds({4}));
    });

    EXPECT_THAT(ids(storage().selection(SelectionKind::Pages, NodeId{})), ElementsAre(page));
    EXPECT_THAT(ids(storage().selection(SelectionKind::HiddenNodes, NodeId{page})), ElementsAre(4));
    EXPECT_THAT(selected(), ElementsAre(3));
    // A selection_id packs the kind into the upper 32 bits and the scope into the lower ones.
    // Pages is selected under the null scope, so its id is just 2 << 32. Sorting by node_id puts
    // the rows in the order 3, 4, page.
    EXPECT_THAT(queryTexts(database(), "SELECT selection_id FROM selections ORDER BY node_id"),
                ElementsAre(std::to_string(1LL << 32 | page),
                            std::to_string(6LL << 32 | page),
                            std::to_string(2LL << 32)));
}

TEST_F(SelectionsTest, SelectingAMissingNodeFailsTheForeignKey)
{
    // Opened by hand instead of through edit, so that the throw can be caught inside the
    // transaction and rolled back before the read. The constraint has to fire in the call itself,
    // not at a commit.
    storage().beginTransaction();
    const std::vector<NodeId> missing = nodeIds({77});

    EXPECT_THROW(storage().addToSelection(SelectionKind::Nodes, NodeId{page}, missing),
                 Sqlite::ConstraintPreventsModification);

    storage().rollbackTransaction();
    EXPECT_THAT(selected(), IsEmpty());
}

TEST_F(SelectionsTest, AnnotationsKeepTheTypeOfTheirValue)
{
    const std::byte bytes[] = {std::byte{1}, std::byte{2}};
    edit("Annotate", [&] {
        // Key {5, 1} is used for the project and for nodes 3 and 4 with different values, so the
        // reads below also show that the scope is part of an annotation's identity.
        EXPECT_TRUE(storage().setAnnotation(AnnotationScope::project(), {5, 1}, AnnotationValueView(42LL)));
        EXPECT_TRUE(storage().setAnnotation(AnnotationScope::node(NodeId{3}), {5, 1}, AnnotationValueView(1.5)));
        EXPECT_TRUE(storage().setAnnotation(AnnotationScope::node(NodeId{3}),
                                            {5, 2},
                                            AnnotationValueView(std::string_view("text"))));
        EXPECT_TRUE(storage().setAnnotation(AnnotationScope::node(NodeId{4}),
                                            {5, 1},
                                            AnnotationValueView(Sqlite::BlobView(bytes))));
        EXPECT_TRUE(storage().setAnnotation(AnnotationScope::node(NodeId{5}), {6, 1}, AnnotationValueView()));
    });

    EXPECT_THAT(storage().fetchAnnotation(AnnotationScope::project(), {5, 1}), Optional(AnnotationValue(42)));
    // The project scope binds 0 whatever id it carries, in reads as in writes.
    const AnnotationScope projectWithId{AnnotationScopeKind::Project, 7};
    EXPECT_THAT(storage().fetchAnnotation(projectWithId, {5, 1}), Optional(AnnotationValue(42)));
    EXPECT_THAT(storage().fetchAnnotation(AnnotationScope::node(NodeId{3}), {5, 1}), Optional(AnnotationValue(1.5)));
    EXPECT_THAT(storage().fetchAnnotation(AnnotationScope::node(NodeId{3}), {5, 2}),
                Optional(AnnotationValue("text")));
    EXPECT_THAT(storage().fetchAnnotation(AnnotationScope::node(NodeId{4}), {5, 1}),
                Optional(AnnotationValue(Sqlite::BlobView(bytes))));
    // A stored NULL is the empty alternative; a missing row is no result.
    EXPECT_THAT(storage().fetchAnnotation(AnnotationScope::node(NodeId{5}), {6, 1}), Optional(AnnotationValue()));
    EXPECT_EQ(storage().fetchAnnotation(AnnotationScope::node(NodeId{9}), {5, 1}), std::nullopt);

    // The second argument matches the first number of the key, so 5 finds both {5, 1} and {5, 2}.
    // The 6 asked for next was written only on node 5 and must not show up here.
    EXPECT_THAT(storage().annotationKeys(AnnotationScope::node(NodeId{3}), 5),
                testing::UnorderedElementsAre(AnnotationKeyRecord{AnnotationScope::node(NodeId{3}), {5, 1}},
                                              AnnotationKeyRecord{AnnotationScope::node(NodeId{3}), {5, 2}}));
    EXPECT_THAT(storage().annotationKeys(AnnotationScope::node(NodeId{3}), 6), IsEmpty());
}

TEST_F(SelectionsTest, WritingTheStoredValueAgainChangesNothingThatUndoWouldRevert)
{
    edit("Annotate", [&] {
        storage().setAnnotation(AnnotationScope::node(NodeId{3}), noteKey, AnnotationValueView(std::string_view("a")));
    });

    // The result tells whether anything changed, so storing "a" over "a" gives false, as does
    // removing a missing row.
    const bool written = edit("Annotate again", [&] {
        return storage().setAnnotation(AnnotationScope::node(NodeId{3}),
                                       noteKey,
                                       AnnotationValueView(std::string_view("a")));
    });
    const bool removedMissing = edit("Remove missing", [&] {
        return storage().removeAnnotation(AnnotationScope::node(NodeId{4}), noteKey);
    });

    EXPECT_FALSE(written);
    EXPECT_FALSE(removedMissing);
    // Edits that changed nothing leave no history row although they ran through edit like the
    // others.
    EXPECT_THAT(history(), ElementsAre("Set up", "Annotate"));
}

TEST_F(SelectionsTest, SelectionsAndAnnotationsAreUndoneAndRedoneWithTheDesign)
{
    select({3, 4});
    edit("Annotate", [&] {
        storage().setAnnotation(AnnotationScope::node(NodeId{3}), noteKey, AnnotationValueView(std::string_view("a")));
    });
    // One edit holds a selection change and two annotation writes, and a single undo must take all
    // three back.
    edit("Change", [&] {
        storage().toggleSelection(SelectionKind::Nodes, NodeId{page}, nodeIds({4, 5}));
        storage().setAnnotation(AnnotationScope::node(NodeId{3}), noteKey, AnnotationValueView(std::string_view("b")));
        storage().setAnnotation(AnnotationScope::node(NodeId{5}), noteKey, AnnotationValueView(std::string_view("c")));
    });
    log.entries.clear();

    storage().undo();

    EXPECT_THAT(selected(), ElementsAre(3, 4));
    EXPECT_THAT(storage().fetchAnnotation(AnnotationScope::node(NodeId{3}), noteKey), Optional(AnnotationValue("a")));
    EXPECT_EQ(storage().fetchAnnotation(AnnotationScope::node(NodeId{5}), noteKey), std::nullopt);

    // This takes back the first "Annotate". The two redos then bring the edits back, oldest first.
    storage().undo();
    EXPECT_EQ(storage().fetchAnnotation(AnnotationScope::node(NodeId{3}), noteKey), std::nullopt);

    storage().redo();
    storage().redo();

    EXPECT_THAT(selected(), ElementsAre(3, 5));
    EXPECT_THAT(storage().fetchAnnotation(AnnotationScope::node(NodeId{3}), noteKey), Optional(AnnotationValue("b")));
    EXPECT_THAT(storage().fetchAnnotation(AnnotationScope::node(NodeId{5}), noteKey), Optional(AnnotationValue("c")));
    // Three lines come from undoing "Change", one from undoing "Annotate", one from redoing it and
    // three from redoing "Change". Order within an edit is not call order: redo reports "c" before
    // "b" and the selection last, though it was toggled first.
    EXPECT_THAT(log.entries,
                ElementsAre("annotation a",
                            "1 2097153 2 +1 -1",
                            "annotation removed",
                            "annotation removed",
                            "annotation a",
                            "annotation c",
                            "annotation b",
                            "1 2097153 2 +1 -1"));
}

TEST_F(SelectionsTest, RemovingAPageRemovesItsSelectionsAndAnnotations)
{
    select({3, 4});
    edit("Annotate", [&] {
        storage().setAnnotation(AnnotationScope::node(NodeId{page}), noteKey, AnnotationValueView(1LL));
        storage().setAnnotation(AnnotationScope::node(NodeId{3}), noteKey, AnnotationValueView(2LL));
        storage().setAnnotation(AnnotationScope::project(), noteKey, AnnotationValueView(3LL));
        storage().addToSelection(SelectionKind::Pages, NodeId{}, nodeIds({page}));
    });

    // Deleting the page row alone has to be enough; no storage call cleans up after it.
    edit("Remove page", [&] { database().execute(std::format("DELETE FROM nodes WHERE id={}", page)); });

    // Covers the rows scoped to the page as well as the Pages row that names the page itself.
    EXPECT_THAT(queryTexts(database(), "SELECT node_id FROM selections"), IsEmpty());
    // Of the values written above only the project's 3 remains, as it hangs on no node; 1 belonged
    // to the page and 2 to its child.
    EXPECT_THAT(queryTexts(database(), "SELECT value FROM annotations WHERE key_id <> 8589934595"), ElementsAre("3"));
}

} // namespace
