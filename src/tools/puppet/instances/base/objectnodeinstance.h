#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

QT_BEGIN_NAMESPACE
class QMetaProperty;
class QQmlContext;
class QQmlEngine;
class QQuickItem;
class QQuickItemGrabResult;
QT_END_NAMESPACE

namespace ZizIdozivez {

class NodeInstanceHost;

namespace Internal {

class ObjectNodeInstance;

// Reports the changes of the watched properties of the instance's object
// and of its groups. No signal is connected: one process-wide hook sees
// every emitted signal and looks the sender up among the watched objects,
// and which property a notify signal stands for is kept once per class, so
// watching costs an object no connections, which were most of a tracked
// shape's memory.
class PropertyNotifySpy
{
public:
    PropertyNotifySpy() = default;
    ~PropertyNotifySpy();
    PropertyNotifySpy(const PropertyNotifySpy &) = delete;
    PropertyNotifySpy &operator=(const PropertyNotifySpy &) = delete;

    void initialize(std::int32_t typeId, const std::weak_ptr<ObjectNodeInstance> &owner);
    // Watches the object's readable, writable, notifying properties, by the
    // built-in name the prefix and the property's name make; the object's
    // own object properties are left to the groups, a group's are not.
    // False when the object is already watched.
    bool watchObject(QObject *object, const QByteArray &prefix = {});
    // Stops watching everything, as the object is gone.
    void clear();

    // Every property id watched, for each watched object in turn.
    QList<std::int32_t> propertyIds() const;

    struct Table;

private:
    friend struct PropertyNotifySpyHook;
    void notify(const Table &table, int signalIndex) const;

    std::int32_t m_typeId = 0;
    std::weak_ptr<ObjectNodeInstance> m_owner;
    std::vector<std::pair<QObject *, const Table *>> m_objects;
};

struct AnchorTarget
{
    QByteArray name;
    std::shared_ptr<ObjectNodeInstance> instance;
};

// One node of the design as the puppet keeps it: the QML object made for
// the node, its ids, and the one way the server touches the object.
class ObjectNodeInstance : public std::enable_shared_from_this<ObjectNodeInstance>
{
public:
    using Pointer = std::shared_ptr<ObjectNodeInstance>;
    using WeakPointer = std::weak_ptr<ObjectNodeInstance>;

    explicit ObjectNodeInstance(QObject *object);
    virtual ~ObjectNodeInstance();
    ObjectNodeInstance(const ObjectNodeInstance &) = delete;
    ObjectNodeInstance &operator=(const ObjectNodeInstance &) = delete;

    // Picks the class for the object and builds the instance; the caller
    // fills in server and ids and then calls initialize.
    static Pointer create(QObject *object);

    QObject *object() const;
    QQmlContext *context() const;
    QQmlEngine *engine() const;
    Pointer parentInstance() const;
    void tearDown();
    // Takes the objects of instances about to go out of the object lists
    // that hold them (a gradient's stops), each list rebuilt once for all of
    // them: rebuilt for each, removing thousands took the square of their
    // number. Their parents hear of each as before when they go.
    static void leaveListsTogether(std::span<const Pointer> instances);

    // The host of the instance, while it lives.
    NodeInstanceHost *host() const { return m_hostGuard ? m_host : nullptr; }
    void setHost(NodeInstanceHost *host);
    std::int32_t instanceId() const { return m_instanceId; }
    void setInstanceId(std::int32_t id) { m_instanceId = id; }
    std::int32_t typeId() const { return m_typeId; }
    void setTypeId(std::int32_t id) { m_typeId = id; }
    QByteArray parentProperty() const { return m_parentProperty; }
    void setParentProperty(const QByteArray &name) { m_parentProperty = name; }
    bool isInLayoutable() const { return m_inLayoutableParent; }
    void setInLayoutable(bool inLayoutable) { m_inLayoutableParent = inLayoutable; }
    bool isValid() const { return m_instanceId > 0 && object(); }
    const PropertyNotifySpy &notifySpy() const { return m_spy; }

    virtual void handleObjectDeletion(QObject *object);
    virtual void initialize(const Pointer &self);
    virtual QImage renderImage() const { return {}; }
    virtual QImage renderPreviewImage(const QSize &) const { return {}; }
    virtual std::shared_ptr<QQuickItemGrabResult> createGrabResult() const { return {}; }
    virtual QObject *parent() const;
    virtual void reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                          const Pointer &newParent, const QByteArray &newParentProperty);
    virtual void orderRelativeTo(const Pointer &sibling);
    virtual void orderSibling(const Pointer &sibling);
    virtual void setId(const QString &id);
    virtual QString id() const { return m_id; }
    virtual bool isTransition() const { return false; }
    virtual bool isPositioner() const { return false; }
    virtual bool isQuickItem() const { return false; }
    virtual bool isLayoutable() const { return false; }
    virtual bool hasQuickItem() const { return false; }
    virtual bool isPropertyChange() const { return false; }
    virtual bool isEffectItem() const { return false; }
    virtual QRectF boundingRect() const { return {}; }
    virtual QRectF contentItemBoundingRect() const { return {}; }
    virtual QPointF position() const { return {}; }
    virtual QSizeF size() const { return {-1, -1}; }
    virtual QSizeF implicitSize() const { return {-1, -1}; }
    virtual QTransform parentTransform() const { return {}; }
    virtual QTransform transformToParentInstance() const { return {}; }
    virtual QTransform contentItemTransform() const { return {}; }
    virtual double opacity() const { return 1.0; }
    virtual int borderWidth() const { return 0; }
    virtual bool hasAnchor(const QByteArray &) const { return false; }
    virtual AnchorTarget anchor(const QByteArray &) const { return {}; }
    virtual bool isAnchoredBySibling() const { return false; }
    virtual bool isAnchoredByChildren() const { return false; }
    virtual double rotation() const { return 0; }
    virtual double scale() const { return 1.0; }
    virtual QPointF transformOriginPoint() const { return {}; }
    virtual double zValue() const { return 0; }
    virtual void setPropertyVariant(const QByteArray &name, const QVariant &value);
    virtual void setPropertyBinding(const QByteArray &name, const QString &expression);
    virtual QVariant property(std::int32_t propertyId) const;
    virtual void resetProperty(const QByteArray &name);
    virtual void listPropertyChanged(const QByteArray &) {}
    virtual QString propertyTypeName(const QByteArray &name) const;
    // The nearest instances below the item.
    virtual QList<Pointer> childItems() const { return {}; }
    virtual QList<QQuickItem *> affectedItems() const { return {}; }
    virtual void activateState() {}
    virtual void deactivateState() {}
    virtual QStringList stateNames() const { return {}; }
    virtual QQuickItem *contentItem() const { return nullptr; }
    virtual bool hasContent() const { return false; }
    virtual bool isResizable() const { return false; }
    virtual bool isMovable() const { return false; }
    virtual void refreshLayoutable() {}
    virtual bool updateStateVariant(const Pointer &, const QByteArray &, const QVariant &) { return false; }
    virtual bool updateStateBinding(const Pointer &, const QByteArray &, const QString &) { return false; }
    virtual bool resetStateProperty(const Pointer &, const QByteArray &, const QVariant &) { return false; }
    virtual QList<Pointer> stateInstances() const;
    virtual void setComponentSource(const QString &) {}
    virtual QList<QByteArray> ignoredProperties() const { return {}; }

    bool hasBindingForProperty(const QByteArray &name) const;
    // The root object of the text, created in the context; null on errors.
    static QObject *createCustomParserObject(const QString &source, const QByteArray &importCode, QQmlContext *context);

    bool behaviorEnabled() const { return m_behaviorEnabled; }
    void setBehaviorEnabled(bool enabled) { m_behaviorEnabled = enabled; }

    // The spy leaves the groups "anchors", "layer", "border" and "palette"
    // of an item that only the server's writes change alone: their notifications were
    // most of a tracked item's memory. Before a write can change a group,
    // these register it: the group a "group.name" write names, and every
    // group before a state changes, as a state may change any object's.
    void watchGroupOf(const QByteArray &name);
    void watchAllGroups();

protected:
    // The property name an id of the built-in tables stands for.
    static QByteArray propertyName(std::int32_t propertyId);
    void doResetProperty(const QByteArray &name);
    // Puts the instance's object right before the reference in its parent's list.
    static void placeBefore(const ObjectNodeInstance &instance, QObject *reference);
    QVariant readProperty(const QByteArray &name, std::int32_t propertyId) const;

private:
    void watchGroup(const QMetaProperty &metaProperty);
    // Takes the design's textureSize or source rectangle of an effect source
    // (group 0) or of the item's layer (group 1) and draws its texture
    // within the bound.
    void drawTextureBounded(int group, const QByteArray &name, const QVariant &value);

    // The design's own values of both groups, once one is given.
    struct DesignTextures
    {
        QSizeF size[2];
        QRectF rectangle[2];
    };
    std::unique_ptr<DesignTextures> m_designTextures;

    // Qt lays a markdown text out from the document its reader makes, which
    // no look at the text sees: such a text is shown as the rich text that
    // reader makes of it where Qt would lay it out for too long. The
    // design's own text, whether its format is markdown, and any other
    // format it gives, once a text or format is given to an object with a
    // text format.
    struct DesignText
    {
        QString text;
        bool markdown = false;
        QVariant format;
    };
    std::unique_ptr<DesignText> m_designText;
    DesignText &designText();
    // Wrapped at words or anywhere as given, else as the object wraps.
    void showDesignText(std::optional<bool> wrapsAtWords = {});

    QString m_id;
    NodeInstanceHost *m_host = nullptr;
    QPointer<QObject> m_hostGuard;
    QByteArray m_parentProperty;
    // Taken out of its parent's list with others already.
    bool m_leftList = false;
    QPointer<QObject> m_object;
    PropertyNotifySpy m_spy;
    std::int32_t m_instanceId = 0;
    std::int32_t m_typeId = 0;
    bool m_inLayoutableParent = false;
    bool m_behaviorEnabled = true;
    // One bit per group the spy has left alone so far.
    std::uint8_t m_unwatchedGroups = 0;
    QMetaObject::Connection m_destroyedConnection;
};

// Stops the animations and timers of a new object and its sub-objects and
// makes its loaders synchronous, as Qt's designer support does, without
// making the parts an item makes only when asked for them (its palette and
// its states), which were a quarter of a drawn shape's memory.
void tweakNewObject(QObject *object);

// The groups of an object ("anchors", "layer", "border") that it has not
// made yet and that only the server's writes change: nothing needs their
// values before a write names them, and reading them would make them.
QList<QByteArray> unmadeQuietGroups(QObject *object);

// An item no one changes, with every part an item makes only when it is
// read (its anchors, layer, border, children rectangle and states) made
// new: there they hold what a part an item has not made yet would hold.
QQuickItem *pristineItem();

// What a value named so is read from: the pristine item when reading it
// from the object would make a part the object has not made yet, whose
// values are those of a new one; else the object itself.
QObject *readSourceFor(QObject *object, const QByteArray &name);

// Stands in for an object that is not a QObject at all.
class PlaceholderNodeInstance : public ObjectNodeInstance
{
public:
    PlaceholderNodeInstance();
    void setId(const QString &) override {}
    void setPropertyVariant(const QByteArray &, const QVariant &) override {}
    void setPropertyBinding(const QByteArray &, const QString &) override {}
    double opacity() const override { return 0.0; }
    QVariant property(std::int32_t) const override { return {}; }
};

} // namespace Internal
} // namespace ZizIdozivez
