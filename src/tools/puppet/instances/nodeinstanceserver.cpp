/*
 * Builds a QML scene from commands, keeps it in step with later edits and reports values and
 * geometry to a client. A new scene first clears the old one, then prepares window, engine and
 * imports. Objects are made first, then get their values and parents, and are completed before the
 * component copies are refreshed. Two tables, by instance id and by object, connect commands and
 * Qt notifications to the instances. Recorded changes wait in one list for a timed pass, which
 * slows down or stops while nothing touches the scene.
 */
#include "nodeinstanceserver.h"

#include "componentinstances.h"
#include "instances/support/designercustomobjectdatafork.h"
#include "instances/support/dummycontextobject.h"
#include "instances/families/itemnodeinstance.h"
#include "objectcreation.h"
#include "instances/base/objectnodeinstance.h"
#include "instances/support/projectfileenginehandler.h"

#include <qmlpuppetcommunication/localfiles.h>
#include <qmlpuppetcommunication/engineguards.h>
#include <qmlpuppetcommunication/svgdrawing.h>

#include <QChildEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPixmapCache>
#include <QJSValue>
#include <QQmlProperty>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <private/qqmlcontextdata_p.h>
#include <private/qquickitem_p.h>
#include <private/qquickpixmap_p.h>
#include <private/qquickanchors_p_p.h>
#include <private/qquickdesignersupport_p.h>
#include <private/qquickdesignersupportitems_p.h>
#include <private/qquickdesignersupportmetainfo_p.h>
#include <private/qquickdesignersupportproperties_p.h>
#include <ids/ids.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/puppetsystemstorage.h>
#include <systemstorage/systemstorage.h>

#include <stdexcept>
#include <algorithm>
#include <unordered_map>

namespace ZizIdozivez {

namespace {

// Qt takes a plain function here, without a place for a server pointer, so the server is found
// through current(). A notification that arrives while none is current is dropped.
void notifyPropertyChangeCallBack(QObject *object, const QQuickDesignerSupport::PropertyName &propertyName)
{
    if (NodeInstanceServer *server = NodeInstanceServer::current())
        server->notifyPropertyChange(object, propertyName);
}

// Every module of the built-in type tables, in their order: the scene's
// types come from these and no others.
QList<QByteArray> builtInModules()
{
    QList<QByteArray> names;
    // Module ids start at 1 and include moduleCount: with a count of 3, ids 1, 2 and 3 are read.
    for (std::uint32_t id = 1; id <= SystemStorage::moduleCount; ++id) {
        const std::string_view name = SystemStorage::module(id).name;
        names.append(QByteArray(name.data(), qsizetype(name.size())));
    }
    return names;
}

// The object of one node and the instance around it; every entry gets an
// object, a plain item when nothing else can be made.
NodeInstanceHost::InstancePointer createInstanceFromEntry(NodeInstanceHost *host,
                                                          ComponentInstances &components,
                                                          const QmlPuppetCommunication::InstanceEntry &entry)
{
    QQmlContext *context = host->sceneContext();
    // An instance of a project component is an object of its root's type;
    // the component's tree is added once the whole scene has arrived.
    std::int32_t typeId = entry.typeId;
    QObject *object = nullptr;
    // A built-in id gives an object of that type. A project id gives an object of its root's type,
    // or, when rootTypeOf() returns 0, a placeholder that is treated as an Item in later property
    // look-ups.
    if (Ids::isProjectId(entry.typeId)) {
        typeId = components.rootTypeOf(entry.typeId);
        if (typeId) {
            object = createObjectForType(typeId, context);
        } else {
            object = components.createPlaceholder(entry.typeId, context);
            typeId = BuiltinIds::Type::Item.internalId();
        }
    } else {
        object = createObjectForType(typeId, context);
    }

    QQuickDesignerSupportProperties::getPropertyCache(object);
    NodeInstanceHost::InstancePointer instance = Internal::ObjectNodeInstance::create(object);
    // Host, instance id and type id are in place before initialize() runs. The type stored is the
    // resolved one, not the project id from the entry.
    instance->setHost(host);
    instance->setInstanceId(entry.instanceId);
    instance->setTypeId(typeId);
    instance->initialize(instance);
    // The entry's own id is tested again because typeId has been replaced by the root's type by
    // now.
    if (Ids::isProjectId(entry.typeId))
        components.instanceCreated(entry.instanceId, entry.typeId);
    return instance;
}

} // namespace

// The child's "parent" changed, so the child is what the server hears of.
bool Internal::ChildrenChangeEventFilter::eventFilter(QObject *object, QEvent *event)
{
    // Qt delivers the event to the parent, so object is the parent. With a server set, only
    // children of objects it has an instance for are reported. A child may still be under
    // construction at this point; the server merely uses its address as a key.
    if ((event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        && (!m_server || m_server->instanceForObject(object)))
        emit childrenChanged(static_cast<QChildEvent *>(event)->child());
    // The event goes on to its receiver; the filter just listens.
    return false;
}

// One filter on the application sees the children of every object: a
// filter installed on each object cost it Qt's extra data.
void NodeInstanceServer::watchChildrenChanges()
{
    // Makes repeated calls cheap, as makeInstances() calls this after each instance it creates.
    if (m_childrenChangeEventFilter)
        return;
    m_childrenChangeEventFilter = new Internal::ChildrenChangeEventFilter(this);
    connect(m_childrenChangeEventFilter.data(), &Internal::ChildrenChangeEventFilter::childrenChanged, this,
            &NodeInstanceServer::emitParentChanged);
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(m_childrenChangeEventFilter.data());
}

NodeInstanceServer::NodeInstanceServer(QmlPuppetCommunication::NodeInstanceClientInterface *client)
    : m_client(client)
    , m_componentInstances(std::make_unique<ComponentInstances>(*this))
{
    countIn();
    watchChildrenChanges();
    m_idInstances.reserve(1000);
    qmlRegisterType<DummyContextObject>("ZizIdozivez", 1, 0, "DummyContextObject");
    // Made current before the callback is registered, because the callback reaches the server only
    // through current().
    makeCurrent(this);
    QQuickDesignerSupportMetaInfo::registerNotifyPropertyChangeCallBack(notifyPropertyChangeCallBack);
    installProjectFileEngineHandler();
    m_designerSupport = std::make_unique<QQuickDesignerSupport>();
    QQuickDesignerSupport::activateDesignerMode();
}

NodeInstanceServer::~NodeInstanceServer()
{
    leave(this);
    // The component copies go first, while the objects they were placed in still exist.
    m_componentInstances->clear();
    // Instances tear their objects down while the engine still exists; the
    // tables are empty by then, so their look-ups during tear-down find
    // nothing half destroyed.
    {
        auto idInstances = std::exchange(m_idInstances, {});
        // Locals are destroyed in reverse order: the object table lets go first, and an instance
        // held by both tables goes with the id table.
        auto objectInstances = std::exchange(m_objectInstances, {});
    }
    // The engine goes after the instances, since their objects were made in it.
    releaseScene();
}

NodeInstanceServer *NodeInstanceServer::current()
{
    // The cast is unchecked, so it relies on the current host being a NodeInstanceServer.
    return static_cast<NodeInstanceServer *>(currentHost());
}


void NodeInstanceServer::addImage(const QmlPuppetCommunication::AddImage &command)
{
    // Drawn as missing, as an unreadable picture is: Qt would draw every one
    // of its elements, or wait on a file it names, and this process would
    // answer nothing for minutes or for good.
    QImage image;
    if (QmlPuppetCommunication::isDrawingBounded(command.bytes))
        image = QImage::fromData(command.bytes);
    else
        qWarning() << "image" << command.imageId << "is left out: its SVG draws more than"
                   << QmlPuppetCommunication::svgDrawnElementLimit
                   << "elements or names a file that is no regular file";
    // The picture is decoded before the lock is taken, so nobody reading the table waits for the
    // decoding. A known id gets its picture replaced.
    std::lock_guard lock(m_imageTable.mutex);
    m_imageTable.images.insert_or_assign(command.imageId, std::move(image));
}

void NodeInstanceServer::removeImage(const QmlPuppetCommunication::RemoveImage &command)
{
    std::lock_guard lock(m_imageTable.mutex);
    m_imageTable.images.erase(command.imageId);
}

QQuickWindow *NodeInstanceServer::offscreenWindow() const
{
    return m_window.data();
}

// Prefers the context of the warm-up item, as it carries the imports of the built-in modules.
// Without that item the engine's root context serves, and before there is an engine the result is
// null.
QQmlContext *NodeInstanceServer::sceneContext() const
{
    if (m_warmUpObject) {
        if (QQmlContext *context = QQmlEngine::contextForObject(m_warmUpObject.data()))
            return context;
    }
    return m_engine ? m_engine->rootContext() : nullptr;
}

QByteArray NodeInstanceServer::builtInImportHeader()
{
    QByteArray header;
    for (const QByteArray &module : builtInModules())
        header += "import " + module + '\n';
    return header;
}

QByteArray NodeInstanceServer::defaultDummyContextText()
{
    // Gives top-level expressions something to resolve against: parent.width looked up in this
    // object yields 360 and parent.height 640, unless something nearer in scope defines parent.
    return "import QtQml 2.0\nimport ZizIdozivez 1.0\nDummyContextObject {\n    parent: QtObject {\n"
           "        property real width: 360\n        property real height: 640\n    }\n}\n";
}

// A new scene starts from nothing: the render control, window and engine of
// the previous one go, and with the engine the objects made in it.
void NodeInstanceServer::releaseScene()
{
    // What the tear-down dirties starts no pass.
    m_idleUntilTouched = false;
    // Deleting a null pointer does nothing, so this also works before the first scene exists.
    delete m_warmUpObject.data();
    delete m_warmUpComponent.data();
    delete m_dummyContextObject.data();
    if (m_currentCanvas && m_currentCanvas->rootItem)
        delete m_currentCanvas->rootItem.data();
    // The window was made for the render control and goes before it. The engine is released last,
    // after the objects that depend on it.
    delete m_window.data();
    // Points into m_canvases, so it is reset before the list that owns the canvas is emptied.
    m_currentCanvas = nullptr;
    m_canvases.clear();
    m_renderControl.reset();
    m_engine.reset();
}

void NodeInstanceServer::prepareOffscreenView(const QmlPuppetCommunication::CreateScene &)
{
    releaseScene();

    m_canvases.push_back(std::make_unique<SceneCanvas>());
    // The canvas is held by a unique_ptr, so this pointer stays valid even if the list grows and
    // moves its elements.
    m_currentCanvas = m_canvases.back().get();

    m_renderControl = std::make_unique<QQuickRenderControl>();
    // Both signals feed sceneTouched(), which starts the timer again when the server has gone
    // fully idle.
    connect(m_renderControl.get(), &QQuickRenderControl::renderRequested, this, &NodeInstanceServer::sceneTouched);
    connect(m_renderControl.get(), &QQuickRenderControl::sceneChanged, this, &NodeInstanceServer::sceneTouched);
    m_window = new QQuickWindow(m_renderControl.get());
    m_window->setColor(Qt::transparent);

    // For now this is the cache folder; prepareSceneContext() later extends it by a file name made
    // for the scene.
    m_pipelineCachePath = QStringLiteral("%1/%2").arg(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation), QStringLiteral("pipecache"));
    QDir().mkpath(m_pipelineCachePath);
    // The configuration has to be set before initialize() below, since Qt reads it when it sets up
    // the graphics.
    QQuickGraphicsConfiguration configuration = m_window->graphicsConfiguration();
    configuration.setPipelineCacheSaveFile(m_pipelineCachePath + QStringLiteral("/dummycache"));
    configuration.setAutomaticPipelineCache(false);
    m_window->setGraphicsConfiguration(configuration);

    m_renderControl->initialize();

    m_engine = std::make_unique<QQmlEngine>();
    // Both limits are applied before the first component is loaded into this engine.
    QmlPuppetCommunication::restrictToLocalFiles(*m_engine);
    QmlPuppetCommunication::runOnlyOwnCode(*m_engine);
    // Whatever a design names, by any of the ways Qt reads it.
    QmlPuppetCommunication::guardFileOpening();
    // The engine takes ownership of the provider. The picture table belongs to the server, so
    // pictures added later can be found without registering the provider again.
    m_engine->addImageProvider(QStringLiteral("assets"), new AssetImageProvider(m_imageTable));

    if (qEnvironmentVariableIsSet("QML_FILE_SELECTORS")) {
        auto *selector = new QQmlFileSelector(m_engine.get(), m_engine.get());
        // The variable holds a comma-separated list: "a,b" gives the two selectors a and b.
        selector->setExtraSelectors(QString::fromUtf8(qgetenv("QML_FILE_SELECTORS")).split(u','));
    }
}

void NodeInstanceServer::prepareSceneContext(const QmlPuppetCommunication::CreateScene &command)
{
    // A module this Qt lacks would fail the whole warm-up and leave the
    // scene without any imports; the header goes without it then.
    QList<QByteArray> modules = builtInModules();
    // Each further round has at least one module fewer, so the loop ends. If one of three modules
    // is not installed, the first round fails and drops it, and the second tries the header with
    // the remaining two.
    for (;;) {
        m_importHeader.clear();
        for (const QByteArray &module : std::as_const(modules))
            m_importHeader += "import " + module + '\n';
        delete m_warmUpComponent.data();
        delete m_warmUpObject.data();
        m_warmUpComponent = new QQmlComponent(m_engine.get(), m_window.data());
        m_warmUpComponent->setData(m_importHeader + "\nItem {}\n", QUrl());
        // Made only once ready: a header with a missing module would have
        // Qt warn that the component is not ready at each start.
        if (m_warmUpComponent->isReady())
            m_warmUpObject = m_warmUpComponent->create(m_engine->rootContext());
        if (m_warmUpObject)
            break;
        bool dropped = false;
        const QList<QQmlError> errors = m_warmUpComponent->errors();
        for (const QQmlError &error : errors) {
            static const QRegularExpression missing(QStringLiteral("module \"([^\"]+)\" is not installed"));
            const QRegularExpressionMatch match = missing.match(error.description());
            // Only a module still in the list counts as dropped. An error about another module, or
            // a repeated error about the same one, cannot keep the loop running.
            if (match.hasMatch() && modules.removeOne(match.captured(1).toUtf8()))
                dropped = true;
        }
        // Errors that no dropped module explains end the attempts. The warm-up item is then
        // missing and sceneContext() falls back to the root context.
        if (!dropped)
            break;
    }

    // No design file is ever given, so there is no dummy data to look up.

    if (!m_dummyContextObject) {
        QQmlComponent component(m_engine.get());
        component.setData(defaultDummyContextText(), m_fileUrl);
        m_dummyContextObject = component.create(m_engine->rootContext());
        const QList<QQmlError> errors = component.errors();
        for (const QQmlError &error : errors)
            qWarning() << error;
        // Owned by the server from here on, though releaseScene() deletes it earlier when a new
        // scene is prepared.
        if (m_dummyContextObject)
            m_dummyContextObject->setParent(this);
        QQuickDesignerSupport::refreshExpressions(m_engine->rootContext());
    }
    m_engine->rootContext()->setContextObject(m_dummyContextObject.data());
    // The scene's objects are made in the warm-up context, for its imports;
    // their top-level names must meet the dummy object there, not the
    // warm-up item.
    if (QQmlContext *warmUpContext = m_warmUpObject ? QQmlEngine::contextForObject(m_warmUpObject.data()) : nullptr)
        QQmlContextData::get(warmUpContext)->setContextObject(m_dummyContextObject.data());

    {
        // Changes while the scene is built are not reported.
        const bool wasBuilding = std::exchange(m_buildingScene, true);
        // The batch is completed only after values and parents are set, so completion meets the
        // objects with their initial properties and in their final places.
        CompletionBatch completions;
        const InstanceList instances = makeInstances(command.instances);
        applyPropertyValues(command.values);
        applyReparentEntries(command.reparents);
        // A fresh root is made for each scene; items that still have no visual parent after the
        // moves are placed under it so that they belong to the window's scene.
        delete m_contentRootItem.data();
        m_contentRootItem = new QQuickItem;
        setRootItem(m_contentRootItem.data());
        for (const InstancePointer &instance : instances)
            parentToContentRoot(instance);
        completions.complete();
        // Runs after completion and before the canvas is resized, so the size is taken with the
        // component copies up to date.
        m_componentInstances->refresh();
        resizeCanvasToRootItem();
        m_buildingScene = wasBuilding;
    }

    if (!m_pipelineCachePath.isEmpty()) {
        // Turns the scene's local path into a single file name by removing colons and slashes:
        // /tmp/a.qml becomes tmpa.qml, followed by the digits of the Qt version. Builds with
        // different Qt versions thus use different files.
        QString name = m_fileUrl.toLocalFile();
        name.remove(u':');
        name.remove(u'/');
        name += QStringLiteral(QT_VERSION_STR).remove(u'.');
        m_pipelineCachePath = QStringLiteral("%1/%2").arg(m_pipelineCachePath, name);
        QFile file(m_pipelineCachePath);
        // A cache that does not exist yet is no error; the data then stays as it was.
        if (file.open(QIODevice::ReadOnly))
            m_pipelineCacheData = file.readAll();
    }
}


// --- Instance tables

void NodeInstanceServer::registerInstance(const InstancePointer &instance)
{
    if (!instance)
        return;
    // An instance without an object is found by id alone, and one whose id is 0 or negative by its
    // object alone.
    if (QObject *object = instance->object())
        m_objectInstances.insert(object, instance);
    if (instance->instanceId() > 0)
        m_idInstances[instance->instanceId()] = instance;
}

bool NodeInstanceServer::hasInstanceForId(int instanceId) const
{
    if (instanceId <= 0)
        return false;
    const auto found = m_idInstances.find(instanceId);
    return found != m_idInstances.end() && found->second && found->second->isValid();
}

NodeInstanceServer::InstancePointer NodeInstanceServer::instanceForId(int instanceId) const
{
    if (instanceId <= 0)
        return {};
    const auto found = m_idInstances.find(instanceId);
    // Removed instances leave a null entry behind, so a found key is not enough: the pointer and
    // the validity of the instance are tested as well.
    if (found == m_idInstances.end() || !found->second || !found->second->isValid())
        return {};
    return found->second;
}

bool NodeInstanceServer::hasInstanceForObject(QObject *object) const
{
    if (!object)
        return false;
    const InstancePointer instance = m_objectInstances.value(object);
    return instance && instance->isValid();
}

NodeInstanceServer::InstancePointer NodeInstanceServer::instanceForObject(QObject *object) const
{
    // Unlike hasInstanceForObject() and the look-up by id, this may return an instance that is no
    // longer valid; a caller that needs a valid one must check.
    return object ? m_objectInstances.value(object) : InstancePointer();
}

void NodeInstanceServer::removeObjectFromTable(QObject *object)
{
    m_objectInstances.remove(object);
}

void NodeInstanceServer::removeInstanceIdFromTable(int instanceId)
{
    m_idInstances.erase(instanceId);
}

// Returns a separate list, so the caller may change the tables while going through it. Instances
// without a positive id are not part of it.
QList<NodeInstanceServer::InstancePointer> NodeInstanceServer::allInstances() const
{
    QList<InstancePointer> instances;
    for (const auto &[id, instance] : m_idInstances) {
        if (instance && instance->isValid())
            instances.append(instance);
    }
    return instances;
}

// Walks up the visual parents to the first item with a valid instance, so an item inside a control
// leads to the control's instance.
NodeInstanceServer::InstancePointer NodeInstanceServer::nearestInstanceFor(QQuickItem *item) const
{
    for (QQuickItem *current = item; current; current = current->parentItem()) {
        if (hasInstanceForObject(current))
            return instanceForObject(current);
        if (m_rootInstance && m_rootInstance->isValid()) {
            auto *rootItem = qobject_cast<QQuickItem *>(m_rootInstance->object());
            // The item directly above the root instance's item has no instance of its own and
            // counts as the root instance.
            if (rootItem && rootItem->parentItem() == current)
                return m_rootInstance;
        }
    }
    return {};
}

// --- Change recording

void NodeInstanceServer::addChangedProperty(const PropertyChange &change)
{
    // Writes made while a scene is built or cleared are not edits to report, so they are neither
    // recorded nor allowed to wake the timer.
    if (m_clearingScene || m_buildingScene)
        return;
    m_changedProperties.push_back(change);
    sceneTouched();
}

void NodeInstanceServer::recordPropertyChange(const InstancePointer &instance, std::int32_t propertyNameId)
{
    if (instance && instance->isValid())
        addChangedProperty({instance->instanceId(), propertyNameId});
}

void NodeInstanceServer::watchGroupsBeforeWrite(const InstancePointer &target, const QByteArray &name)
{
    // An item's state switches states that may change any object.
    if (name == "state")
        watchAllGroups();
    else
        target->watchGroupOf(name);
}

void NodeInstanceServer::watchAllGroups()
{
    // Takes the object table, which also covers instances without a positive id.
    for (const InstancePointer &instance : std::as_const(m_objectInstances)) {
        if (instance)
            instance->watchAllGroups();
    }
}

std::vector<NodeInstanceServer::PropertyChange> NodeInstanceServer::takeChangedProperties()
{
    // Hands the whole list over and leaves an empty one, so a change recorded while the caller
    // works through the result belongs to the next pass.
    return std::exchange(m_changedProperties, {});
}

void NodeInstanceServer::notifyPropertyChange(QObject *object, const QByteArray &propertyName)
{
    const InstancePointer instance = instanceForObject(object);
    // The instance must be known by id too. During removal the id entry is nulled before the
    // object is torn down, so notifications from the tear-down stop here.
    if (!instance || !hasInstanceForId(instance->instanceId()))
        return;
    try {
        // The name is looked up within the instance's type. Names without a positive id are
        // ignored, and so is a type the tables do not know, which shows as the exception.
        const std::int32_t id = QmlPuppetCommunication::SystemStorage::findProperty(
            instance->typeId(), std::string_view(propertyName.constData(), std::size_t(propertyName.size())));
        if (id > 0)
            recordPropertyChange(instance, id);
    } catch (const std::out_of_range &) {
    }
}

void NodeInstanceServer::emitParentChanged(QObject *child)
{
    notifyPropertyChange(child, "parent");
}

// --- Change timer

void NodeInstanceServer::scheduleChangePass()
{
    m_changeScheduled = true;
    m_idleUntilTouched = false;
    // A fast timer already running is left alone. Restarting it on each command would push the
    // pass back for as long as commands keep arriving.
    if (m_timerState == TimerState::Fast && m_timerId)
        return;
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = startTimer(fastInterval, Qt::CoarseTimer);
    m_timerState = TimerState::Fast;
}

void NodeInstanceServer::scheduleIdlePass()
{
    // Replaces whichever timer is running, so the slow interval counts from this call.
    m_idleUntilTouched = false;
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = startTimer(slowInterval, Qt::CoarseTimer);
    m_timerState = TimerState::Slow;
}

void NodeInstanceServer::idleUntilTouched()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    // Set here because sceneTouched() later starts the slow timer without changing the state;
    // scheduleChangePass() then knows that it has to replace that timer.
    m_timerState = TimerState::Slow;
    m_idleUntilTouched = true;
}

// Qt tells the render control of every item that becomes dirty or asks for
// a polish, which is all an idle pass looks for; the spies' records go
// through addChangedProperty. The pass comes 200 ms later, as it would have.
void NodeInstanceServer::sceneTouched()
{
    // The touch is noted even while a timer runs. A new timer is started only from the fully idle
    // state, so ten touches in a row start one timer.
    m_sceneTouched = true;
    if (!m_idleUntilTouched)
        return;
    m_idleUntilTouched = false;
    m_timerId = startTimer(slowInterval, Qt::CoarseTimer);
}

void NodeInstanceServer::timerEvent(QTimerEvent *event)
{
    // An id of 0 means that no timer is running, so it must not match an event.
    if (m_timerId && event->timerId() == m_timerId)
        processPendingChanges();
    QObject::timerEvent(event);
}

void NodeInstanceServer::refreshAllExpressions()
{
    if (QQmlContext *context = sceneContext())
        QQuickDesignerSupport::refreshExpressions(context);
}

// --- Building the scene

NodeInstanceServer::InstanceList NodeInstanceServer::makeInstances(
    const std::vector<QmlPuppetCommunication::InstanceEntry> &entries)
{
    InstanceList instances;
    instances.reserve(entries.size());
    // Types and names of all entries are noted before the first object is made, so what the
    // components know does not depend on the order of the entries.
    for (const QmlPuppetCommunication::InstanceEntry &entry : entries) {
        m_componentInstances->noteEntryType(entry.instanceId, entry.typeId);
        m_componentInstances->noteTypeName(entry.typeId, entry.typeName);
    }
    // Set by tests that need a scene whose build takes long.
    static const int instanceDelay = qEnvironmentVariableIntValue("QML_PUPPET_INSTANCE_DELAY_MS");
    for (const QmlPuppetCommunication::InstanceEntry &entry : entries) {
        // Tells the client before each object that work goes on, since a large scene can take long
        // to build.
        stillWorking();
        if (instanceDelay > 0)
            QThread::msleep(instanceDelay);
        InstancePointer instance;
        try {
            instance = createInstanceFromEntry(this, *m_componentInstances, entry);
            instanceCreated(instance);
        } catch (const std::out_of_range &) {
            // An id neither built in nor the project's own: the node stays
            // without an instance, the rest of the scene is built.
            qWarning().nospace() << "Skipping instance " << entry.instanceId << ": unknown type id " << entry.typeId;
            // The result can therefore be shorter than the list of entries, and callers must match
            // instances by id, not by position.
            continue;
        }
        // From here on the values and moves of the same command can find the instance by its id.
        registerInstance(instance);
        instances.push_back(instance);
        watchChildrenChanges();
    }
    return instances;
}

void NodeInstanceServer::applyPropertyValue(const QmlPuppetCommunication::PropertyEntry &entry)
{
    // The key carries both the instance id and the property name id.
    const std::int32_t instanceId = QmlPuppetCommunication::instanceIdOf(entry.key);
    const std::int32_t nameId = QmlPuppetCommunication::propertyNameIdOf(entry.key);
    const InstancePointer target = instanceForId(instanceId);
    if (!target)
        return;
    try {
        const std::string_view nameView = QmlPuppetCommunication::SystemStorage::nameById(nameId);
        const QByteArray name(nameView.data(), qsizetype(nameView.size()));
        const QVariant value = QmlPuppetCommunication::toQVariant(entry.value);
        watchGroupsBeforeWrite(target, name);
        // Held locally so that the state stays alive during the write, even if the write leads to
        // another active state.
        const InstancePointer state = m_activeState;
        if (state && state->isValid()
            && !QQuickDesignerSupportMetaInfo::isSubclassOf(target->object(), "QtQuick/PropertyChanges")) {
            // A property that the active state overrides keeps its visible value, and the write
            // changes what is restored when the state is left. If the state sets width to 200 and
            // 100 is written, the item stays at 200 and goes to 100 on leaving. Otherwise the
            // target is written directly.
            if (!state->updateStateVariant(target, name, value)) {
                target->setPropertyVariant(name, value);
                m_componentInstances->valueWritten(instanceId, name, value);
            }
        } else {
            // With no active state, or with a PropertyChanges object as target, the value goes
            // straight to the object, since such a change is itself part of a state.
            target->setPropertyVariant(name, value);
            m_componentInstances->valueWritten(instanceId, name, value);
        }
        // Reported even when the value stays the same, as every write was.
        if (tracksPropertyChanges())
            recordPropertyChange(target, nameId);
    } catch (const std::out_of_range &) {
        // Names the project defines mean nothing to the puppet's objects.
        qWarning().nospace() << "Skipping the value of instance " << instanceId << ": unknown property name id "
                             << nameId;
    }
}

void NodeInstanceServer::applyPropertyValues(const std::vector<QmlPuppetCommunication::PropertyEntry> &entries)
{
    for (const QmlPuppetCommunication::PropertyEntry &entry : entries) {
        stillWorking();
        applyPropertyValue(entry);
    }
}

void NodeInstanceServer::stillWorking()
{
    if (m_client)
        m_client->stillWorking();
}

void NodeInstanceServer::parentToContentRoot(const InstancePointer &instance)
{
    if (!m_contentRootItem || !instance)
        return;
    // Objects that are not items give null here and have no visual parent to set. Items that
    // already have a visual parent keep it.
    auto *item = qobject_cast<QQuickItem *>(instance->object());
    if (item && !item->parentItem())
        item->setParentItem(m_contentRootItem.data());
}

void NodeInstanceServer::applyReparentEntries(const std::vector<QmlPuppetCommunication::ReparentEntry> &entries)
{
    // A name id of 0 or less gives an empty property name. An unknown positive id throws, which
    // the loop below catches for that entry alone.
    auto propertyOf = [](QmlPuppetCommunication::PropertyKey key) -> QByteArray {
        const std::int32_t nameId = QmlPuppetCommunication::propertyNameIdOf(key);
        if (nameId <= 0)
            return {};
        const std::string_view name = QmlPuppetCommunication::SystemStorage::nameById(nameId);
        return QByteArray(name.data(), qsizetype(name.size()));
    };
    for (const QmlPuppetCommunication::ReparentEntry &entry : entries) {
        stillWorking();
        const InstancePointer instance = instanceForId(entry.instanceId);
        if (!instance)
            continue;
        try {
            const InstancePointer oldParent = instanceForId(QmlPuppetCommunication::instanceIdOf(entry.oldParent));
            const InstancePointer newParent = instanceForId(QmlPuppetCommunication::instanceIdOf(entry.newParent));
            // Both names are resolved before anything is moved, so an entry with an unknown name
            // leaves its instance where it was.
            const QByteArray oldProperty = propertyOf(entry.oldParent);
            const QByteArray newProperty = propertyOf(entry.newParent);
            // Out of one component's tree and into another's.
            if (const InstancePointer left = instance->parentInstance())
                m_componentInstances->touched(left->instanceId());
            // The old parent is reported before the move, while parentInstance() still returns it.
            // The instance is reported afterwards, when it sits in its new place.
            instance->reparent(oldParent, oldProperty, newParent, newProperty);
            m_componentInstances->touched(entry.instanceId);
        } catch (const std::out_of_range &) {
            qWarning().nospace() << "Skipping the move of instance " << entry.instanceId
                                 << ": unknown parent property name id";
            continue;
        }
        // An item that has no visual parent after the move goes under the content root.
        parentToContentRoot(instance);
        // The order among siblings is set after the move, because both need to be in the same
        // parent by then. An id of 0 asks for no particular order.
        if (entry.siblingInstanceId > 0) {
            if (const InstancePointer sibling = instanceForId(entry.siblingInstanceId))
                instance->orderRelativeTo(sibling);
        }
    }
}

// --- Commands

NodeInstanceServer::InstanceList NodeInstanceServer::createSceneCommon(const QmlPuppetCommunication::CreateScene &command)
{
    // The previous scene's objects live in the engine a new scene replaces.
    if (!m_idInstances.empty() || !m_objectInstances.isEmpty())
        clearScene();

    prepareOffscreenView(command);
    QQuickDesignerSupportItems::stopUnifiedTimer();
    // prepareSceneContext() sets the same flag and restores the value it found, which is true
    // here, so changes stay unrecorded until refreshAllExpressions() is done as well.
    const bool wasBuilding = std::exchange(m_buildingScene, true);
    prepareSceneContext(command);
    refreshAllExpressions();
    m_buildingScene = wasBuilding;
    scheduleChangePass();

    InstanceList instances;
    instances.reserve(command.instances.size());
    for (const QmlPuppetCommunication::InstanceEntry &entry : command.instances) {
        // Follows the order of the command; entries that could not be created are simply absent.
        if (InstancePointer instance = instanceForId(entry.instanceId))
            instances.push_back(std::move(instance));
    }
    return instances;
}

void NodeInstanceServer::createScene(const QmlPuppetCommunication::CreateScene &command)
{
    createSceneCommon(command);
}

NodeInstanceServer::InstanceList NodeInstanceServer::addToSceneCommon(const QmlPuppetCommunication::AddToScene &command)
{
    const bool wasBuilding = std::exchange(m_buildingScene, true);
    // The same order as for a new scene: objects, values, parents, then completion and the refresh
    // of component copies. The existing instances stay in the tables, so new ones can be moved
    // below them.
    CompletionBatch completions;
    const InstanceList instances = makeInstances(command.instances);
    applyPropertyValues(command.values);
    applyReparentEntries(command.reparents);
    for (const InstancePointer &instance : instances)
        parentToContentRoot(instance);
    completions.complete();
    m_componentInstances->refresh();
    m_buildingScene = wasBuilding;
    if (m_client)
        m_client->puppetAlive();
    scheduleChangePass();
    return instances;
}

// The information server alone reports values. The render server, which
// overrides this, never reports the writes that follow, so initial values
// from it could arrive after the report of a later write and undo it.
void NodeInstanceServer::addToScene(const QmlPuppetCommunication::AddToScene &command)
{
    // The command's values are passed along so that properties it set are sent even where they
    // equal the default.
    sendInitialValues(addToSceneCommon(command), command.values);
}

void NodeInstanceServer::reparentInstances(const QmlPuppetCommunication::ReparentInstances &command)
{
    applyReparentEntries(command.reparents);
    // The copies are brought up to date first, and only then are the expressions evaluated again.
    m_componentInstances->refresh();
    refreshAllExpressions();
    scheduleChangePass();
}

void NodeInstanceServer::changeValuesCommon(const std::vector<QmlPuppetCommunication::PropertyEntry> &values)
{
    applyPropertyValues(values);
    m_componentInstances->refresh();
    scheduleChangePass();
    // Commands that arrive before the event loop turns share one immediate pass. The flag is
    // cleared before the pass starts, so a command handled during it can ask for another. The
    // scheduled timer stays in place as well.
    if (!m_zeroDelayPassPending) {
        m_zeroDelayPassPending = true;
        QTimer::singleShot(0, this, [this] {
            m_zeroDelayPassPending = false;
            processPendingChanges();
        });
    }
}

void NodeInstanceServer::changeValues(const QmlPuppetCommunication::ChangeValues &command)
{
    changeValuesCommon(command.values);
}

void NodeInstanceServer::removeInstancesCommon(const std::vector<std::int32_t> &instanceIds)
{
    // The state is switched off so that objects are removed with their own values, not those of
    // the state. The local pointer remembers it for switching on again, as deactivateState()
    // clears the active one.
    InstancePointer state = m_activeState;
    if (state && state->isValid())
        state->deactivateState();
    else
        state.reset();

    std::vector<InstancePointer> leaving;
    for (const std::int32_t id : instanceIds) {
        if (InstancePointer instance = instanceForId(id))
            leaving.push_back(std::move(instance));
    }
    // All leaving instances are collected first because they are taken out of their lists in one
    // step, before the first of them is torn down.
    Internal::ObjectNodeInstance::leaveListsTogether(leaving);
    for (const std::int32_t id : instanceIds) {
        // Looked up anew, since tearing down an earlier instance may have invalidated this one. An
        // id listed twice finds the null entry the second time and is skipped.
        InstancePointer instance = instanceForId(id);
        if (!instance)
            continue;
        instance->setId({});
        // Both table entries go before tearDown(), so look-ups during it no longer find the
        // instance. The parent is read before it too, while the link still exists.
        m_idInstances[id] = nullptr;
        m_objectInstances.remove(instance->object());
        const InstancePointer parent = instance->parentInstance();
        m_componentInstances->instanceRemoved(id, parent ? parent->instanceId() : 0);
        instance->tearDown();
    }
    m_componentInstances->refresh();

    // Checked again because the state may itself have been among the removed instances.
    if (state && state->isValid())
        state->activateState();
    refreshAllExpressions();
    scheduleChangePass();
}

void NodeInstanceServer::removeInstances(const QmlPuppetCommunication::RemoveInstances &command)
{
    removeInstancesCommon(command.instanceIds);
}

void NodeInstanceServer::removeProperties(const QmlPuppetCommunication::RemoveProperties &command)
{
    for (const QmlPuppetCommunication::PropertyKey key : command.keys) {
        const InstancePointer target = instanceForId(QmlPuppetCommunication::instanceIdOf(key));
        if (!target)
            continue;
        try {
            const std::string_view nameView = QmlPuppetCommunication::SystemStorage::nameById(
                QmlPuppetCommunication::propertyNameIdOf(key));
            const QByteArray name(nameView.data(), qsizetype(nameView.size()));
            watchGroupsBeforeWrite(target, name);
            const InstancePointer state = m_activeState;
            if (state && state->isValid()
                && !QQuickDesignerSupportMetaInfo::isSubclassOf(target->object(), "QtQuick/PropertyChanges")) {
                // The active state is offered the reset first, together with the value to fall
                // back to. If it holds no entry for the property, the object is reset directly.
                const QVariant resetValue = Internal::DesignerCustomObjectDataFork::getResetValue(target->object(), name);
                if (!state->resetStateProperty(target, name, resetValue))
                    target->resetProperty(name);
            } else {
                target->resetProperty(name);
            }
            m_componentInstances->valueRemoved(target->instanceId(), name);
            if (tracksPropertyChanges())
                recordPropertyChange(target, QmlPuppetCommunication::propertyNameIdOf(key));
        } catch (const std::out_of_range &) {
            qWarning().nospace() << "Skipping the reset of instance " << QmlPuppetCommunication::instanceIdOf(key)
                                 << ": unknown property name id " << QmlPuppetCommunication::propertyNameIdOf(key);
        }
    }
    m_componentInstances->refresh();
    scheduleChangePass();
}

void NodeInstanceServer::clearScene()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    // Stopped until the next command schedules a pass.
    m_idleUntilTouched = false;
    m_clearingScene = true;
    // The copies go while the objects they were placed in still exist.
    m_componentInstances->clear();
    // No state is switched off or on again while its objects go.
    m_activeState.reset();
    // The items below it are visual children only, so Qt detaches them and does not delete them.
    // The loop below tears them down through their instances.
    delete m_contentRootItem.data();

    for (const InstancePointer &instance : std::as_const(m_objectInstances)) {
        if (instance && instance->isValid())
            instance->setId({});
    }
    // The root goes first. If it is also in the object table the loop reaches it a second time, so
    // tearDown() has to cope with being called again.
    if (m_rootInstance)
        m_rootInstance->tearDown();
    // A separate list, because the tear-down may take entries out of the table.
    const QList<InstancePointer> instances = m_objectInstances.values();
    for (const InstancePointer &instance : instances) {
        stillWorking();
        if (instance)
            instance->tearDown();
    }
    {
        // Emptied before the instances go, so that their tear-down finds
        // nothing half destroyed.
        auto idInstances = std::exchange(m_idInstances, {});
        auto objectInstances = std::exchange(m_objectInstances, {});
    }
    m_idInstances.reserve(1000);
    m_fileProperties.clear();
    m_rootInstance.reset();
    m_activeState.reset();
    m_changedProperties.clear();
    m_fileUrl.clear();
    m_clearingScene = false;

    // Pictures go with the scene, so a client has to send them again after a clear.
    std::lock_guard lock(m_imageTable.mutex);
    m_imageTable.images.clear();
}

void NodeInstanceServer::synchronize(const QmlPuppetCommunication::Synchronize &)
{
    clearScene();
}

// --- Local files

QFileSystemWatcher *NodeInstanceServer::fileSystemWatcher()
{
    // Made on first use and owned by the server. A changed file refreshes the properties showing
    // it, and a changed folder is searched for files that have come back.
    if (!m_fileSystemWatcher) {
        m_fileSystemWatcher = new QFileSystemWatcher(this);
        connect(m_fileSystemWatcher.data(), &QFileSystemWatcher::fileChanged, this,
                &NodeInstanceServer::refreshLocalFileProperty);
        connect(m_fileSystemWatcher.data(), &QFileSystemWatcher::directoryChanged, this,
                [this](const QString &folder) { refreshReturnedLocalFiles(folder); });
    }
    return m_fileSystemWatcher.data();
}

void NodeInstanceServer::addFilePropertyToFileSystemWatcher(QObject *object, const QByteArray &propertyName,
                                                            const QString &path)
{
    // Every property showing the file is kept, not only the first: each is
    // shown again when the file changes.
    const bool watched = m_fileProperties.contains(path);
    // The same property of the same object is entered once. Two images showing one path give two
    // entries but a single addPath() call.
    for (auto it = m_fileProperties.find(path); it != m_fileProperties.end() && it.key() == path; ++it) {
        if (it->object == object && it->propertyName == propertyName)
            return;
    }
    m_fileProperties.insert(path, {object, propertyName});
    if (!watched)
        fileSystemWatcher()->addPath(path);
}

void NodeInstanceServer::removeFilePropertyFromFileSystemWatcher(QObject *object, const QByteArray &propertyName,
                                                                 const QString &path)
{
    for (auto it = m_fileProperties.find(path); it != m_fileProperties.end() && it.key() == path;) {
        // Entries whose object has been deleted are dropped on the way, so they do not keep the
        // path watched.
        if (!it->object || (it->object == object && it->propertyName == propertyName))
            it = m_fileProperties.erase(it);
        else
            ++it;
    }
    // The path stays watched while another property still shows it.
    if (!m_fileProperties.contains(path) && m_fileSystemWatcher)
        m_fileSystemWatcher->removePath(path);
}

void NodeInstanceServer::refreshLocalFileProperty(const QString &path)
{
    struct Shown
    {
        QQmlProperty property;
        QVariant old;
    };
    // The copies in component instances are known by their objects alone.
    std::vector<Shown> shown;
    for (auto it = m_fileProperties.find(path); it != m_fileProperties.end() && it.key() == path;) {
        QObject *object = it->object.data();
        if (!object) {
            it = m_fileProperties.erase(it);
            continue;
        }
        // The current value is read before anything is reset, as it is written back at the end. A
        // name that does not resolve is left out of this refresh but keeps its entry.
        if (QQmlProperty property(object, QString::fromUtf8(it->propertyName), sceneContext()); property.isValid())
            shown.push_back({property, property.read()});
        ++it;
    }

    // Replaced by a FIFO, a device or an SVG past the limit, the file would
    // hold this process's only thread: the layers keep the picture they show
    // until another file comes.
    if (QmlPuppetCommunication::namesPictureLeftOut(QUrl::fromLocalFile(path)))
        shown.clear();

    // Qt Quick keeps one picture per address for as long as any item shows
    // it, and keeps it a while after: every property lets go of the old
    // picture before any takes the address again, so the file is read anew.
    for (Shown &entry : shown) {
        if (entry.property.isResettable())
            entry.property.reset();
        else
            entry.property.write(Internal::DesignerCustomObjectDataFork::defaultValueForProperty(
                entry.property.object(), entry.property.name().toUtf8()));
        // Qt's pixmap cache is cleared of the picture under the encoded address, so it cannot hand
        // the old one back.
        if (entry.old.metaType() == QMetaType::fromType<QUrl>())
            QPixmapCache::remove(QString::fromUtf8(entry.old.toUrl().toEncoded()));
    }
    QQuickPixmap::purgeCache();
    for (Shown &entry : shown)
        entry.property.write(entry.old);

    // A file saved by replacing it, or removed, is no longer watched once the
    // old one is gone: the new one is watched in its place, and a file not
    // there yet is waited for in its folder.
    QFileSystemWatcher *watcher = fileSystemWatcher();
    // Three cases: nobody shows the file any more and the watch ends; the file is missing and its
    // folder is watched; or the file exists but lost its watch and gets a new one. The last
    // happens when a program saves by renaming a new file over the old one.
    if (!m_fileProperties.contains(path)) {
        watcher->removePath(path);
    } else if (!QFileInfo::exists(path)) {
        if (const QString folder = QFileInfo(path).absolutePath(); !watcher->directories().contains(folder))
            watcher->addPath(folder);
    } else if (!watcher->files().contains(path)) {
        watcher->addPath(path);
    }
}

void NodeInstanceServer::refreshReturnedLocalFiles(const QString &folder)
{
    bool waiting = false;
    // The keys are taken as a list of their own, because refreshLocalFileProperty() may erase
    // entries during the loop.
    for (const QString &path : m_fileProperties.uniqueKeys()) {
        if (QFileInfo(path).absolutePath() != folder || fileSystemWatcher()->files().contains(path))
            continue;
        if (QFileInfo::exists(path))
            refreshLocalFileProperty(path);
        else
            waiting = true;
    }
    // The folder stays watched as long as one file in it is still awaited. With two missing files
    // of which one returns, that one is refreshed and the watch remains for the other.
    if (!waiting)
        fileSystemWatcher()->removePath(folder);
}

void NodeInstanceServer::refreshDummyData(const QString &) {}

// --- Answers

bool NodeInstanceServer::isJsValueProperty(QObject *object, const QByteArray &name)
{
    if (!object)
        return false;
    // A plain name is looked up in the class. A dotted name such as border.width needs
    // QQmlProperty, which follows the group, and is read from the object that readSourceFor()
    // chooses.
    if (!name.contains('.')) {
        const int index = object->metaObject()->indexOfProperty(name.constData());
        return index >= 0 && object->metaObject()->property(index).metaType() == QMetaType::fromType<QJSValue>();
    }
    const QQmlProperty property(Internal::readSourceFor(object, name), QString::fromUtf8(name));
    return property.isValid() && property.propertyMetaType() == QMetaType::fromType<QJSValue>();
}

QmlPuppetCommunication::Information NodeInstanceServer::informationFor(const Internal::ObjectNodeInstance &instance)
{
    QmlPuppetCommunication::Information information;
    information.position = instance.position();
    information.size = instance.size();
    information.implicitSize = instance.implicitSize();
    information.boundingRect = instance.boundingRect();
    information.contentItemBoundingRect = instance.contentItemBoundingRect();
    information.parentTransform = instance.parentTransform();
    information.transformToParentInstance = instance.transformToParentInstance();
    information.contentItemTransform = instance.contentItemTransform();
    information.borderWidth = instance.borderWidth();
    information.hasContent = instance.hasContent();
    information.isMovable = instance.isMovable();
    information.isResizable = instance.isResizable();
    information.isInLayoutable = instance.isInLayoutable();
    information.isAnchoredByChildren = instance.isAnchoredByChildren();
    information.isAnchoredBySibling = instance.isAnchoredBySibling();
    return information;
}

void NodeInstanceServer::sendInformation(const InstanceList &instances)
{
    if (!m_client)
        return;
    // Sends one message per chunk. With a chunk size of 100, for instance, 250 instances would go
    // out as 100, 100 and 50, and an empty list sends nothing.
    for (std::size_t offset = 0; offset < instances.size(); offset += chunkSize) {
        const std::size_t end = std::min(instances.size(), offset + chunkSize);
        QmlPuppetCommunication::InformationChanged message;
        message.information.reserve(end - offset);
        // Only for this loop: the client may run events that change anchors
        // or delete items.
        m_readingInformation = true;
        for (std::size_t index = offset; index < end; ++index) {
            const InstancePointer &instance = instances[index];
            if (instance && instance->isValid())
                message.information.push_back({instance->instanceId(), informationFor(*instance)});
        }
        // The cache ends before the client is called, so anchors changed in the meantime are read
        // anew for the next chunk.
        m_readingInformation = false;
        m_siblingAnchorTargets.clear();
        m_client->informationChanged(message);
    }
}

// Tells whether a child of the item's parent anchors to the item. No value means that the cache
// cannot answer, either outside a run of sendInformation() or for an item without a parent.
std::optional<bool> NodeInstanceServer::cachedAnchoredBySibling(QQuickItem *item)
{
    QQuickItem *parent = item ? item->parentItem() : nullptr;
    if (!m_readingInformation || !parent)
        return std::nullopt;
    auto found = m_siblingAnchorTargets.find(parent);
    if (found == m_siblingAnchorTargets.end()) {
        // The targets are collected once per parent. For 100 siblings the child list is thus
        // walked once and not 100 times.
        QSet<QQuickItem *> targets;
        for (QQuickItem *child : parent->childItems()) {
            // The lines QQuickDesignerSupport::isAnchoredTo compares; an item
            // that never had anchors anchors to nothing.
            const QQuickAnchors *anchors = QQuickItemPrivate::get(child)->_anchors;
            if (!anchors)
                continue;
            for (QQuickItem *target : {anchors->fill(), anchors->centerIn(), anchors->bottom().item,
                                       anchors->top().item, anchors->left().item, anchors->right().item,
                                       anchors->verticalCenter().item, anchors->horizontalCenter().item,
                                       anchors->baseline().item}) {
                if (target)
                    targets.insert(target);
            }
        }
        found = m_siblingAnchorTargets.insert(parent, targets);
    }
    return found->contains(item);
}

// Every instance of a scene reads the same hundred names: what depends on
// the class alone, or on the pristine item that stands in for a group an
// item has not made yet, is the same for all of them.
bool NodeInstanceServer::InitialValueReads::readIfNotScript(const Internal::ObjectNodeInstance &instance,
                                                            QObject *object, std::int32_t nameId,
                                                            const QByteArray &name, std::optional<QVariant> &value)
{
    // The return value is false only for script values, which the caller leaves out. True with
    // value still empty means that the caller has to read the property itself, and that includes a
    // missing object.
    if (!object)
        return true;
    if (!name.contains('.')) {
        // Whether a plain property holds a script value depends on its class alone, so the first
        // instance of a class settles it for the others. The value itself is not cached here.
        const auto [found, added] = m_scriptByClass.try_emplace({object->metaObject(), nameId}, false);
        if (added)
            found->second = isJsValueProperty(object, name);
        return !found->second;
    }
    // The object supplies this group itself, so its answer may differ from that of other objects
    // and is not cached.
    if (Internal::readSourceFor(object, name) == object)
        return !isJsValueProperty(object, name);
    auto [found, added] = m_pristine.try_emplace(nameId);
    if (added) {
        found->second.script = isJsValueProperty(object, name);
        // An item instance reads it from that item as it is.
        if (!found->second.script && dynamic_cast<const Internal::ItemNodeInstance *>(&instance))
            found->second.value = instance.property(nameId);
    }
    if (found->second.script)
        return false;
    // Only item instances share the cached value. If another kind of instance made the entry there
    // is no value in it, and item instances read the property themselves.
    if (found->second.value && dynamic_cast<const Internal::ItemNodeInstance *>(&instance))
        value = found->second.value;
    return true;
}

void NodeInstanceServer::sendInitialValues(const InstanceList &instances,
                                           std::span<const QmlPuppetCommunication::PropertyEntry> setValues)
{
    if (!m_client)
        return;
    // Looked up once per instance: a page's few set names per instance are
    // searched in a short list, not among the whole scene's keys per name.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> setNames;
    for (const QmlPuppetCommunication::PropertyEntry &entry : setValues)
        setNames[QmlPuppetCommunication::instanceIdOf(entry.key)].push_back(
            QmlPuppetCommunication::propertyNameIdOf(entry.key));
    // An empty list that outlives the loop, so that the reference below can refer to it without a
    // copy.
    static const std::vector<std::int32_t> noNames;
    InitialValueReads reads;
    for (std::size_t offset = 0; offset < instances.size(); offset += chunkSize) {
        const std::size_t end = std::min(instances.size(), offset + chunkSize);
        QmlPuppetCommunication::ValuesChanged message;
        for (std::size_t index = offset; index < end; ++index) {
            const InstancePointer &instance = instances[index];
            if (!instance || !instance->isValid())
                continue;
            QObject *object = instance->object();
            const auto named = setNames.find(instance->instanceId());
            const std::vector<std::int32_t> &instanceSetNames = named != setNames.end() ? named->second : noNames;
            auto addNames = [&](const ::SystemStorage::TypeRow &type) {
                for (const std::uint32_t nameId : type.localPropertyDeclarationIds) {
                    const std::string_view nameView = QmlPuppetCommunication::SystemStorage::nameById(
                        std::int32_t(nameId));
                    // Refers to the bytes of the name table without copying them, so name must not
                    // be kept beyond this step.
                    const QByteArray name = QByteArray::fromRawData(nameView.data(), qsizetype(nameView.size()));
                    std::optional<QVariant> read;
                    if (!reads.readIfNotScript(*instance, object, std::int32_t(nameId), name, read))
                        continue;
                    const QVariant value = read ? *std::move(read) : instance->property(std::int32_t(nameId));
                    const bool set = std::ranges::find(instanceSetNames, std::int32_t(nameId))
                                     != instanceSetNames.end();
                    // A property the command did not set is left out when it equals the
                    // default-constructed value of its type. A width of 0 is skipped unless the
                    // command set it to 0, in which case it is sent.
                    if (!set && value == QVariant(value.metaType()))
                        continue;
                    // The last argument marks values that did not come from the command. A value
                    // that cannot be turned into a property value gives no entry.
                    if (auto entry = QmlPuppetCommunication::toPropertyValue(instance->instanceId(), object,
                                                                             std::int32_t(nameId), value, !set))
                        message.values.push_back(std::move(*entry));
                }
            };
            try {
                const ::SystemStorage::TypeRow &type = QmlPuppetCommunication::SystemStorage::typeById(
                    instance->typeId());
                // The type's own properties come first, then those of each prototype. An id
                // missing from the tables ends the collection for this instance alone, and values
                // gathered up to then are still sent.
                addNames(type);
                for (const std::uint32_t base : type.prototypeIds)
                    addNames(QmlPuppetCommunication::SystemStorage::typeById(std::int32_t(base)));
            } catch (const std::out_of_range &) {
            }
        }
        // Sent once per chunk even if no value was gathered, so the client gets a message for each
        // group of instances.
        m_client->valuesChanged(message);
    }
}

} // namespace ZizIdozivez
