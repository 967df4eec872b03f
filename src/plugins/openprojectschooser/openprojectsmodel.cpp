/*
 * Shows the project manager's open projects as list rows and turns requests made by row number
 * into calls on the manager. A request never edits the rows itself: the manager reports back
 * through the observer methods, which keep m_entries and m_current in step once setProjectManager
 * has filled them. Entries are matched by path, and updateIndex signals only when the current row
 * differs from the one last announced.
 */
#include "openprojectsmodel.h"

#include <QLoggingCategory>
#include <QMetaObject>

namespace OpenProjectsChooser {

Q_STATIC_LOGGING_CATEGORY(chooserLog, "zel.openprojectschooser", QtWarningMsg)

using ProjectManagement::ProjectEntry;

namespace {

// An error leaving a QML call or a queued call would end the program.
template<typename Function>
void logging(const char *what, Function &&function)
{
    try {
        function();
    } catch (const std::exception &error) {
        qCWarning(chooserLog) << what << error.what();
    }
}

} // namespace

OpenProjectsModel::OpenProjectsModel(QObject *parent)
    : QAbstractListModel(parent)
{}

OpenProjectsModel::~OpenProjectsModel()
{
    // The manager knows this object as an observer, so it has to let go of it before the object
    // dies.
    if (m_manager)
        m_manager->removeObserver(this);
}

void OpenProjectsModel::setProjectManager(ProjectManagement::ProjectManager *manager)
{
    m_manager = manager;
    if (!manager)
        return;
    const auto open = manager->openProjects();
    m_entries.insert(m_entries.end(), open.begin(), open.end());
    m_current = manager->currentProject();
    // Starting again from -1, updateIndex signals only if one of the copied rows is the current
    // project.
    m_lastIndex = -1;
    updateIndex();
    manager->addObserver(this);
}

int OpenProjectsModel::currentProjectIndex() const
{
    return m_current ? rowOf(m_current->path) : -1;
}

bool OpenProjectsModel::isRow(int index) const
{
    return m_manager && index >= 0 && index < rowCount();
}

// The entry is copied when the request is made, so rows that move before the call runs cannot
// redirect it. Closing rows 0 and 1 in one handler closes the first two projects, though the
// second stands at row 0 by then.
template<typename Call>
void OpenProjectsModel::queue(int index, Call call)
{
    if (!isRow(index))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, entry = m_entries[std::size_t(index)], call] {
            // The manager may have been set to null between the request and this turn of the event
            // loop.
            if (m_manager)
                logging("Failed to change the open project:", [&] { call(*m_manager, entry); });
        },
        Qt::QueuedConnection);
}

void OpenProjectsModel::switchToProject(int index)
{
    queue(index, [](ProjectManagement::ProjectManager &manager, const ProjectEntry &entry) { manager.openProject(entry); });
}

void OpenProjectsModel::closeProject(int index)
{
    queue(index, [](ProjectManagement::ProjectManager &manager, const ProjectEntry &entry) { manager.closeProject(entry); });
}

void OpenProjectsModel::renameProject(int index, const QString &newName)
{
    if (!isRow(index) || newName.trimmed().isEmpty())
        return;
    // A copy, because the rename comes back through projectRenamed, which overwrites this row
    // while the call is still running.
    const ProjectEntry entry = m_entries[std::size_t(index)];
    logging("Failed to rename project:", [&] { m_manager->renameProject(entry, newName.toStdString()); });
}

int OpenProjectsModel::rowCount(const QModelIndex &parent) const
{
    if (!m_manager || parent.isValid())
        return 0;
    return int(m_entries.size());
}

QVariant OpenProjectsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ProjectEntry &entry = m_entries[std::size_t(index.row())];
    // The name can differ from the file: an entry named Renamed with the path /p/First.orvex gives
    // Renamed, First and /p.
    switch (role) {
    case NameRole:
        return QString::fromStdString(entry.name);
    case OriginalNameRole:
        return QString::fromStdString(entry.path.stem().string());
    case PathRole:
        return QString::fromStdString(entry.path.parent_path().generic_string());
    default:
        return {};
    }
}

QHash<int, QByteArray> OpenProjectsModel::roleNames() const
{
    return {{NameRole, "name"}, {OriginalNameRole, "originalName"}, {PathRole, "path"}};
}

int OpenProjectsModel::rowOf(const std::filesystem::path &path) const
{
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].path == path)
            return int(row);
    }
    return -1;
}

void OpenProjectsModel::updateIndex()
{
    const int index = currentProjectIndex();
    if (index == m_lastIndex)
        return;
    m_lastIndex = index;
    emit currentProjectIndexChanged();
}

void OpenProjectsModel::currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry)
{
    m_current = entry;
    updateIndex();
}

void OpenProjectsModel::projectOpened(const ProjectEntry &entry)
{
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.push_back(entry);
    endInsertRows();
}

void OpenProjectsModel::projectClosed(const ProjectEntry &entry)
{
    const int row = rowOf(entry.path);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
    // Closing a row above the current one shifts it: with row 2 current, closing row 0 makes the
    // index 1.
    updateIndex();
}

void OpenProjectsModel::projectRenamed(const ProjectEntry &oldEntry, const ProjectEntry &newEntry)
{
    const int row = rowOf(oldEntry.path);
    if (row < 0)
        return;
    m_entries[std::size_t(row)] = newEntry;
    // m_current is a copy of its own. If a rename changes the path and the old one stayed here,
    // rowOf would find no row and the index would read -1.
    if (m_current && m_current->path == oldEntry.path)
        m_current = newEntry;
    // The empty role list tells views that every role may have changed.
    emit dataChanged(index(row), index(row), {});
}

} // namespace OpenProjectsChooser
