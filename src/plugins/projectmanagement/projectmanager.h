#pragma once

#include "projectentry.h"

#include <QMetaType>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ProjectManagement {

class ProjectActivator;
class ProjectRepository;

// Told about the project set, the open list and the current project. Not
// owned by the manager; observers must not add or remove observers while
// they are called.
class ProjectManagerObserver
{
public:
    virtual void currentProjectChanged(const OptionalProjectEntry &entry) {}
    // Appended to the open list.
    virtual void projectOpened(const ProjectEntry &entry) {}
    // About to leave the open list.
    virtual void projectClosed(const ProjectEntry &entry) {}
    virtual void projectRenamed(const ProjectEntry &oldEntry, const ProjectEntry &newEntry) {}
    virtual void projectsChanged(const ProjectEntries &removed, const ProjectEntries &added) {}

protected:
    ~ProjectManagerObserver() = default;
};

// A project that could not be opened; the message names the file and what
// is wrong with it, and has been shown already.
class ProjectOpenFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Shows the user what went wrong, or what a project that opened lacks.
using ProjectMessageHandler = std::function<void(const std::string &title, const std::string &text)>;

// The one place where projects are opened, created, renamed, closed and
// deleted. Several projects can be open; at most one is current, the one
// attached to the project model. Failures are standard exceptions whose
// message is the text to show.
class ProjectManager
{
public:
    ProjectManager(ProjectRepository &repository, ProjectActivator &activator);
    virtual ~ProjectManager();
    ProjectManager(const ProjectManager &) = delete;
    ProjectManager &operator=(const ProjectManager &) = delete;

    virtual void openProject(const ProjectEntry &entry);
    virtual void closeProject(const ProjectEntry &entry);
    virtual void renameProject(const ProjectEntry &entry, std::string_view newName);
    virtual void deleteProject(const ProjectEntry &entry);
    virtual void exportProject(const ProjectEntry &entry, const std::filesystem::path &destination);
    virtual ProjectEntry importProject(const std::filesystem::path &source);
    virtual void closeAllProjects();
    virtual void deactivateCurrentProject();
    virtual void addObserver(ProjectManagerObserver *observer);
    virtual void removeObserver(ProjectManagerObserver *observer);
    virtual ProjectEntry createProject(std::string_view name);
    virtual OptionalProjectEntry currentProject() const;
    virtual void refreshProjects();
    virtual ProjectEntries projects() const;
    virtual ProjectEntries openProjects() const;

    // Every open path reports through this, so none has to show the
    // message itself; the default logs it.
    void setMessageHandler(ProjectMessageHandler handler);
    // Logs the message and shows it through the handler.
    void report(const std::string &title, const std::string &text) const;

private:
    struct Shared;

    template<typename Notification>
    void notify(Notification &&notification);
    void activate(const ProjectEntry &entry);
    // Detaches the current project; a failing puppet restart afterwards is
    // returned, not thrown, so that the caller can finish its step first.
    std::optional<std::string> detachCurrent();
    void deactivate();
    void reportFailedSave(const std::exception &error) const;
    void reportOpeningNotes(const ProjectEntry &entry);
    void refreshAfterFailedOpen();
    void applyPendingRename(const ProjectEntry &entry);
    void reportRename(const ProjectEntry &oldEntry, const ProjectEntry &newEntry);
    // The entry as it left the open list, renamed on the way if need be.
    OptionalProjectEntry close(const ProjectEntry &entry);

    std::vector<ProjectManagerObserver *> m_observers;
    std::unique_ptr<Shared> m_shared;
};

} // namespace ProjectManagement

Q_DECLARE_METATYPE(ProjectManagement::ProjectManager *)
