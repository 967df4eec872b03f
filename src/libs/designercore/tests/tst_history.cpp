/*
 * Tests undo and redo of a project file by writing rows with plain SQL inside storage
 * transactions. A commit stores a change set as a history entry; undo and redo replay entries and
 * move a cursor, which is kept both in memory and in the file. Replays and rollbacks report what
 * they changed to an observer and a notifier, which share one log, so the order between the two is
 * tested as well. The tests cover merging, failures, reopening, rollback and finally the full
 * sequence of reports for one edit that touches many kinds of rows.
 */
#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/model/projectmodelobserver.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>
#include <systemstorage/builtinids.h>

#include <gmock/gmock.h>

#include <chrono>
#include <format>
#include <memory>
#include <string>
#include <vector>

using namespace DesignerCore;
using DesignerCoreTest::queryTexts;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using ProjectModelTest::list;
using ProjectModelTest::Log;
using ProjectModelTest::packed;
using ProjectModelTest::RecordingObserver;
using ProjectModelTest::text;

// Adds an overload for property values to the text functions taken over above. A double prints in
// its shortest form, so 10.0 becomes "10" in the log; for another alternative only the index is
// written, since std::get_if returns null there.
std::string text(const PropertyValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return std::format("{}", *number);
    return std::format("alternative {}", value.index());
}

// The model tests' notifier, writing out in full what a replay creates.
class RecordingNotifier final : public ProjectModelTest::RecordingNotifier
{
public:
    using ProjectModelTest::RecordingNotifier::RecordingNotifier;

    // Writes id, type, parent and order index of each object, then the properties that came with
    // them. The parent is a packed key and is printed in hexadecimal. In the expectations below,
    // an object directly on a page shows 0x0 and a child of a frame shows the packed frame id.
    void objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty> properties) override
    {
        std::vector<std::string> records;
        for (const CreatedObject &object : objects) {
            records.push_back(std::format("{} {} {:#x} {}", object.id, object.typeId, object.parent, object.orderIndex));
        }
        std::vector<std::string> values;
        for (const WrittenProperty &property : properties)
            values.push_back(std::format("{} {}", property.id, text(property.value)));
        m_log.push_back(std::format("notifier.objectsCreated {} {}", list(records), list(values)));
    }
};

// One call of undoStateChanged, kept as a value so that the tests can compare the whole sequence
// of calls.
struct UndoState
{
    bool canUndo = false;
    bool canRedo = false;

    // The matchers and EXPECT_EQ compare states through this operator.
    friend bool operator==(const UndoState &, const UndoState &) = default;
    // GoogleTest finds this by argument-dependent lookup and uses it in failure messages, which
    // then show for example (1, 0) instead of raw bytes.
    friend void PrintTo(const UndoState &state, std::ostream *stream)
    {
        *stream << "(" << state.canUndo << ", " << state.canRedo << ")";
    }
};

// The logs print these ids in decimal: 0x200001 appears as 2097153. Small test ids such as 2 or 7
// therefore sort before the home page in nodes().
constexpr int homePage = 0x200001;
constexpr int secondPage = 0x200002;
constexpr int pageGroup = 0x100001;
constexpr int firstObject = 0x2000001;
// Width is declaration 785 and height is 751, so height comes first where rows are sorted by
// declaration.
constexpr int width = BuiltinIds::Property::Item::width;
constexpr int height = BuiltinIds::Property::Item::height;

// Leaves parent_id out, so the page stands at the top level. The traits value 5 makes the replay
// report it as a page.
std::string insertPage(int page)
{
    return std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 0.5, 5)", page);
}

// The kind goes into the traits column. The default 4 is a plain object; the tests pass 1 for a
// frame and 3 for a component. The parent is stored as packed(parent, 0), the form in which the
// log shows it again.
std::string insertObject(int object, int parent, double orderIndex, int kind = 4, std::string_view displayName = "")
{
    return std::format("INSERT INTO nodes(id, parent_id, order_index, traits, display_name) VALUES({}, {}, {}, {}, "
                       "'{}')",
                       object,
                       packed(parent, 0),
                       orderIndex,
                       kind,
                       displayName);
}

// Tests that look at notifier.objectsCreated write this row next to the node row. The type then
// appears in the log as Type(76).
std::string insertObjectType(int object)
{
    return std::format("INSERT INTO objects(id, type_id) VALUES({}, {})", object, BuiltinIds::Type::Component.internalId());
}

// The row id is packed from node and declaration, which lets later statements find the row again
// with packed(node, declaration). The format writes 10 as 10.0, so SQLite is given a
// floating-point literal; digits after the first decimal are rounded away.
std::string insertNumber(int node, int declaration, double value)
{
    return std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) VALUES({}, {}, {}, "
                       "2, {:.1f})",
                       packed(node, declaration),
                       node,
                       declaration,
                       value);
}

// Builds the model's id for a property, used to print expected log entries; the SQL statements use
// packed() with the same two numbers.
PropertyId propertyId(int node, int declaration)
{
    return PropertyId(NodeId{node}, PropertyDeclarationId{declaration});
}

// Opens a real project file in the test's directory and watches it from three sides: the observer
// and the notifier write to the log, and the callback for undo states fills undoStates. Edits go
// straight to the database and do not pass through the model, so a commit itself leaves the log
// empty; entries come from undo, redo and rollback.
class HistoryTest : public DesignerCoreTest::DatabaseTest
{
protected:
    // Runs after the members below have been initialized, so open() can already use the paths, the
    // observers and the context.
    HistoryTest() { open(); }

    // Opens projectPath, and called again with the same path it stands for closing and reopening
    // the project. The old resources must go first, so that the file is not open twice. The
    // callback belongs to the storage data and has to be set anew each time; undoStates then holds
    // only the reports made since this call.
    void open()
    {
        resources.reset();
        undoStates.clear();
        resources = std::make_unique<ProjectResources>(projectPath, &observers, &notifier, context);
        data().undoStateChanged = [this](bool canUndo, bool canRedo) { undoStates.push_back({canUndo, canRedo}); };
    }

    // The three accessors return references into the current resources, so a reference taken
    // before open() must not be used after it.
    ProjectStorage &storage() { return resources->storage(); }
    ProjectStorage::Data &data() { return storage().data(); }
    Sqlite::SingleThreadedDatabase &database() { return resources->projectDatabase(); }

    // Does not open a transaction or take the lock itself. Callers run it between beginTransaction
    // and the end of that transaction, which makes the rows part of a history entry, or under a
    // DatabaseLockGuard, which does not.
    void execute(const std::vector<std::string> &statements)
    {
        for (const std::string &statement : statements)
            database().execute(statement);
    }

    void commit(const std::vector<std::string> &statements, std::string_view description)
    {
        storage().beginTransaction();
        execute(statements);
        storage().commitTransaction(description);
    }

    // Like commit, but the change may fold into the last entry instead of making a new one.
    void commitMerged(const std::vector<std::string> &statements, std::string_view description)
    {
        storage().beginTransaction();
        execute(statements);
        storage().commitTransactionMerged(description);
    }

    // Entry i adds the node i to the home page.
    void commitNumberedEdits(int count)
    {
        // The first entry holds the page, as the objects that follow need a parent. A count of 3
        // gives the entries 1 to 3 and the nodes 2, 3 and homePage, and each undo takes away the
        // highest remaining number.
        commit({insertPage(homePage)}, "Edit 1");
        for (int number = 2; number <= count; ++number)
            commit({insertObject(number, homePage, number)}, std::format("Edit {}", number));
    }

    // The queries join several columns with ||, so that each row can be compared as one string.
    std::vector<std::string> rows(std::string_view sql) { return queryTexts(database(), sql); }
    std::vector<std::string> history() { return rows("SELECT id || ' ' || description FROM history ORDER BY id"); }
    std::vector<std::string> nodes() { return rows("SELECT id FROM nodes ORDER BY id"); }
    // Reads the cursor as saved in the file, where it is an annotation of scope 0 with a reserved
    // key. data().historyCursor is the copy in memory; the tests check the two separately.
    std::vector<std::string> storedCursor()
    {
        return rows("SELECT value FROM annotations WHERE scope_kind=0 AND scope_id=0 AND key_id=8589934595");
    }

    // The order of these members matters. The observer and the notifier hold on to the log, and
    // the resources are given pointers to observers and notifier; being declared last, the
    // resources are destroyed first, while everything they point to still exists.
    Log log;
    RecordingObserver observer{log};
    ProjectModelObservers observers{&observer};
    RecordingNotifier notifier{log};
    std::vector<UndoState> undoStates;
    ProjectActivationContext context{std::filesystem::path(filePath("cache"))};
    std::string projectPath = filePath("Project.orvex");
    std::unique_ptr<ProjectResources> resources;
};

TEST_F(HistoryTest, ACommittedEditIsOneEntryThatUndoRevertsAndRedoRestores)
{
    using namespace std::chrono;
    // Both bounds are rounded down to microseconds, the unit of created_at. An unrounded lower
    // bound could lie a fraction above a stored time from the same microsecond.
    const auto before = floor<microseconds>(system_clock::now()).time_since_epoch().count();
    commit({insertPage(homePage), std::format("INSERT INTO pages(id, name) VALUES({}, 'Home')", homePage)},
           "Create page");
    const auto after = floor<microseconds>(system_clock::now()).time_since_epoch().count();

    EXPECT_THAT(history(), ElementsAre("1 Create page"));
    const long long createdAt = std::stoll(rows("SELECT created_at FROM history").front());
    EXPECT_GE(createdAt, before);
    EXPECT_LE(createdAt, after);
    // The cursor is the id of the last entry in effect: 1 after the commit, 0 after its undo and 1
    // again after the redo.
    EXPECT_THAT(storedCursor(), ElementsAre("1"));
    // One commit reports twice: first that neither undo nor redo is possible, then, with the entry
    // written, that undo is.
    EXPECT_THAT(undoStates, ElementsAre(UndoState{false, false}, UndoState{true, false}));
    EXPECT_FALSE(database().isLocked());

    storage().undo();

    EXPECT_THAT(nodes(), IsEmpty());
    EXPECT_THAT(rows("SELECT id FROM pages"), IsEmpty());
    // Undo keeps the entry and only moves the cursor, because redo needs the stored change set.
    EXPECT_THAT(history(), ElementsAre("1 Create page"));
    EXPECT_THAT(storedCursor(), ElementsAre("0"));
    EXPECT_EQ(undoStates.back(), (UndoState{false, true}));
    // A replay sets this flag in memory. It is not stored: a reopened project starts with it
    // clear, wherever the cursor stands.
    EXPECT_TRUE(data().historyCursorDirty);
    // With nothing left to undo, undo does nothing and tells nobody.
    const std::size_t reports = undoStates.size();
    storage().undo();
    EXPECT_EQ(undoStates.size(), reports);
    EXPECT_THAT(storedCursor(), ElementsAre("0"));

    storage().redo();

    EXPECT_THAT(rows("SELECT id || ' ' || name FROM pages"), ElementsAre(std::format("{} Home", homePage)));
    EXPECT_THAT(storedCursor(), ElementsAre("1"));
    EXPECT_EQ(undoStates.back(), (UndoState{true, false}));
    // The first three entries come from the one undo that did something, the last from the redo.
    // The second undo adds none. The observer hears of a removal before the notifier does.
    EXPECT_THAT(log,
                ElementsAre(std::format("nodesAboutToBeRemoved roots [Node({})] others []", homePage),
                            std::format("nodesRemoved roots [Node({})] others []", homePage),
                            std::format("notifier.nodesRemoved roots [Node({})] others []", homePage),
                            std::format("pageCreated Page({})", homePage)));
    EXPECT_FALSE(database().isLocked());
}

// Replaces the change set of the last entry with bytes that are not a change set, then checks that
// undo throws with some text and leaves both the nodes and the cursor as they were.
TEST_F(HistoryTest, ADamagedChangeSetFailsWithSqlitesWordsAndChangesNothing)
{
    // Undo on a damaged file used to fail with an UnknowError without any text.
    commitNumberedEdits(2);
    {
        // The update runs under the plain database lock and not in a storage transaction, so it
        // makes no history entry of its own. The inner block releases the lock before undo needs
        // the database.
        Sqlite::DatabaseLockGuard lock{database()};
        execute({"UPDATE history SET changeset=x'5454545454545454545454545454545454' WHERE id=2"});
    }
    const std::vector<std::string> before = nodes();
    // Two handlers, because a message may come from SQLite or from a standard exception. Either is
    // accepted, as long as the text is not empty.
    try {
        storage().undo();
        ADD_FAILURE() << "nothing thrown";
    } catch (const Sqlite::ExceptionWithMessage &error) {
        EXPECT_FALSE(error.message().isEmpty()) << error.what();
    } catch (const std::exception &error) {
        EXPECT_STRNE(error.what(), "") << error.what();
    }
    EXPECT_EQ(nodes(), before);
    EXPECT_EQ(data().historyCursor, 2);
}

TEST_F(HistoryTest, TheCursorSurvivesReopeningAndRedoStillWorks)
{
    // Three entries and two undos leave the cursor at 1 with the last id at 3, so after reopening
    // there is something both to undo and to redo.
    commitNumberedEdits(3);
    storage().undo();
    storage().undo();

    open();

    EXPECT_EQ(data().historyCursor, 1);
    EXPECT_EQ(data().historyLastId, 3);
    EXPECT_FALSE(data().historyCursorDirty);
    storage().redo();
    storage().redo();
    EXPECT_THAT(nodes(), ElementsAre("2", "3", std::to_string(homePage)));
    // open() emptied the list, so these are the reports of the two redos alone: at cursor 2 both
    // directions are possible, at cursor 3 only undo.
    EXPECT_THAT(undoStates, ElementsAre(UndoState{true, true}, UndoState{true, false}));

    // At the end of the history redo does nothing and tells nobody.
    storage().redo();
    EXPECT_EQ(undoStates.size(), 2u);
    EXPECT_EQ(data().historyCursor, 3);
}

TEST_F(HistoryTest, ANewCommitBelowTheEndDropsTheEntriesThatCouldHaveBeenRedone)
{
    commitNumberedEdits(3);
    storage().undo();
    storage().undo();

    // The cursor stands at 1 when this commit comes. The entries 2 and 3 are dropped and the new
    // entry takes id 2, so ids stay without gaps.
    commit({insertObject(7, homePage, 7)}, "Other edit");

    EXPECT_THAT(history(), ElementsAre("1 Edit 1", "2 Other edit"));
    EXPECT_EQ(undoStates.back(), (UndoState{true, false}));
    // Nothing lies above the cursor any more, so this redo does nothing: the nodes 2 and 3 do not
    // come back.
    storage().redo();
    EXPECT_THAT(nodes(), ElementsAre("7", std::to_string(homePage)));
}

TEST_F(HistoryTest, MergedCommitsFoldIntoThePlainCommitBeforeThem)
{
    // Entry 1 is a plain commit. The three merged commits that follow fold into it and each
    // replaces its description, so the last one, "Set property height", is what remains.
    commit({insertPage(homePage), insertObject(firstObject, homePage, 1)}, "Create page");
    commitMerged({insertNumber(firstObject, width, 10)}, "Set property width");
    commitMerged({std::format("UPDATE properties SET value=20.0 WHERE id={}", packed(firstObject, width))},
                 "Set property width");
    commitMerged({insertNumber(firstObject, height, 5)}, "Set property height");

    EXPECT_THAT(history(), ElementsAre("1 Set property height"));
    EXPECT_THAT(undoStates.back(), (UndoState{true, false}));

    // One undo takes back all four commits, including the page from the plain one.
    storage().undo();
    EXPECT_THAT(nodes(), IsEmpty());
    EXPECT_THAT(rows("SELECT id FROM properties"), IsEmpty());

    // The folded change set holds the end result: width comes back as 20, not as the 10 that was
    // written first.
    storage().redo();
    EXPECT_THAT(rows("SELECT property_declaration_id || ' ' || value FROM properties ORDER BY 1"),
                ElementsAre("751 5.0", "785 20.0"));
}

// A merged commit may only fold into the last entry, and only while no
// replay has passed since that entry was written; a commit made anywhere
// else drops the entries above the cursor. After reopening, the replayed
// flag is clear although the cursor may stand below the end.
TEST_F(HistoryTest, AMergedCommitBelowTheEndIsAPlainCommit)
{
    // Each round uses its own file, since opening the same path again would continue the history
    // of the round before.
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "after reopening" : "after an undo");
        projectPath = filePath(reopen ? "Reopened.orvex" : "Undone.orvex");
        open();
        commitNumberedEdits(3);
        storage().undo();
        if (reopen)
            open();

        // The cursor is at 2 and the end at 3. The merged commit drops entry 3 and becomes a new
        // entry 3 instead of folding into entry 2.
        commitMerged({insertObject(7, homePage, 7)}, "Set property x");

        EXPECT_THAT(history(), ElementsAre("1 Edit 1", "2 Edit 2", "3 Set property x"));
        EXPECT_EQ(undoStates.back(), (UndoState{true, false}));
        storage().redo();
        EXPECT_THAT(nodes(), ElementsAre("2", "7", std::to_string(homePage)));
        // Takes away node 7 but leaves node 2, which proves that the edit was not folded into
        // entry 2: that undo would have removed both.
        storage().undo();
        EXPECT_THAT(nodes(), ElementsAre("2", std::to_string(homePage)));
    }
}

TEST_F(HistoryTest, ReplayInsideAnOpenTransactionIsRefused)
{
    // With one of two entries undone, there is something to replay in both directions. The refusal
    // can therefore only come from the open transaction.
    commitNumberedEdits(2);
    storage().undo();
    storage().beginTransaction();

    // The inner handler checks the text and throws again, so that EXPECT_THROW still sees the
    // exception and checks its type.
    EXPECT_THROW(
        {
            try {
                storage().undo();
            } catch (const ReplayForbiddenDuringTransaction &error) {
                EXPECT_STREQ(error.what(), "undo would be recorded into the open transaction");
                throw;
            }
        },
        ReplayForbiddenDuringTransaction);
    EXPECT_THROW(
        {
            try {
                storage().redo();
            } catch (const ReplayForbiddenDuringTransaction &error) {
                EXPECT_STREQ(error.what(), "redo would be recorded into the open transaction");
                throw;
            }
        },
        ReplayForbiddenDuringTransaction);

    EXPECT_EQ(data().historyCursor, 1);
    // A refused replay neither ends the transaction nor moves the cursor. The transaction still
    // has to be closed, here by the rollback.
    EXPECT_TRUE(database().isLocked());
    storage().rollbackTransaction();
    EXPECT_THAT(nodes(), ElementsAre(std::to_string(homePage)));
}

TEST_F(HistoryTest, ACommitThatChangedNothingWritesNoEntry)
{
    commitNumberedEdits(1);
    commit({}, "Nothing");
    commitMerged({}, "Nothing merged");
    // A row that is written and removed again in one transaction leaves no change.
    commit({insertObject(7, homePage, 7), "DELETE FROM nodes WHERE id=7"}, "Inserted and removed");

    // If the empty merged commit had been folded in, entry 1 would now be called "Nothing merged".
    EXPECT_THAT(history(), ElementsAre("1 Edit 1"));
    EXPECT_EQ(data().historyCursor, 1);
    EXPECT_THAT(storedCursor(), ElementsAre("1"));
    EXPECT_EQ(undoStates.back(), (UndoState{true, false}));
    EXPECT_FALSE(database().isLocked());
}

TEST_F(HistoryTest, RollbackTakesTheChangesBackRestoresTheCountersAndTellsTheObservers)
{
    commitNumberedEdits(1);
    // A copy, because the lines below change the counters in place.
    const IdCounters counters = data().idCounters;
    storage().beginTransaction();
    ++data().idCounters.nextPageId;
    ++data().idCounters.nextObjectId;
    // The increment comes before the read, so the variable holds the new value, which is expected
    // to survive the rollback.
    const double nextOrderIndex = ++data().nextOrderIndex;
    execute({insertObject(firstObject, homePage, 1), insertObject(firstObject + 1, firstObject, 2)});

    storage().rollbackTransaction();

    EXPECT_THAT(nodes(), ElementsAre(std::to_string(homePage)));
    // Ids given out inside the transaction become free again, since no row that uses them is left
    // after the rollback.
    EXPECT_EQ(data().idCounters, counters);
    // Order indexes are not handed out again.
    EXPECT_EQ(data().nextOrderIndex, nextOrderIndex);
    // The snapshot belongs to one transaction; after the rollback none is left over.
    EXPECT_FALSE(data().idCounterSnapshot);
    EXPECT_FALSE(database().isLocked());
    EXPECT_THAT(history(), ElementsAre("1 Edit 1"));
    EXPECT_EQ(undoStates.back(), (UndoState{true, false}));
    // To the observers a rollback looks like a removal of the nodes that the transaction had
    // added. The second object lies in the first, so only the first is a root and the second is
    // listed among the others.
    EXPECT_THAT(log,
                ElementsAre(std::format("nodesAboutToBeRemoved roots [Node({})] others [Node({})]",
                                        firstObject,
                                        firstObject + 1),
                            std::format("nodesRemoved roots [Node({})] others [Node({})]", firstObject, firstObject + 1),
                            std::format("notifier.nodesRemoved roots [Node({})] others [Node({})]",
                                        firstObject,
                                        firstObject + 1)));

    // The storage takes the next transaction as usual.
    commit({insertObject(7, homePage, 7)}, "Edit 2");
    EXPECT_THAT(history(), ElementsAre("1 Edit 1", "2 Edit 2"));
}

// A commit that fails after the session was taken keeps its transaction
// open, so the rollback that follows can still take every change back.
TEST_F(HistoryTest, AFailedCommitLeavesTheTransactionToItsRollback)
{
    commitNumberedEdits(1);
    {
        // The trigger is created outside a storage transaction and so is not itself part of the
        // history. From then on every insert into history fails, which breaks the commit at the
        // point where it writes its entry.
        Sqlite::DatabaseLockGuard lock{database()};
        database().execute(
            "CREATE TRIGGER refuseHistory BEFORE INSERT ON history BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    storage().beginTransaction();
    execute({insertObject(firstObject, homePage, 1)});

    EXPECT_ANY_THROW(storage().commitTransaction("Edit 2"));

    EXPECT_EQ(data().historyCursor, 1);
    // The refusal shows that the transaction is still open after the failed commit; with the
    // transaction closed, this undo would have replayed entry 1.
    EXPECT_THROW(storage().undo(), ReplayForbiddenDuringTransaction);
    // Leaves only the reports of the rollback in the log.
    log.clear();
    storage().rollbackTransaction();

    EXPECT_THAT(nodes(), ElementsAre(std::to_string(homePage)));
    EXPECT_THAT(history(), ElementsAre("1 Edit 1"));
    EXPECT_THAT(storedCursor(), ElementsAre("1"));
    EXPECT_FALSE(database().isLocked());
    EXPECT_EQ(undoStates.back(), (UndoState{true, false}));
    EXPECT_THAT(log,
                ElementsAre(std::format("nodesAboutToBeRemoved roots [Node({})] others []", firstObject),
                            std::format("nodesRemoved roots [Node({})] others []", firstObject),
                            std::format("notifier.nodesRemoved roots [Node({})] others []", firstObject)));
}

TEST_F(HistoryTest, UndoingTheRemovalOfAFrameNamesTheFrameAloneAndCreatesItsChildrenToo)
{
    const int frame = firstObject;
    const int child1 = firstObject + 1;
    const int child2 = firstObject + 2;
    // Parents are inserted before their children. The frame has order 1 on the page, its children
    // 2 and 3; only the first child has a property.
    commit({insertPage(homePage),
            insertObject(frame, homePage, 1, 1),
            insertObjectType(frame),
            insertObject(child1, frame, 2),
            insertObjectType(child1),
            insertNumber(child1, width, 10),
            insertObject(child2, frame, 3),
            insertObjectType(child2)},
           "Create frame");
    // The statement names only the frame, yet the check below finds its children gone as well.
    commit({std::format("DELETE FROM nodes WHERE id={}", frame)}, "Remove frame");
    EXPECT_THAT(nodes(), ElementsAre(std::to_string(homePage)));
    log.clear();

    storage().undo();

    EXPECT_THAT(rows("SELECT id FROM objects ORDER BY id"),
                ElementsAre(std::to_string(frame), std::to_string(child1), std::to_string(child2)));
    // The observer is told the topmost node alone and has to look below it itself. The notifier
    // gets every object, parents first, together with the properties, so no separate
    // propertyChanged follows for the width of 10.
    EXPECT_THAT(log,
                ElementsAre(std::format("nodesCreated [Node({})]", frame),
                            std::format("notifier.objectsCreated [Object({}) Type(76) 0x0 1, Object({}) Type(76) {:#x} "
                                        "2, Object({}) Type(76) {:#x} 3] [{} 10]",
                                        frame,
                                        child1,
                                        packed(frame, 0),
                                        child2,
                                        packed(frame, 0),
                                        propertyId(child1, width))));

    log.clear();
    storage().redo();

    // For a removal the children are named, as others beside the root, because they can no longer
    // be looked up once the rows are gone.
    const std::string removal = std::format("roots [Node({})] others [Node({}), Node({})]", frame, child1, child2);
    EXPECT_THAT(log,
                ElementsAre("nodesAboutToBeRemoved " + removal,
                            "nodesRemoved " + removal,
                            "notifier.nodesRemoved " + removal));
}

// The canvas selection of a removed node goes with it; undoing the removal
// brings it back, and the panels that follow the selection hear so.
TEST_F(HistoryTest, UndoingTheRemovalOfASelectedNodeReportsItSelectedAgain)
{
    // A selection id is packed from a number and a page, and the report prints the two apart
    // again: "selectionChanged 1" followed by the page's node. The number 7 below gives the same
    // page a second, independent selection.
    const long long pageSelection = packed(1, homePage);
    commit({insertPage(homePage),
            insertObject(firstObject, homePage, 1),
            insertObjectType(firstObject),
            insertObject(firstObject + 1, homePage, 2),
            insertObjectType(firstObject + 1),
            std::format("INSERT INTO selections VALUES({}, {})", pageSelection, firstObject),
            std::format("INSERT INTO selections VALUES({}, {})", packed(7, homePage), firstObject)},
           "Create and select");
    commit({std::format("DELETE FROM nodes WHERE id={}", firstObject)}, "Remove");
    // Deleting the node removed its rows from both selections, without a statement on the
    // selections table.
    EXPECT_THAT(rows("SELECT node_id FROM selections WHERE node_id > 0"), IsEmpty());
    log.clear();

    storage().undo();

    EXPECT_THAT(rows("SELECT selection_id || ' ' || node_id FROM selections ORDER BY selection_id"),
                ElementsAre(std::format("{} {}", pageSelection, firstObject),
                            std::format("{} {}", packed(7, homePage), firstObject)));
    // Undo also reports the node itself as created. The filter leaves only the entries that this
    // test is about.
    const auto selectionReports = [&] {
        std::vector<std::string> reports;
        for (const std::string &entry : log) {
            if (entry.starts_with("selectionChanged"))
                reports.push_back(entry);
        }
        return reports;
    };
    // Each selection is reported on its own. The order between the two is left open here, hence
    // the unordered matcher.
    EXPECT_THAT(selectionReports(),
                testing::UnorderedElementsAre(std::format("selectionChanged 1 Node({0}) [Node({1})] added [Node({1})] removed []",
                                        homePage,
                                        firstObject),
                            std::format("selectionChanged 7 Node({0}) [Node({1})] added [Node({1})] removed []",
                                        homePage,
                                        firstObject)));

    // Going again with its node, the entry is told by the node's removal.
    log.clear();
    storage().redo();
    EXPECT_THAT(selectionReports(), IsEmpty());
    EXPECT_THAT(log, testing::Contains(testing::StartsWith("nodesRemoved")));
}

// Siblings of one order index, as another program may write them, stand in
// the order of their ids: each one an undo brings back among them is told
// before the one after it by that order, from the top down.
TEST_F(HistoryTest, UndoingAMoveAmongSiblingsOfOneOrderIndexTellsEachBeforeItsFollowerById)
{
    // a, b and c share order index 1 and d has 2, so the order on the page is a, b, c, d. The edit
    // moves a and c behind d.
    const int a = firstObject, b = firstObject + 1, c = firstObject + 2, d = firstObject + 3;
    commit({insertPage(homePage),
            insertObject(a, homePage, 1),
            insertObject(b, homePage, 1),
            insertObject(c, homePage, 1),
            insertObject(d, homePage, 2)},
           "Create");
    commit({std::format("UPDATE nodes SET order_index = 7 WHERE id = {}", a),
            std::format("UPDATE nodes SET order_index = 8 WHERE id = {}", c)},
           "Move");
    log.clear();

    storage().undo();

    // A move lists the node, its old parent, its new parent and the sibling that follows it. Going
    // from the top down, c is put before d first and then a before b, so each named sibling is
    // already in its place.
    EXPECT_THAT(log,
                testing::Contains(std::format("nodesMoved [Node({2}) Node({0}) Node({0}) Node({3}), "
                                              "Node({1}) Node({0}) Node({0}) Node({4})]",
                                              homePage,
                                              a,
                                              c,
                                              d,
                                              b)));
}

TEST_F(HistoryTest, UndoingAMoveOfThreeSiblingsReportsThemHighestOrderFirst)
{
    // The frame has the id after the three siblings, so BETWEEN below does not catch it and the
    // frame is not moved into itself.
    const int frame = firstObject + 3;
    commit({insertPage(homePage),
            insertObject(firstObject, homePage, 1),
            insertObject(firstObject + 1, homePage, 2),
            insertObject(firstObject + 2, homePage, 3),
            insertObject(frame, homePage, 4, 1)},
           "Create");
    commit({std::format("UPDATE nodes SET parent_id={}, order_index=order_index + 10 WHERE id BETWEEN {} AND {}",
                        packed(frame, 0),
                        firstObject,
                        firstObject + 2)},
           "Move");
    log.clear();

    storage().undo();

    // The third object goes back before the frame, then the second before the third, then the
    // first before the second. In any other order a report would name a sibling that is still
    // inside the frame. The notifier is told one node at a time in the same order, with Node(null)
    // where the parent is the page.
    EXPECT_THAT(log,
                ElementsAre(std::format("nodesMoved [Node({2}) Node({3}) Node({0}) Node({3}), "
                                        "Node({1}) Node({3}) Node({0}) Node({2}), "
                                        "Node({4}) Node({3}) Node({0}) Node({1})]",
                                        homePage,
                                        firstObject + 1,
                                        firstObject + 2,
                                        frame,
                                        firstObject),
                            std::format("notifier.nodeMoved Node({}) Node({}) Node(null) Node({})",
                                        firstObject + 2,
                                        frame,
                                        frame),
                            std::format("notifier.nodeMoved Node({}) Node({}) Node(null) Node({})",
                                        firstObject + 1,
                                        frame,
                                        firstObject + 2),
                            std::format("notifier.nodeMoved Node({}) Node({}) Node(null) Node({})",
                                        firstObject,
                                        frame,
                                        firstObject + 1)));
}

// One change of every kind, replayed both ways.
class ReplayReportTest : public HistoryTest
{
protected:
    // Home page: n1 turns into a frame, n2 gets a new name, n3 moves into
    // frame0, removed goes away; new are a page group, a second page, a
    // component and a frame with a child.
    static constexpr int n1 = firstObject;
    static constexpr int n2 = firstObject + 1;
    static constexpr int n3 = firstObject + 2;
    static constexpr int frame0 = firstObject + 3;
    static constexpr int removed = firstObject + 4;
    static constexpr int component = firstObject + 5;
    static constexpr int frame = firstObject + 6;
    static constexpr int child = firstObject + 7;
    // Used in both annotation scopes, kind 0 for the project and kind 1 for a node, so the reports
    // must tell them apart by scope.
    static constexpr long long annotationKey = packed(5, 1);
    static constexpr long long pageSelection = packed(1, homePage);

    // GoogleTest builds a new fixture for each test, so each one starts with two entries and the
    // cursor at 2.
    ReplayReportTest()
    {
        // The state that undo returns to. The object to be removed has a property and an
        // annotation of its own, to show how data that goes with its node is reported.
        commit({insertPage(homePage),
                std::format("INSERT INTO pages(id, name) VALUES({}, 'Home')", homePage),
                insertObject(n1, homePage, 1),
                insertObject(n2, homePage, 2, 4, "Old"),
                insertObject(n3, homePage, 3),
                insertObject(frame0, homePage, 4, 1),
                insertObject(removed, homePage, 5),
                insertObjectType(removed),
                insertNumber(removed, width, 1),
                std::format("INSERT INTO annotations VALUES(1, {}, {}, 'of removed')", removed, annotationKey),
                insertNumber(n1, height, 3),
                insertNumber(n2, width, 10),
                std::format("INSERT INTO annotations VALUES(0, 0, {}, 7)", annotationKey),
                std::format("INSERT INTO annotations VALUES(1, {}, {}, 'before')", n2, annotationKey),
                "INSERT INTO asset_content(id, hash) VALUES(1, x'01'), (2, x'02')",
                "INSERT INTO asset(id, content_id, display_name) VALUES(1, 1, 'a'), (3, 1, 'c')",
                std::format("INSERT INTO selections VALUES({}, {})", pageSelection, n2)},
               "Set up");
        // Creates, changes and deletes rows in one entry. Asset 1 is changed, 2 is new and 3 goes
        // away. The height of n1 is deleted while n1 stays, so that loss has to be told by itself.
        // The delete of project annotations spares the key 8589934595, because that row is the
        // history cursor.
        commit({std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 10, 6)", pageGroup),
                std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 11, 5)", secondPage),
                std::format("INSERT INTO pages(id, name) VALUES({}, 'Second')", secondPage),
                insertObject(component, homePage, 6, 3),
                insertObjectType(component),
                std::format("INSERT INTO components(id, name) VALUES({}, 'Button')", component),
                insertObject(frame, homePage, 7, 1),
                insertObjectType(frame),
                insertObject(child, frame, 8),
                insertObjectType(child),
                insertNumber(child, width, 4),
                std::format("UPDATE nodes SET traits=1 WHERE id={}", n1),
                std::format("UPDATE nodes SET display_name='New' WHERE id={}", n2),
                std::format("UPDATE nodes SET parent_id={}, order_index=20 WHERE id={}", packed(frame0, 0), n3),
                std::format("UPDATE pages SET name='Start' WHERE id={}", homePage),
                "INSERT INTO asset(id, content_id, display_name) VALUES(2, 2, 'new')",
                "UPDATE asset SET content_id=2, display_name='b' WHERE id=1",
                std::format("UPDATE properties SET value=20.0 WHERE id={}", packed(n2, width)),
                std::format("INSERT INTO annotations VALUES(1, {}, {}, 'note')", n1, annotationKey),
                std::format("UPDATE annotations SET value='after' WHERE scope_id={}", n2),
                std::format("INSERT INTO selections VALUES({}, {})", pageSelection, n1),
                std::format("DELETE FROM selections WHERE node_id={}", n2),
                std::format("DELETE FROM nodes WHERE id={}", removed),
                std::format("DELETE FROM properties WHERE id={}", packed(n1, height)),
                "DELETE FROM annotations WHERE scope_kind=0 AND key_id <> 8589934595",
                "DELETE FROM asset WHERE id=3"},
               "Edit");
        // Drops whatever was logged during the setup, so that a test sees only the reports of its
        // own replay.
        log.clear();
    }

    // Writes an annotation key as the log does: scope kind and scope id in decimal, the packed key
    // in hexadecimal.
    static std::string key(int scopeKind, long long scopeId)
    {
        return std::format("({}, {}, {:#x})", scopeKind, scopeId, annotationKey);
    }
};

// Undo announces removals first, then tells of created nodes, changed nodes, pages, assets,
// properties, annotations and selections, and only then reports the nodes as removed. Removed
// annotations and assets come last. Anyone who adds a kind of report has to choose its place in
// this sequence.
TEST_F(ReplayReportTest, UndoReportsInTheFixedOrder)
{
    storage().undo();

    // What the edit had created now goes away. The child is not a root, because the frame that
    // holds it is removed too.
    const std::string removal = std::format("roots [Node({}), Node({}), Node({}), Node({})] others [Node({})]",
                                            pageGroup,
                                            secondPage,
                                            component,
                                            frame,
                                            child);
    // ElementsAre allows no extra entry. A deleted row that comes back is told as a change: the
    // height of n1 appears as propertyChanged with 3. The annotation of the removed node has no
    // entry of its own, and its property arrives with objectsCreated.
    EXPECT_THAT(
        log,
        ElementsAre(
            "nodesAboutToBeRemoved " + removal,
            std::format("nodesCreated [Node({})]", removed),
            std::format("notifier.objectsCreated [Object({}) Type(76) 0x0 5] [{} 1]", removed, propertyId(removed, width)),
            std::format("nodeKindChanged Node({}) 4", n1),
            std::format("displayNameChanged Node({}) Old", n2),
            std::format("nodesMoved [Node({0}) Node({1}) Node({2}) Node({1})]", n3, frame0, homePage),
            std::format("notifier.nodeMoved Node({0}) Node({1}) Node(null) Node({1})", n3, frame0),
            std::format("pageNameChanged Page({}) Home", homePage),
            "notifier.assetAdded Asset(3)",
            "assetsAdded [Asset(3)]",
            "notifier.assetContentChanged Asset(1)",
            "assetContentsChanged [Asset(1) AssetContent(1)]",
            "assetDisplayNamesChanged [Asset(1) a]",
            std::format("propertyChanged {} 3", propertyId(n1, height)),
            std::format("notifier.propertyChanged {} 3", propertyId(n1, height)),
            std::format("propertyChanged {} 10", propertyId(n2, width)),
            std::format("notifier.propertyChanged {} 10", propertyId(n2, width)),
            std::format("annotationChanged {} 7", key(0, 0)),
            std::format("annotationChanged {} 'before'", key(1, n2)),
            std::format("selectionChanged 1 Node({0}) [Node({1})] added [Node({1})] removed [Node({2})]",
                        homePage,
                        n2,
                        n1),
            "nodesRemoved " + removal,
            "notifier.nodesRemoved " + removal,
            // The child's property went with its node.
            std::format("annotationRemoved {}", key(1, n1)),
            "notifier.assetRemoved Asset(2)",
            "assetsRemoved [Asset(2)]"));
}

TEST_F(ReplayReportTest, RedoReportsInTheFixedOrder)
{
    // Moves the cursor to 1 and clears the log, so that only the redo of the second entry is
    // compared.
    storage().undo();
    log.clear();

    storage().redo();

    const std::string removal = std::format("roots [Node({})] others []", removed);
    // Follows the same sequence as undo with the roles swapped. The page group, the page and the
    // component have reports of their own, so nodesCreated names only the frame. n3 goes into a
    // frame without children and has no following sibling, hence Node(null) at the end.
    EXPECT_THAT(
        log,
        ElementsAre("nodesAboutToBeRemoved " + removal,
                    std::format("pageGroupCreated PageGroup({})", pageGroup),
                    std::format("pageCreated Page({})", secondPage),
                    std::format("componentsChanged [Component({})]", component),
                    // The child lies in the new frame.
                    std::format("nodesCreated [Node({})]", frame),
                    std::format("notifier.objectsCreated [Object({}) Type(76) 0x0 6, Object({}) Type(76) 0x0 7, "
                                "Object({}) Type(76) {:#x} 8] [{} 4]",
                                component,
                                frame,
                                child,
                                packed(frame, 0),
                                propertyId(child, width)),
                    std::format("nodeKindChanged Node({}) 1", n1),
                    std::format("displayNameChanged Node({}) New", n2),
                    std::format("nodesMoved [Node({0}) Node({1}) Node({2}) Node(null)]", n3, homePage, frame0),
                    std::format("notifier.nodeMoved Node({}) Node(null) Node({}) Node(null)", n3, frame0),
                    std::format("pageNameChanged Page({}) Start", homePage),
                    "notifier.assetAdded Asset(2)",
                    "assetsAdded [Asset(2)]",
                    "notifier.assetContentChanged Asset(1)",
                    "assetContentsChanged [Asset(1) AssetContent(2)]",
                    "assetDisplayNamesChanged [Asset(1) b]",
                    // The child's new property went with objectsCreated.
                    std::format("propertyChanged {} 20", propertyId(n2, width)),
                    std::format("notifier.propertyChanged {} 20", propertyId(n2, width)),
                    std::format("annotationChanged {} 'note'", key(1, n1)),
                    std::format("annotationChanged {} 'after'", key(1, n2)),
                    std::format("selectionChanged 1 Node({0}) [Node({1})] added [Node({1})] removed [Node({2})]",
                                homePage,
                                n1,
                                n2),
                    "nodesRemoved " + removal,
                    "notifier.nodesRemoved " + removal,
                    std::format("propertyRemoved {}", propertyId(n1, height)),
                    std::format("notifier.propertyRemoved {}", propertyId(n1, height)),
                    std::format("annotationRemoved {}", key(0, 0)),
                    "notifier.assetRemoved Asset(3)",
                    "assetsRemoved [Asset(3)]"));
}

} // namespace
