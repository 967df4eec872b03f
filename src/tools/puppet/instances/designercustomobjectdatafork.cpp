/*
 * Remembers how an object's properties stood when it was registered, so that a property changed
 * later can be put back. registerData() walks the property names and records for each either its
 * binding or its value; the records sit in one table keyed by object and leave it when the object
 * is destroyed. Equal value records are shared between objects of a class, so they are constant
 * once made. doResetProperty() draws on both kinds of record, and recordGroup() adds groups that
 * were left out at registration.
 */
#include "designercustomobjectdatafork.h"

#include <QDebug>
#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQmlProperty>
#include <private/qqmlanybinding_p.h>
#include <private/qqmlbinding_p.h>
#include <private/qqmlcontextdata_p.h>
#include <private/qqmlmetatype_p.h>
#include <private/qqmlproperty_p.h>
#include <private/qobject_p.h>
#include <private/qquickdesignersupportproperties_p.h>

#include <map>
#include <unordered_map>

namespace ZizIdozivez::Internal {

struct DesignerCustomObjectDataFork::Bindings
{
    QHash<QByteArray, QQmlAnyBinding> bindings;
};

namespace {

using Table = std::unordered_map<QObject *, std::unique_ptr<DesignerCustomObjectDataFork>>;

Table &table()
{
    // Allocated once and never destroyed, so an object that is destroyed late in shutdown can
    // still remove its entry.
    static Table *objects = new Table;
    return *objects;
}

QQmlAnyBinding currentBinding(const QQmlProperty &property)
{
    return QQmlAnyBinding::ofProperty(property);
}

// Every property name of the object: grouped ones ("anchors.fill") and
// value types ("font.pixelSize") with their prefix; each object once.
void collectNames(QObject *object, const QByteArray &prefix, QList<QObject *> &walked, QList<QByteArray> &names,
                  const QList<QByteArray> &leftOut = {})
{
    // Objects can refer to one another in a circle; the list of walked objects ends the recursion
    // there.
    if (!object || walked.contains(object))
        return;
    walked.append(object);
    const QMetaObject *meta = object->metaObject();
    for (int index = 0; index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        const QByteArray name = prefix + property.name();
        if (QQuickDesignerSupportProperties::isPropertyQObject(property)) {
            // A read-only object property is taken as a group and walked into. A writable one is a
            // reference to another object and is neither followed nor named. "parent" is excluded,
            // or the walk would climb out into the surrounding tree. The left-out names count only
            // at the top level, as the recursion does not pass them on.
            if (property.isReadable() && !property.isWritable() && qstrcmp(property.name(), "parent") != 0
                && !(prefix.isEmpty() && leftOut.contains(property.name()))) {
                if (QObject *value = QQuickDesignerSupportProperties::readQObjectProperty(property, object))
                    collectNames(value, name + '.', walked, names);
            }
        } else if (const QMetaObject *gadget = QQmlMetaType::metaObjectForValueType(property.metaType())) {
            // Value types such as font as the engine wraps them.
            for (int inner = 0; inner < gadget->propertyCount(); ++inner)
                names.append(name + '.' + gadget->property(inner).name());
        } else if (property.isReadable() && property.isWritable()) {
            names.append(name);
        }
    }
}

// Same names, and values of the same type that compare equal: numbers of
// different types that QVariant would call equal are kept apart.
bool sameValues(const QHash<QByteArray, QVariant> &left, const QHash<QByteArray, QVariant> &right)
{
    // With equal sizes, finding each left name on the right is enough to prove that both hold the
    // same names.
    if (left.size() != right.size())
        return false;
    for (auto entry = left.cbegin(); entry != left.cend(); ++entry) {
        const auto other = right.constFind(entry.key());
        // An int 1 and a double 1.0 differ here by type, before their values are compared.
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
    // A reference into the hash, so filling it below stores the class's record. The first object
    // of a class sets the record and later ones do not replace it: an object that differs gets a
    // hash of its own and leaves the shared one as it is.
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
    // Has to be set before the values are read, since collectNames() skips these groups by this
    // list.
    data->m_unrecordedGroups = unmadeGroups;
    data->populateResetHashes();
    // Registering an object again replaces its data but must not connect a second time. The lambda
    // uses the pointer only as a key, so it does not touch the object while that is being
    // destroyed.
    const bool known = table().contains(object);
    table()[object] = std::move(data);
    if (!known)
        QObject::connect(object, &QObject::destroyed, [object] { table().erase(object); });
}

DesignerCustomObjectDataFork *DesignerCustomObjectDataFork::get(QObject *object)
{
    // Null for an object that was not registered. The table keeps ownership, so the pointer is
    // good only until the object is registered again or destroyed.
    const auto found = table().find(object);
    return found == table().end() ? nullptr : found->second.get();
}

void DesignerCustomObjectDataFork::populateResetHashes()
{
    QObject *object = m_object.data();
    QList<QObject *> walked;
    QList<QByteArray> names;
    collectNames(object, {}, walked, names, m_unrecordedGroups);

    QList<QByteArray> deferred;
    const int info = object->metaObject()->indexOfClassInfo("DeferredPropertyNames");
    // The class info holds the names in one string separated by commas, such as
    // "background,contentItem". They get no record at all, neither a binding nor a value.
    if (info >= 0)
        deferred = QByteArray(object->metaObject()->classInfo(info).value()).split(',');
    m_resetValues = sharedValues(object->metaObject()->className(), readResetValues(names, deferred));
}

DesignerCustomObjectDataFork::ResetValues DesignerCustomObjectDataFork::readResetValues(const QList<QByteArray> &names,
                                                                                        const QList<QByteArray> &deferred)
{
    QObject *object = m_object.data();
    QQmlContext *context = QQmlEngine::contextForObject(object);
    ResetValues values;
    for (const QByteArray &name : names) {
        if (QQuickDesignerSupportProperties::isPropertyBlackListed(name) || deferred.contains(name))
            continue;
        const QQmlProperty property(object, QString::fromUtf8(name), context);
        if (!property.isValid())
            continue;
        // Asked for a binding, the name would get the extra data its binding
        // would live in; without that data it has none.
        const bool mayBeBound = name != "objectName" || QObjectPrivate::get(object)->extraData;
        // A name lands in the bindings or in the values, never in both. The value of a bound
        // property is not kept, since the binding yields it again. A property with neither a
        // binding nor write access is left out.
        QQmlAnyBinding binding = mayBeBound ? currentBinding(property) : QQmlAnyBinding();
        if (binding)
            m_resetBindings->bindings.insert(name, binding);
        else if (property.isWritable())
            values.insert(name, property.read());
    }
    return values;
}

void DesignerCustomObjectDataFork::recordGroup(const QByteArray &group)
{
    QObject *object = m_object.data();
    // Taking the name off the list makes this work once per group: a second call, or a group that
    // was not left out at registration, ends here.
    if (!object || !m_unrecordedGroups.removeOne(group))
        return;
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(group.constData());
    if (index < 0)
        return;
    // The object counts as walked from the start, so a group that refers back to it does not have
    // its properties collected again under the prefix.
    QList<QObject *> walked{object};
    QList<QByteArray> names;
    collectNames(QQuickDesignerSupportProperties::readQObjectProperty(meta->property(index), object), group + '.',
                 walked, names);
    // Kept beside the main record, which may be shared and is constant. The key joins class and
    // group, as in "QQuickText.anchors", so it does not collide with the record of the class
    // itself.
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
    // An invalid variant means nothing was recorded, as for a property that had a binding.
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
    // These names are answered with fixed values before any lookup, so they work for an object
    // that was never registered too.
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
    // Only the older kind of binding is evaluated by hand here, so that its value or its error is
    // there at once for the check below.
    if (binding.isAbstractPropertyBinding()) {
        QQmlAbstractBinding *abstract = binding.asAbstractBinding();
        if (abstract->kind() == QQmlAbstractBinding::QmlBinding)
            static_cast<QQmlBinding *>(abstract)->update();
    }
    // A text property shows the expression that failed, between hash signs: title + becomes #title
    // +#. Properties of other types are left as they are.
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

    // The present binding goes first, whichever of the two binding systems it belongs to; left in
    // place, it could overwrite what is restored below.
    if (property.isBindable()) {
        property.property().bindable(object).setBinding(QUntypedPropertyBinding());
    } else if (QQmlAbstractBinding *binding = QQmlPropertyPrivate::binding(property)) {
        binding->setEnabled(false, {});
        QQmlPropertyPrivate::removeBinding(property);
    }

    // A recorded binding takes precedence over resetting or writing a value.
    if (const auto found = m_resetBindings->bindings.constFind(name); found != m_resetBindings->bindings.constEnd()) {
        QQmlAnyBinding binding = *found;
        binding.installOn(property);
        if (binding.isAbstractPropertyBinding()) {
            QQmlAbstractBinding *abstract = binding.asAbstractBinding();
            // The recorded binding may be the very one switched off and removed above, so it has
            // to be enabled again before it can update.
            abstract->setEnabled(true, {});
            if (abstract->kind() == QQmlAbstractBinding::QmlBinding)
                static_cast<QQmlBinding *>(abstract)->update();
        }
    } else if (property.isResettable()) {
        const QVariant value = getResetValue(name);
        // A recorded value that is missing, null or the type's default calls the property's own
        // reset. An item's width recorded as 0 is thus reset, which lets the implicit width apply
        // again, while a recorded 100 is written back.
        if (value.isNull() || value == QVariant(value.metaType()))
            property.reset();
        else
            property.write(value);
    } else if (property.propertyTypeCategory() == QQmlProperty::List) {
        // A list is emptied, not refilled from a record, and only when its interface is complete
        // enough to allow that.
        QQmlListReference list = qvariant_cast<QQmlListReference>(property.read());
        if (QQuickDesignerSupportProperties::hasFullImplementedListInterface(list))
            list.clear();
        else
            qWarning() << "QmlPuppetCommunication::Property list interface not fully implemented for Class "
                       << property.propertyTypeName() << " in property " << name << "!";
    } else if (property.isWritable()) {
        const QVariant value = getResetValue(name);
        // Written only when it differs, so a property already at its recorded value is not set
        // again.
        if (property.read() != value)
            property.write(value);
    }
}

} // namespace ZizIdozivez::Internal
