#pragma once

// What the render processes hold, built from the commands they are sent as
// they build it: each instance with its type, its place among its parent's
// children and its values. A scene told change by change is compared with
// one handed over anew from the file, as a reopen would hand it over.

#include <designercore/instances/instancenotifier.h>
#include <designercore/projectstorage/projectstorageinterface.h>
#include <designercore/testsupport/listtext.h>

#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>

#include <algorithm>
#include <format>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace DesignerCoreTesting {

class RenderedScene final : public QmlPuppetCommunication::NodeInstanceServerInterface
{
public:
    // The content root, which holds every page's top layers.
    static constexpr int Root = 0;
    // Held by a property of its parent, not among its children.
    static constexpr int InProperty = -1;

    void createScene(const QmlPuppetCommunication::CreateScene &command) override
    {
        parents.clear();
        types.clear();
        children.clear();
        values.clear();
        add(command.instances, command.reparents, command.values);
    }
    void addToScene(const QmlPuppetCommunication::AddToScene &command) override
    {
        add(command.instances, command.reparents, command.values);
    }
    void reparentInstances(const QmlPuppetCommunication::ReparentInstances &command) override
    {
        for (const QmlPuppetCommunication::ReparentEntry &entry : command.reparents)
            reparent(entry);
    }
    void removeInstances(const QmlPuppetCommunication::RemoveInstances &command) override
    {
        for (const std::int32_t id : command.instanceIds) {
            detach(id);
            parents.erase(id);
            types.erase(id);
            std::erase_if(values, [&](const auto &entry) { return QmlPuppetCommunication::instanceIdOf(entry.first) == id; });
        }
    }
    void changeValues(const QmlPuppetCommunication::ChangeValues &command) override { setValues(command.values); }
    void removeProperties(const QmlPuppetCommunication::RemoveProperties &command) override
    {
        for (const QmlPuppetCommunication::PropertyKey key : command.keys)
            values.erase(key);
    }
    void synchronize(const QmlPuppetCommunication::Synchronize &) override {}
    void addImage(const QmlPuppetCommunication::AddImage &) override {}
    void removeImage(const QmlPuppetCommunication::RemoveImage &) override {}

    std::vector<int> childrenOf(int parent) const
    {
        const auto found = children.find(parent);
        return found == children.end() ? std::vector<int>{} : found->second;
    }

    std::map<int, int> parents;
    std::map<int, int> types;
    std::map<QmlPuppetCommunication::PropertyKey, QmlPuppetCommunication::PropertyValue> values;

private:
    static constexpr int Unplaced = InProperty - 1;

    // As the puppets take it: the instances first, then their values and
    // places; an instance given no parent goes last in the content root.
    void add(const std::vector<QmlPuppetCommunication::InstanceEntry> &instances,
             const std::vector<QmlPuppetCommunication::ReparentEntry> &reparents,
             const std::vector<QmlPuppetCommunication::PropertyEntry> &written)
    {
        std::vector<int> made;
        for (const QmlPuppetCommunication::InstanceEntry &entry : instances) {
            if (parents.emplace(entry.instanceId, Unplaced).second)
                made.push_back(entry.instanceId);
            types[entry.instanceId] = entry.typeId;
        }
        setValues(written);
        for (const QmlPuppetCommunication::ReparentEntry &entry : reparents)
            reparent(entry);
        for (const int id : made) {
            if (parents[id] == Unplaced)
                attach(id, Root);
        }
    }

    void setValues(const std::vector<QmlPuppetCommunication::PropertyEntry> &written)
    {
        for (const QmlPuppetCommunication::PropertyEntry &entry : written) {
            if (!parents.contains(QmlPuppetCommunication::instanceIdOf(entry.key)))
                continue;
            // An empty address is what every url property holds unset.
            const auto *url = std::get_if<QUrl>(&entry.value);
            if (url && url->isEmpty())
                values.erase(entry.key);
            else
                values[entry.key] = entry.value;
        }
    }

    // Last among the new parent's children, or right before the sibling
    // named with it when that one shares the parent.
    void reparent(const QmlPuppetCommunication::ReparentEntry &entry)
    {
        if (!parents.contains(entry.instanceId))
            return;
        detach(entry.instanceId);
        if (QmlPuppetCommunication::propertyNameIdOf(entry.newParent) != 0) {
            parents[entry.instanceId] = InProperty;
            return;
        }
        int parent = QmlPuppetCommunication::instanceIdOf(entry.newParent);
        if (!parents.contains(parent))
            parent = Root;
        // An item refuses a parent among its own descendants: taken from its
        // old parent, it goes to the content root.
        for (int above = parent; above > Root; above = parents.at(above)) {
            if (above == entry.instanceId) {
                parent = Root;
                break;
            }
        }
        attach(entry.instanceId, parent);
        const auto sibling = parents.find(entry.siblingInstanceId);
        if (entry.siblingInstanceId > 0 && sibling != parents.end() && sibling->second == parents[entry.instanceId]) {
            std::vector<int> &list = children[sibling->second];
            std::erase(list, entry.instanceId);
            list.insert(std::ranges::find(list, entry.siblingInstanceId), entry.instanceId);
        }
    }

    void attach(int id, int parent)
    {
        parents[id] = parent;
        children[parent].push_back(id);
    }

    void detach(int id)
    {
        const auto found = parents.find(id);
        if (found != parents.end() && found->second >= Root)
            std::erase(children[found->second], id);
    }

    std::map<int, std::vector<int>> children;
};

// A value as a test report shows it.
inline std::string valueText(const QmlPuppetCommunication::PropertyValue &value)
{
    return std::visit(
        [](const auto &held) -> std::string {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>)
                return "none";
            else if constexpr (std::is_same_v<Held, double> || std::is_same_v<Held, std::int64_t> || std::is_same_v<Held, bool>)
                return std::format("{}", held);
            else if constexpr (std::is_same_v<Held, std::string>)
                return std::format("\"{}\"", held);
            else if constexpr (std::is_same_v<Held, QColor>)
                return held.name(QColor::HexArgb).toStdString();
            else if constexpr (std::is_same_v<Held, QUrl>)
                return std::format("<{}>", held.toString().toStdString());
            else
                return std::format("(a value of kind {})", QmlPuppetCommunication::PropertyValue(held).index());
        },
        value);
}

// Where the scene the render processes were told differs from one handed
// over anew from the file: an instance held or missing, of another type,
// under another parent or elsewhere among its siblings, or a value held,
// missing or other; and where that scene's tree differs from the layers as
// the storage lists them for the canvas and the layers panel. The content
// root's layers are compared page by page.
inline std::vector<std::string> differencesFromTheFile(const RenderedScene &told,
                                                       DesignerCore::ProjectStorageInterface &storage)
{
    using DesignerCoreTest::list;
    RenderedScene fresh;
    {
        Instances::InstanceNotifier notifier{&fresh, {"image/png"}};
        notifier.setStorage(&storage);
        const DesignerCore::SceneObjectStream objects = storage.sceneObjects();
        const DesignerCore::ScenePropertyStream properties = storage.sceneProperties();
        const DesignerCore::SceneAssetStream assets = storage.sceneAssets();
        notifier.loadScene(objects, properties, assets, {});
        objects.close(objects.context);
        properties.close(properties.context);
        assets.close(assets.context);
    }

    std::vector<std::string> found;
    for (const auto &[id, parent] : told.parents) {
        if (!fresh.parents.contains(id))
            found.push_back(std::format("{} is held, the file shows none", id));
    }
    std::set<int> parentsToCompare{RenderedScene::Root};
    for (const auto &[id, parent] : fresh.parents) {
        const auto held = told.parents.find(id);
        if (held == told.parents.end()) {
            found.push_back(std::format("{} is missing", id));
            continue;
        }
        if (told.types.at(id) != fresh.types.at(id))
            found.push_back(std::format("{} is of type {}, the file's {}", id, told.types.at(id), fresh.types.at(id)));
        if (held->second != parent)
            found.push_back(std::format("{} is under {}, the file's {}", id, held->second, parent));
        parentsToCompare.insert(id);
    }
    for (const int parent : parentsToCompare) {
        std::vector<int> held = told.childrenOf(parent);
        std::vector<int> expected = fresh.childrenOf(parent);
        if (parent == RenderedScene::Root) {
            // Each page's layers in the page's order; the pages' turns differ.
            const auto byPage = [&](const std::vector<int> &ids) {
                std::vector<int> sorted = ids;
                std::ranges::stable_sort(sorted, {}, [&](int id) {
                    return storage.parentNode(DesignerCore::NodeId{id}).internalId();
                });
                return sorted;
            };
            held = byPage(held);
            expected = byPage(expected);
        }
        if (held != expected)
            found.push_back(std::format("under {}: {}, the file's {}", parent, list(held), list(expected)));
    }
    // And the scene as the canvas and the layers panel show the tree.
    std::set<int> pages;
    for (const int id : fresh.childrenOf(RenderedScene::Root))
        pages.insert(storage.parentNode(DesignerCore::NodeId{id}).internalId());
    for (const int parent : parentsToCompare) {
        if (parent == RenderedScene::Root || fresh.parents.at(parent) == RenderedScene::InProperty)
            continue;
        std::vector<int> listed;
        for (const DesignerCore::NodeId child : storage.childNodes(DesignerCore::NodeId{parent}))
            listed.push_back(child.internalId());
        if (fresh.childrenOf(parent) != listed)
            found.push_back(std::format("under {} the scene has {}, the layers {}", parent,
                                        list(fresh.childrenOf(parent)), list(listed)));
    }
    for (const int page : pages) {
        std::vector<int> held;
        for (const int id : fresh.childrenOf(RenderedScene::Root)) {
            if (storage.parentNode(DesignerCore::NodeId{id}).internalId() == page)
                held.push_back(id);
        }
        std::vector<int> listed;
        for (const DesignerCore::NodeId child : storage.childNodes(DesignerCore::NodeId{page}))
            listed.push_back(child.internalId());
        if (held != listed)
            found.push_back(std::format("on page {} the scene has {}, the layers {}", page, list(held), list(listed)));
    }

    for (const auto &[key, value] : told.values) {
        const auto expected = fresh.values.find(key);
        if (expected == fresh.values.end())
            found.push_back(std::format("{}.{} holds {}, the file none", QmlPuppetCommunication::instanceIdOf(key),
                                        QmlPuppetCommunication::propertyNameIdOf(key), valueText(value)));
        else if (!(expected->second == value))
            found.push_back(std::format("{}.{} holds {}, the file {}", QmlPuppetCommunication::instanceIdOf(key),
                                        QmlPuppetCommunication::propertyNameIdOf(key), valueText(value),
                                        valueText(expected->second)));
    }
    for (const auto &[key, value] : fresh.values) {
        if (!told.values.contains(key))
            found.push_back(std::format("{}.{} holds no value, the file {}", QmlPuppetCommunication::instanceIdOf(key),
                                        QmlPuppetCommunication::propertyNameIdOf(key), valueText(value)));
    }
    return found;
}

} // namespace DesignerCoreTesting
