#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace DesignerCore {

// Where the cache database of a project lives: the lower-case hexadecimal MD5
// of the project path's UTF-8 text followed by ".orvexCache", inside the
// cache folder, whose missing parents are created. Nothing when either path
// is empty or the folder cannot be created or written; a cache file that
// may not be written is removed. For a project whose file did not
// exist before, stale cache files at that place (with their "-wal" and
// "-shm" companions) are removed first.
std::optional<std::filesystem::path> projectCacheDatabasePath(const std::filesystem::path &cacheFolder,
                                                              std::string_view projectPath,
                                                              bool projectFileExisted);

// Takes group and others' access from every project cache in the folder,
// the ones of projects not opened in this run among them: an earlier
// version made them as readable as the umask let it.
void makeProjectCachesPrivate(const std::filesystem::path &cacheFolder) noexcept;

} // namespace DesignerCore
