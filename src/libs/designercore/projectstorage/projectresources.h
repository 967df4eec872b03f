#pragma once

#include "projectcachestorage.h"
#include "projectfilecheck.h"
#include "projectstorage.h"

#include <sqlite/sqlitedatabase.h>

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace DesignerCore {

// What project activation hands every project's resources.
struct ProjectActivationContext
{
    // The projects cache folder; empty keeps the cache in memory.
    std::filesystem::path cacheFolder;
};

// Everything one open project needs at the storage level: the project and
// cache databases and the storages over them. Construction opens and sets up
// both databases and throws on any failure; destruction closes them.
class ProjectResources
{
public:
    // An empty project path opens the file named by QD_PROJECT_STORAGE_PATH,
    // or an in-memory project when that is unset. The observers and the
    // instance notifier learn about replayed changes; neither is owned.
    ProjectResources(std::string_view projectPath,
                     ProjectModelObservers *observers,
                     ProjectModelInstanceNotifier *instanceNotifier,
                     const ProjectActivationContext &context);
    ProjectResources(const ProjectResources &) = delete;
    ProjectResources &operator=(const ProjectResources &) = delete;
    ~ProjectResources();

    // Whether a file was at the project path before it was opened; false
    // means a new project.
    bool projectFileExisted() const noexcept { return m_projectFileExisted; }
    const std::string &projectPath() const noexcept { return m_projectPath; }
    Sqlite::SingleThreadedDatabase &projectDatabase() noexcept { return m_projectDatabase; }
    Sqlite::SingleThreadedDatabase &cacheDatabase() noexcept { return m_cacheDatabase; }
    ProjectStorage &storage() noexcept { return m_storage; }
    ProjectCacheStorage &cacheStorage() noexcept { return m_cacheStorage; }
    const QList<QByteArray> &supportedImageMimeTypes() const noexcept { return m_supportedImageMimeTypes; }
    // What the user should be told about the file that opened: a missing
    // undo history, layers the node tree does not reach.
    const std::vector<std::string> &openingNotes() const noexcept { return m_openingNotes; }

    // Called once, from the event loop, when another program's change to
    // the open file is noticed outside an edit: its log deleted, or a read
    // that failed. The edits' own refusals are told by their callers.
    void setOutsideChangeHandler(std::function<void(const std::exception &)> handler);

    // Commits are not synced one by one; at most this many milliseconds
    // after one is acknowledged the log is synced and written back, however
    // many commits follow.
    static constexpr int logSyncDelay = 1000;

private:
    void syncLog();
    void tellOutsideChange(const char *what);
    bool dropCacheOfRemovedNodes() noexcept;
    bool cacheOutlivesTheRun() const;
    // For a cache whose file cannot be written (a full or failing disk).
    void keepCacheInMemory(const std::exception &error);
    void rememberFileInCache() noexcept;
    void sweepCacheRange() noexcept;

    bool m_projectFileExisted;
    std::string m_projectPath;
    // The file as it was before anything opened it.
    Sqlite::BasicDatabase::FileState m_fileAtOpen;
    // Before the databases: held until both are closed.
    ProjectFileLock m_fileLock;
    // The cache file is looked at for damage while the project file opens.
    Sqlite::DatabaseSettings m_cacheSettings;
    std::vector<std::string> m_openingNotes;
    Sqlite::SingleThreadedDatabase m_projectDatabase;
    Sqlite::SingleThreadedDatabase m_cacheDatabase;
    ProjectStorage m_storage;
    ProjectCacheStorage m_cacheStorage;
    QList<QByteArray> m_supportedImageMimeTypes;
    QTimer m_logSyncTimer;
    // Tells at once of a log another program deleted, which is then written
    // back before a crash could lose it.
    QFileSystemWatcher m_logWatcher;
    std::function<void(const std::exception &)> m_outsideChangeHandler;
    bool m_outsideChangeTold = false;
    // The cache loses what it holds of removed nodes a range at a time.
    static constexpr int cacheSweepNodes = 1000;
    QTimer m_cacheSweepTimer;
    int m_cacheSweepFrom = std::numeric_limits<int>::min();
    // Ends the read transaction that reads outside a transaction share.
    QTimer m_sharedReadsEnd;
};

} // namespace DesignerCore
