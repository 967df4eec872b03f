/*
 * Creates objects, writes property values and copies nodes into creation requests. A write that
 * may replace objects held in properties takes the write lock, announces those objects while the
 * storage still has them, calls the storage, and settles the announcement before it reports its
 * own change. The lock lasts until the method returns, so an observer that tries to write from one
 * of these notifications is refused. Copying only reads: it yields requests in the form that the
 * creation methods take.
 */
#include "projectmodel.h"

#include <designercore/model/ancestorwalk.h>
#include <designercore/model/exceptions.h>
#include <designercore/model/valueranges.h>
#include <designercore/model/propertyvalue.h>
#include <designercore/model/transformorigin.h>

#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectmodel/variantvalue.h>
#include <systemstorage/builtinids.h>

#include <QJSValue>
#include <QVariant>

#include <algorithm>
#include <format>
#include <stdexcept>
#include <unordered_set>
#include <utility>

// Object creation, property writes and copying nodes into creation requests.

namespace DesignerCore {

namespace {

bool isPlacedInProperty(const ObjectCreationRequest &request) noexcept
{
    return request.placement.mode == PlacementMode::InProperty;
}

// Names the variant's alternative outright, so the id cannot be converted into another
// alternative.
QmlPuppetCommunication::PropertyValue objectValue(ObjectId object)
{
    return QmlPuppetCommunication::PropertyValue{std::in_place_type<Ids::ObjectId>, object};
}

// Turns existing nodes into creation requests that recreate them.
class NodeCopier
{
public:
    // Keeps a reference, so the storage must outlive the copier. One copier serves a whole batch,
    // because bindings are matched against the nodes of every request it made.
    explicit NodeCopier(const ProjectStorageInterface &storage)
        : m_storage(storage)
    {}

    // Translates the stored kind into the number a request carries: 0 object, 1 frame, 2
    // exported-only component, 3 component. A node without a kind counts as a plain object; other
    // kinds, such as pages, throw before anything is copied.
    ObjectCreationRequest request(NodeId node)
    {
        const NodeKind kind = m_storage.nodeKind(node);
        ObjectCreationRequest request;
        switch (kind) {
        case NodeKind::None:
        case NodeKind::Object:
            request.kind = 0;
            break;
        case NodeKind::Frame:
            request.kind = 1;
            break;
        case NodeKind::ExportedOnlyComponent:
            request.kind = 2;
            break;
        case NodeKind::Component:
            request.kind = 3;
            break;
        default:
            throw InvalidParentKind::notCreatableAsObject(static_cast<unsigned>(kind));
        }
        copy(node, request);
        return request;
    }

    // Bindings to copied nodes bind the copies to each other.
    void bindAmongCopies(std::vector<ObjectCreationRequest> &requests)
    {
        // rebind looks nodes up by binary search, so the list must be sorted first. This has to
        // run after the last request was made: if A is bound to B and A is copied first, B is not
        // yet captured while A is being copied.
        std::ranges::sort(m_captured);
        for (ObjectCreationRequest &request : requests) {
            rebind(request.properties);
            rebind(request.children);
        }
    }

private:
    // A child request has only a frame flag, no kind number, so components of either sort cannot
    // be expressed here. One nested below a copied node therefore ends the whole copy with an
    // exception.
    ChildCreationRequest child(NodeId node, PropertyDeclarationId declaration)
    {
        const NodeKind kind = m_storage.nodeKind(node);
        if (kind != NodeKind::None && kind != NodeKind::Object && kind != NodeKind::Frame)
            throw InvalidParentKind::notAChild(static_cast<unsigned>(kind));

        ChildCreationRequest request;
        request.isFrame = kind == NodeKind::Frame;
        request.propertyDeclaration = declaration;
        copy(node, request);
        return request;
    }

    // What a top-level and a child request take alike from the node.
    template<typename Request>
    void copy(NodeId node, Request &request)
    {
        request.typeId = m_storage.objectType(ObjectId{node.internalId()});
        // The node's own id doubles as its local id in the batch, so rebind can turn a binding's
        // target into a local one without a lookup table.
        request.localObjectId = LocalObjectId{node.internalId()};
        request.displayName = m_storage.displayName(node);
        request.properties = values(node);
        m_captured.push_back(node);
        // Entered before going down to the children. On a cycle A, B, A the walk below B then
        // finds A already copied and stops instead of recursing without end.
        m_copied.insert(node);
        request.children = children(node);
    }

    // The values a node holds itself; objects held in properties become
    // child requests instead.
    PropertyAssignments values(NodeId node) const
    {
        PropertyAssignments assignments;
        for (PropertyId property : m_storage.propertyIdsOfNode(node)) {
            PropertyValue value = m_storage.fetchPropertyValue(property);
            // A property without a plain value of its own is left out. The local binding of each
            // assignment stays empty until bindAmongCopies fills it.
            if (!std::holds_alternative<std::monostate>(value))
                assignments.push_back({property.declarationId(), std::move(value), {}});
        }
        return assignments;
    }

    std::vector<ChildCreationRequest> children(NodeId node)
    {
        std::vector<ChildCreationRequest> requests;
        for (NodeId child : m_storage.childNodes(node)) {
            // Met again on a parent cycle another program wrote: copied once.
            if (m_copied.contains(child))
                continue;
            const NodeId object = Ids::isObjectRange(child.internalId()) ? child : NodeId{};
            // The empty declaration marks a child that hangs on its parent directly; objects held
            // in a property name that property's declaration below.
            requests.push_back(this->child(object, PropertyDeclarationId{}));
        }
        for (PropertyId property : m_storage.propertyIdsOfNode(node)) {
            for (NodeId held : m_storage.propertyObjects(property))
                requests.push_back(this->child(held, property.declarationId()));
        }
        return requests;
    }

    void rebind(PropertyAssignments &assignments) const
    {
        for (PropertyAssignment &assignment : assignments) {
            const PropertyId *target = std::get_if<PropertyId>(&assignment.value);
            // A binding to a property of copied node 12 gets the local target 12 with the same
            // declaration. A binding to a node outside the copy keeps pointing at the original.
            if (target && std::ranges::binary_search(m_captured, target->nodeId())) {
                assignment.localBinding = {LocalObjectId{target->nodeId().internalId()}, target->declarationId()};
            }
        }
    }

    void rebind(std::vector<ChildCreationRequest> &children) const
    {
        // Goes down through the nested children, so a binding at depth is matched in the same way
        // as one at the top.
        for (ChildCreationRequest &child : children) {
            rebind(child.properties);
            rebind(child.children);
        }
    }

    const ProjectStorageInterface &m_storage;
    // In the order of copying until bindAmongCopies sorts it; not to be searched before that.
    std::vector<NodeId> m_captured;
    // The same nodes as a set, for lookups while the copying still goes on.
    std::unordered_set<NodeId> m_copied;
};

} // namespace

// The component whose content a new root changed: the root itself when it is
// a component, else the nearest component above it.
ComponentId ProjectModel::changedComponent(ObjectId root) const
{
    ProjectStorageInterface &storage = this->storage();
    ComponentId found;
    NodeRecord record = storage.fetchNode(root);
    // Tests the current record and, as a side effect, stores the component it meets in found.
    // Pages, page groups and invalid records end the search with found still invalid.
    auto isEnd = [&] {
        if (record.kind == NodeKind::Component)
            found = ComponentId{record.id.internalId()};
        return found.isValid() || record.kind == NodeKind::Page || record.kind == NodeKind::PageGroup
               || !record.id.isValid();
    };
    // The root is tested on its own, before the walk turns to its ancestors. For object 8 in frame
    // 5 in component 3 the records read are 8, 5 and 3, and 3 is returned; an object directly on a
    // page gives an invalid id.
    if (isEnd())
        return found;
    walkAncestors(
        root,
        [&](NodeId node) { return node == root ? record.parentNode() : storage.fetchNode(node).parentNode(); },
        [&](NodeId node) {
            record = storage.fetchNode(node);
            return !isEnd();
        });
    return found;
}

// The objects the properties hold, announced as going: the write that
// follows replaces them.
NodeRemoval ProjectModel::announceReplacedObjects(std::span<const PropertyId> properties)
{
    // The caller must pass the result to finishReplacement whether its write succeeds, changes
    // nothing or throws, or the observers are left with an announcement that nobody settles.
    NodeRemoval replaced;
    if (!properties.empty())
        replaced.others = storage().propertyObjectSubtrees(properties);
    if (!replaced.isEmpty())
        notifyObservers([&](ProjectModelObserver &observer) { observer.nodesAboutToBeRemoved(replaced); });
    return replaced;
}

// A write that went through reports the announced objects removed; one that
// was refused or changed nothing brings the observers back in step.
void ProjectModel::finishReplacement(const NodeRemoval &replaced, bool written)
{
    // Nothing was announced, so nothing needs settling; callers can therefore call this
    // unconditionally.
    if (replaced.isEmpty())
        return;
    if (written)
        notifyNodesRemoved(replaced);
    else
        reconcileAfterRefusal(replaced);
}

// Expects the caller to hold the write lock and to pass at least one request, since the single
// form reads the front one. The flag picks which storage call is made.
ObjectCreationResult ProjectModel::createInStorage(std::span<const ObjectCreationRequest> requests, bool oneRequest)
{
    ProjectStorageInterface &storage = this->storage();

    // Objects that properties hold now are replaced by the new ones.
    PropertyIds targets;
    for (const ObjectCreationRequest &request : requests) {
        if (isPlacedInProperty(request))
            targets.push_back(request.placement.anchorProperty());
    }
    const NodeRemoval replaced = announceReplacedObjects(targets);

    ObjectCreationResult result;
    try {
        result = oneRequest ? storage.createObject(requests.front()) : storage.createObjects(requests);
    } catch (...) {
        // The observers already heard that the held objects are going. They are brought back in
        // step before the error goes on to the caller.
        finishReplacement(replaced, false);
        throw;
    }
    finishReplacement(replaced, true);
    return result;
}

void ProjectModel::notifyCreated(std::span<const ObjectCreationRequest> requests,
                                 const ObjectCreationResult &result,
                                 bool oneRequest)
{
    NodeIds created;
    ComponentIds components;
    // Requests and ids are paired by index, so the loop stops at the shorter of the two.
    const std::size_t count = std::min(requests.size(), static_cast<std::size_t>(result.objectIds.size()));
    for (std::size_t index = 0; index < count; ++index) {
        const ObjectId object = result.objectIds[index];
        // A later request replaced it in its property.
        if (!object.isValid())
            continue;
        if (isPlacedInProperty(requests[index])) {
            const PropertyId property = requests[index].placement.anchorProperty();
            const QmlPuppetCommunication::PropertyValue value = objectValue(object);
            // The render side learns it with the created objects' values.
            notifyObservers([&](ProjectModelObserver &observer) { observer.propertyChanged(property, value); },
                            InstanceNotifierTurn::Untold);
        } else if (const ComponentId component = changedComponent(object); component.isValid()) {
            // Two new objects inside the same component report it once.
            if (!std::ranges::contains(components, component))
                components.push_back(component);
        } else {
            // Reached only when neither the object nor an ancestor is a component, for example for
            // an object directly on a page.
            created.push_back(object);
        }
    }

    // A single request lands in at most one of the two lists, so one notification is enough. A
    // batch can fill both, and then the created nodes are reported before the changed components.
    if (oneRequest) {
        if (!created.isEmpty())
            notifyObservers([&](ProjectModelObserver &observer) { observer.nodesCreated(created); });
        else if (!components.isEmpty())
            notifyObservers([&](ProjectModelObserver &observer) { observer.componentsChanged(components); });
    } else {
        if (!created.isEmpty())
            notifyObservers([&](ProjectModelObserver &observer) { observer.nodesCreated(created); });
        if (!components.isEmpty())
            notifyObservers([&](ProjectModelObserver &observer) { observer.componentsChanged(components); });
    }

    if (m_inTransaction) {
        for (const CreatedObject &object : result.createdObjects)
            m_madeInTransaction.push_back(object.id);
    }
    // Comes last and for every creation, also for objects placed in properties, which appear in
    // neither list above.
    notifyObservers([&](ProjectModelObserver &observer) {
        observer.objectsCreated(result.createdObjects, result.writtenProperties);
    });
}

// Takes one request and returns the id of its top object, or an invalid id when the type is
// invalid. The lock comes before that check, so a call from inside a notification throws even if
// it would create nothing.
ObjectId ProjectModel::createObjects(const ObjectCreationRequest &request)
{
    auto lock = lockForWriting();
    if (!request.typeId.isValid())
        return {};

    const std::span<const ObjectCreationRequest> requests(&request, 1);
    const ObjectCreationResult result = createInStorage(requests, true);
    notifyCreated(requests, result, true);
    return result.objectIds.isEmpty() ? ObjectId{} : result.objectIds.front();
}

// Takes no lock of its own: createObjects does, and a second one on top of it would throw.
ObjectId ProjectModel::createObjectInProperty(PropertyId property, const ObjectDescription &description)
{
    if (!property.isValid())
        return {};

    ObjectCreationRequest request;
    request.typeId = description.typeId;
    request.kind = description.kind;
    request.placement = Placement::inProperty(property);
    request.displayName = description.displayName;
    request.properties = description.properties;
    request.children = description.children;
    return createObjects(request);
}

// Takes the request by value because it overwrites the kind.
ComponentId ProjectModel::createComponent(ObjectCreationRequest request)
{
    auto lock = lockForWriting();
    if (!request.typeId.isValid())
        return {};

    // The same number that NodeCopier gives a component; a kind set by the caller is ignored.
    request.kind = 3;
    const ObjectCreationResult result = storage().createObject(request);
    notifyCreated(std::span<const ObjectCreationRequest>(&request, 1), result, true);
    return result.firstComponentId;
}

namespace {

// Throws when a pasted value is one the property would refuse written
// directly: the clipboard may hold what another program put there, and a
// paste takes all of it or nothing.
void checkPastedValues(const ProjectStorageInterface &storage, const PropertyAssignments &properties)
{
    for (const PropertyAssignment &assignment : properties) {
        // A value that will be bound to another pasted object is not checked, as the binding
        // decides what the property gets. Unknown declarations are passed over too.
        if (assignment.localBinding.localObject.isValid() || !isKnownPropertyDeclarationId(assignment.declaration))
            continue;
        const auto record = storage.fetchPropertyDeclaration(assignment.declaration);
        if (!record)
            continue;
        // Tells the check that an integer property takes whole numbers.
        const bool wholeNumbers = record->propertyTypeId == BuiltinIds::Type::Int;
        if (const auto refusal = keptValueRefusal(assignment.declaration,
                                                  std::string_view{record->name},
                                                  viewOf(assignment.value),
                                                  wholeNumbers)) {
            throw ValueOutOfRange(std::format("Cannot paste: {}", *refusal));
        }
    }
}

// Goes through all levels, so a refused value in a child of a child stops the paste as well.
void checkPastedValues(const ProjectStorageInterface &storage, const std::vector<ChildCreationRequest> &children)
{
    for (const ChildCreationRequest &child : children) {
        checkPastedValues(storage, child.properties);
        checkPastedValues(storage, child.children);
    }
}

} // namespace

ObjectIds ProjectModel::createObjectsFromClipboard(std::span<const ObjectCreationRequest> requests)
{
    auto lock = lockForWriting();
    if (requests.empty())
        return {};
    // Every request is checked before createInStorage announces or stores anything, so a refusal
    // leaves both the storage and the observers untouched.
    for (const ObjectCreationRequest &request : requests) {
        checkPastedValues(storage(), request.properties);
        checkPastedValues(storage(), request.children);
    }

    ObjectCreationResult result = createInStorage(requests, false);
    notifyCreated(requests, result, false);
    // The ids are in the order of the requests, with an invalid one where a later request took
    // over the same property. The explicit move is needed because a member of a local is not moved
    // by itself on return.
    return std::move(result.objectIds);
}

// For nodes 7, 3, 7, 5 with 5 a child of 3, the sorted unique entries are 3, 5 and 7. Then 5 is
// dropped as part of 3, and the requests come out in the given order: 7, then 3.
std::vector<ObjectCreationRequest> ProjectModel::instantiateNodes(std::span<const NodeId> nodes) const
{
    const ProjectStorageInterface &storage = this->storage();

    // The valid ids once each, the first occurrence keeping its place.
    struct Entry
    {
        NodeId node;
        std::size_t position;
    };
    std::vector<Entry> entries;
    for (std::size_t position = 0; position < nodes.size(); ++position) {
        if (nodes[position].isValid())
            entries.push_back({nodes[position], position});
    }
    // Must be stable: among equal ids the first occurrence stays in front, and that is the one
    // unique keeps. The order by id is also what isListed's binary search relies on.
    std::ranges::stable_sort(entries, {}, &Entry::node);
    const auto repeated = std::ranges::unique(entries, {}, &Entry::node);
    entries.erase(repeated.begin(), repeated.end());

    // A node copied with an ancestor is copied as part of it. The walk goes
    // through the holders of property objects too, which parentNode leaves
    // out, or a property object would be copied twice.
    auto isListed = [&](NodeId node) { return std::ranges::binary_search(entries, node, {}, &Entry::node); };
    auto holder = [&](NodeId node) { return storage.fetchNode(node).parentNode(); };
    std::vector<bool> inListedSubtree(entries.size(), false);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // Ends at the first ancestor outside the object range, or as soon as a listed ancestor is
        // found.
        walkAncestors(entries[index].node, holder, [&](NodeId parent) {
            if (!Ids::isObjectRange(parent.internalId()))
                return false;
            if (isListed(parent))
                inListedSubtree[index] = true;
            return !inListedSubtree[index];
        });
    }
    std::vector<Entry> roots;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (!inListedSubtree[index])
            roots.push_back(entries[index]);
    }
    // Back from the order by id to the order in which the caller listed the nodes.
    std::ranges::sort(roots, {}, &Entry::position);

    NodeCopier copier(storage);
    std::vector<ObjectCreationRequest> requests;
    requests.reserve(roots.size());
    for (const Entry &root : roots)
        requests.push_back(copier.request(root.node));
    copier.bindAmongCopies(requests);
    return requests;
}

void ProjectModel::setProperty(PropertyId property, const PropertyValue &givenValue)
{
    auto lock = lockForWriting();
    // An invalid id is an error here, whereas resetProperty quietly returns for one.
    if (!property.isValid())
        throw std::invalid_argument("setProperty called with invalid PropertyId");
    ProjectStorageInterface &storage = this->storage();
    // The value as keptValue returns it is what gets stored and announced, not the one passed in.
    const PropertyValue value = keptValue(property.declarationId(), givenValue);

    // An object the property holds goes when the value replaces it.
    const PropertyId properties[] = {property};
    const NodeRemoval replaced = announceReplacedObjects(properties);

    const PropertyValueView view = viewOf(value);
    bool changed = false;
    try {
        changed = storage.setProperty(property, view);
    } catch (...) {
        finishReplacement(replaced, false);
        throw;
    }
    // If the storage reports no change, the announced objects were not replaced, and the observers
    // are told so instead of hearing of a removal.
    finishReplacement(replaced, changed);
    if (!changed)
        return;

    const QmlPuppetCommunication::PropertyValue puppetValue = toPuppetValue(view);
    notifyObservers([&](ProjectModelObserver &observer) { observer.propertyChanged(property, puppetValue); });
}

void ProjectModel::resetProperty(PropertyId property)
{
    auto lock = lockForWriting();
    if (!property.isValid())
        return;
    ProjectStorageInterface &storage = this->storage();

    const PropertyId properties[] = {property};
    const NodeRemoval replaced = announceReplacedObjects(properties);

    // Stays empty when the storage had nothing to remove; the observers then hear of no removed
    // property.
    std::optional<PropertyId> removed;
    try {
        removed = storage.removeProperty(property);
    } catch (...) {
        finishReplacement(replaced, false);
        throw;
    }
    finishReplacement(replaced, removed.has_value());
    if (!removed)
        return;

    notifyObservers([&](ProjectModelObserver &observer) { observer.propertyRemoved(property); });
}

void ProjectModel::writeProperty(PropertyId property, const QVariant &value)
{
    // Refused before the conversion reads anything.
    if (m_writing)
        throw RecursiveWriteForbidden();
    // Type lookups go through the project manager's current storage.
    const ProjectStorageInterface *types = m_currentStorage && *m_currentStorage ? *m_currentStorage
                                                                                  : &storage();
    // setProperty takes the write lock, so the conversion runs before it. A conversion that throws
    // has changed nothing and announced nothing.
    setProperty(property, propertyValueFromVariant(property, value, *types));
}

void ProjectModel::writeProperty(PropertyId property, const QJSValue &value)
{
    // The script value is only wrapped here; the conversion in the other overload deals with its
    // content.
    writeProperty(property, QVariant::fromValue(value));
}

void ProjectModel::setProperties(std::span<const PropertyWrite> writes)
{
    // Each write locks, stores and notifies on its own. If the third throws, the first two stand,
    // so a caller who wants all or nothing needs a transaction around the call.
    for (const PropertyWrite &write : writes)
        setProperty(write.property, write.value);
}

namespace {

// Item.TransformOrigin: TopLeft ... BottomRight are consecutive enumerators.
constexpr std::uint32_t firstTransformOrigin = BuiltinIds::Enumerator::TopLeft;
constexpr std::uint32_t lastTransformOrigin = BuiltinIds::Enumerator::BottomRight;

// Accepts both number forms, so an integer 90 reads as 90.0. Anything else, such as a binding or
// no value, gives nothing, and the caller picks its default.
std::optional<double> numberOf(const PropertyValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return *number;
    if (const long long *integer = std::get_if<long long>(&value))
        return static_cast<double>(*integer);
    return std::nullopt;
}

} // namespace

NodePlacementRecord ProjectModel::placementRecord(NodeId node) const
{
    const ProjectStorageInterface &storage = this->storage();
    auto informationOf = [&](NodeId of) {
        // Without a cache storage the record carries default geometry instead of failing.
        return m_cacheStorage ? m_cacheStorage->fetchInstanceInfo(of) : QmlPuppetCommunication::Information{};
    };

    NodePlacementRecord record;
    record.node = node;
    record.geometry = informationOf(node);
    walkAncestors(
        node, [&](NodeId of) { return storage.parentNode(of); },
        [&](NodeId ancestor) {
            // Stops below the page, so the page's own transform is not part of the product.
            if (!Ids::isObjectRange(ancestor.internalId()))
                return false;
            // QTransform applies the left factor first, so the nearest ancestor comes first. With
            // a parent shifted by 10 inside a grandparent scaled by 2, the point (1, 0) becomes
            // (11, 0) and then (22, 0). The node's own transform is not included; it is in the
            // geometry.
            record.transformToPage *= informationOf(ancestor).transformToParentInstance;
            return true;
        });

    record.rotation = numberOf(storage.fetchPropertyValue(PropertyId(node, BuiltinIds::Property::Item::rotation))).value_or(0);
    record.scale = numberOf(storage.fetchPropertyValue(PropertyId(node, BuiltinIds::Property::Item::scale))).value_or(1);
    const PropertyValue origin = storage.fetchPropertyValue(PropertyId(node, BuiltinIds::Property::Item::transformOrigin));
    record.transformOrigin = centreTransformOrigin;
    if (const EnumeratorId *enumerator = std::get_if<EnumeratorId>(&origin)) {
        // The type is checked along with the number, so an enumerator of another type leaves the
        // origin at the centre.
        if (enumerator->typeId() == BuiltinIds::Type::Item_TransformOrigin && enumerator->number() >= firstTransformOrigin
            && enumerator->number() <= lastTransformOrigin) {
            record.transformOrigin = transformOriginPosition(enumerator->number());
        }
    }
    return record;
}

void ProjectModel::moveNodesKeepingPlacement(std::span<const NodeId> nodes,
                                             NodeId parent,
                                             const std::function<void()> &move,
                                             const std::function<void(std::span<const NodePlacementRecord>)> &rePlace)
{
    const ProjectStorageInterface &storage = this->storage();
    std::vector<NodePlacementRecord> records;
    // Recorded before the move, because afterwards the storage would give the ancestors under the
    // new parent. Nodes that do not sit directly under the given parent get no record.
    for (NodeId node : nodes) {
        if (storage.parentNode(node) == parent)
            records.push_back(placementRecord(node));
    }

    // No write lock is held here, since the writes that the two functions make through the model
    // take it themselves. If the move throws, the re-placement does not run; otherwise it is
    // called even with no records.
    move();
    if (rePlace)
        rePlace(records);
}

} // namespace DesignerCore
