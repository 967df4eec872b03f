/*
 * Keeps the list of open projects and the one active project in step and tells the observers what
 * changed. Switching goes through activate and deactivate, which detach the old project before
 * anything else happens. The activator knows what is active, the repository knows the files, and
 * the open list here holds the tabs. A rename of the active project waits until that project is
 * detached, so a path may change in the middle of a switch. Failures are turned into texts for the
 * user and sent through report to the handler set from outside.
 */
#include "projectmanager.h"

#include "failurereason.h"
#include "projectactivator.h"
#include "projectrepository.h"

#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/projectmodel.h>
#include <posthog/telemetry.h>
#include <sqlite/sqliteexception.h>

#include <glaze/json/write.hpp>

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <format>
#include <stdexcept>

namespace ProjectManagement {

Q_LOGGING_CATEGORY(managerLog, "zel.projectmanagement", QtWarningMsg)

// Glaze reflects member names only of types with linkage.
struct OpenedEventProperties
{
    long long duration_ms = 0;
};

namespace {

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

// What is wrong with the file, in the user's words.
std::string openFailureReason(const std::exception &error)
{
    if (dynamic_cast<const DesignerCore::ProjectFileRefused *>(&error))
        return error.what();
    if (dynamic_cast<const DesignerCore::IdOutOfRange *>(&error))
        return std::string("ids out of range (") + error.what() + ")";
    if (dynamic_cast<const DesignerCore::NodeTreeCycle *>(&error))
        return std::string("damaged (") + error.what() + ")";
    if (dynamic_cast<const Sqlite::NotADatabase *>(&error))
        return "not an Orvex project";
    if (dynamic_cast<const Sqlite::DatabaseIsCorrupt *>(&error))
        return "damaged";
    // Asked before the general SQLite case below, so that a failure the user can act on is not
    // called damaged.
    if (std::optional<std::string> reason = actionableFailureReason(error))
        return *std::move(reason);
    if (const auto *withMessage = dynamic_cast<const Sqlite::ExceptionWithMessage *>(&error);
        withMessage && !withMessage->message().isEmpty()) {
        return "damaged (" + withMessage->message().toStdString() + ")";
    }
    return failureReason(error);
}

// The reason goes in as a clause without a full stop, which the format adds, as in: "a.orvex"
// cannot be opened: damaged.
std::string openFailureText(const ProjectEntry &entry, const std::exception &error)
{
    return std::format("\"{}\" cannot be opened: {}.", entry.path.string(), openFailureReason(error));
}

const std::string openTitle = "Open Project";
const std::string saveTitle = "Changes Not Saved";

} // namespace

// The repository and the activator are not owned and must outlive the manager. Being behind a
// pointer, this state can be changed from const methods, as reportFailedSave does with toldReason.
struct ProjectManager::Shared
{
    ProjectRepository &repository;
    ProjectActivator &activator;
    ProjectEntries openList;
    ProjectMessageHandler messageHandler;
    // Why the open project is no longer saved, once the designer was told:
    // each later edit refused for the same reason would stack another box
    // on the first.
    std::string toldReason;
};

ProjectManager::ProjectManager(ProjectRepository &repository, ProjectActivator &activator)
    : m_shared(std::make_unique<Shared>(repository, activator, ProjectEntries{}, ProjectMessageHandler{}, std::string{}))
{}

// Installed in the project model by activate. The first failure for a reason is reported; repeats
// are dropped until another reason comes or a project is activated successfully, which clears
// toldReason. Three edits in a row refused with the same reason give one message.
void ProjectManager::reportFailedSave(const std::exception &error) const
{
    const OptionalProjectEntry current = m_shared->activator.activeProject();
    const std::string file = current ? "\"" + current->path.string() + "\"" : std::string("The project");
    std::string reason = failureReason(error);
    if (reason == m_shared->toldReason)
        return;
    report(saveTitle,
           std::format("{} could not be saved: {}. The last change was taken back; everything saved before it "
                       "is kept.",
                       file,
                       reason));
    m_shared->toldReason = std::move(reason);
}

void ProjectManager::setMessageHandler(ProjectMessageHandler handler)
{
    m_shared->messageHandler = std::move(handler);
}

// Logs first, so the text is kept when no handler is set or the handler throws. A standard
// exception from the handler ends here, since some callers report while they handle an error of
// their own.
void ProjectManager::report(const std::string &title, const std::string &text) const
{
    qCWarning(managerLog).noquote() << QString::fromStdString(title) << QString::fromStdString(text);
    if (!m_shared->messageHandler)
        return;
    try {
        m_shared->messageHandler(title, text);
    } catch (const std::exception &error) {
        qCWarning(managerLog) << "Showing a message failed:" << error.what();
    }
}

ProjectManager::~ProjectManager()
{
    // The handler captures this, and the model may outlive the manager.
    if (DesignerCore::ProjectModel *model = m_shared->activator.projectModel())
        model->setSaveFailureHandler({});
    try {
        closeAllProjects();
    } catch (const std::exception &error) {
        qCWarning(managerLog) << "Closing the projects failed:" << error.what();
    }
}

// Goes by index and rereads the size, so an observer that adds another during its callback does
// not invalidate the loop; the new one is told as well.
template<typename Notification>
void ProjectManager::notify(Notification &&notification)
{
    for (std::size_t index = 0; index < m_observers.size(); ++index)
        notification(*m_observers[index]);
}

// Makes a project the active one and gives it a tab if it has none. The active project and a path
// the repository does not know are left alone without an error; a failure to open is reported and
// then thrown as ProjectOpenFailed.
void ProjectManager::openProject(const ProjectEntry &requested)
{
    const ProjectEntry entry = requested;
    if (const OptionalProjectEntry current = currentProject(); current && current->path == entry.path)
        return;
    if (!m_shared->repository.contains(entry.path))
        return;

    ProjectEntries &openList = m_shared->openList;
    // Remembered because a failed activation takes back just the tab this call made.
    const bool added = findByPath(openList, entry.path) == openList.end();
    if (added) {
        openList.push_back(entry);
        notify([&](ProjectManagerObserver &observer) { observer.projectOpened(entry); });
    }

    QElapsedTimer timer;
    timer.start();
    bool missing = false;
    try {
        // Opening a file that went away since it was listed would create
        // an empty project in its place.
        std::error_code error;
        // exists also returns false when the check itself fails, with error set; that case goes on
        // to activate, which meets the real cause. Only a definite absence counts as missing.
        if (!std::filesystem::exists(entry.path, error) && !error) {
            missing = true;
            throw DesignerCore::ProjectFileRefused(DesignerCore::ProjectFileRefused::Reason::Missing, {});
        }
        activate(entry);
    } catch (const std::exception &error) {
        // A file that does not open gets no tab of its own; one that is
        // gone loses the tab it had.
        if ((added || missing) && findByPath(openList, entry.path) != openList.end()) {
            notify([&](ProjectManagerObserver &observer) { observer.projectClosed(entry); });
            std::erase_if(openList, [&](const ProjectEntry &open) { return open.path == entry.path; });
        }
        const std::string text = openFailureText(entry, error);
        report(openTitle, text);
        if (missing)
            refreshAfterFailedOpen();
        throw ProjectOpenFailed(text);
    }
    Telemetry::trackEvent(u"project_opened", openedEventProperties(timer.elapsed()));
}

// Separates two failures of deactivate: with a project still active the exception goes on,
// otherwise the detach is done and the failed restart comes back as text for the caller to report
// after the switch.
std::optional<std::string> ProjectManager::detachCurrent()
{
    try {
        m_shared->activator.deactivate();
    } catch (const std::exception &error) {
        // Past the detach only the puppet restart can fail; the project is
        // gone either way and the interface has to say so.
        if (m_shared->activator.activeProject())
            throw;
        return "The render processes could not be restarted: " + failureReason(error);
    }
    return std::nullopt;
}

// Switches in a fixed order: detach the old project, attach the new one, tell the observers, then
// apply the old project's pending rename and report. If the new one fails, the old one is
// activated again and the first exception still reaches the caller.
void ProjectManager::activate(const ProjectEntry &entry)
{
    const OptionalProjectEntry old = m_shared->activator.activeProject();
    std::optional<std::string> restartFailure;
    if (old)
        restartFailure = detachCurrent();
    // Whatever the panel, tool or client that wrote does with the error, a
    // step that was not saved is gone: the user learns it here.
    if (DesignerCore::ProjectModel *model = m_shared->activator.projectModel())
        model->setSaveFailureHandler([this](const std::exception &error) { reportFailedSave(error); });
    try {
        m_shared->activator.activate(entry);
    } catch (...) {
        // Back to where the user was; the failure is what they are told.
        bool restored = false;
        if (old) {
            try {
                m_shared->activator.activate(*old);
                restored = true;
            } catch (const std::exception &error) {
                qCWarning(managerLog) << "Reopening the previous project failed:" << error.what();
            }
            if (!restored) {
                // Neither project is active now, so the observers must hear it; the old file is
                // also free for its pending rename. When the old project did come back, its rename
                // goes on waiting.
                notify([](ProjectManagerObserver &observer) { observer.currentProjectChanged(std::nullopt); });
                applyPendingRename(*old);
            }
        }
        if (restartFailure)
            report(openTitle, *restartFailure);
        throw;
    }
    notify([&](ProjectManagerObserver &observer) { observer.currentProjectChanged(entry); });
    if (old)
        applyPendingRename(*old);
    if (restartFailure)
        report(openTitle, *restartFailure);
    // A new project starts without told reasons, so its first failure shows even if the last
    // project failed the same way.
    m_shared->toldReason.clear();
    m_shared->activator.setOutsideChangeHandler([this, entry](const std::exception &error) {
        std::string reason = failureReason(error);
        if (reason == m_shared->toldReason)
            return;
        report(saveTitle, std::format("\"{}\" is no longer saved: {}.", entry.path.string(), reason));
        m_shared->toldReason = std::move(reason);
    });
    reportOpeningNotes(entry);
}

void ProjectManager::reportOpeningNotes(const ProjectEntry &entry)
{
    const std::vector<std::string> notes = m_shared->activator.openingNotes();
    if (notes.empty())
        return;
    std::string text = std::format("\"{}\" opened, but", entry.path.string());
    // Two notes a and b give: opened, but a; and b.
    for (std::size_t index = 0; index < notes.size(); ++index)
        text += (index == 0 ? " " : "; and ") + notes[index];
    report(openTitle, text + ".");
}

void ProjectManager::deactivate()
{
    const OptionalProjectEntry old = m_shared->activator.activeProject();
    const std::optional<std::string> restartFailure = detachCurrent();
    notify([](ProjectManagerObserver &observer) { observer.currentProjectChanged(std::nullopt); });
    if (old)
        applyPendingRename(*old);
    if (restartFailure)
        report("Back to Projects", *restartFailure);
}

// Carries out a rename that renameProject put off while the project was active. The new name is
// already in entry.name, since reportRename passed it on to the activator.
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

// Asks for the right neighbour, for the left one if this is the last tab, or for none when it is
// alone, and then drops the tab. With tabs a, b, c, closing an active b goes to c and closing an
// active c goes to b. If the neighbour fails to open, the exception leaves and this tab stays.
// Returns the entry as it is at the end, or nothing if it was not open.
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
    // The file of the active project is in use, so its new name is shown at once and the file
    // follows when the project is detached.
    if (const OptionalProjectEntry current = currentProject(); current && current->path == entry.path)
        m_shared->repository.renameProjectLater(renamed, newName);
    else
        m_shared->repository.renameProject(renamed, newName);
    reportRename(oldEntry, renamed);
}

void ProjectManager::deleteProject(const ProjectEntry &entry)
{
    // Closed first, because the active project's file is in use; close also returns the path after
    // a pending rename, and the file to remove is found under that one.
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
    // The source may be the open project's own file; for other paths this does nothing.
    m_shared->activator.checkpoint(source);
    const ProjectEntry entry = m_shared->repository.importProject(source);
    notify([&](ProjectManagerObserver &observer) { observer.projectsChanged({}, {entry}); });
    return entry;
}

void ProjectManager::closeAllProjects()
{
    if (m_shared->openList.empty())
        return;
    // Deactivated once up front, so no neighbour is opened on the way. The copy is taken
    // afterwards because a pending rename may just have replaced an entry, and it keeps the loop
    // independent of the erasing.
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

// Unlike openProject this neither reports a failed activation nor wraps it: the activator's
// exception reaches the caller after the tab and the repository's entry are gone.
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

void ProjectManager::refreshAfterFailedOpen()
{
    // The lists drop the file; the failure to open is what was reported.
    try {
        refreshProjects();
    } catch (const std::exception &error) {
        qCWarning(managerLog) << "Reading the project folder failed:" << error.what();
    }
}

void ProjectManager::refreshProjects()
{
    // Taken before the rescan and the renames, so a file renamed here shows up as one path removed
    // and one added.
    const ProjectEntries old = m_shared->repository.entries();
    m_shared->repository.rescan();
    // A session that ended before its project closed left the new name.
    const OptionalProjectEntry open = currentProject();
    // Works on a copy, since renaming may change the repository's own entries; the open project is
    // skipped because its rename waits for its closing.
    for (ProjectEntry entry : ProjectEntries(m_shared->repository.entries())) {
        if ((!open || open->path != entry.path) && m_shared->repository.isRenamePending(entry)) {
            try {
                m_shared->repository.renameProject(entry, entry.name);
            } catch (const std::exception &error) {
                qCWarning(managerLog) << "Giving a project its new name failed:" << error.what();
            }
        }
    }
    const ProjectEntries current = m_shared->repository.entries();

    // Compares paths only: a changed display name by itself sends nothing.
    if (std::ranges::equal(old, current, {}, &ProjectEntry::path, &ProjectEntry::path))
        return;

    ProjectEntries removed;
    ProjectEntries added;
    auto before = old.begin();
    auto after = current.begin();
    // Walks both lists side by side and needs them sorted by path. With old a, c and current b, c:
    // a is smaller than b and is removed, b is smaller than c and is added, c is in both and is
    // skipped.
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

// Returns a copy in tab order; the caller's list does not follow later changes.
ProjectEntries ProjectManager::openProjects() const
{
    return m_shared->openList;
}

} // namespace ProjectManagement
