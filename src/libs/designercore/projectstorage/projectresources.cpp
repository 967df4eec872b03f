#include "projectresources.h"

#include "projectcachepath.h"
#include "projectstoragedata.h"
#include "projectstorageschema.h"

#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitetransaction.h>

#include <QImageReader>

#include <format>
#include <optional>
#include <system_error>

namespace DesignerCore {

namespace {

// The file the project database opens: the project path, else the one the
// environment names; empty for an in-memory project.
std::string projectDatabasePath(std::string_view projectPath)
{
    if (!projectPath.empty())
        return std::string(projectPath);
    return qEnvironmentVariable("QD_PROJECT_STORAGE_PATH").toStdString();
}

bool fileExists(const std::string &path)
{
    if (path.empty())
        return false;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

Sqlite::DatabaseSettings projectDatabaseSettings(const std::string &path)
{
    Sqlite::DatabaseSettings settings;
    settings.lockingMode = Sqlite::LockingMode::Normal;
    if (path.empty()) {
        settings.journalMode = Sqlite::JournalMode::Memory;
    } else {
        settings.path = Utils::InlinePathString(path);
        settings.journalMode = Sqlite::JournalMode::Wal;
    }
    return settings;
}

Sqlite::DatabaseSettings cacheDatabaseSettings(std::string_view projectPath,
                                               const ProjectActivationContext &context,
                                               bool projectFileExisted)
{
    Sqlite::DatabaseSettings settings;
    settings.journalMode = Sqlite::JournalMode::Memory;
    settings.lockingMode = Sqlite::LockingMode::Normal;
    settings.synchronous = Sqlite::Synchronous::Off;
    if (auto path = projectCacheDatabasePath(context.cacheFolder, projectPath, projectFileExisted)) {
        settings.path = Utils::InlinePathString(path->string());
        // The cache is disposable: a broken file is replaced.
        settings.recreateWhenCorrupt = true;
    }
    return settings;
}

// Layers that no walk from the top of the tree reaches: their parent is
// missing, or they are their own ancestors. Only a hand-edited or damaged
// file holds them; the user is told which, by name.
std::optional<std::string> unreachableNodesNote(Sqlite::SingleThreadedDatabase &database)
{
    Sqlite::ReadStatement<3> statement(
        "WITH RECURSIVE reached(id) AS (SELECT id FROM nodes WHERE parent_id IS NULL UNION "
        "SELECT nodes.id FROM nodes JOIN reached ON nodes.parent_node_id = reached.id), "
        "orphaned(id) AS (SELECT id FROM nodes WHERE parent_id IS NOT NULL AND NOT EXISTS "
        "(SELECT 1 FROM nodes AS parents WHERE parents.id = nodes.parent_node_id) UNION "
        "SELECT nodes.id FROM nodes JOIN orphaned ON nodes.parent_node_id = orphaned.id) "
        "SELECT id, ifnull(display_name, ''), id IN (SELECT id FROM orphaned) FROM nodes "
        "WHERE id NOT IN (SELECT id FROM reached) ORDER BY id",
        database);
    std::string names;
    bool missingParent = false;
    bool cycle = false;
    std::size_t count = 0;
    statement.readCallback([&](long long id, std::string_view name, bool parentMissing) {
        ++count;
        (parentMissing ? missingParent : cycle) = true;
        if (count <= 10)
            names += std::format("{}\"{}\" ({})", names.empty() ? "" : ", ", name, id);
    });
    if (count == 0)
        return std::nullopt;
    if (count > 10)
        names += std::format(" and {} more", count - 10);
    const char *cause = missingParent && cycle ? "a missing parent and a parent cycle"
                        : missingParent        ? "a missing parent"
                                               : "a parent cycle";
    return std::format("its layer tree is damaged by {}, which hides {}", cause, names);
}

} // namespace

ProjectResources::ProjectResources(std::string_view projectPath,
                                   ProjectModelObservers *observers,
                                   ProjectModelInstanceNotifier *instanceNotifier,
                                   const ProjectActivationContext &context)
    // Whether the file that is opened existed: a project opened through the
    // environment is not new when its file is already there.
    : m_projectFileExisted(fileExists(projectDatabasePath(projectPath)))
    , m_projectPath(projectPath)
    , m_fileLock(projectDatabasePath(projectPath))
    // Nothing may write to a file before it is known to be a project.
    , m_openingNotes(m_projectFileExisted ? checkProjectFile(projectDatabasePath(projectPath))
                                          : std::vector<std::string>{})
    , m_projectDatabase(projectDatabaseSettings(projectDatabasePath(projectPath)))
    , m_cacheDatabase(cacheDatabaseSettings(projectPath, context, m_projectFileExisted))
    , m_storage(m_projectDatabase)
    , m_cacheStorage(m_cacheDatabase)
{
    {
        Sqlite::ExclusiveTransaction transaction{m_projectDatabase};
        ProjectStorageSchema::initialize(m_projectDatabase);
        if (auto note = unreachableNodesNote(m_projectDatabase))
            m_openingNotes.push_back(std::move(*note));
        m_storage.setData(
            std::make_unique<ProjectStorage::Data>(m_storage, m_projectDatabase, observers, instanceNotifier));
        transaction.commit();
    }

    {
        Sqlite::ExclusiveTransaction transaction{m_cacheDatabase};
        ProjectCacheStorage::initializeTables(m_cacheDatabase);
        transaction.commit();
    }
    m_cacheStorage.createData();

    m_supportedImageMimeTypes = QImageReader::supportedMimeTypes();
}

ProjectResources::~ProjectResources() = default;

} // namespace DesignerCore
