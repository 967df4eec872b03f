#pragma once

#include <designercore/model/modelids.h>
#include <designercore/model/projectstoragetypes.h>

#include <qmlpuppetcommunication/messages.h>
#include <qmlpuppetcommunication/puppetpropertyvalue.h>

#include <utils/smallstring.h>

#include <QImage>

#include <span>
#include <vector>
#include <string_view>

namespace DesignerCore {

struct AssetContentChange
{
    AssetId asset;
    AssetContentId content;

    friend bool operator==(const AssetContentChange &, const AssetContentChange &) = default;
};

struct AssetDisplayNameChange
{
    AssetId asset;
    Utils::ShortString displayName;

    friend bool operator==(const AssetDisplayNameChange &, const AssetDisplayNameChange &) = default;
};

// Learns what changed in the open project. Every operation does nothing by
// default, so an observer overrides only what it needs. Spans and records are
// only valid during the call.
class ProjectModelObserver
{
public:
    virtual ~ProjectModelObserver() = default;

    virtual void pageCreated(PageId page) {}
    virtual void pageGroupCreated(PageGroupId pageGroup) {}
    virtual void nodesCreated(std::span<const NodeId> nodes) {}
    virtual void componentsChanged(std::span<const ComponentId> components) {}
    virtual void nodesAboutToBeRemoved(const NodeRemoval &removal) {}
    virtual void nodesRemoved(const NodeRemoval &removal) {}
    virtual void nodeKindChanged(NodeId node, NodeKind kind) {}
    virtual void nodesMoved(std::span<const NodeMove> moves) {}
    virtual void displayNameChanged(NodeId node, std::string_view displayName) {}
    virtual void pageNameChanged(PageId page, std::string_view name) {}
    virtual void selectionChanged(SelectionKind kind,
                                  NodeId scope,
                                  std::span<const NodeId> selection,
                                  std::span<const NodeId> added,
                                  std::span<const NodeId> removed)
    {}
    // The created objects by ascending id, with the values of their
    // properties, as the rendering side needs them; told after nodesCreated.
    virtual void objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty> properties)
    {}
    virtual void propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) {}
    virtual void propertyRemoved(PropertyId property) {}
    // A stored NULL arrives as the integer 0.
    virtual void annotationChanged(const AnnotationKeyRecord &key, const AnnotationValueView &value) {}
    virtual void annotationRemoved(const AnnotationKeyRecord &key) {}
    virtual void assetsAdded(std::span<const AssetId> assets) {}
    virtual void assetContentsChanged(std::span<const AssetContentChange> changes) {}
    virtual void assetsRemoved(std::span<const AssetId> assets) {}
    virtual void assetDisplayNamesChanged(std::span<const AssetDisplayNameChange> changes) {}
    virtual void instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) {}
    virtual void instanceImageChanged(NodeId node, const QImage &image) {}
    virtual void instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information) {}
    // One answer of the render process; an observer that refreshes over a
    // whole selection overrides it to do so once rather than per record.
    virtual void instancesInformationChanged(std::span<const QmlPuppetCommunication::InstanceInformation> records)
    {
        for (const QmlPuppetCommunication::InstanceInformation &record : records)
            instanceInformationChanged(NodeId{record.instanceId}, record.information);
    }
    virtual void projectAttached() {}
    virtual void projectDetached() {}
    // Adds the nodes this observer shows on screen now: a scene handed over
    // to the render processes has their images drawn first.
    virtual void addShownNodes(std::vector<NodeId> &nodes) const {}
    virtual void transactionBegan() {}
    virtual void transactionEnded() {}
    virtual void transactionRolledBack() {}
};

// The model's change receiver on the rendering side: turns model changes into
// commands of the puppet connection. Ids outside the object range are passed
// to nodeMoved as 0.
class ProjectModelInstanceNotifier
{
public:
    virtual ~ProjectModelInstanceNotifier() = default;

    // The objects of shownFirst are drawn before the others.
    virtual void loadScene(const SceneObjectStream &objects,
                           const ScenePropertyStream &properties,
                           const SceneAssetStream &assets,
                           std::span<const NodeId> shownFirst)
    {}
    virtual void clearScene() {}
    // The created objects by ascending id, with the values of their properties.
    virtual void objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty> properties)
    {}
    virtual void nodesRemoved(const NodeRemoval &removal) {}
    virtual void nodeMoved(NodeId node, NodeId previousParent, NodeId newParent, NodeId nextSibling) {}
    virtual void propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) {}
    virtual void propertyRemoved(PropertyId property) {}
    virtual void assetAdded(AssetId asset) {}
    virtual void assetContentChanged(AssetId asset) {}
    virtual void assetRemoved(AssetId asset) {}
};

// Hands the moves of objects to the notifier; ids in them that name no
// object go as 0, and moves of other nodes are left out.
inline void notifyObjectMoves(ProjectModelInstanceNotifier &notifier, std::span<const NodeMove> moves)
{
    const auto objectOrNull = [](NodeId node) { return Ids::isObjectRange(node.internalId()) ? node : NodeId{}; };
    for (const NodeMove &move : moves) {
        if (Ids::isObjectRange(move.node.internalId())) {
            notifier.nodeMoved(move.node,
                               objectOrNull(move.previousParent),
                               objectOrNull(move.newParent),
                               objectOrNull(move.nextSibling));
        }
    }
}

// The instance notifier as one more observer, so that a write tells it
// through the same path as the observers (notifyProjectModelObservers).
class InstanceNotifierObserver final : public ProjectModelObserver
{
public:
    explicit InstanceNotifierObserver(ProjectModelInstanceNotifier *notifier) noexcept
        : m_notifier(notifier)
    {}

    void objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty> properties) override
    {
        m_notifier->objectsCreated(objects, properties);
    }
    void nodesRemoved(const NodeRemoval &removal) override { m_notifier->nodesRemoved(removal); }
    void nodesMoved(std::span<const NodeMove> moves) override { notifyObjectMoves(*m_notifier, moves); }
    void propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override
    {
        m_notifier->propertyChanged(property, value);
    }
    void propertyRemoved(PropertyId property) override { m_notifier->propertyRemoved(property); }
    void assetsAdded(std::span<const AssetId> assets) override
    {
        for (AssetId asset : assets)
            m_notifier->assetAdded(asset);
    }
    void assetContentsChanged(std::span<const AssetContentChange> changes) override
    {
        for (const AssetContentChange &change : changes)
            m_notifier->assetContentChanged(change.asset);
    }
    void assetsRemoved(std::span<const AssetId> assets) override
    {
        for (AssetId asset : assets)
            m_notifier->assetRemoved(asset);
    }
    void projectDetached() override { m_notifier->clearScene(); }

private:
    ProjectModelInstanceNotifier *m_notifier;
};

// When the instance notifier is told, beside the observers: after them,
// except for assets, which the render processes must hold before an
// observer's answer to the change can ask for an image that shows them;
// not at all for what it learns another way.
enum class InstanceNotifierTurn { AfterObservers, BeforeObservers, Untold };

// Tells every observer and, in its turn, the instance notifier when there
// is one. By index: an end notification may add or remove observers, and a
// dangling iterator must not be the way that shows.
template<typename Observers, typename Notification>
void notifyProjectModelObservers(const Observers *observers,
                                 ProjectModelObserver *instanceNotifier,
                                 Notification &&notification,
                                 InstanceNotifierTurn turn = InstanceNotifierTurn::AfterObservers)
{
    if (instanceNotifier && turn == InstanceNotifierTurn::BeforeObservers)
        notification(*instanceNotifier);
    if (observers) {
        for (std::size_t index = 0; index < observers->size(); ++index) {
            if (ProjectModelObserver *observer = (*observers)[index])
                notification(*observer);
        }
    }
    if (instanceNotifier && turn == InstanceNotifierTurn::AfterObservers)
        notification(*instanceNotifier);
}

} // namespace DesignerCore
