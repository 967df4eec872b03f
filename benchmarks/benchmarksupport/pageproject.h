#pragma once

// A project file of its own in a temporary folder, attached to a project
// model, with one page; benchmarks fill it through SQL, which is quicker
// than the model for thousands of rows.

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitedatabase.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace BenchmarkSupport {

class PageProject
{
public:
    enum class Page { Inactive, Active };

    explicit PageProject(Page active)
    {
        using namespace DesignerCore;
        resources = std::make_unique<ProjectResources>(directory.filePath("Bench.orvex").toStdString(), &observers,
                                                       &notifier, context);
        current = &resources->storage();
        model.attachProject(resources->storage(), resources->cacheStorage());
        ProjectModelTransaction transaction{model, "Set up"};
        page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
        if (active == Page::Active)
            model.setActivePage(NodeId{page.internalId()});
    }

    ~PageProject() { model.detachProject(); }

    Sqlite::SingleThreadedDatabase &database() { return resources->projectDatabase(); }

    // The parent_id a child of the page has in the nodes table.
    long long pageParent() const
    {
        return static_cast<long long>(static_cast<std::uint64_t>(page.internalId()) << 32);
    }

    QTemporaryDir directory;
    DesignerCore::ProjectModelObservers observers;
    DesignerCore::ProjectModelInstanceNotifier notifier;
    DesignerCore::SceneHandOver handOver{&notifier};
    DesignerCore::ProjectStorageInterface *current = nullptr;
    DesignerCore::ProjectModel model{&current, &observers, &handOver, &notifier};
    DesignerCore::ProjectActivationContext context{std::filesystem::path(directory.filePath("cache").toStdString())};
    std::unique_ptr<DesignerCore::ProjectResources> resources;
    DesignerCore::PageId page;
};

} // namespace BenchmarkSupport
