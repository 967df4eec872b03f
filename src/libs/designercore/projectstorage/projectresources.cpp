#include "projectresources.h"

#include "projectcachepath.h"
#include "nodeplacement.h"
#include "projectstoragedata.h"
#include "projectstorageschema.h"

#include <designercore/model/exceptions.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitetransaction.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QImageReader>
#include <QLoggingCategory>

#include <algorithm>
#include <filesystem>
#include <format>
#include <optional>
#include <system_error>
#include <utility>

namespace DesignerCore {

namespace {

Q_LOGGING_CATEGORY(resourcesLog, "zel.designercore.projectresources", QtWarningMsg)

constexpr long long projectBusyTimeout = 3000;
constexpr int cacheSweepRetryMilliseconds = 500;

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

// A file in rollback-journal mode is set up in that mode and switched to WAL
// only once it opened: a refusal during the set-up leaves its bytes as they
// were.
Sqlite::DatabaseSettings projectDatabaseSettings(const std::string &path, bool rollbackJournal)
{
    Sqlite::DatabaseSettings settings;
    settings.lockingMode = Sqlite::LockingMode::Normal;
    if (path.empty()) {
        settings.journalMode = Sqlite::JournalMode::Memory;
    } else {
        settings.path = Utils::InlinePathString(path);
        settings.journalMode = rollbackJournal ? Sqlite::JournalMode::Delete : Sqlite::JournalMode::Wal;
        // A lock another program holds is waited out for a while, not for
        // ever: the opening or the edit then fails as busy and says so.
        settings.busyTimeout = projectBusyTimeout;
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
    const std::optional<std::filesystem::path> path = projectCacheDatabasePath(context.cacheFolder, projectPath,
                                                                               projectFileExisted);
    if (path) {
        settings.path = Utils::InlinePathString(path->string());
        // The cache is disposable: a broken file is replaced. Looking at a
        // large one takes a third of a second, done meanwhile.
        settings.recreateWhenCorrupt = true;
        settings.earlierCheck = Sqlite::checkFileLater(path->string());
        // And one another program holds (a viewer of SQLite files, a
        // backup) is left to it: the project is drawn anew in a cache of
        // memory. A lock the look missed is waited for a while, not for ever.
        settings.memoryWhenBusy = true;
        settings.busyTimeout = ProjectCacheStorage::busyWaitMilliseconds;
    }
    return settings;
}

// What the cache keeps of the project file's state; empty for no file,
// which no cache matches.
std::string stampText(const Sqlite::BasicDatabase::FileState &state)
{
    if (!state.valid)
        return {};
    return std::format("{} {} {} {} {}", state.device, state.inode, state.size, state.modified, state.changed);
}

struct UnreachableNode
{
    NodeId id;
    std::string name;
    bool belowMissingParent;
    bool rootOfMissingParent;
};

// A layer that the walk reaches below the deepest level.
struct DeepNode
{
    NodeId id;
    std::string name;
    int level;
};

struct TreeWalk
{
    std::vector<UnreachableNode> unreachable;
    std::vector<DeepNode> deep;
};

// One walk from the top of the tree: the layers it does not reach (their
// parent is missing, or they are their own ancestors) and those it reaches
// below the deepest level. Only a hand-edited or damaged file holds either.
TreeWalk walkTree(Sqlite::SingleThreadedDatabase &database)
{
    // Each node has one parent, so the walk from the top meets none twice.
    Sqlite::ReadStatement<5, 1> statement(
        "WITH RECURSIVE reached(id, level) AS (SELECT id, 1 FROM nodes WHERE parent_id IS NULL UNION ALL "
        "SELECT nodes.id, reached.level + 1 FROM nodes JOIN reached ON nodes.parent_node_id = reached.id), "
        "orphans(id) AS (SELECT id FROM nodes WHERE parent_id IS NOT NULL AND NOT EXISTS "
        "(SELECT 1 FROM nodes AS parents WHERE parents.id = nodes.parent_node_id)), "
        "orphaned(id) AS (SELECT id FROM orphans UNION "
        "SELECT nodes.id FROM nodes JOIN orphaned ON nodes.parent_node_id = orphaned.id) "
        "SELECT id, ifnull(display_name, ''), id IN (SELECT id FROM orphaned), "
        "id IN (SELECT id FROM orphans) AND parent_property_id IS NULL, 0 FROM nodes "
        "WHERE id NOT IN (SELECT id FROM reached) "
        "UNION ALL SELECT nodes.id, ifnull(nodes.display_name, ''), 0, 0, reached.level "
        "FROM reached JOIN nodes ON nodes.id = reached.id WHERE reached.level > ?1 ORDER BY 1",
        database);
    TreeWalk walk;
    statement.readCallback(
        [&](NodeId id, std::string_view name, bool belowMissingParent, bool orphan, int level) {
            if (level == 0)
                walk.unreachable.push_back({id, std::string(name), belowMissingParent, orphan});
            else
                walk.deep.push_back({id, std::string(name), level});
        },
        DeepestNestingLevel);
    return walk;
}

// Every look-up of a component's properties walks the components it is
// built on, one on the next; the model builds none on more than the deepest
// number or on itself. A file that does is refused: its components would
// hold up every reader, the render processes without end.
void refuseComponentBasesPastTheDeepest(Sqlite::SingleThreadedDatabase &database)
{
    Sqlite::ReadStatement<3, 1> statement(
        "WITH RECURSIVE bases(component, base, count) AS (SELECT objects.id, objects.component_type_id, 1 "
        "FROM components JOIN objects ON objects.id = components.id UNION ALL "
        "SELECT bases.component, objects.component_type_id, bases.count + 1 FROM bases "
        "JOIN objects ON objects.id = bases.base WHERE bases.count <= ?1) "
        "SELECT bases.component, ifnull(components.name, ifnull(nodes.display_name, '')), "
        "MAX(bases.base IS bases.component) FROM bases JOIN components ON components.id = bases.component "
        "JOIN nodes ON nodes.id = bases.component GROUP BY bases.component HAVING MAX(bases.count) > ?1 "
        "ORDER BY bases.component LIMIT 1",
        database);
    statement.readCallback(
        [](int component, std::string_view name, bool cycle) {
            const std::string who = std::format("\"{}\" ({})", name, component);
            if (cycle) {
                throw ProjectFileRefused(ProjectFileRefused::Reason::Damaged,
                                         std::format("its component {} is built on itself through the components "
                                                     "it is based on",
                                                     who));
            }
            throw ProjectFileRefused(ProjectFileRefused::Reason::Damaged,
                                     std::format("its component {} is built on more than {} components, one on "
                                                 "the next",
                                                 who,
                                                 DeepestComponentBases));
        },
        DeepestComponentBases);
}

// Up to ten of the layers that are named, and how many more.
template<typename Node, typename Named>
std::string layerNames(const std::vector<Node> &nodes, Named named)
{
    std::string names;
    std::size_t count = 0;
    for (const Node &node : nodes) {
        if (named(node) && count++ < 10)
            names += std::format("{}\"{}\" ({})", names.empty() ? "" : ", ", node.name, node.id.internalId());
    }
    if (count > 10)
        names += std::format(" and {} more", count - 10);
    return names;
}

// The user is told where the tree was cut, by the names of the first
// layers below the cut.
std::string deepNodesNote(const std::vector<DeepNode> &nodes)
{
    return std::format("its layers are nested deeper than {} levels; the {} layers below that level, from {}, are "
                       "kept in the file but not shown",
                       DeepestNestingLevel,
                       nodes.size(),
                       layerNames(nodes, [](const DeepNode &node) { return node.level == DeepestNestingLevel + 1; }));
}

// The nodes at the deepest level are shown without what lies below them,
// and the render processes never get it: a tree that deep costs every
// reader that walks it, the canvas once per layer and level.
void hideDeepNodes(ProjectStorage::Data &data)
{
    data.keepsDeepCut = true;
    data.reviewDeepCut();
}

// The user is told which layers, by name.
std::string unreachableNodesNote(const std::vector<UnreachableNode> &nodes)
{
    bool missingParent = false;
    bool cycle = false;
    for (const UnreachableNode &node : nodes)
        (node.belowMissingParent ? missingParent : cycle) = true;
    const std::string names = layerNames(nodes, [](const UnreachableNode &) { return true; });
    const char *cause = missingParent && cycle ? "a missing parent and a parent cycle"
                        : missingParent        ? "a missing parent"
                                               : "a parent cycle";
    return std::format("its layer tree is damaged by {}, which hides {}; they are shown at the top of the first "
                       "page",
                       cause,
                       names);
}

// Where the hidden layers are shown: the nodes whose parent is missing, and
// of each parent cycle its smallest node, at the top of the first page.
void strandUnreachableNodes(ProjectStorage::Data &data,
                            Sqlite::SingleThreadedDatabase &database,
                            const std::vector<UnreachableNode> &nodes)
{
    for (const UnreachableNode &node : nodes) {
        if (node.rootOfMissingParent) {
            data.strandedRoots.push_back(node.id);
        } else if (!node.belowMissingParent && data.selectIsOwnAncestorStatement.value<bool>(node.id)) {
            const auto ancestors = data.selectAncestorNodeIdsStatement.values<NodeId, 32>(node.id);
            if (!ancestors.empty() && *std::ranges::min_element(ancestors) == node.id)
                data.strandedRoots.push_back(node.id);
        }
    }
    Sqlite::ReadStatement<1> firstPage(
        "SELECT nodes.id FROM nodes JOIN pages ON pages.id = nodes.id WHERE nodes.parent_id IS NULL "
        "ORDER BY nodes.order_index LIMIT 1",
        database);
    data.strandedPage = firstPage.value<NodeId>();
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
    , m_fileAtOpen(m_projectFileExisted ? Sqlite::BasicDatabase::fileState(projectDatabasePath(projectPath))
                                        : Sqlite::BasicDatabase::FileState{})
    , m_fileLock(projectDatabasePath(projectPath))
    , m_cacheSettings(cacheDatabaseSettings(projectPath, context, m_projectFileExisted))
    // Nothing may write to a file before it is known to be a project.
    , m_openingNotes(m_projectFileExisted ? checkProjectFile(projectDatabasePath(projectPath))
                                          : std::vector<std::string>{})
    , m_projectDatabase(projectDatabaseSettings(projectDatabasePath(projectPath),
                                                m_projectFileExisted
                                                    && usesRollbackJournal(projectDatabasePath(projectPath))))
    , m_cacheDatabase(m_cacheSettings)
    , m_storage(m_projectDatabase)
    , m_cacheStorage(m_cacheDatabase)
{
    m_projectDatabase.setRefusesCommitWhenMoved(true);
    m_projectDatabase.setQuietReadHandler([this] {
        qCWarning(resourcesLog) << "Another program changed the project file; what cannot be read of it is shown "
                                   "as missing:"
                                << m_projectPath.c_str();
        tellOutsideChange("the database file was changed by another program after it was opened");
    });
    if (m_projectDatabase.journalMode() != Sqlite::JournalMode::Memory) {
        // A mapped file that another program cuts short ends the program
        // with SIGBUS at the next read; read, it only reads as missing.
        Sqlite::DatabaseLockGuard lock{m_projectDatabase};
        m_projectDatabase.backend().setPragmaValue("main.mmap_size", "0");
    }
    {
        Sqlite::ExclusiveTransaction transaction{m_projectDatabase};
        ProjectStorageSchema::initialize(m_projectDatabase);
        const TreeWalk walk = walkTree(m_projectDatabase);
        refuseComponentBasesPastTheDeepest(m_projectDatabase);
        m_storage.setData(
            std::make_unique<ProjectStorage::Data>(m_storage, m_projectDatabase, observers, instanceNotifier));
        if (!walk.unreachable.empty()) {
            m_openingNotes.push_back(unreachableNodesNote(walk.unreachable));
            strandUnreachableNodes(m_storage.data(), m_projectDatabase, walk.unreachable);
        }
        if (!walk.deep.empty()) {
            m_openingNotes.push_back(deepNodesNote(walk.deep));
            hideDeepNodes(m_storage.data());
        }
        transaction.commit();
    }
    if (m_projectDatabase.journalMode() == Sqlite::JournalMode::Delete) {
        Sqlite::DatabaseLockGuard lock{m_projectDatabase};
        m_projectDatabase.setJournalMode(Sqlite::JournalMode::Wal);
    }

    if (cacheOutlivesTheRun()) {
        // The cache is read once per open and written after each pass: mapped,
        // every page of its images stayed resident, as big again as the
        // images the canvas holds; a small page cache serves those reads.
        Sqlite::DatabaseLockGuard lock{m_cacheDatabase};
        m_cacheDatabase.backend().setPragmaValue("main.mmap_size", "0");
        m_cacheDatabase.backend().execute("PRAGMA main.cache_size=-8192");
    }
    const auto initializeCache = [this] {
        Sqlite::ExclusiveTransaction transaction{m_cacheDatabase};
        ProjectCacheStorage::initializeTables(m_cacheDatabase);
        transaction.commit();
    };
    // Another program's lock, met at the opening or at the first write,
    // which the opening's look cannot miss: the cache is left to it.
    const auto leftToAnotherProgram = [this] {
        qCWarning(resourcesLog) << "Another program is using the project's cache; it is drawn without it:"
                                << m_cacheSettings.path.toStdString().c_str();
    };
    // The cache's disk may be another than the project's: one without room,
    // or failing, kept the project from opening ("the disk is full") though
    // its own file was fine. The cache is only a cache. An existing cache
    // meets such a disk at its first write.
    try {
        if (!m_cacheSettings.path.empty() && !cacheOutlivesTheRun()) {
            leftToAnotherProgram();
            initializeCache();
        } else if (!m_cacheStorage.unlessBusy(initializeCache)) {
            leftToAnotherProgram();
            m_cacheDatabase.reopenInMemory(m_cacheSettings);
            initializeCache();
        }
        m_cacheStorage.createData();
        if (cacheOutlivesTheRun())
            m_cacheStorage.keepOnlyForProjectFile(stampText(m_fileAtOpen));
    } catch (const std::exception &error) {
        if (!cacheOutlivesTheRun() || !Sqlite::isDiskFailure(error))
            throw;
        keepCacheInMemory(error);
        initializeCache();
        m_cacheStorage.createData();
    }
    m_cacheStorage.setNodeFilter([this](NodeId node) { return m_storage.fetchNode(node).id.isValid(); });
    // A large cache takes a while to clear, which would hold the page back
    // from the screen: with an event loop it is cleared a range of nodes at
    // a time once the open is done.
    if (QCoreApplication::instance()) {
        QObject::connect(&m_cacheSweepTimer, &QTimer::timeout, [this] { sweepCacheRange(); });
        m_cacheSweepTimer.start(0);
    } else {
        dropCacheOfRemovedNodes();
    }

    m_supportedImageMimeTypes = QImageReader::supportedMimeTypes();

    if (m_projectDatabase.journalMode() == Sqlite::JournalMode::Wal) {
        m_logSyncTimer.setSingleShot(true);
        m_logSyncTimer.setInterval(logSyncDelay);
        QObject::connect(&m_logSyncTimer, &QTimer::timeout, [this] { syncLog(); });
        m_projectDatabase.setLogCommitHandler([this] {
            // Without an event loop (a tool) the close alone syncs. The wait
            // starts at the first commit the log has not synced and is not
            // started again by the ones after it: a steady stream of edits
            // never pauses.
            if (QCoreApplication::instance() && !m_logSyncTimer.isActive())
                m_logSyncTimer.start();
        });
        if (QCoreApplication::instance()) {
            QObject::connect(&m_logWatcher, &QFileSystemWatcher::fileChanged, [this] {
                // A gesture's refused commit writes it back at the rollback.
                if (m_projectDatabase.isLocked())
                    return;
                Sqlite::DatabaseLockGuard lock{m_projectDatabase};
                if (m_projectDatabase.writeBackDeletedLog()) {
                    qCWarning(resourcesLog) << "Another program deleted the project's log; what it held is written "
                                               "into the file and nothing more is saved:"
                                            << m_projectPath.c_str();
                    tellOutsideChange("the log of the database file was deleted by another program after it was "
                                      "opened");
                    // The deleted log stays open, and the write-back writes
                    // it: watched on, each write-back would call the next.
                    m_logWatcher.removePaths(m_logWatcher.files());
                }
            });
            m_logWatcher.addPath(QString::fromStdString(projectDatabasePath(projectPath) + "-wal"));
        }
    }

    // The panels, the canvas and the answers of the render processes read
    // layer by layer, tens of thousands of reads in one turn of the event
    // loop when a large page opens: those outside a transaction share one
    // read transaction until the next turn, instead of taking and giving
    // back the file's read lock at each.
    if (QCoreApplication::instance()) {
        m_sharedReadsEnd.setSingleShot(true);
        m_sharedReadsEnd.setInterval(0);
        QObject::connect(&m_sharedReadsEnd, &QTimer::timeout, [this] {
            m_projectDatabase.endSharedRead();
            m_cacheDatabase.endSharedRead();
        });
        for (Sqlite::SingleThreadedDatabase *database : {&m_projectDatabase, &m_cacheDatabase}) {
            database->setSharesReads([this] {
                if (!m_sharedReadsEnd.isActive())
                    m_sharedReadsEnd.start();
            });
        }
    }
}

void ProjectResources::setOutsideChangeHandler(std::function<void(const std::exception &)> handler)
{
    m_outsideChangeHandler = std::move(handler);
}

// Queued: a failed read is noticed inside a panel's paint, where a message
// box must not open.
void ProjectResources::tellOutsideChange(const char *what)
{
    if (std::exchange(m_outsideChangeTold, true) || !QCoreApplication::instance())
        return;
    QMetaObject::invokeMethod(
        &m_logWatcher,
        [this, what] {
            if (m_outsideChangeHandler)
                m_outsideChangeHandler(Sqlite::DatabaseChangedByAnotherProgram(what));
        },
        Qt::QueuedConnection);
}

// Images of removed layers would otherwise stay for good, and with them
// their share of the file.
bool ProjectResources::dropCacheOfRemovedNodes() noexcept
{
    try {
        std::vector<int> nodes;
        {
            Sqlite::DatabaseLockGuard lock{m_projectDatabase};
            Sqlite::ReadStatement<1> statement("SELECT id FROM nodes", m_projectDatabase);
            nodes = statement.values<int>();
        }
        m_cacheStorage.keepOnlyNodes(nodes);
    } catch (const std::exception &error) {
        qCWarning(resourcesLog) << "Clearing the project cache of removed layers failed:" << error.what();
        return false;
    }
    return true;
}

// One range of about cacheSweepNodes of the project's nodes, read as they
// are now: a node made since the open keeps what the cache holds of it.
void ProjectResources::sweepCacheRange() noexcept
{
    // A gesture or a pass of the answer side that is still writing goes
    // first; meanwhile the sweep looks again now and then, not at every turn.
    if (m_cacheDatabase.isLocked() || m_projectDatabase.isLocked()) {
        m_cacheSweepTimer.setInterval(50);
        return;
    }
    m_cacheSweepTimer.setInterval(0);
    try {
        std::vector<int> nodes;
        {
            Sqlite::DatabaseLockGuard lock{m_projectDatabase};
            Sqlite::ReadStatement<1, 2> statement("SELECT id FROM nodes WHERE id >= ?1 ORDER BY id LIMIT ?2",
                                                  m_projectDatabase);
            nodes = statement.values<int>(m_cacheSweepFrom, cacheSweepNodes + 1);
        }
        const bool lastRange = nodes.size() <= std::size_t(cacheSweepNodes);
        const int last = lastRange ? std::numeric_limits<int>::max() : nodes.back() - 1;
        if (!lastRange)
            nodes.pop_back();
        // Another program reading the cache is not waited for: the range is
        // looked at again a while later.
        if (!m_cacheStorage.unlessBusy([&] { m_cacheStorage.keepOnlyNodesBetween(m_cacheSweepFrom, last, nodes); })) {
            m_cacheSweepTimer.setInterval(cacheSweepRetryMilliseconds);
            return;
        }
        if (!lastRange) {
            m_cacheSweepFrom = last + 1;
            return;
        }
        m_cacheSweepTimer.stop();
        m_cacheStorage.giveBackFreeSpace();
    } catch (const std::exception &error) {
        m_cacheSweepTimer.stop();
        qCWarning(resourcesLog) << "Clearing the project cache of removed layers failed:" << error.what();
    }
}

// A checkpoint syncs the log before it copies it and the file after, so an
// acknowledged edit survives a crash of the system too. The log is synced
// on its own first: a gesture still writing, or a file that may not be
// written back, holds the checkpoint back but not the sync.
void ProjectResources::syncLog()
{
    try {
        m_projectDatabase.syncLogFile();
    } catch (const std::exception &error) {
        qCWarning(resourcesLog) << "Syncing the project's log failed:" << error.what();
    }
    // A gesture's commit starts the wait again.
    if (!sqlite3_get_autocommit(m_projectDatabase.sqliteDatabaseHandle()))
        return;
    // Another program reading the file keeps the checkpoint from finishing;
    // waited for, it held the program three seconds after each pause of the
    // edits. The next pause or the close tries again.
    try {
        m_projectDatabase.withoutBusyWait([this] { m_projectDatabase.walCheckpointFull(); });
    } catch (const std::exception &error) {
        qCWarning(resourcesLog) << "Writing the project's log back failed:" << error.what();
    }
}

ProjectResources::~ProjectResources()
{
    for (Sqlite::SingleThreadedDatabase *database : {&m_projectDatabase, &m_cacheDatabase})
        database->setSharesReads({});
    m_logSyncTimer.stop();
    m_cacheSweepTimer.stop();
    // A cache that keeps rows of removed layers, or missed a report, is not
    // trusted at the next open.
    const bool cacheWhole = dropCacheOfRemovedNodes() && !m_cacheStorage.missedWrites();
    // Closing writes the log back only into a file that still has its name:
    // renamed behind the project, the edits would stay in a log beside the
    // old name. A checkpoint writes into the open file, wherever it is now.
    // Into a file another program cut short nothing is written: the log
    // stays beside it with the edits.
    if (m_projectDatabase.isCutShort()) {
        qCWarning(resourcesLog) << "The project file was cut short by another program; its log is kept:"
                                << m_projectPath.c_str();
        sqlite3_db_config(m_projectDatabase.sqliteDatabaseHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return;
    }
    try {
        m_projectDatabase.walCheckpointFull();
    } catch (const std::exception &error) {
        qCWarning(resourcesLog) << "Writing the project's log back failed:" << error.what();
        return;
    }
    if (cacheWhole)
        rememberFileInCache();
}

void ProjectResources::keepCacheInMemory(const std::exception &error)
{
    qCWarning(resourcesLog).noquote() << QStringLiteral("The project's cache cannot be written (%1); it is kept in "
                                                        "memory for this run: %2")
                                             .arg(QString::fromUtf8(error.what()),
                                                  QString::fromUtf8(m_cacheSettings.path.toStdString()));
    m_cacheStorage.dropData();
    m_cacheDatabase.reopenInMemory(m_cacheSettings);
}

// Only a cache file does; one in memory goes with the project.
bool ProjectResources::cacheOutlivesTheRun() const
{
    return m_cacheDatabase.databaseFilePath().toStringView() != ":memory:";
}

// Written back, the file holds what the cache was drawn of, unless another
// program put a file of its own at the path or wrote into this one.
void ProjectResources::rememberFileInCache() noexcept
{
    if (!cacheOutlivesTheRun() || m_outsideChangeTold)
        return;
    try {
        if (m_projectDatabase.hasMoved() || m_projectDatabase.wasChangedByAnotherProgram())
            return;
        const Sqlite::BasicDatabase::FileState now = Sqlite::BasicDatabase::fileState(
            projectDatabasePath(m_projectPath));
        if (m_fileAtOpen.valid && (now.device != m_fileAtOpen.device || now.inode != m_fileAtOpen.inode))
            return;
        m_cacheStorage.rememberProjectFile(stampText(now));
    } catch (const std::exception &error) {
        qCWarning(resourcesLog) << "Noting the project file in its cache failed:" << error.what();
    }
}

} // namespace DesignerCore
