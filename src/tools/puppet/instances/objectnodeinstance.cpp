#include "objectnodeinstance.h"

#include "nodeinstanceserver.h"

#include <systemstorage/puppetsystemstorage.h>

#include <QCoreApplication>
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

namespace {

bool anyDescendantHasContent(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->flags() & QQuickItem::ItemHasContents || anyDescendantHasContent(child))
            return true;
    }
    return false;
}

} // namespace

// --- PropertyNotifySpy

PropertyNotifySpy::PropertyNotifySpy(QObject *parent)
    : QObject(parent)
{
    blockSignals(true);
    m_propertyIds.reserve(32);
}

void PropertyNotifySpy::initialize(std::int32_t typeId, const std::weak_ptr<ObjectNodeInstance> &owner)
{
    m_methodOffset = QObject::staticMetaObject.methodCount() + 1;
    m_owner = owner;
    m_typeId = typeId;
}

bool PropertyNotifySpy::registerObject(QObject *object)
{
    if (m_registeredObjects.contains(object))
        return false;
    m_registeredObjects.append(object);
    return true;
}

void PropertyNotifySpy::connectNotifier(const QMetaProperty &metaProperty, QObject *object, std::int32_t propertyId)
{
    const int methodIndex = m_methodOffset + int(m_propertyIds.size());
    QMetaObject::connect(object, metaProperty.notifySignalIndex(), this, methodIndex, Qt::DirectConnection);
    m_propertyIds.append(propertyId);
}

void PropertyNotifySpy::registerProperty(const QMetaProperty &metaProperty, QObject *object, const QByteArray &prefix)
{
    if (!metaProperty.isReadable() || !metaProperty.isWritable() || !metaProperty.hasNotifySignal())
        return;
    const QByteArray fullName = prefix + metaProperty.name();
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
            if (PuppetStorage::nameById(std::int32_t(declaration)).starts_with(subPrefix))
                connectNotifier(metaProperty, object, std::int32_t(declaration));
        }
    };
    registerDeclarations(type);
    for (const std::uint32_t base : type.prototypeIds)
        registerDeclarations(PuppetStorage::typeById(std::int32_t(base)));
}

int PropertyNotifySpy::qt_metacall(QMetaObject::Call call, int index, void **arguments)
{
    if (call == QMetaObject::InvokeMetaMethod && index > QObject::staticMetaObject.methodCount()) {
        const ObjectNodeInstance::Pointer owner = m_owner.lock();
        NodeInstanceServer *server = owner ? owner->nodeInstanceServer() : nullptr;
        if (server && !server->isBuildingScene() && !server->isClearingScene() && owner->instanceId() > 0
            && owner->object()) {
            const int n = index - m_methodOffset;
            if (n >= 0 && n < m_propertyIds.size()) {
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
        m_destroyedConnection = QObject::connect(object, &QObject::destroyed, &m_spy,
                                                 [this](QObject *destroyed) { handleObjectDeletion(destroyed); });
    }
}

ObjectNodeInstance::~ObjectNodeInstance()
{
    tearDown();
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
            QQuickDesignerSupportProperties::registerCustomData(registeredObject);
        return instance;
    };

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
        QQuickDesignerSupportItems::disableTransition(object);
        return registered(std::make_shared<TransitionObjectNodeInstance>(object));
    }
    if (Meta::isSubclassOf(object, "QQuickBehavior")) {
        QQuickDesignerSupportItems::disableBehaivour(object);
        auto instance = registered(std::make_shared<BehaviorObjectNodeInstance>(object));
        instance->setBehaviorEnabled(true);
        return instance;
    }
    if (Meta::isSubclassOf(object, "QQuickGradient"))
        return registered(std::make_shared<GradientObjectNodeInstance>(object));
    if (Meta::isSubclassOf(object, "QObject"))
        return registered(std::make_shared<ObjectNodeInstance>(object));
    return std::make_shared<PlaceholderNodeInstance>();
}

QObject *ObjectNodeInstance::object() const
{
    if (!m_object || QQuickDesignerSupportItems::objectWasDeleted(m_object.data()))
        return nullptr;
    return m_object.data();
}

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

void ObjectNodeInstance::tearDown()
{
    if (!m_id.isEmpty())
        setId({});
    if (QObject *ownObject = object()) {
        // Detached from its parent instance first, so that the parent does
        // not keep a dangling child.
        reparent(parentInstance(), m_parentProperty, {}, {});
        QObject::disconnect(m_destroyedConnection);
        delete ownObject;
    }
    m_instanceId = 0;
}

void ObjectNodeInstance::handleObjectDeletion(QObject *deleted)
{
    if (!m_server)
        return;
    m_server->removeObjectFromTable(deleted);
    if (m_instanceId > 0)
        m_server->removeInstanceIdFromTable(m_instanceId);
}

void ObjectNodeInstance::initialize(const Pointer &self)
{
    m_spy.initialize(m_typeId, self);
    QObject *ownObject = object();
    if (ownObject && m_spy.registerObject(ownObject)) {
        const QMetaObject *metaObject = ownObject->metaObject();
        for (int index = QObject::staticMetaObject.propertyOffset(); index < metaObject->propertyCount(); ++index) {
            const QMetaProperty metaProperty = metaObject->property(index);
            if (!QQuickDesignerSupportProperties::isPropertyQObject(metaProperty)) {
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
    if (QQmlContext *sceneContext = m_server ? m_server->sceneContext() : nullptr; sceneContext && sceneContext->engine()
                                                                                   && ownObject) {
        QQuickDesignerSupportProperties::registerNodeInstanceMetaObject(ownObject, sceneContext->engine());
    }
}

QObject *ObjectNodeInstance::parent() const
{
    QObject *ownObject = object();
    return ownObject ? ownObject->parent() : nullptr;
}

void ObjectNodeInstance::reparent(const Pointer &, const QByteArray &, const Pointer &newParent,
                                  const QByteArray &newParentProperty)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    if (newParent && newParent->object()) {
        ownObject->setParent(newParent->object());
        if (!newParentProperty.isEmpty())
            QQmlProperty::write(newParent->object(), QString::fromUtf8(newParentProperty),
                                QVariant::fromValue(ownObject));
    } else {
        ownObject->setParent(nullptr);
    }
    m_parentProperty = newParentProperty;
}

void ObjectNodeInstance::setId(const QString &id)
{
    // Names live in the engine's root context, not in the scene context.
    QQmlEngine *ownEngine = m_server ? m_server->qmlEngine() : nullptr;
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

void ObjectNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    if (QObject *ownObject = object(); ownObject && !ignoredProperties().contains(name))
        QQmlProperty::write(ownObject, QString::fromUtf8(name), value, context());
}

void ObjectNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    if (QObject *ownObject = object(); ownObject && !ignoredProperties().contains(name))
        QQuickDesignerSupportProperties::setPropertyBinding(ownObject, context(), name, expression);
}

QVariant ObjectNodeInstance::property(std::int32_t propertyId) const
{
    QObject *ownObject = object();
    const QByteArray name = propertyName(propertyId);
    if (!ownObject || ignoredProperties().contains(name))
        return {};
    return QQmlProperty::read(ownObject, QString::fromUtf8(name), context());
}

void ObjectNodeInstance::resetProperty(const QByteArray &name)
{
    if (QObject *ownObject = object(); ownObject && !ignoredProperties().contains(name))
        QQuickDesignerSupportProperties::doResetProperty(ownObject, context(), name);
}

QString ObjectNodeInstance::propertyTypeName(const QByteArray &name) const
{
    QObject *ownObject = object();
    return ownObject ? QString::fromUtf8(QQmlProperty(ownObject, QString::fromUtf8(name)).propertyTypeName()) : QString();
}

// --- Items

ItemNodeInstance::ItemNodeInstance(QQuickItem *item)
    : ObjectNodeInstance(item)
{
    if (item) {
        m_hasContent = item->flags() & QQuickItem::ItemHasContents || anyDescendantHasContent(item);
        item->setFlag(QQuickItem::ItemHasContents, true);
        QQuickDesignerSupportProperties::registerCustomData(item);
    }
}

QQuickItem *ItemNodeInstance::quickItem() const
{
    return static_cast<QQuickItem *>(object());
}

void ItemNodeInstance::initialize(const Pointer &self)
{
    ObjectNodeInstance::initialize(self);
    QQuickItem *item = quickItem();
    if (!item)
        return;
    QQuickDesignerSupportItems::disableTextCursor(item);
    if (!QQmlData::wasDeleted(item))
        QQuickDesignerSupport::emitComponentCompleteSignalForAttachedProperty(item);
    if (QQmlEngine *ownEngine = engine()) {
        QQmlProperty contentItemProperty(item, QStringLiteral("contentItem"), ownEngine);
        if (contentItemProperty.isValid())
            m_contentItem = contentItemProperty.read().value<QQuickItem *>();
    }
    if (item->metaObject()->indexOfProperty("_isEffectItem") >= 0)
        m_isEffectItem = true;
    item->update();
}

QObject *ItemNodeInstance::parent() const
{
    QQuickItem *item = quickItem();
    return item ? item->parentItem() : nullptr;
}

QSizeF ItemNodeInstance::size() const
{
    QQuickItem *item = quickItem();
    return item ? item->size() : QSizeF(-1, -1);
}

QPointF ItemNodeInstance::position() const
{
    QQuickItem *item = quickItem();
    return item ? item->position() : QPointF();
}

QList<QQuickItem *> ItemNodeInstance::childItems() const
{
    QQuickItem *item = quickItem();
    return item ? item->childItems() : QList<QQuickItem *>();
}

void PositionerItemNodeInstance::refreshLayoutable()
{
    if (QObject *ownObject = object())
        QMetaObject::invokeMethod(ownObject, "prePositioning", Qt::DirectConnection);
}

QList<QByteArray> PositionerItemNodeInstance::ignoredProperties() const
{
    return {"move", "add", "populate"};
}

void LayoutItemNodeInstance::refreshLayoutable()
{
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

void ComponentObjectNodeInstance::setComponentSource(const QString &source)
{
    if (auto *component = qobject_cast<QQmlComponent *>(object()))
        component->setData(source.toUtf8(), QUrl());
}

void StateObjectNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    if (name != "when")
        ObjectNodeInstance::setPropertyVariant(name, value);
}

void StateObjectNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    if (name != "when")
        ObjectNodeInstance::setPropertyBinding(name, expression);
}

QVariant BehaviorObjectNodeInstance::property(std::int32_t propertyId) const
{
    if (propertyName(propertyId) == "enabled")
        return behaviorEnabled();
    return ObjectNodeInstance::property(propertyId);
}

void BehaviorObjectNodeInstance::resetProperty(const QByteArray &name)
{
    if (name == "enabled")
        setBehaviorEnabled(true);
    else
        ObjectNodeInstance::resetProperty(name);
}

void GradientObjectNodeInstance::listPropertyChanged(const QByteArray &name)
{
    if (name == "stops") {
        if (QObject *ownObject = object())
            QMetaObject::invokeMethod(ownObject, "updated", Qt::DirectConnection);
    }
}

PlaceholderNodeInstance::PlaceholderNodeInstance()
    : ObjectNodeInstance(new QObject)
{}

} // namespace ZizIdozivez::Internal
