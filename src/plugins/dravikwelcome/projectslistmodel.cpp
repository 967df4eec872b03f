/*
 * Keeps a local copy of the project manager's list and serves it to QML views row by row. Commands
 * from the views go to the manager or the transfer dialog; they don't touch the copy themselves,
 * which follows through the observer callbacks projectRenamed() and projectsChanged(). File times
 * are read from disk whenever a role asks for them, while the relative texts are measured against
 * the stored m_now. A timer moves m_now forward and is stopped while a project is open.
 */
#include "projectslistmodel.h"

#include <projectmanagement/failurereason.h>
#include <utils/fileutils.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace DravikWelcome {

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString reasonOf(const std::exception &error)
{
    return fromUtf8(ProjectManagement::failureReason(error));
}

QDateTime fileTime(const std::filesystem::path &path, QFileDevice::FileTime which)
{
    return QFileInfo(Utils::toQString(path)).fileTime(which);
}

// An open project's edits go to its log first and reach the file itself
// only when the log is written back, so the file's own time can be minutes
// behind the last edit.
QDateTime editedTime(const std::filesystem::path &path)
{
    const QString file = Utils::toQString(path);
    const QDateTime own = QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
    // A missing project file gives an invalid time, which relativeTimeText() turns into a dash; a
    // leftover log must not hide that.
    if (!own.isValid())
        return own;
    const QDateTime log = QFileInfo(file + QStringLiteral("-wal")).fileTime(QFileDevice::FileModificationTime);
    // The later time wins: a file written at 10:00 with a log written at 10:07 counts as edited at
    // 10:07.
    return log.isValid() && log > own ? log : own;
}

// The first pattern parts a capitalized word from what precedes it, the second a capital from a
// small letter or digit before it. "myHTTPServer" becomes "myHTTP Server", then "my HTTP Server",
// and last "My HTTP Server".
QString splitCamelCase(const QString &baseName)
{
    static const QRegularExpression words(QStringLiteral("(.)([A-Z][a-z]+)"));
    static const QRegularExpression humps(QStringLiteral("([a-z0-9])([A-Z])"));
    QString text = baseName;
    text.replace(words, QStringLiteral("\\1 \\2"));
    text.replace(humps, QStringLiteral("\\1 \\2"));
    if (!text.isEmpty())
        text = text.left(1).toUpper() + text.mid(1);
    return text;
}

QString description(const std::filesystem::path &path)
{
    const QFileInfo info(Utils::toQString(path));
    // Where the file system gives no birth time, the invalid date prints as empty text.
    const QString created = info.fileTime(QFileDevice::FileBirthTime).toString(Qt::TextDate);
    const QString edited = editedTime(path).toString(Qt::TextDate);
    // The editor version is not recorded in projects yet.
    qWarning() << "getEditorVersion" << "Invalid version for " << QDir(Utils::toQString(path));
    return splitCamelCase(info.baseName()) + "\n\n"
           + ProjectsListModel::tr("Created: %1").arg(created) + "\n"
           + ProjectsListModel::tr("Last Edited: %1").arg(edited) + "\n"
           + ProjectsListModel::tr("Unknown editor version: %1").arg(QStringLiteral("1.0.0"));
}

} // namespace

ProjectsListModel::ProjectsListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // One minute, the smallest unit relativeTimeText() shows; a shorter interval would mostly
    // repeat the same texts.
    m_refreshTimer.setInterval(60000);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ProjectsListModel::tick);
}

ProjectsListModel::~ProjectsListModel()
{
    // The manager would otherwise keep a pointer to a destroyed observer.
    if (m_projectManager)
        m_projectManager->removeObserver(this);
}

// Takes a fresh copy of the list inside a model reset, so views drop everything they knew of the
// former manager. Null is allowed and leaves an empty model that observes nobody.
void ProjectsListModel::setProjectManager(ProjectManagement::ProjectManager *projectManager)
{
    // Never stay registered with a manager that is no longer ours.
    if (m_projectManager)
        m_projectManager->removeObserver(this);
    m_projectManager = projectManager;
    beginResetModel();
    m_projects = projectManager ? projectManager->projects() : ProjectManagement::ProjectEntries{};
    endResetModel();
    if (!projectManager)
        return;
    projectManager->addObserver(this);
    m_now = QDateTime::currentDateTime();
    // The relative texts are kept current only while no project is open; currentProjectChanged()
    // applies the same rule later.
    if (projectManager->currentProject())
        m_refreshTimer.stop();
    else
        m_refreshTimer.start();
}

void ProjectsListModel::setProjectTransferDialog(ProjectCommands::ProjectTransferDialog *dialog)
{
    if (m_transferDialog != dialog)
        m_transferDialog = dialog;
}

int ProjectsListModel::rowCount(const QModelIndex &) const
{
    return int(m_projects.size());
}

// Picks the largest unit that fits and rounds down: 90 seconds give "1m", and 10 days (864000 s)
// give "1w". Below 60 seconds, and for a file time later than now, the age stays empty and the
// text says "just now".
QString ProjectsListModel::relativeTimeText(const QDateTime &fileTime, const QDateTime &now, bool created)
{
    if (!fileTime.isValid())
        return QString(QChar(0x2014));
    const qint64 seconds = fileTime.secsTo(now);
    QString age;
    if (seconds >= 604800)
        age = QStringLiteral("%1w").arg(seconds / 604800);
    else if (seconds >= 86400)
        age = QStringLiteral("%1d").arg(seconds / 86400);
    else if (seconds >= 3600)
        age = QStringLiteral("%1h").arg(seconds / 3600);
    else if (seconds >= 60)
        age = QStringLiteral("%1m").arg(seconds / 60);
    const char *context = "Zel::DravikWelcome";
    if (created) {
        return age.isEmpty() ? QCoreApplication::translate(context, "Created just now")
                             : QCoreApplication::translate(context, "Created %1 ago").arg(age);
    }
    return age.isEmpty() ? QCoreApplication::translate(context, "Edited just now")
                         : QCoreApplication::translate(context, "Edited %1 ago").arg(age);
}

QString ProjectsListModel::previewUrl(const std::filesystem::path &path)
{
    // "%", "#" and "?" would otherwise end or bend the image id: a file named
    // "A#1" would lose its thumbnail and "Q%41" would show that of "QA".
    QString id = Utils::toQString(path);
    // "%" has to be replaced first. Done last, it would also hit the "%" of the new codes: "A#1"
    // would become "A%231" and then "A%25231", which decodes once to the wrong name "A%231".
    id.replace('%', QStringLiteral("%25")).replace('#', QStringLiteral("%23")).replace('?', QStringLiteral("%3F"));
    return QStringLiteral("image://project_preview/") + id;
}

QVariant ProjectsListModel::data(const QModelIndex &index, int role) const
{
    // An index from before a removal can point past the end, so the row is checked against the
    // current list before it is used.
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= rowCount())
        return {};
    const ProjectManagement::ProjectEntry &entry = m_projects[std::size_t(index.row())];
    switch (role) {
    case ProjectNameRole:
        return fromUtf8(entry.name);
    case ProjectIndexRole:
        return index.row();
    case FilePathRole:
        return Utils::toQString(entry.path);
    case PrettyFilePathRole:
        return Utils::toNativePath(entry.path);
    case PreviewUrlRole:
        return previewUrl(entry.path);
    case TagDataRole:
        return QStringLiteral("Project Tag");
    case FileModificationTimeRole:
        // Nothing is cached here, so announcing a changed role is enough to make views fetch the
        // file's present time.
        return editedTime(entry.path);
    case FileBirthTimeRole:
        return fileTime(entry.path, QFileDevice::FileBirthTime);
    case DescriptionRole:
        return description(entry.path);
    case LastEditedTimeTextRole:
        // Measured against m_now instead of the clock, so all rows share one reference time and it
        // moves only where m_now is set.
        return relativeTimeText(editedTime(entry.path), m_now, false);
    case CreatedTimeTextRole:
        return relativeTimeText(fileTime(entry.path, QFileDevice::FileBirthTime), m_now, true);
    case ProjectDirectoryRole:
        return Utils::toQString(entry.path.parent_path());
    case FileBaseNameRole:
        return Utils::toQString(entry.path.stem());
    default:
        return {};
    }
}

// QML delegates reach a role only by the name given here, so a new role needs an entry in this
// table as well as a case in data().
QHash<int, QByteArray> ProjectsListModel::roleNames() const
{
    return {{ProjectNameRole, "projectName"},
            {ProjectIndexRole, "projectIndex"},
            {FilePathRole, "filePath"},
            {PrettyFilePathRole, "prettyFilePath"},
            {PreviewUrlRole, "previewUrl"},
            {TagDataRole, "tagData"},
            {FileModificationTimeRole, "fileModificationTime"},
            {FileBirthTimeRole, "fileBirthTime"},
            {DescriptionRole, "description"},
            {LastEditedTimeTextRole, "lastEditedTimeText"},
            {CreatedTimeTextRole, "createdTimeText"},
            {ProjectDirectoryRole, "projectDirectory"},
            {FileBaseNameRole, "fileBaseName"}};
}

// Also false without a manager, so callers may use m_projectManager once this has returned true.
bool ProjectsListModel::isValidIndex(int projectIndex) const
{
    return m_projectManager && projectIndex >= 0 && projectIndex < rowCount();
}

void ProjectsListModel::openProjectAt(int projectIndex)
{
    if (!isValidIndex(projectIndex))
        return;
    // The manager has shown the failure; it must not leave this QML call.
    try {
        m_projectManager->openProject(m_projects[std::size_t(projectIndex)]);
    } catch (const std::exception &error) {
        qWarning() << "Failed to open project:" << error.what();
    }
}

void ProjectsListModel::duplicateProjectAt(int projectIndex)
{
    if (!isValidIndex(projectIndex))
        return;
    // A copy, not a reference: if the manager reports a change during the call, projectsChanged()
    // may move or erase the elements of m_projects, and the name is still needed for the failure
    // text. Renaming and deleting copy for the same reason.
    const ProjectManagement::ProjectEntry entry = m_projects[std::size_t(projectIndex)];
    try {
        m_projectManager->importProject(entry.path);
    } catch (const std::exception &error) {
        reportFailure("Failed to duplicate project:", error, tr("Duplicate Project"),
                      tr("\"%1\" could not be duplicated: %2").arg(fromUtf8(entry.name), reasonOf(error)));
    }
}

void ProjectsListModel::renameProjectAt(int projectIndex, const QString &newName)
{
    if (!isValidIndex(projectIndex))
        return;
    const ProjectManagement::ProjectEntry entry = m_projects[std::size_t(projectIndex)];
    try {
        // The row is not edited here; it changes when the manager calls projectRenamed().
        m_projectManager->renameProject(entry, newName.toStdString());
    } catch (const std::exception &error) {
        reportFailure("Failed to rename project:", error, tr("Rename Project"),
                      tr("\"%1\" could not be renamed: %2").arg(fromUtf8(entry.name), reasonOf(error)));
    }
}

void ProjectsListModel::exportProjectAt(int projectIndex)
{
    // Without a dialog, or with a row out of range, the command is silently ignored.
    if (isValidIndex(projectIndex) && m_transferDialog)
        m_transferDialog->exportProject(m_projects[std::size_t(projectIndex)]);
}

void ProjectsListModel::deleteProjectAt(int projectIndex)
{
    if (!isValidIndex(projectIndex))
        return;
    const ProjectManagement::ProjectEntry entry = m_projects[std::size_t(projectIndex)];
    try {
        // The row disappears only when the manager reports the removal through projectsChanged(),
        // so a failed removal leaves the list as it was.
        m_projectManager->deleteProject(entry);
    } catch (const std::exception &error) {
        reportFailure("Failed to delete project:", error, tr("Remove Project"),
                      tr("\"%1\" could not be removed: %2").arg(fromUtf8(entry.name), reasonOf(error)));
    }
}

void ProjectsListModel::createNewProject()
{
    if (!m_projectManager)
        return;
    try {
        m_projectManager->createProject("Untitled");
    } catch (const std::exception &error) {
        reportFailure("Failed to create project:", error, tr("New Project"),
                      tr("The project could not be created: %1").arg(reasonOf(error)));
    }
}

void ProjectsListModel::reloadPeripheralData()
{
    // An empty list has no first or last row to name in the signal. m_now is left alone, so the
    // texts may change here only because a file's time did.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1),
                         {FileModificationTimeRole, FileBirthTimeRole, LastEditedTimeTextRole, CreatedTimeTextRole});
}

void ProjectsListModel::importProject()
{
    if (m_transferDialog)
        m_transferDialog->importProject();
}

int ProjectsListModel::projectIndexOf(const QString &filePath) const
{
    if (filePath.isEmpty())
        return -1;
    // Also -1 for a path that has left the list, which lets a view notice that the project it
    // remembered is gone.
    return rowOf(Utils::toPath(filePath));
}

void ProjectsListModel::reportFailure(const char *logPrefix, const std::exception &error, const QString &title,
                                      const QString &text)
{
    // The log gets the raw exception text, while the page gets the translated title and text
    // through the signal.
    qWarning() << logPrefix << error.what();
    emit actionFailed(title, text);
}

// The rows below an insert or removal now answer another projectIndex; views
// that call back by it must hear of that, or they act on a neighbour.
void ProjectsListModel::indicesChangedFrom(int row)
{
    // After the last row was removed, or a row was added at the end, row equals rowCount() and
    // there is nothing below to announce.
    if (row < rowCount())
        emit dataChanged(index(row), index(rowCount() - 1), {ProjectIndexRole});
}

void ProjectsListModel::tick()
{
    // Moved before the signal, because views may read the texts again while it is being emitted.
    m_now = QDateTime::currentDateTime();
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {LastEditedTimeTextRole, CreatedTimeTextRole});
}

int ProjectsListModel::rowOf(const std::filesystem::path &path) const
{
    // Paths are compared as written, without asking the disk, so two spellings of the same file do
    // not match.
    const auto found = std::ranges::find(m_projects, path, &ProjectManagement::ProjectEntry::path);
    return found == m_projects.end() ? -1 : int(found - m_projects.begin());
}

void ProjectsListModel::currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry)
{
    if (entry) {
        m_refreshTimer.stop();
        return;
    }
    m_refreshTimer.start();
    // Set before the reload, so the texts are right at once after a project closes instead of up
    // to a minute later.
    m_now = QDateTime::currentDateTime();
    reloadPeripheralData();
}

void ProjectsListModel::projectRenamed(const ProjectManagement::ProjectEntry &oldEntry,
                                       const ProjectManagement::ProjectEntry &newEntry)
{
    // Looked up by the old path, since the copy still holds the old entry. The project keeps its
    // row.
    const int row = rowOf(oldEntry.path);
    if (row < 0)
        return;
    m_projects[std::size_t(row)] = newEntry;
    // No roles are named, which means all of them: name, paths, preview and times all come from
    // the replaced entry.
    emit dataChanged(index(row), index(row));
}

void ProjectsListModel::projectsChanged(const ProjectManagement::ProjectEntries &removed,
                                        const ProjectManagement::ProjectEntries &added)
{
    // With no rows yet, one reset with the manager's whole list replaces many single inserts, and
    // both arguments can be ignored.
    if (m_projects.empty()) {
        beginResetModel();
        m_projects = m_projectManager->projects();
        endResetModel();
        return;
    }
    // Another program may add or remove thousands of files at once: each
    // list is looked up once, not for every entry.
    if (!removed.empty()) {
        std::unordered_set<std::string> gone;
        for (const ProjectManagement::ProjectEntry &entry : removed)
            gone.insert(entry.path.native());
        // Goes from the bottom up, so an erase never shifts a row still to be visited. With A, B,
        // C, D and B and D gone, row 3 is erased first and then row 1, after which C is told its
        // new index 1.
        for (int row = rowCount(); row-- > 0;) {
            if (!gone.contains(m_projects[std::size_t(row)].path.native()))
                continue;
            beginRemoveRows({}, row, row);
            m_projects.erase(m_projects.begin() + row);
            endRemoveRows();
            indicesChangedFrom(row);
        }
    }
    if (added.empty())
        return;
    // Guards against a second row for a project the copy already has, or one that is listed twice
    // in added.
    std::unordered_set<std::string> present;
    for (const ProjectManagement::ProjectEntry &entry : m_projects)
        present.insert(entry.path.native());
    // The manager's list decides where new rows go; added only says which projects to look for.
    const ProjectManagement::ProjectEntries current = m_projectManager->projects();
    std::unordered_map<std::string, std::size_t> positions;
    for (std::size_t position = 0; position < current.size(); ++position)
        positions.try_emplace(current[position].path.native(), position);
    for (const ProjectManagement::ProjectEntry &entry : added) {
        if (present.contains(entry.path.native()))
            continue;
        const auto found = positions.find(entry.path.native());
        // An added project that the manager no longer lists gets no row.
        if (found == positions.end())
            continue;
        // The copy can be shorter than the manager's list while rows are still being added. With A
        // and B here and D at position 3 there, min(3, 2) puts D at row 2, the end; C, at position
        // 2, then goes in before it.
        const int row = std::min(int(found->second), rowCount());
        beginInsertRows({}, row, row);
        m_projects.insert(m_projects.begin() + row, current[found->second]);
        endInsertRows();
        present.insert(entry.path.native());
        // The new row is announced by the insert itself, so only the rows after it need their
        // index refreshed.
        indicesChangedFrom(row + 1);
    }
}

} // namespace DravikWelcome
