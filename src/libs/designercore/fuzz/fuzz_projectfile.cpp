// Opening and reading a project file of any content: pages, the node tree,
// properties, and undo and redo over its history. Failures must be
// exceptions; SQLite's failures must carry SQLite's words.

#include <designercore/model/exceptions.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstorage.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <fuzz/fuzzsupport.h>
#include <systemstorage/builtinids.h>
#include <designercore/testsupport/damagedprojects.h>

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <format>
#include <functional>
#include <set>

using namespace DesignerCore;

namespace {

void ensureApplication()
{
    FuzzSupport::application<QCoreApplication>("fuzz_projectfile");
    Sqlite::LibraryInitializer::initialize();
    FuzzSupport::silenceMessages();
    (void) FuzzSupport::temporaryDirectory();
}

// A SQLite failure without SQLite's text tells the user nothing.
void checkMessage(const Sqlite::Exception &error)
{
    if (const auto *withMessage = dynamic_cast<const Sqlite::ExceptionWithMessage *>(&error);
        withMessage && withMessage->message().isEmpty() && dynamic_cast<const Sqlite::UnknowError *>(&error)) {
        std::fprintf(stderr, "%s came without SQLite's message\n", error.what());
        std::abort();
    }
}

template<typename Function>
void attempt(Function &&function)
{
    try {
        function();
    } catch (const Sqlite::Exception &error) {
        checkMessage(error);
    } catch (const std::exception &) {
    }
}

void readTree(ProjectStorage &storage, NodeId node, std::set<int> &seen)
{
    if (seen.size() > 10000 || !seen.insert(node.internalId()).second)
        return;
    attempt([&] { (void) storage.fetchNode(node); });
    attempt([&] {
        for (PropertyId property : storage.propertyIdsOfNode(node))
            attempt([&] { (void) storage.fetchPropertyValue(property); });
    });
    NodeIds children;
    attempt([&] { children = storage.childNodes(node); });
    for (NodeId child : children)
        readTree(storage, child, seen);
}

void readProject(ProjectStorage &storage)
{
    // The pages wherever they hang, and the top of the tree.
    NodeIds roots;
    attempt([&] {
        for (const auto &page : storage.pages())
            roots.push_back(page.id);
    });
    attempt([&] { (void) storage.unnamedPages(); });
    attempt([&] {
        for (NodeId node : storage.topLevelPagesAndGroups())
            roots.push_back(node);
    });
    std::set<int> seen;
    for (NodeId node : roots) {
        readTree(storage, node, seen);
        attempt([&] { (void) storage.partitionSubtrees(std::span(&node, 1)); });
        attempt([&] { (void) storage.parentNode(node); });
    }
    attempt([&] { (void) storage.components(); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ensureApplication();
    const std::filesystem::path path
        = std::filesystem::path(FuzzSupport::temporaryDirectory().path().toStdString()) / "Fuzz.orvex";
    for (const char *suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(FuzzSupport::bytesOf(data, size));
    file.close();

    attempt([&] {
        ProjectResources resources(path.string(), nullptr, nullptr, ProjectActivationContext{});
        ProjectStorage &storage = resources.storage();
        readProject(storage);
        for (int step = 0; step < 2; ++step)
            attempt([&] { storage.undo(); });
        readProject(storage);
        attempt([&] { storage.redo(); });
        readProject(storage);
    });
    return 0;
}

namespace {

constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;
constexpr TypeId textType = BuiltinIds::Type::Text;

Sqlite::DatabaseSettings fileSettings(const std::filesystem::path &path)
{
    Sqlite::DatabaseSettings settings;
    settings.path = Utils::InlinePathString(path.string());
    settings.journalMode = Sqlite::JournalMode::Delete;
    settings.lockingMode = Sqlite::LockingMode::Normal;
    return settings;
}

// A project written by the storage, compacted to small pages so that the
// seed stays small.
QByteArray writeProject(const std::filesystem::path &path, const std::function<void(ProjectStorage &)> &edit)
{
    {
        ProjectResources resources(path.string(), nullptr, nullptr, ProjectActivationContext{});
        edit(resources.storage());
    }
    {
        Sqlite::Database database(fileSettings(path));
        Sqlite::DatabaseLockGuard lock{database};
        database.execute("PRAGMA page_size=512");
        database.execute("VACUUM");
    }
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace

extern "C" void orvexFuzzSeeds(const char *directory)
{
    ensureApplication();
    const std::filesystem::path dir(FuzzSupport::temporaryDirectory().path().toStdString());
    PageId page;
    ObjectId card;
    const auto edits = [&](ProjectStorage &storage) {
        storage.beginTransaction();
        page = storage.createPage({.pageName = "Main", .displayName = "Page 1"});
        storage.createPage({.pageName = "Other", .displayName = "Page 2"});
        storage.commitTransaction("Add pages");
        storage.beginTransaction();
        const PropertyDeclarationId width = storage.propertyDeclarationId(itemType, "width");
        const PropertyDeclarationId text = storage.propertyDeclarationId(textType, "text");
        card = storage
                   .createObject({.typeId = rectangleType,
                                  .kind = 1,
                                  .placement = Placement::under(page),
                                  .displayName = "Card",
                                  .properties = {{width, 120.0}},
                                  .children = {{.typeId = textType, .properties = {{text, Utils::ShortString("Title")}}}}})
                   .objectIds.front();
        storage.commitTransaction("Add a card");
        storage.beginTransaction();
        storage.setProperty(PropertyId(card, width), 80.0);
        storage.commitTransaction("Set property width");
        storage.undo();
    };
    FuzzSupport::writeSeed(directory, "project.orvex", writeProject(dir / "seed.orvex", edits));

    // The fault once found: a page and its frame each other's parent, which
    // the integrity check does not see.
    const std::filesystem::path cyclePath = dir / "cycle.orvex";
    writeProject(cyclePath, edits);
    {
        Sqlite::Database database(fileSettings(cyclePath));
        Sqlite::DatabaseLockGuard lock{database};
        database.execute(std::format("UPDATE nodes SET parent_id={} WHERE id={}",
                                     static_cast<long long>(std::uint64_t(card.internalId()) << 32),
                                     page.internalId()));
    }
    QFile cycle(QString::fromStdString(cyclePath.string()));
    if (!cycle.open(QIODevice::ReadOnly))
        std::abort();
    FuzzSupport::writeSeed(directory, "reproducer-parent-cycle.orvex", cycle.readAll());

    // Damaged, hand-edited and foreign files: cut short, bytes changed, other
    // kinds of file, a missing parent, no history table, a value of the wrong
    // type, a database of another program.
    TestSupport::DamagedProjects damaged(dir / "damaged", true);
    for (const TestSupport::ProjectFileCase &c : damaged.seeds())
        FuzzSupport::writeSeed(directory, QString::fromStdString(c.name).replace(u' ', u'-') + ".orvex", c.bytes);
}
