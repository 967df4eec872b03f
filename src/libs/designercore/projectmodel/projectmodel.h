#pragma once

#include <designercore/model/projectmodelobserver.h>
#include <designercore/model/instancevalues.h>
#include "projectmodeltransaction.h"
#include "projectvalueregistry.h"
#include <designercore/model/transformorigin.h>

#include <designercore/projectstorage/projectstorage.h>

#include <qmlpuppetcommunication/messages.h>
#include <qmlpuppetcommunication/puppetpropertyvalue.h>

#include <QImage>
#include <QTransform>

#include <exception>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace QmlModelIntegration {
class ProjectObjectValue;
}

QT_BEGIN_NAMESPACE
class QJSValue;
class QVariant;
QT_END_NAMESPACE

namespace DesignerCore {

class ProjectCacheStorage;
class ReplayForbiddenDuringTransaction;
class SceneHandOver;

// What the puppet connection reports back into the model.
class ProjectModelPuppetCallbacks
{
public:
    virtual void instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) = 0;
    virtual void instanceImageChanged(NodeId node, const QImage &image) = 0;
    virtual void instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information) = 0;
    virtual void instancesInformationChanged(std::span<const QmlPuppetCommunication::InstanceInformation> records)
    {
        for (const QmlPuppetCommunication::InstanceInformation &record : records)
            instanceInformationChanged(NodeId{record.instanceId}, record.information);
    }

protected:
    ~ProjectModelPuppetCallbacks() = default;
};

// An object to create as the value of a property.
struct ObjectDescription
{
    TypeId typeId;
    std::uint32_t kind = 0;
    Utils::ShortString displayName;
    PropertyAssignments properties;
    std::vector<ChildCreationRequest> children;
};

struct PropertyWrite
{
    PropertyId property;
    PropertyValue value;
};

// Where a node sat on the canvas before a move, for the layer tree to put it
// back there under its new parent.
struct NodePlacementRecord
{
    NodeId node;
    // As the rendering process last reported it.
    QmlPuppetCommunication::Information geometry;
    // The transforms of the node's ancestors up to its page, combined.
    QTransform transformToPage;
    double rotation = 0;
    double scale = 1;
    // TopLeft 0 ... BottomRight 8; Center 4 when nothing else is set.
    int transformOrigin = centreTransformOrigin;
};

// The one way the program changes the open project. Reads go to the
// storage; every write goes through here, which calls the storage and then
// tells the observers and the rendering side what changed. A write from
// inside a notification is refused, so observers only ever see a finished
// change.
class ProjectModel : public ProjectModelPuppetCallbacks
{
public:
    class WriteLock
    {
    public:
        WriteLock(const WriteLock &) = delete;
        WriteLock &operator=(const WriteLock &) = delete;
        ~WriteLock() { m_flag = false; }

    private:
        friend class ProjectModel;
        explicit WriteLock(bool &flag) noexcept
            : m_flag(flag)
        {
            m_flag = true;
        }

        bool &m_flag;
    };

    // None of these is owned. The current storage is the project manager's
    // pointer to the open project's storage. The value registry puts itself
    // first into the observer list, so the value objects are up to date
    // before any other observer hears of a change.
    ProjectModel(ProjectStorageInterface *const *currentStorage,
                 ProjectModelObservers *observers,
                 SceneHandOver *sceneHandOver,
                 ProjectModelInstanceNotifier *instanceNotifier);
    ProjectModel(const ProjectModel &) = delete;
    ProjectModel &operator=(const ProjectModel &) = delete;
    virtual ~ProjectModel();

    // Throws RecursiveWriteForbidden while a write or its notifications run.
    [[nodiscard]] WriteLock lockForWriting();
    bool isWriting() const noexcept { return m_writing; }

    bool hasProject() const noexcept { return m_projectStorage != nullptr; }
    ProjectStorageInterface *projectStorage() const noexcept { return m_projectStorage; }
    ProjectCacheStorage *cacheStorage() const noexcept { return m_cacheStorage; }
    const ProjectModelObservers &observers() const noexcept { return *m_observers; }
    ProjectModelInstanceNotifier *instanceNotifier() const noexcept { return m_instanceNotifier; }
    // The place that holds the open project's storage, for type questions.
    ProjectStorageInterface *const *typeAccess() const noexcept { return m_currentStorage; }
    ProjectValueRegistry &valueRegistry() noexcept { return m_valueRegistry; }

    void addObserver(ProjectModelObserver *observer);
    void removeObserver(ProjectModelObserver *observer);

    // Attaching the same storages again does nothing; other storages while a
    // project is attached throw StorageAlreadyAttached.
    void attachProject(ProjectStorageInterface &projectStorage, ProjectCacheStorage &cacheStorage);
    void detachProject();
    // Hands the whole project to the rendering side again, as to puppets
    // that were restarted empty; nothing without a project.
    void handOverSceneAgain();

    // A commit that fails rolls the transaction back, tells the observers,
    // and throws the commit's error; so does a begin that an observer's
    // transactionBegan throws out of. transactionEnded and
    // transactionRolledBack come without the write flag, also after undo
    // and redo.
    void beginTransaction();
    void commitTransaction(std::string_view description);
    void commitTransactionMerged(std::string_view description);
    // A step that the next merged commit does not fold into.
    void commitTransactionApart(std::string_view description);
    void rollbackTransaction();
    bool isInTransaction() const noexcept { return m_inTransaction; }
    // Told of every transaction the storage could not begin or commit (a
    // full disk, a lock another program holds), after the rollback and
    // before the error reaches the caller: the step is lost whatever the
    // caller does with the error, so the user hears of it from one place.
    using SaveFailureHandler = std::function<void(const std::exception &error)>;
    void setSaveFailureHandler(SaveFailureHandler handler) { m_saveFailureHandler = std::move(handler); }
    // Whether the handler was told of this very error: a caller that would
    // show a box of its own for it leaves the user with the handler's one.
    bool saveFailureWasReported(const std::exception &error) const noexcept
    {
        return m_reportedSaveFailure && &error == m_reportedSaveFailureObject;
    }
    // While one lives, the handler is not told: the caller shows the failure
    // in words of its own, the only box the user then sees.
    class CallerReportsSaveFailures
    {
    public:
        explicit CallerReportsSaveFailures(ProjectModel &model) noexcept
            : m_model(model)
        {
            ++m_model.m_callersReportingSaveFailures;
        }
        CallerReportsSaveFailures(const CallerReportsSaveFailures &) = delete;
        CallerReportsSaveFailures &operator=(const CallerReportsSaveFailures &) = delete;
        ~CallerReportsSaveFailures() { --m_model.m_callersReportingSaveFailures; }

    private:
        ProjectModel &m_model;
    };
    // One undo step around a function, as a ProjectModelTransaction scope:
    // hands back the function's result; an exception rolls the step back
    // and goes on to the caller.
    template<typename Function>
    decltype(auto) transact(std::string_view description,
                            Function &&function,
                            ProjectModelTransaction::Commit commit = ProjectModelTransaction::Commit::Plain)
    {
        ProjectModelTransaction transaction{*this, description, commit};
        return std::forward<Function>(function)();
    }
    void undo();
    void redo();

    void instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override;
    void instanceImageChanged(NodeId node, const QImage &image) override;
    void instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information) override;
    void instancesInformationChanged(std::span<const QmlPuppetCommunication::InstanceInformation> records) override;

    // Reads for the value objects; each answers "nothing" for an invalid id
    // or while no project is attached.
    PropertyValue propertyValue(PropertyId property) const;
    InstancePropertyValue instancePropertyValue(PropertyId property) const;
    Utils::ShortString objectDisplayName(ObjectId object) const;
    // A handle on the object's live record (defined with the handle type in
    // the model-integration library).
    QmlModelIntegration::ProjectObjectValue projectObjectValue(ObjectId object);

    // Pages and nodes.
    PageId createPage(const PageCreationRequest &request);
    PageGroupId createPageGroup(std::string_view displayName);
    void setDisplayName(NodeId node, std::string_view displayName);
    // Stores the page's name and tells the observers; a component's name is
    // stored without telling anyone.
    void setPageName(PageId page, std::string_view name);
    void setComponentName(ComponentId component, std::string_view name);
    void moveNodesUnder(std::span<const NodeId> nodes, NodeId parent);
    void moveNodesBefore(std::span<const NodeId> nodes, NodeId sibling);
    NodeRemoval removeNodes(std::span<const NodeId> nodes);
    void notifyNodeKindChanged(NodeId node, NodeKind kind);
    // Kind changes go forward only: object, frame, exported-only component,
    // component. An id not above 0 changes nothing; otherwise the observers
    // hear of the kind, also when the object had it already.
    void changeToFrame(ObjectId object);
    void changeToExportedOnlyComponent(ObjectId object);
    // A component keeps its name when it is one already.
    void changeToComponent(ObjectId object, std::string_view componentName);
    // For outside clients: std::runtime_error with a sentence they can show
    // for an invalid, unknown or still referenced node. The roots come first.
    NodeIds removeNode(NodeId node);

    // Objects and components.
    ObjectId createObjects(const ObjectCreationRequest &request);
    ObjectId createObjectInProperty(PropertyId property, const ObjectDescription &description);
    ComponentId createComponent(ObjectCreationRequest request);
    ObjectIds createObjectsFromClipboard(std::span<const ObjectCreationRequest> requests);
    // Copies of the nodes as requests; bindings among the copied nodes bind
    // the copies to each other.
    std::vector<ObjectCreationRequest> instantiateNodes(std::span<const NodeId> nodes) const;

    // Properties.
    void setProperty(PropertyId property, const PropertyValue &value);
    void resetProperty(PropertyId property);
    void writeProperty(PropertyId property, const QVariant &value);
    void writeProperty(PropertyId property, const QJSValue &value);
    void setProperties(std::span<const PropertyWrite> writes);

    // Assets.
    AssetId addAsset(const NewAsset &asset);
    AssetContentId updateAssetContent(AssetId asset, std::span<const std::byte> content);
    bool removeAsset(AssetId asset);
    void setAssetDisplayName(AssetId asset, std::string_view displayName);

    // Selections. The primitives check the scope, and the members they add or
    // set, before anything changes.
    SelectionChange setSelectionMembers(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes);
    SelectionChange addSelectionMembers(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes);
    SelectionChange removeSelectionMembers(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes);
    SelectionChange toggleSelectionMembers(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes);

    void replaceSelection(NodeId page, std::span<const NodeId> nodes);
    void selectNode(NodeId page, NodeId node);
    void selectPages(std::span<const NodeId> pages);
    // An id not above 0 clears the active page.
    void setActivePage(NodeId page);
    // The rows of the nodes in the layer tree: the page's expanded set.
    void expandNodes(NodeId page, std::span<const NodeId> nodes);
    void collapseNodes(NodeId page, std::span<const NodeId> nodes);
    void hideNodes(NodeId page, std::span<const NodeId> nodes);
    void showNodes(NodeId page, std::span<const NodeId> nodes);
    void lockNodes(NodeId page, std::span<const NodeId> nodes);
    void unlockNodes(NodeId page, std::span<const NodeId> nodes);
    void activateAndSelectPage(NodeId page);
    PageId activePage() const;

    // The page and layer trees' own transactions. The current page is the
    // layer tree's; without one it is 0 and the scope check refuses it.
    void selectPagesInView(std::span<const NodeId> selectedRows);
    void setExpandedNodes(NodeId currentPage, std::span<const NodeId> expandedNodes);
    bool toggleHidden(NodeId currentPage, NodeId node);
    bool toggleLocked(NodeId currentPage, NodeId node);

    // Captures where the nodes under the parent sit, runs the move, and hands
    // the records to the re-placement, which writes new values through
    // setProperties.
    void moveNodesKeepingPlacement(std::span<const NodeId> nodes,
                                   NodeId parent,
                                   const std::function<void()> &move,
                                   const std::function<void(std::span<const NodePlacementRecord>)> &rePlace);

private:
    using StorageCommit = void (ProjectStorageInterface::*)(std::string_view);
    using StorageReplay = void (ProjectStorageInterface::*)();
    using SelectionWrite = SelectionChange (ProjectStorageInterface::*)(SelectionKind, NodeId, std::span<const NodeId>);

    ProjectStorageInterface &storage() const;
    // The end notifications run without the write flag, so an observer may
    // add or remove observers from them.
    template<typename Notification>
    void notifyObservers(Notification &&notification,
                         InstanceNotifierTurn turn = InstanceNotifierTurn::AfterObservers)
    {
        notifyProjectModelObservers(m_observers,
                                    m_instanceNotifier ? &m_instanceNotifierObserver : nullptr,
                                    std::forward<Notification>(notification),
                                    turn);
    }
    void commitWith(StorageCommit commit, std::string_view description);
    void rollbackAfterFailure() noexcept;
    void reportSaveFailure(std::exception_ptr failure) noexcept;
    void replay(StorageReplay step, ReplayForbiddenDuringTransaction (*refusal)());
    void notifyNodesMoved(const NodeMoves &moves);
    void notifyNodesRemoved(const NodeRemoval &removal);
    void dropRemovedImages() noexcept;
    void forgetMadeNodes() noexcept;
    void reconcileAfterRefusal(const NodeRemoval &announced) noexcept;
    NodeRemoval announceReplacedObjects(std::span<const PropertyId> properties);
    void finishReplacement(const NodeRemoval &replaced, bool written);
    SelectionChange writeSelection(
        SelectionWrite write, SelectionKind kind, NodeId scope, std::span<const NodeId> nodes, bool checkMembers);
    void notifySelectionChanged(SelectionKind kind, NodeId scope, const SelectionChange &change);
    bool toggleFlag(SelectionKind kind, NodeId currentPage, NodeId node, std::string_view description);
    void runSceneHandOver();
    void clearSceneHandOver() noexcept;
    ComponentId changedComponent(ObjectId root) const;
    ObjectCreationResult createInStorage(std::span<const ObjectCreationRequest> requests, bool oneRequest);
    void notifyCreated(std::span<const ObjectCreationRequest> requests,
                       const ObjectCreationResult &result,
                       bool oneRequest);
    NodePlacementRecord placementRecord(NodeId node) const;

    ProjectStorageInterface *m_projectStorage = nullptr;
    ProjectCacheStorage *m_cacheStorage = nullptr;
    ProjectStorageInterface *const *m_currentStorage;
    ProjectModelInstanceNotifier *m_instanceNotifier;
    InstanceNotifierObserver m_instanceNotifierObserver;
    ProjectModelObservers *m_observers;
    SceneHandOver *m_sceneHandOver;
    bool m_writing = false;
    bool m_inTransaction = false;
    bool m_lastStepApart = false;
    // Nodes removed in the open transaction, whose images go with its commit.
    std::vector<NodeId> m_imagesToDrop;
    // Objects the open transaction made: a rollback hands their ids out again.
    std::vector<NodeId> m_madeInTransaction;
    SaveFailureHandler m_saveFailureHandler;
    // Kept alive so that its address names only this error.
    std::exception_ptr m_reportedSaveFailure;
    const std::exception *m_reportedSaveFailureObject = nullptr;
    int m_callersReportingSaveFailures = 0;
    ProjectValueRegistry m_valueRegistry{*this};
};

} // namespace DesignerCore
