#include "projectactivator.h"

#include "newproject.h"
#include "projectrepository.h"

#include <designercore/instances/connectionmanagerinterface.h>
#include <designercore/instances/instancenotifier.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachepath.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>

#include <system_error>

namespace ProjectManagement {

namespace {

namespace fs = std::filesystem;

void removeCacheFiles(const fs::path &cacheFolder, const fs::path &projectPath)
{
    // A project that did not exist: the helper removes what is there.
    DesignerCore::projectCacheDatabasePath(cacheFolder, projectPath.string(), false);
}

} // namespace

ProjectActivator::ProjectActivator(ProjectActivatorData &data)
    : m_data(data)
{}

ProjectActivator::~ProjectActivator() = default;

void ProjectActivator::activate(const ProjectEntry &entry)
{
    m_data.puppetsFresh = false;
    m_data.startPuppets();
    std::error_code error;
    const bool existedBefore = !entry.path.empty() && fs::exists(entry.path, error);
    // A new project that fails half-way must not stay behind as a file
    // without pages, which the next activation would take as finished.
    const auto dropNewProject = [&] {
        if (existedBefore || entry.path.empty())
            return;
        removeProjectFiles(entry.path);
        removeCacheFiles(m_data.cacheFolder, entry.path);
    };

    std::unique_ptr<DesignerCore::ProjectResources> resources;
    try {
        resources = std::make_unique<DesignerCore::ProjectResources>(entry.path.string(),
                                                                     m_data.modelObservers,
                                                                     m_data.instanceNotifier,
                                                                     DesignerCore::ProjectActivationContext{
                                                                         m_data.cacheFolder});
    } catch (...) {
        dropNewProject();
        throw;
    }

    m_data.resources = std::move(resources);
    m_data.activeEntry = entry;

    if (!m_data.resources->projectFileExisted()) {
        try {
            setApplicationIdOfNewProject(*m_data.resources);
        } catch (...) {
            m_data.resources.reset();
            m_data.activeEntry.reset();
            dropNewProject();
            throw;
        }
    }

    DesignerCore::ProjectStorage &storage = m_data.resources->storage();
    if (m_data.puppetView) {
        m_data.puppetView->setStore(&m_data.resources->cacheStorage());
        m_data.puppetView->setModel(m_data.projectModel);
    }
    // Set before attaching: attaching hands the whole scene to the puppets.
    if (m_data.instanceNotifier)
        m_data.instanceNotifier->setStorage(&storage);
    if (m_data.publishedStorage)
        *m_data.publishedStorage = &storage;

    m_data.projectModel->attachProject(storage, m_data.resources->cacheStorage());

    DesignerCore::ProjectStorage::Data &storageData = storage.data();
    storageData.undoStateChanged = m_data.availability;
    m_data.availability(storageData.historyCursor > 0, storageData.historyCursor < storageData.historyLastId);
}

void ProjectActivator::updateActiveEntry(const ProjectEntry &entry)
{
    if (m_data.resources && m_data.activeEntry && m_data.activeEntry->path == entry.path)
        m_data.activeEntry = entry;
}

void ProjectActivator::deactivate()
{
    // Processes started again for the next project, none active since, hold
    // no scene: the second deactivation of Back to Projects (the welcome
    // page's own) keeps them rather than end and start them once more.
    const bool restartPuppets = m_data.puppetConnection
                                && (m_data.shuttingDown || m_data.resources || !m_data.puppetsFresh);
    // The render processes go first: the detach would have them take apart
    // a scene nobody will see (seconds for a large page), and their end
    // would wait for it.
    if (restartPuppets) {
        if (m_data.shuttingDown)
            m_data.puppetConnection->shutDownForExit();
        else
            m_data.puppetConnection->shutDown();
    }
    m_data.projectModel->detachProject();

    if (m_data.instanceNotifier)
        m_data.instanceNotifier->setStorage(nullptr);
    if (m_data.publishedStorage)
        *m_data.publishedStorage = nullptr;
    if (m_data.puppetView)
        m_data.puppetView->setStore(nullptr);

    m_data.resources.reset();
    m_data.activeEntry.reset();
    m_data.availability(false, false);

    // The next project starts with fresh puppets; none at exit.
    if (restartPuppets) {
        m_data.puppetsFresh = false;
        if (!m_data.shuttingDown) {
            try {
                m_data.puppetConnection->setUp();
                m_data.puppetsFresh = true;
            } catch (const std::exception &error) {
                if (!m_data.puppetStartFailed)
                    throw;
                m_data.puppetStartFailed(error);
            }
        }
    }
}

OptionalProjectEntry ProjectActivator::activeProject() const
{
    if (!m_data.resources)
        return std::nullopt;
    return m_data.activeEntry;
}

void ProjectActivator::checkpoint(const fs::path &path)
{
    if (!m_data.resources || !m_data.activeEntry)
        return;
    std::error_code error;
    if (m_data.activeEntry->path != path && !fs::equivalent(m_data.activeEntry->path, path, error))
        return;
    m_data.resources->projectDatabase().walCheckpointFull();
}

std::vector<std::string> ProjectActivator::openingNotes() const
{
    if (!m_data.resources)
        return {};
    return m_data.resources->openingNotes();
}

void ProjectActivator::setOutsideChangeHandler(std::function<void(const std::exception &)> handler)
{
    if (m_data.resources)
        m_data.resources->setOutsideChangeHandler(std::move(handler));
}

void ProjectActivator::setApplicationIdOfNewProject(DesignerCore::ProjectResources &resources)
{
    setUpNewProject(resources);
}

} // namespace ProjectManagement
