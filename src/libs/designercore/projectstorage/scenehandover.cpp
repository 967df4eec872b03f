#include "scenehandover.h"

#include "assetimageurl.h"

#include <designercore/model/projectmodelobserver.h>

#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>

#include <algorithm>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace DesignerCore {

namespace {

// Closes the stream when it goes out of scope, also on an exception.
template<typename Record>
class OpenSceneStream
{
public:
    explicit OpenSceneStream(const SceneStream<Record> &stream) noexcept
        : m_stream(stream)
    {}
    OpenSceneStream(const OpenSceneStream &) = delete;
    OpenSceneStream &operator=(const OpenSceneStream &) = delete;
    ~OpenSceneStream()
    {
        if (m_stream.close)
            m_stream.close(m_stream.context);
    }

    const SceneStream<Record> &stream() const noexcept { return m_stream; }

private:
    SceneStream<Record> m_stream;
};

template<typename Record, typename Function>
void drain(const SceneStream<Record> &stream, Function &&function)
{
    if (!stream.next)
        return;
    while (std::optional<Record> record = stream.next(stream.context))
        function(*record);
}

template<typename Function>
QmlPuppetCommunication::PropertyValue puppetValueOf(const PropertyValueView &value, Function &&imageUrlOf)
{
    // The puppet shows an image by address, never by asset id.
    if (const AssetId *asset = std::get_if<AssetId>(&value)) {
        QUrl url = imageUrlOf(*asset);
        if (url.isEmpty())
            return {};
        return QmlPuppetCommunication::PropertyValue{std::in_place_type<QUrl>, std::move(url)};
    }
    return toPuppetValue(value);
}

} // namespace

AssetContentFeeder::AssetContentFeeder(const ProjectStorageInterface &storage,
                                       QList<QByteArray> supportedImageMimeTypes)
    : m_storage(storage)
    , m_supportedImageMimeTypes(std::move(supportedImageMimeTypes))
{}

std::optional<AssetContentFeeder::Content> AssetContentFeeder::feed(AssetId asset)
{
    const std::optional<AssetRecord> record = m_storage.fetchAsset(asset);
    if (!record)
        return std::nullopt;

    const std::string_view type = record->mimeType;
    const std::string_view subtype = record->mimeSubtype;
    QByteArray mimeType;
    mimeType.reserve(static_cast<qsizetype>(type.size() + 1 + subtype.size()));
    mimeType.append(type.data(), static_cast<qsizetype>(type.size()))
        .append('/')
        .append(subtype.data(), static_cast<qsizetype>(subtype.size()));
    if (!m_supportedImageMimeTypes.contains(mimeType))
        return std::nullopt;

    m_contentOfAsset[asset] = record->contentId;
    int &useCount = m_useCounts[record->contentId];
    if (useCount > 0) {
        ++useCount;
        return std::nullopt;
    }

    QByteArray bytes;
    m_storage.readAssetContent(record->contentId, [&](std::span<const std::byte> content) {
        bytes = QByteArray(reinterpret_cast<const char *>(content.data()), static_cast<qsizetype>(content.size()));
    });
    // Counted only once read, so a failed read is tried again next time.
    useCount = 1;
    return Content{record->contentId, std::move(bytes)};
}

AssetContentId AssetContentFeeder::contentOf(AssetId asset) const
{
    const auto found = m_contentOfAsset.find(asset);
    return found == m_contentOfAsset.end() ? AssetContentId{} : found->second;
}

void AssetContentFeeder::clear()
{
    m_contentOfAsset.clear();
    m_useCounts.clear();
}

void SceneHandOver::run(std::span<const NodeId> shownFirst)
{
    if (!m_storage || !m_receiver)
        return;

    // Opened assets first and closed in the reverse order.
    const OpenSceneStream assets{m_storage->sceneAssets()};
    const OpenSceneStream properties{m_storage->sceneProperties()};
    const OpenSceneStream objects{m_storage->sceneObjects()};
    m_receiver->loadScene(objects.stream(), properties.stream(), assets.stream(), shownFirst);
}

void nameProjectTypes(const ProjectStorageInterface &storage,
                      std::vector<QmlPuppetCommunication::InstanceEntry> &instances)
{
    std::unordered_map<std::int32_t, std::string> names;
    for (QmlPuppetCommunication::InstanceEntry &instance : instances) {
        if (!Ids::isProjectId(instance.typeId))
            continue;
        auto [found, added] = names.try_emplace(instance.typeId);
        if (added)
            found->second = std::string(std::string_view(storage.typeName(TypeId{instance.typeId})));
        instance.typeName = found->second;
    }
}

void loadSceneInto(QmlPuppetCommunication::NodeInstanceServerInterface &server,
                   const ProjectStorageInterface &storage,
                   AssetContentFeeder &feeder,
                   const SceneObjectStream &objects,
                   const ScenePropertyStream &properties,
                   const SceneAssetStream &assets,
                   std::span<const NodeId> shownFirst)
{
    QmlPuppetCommunication::CreateScene scene;

    drain(objects, [&](const SceneObject &object) {
        scene.instances.push_back({object.id.internalId(), object.typeId.internalId()});
        // The rows come by parent and order, so appending keeps the order.
        if (object.parentObjectId.isValid()) {
            const auto parent = QmlPuppetCommunication::makePropertyKey(object.parentObjectId.internalId(),
                                                                        static_cast<std::int32_t>(object.parentPropertyDeclaration));
            scene.reparents.push_back({object.id.internalId(), 0, parent, 0});
        }
    });

    nameProjectTypes(storage, scene.instances);

    // Many properties may show one asset; it is looked up once.
    std::unordered_map<AssetId, QUrl> imageUrls;
    auto imageUrlOf = [&](AssetId asset) -> QUrl {
        auto [found, inserted] = imageUrls.try_emplace(asset);
        if (inserted)
            found->second = assetImageUrl(storage, asset);
        return found->second;
    };
    drain(properties, [&](const SceneProperty &property) {
        // A new scene's objects start unset; an object held by a property
        // reaches it through its reparent entry, as in a live edit.
        QmlPuppetCommunication::PropertyValue value = puppetValueOf(property.value, imageUrlOf);
        if (std::holds_alternative<std::monostate>(value))
            return;
        scene.values.push_back({property.id.internalId(), std::move(value)});
    });

    if (!shownFirst.empty()) {
        std::unordered_set<std::int32_t> shown;
        for (NodeId node : shownFirst)
            shown.insert(node.internalId());
        std::ranges::stable_partition(scene.instances, [&](const QmlPuppetCommunication::InstanceEntry &entry) {
            return shown.contains(entry.instanceId);
        });
    }

    feeder.clear();
    std::vector<QmlPuppetCommunication::AddImage> images;
    drain(assets, [&](const SceneAsset &asset) {
        if (std::optional<AssetContentFeeder::Content> content = feeder.feed(asset.id))
            images.push_back({content->id.internalId(), std::move(content->bytes)});
    });

    for (const QmlPuppetCommunication::AddImage &image : images)
        server.addImage(image);
    server.createScene(scene);
}

} // namespace DesignerCore
