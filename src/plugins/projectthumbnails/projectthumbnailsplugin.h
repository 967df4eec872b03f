#pragma once

#include <extensionsystem/iplugin.h>

namespace ProjectThumbnails {

class ProjectThumbnailsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "projectthumbnails.json")
};

} // namespace ProjectThumbnails
