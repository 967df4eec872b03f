#pragma once

#include "projectstorageinterface.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace QmlPuppetCommunication {
class NodeInstanceServerInterface;
struct InstanceEntry;
}

namespace DesignerCore {

class ProjectModelInstanceNotifier;

// Decides which asset contents the rendering process still needs: each
// content once, and only in an image format the image reader supports.
// Kept with the open project's resources.
class AssetContentFeeder
{
public:
    struct Content
    {
        AssetContentId id;
        QByteArray bytes;
    };

    // The supported types as "type/subtype", as the image reader lists them.
    AssetContentFeeder(const ProjectStorageInterface &storage, QList<QByteArray> supportedImageMimeTypes);

    // The content of the asset when it has not been handed out before.
    std::optional<Content> feed(AssetId asset);
    // The content of a fed asset; null for any other.
    AssetContentId contentOf(AssetId asset) const;
    // Forgets every fed asset, as for a rendering process that starts empty.
    void clear();

private:
    const ProjectStorageInterface &m_storage;
    QList<QByteArray> m_supportedImageMimeTypes;
    std::unordered_map<AssetId, AssetContentId> m_contentOfAsset;
    std::unordered_map<AssetContentId, int> m_useCounts;
};

// Gives the scene receiver the whole project as three streams, and closes
// them again whatever the receiver does.
class SceneHandOver
{
public:
    // The receiver is not owned; without one the hand-over does nothing.
    explicit SceneHandOver(ProjectModelInstanceNotifier *receiver) noexcept
        : m_receiver(receiver)
    {}

    void setStorage(ProjectStorageInterface *storage) noexcept { m_storage = storage; }
    ProjectStorageInterface *storage() const noexcept { return m_storage; }

    // Does nothing while no project is attached. The objects of shownFirst
    // are drawn first.
    void run(std::span<const NodeId> shownFirst = {});

private:
    ProjectModelInstanceNotifier *m_receiver;
    ProjectStorageInterface *m_storage = nullptr;
};

// Gives each instance of a project component its component's name, which a
// rendering process that cannot build the component shows instead; each
// name is looked up once.
void nameProjectTypes(const ProjectStorageInterface &storage,
                      std::vector<QmlPuppetCommunication::InstanceEntry> &instances);

// The scene receiver: drains the streams into the messages for the rendering
// process. Asset values become image URLs; every asset content the scene
// needs goes out once through addImage, and then the scene through
// createScene. The feeder starts over, because the rendering process that
// receives a scene holds no images yet. The objects of shownFirst lead the
// scene's list of instances, which the rendering process draws in order;
// the placements keep the model's order.
void loadSceneInto(QmlPuppetCommunication::NodeInstanceServerInterface &server,
                   const ProjectStorageInterface &storage,
                   AssetContentFeeder &feeder,
                   const SceneObjectStream &objects,
                   const ScenePropertyStream &properties,
                   const SceneAssetStream &assets,
                   std::span<const NodeId> shownFirst = {});

} // namespace DesignerCore
