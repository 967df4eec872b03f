#include "projectstorage.h"

#include "changesetapplier.h"
#include "projectstoragedata.h"

#include <designercore/model/exceptions.h>

#include <sqlite/sqlitetransaction.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace DesignerCore {

namespace {

using Sqlite::SourceLocation;

constexpr int undoApplyFlags = Sqlite::NoSavePoint | Sqlite::Invert | Sqlite::IgnoreNoOpUpdates
                               | Sqlite::ForeignKeysNoAction;
constexpr int redoApplyFlags = Sqlite::NoSavePoint | Sqlite::IgnoreNoOpUpdates | Sqlite::ForeignKeysNoAction;

// Between beginTransaction and the end of the transaction. A commit that
// failed keeps its transaction open until the rollback.
bool transactionIsOpen(const ProjectStorage::Data &data) noexcept
{
    return data.sessions.hasSession() || data.idCounterSnapshot.has_value();
}

void reportUndoState(ProjectStorage::Data &data, bool canUndo, bool canRedo)
{
    const bool idle = !transactionIsOpen(data);
    if (data.undoStateChanged)
        data.undoStateChanged(canUndo && idle, canRedo && idle);
}

void reportUndoState(ProjectStorage::Data &data)
{
    reportUndoState(data, data.historyCursor > 0, data.historyCursor < data.historyLastId);
}

// The changes of the open transaction: the session's, or those of a commit
// that failed after it had taken them.
Sqlite::SessionChangeSet takeChangeSet(ProjectStorage::Data &data)
{
    if (data.sessions.hasSession())
        return data.sessions.changeSet();
    return std::exchange(data.uncommittedChangeSet, {});
}

// The change-set of a history entry; no value when there is no such entry.
std::optional<Sqlite::SessionChangeSet> historyChangeSet(ProjectStorage::Data &data, long long id)
{
    std::optional<Sqlite::SessionChangeSet> changeSet;
    data.selectHistoryChangesetStatement.readCallback(
        [&](Sqlite::ValueView stored) {
            changeSet.emplace();
            if (stored.type() == Sqlite::ValueType::Blob)
                *changeSet = Sqlite::SessionChangeSet(stored.toBlobView());
        },
        id);
    return changeSet;
}

void storeHistoryCursor(ProjectStorage::Data &data, long long cursor)
{
    static_assert(static_cast<int>(AnnotationScopeKind::Project) == 0);
    data.updateHistoryCursorStatement.write(historyCursorKey, cursor);
    if (sqlite3_changes(data.database.sqliteDatabaseHandle()) > 0)
        return;
    data.upsertAnnotationStatement.optionalValue<long long>(static_cast<int>(AnnotationScopeKind::Project),
                                                            0LL,
                                                            historyCursorKey,
                                                            cursor);
}

long long microsecondsSinceEpoch()
{
    using namespace std::chrono;
    return floor<microseconds>(system_clock::now()).time_since_epoch().count();
}

// Ids handed out inside a rolled-back transaction are handed out again, but
// for content ids: the render processes keep an image by its content id
// beyond the transaction, so one that went out names those bytes for good.
void restoreIdCounters(ProjectStorage::Data &data) noexcept
{
    if (!data.idCounterSnapshot)
        return;
    const int nextAssetContentId = data.idCounters.nextAssetContentId;
    data.idCounters = *data.idCounterSnapshot;
    data.idCounters.nextAssetContentId = std::max(data.idCounters.nextAssetContentId, nextAssetContentId);
}

// Ends the transaction's bookkeeping, whatever became of it.
void endTransaction(ProjectStorage::Data &data) noexcept
{
    data.idCounterSnapshot.reset();
    data.uncommittedChangeSet = {};
    data.database.unlock();
}

// A replay whose commit failed is taken back by the rollback. The observers
// and the render process heard of the replay while it was applied; they hear
// of its inverse now, so they show what the file holds again.
void takeBackFailedReplay(ProjectStorage::Data &data,
                          const std::optional<Sqlite::SessionChangeSet> &changeSet,
                          ReplayDirection back,
                          const SourceLocation &location) noexcept
{
    const auto rollback = [&] {
        // A failed COMMIT can have ended the transaction already.
        if (!sqlite3_get_autocommit(data.database.sqliteDatabaseHandle()))
            data.database.rollback(location);
    };
    try {
        if (changeSet && !changeSet->empty()) {
            ChangeSetApplier applier(data);
            applier.replay(*changeSet, back, rollback);
        } else {
            rollback();
        }
    } catch (...) {
        // The commit's error is the one to report.
    }
}

} // namespace

void ProjectStorage::beginTransaction()
{
    Data &d = data();
    const SourceLocation location = SourceLocation::current();

    const bool wasLocked = d.database.isLocked();
    d.database.lock();
    try {
        d.database.immediateBegin(location);
    } catch (...) {
        if (!wasLocked)
            d.database.unlock();
        throw;
    }

    d.idCounterSnapshot = d.idCounters;
    d.uncommittedChangeSet = {};
    try {
        d.sessions.create(location);
    } catch (...) {
        d.sessions.deleteSession();
        try {
            d.database.rollback(location);
        } catch (...) {
        }
        endTransaction(d);
        throw;
    }

    reportUndoState(d, false, false);
}

void ProjectStorage::commitTransaction(std::string_view undoDescription)
{
    Data &d = data();
    const SourceLocation location = SourceLocation::current();

    Sqlite::SessionChangeSet changeSet = takeChangeSet(d);
    const bool changed = !changeSet.empty();
    const long long cursor = changed ? d.historyCursor + 1 : d.historyCursor;
    try {
        if (changed) {
            // A new change discards the entries that could have been redone.
            if (d.historyCursor < d.historyLastId)
                d.deleteHistoryAfterStatement.write(d.historyCursor, location);
            d.insertHistoryEntryStatement.write(cursor,
                                                changeSet.asBlobView(),
                                                undoDescription,
                                                microsecondsSinceEpoch(),
                                                location);
            storeHistoryCursor(d, cursor);
        }
        d.database.commit(location);
    } catch (...) {
        // The transaction stays open; its rollback takes the changes back.
        d.uncommittedChangeSet = std::move(changeSet);
        throw;
    }

    if (changed) {
        d.historyCursor = cursor;
        d.historyCursorDirty = false;
        d.historyLastId = cursor;
        d.cursorChangeSet = std::move(changeSet);
    }
    endTransaction(d);
    reportUndoState(d);
}

void ProjectStorage::commitTransactionMerged(std::string_view undoDescription)
{
    Data &d = data();
    const SourceLocation location = SourceLocation::current();

    // Only an entry at the end of the history that no replay has passed
    // since it was written can take more changes. Below the end a merge would
    // keep entries whose redo no longer fits.
    if (d.historyCursorDirty || d.historyCursor == 0 || d.historyCursor < d.historyLastId) {
        commitTransaction(undoDescription);
        return;
    }

    Sqlite::SessionChangeSet changeSet = takeChangeSet(d);
    Sqlite::SessionChangeSet merged;
    try {
        if (!changeSet.empty()) {
            if (!d.cursorChangeSet)
                d.cursorChangeSet = historyChangeSet(d, d.historyCursor);
            if (!d.cursorChangeSet) {
                // Nothing to fold into; a plain commit keeps the changes.
                d.uncommittedChangeSet = std::move(changeSet);
                commitTransaction(undoDescription);
                return;
            }
            merged = Sqlite::mergeChangeSets(*d.cursorChangeSet, changeSet, location);
            d.updateHistoryEntryStatement.write(d.historyCursor, merged.asBlobView(), undoDescription, location);
        }
        d.database.commit(location);
    } catch (...) {
        if (!changeSet.empty())
            d.uncommittedChangeSet = std::move(changeSet);
        throw;
    }

    if (!changeSet.empty())
        d.cursorChangeSet = std::move(merged);
    endTransaction(d);
    reportUndoState(d);
}

void ProjectStorage::rollbackTransaction()
{
    Data &d = data();
    d.cursorChangeSet.reset();
    const SourceLocation location = SourceLocation::current();

    bool rolledBack = false;
    const auto rollbackDatabase = [&] {
        rolledBack = true;
        // A failed COMMIT can have ended the transaction already.
        if (!sqlite3_get_autocommit(d.database.sqliteDatabaseHandle()))
            d.database.rollback(location);
    };

    try {
        const Sqlite::SessionChangeSet changeSet = takeChangeSet(d);
        if (changeSet.empty()) {
            rollbackDatabase();
        } else {
            ChangeSetApplier applier(d);
            applier.replay(changeSet, ReplayDirection::Inverted, rollbackDatabase);
        }
    } catch (...) {
        d.sessions.deleteSession();
        if (!rolledBack) {
            try {
                rollbackDatabase();
            } catch (...) {
            }
        }
        restoreIdCounters(d);
        endTransaction(d);
        throw;
    }

    restoreIdCounters(d);
    endTransaction(d);
    reportUndoState(d);
}

void ProjectStorage::undo()
{
    Data &d = data();
    if (transactionIsOpen(d))
        throw ReplayForbiddenDuringTransaction::undo();
    if (d.historyCursor == 0)
        return;

    d.cursorChangeSet.reset();
    const SourceLocation location = SourceLocation::current();
    Sqlite::ImmediateTransaction transaction{d.database, location};

    const std::optional<Sqlite::SessionChangeSet> changeSet = historyChangeSet(d, d.historyCursor);
    if (changeSet && !changeSet->empty()) {
        ChangeSetApplier applier(d);
        applier.replay(*changeSet, ReplayDirection::Inverted, [&] {
            Sqlite::applyChangeSet(d.database, *changeSet, undoApplyFlags, location);
        });
    }

    const long long cursor = d.historyCursor - 1;
    try {
        // Raised, never lowered: right also when the commit fails.
        d.raiseIdCountersAboveStoredIds();
        storeHistoryCursor(d, cursor);
        transaction.commit();
    } catch (...) {
        takeBackFailedReplay(d, changeSet, ReplayDirection::Forward, location);
        throw;
    }

    d.historyCursor = cursor;
    d.historyCursorDirty = true;
    reportUndoState(d, d.historyCursor > 0, true);
}

void ProjectStorage::redo()
{
    Data &d = data();
    if (transactionIsOpen(d))
        throw ReplayForbiddenDuringTransaction::redo();

    d.cursorChangeSet.reset();
    const SourceLocation location = SourceLocation::current();
    Sqlite::ImmediateTransaction transaction{d.database, location};

    std::optional<Sqlite::SessionChangeSet> changeSet = historyChangeSet(d, d.historyCursor + 1);
    if (!changeSet)
        return; // the guard rolls the transaction back

    if (!changeSet->empty()) {
        ChangeSetApplier applier(d);
        applier.replay(*changeSet, ReplayDirection::Forward, [&] {
            Sqlite::applyChangeSet(d.database, *changeSet, redoApplyFlags, location);
        });
    }

    const long long cursor = d.historyCursor + 1;
    try {
        d.raiseIdCountersAboveStoredIds();
        storeHistoryCursor(d, cursor);
        transaction.commit();
    } catch (...) {
        takeBackFailedReplay(d, changeSet, ReplayDirection::Inverted, location);
        throw;
    }

    d.historyCursor = cursor;
    d.historyCursorDirty = true;
    reportUndoState(d, true, d.historyCursor < d.historyLastId);
}

} // namespace DesignerCore
