#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ProjectManagement {

// The name itself when it is free; otherwise the first free candidate of the
// pattern with %1 the name's base and %2 a number counting up from the
// name's trailing number, as wide as that number was ("Page 09" gives
// "Page 10", "Untitled" gives "Untitled 1", "2024" gives "2024 1").
QString makeUniqueName(const QString &name,
                       const std::function<bool(const QString &)> &exists,
                       const QString &pattern = QStringLiteral("%1 %2"));

// UTF-8 names.
std::string makeUniqueName(std::string_view name,
                           const std::function<bool(std::string_view)> &exists,
                           std::string_view pattern = "%1 %2");

// Throws std::runtime_error for a name that cannot be a project file name in
// the folder: empty, "." or "..", with a slash, NUL or another control
// character.
void checkProjectName(std::string_view name);

// folder / (unique name + ".orvex"); only the disk is asked. Checks the name
// first, that the result lies directly in the folder and that its file
// name, with the companions beside it, is not too long to be made.
std::filesystem::path uniqueProjectFilePath(std::string_view name, const std::filesystem::path &folder);

} // namespace ProjectManagement
