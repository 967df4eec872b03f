#include "uniquename.h"

#include "projectentry.h"

#include <QRegularExpression>

#include <stdexcept>
#include <system_error>

#include <climits>

#include <unistd.h>

namespace ProjectManagement {

QString makeUniqueName(const QString &name, const std::function<bool(const QString &)> &exists, const QString &pattern)
{
    if (!exists(name))
        return name;

    static const QRegularExpression numbered(QStringLiteral(R"(^(\D.*?)\s*(\d+)$)"));
    QString base = name;
    qulonglong number = 0;
    int width = 0;
    if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch()) {
        base = match.captured(1);
        const QString digits = match.captured(2);
        number = digits.toULongLong();
        width = int(digits.size());
    }

    for (;;) {
        ++number;
        const QString candidate = pattern.arg(base, QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')));
        if (!exists(candidate))
            return candidate;
    }
}

std::string makeUniqueName(std::string_view name,
                           const std::function<bool(std::string_view)> &exists,
                           std::string_view pattern)
{
    const QString unique = makeUniqueName(
        QString::fromUtf8(name),
        [&](const QString &candidate) { return exists(candidate.toStdString()); },
        QString::fromUtf8(pattern));
    return unique.toStdString();
}

void checkProjectName(std::string_view name)
{
    bool valid = !name.empty() && name != "." && name != "..";
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '/' || byte < 0x20 || byte == 0x7f)
            valid = false;
    }
    if (!valid)
        throw std::runtime_error("Invalid project name.");
}

namespace {

// The longest companion SQLite puts beside the file: the rollback journal
// it writes while a new file is set up, before the log takes over.
constexpr std::string_view longestCompanion = "-journal";
// The longest path SQLite opens on this platform.
constexpr std::size_t longestDatabasePath = 512;

// A file SQLite could not create or open is refused before it is tried.
void checkProjectPathLength(const std::filesystem::path &path)
{
    long nameMax = ::pathconf(path.parent_path().c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    // An absolute path, as SQLite makes it, must fit too.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (path.filename().string().size() + longestCompanion.size() > std::size_t(nameMax)
        || (error ? path : absolute).string().size() >= longestDatabasePath) {
        throw std::runtime_error("The project name is too long.");
    }
}

} // namespace

std::filesystem::path uniqueProjectFilePath(std::string_view name, const std::filesystem::path &folder)
{
    checkProjectName(name);
    const std::string unique = makeUniqueName(name, [&](std::string_view candidate) {
        // The entry itself, not what it points to: a link whose target is
        // gone still takes the name.
        std::error_code error;
        return std::filesystem::exists(
            std::filesystem::symlink_status(folder / (std::string(candidate) + projectFileExtension), error));
    });
    std::filesystem::path path = folder / (unique + projectFileExtension);
    // The name must not lead out of the folder.
    const auto asFolder = [](const std::filesystem::path &folderPath) { return (folderPath / "").lexically_normal(); };
    if (asFolder(path.parent_path()) != asFolder(folder) || path.stem().string() != unique)
        throw std::runtime_error("Invalid project name.");
    checkProjectPathLength(path);
    return path;
}

} // namespace ProjectManagement
