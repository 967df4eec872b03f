#pragma once

#include "assetimageprovider.h"

#include <qmlpuppetcommunication/nodeinstanceclientinterface.h>
#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <memory>
#include <unordered_map>
#include <vector>

QT_BEGIN_NAMESPACE
class QQmlComponent;
class QQmlContext;
class QQmlEngine;
class QQuickDesignerSupport;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;
QT_END_NAMESPACE

namespace ZizIdozivez {

namespace Internal {
class ChildrenChangeEventFilter;
class ObjectNodeInstance;
} // namespace Internal

struct SceneCanvas
{
    QQuickItem *contentItem = nullptr;
    QPointer<QQuickItem> rootItem;
    QRect rect{0, 0, 0, 0};

    SceneCanvas() { rect = QRect(QPoint(0, 0), QPoint(-1, -1)); }
};

// The puppet's node-instance server: its QML engine with the offscreen
// window, the image table behind "image://assets/", and the tables of the
// node instances by instance id and by object.
class NodeInstanceServer : public QmlPuppetCommunication::NodeInstanceServerInterface
{
    Q_OBJECT

public:
    using InstancePointer = std::shared_ptr<Internal::ObjectNodeInstance>;

    explicit NodeInstanceServer(QmlPuppetCommunication::NodeInstanceClientInterface *client);
    ~NodeInstanceServer() override;

    static NodeInstanceServer *current();

    // The scene commands are carried out by the command handling; the image
    // table is kept here.
    void createScene(const QmlPuppetCommunication::CreateScene &command) override;
    void addToScene(const QmlPuppetCommunication::AddToScene &command) override;
    void reparentInstances(const QmlPuppetCommunication::ReparentInstances &command) override;
    void changeValues(const QmlPuppetCommunication::ChangeValues &command) override;
    void removeInstances(const QmlPuppetCommunication::RemoveInstances &command) override;
    void removeProperties(const QmlPuppetCommunication::RemoveProperties &command) override;
    void synchronize(const QmlPuppetCommunication::Synchronize &command) override;
    void addImage(const QmlPuppetCommunication::AddImage &command) override;
    void removeImage(const QmlPuppetCommunication::RemoveImage &command) override;

    virtual QQmlEngine *qmlEngine() const { return m_engine.get(); }
    virtual QQuickWindow *offscreenWindow() const;
    QQmlContext *sceneContext() const;

    virtual void prepareOffscreenView(const QmlPuppetCommunication::CreateScene &command);
    virtual void prepareSceneContext(const QmlPuppetCommunication::CreateScene &command);

    QmlPuppetCommunication::NodeInstanceClientInterface *client() const { return m_client; }
    QObject *dummyContextObject() const { return m_dummyContextObject.data(); }
    const QByteArray &importHeader() const { return m_importHeader; }
    QString pipelineCachePath() const { return m_pipelineCachePath; }
    const QByteArray &pipelineCacheData() const { return m_pipelineCacheData; }
    SceneCanvas *currentCanvas() const { return m_currentCanvas; }
    QQuickRenderControl *renderControl() const { return m_renderControl.get(); }
    ImageTable &imageTable() { return m_imageTable; }

    // The instance tables.
    void registerInstance(const InstancePointer &instance);
    bool hasInstanceForId(int instanceId) const;
    InstancePointer instanceForId(int instanceId) const;
    bool hasInstanceForObject(QObject *object) const;
    InstancePointer instanceForObject(QObject *object) const;
    void removeObjectFromTable(QObject *object);
    void removeInstanceIdFromTable(int instanceId);

    bool isBuildingScene() const { return m_buildingScene; }
    bool isClearingScene() const { return m_clearingScene; }
    void setBuildingScene(bool building) { m_buildingScene = building; }
    void setClearingScene(bool clearing) { m_clearingScene = clearing; }

    struct PropertyChange
    {
        int instanceId = 0;
        std::int32_t propertyNameId = 0;
        friend bool operator==(const PropertyChange &, const PropertyChange &) = default;
    };
    // Recorded by the instances' notify spies, taken by the change pass.
    void addChangedProperty(const PropertyChange &change);
    std::vector<PropertyChange> takeChangedProperties();

    // Called for property changes Qt's designer support reports.
    virtual void notifyPropertyChange(QObject *object, const QByteArray &propertyName);
    static QByteArray defaultDummyContextText();
    static QByteArray builtInImportHeader();

public slots:
    void refreshLocalFileProperty(const QString &path);
    void refreshDummyData(const QString &path);
    void emitParentChanged(QObject *child);

protected:
    void releaseScene();

private:
    QmlPuppetCommunication::NodeInstanceClientInterface *m_client;
    ImageTable m_imageTable;
    QPointer<Internal::ChildrenChangeEventFilter> m_childrenChangeEventFilter;
    QUrl m_fileUrl;
    QByteArray m_importHeader;
    QPointer<QQmlComponent> m_warmUpComponent;
    QPointer<QObject> m_warmUpObject;
    QPointer<QObject> m_dummyContextObject;
    std::unique_ptr<QQuickRenderControl> m_renderControl;
    QPointer<QQuickWindow> m_window;
    SceneCanvas *m_currentCanvas = nullptr;
    std::vector<std::unique_ptr<SceneCanvas>> m_canvases;
    QString m_pipelineCachePath;
    QByteArray m_pipelineCacheData;
    std::unique_ptr<QQuickDesignerSupport> m_designerSupport;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unordered_map<int, InstancePointer> m_idInstances;
    QHash<QObject *, InstancePointer> m_objectInstances;
    std::vector<PropertyChange> m_changedProperties;
    bool m_buildingScene = false;
    bool m_clearingScene = false;
};

namespace Internal {

// Tells the server when an object's children change.
class ChildrenChangeEventFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void childrenChanged(QObject *object);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

} // namespace Internal

} // namespace ZizIdozivez
