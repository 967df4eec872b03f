/*
 * Turns a type name or a built-in type id into an object that the puppet's scene can hold, with a
 * mock file, a plain item or a bare QObject in place of types that do not suit it.
 * createObjectForType() tries a mock or the registry, then a scrap of QML text, and ends with a
 * plain item. A registry object passes through classBegin(), tweaking and componentComplete() in
 * that order, and the last step may be left to the current CompletionBatch. Batches nest through
 * the file-wide currentBatch, so they must end in the reverse order of their beginning.
 * ObjectNodeInstance::create() picks the instance class that wraps an object.
 */
#include "objectcreation.h"

#include "instances/families/animationnodeinstances.h"
#include "instances/families/componentnodeinstance.h"
#include "instances/support/designercustomobjectdatafork.h"
#include "instances/families/gradientnodeinstance.h"
#include "instances/families/itemnodeinstance.h"
#include "instances/families/layoutnodeinstances.h"
#include "instances/base/objectnodeinstance.h"
#include "instances/families/statenodeinstances.h"

#include <ids/ids.h>
#include <systemstorage/builtinids.h>

#include <systemstorage/systemstorage.h>

#include <QDebug>
#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <private/qqmlmetatype_p.h>
#include <private/qqmltype_p.h>
#include <private/qquickdesignersupportitems_p.h>
#include <private/qquickdesignersupportmetainfo_p.h>
#include <private/qquickdesignersupportproperties_p.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

namespace ZizIdozivez {

namespace {

const QString windowMock = QStringLiteral("qrc:/stageplugin/mockfiles/Window.qml");

// The built-in tables name the controls module "QtQuick.Controls.Basic";
// the replacement tables below know it as "QtQuick.Controls".
QString tableName(const QString &name)
{
    // The slash belongs to the prefix, so only the module itself matches:
    // "QtQuick.Controls.Basic/Popup" becomes "QtQuick.Controls/Popup", while a longer module name
    // such as "QtQuick.Controls.Basic.impl/X" stays as it is.
    static const QString basic = QStringLiteral("QtQuick.Controls.Basic/");
    if (name.startsWith(basic))
        return QStringLiteral("QtQuick.Controls/") + name.mid(basic.size());
    return name;
}

// Popups and windows of the controls module are no QQuickItem and could not be parented in the
// scene; createObjectForType() asks the registry for "QtQuick/Item" instead of these.
bool isPlainItemName(const QString &name)
{
    static const QStringList names{
        QStringLiteral("QtQuick.Controls/Popup"),
        QStringLiteral("QtQuick.Controls/Drawer"),
        QStringLiteral("QtQuick.Controls/Dialog"),
        QStringLiteral("QtQuick.Controls/Menu"),
        QStringLiteral("QtQuick.Controls/ToolTip"),
        QStringLiteral("QtQuick.Controls/ApplicationWindow"),
    };
    return names.contains(tableName(name));
}

// An empty result means that there is no mock, and the caller goes on to the registry.
QString mockFile(const QString &name)
{
    const QString key = tableName(name);
    if (key == QLatin1String("QtQuick.Controls/SwipeView"))
        return QStringLiteral("qrc:/stageplugin/mockfiles/SwipeView.qml");
    if (key == QLatin1String("QtQuick.Dialogs/Dialog"))
        return QStringLiteral("qrc:/stageplugin/mockfiles/Dialog.qml");
    return {};
}

// Timer lives in the QML core module of the registry; it must never run in
// the puppet, whichever module names it. Nor may a worker's script, which a
// design names by its source.
bool isBareObjectName(const QString &registryName)
{
    static const QStringList names{
        QStringLiteral("QtMultimedia/MediaPlayer"),
        QStringLiteral("QtMultimedia/Audio"),
        QStringLiteral("QtQuick.Controls/MenuItem"),
        QStringLiteral("QtQuick.Controls/Menu"),
        QStringLiteral("QtQuick/Timer"),
        QStringLiteral("QtQml/Timer"),
        QStringLiteral("QtQml.WorkerScript/WorkerScript"),
    };
    // The name tested is the one the registry reports for the type found, not the one the caller
    // asked for, so an alias in another module is caught too.
    return names.contains(tableName(registryName));
}

// With a major version given, that version is the only one asked for. The result may be an invalid
// type, which callers have to test.
QQmlType lookUpType(const QString &qualifiedName, int major, int minor)
{
    if (major > 0)
        return QQmlMetaType::qmlType(qualifiedName, QTypeRevision::fromVersion(major, minor));
    // Any version: the newest major version of the module that has the type.
    const QString module = qualifiedName.left(qualifiedName.indexOf(u'/'));
    // The candidates start with the newest registered major and go on with 6, 2 and 1, without
    // repeats. A module whose latest major is 2 is tried as 2, 6, 1; an unregistered one as 6, 2,
    // 1.
    const QTypeRevision latest = QQmlMetaType::latestModuleVersion(module);
    QList<int> majors;
    if (latest.hasMajorVersion())
        majors << latest.majorVersion();
    for (int candidate : {6, 2, 1}) {
        if (!majors.contains(candidate))
            majors << candidate;
    }
    for (int candidate : majors) {
        // 254 is the highest minor number a QTypeRevision can hold, so a type added in any minor
        // version of this major is found.
        QQmlType type = QQmlMetaType::qmlType(qualifiedName, QTypeRevision::fromVersion(candidate, 254));
        if (type.isValid())
            return type;
    }
    return {};
}

// Goes by class name along the whole chain of base classes, so a QQuickWindow and a type derived
// from it in QML both count. The object must not be null.
bool derivesFromWindow(const QObject *object)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), "QWindow") == 0)
            return true;
    }
    return false;
}

// Returns null in every case, so that a caller can report the failure and leave in one statement.
QObject *cannotCreate(const QString &name, int major, int minor)
{
    qWarning() << "Puppet: Cannot create an object of type"
               << QStringLiteral("%1 %2,%3").arg(name).arg(major).arg(minor)
               << "- type isn't known to declarative meta type system";
    return nullptr;
}

// The values that the reset records and the first reports read from a new
// object: its item flags, its writable values and those of its groups.
void appendStartingValues(QObject *object, std::vector<QVariant> &values, bool topLevel)
{
    if (topLevel && object->isQuickItemType())
        values.emplace_back(int(static_cast<QQuickItem *>(object)->flags()));
    const QMetaObject *meta = object->metaObject();
    // The offset of QObject's own properties is 0, so the walk takes in objectName as well as
    // everything the subclasses add.
    for (int index = QObject::staticMetaObject.propertyOffset(); index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        if (!property.isReadable())
            continue;
        if (QQuickDesignerSupportProperties::isPropertyQObject(property)) {
            // A read-only object property such as "anchors" or "font"-like groups is entered, but
            // one level deep only, since the inner call passes false. "parent" is left out because
            // it leads to another object, not to a part of this one.
            if (topLevel && !property.isWritable() && qstrcmp(property.name(), "parent") != 0) {
                if (QObject *group = QQuickDesignerSupportProperties::readQObjectProperty(property, object))
                    appendStartingValues(group, values, false);
            }
        } else if (property.isWritable()) {
            values.push_back(property.read(object));
        }
    }
}

// Whether completing a new object of the type leaves every starting value
// as it was: only then may its completion wait for the writes, since its
// reset record is read before it. Found once per class on an object made
// for the purpose; a value that cannot be compared counts as changed.
bool completionKeepsStartingValues(const QQmlType &type, QQmlContext *context)
{
    // Lives on the heap for the whole run and is not destroyed at exit. The key is the class's
    // meta-object, so one answer serves every later object of the class.
    static auto *known = new std::unordered_map<const QMetaObject *, bool>;
    const auto found = known->find(type.metaObject());
    if (found != known->end())
        return found->second;
    // Stays false when no probe can be made, when it is a window or when it has no parser status;
    // completion is then not put off.
    bool keeps = false;
    if (std::unique_ptr<QObject> probe{type.create()}; probe && !derivesFromWindow(probe.get())) {
        if (!QQmlEngine::contextForObject(probe.get()))
            QQmlEngine::setContextForObject(probe.get(), context);
        if (auto *status = qobject_cast<QQmlParserStatus *>(probe.get())) {
            // The probe takes the same steps, in the same order, as the real object in
            // createObjectByTypeName(); otherwise the values compared would not be those the real
            // object shows.
            status->classBegin();
            Internal::tweakNewObject(probe.get());
            std::vector<QVariant> before;
            appendStartingValues(probe.get(), before, true);
            status->componentComplete();
            std::vector<QVariant> after;
            appendStartingValues(probe.get(), after, true);
            // The lengths are compared too: if completion makes a group appear or vanish, the
            // lists differ in size and the class counts as changed.
            keeps = std::ranges::equal(before, after, [](const QVariant &left, const QVariant &right) {
                if (left.metaType() != right.metaType())
                    return false;
                if (left.metaType() == QMetaType::fromType<QJSValue>())
                    return left.value<QJSValue>().strictlyEquals(right.value<QJSValue>());
                return !left.isValid() || left == right;
            });
        }
    }
    known->emplace(type.metaObject(), keeps);
    return keeps;
}

// The innermost living batch, or null when objects are to be completed at once.
CompletionBatch *currentBatch = nullptr;

} // namespace

// The status pointer points into the object and cannot tell when that object dies, so the QPointer
// beside it has to be tested before each use.
struct CompletionBatch::Pending
{
    QPointer<QObject> object;
    QQmlParserStatus *status = nullptr;
};

CompletionBatch::CompletionBatch()
    : m_outer(std::exchange(currentBatch, this))
{}

CompletionBatch::~CompletionBatch()
{
    // The objects are completed before the outer batch becomes current again.
    complete();
    currentBatch = m_outer;
}

CompletionBatch *CompletionBatch::current()
{
    return currentBatch;
}

void CompletionBatch::defer(QObject *object, QQmlParserStatus *status)
{
    m_pending.push_back({object, status});
}

void CompletionBatch::complete()
{
    // The list is emptied before the first completion, so a later call, such as the destructor's
    // after an explicit complete(), completes nothing twice, and a defer() from within a
    // completion cannot disturb the loop.
    const std::vector<Pending> pending = std::exchange(m_pending, {});
    for (auto entry = pending.rbegin(); entry != pending.rend(); ++entry) {
        if (entry->object)
            entry->status->componentComplete();
    }
}

QString qualifiedTypeName(std::int32_t typeId)
{
    const ::SystemStorage::TypeRow &type = ::SystemStorage::type(typeId);
    const ::SystemStorage::ModuleRow &module = ::SystemStorage::module(type.moduleId);
    return QString::fromUtf8(module.name.data(), qsizetype(module.name.size())) + u'/'
           + QString::fromUtf8(type.name.data(), qsizetype(type.name.size()));
}

// Null comes back without an engine, when the file has errors and also when it is not loaded yet,
// since only a ready component is started.
QObject *Internal::QmlPrivateGate::createComponent(const QUrl &componentUrl, QQmlContext *context)
{
    if (!context || !context->engine())
        return nullptr;
    QQmlComponent component(context->engine(), componentUrl);
    QObject *object = component.isReady() ? component.beginCreate(context) : nullptr;
    if (object) {
        // Between beginCreate() and completeCreate() the object exists but has not run its
        // completion, so the tweak takes effect before the object starts to work.
        Internal::tweakNewObject(object);
        component.completeCreate();
        // Without this the JavaScript garbage collector might delete an object that the puppet
        // still holds.
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    }
    if (component.isError()) {
        qWarning() << "Error in:" << "QObject* ZizIdozivez::Internal::QmlPrivateGate::createComponent(const QUrl&, QQmlContext*)"
                   << componentUrl;
        const QList<QQmlError> errors = component.errors();
        for (const QQmlError &error : errors)
            qWarning() << error;
    }
    return object;
}

// The steps depend on each other: find the type, make the object, swap a window for its mock,
// tweak, set context and ownership, and complete last.
QObject *createObjectByTypeName(const QString &qualifiedName, int major, int minor, QQmlContext *context)
{
    const QQmlType type = lookUpType(qualifiedName, major, minor);
    QObject *object = nullptr;
    QQmlParserStatus *parserStatus = nullptr;

    if (isBareObjectName(type.qmlTypeName())) {
        object = new QObject;
    } else {
        if (!type.isValid() || !context || !context->engine())
            return cannotCreate(qualifiedName, major, minor);
        if (type.isComposite()) {
            // createComponent() has already completed this object. parserStatus therefore stays
            // null, which keeps the end of the function from completing it a second time.
            object = Internal::QmlPrivateGate::createComponent(type.sourceUrl(), context);
        } else if (type.typeName() == "QQmlComponent") {
            // A component needs the engine in its constructor, which type.create() could not pass.
            object = new QQmlComponent(context->engine(), nullptr);
        } else {
            object = type.create();
            // Some types look their engine up from the very start.
            if (object && !QQmlEngine::contextForObject(object))
                QQmlEngine::setContextForObject(object, context);
            parserStatus = qobject_cast<QQmlParserStatus *>(object);
            if (parserStatus)
                parserStatus->classBegin();
        }
        if (!object)
            return cannotCreate(qualifiedName, major, minor);

        // A window cannot live inside the offscreen scene: a rectangle that
        // looks like one stands in for it.
        if (derivesFromWindow(object)) {
            delete object;
            // The status pointed into the window just deleted. The mock needs none, because
            // component.create() completes it.
            parserStatus = nullptr;
            QQmlComponent component(context->engine(), QUrl(windowMock));
            object = component.create(context->engine()->rootContext());
            if (!object)
                return cannotCreate(qualifiedName, major, minor);
        }
    }

    Internal::tweakNewObject(object);
    if (!QQmlEngine::contextForObject(object) && context)
        QQmlEngine::setContextForObject(object, context);
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    // Holds only for an object that is exactly of the registry's class; mocks, bare objects and
    // types written in QML are not noted as fresh.
    if (type.isValid() && !type.isComposite() && object->metaObject() == type.metaObject())
        Internal::DesignerCustomObjectDataFork::noteFreshObject(object);
    if (parserStatus) {
        CompletionBatch *batch = CompletionBatch::current();
        // Outside a batch, or when completion would alter the starting values, the object has to
        // be completed before the caller reads it.
        if (batch && completionKeepsStartingValues(type, context))
            batch->defer(object, parserStatus);
        else
            parserStatus->componentComplete();
    }
    return object;
}

// Does not return null: each way that fails hands on to the next, down to a new QQuickItem.
QObject *createObjectForType(std::int32_t typeId, QQmlContext *context)
{
    const QString formed = qualifiedTypeName(typeId);
    const QString name = isPlainItemName(formed) ? QStringLiteral("QtQuick/Item") : formed;

    QObject *object = nullptr;
    if (const QString mock = mockFile(formed); !mock.isEmpty())
        object = Internal::QmlPrivateGate::createComponent(QUrl(mock), context);
    else
        object = createObjectByTypeName(name, 0, 0, context);

    if (!object && !name.isEmpty()) {
        QStringList parts = name.split(u'/');
        const QString typeName = parts.takeLast();
        if (!parts.isEmpty()) {
            // For "QtQuick.Controls/Button" the text is an import of QtQuick.Controls followed by
            // an empty Button. This reaches types that the QML engine can load from an import but
            // the registry lookup did not find.
            const QString source = QStringLiteral("import ") + parts.join(u'.') + u'\n' + typeName
                                   + QStringLiteral(" {\n}\n");
            object = Internal::ObjectNodeInstance::createCustomParserObject(source, {}, context);
        }
    }
    if (!object)
        object = new QQuickItem;
    return object;
}

namespace Internal {

// The instance family of an object, from its class: every family derives
// from the base, and only the creation of objects needs to know them all.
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

    // The order of the tests matters: positioners and layouts are items themselves and would end
    // as plain ItemNodeInstances if QQuickItem were asked first. QObject stands last for the same
    // reason.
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
        // The object itself has just been disabled; the instance remembers true, which is what the
        // property then reports.
        instance->setBehaviorEnabled(true);
        return instance;
    }
    if (Meta::isSubclassOf(object, "QQuickGradient"))
        return registered(std::make_shared<GradientObjectNodeInstance>(object));
    if (Meta::isSubclassOf(object, "QObject"))
        return registered(std::make_shared<ObjectNodeInstance>(object));
    return std::make_shared<PlaceholderNodeInstance>();
}

} // namespace Internal

} // namespace ZizIdozivez
