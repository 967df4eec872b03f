#pragma once

// Damaged, foreign and hand-edited project files, each made from a real
// project written by the storage. Needs DesignerCore.

#include <designercore/projectstorage/nodeplacement.h>
#include <designercore/projectstorage/projectfilecheck.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstorage.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>

#include <testsupport/imagebytes.h>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <format>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport {

struct ProjectFileCase
{
    std::string name;
    QByteArray bytes;
    // The start of what is wrong ("damaged", "not an Orvex project", ...);
    // empty for a file that opens.
    std::string refusal;
};

// The ids of the real project the cases are made from.
struct RealProject
{
    DesignerCore::PageId page;
    DesignerCore::ObjectId card;
    DesignerCore::ObjectId title;
    DesignerCore::PropertyDeclarationId width;
};

class DamagedProjects
{
public:
    // Writes its files into the folder. Compact files have small pages, for
    // seeds that stay small.
    explicit DamagedProjects(std::filesystem::path folder, bool compact = false)
        : m_folder(std::move(folder))
    {
        // A test may make its files before anything else used the database.
        Sqlite::LibraryInitializer::initialize();
        std::filesystem::create_directories(m_folder);
        const std::filesystem::path base = m_folder / "base.orvex";
        {
            DesignerCore::ProjectResources resources(base.string(), nullptr, nullptr, {});
            Sqlite::SingleThreadedDatabase &database = resources.projectDatabase();
            {
                Sqlite::DatabaseLockGuard lock{database};
                database.execute(std::format("PRAGMA main.application_id = {}", DesignerCore::projectApplicationId));
            }
            DesignerCore::ProjectStorage &storage = resources.storage();
            constexpr DesignerCore::TypeId itemType = BuiltinIds::Type::Item;
            constexpr DesignerCore::TypeId rectangleType = BuiltinIds::Type::Rectangle;
            constexpr DesignerCore::TypeId textType = BuiltinIds::Type::Text;
            storage.beginTransaction();
            m_project.page = storage.createPage({.pageName = "Main", .displayName = "Page 1"});
            storage.createPage({.pageName = "Other", .displayName = "Page 2"});
            storage.commitTransaction("Add pages");
            storage.beginTransaction();
            m_project.width = storage.propertyDeclarationId(itemType, "width");
            const DesignerCore::PropertyDeclarationId height = storage.propertyDeclarationId(itemType, "height");
            const DesignerCore::PropertyDeclarationId text = storage.propertyDeclarationId(textType, "text");
            const auto created = storage.createObject(
                {.typeId = rectangleType,
                 .kind = 1,
                 .placement = DesignerCore::Placement::under(m_project.page),
                 .displayName = "Card",
                 .properties = {{m_project.width, 120.0}, {height, 90.0}},
                 .children = {{.typeId = textType, .displayName = "Title", .properties = {{text, Utils::ShortString("Hello")}}}}});
            m_project.card = created.objectIds.at(0);
            // The ids name only the top-level object; the title is among the created ones.
            const auto title = std::ranges::find(created.createdObjects, textType, &DesignerCore::CreatedObject::typeId);
            if (title == created.createdObjects.end())
                throw std::logic_error("the card's title was not created");
            m_project.title = title->id;
            storage.commitTransaction("Add a card");
        }
        if (compact) {
            run(base, Sqlite::JournalMode::Delete, {"PRAGMA page_size = 512", "VACUUM"});
            run(base, Sqlite::JournalMode::Wal, {});
        }
        m_bytes = read(base);
    }

    const QByteArray &realProject() const { return m_bytes; }
    const RealProject &ids() const { return m_project; }

    // Every file the program must refuse, unchanged, with a message.
    std::vector<ProjectFileCase> refused()
    {
        const qsizetype pageSize = qsizetype(std::uint8_t(m_bytes[16])) << 8 | std::uint8_t(m_bytes[17]);
        std::vector<ProjectFileCase> cases;
        cases.push_back({"truncated to 50 bytes", m_bytes.left(50), "damaged (the file is cut short)"});
        cases.push_back({"truncated to 100 bytes", m_bytes.left(100), "damaged (the file is cut short)"});
        cases.push_back({"truncated to half", m_bytes.left(m_bytes.size() / 2 / pageSize * pageSize),
                         "damaged (the file is cut short)"});
        cases.push_back({"first page only", m_bytes.left(pageSize), "damaged (the file is cut short)"});
        cases.push_back({"changed magic", patched(0, "SQLite format 9"), "not an Orvex project"});
        cases.push_back({"page size 3", patched(16, QByteArray("\x00\x03", 2)), "damaged (its page size is invalid)"});
        cases.push_back({"page size 1000", patched(16, QByteArray("\x03\xE8", 2)), "damaged (its page size is invalid)"});
        cases.push_back({"bit flips", bitFlips(pageSize), "damaged"});
        cases.push_back({"zeroed pages", zeroed(pageSize), "damaged"});
        // The schema reads; only a check of every page finds the damage.
        cases.push_back({"one damaged table page", bitFlips(pageSize, m_bytes.size() - pageSize), "damaged"});
        cases.push_back({"text file", QByteArray("Shopping list\nmilk\nbread\n").repeated(40), "not an Orvex project"});
        cases.push_back({"png image", png(), "not an Orvex project"});
        cases.push_back({"random bytes", randomBytes(8192), "not an Orvex project"});
        cases.push_back({"empty file", QByteArray(), "not an Orvex project"});
        const std::vector<std::string> outOfRange{std::format("INSERT INTO nodes(id, traits) VALUES({}, 5)", 1LL << 40),
                                                  std::format("INSERT INTO pages(id) VALUES({})", 1LL << 40)};
        cases.push_back({"id out of range", edited("range", outOfRange), "ids out of range"});
        // Refused only once the database is open: nothing may have switched it to WAL.
        cases.push_back({"id out of range in rollback-journal mode",
                         edited("rangejournal", outOfRange, Sqlite::JournalMode::Delete), "ids out of range"});
        cases.push_back({"foreign database", database("foreign", {"CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT)",
                                                                    "CREATE TABLE orders(id INTEGER PRIMARY KEY, user_id INTEGER)",
                                                                    "INSERT INTO users VALUES(1, 'Ada')"}),
                         "not an Orvex project"});
        cases.push_back({"empty database", database("emptydb", {"CREATE TABLE scratch(x)", "DROP TABLE scratch"}),
                         "not an Orvex project"});
        // Only tables a project has, but a version number only another program writes.
        cases.push_back({"version of another program",
                         database("versioned", {"CREATE TABLE nodes(id INTEGER PRIMARY KEY)", "PRAGMA main.user_version = 3"}),
                         "not an Orvex project (it belongs to another program)"});
        cases.push_back({"application id of another program",
                         edited("otherapp", {"PRAGMA main.application_id = 1234"}), "not an Orvex project"});
        cases.push_back({"newer version", edited("newer", {"PRAGMA main.user_version = 7"}),
                         "made by a newer version of Orvex"});
        // Components the model would never make: each based on the one
        // before, one more of them than a component may be built on, and two
        // based on each other.
        cases.push_back({"components on too many bases",
                         edited("bases", componentChain(DesignerCore::DeepestComponentBases + 1, "Base", cardType())),
                         std::format("damaged (its component \"Base{0}\" ({1}) is built on more than {0} "
                                     "components, one on the next)",
                                     DesignerCore::DeepestComponentBases, firstBase + DesignerCore::DeepestComponentBases)});
        cases.push_back({"components based on each other",
                         edited("basecycle", componentChain(2, "Loop", std::to_string(firstBase + 1))),
                         std::format("damaged (its component \"Loop0\" ({}) is built on itself through the "
                                     "components it is based on)",
                                     firstBase)});
        return cases;
    }

    // Hand-edited files that still open, each with a note for the user.
    std::vector<ProjectFileCase> opening()
    {
        const long long cardWidth = static_cast<long long>(std::uint64_t(m_project.card.internalId()) << 32
                                                           | std::uint32_t(m_project.width.internalId()));
        std::vector<ProjectFileCase> cases;
        cases.push_back({"parent cycle",
                         edited("cycle", {std::format("UPDATE nodes SET parent_id = {} WHERE id = {}",
                                                      static_cast<long long>(std::uint64_t(m_project.title.internalId()) << 32),
                                                      m_project.card.internalId())}),
                         {}});
        cases.push_back({"missing parent",
                         edited("orphan", {"PRAGMA foreign_keys = OFF",
                                           std::format("UPDATE nodes SET parent_id = {} WHERE id = {}",
                                                       static_cast<long long>(std::uint64_t(0x3FFFFFF) << 32),
                                                       m_project.card.internalId())}),
                         {}});
        cases.push_back({"dropped history", edited("nohistory", {"DROP TABLE history"}), {}});
        // The header stores the largest page size SQLite knows, 65536, as 1.
        cases.push_back({"64 KiB pages", paged("bigpages", 65536), {}});
        cases.push_back({"wrong-typed value",
                         edited("wrongtype", {std::format("UPDATE properties SET kind = 3, value = 'zzz' WHERE id = {}", cardWidth)}),
                         {}});
        cases.push_back({"components on the most bases",
                         edited("mostbases", componentChain(DesignerCore::DeepestComponentBases, "Base", cardType())),
                         {}});
        return cases;
    }

    // Sound projects in the older rollback-journal mode, which the first
    // open switches to WAL.
    std::vector<ProjectFileCase> inRollbackJournalMode()
    {
        return {{"rollback journal", edited("journal", {}, Sqlite::JournalMode::Delete), {}},
                {"rollback journal without history",
                 edited("journalnohistory", {"DROP TABLE history"}, Sqlite::JournalMode::Delete),
                 {}}};
    }

    // The whole table, for a fuzzer to start from: each of these once ended
    // the program or changed the file.
    std::vector<ProjectFileCase> seeds()
    {
        std::vector<ProjectFileCase> cases = opening();
        std::ranges::move(refused(), std::back_inserter(cases));
        return cases;
    }

    static QByteArray read(const std::filesystem::path &path)
    {
        QFile file(QString::fromStdString(path.string()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    static bool write(const std::filesystem::path &path, const QByteArray &bytes)
    {
        QFile file(QString::fromStdString(path.string()));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

private:
    QByteArray patched(qsizetype offset, const QByteArray &with) const
    {
        QByteArray bytes = m_bytes;
        bytes.replace(offset, with.size(), with);
        return bytes;
    }

    // The page type byte of every page after the first, or of those from
    // `from` on: from the second, no table survives.
    QByteArray bitFlips(qsizetype pageSize, qsizetype from = 0) const
    {
        QByteArray bytes = m_bytes;
        for (qsizetype page = std::max(pageSize, from); page < bytes.size(); page += pageSize)
            bytes[page] = char(bytes[page] ^ 0x40);
        return bytes;
    }

    QByteArray zeroed(qsizetype pageSize) const
    {
        QByteArray bytes = m_bytes;
        for (qsizetype offset = pageSize; offset < bytes.size(); ++offset)
            bytes[offset] = 0;
        return bytes;
    }

    static QByteArray png()
    {
        return TestSupport::imageFileBytes(QSize(16, 16), Qt::red);
    }

    static QByteArray randomBytes(qsizetype size)
    {
        std::mt19937 generator(65);
        QByteArray bytes;
        for (qsizetype i = 0; i < size; ++i)
            bytes.append(static_cast<char>(generator()));
        return bytes;
    }

    static Sqlite::DatabaseSettings settings(const std::filesystem::path &path, Sqlite::JournalMode mode)
    {
        Sqlite::DatabaseSettings settings;
        settings.path = Utils::InlinePathString(path.string());
        settings.journalMode = mode;
        settings.lockingMode = Sqlite::LockingMode::Normal;
        return settings;
    }

    static void run(const std::filesystem::path &path, Sqlite::JournalMode mode, const std::vector<std::string> &statements)
    {
        Sqlite::Database database(settings(path, mode));
        Sqlite::DatabaseLockGuard lock{database};
        for (const std::string &statement : statements)
            database.execute(statement);
    }

    // The real project with statements run on it, as a hand-editing user would.
    QByteArray edited(const std::string &name,
                      const std::vector<std::string> &statements,
                      Sqlite::JournalMode mode = Sqlite::JournalMode::Wal) const
    {
        const std::filesystem::path path = m_folder / (name + ".orvex");
        write(path, m_bytes);
        run(path, mode, statements);
        return read(path);
    }

    // The real project rewritten with pages of the given size.
    QByteArray paged(const std::string &name, int pageSize) const
    {
        const std::filesystem::path path = m_folder / (name + ".orvex");
        write(path, m_bytes);
        run(path, Sqlite::JournalMode::Delete, {std::format("PRAGMA page_size = {}", pageSize), "VACUUM"});
        run(path, Sqlite::JournalMode::Wal, {});
        return read(path);
    }

    // A database of another program.
    QByteArray database(const std::string &name, const std::vector<std::string> &statements) const
    {
        const std::filesystem::path path = m_folder / (name + ".db");
        std::filesystem::remove(path);
        run(path, Sqlite::JournalMode::Delete, statements);
        return read(path);
    }

    std::filesystem::path m_folder;
    QByteArray m_bytes;
    // Components on the first page, each based on the one before from
    // `firstBase` on, the first on `firstType`, written as another program
    // would.
    std::vector<std::string> componentChain(int count, const std::string &name, const std::string &firstType) const
    {
        const std::string each = std::format("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                             "WHERE i < {}) ",
                                             count - 1);
        return {each + std::format("INSERT INTO nodes(id, parent_id, order_index, traits, display_name) SELECT {} + "
                                   "i, {} << 32, 100 + i, 3, '{}' || i FROM n",
                                   firstBase, m_project.page.internalId(), name),
                each + std::format("INSERT INTO components(id, name) SELECT {} + i, '{}' || i FROM n", firstBase, name),
                each + std::format("INSERT INTO objects(id, type_id) SELECT {0} + i, CASE i WHEN 0 THEN {1} ELSE {0} "
                                   "+ i - 1 END FROM n",
                                   firstBase, firstType)};
    }

    std::string cardType() const
    {
        return std::format("(SELECT type_id FROM objects WHERE id = {})", m_project.card.internalId());
    }

    static constexpr int firstBase = 0x3000000;

    RealProject m_project;
};

} // namespace TestSupport
