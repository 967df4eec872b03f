#include "projectrepository.h"

#include "failurereason.h"

#include "projectmanagementtr.h"
#include "uniquename.h"

#include <coreplugin/icore.h>
#include <sqlite/sqlitebackup.h>
#include <utils/fileutils.h>

#include <QFile>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace ProjectManagement {

Q_LOGGING_CATEGORY(repositoryLog, "zel.projectmanagement.repository", QtWarningMsg)

namespace {

namespace fs = std::filesystem;

[[noreturn]] void throwNotFound()
{
    throw std::runtime_error("Project not found in repository.");
}

fs::path withSuffix(const fs::path &path, const char *suffix)
{
    fs::path result = path;
    result += suffix;
    return result;
}

// Another program may write the source meanwhile, and a session that ended
// without closing it left its last edits in the log: SQLite copies one
// committed state, log included. The copy is made beside the destination
// and moved into place, so a failure leaves an earlier file there as it
// was. Companions of that earlier file go: SQLite cannot tell a log of
// another database and would replay it into the copy.
void copyProjectFile(const fs::path &source, const fs::path &destination)
{
    constexpr long long busyTimeout = 3000;
    fs::path partial = destination;
    partial += ".copying";
    removeProjectFiles(partial);
    Sqlite::copyDatabaseFile(source.string(), partial.string(), busyTimeout);
    std::error_code error;
    for (const char *suffix : projectFileCompanions)
        fs::remove(withSuffix(destination, suffix), error);
    fs::rename(partial, destination, error);
    if (error) {
        removeProjectFiles(partial);
        throw std::system_error(error);
    }
}

// The desktop's trash lives in the user's data folder, which a new account
// may not have yet; the trash itself is made by Qt, its parents are not.
// Folders made here are the user's alone, as the desktop makes them.
void makeUserDataFolder()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (location.isEmpty())
        return;
    std::error_code error;
    fs::path missing = Utils::toPath(location);
    std::vector<fs::path> toMake;
    while (!missing.empty() && !fs::exists(missing, error) && missing != missing.parent_path()) {
        toMake.push_back(missing);
        missing = missing.parent_path();
    }
    for (auto folder = toMake.rbegin(); folder != toMake.rend(); ++folder) {
        if (!fs::create_directory(*folder, error) && error)
            return;
        fs::permissions(*folder, fs::perms::owner_all, error);
    }
}

bool moveToTrash(const fs::path &path)
{
    makeUserDataFolder();
    return QFile::moveToTrash(Utils::toQString(path));
}

// A project's name is a file name: far shorter than this.
constexpr qint64 pendingNameLimit = 4096;

// The name the open project takes once it closes, kept beside its file so
// that a session killed before then still gives it that name.
fs::path pendingNamePath(const fs::path &path)
{
    return withSuffix(path, "-rename");
}

// Another program's file in its place (a FIFO, a device, something large)
// is no name: reading it must neither block the scan nor fill the memory.
std::optional<std::string> pendingName(const fs::path &path)
{
    const Utils::FileUtils::FileRead bytes
        = Utils::FileUtils::readRegularFile(Utils::toQString(pendingNamePath(path)), pendingNameLimit);
    if (!bytes)
        return std::nullopt;
    const QString name = QString::fromUtf8(*bytes).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

void keepPendingName(const fs::path &path, const std::string &name)
{
    std::error_code error;
    if (path.stem().string() == name) {
        fs::remove(pendingNamePath(path), error);
        return;
    }
    QSaveFile file(Utils::toQString(pendingNamePath(path)));
    // The name is the project's, no more readable than its file; set on the
    // file being written, before the rename gives it its name.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(QByteArray::fromStdString(name)) < 0 || !file.commit())
        throw std::runtime_error("Failed to keep the new project name: " + file.errorString().toStdString());
}

bool lessByPath(const ProjectEntry &first, const ProjectEntry &second)
{
    return first.path < second.path;
}

} // namespace

bool isProjectFile(const fs::directory_entry &entry)
{
    std::error_code error;
    return entry.is_regular_file(error) && entry.path().extension() == projectFileExtension;
}

void removeProjectFiles(const fs::path &path)
{
    std::error_code error;
    fs::remove(path, error);
    for (const char *suffix : projectFileCompanions)
        fs::remove(withSuffix(path, suffix), error);
    fs::remove(pendingNamePath(path), error);
}

bool MessageBoxFolderAccessQuestion::askRetry(const QString &title, const QString &message)
{
    QString text = message.toHtmlEscaped();
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    text += QLatin1String("<p>")
            + Tr::tr("Make sure your user may read and write the folder above, for example with <code>chmod u+rwx "
                     "&lt;folder&gt;</code>. If the application runs sandboxed, grant it access to that folder: for "
                     "Flatpak use <code>flatpak override --user --filesystem=&lt;folder&gt;</code>, for Snap run "
                     "<code>snap connect &lt;snap&gt;:home</code>.")
            + QLatin1String("</p>");
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Retry | QMessageBox::Abort,
                    Core::ICore::parentWidgetForDialogs());
    box.setDefaultButton(QMessageBox::Retry);
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                | Qt::LinksAccessibleByKeyboard);
    box.exec();
    // Only Retry tries again: a box closed by the program's exit (which
    // rejects modal boxes) counts as Abort, or the question would come back.
    return box.clickedButton() == box.button(QMessageBox::Retry);
}

ProjectRepository::ProjectRepository(fs::path folder, FolderAccessQuestion &accessQuestion, std::function<void()> abort)
    : m_folder(std::move(folder))
    , m_accessQuestion(accessQuestion)
    , m_abort(std::move(abort))
{}

ProjectRepository::~ProjectRepository() = default;

ProjectEntries::iterator ProjectRepository::find(const fs::path &path)
{
    return std::ranges::find(m_entries, path, &ProjectEntry::path);
}

bool ProjectRepository::contains(const fs::path &path) const
{
    return std::ranges::find(m_entries, path, &ProjectEntry::path) != m_entries.end();
}

void ProjectRepository::insertSorted(const ProjectEntry &entry)
{
    m_entries.insert(std::ranges::lower_bound(m_entries, entry, lessByPath), entry);
}

ProjectEntry ProjectRepository::createProject(std::string_view name)
{
    std::error_code error;
    if (!fs::exists(m_folder, error))
        fs::create_directories(m_folder, error);

    const fs::path path = uniqueProjectFilePath(name, m_folder);
    // Leftovers of an earlier file of that name would be read into the new
    // database when it is opened.
    for (const char *suffix : projectFileCompanions)
        fs::remove(withSuffix(path, suffix), error);

    ProjectEntry entry = ProjectEntry::fromPath(path);
    insertSorted(entry);
    return entry;
}

void ProjectRepository::renameProject(ProjectEntry &entry, std::string_view newName)
{
    const auto found = find(entry.path);
    if (found == m_entries.end())
        throwNotFound();
    if (entry.path.stem() == fs::path(newName)) {
        std::error_code error;
        fs::remove(pendingNamePath(entry.path), error);
        return;
    }

    const fs::path newPath = uniqueProjectFilePath(newName, m_folder);
    std::error_code error;
    fs::rename(entry.path, newPath, error);
    if (error)
        throw std::runtime_error("Failed to rename project file: " + error.message());
    // Unwritten changes of the project live in its companions.
    for (const char *suffix : projectFileCompanions) {
        const fs::path companion = withSuffix(entry.path, suffix);
        if (fs::exists(companion, error)) {
            fs::rename(companion, withSuffix(newPath, suffix), error);
            if (error)
                qCWarning(repositoryLog) << "Failed to rename" << Utils::toQString(companion) << error.message().c_str();
        }
    }

    fs::remove(pendingNamePath(entry.path), error);

    m_entries.erase(found);
    entry = ProjectEntry::fromPath(newPath);
    insertSorted(entry);
}

void ProjectRepository::renameProjectLater(ProjectEntry &entry, std::string_view newName)
{
    const auto found = find(entry.path);
    if (found == m_entries.end())
        throwNotFound();

    std::string name(newName);
    if (entry.path.stem() != fs::path(newName))
        name = uniqueProjectFilePath(newName, m_folder).stem().string();
    keepPendingName(entry.path, name);
    found->name = name;
    entry.name = name;
}

bool ProjectRepository::isRenamePending(const ProjectEntry &entry) const
{
    std::error_code error;
    return fs::exists(entry.path, error) && entry.path.stem().string() != entry.name;
}

void ProjectRepository::removeProject(const ProjectEntry &entry)
{
    const auto found = find(entry.path);
    if (found == m_entries.end())
        throwNotFound();
    if (!moveToTrash(entry.path))
        throw std::runtime_error("Unable to move file to trash");
    std::error_code error;
    for (const char *suffix : projectFileCompanions) {
        const fs::path companion = withSuffix(entry.path, suffix);
        if (fs::exists(companion, error) && !moveToTrash(companion))
            fs::remove(companion, error);
    }
    fs::remove(pendingNamePath(entry.path), error);
    m_entries.erase(found);
}

void ProjectRepository::exportProject(const ProjectEntry &entry, const fs::path &destination)
{
    if (!contains(entry.path))
        throw std::runtime_error("Project does not belong to the repository.");

    std::error_code error;
    if (fs::equivalent(entry.path, destination, error))
        return;

    try {
        copyProjectFile(entry.path, destination);
    } catch (const std::exception &failure) {
        // Shown to the user in words; the log keeps the database layer's class.
        qCWarning(repositoryLog) << "Exporting" << Utils::toQString(entry.path) << "failed:" << failure.what();
        throw std::runtime_error("Failed to export project file: " + failureReason(failure));
    }
}

ProjectEntry ProjectRepository::importProject(const fs::path &source)
{
    std::error_code error;
    const QString sourceText = Utils::toQString(source);
    if (!fs::exists(source, error)) {
        throw std::runtime_error(Tr::tr("The project file does not exist: %1").arg(sourceText).toStdString());
    }
    if (!fs::is_regular_file(source, error)) {
        throw std::runtime_error(Tr::tr("The project file is not a regular file: %1").arg(sourceText).toStdString());
    }
    if (source.extension() != projectFileExtension) {
        throw std::runtime_error(Tr::tr("The file does not have the project file extension (%1): %2")
                                     .arg(QLatin1String(projectFileExtension), sourceText)
                                     .toStdString());
    }

    ProjectEntry entry = createProject(source.stem().string());
    try {
        copyProjectFile(source, entry.path);
    } catch (const std::exception &failure) {
        std::erase(m_entries, entry);
        qCWarning(repositoryLog) << "Copying" << Utils::toQString(source) << "failed:" << failure.what();
        throw std::runtime_error("Failed to copy project file: " + failureReason(failure));
    }
    return entry;
}

const ProjectEntries &ProjectRepository::entries() const
{
    return m_entries;
}

void ProjectRepository::rescan()
{
    // A rescan from the question's own event loop (the welcome page shows
    // meanwhile) would ask again over it.
    if (m_aborted || m_asking)
        return;
    std::error_code error;
    fs::create_directories(m_folder, error);

    for (;;) {
        ProjectEntries entries;
        try {
            for (const fs::directory_entry &entry : fs::directory_iterator(m_folder)) {
                if (!isProjectFile(entry))
                    continue;
                ProjectEntry project = ProjectEntry::fromPath(entry.path());
                if (std::optional<std::string> name = pendingName(project.path))
                    project.name = *std::move(name);
                entries.push_back(std::move(project));
            }
        } catch (const fs::filesystem_error &failure) {
            const QString message = Tr::tr("Access to the projects folder was denied:\n%1\n\nSystem message: %2\n\n"
                                           "Grant access, then choose Retry. Abort closes the application.")
                                        .arg(Utils::toNativePath(failure.path1()),
                                             QString::fromLocal8Bit(failure.code().message()));
            m_asking = true;
            const auto answered = qScopeGuard([this] { m_asking = false; });
            if (m_accessQuestion.askRetry(Tr::tr("Cannot access the projects folder"), message))
                continue;
            m_aborted = true;
            if (m_abort)
                m_abort();
            return;
        }
        std::ranges::sort(entries, lessByPath);
        m_entries = std::move(entries);
        return;
    }
}

void ProjectRepository::forgetProject(const ProjectEntry &entry)
{
    std::erase(m_entries, entry);
}

} // namespace ProjectManagement
