#pragma once

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>

#include <filesystem>
#include <functional>
#include <string>

namespace DesignerCoreTest {

// Makes or opens a project file as the program keeps them, runs `edit` with
// a model attached to it and closes the file again, so another process can
// open it.
inline void editProjectFile(const std::string &file,
                            const std::filesystem::path &cache,
                            const std::function<void(DesignerCore::ProjectModel &, DesignerCore::ProjectStorage &)> &edit)
{
    using namespace DesignerCore;
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    SceneHandOver handOver{&notifier};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, &handOver, &notifier};
    ProjectActivationContext context{cache};
    ProjectResources resources{file, &observers, &notifier, context};
    current = &resources.storage();
    model.attachProject(resources.storage(), resources.cacheStorage());
    edit(model, resources.storage());
    model.detachProject();
}

} // namespace DesignerCoreTest
