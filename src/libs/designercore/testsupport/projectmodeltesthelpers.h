/*
 * Turns what a project model tells its observers and its instance notifier into lines of text in
 * one shared log, and opens a project file with a model attached so that tests can drive it.
 * RecordingObserver and RecordingNotifier both append to the same Log, so a test sees the order
 * between the two as well as within each. The text() overloads and the list() helper give the
 * details of an entry their form. ModelTest owns the log, the recorders, the model and the
 * project's resources, and its open() clears the log after attaching, so a test starts with an
 * empty one.
 */
#pragma once

#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>
#include <designercore/projectstorage/scenehandover.h>
#include <systemstorage/builtinids.h>

#include <gmock/gmock.h>

#include <sqlite3.h>

#include <format>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ProjectModelTest {

using namespace DesignerCore;

using DesignerCoreTest::list;
using DesignerCoreTest::Log;
using DesignerCoreTest::packed;
using DesignerCoreTest::text;

// Scope kind, scope id and the packed key in hexadecimal: kind 1, id 7 and a packed key of 32 give
// "(1, 7, 0x20)".
inline std::string text(const AnnotationKeyRecord &key)
{
    return std::format("({}, {}, {:#x})", static_cast<int>(key.scope.kind), key.scope.id, key.key.packed());
}

// Text is put in single quotes, so the text '5' and the integer 5 stay apart in the log. A float
// with no fraction prints without one: 2.0 becomes "2", just as the integer 2 does.
inline std::string text(const Sqlite::ValueView &value)
{
    switch (value.type()) {
    case Sqlite::ValueType::Integer:
        return std::to_string(value.toInteger());
    case Sqlite::ValueType::Float:
        return std::format("{}", value.toFloat());
    case Sqlite::ValueType::Text:
        return std::format("'{}'", value.toStringView());
    // Value types without a case above share this mark, so their contents cannot be compared
    // through the log.
    default:
        return "?";
    }
}

inline std::string text(const QmlPuppetCommunication::PropertyValue &value)
{
    // The branches are chosen at compile time for each alternative of the variant, so a type
    // without a branch of its own still compiles and takes the last one.
    return std::visit(
        [&](const auto &alternative) -> std::string {
            using Type = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<Type, double> || std::is_same_v<Type, long long>
                          || std::is_same_v<Type, bool>) {
                return std::format("{}", alternative);
            } else if constexpr (std::is_same_v<Type, Ids::ObjectId> || std::is_same_v<Type, Ids::PropertyId>
                                 || std::is_same_v<Type, Ids::AssetId>) {
                return std::format("{}", alternative);
            } else {
                // Only the position in the variant is shown, read from the outer value because the
                // alternative does not know its own. Two different values of such a type log the
                // same text.
                return std::format("alternative {}", value.index());
            }
        },
        value);
}

// Writes every notification into one log, so their order shows. A hook can
// run inside any notification, named as in the log.
class RecordingObserver : public ProjectModelObserver
{
public:
    // A name keeps several observers on one log apart: an observer named "second" writes
    // "second.projectAttached", one without a name just "projectAttached". The log is held by
    // reference and must outlive the observer.
    RecordingObserver(Log &log, std::string name = {})
        : m_log(log)
        , m_name(std::move(name))
    {}

    // Called after the entry is in the log, so whatever the hook sets off is logged behind the
    // notification that ran it. It is given the bare notification, without the observer's name.
    // Left empty, nothing is called.
    std::function<void(std::string_view notification)> hook;

    void pageCreated(PageId page) override { add("pageCreated", "{}", page); }
    void pageGroupCreated(PageGroupId pageGroup) override { add("pageGroupCreated", "{}", pageGroup); }
    void nodesCreated(std::span<const NodeId> nodes) override { add("nodesCreated", "{}", list(nodes)); }
    void componentsChanged(std::span<const ComponentId> components) override
    {
        add("componentsChanged", "{}", list(components));
    }
    void nodesAboutToBeRemoved(const NodeRemoval &removal) override
    {
        add("nodesAboutToBeRemoved", "{}", text(removal));
    }
    void nodesRemoved(const NodeRemoval &removal) override { add("nodesRemoved", "{}", text(removal)); }
    void nodeKindChanged(NodeId node, NodeKind kind) override
    {
        // The kind is logged as the number of its enumerator, so reordering the enumeration
        // changes the expected texts.
        add("nodeKindChanged", "{} {}", node, static_cast<int>(kind));
    }
    void nodesMoved(std::span<const NodeMove> moves) override
    {
        // One record per move, holding the node, its previous parent, its new parent and its next
        // sibling in that order. A batch stays one log entry, so a test can tell one notification
        // with two moves from two notifications.
        std::vector<std::string> records;
        for (const NodeMove &move : moves)
            records.push_back(std::format("{} {} {} {}", move.node, move.previousParent, move.newParent, move.nextSibling));
        add("nodesMoved", "{}", list(records));
    }
    void displayNameChanged(NodeId node, std::string_view displayName) override
    {
        add("displayNameChanged", "{} {}", node, displayName);
    }
    void pageNameChanged(PageId page, std::string_view name) override { add("pageNameChanged", "{} {}", page, name); }
    void selectionChanged(SelectionKind kind,
                          NodeId scope,
                          std::span<const NodeId> selection,
                          std::span<const NodeId> added,
                          std::span<const NodeId> removed) override
    {
        // The whole selection comes first, then what was added and removed, so one entry shows
        // both the result and the step that led to it.
        add("selectionChanged",
            "{} {} {} added {} removed {}",
            static_cast<int>(kind),
            scope,
            list(selection),
            list(added),
            list(removed));
    }
    void propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override
    {
        add("propertyChanged", "{} {}", property, text(value));
    }
    void propertyRemoved(PropertyId property) override { add("propertyRemoved", "{}", property); }
    void annotationChanged(const AnnotationKeyRecord &key, const AnnotationValueView &value) override
    {
        add("annotationChanged", "{} {}", text(key), text(value));
    }
    void annotationRemoved(const AnnotationKeyRecord &key) override { add("annotationRemoved", "{}", text(key)); }
    void assetsAdded(std::span<const AssetId> assets) override { add("assetsAdded", "{}", list(assets)); }
    void assetContentsChanged(std::span<const AssetContentChange> changes) override
    {
        std::vector<std::string> pairs;
        for (const AssetContentChange &change : changes)
            pairs.push_back(std::format("{} {}", change.asset, change.content));
        add("assetContentsChanged", "{}", list(pairs));
    }
    void assetsRemoved(std::span<const AssetId> assets) override { add("assetsRemoved", "{}", list(assets)); }
    void assetDisplayNamesChanged(std::span<const AssetDisplayNameChange> changes) override
    {
        std::vector<std::string> pairs;
        for (const AssetDisplayNameChange &change : changes)
            pairs.push_back(std::format("{} {}", change.asset, std::string_view(change.displayName)));
        // The notification's names are logged as one entry for the batch, like the content changes
        // above.
        add("assetDisplayNamesChanged", "{}", list(pairs));
    }
    void instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override
    {
        add("instanceValueChanged", "{} {}", property, text(value));
    }
    void instanceImageChanged(NodeId node, const QImage &image) override
    {
        // Only the size is logged, as in "40x30" after the node; two images of one size but with
        // different pixels give the same entry.
        add("instanceImageChanged", "{} {}x{}", node, image.width(), image.height());
    }
    void instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information) override
    {
        // Of the information only the width is logged, so a change of anything else in it does not
        // show in the entry.
        add("instanceInformationChanged", "{} {}", node, information.size.width());
    }
    void projectAttached() override { add("projectAttached", ""); }
    void projectDetached() override { add("projectDetached", ""); }
    void transactionBegan() override { add("transactionBegan", ""); }
    void transactionEnded() override { add("transactionEnded", ""); }
    void transactionRolledBack() override { add("transactionRolledBack", ""); }

private:
    // Builds the entry from the observer's name, the notification and the formatted details, logs
    // it and then runs the hook. The format string is checked against the arguments at compile
    // time.
    template<typename... Arguments>
    void add(std::string_view notification, std::format_string<Arguments...> format, Arguments &&...arguments)
    {
        std::string entry = m_name.empty() ? std::string(notification) : m_name + "." + std::string(notification);
        const std::string details = std::format(format, std::forward<Arguments>(arguments)...);
        // Notifications without details end at their name, with no trailing space, so a test
        // compares with plain "transactionBegan".
        if (!details.empty())
            entry += " " + details;
        // The entry goes in before the hook runs. A hook that changes the model comes back into
        // add(), and its entries would otherwise stand before the one that caused them.
        m_log.push_back(std::move(entry));
        if (hook)
            hook(notification);
    }

    Log &m_log;
    std::string m_name;
};

// Logs the calls meant for the render side. Each entry starts with "notifier.", which sets it
// apart from observer entries with the same notification name, such as nodesRemoved or
// propertyChanged.
class RecordingNotifier : public ProjectModelInstanceNotifier
{
public:
    explicit RecordingNotifier(Log &log)
        : m_log(log)
    {}

    // The log gets the bare call, without any ids. The streams are neither read nor closed here,
    // only handed to onLoadScene when a test has set it; the node span is ignored.
    void loadScene(const SceneObjectStream &objects,
                   const ScenePropertyStream &properties,
                   const SceneAssetStream &assets,
                   std::span<const NodeId>) override
    {
        m_log.push_back("notifier.loadScene");
        if (onLoadScene)
            onLoadScene(objects, properties, assets);
    }
    void clearScene() override { m_log.push_back("notifier.clearScene"); }
    void objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty> properties) override
    {
        std::vector<std::string> ids;
        for (const CreatedObject &object : objects)
            ids.push_back(std::format("{}", object.id));
        // The created objects are listed by id, but of their properties only the count is logged:
        // two objects with three written values end in "3 values".
        m_log.push_back(std::format("notifier.objectsCreated {} {} values", list(ids), properties.size()));
    }
    void nodesRemoved(const NodeRemoval &removal) override
    {
        m_log.push_back(std::format("notifier.nodesRemoved {}", text(removal)));
    }
    void nodeMoved(NodeId node, NodeId previousParent, NodeId newParent, NodeId nextSibling) override
    {
        m_log.push_back(std::format("notifier.nodeMoved {} {} {} {}", node, previousParent, newParent, nextSibling));
    }
    void propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override
    {
        m_log.push_back(std::format("notifier.propertyChanged {} {}", property, text(value)));
    }
    void propertyRemoved(PropertyId property) override
    {
        m_log.push_back(std::format("notifier.propertyRemoved {}", property));
    }
    void assetAdded(AssetId asset) override { m_log.push_back(std::format("notifier.assetAdded {}", asset)); }
    void assetContentChanged(AssetId asset) override
    {
        m_log.push_back(std::format("notifier.assetContentChanged {}", asset));
    }
    void assetRemoved(AssetId asset) override { m_log.push_back(std::format("notifier.assetRemoved {}", asset)); }

    // The way for a test to look into a scene's streams while loadScene runs; it is called after
    // the entry is logged.
    std::function<void(const SceneObjectStream &, const ScenePropertyStream &, const SceneAssetStream &)> onLoadScene;

protected:
    Log &m_log;
};

// An object row of a built-in type under the parent, written as SQL.
inline std::vector<std::string> insertObject(int object, int parent, double orderIndex, int kind = 4,
                                             int type = BuiltinIds::Type::Component)
{
    // Two statements that belong together, for execute() to run in this order: the row in nodes,
    // then the row in objects with the same id. The parent is written in packed form with 0 as its
    // second part, not as the bare id, and kind goes into the traits column.
    return {std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, {}, {})",
                        object,
                        packed(parent, 0),
                        orderIndex,
                        kind),
            std::format("INSERT INTO objects(id, type_id) VALUES({}, {})", object, type)};
}

inline PageCreationRequest pageRequest(std::string_view name, std::string_view displayName = {})
{
    return PageCreationRequest{NodeId{}, false, name, displayName};
}

// A project on a file with a model over it; the model is attached.
class ModelTest : public DesignerCoreTest::DatabaseTest
{
protected:
    // Members are initialized before this body runs, so open() can use the path, the context and
    // the model although they are declared further down.
    ModelTest() { open(); }
    ~ModelTest() override
    {
        // The resources are declared last and so destroyed first. The model has to let go of their
        // storage before that happens.
        if (model.hasProject())
            model.detachProject();
    }

    // Also closes and reopens the project when a test calls it again: the path stays the same, so
    // the new resources find what was committed before. References taken from storage() or
    // database() earlier are invalid afterwards.
    void open()
    {
        if (model.hasProject())
            model.detachProject();
        // Without this the new resources would be built before the assignment destroys the old
        // ones, and the same file would be open twice for a moment.
        resources.reset();
        resources = std::make_unique<ProjectResources>(projectPath, &observers, &notifier, context);
        // The model was given the address of this pointer, not the storage itself, so the pointer
        // has to name the new storage before the project is attached.
        currentStorage = &resources->storage();
        model.attachProject(resources->storage(), resources->cacheStorage());
        // Drops what detaching, opening and attaching logged, so that expectations cover only what
        // the test does itself.
        log.clear();
    }

    ProjectStorage &storage() { return resources->storage(); }
    Sqlite::SingleThreadedDatabase &database() { return resources->projectDatabase(); }

    // Inside a transaction the storage holds the database's lock already.
    void execute(const std::vector<std::string> &statements)
    {
        // Empty when the database is locked already; otherwise the guard holds the lock across the
        // whole list of statements, not one at a time.
        std::optional<Sqlite::DatabaseLockGuard> lock;
        if (!database().isLocked())
            lock.emplace(database());
        for (const std::string &statement : statements) {
            // Some pragmas answer with a row, some without.
            if (statement.starts_with("PRAGMA")) {
                ASSERT_EQ(sqlite3_exec(database().sqliteDatabaseHandle(), statement.c_str(), nullptr, nullptr, nullptr),
                          SQLITE_OK);
            } else {
                database().execute(statement);
            }
        }
    }

    std::vector<std::string> rows(std::string_view sql) { return DesignerCoreTest::queryTexts(database(), sql); }
    // Each row becomes one text, for example "3 Create page", in the order of the ids.
    std::vector<std::string> history() { return rows("SELECT id || ' ' || description FROM history ORDER BY id"); }
    std::vector<std::string> nodes() { return rows("SELECT id FROM nodes ORDER BY id"); }

    // A page named as given, committed.
    PageId createPage(std::string_view name)
    {
        // The page is created and its id taken as the return value before the transaction goes out
        // of scope, so the creation lies wholly inside it.
        ProjectModelTransaction transaction{model, "Create page"};
        return model.createPage(pageRequest(name));
    }

    // Declared before the recorders, which keep references to it, so it is also destroyed after
    // them.
    Log log;
    RecordingObserver observer{log};
    ProjectModelObservers observers{&observer};
    RecordingNotifier notifier{log};
    // Shared by address with the model; open() changes where it points each time the project is
    // opened.
    ProjectStorageInterface *currentStorage = nullptr;
    SceneHandOver sceneHandOver{&notifier};
    ProjectModel model{&currentStorage, &observers, &sceneHandOver, &notifier};
    ProjectActivationContext context{std::filesystem::path(filePath("cache"))};
    std::string projectPath = filePath("Project.orvex");
    // Built with the addresses of the observers and the notifier, and with the context. As the
    // last member it is destroyed before them.
    std::unique_ptr<ProjectResources> resources;
};

} // namespace ProjectModelTest
