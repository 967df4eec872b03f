#include "objectnodeinstance.h"

#include "instances/support/designercustomobjectdatafork.h"
#include "nodeinstancehost.h"

#include <qmlpuppetcommunication/drawnbounds.h>
#include <qmlpuppetcommunication/localfiles.h>
#include <systemstorage/puppetsystemstorage.h>
#include <systemstorage/systemstorage.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlListReference>
#include <QQmlListProperty>
#include <QQmlProperty>
#include <QQuickItem>
#include <private/qqmlmetatype_p.h>
#include <private/qquickdesignersupportitems_p.h>
#include <private/qquickdesignersupportmetainfo_p.h>
#include <private/qquickdesignersupportproperties_p.h>
#include <private/qqmldata_p.h>
#include <private/qquickitem_p.h>
#include <private/qquickrectangle_p.h>
#include <private/qquickrectangle_p_p.h>
#include <private/qquickstategroup_p.h>
#include <private/qquickstate_p.h>

#include <QSet>
#include <QThread>
#include <private/qmetaobject_p.h>
#include <private/qobject_p.h>

#include <algorithm>
#include <cstdint>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

using PuppetStorage = QmlPuppetCommunication::SystemStorage;

namespace ZizIdozivez::Internal {

// --- PropertyNotifySpy

struct PropertyNotifySpy::Table
{
    // By signal index, in the order the properties were met; the signal of
    // a value type stands for each of its declared sub-properties.
    std::vector<std::pair<int, std::int32_t>> entries;
};

namespace {

void addProperty(std::vector<std::pair<int, std::int32_t>> &entries, const QMetaProperty &metaProperty,
                 std::int32_t typeId, const QByteArray &prefix)
{
    if (!metaProperty.isReadable() || !metaProperty.isWritable() || !metaProperty.hasNotifySignal())
        return;
    const int signal = QMetaObjectPrivate::signalIndex(metaProperty.notifySignal());
    const QByteArray fullName = prefix + metaProperty.name();
    const std::int32_t id = PuppetStorage::findProperty(typeId, std::string_view(fullName.constData(), fullName.size()));
    if (id > 0) {
        entries.emplace_back(signal, id);
        return;
    }
    if (!(metaProperty.metaType().flags() & QMetaType::IsGadget))
        return;

    // Every declared sub-property of a value type ("font.bold" for "font")
    // changes with the one notify signal of the value.
    const std::string subPrefix = fullName.toStdString() + '.';
    const auto &type = PuppetStorage::typeById(typeId);
    auto addDeclarations = [&](const ::SystemStorage::TypeRow &row) {
        for (const std::uint32_t declaration : row.localPropertyDeclarationIds) {
            if (PuppetStorage::nameById(std::int32_t(declaration)).starts_with(subPrefix))
                entries.emplace_back(signal, std::int32_t(declaration));
        }
    };
    addDeclarations(type);
    for (const std::uint32_t base : type.prototypeIds)
        addDeclarations(PuppetStorage::typeById(std::int32_t(base)));
}

std::unique_ptr<PropertyNotifySpy::Table> makeTable(const QMetaObject *meta, std::int32_t typeId,
                                                    const QByteArray &prefix)
{
    auto table = std::make_unique<PropertyNotifySpy::Table>();
    for (int index = QObject::staticMetaObject.propertyOffset(); index < meta->propertyCount(); ++index) {
        const QMetaProperty metaProperty = meta->property(index);
        if (prefix.isEmpty() && QQuickDesignerSupportProperties::isPropertyQObject(metaProperty))
            continue;
        addProperty(table->entries, metaProperty, typeId, prefix);
    }
    std::ranges::stable_sort(table->entries, {}, &std::pair<int, std::int32_t>::first);
    return table;
}

// The table of a class's own meta-object, made once; an object with a
// meta-object of its own (made from QML text) gets a table of its own.
std::shared_ptr<const PropertyNotifySpy::Table> tableFor(QObject *object, std::int32_t typeId, const QByteArray &prefix)
{
    if (QObjectPrivate::get(object)->metaObject)
        return makeTable(object->metaObject(), typeId, prefix);
    using Key = std::tuple<const QMetaObject *, std::int32_t, QByteArray>;
    static auto *tables = new std::map<Key, std::shared_ptr<const PropertyNotifySpy::Table>>;
    std::shared_ptr<const PropertyNotifySpy::Table> &table = (*tables)[Key{object->metaObject(), typeId, prefix}];
    if (!table)
        table = makeTable(object->metaObject(), typeId, prefix);
    return table;
}

} // namespace

// Sees every signal the process emits, while any object is watched.
struct PropertyNotifySpyHook
{
    struct Watch
    {
        const PropertyNotifySpy *spy = nullptr;
        std::shared_ptr<const PropertyNotifySpy::Table> table;
    };

    static std::unordered_multimap<QObject *, Watch> &watched()
    {
        static auto *objects = new std::unordered_multimap<QObject *, Watch>;
        return *objects;
    }

    // One bit per watched object's address, set while it may be watched:
    // most signals come from objects no spy watches, and a bit that small
    // stays in the cache where the table's buckets would not. A bit another
    // address shares only costs that address the table's look-up.
    static constexpr std::size_t maybeWatchedBits = std::size_t(1) << 20;
    static std::vector<std::uint64_t> &maybeWatched()
    {
        static auto *bits = new std::vector<std::uint64_t>(maybeWatchedBits / 64);
        return *bits;
    }

    static std::size_t bitOf(const QObject *object)
    {
        const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(object));
        return std::size_t((address * 0x9E3779B97F4A7C15ull) >> 44);
    }

    static bool mayBeWatched(const QObject *object)
    {
        const std::size_t bit = bitOf(object);
        return maybeWatched()[bit / 64] & (std::uint64_t(1) << (bit % 64));
    }

    static void signalBegins(QObject *sender, int signalIndex, void **)
    {
        // The watched objects live on the main thread, which alone changes
        // the table.
        if (!QThread::isMainThread())
            return;
        const auto &objects = watched();
        // What a scene build changes is never recorded: spare the look-up.
        if (objects.empty() || NodeInstanceHost::soleHostIsBuilding() || !mayBeWatched(sender))
            return;
        const auto [first, last] = objects.equal_range(sender);
        for (auto watch = first; watch != last; ++watch)
            watch->second.spy->notify(*watch->second.table, signalIndex);
    }

    static void add(QObject *object, const PropertyNotifySpy *spy, std::shared_ptr<const PropertyNotifySpy::Table> table)
    {
        static QSignalSpyCallbackSet callbacks{signalBegins, nullptr, nullptr, nullptr};
        static const bool installed = [] {
            qt_register_signal_spy_callbacks(&callbacks);
            return true;
        }();
        Q_UNUSED(installed);
        watched().emplace(object, Watch{spy, std::move(table)});
        const std::size_t bit = bitOf(object);
        maybeWatched()[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }

    static void remove(QObject *object, const PropertyNotifySpy *spy)
    {
        auto &objects = watched();
        const auto [first, last] = objects.equal_range(object);
        for (auto watch = first; watch != last; ++watch) {
            if (watch->second.spy == spy) {
                objects.erase(watch);
                // The bits of a scene's objects go with the last of them.
                if (objects.empty())
                    std::ranges::fill(maybeWatched(), 0);
                return;
            }
        }
    }
};

PropertyNotifySpy::~PropertyNotifySpy()
{
    clear();
}

void PropertyNotifySpy::initialize(std::int32_t typeId, const std::weak_ptr<ObjectNodeInstance> &owner)
{
    m_owner = owner;
    m_typeId = typeId;
}

bool PropertyNotifySpy::watchObject(QObject *object, const QByteArray &prefix)
{
    if (!object || std::ranges::any_of(m_objects, [&](const auto &entry) { return entry.first == object; }))
        return false;
    std::shared_ptr<const Table> table = tableFor(object, m_typeId, prefix);
    m_objects.emplace_back(object, table.get());
    PropertyNotifySpyHook::add(object, this, std::move(table));
    return true;
}

void PropertyNotifySpy::clear()
{
    for (const auto &[object, table] : m_objects)
        PropertyNotifySpyHook::remove(object, this);
    m_objects.clear();
}

QList<std::int32_t> PropertyNotifySpy::propertyIds() const
{
    QList<std::int32_t> ids;
    for (const auto &[object, table] : m_objects) {
        for (const auto &[signal, id] : table->entries)
            ids.append(id);
    }
    return ids;
}

void PropertyNotifySpy::notify(const Table &table, int signalIndex) const
{
    auto entry = std::ranges::lower_bound(table.entries, signalIndex, {}, &std::pair<int, std::int32_t>::first);
    if (entry == table.entries.end() || entry->first != signalIndex)
        return;
    const ObjectNodeInstance::Pointer owner = m_owner.lock();
    NodeInstanceHost *server = owner ? owner->host() : nullptr;
    if (!server || server->isBuildingScene() || server->isClearingScene() || owner->instanceId() <= 0
        || !owner->object())
        return;
    const ObjectNodeInstance::Pointer instance = server->instanceForId(owner->instanceId());
    if (!instance || !instance->isValid())
        return;
    for (; entry != table.entries.end() && entry->first == signalIndex; ++entry)
        server->addChangedProperty({instance->instanceId(), entry->second});
}

// --- ObjectNodeInstance

ObjectNodeInstance::ObjectNodeInstance(QObject *object)
    : m_object(object)
{
    if (object) {
        m_destroyedConnection = QObject::connect(object, &QObject::destroyed,
                                                 [this](QObject *destroyed) { handleObjectDeletion(destroyed); });
    }
}

ObjectNodeInstance::~ObjectNodeInstance()
{
    tearDown();
    QObject::disconnect(m_destroyedConnection);
}

void ObjectNodeInstance::setHost(NodeInstanceHost *host)
{
    m_host = host;
    m_hostGuard = host ? host->hostObject() : nullptr;
}

QObject *ObjectNodeInstance::object() const
{
    if (!m_object || QQuickDesignerSupportItems::objectWasDeleted(m_object.data()))
        return nullptr;
    return m_object.data();
}

QQmlContext *ObjectNodeInstance::context() const
{
    if (!host()) {
        qWarning() << "Error: No NodeInstanceServer";
        return nullptr;
    }
    return host()->sceneContext();
}

QQmlEngine *ObjectNodeInstance::engine() const
{
    return host() ? host()->qmlEngine() : nullptr;
}

ObjectNodeInstance::Pointer ObjectNodeInstance::parentInstance() const
{
    QObject *current = parent();
    while (current) {
        if (host() && host()->hasInstanceForObject(current))
            return host()->instanceForObject(current);
        auto *item = qobject_cast<QQuickItem *>(current);
        current = item && item->parentItem() ? item->parentItem() : current->parent();
    }
    return {};
}

void ObjectNodeInstance::tearDown()
{
    if (object()) {
        setId({});
        // Detached from its parent instance first, so that the parent does
        // not keep a dangling child.
        if (m_instanceId > 0)
            reparent(parentInstance(), m_parentProperty, {}, {});
    }
    if (QObject *ownObject = object()) {
        m_object.clear();
        m_spy.clear();
        QObject::disconnect(m_destroyedConnection);
        if (host()) {
            host()->removeObjectFromTable(ownObject);
            if (m_instanceId > 0 && host()->instanceForId(m_instanceId).get() == this)
                host()->removeInstanceIdFromTable(m_instanceId);
        }
        delete ownObject;
    }
    m_instanceId = 0;
}

void ObjectNodeInstance::handleObjectDeletion(QObject *deleted)
{
    m_spy.clear();
    if (!host())
        return;
    host()->removeObjectFromTable(deleted);
    if (m_instanceId > 0)
        host()->removeInstanceIdFromTable(m_instanceId);
}

namespace {

// The groups of an item that only a write changes, in the order of
// ObjectNodeInstance::m_unwatchedGroups' bits.
constexpr std::array<const char *, 4> unwatchedGroupNames{"anchors", "layer", "border", "palette"};

// The bit of a group the spy may leave until a write names it, or 0. An
// object made from QML text may change its groups in its own bindings and
// handlers, and an item's own states may change them at any time: their
// groups are watched from the start.
std::uint8_t unwatchedGroupBit(QObject *object, const char *name)
{
    if (!object || !object->isQuickItemType())
        return 0;
    if (const QQmlData *data = QQmlData::get(object); data && data->compilationUnit)
        return 0;
    const auto *item = static_cast<QQuickItem *>(object);
    if (const QQuickStateGroup *group = QQuickItemPrivate::get(item)->_stateGroup; group && !group->states().isEmpty())
        return 0;
    if (qstrcmp(name, unwatchedGroupNames[0]) == 0)
        return 1;
    if (qstrcmp(name, unwatchedGroupNames[1]) == 0)
        return 2;
    if (qstrcmp(name, unwatchedGroupNames[2]) == 0 && qobject_cast<const QQuickRectangle *>(item))
        return 4;
    // Read, the palette would be made, and a new one changes with nothing.
    if (qstrcmp(name, unwatchedGroupNames[3]) == 0 && !QQuickItemPrivate::get(item)->providesPalette())
        return 8;
    return 0;
}

bool groupIsMade(QQuickItem *item, const char *name)
{
    QQuickItemPrivate *itemPrivate = QQuickItemPrivate::get(item);
    if (qstrcmp(name, "anchors") == 0)
        return itemPrivate->_anchors;
    if (qstrcmp(name, "layer") == 0)
        return itemPrivate->extra.isAllocated() && itemPrivate->extra->layer;
    if (qstrcmp(name, "border") == 0)
        return static_cast<QQuickRectanglePrivate *>(itemPrivate)->pen;
    return true;
}

} // namespace

QQuickItem *pristineItem()
{
    // A rectangle, as only a rectangle has a border; never deleted, as
    // values are read from it until the process ends.
    static QQuickRectangle *const item = [] {
        auto *rectangle = new QQuickRectangle;
        QQuickItemPrivate *itemPrivate = QQuickItemPrivate::get(rectangle);
        itemPrivate->anchors();
        itemPrivate->layer();
        rectangle->border();
        rectangle->childrenRect();
        rectangle->property("states");
        return rectangle;
    }();
    return item;
}

QObject *readSourceFor(QObject *object, const QByteArray &name)
{
    if (!object || !object->isQuickItemType())
        return object;
    auto *item = static_cast<QQuickItem *>(object);
    QQuickItemPrivate *itemPrivate = QQuickItemPrivate::get(item);
    const qsizetype dot = name.indexOf('.');
    const QByteArrayView head = dot < 0 ? QByteArrayView(name) : QByteArrayView(name).first(dot);
    bool unmade = false;
    if (head == "anchors")
        unmade = !itemPrivate->_anchors;
    else if (head == "layer")
        unmade = !(itemPrivate->extra.isAllocated() && itemPrivate->extra->layer);
    else if (head == "border")
        unmade = qobject_cast<QQuickRectangle *>(item) && !static_cast<QQuickRectanglePrivate *>(itemPrivate)->pen;
    // The children rectangle is made from the children it finds, and an
    // item without children finds none, as the pristine one does.
    else if (head == "childrenRect")
        unmade = !(itemPrivate->extra.isAllocated() && itemPrivate->extra->contents) && item->childItems().isEmpty();
    else if (head == "states" || head == "transitions")
        unmade = !itemPrivate->_stateGroup;
    return unmade ? pristineItem() : object;
}

QList<QByteArray> unmadeQuietGroups(QObject *object)
{
    QList<QByteArray> groups;
    for (const char *name : {"anchors", "layer", "border"}) {
        if (unwatchedGroupBit(object, name) && !groupIsMade(static_cast<QQuickItem *>(object), name))
            groups.append(QByteArray::fromRawData(name, qsizetype(qstrlen(name))));
    }
    return groups;
}

void ObjectNodeInstance::initialize(const Pointer &self)
{
    m_spy.initialize(m_typeId, self);
    QObject *ownObject = object();
    if (!ownObject)
        return;
    for (const char *group : unwatchedGroupNames)
        m_unwatchedGroups |= unwatchedGroupBit(ownObject, group);
    // A server that reports no values needs no spy. No instance gets Qt's
    // designer meta-object, whose copy of the type's meta-object and
    // property cache was most of its memory: the server records the writes
    // it makes itself, which that meta-object reported.
    const bool tracked = !host() || host()->tracksPropertyChanges();
    if (!tracked || !m_spy.watchObject(ownObject))
        return;
    const QMetaObject *metaObject = ownObject->metaObject();
    for (int index = QObject::staticMetaObject.propertyOffset(); index < metaObject->propertyCount(); ++index) {
        const QMetaProperty metaProperty = metaObject->property(index);
        if (!QQuickDesignerSupportProperties::isPropertyQObject(metaProperty) || !metaProperty.isReadable()
            || qstrcmp(metaProperty.name(), "parent") == 0)
            continue;
        const auto unwatched = std::ranges::find_if(unwatchedGroupNames, [&](const char *group) {
            return qstrcmp(group, metaProperty.name()) == 0;
        });
        if (unwatched == unwatchedGroupNames.end()
            || !(m_unwatchedGroups & (1u << (unwatched - unwatchedGroupNames.begin()))))
            watchGroup(metaProperty);
    }
}

void ObjectNodeInstance::watchGroup(const QMetaProperty &metaProperty)
{
    QObject *ownObject = object();
    QObject *value = ownObject ? QQuickDesignerSupportProperties::readQObjectProperty(metaProperty, ownObject) : nullptr;
    if (!value)
        return;
    m_spy.watchObject(value, QByteArray(metaProperty.name()) + '.');
}

void ObjectNodeInstance::watchGroupOf(const QByteArray &name)
{
    const qsizetype dot = name.indexOf('.');
    if (dot < 0)
        return;
    const QByteArray group = name.left(dot);
    if (DesignerCustomObjectDataFork *data = DesignerCustomObjectDataFork::get(object()))
        data->recordGroup(group);
    if (!m_unwatchedGroups)
        return;
    for (std::size_t bit = 0; bit < unwatchedGroupNames.size(); ++bit) {
        if (!(m_unwatchedGroups & (1u << bit)) || group != unwatchedGroupNames[bit])
            continue;
        m_unwatchedGroups &= std::uint8_t(~(1u << bit));
        QObject *ownObject = object();
        if (ownObject && (!host() || host()->tracksPropertyChanges())) {
            const QMetaObject *metaObject = ownObject->metaObject();
            if (const int index = metaObject->indexOfProperty(unwatchedGroupNames[bit]); index >= 0)
                watchGroup(metaObject->property(index));
        }
    }
}

void ObjectNodeInstance::watchAllGroups()
{
    for (const char *group : unwatchedGroupNames)
        watchGroupOf(QByteArray(group) + '.');
}

QObject *ObjectNodeInstance::parent() const
{
    QObject *ownObject = object();
    return ownObject ? ownObject->parent() : nullptr;
}

namespace {

// The property of the parent that holds children: the named one, or the
// default property when the name is empty (and it can be read).
QQmlProperty holderProperty(QObject *parent, const QByteArray &name, QQmlContext *context)
{
    if (!parent)
        return {};
    if (!name.isEmpty())
        return QQmlProperty(parent, QString::fromUtf8(name), context);
    const QMetaProperty defaultProperty = QQmlMetaType::defaultProperty(parent);
    if (!defaultProperty.isValid() || !defaultProperty.isReadable())
        return {};
    return QQmlProperty(parent, QString::fromUtf8(defaultProperty.name()), context);
}

bool isObjectProperty(const QQmlProperty &property)
{
    if (!property.isValid())
        return false;
    const QByteArray typeName = property.propertyTypeName();
    return property.propertyTypeCategory() == QQmlProperty::Object || typeName == "QVariant" || typeName == "QJSValue";
}

// Whether an object property still holds the object: an undo may place
// the object that replaces it before it takes this one out.
bool holdsObject(const QQmlProperty &property, const QObject *object)
{
    const QVariant value = property.read();
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toQObject() == object;
    return value.value<QObject *>() == object;
}

void warnListInterface(const QQmlProperty &property, const QByteArray &name)
{
    qWarning() << "QmlPuppetCommunication::Property list interface not fully implemented for Class "
               << property.propertyTypeName() << " in property " << name << "!";
}

} // namespace

namespace {

// Fills the list again with the elements it holds but those that leave;
// false when the list cannot be filled again.
template<typename Leaves>
bool refillWithout(QQmlListReference &list, const Leaves &leaves)
{
    if (!list.canCount() || !list.canAt() || !list.canAppend() || !list.canClear())
        return false;
    QList<QPointer<QObject>> kept;
    for (qsizetype index = 0; index < list.count(); ++index) {
        if (QObject *element = list.at(index); !leaves(element))
            kept.append(element);
    }
    list.clear();
    for (const QPointer<QObject> &element : std::as_const(kept)) {
        if (element)
            list.append(element.data());
    }
    return true;
}

} // namespace

void ObjectNodeInstance::leaveListsTogether(std::span<const Pointer> instances)
{
    struct Leaving
    {
        QQmlProperty property;
        QSet<QObject *> objects;
        std::vector<ObjectNodeInstance *> instances;
    };
    std::map<std::pair<QObject *, QByteArray>, Leaving> lists;
    for (const Pointer &instance : instances) {
        QObject *ownObject = instance ? instance->object() : nullptr;
        if (!ownObject || qobject_cast<QQuickItem *>(ownObject))
            continue;
        const Pointer parent = instance->parentInstance();
        if (!parent || !parent->object() || parent->ignoredProperties().contains(instance->m_parentProperty))
            continue;
        Leaving &leaving = lists[{parent->object(), instance->m_parentProperty}];
        if (leaving.instances.empty())
            leaving.property = holderProperty(parent->object(), instance->m_parentProperty, instance->context());
        leaving.objects.insert(ownObject);
        leaving.instances.push_back(instance.get());
    }
    for (auto &[holder, leaving] : lists) {
        if (leaving.instances.size() < 2 || leaving.property.propertyTypeCategory() != QQmlProperty::List)
            continue;
        QQmlListReference list(leaving.property.read().value<QQmlListReference>());
        if (!refillWithout(list, [&](QObject *element) { return leaving.objects.contains(element); }))
            continue;
        for (ObjectNodeInstance *instance : leaving.instances)
            instance->m_leftList = true;
    }
}

void ObjectNodeInstance::reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                                  const Pointer &newParent, const QByteArray &newParentProperty)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;

    if (oldParent && oldParent->object() && !oldParent->ignoredProperties().contains(oldParentProperty)) {
        QQmlProperty property = holderProperty(oldParent->object(), oldParentProperty, context());
        if (property.isValid()) {
            auto *childItem = qobject_cast<QQuickItem *>(ownObject);
            auto *parentItem = qobject_cast<QQuickItem *>(oldParent->object());
            const QString listName = property.name();
            if (property.propertyTypeCategory() == QQmlProperty::List && childItem && parentItem
                && childItem->parentItem() == parentItem
                && (listName == QLatin1String("data") || listName == QLatin1String("children"))) {
                // An item's own child lists: taking the child out leaves the
                // others as emptying and refilling the list would, without
                // touching each sibling; a frame of thousands empties in time.
                childItem->setParentItem(nullptr);
                if (oldParent->isValid())
                    oldParent->listPropertyChanged(listName.toUtf8());
            } else if (property.propertyTypeCategory() == QQmlProperty::List) {
                QQmlListReference list(property.read().value<QQmlListReference>());
                // Taken out with others already, or now.
                if (!std::exchange(m_leftList, false)
                    && !refillWithout(list, [ownObject](QObject *element) { return element == ownObject; }))
                    warnListInterface(property, oldParentProperty);
                if (oldParent->isValid())
                    oldParent->listPropertyChanged(property.name().toUtf8());
            } else if (isObjectProperty(property) && holdsObject(property, ownObject)) {
                if (oldParent->isValid())
                    oldParent->resetProperty(property.name().toUtf8());
            }
            if (ownObject->parent())
                ownObject->setParent(nullptr);
        }
    }
    m_parentProperty.clear();

    if (newParent && newParent->object() && !newParent->ignoredProperties().contains(newParentProperty)) {
        m_parentProperty = newParentProperty;
        QObject *parentObject = newParent->object();
        QQmlProperty property = holderProperty(parentObject, newParentProperty, context());
        ownObject->setParent(parentObject);
        if (property.propertyTypeCategory() == QQmlProperty::List) {
            QQmlListReference list(property.read().value<QQmlListReference>());
            if (!list.isValid() || !list.canAppend()) {
                warnListInterface(property, newParentProperty);
                return;
            }
            list.append(ownObject);
            newParent->listPropertyChanged(property.name().toUtf8());
        } else if (isObjectProperty(property)) {
            if (qstrcmp(property.propertyTypeName(), "QJSValue") == 0 && engine())
                property.write(QVariant::fromValue(engine()->newQObject(ownObject)));
            else
                property.write(QVariant::fromValue(ownObject));
            auto *item = qobject_cast<QQuickItem *>(ownObject);
            auto *parentItem = qobject_cast<QQuickItem *>(parentObject);
            if (item && parentItem)
                item->setParentItem(parentItem);
        }
    }
}

void ObjectNodeInstance::placeBefore(const ObjectNodeInstance &instance, QObject *reference)
{
    QObject *ownObject = instance.object();
    if (!reference || !ownObject || ownObject == reference || !ownObject->parent())
        return;
    QQmlProperty property = holderProperty(ownObject->parent(), instance.parentProperty(), instance.context());
    if (!property.isValid() || property.propertyTypeCategory() != QQmlProperty::List)
        return;
    QQmlListReference list(property.read().value<QQmlListReference>());
    if (!list.isValid() || !list.canCount() || !list.canAt() || !list.canAppend() || !list.canRemoveLast())
        return;

    QList<QPointer<QObject>> setAside;
    while (list.count() > 0) {
        QObject *element = list.at(list.count() - 1);
        list.removeLast();
        if (element == ownObject)
            continue;
        setAside.prepend(element);
        if (element == reference) {
            list.append(ownObject);
            for (const QPointer<QObject> &kept : std::as_const(setAside)) {
                if (kept)
                    list.append(kept.data());
            }
            return;
        }
    }
    for (const QPointer<QObject> &kept : std::as_const(setAside)) {
        if (kept)
            list.append(kept.data());
    }
    list.append(ownObject);
}

void ObjectNodeInstance::orderRelativeTo(const Pointer &sibling)
{
    if (sibling)
        placeBefore(*this, sibling->object());
}

void ObjectNodeInstance::orderSibling(const Pointer &sibling)
{
    if (sibling)
        placeBefore(*sibling, object());
}

void ObjectNodeInstance::setId(const QString &id)
{
    // Names live in the engine's root context, not in the scene context.
    QQmlEngine *ownEngine = host() ? host()->qmlEngine() : nullptr;
    QQmlContext *rootContext = ownEngine && context() ? ownEngine->rootContext() : nullptr;
    if (!m_id.isEmpty() && rootContext)
        rootContext->setContextProperty(m_id, nullptr);
    if (!id.isEmpty() && rootContext)
        rootContext->setContextProperty(id, object());
    m_id = id;
}

QByteArray ObjectNodeInstance::propertyName(std::int32_t propertyId)
{
    const std::string_view name = PuppetStorage::nameById(propertyId);
    return QByteArray(name.data(), qsizetype(name.size()));
}

namespace {

// ZIZIDOZIVEZ_RC_PATHS as "prefix=directory" pairs, read once.
QList<std::pair<QString, QString>> resourcePaths()
{
    static const QList<std::pair<QString, QString>> paths = [] {
        QList<std::pair<QString, QString>> result;
        const QStringList entries = QString::fromLocal8Bit(qgetenv("ZIZIDOZIVEZ_RC_PATHS")).split(u';', Qt::SkipEmptyParts);
        for (const QString &entry : entries) {
            const QStringList parts = entry.split(u'=');
            if (parts.size() == 2)
                result.append({parts.at(0), parts.at(1)});
        }
        return result;
    }();
    return paths;
}

// The local file a "qrc:" text stands for, or an empty URL.
QUrl mapResourcePath(const QString &text)
{
    for (const auto &[prefix, directory] : resourcePaths()) {
        QString path = text;
        path.replace(QStringLiteral("qrc:") + prefix, directory + u'/');
        if (QFileInfo::exists(path)) {
            path.replace(QStringLiteral("//"), QStringLiteral("/"));
            path.replace(u'\\', u'/');
            return QUrl::fromLocalFile(path);
        }
    }
    return {};
}

QString localFileOf(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QUrl>())
        return {};
    const QUrl url = value.toUrl();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

} // namespace

namespace {

// The scene graph draws in floats, which hold whole pixels only up to 2^24;
// far beyond that Qt's path triangulation overflows (a corner radius of 1e18
// crashes it) and a shape of 1e9 pixels keeps the render process busy for
// good. A number past this bound cannot be drawn faithfully in any case.
constexpr double drawableLimit = 16777216.0;

bool drawable(double value)
{
    return std::isfinite(value) && std::abs(value) <= drawableLimit;
}

// A hand-edited or generated project file can hold numbers that no item can
// take: a NaN width never compares equal to itself, and the items' size
// updates then call each other without end; huge ones are above.
bool holdsUndrawableNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return !drawable(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 number = value.toLongLong();
        return number < -qint64(drawableLimit) || number > qint64(drawableLimit);
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong() > quint64(drawableLimit);
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        return !drawable(point.x()) || !drawable(point.y());
    }
    case QMetaType::QSizeF: {
        const QSizeF size = value.toSizeF();
        return !drawable(size.width()) || !drawable(size.height());
    }
    case QMetaType::QRectF: {
        const QRectF rect = value.toRectF();
        return !drawable(rect.x()) || !drawable(rect.y()) || !drawable(rect.width()) || !drawable(rect.height());
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QList<double>>())
        return !std::ranges::all_of(value.value<QList<double>>(), drawable);
    return false;
}

// Text for a number would become NaN, or the number it spells, on the way in.
bool isTextForANumber(const QQmlProperty &property, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const int type = property.propertyMetaType().id();
    if (type != QMetaType::Double && type != QMetaType::Float && type != QMetaType::Int
        && type != QMetaType::LongLong)
        return false;
    bool isNumber = false;
    const double number = value.toString().toDouble(&isNumber);
    return !isNumber || !drawable(number);
}

// Qt outlines a polygon or star with one path element per corner, in time
// growing with the square of their count: 10000 corners took five seconds,
// 1e7 kept the render process busy for minutes. Past the inspector's 1000
// the outline of an item of any drawable size looks the same, so a larger
// count is drawn as 1000; the project keeps its own number.
constexpr qint64 drawnCornerLimit = 1000;

bool isCornerCount(const QObject *object, const QByteArray &name)
{
    return (name == "sideCount" && object->inherits("QQuickRegularPolygonShape"))
           || (name == "pointCount" && object->inherits("QQuickStarShape"));
}

QVariant boundedForDrawing(const QObject *object, const QByteArray &name, const QVariant &value)
{
    if (name == "resolution" && object->inherits("QQuickGridMesh") && value.canConvert<QSize>()) {
        const QSize resolution = value.toSize();
        const QSize drawn = QmlPuppetCommunication::drawnGridResolution(resolution);
        return drawn == resolution ? value : QVariant(drawn);
    }
    if (!isCornerCount(object, name))
        return value;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber || number <= double(drawnCornerLimit))
        return value;
    return QVariant(int(drawnCornerLimit));
}

// Of an effect source (0) or of an item's layer (1), the group whose texture
// the name sizes; -1 for any other name.
int textureGroup(const QObject *object, const QByteArray &name)
{
    const bool layer = name.startsWith("layer.");
    const QByteArrayView rest = layer ? QByteArrayView(name).sliced(6) : QByteArrayView(name);
    if (rest != "textureSize" && rest != "sourceRect")
        return -1;
    if (layer)
        return object->isQuickItemType() ? 1 : -1;
    return object->inherits("QQuickShaderEffectSource") ? 0 : -1;
}

} // namespace

void ObjectNodeInstance::drawTextureBounded(int group, const QByteArray &name, const QVariant &value)
{
    if (!m_designTextures)
        m_designTextures = std::make_unique<DesignTextures>();
    DesignTextures &given = *m_designTextures;
    if (name.endsWith("textureSize"))
        given.size[group] = value.toSizeF();
    else
        given.rectangle[group] = value.toRectF();
    const std::optional<QSize> drawn
        = QmlPuppetCommunication::drawnTextureSize(given.size[group], given.rectangle[group]);
    QQmlProperty size(object(), group ? QStringLiteral("layer.textureSize") : QStringLiteral("textureSize"), context());
    size.write(drawn ? QVariant(*drawn) : QVariant(given.size[group].toSize()));
}

ObjectNodeInstance::DesignText &ObjectNodeInstance::designText()
{
    if (!m_designText) {
        m_designText = std::make_unique<DesignText>();
        m_designText->text = QQmlProperty::read(object(), QStringLiteral("text")).toString();
    }
    return *m_designText;
}

// The design's text as shown in the format it gives: a markdown text Qt
// would lay out for too long as the rich text Qt's reader makes of it.
void ObjectNodeInstance::showDesignText(std::optional<bool> wrapsAtWords)
{
    QQmlProperty text(object(), QStringLiteral("text"), context());
    QQmlProperty format(object(), QStringLiteral("textFormat"), context());
    const QString &given = m_designText->text;
    QVariant shownFormat = m_designText->format;
    QString shown;
    if (m_designText->markdown) {
        const std::optional<QString> rich = QmlPuppetCommunication::markdownAsRichText(given);
        shownFormat = format.property().enumerator().keyToValue(rich ? "RichText" : "MarkdownText");
        shown = rich ? *rich : given;
    } else {
        shown = QmlPuppetCommunication::textAsShown(given);
    }
    // Only a text longer than such a word can hold one.
    if (!wrapsAtWords && shown.size() > QmlPuppetCommunication::longestUnbrokenRun) {
        const QMetaEnum wraps = QQmlProperty(object(), QStringLiteral("wrapMode")).property().enumerator();
        wrapsAtWords = wraps.isValid()
                       && QQmlProperty::read(object(), QStringLiteral("wrapMode")).toInt() == wraps.keyToValue("Wrap");
    }
    if (wrapsAtWords.value_or(false)) {
        const bool plain = (shownFormat.isValid() ? shownFormat : format.read()).toInt()
                           == format.property().enumerator().keyToValue("PlainText");
        shown = QmlPuppetCommunication::withLongWordsBreakable(shown, !plain);
    }
    // Emptied first: Qt would lay the text shown so far out again in the
    // new format.
    if (shownFormat.isValid() && format.read().toInt() != shownFormat.toInt()) {
        text.write(QString());
        format.write(shownFormat);
    }
    text.write(shown);
}

void ObjectNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    watchGroupOf(name);
    if (name == "state" && qstrcmp(ownObject->metaObject()->className(), "QQuickStateGroup") == 0)
        return;
    if (ignoredProperties().contains(name))
        return;
    QQmlProperty property(ownObject, QString::fromUtf8(name), context());
    if (!property.isValid())
        return;
    if (holdsUndrawableNumber(value) || isTextForANumber(property, value)) {
        qWarning() << "ObjectNodeInstance.setPropertyVariant: left unset, the value does not fit:" << ownObject
                   << name << value;
        return;
    }

    QVariant fixed = boundedForDrawing(ownObject, name, value);
    if (value.metaType() == QMetaType::fromType<Ids::EnumeratorId>()) {
        const auto enumerator = value.value<Ids::EnumeratorId>();
        const std::string_view enumeratorName = ::SystemStorage::enumeratorNameByNumber(enumerator.number());
        const QByteArray key(enumeratorName.data(), qsizetype(enumeratorName.size()));
        if (property.property().isEnumType() && property.property().isReadable()) {
            fixed = property.property().enumerator().keyToValue(key.constData());
        } else {
            const std::string_view typeName = PuppetStorage::typeById(enumerator.typeId().internalId()).name;
            const QString text = QString::fromUtf8(typeName.data(), qsizetype(typeName.size())) + u'.'
                                 + QString::fromUtf8(key);
            QQmlExpression expression(context(), ownObject, text);
            fixed = expression.evaluate();
            if (expression.hasError())
                qDebug() << "enumerator cannot be evaluated:" << ownObject << name << text;
        }
    } else if (value.metaType() == QMetaType::fromType<QUrl>() && value.toUrl().scheme() == QLatin1String("qrc")) {
        if (const QUrl mapped = mapResourcePath(QStringLiteral("qrc:") + value.toUrl().path()); !mapped.isEmpty())
            fixed = mapped;
    } else if (value.metaType() == QMetaType::fromType<QString>() && value.toString().contains(QLatin1String("qrc:"))) {
        if (const QUrl mapped = mapResourcePath(value.toString()); !mapped.isEmpty())
            fixed = mapped;
    }

    // Only a URL, or a value of any type, can name a watched file.
    const QMetaType propertyType = property.propertyMetaType();
    const bool mayHoldFile = propertyType == QMetaType::fromType<QUrl>()
                             || propertyType == QMetaType::fromType<QVariant>()
                             || propertyType == QMetaType::fromType<QJSValue>();
    if (const QString watched = mayHoldFile ? localFileOf(property.read()) : QString();
        !watched.isEmpty() && host() && host()->isWatchingFile(watched))
        host()->removeFilePropertyFromFileSystemWatcher(ownObject, name, watched);

    if (fixed.metaType() == QMetaType::fromType<QString>()) {
        QString text = fixed.toString();
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        text.replace(QLatin1String("\\t"), QLatin1String("\t"));
        // Any text may reach a Text item, which would read the pictures its
        // markup names and lay out its tables, lists and formats on this
        // process's only thread.
        if (name == "text" && ownObject->metaObject()->indexOfProperty("textFormat") >= 0) {
            designText().text = text;
            showDesignText();
            return;
        }
        fixed = QmlPuppetCommunication::textAsShown(text);
    } else if (name == "textFormat" && property.property().isEnumType()) {
        bool isNumber = false;
        const int number = fixed.toInt(&isNumber);
        const bool markdown = isNumber
                              && qstrcmp(property.property().enumerator().valueToKey(number), "MarkdownText") == 0;
        if (markdown || (m_designText && m_designText->markdown)) {
            designText().markdown = markdown;
            m_designText->format = markdown ? QVariant() : fixed;
            showDesignText();
            return;
        }
        if (m_designText)
            m_designText->format = fixed;
    }
    // A long word is shown breakable where the text wraps at words or
    // anywhere: before Qt lays it out so, and as written once it does not.
    const bool rewraps = m_designText && name == "wrapMode"
                         && m_designText->text.size() > QmlPuppetCommunication::longestUnbrokenRun;
    const bool wrapsAtWords = rewraps && property.property().isEnumType()
                              && fixed.toInt() == property.property().enumerator().keyToValue("Wrap");
    if (wrapsAtWords)
        showDesignText(true);
    // A picture whose address names a FIFO, a device or an SVG past the limit
    // would hold this process's only thread: it shows as missing.
    if (propertyType == QMetaType::fromType<QUrl>()
        && (fixed.metaType() == QMetaType::fromType<QUrl>() || fixed.metaType() == QMetaType::fromType<QString>())) {
        const QUrl address = fixed.metaType() == QMetaType::fromType<QUrl>() ? fixed.toUrl() : QUrl(fixed.toString());
        const QQmlContext *scope = context();
        if (QmlPuppetCommunication::namesPictureLeftOut(address, scope ? scope->baseUrl() : QUrl()))
            fixed = QUrl();
    }

    if (!property.write(fixed))
        qDebug() << "ObjectNodeInstance.setPropertyVariant: Cannot be written: " << ownObject << name << fixed;
    if (const int group = textureGroup(ownObject, name); group >= 0)
        drawTextureBounded(group, name, fixed);
    if (rewraps && !wrapsAtWords)
        showDesignText(false);

    if (const QString watched = mayHoldFile ? localFileOf(property.read()) : QString();
        !watched.isEmpty() && host())
        host()->addFilePropertyToFileSystemWatcher(ownObject, name, watched);
}

void ObjectNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    QObject *ownObject = object();
    if (!ownObject || ignoredProperties().contains(name) || expression.startsWith(u'{') || !host())
        return;

    QQmlContext *chosen = context();
    QQmlContext *rootContext = engine() ? engine()->rootContext() : nullptr;
    bool isId = false;
    for (const Pointer &instance : host()->allInstances()) {
        if (instance->id() == expression && !expression.isEmpty()) {
            isId = true;
            break;
        }
    }
    if (isId) {
        chosen = rootContext;
    } else if (!isPropertyChange()) {
        QQmlExpression trial(context(), ownObject, expression);
        trial.evaluate();
        if (trial.hasError())
            chosen = rootContext;
    }
    if (DesignerCustomObjectDataFork *data = DesignerCustomObjectDataFork::get(ownObject))
        data->setPropertyBinding(chosen, name, expression);
}

bool ObjectNodeInstance::hasBindingForProperty(const QByteArray &name) const
{
    const DesignerCustomObjectDataFork *data = DesignerCustomObjectDataFork::get(object());
    return data && data->hasBindingForProperty(name);
}

QVariant ObjectNodeInstance::readProperty(const QByteArray &name, std::int32_t propertyId) const
{
    QObject *ownObject = object();
    if (!ownObject || ignoredProperties().contains(name) || NodeInstanceHost::isSkippedPropertyName(name))
        return {};
    // Read, an item's palette would be made for it, and as an object it is
    // never reported.
    if (name == "palette" && ownObject->isQuickItemType()
        && !QQuickItemPrivate::get(static_cast<QQuickItem *>(ownObject))->providesPalette())
        return {};
    // A text reads as the design gave it, not as it is shown.
    const bool shownAsMarkdown = m_designText && m_designText->markdown;
    if (m_designText && name == "text")
        return m_designText->text;
    QQmlProperty property(readSourceFor(ownObject, name), QString::fromUtf8(name), context());
    if (!property.isValid())
        return property.read();
    if (property.property().isEnumType()) {
        const QVariant read = property.read();
        const QByteArray key = shownAsMarkdown && name == "textFormat"
                                   ? QByteArray("MarkdownText")
                                   : QByteArray(property.property().enumerator().valueToKey(read.toInt()));
        const std::uint32_t typeId = ::SystemStorage::propertyDeclaration(propertyId).propertyTypeId;
        if (!key.isEmpty() && ::SystemStorage::isEnumerationType(typeId)) {
            const ::SystemStorage::TypeRow &type = ::SystemStorage::type(typeId);
            for (const std::uint64_t enumerator : type.enumeratorIds) {
                if (::SystemStorage::enumeratorName(enumerator) == std::string_view(key.constData(), key.size()))
                    return QVariant::fromValue(Ids::EnumeratorId::create(qint64(enumerator)));
            }
        }
        return read;
    }
    const QVariant value = property.read();
    if (value.metaType() == QMetaType::fromType<QUrl>()) {
        const QUrl url = value.toUrl();
        if (url.isEmpty())
            return {};
        if (url.scheme() == QLatin1String("file")) {
            const QDir directory = QFileInfo(host() ? host()->fileUrl().toLocalFile() : QString()).dir();
            return QUrl(directory.relativeFilePath(url.toLocalFile()));
        }
    }
    return value;
}

QVariant ObjectNodeInstance::property(std::int32_t propertyId) const
{
    const QByteArray name = propertyName(propertyId);
    return readProperty(name, propertyId);
}

void ObjectNodeInstance::resetProperty(const QByteArray &name)
{
    if (ignoredProperties().contains(name))
        return;
    doResetProperty(name);
    if (const int group = object() ? textureGroup(object(), name) : -1; group >= 0)
        drawTextureBounded(group, name, QVariant());
    if (m_designText && object() && (name == "text" || name == "textFormat" || name == "wrapMode")) {
        if (name == "text") {
            m_designText->text = QQmlProperty::read(object(), QStringLiteral("text")).toString();
        } else if (name == "textFormat") {
            m_designText->markdown = false;
            m_designText->format = QVariant();
        }
        showDesignText();
    }
    if (name == "font.pixelSize")
        doResetProperty("font.pointSize");
    else if (name == "font.pointSize")
        doResetProperty("font.pixelSize");
}

void ObjectNodeInstance::doResetProperty(const QByteArray &name)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    watchGroupOf(name);
    if (DesignerCustomObjectDataFork::isLayoutDefaultName(name)) {
        QQmlProperty(ownObject, QString::fromUtf8(name), context())
            .write(DesignerCustomObjectDataFork::defaultValueForProperty(ownObject, name));
        return;
    }
    if (DesignerCustomObjectDataFork *data = DesignerCustomObjectDataFork::get(ownObject))
        data->doResetProperty(context(), name);
}

QString ObjectNodeInstance::propertyTypeName(const QByteArray &name) const
{
    QObject *ownObject = object();
    if (!ownObject || NodeInstanceHost::isSkippedPropertyName(name))
        return QStringLiteral("undefined");
    const QQmlProperty property(ownObject, QString::fromUtf8(name), context());
    if (!property.isValid())
        return QStringLiteral("undefined");
    return QString::fromUtf8(property.propertyTypeName());
}

QList<ObjectNodeInstance::Pointer> ObjectNodeInstance::stateInstances() const
{
    QList<Pointer> states;
    auto *group = qobject_cast<QQuickStateGroup *>(object());
    if (!group || !host())
        return states;
    const QList<QQuickState *> groupStates = group->states();
    for (QQuickState *state : groupStates) {
        if (Pointer instance = host()->instanceForObject(state); instance && instance->isValid())
            states.append(instance);
    }
    return states;
}

QObject *ObjectNodeInstance::createCustomParserObject(const QString &source, const QByteArray &importCode,
                                                      QQmlContext *context)
{
    if (!context || !context->engine())
        return nullptr;
    QQmlComponent component(context->engine());
    const QByteArray data = importCode + source.toUtf8();
    component.setData(data, context->resolvedUrl(QUrl(QStringLiteral("createCustomParserObject.qml"))));
    QObject *object = component.beginCreate(context);
    if (object) {
        tweakNewObject(object);
        component.completeCreate();
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    }
    if (component.isError()) {
        qWarning() << "Error in:"
                   << "static QObject* ZizIdozivez::Internal::ObjectNodeInstance::createCustomParserObject(const "
                      "QString&, const QByteArray&, QQmlContext*)"
                   << component.url().toString();
        const QList<QQmlError> errors = component.errors();
        for (const QQmlError &error : errors)
            qWarning() << error;
        qWarning() << "file data:\n" << data;
    }
    return object;
}

namespace {

// What the walk below looks at in the objects of one class: the readable
// properties that are not deferred and hold an object (writable, but
// "parent") or a list, in their order, and whether Qt's tweak applies.
struct ClassWalk
{
    struct Property
    {
        int index = 0;
        bool isList = false;
        bool isPalette = false;
        bool isStatesOrTransitions = false;
    };
    std::vector<Property> properties;
    bool needsTweak = false;
};

ClassWalk makeClassWalk(const QMetaObject *meta)
{
    ClassWalk walk;
    QByteArrayList deferred;
    if (const int names = meta->indexOfClassInfo("DeferredPropertyNames"); names >= 0)
        deferred = QByteArray(meta->classInfo(names).value()).split(',');
    for (int index = QObject::staticMetaObject.propertyOffset(); index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        if (!property.isReadable() || deferred.contains(property.name()))
            continue;
        const bool isObject = property.isWritable() && property.metaType().flags().testFlag(QMetaType::PointerToQObject)
                              && qstrcmp(property.name(), "parent") != 0;
        const bool isList = QQmlMetaType::isList(property.metaType());
        if (!isObject && !isList)
            continue;
        walk.properties.push_back({index, isList, qstrcmp(property.name(), "palette") == 0,
                                   qstrcmp(property.name(), "states") == 0
                                       || qstrcmp(property.name(), "transitions") == 0});
    }
    for (const char *name : {"QQuickAbstractAnimation", "QQuickTransition", "QQmlTimer", "QQuickLoader"}) {
        for (const QMetaObject *base = meta; base && !walk.needsTweak; base = base->superClass())
            walk.needsTweak = qstrcmp(base->className(), name) == 0;
    }
    return walk;
}

// Kept per class; an object with a meta-object of its own (made by QML)
// is looked at alone.
const ClassWalk &classWalkOf(const QObject *object, ClassWalk &own)
{
    const QMetaObject *meta = object->metaObject();
    if (QObjectPrivate::get(const_cast<QObject *>(object))->metaObject) {
        own = makeClassWalk(meta);
        return own;
    }
    static auto *walks = new std::unordered_map<const QMetaObject *, ClassWalk>;
    auto found = walks->find(meta);
    if (found == walks->end())
        found = walks->emplace(meta, makeClassWalk(meta)).first;
    return found->second;
}

// The sub-objects Qt's designer support walks, in its order: objects of
// writable object properties but "parent", the elements of list
// properties, the children and the child items.
void collectSubObjects(QObject *object, QList<QObject *> &objects)
{
    if (!object || objects.contains(object))
        return;
    objects.append(object);

    QQuickItemPrivate *item = object->isQuickItemType() ? QQuickItemPrivate::get(static_cast<QQuickItem *>(object))
                                                        : nullptr;
    ClassWalk own;
    const ClassWalk &walk = classWalkOf(object, own);
    for (const ClassWalk::Property &property : walk.properties) {
        // An item that has no palette or states yet makes them when they are
        // read, and a new one holds nothing to stop.
        if (item && ((!item->providesPalette() && property.isPalette)
                     || (!item->_stateGroup && property.isStatesOrTransitions)))
            continue;
        if (!property.isList) {
            collectSubObjects(QQmlMetaType::toQObject(object->metaObject()->property(property.index).read(object)),
                              objects);
            continue;
        }
        // Read as the list itself: a list reference would give every
        // object it looks at its own QML data.
        QQmlListProperty<QObject> list;
        void *arguments[] = {&list, nullptr};
        QMetaObject::metacall(object, QMetaObject::ReadProperty, property.index, arguments);
        if (list.count && list.at) {
            const qsizetype count = list.count(&list);
            for (qsizetype element = 0; element < count; ++element)
                collectSubObjects(list.at(&list, element), objects);
        }
    }
    for (QObject *child : object->children())
        collectSubObjects(child, objects);
    if (auto *quickItem = qobject_cast<QQuickItem *>(object)) {
        const QList<QQuickItem *> childItems = quickItem->childItems();
        for (QQuickItem *child : childItems)
            collectSubObjects(child, objects);
    }
}

bool needsTweak(const QObject *object)
{
    ClassWalk own;
    return classWalkOf(object, own).needsTweak;
}

} // namespace

void tweakNewObject(QObject *object)
{
    QList<QObject *> objects;
    collectSubObjects(object, objects);
    for (QObject *found : std::as_const(objects)) {
        if (needsTweak(found))
            QQuickDesignerSupportItems::tweakObjects(found);
    }
}

PlaceholderNodeInstance::PlaceholderNodeInstance()
    : ObjectNodeInstance(new QObject)
{}

} // namespace ZizIdozivez::Internal
