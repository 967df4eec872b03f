#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

QT_BEGIN_NAMESPACE
class QObject;
class QQmlContext;
QT_END_NAMESPACE

namespace ZizIdozivez {

class NodeInstanceHost;

namespace Internal {
class ObjectNodeInstance;
}

// The instances of the project's own components. The type id of such an
// instance is the id of the component's node, which the scene holds like any
// other: the instance is an object of the component's root type, showing
// the root's values where it has none of its own, and a copy of the
// component's tree below it that the server knows no instance of, so it is
// drawn as part of the instance. A component the scene lacks, or one that
// contains itself, is drawn as a placeholder instead. Copies reach no deeper
// into the scene than a page's layers may: components holding instances of
// one another would otherwise multiply their depths.
class ComponentInstances
{
public:
    explicit ComponentInstances(NodeInstanceHost &host);
    ~ComponentInstances();

    // Every entry's type, before any of the entries' objects is made, so that
    // an instance can find a component that comes later in the same scene.
    void noteEntryType(std::int32_t instanceId, std::int32_t typeId);
    // The built-in type the component's root has; 0 when it is missing or
    // its type leads back to itself.
    std::int32_t rootTypeOf(std::int32_t componentId) const;
    // The project's name of a component, from an instance's entry.
    void noteTypeName(std::int32_t typeId, const std::string &name);
    QObject *createPlaceholder(std::int32_t componentId, QQmlContext *context) const;
    void instanceCreated(std::int32_t instanceId, std::int32_t componentId);

    // The values the design wrote, which a copy takes over.
    void valueWritten(std::int32_t instanceId, const QByteArray &name, const QVariant &value);
    void valueRemoved(std::int32_t instanceId, const QByteArray &name);
    // A position the render process leaves unapplied, since no copy shows
    // the item: kept for the copies of a component the item may move into.
    void positionHeld(std::int32_t instanceId, const QByteArray &name, const QVariant &value);
    // The instance's parent, when it has one, is where it leaves a
    // component's tree.
    void instanceRemoved(std::int32_t instanceId, std::int32_t parentId);
    // A change the copies may have to follow: a value, or an instance added
    // to or moved out of the tree of a component. Only the instances of the
    // components it lies in are renewed, and those of the components that
    // hold them.
    void touched(std::int32_t instanceId);

    // Whether the instance lies in the tree of a component that has
    // instances: then even its position shows in their images.
    bool isCopied(std::int32_t instanceId) const;

    // Brings the copies up to date with everything touched since.
    void refresh();
    void clear();

private:
    using Values = QList<QPair<QByteArray, QVariant>>;
    using InstancePointer = std::shared_ptr<Internal::ObjectNodeInstance>;

    struct Use
    {
        std::int32_t componentId = 0;
        std::vector<InstancePointer> copies;
        QList<QByteArray> defaults;
    };
    struct Building
    {
        std::unordered_set<std::int32_t> components;
        std::unordered_map<std::int32_t, std::vector<InstancePointer>> propertyChildren;
        std::vector<InstancePointer> *copies = nullptr;
        int budget = 0;
        // The scene depth of the copy being filled: a top-level layer is at 1.
        int depth = 0;
    };

    void renew(std::int32_t instanceId, Use &use, Building &building);
    Values rootDefaults(std::int32_t componentId) const;
    void copyComponentTree(std::int32_t componentId, const InstancePointer &target, Building &building);
    void copyChildren(const InstancePointer &source, const InstancePointer &target, Building &building);
    static void attach(const InstancePointer &copy, const InstancePointer &target, const QByteArray &property);
    InstancePointer makeCopy(QObject *object, Building &building);
    InstancePointer copyOf(const InstancePointer &source, Building &building);
    InstancePointer placeholderCopy(std::int32_t componentId, Building &building);
    static int sceneDepth(const InstancePointer &instance);
    const Values *valuesOf(std::int32_t instanceId) const;
    void storeValue(std::int32_t instanceId, const QByteArray &name, const QVariant &value);

    NodeInstanceHost &m_host;
    std::unordered_map<std::int32_t, std::int32_t> m_entryTypes;
    std::unordered_map<std::int32_t, QString> m_typeNames;
    std::unordered_map<std::int32_t, Values> m_values;
    std::unordered_map<std::int32_t, Use> m_uses;
    std::unordered_map<std::int32_t, std::unordered_set<std::int32_t>> m_users;
    std::unordered_set<std::int32_t> m_touched;
};

} // namespace ZizIdozivez
