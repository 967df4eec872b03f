/*
 * Creates objects with their properties, children and component rows, and reads or changes
 * components and property declarations. One call of createObject or createObjects uses one
 * ObjectCreation, which writes an object, then its properties, then its children depth first, and
 * notes everything it made in the result. Bindings to objects known only by a local id are set
 * aside on the way. resolveBindings writes them and has to run after the last create, since a
 * binding may name an object that comes later in the request.
 */
#include "projectstorage.h"

#include "nodeplacement.h"
#include "namerules.h"
#include "projectstoragedata.h"
#include "propertywriter.h"

#include <designercore/model/exceptions.h>
#include <designercore/model/valueranges.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace DesignerCore {

namespace {

constexpr std::string_view createObjectOperation = "Cannot create object";

// A component name is also the type name its instances use, unique across
// the project regardless of case. An empty name means no name.
void checkComponentName(ProjectStorage::Data &data, NodeId page, std::string_view name, ComponentId excluded)
{
    // Tested before the empty name returns, so an unnamed component is refused as well when its
    // parent is not a page.
    if (!data.selectPageIdStatement.optionalValue<PageId>(page))
        throw ComponentPageDoesNotExist(PageId{page.internalId()});
    if (name.empty())
        return;
    checkComponentNameForm(name);

    // A component that is given its own name again finds itself here. setComponentName passes it
    // as excluded so that this is no duplicate; creation passes an invalid id, so any holder of
    // the name counts.
    const auto named = data.selectComponentIdByNameStatement.value<ComponentId>(name);
    if (named.isValid() && named != excluded)
        throw DuplicateComponentName(data.selectComponentNameStatement.value<Utils::ShortString>(named), name);
}

// Any number but 1, 2 and 3 gives a plain object instead of an error: 0 and 7 both become Object
// and are then held to the rule that their children go into properties.
NodeKind requestedKind(std::uint32_t kind) noexcept
{
    switch (kind) {
    case 1:
        return NodeKind::Frame;
    case 2:
        return NodeKind::ExportedOnlyComponent;
    case 3:
        return NodeKind::Component;
    default:
        return NodeKind::Object;
    }
}

// One object of a request, top-level or child, as the creation reads it.
struct ObjectSpec
{
    TypeId type;
    NodeKind kind = NodeKind::Object;
    LocalObjectId localObject;
    std::string_view displayName;
    // Properties and children are references into the request and the names are views, so a spec
    // is valid only as long as the request it was built from.
    const PropertyAssignments &properties;
    const std::vector<ChildCreationRequest> &children;
    std::string_view componentName;
};

// The position is handed back with the id because ProjectStorage::createObject derives the parent
// object of its result from it.
struct CreatedRoot
{
    ObjectId object;
    NodePosition position;
};

// One call of createObject or createObjects: the local objects it names and
// the bindings to them that wait until every object exists.
class ObjectCreation
{
public:
    ObjectCreation(ProjectStorage::Data &data, ObjectCreationResult &result)
        : m_data(data)
        , m_result(result)
    {}

    CreatedRoot create(const ObjectCreationRequest &request)
    {
        const ObjectSpec spec{request.typeId,
                              requestedKind(request.kind),
                              request.localObjectId,
                              request.displayName,
                              request.properties,
                              request.children,
                              request.componentName};
        // The false marks a top-level object: the nesting check for the whole request and the
        // containment rules apply to it, but not to the children below it.
        return createObject(spec, request.placement, false);
    }

    void resolveBindings()
    {
        IndirectChanges indirect(*this);
        for (const DeferredBinding &binding : m_deferredBindings) {
            // The owner of this binding was created and then replaced within the same call. Its
            // row is gone, so there is nothing left to write the binding to.
            if (m_replaced.contains(ObjectId{binding.property.nodeId().internalId()}))
                continue;
            const auto found = m_localObjects.find(binding.target);
            // Two cases end here: a local id that no object of the call carried, and one whose
            // object was replaced later, which forgetReplacedObject leaves in the map with an
            // invalid id.
            if (found == m_localObjects.end() || !found->second.isValid())
                throw UnknownLocalObject(binding.target);
            const PropertyId target{found->second, binding.targetDeclaration};
            writePropertyValue(m_data, binding.property, PropertyValueView{target});
            // The binding may overwrite a property that holds an object created earlier in this
            // call. That object leaves the result, and later rounds of this loop skip its own
            // bindings.
            forgetReplacedObject(binding.property.packed());
            m_result.writtenProperties.push_back({binding.property, PropertyValue{target}});
        }
        m_deferredBindings.clear();
    }

private:
    struct DeferredBinding
    {
        PropertyId property;
        LocalObjectId target;
        PropertyDeclarationId targetDeclaration;
    };

    // The session's indirect flag, on while any object of the call is being
    // filled; inner scopes must not switch it off for their parent.
    class IndirectChanges
    {
    public:
        explicit IndirectChanges(ObjectCreation &creation)
            : m_depth(creation.m_indirectDepth)
        {
            // Only the guard that raises the depth from 0 to 1 opens the scope. For an object with
            // one child, the object's guard goes 0 to 1 and opens it, the child's goes 1 to 2 and
            // back without touching it, and the object's return to 0 closes it.
            if (m_depth++ == 0)
                m_scope.emplace(creation.m_data.sessions);
        }
        ~IndirectChanges() { --m_depth; }
        IndirectChanges(const IndirectChanges &) = delete;
        IndirectChanges &operator=(const IndirectChanges &) = delete;

    private:
        // A reference to the counter of the creation, so that all nested guards count together.
        int &m_depth;
        std::optional<Sqlite::Sessions::IndirectScope> m_scope;
    };

    void checkType(TypeId type)
    {
        checkTypeId(type, createObjectOperation);
        // Above the system range only components are types.
        if (Ids::isProjectId(type.internalId()) && !m_data.selectComponentIdStatement.optionalValue<ComponentId>(type))
            throw TypeDoesNotExist(createObjectOperation, type);
    }

    // How many levels the children of a request reach below it.
    static int heightOf(const std::vector<ChildCreationRequest> &children)
    {
        // No children give 0, one childless child gives 1, and a child that has a child of its own
        // gives 2.
        int height = 0;
        for (const ChildCreationRequest &child : children)
            height = std::max(height, 1 + heightOf(child.children));
        return height;
    }

    // The type, placement, nesting and component checks come before the id is drawn and the node
    // row is written. The object row, properties and children follow, and createChildren calls
    // back in here with isChild set.
    CreatedRoot createObject(const ObjectSpec &spec, const Placement &placement, bool isChild)
    {
        checkType(spec.type);
        // A plain object owns property objects only; refused before anything
        // of it is placed or written.
        if (spec.kind == NodeKind::Object
            && std::ranges::any_of(spec.children, [](const ChildCreationRequest &child) {
                   return !child.propertyDeclaration.isValid();
               })) {
            throw InvalidParentKind::cannotOwnHierarchyChildren(NodeKind::Object);
        }

        // The packed parentId names either a node or a property of a node. parentNode() gives the
        // node in both cases, for a property the one that owns it.
        const NodePosition position = placeNode(m_data, placement);
        const NodeId parent = position.parentNode();
        // Checked before the new row exists: a placement naming the id this
        // object is about to get would otherwise hold itself, a parent cycle.
        if (parent.isValid() && !m_data.selectNodeTraitsStatement.optionalValue<NodeKind>(parent))
            throw UnknownPlacementTarget(formatPlacementTarget(placement));
        // The whole tree of the request, before any of it is placed.
        if (!isChild)
            checkNestingUnder(m_data, parent, heightOf(spec.children));

        // A type id in the project range is also the node id of the component, so this object is
        // an instance of it. Inside another component it could close a ring: if A holds an
        // instance of B, an instance of A placed in B would make each contain the other. With no
        // enclosing component there is no ring to close.
        if (Ids::isProjectId(spec.type.internalId())) {
            const ComponentId component = enclosingComponent(m_data, parent);
            if (component.isValid())
                checkInstantiationCycle(m_data, NodeId{spec.type.internalId()}, parent, component);
        }
        if (spec.kind == NodeKind::Component) {
            checkComponentName(m_data, parent, spec.componentName, {});
            checkComponentBases(m_data, spec.type);
        }

        // Drawn only after the checks above, so a request they refuse uses up no id.
        const ObjectId object{m_data.idCounters.nextObjectId++};

        if (isPropertyParent(position.parentId)) {
            writeObjectValue(m_data, PropertyId::create(static_cast<long long>(position.parentId)), object, spec.type);
            // Has to run before the new object is entered in m_heldObjects, or the new one would
            // be taken for the replaced one.
            forgetReplacedObject(position.parentId);
            m_heldObjects[position.parentId] = object;
            IndirectChanges indirect(*this);
            insertNode(m_data, object, position, spec.kind, spec.displayName);
        } else {
            // Child requests come from copies of existing trees and are not
            // held to the containment rules.
            if (!isChild)
                checkParentKind(m_data, position.parentId, spec.kind);
            // For a top-level object no guard of this creation is open, so its node row is not
            // marked indirect here. For a child the guard of its parent still is open.
            insertNode(m_data, object, position, spec.kind, spec.displayName);
        }

        const bool parentIsObject = Ids::isObjectRange(parent.internalId());
        // Entered before createChildren runs, which keeps parents ahead of their children in the
        // list, as forgetReplacedObject needs. A parent that is not an object, such as a page, is
        // reported as 0.
        m_result.createdObjects.push_back({object, spec.type, parentIsObject ? position.parentId : 0, position.orderIndex});

        // Local ids are unique across all requests of one call, not just within one tree. An
        // invalid local id means that nothing binds to the object, and it is not entered.
        if (spec.localObject.isValid() && !m_localObjects.emplace(spec.localObject, object).second)
            throw DuplicateLocalObject(spec.localObject);

        // Stays open to the end of the method, so the object and component rows, the properties
        // and the whole subtree count as indirect.
        IndirectChanges indirect(*this);
        m_data.insertObjectStatement.write(object, spec.type);
        if (spec.kind == NodeKind::Component) {
            m_data.insertComponentStatement.write(object, spec.componentName);
            // Reached for top-level requests only, as createChildren asks for nothing but frames
            // and plain objects.
            m_result.componentIds.push_back(ComponentId{object.internalId()});
        }

        writeProperties(object, spec.properties);
        createChildren(object, spec.children);
        return {object, position};
    }

    void writeProperties(ObjectId object, const PropertyAssignments &properties)
    {
        for (const PropertyAssignment &assignment : properties) {
            const PropertyId property{object, assignment.declaration};
            // The target may not exist yet, so only the ids are kept. The value of such an
            // assignment is not looked at.
            if (assignment.localBinding.localObject.isValid()) {
                m_deferredBindings.push_back(
                    {property, assignment.localBinding.localObject, assignment.localBinding.declaration});
                continue;
            }
            // An item's position and size stay in the range every reader
            // writes back, whoever made the request (a paste, a drop, a tool).
            const PropertyValue value = keptValue(assignment.declaration, assignment.value);
            writePropertyValue(m_data, property, viewOf(value));
            // Records the value as kept, not as requested, so the result agrees with what was
            // stored.
            m_result.writtenProperties.push_back({property, value});
        }
    }

    void createChildren(ObjectId parent, const std::vector<ChildCreationRequest> &children)
    {
        for (const ChildCreationRequest &child : children) {
            // A child without a declaration goes under the parent itself. createObject has already
            // refused that for a parent of kind Object.
            const Placement placement = child.propertyDeclaration.isValid()
                                            ? Placement::inProperty(PropertyId{parent, child.propertyDeclaration})
                                            : Placement::under(parent);
            const ObjectSpec spec{child.typeId,
                                  child.isFrame ? NodeKind::Frame : NodeKind::Object,
                                  child.localObjectId,
                                  child.displayName,
                                  child.properties,
                                  child.children,
                                  {}};
            createObject(spec, placement, true);
        }
    }

    // A property holds one object: when a write of this call replaced one
    // that the call created there earlier, the database deleted it with its
    // subtree, so the result must not announce any of them.
    void forgetReplacedObject(std::uint64_t property)
    {
        // An object that was in the property before this call is not in the map. It was never
        // announced, so there is nothing to take back.
        const auto held = m_heldObjects.find(property);
        if (held == m_heldObjects.end())
            return;
        const ObjectId replaced = held->second;
        // This entry belongs to a property whose owner stays, so the sweep over the properties of
        // gone nodes below would not remove it.
        m_heldObjects.erase(held);

        // Parents come before their children in the list.
        std::unordered_set<ObjectId> gone;
        // One pass finds the whole subtree. If 11 is replaced, with 12 below it and 13 below 12,
        // then 11 matches directly, 12 through its parent 11, and 13 through 12. The replacing
        // object is not in the list yet.
        for (const CreatedObject &created : m_result.createdObjects) {
            if (created.id == replaced || gone.contains(ObjectId{parentNodeOf(created.parent).internalId()}))
                gone.insert(created.id);
        }
        auto isGone = [&](NodeId node) { return gone.contains(ObjectId{node.internalId()}); };
        std::erase_if(m_result.createdObjects, [&](const CreatedObject &created) { return isGone(created.id); });
        std::erase_if(m_result.writtenProperties,
                      [&](const WrittenProperty &written) { return isGone(written.id.nodeId()); });
        std::erase_if(m_heldObjects, [&](const auto &entry) { return isGone(parentNodeOf(entry.first)); });
        // A top-level object keeps its place in the ids, as none.
        for (ObjectId &object : m_result.objectIds) {
            if (isGone(object))
                object = ObjectId{};
        }
        // Its local id stays taken, but bindings to it find nothing.
        for (auto &[local, object] : m_localObjects) {
            if (isGone(object))
                object = ObjectId{};
        }
        m_replaced.insert(gone.begin(), gone.end());
    }

    ProjectStorage::Data &m_data;
    ObjectCreationResult &m_result;
    std::unordered_map<LocalObjectId, ObjectId> m_localObjects;
    // The objects this call created into properties, by packed property.
    std::unordered_map<std::uint64_t, ObjectId> m_heldObjects;
    std::unordered_set<ObjectId> m_replaced;
    std::vector<DeferredBinding> m_deferredBindings;
    int m_indirectDepth = 0;
};

void finishResult(ObjectCreationResult &result)
{
    if (!result.componentIds.empty())
        result.firstComponentId = result.componentIds.front();
}

} // namespace

void checkComponentNameForm(std::string_view name)
{
    // Returns before front() is called, which is undefined for an empty view.
    if (name.empty())
        return;
    if (name.size() > LongestTypeName)
        throw InvalidComponentName::tooLong(name);
    if (!isAsciiCapital(name.front()))
        throw InvalidComponentName::notCapitalized(name);
    if (!std::ranges::all_of(name, isIdentifierCharacter))
        throw InvalidComponentName::invalidCharacters(name);
    // A name such as CON passes the three tests above, so it needs one of its own.
    if (isReservedDeviceName(name))
        throw InvalidComponentName::reservedDeviceName(name);
}

ObjectCreationResult ProjectStorage::createObject(const ObjectCreationRequest &request)
{
    Data &data = this->data();
    ObjectCreationResult result;
    ObjectCreation creation(data, result);
    const CreatedRoot root = creation.create(request);
    creation.resolveBindings();

    result.objectIds.push_back(root.object);
    finishResult(result);

    const NodeId parent = root.position.parentNode();
    if (Ids::isObjectRange(parent.internalId()))
        result.parentObjectId = ObjectId{parent.internalId()};
    // The next sibling is reported only when the request named one and it is an object; for other
    // placements the field keeps its default.
    if (request.placement.mode == PlacementMode::BeforeSibling) {
        const NodeId sibling = request.placement.anchorNode();
        if (Ids::isObjectRange(sibling.internalId()))
            result.nextSiblingObjectId = ObjectId{sibling.internalId()};
    }
    return result;
}

ObjectCreationResult ProjectStorage::createObjects(std::span<const ObjectCreationRequest> requests)
{
    Data &data = this->data();
    ObjectCreationResult result;
    ObjectCreation creation(data, result);
    // Each id is stored before the next request runs, so a later one can still blank it. If two
    // requests fill the same property, objectIds ends as an invalid id followed by the second
    // object.
    for (const ObjectCreationRequest &request : requests)
        result.objectIds.push_back(creation.create(request).object);
    creation.resolveBindings();
    finishResult(result);
    return result;
}

TypeId ProjectStorage::objectType(ObjectId object) const
{
    return data().objectType(object);
}

ComponentId ProjectStorage::makeComponent(NodeId node, std::string_view componentName)
{
    Data &data = this->data();
    const ComponentId component{node.internalId()};
    // A node that already is a component keeps its name: the one given is neither checked nor
    // written.
    if (data.selectNodeTraitsStatement.optionalValue<NodeKind>(node) == NodeKind::Component)
        return component;

    checkKindChange(data, node, NodeKind::Component);
    checkComponentName(data, data.selectParentNodeIdStatement.value<NodeId>(node), componentName, {});
    checkComponentBases(data, data.objectType(ObjectId::create(node.internalId())));

    data.updateNodeTraitsStatement.write(node, NodeKind::Component);
    // Opened after the kind was written, so only the component row that follows from it is marked
    // indirect.
    Sqlite::Sessions::IndirectScope indirect{data.sessions};
    data.insertComponentStatement.write(component, componentName);
    return component;
}

void ProjectStorage::setComponentName(ComponentId component, std::string_view name)
{
    Data &data = this->data();
    // Tested first, so that an unknown component is reported as such and not as a missing page by
    // checkComponentName.
    if (!data.selectComponentIdStatement.optionalValue<ComponentId>(component))
        throw ComponentDoesNotExist(component);
    // An empty name passes this check and is written, which leaves the component without a name.
    checkComponentName(data, data.selectParentNodeIdStatement.value<NodeId>(component), name, component);
    data.updateComponentNameStatement.write(component, name);
}

ComponentIds ProjectStorage::components() const
{
    return data().selectComponentIdsStatement.values<ComponentId, 32>();
}

ComponentIds ProjectStorage::pageComponents(PageId page) const
{
    return data().selectComponentIdsOfParentStatement.values<ComponentId, 32>(page);
}

UsedComponents ProjectStorage::usedComponents() const
{
    return data().selectUsedComponentTypesStatement.values<UsedComponent>();
}

ComponentIds ProjectStorage::unnamedComponents() const
{
    return data().selectUnnamedComponentIdsStatement.values<ComponentId, 32>();
}

PropertyDeclarationId ProjectStorage::createPropertyDeclaration(ComponentId component,
                                                                std::string_view name,
                                                                TypeId propertyType,
                                                                std::uint32_t traits)
{
    Data &data = this->data();
    // Unlike a component name, this one may start with a small letter but may not be empty:
    // "width" passes, "2nd" does not. The test for empty has to stay in front of front().
    const bool identifier = !name.empty() && !(name.front() >= '0' && name.front() <= '9')
                            && std::ranges::all_of(name, isIdentifierCharacter);
    if (!identifier)
        throw InvalidPropertyName::notAnIdentifier(name);
    checkTypeId(propertyType, "Cannot create property declaration");
    const PropertyDeclarationId declaration{data.idCounters.nextPropertyDeclarationId};
    data.insertPropertyDeclarationStatement.write(declaration, component, name, propertyType, traits);
    // Raised only once the row is written, so an insert that throws leaves the id to the next
    // declaration.
    ++data.idCounters.nextPropertyDeclarationId;
    return declaration;
}

} // namespace DesignerCore
