#include "nodeinstanceserver.h"

#include "dummycontextobject.h"
#include "objectnodeinstance.h"
#include "projectfileenginehandler.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QStandardPaths>
#include <private/qquickdesignersupport_p.h>
#include <private/qquickdesignersupportmetainfo_p.h>

namespace ZizIdozivez {

namespace {

NodeInstanceServer *currentServer = nullptr;

void notifyPropertyChangeCallBack(QObject *object, const QQuickDesignerSupport::PropertyName &propertyName)
{
    if (currentServer)
        currentServer->notifyPropertyChange(object, propertyName);
}

constexpr const char *builtInModules[] = {
    "QML",
    "QtQml",
    "QtQml.Models",
    "QtQml.WorkerScript",
    "QtQml.StateMachine",
    "QtQml.XmlListModel",
    "QtQml.DesignSupport",
    "QtQuick",
    "QtQuick.Timeline",
    "QtQuick.Timeline.BlendTrees",
    "QtQuick.VectorImage",
    "QtQuick.Templates",
    "QtQuick.Shapes",
    "QtQuick.Shapes.DesignHelpers",
    "QtQuick.Layouts",
    "QtQuick.Effects",
    "QtQuick.Controls.Basic",
};

} // namespace

bool Internal::ChildrenChangeEventFilter::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        emit childrenChanged(object);
    return false;
}

NodeInstanceServer::NodeInstanceServer(QmlPuppetCommunication::NodeInstanceClientInterface *client)
    : m_client(client)
{
    m_childrenChangeEventFilter = new Internal::ChildrenChangeEventFilter(this);
    m_idInstances.reserve(1000);
    qmlRegisterType<DummyContextObject>("ZizIdozivez", 1, 0, "DummyContextObject");
    connect(m_childrenChangeEventFilter.data(), &Internal::ChildrenChangeEventFilter::childrenChanged, this,
            &NodeInstanceServer::emitParentChanged);
    currentServer = this;
    QQuickDesignerSupportMetaInfo::registerNotifyPropertyChangeCallBack(notifyPropertyChangeCallBack);
    installProjectFileEngineHandler();
    m_designerSupport = std::make_unique<QQuickDesignerSupport>();
    QQuickDesignerSupport::activateDesignerMode();
}

NodeInstanceServer::~NodeInstanceServer()
{
    if (currentServer == this)
        currentServer = nullptr;
    // Instances tear their objects down while the engine still exists; the
    // tables are empty by then, so their look-ups during tear-down find
    // nothing half destroyed.
    {
        auto idInstances = std::exchange(m_idInstances, {});
        auto objectInstances = std::exchange(m_objectInstances, {});
    }
    releaseScene();
}

NodeInstanceServer *NodeInstanceServer::current()
{
    return currentServer;
}

void NodeInstanceServer::createScene(const QmlPuppetCommunication::CreateScene &) {}
void NodeInstanceServer::addToScene(const QmlPuppetCommunication::AddToScene &) {}
void NodeInstanceServer::reparentInstances(const QmlPuppetCommunication::ReparentInstances &) {}
void NodeInstanceServer::changeValues(const QmlPuppetCommunication::ChangeValues &) {}
void NodeInstanceServer::removeInstances(const QmlPuppetCommunication::RemoveInstances &) {}
void NodeInstanceServer::removeProperties(const QmlPuppetCommunication::RemoveProperties &) {}
void NodeInstanceServer::synchronize(const QmlPuppetCommunication::Synchronize &) {}

void NodeInstanceServer::addImage(const QmlPuppetCommunication::AddImage &command)
{
    QImage image = QImage::fromData(command.bytes);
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
    for (const char *module : builtInModules)
        header += QByteArray("import ") + module + '\n';
    return header;
}

QByteArray NodeInstanceServer::defaultDummyContextText()
{
    return "import QtQml 2.0\nimport ZizIdozivez 1.0\nDummyContextObject {\n    parent: QtObject {\n"
           "        property real width: 360\n        property real height: 640\n    }\n}\n";
}

// A new scene starts from nothing: the render control, window and engine of
// the previous one go, and with the engine the objects made in it.
void NodeInstanceServer::releaseScene()
{
    delete m_warmUpObject.data();
    delete m_warmUpComponent.data();
    delete m_dummyContextObject.data();
    if (m_currentCanvas && m_currentCanvas->rootItem)
        delete m_currentCanvas->rootItem.data();
    delete m_window.data();
    m_renderControl.reset();
    m_engine.reset();
}

void NodeInstanceServer::prepareOffscreenView(const QmlPuppetCommunication::CreateScene &)
{
    releaseScene();

    m_canvases.push_back(std::make_unique<SceneCanvas>());
    m_currentCanvas = m_canvases.back().get();

    m_renderControl = std::make_unique<QQuickRenderControl>();
    m_window = new QQuickWindow(m_renderControl.get());
    m_window->setColor(Qt::transparent);

    m_pipelineCachePath = QStringLiteral("%1/%2").arg(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation), QStringLiteral("pipecache"));
    QDir().mkpath(m_pipelineCachePath);
    QQuickGraphicsConfiguration configuration = m_window->graphicsConfiguration();
    configuration.setPipelineCacheSaveFile(m_pipelineCachePath + QStringLiteral("/dummycache"));
    configuration.setAutomaticPipelineCache(false);
    m_window->setGraphicsConfiguration(configuration);

    m_renderControl->initialize();

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImageProvider(QStringLiteral("assets"), new AssetImageProvider(m_imageTable));

    if (qEnvironmentVariableIsSet("QML_FILE_SELECTORS")) {
        auto *selector = new QQmlFileSelector(m_engine.get(), m_engine.get());
        selector->setExtraSelectors(QString::fromUtf8(qgetenv("QML_FILE_SELECTORS")).split(u','));
    }
}

void NodeInstanceServer::prepareSceneContext(const QmlPuppetCommunication::CreateScene &)
{
    m_importHeader = builtInImportHeader();
    delete m_warmUpComponent.data();
    delete m_warmUpObject.data();
    m_warmUpComponent = new QQmlComponent(m_engine.get(), m_window.data());
    m_warmUpComponent->setData(m_importHeader + "\nItem {}\n", QUrl());
    m_warmUpObject = m_warmUpComponent->create(m_engine->rootContext());

    // No design file is ever given, so there is no dummy data to look up.

    if (!m_dummyContextObject) {
        QQmlComponent component(m_engine.get());
        component.setData(defaultDummyContextText(), m_fileUrl);
        m_dummyContextObject = component.create(m_engine->rootContext());
        const QList<QQmlError> errors = component.errors();
        for (const QQmlError &error : errors)
            qWarning() << error;
        if (m_dummyContextObject)
            m_dummyContextObject->setParent(this);
        QQuickDesignerSupport::refreshExpressions(m_engine->rootContext());
    }
    m_engine->rootContext()->setContextObject(m_dummyContextObject.data());

    // The instances themselves are made by the command handling.

    if (!m_pipelineCachePath.isEmpty()) {
        QString name = m_fileUrl.toLocalFile();
        name.remove(u':');
        name.remove(u'/');
        name += QStringLiteral(QT_VERSION_STR).remove(u'.');
        m_pipelineCachePath = QStringLiteral("%1/%2").arg(m_pipelineCachePath, name);
        QFile file(m_pipelineCachePath);
        if (file.open(QIODevice::ReadOnly))
            m_pipelineCacheData = file.readAll();
    }
}

void NodeInstanceServer::registerInstance(const InstancePointer &instance)
{
    if (!instance)
        return;
    if (instance->instanceId() > 0)
        m_idInstances[instance->instanceId()] = instance;
    if (QObject *object = instance->object())
        m_objectInstances.insert(object, instance);
}

bool NodeInstanceServer::hasInstanceForId(int instanceId) const
{
    const auto found = m_idInstances.find(instanceId);
    return found != m_idInstances.end() && found->second && found->second->isValid();
}

NodeInstanceServer::InstancePointer NodeInstanceServer::instanceForId(int instanceId) const
{
    const auto found = m_idInstances.find(instanceId);
    return found == m_idInstances.end() ? InstancePointer() : found->second;
}

bool NodeInstanceServer::hasInstanceForObject(QObject *object) const
{
    const InstancePointer instance = m_objectInstances.value(object);
    return instance && instance->isValid();
}

NodeInstanceServer::InstancePointer NodeInstanceServer::instanceForObject(QObject *object) const
{
    return m_objectInstances.value(object);
}

void NodeInstanceServer::removeObjectFromTable(QObject *object)
{
    m_objectInstances.remove(object);
}

void NodeInstanceServer::removeInstanceIdFromTable(int instanceId)
{
    m_idInstances.erase(instanceId);
}

void NodeInstanceServer::addChangedProperty(const PropertyChange &change)
{
    m_changedProperties.push_back(change);
}

std::vector<NodeInstanceServer::PropertyChange> NodeInstanceServer::takeChangedProperties()
{
    return std::exchange(m_changedProperties, {});
}

void NodeInstanceServer::notifyPropertyChange(QObject *, const QByteArray &) {}
void NodeInstanceServer::refreshLocalFileProperty(const QString &) {}
void NodeInstanceServer::refreshDummyData(const QString &) {}
void NodeInstanceServer::emitParentChanged(QObject *) {}

} // namespace ZizIdozivez
