/*
 * Exercises a project model over its SQLite storage: how writes group into transactions and
 * history entries, and what is left when one fails. A write changes the storage and is announced
 * at once to the observers, which append a line to a shared log and may run a hook; the scope
 * around it then ends in transactionEnded or transactionRolledBack. The tests therefore compare
 * the log, rows read by SQL and the history list, which must agree. The log keeps growing during a
 * test, so it is cleared just before the steps under test. The last fixture puts a recording
 * server in the place of the render process to see what attaching a project sends there.
 */
#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>

#include <sqlite/sqliteexception.h>
#include <systemstorage/builtinids.h>

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

using namespace ProjectModelTest;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

// Decimal 2097153, the number seen in the expected log lines. It is the id the first page of an
// empty project gets, so hooks can name the page before createPage has returned.
constexpr int firstPage = 0x200001;

class ProjectModelFacade : public ModelTest
{};

TEST_F(ProjectModelFacade, AnObserverWritingFromANotificationIsRefusedAndTheOuterWriteGoesOn)
{
    // Filled inside the hook and checked after the write, because the exception is caught in the
    // hook and createPage never sees it.
    std::string refusal;
    observer.hook = [&](std::string_view notification) {
        // The hook runs for other notifications too. At pageCreated the outer write is still in
        // progress, which is the state in which a write must be refused.
        if (notification != "pageCreated")
            return;
        try {
            model.setDisplayName(NodeId{firstPage}, "Written back");
        } catch (const RecursiveWriteForbidden &error) {
            refusal = error.what();
        }
    };

    createPage("Home");

    EXPECT_EQ(refusal, "observers must not write back into the project model");
    // The text NULL stands for an SQL null here: the refused name never reached the row, while the
    // page itself was kept.
    EXPECT_THAT(rows("SELECT display_name FROM nodes"), ElementsAre("NULL"));
    EXPECT_THAT(history(), ElementsAre("1 Create page"));
    EXPECT_FALSE(model.isWriting());
}

TEST_F(ProjectModelFacade, ARefusalAnObserverLetsEscapeLeavesTheWriteAndRollsItsTransactionBack)
{
    // The same refusal as in the test before, but nothing catches it in the hook, so it travels
    // through the notifying write and out of createPage.
    observer.hook = [&](std::string_view notification) {
        if (notification == "pageCreated")
            model.selectPages({});
    };

    EXPECT_THROW(createPage("Home"), RecursiveWriteForbidden);

    // The writing flag must be cleared on the exception path as well; if it stayed set, later
    // writes would be refused as recursive.
    EXPECT_FALSE(model.isWriting());
    EXPECT_THAT(log, Not(Contains("transactionEnded")));
    EXPECT_EQ(log.back(), "transactionRolledBack");
    EXPECT_THAT(nodes(), IsEmpty());
    EXPECT_THAT(history(), IsEmpty());
}

TEST_F(ProjectModelFacade, ObserversMayStartATransactionWhenOneHasEnded)
{
    // The rename ends with its own transactionEnded, which calls this hook again. Without the flag
    // each rename would start another one without end.
    bool renamed = false;
    observer.hook = [&](std::string_view notification) {
        if (notification != "transactionEnded" || renamed)
            return;
        // Set before the scope opens, since the hook is entered again while that scope closes.
        renamed = true;
        ProjectModelTransaction transaction{model, "Rename"};
        model.setDisplayName(NodeId{firstPage}, "Renamed");
    };

    createPage("Home");

    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Rename"));
}

TEST_F(ProjectModelFacade, ObserversMayStartATransactionWhenAnUndoOrRedoHasEnded)
{
    const PageId home = createPage("Home");
    bool followUp = false;
    observer.hook = [&](std::string_view notification) {
        // The exchange clears the flag while testing it, so the end of the follow-up itself starts
        // nothing more. The follow-up is an empty scope, opened and closed by this one statement.
        if (notification == "transactionEnded" && std::exchange(followUp, false))
            ProjectModelTransaction transaction{model, "Follow-up"};
    };

    // Undo takes the page away and redo brings it back, so the order matters. The empty follow-up
    // after the undo must leave the redo available.
    for (void (ProjectModel::*replay)() : {&ProjectModel::undo, &ProjectModel::redo}) {
        followUp = true;
        log.clear();

        EXPECT_NO_THROW((model.*replay)());

        // One end belongs to the replay, the other to the follow-up. As the follow-up writes
        // nothing, its begin stands right before its end, in the last two log lines.
        EXPECT_THAT(log, Contains("transactionEnded").Times(2));
        EXPECT_EQ(log.end()[-2], "transactionBegan");
    }
    EXPECT_THAT(nodes(), ElementsAre(std::to_string(home.internalId())));
}

// An observer that writes back when a transaction or a replay begins, and
// lets the refusal escape, must not leave the project locked.
TEST_F(ProjectModelFacade, ARefusalEscapingTheStartOfATransactionLeavesNothingOpen)
{
    createPage("Home");
    // The notification comes after the transaction was opened, so an exception here has to close
    // it again before it goes on to the caller.
    observer.hook = [&](std::string_view notification) {
        if (notification == "transactionBegan")
            model.selectPages({});
    };
    log.clear();

    EXPECT_THROW(model.undo(), RecursiveWriteForbidden);
    // The inner parentheses are needed because the preprocessor splits macro arguments at a comma
    // inside braces. The constructor throws, so no destructor runs for this object and the
    // constructor has to clean up itself.
    EXPECT_THROW((ProjectModelTransaction{model, "Rename"}), RecursiveWriteForbidden);

    // The hook would refuse the next page as well, so it is removed before the model is tried
    // again.
    observer.hook = nullptr;
    // Each failed start, first the undo and then the scope, is announced as a complete pair, so an
    // observer that counts begins and ends stays balanced.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan", "transactionRolledBack", "transactionBegan", "transactionRolledBack"));
    EXPECT_FALSE(model.isInTransaction());
    EXPECT_FALSE(storage().database().isLocked());
    // A new write succeeds only if nothing was left open. It becomes entry 2, as the refused undo
    // left entry 1 in place.
    createPage("Second");
    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Create page"));
}

TEST_F(ProjectModelFacade, AScopeLeftByAnExceptionRollsBackWithoutAHistoryEntry)
{
    try {
        ProjectModelTransaction transaction{model, "Create page"};
        model.createPage(pageRequest("Home"));
        // Unwinding destroys the scope before the handler below runs, so the rollback is complete
        // by the time of the checks.
        throw std::runtime_error("cancelled");
    } catch (const std::runtime_error &) {
    }

    EXPECT_EQ(log.front(), "transactionBegan");
    EXPECT_EQ(log.back(), "transactionRolledBack");
    EXPECT_THAT(log, Not(Contains("transactionEnded")));
    EXPECT_THAT(nodes(), IsEmpty());
    EXPECT_THAT(history(), IsEmpty());
    // The rolled-back id is handed out again.
    EXPECT_EQ(createPage("Home"), PageId{firstPage});
}

TEST_F(ProjectModelFacade, AScopeEnteredDuringUnwindingAndLeftNormallyCommits)
{
    // Opens its scope inside a destructor that runs while another exception is in flight. A scope
    // that only asked whether an exception is active would roll back here, though nothing failed
    // inside it.
    struct RenamesOnDestruction
    {
        ProjectModel &model;
        // A destructor is noexcept by default, so an exception leaving this body would end the
        // program.
        ~RenamesOnDestruction()
        {
            ProjectModelTransaction transaction{model, "Rename while unwinding"};
            model.setDisplayName(NodeId{firstPage}, "Renamed");
        }
    };
    createPage("Home");

    try {
        // Declared inside the try block so that the throw below destroys it, and with that starts
        // the rename, before the handler is reached.
        RenamesOnDestruction renames{model};
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error &) {
    }

    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Rename while unwinding"));
    EXPECT_THAT(rows("SELECT display_name FROM nodes"), ElementsAre("Renamed"));
}

// A commit that fails must not end the program: it is taken back, the
// observers learn it, and the caller gets an error it can show.
TEST_F(ProjectModelFacade, AFailingCommitRollsBackAndReachesTheCaller)
{
    struct Case
    {
        const char *name;
        const char *makeCommitFail;
        const char *undo;
        bool merged;
    };
    // With query_only set SQLite refuses writes. A page limit cannot go below the present size of
    // the database, so a limit of 1 leaves the file as large as it is and only refuses growth.
    const Case cases[] = {
        {"read-only", "PRAGMA query_only = 1", "PRAGMA query_only = 0", false},
        {"full disk", "PRAGMA max_page_count = 1", "PRAGMA max_page_count = 1073741823", false},
        {"read-only, merged", "PRAGMA query_only = 1", "PRAGMA query_only = 0", true},
    };
    const PageId home = createPage("Home");

    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        log.clear();
        model.beginTransaction();
        // Large enough that the history entry needs pages of its own.
        model.setDisplayName(home, std::string(20000, 'x'));
        // Placed after the rename and before the commit: the rename must succeed, so that there is
        // a written change for the failing commit to take back.
        execute({testCase.makeCommitFail});

        if (testCase.merged)
            EXPECT_THROW(model.commitTransactionMerged("Rename"), Sqlite::Exception);
        else
            EXPECT_THROW(model.commitTransaction("Rename"), Sqlite::Exception);
        // Lifted before the checks, or the next case could not even write its name.
        execute({testCase.undo});

        EXPECT_FALSE(storage().database().isLocked());
        EXPECT_FALSE(model.isInTransaction());
        EXPECT_THAT(log, Not(Contains("transactionEnded")));
        EXPECT_EQ(log.back(), "transactionRolledBack");
        // The long name is gone from the row, so the rollback took back the edit and not just the
        // history entry.
        EXPECT_THAT(rows("SELECT display_name FROM nodes"), ElementsAre("NULL"));
        EXPECT_THAT(history(), ElementsAre("1 Create page"));
    }

    // The project goes on working.
    {
        // Expected as entry 2: three failed commits have used up no history number.
        ProjectModelTransaction transaction{model, "Rename"};
        model.setDisplayName(home, "Start");
    }
    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Rename"));
}

// An undo or redo whose COMMIT fails leaves the file as it was; the observers
// and the render process, told of the replay while it was applied, hear of
// its inverse, so they end where the file is.
TEST_F(ProjectModelFacade, AReplayWhoseCommitFailsIsTakenBackInTheViewsToo)
{
    const PageId home = createPage("Home");
    {
        ProjectModelTransaction transaction{model, "Rename"};
        model.setDisplayName(home, "Start");
    }
    // The raw handle is needed because the failure is produced by SQLite's own commit hook, on the
    // connection the model writes through.
    sqlite3 *handle = storage().database().sqliteDatabaseHandle();
    const auto refuseCommits = [](void *) { return 1; }; // the COMMIT becomes a ROLLBACK

    // Fails the replay's commit; the file keeps the stored name, the last
    // name the observers heard is the same.
    const auto failingReplay = [&](void (ProjectModel::*replay)(), const char *stored, std::string_view heard) {
        // Only this replay may be in the log, since the name changes in it are counted below.
        log.clear();
        // Installed only for the one call. Left in place, it would also refuse the successful undo
        // and redo that follow.
        sqlite3_commit_hook(handle, refuseCommits, nullptr);
        EXPECT_THROW((model.*replay)(), Sqlite::Exception);
        sqlite3_commit_hook(handle, nullptr, nullptr);

        EXPECT_THAT(rows("SELECT display_name FROM nodes"), ElementsAre(stored));
        EXPECT_EQ(log.back(), "transactionRolledBack");
        // Collects the name changes in order. For the failed undo these are first the empty name,
        // then Start again; for the failed redo first Start, then the empty name.
        std::vector<std::string> names;
        for (const std::string &entry : log) {
            if (entry.starts_with("displayNameChanged"))
                names.push_back(entry);
        }
        // An assertion and not an expectation, because back() on an empty vector is undefined. It
        // leaves only this lambda, and the test goes on.
        ASSERT_EQ(names.size(), 2u) << "the replay and its taking back";
        EXPECT_EQ(names.back(), std::format("displayNameChanged {} {}", NodeId{home}, heard));
        EXPECT_FALSE(storage().database().isLocked());
        EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Rename"));
    };
    {
        SCOPED_TRACE("undo");
        // Before the undo the file holds Start, and a failed undo must keep it, so file and
        // observers agree on the same text.
        failingReplay(&ProjectModel::undo, "Start", "Start");
    }
    // The history position is where the file has it: undo and redo still work.
    model.undo();
    EXPECT_THAT(rows("SELECT display_name FROM nodes"), ElementsAre("NULL"));
    {
        SCOPED_TRACE("redo");
        // The successful undo left the name null. SQL shows that as NULL while observers hear an
        // empty string, which is why the two expectations are separate arguments.
        failingReplay(&ProjectModel::redo, "NULL", "");
    }
    model.redo();
    EXPECT_THAT(rows("SELECT display_name FROM nodes"), ElementsAre("Start"));
}

TEST_F(ProjectModelFacade, ATransactionScopeThrowsTheFailedCommitAfterTakingItBack)
{
    bool threw = false;
    try {
        ProjectModelTransaction transaction{model, "Create page"};
        model.createPage(pageRequest("Home"));
        // The page is already written, so only the commit is refused. No commit is called here: it
        // happens when the scope closes at the end of the try block, and the exception comes from
        // there.
        execute({"PRAGMA query_only = 1"});
    } catch (const Sqlite::Exception &) {
        threw = true;
    }
    // Stands outside the try block so that it runs after the exception too.
    execute({"PRAGMA query_only = 0"});

    EXPECT_TRUE(threw);
    // The observers heard of the page before the commit failed, so they must hear of its removal,
    // and the notifier too, before transactionRolledBack. No transactionEnded may appear.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            "pageCreated Page(2097153)",
                            "nodesAboutToBeRemoved roots [Node(2097153)] others []",
                            "nodesRemoved roots [Node(2097153)] others []",
                            "notifier.nodesRemoved roots [Node(2097153)] others []",
                            "transactionRolledBack"));
    EXPECT_THAT(nodes(), IsEmpty());
}

// A caller that handles a failure inside the scope takes the step back
// itself; one that learns the step's name from the write names it then.
TEST_F(ProjectModelFacade, AStepEndsAsItsScopeSaysOrAsTheFunctionAroundItEnds)
{
    {
        ProjectModelTransaction transaction{model, "Create page"};
        model.createPage(pageRequest("Dropped"));
        // After an explicit rollback the scope is finished, and leaving the block must neither
        // commit nor announce an end.
        transaction.rollback();
    }
    EXPECT_EQ(log.back(), "transactionRolledBack");
    EXPECT_THAT(log, Not(Contains("transactionEnded")));
    EXPECT_THAT(nodes(), IsEmpty());

    {
        // Opened without a name because the name contains the page id, which exists only once the
        // page is created.
        ProjectModelTransaction transaction{model, {}};
        const PageId page = model.createPage(pageRequest("Home"));
        // Names and commits the step at once. The destructor that follows must not commit a second
        // time; the history shows a single entry for it.
        transaction.commit(std::format("Create {}", page));
    }
    // transact hands back what the function returns, here the new page's id, and commits after the
    // function has returned.
    const PageId second = model.transact("Create second", [&] { return model.createPage(pageRequest("Second")); });
    // An exception from the function rolls the step back and is passed on unchanged.
    EXPECT_THROW(model.transact("Rename",
                                [&] {
                                    model.setDisplayName(second, "Renamed");
                                    throw std::runtime_error("cancelled");
                                }),
                 std::runtime_error);

    EXPECT_FALSE(model.isInTransaction());
    EXPECT_EQ(log.back(), "transactionRolledBack");
    // The dropped page left neither an entry nor a used id, so the first kept page has the first
    // id and entry 1.
    EXPECT_THAT(history(), ElementsAre(std::format("1 Create {}", PageId{firstPage}), "2 Create second"));
    EXPECT_THAT(rows("SELECT display_name FROM nodes ORDER BY id"), ElementsAre("NULL", "NULL"));
}

// A drag: every move is written, and heard, at once; the release makes one
// history entry, a cancel or a failed commit none.
TEST_F(ProjectModelFacade, AGestureIsOneTransactionFromPressToRelease)
{
    const PageId home = createPage("Home");
    ProjectModelGesture gesture{model};
    log.clear();

    gesture.begin();
    model.setDisplayName(home, "One");
    // Beginning an open gesture again does nothing: the log below has one transactionBegan before
    // both names. Move handlers can thus call begin at each step.
    gesture.begin();
    model.setDisplayName(home, "Two");
    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            std::format("displayNameChanged {} One", NodeId{home}),
                            std::format("displayNameChanged {} Two", NodeId{home})));
    gesture.commit("Rename");
    // Nothing is open any more, so this adds no entry and the name Again appears nowhere in the
    // history.
    gesture.commit("Again");
    EXPECT_FALSE(gesture.isOpen());
    EXPECT_EQ(log.back(), "transactionEnded");
    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Rename"));

    gesture.begin();
    model.setDisplayName(home, "Cancelled");
    gesture.cancel();
    EXPECT_FALSE(gesture.isOpen());
    EXPECT_EQ(log.back(), "transactionRolledBack");

    gesture.begin();
    model.setDisplayName(home, std::string(20000, 'x'));
    execute({"PRAGMA query_only = 1"});
    // A failed commit closes the gesture as well. Otherwise the next begin would be taken for a
    // step of the old drag.
    EXPECT_THROW(gesture.commit("Rename"), Sqlite::Exception);
    execute({"PRAGMA query_only = 0"});
    EXPECT_FALSE(gesture.isOpen());
    EXPECT_FALSE(model.isInTransaction());

    {
        // Neither committed nor cancelled: destroying an open gesture rolls it back, so an
        // abandoned drag cannot keep the database locked.
        ProjectModelGesture dropped{model};
        dropped.begin();
        model.setDisplayName(home, "Dropped");
    }
    EXPECT_FALSE(model.isInTransaction());
    EXPECT_FALSE(storage().database().isLocked());
    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Rename"));
    // Two is the last name that was committed; the cancelled, failed and dropped ones left no
    // trace.
    EXPECT_THAT(rows("SELECT display_name FROM nodes"), ElementsAre("Two"));
}

// Another writer between the steps of a drag: while the drag holds its
// transaction the writer is refused, nothing failed to save; a step it
// commits apart between two steps is not folded into by the next one.
TEST_F(ProjectModelFacade, AWriterBesideADragIsRefusedWhileItIsOpenAndKeptApartBetweenItsSteps)
{
    using Commit = ProjectModelTransaction::Commit;
    const PageId home = createPage("Home");
    int saveFailures = 0;
    // Counts reports of failed saves. A refusal because a transaction is open is no such failure
    // and must leave the count at zero.
    model.setSaveFailureHandler([&](const std::exception &) { ++saveFailures; });
    ProjectModelGesture gesture{model};
    gesture.begin();
    model.setDisplayName(home, "Dragged");
    EXPECT_THROW(model.transact("Agent", [&] { model.setDisplayName(home, "Agent"); }, Commit::Apart),
                 TransactionInProgress);
    EXPECT_EQ(saveFailures, 0);
    // The refused writer must not roll back the transaction it ran into, which belongs to the
    // drag.
    EXPECT_TRUE(model.isInTransaction());
    gesture.commit("Drag");

    model.transact("Agent", [&] { model.setDisplayName(home, "Agent"); }, Commit::Apart);
    // Merged, but the entry before it was committed apart, so it becomes entry 4. The next merged
    // step, Three, folds into that entry.
    model.transact("Drag", [&] { model.setDisplayName(home, "Two"); }, Commit::Merged);
    model.transact("Drag", [&] { model.setDisplayName(home, "Three"); }, Commit::Merged);
    // The handler refers to a local counter, so it is taken off while the counter still exists.
    model.setSaveFailureHandler({});

    EXPECT_THAT(history(), ElementsAre("1 Create page", "2 Drag", "3 Agent", "4 Drag"));
    // One undo takes back Two and Three together, as both are in entry 4, and lands on the other
    // writer's name.
    model.undo();
    EXPECT_THAT(rows("SELECT display_name FROM nodes"), ElementsAre("Agent"));
}

// A slider or drag step folds into the entry before it only where nothing
// was replayed since: folding into an entry an undo or redo passed would
// leave an entry above it whose redo no longer fits, or make one undo take
// back an edit the designer had redone on purpose.
TEST_F(ProjectModelFacade, AMergedWriteAfterAReplayUndoesAndRedoesAsTheDesignerEditedIt)
{
    using Commit = ProjectModelTransaction::Commit;
    const int rectangle = 0x2000001;
    const PropertyId x(NodeId{rectangle}, BuiltinIds::Property::Item::x);
    const auto setX = [&](double value, Commit commit) {
        // The description is what marks the slider's entry when the history is read back further
        // down.
        model.transact(commit == Commit::Merged ? "Slider" : "Set property x",
                       [&] { model.setProperty(x, value); },
                       commit);
    };
    // What the file holds, what the model reads and what its observers
    // heard last, each as a number.
    const auto state = [&] {
        // quote() returns the value as SQL text, so a stored real 5 reads as 5.0 and compares with
        // the formatted numbers.
        const std::vector<std::string> stored = rows(
            std::format("SELECT quote(value) FROM properties WHERE id={}", packed(rectangle, BuiltinIds::Property::Item::x)));
        const PropertyValue value = model.propertyValue(x);
        // Null when the property holds no double, in which case the model part of the result reads
        // none.
        const double *number = std::get_if<double>(&value);
        std::string heard = "nothing";
        const std::string prefix = std::format("propertyChanged {} ", x);
        // Searched from the newest line backwards, because the log also holds the earlier values
        // of x.
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
            if (entry->starts_with(prefix)) {
                // Parsed and formatted again so that 5 and 5.0 in a log line count as the same
                // value.
                heard = std::format("{:.1f}", std::stod(entry->substr(prefix.size())));
                break;
            }
        }
        return std::format("file {} model {} heard {}",
                           stored.empty() ? "none" : stored.front(),
                           number ? std::format("{:.1f}", *number) : "none",
                           heard);
    };
    const auto expected = [](double value) { return std::format("file {0:.1f} model {0:.1f} heard {0:.1f}", value); };

    // After a plain undo x is 1 and the slider writes a new entry 4 instead of changing 3. After
    // undo and redo to the end x is 2 and the slider becomes entry 5. With a new edit of 7 in
    // between, the slider folds into that edit, so undoing it skips 7 and gives 1.
    struct Case
    {
        const char *name;
        std::function<void()> replay;
        // x after the replay, and again once the slider's step is undone.
        double before;
        const char *history;
    };
    // Entries 1 and 2 create the page and the rectangle, 3 and 4 set its x
    // to 1 and 2.
    const std::vector<Case> cases{
        {"undo", [&] { model.undo(); }, 1, "1 2 3 4:Slider"},
        {"redo", [&] { model.undo(); model.undo(); model.redo(); }, 1, "1 2 3 4:Slider"},
        {"undo then a new edit", [&] { model.undo(); setX(7, Commit::Plain); }, 1, "1 2 3 4:Slider"},
        {"redo up to the end", [&] { model.undo(); model.redo(); }, 2, "1 2 3 4 5:Slider"},
        {"undo, then reopening", [&] { model.undo(); open(); }, 1, "1 2 3 4:Slider"},
    };
    int number = 0;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets a file of its own, so the history numbers start again at 1 and the cases
        // cannot affect each other.
        projectPath = filePath(std::format("Replay{}.orvex", ++number).c_str());
        open();
        createPage("Home");
        // The object is inserted with plain SQL, but inside transact, so it still makes history
        // entry 2.
        model.transact("Create rectangle",
                       [&] { execute(insertObject(rectangle, firstPage, 1, 4, BuiltinIds::Type::Item)); });
        setX(1, Commit::Plain);
        setX(2, Commit::Plain);
        testCase.replay();

        // The step under test: it may fold only into an entry written since the last replay.
        setX(5, Commit::Merged);
        std::string entries;
        for (const std::string &row : rows("SELECT id || iif(description = 'Slider', ':Slider', '') FROM history"))
            entries += (entries.empty() ? "" : " ") + row;
        EXPECT_EQ(entries, testCase.history);
        EXPECT_EQ(state(), expected(5));

        model.undo();
        EXPECT_EQ(state(), expected(testCase.before));
        // The undo must stop at the slider's step. If it went further back it could take the
        // rectangle away too.
        EXPECT_THAT(nodes(), Contains(std::to_string(rectangle)));

        model.redo();
        EXPECT_EQ(state(), expected(5));
        // Nothing above the slider's step is left to redo.
        model.redo();
        EXPECT_EQ(state(), expected(5));
        // The cursor on the last entry means no stale entry is left above the slider's step.
        EXPECT_EQ(storage().data().historyCursor, storage().data().historyLastId);
    }
}

TEST_F(ProjectModelFacade, AttachingAnotherProjectWithoutDetachingIsRefused)
{
    // A second complete project that shares the observers and the notifier with the open one, so a
    // wrongly accepted attach would show in the log.
    ProjectResources other(filePath("Other.orvex"), &observers, &notifier, context);

    try {
        // Caught by hand because the message is checked as well as the type.
        model.attachProject(other.storage(), other.cacheStorage());
        FAIL() << "no exception";
    } catch (const StorageAlreadyAttached &error) {
        EXPECT_STREQ(error.what(), "clear the storages before attaching new ones");
    }
    // A different cache with the same project storage is refused as well.
    EXPECT_THROW(model.attachProject(storage(), other.cacheStorage()), StorageAlreadyAttached);

    EXPECT_EQ(model.projectStorage(), &storage());
    // The refusal comes before anything is announced, so observers never see a half-done change of
    // project.
    EXPECT_THAT(log, IsEmpty());
    EXPECT_FALSE(model.isWriting());
}

TEST_F(ProjectModelFacade, AttachingTheSameStoragesAgainNotifiesNobody)
{
    // The same pair of storages is accepted without an exception and treated as already attached.
    model.attachProject(storage(), resources->cacheStorage());

    EXPECT_THAT(log, IsEmpty());
}

TEST_F(ProjectModelFacade, DetachingTellsTheObserversAndClearsTheScene)
{
    model.detachProject();
    // The second call finds no project and adds nothing to the log.
    model.detachProject();

    EXPECT_THAT(log, ElementsAre("projectDetached", "notifier.clearScene"));
    EXPECT_FALSE(model.hasProject());
    EXPECT_EQ(model.cacheStorage(), nullptr);
}

TEST_F(ProjectModelFacade, ObserversLearnOfTheOpenProjectWhenTheyComeAndGo)
{
    // Writes to the same log under a prefix, which makes the order between the two observers
    // visible.
    RecordingObserver late{log, "late"};

    // A project is already open, so the newcomer alone is told projectAttached; the others have
    // heard it before.
    model.addObserver(&late);
    model.detachProject();
    model.attachProject(storage(), resources->cacheStorage());
    model.removeObserver(&late);
    model.removeObserver(&late);
    model.detachProject();
    // No project is open at this point, so joining brings no notification, though the observer is
    // listed.
    model.addObserver(&late);

    EXPECT_THAT(log,
                ElementsAre("late.projectAttached",
                            "projectDetached",
                            "late.projectDetached",
                            "notifier.clearScene",
                            "projectAttached",
                            "late.projectAttached",
                            "notifier.loadScene",
                            "late.projectDetached",
                            "late.projectDetached",
                            "projectDetached",
                            "notifier.clearScene"));
    // The value registry puts itself first.
    EXPECT_THAT(observers, ElementsAre(&model.valueRegistry(), &observer, &late));
}

TEST_F(ProjectModelFacade, UndoAndRedoAreBracketedLikeATransaction)
{
    const PageId home = createPage("Home");
    log.clear();

    model.undo();
    model.redo();

    // The undo of a creation is heard as a removal and its redo as a creation, just as if the
    // edits had been made by hand.
    EXPECT_THAT(log,
                ElementsAre("transactionBegan",
                            "nodesAboutToBeRemoved roots [Node(2097153)] others []",
                            "nodesRemoved roots [Node(2097153)] others []",
                            "notifier.nodesRemoved roots [Node(2097153)] others []",
                            "transactionEnded",
                            "transactionBegan",
                            std::format("pageCreated {}", home),
                            "transactionEnded"));
}

TEST_F(ProjectModelFacade, UndoInsideATransactionIsRefusedBeforeAnyoneIsTold)
{
    createPage("Home");
    ProjectModelTransaction transaction{model, "Open"};
    // Drops the begin of the scope opened above, so an empty log proves that the refused calls
    // announced not even a start.
    log.clear();

    EXPECT_THROW(model.undo(), ReplayForbiddenDuringTransaction);
    EXPECT_THROW(model.redo(), ReplayForbiddenDuringTransaction);

    EXPECT_THAT(log, IsEmpty());
}

TEST_F(ProjectModelFacade, PuppetReportsReachEveryObserverInOrder)
{
    RecordingObserver second{log, "second"};
    // The project is open, so adding the observer logs an attach line; the log is cleared after it
    // for that reason.
    model.addObserver(&second);
    log.clear();
    QmlPuppetCommunication::Information information;
    information.size = QSizeF(40, 30);

    // No write scope is opened and the object was never created here: reports about instances are
    // passed on to observers as they come.
    model.instanceValueChanged(PropertyId(NodeId{0x2000001}, BuiltinIds::Property::Item::width),
                               QmlPuppetCommunication::PropertyValue{12.5});
    model.instanceImageChanged(NodeId{0x2000001}, QImage(4, 3, QImage::Format_ARGB32));
    model.instanceInformationChanged(NodeId{0x2000001}, information);

    // 33554433 is 0x2000001. One report reaches both observers before the next report is
    // delivered.
    EXPECT_THAT(log,
                ElementsAre("instanceValueChanged PropertyDeclaration(785) of Object(33554433) 12.5",
                            "second.instanceValueChanged PropertyDeclaration(785) of Object(33554433) 12.5",
                            "instanceImageChanged Node(33554433) 4x3",
                            "second.instanceImageChanged Node(33554433) 4x3",
                            "instanceInformationChanged Node(33554433) 40",
                            "second.instanceInformationChanged Node(33554433) 40"));

    // One answer of several records reaches each observer whole, in order.
    log.clear();
    QmlPuppetCommunication::Information wider = information;
    wider.size = QSizeF(50, 30);
    // For a batch the order turns round: the first observer gets both records before the second
    // gets the first one.
    const QmlPuppetCommunication::InstanceInformation records[] = {{0x2000001, information}, {0x2000002, wider}};
    model.instancesInformationChanged(records);
    EXPECT_THAT(log,
                ElementsAre("instanceInformationChanged Node(33554433) 40",
                            "instanceInformationChanged Node(33554434) 50",
                            "second.instanceInformationChanged Node(33554433) 40",
                            "second.instanceInformationChanged Node(33554434) 50"));
    // The observer is a local of this test, and the model must not keep a pointer to it after the
    // test body ends.
    model.removeObserver(&second);
}

// Stands in for the render process and turns each command into one line with its kind and mostly a
// count, so a whole hand-over can be compared as a list.
class RecordingServer final : public QmlPuppetCommunication::NodeInstanceServerInterface
{
public:
    void createScene(const QmlPuppetCommunication::CreateScene &command) override
    {
        calls.push_back(std::format("createScene {} objects {} values",
                                    command.instances.size(),
                                    command.values.size()));
    }
    void addImage(const QmlPuppetCommunication::AddImage &command) override
    {
        // The bytes are written out as text, which lets a test use readable words as image
        // content.
        calls.push_back(std::format("addImage {}", command.bytes.toStdString()));
    }
    // Every other call is recorded too: the hand-over sends nothing else.
    void addToScene(const QmlPuppetCommunication::AddToScene &command) override
    {
        calls.push_back(std::format("addToScene {} objects", command.instances.size()));
    }
    void reparentInstances(const QmlPuppetCommunication::ReparentInstances &command) override
    {
        calls.push_back(std::format("reparentInstances {}", command.reparents.size()));
    }
    void changeValues(const QmlPuppetCommunication::ChangeValues &command) override
    {
        calls.push_back(std::format("changeValues {}", command.values.size()));
    }
    void removeInstances(const QmlPuppetCommunication::RemoveInstances &command) override
    {
        calls.push_back(std::format("removeInstances {}", command.instanceIds.size()));
    }
    void removeProperties(const QmlPuppetCommunication::RemoveProperties &command) override
    {
        calls.push_back(std::format("removeProperties {}", command.keys.size()));
    }
    void synchronize(const QmlPuppetCommunication::Synchronize &) override { calls.push_back("synchronize"); }
    void removeImage(const QmlPuppetCommunication::RemoveImage &command) override
    {
        calls.push_back(std::format("removeImage {}", command.imageId));
    }

    Log calls;
};

// Attaching hands the whole project to the rendering side, after the
// observers have learnt of it.
class SceneHandOverAtAttach : public ModelTest
{
protected:
    // Connects the notifier to the recording server. The callback uses server and feeder, which
    // exist already because members are initialised before the constructor body runs.
    SceneHandOverAtAttach()
    {
        notifier.onLoadScene = [this](const SceneObjectStream &objects,
                                      const ScenePropertyStream &properties,
                                      const SceneAssetStream &assets) {
            loadSceneInto(server, storage(), feeder, objects, properties, assets);
        };
    }

    // Detaches first because attaching storages that are already attached notifies nobody.
    // Clearing the log in between leaves just the lines of the attach.
    void reattach()
    {
        model.detachProject();
        log.clear();
        model.attachProject(storage(), resources->cacheStorage());
    }

    RecordingServer server;
    AssetContentFeeder feeder{storage(), {"image/png"}};
};

TEST_F(SceneHandOverAtAttach, AnEmptyProjectGivesOneEmptyScene)
{
    reattach();

    EXPECT_THAT(log, ElementsAre("projectAttached", "notifier.loadScene"));
    // A scene is created even when there is nothing in it, and by exactly one command.
    EXPECT_THAT(server.calls, ElementsAre("createScene 0 objects 0 values"));
}

TEST_F(SceneHandOverAtAttach, TwoAssetsWithTheSameContentSendOneImage)
{
    const std::string png = "PNG bytes";
    // A view into the string above, not a copy, so the string has to live until both assets are
    // added.
    const auto bytes = std::as_bytes(std::span(png));
    {
        ProjectModelTransaction transaction{model, "Import"};
        model.addAsset({"image", "png", bytes, "first"});
        model.addAsset({"image", "png", bytes, "second"});
    }

    reattach();

    // The shared content is sent once, and before the scene. The scene counts no objects, since
    // assets are not part of it.
    EXPECT_THAT(server.calls, ElementsAre("addImage PNG bytes", "createScene 0 objects 0 values"));
}

TEST_F(ProjectModelFacade, CacheWritesAreKeptOnlyWhenTheirScopeEndsNormally)
{
    ProjectCacheStorage &cache = resources->cacheStorage();
    QmlPuppetCommunication::Information kept;
    kept.size = QSizeF(40, 30);
    QmlPuppetCommunication::Information dropped;
    dropped.size = QSizeF(7, 7);

    {
        // The cache has a transaction scope of its own, with the same rule: leaving normally keeps
        // the writes, leaving by an exception drops them.
        ProjectCacheTransaction transaction{cache};
        cache.storeInstanceInfo(NodeId{0x2000001}, kept);
    }
    try {
        ProjectCacheTransaction transaction{cache};
        // Overwrites the entry of the same object, so the rollback has to restore the earlier size
        // and not merely remove a new row.
        cache.storeInstanceInfo(NodeId{0x2000001}, dropped);
        throw std::runtime_error("the report was broken");
    } catch (const std::runtime_error &) {
    }

    // 40 by 30 from the first scope is still there; 7 by 7 would mean that the broken report was
    // kept.
    EXPECT_EQ(cache.fetchInstanceInfo(NodeId{0x2000001}).size, QSizeF(40, 30));
}

} // namespace
