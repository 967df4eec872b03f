#include "thumbnailresources.h"

#include <designercore/imagecache/imagecachequeue.h>
#include <designercore/imagecache/imagecachestorage.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqliteexception.h>

#include <QLoggingCategory>

#include <chrono>
#include <limits>
#include <system_error>

namespace ProjectThumbnails {

Q_LOGGING_CATEGORY(thumbnailsLog, "zel.projectthumbnails", QtWarningMsg)

namespace {

std::unique_ptr<Sqlite::Database> openInMemory()
{
    Sqlite::DatabaseSettings settings;
    settings.path = Utils::InlinePathString(":memory:");
    settings.journalMode = Sqlite::JournalMode::Memory;
    return std::make_unique<Sqlite::Database>(settings);
}

std::unique_ptr<Sqlite::Database> openFile(const std::filesystem::path &folder)
{
    Sqlite::DatabaseSettings settings;
    const std::string path = (folder / "projectThumbnails.db").generic_string();
    Sqlite::makeDatabaseFilesPrivate(path);
    settings.path = Utils::InlinePathString(path);
    settings.journalMode = Sqlite::JournalMode::Wal;
    // The connection keeps its lock from the first read to the close, so
    // only the open and the set-up can meet another program's: one that
    // reads the file (a backup) would hold up the start, which goes on
    // with the thumbnails in memory at once instead.
    settings.busyTimeout = Sqlite::DatabaseSettings::noBusyWait;
    return std::make_unique<Sqlite::Database>(settings);
}

} // namespace

ThumbnailResources::ThumbnailResources(const std::filesystem::path &folder)
{
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            qCWarning(thumbnailsLog) << "Cannot create the thumbnail folder" << folder.c_str() << ":"
                                     << error.message().c_str() << "- thumbnails are kept for this run only";
        } else {
            // A broken or unreadable thumbnail file must not stop the
            // program: the thumbnails are only a cache.
            try {
                m_database = openFile(folder);
                m_storage = std::make_unique<DesignerCore::ImageCacheStorage>(*m_database);
            } catch (const std::exception &exception) {
                qCWarning(thumbnailsLog) << "Cannot use the thumbnail database in" << folder.c_str() << ":"
                                         << exception.what() << "- thumbnails are kept for this run only";
                m_storage.reset();
                m_database.reset();
            }
        }
    }
    if (!m_database) {
        m_database = openInMemory();
        m_storage = std::make_unique<DesignerCore::ImageCacheStorage>(*m_database);
    }
    m_imageCache = std::make_unique<DesignerCore::ImageCacheQueue>(*m_storage);
}

ThumbnailResources::~ThumbnailResources()
{
    // The worker must be gone before the statements and the database go.
    m_imageCache.reset();
    m_storage.reset();
    m_database.reset();
}

std::string ThumbnailResources::key(const std::filesystem::path &path)
{
    return path.generic_string();
}

long long ThumbnailResources::timeStamp(const std::filesystem::path &path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::numeric_limits<long long>::max();
    const auto systemTime = std::chrono::clock_cast<std::chrono::system_clock>(time);
    return std::chrono::duration_cast<std::chrono::seconds>(systemTime.time_since_epoch()).count();
}

void ThumbnailResources::projectRenamed(const ProjectManagement::ProjectEntry &oldEntry,
                                        const ProjectManagement::ProjectEntry &newEntry)
{
    const std::string oldKey = key(oldEntry.path);
    const std::string newKey = key(newEntry.path);
    if (oldKey == newKey)
        return;
    try {
        const auto image = m_storage->fetchImage(oldKey, -1);
        if (!image)
            return;
        const QImage smallImage = m_storage->fetchSmallImage(oldKey, -1).value_or(QImage{});
        const QImage midSizeImage = m_storage->fetchMidSizeImage(oldKey, -1).value_or(QImage{});
        const long long mtime = m_storage->fetchModifiedImageTime(oldKey);
        m_storage->storeImage(newKey, mtime, *image, midSizeImage, smallImage);
    } catch (const std::exception &exception) {
        // The observer is called from the project manager; a lost thumbnail
        // is not worth failing the rename for.
        qCWarning(thumbnailsLog) << "Cannot copy the thumbnail of" << oldKey.c_str() << ":" << exception.what();
    }
}

} // namespace ProjectThumbnails
