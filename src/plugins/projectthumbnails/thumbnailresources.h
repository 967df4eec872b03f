#pragma once

#include <projectmanagement/projectmanager.h>

#include <filesystem>
#include <memory>

namespace Sqlite {
class Database;
}

namespace DesignerCore {
class ImageCacheQueue;
class ImageCacheStorage;
} // namespace DesignerCore

namespace ProjectThumbnails {

// The thumbnail database in a folder, its storage and the asynchronous cache
// over it. Follows project renames so a project keeps its thumbnail.
class ThumbnailResources final : public ProjectManagement::ProjectManagerObserver
{
public:
    // An empty folder, or one that cannot be made or opened, gives an
    // in-memory database: thumbnails then last for the run only.
    explicit ThumbnailResources(const std::filesystem::path &folder);
    ~ThumbnailResources();
    ThumbnailResources(const ThumbnailResources &) = delete;
    ThumbnailResources &operator=(const ThumbnailResources &) = delete;

    Sqlite::Database &database() const { return *m_database; }
    DesignerCore::ImageCacheStorage &storage() const { return *m_storage; }
    DesignerCore::ImageCacheQueue &imageCache() const { return *m_imageCache; }

    // The key of a file: its path in generic form.
    static std::string key(const std::filesystem::path &path);
    // The file's modification time in whole seconds since the epoch; the
    // largest 64-bit value for a missing file so nothing stored is current.
    static long long timeStamp(const std::filesystem::path &path);

    void projectRenamed(const ProjectManagement::ProjectEntry &oldEntry,
                        const ProjectManagement::ProjectEntry &newEntry) override;

private:
    std::unique_ptr<Sqlite::Database> m_database;
    std::unique_ptr<DesignerCore::ImageCacheStorage> m_storage;
    std::unique_ptr<DesignerCore::ImageCacheQueue> m_imageCache;
};

} // namespace ProjectThumbnails
