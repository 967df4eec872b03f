#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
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

enum class FileReadError { CannotOpen, TooLarge };
using FileRead = std::expected<QByteArray, FileReadError>;
enum class FileReadExtent { Whole, Head };

// The bytes of a file another program may have put there: only a regular
// file is read (a symbolic link is followed and the opened file checked),
// opened without blocking, so that a FIFO or a device cannot stall the
// caller. Whole refuses a file of more than limit bytes, also one that grows
// past it while read; Head reads its first limit bytes.
FileRead readRegularFile(const QString &path, qint64 limit, FileReadExtent extent = FileReadExtent::Whole);

} // namespace FileUtils

} // namespace Utils
