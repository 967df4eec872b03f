#include "projectcachepath.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <system_error>

namespace DesignerCore {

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

    return cacheFile;
}

} // namespace DesignerCore
