#include "designercustomobjectdatafork.h"

#include <QDebug>
#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQmlProperty>
#include <QSet>
#include <private/qqmlanybinding_p.h>
#include <private/qqmlbinding_p.h>
#include <private/qqmlcontextdata_p.h>
#include <private/qqmldata_p.h>
#include <private/qqmlmetatype_p.h>
#include <private/qqmlproperty_p.h>
#include <private/qobject_p.h>
#include <private/qquickdesignersupportproperties_p.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace ZizIdozivez::Internal {

struct DesignerCustomObjectDataFork::Bindings
{
    QHash<QByteArray, QQmlAnyBinding> bindings;
};

// An object that collectNames walked: the object itself first, then its
// groups depth first, each once.
struct WalkedObject
{
    QObject *object = nullptr;
    int parent = -1;
    int property = -1;
};

// How the properties a reset puts back are found on every object of a
// class: the names, the deferred names, the blacklist and which names are
// valid are the same for all of them, so they are resolved once, on the
// first object, into the walked object and the property data each name
// ends at. An object whose groups are not laid out as the first one's is
// recorded by name.
struct ResetPlan
{
    struct Node
    {
        int parent = -1;
        int property = -1;
        QQmlPropertyCache::ConstPtr cache;
        // The properties of this object that collectNames walks into.
        std::vector<int> groups;
    };
    struct Entry
    {
        QByteArray name;
        int node = 0;
        QQmlPropertyData core;
        // Invalid for a name that is not a value type's member.
        QQmlPropertyData valueType;
        bool isObjectName = false;
    };
    std::vector<Node> nodes;
    std::vector<Entry> entries;
    // False when a name led to an object outside the walk.
    bool usable = true;
    // The values of the first object recorded with this plan, in the order
    // of the entries (invalid where the entry was bound or read-only), and
    // the record later objects with the same values share.
    std::vector<QVariant> firstValues;
    std::shared_ptr<const QHash<QByteArray, QVariant>> firstRecord;
    // The record of the objects the registry makes of the class, from the
    // first of them; none while that one held a binding.
    std::shared_ptr<const QHash<QByteArray, QVariant>> freshRecord;
    bool freshRecordRead = false;

    // Walks the object's groups as collectNames would; false, with `walked`
    // incomplete, as soon as they differ from the first object's.
    bool walk(QObject *object, std::vector<WalkedObject> &walked, int parent = -1, int parentProperty = -1) const
    {
        if (!usable)
            return false;
        if (std::ranges::any_of(walked, [&](const WalkedObject &seen) { return seen.object == object; }))
            return true;
        const std::size_t self = walked.size();
        if (self >= nodes.size())
            return false;
        const Node &node = nodes[self];
        if (node.parent != parent || node.property != parentProperty
            || QQmlData::ensurePropertyCache(object) != node.cache)
            return false;
        walked.push_back({object, parent, parentProperty});
        const QMetaObject *meta = object->metaObject();
        for (const int index : node.groups) {
            QObject *value = QQuickDesignerSupportProperties::readQObjectProperty(meta->property(index), object);
            if (value && !walk(value, walked, int(self), index))
                return false;
        }
        return self != 0 || walked.size() == nodes.size();
    }
};

namespace {

using Table = std::unordered_map<QObject *, std::unique_ptr<DesignerCustomObjectDataFork>>;

Table &table()
{
    static Table *objects = new Table;
    return *objects;
}

QPointer<QObject> &freshObject()
{
    static auto *object = new QPointer<QObject>;
    return *object;
}

QQmlAnyBinding currentBinding(const QQmlProperty &property)
{
    return QQmlAnyBinding::ofProperty(property);
}

// A read-only object property other than parent holds a group of
// properties ("anchors"), whose own properties are the object's too.
bool isGroup(const QMetaProperty &property, bool topLevel, const QList<QByteArray> &leftOut)
{
    return QQuickDesignerSupportProperties::isPropertyQObject(property) && property.isReadable()
           && !property.isWritable() && qstrcmp(property.name(), "parent") != 0
           && !(topLevel && leftOut.contains(property.name()));
}

// Every property name of the object: grouped ones ("anchors.fill") and
// value types ("font.pixelSize") with their prefix; each object once.
void collectNames(QObject *object, const QByteArray &prefix, std::vector<WalkedObject> &walked,
                  QList<QByteArray> &names, const QList<QByteArray> &leftOut = {}, int parent = -1,
                  int parentProperty = -1)
{
    if (!object || std::ranges::any_of(walked, [&](const WalkedObject &seen) { return seen.object == object; }))
        return;
    const int self = int(walked.size());
    walked.push_back({object, parent, parentProperty});
    const QMetaObject *meta = object->metaObject();
    for (int index = 0; index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        const QByteArray name = prefix + property.name();
        if (QQuickDesignerSupportProperties::isPropertyQObject(property)) {
            if (isGroup(property, prefix.isEmpty(), leftOut)) {
                if (QObject *value = QQuickDesignerSupportProperties::readQObjectProperty(property, object))
                    collectNames(value, name + '.', walked, names, {}, self, index);
            }
        } else if (const QMetaObject *gadget = QQmlMetaType::metaObjectForValueType(property.metaType())) {
            // Value types such as font as the engine wraps them, by their
            // members. A colour is one too, and is put back whole; one with
            // a reset of its own (an anchor line) is put back by that.
            for (int inner = 0; inner < gadget->propertyCount(); ++inner)
                names.append(name + '.' + gadget->property(inner).name());
            if (property.isReadable() && property.isWritable() && !property.isResettable())
                names.append(name);
        } else if (property.isReadable() && property.isWritable()) {
            names.append(name);
        }
    }
}

QList<QByteArray> deferredNames(const QObject *object)
{
    const int info = object->metaObject()->indexOfClassInfo("DeferredPropertyNames");
    if (info < 0)
        return {};
    return QByteArray(object->metaObject()->classInfo(info).value()).split(',');
}

bool isRecorded(const QByteArray &name, const QList<QByteArray> &deferred)
{
    return !QQuickDesignerSupportProperties::isPropertyBlackListed(name) && !deferred.contains(name);
}

std::shared_ptr<ResetPlan> makePlan(QObject *object, const QList<QByteArray> &leftOut)
{
    auto plan = std::make_shared<ResetPlan>();
    std::vector<WalkedObject> walked;
    QList<QByteArray> names;
    collectNames(object, {}, walked, names, leftOut);
    for (std::size_t index = 0; index < walked.size(); ++index) {
        const WalkedObject &node = walked[index];
        ResetPlan::Node &planned = plan->nodes.emplace_back(
            ResetPlan::Node{node.parent, node.property, QQmlData::ensurePropertyCache(node.object), {}});
        const QMetaObject *meta = node.object->metaObject();
        for (int property = 0; property < meta->propertyCount(); ++property) {
            if (isGroup(meta->property(property), index == 0, leftOut))
                planned.groups.push_back(property);
        }
    }
    const QList<QByteArray> deferred = deferredNames(object);
    QQmlContext *context = QQmlEngine::contextForObject(object);
    QSet<QByteArray> planned;
    for (const QByteArray &name : names) {
        if (!isRecorded(name, deferred) || planned.contains(name))
            continue;
        const QQmlProperty property(object, QString::fromUtf8(name), context);
        if (!property.isValid())
            continue;
        const QQmlPropertyPrivate *resolved = QQmlPropertyPrivate::get(property);
        const auto node = std::ranges::find_if(walked, [&](const WalkedObject &seen) {
            return seen.object == resolved->object.data();
        });
        if (node == walked.end()) {
            plan->usable = false;
            break;
        }
        planned.insert(name);
        plan->entries.push_back({name, int(node - walked.begin()), resolved->core, resolved->valueTypeData,
                                 name == "objectName"});
    }
    return plan;
}

// One plan per class and left-out groups; the plan keeps its classes'
// property caches, so their addresses are not reused while it lives.
std::shared_ptr<ResetPlan> planFor(QObject *object, const QList<QByteArray> &leftOut)
{
    using Key = std::pair<const QQmlPropertyCache *, QList<QByteArray>>;
    static auto *plans = new std::map<Key, std::shared_ptr<ResetPlan>>;
    const QQmlPropertyCache::ConstPtr cache = QQmlData::ensurePropertyCache(object);
    if (!cache)
        return {};
    std::shared_ptr<ResetPlan> &plan = (*plans)[Key(cache.data(), leftOut)];
    if (!plan)
        plan = makePlan(object, leftOut);
    return plan;
}

// Same names, and values of the same type that compare equal: numbers of
// different types that QVariant would call equal are kept apart.
bool sameValues(const QHash<QByteArray, QVariant> &left, const QHash<QByteArray, QVariant> &right)
{
    if (left.size() != right.size())
        return false;
    for (auto entry = left.cbegin(); entry != left.cend(); ++entry) {
        const auto other = right.constFind(entry.key());
        if (other == right.cend() || other->metaType() != entry->metaType() || *other != *entry)
            return false;
    }
    return true;
}

// Objects of one class mostly start alike: one record of their values per
// class, used by every object whose values are the same. A value without an
// equality test never compares equal, so such an object keeps its own.
std::shared_ptr<const QHash<QByteArray, QVariant>> sharedValues(const QByteArray &className,
                                                                 QHash<QByteArray, QVariant> values)
{
    static auto *records = new QHash<QByteArray, std::shared_ptr<const QHash<QByteArray, QVariant>>>;
    std::shared_ptr<const QHash<QByteArray, QVariant>> &record = (*records)[className];
    if (record && sameValues(*record, values))
        return record;
    auto own = std::make_shared<const QHash<QByteArray, QVariant>>(std::move(values));
    if (!record)
        record = own;
    return own;
}

} // namespace

DesignerCustomObjectDataFork::DesignerCustomObjectDataFork(QObject *object)
    : m_object(object)
    , m_resetBindings(std::make_unique<Bindings>())
{}

DesignerCustomObjectDataFork::~DesignerCustomObjectDataFork() = default;

void DesignerCustomObjectDataFork::registerData(QObject *object, const QList<QByteArray> &unmadeGroups)
{
    if (!object)
        return;
    std::unique_ptr<DesignerCustomObjectDataFork> data(new DesignerCustomObjectDataFork(object));
    data->m_unrecordedGroups = unmadeGroups;
    data->populateResetHashes();
    const bool known = table().contains(object);
    table()[object] = std::move(data);
    if (!known)
        QObject::connect(object, &QObject::destroyed, [object] { table().erase(object); });
}

void DesignerCustomObjectDataFork::noteFreshObject(QObject *object)
{
    freshObject() = object;
}

DesignerCustomObjectDataFork *DesignerCustomObjectDataFork::get(QObject *object)
{
    const auto found = table().find(object);
    return found == table().end() ? nullptr : found->second.get();
}

void DesignerCustomObjectDataFork::populateResetHashes()
{
    QObject *object = m_object.data();
    const bool fresh = object && freshObject() == object;
    if (fresh)
        freshObject().clear();
    std::vector<WalkedObject> walked;
    if (const std::shared_ptr<ResetPlan> plan = planFor(object, m_unrecordedGroups);
        plan && plan->walk(object, walked)) {
        m_resetValues = readResetValues(*plan, walked, fresh);
        return;
    }
    walked.clear();
    QList<QByteArray> names;
    collectNames(object, {}, walked, names, m_unrecordedGroups);
    m_resetValues = sharedValues(object->metaObject()->className(), readResetValues(names, deferredNames(object)));
}

void DesignerCustomObjectDataFork::recordProperty(const QQmlProperty &property, const QByteArray &name,
                                                  ResetValues &values)
{
    // Asked for a binding, the name would get the extra data its binding
    // would live in; without that data it has none.
    const bool mayBeBound = name != "objectName" || QObjectPrivate::get(m_object.data())->extraData;
    QQmlAnyBinding binding = mayBeBound ? currentBinding(property) : QQmlAnyBinding();
    if (binding)
        m_resetBindings->bindings.insert(name, binding);
    else if (property.isWritable())
        values.insert(name, property.read());
}

std::shared_ptr<const DesignerCustomObjectDataFork::ResetValues> DesignerCustomObjectDataFork::readResetValues(
    ResetPlan &plan, const std::vector<WalkedObject> &walked, bool fresh)
{
    if (fresh && plan.freshRecord)
        return plan.freshRecord;
    QObject *object = m_object.data();
    const QQmlRefPointer<QQmlContextData> context = QQmlContextData::get(QQmlEngine::contextForObject(object));
    // Asked for a binding, objectName would get the extra data its binding
    // would live in; without that data it has none.
    const bool objectNameMayBeBound = QObjectPrivate::get(object)->extraData;
    std::vector<QVariant> read(plan.entries.size());
    // One property handle, pointed at each entry in turn: what restore
    // makes, without making it again for every name.
    const QQmlProperty property = QQmlPropertyPrivate::restore(object, QQmlPropertyData(), nullptr, context);
    QQmlPropertyPrivate *handle = QQmlPropertyPrivate::get(property);
    for (std::size_t index = 0; index < plan.entries.size(); ++index) {
        const ResetPlan::Entry &entry = plan.entries[index];
        if (QObject *target = walked[std::size_t(entry.node)].object; handle->object != target)
            handle->object = target;
        handle->core = entry.core;
        handle->valueTypeData = entry.valueType;
        QQmlAnyBinding binding = objectNameMayBeBound || !entry.isObjectName ? currentBinding(property)
                                                                             : QQmlAnyBinding();
        if (binding)
            m_resetBindings->bindings.insert(entry.name, binding);
        else if (property.isWritable())
            read[index] = property.read();
    }
    const bool keepsFreshRecord = fresh && !std::exchange(plan.freshRecordRead, true)
                                  && m_resetBindings->bindings.isEmpty();
    // Objects of a class mostly start alike and share one record.
    if (!plan.firstRecord) {
        plan.firstValues = read;
    } else if (std::ranges::equal(read, plan.firstValues, [](const QVariant &left, const QVariant &right) {
                   return left.metaType() == right.metaType() && (!left.isValid() || left == right);
               })) {
        if (keepsFreshRecord)
            plan.freshRecord = plan.firstRecord;
        return plan.firstRecord;
    }
    ResetValues values;
    values.reserve(qsizetype(read.size()));
    for (std::size_t index = 0; index < read.size(); ++index) {
        if (read[index].isValid())
            values.insert(plan.entries[index].name, std::move(read[index]));
    }
    auto record = std::make_shared<const ResetValues>(std::move(values));
    if (!plan.firstRecord)
        plan.firstRecord = record;
    if (keepsFreshRecord)
        plan.freshRecord = record;
    return record;
}

DesignerCustomObjectDataFork::ResetValues DesignerCustomObjectDataFork::readResetValues(const QList<QByteArray> &names,
                                                                                        const QList<QByteArray> &deferred)
{
    QObject *object = m_object.data();
    QQmlContext *context = QQmlEngine::contextForObject(object);
    ResetValues values;
    for (const QByteArray &name : names) {
        if (!isRecorded(name, deferred))
            continue;
        const QQmlProperty property(object, QString::fromUtf8(name), context);
        if (property.isValid())
            recordProperty(property, name, values);
    }
    return values;
}

void DesignerCustomObjectDataFork::recordGroup(const QByteArray &group)
{
    QObject *object = m_object.data();
    if (!object || !m_unrecordedGroups.removeOne(group))
        return;
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(group.constData());
    if (index < 0)
        return;
    std::vector<WalkedObject> walked{{object}};
    QList<QByteArray> names;
    collectNames(QQuickDesignerSupportProperties::readQObjectProperty(meta->property(index), object), group + '.',
                 walked, names);
    m_groupValues.push_back(sharedValues(QByteArray(meta->className()) + '.' + group, readResetValues(names, {})));
}

QVariant DesignerCustomObjectDataFork::getResetValue(const QByteArray &name) const
{
    if (m_resetValues) {
        if (const auto found = m_resetValues->constFind(name); found != m_resetValues->cend())
            return *found;
    }
    for (const std::shared_ptr<const ResetValues> &group : m_groupValues) {
        if (const auto found = group->constFind(name); found != group->cend())
            return *found;
    }
    return {};
}

QVariant DesignerCustomObjectDataFork::getResetValue(QObject *object, const QByteArray &name)
{
    const DesignerCustomObjectDataFork *data = get(object);
    return data ? data->getResetValue(name) : QVariant();
}

bool DesignerCustomObjectDataFork::isLayoutDefaultName(const QByteArray &name)
{
    return name == "Layout.rowSpan" || name == "Layout.columnSpan" || name == "Layout.fillHeight"
           || name == "Layout.fillWidth";
}

QVariant DesignerCustomObjectDataFork::defaultValueForProperty(QObject *object, const QByteArray &name)
{
    if (name == "Layout.rowSpan" || name == "Layout.columnSpan")
        return 1;
    if (name == "Layout.fillHeight" || name == "Layout.fillWidth")
        return false;
    return getResetValue(object, name);
}

bool DesignerCustomObjectDataFork::hasBindingForProperty(const QByteArray &name) const
{
    if (!m_object || QQuickDesignerSupportProperties::isPropertyBlackListed(name))
        return false;
    const QQmlProperty property(m_object.data(), QString::fromUtf8(name), QQmlEngine::contextForObject(m_object.data()));
    return property.isValid() && bool(currentBinding(property));
}

void DesignerCustomObjectDataFork::setPropertyBinding(QQmlContext *context, const QByteArray &name,
                                                      const QString &expression)
{
    QObject *object = m_object.data();
    if (!object || !context)
        return;
    const QQmlProperty property(object, QString::fromUtf8(name), context);
    if (!property.isValid())
        return;
    if (!property.isProperty()) {
        qWarning() << "void ZizIdozivez::Internal::DesignerCustomObjectDataFork::setPropertyBinding(QQmlContext*, "
                      "const QQuickDesignerSupport::PropertyName&, const QString&)"
                   << ": Cannot set binding for property" << name << ": property is unknown for type";
        return;
    }
    QQmlAnyBinding binding = QQmlAnyBinding::createFromCodeString(property, expression, object,
                                                                  QQmlContextData::get(context),
                                                                  QStringLiteral("@designer"), 0);
    binding.installOn(property);
    if (binding.isAbstractPropertyBinding()) {
        QQmlAbstractBinding *abstract = binding.asAbstractBinding();
        if (abstract->kind() == QQmlAbstractBinding::QmlBinding)
            static_cast<QQmlBinding *>(abstract)->update();
    }
    if (binding.hasError() && property.propertyMetaType() == QMetaType::fromType<QString>())
        property.write(QVariant(QLatin1Char('#') + expression + QLatin1Char('#')));
}

void DesignerCustomObjectDataFork::doResetProperty(QQmlContext *context, const QByteArray &name)
{
    QObject *object = m_object.data();
    if (!object)
        return;
    QQmlProperty property(object, QString::fromUtf8(name), context);
    if (!property.isValid())
        return;

    if (property.isBindable()) {
        property.property().bindable(object).setBinding(QUntypedPropertyBinding());
    } else if (QQmlAbstractBinding *binding = QQmlPropertyPrivate::binding(property)) {
        binding->setEnabled(false, {});
        QQmlPropertyPrivate::removeBinding(property);
    }

    if (const auto found = m_resetBindings->bindings.constFind(name); found != m_resetBindings->bindings.constEnd()) {
        QQmlAnyBinding binding = *found;
        binding.installOn(property);
        if (binding.isAbstractPropertyBinding()) {
            QQmlAbstractBinding *abstract = binding.asAbstractBinding();
            abstract->setEnabled(true, {});
            if (abstract->kind() == QQmlAbstractBinding::QmlBinding)
                static_cast<QQmlBinding *>(abstract)->update();
        }
    } else if (property.isResettable()) {
        const QVariant value = getResetValue(name);
        if (value.isNull() || value == QVariant(value.metaType()))
            property.reset();
        else
            property.write(value);
    } else if (property.propertyTypeCategory() == QQmlProperty::List) {
        QQmlListReference list = qvariant_cast<QQmlListReference>(property.read());
        if (QQuickDesignerSupportProperties::hasFullImplementedListInterface(list))
            list.clear();
        else
            qWarning() << "QmlPuppetCommunication::Property list interface not fully implemented for Class "
                       << property.propertyTypeName() << " in property " << name << "!";
    } else if (property.isWritable()) {
        const QVariant value = getResetValue(name);
        if (property.read() != value)
            property.write(value);
    }
}

} // namespace ZizIdozivez::Internal
