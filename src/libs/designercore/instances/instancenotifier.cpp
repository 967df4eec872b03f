#include "instancenotifier.h"

#include <designercore/model/propertyvalue.h>
#include <designercore/projectstorage/assetimageurl.h>
#include <designercore/projectstorage/scenehandover.h>

#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>

#include <QImageReader>

#include <algorithm>
#include <iterator>
#include <ranges>
#include <unordered_map>
#include <unordered_set>

namespace Instances {

using namespace DesignerCore;
namespace Puppet = QmlPuppetCommunication;

namespace {

std::int32_t objectIdOrZero(NodeId node)
{
    return Ids::isObjectRange(node.internalId()) ? node.internalId() : 0;
}

Puppet::PropertyKey parentKey(NodeId node)
{
    return Puppet::makePropertyKey(objectIdOrZero(node), 0);
}

} // namespace

InstanceNotifier::InstanceNotifier(Puppet::NodeInstanceServerInterface *server)
    : m_server(server)
{}

InstanceNotifier::InstanceNotifier(Puppet::NodeInstanceServerInterface *server, QList<QByteArray> supportedImageMimeTypes)
    : m_server(server)
    , m_supportedImageMimeTypes(std::move(supportedImageMimeTypes))
{}

InstanceNotifier::~InstanceNotifier() = default;

void InstanceNotifier::setStorage(const ProjectStorageInterface *storage)
{
    m_storage = storage;
    if (storage && !m_supportedImageMimeTypes)
        m_supportedImageMimeTypes = QImageReader::supportedMimeTypes();
    m_feeder = storage ? std::make_unique<AssetContentFeeder>(*storage, *m_supportedImageMimeTypes) : nullptr;
}

void InstanceNotifier::loadScene(const SceneObjectStream &objects,
                                 const ScenePropertyStream &properties,
                                 const SceneAssetStream &assets,
                                 std::span<const NodeId> shownFirst)
{
    if (!m_server || !m_storage)
        return;
    loadSceneInto(*m_server, *m_storage, *m_feeder, objects, properties, assets, shownFirst);
}

void InstanceNotifier::clearScene()
{
    if (m_feeder)
        m_feeder->clear();
    if (m_server)
        m_server->synchronize(Puppet::Synchronize{});
}

void InstanceNotifier::sendImageOf(AssetId asset)
{
    if (!m_server || !m_feeder)
        return;
    if (std::optional<AssetContentFeeder::Content> content = m_feeder->feed(asset))
        m_server->addImage({content->id.internalId(), std::move(content->bytes)});
}

std::optional<Puppet::PropertyValue> InstanceNotifier::sendableValue(const Puppet::PropertyValue &value)
{
    if (std::holds_alternative<Puppet::Int64Record>(value) || std::holds_alternative<Ids::ObjectId>(value))
        return std::nullopt;
    // A property that holds an object reads as no value: the object reaches
    // it through its placement, as in a new scene, and an empty value sent
    // after that (an undo brings both back) would take the object away again.
    if (std::holds_alternative<std::monostate>(value))
        return std::nullopt;
    if (const Ids::AssetId *asset = std::get_if<Ids::AssetId>(&value)) {
        if (!m_storage)
            return Puppet::PropertyValue{};
        // The image goes first, so the address resolves when it arrives.
        sendImageOf(*asset);
        return Puppet::PropertyValue{std::in_place_type<QUrl>, assetImageUrl(*m_storage, *asset)};
    }
    return value;
}

Puppet::PropertyValue InstanceNotifier::shownValue(PropertyId property, const Puppet::PropertyValue &value) const
{
    const auto *binding = std::get_if<Puppet::Int64Record>(&value);
    if (!binding)
        return value;
    // A binding the writer refuses, from a file written elsewhere, shows
    // nothing: its chain would end in a value of another type.
    if (!m_storage || !m_storage->bindingFits(property, PropertyId::create(binding->value)))
        return {};
    const DesignerCore::PropertyValue end = valueAtChainEnd(PropertyId::create(binding->value), [&](PropertyId link) {
        DesignerCore::PropertyValue linked = m_storage->fetchPropertyValue(link);
        if (const auto *next = std::get_if<PropertyId>(&linked); next && !m_storage->bindingFits(link, *next))
            return DesignerCore::PropertyValue{};
        return linked;
    });
    return toPuppetValue(viewOf(end));
}

std::vector<PropertyId> InstanceNotifier::boundTo(PropertyId property) const
{
    std::vector<PropertyId> found;
    if (!m_storage)
        return found;
    std::unordered_set<std::uint64_t> met{property.packed()};
    std::vector<PropertyId> waiting{property};
    while (!waiting.empty()) {
        const PropertyId target = waiting.back();
        waiting.pop_back();
        for (const PropertyId bound : m_storage->fetchBindingsTo(target)) {
            if (!m_storage->bindingFits(bound, target))
                continue;
            if (met.insert(bound.packed()).second) {
                found.push_back(bound);
                waiting.push_back(bound);
            }
        }
    }
    return found;
}

// An item given a parent goes last among its children in the puppets, and
// right before the sibling named with it. A layer made or brought back
// before others (a create before a sibling, the undo of a removal) is
// named with the layer that follows it in the file, so that a component's
// instances draw its layers in the file's order; placed last first, each
// one's follower is in place when it comes. Layers that only other new
// layers follow to their parent's end are appended in order instead: each
// placing before a sibling moves the parent's whole list, which an undo of
// thousands of removed layers would do for each. So are all the layers
// under a parent made in the same step, without asking the file.
void InstanceNotifier::placeAmongSiblings(std::span<const CreatedObject> objects,
                                          std::vector<Puppet::ReparentEntry> &reparents) const
{
    std::unordered_set<std::int32_t> made;
    made.reserve(objects.size());
    for (const CreatedObject &object : objects)
        made.insert(object.id.internalId());

    struct Placed
    {
        const CreatedObject *object;
        NodeId next;
        bool atTheEnd = false;
    };
    std::vector<Placed> placed;
    for (const CreatedObject &object : objects) {
        if (isPropertyParent(object.parent))
            continue;
        const std::int32_t parent = parentNodeOf(object.parent).internalId();
        const bool underMade = parent && made.contains(parent);
        placed.push_back({&object, underMade || !m_storage ? NodeId{} : m_storage->nextStoredSibling(object.id)});
    }
    std::ranges::sort(placed, std::ranges::greater{}, [](const Placed &entry) { return entry.object->orderIndex; });

    // Last first, a follower's place is known before the layer it follows.
    std::unordered_map<std::int32_t, bool> endsWithNew;
    for (Placed &entry : placed) {
        const auto follower = endsWithNew.find(entry.next.internalId());
        entry.atTheEnd = !entry.next.isValid() || (follower != endsWithNew.end() && follower->second);
        endsWithNew.emplace(entry.object->id.internalId(), entry.atTheEnd);
    }
    for (const Placed &entry : placed) {
        if (!entry.atTheEnd) {
            reparents.push_back({entry.object->id.internalId(), 0,
                                 static_cast<Puppet::PropertyKey>(entry.object->parent), objectIdOrZero(entry.next)});
        }
    }
    // A page's layer with no parent entry goes last in the content root, in
    // the order of the command's instances; it needs one only where that
    // order is not the file's.
    std::vector<const CreatedObject *> appended;
    for (auto entry = placed.rbegin(); entry != placed.rend(); ++entry) {
        if (entry->atTheEnd)
            appended.push_back(entry->object);
    }
    const bool pageInOrder = std::ranges::is_sorted(
        appended | std::views::filter([](const CreatedObject *object) { return !object->parent; }), {},
        [&](const CreatedObject *object) { return object - objects.data(); });
    for (const CreatedObject *object : appended) {
        if (object->parent || !pageInOrder)
            reparents.push_back({object->id.internalId(), 0, static_cast<Puppet::PropertyKey>(object->parent), 0});
    }
}

void InstanceNotifier::objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty> properties)
{
    if (!m_server)
        return;
    Puppet::AddToScene command;
    command.instances.reserve(objects.size());
    for (const CreatedObject &object : objects) {
        command.instances.push_back({object.id.internalId(), object.typeId.internalId()});
        if (object.parent >> 32 && isPropertyParent(object.parent))
            command.reparents.push_back({object.id.internalId(), 0, static_cast<Puppet::PropertyKey>(object.parent), 0});
    }
    placeAmongSiblings(objects, command.reparents);
    if (m_storage)
        nameProjectTypes(*m_storage, command.instances);
    for (const WrittenProperty &property : properties) {
        const Puppet::PropertyValue shown = shownValue(property.id, toPuppetValue(viewOf(property.value)));
        if (std::optional<Puppet::PropertyValue> value = sendableValue(shown))
            command.values.push_back({property.id.internalId(), std::move(*value)});
    }
    m_server->addToScene(command);
}

void InstanceNotifier::nodesRemoved(const NodeRemoval &removal)
{
    if (!m_server)
        return;
    Puppet::RemoveInstances command;
    for (const NodeIds *list : {&removal.roots, &removal.others}) {
        for (NodeId node : *list) {
            if (Ids::isObjectRange(node.internalId()))
                command.instanceIds.push_back(node.internalId());
        }
    }
    if (!command.instanceIds.empty())
        m_server->removeInstances(command);
}

void InstanceNotifier::nodeMoved(NodeId node, NodeId previousParent, NodeId newParent, NodeId nextSibling)
{
    if (!m_server)
        return;
    Puppet::ReparentInstances command;
    command.reparents.push_back(
        {node.internalId(), parentKey(previousParent), parentKey(newParent), objectIdOrZero(nextSibling)});
    m_server->reparentInstances(command);
}

void InstanceNotifier::propertyChanged(PropertyId property, const Puppet::PropertyValue &value)
{
    if (!m_server)
        return;
    const bool bound = std::holds_alternative<Puppet::Int64Record>(value);
    if (!bound && std::holds_alternative<std::monostate>(value))
        return;
    // The puppets follow no binding: a bound property gets the value at its
    // chain's end, and every property bound to this one, down each chain,
    // gets the new value too. A chain that ends in nothing shows defaults.
    const Puppet::PropertyValue shown = shownValue(property, value);
    std::vector<PropertyId> showing{property};
    std::ranges::copy(boundTo(property), std::back_inserter(showing));
    if (std::holds_alternative<std::monostate>(shown)) {
        Puppet::RemoveProperties command;
        for (PropertyId each : bound ? std::span(showing) : std::span(showing).subspan(1))
            command.keys.push_back(each.internalId());
        if (!command.keys.empty())
            m_server->removeProperties(command);
        return;
    }
    std::optional<Puppet::PropertyValue> sent = sendableValue(shown);
    if (!sent)
        return;
    Puppet::ChangeValues command;
    for (PropertyId each : showing)
        command.values.push_back({each.internalId(), *sent});
    m_server->changeValues(command);
}

void InstanceNotifier::propertyRemoved(PropertyId property)
{
    if (!m_server)
        return;
    // What was bound to it shows a default now, as the property does.
    Puppet::RemoveProperties command{{property.internalId()}};
    for (PropertyId bound : boundTo(property))
        command.keys.push_back(bound.internalId());
    m_server->removeProperties(command);
}

void InstanceNotifier::assetAdded(AssetId asset)
{
    sendImageOf(asset);
}

void InstanceNotifier::assetContentChanged(AssetId asset)
{
    // The new content has an id and so an address of its own: its bytes go
    // out, then every property showing the asset gets the new address, and
    // so does every property bound to one of them.
    if (!m_server || !m_storage)
        return;
    sendImageOf(asset);
    const Puppet::PropertyValue url{std::in_place_type<QUrl>, assetImageUrl(*m_storage, asset)};
    Puppet::ChangeValues command;
    for (PropertyId property : m_storage->fetchPropertyIdsUsingAsset(asset)) {
        command.values.push_back({property.internalId(), url});
        for (PropertyId bound : boundTo(property))
            command.values.push_back({bound.internalId(), url});
    }
    if (!command.values.empty())
        m_server->changeValues(command);
}

void InstanceNotifier::assetRemoved(AssetId)
{
    // An undo may bring the asset back; the puppets keep its image until
    // their scene is cleared.
}

} // namespace Instances
