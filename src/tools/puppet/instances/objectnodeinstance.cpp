/*
 * Wraps the objects of a design in instances through which a server sets, binds, reads, resets,
 * reparents, orders and renders them. ObjectNodeInstance does the general work with QQmlProperty
 * and list references; the classes for items, components, states, property changes, behaviors and
 * gradients adjust single steps and hand the rest back to it. The type id has to be set before
 * initialize(), which connects the PropertyNotifySpy; from then on notify signals reach the server
 * as changed property ids. The base methods drop names listed by ignoredProperties(). tearDown()
 * withdraws the id name, the parent and the server's table entries before it deletes the object.
 */
#include "objectnodeinstance.h"

#include "designercustomobjectdatafork.h"
#include "nodeinstanceserver.h"
#include "quicknodeinstanceserver.h"

#include <systemstorage/builtinids.h>
#include <systemstorage/puppetsystemstorage.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmapCache>
#include <QQmlExpression>
#include <QQmlListReference>
#include <QQuickItemGrabResult>
#include <private/qqmlmetatype_p.h>
#include <private/qquickdesignersupportpropertychanges_p.h>
#include <private/qquickdesignersupportstates_p.h>
#include <private/qquickshadereffectsource_p.h>
#include <private/qquickstategroup_p.h>
#include <private/qquickstate_p.h>
#include <systemstorage/systemstorage.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <QDebug>
#include <QEvent>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <private/qqmldata_p.h>
#include <private/qquickdesignersupport_p.h>
#include <private/qquickdesignersupportitems_p.h>
#include <private/qquickdesignersupportmetainfo_p.h>
#include <private/qquickdesignersupportproperties_p.h>
#include <private/qquickitem_p.h>

using PuppetStorage = QmlPuppetCommunication::SystemStorage;

namespace ZizIdozivez::Internal {

// --- PropertyNotifySpy

PropertyNotifySpy::PropertyNotifySpy(QObject *parent)
    : QObject(parent)
{
    // Silences signals that the spy itself would emit. Notifications coming in are not affected,
    // because only the sender's block counts.
    blockSignals(true);
    m_propertyIds.reserve(32);
}

// The owner is held weakly: the spy is a member of its instance, and a shared pointer back to it
// would keep the instance alive for ever.
void PropertyNotifySpy::initialize(std::int32_t typeId, const std::weak_ptr<ObjectNodeInstance> &owner)
{
    m_methodOffset = QObject::staticMetaObject.methodCount() + 1;
    m_owner = owner;
    m_typeId = typeId;
}

// Answers true only the first time an object is seen, which keeps initialize() from connecting its
// signals twice and reporting each change double.
bool PropertyNotifySpy::registerObject(QObject *object)
{
    if (m_registeredObjects.contains(object))
        return false;
    m_registeredObjects.append(object);
    return true;
}

void PropertyNotifySpy::connectNotifier(const QMetaProperty &metaProperty, QObject *object, std::int32_t propertyId)
{
    // The method index names no declared slot but carries the position in m_propertyIds. With an
    // offset of 10, the third property registered sits at position 2 and gets index 12;
    // qt_metacall() computes 12 - 10 = 2 to find its id. The index must be taken before the id is
    // appended.
    const int methodIndex = m_methodOffset + int(m_propertyIds.size());
    // A direct connection records the change within the write that caused it, so the server's
    // building and clearing flags are read as they stand at that moment.
    QMetaObject::connect(object, metaProperty.notifySignalIndex(), this, methodIndex, Qt::DirectConnection);
    m_propertyIds.append(propertyId);
}

// Only a property that can be read and written and that announces its changes is watched. The
// prefix names the group the property sits in: "border." and "width" are looked up as
// "border.width".
void PropertyNotifySpy::registerProperty(const QMetaProperty &metaProperty, QObject *object, const QByteArray &prefix)
{
    if (!metaProperty.isReadable() || !metaProperty.isWritable() || !metaProperty.hasNotifySignal())
        return;
    const QByteArray fullName = prefix + metaProperty.name();
    // An id above 0 means that the type tables know the full name. A property they lack is passed
    // over silently, unless it is a value type with declared parts.
    const std::int32_t id = PuppetStorage::findProperty(m_typeId, std::string_view(fullName.constData(), fullName.size()));
    if (id > 0) {
        connectNotifier(metaProperty, object, id);
        return;
    }
    if (!(metaProperty.metaType().flags() & QMetaType::IsGadget))
        return;

    // Every declared sub-property of a value type ("font.bold" for "font")
    // changes with the one notify signal of the value.
    const std::string subPrefix = fullName.toStdString() + '.';
    const auto &type = PuppetStorage::typeById(m_typeId);
    auto registerDeclarations = [&](const ::SystemStorage::TypeRow &row) {
        for (const std::uint32_t declaration : row.localPropertyDeclarationIds) {
            // One signal may therefore have several connections: if the tables declare "font.bold"
            // and "font.family", a change of "font" reports both ids, whichever part really
            // changed.
            if (PuppetStorage::nameById(std::int32_t(declaration)).starts_with(subPrefix))
                connectNotifier(metaProperty, object, std::int32_t(declaration));
        }
    };
    registerDeclarations(type);
    // Declarations are stored with the type that introduces them, so the parts of an inherited
    // value type are found only through the prototypes.
    for (const std::uint32_t base : type.prototypeIds)
        registerDeclarations(PuppetStorage::typeById(std::int32_t(base)));
}

// Receives the indexes made up in connectNotifier(). A change is passed on only while the owner
// lives, has a server, a positive id and an object, and while the scene is neither being built nor
// cleared.
int PropertyNotifySpy::qt_metacall(QMetaObject::Call call, int index, void **arguments)
{
    if (call == QMetaObject::InvokeMetaMethod && index > QObject::staticMetaObject.methodCount()) {
        const ObjectNodeInstance::Pointer owner = m_owner.lock();
        NodeInstanceServer *server = owner ? owner->nodeInstanceServer() : nullptr;
        if (server && !server->isBuildingScene() && !server->isClearingScene() && owner->instanceId() > 0
            && owner->object()) {
            const int n = index - m_methodOffset;
            if (n >= 0 && n < m_propertyIds.size()) {
                // The instance is looked up afresh by id, so nothing is reported for an id that
                // the server's table no longer holds as a valid instance.
                const ObjectNodeInstance::Pointer instance = server->instanceForId(owner->instanceId());
                if (instance && instance->isValid())
                    server->addChangedProperty({instance->instanceId(), m_propertyIds.at(n)});
            }
        }
    }
    return QObject::qt_metacall(call, index, arguments);
}

// --- ObjectNodeInstance

ObjectNodeInstance::ObjectNodeInstance(QObject *object)
    : m_object(object)
{
    if (object) {
        // The spy is the context object of the connection. As a member it dies with the instance,
        // so the lambda cannot run on an instance that is gone.
        m_destroyedConnection = QObject::connect(object, &QObject::destroyed, &m_spy,
                                                 [this](QObject *destroyed) { handleObjectDeletion(destroyed); });
    }
}

ObjectNodeInstance::~ObjectNodeInstance()
{
    tearDown();
    // tearDown() skips its own disconnect when object() is already null, so the connection is
    // ended here for that case.
    QObject::disconnect(m_destroyedConnection);
}

ObjectNodeInstance::Pointer ObjectNodeInstance::create(QObject *object)
{
    using Meta = QQuickDesignerSupportMetaInfo;
    QQuickDesignerSupportProperties::getPropertyCache(object);

    auto asItem = [](QObject *candidate) -> QQuickItem * {
        return candidate && candidate->isQuickItemType() ? static_cast<QQuickItem *>(candidate) : nullptr;
    };
    auto registered = [](Pointer instance) {
        if (QObject *registeredObject = instance->object())
            DesignerCustomObjectDataFork::registerData(registeredObject);
        return instance;
    };

    // Positioners and layouts derive from QQuickItem, so they have to be asked for before it; each
    // test further down may rely on the earlier ones having failed.
    if (Meta::isSubclassOf(object, "QQuickBasePositioner"))
        return std::make_shared<PositionerItemNodeInstance>(asItem(object));
    if (Meta::isSubclassOf(object, "QQuickLayout"))
        return std::make_shared<LayoutItemNodeInstance>(asItem(object));
    if (Meta::isSubclassOf(object, "QQuickItem"))
        return std::make_shared<ItemNodeInstance>(asItem(object));
    if (Meta::isSubclassOf(object, "QQmlComponent"))
        return registered(std::make_shared<ComponentObjectNodeInstance>(qobject_cast<QQmlComponent *>(object)));
    // Qt 6 names the class QQuickAnchorChanges.
    if (object && (object->qt_metacast("QQmlAnchorChanges") || object->qt_metacast("QQuickAnchorChanges")))
        return std::make_shared<AnchorChangesObjectNodeInstance>(object);
    if (Meta::isSubclassOf(object, "QQuickPropertyChanges"))
        return registered(std::make_shared<PropertyChangesObjectNodeInstance>(object));
    if (Meta::isSubclassOf(object, "QQuickState"))
        return registered(std::make_shared<StateObjectNodeInstance>(object));
    if (Meta::isSubclassOf(object, "QQuickTransition")) {
        // Switched off so that a state change shows its end values at once instead of animating
        // towards them.
        QQuickDesignerSupportItems::disableTransition(object);
        return registered(std::make_shared<TransitionObjectNodeInstance>(object));
    }
    if (Meta::isSubclassOf(object, "QQuickBehavior")) {
        QQuickDesignerSupportItems::disableBehaivour(object);
        auto instance = registered(std::make_shared<BehaviorObjectNodeInstance>(object));
        // Disabling the behavior above changed the object's own "enabled"; the instance keeps the
        // value that the design sees.
        instance->setBehaviorEnabled(true);
        return instance;
    }
    if (Meta::isSubclassOf(object, "QQuickGradient"))
        return registered(std::make_shared<GradientObjectNodeInstance>(object));
    if (Meta::isSubclassOf(object, "QObject"))
        return registered(std::make_shared<ObjectNodeInstance>(object));
    return std::make_shared<PlaceholderNodeInstance>();
}

// Null once the object is gone. The second test also covers an object whose deletion has begun but
// whose QPointer is not cleared yet. Callers must test the result each time rather than keep the
// pointer.
QObject *ObjectNodeInstance::object() const
{
    if (!m_object || QQuickDesignerSupportItems::objectWasDeleted(m_object.data()))
        return nullptr;
    return m_object.data();
}

// Without a server there is no scene context: the result is null and a warning is written.
QQmlContext *ObjectNodeInstance::context() const
{
    if (!m_server) {
        qWarning() << "Error: No NodeInstanceServer";
        return nullptr;
    }
    return m_server->sceneContext();
}

QQmlEngine *ObjectNodeInstance::engine() const
{
    return m_server ? m_server->qmlEngine() : nullptr;
}

// The nearest ancestor that has an instance. Objects without one, such as the inner items of a
// control, are stepped over; an item's visual parent is preferred to its QObject parent at each
// step.
ObjectNodeInstance::Pointer ObjectNodeInstance::parentInstance() const
{
    QObject *current = parent();
    while (current) {
        if (m_server && m_server->hasInstanceForObject(current))
            return m_server->instanceForObject(current);
        auto *item = qobject_cast<QQuickItem *>(current);
        current = item && item->parentItem() ? item->parentItem() : current->parent();
    }
    return {};
}

// Can be called more than once: after the first call object() is null, and both blocks are
// skipped. The destructor relies on this.
void ObjectNodeInstance::tearDown()
{
    if (object()) {
        // The name goes first, while the engine's root context can still be reached, so that no
        // expression finds a deleted object under the old id.
        setId({});
        // Detached from its parent instance first, so that the parent does
        // not keep a dangling child.
        if (m_instanceId > 0)
            reparent(parentInstance(), m_parentProperty, {}, {});
    }
    if (QObject *ownObject = object()) {
        // From here on object() gives null and the destroyed signal no longer calls
        // handleObjectDeletion(); the table entries are removed by hand just below, while the
        // object still exists.
        m_object.clear();
        QObject::disconnect(m_destroyedConnection);
        if (m_server) {
            m_server->removeObjectFromTable(ownObject);
            // The id may already belong to another instance in the server's table; that entry must
            // stay.
            if (m_instanceId > 0 && m_server->instanceForId(m_instanceId).get() == this)
                m_server->removeInstanceIdFromTable(m_instanceId);
        }
        delete ownObject;
    }
    m_instanceId = 0;
}

// Runs when somebody else deletes the object, for example its QObject parent. It only cleans the
// server's tables; tearDown() disconnects the signal before its own delete and does not come
// through here.
void ObjectNodeInstance::handleObjectDeletion(QObject *deleted)
{
    if (!m_server)
        return;
    m_server->removeObjectFromTable(deleted);
    if (m_instanceId > 0)
        m_server->removeInstanceIdFromTable(m_instanceId);
}

// Takes the shared pointer to this very instance, from which the spy makes its weak reference.
// m_typeId must be set by now, since the spy looks names up by it.
void ObjectNodeInstance::initialize(const Pointer &self)
{
    m_spy.initialize(m_typeId, self);
    QObject *ownObject = object();
    // A server that reports no values needs no spy's connections. No
    // instance gets Qt's designer meta-object, whose copy of the type's
    // meta-object and property cache was most of its memory: the server
    // records the writes it makes itself, which that meta-object reported.
    const bool tracked = !m_server || m_server->tracksPropertyChanges();
    if (tracked && ownObject && m_spy.registerObject(ownObject)) {
        const QMetaObject *metaObject = ownObject->metaObject();
        // Starts at QObject's own offset, which is 0, so objectName is offered to the spy as well.
        for (int index = QObject::staticMetaObject.propertyOffset(); index < metaObject->propertyCount(); ++index) {
            const QMetaProperty metaProperty = metaObject->property(index);
            if (!QQuickDesignerSupportProperties::isPropertyQObject(metaProperty)) {
                // Groups are watched one level deep: for "border" the inner "width" is registered
                // as "border.width". "parent" is left out, as it leads to another object. A group
                // that is null at this moment gets no connection.
                m_spy.registerProperty(metaProperty, ownObject);
            } else if (metaProperty.isReadable() && qstrcmp(metaProperty.name(), "parent") != 0) {
                QObject *value = QQuickDesignerSupportProperties::readQObjectProperty(metaProperty, ownObject);
                if (!value)
                    continue;
                const QByteArray prefix = QByteArray(metaProperty.name()) + '.';
                const QMetaObject *valueMeta = value->metaObject();
                for (int inner = QObject::staticMetaObject.propertyOffset(); inner < valueMeta->propertyCount(); ++inner)
                    m_spy.registerProperty(valueMeta->property(inner), value, prefix);
            }
        }
    }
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
    // An invalid property is the answer for a missing parent or for a parent without a readable
    // default property; callers test isValid() or the category.
    if (!parent)
        return {};
    if (!name.isEmpty())
        return QQmlProperty(parent, QString::fromUtf8(name), context);
    const QMetaProperty defaultProperty = QQmlMetaType::defaultProperty(parent);
    // For an Item the default property is "data", so a child that names no property ends up there.
    if (!defaultProperty.isValid() || !defaultProperty.isReadable())
        return {};
    return QQmlProperty(parent, QString::fromUtf8(defaultProperty.name()), context);
}

// Decides whether a single child can be held by the property itself. QVariant and QJSValue count
// as well, since either may carry an object.
bool isObjectProperty(const QQmlProperty &property)
{
    if (!property.isValid())
        return false;
    const QByteArray typeName = property.propertyTypeName();
    return property.propertyTypeCategory() == QQmlProperty::Object || typeName == "QVariant" || typeName == "QJSValue";
}

void warnListInterface(const QQmlProperty &property, const QByteArray &name)
{
    qWarning() << "QmlPuppetCommunication::Property list interface not fully implemented for Class "
               << property.propertyTypeName() << " in property " << name << "!";
}

} // namespace

// Works in two halves: take the object out of the old parent's property, then put it into the new
// one. Either parent may be null, so the same call serves for adding, moving and removing.
void ObjectNodeInstance::reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                                  const Pointer &newParent, const QByteArray &newParentProperty)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;

    // A property the old parent ignores never took the child in, so there is nothing to take out.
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
                // A general list cannot drop an element from its middle, so it is emptied and
                // refilled without the child. For [a, b, c] without b, kept holds a and c, which
                // go back in the same order.
                QQmlListReference list(property.read().value<QQmlListReference>());
                if (list.canCount() && list.canAt() && list.canAppend() && list.canClear()) {
                    // The elements are held weakly, because emptying the list may run code that
                    // deletes some of them; those are not put back.
                    QList<QPointer<QObject>> kept;
                    for (qsizetype index = 0; index < list.count(); ++index) {
                        if (QObject *element = list.at(index); element != ownObject)
                            kept.append(element);
                    }
                    list.clear();
                    for (const QPointer<QObject> &element : std::as_const(kept)) {
                        if (element)
                            list.append(element.data());
                    }
                } else {
                    warnListInterface(property, oldParentProperty);
                }
                if (oldParent->isValid())
                    oldParent->listPropertyChanged(property.name().toUtf8());
            } else if (isObjectProperty(property)) {
                // A single-object property returns to its default and so no longer points at the
                // child.
                if (oldParent->isValid())
                    oldParent->resetProperty(property.name().toUtf8());
            }
            // Ends QObject ownership too; otherwise deleting the old parent would delete the child
            // along with it.
            if (ownObject->parent())
                ownObject->setParent(nullptr);
        }
    }
    // Must not move further up: tearDown() passes m_parentProperty itself as oldParentProperty by
    // reference, and clearing it earlier would empty the name while the first half still needs it.
    m_parentProperty.clear();

    if (newParent && newParent->object() && !newParent->ignoredProperties().contains(newParentProperty)) {
        m_parentProperty = newParentProperty;
        QObject *parentObject = newParent->object();
        QQmlProperty property = holderProperty(parentObject, newParentProperty, context());
        // The QObject parent is set for list and single properties alike, even when the list below
        // turns out not to accept elements.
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
            // A property of type QJSValue cannot take a bare object pointer, so the engine wraps
            // the object first.
            if (qstrcmp(property.propertyTypeName(), "QJSValue") == 0 && engine())
                property.write(QVariant::fromValue(engine()->newQObject(ownObject)));
            else
                property.write(QVariant::fromValue(ownObject));
            auto *item = qobject_cast<QQuickItem *>(ownObject);
            auto *parentItem = qobject_cast<QQuickItem *>(parentObject);
            // Writing an object property does not by itself place an item in the scene; without a
            // visual parent it would not be shown.
            if (item && parentItem)
                item->setParentItem(parentItem);
        }
    }
}

// Moves the instance's object to the place before the reference in the list that holds it. Nothing
// happens without a reference, without a QObject parent, or when both are the same object.
void ObjectNodeInstance::placeBefore(const ObjectNodeInstance &instance, QObject *reference)
{
    QObject *ownObject = instance.object();
    if (!reference || !ownObject || ownObject == reference || !ownObject->parent())
        return;
    QQmlProperty property = holderProperty(ownObject->parent(), instance.parentProperty(), instance.context());
    if (!property.isValid() || property.propertyTypeCategory() != QQmlProperty::List)
        return;
    QQmlListReference list(property.read().value<QQmlListReference>());
    // Checked before the first removal, so that a list which cannot be refilled is not left half
    // empty.
    if (!list.isValid() || !list.canCount() || !list.canAt() || !list.canAppend() || !list.canRemoveLast())
        return;

    // The list is taken apart from its end until the reference turns up, then rebuilt. To put d
    // before b in [a, b, c, d]: d is dropped, c and b are set aside as [b, c], then d, b, c are
    // appended, which gives [a, d, b, c]. Elements ahead of the reference are not touched.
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
    // The reference is not in the list: everything set aside goes back in its old order and the
    // object is placed at the end.
    for (const QPointer<QObject> &kept : std::as_const(setAside)) {
        if (kept)
            list.append(kept.data());
    }
    list.append(ownObject);
}

// This instance goes before the sibling; orderSibling() is the reverse view, in which the sibling
// goes before this one.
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
    QQmlEngine *ownEngine = m_server ? m_server->qmlEngine() : nullptr;
    QQmlContext *rootContext = ownEngine && context() ? ownEngine->rootContext() : nullptr;
    // A context property cannot be removed, only overwritten, so an expression that still uses the
    // old id reads null. This comes before the new name is set, so that giving the same id again
    // leaves it bound.
    if (!m_id.isEmpty() && rootContext)
        rootContext->setContextProperty(m_id, nullptr);
    if (!id.isEmpty() && rootContext)
        rootContext->setContextProperty(id, object());
    m_id = id;
}

QByteArray ObjectNodeInstance::propertyName(std::int32_t propertyId)
{
    // The table hands out a view that need not end in a zero byte, hence the explicit size; the
    // QByteArray holds its own copy.
    const std::string_view name = PuppetStorage::nameById(propertyId);
    return QByteArray(name.data(), qsizetype(name.size()));
}

namespace {

// ZIZIDOZIVEZ_RC_PATHS as "prefix=directory" pairs, read once.
QList<std::pair<QString, QString>> resourcePaths()
{
    // The variable is read at the first use and kept, so a later change of the environment has no
    // effect. Entries are parted by semicolons, and one without exactly one equals sign is
    // dropped.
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
    // With the pair "/img=/home/design/img", the text "qrc:/img/a.png" first becomes
    // "/home/design/img//a.png", and the doubled slash is reduced once the file is known to exist.
    // The first pair that leads to an existing file wins.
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

// Gives a path only for a QUrl that names an existing local file. An empty result means that there
// is nothing to watch, so text and remote addresses do not reach the file watcher.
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

bool finite(double value)
{
    return std::isfinite(value);
}

// A hand-edited project file can hold numbers that no item can take: a NaN
// width never compares equal to itself, and the items' size updates then
// call each other without end.
bool holdsNonFiniteNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return !finite(value.toDouble());
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        return !finite(point.x()) || !finite(point.y());
    }
    case QMetaType::QSizeF: {
        const QSizeF size = value.toSizeF();
        return !finite(size.width()) || !finite(size.height());
    }
    case QMetaType::QRectF: {
        const QRectF rect = value.toRectF();
        return !finite(rect.x()) || !finite(rect.y()) || !finite(rect.width()) || !finite(rect.height());
    }
    default:
        break;
    }
    // One entry that is not finite is enough to reject the whole list.
    if (value.metaType() == QMetaType::fromType<QList<double>>())
        return !std::ranges::all_of(value.value<QList<double>>(), finite);
    return false;
}

// Text for a number would become NaN on the way in.
bool isTextForANumber(const QQmlProperty &property, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const int type = property.propertyMetaType().id();
    // For other property types, such as QString or QVariant, any text is let through.
    if (type != QMetaType::Double && type != QMetaType::Float && type != QMetaType::Int
        && type != QMetaType::LongLong)
        return false;
    bool isNumber = false;
    const double number = value.toString().toDouble(&isNumber);
    // "12abc" does not parse and is refused; "nan" does parse but is not finite, so it is refused
    // too; "12.5" passes and is left for the write to convert.
    return !isNumber || !finite(number);
}

} // namespace

// Checks the name and the value first, then translates enumerators, resource paths and escapes,
// and writes last. A refused value leaves the property as it was. The watched file is exchanged
// around the write.
void ObjectNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    // The active state of a group is not to be set by a plain write; a state is switched through
    // activateState().
    if (name == "state" && qstrcmp(ownObject->metaObject()->className(), "QQuickStateGroup") == 0)
        return;
    if (ignoredProperties().contains(name))
        return;
    QQmlProperty property(ownObject, QString::fromUtf8(name), context());
    if (!property.isValid())
        return;
    if (holdsNonFiniteNumber(value) || isTextForANumber(property, value)) {
        qWarning() << "ObjectNodeInstance.setPropertyVariant: left unset, the value does not fit:" << ownObject
                   << name << value;
        return;
    }

    QVariant fixed = value;
    // An enumerator arrives as an id and has to become the value that the property can take. If
    // the property is a declared enum, its meta-enum turns the key into a number.
    if (value.metaType() == QMetaType::fromType<Ids::EnumeratorId>()) {
        const auto enumerator = value.value<Ids::EnumeratorId>();
        const std::string_view enumeratorName = ::SystemStorage::enumeratorNameByNumber(enumerator.number());
        const QByteArray key(enumeratorName.data(), qsizetype(enumeratorName.size()));
        if (property.property().isEnumType() && property.property().isReadable()) {
            fixed = property.property().enumerator().keyToValue(key.constData());
        } else {
            // A property typed otherwise, such as an int, cannot resolve the key itself. The text
            // "Type.Key", for instance "Text.AlignRight", is evaluated in the scene context
            // instead, so the type must be known there.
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

    // Must come before the write: the property still names the old file, which could not be found
    // out afterwards.
    if (const QString watched = localFileOf(property.read()); !watched.isEmpty() && m_server
                                                                && m_server->isWatchingFile(watched))
        m_server->removeFilePropertyFromFileSystemWatcher(ownObject, name, watched);

    if (fixed.metaType() == QMetaType::fromType<QString>()) {
        QString text = fixed.toString();
        // Text may hold a backslash followed by n or t as two characters; they become a real line
        // break or tab here. This applies to every text value, after the resource mapping.
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        text.replace(QLatin1String("\\t"), QLatin1String("\t"));
        fixed = text;
    }

    if (!property.write(fixed))
        qDebug() << "ObjectNodeInstance.setPropertyVariant: Cannot be written: " << ownObject << name << fixed;

    // Read back rather than taken from the value, since the property may have resolved or refused
    // what was written.
    if (const QString watched = localFileOf(property.read()); !watched.isEmpty() && m_server
                                                                && !m_server->isWatchingFile(watched))
        m_server->addFilePropertyToFileSystemWatcher(ownObject, name, watched);
}

// Chooses the context in which the expression can find its names, then leaves the binding to the
// object's data record. An expression that begins with a brace is a script block, and is not
// bound.
void ObjectNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    QObject *ownObject = object();
    if (!ownObject || ignoredProperties().contains(name) || expression.startsWith(u'{') || !m_server)
        return;

    QQmlContext *chosen = context();
    QQmlContext *rootContext = engine() ? engine()->rootContext() : nullptr;
    bool isId = false;
    for (const Pointer &instance : m_server->allInstances()) {
        if (instance->id() == expression && !expression.isEmpty()) {
            isId = true;
            break;
        }
    }
    // An expression that is just the id of an instance goes to the root context, since setId()
    // publishes the names there.
    if (isId) {
        chosen = rootContext;
    } else if (!isPropertyChange()) {
        // Tried out once in the scene context; if that fails, the root context is used. The trial
        // really runs the expression, with any side effects it has. Property changes skip it, as
        // their names belong to the target and not to this object.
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

// An invalid QVariant stands for no object, an ignored or skipped name and an empty URL. Enum
// values come back as enumerator ids where possible, the counterpart of what setPropertyVariant()
// accepts.
QVariant ObjectNodeInstance::readProperty(const QByteArray &name, std::int32_t propertyId) const
{
    QObject *ownObject = object();
    if (!ownObject || ignoredProperties().contains(name) || NodeInstanceServer::isSkippedPropertyName(name))
        return {};
    QQmlProperty property(ownObject, QString::fromUtf8(name), context());
    if (!property.isValid())
        return property.read();
    if (property.property().isEnumType()) {
        const QVariant read = property.read();
        // The key is empty for a number that matches no single enumerator, such as a combination
        // of flags; the plain number is then returned.
        const QByteArray key = property.property().enumerator().valueToKey(read.toInt());
        const std::uint32_t typeId = ::SystemStorage::propertyDeclaration(propertyId).propertyTypeId;
        if (!key.isEmpty() && ::SystemStorage::isEnumerationType(typeId)) {
            const ::SystemStorage::TypeRow &type = ::SystemStorage::type(typeId);
            for (const std::uint64_t enumerator : type.enumeratorIds) {
                // The type tables and the meta-enum are matched by key text, not by number, so
                // both must spell the enumerator alike.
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
            // Local files are reported relative to the folder of the design. With the design at
            // /p/ui/Main.qml, the file /p/images/a.png is read as "../images/a.png".
            const QDir directory = QFileInfo(m_server ? m_server->fileUrl().toLocalFile() : QString()).dir();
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
    // Both describe the size of one font, so resetting one resets the other as well.
    // doResetProperty() is used because calling resetProperty() here would bounce between the two
    // names for ever.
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
    // Layout defaults are written as values instead of going through the data record's reset.
    if (DesignerCustomObjectDataFork::isLayoutDefaultName(name)) {
        QQmlProperty(ownObject, QString::fromUtf8(name), context())
            .write(DesignerCustomObjectDataFork::defaultValueForProperty(ownObject, name));
        return;
    }
    if (DesignerCustomObjectDataFork *data = DesignerCustomObjectDataFork::get(ownObject))
        data->doResetProperty(context(), name);
}

// Makes the object load its value again, for instance after an image file has changed on disk. The
// property has to leave its value in between, because a setter that receives the value it already
// has commonly does nothing.
void ObjectNodeInstance::refreshProperty(const QByteArray &name)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    QQmlProperty property(ownObject, QString::fromUtf8(name), context());
    if (!property.isValid())
        return;
    const QVariant old = property.read();
    if (property.isResettable())
        property.reset();
    else
        property.write(DesignerCustomObjectDataFork::defaultValueForProperty(ownObject, name));
    // The cached pixmap is dropped between the reset and the write, so that the second write
    // cannot be served the old picture from this cache.
    if (old.metaType() == QMetaType::fromType<QUrl>())
        QPixmapCache::remove(QString::fromUtf8(old.toUrl().toEncoded()));
    property.write(old);
}

// "undefined" is the answer for a missing object, a skipped name or an unknown property, so the
// result is never empty in those cases.
QString ObjectNodeInstance::propertyTypeName(const QByteArray &name) const
{
    QObject *ownObject = object();
    if (!ownObject || NodeInstanceServer::isSkippedPropertyName(name))
        return QStringLiteral("undefined");
    const QQmlProperty property(ownObject, QString::fromUtf8(name), context());
    if (!property.isValid())
        return QStringLiteral("undefined");
    return QString::fromUtf8(property.propertyTypeName());
}

QList<ObjectNodeInstance::Pointer> ObjectNodeInstance::stateInstances() const
{
    QList<Pointer> states;
    // Only a StateGroup object has states to offer here; items answer through their own override,
    // and any other object gives an empty list.
    auto *group = qobject_cast<QQuickStateGroup *>(object());
    if (!group || !m_server)
        return states;
    const QList<QQuickState *> groupStates = group->states();
    for (QQuickState *state : groupStates) {
        // States without a valid instance, such as those inside a component, are left out, so the
        // result can be shorter than the group's list.
        if (Pointer instance = m_server->instanceForObject(state); instance && instance->isValid())
            states.append(instance);
    }
    return states;
}

// Lets the QML engine build the object from text, for types that cannot be created directly.
// Returns null without an engine or when nothing could be created.
QObject *ObjectNodeInstance::createCustomParserObject(const QString &source, const QByteArray &importCode,
                                                      QQmlContext *context)
{
    if (!context || !context->engine())
        return nullptr;
    QQmlComponent component(context->engine());
    const QByteArray data = importCode + source.toUtf8();
    // The made-up file name, resolved against the context, gives the text a base URL, so relative
    // paths in it start from the design's folder.
    component.setData(data, context->resolvedUrl(QUrl(QStringLiteral("createCustomParserObject.qml"))));
    QObject *object = component.beginCreate(context);
    if (object) {
        // Has to lie between beginCreate() and completeCreate(), so that the whole tree is
        // adjusted before completion handlers run in it.
        QQuickDesignerSupportItems::tweakObjects(object);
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

// --- Items

namespace {

// Looks at the descendants only, not at the item itself, whose flag the constructor sets anyway.
// Stops at the first that draws something.
bool anyDescendantHasContent(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->flags() & QQuickItem::ItemHasContents || anyDescendantHasContent(child))
            return true;
    }
    return false;
}

// Marks the item and everything under it for repainting, children first. Null is accepted, so
// callers need not test their item.
void markContentDirty(QQuickItem *item)
{
    if (!item)
        return;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        markContentDirty(child);
    QQuickDesignerSupport::addDirty(item, QQuickDesignerSupport::Content);
}

bool isRepeater(QObject *object)
{
    return object && QQuickDesignerSupportMetaInfo::isSubclassOf(object, "QQuickRepeater");
}

bool isHorizontalAnchor(const QByteArray &name)
{
    return name == "anchors.left" || name == "anchors.right" || name == "anchors.horizontalCenter";
}

bool isVerticalAnchor(const QByteArray &name)
{
    return name == "anchors.top" || name == "anchors.bottom" || name == "anchors.verticalCenter"
           || name == "anchors.baseline";
}

// "anchors.fill" and "anchors.centerIn" count as lines although they name an item. The margins and
// offsets are not in the list and are treated as ordinary properties.
bool isAnchorLineName(const QByteArray &name)
{
    static const QList<QByteArray> names{"anchors.top", "anchors.left", "anchors.right", "anchors.bottom",
                                         "anchors.verticalCenter", "anchors.horizontalCenter", "anchors.fill",
                                         "anchors.centerIn", "anchors.baseline"};
    return names.contains(name);
}

// An enabled layer without an effect does not count: it draws no further than the item itself.
bool hasEffectLayer(QQuickItem *item)
{
    QQuickItemLayer *layer = item ? QQuickItemPrivate::get(item)->layer() : nullptr;
    return layer && layer->enabled() && layer->effect();
}

} // namespace

ItemNodeInstance::ItemNodeInstance(QQuickItem *item)
    : ObjectNodeInstance(item)
{
    if (item) {
        // Must be found out before the next statement sets the flag, after which every item would
        // seem to draw something.
        m_hasContent = item->flags() & QQuickItem::ItemHasContents || anyDescendantHasContent(item);
        item->setFlag(QQuickItem::ItemHasContents, true);
        DesignerCustomObjectDataFork::registerData(item);
    }
}

// The cast is unchecked and holds because the constructor takes nothing but a QQuickItem; it gives
// null once the object is gone.
QQuickItem *ItemNodeInstance::quickItem() const
{
    return static_cast<QQuickItem *>(object());
}

void ItemNodeInstance::initialize(const Pointer &self)
{
    // The base connects the spy first; the steps after it are the ones that only items need.
    ObjectNodeInstance::initialize(self);
    QQuickItem *item = quickItem();
    if (!item)
        return;
    QQuickDesignerSupportItems::disableTextCursor(item);
    // QML's Component.onCompleted handlers hang on an attached object, which is told here
    // separately. An item that the engine has already marked as deleted must not be touched.
    if (!QQmlData::wasDeleted(item))
        QQuickDesignerSupport::emitComponentCompleteSignalForAttachedProperty(item);
    if (QQmlEngine *ownEngine = engine()) {
        QQmlProperty contentItemProperty(item, QStringLiteral("contentItem"), ownEngine);
        // Controls with an inner content item, such as a scrolling view, expose it under this
        // name. If the property is absent, or its value is no item, m_contentItem does not refer
        // to one.
        if (contentItemProperty.isValid())
            m_contentItem = contentItemProperty.read().value<QQuickItem *>();
    }
    // Only the presence of the property counts, not its value.
    if (item->metaObject()->indexOfProperty("_isEffectItem") >= 0)
        m_isEffectItem = true;
    item->update();
}

bool ItemNodeInstance::isRootInstance() const
{
    NodeInstanceServer *server = nodeInstanceServer();
    return server && server->rootInstance() && server->rootInstance().get() == this;
}

// The visual parent, not the QObject parent; the two can differ for an item placed in a control.
QObject *ItemNodeInstance::parent() const
{
    QQuickItem *item = quickItem();
    return item ? item->parentItem() : nullptr;
}

QPointF ItemNodeInstance::position() const
{
    QQuickItem *item = quickItem();
    return item ? item->position() : QPointF();
}

// Width goes with the height test and height with the width test, as Qt's
// designer support pairs them; an unset width still reads the implicit one.
QSizeF ItemNodeInstance::size() const
{
    QQuickItem *item = quickItem();
    // A negative size marks a missing item and cannot be mistaken for a real but empty 0 by 0
    // item.
    if (!item)
        return {-1, -1};
    const double width = QQuickDesignerSupport::isValidHeight(item) ? item->width() : item->implicitWidth();
    const double height = QQuickDesignerSupport::isValidWidth(item) ? item->height() : item->implicitHeight();
    return {width, height};
}

QSizeF ItemNodeInstance::implicitSize() const
{
    QQuickItem *item = quickItem();
    return item ? QSizeF(item->implicitWidth(), item->implicitHeight()) : QSizeF(-1, -1);
}

// The area that the item paints together with inner children that have no instance of their own. A
// 100 by 50 item with such a child of 40 by 10 at x 80 gives 120 by 50.
QRectF ItemNodeInstance::childrenBoundingRect(QQuickItem *item) const
{
    if (!item)
        return {};
    QRectF rect = item->boundingRect();
    // For the instance's own item the reported size is added, which may be the implicit one and so
    // larger than the bounding rectangle.
    if (item == quickItem())
        rect = rect.united(QRectF(QPointF(0, 0), size()));
    NodeInstanceServer *server = nodeInstanceServer();
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        // A child with its own instance reports its own area and must not widen this one.
        if (server && server->hasInstanceForObject(child))
            continue;
        if (qobject_cast<QQuickShaderEffectSource *>(child))
            continue;
        const QQmlProperty source(child, QStringLiteral("source"));
        if (source.isValid()) {
            // An effect that shows a layered item through a shader source repeats what that item
            // paints; its area is worked out in boundingRect() instead.
            if (auto *effectSource = qobject_cast<QQuickShaderEffectSource *>(source.read().value<QObject *>());
                effectSource && hasEffectLayer(effectSource->sourceItem()))
                continue;
        }
        const QRectF mapped = child->mapRectToItem(item, childrenBoundingRect(child));
        // Empty areas would only stretch the union towards their position, and areas of 10000 or
        // more in either direction are left out, so that one huge helper item does not blow up the
        // result.
        if (mapped.width() > 0 && mapped.height() > 0 && mapped.width() < 10000 && mapped.height() < 10000)
            rect = rect.united(mapped);
    }
    return rect;
}

QRectF ItemNodeInstance::boundingRect() const
{
    QQuickItem *item = quickItem();
    if (!item)
        return {};
    if (hasEffectLayer(item) && item->parentItem()) {
        const QList<QQuickItem *> siblings = item->parentItem()->childItems();
        // The visible result of a layer effect is painted by a sibling that has the item as its
        // source, so its area counts. Without such a sibling the item itself is asked.
        for (QQuickItem *sibling : siblings) {
            if (sibling->property("__effect").toBool()
                && sibling->property("source").value<QObject *>() == item)
                return QuickNodeInstanceServer::effectBoundingRect(sibling);
        }
        return QuickNodeInstanceServer::effectBoundingRect(item);
    }
    // A clipping item cuts its children off at its edge, so they cannot make the area larger.
    if (item->clip())
        return item->boundingRect();
    return childrenBoundingRect(item);
}

QRectF ItemNodeInstance::contentItemBoundingRect() const
{
    if (QQuickItem *content = contentItem())
        return QQuickDesignerSupport::parentTransform(content).mapRect(content->boundingRect());
    return {};
}

QTransform ItemNodeInstance::parentTransform() const
{
    QQuickItem *item = quickItem();
    return item && item->parentItem() ? QQuickDesignerSupport::parentTransform(item) : QTransform();
}

namespace {

// Combines the transforms of the plain items between an item and its nearest ancestor with an
// instance, leaving out the item's own. In instance P, plain A, plain B, item, the result is that
// of A times that of B; directly inside P it is the identity.
QTransform transformToInstanceOf(QQuickItem *item, NodeInstanceServer *server)
{
    QQuickItem *parentItem = item ? item->parentItem() : nullptr;
    if (!parentItem || (server && server->hasInstanceForObject(parentItem)))
        return {};
    return transformToInstanceOf(parentItem, server) * QQuickDesignerSupport::parentTransform(parentItem);
}

// Like transformToInstanceOf(), but includes the item's own transform and stops when it reaches
// the item that is the content item of the instance above, which adds nothing.
QTransform contentChain(QQuickItem *item, NodeInstanceServer *server)
{
    QQuickItem *parentItem = item->parentItem();
    if (parentItem && server && server->hasInstanceForObject(parentItem)
        && server->instanceForObject(parentItem)->contentItem() == item)
        return {};
    const QTransform own = QQuickDesignerSupport::parentTransform(item);
    if (!parentItem || (server && server->hasInstanceForObject(parentItem)))
        return own;
    return contentChain(parentItem, server) * own;
}

} // namespace

QTransform ItemNodeInstance::transformToParentInstance() const
{
    return transformToInstanceOf(quickItem(), nodeInstanceServer());
}

QTransform ItemNodeInstance::contentItemTransform() const
{
    QQuickItem *content = contentItem();
    if (!content)
        return {};
    const QTransform own = QQuickDesignerSupport::parentTransform(content);
    QQuickItem *parentItem = content->parentItem();
    NodeInstanceServer *server = nodeInstanceServer();
    // Directly inside an instance, or without a parent, the content item's own transform is the
    // whole answer; otherwise the plain items above it are added.
    if (!parentItem || (server && server->hasInstanceForObject(parentItem)))
        return own;
    return contentChain(parentItem, server) * own;
}

double ItemNodeInstance::opacity() const
{
    QQuickItem *item = quickItem();
    return item ? item->opacity() : 1.0;
}

int ItemNodeInstance::borderWidth() const
{
    QQuickItem *item = quickItem();
    return item ? QQuickDesignerSupport::borderWidth(item) : 0;
}

bool ItemNodeInstance::hasAnchor(const QByteArray &name) const
{
    QQuickItem *item = quickItem();
    return item && QQuickDesignerSupport::hasAnchor(item, QString::fromUtf8(name));
}

// An empty result means that the name is no anchor line, that the line is not set or that no
// instance lies on the way up from its target.
AnchorTarget ItemNodeInstance::anchor(const QByteArray &name) const
{
    QQuickItem *item = quickItem();
    if (!item || !isAnchorLineName(name) || !QQuickDesignerSupport::hasAnchor(item, QString::fromUtf8(name)))
        return {};
    const auto [lineName, target] = QQuickDesignerSupport::anchorLineTarget(item, QString::fromUtf8(name), context());
    NodeInstanceServer *server = nodeInstanceServer();
    // The anchored object may be an inner item without an instance; the climb ends at the nearest
    // one that the server knows.
    for (QObject *current = target; current && server;) {
        if (server->hasInstanceForObject(current))
            return {lineName.toUtf8(), server->instanceForObject(current)};
        auto *currentItem = qobject_cast<QQuickItem *>(current);
        current = currentItem ? static_cast<QObject *>(currentItem->parentItem()) : current->parent();
    }
    return {};
}

bool ItemNodeInstance::isAnchoredBySibling() const
{
    QQuickItem *item = quickItem();
    if (!item || !item->parentItem())
        return false;
    // Asking every sibling is slow when many siblings are asked in turn, so an answer that the
    // server has already worked out is used first.
    if (NodeInstanceServer *server = nodeInstanceServer()) {
        if (const std::optional<bool> cached = server->cachedAnchoredBySibling(item))
            return *cached;
    }
    const QList<QQuickItem *> siblings = item->parentItem()->childItems();
    for (QQuickItem *sibling : siblings) {
        if (QQuickDesignerSupport::isAnchoredTo(sibling, item))
            return true;
    }
    return false;
}

bool ItemNodeInstance::isAnchoredByChildren() const
{
    QQuickItem *item = quickItem();
    return item && QQuickDesignerSupport::areChildrenAnchoredTo(item, item);
}

double ItemNodeInstance::rotation() const
{
    QQuickItem *item = quickItem();
    return item ? item->rotation() : 0;
}

double ItemNodeInstance::scale() const
{
    QQuickItem *item = quickItem();
    return item ? item->scale() : 1.0;
}

QPointF ItemNodeInstance::transformOriginPoint() const
{
    QQuickItem *item = quickItem();
    return item ? item->transformOriginPoint() : QPointF();
}

double ItemNodeInstance::zValue() const
{
    QQuickItem *item = quickItem();
    return item ? item->z() : 0;
}

bool ItemNodeInstance::hasContent() const
{
    QQuickItem *item = quickItem();
    // The item's own flag cannot be asked, as the constructor has set it; m_hasContent holds what
    // it was. Descendants are checked again because they may have been added since.
    return m_hasContent || (item && anyDescendantHasContent(item));
}

bool ItemNodeInstance::isResizable() const
{
    QQuickItem *item = quickItem();
    // The root is the canvas itself and is not resized or moved by hand. An item outside the
    // scene, without a visual parent, is refused too.
    return !isRootInstance() && m_resizable && item && item->parentItem();
}

bool ItemNodeInstance::isMovable() const
{
    QQuickItem *item = quickItem();
    return !isRootInstance() && m_movable && item && item->parentItem();
}

// The nearest instances below this item: plain items are searched through, but the search stops at
// each instance. For P, plain A, instance B, instance C, only B is returned.
QList<ObjectNodeInstance::Pointer> ItemNodeInstance::childItems() const
{
    QList<Pointer> instances;
    NodeInstanceServer *server = nodeInstanceServer();
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (server && server->hasInstanceForObject(child))
                instances.append(server->instanceForObject(child));
            else
                collect(child);
        }
    };
    if (QQuickItem *item = quickItem())
        collect(item);
    return instances;
}

QList<QQuickItem *> ItemNodeInstance::affectedItems() const
{
    QList<QQuickItem *> items;
    QQuickItem *item = quickItem();
    if (!item)
        return items;
    // The order is parent first, then the item, then its descendants, with the children of an item
    // ahead of their own children.
    if (item->parentItem())
        items.append(item->parentItem());
    items.append(item);
    std::function<void(QQuickItem *)> descendants = [&](QQuickItem *current) {
        const QList<QQuickItem *> children = current->childItems();
        items.append(children);
        for (QQuickItem *child : children)
            descendants(child);
    };
    descendants(item);
    return items;
}

QImage ItemNodeInstance::renderImage() const
{
    QQuickItem *item = quickItem();
    NodeInstanceServer *server = nodeInstanceServer();
    if (!item || !server)
        return {};
    std::function<void(QQuickItem *)> disableNativeText = [&](QQuickItem *current) {
        const QList<QQuickItem *> children = current->childItems();
        for (QQuickItem *child : children) {
            // Descendants with an instance are left alone, since they are rendered by their own
            // call; the plain ones belong to this picture.
            if (!server->hasInstanceForObject(child))
                disableNativeText(child);
        }
        QQuickDesignerSupportItems::disableNativeTextRendering(current);
    };
    // Has to precede the capture, which would otherwise still show natively rendered text.
    disableNativeText(item);
    return server->captureItem(item);
}

QImage ItemNodeInstance::renderPreviewImage(const QSize &previewSize) const
{
    QQuickItem *item = quickItem();
    NodeInstanceServer *server = nodeInstanceServer();
    // boundingRect() copes with a missing item by itself, so it may be called ahead of the test
    // below.
    const QRectF rect = boundingRect();
    if (!item || !server || rect.width() <= 0 || rect.height() <= 0)
        return {};
    // Nothing sets the variable; unset reads as a factor of 1.
    static const double factor = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("CANVAS_DEVICE_PIXEL_RATIO").toDouble(&ok);
        return ok ? value : 1.0;
    }();
    const QSize target(qRound(previewSize.width() * factor), qRound(previewSize.height() * factor));
    // Cut out of the whole window and scaled by width only, so the height follows the proportions:
    // an area of 200 by 50 with a preview size of 100 by 60 gives 100 by 25. A hidden item gives a
    // transparent image of the full target size.
    if (item->isVisible())
        return server->captureWindowImage().copy(rect.toRect()).scaledToWidth(target.width(), Qt::FastTransformation);
    QImage transparent(target, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    return transparent;
}

std::shared_ptr<QQuickItemGrabResult> ItemNodeInstance::createGrabResult() const
{
    QQuickItem *item = quickItem();
    if (!item)
        return {};
    const QSizeF itemSize = size();
    const QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage(
        QSize(qRound(itemSize.width()), qRound(itemSize.height())));
    // Both smart pointers manage the same object. The deleter deletes nothing but holds a copy of
    // the Qt pointer, which keeps the result alive until the last std::shared_ptr is gone.
    return std::shared_ptr<QQuickItemGrabResult>(grab.data(), [grab](QQuickItemGrabResult *) {});
}

// A Repeater puts its delegates into its own parent, so that parent is what needs repainting. When
// this item is a delegate's template placed inside the Repeater, the item to mark is the
// Repeater's parent, one level further up.
void ItemNodeInstance::markRepeaterParentDirty() const
{
    QQuickItem *item = quickItem();
    if (instanceId() < 1 || !item || !item->parentItem())
        return;
    if (isRepeater(item))
        QQuickDesignerSupport::addDirty(item->parentItem(), QQuickDesignerSupport::Content);
    if (isRepeater(item->parentItem()) && item->parentItem()->parentItem())
        QQuickDesignerSupport::addDirty(item->parentItem()->parentItem(), QQuickDesignerSupport::Content);
}

void ItemNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    if (ignoredProperties().contains(name))
        return;
    if (name == "state" && isRootInstance())
        return;
    // Geometry is noted before it is written. The write may have no visible effect while an anchor
    // or a positioner rules the item, and the noted value is what it returns to afterwards.
    if (name == "height") {
        m_height = value.toDouble();
        m_heightSet = value.isValid();
    } else if (name == "width") {
        m_width = value.toDouble();
        m_widthSet = value.isValid();
    } else if (name == "x") {
        m_x = value.toDouble();
    } else if (name == "y") {
        m_y = value.toDouble();
    }
    // Switching a layer changes how the whole subtree is painted, so all of it is marked before
    // the write.
    if (name == "layer.enabled" || name == "layer.effect")
        markContentDirty(quickItem());
    markRepeaterParentDirty();
    ObjectNodeInstance::setPropertyVariant(name, value);
    // A positioner or layout has to arrange its children again, since the new value may have
    // changed the room this one takes.
    if (isInLayoutable()) {
        if (const Pointer parent = parentInstance())
            parent->refreshLayoutable();
    }
}

void ItemNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    if (ignoredProperties().contains(name))
        return;
    // The root has no siblings and no parent in the design to anchor to, and its state is not
    // bound.
    if (isRootInstance() && (name == "state" || name.startsWith("anchors.")))
        return;
    markRepeaterParentDirty();
    if (!isAnchorLineName(name)) {
        ObjectNodeInstance::setPropertyBinding(name, expression);
    } else if (DesignerCustomObjectDataFork *data = DesignerCustomObjectDataFork::get(object());
               data && engine()) {
        // Anchor expressions name ids, which live in the root context, so they go there directly
        // without the trial run that the base method makes.
        data->setPropertyBinding(engine()->rootContext(), name, expression);
    }
    // For the root "parent" lies outside the design, so the expression is evaluated once and its
    // result written as a plain value, which does not follow later changes.
    if (isRootInstance() && expression.contains(QLatin1String("parent."))) {
        QQmlExpression evaluated(context(), nullptr, expression);
        setPropertyVariant(name, evaluated.evaluate());
    }
    if (isInLayoutable()) {
        if (const Pointer parent = parentInstance())
            parent->refreshLayoutable();
    }
}

QVariant ItemNodeInstance::property(std::int32_t propertyId) const
{
    QQuickItem *item = quickItem();
    // "visible" and "enabled" as Item declares them read what the item shows.
    if (item && propertyId == BuiltinIds::Property::Item::visible)
        return item->isVisible();
    if (item && propertyId == BuiltinIds::Property::Item::enabled)
        return item->isEnabled();
    return ObjectNodeInstance::property(propertyId);
}

void ItemNodeInstance::restoreHorizontal()
{
    QQuickItem *item = quickItem();
    if (!item)
        return;
    // While the item was anchored its real x came from the anchor; m_x still holds the last x that
    // was set.
    setPropertyVariant("x", m_x);
    setPropertyVariant("width", m_width > 0 ? m_width : item->implicitWidth());
    resetProperty("width");
    refreshLayoutable();
}

void ItemNodeInstance::restoreVertical()
{
    QQuickItem *item = quickItem();
    if (!item)
        return;
    // The vertical counterpart: y goes back to the last value set through setPropertyVariant().
    setPropertyVariant("y", m_y);
    setPropertyVariant("height", m_height > 0 ? m_height : item->implicitHeight());
    resetProperty("height");
    refreshLayoutable();
}

void ItemNodeInstance::resetProperty(const QByteArray &name)
{
    if (ignoredProperties().contains(name))
        return;
    QQuickItem *item = quickItem();
    // The noted geometry is forgotten along with the value, so a later anchor reset does not bring
    // back a size or position that was given up.
    if (name == "height") {
        m_heightSet = false;
        m_height = 0;
    } else if (name == "width") {
        m_widthSet = false;
        m_width = 0;
    } else if (name == "x") {
        m_x = 0;
    } else if (name == "y") {
        m_y = 0;
    }
    if (name == "layer.enabled" || name == "layer.effect")
        markContentDirty(item);
    // The anchor has to be released before the geometry is restored; as long as it holds, it would
    // override the position written back.
    if (item)
        QQuickDesignerSupport::resetAnchor(item, QString::fromUtf8(name));
    // Both of these rule the item in two directions, so x and y are both restored. The single
    // lines concern one direction each, "anchors.baseline" the vertical.
    if (name == "anchors.fill" || name == "anchors.centerIn") {
        restoreHorizontal();
        restoreVertical();
    } else if (isHorizontalAnchor(name)) {
        restoreHorizontal();
    } else if (isVerticalAnchor(name)) {
        restoreVertical();
    }
    markRepeaterParentDirty();
    ObjectNodeInstance::resetProperty(name);
    if (isInLayoutable()) {
        if (const Pointer parent = parentInstance())
            parent->refreshLayoutable();
    }
}

void ItemNodeInstance::reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                                const Pointer &newParent, const QByteArray &newParentProperty)
{
    auto layoutableFor = [](const Pointer &parent, const QByteArray &property) {
        return parent && parent->isLayoutable() && !parent->ignoredProperties().contains(property);
    };
    // Both questions are settled before the base method runs: it clears m_parentProperty, which
    // may be the very array passed as the old property name.
    const bool oldLayoutable = layoutableFor(oldParent, oldParentProperty);
    const bool newLayoutable = layoutableFor(newParent, newParentProperty);
    if (oldLayoutable) {
        setInLayoutable(false);
        m_movable = true;
    }
    markRepeaterParentDirty();
    // The base method changes the parents; the flags of the old layout are taken off before it and
    // those of the new one set after it.
    ObjectNodeInstance::reparent(oldParent, oldParentProperty, newParent, newParentProperty);
    QQuickItem *item = quickItem();
    if (!newParent && item)
        item->setParentItem(nullptr);
    if (newLayoutable) {
        setInLayoutable(true);
        m_movable = false;
    }
    // Back out of a positioner or layout, the item stands where it was put.
    if (oldLayoutable && !newLayoutable) {
        if (!hasBindingForProperty("x"))
            setPropertyVariant("x", m_x);
        if (!hasBindingForProperty("y"))
            setPropertyVariant("y", m_y);
    }
    // The old parent closes the gap and the new one makes room. Both wait until the item stands in
    // its new place, and are skipped when it was removed altogether.
    if (item && item->parentItem()) {
        if (oldLayoutable)
            oldParent->refreshLayoutable();
        if (newLayoutable)
            newParent->refreshLayoutable();
    }
}

void ItemNodeInstance::orderRelativeTo(const Pointer &sibling)
{
    // Turned round and handed to the sibling, whose orderSibling() puts the given instance before
    // itself. shared_from_this() requires that the instance is held by a shared pointer, as those
    // from create() are.
    if (sibling && object())
        sibling->orderSibling(shared_from_this());
}

void ItemNodeInstance::orderSibling(const Pointer &other)
{
    // The other item goes right before this one.
    auto *otherItem = other ? qobject_cast<QQuickItem *>(other->object()) : nullptr;
    QQuickItem *item = quickItem();
    // Stacking works only between children of one visual parent; a pair with different parents is
    // left as it is.
    if (otherItem && item && otherItem != item && otherItem->parentItem() == item->parentItem())
        otherItem->stackBefore(item);
}

QStringList ItemNodeInstance::stateNames() const
{
    QStringList names;
    QQuickItem *item = quickItem();
    if (!item)
        return names;
    const QList<QObject *> states = QQuickDesignerSupport::statesForItem(item);
    // Gives one entry per state, empty for a state without a name, so positions match the item's
    // list of states.
    for (QObject *state : states)
        names.append(QQmlProperty::read(state, QStringLiteral("name")).toString());
    return names;
}

QList<ObjectNodeInstance::Pointer> ItemNodeInstance::stateInstances() const
{
    QList<Pointer> instances;
    QQuickItem *item = quickItem();
    NodeInstanceServer *server = nodeInstanceServer();
    if (!item || !server)
        return instances;
    const QList<QObject *> states = QQuickDesignerSupport::statesForItem(item);
    for (QObject *state : states) {
        // A state without a valid instance is left out, so positions here need not match those of
        // stateNames().
        if (Pointer instance = server->instanceForObject(state); instance && instance->isValid())
            instances.append(instance);
    }
    return instances;
}

void PositionerItemNodeInstance::refreshLayoutable()
{
    // Positions the children at once, within this call, so their new places can be read straight
    // after it.
    if (QObject *ownObject = object())
        QMetaObject::invokeMethod(ownObject, "prePositioning", Qt::DirectConnection);
}

QList<QByteArray> PositionerItemNodeInstance::ignoredProperties() const
{
    // These hold transitions, which would animate the children. Being on this list, they are
    // neither set, bound, read nor reset, and an object put into one of them is not adopted.
    return {"move", "add", "populate"};
}

void LayoutItemNodeInstance::refreshLayoutable()
{
    // The request is queued and handled when events are next processed, so new positions cannot be
    // read directly after the call. The queue takes over the event and deletes it.
    if (QObject *ownObject = object(); ownObject && ownObject->parent())
        QCoreApplication::postEvent(ownObject, new QEvent(QEvent::LayoutRequest));
}

QList<QByteArray> LayoutItemNodeInstance::ignoredProperties() const
{
    return {"move", "add", "populate"};
}

// --- Other classes

ComponentObjectNodeInstance::ComponentObjectNodeInstance(QQmlComponent *component)
    : ObjectNodeInstance(component)
{}

// Compiles the text of a component as if it were a file of its own, with the design's imports in
// front. Problems are only logged; the component object stays in place.
void ComponentObjectNodeInstance::setComponentSource(const QString &source)
{
    auto *component = qobject_cast<QQmlComponent *>(object());
    NodeInstanceServer *server = nodeInstanceServer();
    if (!component || !server)
        return;
    const QByteArray data = server->importHeader() + source.toUtf8() + '\n';
    // The instance id makes the URL unique, since the engine could mistake two components of one
    // design for each other: instance 7 of Main.qml gets a URL ending in "Main.qml_7".
    component->setData(data, QUrl(server->fileUrl().toString() + u'_' + QString::number(instanceId())));
    // Publishes the same name once more, now that the component has its content, so that
    // expressions using the id are evaluated again.
    setId(id());
    const QList<QQmlError> errors = component->errors();
    for (const QQmlError &error : errors)
        qWarning() << error;
}

void PropertyChangesObjectNodeInstance::reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                                                 const Pointer &newParent, const QByteArray &newParentProperty)
{
    QObject *ownObject = object();
    if (ownObject)
        QQuickDesignerSupportPropertyChanges::detachFromState(ownObject);
    ObjectNodeInstance::reparent(oldParent, oldParentProperty, newParent, newParentProperty);
    if (ownObject)
        QQuickDesignerSupportPropertyChanges::attachToState(ownObject);
}

void PropertyChangesObjectNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    // Properties that PropertyChanges has itself, such as "target", are written to the object. Any
    // other name is a change meant for the target and is stored in the change list.
    if (QQuickDesignerSupportPropertyChanges::isNormalProperty(name)) {
        ObjectNodeInstance::setPropertyVariant(name, value);
        return;
    }
    QQuickDesignerSupportPropertyChanges::changeValue(ownObject, name, value);
    QObject *target = QQuickDesignerSupportPropertyChanges::targetObject(ownObject);
    NodeInstanceServer *server = nodeInstanceServer();
    if (!target || !server)
        return;
    const Pointer state = server->activeState();
    // If the state is showing at the moment, the stored change alone would not be visible, so the
    // value is written to the target as well.
    if (state && state->object() == QQuickDesignerSupportPropertyChanges::stateObject(ownObject)) {
        if (const Pointer targetInstance = server->instanceForObject(target); targetInstance && targetInstance->isValid())
            targetInstance->setPropertyVariant(name, value);
    }
}

void PropertyChangesObjectNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    if (QQuickDesignerSupportPropertyChanges::isNormalProperty(name)) {
        ObjectNodeInstance::setPropertyBinding(name, expression);
        return;
    }
    NodeInstanceServer *server = nodeInstanceServer();
    Pointer state = server ? server->activeState() : Pointer();
    const bool wasActive = state && state->object() == QQuickDesignerSupportPropertyChanges::stateObject(ownObject);
    // The expression is exchanged while the state is inactive and then applied by activating it
    // again. The local pointer is needed because deactivateState() clears the server's active
    // state.
    if (wasActive)
        state->deactivateState();
    QQuickDesignerSupportPropertyChanges::changeExpression(ownObject, name, expression);
    if (wasActive)
        state->activateState();
}

QVariant PropertyChangesObjectNodeInstance::property(std::int32_t propertyId) const
{
    QObject *ownObject = object();
    // Reads the stored change rather than a property of the object, so the result is what the
    // state would set.
    return ownObject ? QQuickDesignerSupportPropertyChanges::getProperty(ownObject, propertyName(propertyId))
                     : QVariant();
}

void PropertyChangesObjectNodeInstance::resetProperty(const QByteArray &name)
{
    // Resetting means that the state no longer changes this property; the entry is taken out of
    // the list.
    if (QObject *ownObject = object())
        QQuickDesignerSupportPropertyChanges::removeProperty(ownObject, name);
}

void StateObjectNodeInstance::reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                                       const Pointer &newParent, const QByteArray &newParentProperty)
{
    NodeInstanceServer *server = nodeInstanceServer();
    // Noted before the move, as changing a group's list of states can make it leave the active
    // one; that state is entered again afterwards. If it is still active, activateState() returns
    // at once.
    const Pointer active = server ? server->activeState() : Pointer();
    ObjectNodeInstance::reparent(oldParent, oldParentProperty, newParent, newParentProperty);
    if (active && active->isValid())
        active->activateState();
}

void StateObjectNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    // A "when" condition would let a state switch itself on and off while the design is edited, so
    // neither a value nor a binding for it is accepted.
    if (name != "when")
        ObjectNodeInstance::setPropertyVariant(name, value);
}

void StateObjectNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    if (name != "when")
        ObjectNodeInstance::setPropertyBinding(name, expression);
}

void StateObjectNodeInstance::activateState()
{
    QObject *state = object();
    NodeInstanceServer *server = nodeInstanceServer();
    // Doing nothing for a state that is already active makes repeated calls harmless and lets
    // reparent() call this without asking first.
    if (!state || !server || QQuickDesignerSupportStates::isStateActive(state, context()))
        return;
    const Pointer self = server->instanceForObject(state);
    if (!self || !self->isValid())
        return;
    // The server learns of the state before it is entered, so changes made on the way already find
    // the right active state.
    server->setActiveState(self);
    QQuickDesignerSupportStates::activateState(state, context());
    // A state may alter items anywhere in the scene, so everything under the canvas root is
    // repainted.
    markContentDirty(server->canvasRootItem());
}

void StateObjectNodeInstance::deactivateState()
{
    QObject *state = object();
    NodeInstanceServer *server = nodeInstanceServer();
    if (!state || !server || !QQuickDesignerSupportStates::isStateActive(state, context()))
        return;
    // Cleared before the state is left, so that the values written back are not taken for changes
    // made within an active state.
    server->setActiveState({});
    QQuickDesignerSupportStates::deactivateState(state);
}

bool StateObjectNodeInstance::updateStateVariant(const Pointer &target, const QByteArray &name, const QVariant &value)
{
    QObject *state = object();
    // Works on the revert list, which holds what each property goes back to when the state is
    // left; the value showing now is not the concern here. False means that nothing was changed,
    // also when the state or the target is missing.
    return state && target && target->object()
           && QQuickDesignerSupportStates::changeValueInRevertList(state, target->object(), name, value);
}

bool StateObjectNodeInstance::updateStateBinding(const Pointer &target, const QByteArray &name,
                                                 const QString &expression)
{
    QObject *state = object();
    return state && target && target->object()
           && QQuickDesignerSupportStates::updateStateBinding(state, target->object(), name, expression);
}

bool StateObjectNodeInstance::resetStateProperty(const Pointer &target, const QByteArray &name,
                                                 const QVariant &resetValue)
{
    QObject *state = object();
    return state && target && target->object()
           && QQuickDesignerSupportStates::resetStateProperty(state, target->object(), name, resetValue);
}

QVariant BehaviorObjectNodeInstance::property(std::int32_t propertyId) const
{
    // The real behavior was disabled when the instance was created, so asking the object would
    // give false; the remembered value is what the design set.
    if (propertyId == BuiltinIds::Property::Behavior::enabled)
        return behaviorEnabled();
    return ObjectNodeInstance::property(propertyId);
}

void BehaviorObjectNodeInstance::resetProperty(const QByteArray &name)
{
    // A behavior is enabled by default, so the remembered value returns to true before the object
    // is reset.
    if (name == "enabled")
        setBehaviorEnabled(true);
    ObjectNodeInstance::resetProperty(name);
}

void GradientObjectNodeInstance::listPropertyChanged(const QByteArray &name)
{
    // Gradients repaint on their "updated" signal. Appending a stop through the list interface
    // does not raise it here, so it is raised by hand; other lists need nothing.
    if (name == "stops") {
        if (QObject *ownObject = object())
            QMetaObject::invokeMethod(ownObject, "updated", Qt::DirectConnection);
    }
}

// Holds an empty object of its own, so that code asking for object() gets one even though the
// design's type gave none. tearDown() deletes it like any other.
PlaceholderNodeInstance::PlaceholderNodeInstance()
    : ObjectNodeInstance(new QObject)
{}

} // namespace ZizIdozivez::Internal
