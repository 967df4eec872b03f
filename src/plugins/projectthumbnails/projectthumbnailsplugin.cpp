/*
 * Sets up the project thumbnails when the plugin is initialized and hands out their asynchronous
 * cache. The private class owns the cache folder and the resources in it, and registers the
 * resources with the project manager so that renames reach them. If the folder cannot be had, the
 * plugin still starts, with thumbnails kept in memory.
 */
#include "projectthumbnailsplugin.h"

#include "thumbnailresources.h"

#include <extensionsystem/pluginmanager.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/standardfolder.h>

#include <QLoggingCategory>

namespace ProjectThumbnails {

Q_STATIC_LOGGING_CATEGORY(pluginLog, "zel.projectthumbnails.plugin", QtWarningMsg)

class ProjectThumbnailsPluginPrivate
{
public:
    ProjectThumbnailsPluginPrivate(ProjectManagement::ProjectManager &manager,
                                   std::unique_ptr<ProjectManagement::StandardFolder> folder)
        : manager(manager)
        , folder(std::move(folder))
        , resources(this->folder ? this->folder->path() : std::filesystem::path{})
    {
        manager.addObserver(&resources);
    }

    // Unregistering comes before the members are destroyed, so the manager never calls an observer
    // that is gone. The manager must outlive this object.
    ~ProjectThumbnailsPluginPrivate() { manager.removeObserver(&resources); }

    ProjectManagement::ProjectManager &manager;
    // Must stay above resources, whose initializer reads the path from this member; the
    // constructor parameter of the same name has been moved from by then.
    std::unique_ptr<ProjectManagement::StandardFolder> folder;
    ThumbnailResources resources;
};

ProjectThumbnailsPlugin::ProjectThumbnailsPlugin() = default;

ProjectThumbnailsPlugin::~ProjectThumbnailsPlugin() = default;

void ProjectThumbnailsPlugin::initialize(const QStringList &)
{
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    auto &manager = ProjectManagement::ProjectManagementPlugin::instance(spec)->projectManager();
    std::unique_ptr<ProjectManagement::StandardFolder> folder;
    try {
        folder = std::make_unique<ProjectManagement::StandardFolder>("OrvexProjectThumbnails",
                                                                     QStandardPaths::CacheLocation);
    } catch (const std::exception &error) {
        // The folder pointer stays null, which becomes an empty path and so an in-memory database.
        qCWarning(pluginLog) << "No cache folder for thumbnails:" << error.what();
    }
    d = std::make_unique<ProjectThumbnailsPluginPrivate>(manager, std::move(folder));
}

DesignerCore::ImageCacheQueue &ProjectThumbnailsPlugin::imageCache() const
{
    // Valid only after initialize(), since d is null until then.
    return d->resources.imageCache();
}

} // namespace ProjectThumbnails
