#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace DesignerCore {
class ImageCacheQueue;
}

namespace ProjectThumbnails {

class ProjectThumbnailsPluginPrivate;

// Keeps one preview image per project in the user's cache folder.
class ProjectThumbnailsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "projectthumbnails.json")

public:
    ProjectThumbnailsPlugin();
    ~ProjectThumbnailsPlugin() override;

    void initialize(const QStringList &arguments) override;

    // The asynchronous cache of project previews, keyed by the project
    // file's generic path.
    DesignerCore::ImageCacheQueue &imageCache() const;

private:
    std::unique_ptr<ProjectThumbnailsPluginPrivate> d;
};

} // namespace ProjectThumbnails
