#include "projectmanager.h"

#include "projectactivator.h"
#include "projectrepository.h"

#include <posthog/telemetry.h>

#include <glaze/json/write.hpp>

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <stdexcept>

namespace ProjectManagement {

Q_LOGGING_CATEGORY(managerLog, "zel.projectmanagement", QtWarningMsg)

namespace {

struct OpenedEventProperties
{
    long long duration_ms = 0;
};

std::string openedEventProperties(long long milliseconds)
{
    std::string json;
    if (const auto error = glz::write_json(OpenedEventProperties{milliseconds}, json))
        throw std::runtime_error("write_json error: " + glz::format_error(error, json));
    return json;
}

ProjectEntries::iterator findByPath(ProjectEntries &entries, const std::filesystem::path &path)
{
    return std::ranges::find(entries, path, &ProjectEntry::path);
}

} // namespace

struct ProjectManager::Shared
{
    ProjectRepository &repository;
    ProjectActivator &activator;
    ProjectEntries openList;
};

ProjectManager::ProjectManager(ProjectRepository &repository, ProjectActivator &activator)
    : m_shared(std::make_unique<Shared>(repository, activator, ProjectEntries{}))
{}

ProjectManager::~ProjectManager()
{
    try {
        closeAllProjects();
    } catch (const std::exception &error) {
        qCWarning(managerLog) << "Closing the projects failed:" << error.what();
    }
}

template<typename Notification>
void ProjectManager::notify(Notification &&notification)
{
    for (std::size_t index = 0; index < m_observers.size(); ++index)
        notification(*m_observers[index]);
}

void ProjectManager::openProject(const ProjectEntry &requested)
{
    const ProjectEntry entry = requested;
    if (const OptionalProjectEntry current = currentProject(); current && current->path == entry.path)
        return;
    if (!m_shared->repository.contains(entry.path))
        return;

    ProjectEntries &openList = m_shared->openList;
    if (findByPath(openList, entry.path) == openList.end()) {
        openList.push_back(entry);
        notify([&](ProjectManagerObserver &observer) { observer.projectOpened(entry); });
    }

    QElapsedTimer timer;
    timer.start();
    activate(entry);
    Telemetry::trackEvent(u"project_opened", openedEventProperties(timer.elapsed()));
}

void ProjectManager::activate(const ProjectEntry &entry)
{
    const OptionalProjectEntry old = m_shared->activator.activeProject();
    if (old)
        m_shared->activator.deactivate();
    m_shared->activator.activate(entry);
    notify([&](ProjectManagerObserver &observer) { observer.currentProjectChanged(entry); });
    if (old)
        applyPendingRename(*old);
}

void ProjectManager::deactivate()
{
    const OptionalProjectEntry old = m_shared->activator.activeProject();
    m_shared->activator.deactivate();
    notify([](ProjectManagerObserver &observer) { observer.currentProjectChanged(std::nullopt); });
    if (old)
        applyPendingRename(*old);
}

void ProjectManager::applyPendingRename(const ProjectEntry &entry)
{
    if (!m_shared->repository.isRenamePending(entry))
        return;
    ProjectEntry renamed = entry;
    m_shared->repository.renameProject(renamed, entry.name);
    reportRename(entry, renamed);
}

void ProjectManager::reportRename(const ProjectEntry &oldEntry, const ProjectEntry &newEntry)
{
    ProjectEntries &openList = m_shared->openList;
    if (const auto found = findByPath(openList, oldEntry.path); found != openList.end())
        *found = newEntry;
    if (const OptionalProjectEntry current = currentProject(); current && current->path == oldEntry.path)
        m_shared->activator.updateActiveEntry(newEntry);
    notify([&](ProjectManagerObserver &observer) { observer.projectRenamed(oldEntry, newEntry); });
}

OptionalProjectEntry ProjectManager::close(const ProjectEntry &entry)
{
    ProjectEntries &openList = m_shared->openList;
    const auto found = findByPath(openList, entry.path);
    if (found == openList.end())
        return std::nullopt;
    // Switching projects replaces renamed entries in place and appends
    // nothing, so the position stays.
    const std::size_t index = std::size_t(found - openList.begin());

    Telemetry::trackEvent(u"project_closed");

    if (const OptionalProjectEntry current = currentProject(); current && current->path == entry.path) {
        if (index + 1 < openList.size()) {
            const ProjectEntry next = openList[index + 1];
            openProject(next);
        } else if (index == 0) {
            deactivate();
        } else {
            const ProjectEntry previous = openList[index - 1];
            openProject(previous);
        }
    }

    // A pending rename may have given the file its new name meanwhile.
    const ProjectEntry closing = openList.at(index);
    notify([&](ProjectManagerObserver &observer) { observer.projectClosed(closing); });
    openList.erase(openList.begin() + std::ptrdiff_t(index));
    return closing;
}

void ProjectManager::closeProject(const ProjectEntry &entry)
{
    close(entry);
}

void ProjectManager::renameProject(const ProjectEntry &entry, std::string_view newName)
{
    if (!m_shared->repository.contains(entry.path))
        throw std::runtime_error("Project not found in repository.");
    if (entry.name == newName)
        return;

    const ProjectEntry oldEntry = entry;
    ProjectEntry renamed = entry;
    if (const OptionalProjectEntry current = currentProject(); current && current->path == entry.path)
        m_shared->repository.renameProjectLater(renamed, newName);
    else
        m_shared->repository.renameProject(renamed, newName);
    reportRename(oldEntry, renamed);
}

void ProjectManager::deleteProject(const ProjectEntry &entry)
{
    const ProjectEntry removed = close(entry).value_or(entry);
    m_shared->repository.removeProject(removed);
    notify([&](ProjectManagerObserver &observer) { observer.projectsChanged({removed}, {}); });
}

void ProjectManager::exportProject(const ProjectEntry &entry, const std::filesystem::path &destination)
{
    // The open project's last edits may still sit in its log.
    m_shared->activator.checkpoint(entry.path);
    m_shared->repository.exportProject(entry, destination);
}

ProjectEntry ProjectManager::importProject(const std::filesystem::path &source)
{
    m_shared->activator.checkpoint(source);
    const ProjectEntry entry = m_shared->repository.importProject(source);
    notify([&](ProjectManagerObserver &observer) { observer.projectsChanged({}, {entry}); });
    return entry;
}

void ProjectManager::closeAllProjects()
{
    if (m_shared->openList.empty())
        return;
    deactivate();
    const ProjectEntries open = m_shared->openList;
    for (auto entry = open.rbegin(); entry != open.rend(); ++entry) {
        notify([&](ProjectManagerObserver &observer) { observer.projectClosed(*entry); });
        std::erase(m_shared->openList, *entry);
    }
}

void ProjectManager::deactivateCurrentProject()
{
    deactivate();
}

void ProjectManager::addObserver(ProjectManagerObserver *observer)
{
    m_observers.push_back(observer);
}

void ProjectManager::removeObserver(ProjectManagerObserver *observer)
{
    std::erase(m_observers, observer);
}

ProjectEntry ProjectManager::createProject(std::string_view name)
{
    const ProjectEntry entry = m_shared->repository.createProject(name);
    m_shared->openList.push_back(entry);
    notify([&](ProjectManagerObserver &observer) { observer.projectOpened(entry); });

    try {
        activate(entry);
    } catch (...) {
        // The activator left no file behind; nothing may list the project.
        if (findByPath(m_shared->openList, entry.path) != m_shared->openList.end()) {
            notify([&](ProjectManagerObserver &observer) { observer.projectClosed(entry); });
            std::erase(m_shared->openList, entry);
        }
        m_shared->repository.forgetProject(entry);
        throw;
    }

    notify([&](ProjectManagerObserver &observer) { observer.projectsChanged({}, {entry}); });
    refreshProjects();
    return entry;
}

OptionalProjectEntry ProjectManager::currentProject() const
{
    return m_shared->activator.activeProject();
}

void ProjectManager::refreshProjects()
{
    const ProjectEntries old = m_shared->repository.entries();
    m_shared->repository.rescan();
    const ProjectEntries current = m_shared->repository.entries();

    if (std::ranges::equal(old, current, {}, &ProjectEntry::path, &ProjectEntry::path))
        return;

    ProjectEntries removed;
    ProjectEntries added;
    auto before = old.begin();
    auto after = current.begin();
    while (before != old.end() || after != current.end()) {
        if (after == current.end() || (before != old.end() && before->path < after->path)) {
            removed.push_back(*before++);
        } else if (before == old.end() || after->path < before->path) {
            added.push_back(*after++);
        } else {
            ++before;
            ++after;
        }
    }
    notify([&](ProjectManagerObserver &observer) { observer.projectsChanged(removed, added); });
}

ProjectEntries ProjectManager::projects() const
{
    return m_shared->repository.entries();
}

ProjectEntries ProjectManager::openProjects() const
{
    return m_shared->openList;
}

} // namespace ProjectManagement
