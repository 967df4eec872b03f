/*
 * Opens, edits, damages and reopens Orvex project files through ProjectResources and checks what
 * reaches the file, its cache and the observers. Many tests open a project in an inner scope,
 * close it by leaving that scope, change the bytes from outside and open it again. Plain SQLite
 * connections play other programs, forked children play killed or unprivileged processes, and two
 * VFS classes count syncs or keep what a sync made durable. ModelOnFile adds a model and a render
 * scene, so that notices can be compared with the stored tree. A second opening of a file is
 * refused while the first lives, so the order of closing and reopening matters.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/instances/instancenotifier.h>
#include <designercore/model/exceptions.h>
#include <designercore/projectstorage/nodeplacement.h>
#include <designercore/projectstorage/projectcachepath.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/scenehandover.h>

#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitefilewatch.h>
#include <sqlite/sqlitetransaction.h>

#include <systemstorage/builtinids.h>
#include <designercore/testsupport/damagedprojects.h>
#include <designercore/testsupport/renderedscene.h>
#include <testsupport/eventloop.h>
#include <testsupport/files.h>
#include <testsupport/lastresort.h>
#include <testsupport/messagecapture.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <array>
#include <filesystem>
#include <format>
#include <functional>
#include <map>
#include <mutex>
#include <ranges>
#include <memory>
#include <random>
#include <iostream>
#include <optional>
#include <set>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace DesignerCore;
using DesignerCoreTest::pragma;
using DesignerCoreTest::queryTexts;

namespace {

// The generator is seeded anew with the same number in each call, so two files of one size get the
// same bytes and a failing run can be repeated. The ASSERT leaves this helper alone; the calling
// test goes on after a failed write.
void writeRandomBytes(const std::filesystem::path &path, std::size_t size)
{
    std::mt19937 generator(11);
    QByteArray bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.append(static_cast<char>(generator()));
    ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(path.string()), bytes));
}

QByteArray fileBytes(const std::filesystem::path &path)
{
    return TestSupport::readFile(QString::fromStdString(path.string()));
}

// Every schema entry: type, name, table and SQL text.
std::vector<std::string> schemaDump(Sqlite::BasicDatabase &database)
{
    // An index that SQLite makes by itself has no SQL text, and a NULL in a || chain would turn
    // the whole row into NULL, hence the ifnull. Sorting by name keeps the dump equal when an
    // entry is dropped and made again, which gives it another place in the table.
    return queryTexts(database,
                      "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, '') FROM sqlite_schema "
                      "ORDER BY name");
}

// Holds what a project needs from outside: the observer list, the activation context with its
// cache folder, and a default path in the temporary directory. The tests keep their
// ProjectResources in local variables, so these die before the observers they were given a pointer
// to.
class ProjectResourcesTest : public DesignerCoreTest::DatabaseTest
{
protected:
    // The third argument is the place where ModelOnFile passes its notifier; here nothing is told
    // to render processes. An exception of the constructor passes through to the caller, which is
    // what the refusal tests catch. Let go of an earlier result for the same path first, or this
    // opening is refused.
    std::unique_ptr<ProjectResources> open(std::string_view projectPath)
    {
        return std::make_unique<ProjectResources>(projectPath, &observers, nullptr, context);
    }

    // Reads the context instead of a copy, so it follows a test that sets another cache folder
    // before it opens.
    std::filesystem::path cacheFolder() const { return context.cacheFolder; }

    // Frames F0, F1, ... made on the page of the project file, in order.
    std::vector<NodeId> makeFramesOnPage(const std::string &path, PageId page, int count)
    {
        // This opening ends with the function, so the caller gets a closed file that another
        // connection may then write into. The page must exist in the file already.
        auto resources = open(path);
        ProjectStorage &storage = resources->storage();
        std::vector<NodeId> frames;
        // One transaction around the loop leaves a single history entry for the frames, however
        // many are made.
        storage.beginTransaction();
        for (int index = 0; index < count; ++index) {
            // One object is made per call, so the ids come from the counter one after the other.
            // The SQL that later nests these frames names the parent as id - 1 and so counts on
            // ids without gaps, in the order of the names.
            frames.push_back(storage
                                 .createObject({.typeId = BuiltinIds::Type::Rectangle,
                                                .kind = 1,
                                                .placement = Placement::under(page),
                                                .displayName = Utils::ShortString{std::format("F{}", index)}})
                                 .objectIds.front());
        }
        storage.commitTransaction("Frames");
        return frames;
    }

    ProjectModelObservers observers;
    // Neither folder of this path is made here: a test that runs without a cache checks that the
    // folder is still absent afterwards.
    ProjectActivationContext context{std::filesystem::path(filePath("cache")) / "projects"};
    std::string projectPath = filePath("Project.orvex");
};

} // namespace

TEST_F(ProjectResourcesTest, NewProjectFileHasTheElevenTablesInWalMode)
{
    // The file does not exist yet, so this opening makes it together with its schema.
    auto resources = open(projectPath);
    auto &database = resources->projectDatabase();

    // The flag tells what was on the disk before the opening, so it is false here although the
    // next check finds the file.
    EXPECT_FALSE(resources->projectFileExisted());
    EXPECT_TRUE(std::filesystem::exists(projectPath));
    EXPECT_EQ(pragma(database, "PRAGMA journal_mode"), "wal");
    // Both numbers stay at the 0 that SQLite gives a new database: the project writes no mark of
    // its own into the file header.
    EXPECT_EQ(pragma(database, "PRAGMA main.application_id"), "0");
    EXPECT_EQ(pragma(database, "PRAGMA main.user_version"), "0");
    // The set-up leaves both databases to the storages' own transactions.
    EXPECT_FALSE(database.isLocked());
    EXPECT_FALSE(resources->cacheDatabase().isLocked());

    // The list is exact, so a new table in the schema needs a line here. SQLite's own bookkeeping
    // tables would be listed as well, for instance the one that an AUTOINCREMENT column brings.
    EXPECT_EQ(queryTexts(database, "SELECT name FROM sqlite_schema WHERE type='table' ORDER BY name"),
              (std::vector<std::string>{"annotations",
                                        "asset",
                                        "asset_content",
                                        "components",
                                        "history",
                                        "nodes",
                                        "objects",
                                        "pages",
                                        "properties",
                                        "property_declarations",
                                        "selections"}));

    // What `.schema pages` prints.
    EXPECT_EQ(queryTexts(database, "SELECT sql FROM sqlite_schema WHERE tbl_name='pages' ORDER BY rowid"),
              (std::vector<std::string>{
                  "CREATE TABLE pages(id INTEGER PRIMARY KEY REFERENCES nodes ON DELETE CASCADE, name TEXT COLLATE "
                  "NOCASE) STRICT",
                  "CREATE UNIQUE INDEX index_unique_partial_pages_name ON pages(name) WHERE name IS NOT NULL"}));

    // The two generated columns turn one scope_id into a foreign key of the right table. A row
    // with scope_kind 1 and scope_id 33554434 gets node_scope_id 33554434 and a NULL
    // property_scope_id, so it goes with that node; a row of kind 0 has NULL in both and is tied
    // to nothing.
    EXPECT_EQ(queryTexts(database, "SELECT sql FROM sqlite_schema WHERE name='annotations'"),
              (std::vector<std::string>{
                  "CREATE TABLE annotations(scope_kind INTEGER, scope_id INTEGER, key_id INTEGER, value ANY, "
                  "node_scope_id INTEGER GENERATED ALWAYS AS (CASE WHEN scope_kind = 1 THEN scope_id END) VIRTUAL "
                  "REFERENCES nodes ON DELETE CASCADE, property_scope_id INTEGER GENERATED ALWAYS AS (CASE WHEN "
                  "scope_kind = 2 THEN scope_id END) VIRTUAL REFERENCES properties ON DELETE CASCADE, PRIMARY "
                  "KEY(scope_kind, scope_id, key_id)) WITHOUT ROWID, STRICT"}));

    // The parent is packed into one number, with the node in the upper 32 bits and a property
    // declaration in the lower. 9007203549708288 is 2097153 << 32, so its lower half is 0:
    // parent_node_id is 2097153 and parent_property_id is NULL. 144115192370823940 is (33554433 <<
    // 32) + 772, so the node lies in a property of 33554433 and the whole number also refers to
    // the properties table.
    EXPECT_EQ(queryTexts(database, "SELECT sql FROM sqlite_schema WHERE name='nodes'"),
              (std::vector<std::string>{
                  "CREATE TABLE nodes(id INTEGER PRIMARY KEY, parent_id INTEGER, order_index REAL, traits INTEGER, "
                  "display_name TEXT, parent_node_id INTEGER GENERATED ALWAYS AS (parent_id >> 32) VIRTUAL "
                  "REFERENCES nodes ON DELETE CASCADE, parent_property_id INTEGER GENERATED ALWAYS AS (CASE WHEN "
                  "(parent_id & 0xFFFFFFFF) <> 0 THEN parent_id END) VIRTUAL REFERENCES properties ON DELETE "
                  "CASCADE) STRICT"}));

    // This list is exact too. An index that SQLite adds for a UNIQUE clause would show up here
    // under a name of its own, so a uniqueness rule belongs in a named index.
    EXPECT_EQ(queryTexts(database, "SELECT name FROM sqlite_schema WHERE type='index' ORDER BY name"),
              (std::vector<std::string>{"index_annotations_group",
                                        "index_normal_asset_mime_type_mime_subtype_display_name",
                                        "index_normal_history_created_at",
                                        "index_normal_nodes_parent_node_id_parent_property_id_order_index",
                                        "index_normal_selections_node_id",
                                        "index_partial_annotations_node_scope_id",
                                        "index_partial_annotations_property_scope_id",
                                        "index_partial_nodes_parent_property_id",
                                        "index_partial_objects_component_type_id",
                                        "index_partial_properties_asset_id",
                                        "index_partial_properties_binding_target_object_id",
                                        "index_partial_properties_binding_target_property_declaration_id",
                                        "index_partial_properties_component_property_declaration_id",
                                        "index_partial_property_declarations_component_property_type_id",
                                        "index_partial_selections_scope_node_id",
                                        "index_unique_asset_content_hash",
                                        "index_unique_partial_components_name",
                                        "index_unique_partial_pages_name",
                                        "index_unique_properties_node_id_property_declaration_id",
                                        "index_unique_property_declarations_component_id_name"}));
}

TEST_F(ProjectResourcesTest, ADroppedIndexComesBackOnReopenAndNothingElseChanges)
{
    std::vector<std::string> original;
    {
        auto resources = open(projectPath);
        // Taken before the drop, so it holds the complete schema that the last opening has to
        // arrive at again.
        original = schemaDump(resources->projectDatabase());
        auto &database = resources->projectDatabase();
        // Statements run directly on the connection need its lock. The guard is declared after
        // resources and so lets go before the connection closes.
        Sqlite::DatabaseLockGuard lock{database};
        database.execute("DROP INDEX index_partial_nodes_parent_property_id");
    }
    {
        // A plain connection looks at the file without the set-up that ProjectResources runs.
        // Without this look the last check would also pass if the drop had never reached the file.
        // The inner scope closes the connection before the project opens.
        Sqlite::SingleThreadedDatabase database(DesignerCoreTest::fileSettings(projectPath));
        EXPECT_EQ(schemaDump(database).size(), original.size() - 1);
    }

    auto resources = open(projectPath);
    EXPECT_TRUE(resources->projectFileExisted());
    // Equal dumps mean that the index came back with the same SQL text and that no other entry was
    // added, lost or changed.
    EXPECT_EQ(schemaDump(resources->projectDatabase()), original);
}

TEST_F(ProjectResourcesTest, AnEmptyProjectStartsEveryCounterAtItsFirstId)
{
    auto resources = open(projectPath);
    const ProjectStorage::Data &data = resources->storage().data();

    // The ranges of ids start at different numbers: page groups after 0x100000, pages after
    // 0x200000 and objects after 0x2000000. All of them share the id column of the nodes table, so
    // a counter that left its range would run into the ids of another kind.
    EXPECT_EQ(data.idCounters,
              (IdCounters{.nextObjectId = 0x2000001,
                          .nextPageGroupId = 0x100001,
                          .nextPageId = 0x200001,
                          .nextPropertyDeclarationId = 0x100001,
                          .nextAssetId = 2,
                          .nextAssetContentId = 2}));
    // The first node of a new project is placed at 1.0; order indexes are real numbers, which
    // leaves room to place a node between two others.
    EXPECT_EQ(data.nextOrderIndex, 1.0);
    EXPECT_EQ(data.historyCursor, 0);
    EXPECT_FALSE(data.historyCursorDirty);
    EXPECT_EQ(data.historyLastId, 0);
    // No transaction has begun, so there are no counters to go back to on a rollback.
    EXPECT_FALSE(data.idCounterSnapshot);
    EXPECT_FALSE(data.sessions.hasSession());
    // The storage works with the caller's list itself, so observers added to it later are reached
    // as well.
    EXPECT_EQ(data.observers, &observers);
}

TEST_F(ProjectResourcesTest, CountersContinueAfterTheLargestIdOfTheirRange)
{
    {
        auto resources = open(projectPath);
        auto &database = resources->projectDatabase();
        // The rows go in through plain SQL, past the storage and its counters, so the counters can
        // learn of them solely by reading the tables at the next opening.
        Sqlite::ImmediateTransaction transaction{database};
        // In hexadecimal the ids are 0x100003, 0x200007, 0x2000005, 0x4000000 and 0x200000. The
        // first three are the largest of the page-group, page and object ranges and give the next
        // ids 0x100004, 0x200008 and 0x2000006. The largest order index is 4.5, on the object, so
        // the next one is 5.5 whatever the id order says.
        database.execute("INSERT INTO nodes(id, order_index, traits) VALUES(1048579, 1.0, 6), (2097159, 2.0, 5), "
                         "(33554437, 4.5, 4), (67108864, 3.0, 4), (2097152, 0.5, 6)");
        // The node with this id has to be there first, since pages.id refers to nodes.
        database.execute("INSERT INTO pages(id) VALUES(2097159)");
        database.execute("INSERT INTO property_declarations(id, name) VALUES(1048585, 'x')");
        database.execute("INSERT INTO asset_content(id) VALUES(7)");
        database.execute("INSERT INTO asset(id, content_id) VALUES(5, 7)");
        database.execute("INSERT INTO history(id) VALUES(1), (2), (3)");
        // The undo position is kept as an annotation of scope 0: the key is (2 << 32) + 3 and the
        // value 2 is the cursor. With three history entries the project therefore opens with
        // cursor 2 and last id 3, one entry short of the newest.
        database.execute("INSERT INTO annotations(scope_kind, scope_id, key_id, value) VALUES(0, 0, 8589934595, 2)");
        transaction.commit();
    }

    auto resources = open(projectPath);
    const ProjectStorage::Data &data = resources->storage().data();
    // The node 0x4000000 lies beyond the object range and the node 0x200000
    // beyond the page-group range; neither moves those counters.
    EXPECT_EQ(data.idCounters,
              (IdCounters{.nextObjectId = 0x2000006,
                          .nextPageGroupId = 0x100004,
                          .nextPageId = 0x200008,
                          .nextPropertyDeclarationId = 0x10000A,
                          .nextAssetId = 6,
                          .nextAssetContentId = 8}));
    EXPECT_EQ(data.nextOrderIndex, 5.5);
    EXPECT_EQ(data.historyCursor, 2);
    EXPECT_EQ(data.historyLastId, 3);
}

TEST_F(ProjectResourcesTest, AnIdBeyondThe32BitCountersRefusesToOpenAndLeavesTheFileAlone)
{
    // Pages, assets and asset contents have no upper bound in their counter
    // queries: such an id used to wrap the counter and make later inserts collide.
    const struct
    {
        // The statements run in the order given, so a row that another refers to comes first.
        // 1099511627776 is 2^40 and far beyond 32 bits, while 2147483647 is the border case: it
        // still fits, but the id after it does not.
        const char *table;
        std::vector<const char *> statements;
    } cases[] = {{"pages",
                  {"INSERT INTO nodes(id, order_index, traits) VALUES(1099511627776, 1.0, 5)",
                   "INSERT INTO pages(id) VALUES(1099511627776)"}},
                 {"asset",
                  {"INSERT INTO asset_content(id) VALUES(7)",
                   "INSERT INTO asset(id, content_id) VALUES(1099511627776, 7)"}},
                 {"asset_content", {"INSERT INTO asset_content(id) VALUES(2147483647)"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const std::string path = filePath((std::string(c.table) + ".orvex").c_str());
        {
            auto resources = open(path);
            auto &database = resources->projectDatabase();
            Sqlite::ImmediateTransaction transaction{database};
            for (const char *statement : c.statements)
                database.execute(statement);
            transaction.commit();
        }
        // Read once the project is closed, so that this is the state the refused opening has to
        // leave behind.
        const QByteArray before = fileBytes(path);
        ASSERT_FALSE(before.isEmpty());

        // The id that the message must name. The limit in the message is one less than the largest
        // 32-bit number because the counter holds the next id: after 2147483646 it can still
        // become 2147483647.
        const long long id = std::string_view(c.table) == "asset_content" ? 2147483647LL : 1099511627776LL;
        // Both the type and the full text are checked, so the wording and the table name in it are
        // part of what is promised.
        DesignerCoreTest::expectFailure<DesignerCore::IdOutOfRange>(
            [&] { open(path); },
            std::format("table {} holds the id {}, beyond the largest id 2147483646 the project can continue from",
                        c.table, id));
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + "-wal") && std::filesystem::file_size(path + "-wal") > 0);
    }
}

TEST_F(ProjectResourcesTest, WithoutPathOrEnvironmentTheProjectLivesInMemory)
{
    // The environment belongs to the process and is shared by its tests, so a path set by another
    // one has to be gone before the empty path is tried.
    qunsetenv("QD_PROJECT_STORAGE_PATH");
    auto resources = open("");

    EXPECT_FALSE(resources->projectFileExisted());
    EXPECT_EQ(resources->projectDatabase().databaseFilePath().toStringView(), ":memory:");
    // A database in memory has no file to keep a write-ahead log beside, so its journal mode is
    // memory and not wal.
    EXPECT_EQ(pragma(resources->projectDatabase(), "PRAGMA journal_mode"), "memory");
    EXPECT_EQ(resources->cacheDatabase().databaseFilePath().toStringView(), ":memory:");
    // Without a project file nothing may be left on the disk, not even an empty cache folder.
    EXPECT_FALSE(std::filesystem::exists(cacheFolder()));
    EXPECT_EQ(resources->storage().data().idCounters.nextPageId, 0x200001);
}

TEST_F(ProjectResourcesTest, AnEmptyPathOpensTheFileTheEnvironmentNames)
{
    const std::string environmentPath = filePath("environment.orvex");
    // The variable stays set after this test; a test that wants no such path has to unset it, as
    // the one above does.
    qputenv("QD_PROJECT_STORAGE_PATH", QByteArray::fromStdString(environmentPath));

    {
        // The path argument is empty both times, so it is the file named by the variable that
        // decides whether the project counts as new.
        auto resources = open("");
        EXPECT_TRUE(std::filesystem::exists(environmentPath));
        EXPECT_EQ(pragma(resources->projectDatabase(), "PRAGMA journal_mode"), "wal");
        EXPECT_FALSE(resources->projectFileExisted());
        // Without a project path there is no cache file.
        EXPECT_EQ(resources->cacheDatabase().databaseFilePath().toStringView(), ":memory:");
    }

    // Opened again, the file is not a new project.
    auto resources = open("");
    EXPECT_TRUE(resources->projectFileExisted());
}

TEST_F(ProjectResourcesTest, TheCacheFileIsNamedByTheMd5OfTheProjectPath)
{
    // The hash is taken of the path's text and not of the content: two files that stand at the
    // same path one after the other get the same cache file.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(projectPath), QCryptographicHash::Md5)
                                  .toHex();
    const std::filesystem::path cacheFile = cacheFolder() / (digest.toStdString() + ".orvexCache");

    auto resources = open(projectPath);

    EXPECT_TRUE(std::filesystem::exists(cacheFile));
    EXPECT_EQ(resources->cacheDatabase().databaseFilePath().toStringView(), cacheFile.string());
    // The journal in memory and synchronous 0, which is off, make the cache quick to write but
    // leave it unprotected when the program is killed. Openings therefore have to cope with a
    // half-written cache.
    EXPECT_EQ(pragma(resources->cacheDatabase(), "PRAGMA journal_mode"), "memory");
    EXPECT_EQ(pragma(resources->cacheDatabase(), "PRAGMA main.synchronous"), "0");
    // The three instance tables are keyed by node or property ids of the project, which another
    // project can share; the fourth holds a stamp.
    EXPECT_EQ(queryTexts(resources->cacheDatabase(), "SELECT sql FROM sqlite_schema ORDER BY name"),
              (std::vector<std::string>{
                  "CREATE TABLE instance_images(node_id INTEGER PRIMARY KEY, width INTEGER, height INTEGER, format "
                  "INTEGER, bytes_per_line INTEGER, device_pixel_ratio REAL, pixels BLOB) STRICT",
                  "CREATE TABLE instance_infos(node_id INTEGER PRIMARY KEY, info BLOB) STRICT",
                  "CREATE TABLE instance_properties(property_id INTEGER PRIMARY KEY, kind INTEGER, value ANY) "
                  "STRICT",
                  "CREATE TABLE project_file(stamp TEXT) STRICT"}));
}

TEST_F(ProjectResourcesTest, CachePathHelper)
{
    const std::filesystem::path folder = std::filesystem::path(filePath("a")) / "b";
    // The name is written out instead of computed, so a change of the hash, of the text that is
    // hashed or of the suffix is noticed here.
    const std::filesystem::path expected = folder / "c29b03132fa19f4428e4bf684e67b07a.orvexCache";

    EXPECT_EQ(projectCacheDatabasePath(folder, "/home/user/Orvex/My Project.orvex", true), expected);
    // Asking for the path has a side effect: the helper makes the folder along with its missing
    // parents.
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // A missing project path or cache folder is not an error; the answer without a value means
    // that there is no cache file to use.
    EXPECT_EQ(projectCacheDatabasePath(folder, "", true), std::nullopt);
    EXPECT_EQ(projectCacheDatabasePath({}, "/home/user/Orvex/My Project.orvex", true), std::nullopt);
    // A plain file stands where a parent folder would have to be, so the folder cannot be made.
    // The helper answers without a path here instead of throwing.
    writeRandomBytes(filePath("file"), 10);
    EXPECT_EQ(projectCacheDatabasePath(std::filesystem::path(filePath("file")) / "cache", "/p.orvex", true),
              std::nullopt);

    // Left-overs are kept for an existing project and removed for a new one.
    for (const char *suffix : {"", "-wal", "-shm"})
        writeRandomBytes(expected.string() + suffix, 10);
    // The last argument tells whether the project existed before. The results of this call and the
    // next true or false one are dropped, because what it does to the files is the point.
    projectCacheDatabasePath(folder, "/home/user/Orvex/My Project.orvex", true);
    EXPECT_TRUE(std::filesystem::exists(expected.string() + "-wal"));
    projectCacheDatabasePath(folder, "/home/user/Orvex/My Project.orvex", false);
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(expected.string() + suffix)) << suffix;
}

// Runs three kinds of damage over the same steps: store a value, close, damage the cache file,
// open again, and then see whether the file was replaced and can be written. The opening must
// succeed in all three.
TEST_F(ProjectResourcesTest, ABrokenCacheFileIsRecreatedSilentlyAndAWholeOneKept)
{
    const PropertyId stored{NodeId{0x2000002}, BuiltinIds::Property::Item::height};
    const auto randomBytes = [](const std::filesystem::path &file) { writeRandomBytes(file, 8192); };
    // The cache is written without a journal that survives a kill: a killed
    // session can leave its first page whole and the others not.
    const auto halfWritten = [](const std::filesystem::path &file) {
        // Keeps the first 4096 bytes and fills the rest with zeros at an unchanged size. The
        // header still reads as a database, so a look at the first page alone would take this file
        // for a whole one.
        QByteArray bytes = fileBytes(file);
        ASSERT_GT(bytes.size(), 4096);
        bytes.replace(4096, bytes.size() - 4096, QByteArray(bytes.size() - 4096, '\0'));
        ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(file.string()), bytes));
    };
    // A whole file, marked with a table of its own that a recreated one lacks.
    const auto whole = [](const std::filesystem::path &file) {
        // Opened with the journal mode that the cache itself uses, so adding the table leaves no
        // log file beside it.
        Sqlite::SingleThreadedDatabase database(DesignerCoreTest::fileSettings(file.string(), Sqlite::JournalMode::Memory));
        Sqlite::DatabaseLockGuard lock{database};
        database.execute("CREATE TABLE marker(a)");
    };
    const std::pair<const char *, std::function<void(const std::filesystem::path &)>> cases[] = {
        {"random bytes", randomBytes},
        {"pages after the first lost", halfWritten},
        {"no damage", whole},
    };
    for (const auto &[name, damage] : cases) {
        SCOPED_TRACE(name);
        // The cache file's name depends on the project path, so the cases share one file. With the
        // project file gone the next opening counts as a new project, and that removes the cache
        // left by the case before.
        std::filesystem::remove(projectPath);
        {
            auto resources = open(projectPath);
            auto &cache = resources->cacheStorage();
            cache.beginTransaction();
            cache.storeInstanceProperty(stored, 7.0);
            cache.commitTransaction();
        }
        // Passing true asks for the path and keeps the file that is there; false would delete what
        // the case is about to damage.
        const auto cacheFile = projectCacheDatabasePath(cacheFolder(), projectPath, true);
        ASSERT_TRUE(cacheFile);
        damage(*cacheFile);

        auto resources = open(projectPath);

        auto &cache = resources->cacheStorage();
        const bool damaged = std::string_view(name) != "no damage";
        // The stored value is expected to be gone in all three cases, the kept file included, so
        // it cannot tell a kept cache from a recreated one. The marker table below does that.
        EXPECT_EQ(cache.fetchInstanceProperty(stored), InstancePropertyValue{});
        EXPECT_EQ(queryTexts(resources->cacheDatabase(), "SELECT count(*) FROM sqlite_master WHERE name = 'marker'"),
                  std::vector<std::string>{damaged ? "0" : "1"});
        // A value for another property is written and read back to show that the reopened cache
        // can be used, whether it was kept or made anew.
        const PropertyId property{NodeId{0x2000001}, BuiltinIds::Property::Item::width};
        cache.beginTransaction();
        cache.storeInstanceProperty(property, 12.5);
        cache.commitTransaction();
        EXPECT_EQ(cache.fetchInstanceProperty(property), InstancePropertyValue(12.5));
    }
}

TEST_F(ProjectResourcesTest, AProjectFileOfRandomBytesIsNotADatabaseAndStaysUntouched)
{
    // The content is no database at all, and since the path exists it must not be treated as a
    // project still to be made.
    writeRandomBytes(projectPath, 8192);
    const QByteArray before = fileBytes(projectPath);

    // The specific type is expected here, so that the caller gets a refusal it can show rather
    // than a plain SQLite error.
    EXPECT_THROW(open(projectPath), DesignerCore::ProjectFileRefused);
    EXPECT_EQ(fileBytes(projectPath), before);
}

TEST_F(ProjectResourcesTest, ATableWithoutAColumnTheStatementsNameDoesNotOpen)
{
    {
        Sqlite::SingleThreadedDatabase database(DesignerCoreTest::fileSettings(projectPath));
        Sqlite::DatabaseLockGuard lock{database};
        // The table is there but lacks the name column. The opening does not add it, so a
        // statement that names the column cannot be prepared and the opening ends with that error.
        database.execute("CREATE TABLE pages(id INTEGER PRIMARY KEY)");
    }

    EXPECT_THROW(open(projectPath), Sqlite::StatementHasError);
}

TEST_F(ProjectResourcesTest, TheSchemaEnforcesNamesReferencesAndCascades)
{
    auto resources = open(projectPath);
    auto &database = resources->projectDatabase();
    // The steps below share one transaction. A statement that fails on a constraint is undone by
    // itself, so the rows written before it are still there for the next step.
    Sqlite::ImmediateTransaction transaction{database};

    database.execute("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES(2097153, NULL, 1.0, 5), "
                     "(2097154, NULL, 2.0, 5), (2097155, NULL, 3.0, 5), (2097156, NULL, 4.0, 5)");
    // Two pages without a name are accepted together, because the unique index covers names that
    // are not NULL.
    database.execute("INSERT INTO pages(id, name) VALUES(2097153, 'Header'), (2097155, NULL), (2097156, NULL)");
    // The name differs from 'Header' in case alone; the column compares without case, so the index
    // takes the two for the same name.
    EXPECT_THROW(database.execute("INSERT INTO pages(id, name) VALUES(2097154, 'header')"),
                 Sqlite::UniqueConstraintPreventsModification);

    // A frame on the first page with a child, an object owned by the frame's
    // property Item.rotation, and a binding from the second page's object to the frame.
    database.execute("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES(33554433, 9007203549708288, 5.0, 1), "
                     "(33554434, 144115192370823168, 6.0, 4), (33554436, 9007207844675584, 8.0, 4)");
    // The id is (33554433 << 32) + 772, the owner and the declaration packed as in parent_id. Its
    // value, 33554435, is the id of the object that the property owns.
    database.execute("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) VALUES("
                     "144115192370823940, 33554433, 772, 12, 33554435)");
    // Comes after the property, since its parent_id is that property's id and the generated
    // parent_property_id refers to the properties table.
    database.execute("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES(33554435, 144115192370823940, "
                     "7.0, 4)");
    database.execute("INSERT INTO objects(id, type_id) VALUES(33554433, 396), (33554434, 396), (33554435, 396), "
                     "(33554436, 396)");
    // This id is (33554436 << 32) + 785, a property of the object on the second page. Its value is
    // (33554433 << 32) + 775 and so names a property of the frame, which ties the two pages
    // together.
    database.execute("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) VALUES("
                     "144115205255725841, 33554436, 785, 4, 144115192370823943)");
    // 4297064449 is (1 << 32) + 2097153, a selection of kind 1 that belongs to the first page.
    // 12884901888 is 3 << 32 and belongs to no page; its row has to go because the page is the
    // selected node.
    database.execute("INSERT INTO selections(selection_id, node_id) VALUES(4297064449, 33554434), (12884901888, "
                     "2097153)");
    database.execute("INSERT INTO annotations(scope_kind, scope_id, key_id, value) VALUES(1, 33554434, 1, 'x')");

    // The binding still targets the frame.
    EXPECT_THROW(database.execute("DELETE FROM nodes WHERE id=33554433"),
                 Sqlite::ForeignKeyConstraintPreventsModification);

    // With the binding gone nothing outside the first page refers into it, so the deletion of the
    // page can run through to the end.
    database.execute("DELETE FROM properties WHERE id=144115205255725841");
    database.execute("DELETE FROM nodes WHERE id=2097153");
    // Deleting 2097153 takes the frame 33554433 with it, then the child 33554434 and the frame's
    // property, and with the property the owned object 33554435. The other three pages and the
    // object on the second page remain.
    EXPECT_EQ(queryTexts(database, "SELECT id FROM nodes ORDER BY id"),
              (std::vector<std::string>{"2097154", "2097155", "2097156", "33554436"}));
    EXPECT_EQ(queryTexts(database, "SELECT count(*) FROM pages WHERE id=2097153"), std::vector<std::string>{"0"});
    EXPECT_EQ(queryTexts(database, "SELECT count(*) FROM objects"), std::vector<std::string>{"1"});
    EXPECT_EQ(queryTexts(database, "SELECT count(*) FROM properties"), std::vector<std::string>{"0"});
    EXPECT_EQ(queryTexts(database, "SELECT count(*) FROM selections"), std::vector<std::string>{"0"});
    EXPECT_EQ(queryTexts(database, "SELECT count(*) FROM annotations"), std::vector<std::string>{"0"});
}

TEST_F(ProjectResourcesTest, TheNodeReaderAndTheCatalogueStatements)
{
    auto resources = open(projectPath);
    auto &database = resources->projectDatabase();
    // Works on the storage's prepared statements directly, so the rows skip the id counters, the
    // history and the notices that the storage's own methods look after.
    ProjectStorage::Data &data = resources->storage().data();
    const NodeId page{0x200001};
    const NodeId frame{0x2000001};
    const NodeId first{0x2000002};
    const NodeId second{0x2000003};
    const NodeId owned{0x2000004};
    const PropertyId ownedProperty{frame, BuiltinIds::Property::Item::rotation};
    // Any declaration: the rows are written straight into the tables.
    const PropertyId color{first, PropertyDeclarationId{330}};

    // The rows are not committed in this test. The readers use the same connection and therefore
    // see them all the same.
    Sqlite::ImmediateTransaction transaction{database};
    // Puts the node into the upper half and leaves the lower half 0, which means a child of the
    // node itself. For the page 0x200001 this gives 0x20000100000000.
    const auto parentOf = [](NodeId node) { return static_cast<long long>(node.internalId()) << 32; };
    data.insertNodeStatement.write(page, nullptr, 1.0, NodeKind::Page, std::string_view("Page 1"));
    data.insertPageStatement.write(page, std::string_view());
    data.insertNodeStatement.write(frame, parentOf(page), 2.0, NodeKind::Frame, std::string_view("Frame"));
    // The child with the larger order index is written first, so the expected order of the
    // children cannot come from the order of writing.
    data.insertNodeStatement.write(second, parentOf(frame), 4.0, NodeKind::Object, std::string_view("Second"));
    data.insertNodeStatement.write(first, parentOf(frame), 3.0, NodeKind::Object, std::string_view("First"));
    // The property row precedes the node it owns, whose parent is the property's id and must exist
    // by then.
    data.insertPropertyStatement.write(ownedProperty, frame, BuiltinIds::Property::Item::rotation, 12, owned.internalId());
    data.insertNodeStatement.write(owned, ownedProperty, 5.0, NodeKind::Object, std::string_view("Owned"));
    const QColor red(255, 0, 0);
    // Kind 5 stores a colour as a blob of bytes; fetchPropertyValue below has to turn it back into
    // the same colour.
    data.insertPropertyStatement.write(color, first, PropertyDeclarationId{330}, 5, Sqlite::BlobView(colorBytes(red)));

    // An empty page name is stored as NULL.
    EXPECT_EQ(data.selectUnnamedPageIdsStatement.values<NodeId>(), std::vector<NodeId>{page});

    EXPECT_EQ(data.fetchNode(first),
              (NodeRecord{first, static_cast<std::uint64_t>(parentOf(frame)), NodeKind::Object, "First", 3.0}));
    // An unknown id gives a default record instead of an exception, so a caller has to compare
    // with that.
    EXPECT_EQ(data.fetchNode(NodeId{42}), NodeRecord{});
    // The object owned by the frame's property has the frame as its parent node too, yet it is not
    // listed among the frame's children.
    EXPECT_EQ(data.childNodes(frame), (NodeIds{first, second}));
    // The place is given by the order index together with the node, and the answer is the next
    // sibling. After the last child it is an empty id, as the next check shows.
    EXPECT_EQ(data.firstChildAfter(frame, 3.0, first), second);
    EXPECT_EQ(data.firstChildAfter(frame, 4.0, second), NodeId{});
    EXPECT_EQ(data.propertyIdsOfNode(first), PropertyIds{color});
    EXPECT_EQ(data.fetchPropertyValue(color), PropertyValue(red));
    // The property holds a child object and not a value, so reading its value finds nothing
    // although the row is there.
    EXPECT_EQ(data.fetchPropertyValue(ownedProperty), PropertyValue{});
    EXPECT_EQ(data.objectType(ObjectId{42}), TypeId{});

    // A node owned by a property is only removed with the property.
    EXPECT_FALSE(data.deleteNodeStatement.optionalValue<NodeId>(owned));

    // What a write meets: whether the row holds the value already, and
    // whether it holds a child object, which is never updated in place.
    const auto writeState = [&](PropertyId property, int kind, auto value) {
        // The callback runs for a row that was found. If the property has no row the optional
        // stays empty, which keeps "no row" apart from "a row with another value".
        std::optional<std::pair<bool, bool>> state;
        data.selectPropertyWriteStateStatement.readCallback(
            [&](bool object, bool same) { state = std::pair{object, same}; }, property, kind, value);
        return state;
    };
    EXPECT_EQ(writeState(color, 2, 1.5), std::optional(std::pair{false, false}));
    // After this write the same question answers that the value is there already, by which a
    // caller can leave out a write that would change nothing.
    data.updatePropertyStatement.write(color, 2, 1.5);
    EXPECT_EQ(writeState(color, 2, 1.5), std::optional(std::pair{false, true}));
    // The first flag marks the property with the child object, so a caller has to deal with that
    // object before it can put a plain value in its place.
    EXPECT_EQ(writeState(ownedProperty, 1, 7), std::optional(std::pair{true, false}));
    EXPECT_EQ(writeState(PropertyId(first, PropertyDeclarationId{331}), 2, 1.5), std::nullopt);

    const AnnotationScope scope = AnnotationScope::node(first);
    const AnnotationKey key{1, 2};
    const int scopeKind = static_cast<int>(scope.kind);
    const auto scopeId = static_cast<long long>(scope.id);
    // The statement returns a row when it stored something. The second call with an equal value
    // returns none, so a caller can tell a change from a repetition without reading first.
    EXPECT_TRUE(data.upsertAnnotationStatement.optionalValue<long long>(scopeKind, scopeId, key, 5));
    EXPECT_FALSE(data.upsertAnnotationStatement.optionalValue<long long>(scopeKind, scopeId, key, 5));
    EXPECT_EQ(data.fetchAnnotation(scope, key), std::optional<AnnotationValue>(5));
    EXPECT_EQ(data.fetchAnnotation(scope, AnnotationKey{1, 3}), std::nullopt);

    const SelectionId selectionId{SelectionKind::Nodes, page};
    // Returns the node it added and nothing when the node was selected already. The deletion
    // further down follows the same pattern, so a repeated call shows itself by an empty answer.
    EXPECT_EQ(data.insertSelectionIfMissingStatement.optionalValue<NodeId>(selectionId, second), second);
    EXPECT_FALSE(data.insertSelectionIfMissingStatement.optionalValue<NodeId>(selectionId, second));
    data.insertSelectionStatement.write(selectionId, first);
    // The second object was selected first and still comes last: the selection is read back in an
    // order of its own and not in that of the inserts.
    EXPECT_EQ(data.selection(SelectionKind::Nodes, page), (SelectionNodeIds{first, second}));
    EXPECT_EQ(data.deleteSelectionReturningStatement.optionalValue<NodeId>(selectionId, first), first);
    EXPECT_FALSE(data.deleteSelectionReturningStatement.optionalValue<NodeId>(selectionId, first));

    // The storage forwards its reads to the same reader.
    EXPECT_EQ(resources->storage().childNodes(frame), (NodeIds{first, second}));
}

namespace {

// What the opening threw, as the user would read it; empty when it opened.
std::string refusalOf(const std::function<void()> &opening)
{
    try {
        // The opened project is a temporary in the callers' lambdas that merely open, so it closes
        // again at once and an empty answer leaves the file free for the next step.
        opening();
    } catch (const DesignerCore::ProjectFileRefused &error) {
        return error.what();
    } catch (const DesignerCore::IdOutOfRange &) {
        return "ids out of range";
    } catch (const std::exception &error) {
        // The prefix keeps such a text from being equal to an expected refusal, and the failed
        // comparison then prints what was really thrown.
        return std::string("unexpected: ") + error.what();
    }
    return {};
}

} // namespace

// Runs through the files that must not open and checks three things for each: the words of the
// refusal, the unchanged bytes, and that no log or index file of SQLite was left beside the
// project.
TEST_F(ProjectResourcesTest, DamagedAndForeignFilesAreRefusedAndLeftAsTheyAre)
{
    TestSupport::DamagedProjects files(filePath("made"));
    for (const TestSupport::ProjectFileCase &c : files.refused()) {
        SCOPED_TRACE(c.name);
        const std::string path = filePath((c.name + ".orvex").c_str());
        ASSERT_TRUE(TestSupport::DamagedProjects::write(path, c.bytes));

        // The expected text is a beginning, so details may follow it. The file is opened a second
        // time solely when the check fails, to print the whole answer.
        EXPECT_TRUE(refusalOf([&] { open(path); }).starts_with(c.refusal)) << refusalOf([&] { open(path); });

        EXPECT_EQ(fileBytes(path), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    }
}

TEST_F(ProjectResourcesTest, HandEditedFilesOpenAndSayWhatIsMissing)
{
    TestSupport::DamagedProjects files(filePath("made"));
    const std::string real = filePath("Real.orvex");
    ASSERT_TRUE(TestSupport::DamagedProjects::write(real, files.realProject()));
    // The undamaged project sets the measure: without damage there are no notes, so a note below
    // comes from the damage.
    EXPECT_EQ(open(real)->openingNotes(), std::vector<std::string>{});

    // Looked up with at() by the name of the case, which throws on an unknown name. A new case in
    // the list of opening files needs an entry here, an empty list included.
    const std::map<std::string, std::vector<std::string>> notes{
        {"dropped history", {"its undo history is missing; the project opens without undo history"}},
        {"parent cycle",
         {std::format("its layer tree is damaged by a parent cycle, which hides \"Card\" ({}), \"Title\" ({}); "
                      "they are shown at the top of the first page",
                      files.ids().card.internalId(), files.ids().title.internalId())}},
        {"missing parent",
         {std::format("its layer tree is damaged by a missing parent, which hides \"Card\" ({}), \"Title\" ({}); "
                      "they are shown at the top of the first page",
                      files.ids().card.internalId(), files.ids().title.internalId())}},
        {"wrong-typed value", {}},
        {"64 KiB pages", {}},
        {"components on the most bases", {}}};
    for (const TestSupport::ProjectFileCase &c : files.opening()) {
        SCOPED_TRACE(c.name);
        const std::string path = filePath((c.name + ".orvex").c_str());
        ASSERT_TRUE(TestSupport::DamagedProjects::write(path, c.bytes));
        auto resources = open(path);
        EXPECT_EQ(resources->openingNotes(), notes.at(c.name));
        if (c.name == "dropped history") {
            // With the table gone the count of history entries starts again from 0.
            EXPECT_EQ(resources->storage().data().historyLastId, 0);
        }
        // The hidden card is reachable from the page, its title below it.
        ProjectStorage &storage = resources->storage();
        // The storage shows the tree repaired while the file keeps its damaged parents. The count
        // of exactly 1 also catches a card that is listed twice.
        const NodeIds pageChildren = storage.childNodes(files.ids().page);
        EXPECT_EQ(std::ranges::count(pageChildren, NodeId(files.ids().card)), 1);
        EXPECT_EQ(storage.parentNode(files.ids().card), NodeId(files.ids().page));
        const NodeIds cardChildren = storage.childNodes(files.ids().card);
        // The title stays where it was below the card; it was hidden merely because the card above
        // it could not be reached.
        EXPECT_EQ(std::ranges::count(cardChildren, NodeId(files.ids().title)), 1);
        // Shown on the page, the card is no longer listed below its title.
        EXPECT_EQ(std::ranges::count(storage.childNodes(files.ids().title), NodeId(files.ids().card)), 0);
        // Closed before the bytes are compared, so that a write at the close would be noticed as
        // well.
        resources.reset();
        // The comparison leaves out the project that lost its history table. The other cases must
        // be byte for byte what was written.
        if (c.name != "dropped history") {
            EXPECT_EQ(fileBytes(path), c.bytes);
        }
    }
}

namespace {

// A write into a closed project file, as another program makes it.
void writeAsAnotherProgram(const std::string &path, std::string_view sql)
{
    // A connection of its own that knows nothing of the storage: no history entry, no counter and
    // no notice comes of the write. It closes at the end of the function, so the change is in
    // place for the next opening. The project has to be closed when this is called.
    Sqlite::DatabaseSettings settings;
    settings.path = Utils::InlinePathString(path);
    settings.journalMode = Sqlite::JournalMode::Wal;
    // Normal locking gives the lock back after the statement, as an ordinary SQLite program does.
    settings.lockingMode = Sqlite::LockingMode::Normal;
    Sqlite::Database database(settings);
    Sqlite::DatabaseLockGuard lock{database};
    database.execute(sql);
}

// Reads the stream to its end and gives the values as text, keyed by the packed property id. A
// value without content becomes "unset", so a property that arrives empty can be told from one
// that does not arrive.
std::map<long long, std::string> scenePropertiesOf(ProjectStorage &storage)
{
    std::map<long long, std::string> values;
    // The stream is a context with functions beside it: next is called with the context until it
    // returns nothing, then close once. The reading loop has no early exit, so the close is
    // reached.
    const ScenePropertyStream stream = storage.sceneProperties();
    while (const std::optional<SceneProperty> property = stream.next(stream.context)) {
        values[property->id.internalId()] = std::visit(
            [](const auto &value) -> std::string {
                using Type = std::decay_t<decltype(value)>;
                // A number is printed in its shortest form, 90.0 as "90", which the tests compare
                // with. A text is copied into a string of its own, since the result outlives the
                // stream it was read from.
                if constexpr (std::is_same_v<Type, std::monostate>)
                    return "unset";
                else if constexpr (std::is_same_v<Type, double>)
                    return std::format("{}", value);
                else if constexpr (std::is_same_v<Type, std::string_view>)
                    return std::string(value);
                else
                    return "other";
            },
            property->value);
    }
    stream.close(stream.context);
    return values;
}

} // namespace

// The card's width as a hand-edited file may hold it: each reaches the scene
// unset, with one warning. Values their own kind cannot read used to vanish
// without a word.
TEST_F(ProjectResourcesTest, EveryWrongTypedValueReachesTheSceneUnsetWithOneWarning)
{
    TestSupport::DamagedProjects files(filePath("made"));
    // Shifted as an unsigned 64-bit number, so the node's bits reach the upper half without being
    // lost in a 32-bit shift. Adding the declaration in the lower half gives the id of the
    // property row.
    const long long card = static_cast<long long>(std::uint64_t(files.ids().card.internalId()) << 32);
    const long long width = card | files.ids().width.internalId();
    const long long titleText = static_cast<long long>(std::uint64_t(files.ids().title.internalId()) << 32)
                                | BuiltinIds::Property::Text::text.internalId();
    // The second half of each pair is the SET part of an UPDATE, so a case can make the kind and
    // the value disagree in ways that the storage's own writer does not produce.
    const std::vector<std::pair<std::string, std::string>> cases{{"text for a number", "kind = 3, value = 'zzz'"},
                                                                 // The writer binds a number to numbers only.
                                                                 {"a binding to a text", std::format("kind = 4, value = {}", titleText)},
                                                                 {"a number stored as text", "kind = 2, value = '120'"},
                                                                 {"a colour blob of the wrong size", "kind = 5, value = x'0102'"},
                                                                 {"a colour for a number", "kind = 5, value = zeroblob(16)"},
                                                                 {"a list stored as a number", "kind = 10, value = 4"},
                                                                 {"an unknown kind", "kind = 99, value = 120"},
                                                                 {"no kind", "kind = NULL, value = 120"}};
    for (const auto &[name, assignment] : cases) {
        SCOPED_TRACE(name);
        const std::string path = filePath(("WrongType " + name + ".orvex").c_str());
        ASSERT_TRUE(TestSupport::DamagedProjects::write(path, files.realProject()));
        // Changes the one row that holds the card's width; the height and the title's text stay
        // and show that a bad value does not end the reading.
        writeAsAnotherProgram(path, std::format("UPDATE properties SET {} WHERE id = {}", assignment, width));
        auto resources = open(path);
        // Begins after the opening, so what is counted below are messages of the two reads of the
        // scene.
        TestSupport::MessageCapture capture;

        const auto first = scenePropertiesOf(resources->storage());
        // The scene is read twice on purpose: both readings must agree, and together they may give
        // one warning and not two.
        const auto second = scenePropertiesOf(resources->storage());

        EXPECT_EQ(first.at(width), "unset");
        EXPECT_EQ(std::ranges::count(first | std::views::values, "90"), 1) << "the card's height still arrives";
        EXPECT_EQ(std::ranges::count(first | std::views::values, "Hello"), 1) << "the title's text still arrives";
        EXPECT_EQ(first, second);
        const QStringList warnings = capture.messages().filter(QStringLiteral("wrong type"));
        // An ASSERT, because front() below needs an entry to look at.
        ASSERT_EQ(warnings.size(), 1) << capture.messages().join('\n').toStdString();
        EXPECT_TRUE(warnings.front().contains(QStringLiteral("property 'width'")));
        EXPECT_TRUE(warnings.front().contains(QString::fromStdString(std::format("{}", files.ids().card))));
    }
}

// A file another program wrote with frames nested 150 deep: it opens with
// the frame at the deepest level shown without what lies below it, the
// render processes get none of that, the designer is told, and the file
// keeps every layer.
TEST_F(ProjectResourcesTest, LayersNestedPastTheDeepestLevelOpenCutThereAndSaySo)
{
    TestSupport::DamagedProjects files(filePath("made"));
    const std::string path = filePath("Deep.orvex");
    ASSERT_TRUE(TestSupport::DamagedProjects::write(path, files.realProject()));
    std::vector<ObjectId> frames;
    {
        auto resources = open(path);
        ProjectStorage &storage = resources->storage();
        // Each frame gets a width, so it has a property row too and its absence can be checked in
        // both streams, that of the objects and that of the properties.
        const PropertyDeclarationId width = storage.propertyDeclarationId(BuiltinIds::Type::Rectangle, "width");
        storage.beginTransaction();
        // The names are counted from F0 on, and the width 10.0 + index makes each frame's value
        // its own.
        for (int index = 0; index < 150; ++index) {
            const Utils::ShortString name{std::format("F{}", index)};
            frames.push_back(storage
                                 .createObject({.typeId = BuiltinIds::Type::Rectangle,
                                                .kind = 1,
                                                .placement = Placement::under(files.ids().page),
                                                .displayName = name,
                                                .properties = {{width, 10.0 + index}}})
                                 .objectIds.front());
        }
        storage.commitTransaction("Frames");
    }
    // Moves each frame but the first into the one made before it; the frame with id 33554440 would
    // get the parent 33554439 << 32. F0 is left out by the strict comparison and stays on the page
    // as the top of the chain.
    writeAsAnotherProgram(path,
                          std::format("UPDATE nodes SET parent_id = (id - 1) << 32 WHERE id > {} AND id <= {}",
                                      frames.front().internalId(), frames.back().internalId()));
    const QByteArray bytes = fileBytes(path);

    auto resources = open(path);
    ProjectStorage &storage = resources->storage();
    // The page is at level 1: the 99th frame is at the deepest level.
    const ObjectId deepest = frames.at(DeepestNestingLevel - 2);
    // Of the 150 frames F0 to F98 are shown, which is 99, and 51 are left from F99 on. The 100 and
    // F99 are written out in the text, so another limit has to be carried over into it.
    EXPECT_EQ(resources->openingNotes(),
              std::vector<std::string>{std::format(
                  "its layers are nested deeper than 100 levels; the 51 layers below that level, from \"F99\" ({}), "
                  "are kept in the file but not shown",
                  frames.at(DeepestNestingLevel - 1).internalId())});
    // The frame above the deepest one still lists its child; the cut lies below the deepest level
    // and not at it.
    EXPECT_EQ(storage.childNodes(frames.at(DeepestNestingLevel - 3)), NodeIds{NodeId{deepest}});
    EXPECT_TRUE(storage.childNodes(deepest).empty());
    // The tree reads give no answer for a page that is nested too deep, even when asked for 200
    // levels, rather than a tree that was silently cut short.
    EXPECT_FALSE(storage.fetchNodeTree(files.ids().page, 200));
    EXPECT_FALSE(storage.fetchNodeTreeNodes(files.ids().page));

    std::set<int> sceneObjects;
    const SceneObjectStream objects = storage.sceneObjects();
    while (const std::optional<SceneObject> object = objects.next(objects.context))
        sceneObjects.insert(object->id.internalId());
    objects.close(objects.context);
    std::set<int> sceneOwners;
    // The owner is taken from the upper half of the property id, so this is the set of layers that
    // have at least one value in the stream.
    for (const auto &[property, value] : scenePropertiesOf(storage))
        sceneOwners.insert(PropertyId::create(property).nodeId().internalId());
    for (std::size_t index = 0; index < frames.size(); ++index) {
        // Index 98 is the last one shown. Both streams must be cut at the same frame, or a render
        // process would get values for objects it was not given.
        const bool shown = index < DeepestNestingLevel - 1;
        EXPECT_EQ(sceneObjects.contains(frames[index].internalId()), shown) << index;
        EXPECT_EQ(sceneOwners.contains(frames[index].internalId()), shown) << index;
    }
    EXPECT_TRUE(sceneObjects.contains(files.ids().card.internalId()));

    // Closing must not write the cut into the file: the frames that are not shown stay as the
    // other program nested them.
    resources.reset();
    EXPECT_EQ(fileBytes(path), bytes);
}

namespace {

// What the render processes and the layers panel hold of the scene, kept
// from what they are told. A notice that moves a layer they never heard of,
// or puts one under such a layer, is a fault; a removal of one changes
// nothing for them.
class ToldScene : public ProjectModelObserver
{
public:
    explicit ToldScene(const ProjectStorage &storage)
        : storage(storage)
    {}

    // Checks the parent and adds nothing to the known objects, as pages and groups arrive here
    // too. The parent is asked of the storage, since the notice carries the ids alone.
    void nodesCreated(std::span<const NodeId> nodes) override
    {
        for (NodeId node : nodes)
            expectKnownParent(node, storage.fetchNode(node).parentNode(), "created");
    }
    // The objects come in an order and are entered one by one, so a child listed before its parent
    // in the same notice counts as a fault.
    void objectsCreated(std::span<const CreatedObject> created, std::span<const WrittenProperty>) override
    {
        for (const CreatedObject &object : created) {
            // An insert that finds the id there already means that a layer was announced twice
            // without a removal in between.
            if (!objects.insert(object.id.internalId()).second)
                faults.push_back(std::format("{} created twice", object.id.internalId()));
            // The upper half of the packed parent is the node, also when the object lies in a
            // property of that node.
            expectKnownParent(object.id, NodeId{static_cast<int>(object.parent >> 32)}, "drawn");
        }
    }
    void nodesRemoved(const NodeRemoval &removal) override
    {
        // A removal lists the topmost nodes apart from what went with them; both have to be
        // forgotten. Erasing an id that is not held does nothing, which fits a layer that was
        // hidden.
        for (const NodeIds *nodes : {&removal.roots, &removal.others}) {
            for (NodeId node : *nodes)
                objects.erase(node.internalId());
        }
    }
    void nodesMoved(std::span<const NodeMove> moves) override
    {
        // Checks a move in four steps: the layer is known, the old and the new parent are known,
        // the storage now shows the layer under the new parent, and the sibling after it is the
        // one named in the notice.
        for (const NodeMove &move : moves) {
            if (!objects.contains(move.node.internalId()))
                faults.push_back(std::format("{} moved, never told of", move.node.internalId()));
            expectKnownParent(move.node, move.previousParent, "moved from");
            expectKnownParent(move.node, move.newParent, "moved to");
            // The notice must name the place where the layer is shown, which can differ from the
            // parent in the file when the tree is damaged or cut.
            if (const NodeId shown = storage.parentNode(move.node); shown != move.newParent) {
                faults.push_back(std::format("{} moved to {}, shown under {}", move.node.internalId(),
                                             move.newParent.internalId(), shown.internalId()));
            }
            const NodeIds siblings = storage.childNodes(move.newParent);
            const auto at = std::ranges::find(siblings, move.node);
            // An empty id stands for no sibling after it, both when the layer is the last child
            // and when the list does not contain it.
            const NodeId next = at != siblings.end() && at + 1 != siblings.end() ? *(at + 1) : NodeId{};
            if (next != move.nextSibling) {
                faults.push_back(std::format("{} moved before {}, shown before {}", move.node.internalId(),
                                             move.nextSibling.internalId(), next.internalId()));
            }
        }
    }

    void expectKnownParent(NodeId node, NodeId parent, std::string_view what)
    {
        // Pages and groups have ids outside the object range and are not kept in the set, so a
        // parent of that kind passes without a check.
        if (Ids::isObjectRange(parent.internalId()) && !objects.contains(parent.internalId()))
            faults.push_back(std::format("{} {} {}, never told of", node.internalId(), what, parent.internalId()));
    }

    const ProjectStorage &storage;
    // Filled once from the scene at the opening and kept up from the notices after that, so it can
    // drift from the storage if a notice is missing or wrong.
    std::set<int> objects;
    // The tests compare this list after a step and then clear it, so that one fault is not
    // reported again at the steps that follow.
    std::vector<std::string> faults;
};

// A model on a project file, as the program opens it, with what its
// observers are told kept from the scene the render processes got.
struct ModelOnFile
{
    // The notifier gets its storage before the model is attached. The ToldScene is filled from the
    // scene and becomes an observer last, so the layers present at the opening count as known and
    // the attaching itself is not counted as an edit.
    ModelOnFile(const std::string &path, const ProjectActivationContext &context)
        : resources{path, &observers, &notifier, context}
    {
        // The model was given the address of this pointer and reaches the storage through it, so
        // it must be set before the model is attached.
        current = &resources.storage();
        notifier.setStorage(current);
        model.attachProject(resources.storage(), resources.cacheStorage());
        const SceneObjectStream scene = storage().sceneObjects();
        while (const std::optional<SceneObject> object = scene.next(scene.context))
            told.objects.insert(object->id.internalId());
        scene.close(scene.context);
        model.addObserver(&told);
    }
    // Undoes the constructor from the end. The members declared last, told and resources, are
    // destroyed first; without these steps the model and the notifier would outlive the observer
    // and the storage that they still point to.
    ~ModelOnFile()
    {
        model.removeObserver(&told);
        model.detachProject();
        notifier.setStorage(nullptr);
    }
    ProjectStorage &storage() { return resources.storage(); }
    // Where what the render processes were told differs from the file.
    std::vector<std::string> renderedDifferences() { return DesignerCoreTesting::differencesFromTheFile(rendered, storage()); }

    // The order of the members matters. The resources take the addresses of the observers and the
    // notifier, so those stand before them, and told refers to the storage inside the resources
    // and so comes after.
    ProjectModelObservers observers;
    DesignerCoreTesting::RenderedScene rendered;
    Instances::InstanceNotifier notifier{&rendered, {"image/png"}};
    SceneHandOver handOver{&notifier};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, &handOver, &notifier};
    ProjectResources resources;
    ToldScene told{resources.storage()};
};

} // namespace

// Every way a layer of a file cut at the deepest level moves up or down
// keeps what the render processes are told and what the child lists show
// equal to the file's layers within the deepest level.
TEST_F(ProjectResourcesTest, LayersMovedOutOfTheCutOrBackIntoItShowAsTheFileNowNestsThem)
{
    // Long enough that a frame moved out of the cut shows a further stretch of the chain while
    // more frames stay hidden behind it.
    static constexpr int Frames = 250;
    TestSupport::DamagedProjects files(filePath("made"));
    const std::string path = filePath("Deep.orvex");
    ASSERT_TRUE(TestSupport::DamagedProjects::write(path, files.realProject()));
    const PageId page = files.ids().page;
    const std::vector<NodeId> frames = makeFramesOnPage(path, page, Frames);
    // Nests the frames into one chain with F0 on the page, so Fn starts at level n + 2 and F99 to
    // F249 are hidden.
    writeAsAnotherProgram(path,
                          std::format("UPDATE nodes SET parent_id = (id - 1) << 32 WHERE id > {} AND id <= {}",
                                      frames.front().internalId(), frames.back().internalId()));

    ModelOnFile opened{path, context};
    ProjectModel &model = opened.model;
    ProjectStorage &storage = opened.storage();
    ToldScene &told = opened.told;

    // The page is at level 1; F98 lies at the deepest level.
    const auto inFile = [&] {
        // Asks the tables themselves which layers lie within the deepest level, past the storage's
        // own repair and cut. The bound on the level ends the recursion, and the page, which is
        // level 1, is left out of the answer.
        std::set<int> ids;
        for (const std::string &id : queryTexts(
                 storage.database(),
                 std::format("WITH RECURSIVE reached(id, level) AS (SELECT {}, 1 UNION ALL SELECT nodes.id, "
                             "reached.level + 1 FROM nodes JOIN reached ON nodes.parent_node_id = reached.id "
                             "WHERE reached.level < {}) SELECT id FROM reached WHERE id <> {}",
                             page.internalId(), DeepestNestingLevel, page.internalId())))
            ids.insert(std::stoi(id));
        return ids;
    };
    const auto listed = [&] {
        std::set<int> ids;
        // Walks down from the page with a stack of nodes still to visit and collects what the
        // child lists show, which is how a panel would come by the layers.
        std::vector<NodeId> open{page};
        while (!open.empty()) {
            const NodeId node = open.back();
            open.pop_back();
            for (NodeId child : storage.childNodes(node)) {
                ids.insert(child.internalId());
                open.push_back(child);
            }
        }
        return ids;
    };
    const auto frame = [&](int index) { return std::vector<NodeId>{frames.at(index)}; };
    // One change becomes one history entry, so a single undo takes back what one call of this did.
    const auto edit = [&](const std::function<void()> &change) {
        model.beginTransaction();
        change();
        model.commitTransaction("Edit");
    };

    // One entry of the sequence below: its name for the messages, what it does, and how far the
    // unbroken run of shown frames must reach afterwards.
    struct Step
    {
        const char *way;
        std::function<void()> step;
        // The last frame shown, as the file now nests them.
        int lastShown;
    };
    // The steps build on one another, so their order is part of the test. With F98 on the page at
    // level 2, Fn lies at level n - 96 and F196 is the last at level 100. F230 on the page then
    // shows the frames from there on while F197 to F229 stay hidden, so there is a gap and those
    // steps give Frames - 1.
    const std::vector<Step> steps{
        {"the frame at the deepest level moved onto the page", [&] { edit([&] { model.moveNodesUnder(frame(98), page); }); }, 196},
        {"that move undone", [&] { model.undo(); }, 98},
        {"and done again", [&] { model.redo(); }, 196},
        {"a frame below the cut moved before the top frame",
         [&] { edit([&] { model.moveNodesBefore(frame(230), frames.front()); }); }, Frames - 1},
        {"that move undone", [&] { model.undo(); }, 196},
        {"and done again", [&] { model.redo(); }, Frames - 1},
        {"a move out of the cut rolled back",
         [&] {
             model.beginTransaction();
             model.moveNodesUnder(frame(150), page);
             // Within the transaction F150 stands on the page, which lifts F197 above the cut, so
             // F196 must list it. After the rollback the observers have to be told that it is
             // hidden again.
             EXPECT_TRUE(storage.childNodes(frames.at(196)).contains(frames.at(197)));
             model.rollbackTransaction();
         },
         Frames - 1},
        {"the frame at the deepest level removed", [&] { edit([&] { model.removeNodes(frame(196)); }); }, 195},
        {"that removal undone", [&] { model.undo(); }, Frames - 1},
        {"the frame at the deepest level removed, a frame moved after", [&] {
             // Removing F196 takes the hidden frames below it along. The move that follows is an
             // entry of its own, which is why the next step calls undo twice.
             edit([&] { model.removeNodes(frame(196)); });
             edit([&] { model.moveNodesUnder(frame(230), page); });
         }, 195},
        {"both undone", [&] {
             model.undo();
             model.undo();
         }, Frames - 1},
        {"a frame below the cut removed and brought back", [&] {
             edit([&] { model.removeNodes(frame(200)); });
             model.undo();
         }, Frames - 1},
        {"a frame below the cut removed, a frame moved after and that move undone", [&] {
             // F210 was hidden and stays removed here: the one undo takes back the later move
             // alone.
             edit([&] { model.removeNodes(frame(210)); });
             edit([&] { model.moveNodesUnder(frame(230), page); });
             model.undo();
         }, Frames - 1},
        {"a frame made in the frame moved up",
         [&] {
             edit([&] {
                 model.createObjects({.typeId = BuiltinIds::Type::Rectangle,
                                      .kind = 1,
                                      .placement = Placement::under(frames.at(98)),
                                      .displayName = "Made"});
             });
         },
         Frames - 1},
    };
    for (const Step &step : steps) {
        step.step();
        // Taken from the tables after the step, so the notices and the child lists are both
        // measured against what the file now holds.
        const std::set<int> expected = inFile();
        EXPECT_EQ(told.objects, expected) << step.way;
        EXPECT_EQ(listed(), expected) << step.way;
        EXPECT_EQ(told.faults, std::vector<std::string>{}) << step.way;
        told.faults.clear();
        EXPECT_EQ(opened.renderedDifferences(), std::vector<std::string>{}) << step.way;
        // The frames from F0 down as far as the file now shows them.
        int shown = 0;
        // Counts upwards from F0 until the first frame that is not shown, so shown - 1 is the
        // index of the last one in the unbroken run.
        while (shown < Frames && expected.contains(frames.at(shown).internalId()))
            ++shown;
        // Frames - 1 leaves this check out, since the steps that carry it have hidden frames
        // between shown ones. The comparisons of the whole sets above cover those steps.
        if (step.lastShown != Frames - 1)
            EXPECT_EQ(shown - 1, step.lastShown) << step.way;
    }
}

// A layer that a damaged tree strands is shown at the top of the first page;
// moved from there and back by an undo, it is told of as moving from and to
// where it is shown, so the canvas and the layers panel keep it.
TEST_F(ProjectResourcesTest, AStrandedLayerMovedAndMovedBackIsToldOfWhereItIsShown)
{
    TestSupport::DamagedProjects files(filePath("made"));
    const PageId page = files.ids().page;
    const std::vector<NodeId> card{files.ids().card};
    for (const TestSupport::ProjectFileCase &c : files.opening()) {
        // The other files have no stranded card, so there would be no shown place that differs
        // from the stored one.
        if (c.name != "missing parent" && c.name != "parent cycle")
            continue;
        SCOPED_TRACE(c.name);
        const std::string path = filePath((c.name + ".orvex").c_str());
        ASSERT_TRUE(TestSupport::DamagedProjects::write(path, c.bytes));
        ModelOnFile opened{path, context};
        ProjectModel &model = opened.model;
        // In the file the first undo puts the damaged parent back, but the card is shown on the
        // page after each of the four steps. The notices have to speak of the page both as the old
        // and as the new place.
        for (const auto &[way, step] : std::vector<std::pair<const char *, std::function<void()>>>{
                 {"moved onto the page",
                  [&] {
                      model.beginTransaction();
                      model.moveNodesUnder(card, page);
                      model.commitTransaction("Move");
                  }},
                 {"that move undone", [&] { model.undo(); }},
                 {"and done again", [&] { model.redo(); }},
                 {"undone again", [&] { model.undo(); }}}) {
            step();
            EXPECT_EQ(opened.told.faults, std::vector<std::string>{}) << way;
            opened.told.faults.clear();
            EXPECT_EQ(opened.renderedDifferences(), std::vector<std::string>{}) << way;
            // Checked after the undo as well: the parent that the storage answers with is the
            // place where the card is shown and not the one the row names.
            EXPECT_EQ(opened.storage().parentNode(card.front()), NodeId{page}) << way;
        }
    }
}

// Files another program wrote or edited by hand, each as it opens: the
// render processes get the layers as the canvas and the layers panel show
// them. A parent cycle shows broken at its smallest layer, which stands at
// the top of the first page; handed over as the file has them, a cycle of
// three broke where its last row came, and a layer was drawn inside another
// than the panels show.
TEST_F(ProjectResourcesTest, FilesAnotherProgramWroteReachTheRenderProcessesAsThePanelsShowThem)
{
    TestSupport::DamagedProjects files(filePath("made"));
    const PageId page = files.ids().page;
    // Frames on the page, then each given its parent as another program would.
    const auto framesUnder = [&](const std::string &path, int count,
                                 const std::function<std::vector<std::string>(const std::vector<NodeId> &)> &edit) {
        // Starts from the undamaged project, makes the frames through the storage and closes it;
        // after that each statement is run on a connection of its own. The whole tree is thus
        // valid until the edits come.
        ASSERT_TRUE(TestSupport::DamagedProjects::write(path, files.realProject()));
        for (const std::string &statement : edit(makeFramesOnPage(path, page, count)))
            writeAsAnotherProgram(path, statement);
    };
    // The argument gives the index of each frame's parent. {1, 2, 0} puts F0 in F1, F1 in F2 and
    // F2 in F0, while {2, 0, 1} turns the same ring the other way round, so the two differ in
    // whether a row comes before or after its parent's.
    const auto cycleOfThree = [](std::array<int, 3> parentOf) {
        // The array is captured by value, as the returned function runs after this call has ended.
        return [parentOf](const std::vector<NodeId> &frames) {
            std::vector<std::string> statements;
            for (int index = 0; index < 3; ++index) {
                statements.push_back(std::format("UPDATE nodes SET parent_id = {} << 32 WHERE id = {}",
                                                 frames[parentOf[index]].internalId(), frames[index].internalId()));
            }
            return statements;
        };
    };
    std::vector<std::pair<std::string, std::function<void(const std::string &)>>> cases;
    for (const TestSupport::ProjectFileCase &c : files.opening()) {
        // The bytes are copied into the function, because it runs after the loop over the made
        // files is over.
        cases.emplace_back(c.name, [bytes = c.bytes](const std::string &path) {
            ASSERT_TRUE(TestSupport::DamagedProjects::write(path, bytes));
        });
    }
    // These functions hold framesUnder by reference and run further down in the same scope, while
    // it still exists.
    cases.emplace_back("a cycle of three, each in the next",
                       [&](const std::string &path) { framesUnder(path, 3, cycleOfThree({1, 2, 0})); });
    cases.emplace_back("a cycle of three, each in the one before",
                       [&](const std::string &path) { framesUnder(path, 3, cycleOfThree({2, 0, 1})); });
    cases.emplace_back("frames nested past the deepest level", [&](const std::string &path) {
        framesUnder(path, 150, [](const std::vector<NodeId> &frames) {
            return std::vector<std::string>{std::format("UPDATE nodes SET parent_id = (id - 1) << 32 WHERE id > {} AND id <= {}",
                                                        frames.front().internalId(), frames.back().internalId())};
        });
    });
    for (const auto &[name, write] : cases) {
        SCOPED_TRACE(name);
        const std::string path = filePath((name + ".orvex").c_str());
        write(path);
        // A fresh model and render scene for each file, so that what is compared was handed over
        // at this opening and does not come from an edit.
        ModelOnFile opened{path, context};
        EXPECT_EQ(opened.renderedDifferences(), std::vector<std::string>{});
    }
}

TEST_F(ProjectResourcesTest, ASecondOpeningOfTheSameFileIsRefusedUntilTheFirstCloses)
{
    auto first = open(projectPath);
    // Read while the first opening holds the file, to show that the refused second one writes
    // nothing into it.
    const QByteArray before = fileBytes(projectPath);

    EXPECT_EQ(refusalOf([&] { open(projectPath); }), "already open in another Orvex window");
    EXPECT_EQ(fileBytes(projectPath), before);

    // The first opening ends here and gives the file free; without this the last check would be
    // refused in the same way.
    first.reset();
    EXPECT_NO_THROW(open(projectPath));
}

namespace {

// The bytes of `from` that the copy at `to` holds: the file and its log as
// a process killed at that moment leaves them.
void copyAsKilled(const std::string &from, const std::string &to)
{
    // The shared-memory file is left out, since SQLite builds that index anew from the log when it
    // recovers.
    for (const char *suffix : {"", "-wal"})
        ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(to + suffix), fileBytes(from + suffix)));
}

// Writes the log's last copy of the first page into the file: a checkpoint
// writes the pages in order, so one stopped after the first has given the
// file the new page count but not the pages it counts.
void checkpointFirstPageOnly(const std::string &path)
{
    // The log starts with a header of 32 bytes, and each page in it stands behind a frame header
    // of 24 bytes. Its numbers are stored with the high byte first, hence the conversion.
    const QByteArray log = fileBytes(path + "-wal");
    ASSERT_GE(log.size(), 32);
    const auto number = [&](qsizetype offset) { return qFromBigEndian<quint32>(log.constData() + offset); };
    // The page size stands in the log's own header, so the walk below does not depend on the size
    // that the project happens to use.
    const qsizetype pageSize = number(8);
    QByteArray firstPage;
    // With pages of 4096 bytes the frames start at 32, 4152 and so on. The condition asks for a
    // complete frame, so a piece cut off at the end of the log is not read.
    for (qsizetype frame = 32; frame + 24 + pageSize <= log.size(); frame += 24 + pageSize) {
        // A frame begins with the number of its page. A later copy replaces an earlier one, so the
        // last state of the first page is what remains.
        if (number(frame) == 1)
            firstPage = log.mid(frame + 24, pageSize);
    }
    ASSERT_FALSE(firstPage.isEmpty());
    // Opened for reading as well, because Qt empties a file that is opened for writing alone. The
    // pages after the first have to stay as they are.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(firstPage), pageSize);
}

} // namespace

TEST_F(ProjectResourcesTest, ALogLeftByAKilledSessionKeepsEveryCommittedEdit)
{
    struct Case
    {
        const char *name;
        // When set, the copy is changed as if the program had been killed after the checkpoint
        // wrote its first page.
        bool checkpointStarted;
    };
    for (const Case c : {Case{"killed after the commit", false}, Case{"killed during the checkpoint", true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = filePath((std::string(c.name) + ".orvex").c_str());
        const std::string killed = filePath((std::string(c.name) + " copy.orvex").c_str());
        {
            auto resources = open(path);
            ProjectStorage &storage = resources->storage();
            // Enough to grow the file well past what it held before.
            storage.beginTransaction();
            storage.createPage({.pageName = "Kept", .displayName = "Kept"});
            // 300000 bytes fill more than 70 pages of 4096 bytes. The page count in the log's copy
            // of the first page thus clearly exceeds what the copied file holds.
            resources->projectDatabase().execute(
                "INSERT INTO annotations(scope_kind, scope_id, key_id, value) VALUES(0, 0, 77, zeroblob(300000))");
            storage.commitTransaction("Add a page");
            // Copied while the project is still open, since the close would carry the log over
            // into the file and take away what is to be recovered.
            copyAsKilled(path, killed);
        }
        if (c.checkpointStarted) {
            checkpointFirstPageOnly(killed);
            const QByteArray file = fileBytes(killed);
            // The header of the first page holds the count of pages at byte 28 and the page size
            // at byte 16. Their product is the size the file claims to have, and it must exceed
            // the real size for this case to mean something.
            const qsizetype counted = qsizetype(qFromBigEndian<quint32>(file.constData() + 28))
                                      * qFromBigEndian<quint16>(file.constData() + 16);
            ASSERT_GT(counted, file.size()) << "the file must count pages only its log holds";
        }

        std::unique_ptr<ProjectResources> reopened;
        ASSERT_NO_THROW(reopened = open(killed));
        auto &database = reopened->projectDatabase();
        EXPECT_EQ(queryTexts(database, "SELECT display_name FROM nodes WHERE display_name = 'Kept'"),
                  std::vector<std::string>{"Kept"});
        EXPECT_EQ(queryTexts(database, "SELECT length(value) FROM annotations WHERE key_id = 77"),
                  std::vector<std::string>{"300000"});
        // The joined text equals the one description, so the history holds a single entry: the
        // edit was neither lost nor taken twice.
        EXPECT_EQ(queryTexts(database, "SELECT group_concat(description) FROM history"),
                  std::vector<std::string>{"Add a page"});
        EXPECT_EQ(reopened->storage().data().historyCursor, 1);
        EXPECT_EQ(pragma(database, "PRAGMA integrity_check"), "ok");
    }
}

namespace {

// What opening the file answers, asked as a user without special rights:
// permission bits do not bind root, so root asks from a child process that
// runs as nobody.
std::string refusalAsUser(const std::function<void()> &opening)
{
    // An ordinary user is bound by the permission bits already and can ask in this process.
    if (::geteuid() != 0)
        return refusalOf(opening);
    // The answer is a text and longer than an exit status can carry, so it travels through a pipe.
    int channel[2];
    if (::pipe(channel) != 0)
        return "unexpected: no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The group is given up before the user: once the process is no longer root it may not
        // change its group.
        const std::string refusal = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? refusalOf(opening)
                                                                                 : "unexpected: no user";
        // The child ends with _exit right after the write, so it runs none of the clean-up for the
        // objects and buffers it shares a copy of with the parent.
        [[maybe_unused]] const auto written = ::write(channel[1], refusal.data(), refusal.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string refusal;
    char buffer[256];
    // The reading ends when no writing end is open any more, which is why the parent closed its
    // own. It comes before the waiting, as a child with a long answer could otherwise block on a
    // full pipe.
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        refusal.append(buffer, std::size_t(count));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return refusal;
}

} // namespace

TEST_F(ProjectResourcesTest, AProjectThatMayNotBeWrittenIsRefusedAsReadOnlyAndLeftAsItIs)
{
    struct Case
    {
        const char *name;
        std::filesystem::perms file;
        std::filesystem::perms folder;
        const char *refusal;
        // Read-only -wal and -shm files beside the project.
        bool readOnlyLog = false;
    };
    using std::filesystem::perms;
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    // The execute bits are what lets a process reach the entries of a folder, so taking the write
    // bits away leaves the project readable and not hidden.
    const perms listable = readable | perms::owner_exec | perms::group_exec | perms::others_exec;
    // Each case takes the right to write from one thing, the file, its folder or the log files,
    // and leaves it with the others. The message has to name the one that is missing.
    const Case cases[] = {
        {"read-only file", readable, listable | perms::owner_write, "read-only (the file may not be written)"},
        {"read-only folder", readable | perms::owner_write, listable, "read-only (its folder may not be written)"},
        {"read-only log", readable | perms::owner_write, listable | perms::owner_write,
         "read-only (the file \"Project.orvex-wal\" beside it may not be written)", true},
    };
    TestSupport::DamagedProjects files(filePath("made"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own that the unprivileged user owns.
        const std::filesystem::path folder = filePath(c.name);
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "Project.orvex").string();
        ASSERT_TRUE(TestSupport::DamagedProjects::write(path, files.realProject()));
        if (::geteuid() == 0) {
            // The temporary folder is opened for passing through, so that the unprivileged child
            // can reach what lies in it.
            ASSERT_EQ(::chmod(temporaryDirectory.path().toLocal8Bit().constData(), 0755), 0);
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        // The two files are made empty and then closed for writing. They exist before the opening
        // in this case alone.
        for (const char *suffix : {"-wal", "-shm"}) {
            if (!c.readOnlyLog)
                continue;
            ASSERT_TRUE(TestSupport::DamagedProjects::write(path + suffix, {}));
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown((path + suffix).c_str(), 65534, 65534), 0);
            }
            std::filesystem::permissions(path + suffix, readable);
        }
        // The rights are taken away after the files are in place; in a folder that may not be
        // written they could no longer be made.
        std::filesystem::permissions(path, c.file);
        std::filesystem::permissions(folder, c.folder);
        // The cache is placed outside the folder under test, so the refusal is about the project
        // and not about the cache.
        context.cacheFolder = folder.parent_path() / "cache";

        EXPECT_EQ(refusalAsUser([&] { open(path); }), c.refusal);

        // Given back so that the test can clean up its folder afterwards.
        std::filesystem::permissions(folder, listable | perms::owner_write);
        EXPECT_EQ(fileBytes(path), files.realProject());
        for (const char *suffix : {"-wal", "-shm"}) {
            // A refused opening leaves no log files of its own, and the ones placed here stay and
            // stay empty.
            EXPECT_EQ(std::filesystem::exists(path + suffix), c.readOnlyLog) << suffix;
            if (c.readOnlyLog) {
                EXPECT_EQ(std::filesystem::file_size(path + suffix), 0u) << suffix;
            }
        }
    }
}

TEST_F(ProjectResourcesTest, AnEditAfterTheFileWasRenamedBehindTheProjectIsRefusedAndTheSavedOnesFollowTheFile)
{
    const std::string renamed = filePath("Renamed.orvex");
    {
        auto resources = open(projectPath);
        ProjectStorage &storage = resources->storage();
        storage.beginTransaction();
        storage.createPage({.pageName = "Early", .displayName = "Early"});
        storage.commitTransaction("Add a page");
        // The open connection follows the file and not the name, so it now works on the renamed
        // one. A log made from the old name would no longer belong to it.
        std::filesystem::rename(projectPath, renamed);
        storage.beginTransaction();
        storage.createPage({.pageName = "Late", .displayName = "Late"});
        // The begin went through and the commit is what notices the new name. The transaction is
        // still open after the exception and has to be rolled back by the caller.
        EXPECT_THROW(storage.commitTransaction("Add a page"), Sqlite::CannotWriteToMovedDatabase);
        storage.rollbackTransaction();
        // Written into the renamed file at once, not only at the close.
        EXPECT_FALSE(std::filesystem::exists(projectPath + "-wal") && std::filesystem::file_size(projectPath + "-wal") > 0);
    }

    auto reopened = open(renamed);
    // The edit from before the renaming is in the file under its new name; the refused one left
    // neither a page nor a history entry.
    EXPECT_EQ(queryTexts(reopened->projectDatabase(), "SELECT display_name FROM nodes"), std::vector<std::string>{"Early"});
    EXPECT_EQ(reopened->storage().data().historyCursor, 1);
}

// A cache folder left to root by one run under sudo is common; the cache
// is only a cache.
TEST_F(ProjectResourcesTest, ACacheThatMayNotBeWrittenLeavesTheProjectOpeningWithACacheInMemory)
{
    struct Case
    {
        const char *name;
        bool folderWritable;
    };
    using std::filesystem::perms;
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    const perms listable = readable | perms::owner_exec | perms::group_exec | perms::others_exec;
    for (const Case c : {Case{"read-only cache folder", false}, Case{"read-only cache file", true}}) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = filePath(c.name);
        std::filesystem::create_directories(folder / "cache");
        const std::string path = (folder / "Project.orvex").string();
        context.cacheFolder = folder / "cache";
        // Makes the project and its cache file with full rights and closes both, so the opening
        // under test finds an existing project.
        open(path).reset();
        const auto cacheFile = projectCacheDatabasePath(context.cacheFolder, path, true);
        ASSERT_TRUE(cacheFile && std::filesystem::exists(*cacheFile));
        if (::geteuid() == 0) {
            ASSERT_EQ(::chmod(temporaryDirectory.path().toLocal8Bit().constData(), 0755), 0);
            // The project and its folder belong to the unprivileged user in both cases, so the
            // cache alone can be in the way. The cache folder is handed over merely in the case
            // where it may be written.
            for (const std::filesystem::path &owned : {folder, std::filesystem::path(path)})
                ASSERT_EQ(::chown(owned.c_str(), 65534, 65534), 0);
            if (c.folderWritable) {
                ASSERT_EQ(::chown(context.cacheFolder.c_str(), 65534, 65534), 0);
            }
        }
        if (c.folderWritable) {
            std::filesystem::permissions(*cacheFile, readable);
        } else {
            // With the file gone the opening would have to make one, which the folder does not
            // allow.
            std::filesystem::remove(*cacheFile);
            std::filesystem::permissions(context.cacheFolder, listable);
        }

        // An empty answer means that the project opened and the cache gave back what it was given.
        // The work happens inside the child, as the rights that matter are the child's.
        EXPECT_EQ(refusalAsUser([&] {
                      auto resources = open(path);
                      auto &cache = resources->cacheStorage();
                      const PropertyId property{NodeId{0x2000001}, BuiltinIds::Property::Item::width};
                      cache.beginTransaction();
                      cache.storeInstanceProperty(property, 12.5);
                      cache.commitTransaction();
                      // Reported as an exception, since a failed gtest check in the child would
                      // not be seen by the parent. refusalOf turns it into text that comes back
                      // through the pipe.
                      if (cache.fetchInstanceProperty(property) != InstancePropertyValue(12.5))
                          throw std::runtime_error("the cache lost what it was given");
                  }),
                  "");

        // The cache folder gets its write bits back, so it can be removed at the end.
        std::filesystem::permissions(context.cacheFolder, listable | perms::owner_write);
    }
}

namespace {

// The file methods of a VFS over the default one, each passing to the real
// file behind `File` (which starts with its sqlite3_file and keeps the real
// file after it), with `sync` in place of the plain sync. Made once per VFS:
// the project's cache is checked on a thread of its own while the project
// opens, and a table written over at each open was read half written by the
// other thread.
template<typename File>
sqlite3_file *realFile(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file)->real();
}

// The table is built at the first call for a File type and a sync function and is then shared; the
// argument of later calls is not used. That works because each entry looks up the real file's own
// methods when it is called.
template<typename File, int (*sync)(sqlite3_file *, int)>
const sqlite3_io_methods &forwardingMethods(const sqlite3_io_methods &realMethods)
{
    static const sqlite3_io_methods methods = [&] {
        // Starts from a copy, so the version number of the real table is kept and SQLite expects
        // the same set of methods.
        sqlite3_io_methods m = realMethods;
        m.xClose = [](sqlite3_file *f) { return realFile<File>(f)->pMethods->xClose(realFile<File>(f)); };
        m.xRead = [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return realFile<File>(f)->pMethods->xRead(realFile<File>(f), b, n, o); };
        m.xWrite = [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) { return realFile<File>(f)->pMethods->xWrite(realFile<File>(f), b, n, o); };
        m.xTruncate = [](sqlite3_file *f, sqlite3_int64 s) { return realFile<File>(f)->pMethods->xTruncate(realFile<File>(f), s); };
        // The one method that does not simply pass on. The given function has to call the real
        // sync itself.
        m.xSync = sync;
        m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *s) { return realFile<File>(f)->pMethods->xFileSize(realFile<File>(f), s); };
        m.xLock = [](sqlite3_file *f, int l) { return realFile<File>(f)->pMethods->xLock(realFile<File>(f), l); };
        m.xUnlock = [](sqlite3_file *f, int l) { return realFile<File>(f)->pMethods->xUnlock(realFile<File>(f), l); };
        m.xCheckReservedLock = [](sqlite3_file *f, int *r) { return realFile<File>(f)->pMethods->xCheckReservedLock(realFile<File>(f), r); };
        m.xFileControl = [](sqlite3_file *f, int op, void *a) { return realFile<File>(f)->pMethods->xFileControl(realFile<File>(f), op, a); };
        m.xSectorSize = [](sqlite3_file *f) { return realFile<File>(f)->pMethods->xSectorSize(realFile<File>(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file *f) { return realFile<File>(f)->pMethods->xDeviceCharacteristics(realFile<File>(f)); };
        m.xShmMap = [](sqlite3_file *f, int r, int s, int e, void volatile **p) { return realFile<File>(f)->pMethods->xShmMap(realFile<File>(f), r, s, e, p); };
        m.xShmLock = [](sqlite3_file *f, int o, int n, int fl) { return realFile<File>(f)->pMethods->xShmLock(realFile<File>(f), o, n, fl); };
        m.xShmBarrier = [](sqlite3_file *f) { realFile<File>(f)->pMethods->xShmBarrier(realFile<File>(f)); };
        m.xShmUnmap = [](sqlite3_file *f, int d) { return realFile<File>(f)->pMethods->xShmUnmap(realFile<File>(f), d); };
        // The project maps nothing, so no read passes the VFS by.
        m.xFetch = [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return realFile<File>(f)->pMethods->xFetch(realFile<File>(f), o, n, p); };
        m.xUnfetch = [](sqlite3_file *f, sqlite3_int64 o, void *p) { return realFile<File>(f)->pMethods->xUnfetch(realFile<File>(f), o, p); };
        return m;
    }();
    return methods;
}

// A VFS over the default one that counts the syncs of each file.
class SyncCountingVfs
{
public:
    // Copies the default VFS, so what is not replaced works as before, and then registers the copy
    // as the default. Connections that name no VFS go through it from then on, so an object of
    // this class has to exist before the project opens.
    SyncCountingVfs()
    {
        s_real = sqlite3_vfs_find(nullptr);
        s_counts.clear();
        m_vfs = *s_real;
        m_vfs.zName = "synccounting";
        // SQLite reserves this many bytes for each open file, so it has to cover the own part and
        // the real file that follows it.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        m_vfs.xOpen = &open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    // SQLite holds the address of m_vfs, so it is unregistered before the object goes, and the
    // real VFS becomes the default again. Files opened through it must be closed by then; the
    // tests get this by declaring the VFS before the project.
    ~SyncCountingVfs()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_real, 1);
    }

    // A path that was not synced yet answers 0 and gets an entry. The key is the full name the
    // file was opened with, so a project and its -wal file are counted apart.
    static int syncs(const std::string &path)
    {
        const std::lock_guard lock{s_countsMutex};
        return s_counts[path];
    }

private:
    // SQLite sees this as a plain sqlite3_file, so that member has to come first for the casts to
    // hold. The real file lies in the same block directly behind it.
    struct File
    {
        sqlite3_file base;
        const char *name;
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };

    static File &file(sqlite3_file *base) { return *reinterpret_cast<File *>(base); }

    static int sync(sqlite3_file *f, int flags)
    {
        // A temporary file has no name and is passed on without being counted.
        if (file(f).name) {
            const std::lock_guard lock{s_countsMutex};
            ++s_counts[file(f).name];
        }
        return file(f).real()->pMethods->xSync(file(f).real(), flags);
    }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *base, int flags, int *outFlags)
    {
        File &self = file(base);
        self.name = name;
        const int result = s_real->xOpen(s_real, name, self.real(), flags, outFlags);
        // SQLite reads pMethods to learn whether there is something to close, even after a failed
        // open. So it is set exactly when the real file has methods.
        if (self.real()->pMethods) {
            base->pMethods = &forwardingMethods<File, &sync>(*self.real()->pMethods);
        } else {
            base->pMethods = nullptr;
        }
        return result;
    }

    // Static because the VFS functions are plain functions without an object. One instance at a
    // time may therefore exist.
    static inline sqlite3_vfs *s_real = nullptr;
    static inline std::map<std::string, int> s_counts;
    // The cache is checked on another thread while the project opens, so counts can be asked for
    // and raised at the same time.
    static inline std::mutex s_countsMutex;
    sqlite3_vfs m_vfs{};
};

} // namespace

// An edit costs no sync of its own; a pause, or the close, syncs what came
// before it, so a crash of the system loses at most the last second.
TEST_F(ProjectResourcesTest, TheLogIsSyncedOnceTheEditsPauseAndAtTheClose)
{
    SyncCountingVfs vfs;
    const std::string log = projectPath + "-wal";

    auto resources = open(projectPath);
    ProjectStorage &storage = resources->storage();
    // The opening may sync as well, so the counting starts from here.
    const int before = SyncCountingVfs::syncs(log);
    storage.beginTransaction();
    storage.createPage({.pageName = "First", .displayName = "First"});
    storage.commitTransaction("Add a page");
    // Compared right after the commit and before events are processed: the commit by itself leaves
    // the log unsynced.
    EXPECT_EQ(SyncCountingVfs::syncs(log), before);
    // The wait lets events run, in which the delayed sync takes place without a further edit.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return SyncCountingVfs::syncs(log) > before; }));

    // Counts the project file and not the log: closing writes the log into the file, and that is
    // the file that has to be synced then.
    const int afterPause = SyncCountingVfs::syncs(projectPath);
    storage.beginTransaction();
    storage.createPage({.pageName = "Second", .displayName = "Second"});
    storage.commitTransaction("Add a page");
    resources.reset();
    EXPECT_GT(SyncCountingVfs::syncs(projectPath), afterPause);
}

namespace {

// A VFS over the default one that keeps, of each project file and log in
// its folder, what the last sync made durable. A power cut leaves just
// that: every write not followed by a sync of its file is gone.
class PowerCutVfs
{
public:
    // Takes the folder whose files are followed; it is compared as the beginning of a path. What
    // an earlier instance had recorded is cleared.
    explicit PowerCutVfs(std::string folder)
    {
        s_folder = std::move(folder);
        s_real = sqlite3_vfs_find(nullptr);
        s_durable.clear();
        m_vfs = *s_real;
        m_vfs.zName = "powercut";
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        m_vfs.xOpen = &open;
        // A deleted file is forgotten at once, so a power cut after the deletion leaves none. The
        // mutex is given back before the real deletion.
        m_vfs.xDelete = [](sqlite3_vfs *, const char *name, int syncDirectory) {
            {
                const std::lock_guard lock{s_durableMutex};
                s_durable.erase(name);
            }
            return s_real->xDelete(s_real, name, syncDirectory);
        };
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~PowerCutVfs()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_real, 1);
    }

    // The files as the power cut leaves them, written into the folder.
    static void cutPower(const std::filesystem::path &into)
    {
        // Writes the last synced state under the same file names into another folder. The project
        // stays open and untouched, so no close can save what the cut is meant to lose.
        std::filesystem::create_directories(into);
        const std::lock_guard lock{s_durableMutex};
        for (const auto &[path, bytes] : s_durable) {
            // An entry without bytes stands for a file that was empty at its first open and has
            // not been synced since; after the cut it is missing.
            if (bytes) {
                ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString((into / std::filesystem::path(path).filename()).string()),
                                                   *bytes));
            }
        }
    }

private:
    struct File
    {
        sqlite3_file base;
        const char *name;
        bool tracked;
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };

    static File &file(sqlite3_file *base) { return *reinterpret_cast<File *>(base); }
    static sqlite3_file *real(sqlite3_file *base) { return file(base).real(); }

    // Reads through the real file's methods, past the own wrappers. A read that fails gives empty
    // bytes.
    static QByteArray contentOf(sqlite3_file *real)
    {
        sqlite3_int64 size = 0;
        if (real->pMethods->xFileSize(real, &size) != SQLITE_OK)
            return {};
        QByteArray bytes(qsizetype(size), '\0');
        if (size > 0 && real->pMethods->xRead(real, bytes.data(), int(size), 0) != SQLITE_OK)
            return {};
        return bytes;
    }

    static int sync(sqlite3_file *f, int flags)
    {
        // The state is recorded after the real sync has succeeded. A sync covers what was written
        // to the file up to then, so the whole content is taken and not the last write alone.
        const int synced = real(f)->pMethods->xSync(real(f), flags);
        if (synced == SQLITE_OK && file(f).tracked) {
            QByteArray bytes = contentOf(real(f));
            const std::lock_guard lock{s_durableMutex};
            s_durable[file(f).name] = std::move(bytes);
        }
        return synced;
    }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *base, int flags, int *outFlags)
    {
        File &self = file(base);
        self.name = name;
        // Follows main databases and their logs below the folder. The shared index and temporary
        // files are left out, since recovery does not need them.
        self.tracked = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL))
                       && std::string_view(name).starts_with(s_folder);
        const int result = s_real->xOpen(s_real, name, self.real(), flags, outFlags);
        if (!self.real()->pMethods) {
            base->pMethods = nullptr;
            return result;
        }
        // What was on the disk before the first open is durable.
        std::unique_lock lock{s_durableMutex};
        // Recorded at the first open alone. A later open of the same path must not turn writes
        // that are still unsynced into durable ones.
        if (self.tracked && !s_durable.contains(name)) {
            const QByteArray bytes = contentOf(self.real());
            s_durable[name] = bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes);
        }
        base->pMethods = &forwardingMethods<File, &sync>(*self.real()->pMethods);
        return result;
    }

    static inline std::string s_folder;
    static inline sqlite3_vfs *s_real = nullptr;
    static inline std::map<std::string, std::optional<QByteArray>> s_durable;
    static inline std::mutex s_durableMutex;
    sqlite3_vfs m_vfs{};
};

// The names of the pages a copy of the project holds; none when it does not open.
std::set<std::string> pagesOf(const std::filesystem::path &path)
{
    std::set<std::string> names;
    sqlite3 *connection = nullptr;
    // Names the plain VFS, so the reading does not run through a test VFS registered as the
    // default. It may write, because a log beside the copy is recovered when it is opened.
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(connection, "SELECT name FROM pages", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                names.insert(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        // Finalizing comes before the close, which would refuse while the statement exists. A
        // statement that was not prepared is still null here, and both calls accept that.
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return names;
}

// The parameter is the time in milliseconds between two edits.
class SteadyStreamTest : public ProjectResourcesTest, public ::testing::WithParamInterface<int>
{};

} // namespace

// An edit every so often, never a pause: the sync used to wait for one, so a
// power cut lost every edit of the stream. An acknowledged edit is synced
// within about the sync delay however many follow.
TEST_P(SteadyStreamTest, APowerCutLosesNoEditAcknowledgedLongerAgoThanTheSyncDelay)
{
    const int spacing = GetParam();
    constexpr int edits = 20;
    // The delay, with room for a loaded machine's late timer.
    constexpr qint64 bound = ProjectResources::logSyncDelay + 1500;
    // Makes the project before the power-cut VFS is in place, so the file is on the disk at the
    // first open through it and counts as durable.
    open(projectPath).reset();
    PowerCutVfs vfs(filePath(""));
    auto resources = open(projectPath);
    ProjectStorage &storage = resources->storage();

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> acknowledged;
    for (int edit = 0; edit < edits; ++edit) {
        if (edit > 0) {
            // An event loop and not a plain sleep, so the project's timer can fire between the
            // edits as it does in the running program.
            QEventLoop loop;
            QTimer::singleShot(spacing, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const std::string name = std::format("Edit_{}", edit);
        storage.beginTransaction();
        storage.createPage({.pageName = name, .displayName = name});
        storage.commitTransaction("Add a page");
        // Noted when the commit has returned, which is the moment from which the user takes the
        // edit as saved.
        acknowledged.push_back(clock.elapsed());
    }
    // Taken before the copies are written, so the time that the copying needs does not make the
    // lost edits look older.
    const qint64 cut = clock.elapsed();
    const std::filesystem::path after = filePath("after the cut");
    PowerCutVfs::cutPower(after);

    const std::set<std::string> kept = pagesOf(after / "Project.orvex");
    int lost = 0;
    qint64 oldestLost = 0;
    for (int edit = 0; edit < edits; ++edit) {
        if (kept.contains(std::format("Edit_{}", edit)))
            continue;
        ++lost;
        // An edit acknowledged at 3000 ms and missing after a cut at 3400 ms was 400 ms old. The
        // largest such age is what has to stay below the bound; if nothing is lost it stays 0.
        oldestLost = std::max(oldestLost, cut - acknowledged[edit]);
    }
    std::cout << std::format("An edit every {} ms: a power cut lost {} of {} acknowledged edits, the oldest {} ms old\n",
                             spacing, lost, edits, oldestLost);
    EXPECT_LT(oldestLost, bound);
}

// Twenty edits have 19 gaps, so the streams last about 3.8, 11.4 and 19 seconds. The names come
// out as Every200ms and so on, as gtest accepts no spaces there.
INSTANTIATE_TEST_SUITE_P(Spacings, SteadyStreamTest, ::testing::Values(200, 600, 1000),
                         [](const auto &info) { return std::format("Every{}ms", info.param); });

// Another program deletes the log of the open project: the commits went on
// into a file only this process could still reach, and a kill lost them.
TEST_F(ProjectResourcesTest, ALogDeletedUnderTheOpenProjectIsWrittenBackAndTheNextEditRefused)
{
    auto resources = open(projectPath);
    ProjectStorage &storage = resources->storage();
    for (const char *name : {"First", "Second"}) {
        storage.beginTransaction();
        storage.createPage({.pageName = name, .displayName = name});
        storage.commitTransaction("Add a page");
    }

    // A process of its own removes the log, so the project is not involved in the deletion and has
    // to find out by itself.
    QProcess remover;
    remover.start(QStringLiteral("rm"), {QString::fromStdString(projectPath + "-wal")});
    ASSERT_TRUE(remover.waitForFinished(60000));
    ASSERT_EQ(remover.exitCode(), 0);

    // What a kill now would leave: the file alone, without a log.
    const std::string killed = filePath("Killed.orvex");
    // Copies the project file without a log and looks for both pages in the copy. It runs again
    // and again while the wait processes events, until the project has written its commits back
    // into the file.
    const auto killedHolds = [&] {
        if (!TestSupport::writeFile(QString::fromStdString(killed), fileBytes(projectPath)))
            return false;
        const std::set<std::string> pages = pagesOf(killed);
        return pages.contains("First") && pages.contains("Second");
    };
    EXPECT_TRUE(TestSupport::waitUntil(killedHolds));
    // The data is back in the file, but the open connection still works on a log without a name,
    // so further edits are refused until the project is opened again.
    EXPECT_THROW(storage.beginTransaction(), Sqlite::DatabaseChangedByAnotherProgram);
    resources.reset();

    auto reopened = open(projectPath);
    // The inner query sorts the names, so the joined text does not depend on the order of the
    // rows.
    EXPECT_EQ(queryTexts(reopened->projectDatabase(), "SELECT group_concat(name) FROM (SELECT name FROM pages "
                                                      "WHERE name IN ('First', 'Second') ORDER BY name)"),
              std::vector<std::string>{"First,Second"});
    EXPECT_EQ(pragma(reopened->projectDatabase(), "PRAGMA integrity_check"), "ok");
}

// Once another program changed the open file, the panels' reads of it
// failed with exceptions that ended the program inside Qt's paint code;
// they now find nothing, and every write is still refused.
TEST_F(ProjectResourcesTest, ReadsOfAFileAnotherProgramChangedFindNothingInsteadOfThrowing)
{
    // The second change writes 12388 bytes, three pages of 4096 and a bit, so neither the content
    // nor the size fits a database.
    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"cut to nothing", [&] { std::filesystem::resize_file(projectPath, 0); }},
        {"written over", [&] { writeRandomBytes(projectPath, 3 * 4096 + 100); }}};
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        // The changes ruin the file, so the second round starts by removing what the first left,
        // the log files included.
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(projectPath + suffix);
        PageId page;
        {
            auto first = open(projectPath);
            first->storage().beginTransaction();
            page = first->storage().createPage({.pageName = "Page", .displayName = "Page"});
            first->storage().commitTransaction("Add a page");
        }
        // Reopened, everything it reads is in the file.
        auto resources = open(projectPath);
        ProjectStorage &storage = resources->storage();
        int told = 0;
        // Counts how often the connection reports that a read came back empty because of the
        // changed file.
        resources->projectDatabase().setQuietReadHandler([&] { ++told; });
        // Changed after the reopening and before the first read of the list, so the reads meet the
        // new content.
        change();

        // What the panels, the canvas, the export and the agents read.
        const std::vector<std::pair<const char *, std::function<void()>>> reads{
            {"pages", [&] { storage.pages(); }},
            {"pages and groups", [&] { storage.topLevelPagesAndGroups(); }},
            {"unnamed pages", [&] { storage.unnamedPages(); }},
            {"page name", [&] { storage.pageName(page); }},
            {"children", [&] { storage.childNodes(page); }},
            {"parent", [&] { storage.parentNode(page); }},
            {"node", [&] { storage.fetchNode(page); }},
            {"node tree", [&] { storage.fetchNodeTree(page, 4); }},
            {"node tree nodes", [&] { storage.fetchNodeTreeNodes(page); }},
            {"node kind", [&] { storage.nodeKind(page); }},
            {"display name", [&] { storage.displayName(page); }},
            {"properties", [&] { storage.propertyIdsOfNode(page); }},
            {"components", [&] { storage.components(); }},
            {"page components", [&] { storage.pageComponents(page); }},
            {"used components", [&] { storage.usedComponents(); }},
            {"assets", [&] { storage.fetchAssetsOfType("image"); }},
            {"selection", [&] { storage.selection(SelectionKind::Nodes, page); }},
            {"scene", [&] {
                 const SceneObjectStream objects = storage.sceneObjects();
                 while (objects.next(objects.context)) {
                 }
                 objects.close(objects.context);
             }}};
        for (const auto &[what, read] : reads) {
            // Caught for each read by itself, so one that throws is reported by name and the
            // others are still tried.
            try {
                read();
            } catch (const std::exception &error) {
                ADD_FAILURE() << what << ": " << error.what();
            }
        }
        // Many reads meet the change, and the user is told of it once at most.
        EXPECT_LE(told, 1);
        EXPECT_THROW(storage.beginTransaction(), Sqlite::DatabaseChangedByAnotherProgram);
    }
}

// Another program writing the open file in place (same name, new bytes)
// used to go unnoticed: the next edit and the close wrote the old
// content's pages into it.
TEST_F(ProjectResourcesTest, AFileOverwrittenInPlaceIsRefusedAndLeftAsTheOtherProgramWroteIt)
{
    const std::string otherPath = filePath("Other.orvex");
    {
        // Of another size: the clock may not have moved since the last write.
        auto other = open(otherPath);
        // 200 pages make the other project larger than the one it is written over, so the change
        // shows in the size.
        other->storage().beginTransaction();
        for (int page = 0; page < 200; ++page) {
            const std::string name = std::format("Theirs_{}", page);
            other->storage().createPage({.pageName = name, .displayName = name});
        }
        other->storage().commitTransaction("Add pages");
    }
    const QByteArray theirs = fileBytes(otherPath);

    auto resources = open(projectPath);
    ProjectStorage &storage = resources->storage();
    storage.beginTransaction();
    storage.createPage({.pageName = "Mine", .displayName = "Mine"});
    storage.commitTransaction("Add a page");
    struct stat before{};
    ASSERT_EQ(::stat(projectPath.c_str(), &before), 0);
    {
        // Truncating and writing keeps the same file on the disk, unlike a rename over it. The
        // comparison of the inode numbers below makes sure of that.
        QFile file(QString::fromStdString(projectPath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(theirs), theirs.size());
    }
    struct stat after{};
    ASSERT_EQ(::stat(projectPath.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);

    EXPECT_THROW(storage.beginTransaction(), Sqlite::DatabaseChangedByAnotherProgram);
    // The close has its own chance to write the log into the file, so the bytes are compared after
    // it.
    resources.reset();

    EXPECT_EQ(fileBytes(projectPath), theirs);
    EXPECT_FALSE(std::filesystem::exists(projectPath + "-wal"));
    auto reopened = open(projectPath);
    // The other program's 200 pages are there and the own page is not, so nothing of the two was
    // mixed.
    EXPECT_EQ(queryTexts(reopened->projectDatabase(), "SELECT count(*) FROM pages WHERE name GLOB 'Theirs_*'"),
              std::vector<std::string>{"200"});
    EXPECT_EQ(queryTexts(reopened->projectDatabase(), "SELECT count(*) FROM pages WHERE name = 'Mine'"),
              std::vector<std::string>{"0"});
}

namespace {

// 400 by 400 pixels of 4 bytes are 640000 bytes, large enough that images left behind would show
// in the size of the cache file.
QImage renderedImage(QRgb colour)
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The image is handed over and then stored within one transaction; the callers read it back or
// look at the tables after this returns.
void storeImage(ProjectCacheStorage &cache, NodeId node, const QImage &image)
{
    cache.beginTransaction();
    cache.setInstanceImage(node, image);
    cache.storeInstanceImages();
    cache.commitTransaction();
}

} // namespace

// The cache used to keep the images of removed layers for good, and a
// reopen did not give their space back.
TEST_F(ProjectResourcesTest, ImagesOfRemovedLayersLeaveTheCacheAndTheirSpaceTheFile)
{
    auto resources = open(projectPath);
    const auto createObject = [&](PageId page) {
        resources->storage().beginTransaction();
        const ObjectCreationRequest request{.typeId = BuiltinIds::Type::Rectangle, .placement = Placement::under(page)};
        const ObjectId object = resources->storage().createObjects(std::span(&request, 1)).objectIds.front();
        resources->storage().commitTransaction("Add a layer");
        return NodeId{object.internalId()};
    };
    resources->storage().beginTransaction();
    const PageId page = resources->storage().createPage({.pageName = "Page", .displayName = "Page"});
    resources->storage().commitTransaction("Add a page");
    const NodeId kept = createObject(page);
    storeImage(resources->cacheStorage(), kept, renderedImage(qRgb(0, 0, 255)));
    // The path is taken while the cache is open, as the connection it is asked of goes with the
    // reset that follows.
    const std::filesystem::path cacheFile(resources->cacheDatabase().databaseFilePath().toStdString());
    // Closed and opened before the size is read, because the size at the end is read after the
    // same two steps.
    resources.reset();
    resources = open(projectPath);
    const auto sizeBefore = std::filesystem::file_size(cacheFile);

    for (int cycle = 0; cycle < 50; ++cycle) {
        const NodeId node = createObject(page);
        storeImage(resources->cacheStorage(), node, renderedImage(qRgb(cycle, 0, 0)));
        resources->storage().beginTransaction();
        resources->storage().removeNodes(std::span(&node, 1));
        resources->storage().commitTransaction("Remove a layer");
        // The render process's answer to an edit before the removal.
        storeImage(resources->cacheStorage(), node, renderedImage(qRgb(cycle, 255, 0)));
        // The layer is gone from the project, so the late image stored just above must not be
        // given back.
        ASSERT_TRUE(resources->cacheStorage().fetchInstanceImage(node).isNull()) << cycle;
    }
    resources.reset();
    resources = open(projectPath);

    EXPECT_EQ(queryTexts(resources->cacheDatabase(), "SELECT node_id FROM instance_images"),
              std::vector<std::string>{std::to_string(kept.internalId())});
    // Fifty images of 640000 bytes would add 32 MB. A tenth of the size with one image is allowed
    // for the file's own bookkeeping.
    EXPECT_LE(std::filesystem::file_size(cacheFile), sizeBefore + sizeBefore / 10);
    EXPECT_EQ(resources->cacheStorage().fetchInstanceImage(kept), renderedImage(qRgb(0, 0, 255)));
}

namespace {

// A node's rows as the answer side writes them, behind the cache's own check
// for removed nodes.
void writeBehindTheCache(Sqlite::SingleThreadedDatabase &cache, long long node)
{
    // Writes one row for the node into each of the three instance tables, with plain SQL. The
    // property's id is (node << 32) + 7, so the node can be found again by shifting it back.
    Sqlite::DatabaseLockGuard lock{cache};
    cache.execute(std::format("INSERT INTO instance_infos(node_id, info) VALUES({}, zeroblob(368))", node));
    cache.execute(std::format("INSERT INTO instance_images(node_id, width, height, format, bytes_per_line, "
                              "device_pixel_ratio, pixels) VALUES({}, 1, 1, 6, 4, 1.0, zeroblob(4))",
                              node));
    cache.execute(
        std::format("INSERT INTO instance_properties(property_id, kind, value) VALUES({}, 2, 0.5)", (node << 32) | 7));
}

} // namespace

// A program killed with its project open leaves what the cache holds of the
// layers removed meanwhile. The next open clears it a range of nodes at a
// time once the open is done; a layer made since the open keeps its rows,
// whichever range it falls in.
TEST_F(ProjectResourcesTest, AfterAnOpenTheCacheLosesWhatItHoldsOfRemovedLayersAndKeepsLayersMadeSince)
{
    auto resources = open(projectPath);
    resources->storage().beginTransaction();
    const PageId page = resources->storage().createPage({.pageName = "Page", .displayName = "Page"});
    // All layers are made with one call, which puts them into one stretch of neighbouring ids that
    // the clearing has to cross.
    std::vector<ObjectCreationRequest> requests(2500, ObjectCreationRequest{.typeId = BuiltinIds::Type::Rectangle,
                                                                            .placement = Placement::under(page)});
    const ObjectIds objects = resources->storage().createObjects(requests).objectIds;
    resources->storage().commitTransaction("Add layers");
    ASSERT_EQ(objects.size(), 2500);
    // Removed layers from the first, a middle and the last range.
    const std::vector<int> removed{objects[3].internalId(), objects[1700].internalId(), objects[2498].internalId()};
    {
        resources->storage().beginTransaction();
        std::vector<NodeId> nodes;
        for (int node : removed)
            nodes.push_back(NodeId{node});
        resources->storage().removeNodes(nodes);
        resources->storage().commitTransaction("Remove layers");
    }
    // The project is closed and opened before the rows are written, so it is this opening's
    // clearing that has to find them.
    resources.reset();
    resources = open(projectPath);
    Sqlite::SingleThreadedDatabase &cache = resources->cacheDatabase();
    // What the killed program's answer side had written.
    for (const ObjectId object : objects)
        writeBehindTheCache(cache, object.internalId());
    // Made after the opening, so its id is larger than those the file held then. A clearing that
    // treated ids unknown at the opening as removed would take its image.
    resources->storage().beginTransaction();
    const ObjectCreationRequest request{.typeId = BuiltinIds::Type::Rectangle, .placement = Placement::under(page)};
    const int made = resources->storage().createObjects(std::span(&request, 1)).objectIds.front().internalId();
    resources->storage().commitTransaction("Add a layer");
    // The last of the 2500 layers still exists, so the counter goes on after it and a removed id
    // is not given out again.
    ASSERT_EQ(std::ranges::count(removed, made), 0);
    resources->cacheStorage().beginTransaction();
    resources->cacheStorage().setInstanceImage(NodeId{made}, renderedImage(qRgb(0, 255, 0)));
    resources->cacheStorage().storeInstanceImages();
    resources->cacheStorage().commitTransaction();

    // The second argument goes into the SQL as it is and may be an expression, which serves for
    // the properties, whose node is the upper half of their id.
    const auto count = [&](std::string_view table, std::string_view node) {
        return queryTexts(cache, std::format("SELECT count(*) FROM {} WHERE {} IN ({}, {}, {})", table, node,
                                             removed[0], removed[1], removed[2]))
            .front();
    };
    // The wait lets events run, since the clearing works in portions after the opening has
    // returned.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return count("instance_infos", "node_id") == "0" && count("instance_images", "node_id") == "0"
               && count("instance_properties", "property_id >> 32") == "0";
    }));
    // 2500 layers less the 3 removed leave 2497 rows. The table of images holds one more, for the
    // layer made since the opening.
    EXPECT_EQ(queryTexts(cache, "SELECT count(*) FROM instance_infos"), std::vector<std::string>{"2497"});
    EXPECT_EQ(queryTexts(cache, "SELECT count(*) FROM instance_images"), std::vector<std::string>{"2498"});
    EXPECT_EQ(queryTexts(cache, "SELECT count(*) FROM instance_properties"), std::vector<std::string>{"2497"});
    EXPECT_EQ(resources->cacheStorage().fetchInstanceImage(NodeId{made}), renderedImage(qRgb(0, 255, 0)));
}

// Another program that reads the cache (a viewer of SQLite files, a backup)
// holds its read lock: the sweep of removed layers does not wait for it and
// sweeps once it lets go; a close while it holds on waits a while and leaves
// a cache that is not trusted at the next open; an open while it holds on
// draws without the cache and leaves the file to it. Waited for, each held
// the program for as long as the other program held on.
TEST_F(ProjectResourcesTest, ACacheAnotherProgramReadsHoldsNoOpenSweepOrCloseBack)
{
    // Opened twice so that the second opening meets an existing project together with its cache
    // file.
    auto resources = open(projectPath);
    resources.reset();
    resources = open(projectPath);
    const std::string cacheFile = resources->cacheDatabase().databaseFilePath().toStdString();
    // Lies in the range of objects while the project has none, so the rows written for it belong
    // to a layer that does not exist.
    const long long removed = 33554500;
    writeBehindTheCache(resources->cacheDatabase(), removed);
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(cacheFile.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // As another program's connection takes and gives back its lock.
    sqlite3_exec(reader, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr);
    // A plain BEGIN takes no lock yet; the SELECT after it takes the read lock, which stays until
    // the COMMIT.
    const auto hold = [&] {
        return sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM instance_infos;", nullptr, nullptr, nullptr)
               == SQLITE_OK;
    };
    const auto letGo = [&] { sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr); };
    const auto rows = [&] { return queryTexts(resources->cacheDatabase(), "SELECT count(*) FROM instance_infos"); };

    ASSERT_TRUE(hold());
    // A few rounds of events give the sweep its chance. The row is still there afterwards, and the
    // rounds came back while the reader kept its lock.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(rows(), std::vector<std::string>{"1"});
    letGo();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return rows() == std::vector<std::string>{"0"}; }));

    writeBehindTheCache(resources->cacheDatabase(), removed);
    ASSERT_TRUE(hold());
    // Closes while the reader holds its lock, so the cache cannot be finished as a clean close
    // would finish it.
    resources.reset();
    letGo();
    {
        ASSERT_TRUE(hold());
        resources = open(projectPath);
        // With the lock held at the opening the cache lives in memory, and the file stays as it is
        // for the next opening.
        EXPECT_EQ(resources->cacheDatabase().databaseFilePath().toStringView(), ":memory:");
        resources.reset();
        letGo();
    }
    resources = open(projectPath);
    EXPECT_EQ(resources->cacheDatabase().databaseFilePath().toStringView(), cacheFile);
    // The file is in use again but empty: the row written before the disturbed close was not taken
    // over.
    EXPECT_EQ(rows(), std::vector<std::string>{"0"});
    sqlite3_close(reader);
}

// Another program that writes the cache (a viewer of SQLite files, its
// user's own sqlite3) holds its write lock for as long as it likes: the open
// leaves the cache to it and draws the project anew in a cache of memory,
// and the next open, once it let go, takes the file again. The open waited
// for as long as the other program held on; unless it gave up first, the
// lock is let go after a minute, and the test fails.
TEST_F(ProjectResourcesTest, ACacheAnotherProgramWritesIsLeftToItAtTheOpen)
{
    auto resources = open(projectPath);
    const std::string cacheFile = resources->cacheDatabase().databaseFilePath().toStdString();
    resources.reset();
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(cacheFile.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // As another program's connection takes and gives back its lock.
    sqlite3_exec(writer, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr);
    // Takes the write lock at once and keeps it, which shuts out readers of the cache as well.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // Lives through the opening alone. If the opening waited for the lock, the COMMIT given
        // here would end the wait, and done() tells that this was needed.
        TestSupport::LastResort letGo([&] { sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr); });
        resources = open(projectPath);
        EXPECT_FALSE(letGo.done()) << "the open waited for the other program";
    }
    EXPECT_EQ(resources->cacheDatabase().databaseFilePath().toStringView(), ":memory:");
    resources.reset();
    // The writer is a separate connection, so its transaction has to end before the file can be
    // taken again. The result is not looked at, as there may be no transaction left.
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    resources = open(projectPath);
    EXPECT_EQ(resources->cacheDatabase().databaseFilePath().toStringView(), cacheFile);
}

// The cache holds what was drawn of the project file as the last clean close
// left it, under the file's path and node ids, which another project shares.
// Another file put at the path, another project written into it (even with
// its times set back), an earlier copy brought back or the program killed
// with the project open: the next open finds nothing of the old drawings,
// nor when another file was put at the path or another project written into
// it while the project was open and then closed.
// Left alone, or edited and closed in another session, the cache is kept.
TEST_F(ProjectResourcesTest, TheCacheIsKeptOnlyForTheFileItWasDrawnOf)
{
    namespace fs = std::filesystem;
    // The same steps give the same ids in each new project, so the layer of one project has the id
    // of a layer in another. This is the mix-up that the cache must not fall for.
    const auto makeProject = [&](const std::string &path) {
        auto resources = open(path);
        resources->storage().beginTransaction();
        const PageId page = resources->storage().createPage({.pageName = "Page", .displayName = "Page"});
        const ObjectCreationRequest request{.typeId = BuiltinIds::Type::Rectangle, .placement = Placement::under(page)};
        const ObjectId object = resources->storage().createObjects(std::span(&request, 1)).objectIds.front();
        resources->storage().commitTransaction("Add a layer");
        return NodeId{object.internalId()};
    };
    const auto edit = [&](const std::string &path) {
        auto resources = open(path);
        resources->storage().beginTransaction();
        resources->storage().createPage({.pageName = "More", .displayName = "More"});
        resources->storage().commitTransaction("Add a page");
    };
    // Writes a new file and moves it over the path, so the name stays and the file on the disk is
    // another one.
    const auto renameOver = [](const QByteArray &bytes, const std::string &path) {
        const std::string written = path + ".new";
        ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(written), bytes));
        fs::rename(written, path);
    };
    // A change to the project file, whether the cache must outlive it, and whether it happens
    // while the project is open or after it was closed.
    struct Case
    {
        const char *name;
        std::function<void(const std::string &path, const QByteArray &other, const QByteArray &earlier)> change;
        bool kept;
        bool whileOpen = false;
    };
    const Case cases[] = {
        {"left alone", [](auto &, auto &, auto &) {}, true},
        {"edited in another session", [&](auto &path, auto &, auto &) { edit(path); }, true},
        {"another project renamed over it", [&](auto &path, auto &other, auto &) { renameOver(other, path); }, false},
        {"another project written into it",
         [](auto &path, auto &other, auto &) {
             ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(path), other));
         },
         false},
        {"another project written into it with the times set back",
         [](auto &path, auto &other, auto &) {
             struct stat before{};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(path), other));
             // Access and modification times are put back to what they were. The time of the last
             // status change cannot be set this way, so it still moves.
             const timespec times[] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         false},
        {"an earlier copy brought back", [&](auto &path, auto &, auto &earlier) { renameOver(earlier, path); }, false},
        {"the program killed with it open",
         [&](auto &path, auto &, auto &) {
             const pid_t child = ::fork();
             if (child == 0) {
                 // The child gives up the owning pointer and ends with _exit, so the project is
                 // not closed and the rows it wrote into the cache stay without a clean end.
                 auto resources = open(path).release();
                 writeBehindTheCache(resources->cacheDatabase(), 999);
                 ::_exit(0);
             }
             ::waitpid(child, nullptr, 0);
         },
         false},
        {"another project renamed over it while open",
         [&](auto &path, auto &other, auto &) { renameOver(other, path); },
         false,
         true},
        {"another project written into it while open",
         [](auto &path, auto &other, auto &) {
             ASSERT_TRUE(TestSupport::writeFile(QString::fromStdString(path), other));
         },
         false,
         true},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = filePath(std::format("Project {}.orvex", index).c_str());
        const std::string otherPath = filePath(std::format("Other {}.orvex", index++).c_str());
        const NodeId node = makeProject(path);
        // Without equal ids the old drawings would not be found for the new file anyway, and the
        // checks below would show nothing.
        ASSERT_EQ(makeProject(otherPath), node) << "the other project must share the node ids";
        // Copied before the session that draws, so it is an older state of the same project.
        const QByteArray earlier = fileBytes(path);
        {
            // Drawn in a session after the copy was taken.
            auto resources = open(path);
            writeBehindTheCache(resources->cacheDatabase(), node.internalId());
            if (c.whileOpen) {
                // The project closes at the end of this block, after its file was changed under
                // it. That close must not mark the cache as belonging to the new content.
                c.change(path, fileBytes(otherPath), earlier);
            } else {
                // A further edit makes the file differ from the earlier copy, so bringing that
                // copy back is a real change.
                resources->storage().beginTransaction();
                resources->storage().createPage({.pageName = "Later", .displayName = "Later"});
                resources->storage().commitTransaction("Add a page");
            }
        }

        if (!c.whileOpen)
            c.change(path, fileBytes(otherPath), earlier);

        auto resources = open(path);
        EXPECT_EQ(resources->cacheStorage().fetchInstanceImage(node).isNull(), !c.kept);
        // writeBehindTheCache left one row in each of three tables, so a kept cache counts 3 and a
        // cleared one 0.
        EXPECT_EQ(queryTexts(resources->cacheDatabase(),
                             "SELECT (SELECT count(*) FROM instance_images) + (SELECT count(*) FROM instance_infos) + "
                             "(SELECT count(*) FROM instance_properties)"),
                  std::vector<std::string>{c.kept ? "3" : "0"});
    }
}

// A gesture holds its transaction open between events: the clearing waits
// for its end and leaves the transaction its lock.
TEST_F(ProjectResourcesTest, TheCacheIsClearedAfterAnOpenTransactionEndsAndNotWithinIt)
{
    // The second opening finds an existing project and the cache of the first one, to which the
    // rows for a missing layer are then added.
    auto resources = open(projectPath);
    resources.reset();
    resources = open(projectPath);
    Sqlite::SingleThreadedDatabase &cache = resources->cacheDatabase();
    const long long removed = 33554500;
    writeBehindTheCache(cache, removed);
    const auto rows = [&] {
        return queryTexts(cache, std::format("SELECT count(*) FROM instance_infos WHERE node_id = {}", removed));
    };
    resources->storage().beginTransaction();
    // The clearing gets its chance to run while the transaction is open. Both the lock and the row
    // must still be there afterwards.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(resources->projectDatabase().isLocked());
    EXPECT_EQ(rows(), std::vector<std::string>{"1"});
    // An empty transaction is enough: what the clearing waits for is its end and not a change in
    // it.
    resources->storage().commitTransaction("Nothing");
    EXPECT_TRUE(TestSupport::waitUntil([&] { return rows() == std::vector<std::string>{"0"}; }));
}

// Every change another program can make to the open file is refused where
// the checks before a begin and before a commit find it, whichever of the
// two comes first after the change, and with the same cause at both. The
// checks look only when the kernel reports something that could change what
// they find; reached through a symbolic link it cannot tell, and they look
// every time: both find the same.
TEST_F(ProjectResourcesTest, EveryChangeOfTheFileIsRefusedAtTheBeginOrAtTheCommitThatFollowsIt)
{
    namespace fs = std::filesystem;
    // What a step was answered with: it went through, the content or the log was changed, or the
    // file is no longer at its path.
    enum class Refusal { None, Changed, Moved };
    const fs::path root(filePath("tree"));
    const fs::path above = root / "above";
    const fs::path folder = above / "folder";
    const fs::path file = folder / "Project.orvex";
    const fs::path log = folder / "Project.orvex-wal";
    const fs::path other = root / "Other.orvex";
    // The copy has the same bytes but is another file on the disk, so the content alone cannot
    // give the change away.
    const auto copyOver = [&](const fs::path &path) {
        fs::copy_file(path, other);
        fs::rename(other, path);
    };
    // One change and the answers expected for it: at the begin when it came before, and at the
    // commit when it came between the two or when the begin let it pass.
    struct Case
    {
        const char *name;
        std::function<void()> change;
        Refusal atBegin;  // changed before the begin
        Refusal atCommit; // changed between the begin and the commit
    };
    // A file that merely left its path can still be read, so the begin lets it pass and the commit
    // refuses it as moved. A changed content or log, or another file at the path, is refused as
    // changed at both.
    const std::vector<Case> cases{
        {"written in place",
         [&] {
             QFile written(QString::fromStdString(file.string()));
             ASSERT_TRUE(written.open(QIODevice::Append));
             ASSERT_EQ(written.write(QByteArray(4096, 'x')), 4096);
         },
         Refusal::Changed,
         Refusal::Changed},
        {"cut short", [&] { fs::resize_file(file, 0); }, Refusal::Changed, Refusal::Changed},
        {"permissions changed",
         [&] { fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add); },
         Refusal::Changed,
         Refusal::Changed},
        {"renamed", [&] { fs::rename(file, other); }, Refusal::None, Refusal::Moved},
        {"removed", [&] { fs::remove(file); }, Refusal::None, Refusal::Moved},
        {"replaced by another file", [&] { copyOver(file); }, Refusal::Changed, Refusal::Changed},
        {"log deleted", [&] { fs::remove(log); }, Refusal::Changed, Refusal::Changed},
        {"log replaced by another file", [&] { copyOver(log); }, Refusal::Changed, Refusal::Changed},
        {"folder moved", [&] { fs::rename(folder, above / "moved"); }, Refusal::None, Refusal::Moved},
        {"folder above moved", [&] { fs::rename(above, root / "moved"); }, Refusal::None, Refusal::Moved},
    };
    // Turns the two exceptions into values that the table can name. Another exception is not
    // caught and ends the test.
    const auto refusalOf = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const Sqlite::DatabaseChangedByAnotherProgram &) {
            return Refusal::Changed;
        } catch (const Sqlite::CannotWriteToMovedDatabase &) {
            return Refusal::Moved;
        }
        return Refusal::None;
    };

    for (const bool throughLink : {false, true}) {
        // Through the link the same file is opened under another path, by way of a symbolic link
        // in place of the folder above.
        const fs::path opened = throughLink ? root / "link" / "folder" / "Project.orvex" : file;
        for (const Case &c : cases) {
            for (const bool beforeBegin : {true, false}) {
                SCOPED_TRACE(std::format("{}, {}{}", c.name, beforeBegin ? "before the begin" : "before the commit",
                                         throughLink ? ", through a link" : ""));
                // The changes move and delete files, so each round builds the whole tree again.
                // The project of the round before is closed by then, as it lived inside the loop
                // body.
                fs::remove_all(root);
                fs::create_directories(folder);
                if (throughLink)
                    fs::create_directory_symlink(above, root / "link");
                auto resources = open(opened.string());
                if (!throughLink) {
                    // Otherwise the checks would look every time here too.
                    struct stat status{};
                    ASSERT_EQ(::stat(file.c_str(), &status), 0);
                    // Makes sure that the kernel's notices work on this system, so that the round
                    // without a link really tests the checks that rely on them.
                    ASSERT_TRUE(Sqlite::FileChangeWatch(file.string(), {}, status.st_dev, status.st_ino).isActive());
                }
                ProjectStorage &storage = resources->storage();
                // Two edits: the checks of the second find what the first's did.
                for (const char *page : {"Mine", "Also"}) {
                    storage.beginTransaction();
                    storage.createPage({.pageName = page, .displayName = page});
                    storage.commitTransaction("Add a page");
                }

                if (beforeBegin) {
                    c.change();
                    const Refusal refusal = refusalOf([&] { storage.beginTransaction(); });
                    EXPECT_EQ(refusal, c.atBegin);
                    // A refused begin leaves no transaction, so there is nothing to commit or to
                    // roll back.
                    if (refusal != Refusal::None)
                        continue;
                } else {
                    storage.beginTransaction();
                    c.change();
                }
                // Writing inside the open transaction is still accepted after the change; it is
                // the commit that looks at the file again.
                storage.createPage({.pageName = "Late", .displayName = "Late"});
                EXPECT_EQ(refusalOf([&] { storage.commitTransaction("Add a page"); }), c.atCommit);
                // The refused commit leaves the transaction open, so it is ended here before the
                // project closes.
                storage.rollbackTransaction();
            }
        }
    }
}

