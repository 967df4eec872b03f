#pragma once

#include "projectentry.h"

#include <designercore/projectstorage/projectstorage.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DesignerCore {
class ProjectModel;
class ProjectResources;
} // namespace DesignerCore

namespace Instances {
class ConnectionManagerInterface;
class InstanceNotifier;
class PuppetAnswerHandler;
} // namespace Instances

namespace ProjectManagement {

using UndoAvailability = std::function<void(bool canUndo, bool canRedo)>;

// What the activator works with; lives as long as the plugin.
struct ProjectActivatorData
{
    std::filesystem::path cacheFolder;
    // The slot through which others read the active project storage.
    DesignerCore::ProjectStorageInterface **publishedStorage = nullptr;
    DesignerCore::ProjectModel *projectModel = nullptr;
    DesignerCore::ProjectModelObservers *modelObservers = nullptr;
    // The puppet side: what the model tells the puppets, what they answer,
    // and their processes. Any of them may be missing.
    Instances::InstanceNotifier *instanceNotifier = nullptr;
    Instances::PuppetAnswerHandler *puppetView = nullptr;
    Instances::ConnectionManagerInterface *puppetConnection = nullptr;
    std::unique_ptr<DesignerCore::ProjectResources> resources;
    // The entry the resources were built for.
    OptionalProjectEntry activeEntry;
    UndoAvailability availability = [](bool, bool) {};
    // Starts the puppets if they wait for the first frame still.
    std::function<void()> startPuppets = [] {};
    // Takes over puppets that did not start again after a project was
    // closed; unset, the failure passes to the caller.
    std::function<void(const std::exception &)> puppetStartFailed;
    bool shuttingDown = false;
    // The puppets were started again by a deactivation and have had no
    // project since, so they hold no scene; cleared when they stop.
    bool puppetsFresh = false;
};

// Turns a project entry into the live project, attached to the project
// model, and back. At most one project is active.
class ProjectActivator
{
public:
    explicit ProjectActivator(ProjectActivatorData &data);
    virtual ~ProjectActivator();

    // The caller deactivates the previous project first. A new project that
    // cannot be set up leaves no file behind and nothing active.
    virtual void activate(const ProjectEntry &entry);
    // A new display name of the active project.
    virtual void updateActiveEntry(const ProjectEntry &entry);
    virtual void deactivate();
    virtual OptionalProjectEntry activeProject() const;
    // Writes the active project's log into its file, so that a copy of the
    // file alone holds every change; nothing for another path.
    virtual void checkpoint(const std::filesystem::path &path);
    // What the user should be told about the active project's file.
    virtual std::vector<std::string> openingNotes() const;
    // Told once when another program's change to the active project's file
    // is noticed outside an edit.
    virtual void setOutsideChangeHandler(std::function<void(const std::exception &)> handler);
    DesignerCore::ProjectModel *projectModel() const noexcept { return m_data.projectModel; }

protected:
    virtual void setApplicationIdOfNewProject(DesignerCore::ProjectResources &resources);

private:
    ProjectActivatorData &m_data;
};

} // namespace ProjectManagement
