#pragma once

#include <designercore/model/projectmodelobserver.h>

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace QmlPuppetCommunication {
class NodeInstanceServerInterface;
struct ReparentEntry;
}

namespace DesignerCore {
class AssetContentFeeder;
class ProjectStorageInterface;
} // namespace DesignerCore

namespace Instances {

// Turns the project model's changes into commands for the puppets. The
// puppets follow no binding: a bound property goes as the value at its
// chain's end. Object references are the puppets' own business and are not
// sent; an asset value goes as its image address, after the image itself.
class InstanceNotifier final : public DesignerCore::ProjectModelInstanceNotifier
{
public:
    // Image types default to those the image reader supports, asked for
    // when the first project opens: the question loads every image plugin.
    explicit InstanceNotifier(QmlPuppetCommunication::NodeInstanceServerInterface *server);
    InstanceNotifier(QmlPuppetCommunication::NodeInstanceServerInterface *server,
                     QList<QByteArray> supportedImageMimeTypes);
    ~InstanceNotifier() override;

    // The open project's storage; null when none is open. Forgets which
    // images were sent.
    void setStorage(const DesignerCore::ProjectStorageInterface *storage);
    const DesignerCore::ProjectStorageInterface *storage() const { return m_storage; }

    void loadScene(const DesignerCore::SceneObjectStream &objects,
                   const DesignerCore::ScenePropertyStream &properties,
                   const DesignerCore::SceneAssetStream &assets,
                   std::span<const DesignerCore::NodeId> shownFirst) override;
    void clearScene() override;
    void objectsCreated(std::span<const DesignerCore::CreatedObject> objects,
                        std::span<const DesignerCore::WrittenProperty> properties) override;
    void nodesRemoved(const DesignerCore::NodeRemoval &removal) override;
    void nodeMoved(DesignerCore::NodeId node,
                   DesignerCore::NodeId previousParent,
                   DesignerCore::NodeId newParent,
                   DesignerCore::NodeId nextSibling) override;
    void propertyChanged(DesignerCore::PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override;
    void propertyRemoved(DesignerCore::PropertyId property) override;
    void assetAdded(DesignerCore::AssetId asset) override;
    void assetContentChanged(DesignerCore::AssetId asset) override;
    void assetRemoved(DesignerCore::AssetId asset) override;

private:
    // The value as the puppets get it; empty when it is not sent at all.
    std::optional<QmlPuppetCommunication::PropertyValue> sendableValue(const QmlPuppetCommunication::PropertyValue &value);
    void sendImageOf(DesignerCore::AssetId asset);
    void placeAmongSiblings(std::span<const DesignerCore::CreatedObject> objects,
                            std::vector<QmlPuppetCommunication::ReparentEntry> &reparents) const;
    // The value the puppets show for the property holding `value`.
    QmlPuppetCommunication::PropertyValue shownValue(DesignerCore::PropertyId property,
                                                     const QmlPuppetCommunication::PropertyValue &value) const;
    // Every property bound to the property, down each chain of bindings that
    // the writer would take.
    std::vector<DesignerCore::PropertyId> boundTo(DesignerCore::PropertyId property) const;

    QmlPuppetCommunication::NodeInstanceServerInterface *m_server;
    std::optional<QList<QByteArray>> m_supportedImageMimeTypes;
    const DesignerCore::ProjectStorageInterface *m_storage = nullptr;
    std::unique_ptr<DesignerCore::AssetContentFeeder> m_feeder;
};

} // namespace Instances
