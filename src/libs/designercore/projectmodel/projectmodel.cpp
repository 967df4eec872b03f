/*
 * Writes to the open project go through here to its storage, and the observers are then told what
 * changed. A typical write takes the write lock, lets the storage do the work and notifies while
 * still holding the lock, so an observer that writes back is refused. Transactions and replays
 * pass through the storage too, but their end is told without the lock. The nodes made and the
 * images to drop are collected until a commit or a rollback settles what the cache keeps. A
 * project has to be attached before a write; the plain reads give empty values without one.
 */
#include "projectmodel.h"

#include <designercore/model/exceptions.h>
#include "projectmodeltransaction.h"

#include <designercore/projectstorage/projectcachestorage.h>

#include <designercore/projectstorage/scenehandover.h>

#include <sqlite/sqliteexception.h>

#include <algorithm>
#include <exception>
#include <format>
#include <stdexcept>
#include <utility>

namespace DesignerCore {

// The observer list belongs to the caller and is only pointed to, so it has to outlive the model,
// whose destructor takes the value registry out again.
ProjectModel::ProjectModel(ProjectStorageInterface *const *currentStorage,
                           ProjectModelObservers *observers,
                           SceneHandOver *sceneHandOver,
                           ProjectModelInstanceNotifier *instanceNotifier)
    : m_currentStorage(currentStorage)
    , m_instanceNotifier(instanceNotifier)
    , m_instanceNotifierObserver(instanceNotifier)
    , m_observers(observers)
    , m_sceneHandOver(sceneHandOver)
{
    // The registry goes in at the front, so that in list order it has taken a change before the
    // observers behind it hear of it and ask for values.
    if (m_observers)
        m_observers->insert(m_observers->begin(), &m_valueRegistry);
}

ProjectModel::~ProjectModel()
{
    if (m_observers)
        std::erase(*m_observers, &m_valueRegistry);
}

// Refuses a nested write instead of waiting for the first to end. Without this an observer could
// change the project in the middle of a notification, and those after it in the list would be told
// of a state that no longer holds.
ProjectModel::WriteLock ProjectModel::lockForWriting()
{
    if (m_writing)
        throw RecursiveWriteForbidden();
    return WriteLock{m_writing};
}

// For the calls that cannot do without a project: it throws where the plain reads, such as
// propertyValue(), test the pointer themselves and return an empty value.
ProjectStorageInterface &ProjectModel::storage() const
{
    if (!m_projectStorage)
        throw std::logic_error("no project is attached to the project model");
    return *m_projectStorage;
}

void ProjectModel::addObserver(ProjectModelObserver *observer)
{
    auto lock = lockForWriting();
    m_observers->push_back(observer);
    // An observer that comes after the project was attached missed that notification, so it gets
    // one of its own here.
    if (hasProject())
        observer->projectAttached();
}

void ProjectModel::removeObserver(ProjectModelObserver *observer)
{
    auto lock = lockForWriting();
    if (hasProject())
        observer->projectDetached();
    if (auto found = std::ranges::find(*m_observers, observer); found != m_observers->end())
        m_observers->erase(found);
}

// Attaching the same pair again does nothing, and attaching another while one is held throws: the
// old project has to be detached first. The check comes before the pointers are set, so a refused
// call leaves the attached project as it was.
void ProjectModel::attachProject(ProjectStorageInterface &projectStorage, ProjectCacheStorage &cacheStorage)
{
    auto lock = lockForWriting();
    if ((m_projectStorage && m_projectStorage != &projectStorage)
        || (m_cacheStorage && m_cacheStorage != &cacheStorage)) {
        throw StorageAlreadyAttached();
    }
    if (m_projectStorage == &projectStorage && m_cacheStorage == &cacheStorage)
        return;

    m_projectStorage = &projectStorage;
    m_cacheStorage = &cacheStorage;
    // Both pointers are set by now, so an observer can already read the project through the model
    // from this call. The hand-over follows, since it asks the observers which nodes they show.
    notifyObservers([](ProjectModelObserver &observer) { observer.projectAttached(); });
    runSceneHandOver();
}

void ProjectModel::detachProject()
{
    auto lock = lockForWriting();
    if (!m_projectStorage)
        return;

    // Told while the storages are still set, so an observer can read from the project one last
    // time.
    notifyObservers([](ProjectModelObserver &observer) { observer.projectDetached(); });
    m_projectStorage = nullptr;
    m_cacheStorage = nullptr;
    // A gesture may still have had its transaction open. Left set, the flag would make the first
    // beginTransaction() of the next project throw TransactionInProgress.
    m_inTransaction = false;
    m_lastStepApart = false;
    // These ids belong to the project that is going; in the next one they could name other nodes,
    // whose images would then be dropped.
    m_imagesToDrop.clear();
    clearSceneHandOver();
}

// Repeats the last step of attaching for the project already attached, without telling the
// observers that it was attached; does nothing when there is none.
void ProjectModel::handOverSceneAgain()
{
    auto lock = lockForWriting();
    if (m_projectStorage)
        runSceneHandOver();
}

// Opens the storage's transaction first and tells the observers second, so they never hear of one
// the storage refused. An observer's error is kept until the inner scope has released the write
// lock, because the rollback notifies again and an observer may want to write from that.
void ProjectModel::beginTransaction()
{
    std::exception_ptr failure;
    {
        auto lock = lockForWriting();
        ProjectStorageInterface &projectStorage = storage();
        // A gesture keeps its transaction open between events, and a writer
        // that comes meanwhile (an agent) has to wait: refused before the
        // storage, since nothing failed to save.
        if (m_inTransaction)
            throw TransactionInProgress();
        try {
            projectStorage.beginTransaction();
        } catch (...) {
            // Reported here as well as thrown, so a project that cannot be written to is noticed
            // at the start of an edit and not only at its commit.
            reportSaveFailure(std::current_exception());
            throw;
        }
        // Set before the observers are told, so one that asks during the notification finds the
        // transaction open.
        m_inTransaction = true;
        try {
            notifyObservers([](ProjectModelObserver &observer) { observer.transactionBegan(); });
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // An observer that threw leaves no scope guard behind to end the open
    // transaction, which would keep the project locked: end it here, so the
    // observers that were told it began learn that it is over.
    if (failure) {
        rollbackAfterFailure();
        std::rethrow_exception(failure);
    }
}

void ProjectModel::commitTransaction(std::string_view description)
{
    commitWith(&ProjectStorageInterface::commitTransaction, description);
    // Reached only when the commit succeeded; a failed one throws above and leaves the flag as the
    // last stored step set it.
    m_lastStepApart = false;
}

void ProjectModel::commitTransactionMerged(std::string_view description)
{
    // After a step kept apart the merged write begins a step of its own.
    commitWith(m_lastStepApart ? &ProjectStorageInterface::commitTransaction
                               : &ProjectStorageInterface::commitTransactionMerged,
               description);
    // The separation holds for one commit. After an apart step A, a merged B goes through
    // commitTransaction and clears the flag, so a merged C that follows goes through
    // commitTransactionMerged.
    m_lastStepApart = false;
}

// Stored like a plain commit; the difference is the flag, which keeps the next merged commit from
// joining this step.
void ProjectModel::commitTransactionApart(std::string_view description)
{
    commitWith(&ProjectStorageInterface::commitTransaction, description);
    m_lastStepApart = true;
}

// The shared end of the three commits, which differ in the storage method they pass. When the
// commit fails, the changes are rolled back before the failure is reported, so the handler runs
// with the observers already in step with the storage, and the caller still gets the commit's own
// exception.
void ProjectModel::commitWith(StorageCommit commit, std::string_view description)
{
    try {
        (storage().*commit)(description);
    } catch (...) {
        // Without a project storage() itself threw, which is a misuse by the caller and not a
        // failure to save, so the handler is not called for it.
        const bool stored = m_projectStorage != nullptr;
        rollbackAfterFailure();
        if (stored)
            reportSaveFailure(std::current_exception());
        throw;
    }
    // The transaction's state is settled before the observers hear of its end, since one of them
    // may begin the next transaction from that call.
    m_inTransaction = false;
    // The nodes are stored now, so a later rollback must not have the cache forget them.
    m_madeInTransaction.clear();
    dropRemovedImages();
    notifyObservers([](ProjectModelObserver &observer) { observer.transactionEnded(); });
}

// A commit that failed (a full disk, a read-only file, any SQLite error)
// leaves its transaction open with the changes it had taken; taking them
// back restores the project and brings the observers back in step.
void ProjectModel::rollbackAfterFailure() noexcept
{
    try {
        rollbackTransaction();
    } catch (...) {
        // The first error is the one to report.
    }
}

// Passes a failed save to the handler, unless none is set or a caller has announced that it
// reports such failures itself. It runs inside catch blocks that go on to rethrow, so nothing may
// escape from it. An exception not derived from std::exception is left to the caller alone.
void ProjectModel::reportSaveFailure(std::exception_ptr failure) noexcept
{
    if (!m_saveFailureHandler || m_callersReportingSaveFailures > 0)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        // The caller catches this same object: a rethrow does not copy it.
        m_reportedSaveFailure = failure;
        // The exception pointer stored above keeps the object alive, so no later exception can
        // take its address and be mistaken for the one already reported.
        m_reportedSaveFailureObject = &error;
        try {
            m_saveFailureHandler(error);
        } catch (...) {
            // The commit's error is the one the caller gets.
        }
    } catch (...) {
    }
}

// An error of the storage is held back until the model's state is reset and the observers are
// told; thrown at once, it would leave the transaction flag set and the observers waiting for an
// end.
void ProjectModel::rollbackTransaction()
{
    std::exception_ptr failure;
    try {
        storage().rollbackTransaction();
    } catch (...) {
        failure = std::current_exception();
    }
    // The storage has ended the transaction either way, so the observers
    // end theirs too.
    m_inTransaction = false;
    // The removed nodes are back in the project, so their images have to stay.
    m_imagesToDrop.clear();
    forgetMadeNodes();
    notifyObservers([](ProjectModelObserver &observer) { observer.transactionRolledBack(); });
    if (failure)
        std::rethrow_exception(failure);
}

// What the render process reported of them, during the transaction or on
// its way back after it, would be read for the next nodes with their ids.
void ProjectModel::forgetMadeNodes() noexcept
{
    // The list is emptied before the cache is asked, so the ids are gone from it even when there
    // is no cache or the call fails.
    std::vector<NodeId> nodes = std::exchange(m_madeInTransaction, {});
    if (!m_cacheStorage || nodes.empty())
        return;
    try {
        m_cacheStorage->forgetNodes(nodes);
    } catch (...) {
        // A cache without its statements holds nothing to read.
    }
}

void ProjectModel::undo()
{
    replay(&ProjectStorageInterface::undo, &ReplayForbiddenDuringTransaction::undo);
}

void ProjectModel::redo()
{
    replay(&ProjectStorageInterface::redo, &ReplayForbiddenDuringTransaction::redo);
}

// Undo and redo differ in the storage method and in the exception that refuses them, so both are
// passed in. The observers see a replay as a transaction: begun, then ended or rolled back.
// m_inTransaction stays false throughout, and it is the write lock that keeps an observer from
// writing while the step runs.
void ProjectModel::replay(StorageReplay step, ReplayForbiddenDuringTransaction (*refusal)())
{
    std::exception_ptr failure;
    {
        auto lock = lockForWriting();
        ProjectStorageInterface &storage = this->storage();
        // Refused before the observers hear of a replay that cannot happen.
        if (m_inTransaction)
            throw refusal();

        try {
            notifyObservers([](ProjectModelObserver &observer) { observer.transactionBegan(); });
            (storage.*step)();
        } catch (...) {
            // This catches an observer's error from the beginning as well as the storage's; in the
            // first case the step has not run. Either way the observers are told of a rollback, so
            // those that heard the beginning also hear an end.
            failure = std::current_exception();
        }
    }
    // The end is told without the write flag, as after a commit, so an
    // observer may start a transaction from it.
    if (failure) {
        notifyObservers([](ProjectModelObserver &observer) { observer.transactionRolledBack(); });
        std::rethrow_exception(failure);
    }
    notifyObservers([](ProjectModelObserver &observer) { observer.transactionEnded(); });
}

// The instance notifications carry what was rendered, not a change of the project, so they take no
// write lock.
void ProjectModel::instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value)
{
    notifyObservers([&](ProjectModelObserver &observer) {
        // Each observer reads a copy made for its own call, which stays as it is until that call
        // returns, even if an earlier observer replaced what the reference points to.
        const QmlPuppetCommunication::PropertyValue copy = value;
        observer.instanceValueChanged(property, copy);
    });
}

void ProjectModel::instanceImageChanged(NodeId node, const QImage &image)
{
    notifyObservers([&](ProjectModelObserver &observer) { observer.instanceImageChanged(node, image); });
}

void ProjectModel::instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information)
{
    notifyObservers([&](ProjectModelObserver &observer) { observer.instanceInformationChanged(node, information); });
}

void ProjectModel::instancesInformationChanged(std::span<const QmlPuppetCommunication::InstanceInformation> records)
{
    if (records.empty())
        return;
    notifyObservers([&](ProjectModelObserver &observer) { observer.instancesInformationChanged(records); });
}

PropertyValue ProjectModel::propertyValue(PropertyId property) const
{
    if (!property.isValid() || !m_projectStorage)
        return {};
    return m_projectStorage->fetchPropertyValue(property);
}

InstancePropertyValue ProjectModel::instancePropertyValue(PropertyId property) const
{
    if (!property.isValid() || !m_cacheStorage)
        return {};
    return m_cacheStorage->fetchInstanceProperty(property);
}

Utils::ShortString ProjectModel::objectDisplayName(ObjectId object) const
{
    // Ids start at 1 here: 0 or a negative id gives an empty name without asking the storage.
    if (object.internalId() < 1 || !m_projectStorage)
        return {};
    return m_projectStorage->displayName(object);
}

PageId ProjectModel::createPage(const PageCreationRequest &request)
{
    auto lock = lockForWriting();
    const PageId page = storage().createPage(request);
    notifyObservers([&](ProjectModelObserver &observer) { observer.pageCreated(page); });
    return page;
}

PageGroupId ProjectModel::createPageGroup(std::string_view displayName)
{
    auto lock = lockForWriting();
    const PageGroupId pageGroup = storage().createPageGroup(PageGroupCreationRequest{NodeId{}, false, displayName});
    notifyObservers([&](ProjectModelObserver &observer) { observer.pageGroupCreated(pageGroup); });
    return pageGroup;
}

void ProjectModel::setDisplayName(NodeId node, std::string_view displayName)
{
    auto lock = lockForWriting();
    // The lock comes before this test, so a call from inside another write throws even when it
    // would have changed nothing. The moves and the kind changes below keep the same order.
    if (!node.isValid())
        return;
    storage().setDisplayName(node, displayName);
    notifyObservers([&](ProjectModelObserver &observer) { observer.displayNameChanged(node, displayName); });
}

void ProjectModel::setPageName(PageId page, std::string_view name)
{
    auto lock = lockForWriting();
    storage().setPageName(page, name);
    notifyObservers([&](ProjectModelObserver &observer) { observer.pageNameChanged(page, name); });
}

void ProjectModel::setComponentName(ComponentId component, std::string_view name)
{
    auto lock = lockForWriting();
    storage().setComponentName(component, name);
}

void ProjectModel::dropRemovedImages() noexcept
{
    // Taken out of the member first, so that ids left over after a failure are not tried again
    // with the next commit.
    std::vector<NodeId> nodes = std::exchange(m_imagesToDrop, {});
    if (!m_cacheStorage)
        return;
    try {
        for (NodeId node : nodes)
            m_cacheStorage->setInstanceImage(node, QImage{});
    } catch (...) {
        // A cache without its statements keeps nothing to drop.
    }
}

void ProjectModel::notifyNodesMoved(const NodeMoves &moves)
{
    // Every move can have been told of as layers shown instead.
    if (moves.empty())
        return;
    notifyObservers([&](ProjectModelObserver &observer) { observer.nodesMoved(moves); });
}

void ProjectModel::moveNodesUnder(std::span<const NodeId> nodes, NodeId parent)
{
    auto lock = lockForWriting();
    if (nodes.empty())
        return;
    notifyNodesMoved(storage().moveNodesUnder(nodes, parent));
}

void ProjectModel::moveNodesBefore(std::span<const NodeId> nodes, NodeId sibling)
{
    auto lock = lockForWriting();
    if (nodes.empty())
        return;
    notifyNodesMoved(storage().moveNodesBefore(nodes, sibling));
}

// Works in three steps: the storage splits the nodes into roots and the others below them, the
// observers are warned while the nodes can still be read, and then the roots are removed. Nodes
// that yield no root give an empty result and no notification. The result lists what went, for
// callers such as removeNode().
NodeRemoval ProjectModel::removeNodes(std::span<const NodeId> nodes)
{
    auto lock = lockForWriting();
    ProjectStorageInterface &storage = this->storage();

    NodeRemoval removal = storage.partitionSubtrees(nodes);
    if (removal.roots.isEmpty())
        return removal;

    // A property object is changed only through its property. Refused here,
    // before the observers drop anything.
    for (NodeId root : removal.roots) {
        // All roots are checked before the first notification, so one property object among many
        // nodes refuses the whole call with nothing changed.
        if (isPropertyParent(storage.fetchNode(root).parent))
            throw InvalidParentKind::propertyObject(root);
    }

    notifyObservers([&](ProjectModelObserver &observer) { observer.nodesAboutToBeRemoved(removal); });
    try {
        storage.removeNodes(removal.roots);
    } catch (...) {
        // The observers have already let go of these nodes, so they are brought back in step
        // before the caller sees the error.
        reconcileAfterRefusal(removal);
        throw;
    }
    notifyNodesRemoved(removal);

    return removal;
}

void ProjectModel::notifyNodesRemoved(const NodeRemoval &removal)
{
    // The images of removed nodes leave memory once the removal is committed
    // and the cache with the next flush; an undo has the node rendered again.
    // A rollback brings the nodes back, and their images stay.
    for (const NodeIds *nodes : {&removal.roots, &removal.others})
        m_imagesToDrop.insert(m_imagesToDrop.end(), nodes->begin(), nodes->end());
    // Outside a transaction no commit will follow to drop the images, so it happens now.
    if (!m_inTransaction)
        dropRemovedImages();
    notifyObservers([&](ProjectModelObserver &observer) { observer.nodesRemoved(removal); });
}

// A write refused after the observers were told that nodes would go (a
// foreign key of a binding, an instance or a property type outside the
// subtree, or a value the property does not take) must not leave them with a
// view that differs from the database. What is gone is reported as removed;
// what is still there is announced again from its topmost nodes, as a replay
// announces re-inserted nodes.
void ProjectModel::reconcileAfterRefusal(const NodeRemoval &announced) noexcept
{
    // Asks the storage about each announced node instead of assuming that the refused removal took
    // back everything or nothing.
    try {
        ProjectStorageInterface &storage = this->storage();

        NodeIds remaining;
        NodeRemoval removed;
        std::vector<NodeRecord> records;
        auto sort = [&](const NodeIds &ids, NodeIds &gone) {
            for (NodeId node : ids) {
                NodeRecord record = storage.fetchNode(node);
                // A record without a valid id means that the node is no longer stored.
                if (record.id.isValid()) {
                    remaining.push_back(node);
                    records.push_back(std::move(record));
                } else {
                    gone.push_back(node);
                }
            }
        };
        sort(announced.roots, removed.roots);
        sort(announced.others, removed.others);

        if (!removed.isEmpty())
            notifyNodesRemoved(removed);

        // The binary search below needs sorted ids.
        std::ranges::sort(remaining);
        std::vector<PageGroupId> pageGroups;
        std::vector<PageId> pages;
        ComponentIds components;
        NodeIds objects;
        for (const NodeRecord &record : records) {
            // Skips a node whose parent also remains, since announcing the parent covers it. If a
            // frame 10 and its child 11 both remain, 11 finds 10 in the list and is skipped, and
            // only 10 is announced.
            if (std::ranges::binary_search(remaining, record.parentNode()))
                continue;
            switch (record.kind) {
            case NodeKind::PageGroup:
                pageGroups.push_back(PageGroupId{record.id.internalId()});
                break;
            case NodeKind::Page:
                pages.push_back(PageId{record.id.internalId()});
                break;
            case NodeKind::Component:
                components.push_back(ComponentId{record.id.internalId()});
                break;
            default:
                objects.push_back(record.id);
                break;
            }
        }
        // Sorted by id, so the order of the announcements does not depend on the order in which
        // the nodes were given for removal.
        std::ranges::sort(pageGroups);
        std::ranges::sort(pages);
        std::ranges::sort(components);
        std::ranges::sort(objects);
        for (PageGroupId pageGroup : pageGroups)
            notifyObservers([&](ProjectModelObserver &observer) { observer.pageGroupCreated(pageGroup); });
        for (PageId page : pages)
            notifyObservers([&](ProjectModelObserver &observer) { observer.pageCreated(page); });
        // Components and objects go out as one list each, while the groups and pages above have a
        // call for each id. An empty list is not sent.
        if (!components.isEmpty())
            notifyObservers([&](ProjectModelObserver &observer) { observer.componentsChanged(components); });
        if (!objects.isEmpty())
            notifyObservers([&](ProjectModelObserver &observer) { observer.nodesCreated(objects); });
    } catch (...) {
        // The refusal is what the caller has to learn about.
    }
}

void ProjectModel::notifyNodeKindChanged(NodeId node, NodeKind kind)
{
    notifyObservers([&](ProjectModelObserver &observer) { observer.nodeKindChanged(node, kind); });
}

void ProjectModel::changeToFrame(ObjectId object)
{
    auto lock = lockForWriting();
    if (!object.isValid())
        return;
    storage().makeFrame(object);
    notifyNodeKindChanged(object, NodeKind::Frame);
}

void ProjectModel::changeToExportedOnlyComponent(ObjectId object)
{
    auto lock = lockForWriting();
    if (!object.isValid())
        return;
    storage().makeExportedOnlyComponent(object);
    notifyNodeKindChanged(object, NodeKind::ExportedOnlyComponent);
}

// The kind check comes before the storage is asked, so a refused node keeps its kind and no
// observer is told.
void ProjectModel::changeToComponent(ObjectId object, std::string_view componentName)
{
    auto lock = lockForWriting();
    if (!object.isValid())
        return;
    // A page or another node outside the object range cannot become one.
    if (!Ids::isObjectRange(object.internalId()))
        throw InvalidKindChange::cannotChangeTo(object, NodeKind::Component);
    storage().makeComponent(object, componentName);
    notifyNodeKindChanged(object, NodeKind::Component);
}

// The removal of a single node for callers that need a readable reason: an invalid, missing or
// still referenced node each gets its own message. It takes no lock itself, since removeNodes()
// does and a second one would throw. Other errors, such as the refusal of a property object, pass
// through unchanged.
NodeIds ProjectModel::removeNode(NodeId node)
{
    if (!node.isValid())
        throw std::runtime_error(std::format("Cannot remove {}: it is not a valid node", node));

    NodeRemoval removal;
    try {
        const NodeId nodes[] = {node};
        removal = removeNodes(nodes);
    } catch (const Sqlite::ForeignKeyConstraintPreventsModification &) {
        throw std::runtime_error(std::format(
            "Cannot remove node {}: it is still referenced from outside its subtree (for example by a binding, a "
            "property type, or an instance). Remove those references first.",
            node));
    }
    if (removal.roots.isEmpty())
        throw std::runtime_error(std::format("Cannot remove node {}: it does not exist", node));

    // The roots come first in the returned list, followed by the nodes below them.
    NodeIds removed = removal.roots;
    removed.append(removal.others.constData(), removal.others.size());
    return removed;
}

AssetId ProjectModel::addAsset(const NewAsset &asset)
{
    auto lock = lockForWriting();
    const AssetId id = storage().addAsset(asset);
    const AssetId ids[] = {id};
    // The added, changed and removed assets ask for the instance notifier's turn before the
    // observers'; a new display name further down does not.
    notifyObservers([&](ProjectModelObserver &observer) { observer.assetsAdded(ids); },
                    InstanceNotifierTurn::BeforeObservers);
    return id;
}

AssetContentId ProjectModel::updateAssetContent(AssetId asset, std::span<const std::byte> content)
{
    auto lock = lockForWriting();
    const AssetContentId contentId = storage().updateAssetContent(asset, content);
    const AssetContentChange changes[] = {{asset, contentId}};
    notifyObservers([&](ProjectModelObserver &observer) { observer.assetContentsChanged(changes); },
                    InstanceNotifierTurn::BeforeObservers);
    return contentId;
}

bool ProjectModel::removeAsset(AssetId asset)
{
    auto lock = lockForWriting();
    // Nothing was removed, so the observers are not told and the caller learns it from the result.
    if (!storage().removeAsset(asset))
        return false;
    const AssetId ids[] = {asset};
    notifyObservers([&](ProjectModelObserver &observer) { observer.assetsRemoved(ids); },
                    InstanceNotifierTurn::BeforeObservers);
    return true;
}

void ProjectModel::setAssetDisplayName(AssetId asset, std::string_view displayName)
{
    auto lock = lockForWriting();
    if (!storage().setAssetDisplayName(asset, displayName))
        return;
    const AssetDisplayNameChange changes[] = {{asset, Utils::ShortString(displayName)}};
    notifyObservers([&](ProjectModelObserver &observer) { observer.assetDisplayNamesChanged(changes); });
}

// A write that left the selection as it was is not announced, so an observer that reacts by
// setting the same selection again does not cause an endless exchange.
void ProjectModel::notifySelectionChanged(SelectionKind kind, NodeId scope, const SelectionChange &change)
{
    if (change.added.isEmpty() && change.removed.isEmpty())
        return;
    notifyObservers([&](ProjectModelObserver &observer) {
        observer.selectionChanged(kind, scope, change.selection, change.added, change.removed);
    });
}

// The one path of the selection writes: the storage method is passed in, and the scope and members
// are checked before it runs, so a refused call changes nothing. The storage returns the resulting
// selection along with what was added and removed, and that goes to the observers and the caller
// alike.
SelectionChange ProjectModel::writeSelection(
    SelectionWrite write, SelectionKind kind, NodeId scope, std::span<const NodeId> nodes, bool checkMembers)
{
    auto lock = lockForWriting();
    checkSelectionScope(kind, scope);
    if (checkMembers)
        checkSelectionMembers(kind, nodes);
    SelectionChange change = (storage().*write)(kind, scope, nodes);
    notifySelectionChanged(kind, scope, change);
    return change;
}

SelectionChange ProjectModel::setSelectionMembers(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    return writeSelection(&ProjectStorageInterface::setSelection, kind, scope, nodes, true);
}

SelectionChange ProjectModel::addSelectionMembers(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    return writeSelection(&ProjectStorageInterface::addToSelection, kind, scope, nodes, true);
}

// Members that leave are not checked.
SelectionChange ProjectModel::removeSelectionMembers(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    return writeSelection(&ProjectStorageInterface::removeFromSelection, kind, scope, nodes, false);
}

SelectionChange ProjectModel::toggleSelectionMembers(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    return writeSelection(&ProjectStorageInterface::toggleSelection, kind, scope, nodes, true);
}

void ProjectModel::replaceSelection(NodeId page, std::span<const NodeId> nodes)
{
    setSelectionMembers(SelectionKind::Nodes, page, nodes);
}

void ProjectModel::selectNode(NodeId page, NodeId node)
{
    const NodeId nodes[] = {node};
    setSelectionMembers(SelectionKind::Nodes, page, nodes);
}

void ProjectModel::selectPages(std::span<const NodeId> pages)
{
    // Page selections belong to the project and not to a page, hence the empty scope; the active
    // page is kept the same way.
    setSelectionMembers(SelectionKind::Pages, NodeId{}, pages);
}

// An invalid id becomes an empty list, which clears the active page instead of storing an invalid
// member.
void ProjectModel::setActivePage(NodeId page)
{
    const NodeId pages[] = {page};
    setSelectionMembers(SelectionKind::ActivePage,
                        NodeId{},
                        page.isValid() ? std::span<const NodeId>(pages) : std::span<const NodeId>());
}

void ProjectModel::expandNodes(NodeId page, std::span<const NodeId> nodes)
{
    addSelectionMembers(SelectionKind::ExpandedNodes, page, nodes);
}

void ProjectModel::collapseNodes(NodeId page, std::span<const NodeId> nodes)
{
    // The set holds the expanded nodes, so collapsing takes members out. Hidden and locked nodes
    // work the same way: showing and unlocking remove.
    removeSelectionMembers(SelectionKind::ExpandedNodes, page, nodes);
}

void ProjectModel::hideNodes(NodeId page, std::span<const NodeId> nodes)
{
    addSelectionMembers(SelectionKind::HiddenNodes, page, nodes);
}

void ProjectModel::showNodes(NodeId page, std::span<const NodeId> nodes)
{
    removeSelectionMembers(SelectionKind::HiddenNodes, page, nodes);
}

void ProjectModel::lockNodes(NodeId page, std::span<const NodeId> nodes)
{
    addSelectionMembers(SelectionKind::LockedNodes, page, nodes);
}

void ProjectModel::unlockNodes(NodeId page, std::span<const NodeId> nodes)
{
    removeSelectionMembers(SelectionKind::LockedNodes, page, nodes);
}

// Makes two writes and opens no transaction for them, unlike selectPagesInView(); a caller that
// wants them as one step has to open it.
void ProjectModel::activateAndSelectPage(NodeId page)
{
    setActivePage(page);
    const NodeId pages[] = {page};
    selectPages(pages);
}

PageId ProjectModel::activePage() const
{
    if (!m_projectStorage)
        return {};
    const SelectionNodeIds selection = m_projectStorage->selection(SelectionKind::ActivePage, NodeId{});
    // The selection stores plain node ids, so the range is checked before one is turned into a
    // page id; another kind of node counts as no active page.
    if (selection.isEmpty() || !Ids::isPageRange(selection.front().internalId()))
        return {};
    return PageId{selection.front().internalId()};
}

// Takes over the rows selected in a view, leaving out invalid ones. A single page also becomes the
// active page; with several rows, or one that is not a page, the active page stays.
void ProjectModel::selectPagesInView(std::span<const NodeId> selectedRows)
{
    NodeIds ids;
    for (NodeId row : selectedRows) {
        if (row.isValid())
            ids.push_back(row);
    }

    // Counted after the filtering: an invalid row and a page give "Select 1 pages", and the page
    // is activated.
    ProjectModelTransaction transaction{*this, std::format("Select {} pages", ids.size())};
    if (ids.size() == 1 && Ids::isPageRange(ids.front().internalId()))
        setActivePage(ids.front());
    selectPages(ids);
}

// Replaces the page's whole set of expanded nodes. The number in the description is the size of
// the new set, not the number of nodes that changed.
void ProjectModel::setExpandedNodes(NodeId currentPage, std::span<const NodeId> expandedNodes)
{
    ProjectModelTransaction transaction{*this, std::format("Change expand state of {} nodes", expandedNodes.size())};
    setSelectionMembers(SelectionKind::ExpandedNodes, currentPage, expandedNodes);
}

// The result says whether the toggle changed anything, not whether the flag is now set. An invalid
// node returns before the transaction is opened, so it leaves no step behind.
bool ProjectModel::toggleFlag(SelectionKind kind, NodeId currentPage, NodeId node, std::string_view description)
{
    if (!node.isValid())
        return false;

    ProjectModelTransaction transaction{*this, std::format("invertSelection({}) node {}", description, node)};
    const NodeId nodes[] = {node};
    const SelectionChange change = toggleSelectionMembers(kind, currentPage, nodes);
    return !change.added.isEmpty() || !change.removed.isEmpty();
}

bool ProjectModel::toggleHidden(NodeId currentPage, NodeId node)
{
    return toggleFlag(SelectionKind::HiddenNodes, currentPage, node, "hide");
}

bool ProjectModel::toggleLocked(NodeId currentPage, NodeId node)
{
    return toggleFlag(SelectionKind::LockedNodes, currentPage, node, "lock");
}

// The rendering side receives the whole project at once.
void ProjectModel::runSceneHandOver()
{
    // Without a hand-over the project is used with no rendering side, and attaching ends with the
    // observers.
    if (!m_sceneHandOver)
        return;
    // The storage is set before the run, which has to find the project that was just attached. The
    // observers then add the nodes they show to one shared list.
    m_sceneHandOver->setStorage(m_projectStorage);
    std::vector<NodeId> shown;
    for (const ProjectModelObserver *observer : *m_observers)
        observer->addShownNodes(shown);
    m_sceneHandOver->run(shown);
}

// Lets go of the storage when the project is detached, so the hand-over keeps no pointer to one
// that may be destroyed afterwards.
void ProjectModel::clearSceneHandOver() noexcept
{
    if (m_sceneHandOver)
        m_sceneHandOver->setStorage(nullptr);
}

} // namespace DesignerCore
