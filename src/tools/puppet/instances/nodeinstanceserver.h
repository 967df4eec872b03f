#pragma once

#include <span>

#include "instances/support/assetimageprovider.h"
#include "instances/base/nodeinstancehost.h"

#include <qmlpuppetcommunication/nodeinstanceclientinterface.h>
#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QSet>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QFileSystemWatcher;
class QQmlComponent;
class QQmlContext;
class QQmlEngine;
class QQuickDesignerSupport;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;
QT_END_NAMESPACE

namespace ZizIdozivez {

class ComponentInstances;

namespace Internal {
class ChildrenChangeEventFilter;
class ObjectNodeInstance;
} // namespace Internal

struct SceneCanvas
{
    // A child item of the window's content item: gone with the window.
    QPointer<QQuickItem> contentItem;
    QPointer<QQuickItem> rootItem;
    // The content item while captures keep it hidden from the window.
    QPointer<QQuickItem> hiddenContentItem;
    QRect rect{0, 0, 0, 0};

    SceneCanvas() { rect = QRect(QPoint(0, 0), QPoint(-1, -1)); }
};

// The puppet's node-instance server: its QML engine with the offscreen
// window, the image table behind "image://assets/", the tables of the node
// instances by instance id and by object, and the handling of the commands
// that change the scene. Everything runs on the main thread.
class NodeInstanceServer : public QmlPuppetCommunication::NodeInstanceServerInterface, public NodeInstanceHost
{
    Q_OBJECT

public:
    using NodeInstanceHost::InstancePointer;
    using InstanceList = std::vector<InstancePointer>;

    static constexpr int fastInterval = 16;
    static constexpr int slowInterval = 200;
    // Answers listing instances or values carry at most this many entries.
    static constexpr std::size_t chunkSize = 1000;

    explicit NodeInstanceServer(QmlPuppetCommunication::NodeInstanceClientInterface *client);
    ~NodeInstanceServer() override;

    static NodeInstanceServer *current();
    QObject *hostObject() override { return this; }

    void createScene(const QmlPuppetCommunication::CreateScene &command) override;
    void addToScene(const QmlPuppetCommunication::AddToScene &command) override;
    void reparentInstances(const QmlPuppetCommunication::ReparentInstances &command) override;
    void changeValues(const QmlPuppetCommunication::ChangeValues &command) override;
    void removeInstances(const QmlPuppetCommunication::RemoveInstances &command) override;
    void removeProperties(const QmlPuppetCommunication::RemoveProperties &command) override;
    void synchronize(const QmlPuppetCommunication::Synchronize &command) override;
    void addImage(const QmlPuppetCommunication::AddImage &command) override;
    void removeImage(const QmlPuppetCommunication::RemoveImage &command) override;

    QQmlEngine *qmlEngine() const override { return m_engine.get(); }
    virtual QQuickWindow *offscreenWindow() const;
    QQmlContext *sceneContext() const override;

    virtual void prepareOffscreenView(const QmlPuppetCommunication::CreateScene &command);
    virtual void prepareSceneContext(const QmlPuppetCommunication::CreateScene &command);

    // The offscreen view's part; the quick server fills these in.
    QQuickItem *canvasRootItem() const override { return nullptr; }
    virtual void setRootItem(QQuickItem *) {}
    virtual void resizeCanvasToRootItem() {}
    virtual void processPendingChanges() {}
    QImage captureWindowImage() override { return {}; }
    QImage captureItem(QQuickItem *) override { return {}; }
    virtual void instanceCreated(const InstancePointer &) {}
    virtual void refreshAllExpressions();

    QmlPuppetCommunication::NodeInstanceClientInterface *client() const { return m_client; }
    QObject *dummyContextObject() const { return m_dummyContextObject.data(); }
    const QByteArray &importHeader() const override { return m_importHeader; }
    QUrl fileUrl() const override { return m_fileUrl; }
    QString pipelineCachePath() const { return m_pipelineCachePath; }
    const QByteArray &pipelineCacheData() const { return m_pipelineCacheData; }
    SceneCanvas *currentCanvas() const { return m_currentCanvas; }
    const std::vector<std::unique_ptr<SceneCanvas>> &canvases() const { return m_canvases; }
    QQuickRenderControl *renderControl() const { return m_renderControl.get(); }
    ImageTable &imageTable() { return m_imageTable; }
    QQuickItem *contentRootItem() const { return m_contentRootItem.data(); }
    ComponentInstances &componentInstances() { return *m_componentInstances; }

    // The instance tables. Id 0 and below is never found.
    void registerInstance(const InstancePointer &instance);
    bool hasInstanceForId(int instanceId) const;
    InstancePointer instanceForId(int instanceId) const override;
    bool hasInstanceForObject(QObject *object) const override;
    InstancePointer instanceForObject(QObject *object) const override;
    void removeObjectFromTable(QObject *object) override;
    void removeInstanceIdFromTable(int instanceId) override;
    InstancePointer nearestInstanceFor(QQuickItem *item) const;
    QList<InstancePointer> allInstances() const override;
    InstancePointer rootInstance() const override { return m_rootInstance; }
    InstancePointer activeState() const override { return m_activeState; }
    void setActiveState(const InstancePointer &state) override { m_activeState = state; }

    // The scene commands' building blocks.
    InstanceList makeInstances(const std::vector<QmlPuppetCommunication::InstanceEntry> &entries);
    void applyPropertyValue(const QmlPuppetCommunication::PropertyEntry &entry);
    void applyPropertyValues(const std::vector<QmlPuppetCommunication::PropertyEntry> &entries);
    // Between the steps of a long command: lets the main program know the
    // process is not hung.
    void stillWorking();
    void applyReparentEntries(const std::vector<QmlPuppetCommunication::ReparentEntry> &entries);
    void parentToContentRoot(const InstancePointer &instance);
    void clearScene();

    bool isBuildingScene() const override { return m_buildingScene; }
    bool isClearingScene() const override { return m_clearingScene; }
    void setBuildingScene(bool building) { m_buildingScene = building; }
    void setClearingScene(bool clearing) { m_clearingScene = clearing; }

    // Whether the instances record their property changes for the change
    // pass; a server that reports no values leaves them unrecorded.
    bool tracksPropertyChanges() const override { return true; }
    // Recorded by the instances' notify spies, taken by the change pass.
    void addChangedProperty(const PropertyChange &change) override;
    std::vector<PropertyChange> takeChangedProperties();
    void clearChangedProperties() { m_changedProperties.clear(); }

    // The change timer: a pass 16 ms after a command, 200 ms after a pass.
    void scheduleChangePass();
    void scheduleIdlePass();
    // Ends a pass that found nothing to do: the 200 ms pass stays the next
    // one, but its timer starts only when the scene or a recorded value
    // changes, so an untouched scene wakes nobody.
    void idleUntilTouched();
    bool isIdleUntilTouched() const { return m_idleUntilTouched; }
    // Called when the window's items or the recorded values change.
    void sceneTouched();
    // Clears the touched mark at the start of a pass; true if it was set.
    bool takeSceneTouched() { return std::exchange(m_sceneTouched, false); }
    // Whether a command scheduled a pass since this was last asked.
    bool takeChangeScheduled() { return std::exchange(m_changeScheduled, false); }
    bool isZeroDelayPassPending() const { return m_zeroDelayPassPending; }
    int changeTimerId() const { return m_timerId; }
    int changeTimerInterval() const { return m_timerState == TimerState::Fast ? fastInterval : slowInterval; }

    // The answers both servers give.
    // Every value that differs from its type's default, and every value the
    // command set even when it is the default (a hidden item, opacity 0):
    // a fresh item starts visible and opaque, so the main program must hear it.
    void sendInitialValues(const InstanceList &instances,
                           std::span<const QmlPuppetCommunication::PropertyEntry> setValues = {});
    // The look-ups one sendInitialValues shares between its instances.
    class InitialValueReads
    {
    public:
        // False for a script value, which is never sent; else the value
        // when an earlier instance already read it.
        bool readIfNotScript(const Internal::ObjectNodeInstance &instance, QObject *object, std::int32_t nameId,
                             const QByteArray &name, std::optional<QVariant> &value);

    private:
        struct Pristine
        {
            bool script = false;
            std::optional<QVariant> value;
        };
        std::map<std::pair<const QMetaObject *, std::int32_t>, bool> m_scriptByClass;
        std::unordered_map<std::int32_t, Pristine> m_pristine;
    };
    void sendInformation(const InstanceList &instances);
    static QmlPuppetCommunication::Information informationFor(const Internal::ObjectNodeInstance &instance);
    // While sendInformation reads a chunk: whether a sibling anchors to the
    // item, from one walk of the parent's children shared by all of them.
    std::optional<bool> cachedAnchoredBySibling(QQuickItem *item) override;
    static bool isJsValueProperty(QObject *object, const QByteArray &name);
    void watchAllGroups() override;

    // Local files shown by properties are watched and shown again when they change.
    QFileSystemWatcher *fileSystemWatcher();
    void addFilePropertyToFileSystemWatcher(QObject *object, const QByteArray &propertyName, const QString &path) override;
    void removeFilePropertyFromFileSystemWatcher(QObject *object,
                                                 const QByteArray &propertyName,
                                                 const QString &path) override;
    bool isWatchingFile(const QString &path) const override { return m_fileProperties.contains(path); }
    // Files shown again once they are back in a folder they had left.
    void refreshReturnedLocalFiles(const QString &folder);

    // Called for property changes Qt's designer support reports.
    virtual void notifyPropertyChange(QObject *object, const QByteArray &propertyName);
    static QByteArray defaultDummyContextText();
    static QByteArray builtInImportHeader();

public slots:
    void refreshLocalFileProperty(const QString &path);
    void refreshDummyData(const QString &path);
    void emitParentChanged(QObject *child);

protected:
    void timerEvent(QTimerEvent *event) override;
    void releaseScene();
    // CreateScene steps both servers share; the valid instances of the
    // record's list, in its order.
    InstanceList createSceneCommon(const QmlPuppetCommunication::CreateScene &command);
    InstanceList addToSceneCommon(const QmlPuppetCommunication::AddToScene &command);
    void changeValuesCommon(const std::vector<QmlPuppetCommunication::PropertyEntry> &values);
    void removeInstancesCommon(const std::vector<std::int32_t> &instanceIds);
    void recordPropertyChange(const InstancePointer &instance, std::int32_t propertyNameId);
    void watchChildrenChanges();
    // Before a write or reset: the spies watch the groups it may change.
    void watchGroupsBeforeWrite(const InstancePointer &target, const QByteArray &name);

private:
    enum class TimerState { Fast = 1, Slow = 2 };
    struct FileProperty
    {
        QPointer<QObject> object;
        QByteArray propertyName;
    };

    QmlPuppetCommunication::NodeInstanceClientInterface *m_client;
    ImageTable m_imageTable;
    InstancePointer m_rootInstance;
    InstancePointer m_activeState;
    QPointer<Internal::ChildrenChangeEventFilter> m_childrenChangeEventFilter;
    QMultiHash<QString, FileProperty> m_fileProperties;
    QPointer<QFileSystemWatcher> m_fileSystemWatcher;
    QUrl m_fileUrl;
    QByteArray m_importHeader;
    QPointer<QQmlComponent> m_warmUpComponent;
    QPointer<QObject> m_warmUpObject;
    QPointer<QObject> m_dummyContextObject;
    QPointer<QQuickItem> m_contentRootItem;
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
    // Goes before the instances and the engine it copies into.
    std::unique_ptr<ComponentInstances> m_componentInstances;
    std::vector<PropertyChange> m_changedProperties;
    int m_timerId = 0;
    TimerState m_timerState = TimerState::Fast;
    bool m_buildingScene = false;
    bool m_clearingScene = false;
    bool m_zeroDelayPassPending = false;
    bool m_idleUntilTouched = false;
    bool m_sceneTouched = false;
    bool m_changeScheduled = false;
    bool m_readingInformation = false;
    QHash<QQuickItem *, QSet<QQuickItem *>> m_siblingAnchorTargets;
};

namespace Internal {

// Tells the server when an object's children change: the children of the
// objects it is installed on, or, installed on the application, of the
// objects the server has instances for, which then need no filter each.
class ChildrenChangeEventFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    explicit ChildrenChangeEventFilter(NodeInstanceServer *server)
        : QObject(server)
        , m_server(server)
    {}

signals:
    void childrenChanged(QObject *object);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    const NodeInstanceServer *m_server = nullptr;
};

} // namespace Internal

} // namespace ZizIdozivez
