#include "projectresources.h"

#include "projectcachepath.h"
#include "projectstoragedata.h"
#include "projectstorageschema.h"

#include <sqlite/sqlitetransaction.h>

#include <QImageReader>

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

} // namespace

ProjectResources::ProjectResources(std::string_view projectPath,
                                   ProjectModelObservers *observers,
                                   ProjectModelInstanceNotifier *instanceNotifier,
                                   const ProjectActivationContext &context)
    // Whether the file that is opened existed: a project opened through the
    // environment is not new when its file is already there.
    : m_projectFileExisted(fileExists(projectDatabasePath(projectPath)))
    , m_projectPath(projectPath)
    , m_projectDatabase(projectDatabaseSettings(projectDatabasePath(projectPath)))
    , m_cacheDatabase(cacheDatabaseSettings(projectPath, context, m_projectFileExisted))
    , m_storage(m_projectDatabase)
    , m_cacheStorage(m_cacheDatabase)
{
    {
        Sqlite::ExclusiveTransaction transaction{m_projectDatabase};
        ProjectStorageSchema::initialize(m_projectDatabase);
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
