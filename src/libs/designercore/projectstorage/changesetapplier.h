#pragma once

#include "projectstorage.h"
#include "projectstoragedata.h"

#include <designercore/model/projectmodelobserver.h>

#include <sqlite/sqlitesessionchangeset.h>

#include <functional>
#include <optional>
#include <vector>

namespace DesignerCore {

enum class ReplayDirection : std::uint8_t { Forward, Inverted };

// What replaying a change-set does to the model, collected from its rows
// as they take effect (an inverted insert is a removal). Only direct changes
// count, except for the created objects and the removed nodes, which also
// take the indirect ones.
struct ChangeSetEffects
{
    struct CreatedObjectRow
    {
        ObjectId id;
        double orderIndex = 0;
    };

    struct DisplayNameChange
    {
        NodeId node;
        Utils::ShortString displayName;
    };

    struct KindChange
    {
        NodeId node;
        NodeKind kind = NodeKind::None;
    };

    struct MovedNode
    {
        NodeId node;
        // Set when the parent changed: the parent before the replay.
        std::optional<NodeId> previousParent;
    };

    struct PageNameChange
    {
        PageId page;
        Utils::ShortString name;
    };

    struct SelectionEntry
    {
        SelectionId selection;
        NodeId node;
    };

    std::vector<PageGroupId> createdPageGroups;
    std::vector<PageId> createdPages;
    std::vector<ComponentId> createdComponents;
    std::vector<NodeId> createdOtherNodes;
    std::vector<CreatedObjectRow> createdObjects;
    std::vector<NodeId> directlyRemovedNodes;
    std::vector<NodeId> removedNodes;
    std::vector<KindChange> kindChanges;
    std::vector<DisplayNameChange> displayNameChanges;
    std::vector<MovedNode> movedNodes;
    std::vector<PageNameChange> pageNameChanges;
    std::vector<PropertyId> addedProperties;
    std::vector<PropertyId> changedProperties;
    std::vector<PropertyId> removedProperties;
    std::vector<AssetId> addedAssets;
    std::vector<AssetId> removedAssets;
    std::vector<AssetContentChange> assetContentChanges;
    std::vector<AssetDisplayNameChange> assetDisplayNameChanges;
    std::vector<AnnotationKeyRecord> addedAnnotations;
    std::vector<AnnotationKeyRecord> changedAnnotations;
    std::vector<AnnotationKeyRecord> removedAnnotations;
    std::vector<SelectionEntry> addedSelectionEntries;
    std::vector<SelectionEntry> removedSelectionEntries;
};

// Replays a change-set and tells the observers and the instance notifier what
// the replay changed, in a fixed order: removals are announced before the
// applying step, everything else is reported after it from the state the
// node reader then shows.
class ChangeSetApplier
{
public:
    ChangeSetApplier(const ProjectNodeReader &reader,
                     const ProjectModelObservers *observers,
                     ProjectModelInstanceNotifier *instanceNotifier) noexcept
        : m_reader(reader)
        , m_observers(observers)
        , m_instanceNotifier(instanceNotifier)
        , m_instanceNotifierObserver(instanceNotifier)
    {}

    // Also keeps the cut of a tree nested past the deepest level, which the
    // data holds, in step with what the replay changes.
    explicit ChangeSetApplier(ProjectStorage::Data &data) noexcept;

    static ChangeSetEffects collect(Sqlite::BlobView changeSet, ReplayDirection direction);

    // Tells of the layers a step brought within the deepest level as
    // created and of those it took below as removed.
    void reportDeepCut(const ProjectStorage::Data::DeepCutChange &cut) const;

    // The applying step applies the change-set or rolls the transaction back.
    void replay(Sqlite::BlobView changeSet, ReplayDirection direction, const std::function<void()> &applyingStep);

private:
    NodeRemoval removalRecord(const ChangeSetEffects &effects) const;
    void report(const ChangeSetEffects &effects, const NodeRemoval &removal) const;
    void reportCreatedNodes(const ChangeSetEffects &effects) const;
    void reportCreatedObjects(const ChangeSetEffects &effects) const;
    void reportObjects(std::vector<ChangeSetEffects::CreatedObjectRow> rows) const;
    bool isBelowDeepest(NodeId node) const;
    void reportMovedNodes(const ChangeSetEffects &effects) const;
    void reportAssets(const ChangeSetEffects &effects) const;
    void reportChangedProperties(const ChangeSetEffects &effects) const;
    void reportChangedAnnotations(const ChangeSetEffects &effects) const;
    void reportSelections(const ChangeSetEffects &effects) const;
    void reportRemovals(const ChangeSetEffects &effects, const NodeRemoval &removal) const;

    template<typename Function>
    void notifyObservers(Function &&function,
                         InstanceNotifierTurn turn = InstanceNotifierTurn::AfterObservers) const;

    const ProjectNodeReader &m_reader;
    ProjectStorage::Data *m_data = nullptr;
    // What the replay under way did to the cut.
    ProjectStorage::Data::DeepCutChange m_cut;
    const ProjectModelObservers *m_observers;
    ProjectModelInstanceNotifier *m_instanceNotifier;
    mutable InstanceNotifierObserver m_instanceNotifierObserver;
};

} // namespace DesignerCore
