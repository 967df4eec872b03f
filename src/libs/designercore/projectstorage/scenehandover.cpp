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

namespace {

// The objects whose images and geometry the shown ones need before the
// rest: the shown ones and everything below them, their ancestors, the
// siblings of every one with a parent (a frame may lay them out), and the
// objects their values name, or name a property of, each with everything
// below it.
std::unordered_set<std::int32_t> leadingObjects(std::span<const SceneObject> objects,
                                                const QmlPuppetCommunication::CreateScene &scene,
                                                std::span<const NodeId> shownFirst)
{
    std::unordered_map<std::int32_t, std::int32_t> parents;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> children;
    for (const SceneObject &object : objects) {
        if (object.parentObjectId.isValid()) {
            parents.emplace(object.id.internalId(), object.parentObjectId.internalId());
            children[object.parentObjectId.internalId()].push_back(object.id.internalId());
        }
    }
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> named;
    for (const QmlPuppetCommunication::PropertyEntry &entry : scene.values) {
        const std::int32_t owner = QmlPuppetCommunication::instanceIdOf(entry.key);
        if (const auto *object = std::get_if<Ids::ObjectId>(&entry.value))
            named[owner].push_back(object->internalId());
        // A property of another object, as its key.
        else if (const auto *property = std::get_if<QmlPuppetCommunication::Int64Record>(&entry.value))
            named[owner].push_back(QmlPuppetCommunication::instanceIdOf(QmlPuppetCommunication::PropertyKey(property->value)));
    }
    std::unordered_set<std::int32_t> objectIds;
    for (const SceneObject &object : objects)
        objectIds.insert(object.id.internalId());

    std::unordered_set<std::int32_t> lead;
    // Each parent's children are taken once: taken again for each of them,
    // a frame of many children cost the square of their number.
    std::unordered_set<std::int32_t> parentsTaken;
    std::vector<std::int32_t> due;
    auto take = [&](std::int32_t id) {
        if (objectIds.contains(id) && lead.insert(id).second)
            due.push_back(id);
    };
    for (NodeId node : shownFirst)
        take(node.internalId());
    while (!due.empty()) {
        const std::int32_t id = due.back();
        due.pop_back();
        if (const auto below = children.find(id); below != children.end()) {
            for (std::int32_t child : below->second)
                take(child);
        }
        if (const auto above = parents.find(id); above != parents.end()) {
            take(above->second);
            if (parentsTaken.insert(above->second).second) {
                for (std::int32_t sibling : children[above->second])
                    take(sibling);
            }
        }
        if (const auto names = named.find(id); names != named.end()) {
            for (std::int32_t other : names->second)
                take(other);
        }
    }
    return lead;
}

// The rest of the scene, added after the leading part. Every child of a
// leading object leads too, so only objects straight on a page, which the
// rendering processes keep in no order, are parted from their siblings.
QmlPuppetCommunication::AddToScene splitOffTheRest(QmlPuppetCommunication::CreateScene &scene,
                                                   const std::unordered_set<std::int32_t> &lead)
{
    QmlPuppetCommunication::AddToScene rest;
    auto leads = [&](std::int32_t id) { return lead.contains(id); };
    auto partOut = [&](auto &from, auto &to, auto idOf) {
        const auto others = std::stable_partition(from.begin(), from.end(),
                                                  [&](const auto &entry) { return leads(idOf(entry)); });
        to.assign(std::make_move_iterator(others), std::make_move_iterator(from.end()));
        from.erase(others, from.end());
    };
    partOut(scene.instances, rest.instances, [](const auto &entry) { return entry.instanceId; });
    partOut(scene.reparents, rest.reparents, [](const auto &entry) { return entry.instanceId; });
    partOut(scene.values, rest.values, [](const auto &entry) {
        return QmlPuppetCommunication::instanceIdOf(entry.key);
    });
    return rest;
}

// The rendering processes follow no binding: a bound property shows the
// value at the end of its chain, as the exported design does. A chain that
// comes round, or ends in no value or an object, leaves the property unset.
// Each chain is walked once, however many properties share it.
void showBoundValues(std::vector<QmlPuppetCommunication::PropertyEntry> &values)
{
    using QmlPuppetCommunication::Int64Record;
    std::unordered_map<QmlPuppetCommunication::PropertyKey, std::size_t> at;
    for (std::size_t index = 0; index < values.size(); ++index)
        at.emplace(values[index].key, index);
    enum class Walk : char { Unseen, OnPath, Done };
    std::vector<Walk> walk(values.size(), Walk::Unseen);
    std::vector<std::optional<QmlPuppetCommunication::PropertyValue>> shown(values.size());
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < values.size(); ++start) {
        if (walk[start] != Walk::Unseen || !std::holds_alternative<Int64Record>(values[start].value))
            continue;
        std::optional<QmlPuppetCommunication::PropertyValue> end;
        path.clear();
        std::size_t index = start;
        for (;;) {
            if (walk[index] == Walk::Done) {
                end = shown[index];
                break;
            }
            if (walk[index] == Walk::OnPath)
                break;
            const auto *binding = std::get_if<Int64Record>(&values[index].value);
            if (!binding) {
                if (!std::holds_alternative<Ids::ObjectId>(values[index].value))
                    end = values[index].value;
                break;
            }
            walk[index] = Walk::OnPath;
            path.push_back(index);
            const auto target = at.find(binding->value);
            if (target == at.end())
                break;
            index = target->second;
        }
        for (std::size_t link : path) {
            shown[link] = end;
            walk[link] = Walk::Done;
        }
    }
    std::size_t kept = 0;
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (walk[index] == Walk::Done) {
            if (!shown[index])
                continue;
            values[index].value = *shown[index];
        }
        if (kept != index)
            values[kept] = std::move(values[index]);
        ++kept;
    }
    values.resize(kept);
}

} // namespace

void loadSceneInto(QmlPuppetCommunication::NodeInstanceServerInterface &server,
                   const ProjectStorageInterface &storage,
                   AssetContentFeeder &feeder,
                   const SceneObjectStream &objects,
                   const ScenePropertyStream &properties,
                   const SceneAssetStream &assets,
                   std::span<const NodeId> shownFirst)
{
    QmlPuppetCommunication::CreateScene scene;
    std::vector<SceneObject> sceneObjects;

    drain(objects, [&](const SceneObject &object) {
        scene.instances.push_back({object.id.internalId(), object.typeId.internalId()});
        // The rows come by parent and order, so appending keeps the order.
        if (object.parentObjectId.isValid()) {
            const auto parent = QmlPuppetCommunication::makePropertyKey(object.parentObjectId.internalId(),
                                                                        static_cast<std::int32_t>(object.parentPropertyDeclaration));
            scene.reparents.push_back({object.id.internalId(), 0, parent, 0});
        }
        if (!shownFirst.empty())
            sceneObjects.push_back(object);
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

    std::optional<std::unordered_set<std::int32_t>> lead;
    if (!shownFirst.empty()) {
        std::unordered_set<std::int32_t> shown;
        for (NodeId node : shownFirst)
            shown.insert(node.internalId());
        std::ranges::stable_partition(scene.instances, [&](const QmlPuppetCommunication::InstanceEntry &entry) {
            return shown.contains(entry.instanceId);
        });
        // The rendering processes build every object before they draw or
        // measure any: on a large page that is seconds before the shown
        // layers appear. Those come first as a scene of their own, the rest
        // is added to it. A component's instances may draw what its other
        // objects hold, so a scene with components goes whole.
        const bool components = std::ranges::any_of(scene.instances, [](const auto &entry) {
            return Ids::isProjectId(entry.typeId);
        });
        if (!components) {
            lead = leadingObjects(sceneObjects, scene, shownFirst);
            if (lead->empty() || lead->size() >= scene.instances.size())
                lead.reset();
        }
    }
    // After the lead is found, which takes the objects bindings name along.
    showBoundValues(scene.values);
    std::optional<QmlPuppetCommunication::AddToScene> rest;
    if (lead)
        rest = splitOffTheRest(scene, *lead);

    feeder.clear();
    std::vector<QmlPuppetCommunication::AddImage> images;
    drain(assets, [&](const SceneAsset &asset) {
        if (std::optional<AssetContentFeeder::Content> content = feeder.feed(asset.id))
            images.push_back({content->id.internalId(), std::move(content->bytes)});
    });

    for (const QmlPuppetCommunication::AddImage &image : images)
        server.addImage(image);
    server.createScene(scene);
    if (rest)
        server.addToScene(*rest);
}

} // namespace DesignerCore
