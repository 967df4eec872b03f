/*
 * Keeps copies of a component's tree under the instances of it and rebuilds them when something
 * they show has changed. Notifications about types, values and instances fill maps keyed by id and
 * mark ids as touched, but nothing is rebuilt before refresh() runs. That call spreads the touched
 * ids to the affected instances; renew() then gives each its root defaults and copies the tree
 * recursively through copyComponentTree(), copyChildren() and copyOf(). Entry types must be noted
 * before a root type is looked up, since bases and loops are found by following them.
 */
#include "componentinstances.h"

#include "instances/base/nodeinstancehost.h"
#include "objectcreation.h"
#include "instances/base/objectnodeinstance.h"

#include <ids/ids.h>

#include <QQmlContext>
#include <QQuickItem>
#include <QSet>
#include <private/qquickdesignersupportproperties_p.h>
#include <private/qquickitem_p.h>

#include <algorithm>

namespace ZizIdozivez {

namespace {

// Copies per instance: a component that holds many instances of one that
// holds many more grows by their product; past this it is cut short rather
// than keep the render process busy.
constexpr int copyBudget = 20000;

// A page's layers start at level 2: a scene's top-level layer is there.
constexpr int deepestSceneDepth = Ids::DeepestNestingLevel - 1;

// rootDefaults() leaves these two out: where a component's root lies in the scene says nothing
// about where an instance of it lies.
bool isPosition(const QByteArray &name)
{
    return name == "x" || name == "y";
}

bool hasName(const QList<QPair<QByteArray, QVariant>> *values, const QByteArray &name)
{
    // valuesOf() gives null for an instance without stored values, which here counts as having no
    // name at all.
    if (!values)
        return false;
    return std::ranges::any_of(*values, [&](const auto &value) { return value.first == name; });
}

// Hidden by the design's own value, not by a capture.
bool isHidden(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    // explicitVisible is the item's own flag. isVisible() would also be false under a hidden
    // parent, and then layers would be dropped that are not hidden themselves. An object that is
    // not a QQuickItem never counts as hidden.
    return item && !QQuickItemPrivate::get(item)->explicitVisible;
}

} // namespace

ComponentInstances::ComponentInstances(NodeInstanceHost &host)
    : m_host(host)
{}

ComponentInstances::~ComponentInstances() = default;

void ComponentInstances::noteEntryType(std::int32_t instanceId, std::int32_t typeId)
{
    m_entryTypes[instanceId] = typeId;
}

std::int32_t ComponentInstances::rootTypeOf(std::int32_t componentId) const
{
    // Follows the entry types from component to base until an id is no project id. With 7 noted as
    // type 5, 5 as type -3, and -3 no project id, the result for 7 is -3. An id met twice or
    // without an entry gives 0, which callers take as "draw no tree".
    std::unordered_set<std::int32_t> seen;
    std::int32_t current = componentId;
    while (Ids::isProjectId(current)) {
        if (!seen.insert(current).second)
            return 0;
        const auto found = m_entryTypes.find(current);
        if (found == m_entryTypes.end())
            return 0;
        current = found->second;
    }
    return current;
}

void ComponentInstances::noteTypeName(std::int32_t typeId, const std::string &name)
{
    if (!name.empty())
        m_typeNames[typeId] = QString::fromStdString(name);
}

QObject *ComponentInstances::createPlaceholder(std::int32_t componentId, QQmlContext *context) const
{
    const QString problem = m_entryTypes.contains(componentId) ? QStringLiteral("Component loop")
                                                               : QStringLiteral("Missing component");
    const auto name = m_typeNames.find(componentId);
    const QString label = name == m_typeNames.end() ? problem : name->second + u'\n' + problem;
    // The label is set as a value, never written into the source, and shown
    // as plain text: a name cannot change what the placeholder is or draws.
    static const QByteArray source = "import QtQuick\n"
                                     "Item {\n"
                                     "    property string label\n"
                                     "    implicitWidth: 100\n"
                                     "    implicitHeight: 100\n"
                                     "    Rectangle {\n"
                                     "        anchors.fill: parent\n"
                                     "        color: \"#26e5177e\"\n"
                                     "        border.color: \"#e5177e\"\n"
                                     "        border.width: 1\n"
                                     "    }\n"
                                     "    Text {\n"
                                     "        anchors.fill: parent\n"
                                     "        anchors.margins: 4\n"
                                     "        text: parent.label\n"
                                     "        textFormat: Text.PlainText\n"
                                     "        color: \"#e5177e\"\n"
                                     "        font.pixelSize: 12\n"
                                     "        wrapMode: Text.Wrap\n"
                                     "        elide: Text.ElideRight\n"
                                     "        horizontalAlignment: Text.AlignHCenter\n"
                                     "        verticalAlignment: Text.AlignVCenter\n"
                                     "    }\n"
                                     "}\n";
    // The source can fail to give an object; a bare item then stands in, so callers get an object
    // to wrap in either case.
    QObject *object = Internal::ObjectNodeInstance::createCustomParserObject(QString::fromLatin1(source), {}, context);
    if (!object)
        return new QQuickItem;
    object->setProperty("label", label);
    return object;
}

void ComponentInstances::instanceCreated(std::int32_t instanceId, std::int32_t componentId)
{
    // The two maps mirror each other: m_uses leads from an instance to its component, m_users from
    // a component to its instances. instanceRemoved() has to undo both. The id goes into m_touched
    // directly, so the next refresh() makes its first copies.
    m_uses[instanceId].componentId = componentId;
    m_users[componentId].insert(instanceId);
    m_touched.insert(instanceId);
}

namespace {

// Every instance's values are kept, most under the same few names: each
// name is held once and shared.
QByteArray internedName(const QByteArray &name)
{
    static auto *names = new QSet<QByteArray>;
    // insert() returns the element already in the set when the name is known, so equal names share
    // one buffer. The set is never freed, which keeps it usable during shutdown.
    return *names->insert(name);
}

} // namespace

void ComponentInstances::storeValue(std::int32_t instanceId, const QByteArray &name, const QVariant &value)
{
    Values &values = m_values[instanceId];
    // A linear search over a list keeps one entry per name and the order of first writing, which
    // is also the order in which copyOf() applies the values.
    const auto found = std::ranges::find_if(values, [&](const auto &entry) { return entry.first == name; });
    if (found == values.end())
        values.append({internedName(name), value});
    else
        found->second = value;
}

void ComponentInstances::valueWritten(std::int32_t instanceId, const QByteArray &name, const QVariant &value)
{
    storeValue(instanceId, name, value);
    touched(instanceId);
}

void ComponentInstances::positionHeld(std::int32_t instanceId, const QByteArray &name, const QVariant &value)
{
    // Stored without touched(): the value waits for a later copy and causes no rebuild now.
    storeValue(instanceId, name, value);
}

void ComponentInstances::valueRemoved(std::int32_t instanceId, const QByteArray &name)
{
    if (const auto found = m_values.find(instanceId); found != m_values.end())
        found->second.removeIf([&](const auto &entry) { return entry.first == name; });
    touched(instanceId);
}

void ComponentInstances::instanceRemoved(std::int32_t instanceId, std::int32_t parentId)
{
    // The instances of a component that is gone lose their copies of it.
    if (const auto users = m_users.find(instanceId); users != m_users.end())
        m_touched.insert(users->second.begin(), users->second.end());
    // Marks the parent, not the instance itself: the walk in refresh() starts at a live instance
    // and climbs from there to the components that held the removed one.
    if (parentId > 0)
        touched(parentId);
    m_values.erase(instanceId);
    m_entryTypes.erase(instanceId);
    if (const auto use = m_uses.find(instanceId); use != m_uses.end()) {
        if (const auto users = m_users.find(use->second.componentId); users != m_users.end()) {
            users->second.erase(instanceId);
            // An empty set must not stay behind: isCopied() and refresh() take the mere presence
            // of a key as a sign that the component has instances.
            if (users->second.empty())
                m_users.erase(users);
        }
        m_uses.erase(use);
    }
}

void ComponentInstances::touched(std::int32_t instanceId)
{
    // Without a single use there is no copy to follow the change, so scenes without components
    // collect no ids here. instanceCreated() does not come through here, as it adds the first use
    // itself.
    if (!m_uses.empty())
        m_touched.insert(instanceId);
}

void ComponentInstances::clear()
{
    m_uses.clear();
    m_users.clear();
    m_values.clear();
    m_entryTypes.clear();
    m_typeNames.clear();
    m_touched.clear();
}

bool ComponentInstances::isCopied(std::int32_t instanceId) const
{
    if (m_users.empty())
        return false;
    // Starts at the instance itself, so a component's own root counts as copied, and climbs until
    // an ancestor with users is found or the parents end.
    for (InstancePointer current = m_host.instanceForId(instanceId); current; current = current->parentInstance()) {
        if (m_users.contains(current->instanceId()))
            return true;
    }
    return false;
}

const ComponentInstances::Values *ComponentInstances::valuesOf(std::int32_t instanceId) const
{
    const auto found = m_values.find(instanceId);
    return found == m_values.end() ? nullptr : &found->second;
}

void ComponentInstances::refresh()
{
    if (m_uses.empty()) {
        m_touched.clear();
        return;
    }

    // A change inside a component's tree reaches every instance of it, and
    // through those every component holding one of them.
    std::unordered_set<std::int32_t> dirty;
    // Spreads the change upwards through a work list. Say layer 12 lies in component 10, instance
    // 21 of 10 lies in component 20, and 30 is an instance of 20. Touching 12 finds 10 and makes
    // 21 dirty; climbing from 21 finds 20 and makes 30 dirty.
    std::vector<std::int32_t> work(m_touched.begin(), m_touched.end());
    std::unordered_set<std::int32_t> dirtyComponents;
    while (!work.empty()) {
        const std::int32_t id = work.back();
        work.pop_back();
        if (m_uses.contains(id))
            dirty.insert(id);
        for (InstancePointer current = m_host.instanceForId(id); current; current = current->parentInstance()) {
            const std::int32_t ancestor = current->instanceId();
            const auto users = m_users.find(ancestor);
            // Each component is expanded once. Together with queuing only newly dirty users, this
            // ends the loop even when components hold instances of one another.
            if (users == m_users.end() || !dirtyComponents.insert(ancestor).second)
                continue;
            for (const std::int32_t user : users->second) {
                if (dirty.insert(user).second)
                    work.push_back(user);
            }
        }
    }
    // Emptied before the rebuild, once the ids have been spread into the dirty set.
    m_touched.clear();
    if (dirty.empty())
        return;

    Building building;
    // Objects that are no Quick items are grouped by parent once per refresh, so copyChildren()
    // can look them up instead of searching all instances for each layer. The renewals below share
    // this map.
    const QList<InstancePointer> instances = m_host.allInstances();
    for (const InstancePointer &instance : instances) {
        if (instance->isQuickItem())
            continue;
        if (const InstancePointer parent = instance->parentInstance())
            building.propertyChildren[parent->instanceId()].push_back(instance);
    }
    for (const std::int32_t id : dirty) {
        if (const auto use = m_uses.find(id); use != m_uses.end())
            renew(id, use->second, building);
    }
}

ComponentInstances::Values ComponentInstances::rootDefaults(std::int32_t componentId) const
{
    // A component based on another one starts from that one's root.
    std::vector<std::int32_t> chain;
    std::unordered_set<std::int32_t> seen;
    // The chain runs from the component to its furthest base. The insert into the seen set ends it
    // at a loop, so this is finite even for components that rootTypeOf() answers with 0.
    for (std::int32_t current = componentId; Ids::isProjectId(current) && seen.insert(current).second;) {
        chain.push_back(current);
        const auto found = m_entryTypes.find(current);
        if (found == m_entryTypes.end())
            break;
        current = found->second;
    }
    Values defaults;
    // Read from the furthest base back to the component, so the nearer root overrides. If the base
    // sets color to red and the component sets it to blue, the instance starts blue; a width set
    // only by the base stays.
    for (auto component = chain.rbegin(); component != chain.rend(); ++component) {
        const Values *values = valuesOf(*component);
        if (!values)
            continue;
        for (const auto &[name, value] : *values) {
            if (isPosition(name))
                continue;
            const auto found = std::ranges::find_if(defaults, [&](const auto &entry) { return entry.first == name; });
            if (found == defaults.end())
                defaults.append({name, value});
            else
                found->second = value;
        }
    }
    return defaults;
}

void ComponentInstances::renew(std::int32_t instanceId, Use &use, Building &building)
{
    // The old copies are let go before anything else, also when the method returns early below, so
    // an instance whose component has gone missing shows none of its former tree.
    use.copies.clear();
    const InstancePointer instance = m_host.instanceForId(instanceId);
    // Drawn again also when no copy is left to mark it: a component whose
    // last layer went away, or the component itself.
    if (instance)
        NodeInstanceHost::addDirty(qobject_cast<QQuickItem *>(instance->object()), QQuickDesignerSupport::Content);
    if (!instance || !rootTypeOf(use.componentId)) {
        use.defaults.clear();
        return;
    }

    const Values *own = valuesOf(instanceId);
    QList<QByteArray> applied;
    for (const auto &[name, value] : rootDefaults(use.componentId)) {
        // A value written on the instance itself wins over the component's root and is not
        // recorded as a default.
        if (hasName(own, name))
            continue;
        instance->setPropertyVariant(name, value);
        applied.append(name);
    }
    // Names that the last renewal set and this one did not are put back, for example a color since
    // removed from the component's root. A name the instance now has a value for is left alone, or
    // the reset would wipe that value.
    for (const QByteArray &name : std::as_const(use.defaults)) {
        if (!applied.contains(name) && !hasName(own, name))
            instance->resetProperty(name);
    }
    use.defaults = applied;

    // The state is set afresh for each instance, except the shared map of property children. The
    // component counts as open from the start, so an instance of it inside its own tree is
    // recognised as a loop. The copies pointer aims into the use, whose entry must stay in m_uses
    // during the build.
    building.components = {use.componentId};
    building.copies = &use.copies;
    building.budget = copyBudget;
    building.depth = sceneDepth(instance);
    copyComponentTree(use.componentId, instance, building);
}

int ComponentInstances::sceneDepth(const InstancePointer &instance)
{
    int depth = 0;
    // Counts the instance and its ancestors, so one without a parent gives 1. Counting stops one
    // past the limit, as copyChildren() already refuses any depth that reaches it.
    for (InstancePointer current = instance; current && depth <= deepestSceneDepth; current = current->parentInstance())
        ++depth;
    return depth;
}

void ComponentInstances::copyComponentTree(std::int32_t componentId, const InstancePointer &target, Building &building)
{
    const auto type = m_entryTypes.find(componentId);
    if (type != m_entryTypes.end() && Ids::isProjectId(type->second)) {
        const std::int32_t base = type->second;
        // The set holds the components being copied on the way down to here. A base already in it
        // would lead back to itself, so a placeholder ends the branch and the component's own
        // children are not copied either.
        if (!building.components.insert(base).second) {
            attach(placeholderCopy(base, building), target, {});
            return;
        }
        // The base's tree goes in first and the component's own children follow it. Erasing the
        // base afterwards lets the same component appear again elsewhere in the tree; only nesting
        // it in itself is a loop.
        copyComponentTree(base, target, building);
        building.components.erase(base);
    }
    if (const InstancePointer definition = m_host.instanceForId(componentId))
        copyChildren(definition, target, building);
}

void ComponentInstances::copyChildren(const InstancePointer &source, const InstancePointer &target, Building &building)
{
    QList<InstancePointer> children = source->childItems();
    if (const auto found = building.propertyChildren.find(source->instanceId()); found != building.propertyChildren.end())
        children.append(QList<InstancePointer>(found->second.begin(), found->second.end()));
    // Depth is that of the target, so its children would land one deeper. At the limit they are
    // left out silently, without a placeholder.
    if (children.isEmpty() || building.depth >= deepestSceneDepth)
        return;
    ++building.depth;
    for (const InstancePointer &child : std::as_const(children)) {
        // Tested before each child at each level, so once the budget is spent the whole recursion
        // unwinds and keeps the copies made so far. A hidden child gives no copy and costs
        // nothing.
        if (building.budget <= 0)
            break;
        if (const InstancePointer copy = copyOf(child, building))
            attach(copy, target, child->parentProperty());
    }
    --building.depth;
}

void ComponentInstances::attach(const InstancePointer &copy, const InstancePointer &target, const QByteArray &property)
{
    // A new copy has no former parent, hence the two empty arguments. The property is the one the
    // source sits in, or empty for a placeholder.
    if (copy && target)
        copy->reparent({}, {}, target, property);
}

ComponentInstances::InstancePointer ComponentInstances::makeCopy(QObject *object, Building &building)
{
    QQuickDesignerSupportProperties::getPropertyCache(object);
    InstancePointer copy = Internal::ObjectNodeInstance::create(object);
    // Known to the server for its context, never by an id of its own.
    copy->setHost(&m_host);
    // Both ordinary copies and placeholders are made here, so each is counted against the budget.
    // The list in the use holds a reference to each copy until the next renewal clears it.
    building.copies->push_back(copy);
    --building.budget;
    return copy;
}

ComponentInstances::InstancePointer ComponentInstances::placeholderCopy(std::int32_t componentId, Building &building)
{
    return makeCopy(createPlaceholder(componentId, m_host.sceneContext()), building);
}

ComponentInstances::InstancePointer ComponentInstances::copyOf(const InstancePointer &source, Building &building)
{
    // A hidden layer draws nothing, and beside it Qt draws a layer of a
    // higher negative z above its parent's own content, not beneath it as
    // the component shows it: a hidden layer is left out of the copies.
    if (isHidden(source->object()))
        return {};
    const std::int32_t id = source->instanceId();
    const auto use = m_uses.find(id);
    if (use == m_uses.end()) {
        const InstancePointer copy = makeCopy(createObjectForType(source->typeId(), m_host.sceneContext()), building);
        if (const Values *values = valuesOf(id)) {
            for (const auto &[name, value] : *values)
                copy->setPropertyVariant(name, value);
        }
        copyChildren(source, copy, building);
        return copy;
    }

    // An instance of a component inside a component.
    const std::int32_t component = use->second.componentId;
    const std::int32_t type = rootTypeOf(component);
    // No root type means a missing component or a loop of bases; a component still open means it
    // contains itself. Either way the placeholder replaces the whole instance, including layers
    // placed on it.
    if (!type || building.components.contains(component))
        return placeholderCopy(component, building);
    const InstancePointer copy = makeCopy(createObjectForType(type, m_host.sceneContext()), building);
    const Values *own = valuesOf(id);
    // The same precedence as in renew(): root defaults fill only the names the instance has no
    // value for, then its own values are applied.
    for (const auto &[name, value] : rootDefaults(component)) {
        if (!hasName(own, name))
            copy->setPropertyVariant(name, value);
    }
    if (own) {
        for (const auto &[name, value] : *own)
            copy->setPropertyVariant(name, value);
    }
    // Open only while its own tree is copied. The layers placed on the instance come after the
    // erase, since they belong to the surrounding tree and may hold another instance of the same
    // component without forming a loop.
    building.components.insert(component);
    copyComponentTree(component, copy, building);
    building.components.erase(component);
    copyChildren(source, copy, building);
    return copy;
}

} // namespace ZizIdozivez
