#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <private/qquickdesignersupport_p.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QQmlContext;
class QQmlEngine;
class QQuickItemLayer;
QT_END_NAMESPACE

namespace ZizIdozivez {

namespace Internal {
class ObjectNodeInstance;
}

// What the node instances ask of the server that holds them: the instance
// tables, the scene's state, the change records and the file watch. The
// families of instances know this and not the servers.
class NodeInstanceHost
{
public:
    using InstancePointer = std::shared_ptr<Internal::ObjectNodeInstance>;

    struct PropertyChange
    {
        int instanceId = 0;
        std::int32_t propertyNameId = 0;
        friend bool operator==(const PropertyChange &, const PropertyChange &) = default;
        friend auto operator<=>(const PropertyChange &, const PropertyChange &) = default;
    };

    NodeInstanceHost(const NodeInstanceHost &) = delete;
    NodeInstanceHost &operator=(const NodeInstanceHost &) = delete;

    // The object whose end ends the host; the instances keep a guard on it.
    virtual QObject *hostObject() = 0;

    // The instance tables. Id 0 and below is never found.
    virtual bool hasInstanceForObject(QObject *object) const = 0;
    virtual InstancePointer instanceForObject(QObject *object) const = 0;
    virtual InstancePointer instanceForId(int instanceId) const = 0;
    virtual QList<InstancePointer> allInstances() const = 0;
    virtual void removeObjectFromTable(QObject *object) = 0;
    virtual void removeInstanceIdFromTable(int instanceId) = 0;
    virtual InstancePointer rootInstance() const = 0;
    virtual InstancePointer activeState() const = 0;
    virtual void setActiveState(const InstancePointer &state) = 0;

    // The scene.
    virtual QQmlEngine *qmlEngine() const = 0;
    virtual QQmlContext *sceneContext() const = 0;
    virtual QQuickItem *canvasRootItem() const = 0;
    virtual QImage captureWindowImage() = 0;
    virtual QImage captureItem(QQuickItem *item) = 0;
    virtual const QByteArray &importHeader() const = 0;
    virtual QUrl fileUrl() const = 0;
    virtual bool isBuildingScene() const = 0;
    virtual bool isClearingScene() const = 0;

    // What the instances report for the change pass.
    virtual bool tracksPropertyChanges() const = 0;
    virtual void addChangedProperty(const PropertyChange &change) = 0;
    // While the information is read: whether a sibling anchors to the item.
    virtual std::optional<bool> cachedAnchoredBySibling(QQuickItem *item) = 0;
    // Before a state changes: it may change a group of any object.
    virtual void watchAllGroups() = 0;

    // Local files shown by properties are watched and shown again when they change.
    virtual void addFilePropertyToFileSystemWatcher(QObject *object, const QByteArray &propertyName, const QString &path)
        = 0;
    virtual void removeFilePropertyFromFileSystemWatcher(QObject *object,
                                                         const QByteArray &propertyName,
                                                         const QString &path)
        = 0;
    virtual bool isWatchingFile(const QString &path) const = 0;

    // True while the process's one host builds a scene, when no change
    // anywhere is recorded.
    static bool soleHostIsBuilding();
    // True for names the information and value reads pass over.
    static bool isSkippedPropertyName(const QByteArray &name);
    // Sets a dirty state Qt keeps off its dirty list and remembers the item,
    // so that passes find it without walking the page.
    static void addDirty(QQuickItem *item, QQuickDesignerSupport::DirtyType type);
    // What an item draws: its layer's source rectangle, an effect's box with
    // a margin, or its bounding rectangle.
    static QRectF effectBoundingRect(QQuickItem *item);
    // The item's layer if it has one: Qt's own getter makes one for every
    // item it is asked about, a few hundred bytes each that nothing uses.
    static QQuickItemLayer *existingLayer(const QQuickItem *item);
    // An existing layer that is on.
    static bool hasEnabledLayer(const QQuickItem *item);
    static constexpr double effectMargin = 40.0;

protected:
    NodeInstanceHost() = default;
    virtual ~NodeInstanceHost() = default;

    // The process's hosts: a server counts itself in when it starts, becomes
    // the current one once it is set up, and leaves at the start of its end.
    static void countIn();
    static void makeCurrent(NodeInstanceHost *host);
    static void leave(NodeInstanceHost *host);
    static NodeInstanceHost *currentHost();
    // Items whose dirty state was set by hand, which Qt keeps off its dirty list.
    static std::vector<QPointer<QQuickItem>> &handMarkedItems();
};

} // namespace ZizIdozivez
