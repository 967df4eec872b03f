#include "projectcachepath.h"

#include "projectfilecheck.h"

#include <sqlite/sqlitedatabase.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QLoggingCategory>

#include <system_error>

namespace DesignerCore {

namespace {

Q_LOGGING_CATEGORY(cachePathLog, "zel.designercore.projectcache", QtWarningMsg)

} // namespace

std::optional<std::filesystem::path> projectCacheDatabasePath(const std::filesystem::path &cacheFolder,
                                                              std::string_view projectPath,
                                                              bool projectFileExisted)
{
    if (projectPath.empty() || cacheFolder.empty())
        return std::nullopt;

    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(projectPath.data(),
                                                                      static_cast<qsizetype>(projectPath.size())),
                                                       QCryptographicHash::Md5)
                                  .toHex();
    std::filesystem::path cacheFile = cacheFolder / (digest.toStdString() + ".orvexCache");

    std::error_code error;
    std::filesystem::create_directories(cacheFile.parent_path(), error);
    if (error)
        return std::nullopt;

    if (!projectFileExisted) {
        for (const char *suffix : {"", "-wal", "-shm"}) {
            std::filesystem::path stale = cacheFile;
            stale += suffix;
            std::filesystem::remove(stale, error);
        }
    }

    // A folder or file left to another user (one run under sudo) would keep
    // the project from opening, or its cache from being written; the cache
    // is only a cache, so one that may not be written is replaced, or kept
    // in memory for this run.
    if (mayNotWrite(cacheFile.parent_path())) {
        qCWarning(cachePathLog) << "The projects cache folder may not be written:" << cacheFile.parent_path().c_str()
                                << "- the cache is kept for this run only";
        return std::nullopt;
    }
    if (std::filesystem::exists(cacheFile, error) && mayNotWrite(cacheFile)) {
        std::filesystem::remove(cacheFile, error);
        if (error) {
            qCWarning(cachePathLog) << "The project cache file may not be written:" << cacheFile.c_str()
                                    << "- the cache is kept for this run only";
            return std::nullopt;
        }
    }

    // The cache holds every layer's pixels and texts: no more readable than
    // a private project.
    Sqlite::makeDatabaseFilesPrivate(cacheFile.string());
    return cacheFile;
}

void makeProjectCachesPrivate(const std::filesystem::path &cacheFolder) noexcept
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator entry(cacheFolder, error), end; !error && entry != end; entry.increment(error)) {
        // A link is left alone: only the program's own files are narrowed.
        if (entry->path().extension() == ".orvexCache" && entry->symlink_status(error).type() == fs::file_type::regular)
            Sqlite::makeDatabaseFilesPrivate(entry->path().string());
    }
}

} // namespace DesignerCore
