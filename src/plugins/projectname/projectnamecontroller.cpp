/*
 * Answers the name, folder and file stem from a held copy of the manager's current entry. A rename
 * is only requested here; the copy changes when the manager calls back as its observer, and
 * nameChanged follows.
 */
#include "projectnamecontroller.h"

namespace ProjectName {

ProjectNameController::ProjectNameController(ProjectManagement::ProjectManager &manager)
    : m_manager(&manager)
    , m_current(manager.currentProject())
{
    manager.addObserver(this);
}

ProjectNameController::~ProjectNameController()
{
    m_manager->removeObserver(this);
}

void ProjectNameController::setName(const QString &name)
{
    if (!m_current || isNameTaken(name))
        return;
    try {
        m_manager->renameProject(*m_current, name.toStdString());
    } catch (const std::exception &) {
        // Bindings to the name read the unchanged one again.
        emit nameChanged();
    }
}

bool ProjectNameController::isNameTaken(const QString &name) const
{
    const std::string wanted = name.toStdString();
    for (const ProjectManagement::ProjectEntry &entry : m_manager->projects()) {
        // Paths tell the open project apart from others, so its own name does not count as taken:
        // with "A" open, "A" is taken only if an entry at another path also bears it.
        if (entry.name == wanted && (!m_current || entry.path != m_current->path))
            return true;
    }
    return false;
}

QString ProjectNameController::name() const
{
    return m_current ? QString::fromStdString(m_current->name) : QString();
}

QString ProjectNameController::projectDirectory() const
{
    return m_current ? QString::fromStdString(m_current->path.parent_path().string()) : QString();
}

QString ProjectNameController::originalFileBaseName() const
{
    return m_current ? QString::fromStdString(m_current->path.stem().string()) : QString();
}

void ProjectNameController::currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry)
{
    m_current = entry;
    emit nameChanged();
}

void ProjectNameController::projectRenamed(const ProjectManagement::ProjectEntry &oldEntry,
                                           const ProjectManagement::ProjectEntry &newEntry)
{
    // The held copy still has the path from before the rename, so it is matched against oldEntry;
    // renames of other projects are ignored.
    if (!m_current || m_current->path != oldEntry.path)
        return;
    m_current = newEntry;
    emit nameChanged();
}

} // namespace ProjectName
