#pragma once

#include <QString>

#include <filesystem>

namespace Utils {

// The path in generic form ("/" between components).
QString toQString(const std::filesystem::path &path);
// The path with the platform's native separators.
QString toNativePath(const std::filesystem::path &path);
// The path a Qt text names, without a detour through the local 8-bit encoding.
std::filesystem::path toPath(const QString &path);

namespace FileUtils {

// The UTF-8 text of a Qt resource (a name starting with ":"); empty on failure.
QString readTextFile(const QString &fileName);

} // namespace FileUtils

} // namespace Utils
